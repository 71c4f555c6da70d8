/*
 * Reads two account settings from secure storage, through the store given to the constructor or
 * else the platform's. The storage's exceptions pass through both reading methods; the policy
 * function catches those derived from std::exception and answers "on" instead.
 */
#include "cloud/credential_store.h"

#include "core/sdk_log.h"
#include "platform/secure_storage/secure_key_value_store.h"

#include <exception>

CredentialStore &CredentialStore::instance() {
  static CredentialStore store;
  return store;
}

platform::SecureKeyValueStore &CredentialStore::store() {
  return _store ? *_store : platform::secureStore();
}

QCoro::Task<std::optional<QString>> CredentialStore::loadEmail() {
  auto reading = store().read(kSavedEmailKey);
  const std::optional<QString> email = co_await std::move(reading);
  if (!email || email->isEmpty()) {
    co_return std::nullopt;
  }
  co_return email;
}

QCoro::Task<bool> CredentialStore::autoLogin() {
  auto reading = store().read(kAutoLoginKey);
  const std::optional<QString> value = co_await std::move(reading);
  // A missing or empty value counts as on. Beyond that the comparison is exact and case-sensitive:
  // "true" gives true, "True" and "1" give false.
  if (!value || value->isEmpty()) {
    co_return true;
  }
  co_return *value == QLatin1String("true");
}

namespace AutoLoginPolicy {

QCoro::Task<bool> shouldRestoreSession(CredentialStore *store) {
  CredentialStore &from = store ? *store : CredentialStore::instance();
  try {
    auto reading = from.autoLogin();
    co_return co_await std::move(reading);
  } catch (const std::exception &e) {
    sdk_func::error(QStringLiteral("AutoLoginPolicy: 读取\"下次自动登录\"开关失败，按开启处理"),
                    QString::fromUtf8(e.what()));
    co_return true;
  }
}

}  // namespace AutoLoginPolicy
