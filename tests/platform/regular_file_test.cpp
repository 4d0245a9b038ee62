/*
 * Checks the file helpers. ReadRegularFile reads at most maxBytes plus one byte, so an oversized
 * file shows as one byte over. It refuses anything that is not a regular file, without blocking on
 * a pipe. WriteFileCompletely replaces content whole. It writes through symbolic links, creating a
 * missing target, and keeps both the link and the target's mode. On failure it reports the
 * system's reason, and it leaves no temporary file. IsSameFile tells whether two paths name one
 * file.
 */
#include "platform/regular_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/fifo_watchdog.h"

namespace {
class RegularFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Writes the bytes to a new file in the temporary folder and returns the full path. A failed
    // open is recorded as a test failure, not an abort.
    QString Write(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    static QByteArray Read(const QString& path) {
        QFile file(path);
        // Returns a marker when the file cannot be opened, so a missing file never compares equal
        // to an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }
    QStringList Entries() const {
        // Lists every entry, hidden ones included, so a leftover temporary file would show up.
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    static mode_t Mode(const QString& path) {
        // Uses lstat so that a symbolic link reports its own mode, not its target's.
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        return st.st_mode;
    }

    QTemporaryDir dir;
};

TEST_F(RegularFileTest, ReadsTheWholeFileOrOneByteOverTheLimit) {
    struct Case {
        int size;
        qint64 maxBytes;
        int read;
    } cases[] = {{0, 100, 0}, {100, 100, 100}, {101, 100, 101}, {300, 100, 101}, {200000, 150000, 150001}};
    for (const Case& c : cases) {
        QByteArray bytes(c.size, 0);
        for (int i = 0; i < c.size; ++i) bytes[i] = static_cast<char>(i * 13);
        const QString path = Write(QStringLiteral("f%1").arg(c.size), bytes);
        // The output starts as "old", so the comparison also shows it is replaced rather than
        // appended to.
        QByteArray got("old");
        QString error;
        ASSERT_TRUE(ReadRegularFile(path, c.maxBytes, &got, &error)) << c.size << error.toStdString();
        EXPECT_TRUE(got == bytes.left(c.read)) << c.size;
    }
}

TEST_F(RegularFileTest, ReadRefusesWhatIsNoRegularFileWithoutWaiting) {
    QByteArray got("old");
    QString error;
    EXPECT_FALSE(ReadRegularFile(dir.filePath("missing"), 10, &got, &error));
    EXPECT_EQ(error, "No such file or directory");
    for (SpecialFile kind : {SpecialFile::Fifo, SpecialFile::Directory}) {
        const QString path = dir.filePath("special");
        ASSERT_TRUE(MakeSpecialFile(path.toStdString(), kind));
        // If Stop returns true, the read's open of the fifo blocked.
        FifoWatchdog guard(path.toStdString());
        error.clear();
        EXPECT_FALSE(ReadRegularFile(path, 10, &got, &error)) << SpecialFileName(kind);
        EXPECT_FALSE(guard.Stop()) << SpecialFileName(kind) << ": the open waited";
        EXPECT_EQ(error, "it is not a regular file") << SpecialFileName(kind);
    }
    EXPECT_EQ(got, "old") << "a failed read leaves the output alone";
}

TEST_F(RegularFileTest, WriteReplacesTheFileWholeKeepingItsModeAndLinks) {
    const QString path = Write("image.bin", QByteArray(20000, 'o'));
    // Mode 0640 is set first, so the check below shows the replacement kept it rather than
    // applying a default.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    const QString link = dir.filePath("link.bin");
    ASSERT_TRUE(QFile::link(path, link));

    QString error;
    // The write goes through the link: the target image.bin gets the new bytes, and the link stays
    // a link.
    ASSERT_TRUE(WriteFileCompletely(link, "new", &error)) << error.toStdString();
    EXPECT_EQ(Read(path), "new");
    EXPECT_TRUE(S_ISLNK(Mode(link))) << "the link was replaced";
    EXPECT_EQ(Mode(path) & 07777, 0640u);

    ASSERT_TRUE(WriteFileCompletely(dir.filePath("fresh.bin"), "", &error)) << error.toStdString();
    EXPECT_EQ(Read(dir.filePath("fresh.bin")), "");
    const QString longest(255, 'n');  // the temporary file's name must fit as well
    ASSERT_TRUE(WriteFileCompletely(dir.filePath(longest), "x", &error)) << error.toStdString();
    EXPECT_EQ(Entries(), (QStringList{"fresh.bin", "image.bin", "link.bin", longest})) << "a temporary file was left";
}

// A link whose target is missing gets its target created through it, relative
// links and chains of links included; the links stay links.
TEST_F(RegularFileTest, WriteThroughADanglingLinkCreatesItsTarget) {
    ASSERT_TRUE(QDir().mkdir(dir.filePath("sub")));
    struct Case {
        QString link;
        QString linkTo;  // as stored in the link
        QString target;
    } cases[] = {
        {dir.filePath("absolute.bin"), dir.filePath("sub/a.bin"), dir.filePath("sub/a.bin")},
        {dir.filePath("relative.bin"), "sub/r.bin", dir.filePath("sub/r.bin")},
        {dir.filePath("sub/up.bin"), "../u.bin", dir.filePath("u.bin")},
        {dir.filePath("chain.bin"), "relative2.bin", dir.filePath("sub/c.bin")},
    };
    // relative2.bin is the middle link of the chain: chain.bin points to relative2.bin, which
    // points to sub/c.bin.
    ASSERT_EQ(::symlink("sub/c.bin", QFile::encodeName(dir.filePath("relative2.bin")).constData()), 0);
    for (const Case& c : cases) {
        // A link's stored text resolves from the folder holding the link. So sub/up.bin with
        // "../u.bin" lands on u.bin in the top folder.
        ASSERT_EQ(::symlink(QFile::encodeName(c.linkTo).constData(), QFile::encodeName(c.link).constData()), 0);
        QString error;
        ASSERT_TRUE(WriteFileCompletely(c.link, "new", &error)) << c.link.toStdString() << error.toStdString();
        EXPECT_TRUE(S_ISLNK(Mode(c.link))) << c.link.toStdString() << ": the link was replaced";
        EXPECT_TRUE(S_ISREG(Mode(c.target))) << c.target.toStdString();
        EXPECT_EQ(Read(c.link), "new") << c.link.toStdString();
    }
    EXPECT_EQ(Entries(), (QStringList{"absolute.bin", "chain.bin", "relative.bin", "relative2.bin", "sub", "u.bin"}))
        << "a temporary file was left";
    // sub holds the three created targets plus the up.bin link itself.
    EXPECT_EQ(QDir(dir.filePath("sub")).entryList(QDir::Files | QDir::System | QDir::Hidden),
              (QStringList{"a.bin", "c.bin", "r.bin", "up.bin"}));
}

// A loop of links, or a link into a missing folder, is refused with the
// system's reason and nothing is created.
TEST_F(RegularFileTest, WriteThroughALinkLoopIsRefused) {
    const QString self = dir.filePath("self.bin");
    const QString one = dir.filePath("one.bin");
    const QString two = dir.filePath("two.bin");
    const QString nowhere = dir.filePath("nowhere.bin");
    // self.bin points at itself, one.bin and two.bin point at each other, and nowhere.bin points
    // into a folder that does not exist.
    ASSERT_EQ(::symlink("self.bin", QFile::encodeName(self).constData()), 0);
    ASSERT_EQ(::symlink("two.bin", QFile::encodeName(one).constData()), 0);
    ASSERT_EQ(::symlink("one.bin", QFile::encodeName(two).constData()), 0);
    ASSERT_EQ(::symlink("missing/x.bin", QFile::encodeName(nowhere).constData()), 0);
    struct Case {
        QString path;
        const char* reason;
    } cases[] = {
        {self, "Too many levels of symbolic links"},
        {one, "Too many levels of symbolic links"},
        {nowhere, "No such file or directory"},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(WriteFileCompletely(c.path, "new", &error)) << c.path.toStdString();
        EXPECT_EQ(error, c.reason) << c.path.toStdString();
        // A refused write leaves each link in place.
        EXPECT_TRUE(S_ISLNK(Mode(c.path))) << c.path.toStdString();
    }
    EXPECT_EQ(Entries(), (QStringList{"nowhere.bin", "one.bin", "self.bin", "two.bin"}));
}

TEST_F(RegularFileTest, AFailedWriteSaysWhyAndChangesNothing) {
    const QString readOnly = Write("read-only.bin", "old");
    // The file is made read-only, so the write must fail and leave "old" in place.
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    const QString folder = dir.filePath("folder");
    ASSERT_TRUE(QDir().mkdir(folder));
    struct Case {
        QString path;
        const char* reason;
    } cases[] = {
        {dir.filePath("no-such-folder/x.bin"), "No such file or directory"},
        {folder, "it is not a regular file"},
        {readOnly, "Permission denied"},
    };
    for (const Case& c : cases) {
        if (c.path == readOnly && ::geteuid() == 0) continue;  // root may write anything
        QString error;
        EXPECT_FALSE(WriteFileCompletely(c.path, "new", &error)) << c.path.toStdString();
        EXPECT_EQ(error, c.reason) << c.path.toStdString();
    }
    EXPECT_EQ(Read(readOnly), "old");
    // The directory case must not create anything inside the folder either.
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_EQ(Entries(), (QStringList{"folder", "read-only.bin"}));
}

// A save keeps what its own file holds beyond the image: every way of naming
// that file counts as the same file, and only that file does.
TEST_F(RegularFileTest, SameFileIsOneFileHoweverItIsNamed) {
    const QString image = Write("image.bin", "image");
    // Identical content in a separate file must not count, so sameness cannot rest on comparing
    // bytes.
    const QString twin = Write("twin.bin", "image");  // same bytes, another file
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    ASSERT_TRUE(QFile::link(image, dir.filePath("link.bin")));
    // folder-link points at the temporary folder, so folder-link/image.bin reaches image.bin
    // through a linked directory.
    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath("folder-link")));
    // hard.bin is a second directory entry for image.bin's inode, so it counts as the same file.
    ASSERT_EQ(::link(QFile::encodeName(image).constData(), QFile::encodeName(dir.filePath("hard.bin")).constData()),
              0);
    struct Case {
        QString other;
        bool same;
    } cases[] = {
        {image, true},
        {dir.filePath("sub/../image.bin"), true},
        {dir.filePath("./image.bin"), true},
        {dir.filePath("link.bin"), true},
        {dir.filePath("folder-link/image.bin"), true},
        {dir.filePath("hard.bin"), true},
        {twin, false},
        {dir.filePath("missing.bin"), false},
    };
    for (const Case& c : cases) {
        // Each pair is checked both ways round, so the result must not depend on argument order.
        EXPECT_EQ(IsSameFile(image, c.other), c.same) << c.other.toStdString();
        EXPECT_EQ(IsSameFile(c.other, image), c.same) << c.other.toStdString();
    }
    // A file that is not there is the same only by its path.
    const QString missing = dir.filePath("missing.bin");
    EXPECT_TRUE(IsSameFile(missing, missing));
    EXPECT_FALSE(IsSameFile(missing, dir.filePath("other-missing.bin")));
}
}  // namespace
