#include "mobile_settings/mobile_admin_gate.h"

#include "core/clock.h"
#include "core/sdk_log.h"

MobileAdminGate &MobileAdminGate::instance() {
  static MobileAdminGate gate;
  return gate;
}

void MobileAdminGate::remember(const QString &password) {
  _password = password;
  _verifiedAtMs = core::clock().nowMs();
}

void MobileAdminGate::clearCredentials() {
  const bool cached = _password.has_value() || _verifiedAtMs != 0;
  _password.reset();
  _verifiedAtMs = 0;
  if (cached) {
    sdk_func::info(QStringLiteral("[MobileAdminGate] 已清除管理员凭据: connection-cleanup"));
  }
}
