#include "shell/child_frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>

#include "platform/message_box.h"
#include "shell/command_ids.h"
#include "shell/document.h"
#include "shell/flexible_splitter.h"
#include "shell/orvel_icon.h"
#include "shell/solid_splitter.h"

namespace {
// Until the views are installed: a focusable, empty pane that maps no command.
class PlaceholderPane : public QWidget, public CMachinePane, public CommandTarget {
public:
    explicit PlaceholderPane(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
    QWidget* PaneWidget() override { return this; }
    CommandTarget* PaneCommands() override { return this; }
    void OnActivateView(bool) override {}
};

PaneFactory& Factory() {
    static PaneFactory factory;
    return factory;
}

CMachinePane* MakePane(int index, COrvelDoc& doc, QWidget* parent) {
    if (Factory()) {
        if (CMachinePane* pane = Factory()(index, doc, parent)) return pane;
    }
    return new PlaceholderPane(parent);
}
}  // namespace

void CChildFrame::SetPaneFactory(PaneFactory factory) { Factory() = std::move(factory); }

CChildFrame::CChildFrame(COrvelDoc* doc, QWidget* parent)
    : QMdiSubWindow(parent), m_doc(doc), m_layout(LayoutFile::Read()) {
    // No maximize box: the window keeps its width and its whole-row height.
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Closing ends the window; the main frame then ends the document.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(OrvelIcon());
    setWindowTitle(doc->GetTitle());
    connect(doc, &DocumentBase::TitleChanged, this, &QWidget::setWindowTitle);

    BuildPanes();
    setFixedWidth(kWidth);
    resize(kWidth, RowsToPixels(m_layout[4]));

    m_focusConnection =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { OnFocusChanged(now); });

    MapCommand(ID_SAVE_LAYOUT, [this] { OnSaveLayout(); });
    MapCommand(ID_NEXT_PANE, [this] { OnNextPane(); });
    MapCommand(ID_PREV_PANE, [this] { OnPrevPane(); });
}

CChildFrame::~CChildFrame() {
    // The panes go with the base class, and focus moves as they do.
    disconnect(m_focusConnection);
}

void CChildFrame::BuildPanes() {
    m_outerSplitter = new CSolidSplitter(this);
    m_leftSplitter = new CFlexibleSplitter(m_outerSplitter);
    m_rightSplitter = new CFlexibleSplitter(m_outerSplitter);
    m_outerSplitter->addWidget(m_leftSplitter);
    m_outerSplitter->addWidget(m_rightSplitter);

    for (int i = 0; i < kPaneCount; ++i) {
        CFlexibleSplitter* column = i < kPaneRegisters ? m_leftSplitter : m_rightSplitter;
        m_panes[i] = MakePane(i, *m_doc, column);
        QWidget* widget = m_panes[i]->PaneWidget();
        // Every pane may become as small as 3 pixels, whatever its contents ask.
        widget->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        column->addWidget(widget);
    }
    for (CFlexibleSplitter* column : {m_leftSplitter, m_rightSplitter}) {
        column->setStretchFactor(0, 0);
        column->setStretchFactor(1, 0);
        column->setStretchFactor(2, 1);
    }
    m_leftSplitter->SetRowLines(m_layout[0], m_layout[1]);
    m_rightSplitter->SetRowLines(m_layout[2], m_layout[3]);

    m_outerSplitter->setStretchFactor(0, 0);
    m_outerSplitter->setStretchFactor(1, 1);
    m_outerSplitter->setSizes({kLeftColumnWidth, kWidth - kLeftColumnWidth});
    // The first focus the window gives goes to the CPU pane.
    m_outerSplitter->setFocusProxy(m_panes[kPaneCpu]->PaneWidget());
    setWidget(m_outerSplitter);
}

CMachinePane* CChildFrame::GetPane(int index) const {
    return index >= 0 && index < kPaneCount ? m_panes[index] : nullptr;
}

void CChildFrame::SnapRows() {
    m_leftSplitter->SnapRows();
    m_rightSplitter->SnapRows();
}

