/*
 * Runs the LCD window on the GUI thread. The constructor adds the two view switches to the
 * inherited context menu, takes the colours and size from the app, and starts the repaint timer.
 * Each tick checks the model's dirty flag. paintEvent then copies display memory into m_picture,
 * which m_image wraps, and scales it to the view size. The menu toggles change the app's settings,
 * save them and repaint, while Configure runs the port dialog and then saves.
 */
#include "lcd/lcd_dlg.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>

#include "lcd/lcd_app.h"
#include "lcd/lcd_config_dlg.h"

namespace {
// A monitor showing colour bars, 48 x 48.
QPixmap MonitorPicture() {
    QPixmap picture(48, 48);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.fillRect(4, 4, 40, 32, QColor(64, 64, 64));
    const QColor bars[] = {Qt::white, Qt::yellow, Qt::cyan, Qt::green, Qt::magenta, Qt::red, Qt::blue};
    // Bar i starts at 8 + i*32/7 (8, 12, 17, 21, 26, 30, 35) and is 32/7+1 = 5 wide, so neighbours
    // touch or overlap and together they fill pixels 8 to 39.
    for (int i = 0; i < 7; ++i) painter.fillRect(8 + i * 32 / 7, 8, 32 / 7 + 1, 24, bars[i]);
    painter.fillRect(20, 36, 8, 5, QColor(96, 96, 96));
    painter.fillRect(12, 41, 24, 4, QColor(96, 96, 96));
    return picture;
}

DeviceAboutInfo SeikoAbout() {
    DeviceAboutInfo about;
    about.caption = "About Seiko";
    about.version = "Seiko G1216B1N000 LCD Emulator v1.0b";
    about.notice = "A device plug-in for Orvel";
    about.picture = MonitorPicture();
    about.width = 214;
    about.height = 52;
    about.withCancel = false;
    return about;
}

const QRgb kLight = qRgb(255, 255, 255);
const QRgb kDark = qRgb(0, 0, 0);
}  // namespace

CLcdDlg::CLcdDlg(CLcdApp& app)
    : CDeviceWindow("Seiko G1216B1N000", SeikoAbout()),
      m_app(app),
      m_module(app.m_module),
      m_image(m_picture, CLcdModule::kWidth, CLcdModule::kHeight, CLcdModule::kBytesPerRow, QImage::Format_Mono) {
    setObjectName("lcdWindow");
    // The picture covers the client area whole.
    setAttribute(Qt::WA_OpaquePaintEvent);

    // Before "About": "Double Size", "Invert Colors", a separator.
    QAction* about = m_pMenu->actions().value(0);
    m_doubleSizeAction = new QAction("Double Size", m_pMenu);
    m_doubleSizeAction->setObjectName("doubleSizeAction");
    m_doubleSizeAction->setCheckable(true);
    m_invertAction = new QAction("Invert Colors", m_pMenu);
    m_invertAction->setObjectName("invertColorsAction");
    m_invertAction->setCheckable(true);
    m_pMenu->insertAction(about, m_doubleSizeAction);
    m_pMenu->insertAction(about, m_invertAction);
    m_pMenu->insertSeparator(about);
    connect(m_doubleSizeAction, &QAction::triggered, this, &CLcdDlg::OnDoubleSize);
    connect(m_invertAction, &QAction::triggered, this, &CLcdDlg::OnInvertColors);

    // The checks and the colour table start from the app's current settings.
    m_doubleSizeAction->setChecked(m_app.DoubleSize());
    m_invertAction->setChecked(m_app.m_bInvert == 1);
    ApplyColors();
    ResizeToView();
    // A QBasicTimer delivers to timerEvent, not to a slot, so timerEvent routes the ticks to
    // OnTimer.
    m_timer.start(kTimerPeriodMs, this);
}

