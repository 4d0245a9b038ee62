// A machine whose program sits inside a device that answers late or never:
// the windows go on handling events, Stop and Close end within a bound and
// name the device and port, and a slow but finite device stops normally.
#include <QProcess>


#include "devices/device_config_file.h"
#include "devices/device_host.h"
#include "devices/device_tables.h"
#include "platform/recent_files.h"
#include "shell/command_ids.h"
#include "shell/stuck_machine_prompt.h"
#include "tests/shell/app_test_support.h"
#include "tests/shell/stall_device_support.h"
#include "views/pane_factory.h"

namespace {
constexpr uint8_t kSlowPort = 0x10;
constexpr uint8_t kHangPort = 0x11;
constexpr uint8_t kReleasePort = 0x12;
constexpr uint8_t kHangInStdoutPort = 0x13;  // holds stdout's lock while it waits

class StuckDevice : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(m_started);
        CChildFrame::SetPaneFactory(CreateMachinePane);  // the real views, with the registers clock
        SetStuckMachineHook([this](const QString& text) {
            m_prompts.push_back(text);
            return m_answer;
        });
        constexpr uint8_t kInAndOut = kPortFlagIn | kPortFlagOut;
        InstallStallDevice(ORVEL_STALL_DEVICE, ExeDirectory, {{kSlowPort, kInAndOut}, {kHangPort, kInAndOut}});
        ListDevices();
        ASSERT_TRUE(LoadDevice(0));
        Release(false);
    }
    void TearDown() override {
        // Lets any worker left inside go, and waits for it before the device goes.
        Release(true);
        for (COrvelDoc* doc : m_docs) {
            if (doc->HasAbandonedWorker()) {
                EXPECT_TRUE(QTest::qWaitFor([&] { return doc->m_bRunning.load() == 0; }, 20000));
            }
        }
        UnloadAllDevices();
        SetStuckMachineHook({});
        AppTest::TearDown();
    }

    static void Release(bool release) { DeviceTable[0].gWrite.load()(kReleasePort, release ? 1 : 0); }

    // A new machine window running `IN port` (or `OUT port`) in a loop.
    CChildFrame* RunLoopOn(uint8_t opcode, uint8_t port) {
        CChildFrame* frame = New();
        COrvelDoc* doc = frame->GetDocument();
        m_docs.push_back(doc);
        {
            MachineLock lock = doc->LockMachine();
            const uint8_t program[] = {opcode, port, 0xC3, 0x00, 0x00};  // loop: IN/OUT port; JMP loop
            for (uint16_t i = 0; i < sizeof program; ++i) lock.Machine().m_memory.PokeByte(i, program[i]);
        }
        Frame()->ExecuteCommand(ID_RUN);
        return frame;
    }
    static bool InsideDevice(COrvelDoc* doc) { return doc->CurrentDeviceCall().inside; }

    // Events keep coming: a zero timer fires, each view repaints at once
    // (keeping its last picture when the machine does not answer) and a key
    // reaches the CPU view.
    void ExpectTheWindowsToHandleEvents(CChildFrame* frame) {
        for (int round = 0; round < 3; ++round) {
            bool fired = false;
            QTimer::singleShot(0, [&] { fired = true; });
            EXPECT_TRUE(RunLoopUntil([&] { return fired; }, 10000)) << round;
            for (int pane = 0; pane < 4; ++pane) frame->GetPane(pane)->PaneWidget()->repaint();
            QTest::keyClick(frame->GetPane(0)->PaneWidget(), Qt::Key_Down);
        }
    }

    std::vector<COrvelDoc*> m_docs;  // none is closed but by abandoning its worker
    std::vector<QString> m_prompts;
    StuckMachineChoice m_answer = StuckMachineChoice::CloseMachine;
};

