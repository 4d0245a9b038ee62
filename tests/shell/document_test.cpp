/*
 * Tests COrvelDoc: a fresh document's state and colours, opening and saving memory images, and the
 * breakpoint list. It also covers trace, go-to-cursor and reset with the updates they send, the
 * dialog toggle commands, and copying the ROM region to the parallel port. DocumentTest routes
 * every message box into messages, so a test checks what the user would have been told. Saves are
 * also checked on disk: the file's inode, which files are left in the folder, and what a forked
 * child reports when writes fail under a file-size limit.
 */
#include "shell/document.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "devices/device_tables.h"
#include "platform/message_box.h"
#include "platform/parallel_port.h"
#include "shell/command_ids.h"
#include "shell/wait_dlg.h"
#include "doc_test_support.h"
#include "tests/shell/file_test_support.h"
#include "tests/support/fifo_watchdog.h"

namespace {
// Each byte is i * 7 + 1 truncated to a byte; for example, 37 gives 260 & 0xFF = 4. The pattern
// repeats only every 256 bytes, so a load or save shifted by fewer than 256 shows.
uint8_t Pattern(int i) { return static_cast<uint8_t>(i * 7 + 1); }

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The hook is set before the document is made, so any box raised while it is built is
        // caught too.
        SetMessageBoxHook([this](const QString& text) { messages << text; });
        doc = std::make_unique<COrvelDoc>();
    }
    void TearDown() override {
        // The document goes before the hook, so boxes from its teardown still land in messages.
        doc.reset();
        SetMessageBoxHook(nullptr);
        // The device path is set on the class and changed by the copy tests; resetting it keeps
        // later tests on the default.
        CParallelPort::SetDevicePath(kDefaultParallelPortPath);
    }
    QString WriteFile(const QString& name, int size) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray bytes(size, 0);
        for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>(Pattern(i));
        file.write(bytes);
        return file.fileName();
    }

    QTemporaryDir dir;
    QStringList messages;
    std::unique_ptr<COrvelDoc> doc;
};

TEST_F(DocumentTest, AFreshDocumentStartsClearWithItsColours) {
    {
        MachineLock lock = doc->LockMachine();
        EXPECT_EQ(lock.Machine().m_PC, 0);
        // Each of the 65536 addresses starts with no breakpoint and a zero hit count.
        for (int a = 0; a < 65536; ++a) {
            ASSERT_EQ(lock.BreakpointStates()[a], BP_NONE);
            ASSERT_EQ(lock.HitCounts()[a], 0u);
        }
    }
    EXPECT_EQ(doc->m_bAtBreakpoint, 0);
    EXPECT_EQ(doc->m_bRunning, 0);
    EXPECT_EQ(doc->m_bRunRequested, 0);
    EXPECT_EQ(doc->m_bFollowPc, 0);
    EXPECT_EQ(doc->m_bResetting, 0);
    EXPECT_EQ(doc->m_stepResult, 0);
    EXPECT_EQ(doc->m_cursorAddress, 0);
    EXPECT_FALSE(doc->m_speedDlg.isVisible());
    EXPECT_FALSE(doc->m_breakPointsDlg.isVisible());
    EXPECT_EQ(doc->m_speedDlg.m_delay, 16000);
    const ColorScheme& c = doc->m_colors;
    const ColorRef expected[] = {0x000000, 0x0000E0, 0x464646, 0xC00000, 0x50C8C8, 0x969696,
                                 0x000000, 0x0000C0, 0x50C8C8, 0x7A7A7A, 0x000000};
    const ColorRef actual[] = {c.crText, c.crHighlight, c.crRomText, c.crCursorBack, c.crCursorText,
                               c.crInactiveCursorBack, c.crInactiveCursorText, c.crBreakpointBack,
                               c.crBreakpointText, c.crDisabledBack, c.crDisabledText};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(actual[i], expected[i]) << i;
    // 0x00BBGGRR: red in the low byte.
    EXPECT_EQ(ToQColor(c.crBreakpointBack), QColor(0xC0, 0, 0));
    EXPECT_EQ(ToQColor(c.crCursorText), QColor(0xC8, 0xC8, 0x50));
}

