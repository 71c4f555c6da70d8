/*
 * Hands out one process-wide store: an installed pointer wins, and while it is null a keyring
 * store, built on first use, is returned instead.
 */
#include "platform/secure_storage/secure_key_value_store.h"

#include "platform/secure_storage/qtkeychain_store.h"

namespace platform {

namespace {

SecureKeyValueStore *&installedSecureStore() {
  static SecureKeyValueStore *store = nullptr;
  return store;
}

}  // namespace

SecureKeyValueStore &secureStore() {
  if (SecureKeyValueStore *store = installedSecureStore()) {
    return *store;
  }
  static QtKeychainStore keyring;
  return keyring;
}

void setSecureStore(SecureKeyValueStore *store) {
  installedSecureStore() = store;
}

}  // namespace platform