TEST_F(StuckDevice, TheWindowsKeepHandlingEventsWhileAMachineIsInsideAHungDevice) {
    CChildFrame* frame = RunLoopOn(0xDB, kHangPort);
    ASSERT_TRUE(QTest::qWaitFor([&] { return InsideDevice(frame->GetDocument()); }, 10000));
    ExpectTheWindowsToHandleEvents(frame);
    // An action on the machine cannot wait for it: it says it was not made.
    Frame()->ExecuteCommand(ID_TRACE_INTO);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(m_boxes[0].startsWith(QStringLiteral("The machine does not answer"))) << m_boxes[0].toStdString();
    // A second machine runs and stops as usual beside the stuck one.
    CChildFrame* other = New();
    Frame()->ExecuteCommand(ID_RUN);
    Frame()->ExecuteCommand(ID_RUN);
    EXPECT_EQ(other->GetDocument()->m_bRunning.load(), 0);
    EXPECT_TRUE(m_prompts.empty());
}

// Stop, then the prompt: it names the device and the port, and Close Machine
// takes the window away without waiting for the worker.
TEST_F(StuckDevice, StopNamesTheDeviceAndPortAndCloseMachineTakesTheWindowAway) {
    struct Case {
        uint8_t opcode;
        const char* call;
    };
    for (const Case c : {Case{0xDB, "IN from port 11h"}, Case{0xD3, "OUT to port 11h"}}) {
        m_prompts.clear();
        CChildFrame* frame = RunLoopOn(c.opcode, kHangPort);
        ASSERT_TRUE(QTest::qWaitFor([&] { return InsideDevice(frame->GetDocument()); }, 10000));
        QPointer<CChildFrame> watched(frame);
        Frame()->ExecuteCommand(ID_RUN);  // stop: waits its grace, then the prompt is queued
        ASSERT_TRUE(RunLoopUntil([&] { return watched.isNull(); }, 30000)) << c.call;
        ASSERT_EQ(m_prompts.size(), 1u) << c.call;
        EXPECT_TRUE(m_prompts[0].contains(QStringLiteral("\"Stall\""))) << m_prompts[0].toStdString();
        EXPECT_TRUE(m_prompts[0].contains(QString::fromLatin1(c.call))) << m_prompts[0].toStdString();
        EXPECT_TRUE(Frame()->MachineWindows().empty());
    }
}

// The device answers while the prompt is up: Close Machine then closes the
// window of a machine that has stopped, whose worker is joined, not abandoned.
TEST_F(StuckDevice, ADeviceThatAnswersWhileThePromptIsUpLeavesNoWorkerAbandoned) {
    CChildFrame* frame = RunLoopOn(0xDB, kHangPort);
    COrvelDoc* doc = frame->GetDocument();
    ASSERT_TRUE(QTest::qWaitFor([&] { return InsideDevice(doc); }, 10000));
    SetStuckMachineHook([this, doc](const QString& text) {
        m_prompts.push_back(text);
        Release(true);
        EXPECT_TRUE(QTest::qWaitFor([&] { return doc->m_bRunning.load() == 0; }, 10000));
        return StuckMachineChoice::CloseMachine;
    });
    const int abandoned = COrvelDoc::AbandonedWorkerCount();
    m_docs.clear();  // closed normally here
    QPointer<CChildFrame> watched(frame);
    Frame()->ExecuteCommand(ID_RUN);
    ASSERT_TRUE(RunLoopUntil([&] { return watched.isNull(); }, 30000));
    EXPECT_EQ(m_prompts.size(), 1u);
    EXPECT_EQ(COrvelDoc::AbandonedWorkerCount(), abandoned);
}

TEST_F(StuckDevice, ClosingTheWindowOfAStuckMachineEndsAfterThePrompt) {
    CChildFrame* frame = RunLoopOn(0xDB, kHangPort);
    ASSERT_TRUE(QTest::qWaitFor([&] { return InsideDevice(frame->GetDocument()); }, 10000));
    QPointer<CChildFrame> watched(frame);
    frame->close();
    EXPECT_EQ(m_prompts.size(), 1u);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    EXPECT_TRUE(Frame()->MachineWindows().empty());
    EXPECT_TRUE(m_boxes.empty());
}

