#include "cloud/zantor_token_store.h"

#include "core/app_folders.h"
#include "core/preferences.h"
#include "core/sdk_log.h"
#include "platform/secure_storage/secure_key_value_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStringDecoder>

#include <array>
#include <exception>

namespace {

// Unset at start (usable); false once a secure write failed in this run.
bool &tokenStoreSecureUsable() {
  static bool usable = true;
  return usable;
}

QString failureText(const std::exception &e) {
  if (const auto *secure = dynamic_cast<const platform::SecureStorageError *>(&e)) {
    return secure->text();
  }
  return QString::fromUtf8(e.what());
}

// Both files hold a secret (the obfuscated token and what unlocks it): owner only, and
// replaced whole so a crash never leaves half a file.
bool writePrivateFile(const QString &path, const QByteArray &content, QString *error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    *error = file.errorString();
    return false;
  }
  if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
      file.write(content) != content.size()) {
    *error = file.errorString();
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    *error = file.errorString();
    return false;
  }
  return true;
}

std::optional<QString> supportFolder(QString *error) {
  const QString folder = core::appDataFolder();
  if (folder.isEmpty()) {
    *error = QStringLiteral("no application support folder on this system");
    return std::nullopt;
  }
  if (!QDir().mkpath(folder)) {
    *error = QStringLiteral("cannot create ") + folder;
    return std::nullopt;
  }
  return folder;
}

QCoro::Task<> removeSecureEntry() {
  try {
    auto removing = platform::secureStore().remove(ZantorTokenStore::kSecureKey);
    co_await std::move(removing);
  } catch (const std::exception &e) {
    sdk_func::warning(QStringLiteral("[ZantorTokenStore/clear] 安全存储清除失败: ") + failureText(e));
  }
}

}  // namespace

bool ZantorTokenStore::secureStorageUsable() {
  return tokenStoreSecureUsable();
}

void ZantorTokenStore::resetForNewRun() {
  tokenStoreSecureUsable() = true;
}

QCoro::Task<bool> ZantorTokenStore::_saveSecure(QString token) {
  if (!tokenStoreSecureUsable()) {
    co_return false;
  }
  try {
    auto writing = platform::secureStore().write(kSecureKey, token);
    co_await std::move(writing);
    auto reading = platform::secureStore().read(kSecureKey);
    const std::optional<QString> back = co_await std::move(reading);
    if (back == token) {
      co_return true;
    }
    tokenStoreSecureUsable() = false;
    sdk_func::error(
        QStringLiteral("[ZantorTokenStore] 安全存储写入后读回不一致（疑似 entitlement 缺失），转降级路径"));
    co_return false;
  } catch (const std::exception &e) {
    tokenStoreSecureUsable() = false;
    sdk_func::error(QStringLiteral("[ZantorTokenStore] 安全存储写入失败，转降级路径: ") + failureText(e));
    co_return false;
  }
}

QCoro::Task<bool> ZantorTokenStore::save(QString refreshToken) {
  auto secure = _saveSecure(refreshToken);
  if (co_await std::move(secure)) {
    co_return true;
  }
  const bool saved = _saveFallbackFile(refreshToken);
  if (saved) {
    sdk_func::warning(
        QStringLiteral("[ZantorTokenStore/save] 平台安全存储不可用，已降级到混淆文件存储（安全性弱于 "
                       "Keychain；配好开发签名并恢复 "
                       "keychain-access-groups 后会自动切回）"));
    // An entry of an earlier run would be read first and restore a token the server
    // has since rotated away.
    auto removing = removeSecureEntry();
    co_await std::move(removing);
  } else {
    sdk_func::error(QStringLiteral(
        "[ZantorTokenStore/save] 安全存储与降级文件均写入失败：本次会话仍可用，但应用重启后需要重新登录"));
  }
  co_return saved;
}

std::optional<QString> ZantorTokenStore::_fallbackFile(QString *error) {
  QString why;
  const std::optional<QString> folder = supportFolder(&why);
  if (!folder) {
    if (error) {
      *error = why;
    }
    return std::nullopt;
  }
  return *folder + QLatin1Char('/') + kFallbackFileName;
}

std::optional<QByteArray> ZantorTokenStore::_obfuscationKey(bool createIfMissing) {
  QString error;
  const std::optional<QString> folder = supportFolder(&error);
  if (!folder) {
    sdk_func::warning(QStringLiteral("[ZantorTokenStore] 混淆密钥派生失败: ") + error);
    return std::nullopt;
  }
  const QString path = *folder + QLatin1Char('/') + kSaltFileName;
  QByteArray salt;
  QFile file(path);
  if (file.exists()) {
    if (!file.open(QIODevice::ReadOnly)) {
      sdk_func::warning(QStringLiteral("[ZantorTokenStore] 混淆密钥派生失败: ") + file.errorString());
      return std::nullopt;
    }
    salt = file.readAll();
  } else {
    if (!createIfMissing) {
      return std::nullopt;
    }
    std::array<quint32, 8> random{};
    QRandomGenerator::system()->fillRange(random.data(), random.size());
    salt = QByteArray(reinterpret_cast<const char *>(random.data()), 32).toBase64();
    if (!writePrivateFile(path, salt, &error)) {
      sdk_func::warning(QStringLiteral("[ZantorTokenStore] 混淆密钥派生失败: ") + error);
      return std::nullopt;
    }
  }
  return QCryptographicHash::hash(salt, QCryptographicHash::Sha256);
}

QString ZantorTokenStore::_xorBase64(const QString &text, const QByteArray &key) {
  QByteArray bytes = text.toUtf8();
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    bytes[i] = char(bytes[i] ^ key[i % key.size()]);
  }
  return QString::fromLatin1(bytes.toBase64());
}