void CChildFrame::showEvent(QShowEvent* event) {
    if (!m_shown) {
        // Only in its MDI area does the window know how tall its caption is.
        if (height() < RowsToPixels(LeastRows())) {
            m_ownGeometryChange = true;  // not the user's sizing: the count read stays
            resize(kWidth, RowsToPixels(LeastRows()));
            m_ownGeometryChange = false;
        }
        m_rightSplitter->SnapRows();
        m_leftSplitter->SnapRows();
    }
    QMdiSubWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        m_lastGeometry = geometry();
    }
}

void CChildFrame::resizeEvent(QResizeEvent* event) {
    QMdiSubWindow::resizeEvent(event);
    SnapDraggedEdge();
    if (isVisible()) SnapRows();
}

void CChildFrame::moveEvent(QMoveEvent* event) {
    QMdiSubWindow::moveEvent(event);
    SnapDraggedEdge();
}

void CChildFrame::SnapDraggedEdge() {
    const QRect now = geometry();
    const QRect before = m_lastGeometry;
    if (m_ownGeometryChange || !isVisible() || !before.isValid() ||
        (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
        m_lastGeometry = now;
        return;
    }
    const bool topMoved = now.top() != before.top();
    const bool bottomMoved = now.bottom() != before.bottom();
    if (now.height() == before.height() || topMoved == bottomMoved) {
        // A move, or a change of width only: nothing to snap.
        m_lastGeometry = now;
        return;
    }
    const int rows = std::max(now.height() / kLineHeight, LeastRows());
    m_layout[4] = LayoutFile::CountByte(rows);
    QRect snapped = now;
    if (topMoved)
        snapped.setTop(now.bottom() + 1 - RowsToPixels(rows));
    else
        snapped.setHeight(RowsToPixels(rows));
    m_lastGeometry = snapped;
    if (snapped != now) {
        m_ownGeometryChange = true;
        setGeometry(snapped);
        m_ownGeometryChange = false;
        m_lastGeometry = geometry();
    }
}

int CChildFrame::LeastRows() const {
    // The caption and the borders must fit, in whole rows.
    const int least = minimumSizeHint().height();
    return least <= 3 ? 0 : (least - 3 + kLineHeight - 1) / kLineHeight;
}

void CChildFrame::changeEvent(QEvent* event) {
    QMdiSubWindow::changeEvent(event);
    // The system menu or a double click on the caption may still ask for it.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized))
        QTimer::singleShot(0, this, [this] {
            if (windowState() & Qt::WindowMaximized) showNormal();
        });
}

void CChildFrame::closeEvent(QCloseEvent* event) {
    QMdiSubWindow::closeEvent(event);
    if (event->isAccepted() && !m_closing) {
        m_closing = true;
        emit Closing(this);
    }
}

void CChildFrame::OnSaveLayout() {
    m_layout[0] = m_leftSplitter->m_rowLines[0];
    m_layout[1] = m_leftSplitter->m_rowLines[1];
    m_layout[2] = m_rightSplitter->m_rowLines[0];
    m_layout[3] = m_rightSplitter->m_rowLines[1];
    QString error;
    if (!LayoutFile::Write(m_layout, &error))
        ShowMessageBox(QStringLiteral("The layout could not be saved to %1.\n%2").arg(LayoutFile::Path(), error));
}

void CChildFrame::OnFocusChanged(QWidget* now) {
    if (!now || !isAncestorOf(now)) return;
    for (int i = 0; i < kPaneCount; ++i) {
        QWidget* widget = m_panes[i]->PaneWidget();
        if (widget == now || widget->isAncestorOf(now)) {
            ActivatePane(i);
            return;
        }
    }
}

void CChildFrame::ActivatePane(int index) {
    if (index == m_activePane) return;
    CMachinePane* old = m_panes[m_activePane];
    m_activePane = index;
    old->OnActivateView(false);
    m_panes[index]->OnActivateView(true);
}

void CChildFrame::OnNextPane() { FocusPaneInColumn(1); }
void CChildFrame::OnPrevPane() { FocusPaneInColumn(-1); }

void CChildFrame::FocusPaneInColumn(int step) {
    const int rows = CFlexibleSplitter::kRows;
    const int first = m_activePane / rows * rows;
    const int next = first + (m_activePane - first + step + rows) % rows;
    m_panes[next]->PaneWidget()->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // Focus does not move while the window is hidden; the pane is active all the same.
    ActivatePane(next);
}
