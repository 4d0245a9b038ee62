// Beeps, sleeps, message boxes and the sockets start-up are seen by tests
// through their hooks.
#include <QApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/beep.h"
#include "platform/message_box.h"
#include "platform/sleep.h"
#include "platform/sockets.h"

namespace {
// These counters are written by the hooks below. They are atomic because SleepMs is also called
// from a second thread.
std::atomic<int> g_beeps{0};
std::atomic<int> g_sleptMs{0};
}  // namespace

TEST(PlatformHooks, BeepAndSleepAreCountedInsteadOfMade) {
    g_beeps = 0;
    g_sleptMs = 0;
    SetBeepHook([] { ++g_beeps; });
    SetSleepHook([](int ms) { g_sleptMs += ms; });
    Beep();
    Beep();
    // The sleep hook also sees calls made on another thread, so the 1 ms and 10 ms calls add up to
    // 11.
    std::thread other([] { SleepMs(1); });
    other.join();
    SleepMs(10);
    SetBeepHook(nullptr);
    SetSleepHook(nullptr);
    EXPECT_EQ(g_beeps.load(), 2);
    EXPECT_EQ(g_sleptMs.load(), 11);
}

TEST(PlatformHooks, APostedMessageBoxComesUpOnTheGuiThreadWithoutBlockingThePoster) {
    const Qt::HANDLE guiThread = QThread::currentThreadId();
    QStringList shown;
    Qt::HANDLE shownOn = nullptr;
    SetMessageBoxHook([&](const QString& text) {
        shown << text;
        shownOn = QThread::currentThreadId();
    });
    // The worker only posts the message. The box appears later on the GUI thread, when qWaitFor
    // processes events there.
    std::thread worker([] { PostMessageBox("from the worker"); });
    worker.join();  // returned without any GUI work done
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 5000));
    SetMessageBoxHook(nullptr);
    EXPECT_EQ(shown, QStringList{"from the worker"});
    EXPECT_EQ(shownOn, guiThread);
}

TEST(PlatformHooks, SocketsStartUnlessMadeToFail) {
    EXPECT_TRUE(StartSockets());
    // With the failure switch on, StartSockets reports false. The switch is turned off again so
    // that later tests start sockets normally.
    SetSocketsFailForTests(true);
    EXPECT_FALSE(StartSockets());
    SetSocketsFailForTests(false);
    EXPECT_STREQ(kSocketsFailedText, "Windows sockets initialization failed.");
}
