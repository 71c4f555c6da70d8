// The refresh-token store: secure storage first, the obfuscated fallback file where
// the keyring is missing or keeps nothing, and the legacy preference clean-up.
#include "cloud/zantor_token_store.h"
#include "support/session_store_fixture.h"

#include <QCryptographicHash>
#include <QFile>

#include <sys/stat.h>

namespace {

// Used to look into the fake keyring directly, so that a test sees what is really there and not
// what read() makes of it.
const QString kStoreTokenKey = QStringLiteral("zantor_refresh_token");
const QString kFallbackWarning = QStringLiteral(
    "[ZantorTokenStore/save] 平台安全存储不可用，已降级到混淆文件存储（安全性弱于 "
    "Keychain；配好开发签名并恢复 "
    "keychain-access-groups 后会自动切回）");
const QString kNothingStored = QStringLiteral("[ZantorTokenStore/read] 本地无会话凭据（需要重新登录）");
const QString kFromFile = QStringLiteral("[ZantorTokenStore/read] 从降级文件恢复会话凭据");

// Turns the store's asynchronous calls into plain ones by waiting for each. No session and no fake
// cloud take part; the fakes in stores and the files in the support folder are all that is behind
// the store here.
class TokenStore : public ::testing::Test {
 protected:
  bool save(const QString &token) { return SessionStoreFixture::await(ZantorTokenStore::save(token)); }
  std::optional<QString> read() { return SessionStoreFixture::await(ZantorTokenStore::read()); }
  void clear() { SessionStoreFixture::await(ZantorTokenStore::clear()); }
  static bool fileThere() {
    return SessionStoreFixture::supportFileExists(ZantorTokenStore::kFallbackFileName);
  }