void CLcdDlg::ApplyColors() {
    // Index 1 is a dot that is on.
    if (m_app.m_bInvert) m_image.setColorTable({kDark, kLight});
    else m_image.setColorTable({kLight, kDark});
}

// A fixed size, so the window cannot be dragged away from the picture's 256 x 128 or 128 x 64.
void CLcdDlg::ResizeToView() { setFixedSize(m_app.m_viewWidth, m_app.m_viewHeight); }

void CLcdDlg::SaveSettings() {
    std::string reason;
    if (m_app.SaveSettings(&reason)) return;
    QString why = QString::fromStdString(reason);
    // Only the first letter is raised, to start the message's second line. An empty reason leaves
    // that line blank.
    if (!why.isEmpty()) why[0] = why[0].toUpper();
    QMessageBox::warning(this, windowTitle(),
                         QString("The settings could not be saved to %1.\n%2")
                             .arg(QString::fromStdString(m_app.ConfigPath()), why));
}

void CLcdDlg::paintEvent(QPaintEvent*) {
    // Clears the dirty flag and copies memory into m_picture, which also changes m_image. The
    // drawing itself then runs outside the model's lock.
    m_module.TakePicture(m_picture);
    QPainter painter(this);
    // Whole pixels, no smoothing: the painter's default transformation.
    painter.drawImage(QRect(0, 0, m_app.m_viewWidth, m_app.m_viewHeight), m_image);
}

void CLcdDlg::timerEvent(QTimerEvent* event) {
    // Only this timer's ticks go to OnTimer; any other timer goes to the base class.
    if (event->timerId() == m_timer.timerId()) {
        OnTimer();
        return;
    }
    CDeviceWindow::timerEvent(event);
}

void CLcdDlg::OnTimer() {
    // The acquire load pairs with the model's release store, so a repaint triggered here sees the
    // memory write that raised the flag.
    if (m_module.m_bDirty.load(std::memory_order_acquire)) update();
}

void CLcdDlg::OnDoubleSize() {
    // The check mark follows the app's value, not the action's own toggled state, so the two
    // cannot drift apart.
    m_app.SetDoubleSize(!m_app.DoubleSize());
    m_doubleSizeAction->setChecked(m_app.DoubleSize());
    ResizeToView();
    SaveSettings();
    update();
}

void CLcdDlg::OnInvertColors() {
    // Flips between 0 and 1, so m_bInvert == 1 holds exactly when the colours are inverted.
    m_app.m_bInvert = m_app.m_bInvert ? 0 : 1;
    m_invertAction->setChecked(m_app.m_bInvert == 1);
    ApplyColors();
    SaveSettings();
    update();
}

bool CLcdDlg::RunConfigDialog() {
    CLcdConfigDlg dialog(this);
    const CLcdModule::Ports ports = m_module.GetPorts();
    dialog.m_instrPort = ports.instr;
    dialog.m_dataPort = ports.data;
    dialog.m_csPort = ports.cs;
    if (!isVisible()) {
        // A device configured without its window shown (not loaded, or the
        // window hidden): centred over the window the user works in, not at
        // the hidden window's corner of the screen.
        const QWidget* active = QApplication::activeWindow();
        const QScreen* display = screen();
        // The active window's frame comes first, then the screen's free area. With neither, the
        // rectangle is invalid and the dialog keeps its default place.
        const QRect area = active ? active->frameGeometry() : display ? display->availableGeometry() : QRect();
        if (area.isValid()) dialog.move(area.center() - dialog.rect().center());
    }
    // After Cancel the model's ports stay as they were.
    if (dialog.exec() != QDialog::Accepted) return false;
    // The Ports fields go in the order instruction, data, chip select.
    m_module.SetPorts({dialog.m_instrPort, dialog.m_dataPort, dialog.m_csPort});
    return true;
}

void CLcdDlg::Configure() {
    RunConfigDialog();
    // The file is written whatever RunConfigDialog returned.
    SaveSettings();
}
