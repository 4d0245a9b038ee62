/*
 * Runs a real X desktop for the desktop tests: a virtual Xvfb server on a free display, openbox
 * managing it, and the built program with chosen plug-ins, all inside one temporary folder. Every
 * window query or input goes through RunTool, which runs xdotool, xprop or xwininfo against that
 * display and returns their output only on success. Window lookups count only windows in the
 * manager's stacking list, so a window is found once openbox has taken it on. StartDesktop must
 * succeed before StartOrvel or any query, since it sets the display that Environment hands to
 * every child process.
 */
#include "desktop_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <thread>

namespace {
// Bound for each process start and each tool run, in milliseconds.
constexpr int kToolTimeoutMs = 20000;
// A regular expression for xdotool's --name search, so the dot is escaped.
constexpr const char* kMainWindowTitle = "^Orvel v1\\.00 - 8085 Emulator";
}  // namespace

// Stops in reverse start order, so the program and the manager end before the display they use
// goes away.
DesktopSession::~DesktopSession() {
    Stop(m_orvel);
    Stop(m_windowManager);
    Stop(m_server);
}

// A null or already ended process returns at once; otherwise a polite terminate gets ten seconds
// before a kill.
void DesktopSession::Stop(std::unique_ptr<QProcess>& process) {
    if (!process || process->state() == QProcess::NotRunning) return;
    process->terminate();
    if (!process->waitForFinished(10000)) {
        process->kill();
        process->waitForFinished(10000);
    }
}

QString DesktopSession::Path(const QString& name) const { return m_folder.filePath(name); }

// HOME and the XDG folders point into the temporary folder, so no child reads or writes the user's
// own settings.
QProcessEnvironment DesktopSession::Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", m_display);
    // The tests around may run on Qt's offscreen platform; this one is real.
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("HOME", m_folder.path());
    env.insert("XDG_CONFIG_HOME", m_folder.filePath("config"));
    env.insert("XDG_RUNTIME_DIR", m_folder.filePath("runtime"));
    return env;
}

bool DesktopSession::StartDesktop() {
    if (!m_folder.isValid()) {
        m_error = "no temporary folder";
        return false;
    }
    QDir(m_folder.path()).mkpath("config");
    QDir(m_folder.path()).mkpath("runtime");
    // The XDG base directory specification expects the runtime folder to be accessible by its
    // owner only.
    QFile::setPermissions(m_folder.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A display another program takes at the same moment fails the server or
    // the manager at start: a fresh server on another display then.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Each attempt starts a new server, which picks its own display again through -displayfd.
        if (StartServerAndManager()) return true;
        Stop(m_windowManager);
        Stop(m_server);
    }
    return false;
}

