#include "views/machine_view.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>

#include <algorithm>

#include "shell/command_ids.h"
#include "shell/document.h"

namespace {
constexpr int kWheelNotch = 120;  // units of vertical angle a notch
constexpr int kWheelSteps = 3;    // Ctrl+Up or Ctrl+Down runs a notch
constexpr int kPaintRetryMs = 250;
}  // namespace

CMachineView::CMachineView(COrvelDoc& doc, QWidget* parent, Kind kind)
    : QWidget(parent), m_pDoc(&doc), m_kind(kind) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A click makes the view the frame's active pane; keys come as commands.
    setFocusPolicy(Qt::ClickFocus);
    m_pDoc->m_colors.crBackground = ToColorRef(palette().color(QPalette::Window));
    m_nRows = RowsForHeight(height());
    m_retryPaint.setSingleShot(true);
    m_retryPaint.setInterval(kPaintRetryMs);
    connect(&m_retryPaint, &QTimer::timeout, this, [this] { update(); });
    if (m_kind == Kind::Scrolling) {
        m_scrollBar = new QScrollBar(Qt::Vertical, this);
        m_scrollBar->setFocusPolicy(Qt::NoFocus);
        m_scrollBar->setGeometry(width() - kScrollBarWidth, 0, kScrollBarWidth, height());
        connect(m_scrollBar, &QAbstractSlider::actionTriggered, this, &CMachineView::OnScrollAction);
        // The bar's own menu would set its position past the view ("Scroll
        // here"), and its own wheel would drag the thumb: the wheel over the
        // bar turns the view as over the text.
        m_scrollBar->setContextMenuPolicy(Qt::PreventContextMenu);
        m_scrollBar->installEventFilter(this);
        UseCursorPair(false);
        MapCommand(ID_KEY_UP, [this] { OnCursorUp(); });
        MapCommand(ID_KEY_DOWN, [this] { OnCursorDown(); });
        MapCommand(ID_KEY_LEFT, [this] { OnCursorLeft(); });
        MapCommand(ID_KEY_RIGHT, [this] { OnCursorRight(); });
        MapCommand(ID_KEY_PAGEUP, [this] { OnPageUp(); });
        MapCommand(ID_KEY_PAGEDOWN, [this] { OnPageDown(); });
        MapCommand(ID_KEY_CTRL_UP, [this] { OnScrollUp(); });
        MapCommand(ID_KEY_CTRL_DOWN, [this] { OnScrollDown(); });
        MapCommand(ID_KEY_CTRL_PAGEUP, [this] { OnBlockUp(); });
        MapCommand(ID_KEY_CTRL_PAGEDOWN, [this] { OnBlockDown(); });
        MapCommand(ID_KEY_CTRL_HOME, [this] { OnGoTop(); });
        MapCommand(ID_KEY_CTRL_END, [this] { OnGoBottom(); });
    }
    doc.AddView(this);
}

CMachineView::~CMachineView() {
    if (DocumentBase* doc = GetDocumentBase()) doc->RemoveView(this);
}

void CMachineView::UseCursorPair(bool active) {
    m_bActive = active;
    const ColorScheme& colors = m_pDoc->m_colors;
    m_crCursorBack = active ? colors.crCursorBack : colors.crInactiveCursorBack;
    m_crCursorText = active ? colors.crCursorText : colors.crInactiveCursorText;
}

void CMachineView::OnActivateView(bool active) {
    if (m_kind != Kind::Scrolling) return;
    UseCursorPair(active);
    Redraw();
}

void CMachineView::OnUpdate(DocumentView*) { Redraw(); }

void CMachineView::Redraw() {
    if (m_scrollBar)
        update(0, 0, width() - kScrollBarWidth, height());
    else
        update();
}

void CMachineView::SetScrollPos(int position) {
    if (!m_scrollBar) return;
    const QSignalBlocker block(m_scrollBar);
    m_scrollBar->setValue(position);
}

