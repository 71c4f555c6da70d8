#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

namespace platform {
class SecureKeyValueStore;
}

// The two account settings earlier versions kept in secure storage: the saved e-mail
// and whether to sign in automatically. Read only.
class CredentialStore {
 public:
  static inline const QString kSavedEmailKey = QStringLiteral("account.saved_email");
  static inline const QString kAutoLoginKey = QStringLiteral("account.auto_login");

  // Over the given store, or the platform's when none is given.
  explicit CredentialStore(platform::SecureKeyValueStore *store = nullptr) : _store(store) {}
  static CredentialStore &instance();

  // The saved e-mail when one is stored. Throws when the storage fails.
  QCoro::Task<std::optional<QString>> loadEmail();
  // True unless "account.auto_login" holds a value other than "true". Throws when the
  // storage fails.
  QCoro::Task<bool> autoLogin();

 private:
  platform::SecureKeyValueStore &store();
  platform::SecureKeyValueStore *_store;
};

// Whether the stored session is restored at start-up.
namespace AutoLoginPolicy {

// The store's automatic-login setting; a failure to read it counts as on.
QCoro::Task<bool> shouldRestoreSession(CredentialStore *store = nullptr);

}  // namespace AutoLoginPolicy