bool DesktopSession::StartServerAndManager() {
    // -displayfd: the server picks a free display and names it on stdout.
    m_server = std::make_unique<QProcess>();
    m_server->setProcessChannelMode(QProcess::SeparateChannels);
    m_server->setStandardErrorFile(m_folder.filePath("xvfb.log"));
    // The 1280x1024 screen is the width the placement checks in the tests rely on.
    m_server->start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    if (!m_server->waitForStarted(kToolTimeoutMs)) {
        m_error = "Xvfb does not start (is the xvfb package installed?)";
        return false;
    }
    QByteArray number;
    // Reads stdout until a full line arrives or the server dies; an empty result is caught just
    // below.
    WaitUntil([&] {
        m_server->waitForReadyRead(100);
        number += m_server->readAllStandardOutput();
        return number.contains('\n') || m_server->state() == QProcess::NotRunning;
    });
    number = number.trimmed();
    if (number.isEmpty()) {
        m_error = "Xvfb named no display: " + Log("xvfb.log");
        return false;
    }
    // For example, output "99\n" trimmed becomes display ":99".
    m_display = ":" + QString::fromLatin1(number);
    const bool serving = WaitUntil([&] {
        // xwininfo -root succeeds only once the server accepts clients on m_display, which
        // Environment now carries.
        return m_server->state() == QProcess::Running && RunTool("xwininfo", {"-root"}).has_value();
    });
    if (!serving) {
        m_error = QString("Xvfb does not serve display %1 (are x11-utils installed?): %2").arg(m_display, Log("xvfb.log"));
        return false;
    }

    m_windowManager = std::make_unique<QProcess>();
    m_windowManager->setProcessEnvironment(Environment());
    m_windowManager->setStandardOutputFile(m_folder.filePath("openbox.log"));
    // Appending stderr to the file stdout already writes keeps both streams in one log.
    m_windowManager->setStandardErrorFile(m_folder.filePath("openbox.log"), QIODevice::Append);
    m_windowManager->start("openbox", {"--sm-disable"});
    if (!m_windowManager->waitForStarted(kToolTimeoutMs)) {
        m_error = "openbox does not start (is the openbox package installed?)";
        return false;
    }
    // The manager is in charge once it names its check window on the root.
    const bool managing = WaitUntil([&] {
        // Ending the wait when openbox has died avoids polling to the bound; the state check after
        // the wait tells this apart from success.
        if (m_windowManager->state() != QProcess::Running) return true;
        const std::optional<QString> out = RunTool("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
        // xprop prints "window id #" only once the property is set on the root window.
        return out && out->contains("window id #");
    }) && m_windowManager->state() == QProcess::Running;
    if (!managing) m_error = QString("openbox does not manage display %1: %2").arg(m_display, Log("openbox.log"));
    return managing;
}

// Gives the whole log for error messages, or a placeholder when the file cannot be read.
QString DesktopSession::Log(const QString& name) const {
    QFile log(m_folder.filePath(name));
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString("(no log)");
}

bool DesktopSession::StartOrvel(const QStringList& plugins, const QStringList& arguments) {
    const QDir bin(m_folder.filePath("bin"));
    // The Devices folder next to the program holds only the plug-ins listed here.
    bin.mkpath("Devices");
    const QString exe = bin.filePath("orvel");
    // The program and the helper it trial-loads plug-ins with, side by side.
    for (const char* file : {ORVEL_EXE, ORVEL_LOAD_CHECKER}) {
        // QFile::copy does not overwrite, so each copy needs a fresh destination in this session's
        // folder.
        if (!QFile::copy(file, bin.filePath(QFileInfo(file).fileName()))) {
            m_error = QString("cannot copy %1").arg(file);
            return false;
        }
    }
    for (const QString& plugin : plugins) {
        if (!QFile::copy(QString(ORVEL_DEVICES_DIR) + "/" + plugin, bin.filePath("Devices/" + plugin))) {
            m_error = QString("cannot copy %1").arg(plugin);
            return false;
        }
    }
    m_orvel = std::make_unique<QProcess>();
    m_orvel->setProcessEnvironment(Environment());
    m_orvel->setWorkingDirectory(m_folder.path());
    m_orvel->setStandardOutputFile(m_folder.filePath("orvel.log"));
    m_orvel->setStandardErrorFile(m_folder.filePath("orvel.log"), QIODevice::Append);
    m_orvel->start(exe, arguments);
    if (!m_orvel->waitForStarted(kToolTimeoutMs)) {
        m_error = "orvel does not start";
        return false;
    }
    // m_main stays 0 if the title never shows within the wait.
    WaitUntil([&] {
        m_main = FindWindow(kMainWindowTitle).value_or(0);
        return m_main != 0;
    });
    // On failure the error gathers everything needed to diagnose from a log: both process states,
    // how many windows openbox manages, every named window with its title, and both output logs.
    if (m_main == 0) {
        QStringList windows;
        const QString ids = RunTool("xdotool", {"search", "--name", "."}).value_or(QString());
        for (const QString& id : ids.split('\n', Qt::SkipEmptyParts))
            windows << id.trimmed() + " \"" + RunTool("xdotool", {"getwindowname", id.trimmed()}).value_or("?").trimmed() + "\"";
        m_error = QString("orvel's main window does not show (%1; openbox %2; managed: %3; windows: %4); its output:\n%5\n"
                          "openbox's:\n%6")
                      .arg(m_orvel->state() == QProcess::Running ? QString("running")
                                                                 : QString("ended with %1").arg(m_orvel->exitCode()),
                           m_windowManager->state() == QProcess::Running ? QString("running") : QString("ended"))
                      .arg(Stacking().size())
                      .arg(windows.join(", "), Log("orvel.log"), Log("openbox.log"));
    }
    return m_main != 0;
}

// Returns stdout only for a normal exit with code 0 within the bound; a hung tool is killed and,
// like any failure, gives nullopt, with stderr discarded.
std::optional<QString> DesktopSession::RunTool(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.setProcessEnvironment(Environment());
    tool.setStandardErrorFile(QProcess::nullDevice());
    tool.start(program, arguments);
    if (!tool.waitForFinished(kToolTimeoutMs)) {
        tool.kill();
        tool.waitForFinished(kToolTimeoutMs);
        return std::nullopt;
    }
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) return std::nullopt;
    return QString::fromLocal8Bit(tool.readAllStandardOutput());
}

