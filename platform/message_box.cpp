/*
 * Shows an OK box on the GUI thread, or passes the text to a test hook instead. Posted boxes reach
 * the GUI thread as calls on a single hidden receiver, which is made on first use and kept for the
 * program's life.
 */
#include "platform/message_box.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/gui_thread_call.h"

namespace {
// Receives the boxes posted from other threads; lives on the GUI thread.
class MessageBoxPoster : public QObject {
public:
    bool event(QEvent* event) override { return RunGuiThreadCall(event) || QObject::event(event); }
};

QObject* Poster() {
    static QObject* poster = [] {
        auto* object = new MessageBoxPoster;
        // It is moved to the application's thread because the first post may come from a worker
        // thread, and a posted call runs on its receiver's thread.
        object->moveToThread(QCoreApplication::instance()->thread());
        return object;
    }();
    return poster;
}

MessageBoxHook& Hook() {
    static MessageBoxHook hook;
    return hook;
}
}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) { Hook() = std::move(hook); }

void ShowMessageBox(const QString& text) {
    if (Hook()) {
        Hook()(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

void PostMessageBox(const QString& text) { PostMessageBox(text, {}); }

void PostMessageBox(const QString& text, std::function<void()> done) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    PostToGuiThread(Poster(), [text, done = std::move(done)] {
        ShowMessageBox(text);
        if (done) done();
    });
}
