#include "common/device_app.h"

#include <QApplication>
#include <QMainWindow>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <dlfcn.h>

#include "common/device_window.h"
#include "platform/window_owner.h"

namespace {
// Widgets only on the thread of a running QApplication.
bool OnGuiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return qobject_cast<QApplication*>(app) && QThread::currentThread() == app->thread();
}

// The widget a QWindow belongs to: key events reach the top-level QWindow
// before its widgets.
QObject* WidgetOfWindow(QObject* object) {
    auto* window = qobject_cast<QWindow*>(object);
    if (!window) return object;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() == window) return top;
    return object;
}

// The host's main window, which the device's window stays above; null in a
// host without one.
QWidget* HostMainWindow() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(top)) return top;
    return nullptr;
}
}  // namespace

CDeviceApp::~CDeviceApp() { Stop(); }

void CDeviceApp::Start() {
    // The library's own path, from the address of code that lives in it.
    Dl_info info{};
    std::string file;
    if (dladdr(reinterpret_cast<void*>(&TheDeviceApp), &info) && info.dli_fname)
        file = info.dli_fname;
    std::size_t slash = file.rfind('/');
    m_dir = slash == std::string::npos ? std::string(".") : file.substr(0, slash);
    std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
    std::size_t dot = base.rfind('.');
    m_name = dot == std::string::npos ? base : base.substr(0, dot);

    ReadSettings();
    Window();
}

void CDeviceApp::Stop() {
    if (!m_window) return;
    // Once the QApplication is gone (a process ending with the plug-in still
    // loaded) no widget may be touched: the window is left to the exit.
    if (!OnGuiThread()) return;
    WindowDestroyed();
    delete m_window.data();
}

CDeviceWindow* CDeviceApp::Window() {
    if (!m_window && OnGuiThread()) m_window = CreateDeviceWindow();
    return m_window.data();
}

bool CDeviceApp::LoadConfig(DeviceConfigFile& record) const {
    return ReadDeviceConfigFile(ConfigPath(), record);
}

bool CDeviceApp::SaveConfig(const DeviceConfigFile& record, std::string* reason) const {
    return WriteDeviceConfigFile(ConfigPath(), record, reason);
}

void CDeviceApp::ShowWindow() {
    if (CDeviceWindow* window = Window()) {
        SetWindowOwner(window, HostMainWindow());
        window->show();
        window->raise();
        window->activateWindow();
    }
}

void CDeviceApp::HideWindow() {
    if (CDeviceWindow* window = Window()) window->hide();
}

int CDeviceApp::DialogMessage(const OrvelMessage* message) {
    if (!message || !m_window || !OnGuiThread()) return 0;
    for (QObject* o = WidgetOfWindow(static_cast<QObject*>(message->receiver)); o; o = o->parent())
        if (o == m_window) return 1;
    return 0;
}
