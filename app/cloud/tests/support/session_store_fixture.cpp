/*
 * Gives a test a stored session's surroundings with nothing left over: the token store's run state
 * is reset and its two files are deleted both before and after the test.
 */
#include "support/session_store_fixture.h"

#include "cloud/zantor_token_store.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

void emptySupportFolder() {
  for (const QString &name : {ZantorTokenStore::kFallbackFileName, ZantorTokenStore::kSaltFileName}) {
    QFile::remove(SessionStoreFixture::supportFile(name));
  }
}

}  // namespace

SessionStoreFixture::SessionStoreFixture() {
  ZantorTokenStore::resetForNewRun();
  emptySupportFolder();
}

SessionStoreFixture::~SessionStoreFixture() {
  emptySupportFolder();
  ZantorTokenStore::resetForNewRun();
}

QString SessionStoreFixture::supportFile(const QString &name) {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/') + name;
}

void SessionStoreFixture::writeSupportFile(const QString &name, const QByteArray &content) {
  // QFile creates a file but not its folder, so the folder must exist first.
  QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
  QFile file(supportFile(name));
  // On failure ASSERT_TRUE leaves only this function: the calling test is marked as failed but
  // goes on.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(content);
}

bool SessionStoreFixture::supportFileExists(const QString &name) {
  return QFile::exists(supportFile(name));
}
