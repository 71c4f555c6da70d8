/*
 * Tells whether the automatic-check value is stored, without reading the value itself. Each call
 * builds its own QSettings, from the INI path if one was given and otherwise from the user's
 * native settings, so the object caches no earlier answer.
 */
#include "platform/update/update_settings.h"

#include <QFileInfo>
#include <QSettings>

#include <memory>

namespace platform::update {

QSettingsUpdateSettings::QSettingsUpdateSettings() = default;

QSettingsUpdateSettings::QSettingsUpdateSettings(QString iniFile) : _iniFile(std::move(iniFile)) {}

UpdateSettings::Read QSettingsUpdateSettings::readCheckForUpdates() const {
  std::unique_ptr<QSettings> settings;
  if (_iniFile.isEmpty()) {
    settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                           QString::fromUtf8(kOrganization), QString::fromUtf8(kApplication));
  } else {
    settings = std::make_unique<QSettings>(_iniFile, QSettings::IniFormat);
  }
  // QSettings reads an unreadable file as empty; that is a failed read, not "no value".
  const QFileInfo file(settings->fileName());
  if (file.exists() && !file.isReadable()) {
    return Read::Failed;
  }
  // A file that can be read but not parsed shows up here as a format error, which would otherwise
  // pass for a missing value.
  if (settings->status() != QSettings::NoError) {
    return Read::Failed;
  }
  const QString key = QString::fromUtf8(kGroup) + u'/' + QString::fromUtf8(kCheckForUpdates);
  return settings->contains(key) ? Read::Found : Read::NotFound;
}

}  // namespace platform::update
