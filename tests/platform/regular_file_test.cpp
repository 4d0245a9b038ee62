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
    QString Write(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    static QByteArray Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }
    QStringList Entries() const {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    static mode_t Mode(const QString& path) {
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
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    const QString link = dir.filePath("link.bin");
    ASSERT_TRUE(QFile::link(path, link));

    QString error;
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

TEST_F(RegularFileTest, AFailedWriteSaysWhyAndChangesNothing) {
    const QString readOnly = Write("read-only.bin", "old");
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
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_EQ(Entries(), (QStringList{"folder", "read-only.bin"}));
}
}  // namespace