  LogCapture log;
  SessionStoreFixture stores;
};

// With a working keyring not even the salt file appears; it comes into being only with the first
// save to the fallback file.
TEST_F(TokenStore, AWorkingKeyringKeepsTheTokenAndNoFileIsWritten) {
  EXPECT_TRUE(save(QStringLiteral("rt-1")));
  EXPECT_EQ(stores.secure.entries.value(kStoreTokenKey), "rt-1");
  EXPECT_FALSE(fileThere());
  EXPECT_FALSE(SessionStoreFixture::supportFileExists(ZantorTokenStore::kSaltFileName));
  EXPECT_EQ(read(), std::optional<QString>(QStringLiteral("rt-1")));
  clear();
  EXPECT_FALSE(stores.secure.entries.contains(kStoreTokenKey));
  EXPECT_EQ(read(), std::nullopt);
  EXPECT_TRUE(log.has(QStringLiteral("INFO"), kNothingStored));
}

TEST_F(TokenStore, AKeyringThatKeepsNothingIsLeftForTheRunAndTriedAgainNextRun) {
  // The write seems to succeed but nothing is kept. Only the read-back after it can show this, and
  // save() still returns true because the token ends up in the file.
  stores.secure.dropWrites = true;
  EXPECT_TRUE(save(QStringLiteral("rt-1")));
  EXPECT_FALSE(ZantorTokenStore::secureStorageUsable());
  EXPECT_TRUE(fileThere());
  EXPECT_TRUE(log.has(
      QStringLiteral("ERROR"),
      QStringLiteral("[ZantorTokenStore] 安全存储写入后读回不一致（疑似 entitlement 缺失），转降级路径")));
  EXPECT_TRUE(log.has(QStringLiteral("WARNING"), kFallbackWarning));
  // Taken after the first save, so that the check below counts only new attempts, however many the
  // first one needed.
  const int writes = stores.secure.writes;
  EXPECT_TRUE(save(QStringLiteral("rt-2")));
  EXPECT_EQ(stores.secure.writes, writes) << "no secure write for the rest of the run";
  EXPECT_EQ(read(), std::optional<QString>(QStringLiteral("rt-2")));
  EXPECT_TRUE(log.has(QStringLiteral("INFO"), kFromFile));

  // The verdict on the keyring lasts for one run. After the reset a save tries it again, with
  // exactly one write, and the token is back in secure storage.
  ZantorTokenStore::resetForNewRun();
  stores.secure.dropWrites = false;
  EXPECT_TRUE(save(QStringLiteral("rt-3")));
  EXPECT_EQ(stores.secure.writes, writes + 1);
  EXPECT_EQ(stores.secure.entries.value(kStoreTokenKey), "rt-3");
}

TEST_F(TokenStore, AKeyringReadingBackAnotherValueCountsAsUnusable) {
  // Here the read-back does find a value, just not the one saved. Finding some entry is therefore
  // not enough; it has to be equal.
  stores.secure.readOverride = QStringLiteral("something else");
  EXPECT_TRUE(save(QStringLiteral("rt-1")));
  EXPECT_FALSE(ZantorTokenStore::secureStorageUsable());
  EXPECT_TRUE(fileThere());
}

TEST_F(TokenStore, AThrowingKeyringFallsBackWithItsText) {
  stores.secure.throwOnWrite = true;
  EXPECT_TRUE(save(QStringLiteral("rt-1")));
  EXPECT_TRUE(
      log.has(QStringLiteral("ERROR"),
              QStringLiteral("[ZantorTokenStore] 安全存储写入失败，转降级路径: fake store: write refused")));
  // The keyring already counts as unusable after the failed write, yet read() still asks it first:
  // this warning could not be logged otherwise. A failed read then leads on to the file, not to an
  // error for the caller.
  stores.secure.throwOnRead = true;
  EXPECT_EQ(read(), std::optional<QString>(QStringLiteral("rt-1")));
  EXPECT_TRUE(
      log.has(QStringLiteral("WARNING"),
              QStringLiteral("[ZantorTokenStore] 安全存储读取失败，尝试降级文件: fake store: read refused")));
}

TEST_F(TokenStore, ASignOutWithTheKeyringOffStillRemovesItsEntryOfAnEarlierRun) {
  stores.secure.throwOnWrite = true;
  EXPECT_TRUE(save(QStringLiteral("rt-new")));
  ASSERT_FALSE(ZantorTokenStore::secureStorageUsable());
  // The entry an earlier run left (its own removal had failed).
  stores.secure.entries.insert(kStoreTokenKey, QStringLiteral("rt-earlier-run"));
  // The entry was planted after save(), because a save to the file removes the keyring entry
  // itself. If clear() skipped a keyring marked unusable, the next run would read "rt-earlier-run"
  // and be signed in again.
  clear();
  EXPECT_FALSE(fileThere());
  EXPECT_FALSE(stores.secure.entries.contains(kStoreTokenKey));
  ZantorTokenStore::resetForNewRun();
  EXPECT_EQ(read(), std::nullopt) << "the sign-out holds across a restart";
}

TEST_F(TokenStore, AFallbackSaveRemovesTheOlderKeyringEntry) {
  // Reading asks the keyring before the file. If this older entry stayed behind after the fallback
  // save, it would hide "rt-valid" in the next run and the rotated-away token would be used.
  stores.secure.entries.insert(kStoreTokenKey, QStringLiteral("rt-rotated-away"));
  stores.secure.throwOnWrite = true;
  EXPECT_TRUE(save(QStringLiteral("rt-valid")));
  ZantorTokenStore::resetForNewRun();
  EXPECT_EQ(read(), std::optional<QString>(QStringLiteral("rt-valid")));
}

// Removal from the keyring and removal of the file do not depend on each other: the exception from
// the first is logged and must not keep the token file on disk.
TEST_F(TokenStore, AFailedRemovalIsLoggedAndTheFileStillGoes) {
  stores.secure.throwOnWrite = true;
  EXPECT_TRUE(save(QStringLiteral("rt-1")));
  stores.secure.throwOnRemove = true;
  clear();
  EXPECT_FALSE(fileThere());
  EXPECT_TRUE(
      log.has(QStringLiteral("WARNING"),
              QStringLiteral("[ZantorTokenStore/clear] 安全存储清除失败: fake store: remove refused")));
}

// One way in which the fallback file cannot be turned back into a token. A null fileText leaves
// the file as save() wrote it, while an empty but non-null one replaces it with an empty file.
struct UnreadableFile {
  const char *name;
  QByteArray fileText;  // what .zantor_session holds
  // Both the set-up and the expectation: whether the salt exists before the read and, unchanged,
  // after it.
  bool saltThere;
};

class TokenStoreUnreadable : public TokenStore, public ::testing::WithParamInterface<UnreadableFile> {};

TEST_P(TokenStoreUnreadable, CountsAsNoStoredToken) {
  stores.secure.throwOnWrite = true;
  // Must succeed first, so that a good file and its salt exist; each case then spoils just one of
  // the two.
  ASSERT_TRUE(save(QStringLiteral("rt-1")));
  if (!GetParam().fileText.isNull()) {
    SessionStoreFixture::writeSupportFile(ZantorTokenStore::kFallbackFileName, GetParam().fileText);
  }
  if (!GetParam().saltThere) {
    QFile::remove(SessionStoreFixture::supportFile(ZantorTokenStore::kSaltFileName));
  }
  EXPECT_EQ(read(), std::nullopt);
  EXPECT_TRUE(log.has(QStringLiteral("INFO"), kNothingStored));
  EXPECT_EQ(SessionStoreFixture::supportFileExists(ZantorTokenStore::kSaltFileName), GetParam().saltThere)
      << "reading never makes a salt";
}

// QByteArray() is null and QByteArray("") is not, which is what tells "SaltDeleted" from "Empty".
// Swapping them would change what these rows test.
INSTANTIATE_TEST_SUITE_P(Cases, TokenStoreUnreadable,
                         ::testing::Values(UnreadableFile{"SaltDeleted", QByteArray(), false},
                                           UnreadableFile{"NotBase64", QByteArray("%%% not base64 %%%"),
                                                          true},
                                           UnreadableFile{"Empty", QByteArray(""), true}),
                         [](const auto &info) { return std::string(info.param.name); });

// The characters take 1, 2, 1, 3 and 4 bytes in UTF-8, 11 in all, and the last is a surrogate pair
// in a QString. Masking anything but the whole UTF-8 form would damage one of them.
TEST_F(TokenStore, ANonAsciiTokenComesBackFromTheFileUnchanged) {
  stores.secure.throwOnWrite = true;
  const QString token = QStringLiteral("tök€😀");
  ASSERT_TRUE(save(token));
  ZantorTokenStore::resetForNewRun();
  EXPECT_EQ(read(), std::optional<QString>(token));
}

// The file format, recomputed here on its own: Base64 of the token's UTF-8 bytes XORed
// with SHA-256 of the salt file's text as it stands.
TEST_F(TokenStore, TheFallbackFileHoldsTheTokenXoredWithTheSaltsDigest) {
  const QByteArray salt = "c2FsdC1mb3ItdGhlLWZvcm1hdC10ZXN0LTMyYnl0ZXMhIQ==";
  SessionStoreFixture::writeSupportFile(ZantorTokenStore::kSaltFileName, salt);
  stores.secure.throwOnWrite = true;
  // 40 bytes in UTF-8, as the ä takes two. That is longer than the 32-byte digest, so the test
  // also covers the key starting over.
  const QString token = QStringLiteral("rt-ä-0123456789-0123456789-0123456789-x");
  ASSERT_TRUE(save(token));

  const QByteArray key = QCryptographicHash::hash(salt, QCryptographicHash::Sha256);
  QByteArray expected = token.toUtf8();
  // Byte 32 meets key[0] again and byte 39 meets key[7]. XOR undoes itself, so the same step masks
  // and unmasks.
  for (int i = 0; i < expected.size(); ++i) {
    expected[i] = char(expected[i] ^ key[i % 32]);
  }
  QFile file(SessionStoreFixture::supportFile(ZantorTokenStore::kFallbackFileName));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), expected.toBase64());
  // Surrounding white space (an editor's line feed) does not spoil it.
  SessionStoreFixture::writeSupportFile(ZantorTokenStore::kFallbackFileName,
                                        " " + expected.toBase64() + "\n");
  EXPECT_EQ(read(), std::optional<QString>(token));
  // Bytes that are not UTF-8 once unmasked are no token.
  const QByteArray notUtf8(1, char(0xFF ^ key[0]));
  // The single byte is 0xFF ^ key[0]; unmasking gives 0xFF, which occurs nowhere in valid UTF-8.
  // The file is proper Base64 with its salt in place, so only the check of the decoded text can
  // turn it down.
  SessionStoreFixture::writeSupportFile(ZantorTokenStore::kFallbackFileName, notUtf8.toBase64());
  EXPECT_EQ(read(), std::nullopt);
}

