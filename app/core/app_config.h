#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

namespace core {

// Named deployment settings, looked up in layers: an environment variable
// (ZANTOR_ + the key in upper snake case), then the user's settings file, then the
// defaults file shipped beside the programs. Secrets are taken from the user's file
// only when no one but its owner can read it. Values are never logged.
class AppConfig {
 public:
  struct Sources {
    // The user's settings file; empty means none.
    QString userFile;
    // The shipped defaults; empty means none.
    QString defaultsFile;
    // Whether environment variables are consulted.
    bool useEnvironment = true;
  };

  // The standard sources: $ZANTOR_CONFIG or <app config folder>/zantor.json, and
  // config/zantor.json beside the running program.
  AppConfig();
  explicit AppConfig(Sources sources);

  // A plain setting (text form of the stored value), or nothing.
  std::optional<QString> value(const QString &key) const;
  // A secret setting: as value(), but the user's file counts only when private.
  std::optional<QString> secret(const QString &key) const;

  const Sources &sources() const { return _sources; }

  // "aesChannelKey" -> "ZANTOR_AES_CHANNEL_KEY".
  static QString environmentName(const QString &key);
  static Sources defaultSources();

  // The process-wide configuration; a test may install its own (nullptr restores the
  // standard one).
  static std::shared_ptr<const AppConfig> current();
  static void setCurrent(std::shared_ptr<const AppConfig> config);

 private:
  std::optional<QString> lookup(const QString &key, bool isSecret) const;

  Sources _sources;
  nlohmann::ordered_json _user;
  nlohmann::ordered_json _defaults;
  bool _userIsPrivate = false;
};

}  // namespace core
