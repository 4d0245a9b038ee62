// The program under a file-size limit (as `prlimit --fsize` sets one), in a
// process of its own: saving an 8 KiB image and the layout fails with a
// message instead of the signal ending the program, a plug-in's configuration
// written at load is left out silently, the old files stay byte for byte, and
// no temporary file is left.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include "tests/shell/file_test_support.h"

namespace {

// Every file and link under `folder`, hidden ones too, by relative path.
QStringList Entries(const QString& folder) {
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) names << QDir(folder).relativeFilePath(it.next());
    names.sort();
    return names;
}

struct ProgramEnd {
    bool crashed = true;
    int exitCode = -1;
    QStringList lines;
};

// The program with every file it writes limited to `limit` bytes.
ProgramEnd RunUnderLimit(const QString& folder, rlim_t limit) {
    QProcess program;
    program.setChildProcessModifier([limit] {
        const rlimit size{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &size);
    });
    program.start(ORVEL_SAVE_UNDER_FILE_SIZE_LIMIT, {folder});
    ProgramEnd run;
    if (!program.waitForFinished(120000)) {  // only a hang is caught here
        program.kill();
        program.waitForFinished();
        run.lines << "(hung)";
        return run;
    }
    run.crashed = program.exitStatus() != QProcess::NormalExit;
    run.exitCode = program.exitCode();
    run.lines = QString::fromUtf8(program.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    return run;
}

TEST(FileSizeLimit, SavesBeyondTheLimitFailWithAMessageAndKeepTheOldFiles) {
    struct Case {
        rlim_t limit;
        bool configWritten;  // the panel's 286-byte .cfg fits under the limit
        QStringList messages;
    } cases[] = {
        {4096, true, {"message: Cannot save image.bin. File too large"}},
        {0, false,
         {"message: Cannot save image.bin. File too large",
          "message: The layout could not be saved to %1. File too large"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir(folder.path()).mkdir("Devices"));
        ASSERT_TRUE(QFile::copy(ORVEL_DEVICES_DIR "/Vartine.d85", folder.filePath("Devices/Vartine.d85")));
        QByteArray image(8192, '\0');
        for (int i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 7 + 3);
        SetFileBytes(folder.filePath("image.bin"), image);
        const QStringList before = Entries(folder.path());

        const ProgramEnd run = RunUnderLimit(folder.path(), c.limit);
        ASSERT_FALSE(run.crashed) << run.lines.join('\n').toStdString();
        EXPECT_EQ(run.exitCode, 0) << run.lines.join('\n').toStdString();
        ASSERT_FALSE(run.lines.isEmpty());
        EXPECT_EQ(run.lines.back(), "done");
        QStringList messages = run.lines.mid(0, run.lines.size() - 1);
        // The layout file's name follows the program's.
        const QString layout = QFileInfo(ORVEL_SAVE_UNDER_FILE_SIZE_LIMIT).fileName().toLower() + ".cfg";
        QStringList expected = c.messages;
        for (QString& message : expected) message.replace("%1", folder.filePath(layout));
        EXPECT_EQ(messages, expected);

        EXPECT_TRUE(FileBytes(folder.filePath("image.bin")) == image) << "the old image was changed";
        const QStringList after = Entries(folder.path());
        for (const QString& name : after)
            EXPECT_FALSE(name.contains(".tmp-")) << name.toStdString() << ": a temporary file was left";
        EXPECT_EQ(after.contains("Devices/Vartine.cfg"), c.configWritten);
        EXPECT_TRUE(after.contains(layout) || c.limit == 0) << "the layout fits under the limit";
        EXPECT_FALSE(after.contains(layout) && c.limit == 0) << "an empty layout file was left";
        for (const QString& name : before) EXPECT_TRUE(after.contains(name)) << name.toStdString();
    }
}
}  // namespace