TEST_F(TokenStore, BothFilesAreTheOwnersAloneAndTheSaltOutlivesASignOut) {
  stores.secure.throwOnWrite = true;
  ASSERT_TRUE(save(QStringLiteral("rt-1")));
  for (const QString &name : {ZantorTokenStore::kFallbackFileName, ZantorTokenStore::kSaltFileName}) {
    struct stat info {};
    ASSERT_EQ(::stat(SessionStoreFixture::supportFile(name).toLocal8Bit().constData(), &info), 0);
    // The mask drops the file type and keeps the permission bits; 0600 is read and write for the
    // owner and nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << name.toStdString();
  }
  QFile salt(SessionStoreFixture::supportFile(ZantorTokenStore::kSaltFileName));
  ASSERT_TRUE(salt.open(QIODevice::ReadOnly));
  const QByteArray saltText = salt.readAll();
  // The file holds Base64 text, so the 32 bytes are counted after decoding.
  EXPECT_EQ(QByteArray::fromBase64(saltText).size(), 32);
  salt.close();
  clear();
  EXPECT_TRUE(SessionStoreFixture::supportFileExists(ZantorTokenStore::kSaltFileName));
  // The save after the sign-out has to reuse the salt it finds. The text is compared as a whole
  // because the key is the digest of exactly that text.
  ASSERT_TRUE(save(QStringLiteral("rt-2")));
  ASSERT_TRUE(salt.open(QIODevice::ReadOnly));
  EXPECT_EQ(salt.readAll(), saltText) << "one salt per installation";
}