TEST_F(DocumentTest, OpeningLoadsUpTo64KiBAtAddressZero) {
    struct Case {
        int size;
        int loaded;
    } cases[] = {{100, 100}, {0, 0}, {70000, 65536}};
    for (const Case& c : cases) {
        COrvelDoc opened;
        const QString path = WriteFile(QStringLiteral("image%1.bin").arg(c.size), c.size);
        ASSERT_TRUE(opened.OnOpenDocument(path)) << c.size;
        MachineLock lock = opened.LockMachine();
        const CMemory& memory = lock.Machine().m_memory;
        for (int a = 0; a < 65536; ++a)
            ASSERT_EQ(memory.ReadByte(static_cast<uint16_t>(a)), a < c.loaded ? Pattern(a) : 0) << c.size << " at " << a;
        EXPECT_EQ(lock.Machine().m_PC, 0);
        EXPECT_EQ(opened.GetTitle(), QFileInfo(path).fileName());
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DocumentTest, AFileThatCannotBeOpenedIsReported) {
    EXPECT_FALSE(doc->OnOpenDocument(dir.filePath("missing.bin")));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("missing.bin"));
}

TEST_F(DocumentTest, SavingWritesExactlyTheRomRegionThroughARename) {
    ASSERT_TRUE(doc->OnOpenDocument(WriteFile("full.bin", 65536)));
    // A program's store into ROM is lost; the memory editor's poke is kept.
    Poke(*doc, 0x2000, {0x3E, 0x55, 0x32, 0x10, 0x00});  // MVI A,55h; STA 0010h
    {
        MachineLock lock = doc->LockMachine();
        lock.Machine().m_PC = 0x2000;
    }
    // The two steps run MVI and STA from 2000h: a program store of 55h to 0010h, inside the ROM
    // region.
    doc->OnTraceInto();
    doc->OnTraceInto();
    Poke(*doc, 0x0011, {0x66});

    const QString target = WriteFile("target.bin", 20000);
    struct stat before {};
    ASSERT_EQ(::stat(target.toLocal8Bit().constData(), &before), 0);
    ASSERT_TRUE(doc->OnSaveDocument(target));
    struct stat after {};
    ASSERT_EQ(::stat(target.toLocal8Bit().constData(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino) << "written in place, not through a new file";

    const QByteArray saved = FileBytes(target);
    // Only 0000h to 1FFFh, 8192 bytes, are written, though the target held 20000. 0010h still
    // holds Pattern(0x10) since the store was lost, and 0011h holds the poked 66h.
    ASSERT_EQ(saved.size(), 8192);
    for (int a = 0; a < 8192; ++a) {
        const uint8_t expected = a == 0x11 ? 0x66 : Pattern(a);
        ASSERT_EQ(static_cast<uint8_t>(saved[a]), expected) << a;
    }
    EXPECT_EQ(doc->GetTitle(), "target.bin");
    // Only full.bin and target.bin, hidden files included, remain in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "a temporary file was left";
}

TEST_F(DocumentTest, AFailedSaveIsReportedAndCreatesNothing) {
    const QString path = dir.filePath("no-such-folder/image.bin");
    EXPECT_FALSE(doc->OnSaveDocument(path));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(path));
    // A failed save leaves the document without a title.
    EXPECT_TRUE(doc->GetTitle().isEmpty());
}

// What the save reported in a child process that may write no more than
// `limit` bytes into any file (SIGXFSZ ignored, so the write fails with
// EFBIG as it would on a full disk): "saved" or "refused", then the messages.
std::string SaveUnderFileSizeLimit(COrvelDoc& doc, const QString& path, rlim_t limit, QStringList& messages) {
    int report[2];
    // A pipe or fork failure comes back as text that no expected report matches, so the test
    // fails.
    if (::pipe(report) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child < 0) return "no fork";
    // After fork the child works on its own copy of the document and messages; only the pipe
    // carries its outcome back.
    if (child == 0) {
        ::close(report[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        // Ignoring SIGXFSZ makes a write past the limit return EFBIG instead of killing the child.
        const rlimit size{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &size);
        messages.clear();
        const bool saved = doc.OnSaveDocument(path);
        // The child ends with _exit, so it runs no atexit handlers or test teardown of the
        // parent's a second time.
        const std::string text = (saved ? "saved\n" : "refused\n") + messages.join("\n").toStdString();
        (void)!::write(report[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(report[1]);
    // The parent closed its write end, so read returns 0 once the child exits; otherwise the loop
    // would wait out the poll timeout.
    std::string text;
    char buffer[512];
    for (;;) {
        pollfd ready{report[0], POLLIN, 0};
        if (::poll(&ready, 1, 60000) <= 0) {  // a child that hangs fails the test, not the run
            ::kill(child, SIGKILL);
            text += "\n(the child hung)";
            break;
        }
        const ssize_t got = ::read(report[0], buffer, sizeof buffer);
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed after a hang, or by a signal, did not exit normally, and this is added to the
    // report.
    if (!WIFEXITED(status)) text += "\n(the child died)";
    return text;
}

// A disk that fills during the save (here a file-size limit) makes the save
// fail with a message; the old image stays whole and nothing is left beside it.
TEST_F(DocumentTest, ASaveThatCannotCompleteIsReportedAndKeepsTheOldFile) {
    Poke(*doc, 0, {0xAA, 0xBB});
    // A limit of 0 fails the first write, while 4096 lets a write begin before it fails. Both must
    // be refused the same way.
    for (rlim_t limit : {rlim_t{0}, rlim_t{4096}}) {
        SCOPED_TRACE(limit);
        const QString target = WriteFile("image.bin", 20000);
        const QByteArray before = FileBytes(target);
        const std::string report = SaveUnderFileSizeLimit(*doc, target, limit, messages);
        // The second line is the system's text for EFBIG.
        EXPECT_EQ(report, "refused\nCannot save image.bin.\nFile too large");
        EXPECT_TRUE(FileBytes(target) == before) << "the old image was changed";
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1)
            << "a temporary file was left";
    }
    // Without the limit the same save goes through.
    ASSERT_TRUE(doc->OnSaveDocument(dir.filePath("image.bin")));
    EXPECT_EQ(FileBytes(dir.filePath("image.bin")).left(2), QByteArray("\xAA\xBB"));
}

// A FIFO would hold the open forever; a folder is no image either. Neither is
// replaced by a save.
TEST_F(DocumentTest, ASpecialFileIsNeitherOpenedNorReplaced) {
    for (SpecialFile kind : {SpecialFile::Fifo, SpecialFile::Directory}) {
        SCOPED_TRACE(SpecialFileName(kind));
        const QString path = dir.filePath("special.bin");
        ASSERT_TRUE(MakeSpecialFile(path.toStdString(), kind));
        messages.clear();
        COrvelDoc opened;
        bool wasOpened = true, wasSaved = true;
        {
            // The watchdog's Stop() returning true would mean an open or save blocked on the FIFO.
            FifoWatchdog guard(path.toStdString());
            wasOpened = opened.OnOpenDocument(path);
            wasSaved = opened.OnSaveDocument(path);
            EXPECT_FALSE(guard.Stop()) << "the open waited on the FIFO";
        }
        EXPECT_FALSE(wasOpened);
        EXPECT_FALSE(wasSaved);
        EXPECT_EQ(messages, QStringList({"Cannot open special.bin.\nIt is not a regular file",
                                         "Cannot save special.bin.\nIt is not a regular file"}));
        EXPECT_TRUE(opened.GetTitle().isEmpty());
        // The special file is left in place, of the same kind.
        EXPECT_EQ(QFileInfo(path).isDir(), kind == SpecialFile::Directory);
        EXPECT_EQ(std::filesystem::is_fifo(path.toStdString()), kind == SpecialFile::Fifo);
    }
}

// A save over the document's own file keeps the file's bytes beyond the
// image; when it cannot read them all it writes nothing, rather than a file
// that lost them.
TEST_F(DocumentTest, ASaveThatCannotKeepTheRestOfItsFileWritesNothing) {
    struct Case {
        const char* name;
        bool fifo;  // else it grows past what a save keeps
        const char* message;
    } cases[] = {
        {"fifo.bin", true,
         "Cannot save fifo.bin.\nIts bytes after the first 8192, which a save keeps, could not be read: it is not a "
         "regular file.\nThe file was not changed."},
        {"huge.bin", false,
         "Cannot save huge.bin.\nIt is larger than 64 MiB, too large to keep its bytes after the first 8192.\nThe "
         "file was not changed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        COrvelDoc opened;
        // 65536 bytes is more than the 8192 a save writes, so the file has bytes beyond the image
        // to keep.
        const QString path = WriteFile(QString::fromLatin1(c.name), 65536);
        ASSERT_TRUE(opened.OnOpenDocument(path));
        Poke(opened, 0, {0xAA});
        // Since the open another program put a FIFO in its place, or made it grow.
        QByteArray before;
        if (c.fifo) {
            ASSERT_TRUE(MakeSpecialFile(path.toStdString(), SpecialFile::Fifo));
        } else {
            QFile file(path);
            // One byte past kMemoryImageMaxKeptFile, the largest file whose tail a save keeps.
            ASSERT_TRUE(file.resize(kMemoryImageMaxKeptFile + 1));
            before = FileBytes(path);
        }
        bool saved = true;
        {
            FifoWatchdog guard(path.toStdString());
            saved = opened.OnSaveDocument(path);
            EXPECT_FALSE(guard.Stop()) << "the save waited on the FIFO";
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(messages, QStringList{QString::fromLatin1(c.message)});
        if (c.fifo) EXPECT_TRUE(std::filesystem::is_fifo(path.toStdString()));
        else EXPECT_TRUE(FileBytes(path) == before) << "the file was changed";
        // The case's file is removed so the next case and the final check start from an empty
        // folder.
        ASSERT_TRUE(QFile::remove(path));
    }
    // No temporary file may remain from either refused save.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{})
        << "a temporary file was left";
}

TEST_F(DocumentTest, NewDocumentsAreNumberedMachine1Machine2) {
    COrvelDoc first, second;
    ASSERT_TRUE(first.OnNewDocument());
    ASSERT_TRUE(second.OnNewDocument());
    ASSERT_TRUE(first.GetTitle().startsWith("Machine"));
    // mid(7) skips the seven letters of Machine. Only the step of one between the two documents is
    // checked, not the starting number.
    const int n = first.GetTitle().mid(7).toInt();
    EXPECT_GE(n, 1);
    EXPECT_EQ(second.GetTitle(), QStringLiteral("Machine%1").arg(n + 1));
}

TEST_F(DocumentTest, TheBreakpointListIsInAddressOrderWithSignedCounts) {
    CBreakPointsCtrl* list = doc->m_breakPointsDlg.m_list;
    doc->RefreshBreakpointList();
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_EQ(list->headerItem()->text(0), "Address");
    EXPECT_EQ(list->headerItem()->text(1), "Status");
    EXPECT_EQ(list->headerItem()->text(2), "Hits");

    {
        MachineLock lock = doc->LockMachine();
        lock.BreakpointStates()[0xFFFF] = BP_ACTIVE;
        lock.BreakpointStates()[0x0100] = BP_ACTIVE;
        lock.BreakpointStates()[0x0010] = BP_DISABLED;
        lock.HitCounts()[0x0010] = 7;
        lock.HitCounts()[0x0100] = 2147483648u;
        lock.HitCounts()[0xFFFF] = 0xFFFFFFFFu;
        lock.HitCounts()[0x0200] = 5;  // no breakpoint there: not listed
    }
    doc->RefreshBreakpointList();
    doc->RefreshBreakpointList();  // a rebuild replaces, never appends
    // Rows come in address order, not the order set, with four upper-case hex digits and state
    // names. Counts are shown as signed 32-bit numbers: 2147483648 shows as -2147483648 and
    // FFFFFFFFh as -1.
    const char* expected[][3] = {{"0010", "Disabled", "7"}, {"0100", "Active", "-2147483648"}, {"FFFF", "Active", "-1"}};
    ASSERT_EQ(list->topLevelItemCount(), 3);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(list->topLevelItem(row)->text(column), expected[row][column]) << row << "," << column;
}

TEST_F(DocumentTest, TraceGoToCursorAndTheirUpdates) {
    RecordingView view(*doc);
    // LXI SP takes three bytes, so the NOP sits at 0003h, on the breakpoint.
    Poke(*doc, 0x0000, {0x31, 0x00, 0xF0, 0x00});  // LXI SP,F000h; NOP
    {
        MachineLock lock = doc->LockMachine();
        lock.BreakpointStates()[0x0003] = BP_ACTIVE;
    }
    doc->OnTraceInto();
    EXPECT_EQ(doc->m_stepResult, 1);
    doc->OnTraceInto();  // onto the breakpoint: nothing stops or counts
    EXPECT_EQ(doc->m_stepResult, -1);
    EXPECT_EQ(doc->LockMachine().HitCounts()[0x0003], 0u);
    EXPECT_EQ(doc->m_breakPointsDlg.m_list->topLevelItemCount(), 0);

    const uint32_t ticks = doc->LockMachine().Machine().m_ticks;
    // Go to cursor sets the PC to m_cursorAddress without running anything, so ticks do not
    // change.
    doc->m_cursorAddress = 0x1234;
    doc->OnGoToCursor();
    EXPECT_EQ(doc->LockMachine().Machine().m_PC, 0x1234);
    EXPECT_EQ(doc->LockMachine().Machine().m_ticks, ticks);
    EXPECT_EQ(doc->m_stepResult, -1);

    // The two traces and the go-to-cursor each send one update, and every update saw followPc
    // raised and no breakpoint hit.
    ASSERT_EQ(view.seen.size(), 3u);
    for (const UpdateSeen& s : view.seen) {
        EXPECT_EQ(s.followPc, 1);
        EXPECT_EQ(s.atBreakpoint, 0);
    }
    EXPECT_EQ(doc->m_bFollowPc, 0);  // raised around the update only
}

namespace resetcount {
int calls = 0;
void CountReset() { ++calls; }
// Fails the test if a reset is called for a slot that is not loaded.
void NeverCalled() { ADD_FAILURE() << "gReset of a slot that is not loaded"; }
}  // namespace resetcount

TEST_F(DocumentTest, ProgramResetResetsTheMachineAndEveryLoadedDevice) {
    DeviceTable[3].gReset.store(&resetcount::CountReset);
    DeviceTable[3].loaded.store(1);
    DeviceTable[7].gReset.store(&resetcount::NeverCalled);  // not loaded
    DeviceTable[9].loaded.store(1);                          // loaded, nothing bound: skipped
    resetcount::calls = 0;

    RecordingView view(*doc);
    // LXI SP,F000h then MVI A,12h. The two traces leave the PC at 0005h with ticks counted, so the
    // reset visibly returns both to 0.
    Poke(*doc, 0x0000, {0x31, 0x00, 0xF0, 0x3E, 0x12});
    doc->OnTraceInto();
    doc->OnTraceInto();
    doc->OnProgramReset();

    // Only slot 3 is both loaded and bound, so its reset runs once.
    EXPECT_EQ(resetcount::calls, 1);
    EXPECT_EQ(doc->LockMachine().Machine().m_PC, 0);
    EXPECT_EQ(doc->LockMachine().Machine().m_ticks, 0u);
    EXPECT_EQ(doc->m_stepResult, -1);
    EXPECT_EQ(doc->m_bResetting, 0);
    EXPECT_EQ(view.seen.back().followPc, 1);

    // DeviceTable is global, so the three slots are cleared to keep them out of later tests.
    for (int slot : {3, 7, 9}) {
        DeviceTable[slot].loaded.store(0);
        DeviceTable[slot].gReset.store(nullptr);
    }
}

// Gives the document a focusable widget, so the test can check that focus returns to the view
// after a dialog opens.
struct FocusView : DocumentView {
    void OnUpdate(DocumentView*) override {}
    QWidget* ViewWidget() override { return &widget; }
    QWidget widget;
};

TEST_F(DocumentTest, DialogCommandsToggleWithCaptionFocusAndCheckMark) {
    doc->OnNewDocument();
    FocusView view;
    doc->AddView(&view);
    view.widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view.widget));
    const CommandRoute route{doc.get()};

    struct Case {
        int command;
        QDialog* dialog;
        const char* suffix;
    } cases[] = {{ID_VIEW_BREAKPOINTS_DIALOG, &doc->m_breakPointsDlg, " BreakPoints"},
                 {ID_EMULATION_SPEED, &doc->m_speedDlg, " Emulation Speed"}};
    // Each command shows its dialog with the title plus a suffix as caption, checks its menu item,
    // and hands focus back to the view. A second command hides the dialog, clears the check and
    // sets the caption from the current title.
    for (const Case& c : cases) {
        EXPECT_FALSE(QueryCommandUi(route, c.command).checked);
        ASSERT_TRUE(RouteCommand(route, c.command));
        EXPECT_TRUE(c.dialog->isVisible());
        EXPECT_EQ(c.dialog->windowTitle(), doc->GetTitle() + c.suffix);
        EXPECT_TRUE(QueryCommandUi(route, c.command).checked);
        EXPECT_TRUE(QTest::qWaitFor([&] { return view.widget.hasFocus(); }, 2000)) << c.suffix;

        doc->SetTitle("renamed.bin");  // the caption follows at the next toggle only
        EXPECT_NE(c.dialog->windowTitle(), QString("renamed.bin") + c.suffix);
        ASSERT_TRUE(RouteCommand(route, c.command));
        EXPECT_FALSE(c.dialog->isVisible());
        EXPECT_EQ(c.dialog->windowTitle(), QString("renamed.bin") + c.suffix);
        EXPECT_FALSE(QueryCommandUi(route, c.command).checked);
        doc->OnNewDocument();
    }
    doc->RemoveView(&view);
}

TEST_F(DocumentTest, EveryDocumentCommandIsMappedAndEnabled) {
    const CommandRoute route{doc.get()};
    for (int id : {ID_RUN, ID_TRACE_INTO, ID_GO_TO_CURSOR, ID_PROGRAM_RESET, ID_VIEW_BREAKPOINTS_DIALOG,
                   ID_EMULATION_SPEED, ID_COPY_BINARY_TO_LPT}) {
        EXPECT_TRUE(doc->HandlesCommand(id)) << id;
        EXPECT_TRUE(QueryCommandUi(route, id).enabled) << id;
    }
    // The breakpoint toggle belongs to the CPU view, not the document.
    EXPECT_FALSE(doc->HandlesCommand(ID_BREAKPOINT_TOGGLE));  // the CPU view's
}

bool AWaitWindowIsOpen() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<CWaitDlg*>(w)) return true;
    return false;
}

TEST_F(DocumentTest, CopyToTheParallelPortWritesTheRomImage) {
    ASSERT_TRUE(doc->OnOpenDocument(WriteFile("rom.bin", 10000)));
    // An empty regular file in the folder is used as the port device, so what the copy writes can
    // be read back.
    const QString port = WriteFile("lp0", 0);
    CParallelPort::SetDevicePath(port.toStdString());
    doc->OnCopyBinaryToLpt();
    const QByteArray written = FileBytes(port);
    // Only the 8192-byte ROM region goes out, though 10000 bytes were loaded.
    ASSERT_EQ(written.size(), 8192);
    for (int a = 0; a < 8192; ++a) ASSERT_EQ(static_cast<uint8_t>(written[a]), Pattern(a)) << a;
    EXPECT_TRUE(messages.isEmpty());
    // The wait window shown during the copy must be closed again afterwards.
    EXPECT_FALSE(AWaitWindowIsOpen());
}

TEST_F(DocumentTest, CopyToAMissingPortSaysNothingAndCreatesNothing) {
    const QString port = dir.filePath("no-lp0");
    CParallelPort::SetDevicePath(port.toStdString());
    doc->OnCopyBinaryToLpt();
    EXPECT_TRUE(messages.isEmpty());
    // A missing port is neither reported nor created.
    EXPECT_FALSE(QFileInfo::exists(port));
    EXPECT_FALSE(AWaitWindowIsOpen());
}

TEST_F(DocumentTest, CopyToAPortThatFailsWritesIsReported) {
    // Opening /dev/full succeeds, but every write to it fails with ENOSPC.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "/dev/full is missing";
    CParallelPort::SetDevicePath("/dev/full");
    doc->OnCopyBinaryToLpt();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("LPT1:")) << messages[0].toStdString();
    EXPECT_FALSE(AWaitWindowIsOpen());
}
}  // namespace
