// The one-time carry-over of an earlier version's session, on seeded preferences and
// secure storage against the fake cloud: the result's text form, the preferences
// afterwards and the requests the cloud saw.
#include "cloud/credential_store.h"
#include "cloud/legacy_session_migrator.h"
#include "cloud/zantor_auth_api.h"
#include "cloud/zantor_session.h"
#include "cloud/zantor_token_store.h"
#include "support/cloud_fixture.h"
#include "support/session_store_fixture.h"

#include <QMap>

namespace {

const QString kMigratedFlag = QStringLiteral("zantor_legacy_migrated");
const QString kBackendKey = QStringLiteral("sb-backend-auth-token");
const QString kCloudKey = QStringLiteral("sb-legacyprojectref-auth-token");
const QString kVerifierKey = QStringLiteral("supabase.auth.token-code-verifier");
const QString kExchangeRoute = QStringLiteral("POST /auth/legacy/exchange");

// Each test has its own session in place of the process-wide one, and the migrator works on it
// through the operations handed to it. The fake cloud knows one legacy token from the start; a
// different one is refused.
class LegacyMigration : public CloudFixture {
 protected:
  void SetUp() override {
    CloudFixture::SetUp();
    live.emplace();
    sim.seedLegacyRefreshToken(QStringLiteral("legacy-rt"), QString::fromLatin1(kEmail));
  }
  void TearDown() override {
    live.reset();
    CloudFixture::TearDown();
  }
  // The five operations are the migrator's access to the preferences, the stored token, the
  // exchange, the session and the remembered e-mail. Two of them capture the fixture, and the
  // credentials are passed by address, so the migrator must not outlive the test.
  LegacySessionMigrator migrator() {
    LegacySessionMigrator::Operations ops{
        [this]() -> core::Preferences & { return stores.prefs; },
        [] { return ZantorTokenStore::read(); },
        [](QString token) { return ZantorAuthApi::exchangeLegacySession(std::move(token)); },
        [this](AuthTokens tokens) { return live->adopt(std::move(tokens)); },
        [](QString email) { ZantorTokenStore::saveLastLoginEmail(email); },
    };
    return LegacySessionMigrator(std::move(ops), &credentials);
  }
  // The migrator is a named local because the task runs on it: it has to live until the wait has
  // returned the result.
  LegacyMigrationResult runOnce() {
    auto m = migrator();
    return SessionStoreFixture::await(m.run());
  }
  // Absent keys are left out instead of being listed as empty, so comparing two maps also shows
  // whether a key was removed. A key outside this list goes unnoticed; add it here if the
  // migration starts to touch it.
  QMap<QString, QString> prefsNow() {
    QMap<QString, QString> now;
    for (const QString &key :
         {kBackendKey, kCloudKey, kVerifierKey, QStringLiteral("saved_email"),
          QStringLiteral("saved_password"), QStringLiteral("last_login_email"), kMigratedFlag}) {
      if (stores.prefs.contains(key)) {
        now.insert(key, stores.prefs.getString(key));
      }
    }
    return now;
  }
  // The values go into the JSON text without escaping, so a quotation mark or backslash in them
  // would make the session unreadable.
  static QString backendSession(const char *token, const char *email) {
    return QStringLiteral(R"({"refresh_token":"%1","user":{"email":"%2"}})")
        .arg(QLatin1String(token), QLatin1String(email));
  }

