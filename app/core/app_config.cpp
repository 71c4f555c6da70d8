/*
 * Looks up settings by key in three layers: an environment variable, then the user's JSON file,
 * then the defaults file beside the application. Both files are read once, at construction, so
 * later edits show up only in a new AppConfig. Secrets take the same path, except that a user file
 * open to group or others is passed over for them. One shared configuration is kept behind a mutex
 * and handed out as a shared pointer to const.
 */
#include "core/app_config.h"

#include "core/app_folders.h"
#include "core/outside_json.h"
#include "core/sdk_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <sys/stat.h>

namespace core {

namespace {

// Reads a JSON object from a file; a missing file is an empty object, a broken one
// is reported (without its content) and ignored.
nlohmann::ordered_json readObject(const QString &path) {
  if (path.isEmpty() || !QFileInfo::exists(path)) {
    return nlohmann::ordered_json::object();
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    sdk_func::warning(QStringLiteral("Cannot read settings file ") + path + QStringLiteral(": ") +
                      file.errorString());
    return nlohmann::ordered_json::object();
  }
  const QByteArray text = file.readAll();
  std::string why;
  auto parsed = core::parseOutsideJson(std::string_view(text.constData(), size_t(text.size())), &why);
  // Text nested too deeply gets its own warning with the parser's reason; other broken text falls
  // through to the general warning below.
  if (parsed.is_discarded() &&
      core::jsonNestsDeeperThan(std::string_view(text.constData(), size_t(text.size())))) {
    sdk_func::warning(QStringLiteral("Settings file ignored (") + QString::fromStdString(why) +
                      QStringLiteral("): ") + path);
    return nlohmann::ordered_json::object();
  }
  if (!parsed.is_object()) {
    sdk_func::warning(QStringLiteral("Settings file is not a JSON object, ignored: ") + path);
    return nlohmann::ordered_json::object();
  }
  return parsed;
}

// Mode 0600 passes, while 0640 fails on the group's read bit. A file that cannot be examined
// counts as open to others.
bool isOwnerOnly(const QString &path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
    return false;
  }
  return (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// Null counts as not set, so the next layer is asked, but an empty string is a value. Other types
// come back as JSON text: 8080 as "8080", true as "true".
std::optional<QString> textOf(const nlohmann::ordered_json &object, const QString &key) {
  const auto it = object.find(key.toStdString());
  if (it == object.end() || it->is_null()) {
    return std::nullopt;
  }
  if (it->is_string()) {
    return QString::fromStdString(it->get<std::string>());
  }
  return QString::fromStdString(it->dump());
}

QMutex &currentLock() {
  static QMutex lock;
  return lock;
}
// Touch this pointer only while holding currentLock().
std::shared_ptr<const AppConfig> &installed() {
  static std::shared_ptr<const AppConfig> config;
  return config;
}

}  // namespace

AppConfig::AppConfig() : AppConfig(defaultSources()) {}

AppConfig::AppConfig(Sources sources) : _sources(std::move(sources)) {
  _user = readObject(_sources.userFile);
  _defaults = readObject(_sources.defaultsFile);
  // Decided once, together with the reading of the file; changing the mode afterwards has no
  // effect on this object.
  _userIsPrivate =
      !_sources.userFile.isEmpty() && QFileInfo::exists(_sources.userFile) && isOwnerOnly(_sources.userFile);
}

AppConfig::Sources AppConfig::defaultSources() {
  Sources sources;
  sources.userFile = qEnvironmentVariable("ZANTOR_CONFIG");
  if (sources.userFile.isEmpty()) {
    sources.userFile = core::userConfigFile();
  }
  // applicationDirPath() needs an application object. Without one the path stays empty, and
  // readObject takes that as no defaults.
  if (QCoreApplication::instance()) {
    sources.defaultsFile =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("config/zantor.json"));
  }
  return sources;
}

QString AppConfig::environmentName(const QString &key) {
  QString name = QStringLiteral("ZANTOR_");
  for (qsizetype i = 0; i < key.size(); ++i) {
    const QChar c = key.at(i);
    // An underscore goes in only where a capital follows a non-capital, so after the prefix
    // "apiKey" becomes API_KEY and "printerIP" becomes PRINTER_IP. Characters other than letters
    // and digits turn into underscores too.
    if (c.isUpper() && i > 0 && !key.at(i - 1).isUpper()) {
      name += QLatin1Char('_');
    }
    name += (c.isLetterOrNumber() ? c.toUpper() : QLatin1Char('_'));
  }
  return name;
}

std::optional<QString> AppConfig::value(const QString &key) const {
  return lookup(key, false);
}

std::optional<QString> AppConfig::secret(const QString &key) const {
  return lookup(key, true);
}

std::optional<QString> AppConfig::lookup(const QString &key, bool isSecret) const {
  if (_sources.useEnvironment) {
    const QByteArray env = qgetenv(environmentName(key).toLatin1().constData());
    // An empty variable counts as unset and cannot blank out a value from the files.
    if (!env.isEmpty()) {
      return QString::fromUtf8(env);
    }
  }
  if (auto user = textOf(_user, key)) {
    // A refused secret is not the end of the lookup: after the warning the defaults are still
    // asked.
    if (!isSecret || _userIsPrivate) {
      return user;
    }
    sdk_func::warning(QStringLiteral("Settings file ") + _sources.userFile +
                      QStringLiteral(" can be read by others; the secret \"") + key +
                      QStringLiteral("\" in it is ignored (make the file mode 0600)"));
  }
  return textOf(_defaults, key);
}

std::shared_ptr<const AppConfig> AppConfig::current() {
  // The lock is held while the first configuration is built, so concurrent callers get the same
  // one. The constructor must therefore not call current(), as this mutex is not recursive.
  QMutexLocker locker(&currentLock());
  auto &config = installed();
  if (!config) {
    config = std::make_shared<const AppConfig>();
  }
  return config;
}

// Callers that already hold the old configuration keep it alive and unchanged. Passing null makes
// the next current() build a new one from the default sources.
void AppConfig::setCurrent(std::shared_ptr<const AppConfig> config) {
  QMutexLocker locker(&currentLock());
  installed() = std::move(config);
}

}  // namespace core
