// The recent-file list: 4 entries, "File1".."File4" in the section
// "Recent File List" of the user's settings for the organisation
// "Local AppWizard-Generated Applications" and the application "Orvel".
#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>

#include <memory>

inline constexpr const char* kSettingsOrganisation = "Local AppWizard-Generated Applications";
inline constexpr const char* kSettingsApplication = "Orvel";
inline constexpr const char* kRecentFileSection = "Recent File List";
inline constexpr int kRecentFileCount = 4;

// The program's settings store. Tests redirect it with QSettings::setPath for
// the native format and user scope, so the user's own file is never touched.
std::unique_ptr<QSettings> OpenOrvelSettings();

class RecentFiles {
public:
    void Load();
    void Save() const;
    // Puts the path first; a path already listed moves up; the oldest drops off.
    void Add(const QString& path);
    void Remove(const QString& path);
    const QStringList& Files() const { return m_files; }

private:
    QStringList m_files;
};