  // The credential store points into the stores and must be declared after them. It is then built
  // later and destroyed earlier than what it points to.
  SessionStoreFixture stores;
  CredentialStore credentials{&stores.secure};
  std::optional<ZantorSession> live;
};

// A row seeds both stores, runs the migration once and states what must be left. The maps are
// compared as a whole, so an extra key fails the row just as a missing one does.
struct MigrationRow {
  const char *name;
  QMap<QString, QString> prefs;
  QMap<QString, QString> secure;
  // An outage of the exchange route (the fake cloud answers 503).
  bool exchangeDown;
  // The full text form of the result. It shows an e-mail or password that is present as <set>, so
  // a row checks here that there is one, not its value.
  const char *result;
  QMap<QString, QString> prefsAfter;
  // Requests that reached the exchange route, refused ones and those hit by the outage included.
  // Zero means that the migration decided without asking the cloud.
  int exchanges;
};

// The fixture is already a GoogleTest test class, so only the parameter interface is added;
// TestWithParam would bring in a second test base.
class LegacyMigrationTable : public LegacyMigration, public ::testing::WithParamInterface<MigrationRow> {};

TEST_P(LegacyMigrationTable, Migrates) {
  const MigrationRow &row = GetParam();
  // Both stores must be filled before the migrator runs, as its single run decides on what it
  // finds there.
  for (auto it = row.prefs.begin(); it != row.prefs.end(); ++it) {
    stores.prefs.setString(it.key(), it.value());
  }
  for (auto it = row.secure.begin(); it != row.secure.end(); ++it) {
    stores.secure.entries.insert(it.key(), it.value());
  }
  if (row.exchangeDown) {
    // The outage lasts for the whole test, so a second exchange attempt could not pass unnoticed
    // as a success.
    sim.addFault(kExchangeRoute,
                 {cloud_sim::RouteFault::Kind::Status, 503, R"({"error":"maintenance"})", 0, 0, -1});
  }
  const LegacyMigrationResult result = runOnce();
  EXPECT_EQ(result.toString().toStdString(), std::string(row.result));
  EXPECT_EQ(prefsNow(), row.prefsAfter);
  EXPECT_EQ(sim.countOf(kExchangeRoute), row.exchanges);
}

const QString kTrue = QStringLiteral("true");
const QString kAnn = QStringLiteral("ann@x.org");

// The flag decides first: once set, even leftover keys stay. A stored cloud token comes next and
// makes the exchange needless. A refused exchange removes the session key and asks for a login,
// while an outage keeps the key and leaves the flag unset, so a further try remains possible. With
// automatic login off nothing is exchanged, but the e-mail is still remembered. The plain password
// leaves the preferences, whereas saved_email stays. Unreadable JSON, or a session without a
// token, brings no notice.
INSTANTIATE_TEST_SUITE_P(
    Cases, LegacyMigrationTable,
    ::testing::Values(
        MigrationRow{"CleanInstall",
                     {},
                     {},
                     false,
                     "LegacyMigrationResult(LegacyMigrationOutcome.needLogin, autoLogin=true, email=null, "
                     "password=null, notice=null)",
                     {{kMigratedFlag, kTrue}},
                     0},
        MigrationRow{
            "AlreadyMigrated",
            {{kMigratedFlag, kTrue}, {kVerifierKey, "x"}},
            {},
            false,
            "LegacyMigrationResult(LegacyMigrationOutcome.alreadyMigrated, autoLogin=true, email=null, "
            "password=null, notice=null)",
            {{kMigratedFlag, kTrue}, {kVerifierKey, "x"}},
            0},
        MigrationRow{
            "CloudTokenStoredAndLegacyKeys",
            {{kBackendKey, R"({"refresh_token":"legacy-rt"})"}, {"last_login_email", kAnn}},
            {{"zantor_refresh_token", "rt-cloud"}},
            false,
            "LegacyMigrationResult(LegacyMigrationOutcome.goSessionPresent, autoLogin=true, email=<set>, "
            "password=null, notice=null)",
            {{"last_login_email", kAnn}, {kMigratedFlag, kTrue}},
            0},
        MigrationRow{"BackendSessionRefused",
                     {{kBackendKey, R"({"refresh_token":"unknown-rt","user":{"email":"ann@x.org"}})"}},
                     {},
                     false,
                     "LegacyMigrationResult(LegacyMigrationOutcome.needLogin, autoLogin=true, email=<set>, "
                     "password=null, notice=LegacyLoginNotice.upgradedPleaseLogin)",
                     {{"last_login_email", kAnn}, {kMigratedFlag, kTrue}},
                     1},
        MigrationRow{
            "BackendSessionUnreachableKeepsTheKeys",
            {{kBackendKey, R"({"refresh_token":"legacy-rt"})"}},
            {},
            true,
            "LegacyMigrationResult(LegacyMigrationOutcome.exchangeDeferred, autoLogin=true, email=null, "
            "password=null, notice=null)",
            {{kBackendKey, R"({"refresh_token":"legacy-rt"})"}},
            1},
        MigrationRow{"AutoLoginOffExchangesNothing",
                     {{kBackendKey, R"({"refresh_token":"legacy-rt","user":{"email":"ann@x.org"}})"}},
                     {{"account.auto_login", "false"}},
                     false,
                     "LegacyMigrationResult(LegacyMigrationOutcome.needLogin, autoLogin=false, email=<set>, "
                     "password=null, notice=LegacyLoginNotice.upgradedPleaseLogin)",
                     {{"last_login_email", kAnn}, {kMigratedFlag, kTrue}},
                     0},
        MigrationRow{"CloudPeriodSessionOnly",
                     {{kCloudKey, R"({"refresh_token":"old","user":{"email":"ann@x.org"}})"}},
                     {},
                     false,
                     "LegacyMigrationResult(LegacyMigrationOutcome.needLogin, autoLogin=true, email=<set>, "
                     "password=null, notice=LegacyLoginNotice.upgradedMaybeUnregistered)",
                     {{"last_login_email", kAnn}, {kMigratedFlag, kTrue}},
                     0},
        MigrationRow{"PlainEmailAndPassword",
                     {{"saved_email", kAnn}, {"saved_password", "pw-old"}},
                     {},
                     false,
                     "LegacyMigrationResult(LegacyMigrationOutcome.needLogin, autoLogin=true, email=<set>, "
                     "password=<set>, notice=LegacyLoginNotice.upgradedPleaseLogin)",
                     {{"saved_email", kAnn}, {"last_login_email", kAnn}, {kMigratedFlag, kTrue}},
                     0},
        MigrationRow{"CodeVerifierOnly",
                     {{kVerifierKey, "v"}},
                     {},
                     false,
                     "LegacyMigrationResult(LegacyMigrationOutcome.needLogin, autoLogin=true, email=null, "
                     "password=null, notice=LegacyLoginNotice.upgradedPleaseLogin)",
                     {{kMigratedFlag, kTrue}},
                     0},
        MigrationRow{"NonJsonSessionCountsAsAbsent",
                     {{kBackendKey, "not json"}, {kCloudKey, R"({"user":{}})"}},
                     {},
                     false,
                     "LegacyMigrationResult(LegacyMigrationOutcome.needLogin, autoLogin=true, email=null, "
                     "password=null, notice=null)",
                     {{kMigratedFlag, kTrue}},
                     0}),
    [](const auto &info) { return std::string(info.param.name); });

// The result is the password's only way out: it is gone from the preferences afterwards, and
// neither the log nor the result's text form may contain it.
TEST_F(LegacyMigration, ThePlainPasswordIsHandedOnceAndLeavesThePreferences) {
  stores.prefs.setString(QStringLiteral("saved_password"), QStringLiteral("pw-old"));
  const LegacyMigrationResult result = runOnce();
  EXPECT_EQ(result.password, std::optional<QString>(QStringLiteral("pw-old")));
  EXPECT_FALSE(stores.prefs.contains(QStringLiteral("saved_password")));
  EXPECT_FALSE(log.contains(QStringLiteral("pw-old")));
  EXPECT_FALSE(result.toString().contains(QStringLiteral("pw-old")));
}

TEST_F(LegacyMigration, ADeferredExchangeSucceedsOnRetryAndAdoptsTheSession) {
  stores.prefs.setString(kBackendKey, backendSession("legacy-rt", "ann@x.org"));
  // The outage hits one request only, so run() is deferred and retryExchange() on the same
  // migrator gets through.
  sim.addFault(kExchangeRoute, {cloud_sim::RouteFault::Kind::Status, 503, R"({"error":"maintenance"})"});
  auto m = migrator();
  EXPECT_EQ(SessionStoreFixture::await(m.run()).outcome, LegacyMigrationOutcome::exchangeDeferred);
  EXPECT_TRUE(
      log.contains(QStringLiteral("[LegacyMigrator] 兑换暂时失败(503 maintenance)，保留旧会话键待重试")));
  const LegacyMigrationResult retried = SessionStoreFixture::await(m.retryExchange());
  // The e-mail counts as set and no notice is given, because the user is signed in and has nothing
  // to do.
  EXPECT_EQ(retried.toString().toStdString(),
            std::string("LegacyMigrationResult(LegacyMigrationOutcome.exchanged, "
                        "autoLogin=true, email=<set>, password=null, notice=null)"))
      << log.text().toStdString();
  ASSERT_TRUE(live->tokens());
  // Session and store must hold the same refresh token. If the store lagged behind, the next start
  // would try to renew with a different one.
  EXPECT_EQ(SessionStoreFixture::await(ZantorTokenStore::read()),
            std::optional<QString>(live->tokens()->refreshToken));
  // The old key goes, and the flag is set, only with the successful exchange; after the deferred
  // run both were still open for the retry.
  EXPECT_FALSE(stores.prefs.contains(kBackendKey));
  EXPECT_EQ(stores.prefs.getString(kMigratedFlag), kTrue);
}

// A closed exchange will not come back like an outage, so the key is removed and the user is asked
// to log in instead of a retry being kept open.
TEST_F(LegacyMigration, AClosedExchangeIsARefusal) {
  stores.prefs.setString(kBackendKey, backendSession("legacy-rt", "ann@x.org"));
  sim.setLegacyExchangeClosed(true);
  const LegacyMigrationResult result = runOnce();
  EXPECT_EQ(result.notice, std::optional(LegacyLoginNotice::upgradedPleaseLogin));
  EXPECT_FALSE(stores.prefs.contains(kBackendKey));
}

TEST_F(LegacyMigration, DiscardingWithoutKeysOnlyWritesTheFlag) {
  // The discarding is a static call without a migrator's operations, so it finds the test's
  // preferences through this scope.
  core::ScopedPreferences scoped{stores.prefs};
  SessionStoreFixture::await(LegacySessionMigrator::discardLegacySession());
  EXPECT_EQ(prefsNow(), (QMap<QString, QString>{{kMigratedFlag, kTrue}}));
  // With no keys to remove, the flag is written without a log line.
  EXPECT_FALSE(log.contains(QStringLiteral("[LegacyMigrator]")));
  // The flag is already set by the first call, yet newly seeded keys are still discarded: this
  // path does not stop at the flag as the migration does. The log line counts the keys removed,
  // here the two seeded ones.
  stores.prefs.setString(kBackendKey, QStringLiteral("{}"));
  stores.prefs.setString(kVerifierKey, QStringLiteral("v"));
  SessionStoreFixture::await(LegacySessionMigrator::discardLegacySession());
  EXPECT_TRUE(log.has(QStringLiteral("INFO"),
                      QStringLiteral("[LegacyMigrator] 用户已明确登录/登出，作废旧 Supabase 会话键 ×2")));
}

}  // namespace
