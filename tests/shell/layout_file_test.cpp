/*
 * Tests LayoutFile, which keeps five count bytes in a lower-case .cfg file named after the
 * executable, inside ExeDirectory. Read returns the first five bytes as counts. When the file is
 * missing or shorter than five bytes, Read writes kDefaults and returns them. Write replaces only
 * the first five bytes and keeps any longer tail, and CountByte clamps a count into one byte. Each
 * test runs in its own TempExeDirectory, and the FIFO and read-only cases show Read falling back
 * to the defaults without blocking and Write failing with a message.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>

#include "frame_test_support.h"
#include "tests/support/fifo_watchdog.h"

namespace {
class LayoutFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.IsValid()); }
    // The folder is made writable again so that it can be removed.
    void TearDown() override { ::chmod(QFile::encodeName(m_dir.Path()).constData(), 0700); }
    TempExeDirectory m_dir;
};

TEST_F(LayoutFileTest, NamedAfterTheExecutableInLowerCaseInItsFolder) {
    ExeDirectory = "/Some/Mixed/Case";
    const QString path = LayoutFile::Path();
    EXPECT_TRUE(path.startsWith("/Some/Mixed/Case/")) << path.toStdString();
    EXPECT_TRUE(path.endsWith(".cfg"));
    // Only the file name is lower-cased; the folder keeps its mixed case, as the prefix check
    // shows.
    EXPECT_EQ(QFileInfo(path).fileName(), QFileInfo(path).fileName().toLower());
}

TEST_F(LayoutFileTest, FileNameFromTheExecutablesPath) {
    struct Case {
        const char* executable;
        const char* name;
    } cases[] = {
        {"/opt/Orvel/Orvel", "orvel.cfg"},
        {"/work/build/bin/orvel", "orvel.cfg"},
        // The link to an executable that a rebuild replaced while it ran.
        {"/work/build/bin/orvel (deleted)", "orvel.cfg"},
        {"/x/My Tool", "my tool.cfg"},
    };
    // FileNameFor drops a trailing " (deleted)" and lower-cases the base name, keeping its spaces.
    // For example, "/x/My Tool" becomes "my tool.cfg".
    for (const Case& c : cases) EXPECT_EQ(LayoutFile::FileNameFor(c.executable), c.name) << c.executable;
}

// Missing, empty or 3-byte files give kDefaults and are rewritten as the five default bytes 15, 3,
// 15, 0, 24. Files of five or more bytes are read and left as they are, so the 7-byte file keeps
// its trailing 99, 255.
TEST_F(LayoutFileTest, ReadCreatesRepairsOrKeepsTheFile) {
    const QByteArray defaults = Bytes({15, 3, 15, 0, 24});
    struct Case {
        const char* name;
        bool present;
        QByteArray contents;
        LayoutFile::Counts counts;
        QByteArray after;
    } cases[] = {
        {"missing", false, {}, LayoutFile::kDefaults, defaults},
        {"empty", true, {}, LayoutFile::kDefaults, defaults},
        {"3 bytes", true, Bytes({1, 2, 3}), LayoutFile::kDefaults, defaults},
        {"5 bytes", true, Bytes({6, 2, 10, 1, 30}), {6, 2, 10, 1, 30}, Bytes({6, 2, 10, 1, 30})},
        {"7 bytes", true, Bytes({6, 2, 10, 1, 30, 99, 255}), {6, 2, 10, 1, 30}, Bytes({6, 2, 10, 1, 30, 99, 255})},
    };
    for (const Case& c : cases) {
        const QString path = LayoutFile::Path();
        // Each case starts with no file, since an earlier case may have left one.
        QFile::remove(path);
        if (c.present) SetFileBytes(path, c.contents);
        EXPECT_EQ(LayoutFile::Read(), c.counts) << c.name;
        EXPECT_EQ(FileBytes(path), c.after) << c.name;
    }
}

// From 1,1,1,1,1,7,8, writing 6,3,15,2,26 yields 6,3,15,2,26,7,8. With no file, Write creates
// exactly five bytes.
TEST_F(LayoutFileTest, WriteReplacesOnlyTheFirstFiveBytes) {
    const QString path = LayoutFile::Path();
    SetFileBytes(path, Bytes({1, 1, 1, 1, 1, 7, 8}));
    QString error;
    ASSERT_TRUE(LayoutFile::Write({6, 3, 15, 2, 26}, &error)) << error.toStdString();
    EXPECT_EQ(FileBytes(path), Bytes({6, 3, 15, 2, 26, 7, 8}));
    QFile::remove(path);
    ASSERT_TRUE(LayoutFile::Write({0, 0, 0, 0, 255}, &error));
    EXPECT_EQ(FileBytes(path), Bytes({0, 0, 0, 0, 255}));
}

TEST_F(LayoutFileTest, CountsAbove255AreStoredAs255) {
    struct Case {
        int rows;
        int stored;
    } cases[] = {{0, 0}, {24, 24}, {255, 255}, {256, 255}, {300, 255}, {-1, 0}};
    // CountByte clamps: 256 and 300 give 255, and -1 gives 0.
    for (const Case& c : cases) EXPECT_EQ(LayoutFile::CountByte(c.rows), c.stored) << c.rows;
}

// With a FIFO at the path, Read returns kDefaults and Write fails with an error. Stop returning
// false shows no open waited for a writer, and afterwards the path is still a FIFO rather than a
// regular file.
TEST_F(LayoutFileTest, AFifoInPlaceOfTheFileGivesTheDefaultsWithoutWaitingAndStays) {
    const QString path = LayoutFile::Path();
    ASSERT_TRUE(MakeSpecialFile(path.toStdString(), SpecialFile::Fifo));
    LayoutFile::Counts read{};
    bool written = true;
    QString error;
    {
        FifoWatchdog guard(path.toStdString());
        read = LayoutFile::Read();
        written = LayoutFile::Write(LayoutFile::kDefaults, &error);
        EXPECT_FALSE(guard.Stop()) << "the layout file's open waited on the FIFO";
    }
    EXPECT_EQ(read, LayoutFile::kDefaults);
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(LayoutFileTest, AReadOnlyFolderGivesTheDefaultsAndAFailedWriteThatSaysWhy) {
    ObeyFilePermissions obey;
    // Root ignores permission bits, so the test is skipped when ObeyFilePermissions cannot make
    // them apply.
    if (!obey.Holds()) GTEST_SKIP() << "cannot make file permissions hold for root here";
    const QString path = LayoutFile::Path();
    SetFileBytes(path, Bytes({6, 2, 10, 1, 30}));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.Path()).constData(), 0500), 0);
    // With the file at 0444 and its folder at 0500, Read still returns the stored counts, and the
    // failed Write leaves the bytes unchanged.
    EXPECT_EQ(LayoutFile::Read(), (LayoutFile::Counts{6, 2, 10, 1, 30}));
    QString error;
    EXPECT_FALSE(LayoutFile::Write(LayoutFile::kDefaults, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(FileBytes(path), Bytes({6, 2, 10, 1, 30}));
    ::chmod(QFile::encodeName(m_dir.Path()).constData(), 0700);
    QFile::remove(path);
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.Path()).constData(), 0500), 0);
    EXPECT_EQ(LayoutFile::Read(), LayoutFile::kDefaults);
    EXPECT_FALSE(QFileInfo::exists(path));
}
}  // namespace
