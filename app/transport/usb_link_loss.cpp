#include "transport/usb_link_loss.h"

#include "core/sdk_log.h"

namespace transport_func {

namespace {

// Never destroyed: the report listener, which may outlive any function-local object,
// clears the hook when it goes, also while the program's statics are being destroyed.
UsbLinkLostHook &usbLinkLostHook() {
  static auto *hook = new UsbLinkLostHook;
  return *hook;
}

}  // namespace

void setUsbLinkLostHook(UsbLinkLostHook hook) {
  usbLinkLostHook() = std::move(hook);
}

void reportUsbLinkLost(int port, const QString &reason) {
  sdk_func::info(QStringLiteral("[USB] port ") + QString::number(port) + QStringLiteral(" link lost: ") +
                 reason);
  if (const UsbLinkLostHook hook = usbLinkLostHook()) {
    hook(port, reason);
  }
}

}  // namespace transport_func
