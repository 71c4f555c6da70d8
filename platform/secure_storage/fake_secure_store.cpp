/*
 * Keeps entries in a map, with public fields that make writes, reads or removals fail. Calls are
 * counted before the failure check, so refused ones count too.
 */
#include "platform/secure_storage/fake_secure_store.h"

namespace platform {

QCoro::Task<> FakeSecureStore::write(QString key, QString value) {
  ++writes;
  if (throwOnWrite) {
    throw SecureStorageError(QStringLiteral("fake store: write refused"));
  }
  // A dropped write leaves an older value of the key in place.
  if (!dropWrites) {
    entries.insert(key, value);
  }
  co_return;
}

QCoro::Task<std::optional<QString>> FakeSecureStore::read(QString key) {
  ++reads;
  if (throwOnRead) {
    throw SecureStorageError(QStringLiteral("fake store: read refused"));
  }
  const auto found = entries.constFind(key);
  // Tested before the override, so an absent key stays absent even when readOverride is set.
  if (found == entries.constEnd()) {
    co_return std::nullopt;
  }
  co_return readOverride ? *readOverride : *found;
}

QCoro::Task<> FakeSecureStore::remove(QString key) {
  ++removes;
  if (throwOnRemove) {
    throw SecureStorageError(QStringLiteral("fake store: remove refused"));
  }
  entries.remove(key);
  co_return;
}

}  // namespace platform
