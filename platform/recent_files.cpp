/*
 * Keeps at most kRecentFileCount absolute paths, newest first, and mirrors them to numbered keys
 * of the settings store. Paths are compared in absolute form, so two spellings of one file count
 * once.
 */
#include "platform/recent_files.h"

#include <QFileInfo>

std::unique_ptr<QSettings> OpenOrvelSettings() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, kSettingsOrganisation,
                                       kSettingsApplication);
}

namespace {
// Keys count from 1, so index 0 is "File1".
QString EntryName(int i) { return QStringLiteral("File%1").arg(i + 1); }

bool SamePath(const QString& a, const QString& b) {
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}
}  // namespace

void RecentFiles::Load() {
    m_files.clear();
    auto settings = OpenOrvelSettings();
    settings->beginGroup(kRecentFileSection);
    for (int i = 0; i < kRecentFileCount; ++i) {
        const QString path = settings->value(EntryName(i)).toString();
        // Empty keys are skipped, so gaps in the stored list close up.
        if (!path.isEmpty()) m_files.append(path);
    }
    settings->endGroup();
}

void RecentFiles::Save() const {
    auto settings = OpenOrvelSettings();
    settings->beginGroup(kRecentFileSection);
    for (int i = 0; i < kRecentFileCount; ++i) {
        if (i < m_files.size()) settings->setValue(EntryName(i), m_files[i]);
        else settings->remove(EntryName(i));
    }
    settings->endGroup();
    settings->sync();
}

void RecentFiles::Add(const QString& path) {
    Remove(path);
    m_files.prepend(QFileInfo(path).absoluteFilePath());
    while (m_files.size() > kRecentFileCount) m_files.removeLast();
}

void RecentFiles::Remove(const QString& path) {
    for (qsizetype i = m_files.size() - 1; i >= 0; --i)
        if (SamePath(m_files[i], path)) m_files.removeAt(i);
}