TEST_F(TokenStore, TheLastLoginEmailIgnoresAnEmptyOne) {
  EXPECT_EQ(ZantorTokenStore::readLastLoginEmail(), std::nullopt);
  ZantorTokenStore::saveLastLoginEmail(QStringLiteral("ann@x.org"));
  // An empty address is skipped and does not count as a wish to forget the last one.
  ZantorTokenStore::saveLastLoginEmail(QString());
  EXPECT_EQ(ZantorTokenStore::readLastLoginEmail(), std::optional<QString>(QStringLiteral("ann@x.org")));
}

// Preferences before and after the clean-up. An unset optional means the key is absent, an empty
// QString means it is there with no text. removed counts only saved_email and saved_password.
struct LegacyPrefs {
  const char *name;
  std::optional<QString> lastLogin, savedEmail, savedPassword;
  std::optional<QString> lastLoginAfter;
  int removed;
};

class TokenStoreLegacy : public TokenStore, public ::testing::WithParamInterface<LegacyPrefs> {};

TEST_P(TokenStoreLegacy, MovesTheEmailAndRemovesThePlainTextCredentials) {
  const LegacyPrefs &c = GetParam();
  // Writes only what the row sets, so that an absent key stays absent and is not counted as
  // removed.
  auto put = [&](const QString &key, const std::optional<QString> &value) {
    if (value) {
      stores.prefs.setString(key, *value);
    }
  };
  put(QStringLiteral("last_login_email"), c.lastLogin);
  put(QStringLiteral("saved_email"), c.savedEmail);
  put(QStringLiteral("saved_password"), c.savedPassword);
  ZantorTokenStore::purgeLegacyPlaintextCredentials();
  EXPECT_EQ(ZantorTokenStore::readLastLoginEmail(), c.lastLoginAfter);
  EXPECT_FALSE(stores.prefs.contains(QStringLiteral("saved_email")));
  EXPECT_FALSE(stores.prefs.contains(QStringLiteral("saved_password")));
  // With nothing removed there must be no such log line at all, not one that reports 0.
  EXPECT_EQ(log.contains(QStringLiteral("[ZantorTokenStore] 已清除 ")), c.removed > 0);
  if (c.removed > 0) {
    EXPECT_TRUE(log.contains(QStringLiteral("[ZantorTokenStore] 已清除 ") + QString::number(c.removed)));
  }
}

// An older email moves over only when no newer one is set and it is not empty. An empty
// saved_email still counts as removed, which is why the third row expects 2 although nothing is
// copied.
INSTANTIATE_TEST_SUITE_P(
    Cases, TokenStoreLegacy,
    ::testing::Values(LegacyPrefs{"EmailAndPassword", std::nullopt, QStringLiteral("old@x.org"),
                                  QStringLiteral("pw"), QStringLiteral("old@x.org"), 2},
                      LegacyPrefs{"NewerEmailKept", QStringLiteral("new@x.org"), QStringLiteral("old@x.org"),
                                  std::nullopt, QStringLiteral("new@x.org"), 1},
                      LegacyPrefs{"EmptyLegacyEmailNotCopied", std::nullopt, QString(), QStringLiteral("pw"),
                                  std::nullopt, 2},
                      LegacyPrefs{"NothingToDo", std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
