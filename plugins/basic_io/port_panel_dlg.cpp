/*
 * Builds the Basic I/O panel and passes its values to and from the machine. Typed IN values go
 * straight into the application's atomic m_inValue for Read. OUT values come back through
 * PostRefreshOutField, which posts a private event that event() turns into RefreshOutField on the
 * panel's thread. Pulse widths and the bus text are kept in members as they are typed, and the
 * interrupt buttons write them into the host's line array through StoreLine.
 */
#include "basic_io/port_panel_dlg.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <atomic>
#include <limits>

#include "basic_io/field_validators.h"
#include "basic_io/intr_bus.h"
#include "basic_io/port_panel_app.h"
#include "devices/plugin_interface.h"
#include "common/dialog_units.h"
#include "common/posted_call_marks.h"

namespace {
// The posted "refresh the OUT field"; only ever sent to the panel itself.
constexpr QEvent::Type kRefreshOutEvent = static_cast<QEvent::Type>(QEvent::User + 85);

// A chip on a circuit board, 48 x 48.
QPixmap ChipPicture() {
    // Drawn in pixels, not dialog units, because the About box gives the picture a fixed 48 x 48
    // pixel label.
    QPixmap picture(48, 48);
    picture.fill(QColor(0, 128, 0));
    QPainter painter(&picture);
    painter.setPen(QColor(192, 192, 0));
    for (int y = 6; y < 48; y += 8) painter.drawLine(0, y, 47, y);
    painter.setPen(QColor(192, 192, 192));
    for (int y = 13; y <= 33; y += 4) {
        painter.drawLine(8, y, 14, y);
        painter.drawLine(33, y, 39, y);
    }
    painter.fillRect(14, 10, 20, 28, Qt::black);
    painter.setPen(Qt::white);
    painter.drawEllipse(17, 12, 3, 3);
    return picture;
}

DeviceAboutInfo VartineAbout() {
    DeviceAboutInfo about;
    about.caption = "About Vartine";
    about.version = "Basic I/O v1.00b";
    about.notice = "A device plug-in for Orvel";
    about.picture = ChipPicture();
    return about;
}
}  // namespace

CPortPanelDlg::CPortPanelDlg(CPortPanelApp& app) : CDeviceWindow("Basic I/O", VartineAbout()), m_app(app) {
    setObjectName("basicIoPanel");
    setFixedSize(DluX(92), DluY(132));

    // In tab order.
    m_inField = AddField("inField", 3, 15, 35, Qt::AlignHCenter);
    // The IN byte is 0 to 255; a text left empty goes back to the value that Read currently
    // returns.
    auto* inValidator = new CDigitsValidator(
        255, [this] { return QString::number(m_app.m_inValue.load(std::memory_order_relaxed)); }, this);
    m_inField->setValidator(inValidator);
    m_inField->setText(QString::number(m_app.m_inValue.load(std::memory_order_relaxed)));
    // Each acceptable keystroke reaches the machine at once; an intermediate text, such as an
    // empty field, leaves m_inValue at its last value.
    connect(m_inField, &QLineEdit::textChanged, this, [this, inValidator](const QString& text) {
        const qint64 value = inValidator->ValueOf(text);
        if (value >= 0) m_app.m_inValue.store(static_cast<int>(value), std::memory_order_relaxed);
    });

    connect(AddButton("trapButton", "TRAP", 35), &QPushButton::clicked, this, &CPortPanelDlg::OnTrap);
    connect(AddButton("rst75Button", "RST 7.5", 51), &QPushButton::clicked, this, &CPortPanelDlg::OnRst75);
    connect(AddButton("rst65Button", "RST 6.5", 67), &QPushButton::clicked, this, &CPortPanelDlg::OnRst65);
    connect(AddButton("rst55Button", "RST 5.5", 83), &QPushButton::clicked, this, &CPortPanelDlg::OnRst55);
    connect(AddButton("intrButton", "INTR", 99), &QPushButton::clicked, this, &CPortPanelDlg::OnIntr);

    // Each pulse field writes straight into its member, which the matching button then sends.
    m_pulseRst65Field = AddPulseField("pulseRst65Field", 67, &m_pulseRst65);
    m_pulseRst55Field = AddPulseField("pulseRst55Field", 83, &m_pulseRst55);
    m_pulseIntrField = AddPulseField("pulseIntrField", 99, &m_pulseIntr);

    m_intrBusField = AddField("intrBusField", 42, 115, 48, Qt::AlignHCenter);
    m_intrBusField->setValidator(new CUpperCaseValidator(this));
    m_intrBusField->setText(m_intrBus);
    // m_intrBus follows every edit, so OnIntr reads the text exactly as it is shown.
    connect(m_intrBusField, &QLineEdit::textChanged, this, [this](const QString& text) { m_intrBus = text; });

    m_outText = AddField("outField", 42, 15, 48, Qt::AlignHCenter);
    // Read-only: only RefreshOutField writes it.
    m_outText->setReadOnly(true);

    auto label = [this](const char* text, int x, int y, int w, Qt::Alignment alignment) {
        auto* l = new QLabel(text, this);
        l->setGeometry(DluRect(x, y, w, 10));
        l->setAlignment(alignment | Qt::AlignVCenter);
    };
    label("OUT 20h", 42, 5, 48, Qt::AlignHCenter);
    label("IN 20h", 3, 5, 35, Qt::AlignHCenter);
    label("INTR Bus", 5, 118, 35, Qt::AlignLeft);
    label("Pulse width (ns)", 42, 55, 50, Qt::AlignLeft);

    // The IN field takes the first focus, so typing starts there.
    m_inField->setFocus();
}

