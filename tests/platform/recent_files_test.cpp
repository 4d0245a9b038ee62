/*
 * Checks the recent-file list. Add puts a path at the front, and re-adding a listed path moves it
 * up without duplicating it. Only four entries are kept. Save and Load round-trip the list through
 * QSettings under the "Recent File List" group.
 */
#include "platform/recent_files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Every test here reads and writes a settings file in a temporary folder, never
// the user's own.
class RecentFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // User-scope native settings are pointed at the temporary folder before any settings
        // object is made.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    }
    QTemporaryDir dir;
};

TEST_F(RecentFilesTest, KeepsFourNewestFirstInItsOwnSection) {
    RecentFiles list;
    for (const char* name : {"a.bin", "b.bin", "c.bin", "d.bin", "e.bin"}) list.Add(dir.filePath(name));
    list.Add(dir.filePath("c.bin"));  // an entry already listed moves up
    list.Save();

    RecentFiles again;
    again.Load();
    QStringList names;
    for (const QString& path : again.Files()) names << QFileInfo(path).fileName();
    // Five adds leave e d c b, with a dropped. Re-adding c moves it to the front: c e d b.
    EXPECT_EQ(names, (QStringList{"c.bin", "e.bin", "d.bin", "b.bin"}));

    auto settings = OpenOrvelSettings();
    EXPECT_TRUE(settings->fileName().startsWith(dir.path())) << settings->fileName().toStdString();
    EXPECT_EQ(QFileInfo(settings->value("Recent File List/File1").toString()).fileName(), "c.bin");
    EXPECT_TRUE(settings->fileName().contains(kSettingsOrganisation));
    EXPECT_TRUE(settings->fileName().contains("Orvel"));
}
}  // namespace