// The device cannot be unloaded under the machine inside it: the user is
// told which device and port, and it stays loaded and routed as it was, not
// as its file says (another slot took one of its ports since it loaded).
TEST_F(StuckDevice, UnloadingTheDeviceAMachineIsInsideLeavesItLoaded) {
    constexpr int32_t kOtherSlot = 5;
    InPortMap[kSlowPort].store(kOtherSlot);
    CChildFrame* frame = RunLoopOn(0xDB, kHangPort);
    ASSERT_TRUE(QTest::qWaitFor([&] { return InsideDevice(frame->GetDocument()); }, 10000));
    EXPECT_FALSE(UnloadDevice(0));
    EXPECT_EQ(InPortMap[kSlowPort].exchange(-1), kOtherSlot);
    EXPECT_EQ(OutPortMap[kSlowPort].load(), 0);
    EXPECT_EQ(OutPortMap[kHangPort].load(), 0);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(m_boxes[0].contains(QStringLiteral("\"Stall\" does not answer"))) << m_boxes[0].toStdString();
    EXPECT_TRUE(m_boxes[0].contains(QStringLiteral("IN from port 11h"))) << m_boxes[0].toStdString();
    EXPECT_EQ(DeviceTable[0].loaded.load(), 1);
    EXPECT_EQ(InPortMap[kHangPort].load(), 0);
    EXPECT_NE(DeviceTable[0].gRead.load(), nullptr);
}

// 20 ms for every IN: the windows stay live, an edit gets in after the call
// in progress (not after a whole batch of them, which would take seconds),
// and Stop ends the run without a prompt, the machine as it stopped.
TEST_F(StuckDevice, ASlowDeviceKeepsTheWindowsLiveAndStopsWithoutAPrompt) {
    CChildFrame* frame = RunLoopOn(0xDB, kSlowPort);
    COrvelDoc* doc = frame->GetDocument();
    ASSERT_TRUE(QTest::qWaitFor([&] { return InsideDevice(doc); }, 10000));
    ExpectTheWindowsToHandleEvents(frame);
    for (int edit = 0; edit < 3; ++edit) {
        MachineLock lock = doc->TryLockMachine();
        ASSERT_TRUE(lock) << edit;
        lock.Machine().m_memory.PokeByte(0x0100, static_cast<uint8_t>(edit));
    }
    Frame()->ExecuteCommand(ID_RUN);
    EXPECT_EQ(doc->m_bRunning.load(), 0);
    EXPECT_EQ(doc->m_bRunRequested.load(), 0);
    EXPECT_EQ(doc->LockMachine().Machine().m_A, 0x5A);
    EXPECT_TRUE(m_prompts.empty());
    EXPECT_EQ(Frame()->MachineWindows().size(), 1u);
}

// Exit with a machine stuck inside the device, in a process of its own. The
// prompt's Quit ends the program at once; Close Machine lets the exit go on,
// the stuck thread left to the end of the process and the device left
// loaded under it. Either way the recent-file list is written first, and the
// end takes no lock the stuck thread may hold (here stdout's, as a device
// inside a write to a full pipe holds it).
TEST_F(StuckDevice, ExitWithAStuckMachineEndsTheProgramAfterWritingTheRecentFiles) {
    struct Case {
        const char* answer;
        uint8_t port;
    };
    for (const Case c : {Case{"quit", kHangPort}, Case{"close", kHangPort}, Case{"quit", kHangInStdoutPort},
                         Case{"close", kHangInStdoutPort}}) {
        const QString row = QStringLiteral("%1-%2").arg(QString::fromLatin1(c.answer)).arg(c.port, 2, 16);
        SCOPED_TRACE(row.toStdString());
        const QString exeDir = m_dir.filePath(QStringLiteral("child-%1").arg(row));
        const QString settings = m_dir.filePath(QStringLiteral("child-settings-%1").arg(row));
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QStringLiteral(ORVEL_EXIT_WITH_STUCK_DEVICE),
                    {QStringLiteral(ORVEL_STALL_DEVICE), exeDir, settings, QString::fromLatin1(c.answer),
                     QString::number(c.port, 16)});
        // A child that hangs fails its row and is killed by QProcess's destructor.
        if (!child.waitForFinished(120000)) {
            ADD_FAILURE() << "the program did not end";
            continue;
        }
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0);

        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings);
        RecentFiles recent;
        recent.Load();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath("settings"));
        ASSERT_FALSE(recent.Files().isEmpty());
        EXPECT_TRUE(recent.Files().front().endsWith(QStringLiteral("image.bin"))) << recent.Files().front().toStdString();
    }
}

}  // namespace