std::optional<QString> ZantorTokenStore::_unxorBase64(const QString &text, const QByteArray &key) {
  if (key.isEmpty()) {
    return std::nullopt;
  }
  const auto decoded =
      QByteArray::fromBase64Encoding(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || text.trimmed().contains(QChar(0)) || text.trimmed().toLatin1() != text.trimmed().toUtf8()) {
    return std::nullopt;
  }
  QByteArray bytes = *decoded;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    bytes[i] = char(bytes[i] ^ key[i % key.size()]);
  }
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString result = utf8.decode(bytes);
  if (utf8.hasError()) {
    return std::nullopt;
  }
  return result;
}

bool ZantorTokenStore::_saveFallbackFile(const QString &token) {
  QString error;
  const std::optional<QString> path = _fallbackFile(&error);
  if (!path) {
    sdk_func::warning(QStringLiteral("[ZantorTokenStore] 无法解析应用支持目录: ") + error);
    return false;
  }
  const std::optional<QByteArray> key = _obfuscationKey(true);
  if (!key) {
    return false;
  }
  if (!writePrivateFile(*path, _xorBase64(token, *key).toLatin1(), &error)) {
    sdk_func::error(QStringLiteral("[ZantorTokenStore] 降级文件写入失败: ") + error);
    return false;
  }
  return true;
}

std::optional<QString> ZantorTokenStore::_readFallbackFile() {
  QString error;
  const std::optional<QString> path = _fallbackFile(&error);
  if (!path || !QFile::exists(*path)) {
    return std::nullopt;
  }
  const std::optional<QByteArray> key = _obfuscationKey(false);
  if (!key) {
    return std::nullopt;
  }
  QFile file(*path);
  if (!file.open(QIODevice::ReadOnly)) {
    sdk_func::warning(QStringLiteral("[ZantorTokenStore] 降级文件读取失败: ") + file.errorString());
    return std::nullopt;
  }
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(file.readAll());
  if (utf8.hasError()) {
    return std::nullopt;
  }
  return _unxorBase64(text, *key);
}

QCoro::Task<std::optional<QString>> ZantorTokenStore::_readSecure() {
  try {
    auto reading = platform::secureStore().read(kSecureKey);
    co_return co_await std::move(reading);
  } catch (const std::exception &e) {
    sdk_func::warning(QStringLiteral("[ZantorTokenStore] 安全存储读取失败，尝试降级文件: ") + failureText(e));
    co_return std::nullopt;
  }
}

QCoro::Task<std::optional<QString>> ZantorTokenStore::read() {
  auto secure = _readSecure();
  const std::optional<QString> stored = co_await std::move(secure);
  if (stored && !stored->isEmpty()) {
    co_return stored;
  }
  const std::optional<QString> fallback = _readFallbackFile();
  if (fallback && !fallback->isEmpty()) {
    sdk_func::info(QStringLiteral("[ZantorTokenStore/read] 从降级文件恢复会话凭据"));
    co_return fallback;
  }
  sdk_func::info(QStringLiteral("[ZantorTokenStore/read] 本地无会话凭据（需要重新登录）"));
  co_return std::nullopt;
}

QCoro::Task<> ZantorTokenStore::clear() {
  // Always, even when this run stopped saving there: an entry left by an earlier run
  // would otherwise restore the session at the next start.
  auto removing = removeSecureEntry();
  co_await std::move(removing);
  QString error;
  const std::optional<QString> path = _fallbackFile(&error);
  if (path && QFile::exists(*path) && !QFile::remove(*path)) {
    sdk_func::warning(QStringLiteral("[ZantorTokenStore/clear] 降级文件清除失败: ") +
                      QFile(*path).errorString());
  }
}

void ZantorTokenStore::saveLastLoginEmail(const QString &email) {
  if (email.isEmpty()) {
    return;
  }
  try {
    core::preferences().setString(kLastLoginEmailKey, email);
  } catch (const std::exception &e) {
    sdk_func::warning(QStringLiteral("[ZantorTokenStore] 记录最后登录邮箱失败: ") + failureText(e));
  }
}

std::optional<QString> ZantorTokenStore::readLastLoginEmail() {
  try {
    if (!core::preferences().contains(kLastLoginEmailKey)) {
      return std::nullopt;
    }
    return core::preferences().getString(kLastLoginEmailKey);
  } catch (const std::exception &e) {
    sdk_func::warning(QStringLiteral("[ZantorTokenStore] 读取最后登录邮箱失败: ") + failureText(e));
    return std::nullopt;
  }
}

void ZantorTokenStore::purgeLegacyPlaintextCredentials() {
  try {
    core::Preferences &prefs = core::preferences();
    if (!prefs.contains(kLastLoginEmailKey) && prefs.contains(kLegacyEmailKey)) {
      const QString legacy = prefs.getString(kLegacyEmailKey);
      if (!legacy.isEmpty()) {
        prefs.setString(kLastLoginEmailKey, legacy);
      }
    }
    int removed = 0;
    for (const QString &key : {kLegacyEmailKey, kLegacyPasswordKey}) {
      if (prefs.contains(key)) {
        prefs.remove(key);
        ++removed;
      }
    }
    if (removed > 0) {
      sdk_func::vital(QStringLiteral("[ZantorTokenStore] 已清除 ") + QString::number(removed) +
                      QStringLiteral(" 条旧版明文登录凭据（偏好存储）"));
    }
  } catch (const std::exception &e) {
    sdk_func::warning(QStringLiteral("[ZantorTokenStore/purgeLegacy] 清理旧明文凭据失败: ") + failureText(e));
  }
}
