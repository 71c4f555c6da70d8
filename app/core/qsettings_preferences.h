#pragma once

#include "core/preferences.h"

#include <QSettings>

#include <memory>

namespace core {

// Preferences in an INI file written through QSettings (which replaces the file
// atomically on every write). Each value is kept as its JSON text, so its type
// survives the round trip: true, 9100, "10.0.0.5", ["a","b"]. A value edited by
// hand that is not JSON reads as a text.
class QSettingsPreferences : public Preferences {
 public:
  explicit QSettingsPreferences(const QString &filePath = defaultFilePath());

  // core::preferencesFile(): "preferences.ini" in the application's configuration folder.
  static QString defaultFilePath();
  QString filePath() const { return _filePath; }

  bool contains(const QString &key) const override;
  void remove(const QString &key) override;

 protected:
  std::optional<nlohmann::ordered_json> read(const QString &key) const override;
  void write(const QString &key, const nlohmann::ordered_json &value) override;

 private:
  void syncOrUndo(const QString &what, const QString &key, const std::optional<QVariant> &old);

  QString _filePath;
  bool _userOnly = false;                // the file's mode has been made 0600 in this run
  std::unique_ptr<QSettings> _settings;  // behind a pointer so const readers can use it
};

}  // namespace core
