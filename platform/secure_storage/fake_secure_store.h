#pragma once

#include "platform/secure_storage/secure_key_value_store.h"

#include <QMap>

namespace platform {

// An in-memory credential store for tests, which can be told to misbehave the ways
// real keyrings do.
class FakeSecureStore : public SecureKeyValueStore {
 public:
  QMap<QString, QString> entries;
  bool throwOnWrite = false;
  bool throwOnRead = false;
  bool throwOnRemove = false;
  // Writes succeed but keep nothing.
  bool dropWrites = false;
  // Every read of a present entry gives this instead.
  std::optional<QString> readOverride;
  int writes = 0;
  int reads = 0;
  int removes = 0;

  QCoro::Task<> write(QString key, QString value) override;
  QCoro::Task<std::optional<QString>> read(QString key) override;
  QCoro::Task<> remove(QString key) override;
};

}  // namespace platform
