#include "core/qsettings_preferences.h"

#include "core/app_folders.h"
#include "core/outside_json.h"
#include "core/sdk_log.h"
#include "core/storage_problems.h"

#include <QFileInfo>

namespace core {

QSettingsPreferences::QSettingsPreferences(const QString &filePath)
    : _filePath(filePath), _settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {}

QString QSettingsPreferences::defaultFilePath() {
  return core::preferencesFile();
}

bool QSettingsPreferences::contains(const QString &key) const {
  return _settings->contains(key);
}

void QSettingsPreferences::remove(const QString &key) {
  if (!_settings->contains(key)) {
    return;
  }
  const QVariant old = _settings->value(key);
  _settings->remove(key);
  syncOrUndo(QStringLiteral("remove \"%1\"").arg(key), key, old);
}

std::optional<nlohmann::ordered_json> QSettingsPreferences::read(const QString &key) const {
  if (!_settings->contains(key)) {
    return std::nullopt;
  }
  const QVariant stored = _settings->value(key);
  if (stored.typeId() == QMetaType::QStringList) {
    // A hand-written value with commas that QSettings split into a list.
    return nlohmann::ordered_json(stored.toStringList().join(QStringLiteral(", ")).toStdString());
  }
  const std::string text = stored.toString().toStdString();
  // Preferences files are edited by hand and copied between machines: read as
  // outside JSON; a value that does not read stays the text it is.
  std::string why;
  nlohmann::ordered_json value = core::parseOutsideJson(text, &why);
  if (value.is_discarded()) {
    if (core::jsonNestsDeeperThan(text)) {
      sdk_func::warning(
          QStringLiteral("Preference \"%1\" is kept as text: %2").arg(key, QString::fromStdString(why)));
    }
    return nlohmann::ordered_json(text);
  }
  return value;
}

void QSettingsPreferences::write(const QString &key, const nlohmann::ordered_json &value) {
  const std::optional<QVariant> old =
      _settings->contains(key) ? std::optional<QVariant>(_settings->value(key)) : std::nullopt;
  _settings->setValue(key, QString::fromStdString(value.dump()));
  syncOrUndo(QStringLiteral("store \"%1\"").arg(key), key, old);
}

void QSettingsPreferences::syncOrUndo(const QString &what, const QString &key,
                                      const std::optional<QVariant> &old) {
  _settings->sync();
  const QSettings::Status status = _settings->status();
  if (status == QSettings::NoError) {
    // The file holds the account's address and the recent paths: the user's alone.
    // QSettings replaces the file keeping its mode, so once is enough for a store.
    if (!_userOnly) {
      _userOnly = core::keepUserOnly(_filePath);
    }
    return;
  }
  core::noteSettingNotStored(QFileInfo(_filePath).absolutePath());
  // Put the old value back, so that the store keeps showing what the file holds.
  if (old) {
    _settings->setValue(key, *old);
  } else {
    _settings->remove(key);
  }
  throw PreferencesError("cannot " + what.toStdString() + " in " + _filePath.toStdString() +
                         (status == QSettings::AccessError ? ": access denied" : ": format error"));
}

}  // namespace core
