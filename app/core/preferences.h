#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <QStringList>

#include "core/json_fwd.h"

#include <optional>
#include <stdexcept>

namespace core {

// A preference held a value of another type than the one asked for, or the store
// could not be written.
class PreferencesError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The user's preferences: a typed key-value store (bool, integer, text, list of
// texts) that outlives the process. Values keep their type: asking for a bool under
// a key that holds a text throws PreferencesError, so a wrong type is the store's
// error and never a silent default. Absent keys give the default passed in.
//
// The process-wide store is core::preferences(): the user's QSettingsPreferences
// unless a test installed another one with ScopedPreferences (MemoryPreferences).
// Main thread only.
class Preferences {
 public:
  virtual ~Preferences() = default;

  virtual bool contains(const QString &key) const = 0;
  // Removing an absent key does nothing.
  virtual void remove(const QString &key) = 0;

  bool getBool(const QString &key, bool defaultValue = false) const;
  qint64 getInt(const QString &key, qint64 defaultValue = 0) const;
  // A real; a stored integer of the same value is accepted.
  double getDouble(const QString &key, double defaultValue = 0) const;
  QString getString(const QString &key, const QString &defaultValue = {}) const;
  QStringList getStringList(const QString &key, const QStringList &defaultValue = {}) const;

  // Each setter stores the value at once and throws PreferencesError when the store
  // cannot be written (the old value then stays).
  void setBool(const QString &key, bool value);
  void setInt(const QString &key, qint64 value);
  // Stored as a real, also when the value is whole.
  void setDouble(const QString &key, double value);
  void setString(const QString &key, const QString &value);
  void setStringList(const QString &key, const QStringList &value);

  // Completes when the store can be used. The stores here are open at once; steps
  // that must keep an order across their waits (the phone's default-printer saves)
  // await it between their checks, so a store that opens lazily keeps those rules.
  virtual QCoro::Task<> whenOpen();

 protected:
  // The stored value, or nullopt when the key is absent.
  virtual std::optional<nlohmann::ordered_json> read(const QString &key) const = 0;
  virtual void write(const QString &key, const nlohmann::ordered_json &value) = 0;

 private:
  nlohmann::ordered_json readChecked(const QString &key, const char *wanted,
                                     bool (*matches)(const nlohmann::ordered_json &)) const;
};

// The process-wide store (see Preferences).
Preferences &preferences();
// Installs a store (not owned); nullptr restores the user's store.
void setPreferences(Preferences *store);

// Installs a store for the lifetime of a scope (tests).
class ScopedPreferences {
 public:
  explicit ScopedPreferences(Preferences &store) { setPreferences(&store); }
  ~ScopedPreferences() { setPreferences(nullptr); }
  ScopedPreferences(const ScopedPreferences &) = delete;
  ScopedPreferences &operator=(const ScopedPreferences &) = delete;
};

}  // namespace core
