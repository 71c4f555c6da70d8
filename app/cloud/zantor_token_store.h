#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>

#include <optional>

// Keeps the cloud session's refresh token across runs: in the platform's secure
// storage, or, where that is missing or does not keep what it is given, in a file of
// the application support folder obfuscated with a per-installation salt. Also keeps
// the e-mail of the last login and removes the plain-text credentials that earlier
// versions kept in the preferences. No operation throws: failures are logged and
// reported as false or none.
class ZantorTokenStore {
 public:
  static inline const QString kSecureKey = QStringLiteral("zantor_refresh_token");
  static inline const QString kFallbackFileName = QStringLiteral(".zantor_session");
  static inline const QString kSaltFileName = QStringLiteral(".zantor_session_salt");
  static inline const QString kLastLoginEmailKey = QStringLiteral("last_login_email");
  static inline const QString kLegacyEmailKey = QStringLiteral("saved_email");
  static inline const QString kLegacyPasswordKey = QStringLiteral("saved_password");

  // True when the token is kept in secure storage or in the fallback file.
  static QCoro::Task<bool> save(QString refreshToken);
  static QCoro::Task<std::optional<QString>> read();
  // Removes the token from both places (the salt stays).
  static QCoro::Task<> clear();

  static void saveLastLoginEmail(const QString &email);
  static std::optional<QString> readLastLoginEmail();
  static void purgeLegacyPlaintextCredentials();

  // Whether this run still tries secure storage on save; a new run starts with true.
  static bool secureStorageUsable();
  // Starts over as a new program run would (tests).
  static void resetForNewRun();

  // Inner steps, open for the tests that pin the file format.
  static std::optional<QString> _fallbackFile(QString *error = nullptr);
  static std::optional<QByteArray> _obfuscationKey(bool createIfMissing = true);
  static bool _saveFallbackFile(const QString &token);
  static std::optional<QString> _readFallbackFile();
  static QString _xorBase64(const QString &text, const QByteArray &key);
  static std::optional<QString> _unxorBase64(const QString &text, const QByteArray &key);
  static QCoro::Task<bool> _saveSecure(QString token);
  static QCoro::Task<std::optional<QString>> _readSecure();
};
