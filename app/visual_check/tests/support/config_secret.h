#pragma once

// The product-configuration secret in tests, given through the environment as a
// deployment gives it: a development value of the tests, never a shipped default.
#include "link/app_secrets.h"

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace test_secrets {

inline constexpr char kConfigSecretVariable[] = "ZANTOR_CONFIG_ENCRYPT_SECRET";
inline constexpr char kDevelopmentConfigSecret[] = "development secret of the tests, for no printer";

// Sets the secret (or none) for its lifetime, then puts back what was there.
class ScopedConfigSecret {
 public:
  explicit ScopedConfigSecret(std::optional<QByteArray> value = QByteArray(kDevelopmentConfigSecret)) {
    if (qEnvironmentVariableIsSet(kConfigSecretVariable))
      _before = qgetenv(kConfigSecretVariable);
    set(value);
  }
  ~ScopedConfigSecret() { set(_before); }
  ScopedConfigSecret(const ScopedConfigSecret &) = delete;
  ScopedConfigSecret &operator=(const ScopedConfigSecret &) = delete;

  static void set(const std::optional<QByteArray> &value) {
    if (value)
      qputenv(kConfigSecretVariable, *value);
    else
      qunsetenv(kConfigSecretVariable);
    app_secrets::reload();
  }

 private:
  std::optional<QByteArray> _before;
};

}  // namespace test_secrets
