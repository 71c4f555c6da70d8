#pragma once

#include "platform/secure_storage/secure_key_value_store.h"

namespace platform {

// The Secret Service of the session bus (gnome-keyring, KWallet, KeePassXC) through
// QtKeychain, under the service name "ZANTOR". QtKeychain's plain-text fallback stays
// off: without a keyring every call fails and the caller keeps its own fallback. A
// keyring can wait for an unlock prompt for ever, so each call gives up after 30 s on
// the clock seam.
class QtKeychainStore : public SecureKeyValueStore {
 public:
  static constexpr qint64 kJobTimeoutMs = 30000;

  QCoro::Task<> write(QString key, QString value) override;
  QCoro::Task<std::optional<QString>> read(QString key) override;
  QCoro::Task<> remove(QString key) override;
};

}  // namespace platform