void CMachineView::ApplySize() {
    if (m_scrollBar) m_scrollBar->setGeometry(width() - kScrollBarWidth, 0, kScrollBarWidth, height());
    const int rows = RowsForHeight(height());
    const bool changed = rows != m_nRows;
    m_nRows = rows;
    if (m_scrollBar) {
        const QSignalBlocker block(m_scrollBar);
        m_scrollBar->setRange(0, ScrollMaximum());
    }
    if (changed) OnRowsChanged();
    Redraw();
}

void CMachineView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A hidden view keeps its rows and range; it takes its size when shown.
    if (!isVisible()) return;
    ApplySize();
}

void CMachineView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ApplySize();
}

void CMachineView::OnScrollAction(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        OnCursorUp();
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        OnCursorDown();
        break;
    case QAbstractSlider::SliderPageStepSub:
        OnPageUp();
        break;
    case QAbstractSlider::SliderPageStepAdd:
        OnPageDown();
        break;
    case QAbstractSlider::SliderMove:
        OnThumbTrack(std::clamp(m_scrollBar->sliderPosition(), m_scrollBar->minimum(), m_scrollBar->maximum()));
        break;
    default:
        break;
    }
    // The slider applies its own position after this signal: make it the
    // one the view has just set.
    m_scrollBar->setSliderPosition(m_scrollBar->value());
    Redraw();
}

void CMachineView::wheelEvent(QWheelEvent* event) {
    event->accept();
    if (m_kind != Kind::Scrolling) return;
    // Notches of 120 units; smaller deltas (touchpads) add up to one.
    // Horizontal-only and zero deltas are no turn at all.
    const int delta = event->angleDelta().y();
    if (delta == 0) return;
    if ((m_wheelRemainder > 0) != (delta > 0)) m_wheelRemainder = 0;
    m_wheelRemainder += delta;
    while (m_wheelRemainder >= kWheelNotch) {
        m_wheelRemainder -= kWheelNotch;
        for (int i = 0; i < kWheelSteps; ++i) OnScrollUp();
    }
    while (m_wheelRemainder <= -kWheelNotch) {
        m_wheelRemainder += kWheelNotch;
        for (int i = 0; i < kWheelSteps; ++i) OnScrollDown();
    }
}

bool CMachineView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_scrollBar && event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CMachineView::mousePressEvent(QMouseEvent* event) {
    // A left click only activates (the focus does that); a right click
    // repaints from the live state. No context menu.
    if (event->button() == Qt::RightButton) Redraw();
    QWidget::mousePressEvent(event);
}

void CMachineView::PaintInto(QImage& frame, const QRect& area) {
    // Held across Draw, whose own locks then come at once. A machine that
    // does not answer keeps the last picture, and the paint is tried again.
    MachineLock hold = m_pDoc->LockMachineForPicture();
    const bool fits = frame.size() == size() && frame.format() == QImage::Format_RGB32;
    if (!fits) frame = QImage(size(), QImage::Format_RGB32);
    const ColorRef background = m_pDoc->m_colors.crBackground;
    if (!hold) {
        if (!fits) frame.fill(ToQColor(background));
        if (!m_retryPaint.isActive()) m_retryPaint.start();
        return;
    }
    // Only the lines of `area` are filled and drawn; the rest of the frame
    // keeps the last paint's pixels, which are not shown from this one.
    const QRect lines = area.intersected(frame.rect());
    if (lines.isEmpty()) return;
    const qsizetype stride = frame.bytesPerLine();
    uchar* bits = frame.bits();
    std::fill_n(reinterpret_cast<QRgb*>(bits + stride * lines.top()), stride / 4 * lines.height(),
                ToQColor(background).rgb());
    CTextPainter painter(&frame, m_recorder, lines.top(), lines.bottom() + 1);
    Draw(painter);
    if (m_kind == Kind::Scrolling)
        painter.TextOut(kTextLeft, RowY(m_nRows), std::string(static_cast<size_t>(ClosingBlankLength()), ' '),
                        background, m_pDoc->m_colors.crText);
}

void CMachineView::DrawFrame(QImage& frame) { PaintInto(frame, rect()); }

void CMachineView::paintEvent(QPaintEvent* event) {
    // A partial update (the registers' clock rows each second) draws only
    // its own lines.
    PaintInto(m_frame, event->rect());
    QPainter painter(this);
    painter.drawImage(event->rect(), m_frame, event->rect());
}
