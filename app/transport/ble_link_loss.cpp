#include "transport/ble_link_loss.h"

#include "core/sdk_log.h"

namespace transport_func {

namespace {

// Never destroyed: the report listener, which may outlive any function-local object,
// clears the hook when it goes.
BleLinkLostHook &bleLinkLostHook() {
  static auto *hook = new BleLinkLostHook;
  return *hook;
}

}  // namespace

void setBleLinkLostHook(BleLinkLostHook hook) {
  bleLinkLostHook() = std::move(hook);
}

void reportBleLinkLost(const QString &remoteId) {
  sdk_func::info(QStringLiteral("蓝牙连接已断开: ") + remoteId);
  if (const BleLinkLostHook hook = bleLinkLostHook()) {
    hook(remoteId);
  }
}

}  // namespace transport_func
