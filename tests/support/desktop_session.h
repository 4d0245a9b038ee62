// The built program on a desktop of its own: an Xvfb server on a free display,
// the openbox window manager on it, and a copy of orvel (with its plug-in load
// checker) and the chosen plug-ins beside it in a temporary folder (its own HOME too), so that tests
// running side by side never share a display, a settings file or a plug-in's
// configuration file. The windows are found, driven and measured from outside
// with xdotool, xprop and xwininfo, as a user's window manager sees them.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// An X window id as the tools print it (decimal).
using XWindow = unsigned long;

struct XRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const XRect&) const = default;
};

class DesktopSession {
public:
    DesktopSession() = default;
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // Starts the server and the window manager; false with Error() set when
    // either does not come up.
    bool StartDesktop();
    // Copies orvel and the named plug-in files (e.g. "Vartine.d85") into the
    // session's folder and starts it with `arguments`; true once its main
    // window is mapped.
    bool StartOrvel(const QStringList& plugins, const QStringList& arguments = {});
    const QString& Error() const { return m_error; }
    // A file in the session's folder.
    QString Path(const QString& name) const;

    // The client windows from bottom to top, as the window manager stacks them.
    std::vector<XWindow> Stacking();
    // The first mapped window whose title matches the regular expression.
    std::optional<XWindow> FindWindow(const QString& titlePattern);
    // The client area in root coordinates.
    std::optional<XRect> ClientRect(XWindow window);
    // The window manager's frame around the client area, in root coordinates.
    std::optional<XRect> FrameRect(XWindow window);
    QString Title(XWindow window);
    // The window that has the keyboard focus, 0 for none.
    XWindow ActiveWindow();
    // True when `upper` is stacked above `lower`.
    bool Above(XWindow upper, XWindow lower);

    // xdotool's commands, e.g. {"key", "--window", id, "ctrl+b"}; false when
    // it failed.
    bool XdoTool(const QStringList& arguments);
    bool Activate(XWindow window);
    // Presses a key combination (xdotool's names) in the window that has the
    // focus.
    bool Key(const QString& keys);
    // Clicks (count 1 or 2) at a point of the window's client area.
    bool Click(XWindow window, int x, int y, int count = 1);

    // Polls `done` until it holds or `bound` has passed.
    static bool WaitUntil(const std::function<bool()>& done,
                          std::chrono::milliseconds bound = std::chrono::seconds(20));

    // The main window, once StartOrvel succeeded.
    XWindow MainWindow() const { return m_main; }

private:
    bool StartServerAndManager();
    // A log file of the session's folder, for the reason of a failure.
    QString Log(const QString& name) const;
    // Runs an X client on the session's display; its standard output, or
    // nothing when it failed.
    std::optional<QString> RunTool(const QString& program, const QStringList& arguments);
    QProcessEnvironment Environment() const;
    static void Stop(std::unique_ptr<QProcess>& process);

    QTemporaryDir m_folder;
    QString m_display;
    std::unique_ptr<QProcess> m_server;
    std::unique_ptr<QProcess> m_windowManager;
    std::unique_ptr<QProcess> m_orvel;
    XWindow m_main = 0;
    QString m_error;
};