// Every field is 15 dialog units high; x, y and w are dialog units too.
QLineEdit* CPortPanelDlg::AddField(const char* name, int x, int y, int w, Qt::Alignment alignment) {
    auto* field = new QLineEdit(this);
    field->setObjectName(name);
    field->setGeometry(DluRect(x, y, w, 15));
    field->setAlignment(alignment);
    return field;
}

QPushButton* CPortPanelDlg::AddButton(const char* name, const char* text, int y) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(name);
    button->setGeometry(DluRect(3, y, 36, 15));
    // Enter in a field must never press a button: no button is ever default.
    button->setAutoDefault(false);
    button->setDefault(false);
    // A right-click on a button is the button's, not the panel's menu.
    button->setContextMenuPolicy(Qt::PreventContextMenu);
    return button;
}

// value points at one of the panel's own members; the validator and the connection both belong to
// the panel, so neither outlives what they read and write.
QLineEdit* CPortPanelDlg::AddPulseField(const char* name, int y, int* value) {
    QLineEdit* field = AddField(name, 42, y, 48, Qt::AlignRight);
    auto* validator = new CDigitsValidator(
        std::numeric_limits<int32_t>::max(), [value] { return QString::number(*value); }, this);
    field->setValidator(validator);
    field->setText(QString::number(*value));
    connect(field, &QLineEdit::textChanged, this, [validator, value](const QString& text) {
        const qint64 v = validator->ValueOf(text);
        if (v >= 0) *value = static_cast<int>(v);
    });
    return field;
}

void CPortPanelDlg::PostRefreshOutField() {
    // Marked before postEvent, because once it is posted the event belongs to the queue and may
    // already have been delivered and deleted.
    auto* event = new QEvent(kRefreshOutEvent);
    MarkPosted(event);
    QCoreApplication::postEvent(this, event);
}

bool CPortPanelDlg::event(QEvent* event) {
    MarkDelivered(event);  // before anything reads the event
    if (event->type() == kRefreshOutEvent) {
        RefreshOutField();
        return true;
    }
    return CDeviceWindow::event(event);
}

void CPortPanelDlg::RefreshOutField() {
    // A read-modify-write, so that a gWrite that still saw the flag raised is
    // ordered before it and its value is the one read below.
    m_app.m_refreshPending.exchange(false, std::memory_order_acq_rel);
    const int value = m_app.m_outValue.load(std::memory_order_relaxed);
    m_outText->setText(value < 0 ? QString() : QString::number(value));
}

// Only the text is put back: m_inValue and the pulse members already hold the last accepted
// values, so the values sent stay the same, and the fields then show them.
void CPortPanelDlg::ExchangeFields() {
    if (m_inField->text().isEmpty())
        m_inField->setText(QString::number(m_app.m_inValue.load(std::memory_order_relaxed)));
    if (m_pulseRst65Field->text().isEmpty()) m_pulseRst65Field->setText(QString::number(m_pulseRst65));
    if (m_pulseRst55Field->text().isEmpty()) m_pulseRst55Field->setText(QString::number(m_pulseRst55));
    if (m_pulseIntrField->text().isEmpty()) m_pulseIntrField->setText(QString::number(m_pulseIntr));
}

void CPortPanelDlg::StoreLine(InterruptWord word, int value) {
    // Nothing is stored until InitializeIRQ has handed over the host's array; each release store
    // is ordered after the stores made before it, which the order of stores in OnIntr relies on.
    if (int* lines = m_app.m_pLines)
        std::atomic_ref<int>(lines[word]).store(value, std::memory_order_release);
}

// TRAP and RST 7.5 store 1, while the other three lines store a pulse width.
void CPortPanelDlg::OnTrap() { StoreLine(Trap, 1); }

void CPortPanelDlg::OnRst75() { StoreLine(Rst75, 1); }

void CPortPanelDlg::OnRst65() {
    // Empty fields are refilled first, so the width sent is the one the panel shows afterwards.
    ExchangeFields();
    StoreLine(Rst65, m_pulseRst65);
}

void CPortPanelDlg::OnRst55() {
    ExchangeFields();
    StoreLine(Rst55, m_pulseRst55);
}

void CPortPanelDlg::OnIntr() {
    ExchangeFields();
    // With the default text "RST 5" and width 25, this stores 0xEF in IntrOpcode and then 25 in
    // Intr.
    const IntrBusChoice choice = ReadIntrBus(m_intrBus);
    const int pulse = m_pulseIntr;
    // The address, then the instruction, then the line, so that a request
    // still pending never meets a CALL with a stale address.
    if (choice.setsAddress) {
        StoreLine(IntrAddress, choice.address);
        // Only a CALL rewrites the field, to its four-digit form; an RST text stays as typed.
        m_intrBusField->setText(choice.text);
    }
    if (choice.setsOpcode) StoreLine(IntrOpcode, choice.opcode);
    StoreLine(Intr, pulse);
}

void CPortPanelDlg::OnOK() {
    // OnOK is what Enter runs when focus is not on a button; accept then hides the panel.
    ExchangeFields();
    accept();
}