std::vector<XWindow> DesktopSession::Stacking() {
    std::vector<XWindow> windows;
    // Under EWMH this list runs from the bottom of the stack to the top; xprop prints it after a
    // "#" as comma-separated hexadecimal ids.
    const std::optional<QString> out = RunTool("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
    if (!out) return windows;
    const int hash = out->indexOf('#');
    if (hash < 0) return windows;
    for (const QString& id : out->mid(hash + 1).split(',', Qt::SkipEmptyParts)) {
        bool ok = false;
        // Entries that do not parse are dropped rather than failing the whole list.
        const XWindow window = id.trimmed().toULong(&ok, 16);
        if (ok) windows.push_back(window);
    }
    return windows;
}

std::optional<XWindow> DesktopSession::FindWindow(const QString& titlePattern) {
    // xdotool prints matching ids in decimal, one per line, unlike xprop's hexadecimal.
    const std::optional<QString> out = RunTool("xdotool", {"search", "--onlyvisible", "--name", titlePattern});
    if (!out) return std::nullopt;
    // Only windows the manager has taken on: a mapped window it has not yet
    // framed cannot be stacked.
    const std::vector<XWindow> managed = Stacking();
    // The first match that openbox manages wins, so a duplicate title returns one window only.
    for (const QString& line : out->split('\n', Qt::SkipEmptyParts)) {
        const XWindow window = line.trimmed().toULong();
        if (std::find(managed.begin(), managed.end(), window) != managed.end()) return window;
    }
    return std::nullopt;
}

std::optional<XRect> DesktopSession::ClientRect(XWindow window) {
    const std::optional<QString> out = RunTool("xwininfo", {"-id", QString::number(window)});
    // An unmapped or hidden window is not IsViewable and gives nullopt, which lets callers wait
    // for a window to disappear or settle.
    if (!out || !out->contains("IsViewable")) return std::nullopt;
    auto field = [&](const char* name) {
        const QRegularExpression re(QString("%1:\\s*(-?\\d+)").arg(QRegularExpression::escape(name)));
        // A field that is missing from the output reads as 0.
        return re.match(*out).captured(1).toInt();
    };
    return XRect{field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height")};
}

// For a client at 100,50 of 600x400 with extents left 1, right 1, top 22 and bottom 1, the frame
// is at 99,28 and 602x423.
std::optional<XRect> DesktopSession::FrameRect(XWindow window) {
    const std::optional<XRect> client = ClientRect(window);
    const std::optional<QString> out = RunTool("xprop", {"-id", QString::number(window), "_NET_FRAME_EXTENTS"});
    // Before openbox sets the extents the property has no "=", giving nullopt, so callers keep
    // polling.
    if (!client || !out || !out->contains('=')) return std::nullopt;
    // left, right, top, bottom
    const QStringList extents = out->section('=', 1).split(',');
    if (extents.size() != 4) return std::nullopt;
    const int left = extents[0].trimmed().toInt(), right = extents[1].trimmed().toInt();
    const int top = extents[2].trimmed().toInt(), bottom = extents[3].trimmed().toInt();
    return XRect{client->x - left, client->y - top, client->width + left + right, client->height + top + bottom};
}

QString DesktopSession::Title(XWindow window) {
    return RunTool("xdotool", {"getwindowname", QString::number(window)}).value_or(QString()).trimmed();
}

// A failed tool run gives an empty string, which parses as window 0.
XWindow DesktopSession::ActiveWindow() {
    return RunTool("xdotool", {"getactivewindow"}).value_or(QString()).trimmed().toULong();
}

bool DesktopSession::Above(XWindow upper, XWindow lower) {
    const std::vector<XWindow> order = Stacking();
    const auto up = std::find(order.begin(), order.end(), upper);
    const auto low = std::find(order.begin(), order.end(), lower);
    // Later in the bottom-to-top list means higher; a window missing from the list, or the same
    // window twice, is never above.
    return up != order.end() && low != order.end() && up > low;
}

bool DesktopSession::XdoTool(const QStringList& arguments) { return RunTool("xdotool", arguments).has_value(); }

bool DesktopSession::Activate(XWindow window) {
    // --sync makes xdotool wait until the window has become active before returning.
    return XdoTool({"windowactivate", "--sync", QString::number(window)});
}

bool DesktopSession::Key(const QString& keys) { return XdoTool({"key", keys}); }

bool DesktopSession::Click(XWindow window, int x, int y, int count) {
    // Coordinates are relative to the window's top-left; button 1 is pressed count times with 80
    // ms between presses, so a count of 2 gives a double-click.
    return XdoTool({"mousemove", "--window", QString::number(window), QString::number(x), QString::number(y),
                    "click", "--repeat", QString::number(count), "--delay", "80", "1"});
}

bool DesktopSession::WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds bound) {
    const auto end = std::chrono::steady_clock::now() + bound;
    // The condition is checked before any sleep, so one that already holds returns at once;
    // otherwise it is polled every 100 ms until the bound has passed after a failed check.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}
