/*
 * Puts a type check between callers and a store's raw JSON. Getters fetch through readChecked with
 * a test of their own type, and setters turn their argument into JSON for the store's write. The
 * process-wide store is chosen anew on each preferences() call.
 */
#include "core/preferences.h"

#include "core/qsettings_preferences.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>

namespace core {

namespace {

// Null means the user's store. A reference taken from preferences() earlier does not follow a
// change made here.
Preferences *installedStore = nullptr;

Preferences &userStore() {
  // Built on first use, so a run that installs its own store beforehand does not create this one.
  static QSettingsPreferences store;
  return store;
}

const char *typeName(const nlohmann::ordered_json &value) {
  if (value.is_number_integer()) {
    return "integer";
  }
  if (value.is_number_float()) {
    return "real";
  }
  if (value.is_array()) {
    return "list";
  }
  if (value.is_string()) {
    return "text";
  }
  return value.type_name();
}

bool isStringList(const nlohmann::ordered_json &value) {
  if (!value.is_array()) {
    return false;
  }
  // An empty array passes, so a stored empty list is not mistaken for an absent key.
  for (const auto &item : value) {
    if (!item.is_string()) {
      return false;
    }
  }
  return true;
}

}  // namespace

nlohmann::ordered_json Preferences::readChecked(const QString &key, const char *wanted,
                                                bool (*matches)(const nlohmann::ordered_json &)) const {
  std::optional<nlohmann::ordered_json> value = read(key);
  if (!value) {
    // Null can only mean an absent key: a stored null fails every getter's test below and throws.
    return nullptr;
  }
  if (!matches(*value)) {
    throw PreferencesError("preference \"" + key.toStdString() + "\" holds a " + typeName(*value) +
                           ", not a " + wanted);
  }
  return std::move(*value);
}

bool Preferences::getBool(const QString &key, bool defaultValue) const {
  auto value = readChecked(key, "bool", [](const nlohmann::ordered_json &v) { return v.is_boolean(); });
  return value.is_null() ? defaultValue : value.get<bool>();
}

qint64 Preferences::getInt(const QString &key, qint64 defaultValue) const {
  auto value = readChecked(key, "integer", [](const nlohmann::ordered_json &v) {
    // The library counts unsigned numbers as integers too. One above INT64_MAX, such as
    // 9223372036854775808, would turn negative in a qint64, so it is refused.
    return v.is_number_integer() &&
           (!v.is_number_unsigned() || v.get<std::uint64_t>() <= std::uint64_t(INT64_MAX));
  });
  return value.is_null() ? defaultValue : value.get<qint64>();
}

double Preferences::getDouble(const QString &key, double defaultValue) const {
  auto value = readChecked(key, "real", [](const nlohmann::ordered_json &v) {
    if (v.is_number_float()) {
      return true;
    }
    // An integer is a real only when the double holds it exactly.
    if (v.is_number_unsigned()) {
      const auto n = v.get<std::uint64_t>();
      // The bound comes first because the largest 64-bit values round up to 2^64, and casting that
      // back is undefined. 9007199254740993 becomes 9007199254740992 as a double, so the
      // comparison refuses it.
      return double(n) < 18446744073709551616.0 && std::uint64_t(double(n)) == n;
    }
    if (v.is_number_integer()) {
      const auto n = v.get<std::int64_t>();
      // Only the upper end needs a bound, since the lowest value, -2^63, is exact as a double.
      return double(n) < 9223372036854775808.0 && std::int64_t(double(n)) == n;
    }
    return false;
  });
  return value.is_null() ? defaultValue : value.get<double>();
}

QString Preferences::getString(const QString &key, const QString &defaultValue) const {
  auto value = readChecked(key, "text", [](const nlohmann::ordered_json &v) { return v.is_string(); });
  return value.is_null() ? defaultValue : QString::fromStdString(value.get<std::string>());
}

QStringList Preferences::getStringList(const QString &key, const QStringList &defaultValue) const {
  auto value = readChecked(key, "list of texts", &isStringList);
  if (value.is_null()) {
    return defaultValue;
  }
  QStringList result;
  result.reserve(static_cast<qsizetype>(value.size()));
  for (const auto &item : value) {
    result.append(QString::fromStdString(item.get<std::string>()));
  }
  return result;
}

void Preferences::setBool(const QString &key, bool value) {
  write(key, value);
}

void Preferences::setInt(const QString &key, qint64 value) {
  write(key, value);
}

void Preferences::setDouble(const QString &key, double value) {
  if (!std::isfinite(value)) {
    // JSON has no such number: it would come back as null.
    throw PreferencesError("preference \"" + key.toStdString() + "\" cannot hold a non-finite real");
  }
  write(key, nlohmann::ordered_json(value));
}

void Preferences::setString(const QString &key, const QString &value) {
  write(key, value.toStdString());
}

void Preferences::setStringList(const QString &key, const QStringList &value) {
  // Made an array explicitly, so an empty list is stored as [] and not as null.
  auto list = nlohmann::ordered_json::array();
  for (const QString &item : value) {
    list.push_back(item.toStdString());
  }
  write(key, list);
}

QCoro::Task<> Preferences::whenOpen() {
  // Nothing is awaited, so the task is already complete when the caller gets it.
  co_return;
}

Preferences &preferences() {
  return installedStore ? *installedStore : userStore();
}

void setPreferences(Preferences *store) {
  // The former store is not destroyed, and the new one must stay alive until it is replaced.
  installedStore = store;
}

}  // namespace core
