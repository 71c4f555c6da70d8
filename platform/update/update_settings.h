#pragma once

#include <QString>

namespace platform::update {

// What the runner reads of the update library's own settings: whether the user (or
// the library on an earlier run) stored a value "CheckForUpdates".
class UpdateSettings {
 public:
  enum class Read {
    Found,     // a value of any type is stored
    NotFound,  // no such value, or no settings at all
    Failed,    // the settings could not be read
  };

  virtual ~UpdateSettings() = default;
  virtual Read readCheckForUpdates() const = 0;
};

// The update library's settings in the application's settings: organisation
// "Zantor Electronics Co., Ltd.", application "ZANTOR", group "WinSparkle" (on
// Windows the native format of these is the registry key
// HKCU\Software\Zantor Electronics Co., Ltd.\ZANTOR\WinSparkle that the library uses).
class QSettingsUpdateSettings : public UpdateSettings {
 public:
  // The user's native application settings.
  QSettingsUpdateSettings();
  // An INI file instead (tests, or a settings folder of one's own).
  explicit QSettingsUpdateSettings(QString iniFile);

  Read readCheckForUpdates() const override;

  static constexpr const char *kOrganization = "Zantor Electronics Co., Ltd.";
  static constexpr const char *kApplication = "ZANTOR";
  static constexpr const char *kGroup = "WinSparkle";
  static constexpr const char *kCheckForUpdates = "CheckForUpdates";

 private:
  QString _iniFile;
};

}  // namespace platform::update
