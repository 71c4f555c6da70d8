#pragma once

#include "cloud/zantor_models.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>
#include <optional>

namespace core {
class Preferences;
}
class ApiException;
class CredentialStore;

enum class LegacyMigrationOutcome {
  alreadyMigrated,
  goSessionPresent,
  exchanged,
  exchangeDeferred,
  needLogin
};
enum class LegacyLoginNotice { upgradedPleaseLogin, upgradedMaybeUnregistered };

struct LegacyMigrationResult {
  LegacyMigrationOutcome outcome = LegacyMigrationOutcome::needLogin;
  bool autoLogin = true;
  std::optional<QString> email;
  // The legacy password, handed once to the login screen's prefill; never logged.
  std::optional<QString> password;
  std::optional<LegacyLoginNotice> notice;

  // For the log: the e-mail and the password show only as "<set>" or "null".
  QString toString() const;
};

// Carries a user of the earlier versions (whose hosted sign-in service kept its
// session and once the plain e-mail and password in the preferences) across to the
// cloud account, once: a usable session is exchanged when automatic login is on,
// otherwise the login screen is prepared; the old keys are removed and a flag
// records that it is done.
class LegacySessionMigrator {
 public:
  struct Operations {
    // Throws when the store cannot be reached.
    std::function<core::Preferences &()> preferences;
    std::function<QCoro::Task<std::optional<QString>>()> readRefreshToken;
    std::function<QCoro::Task<AuthTokens>(QString)> exchangeLegacySession;
    std::function<QCoro::Task<>(AuthTokens)> adopt;
    std::function<void(QString)> saveLastLoginEmail;
  };
  enum class ExchangeVerdict { ok, deferred, rejected };

  static inline const QString kBackendSessionKey = QStringLiteral("sb-backend-auth-token");
  static inline const QString kCloudSessionKey = QStringLiteral("sb-legacyprojectref-auth-token");
  static inline const QString kCodeVerifierKey = QStringLiteral("supabase.auth.token-code-verifier");
  static inline const QString kMigratedKey = QStringLiteral("zantor_legacy_migrated");

  // The credential store decides automatic login and offers a saved e-mail; the
  // program's when none is given.
  explicit LegacySessionMigrator(Operations operations, CredentialStore *credentials = nullptr);
  // The program's operations: the preferences, the token store, the exchange call and
  // the shared session.
  static Operations programOperations();

  // Never fail.
  QCoro::Task<LegacyMigrationResult> run();
  QCoro::Task<LegacyMigrationResult> retryExchange();
  static QCoro::Task<> discardLegacySession();

  struct LegacySession {
    QString refreshToken;  // empty when only an e-mail was kept
    std::optional<QString> email;
    static std::optional<LegacySession> parse(const std::optional<QString> &raw);
  };
  static ExchangeVerdict _classify(const ApiException &e);

 private:
  struct Snapshot;

  QCoro::Task<ExchangeVerdict> _tryExchange(QString refreshToken);
  QCoro::Task<std::optional<QString>> _resolveEmail(const Snapshot &snapshot,
                                                    std::optional<QString> candidate);
  static void _removeLegacySessionKeys(core::Preferences &prefs);
  static void _markMigrated(core::Preferences &prefs);

  Operations _ops;
  CredentialStore *_credentials;
};
