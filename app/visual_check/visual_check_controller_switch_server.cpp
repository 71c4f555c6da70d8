// The product-switch server's port.
#include "visual_check/visual_check_controller.h"

#include "core/preferences.h"
#include "core/sdk_log.h"

QCoro::Task<> VisualCheckController::updateProductSwitchPort(int port) {
  // An out-of-range port is dropped silently, and an unchanged one causes neither a write nor a
  // signal.
  if (port < 1 || port > 65535 || port == productSwitchPort)
    co_return;
  productSwitchPort = port;
  try {
    core::preferences().setInt(ProductSwitchPortKey, port);
  } catch (const std::exception &e) {
    // A failed save is only logged: the new port stays in productSwitchPort.
    sdk_func::info(QStringLiteral("保存产品切换端口失败: ") + QString::fromUtf8(e.what()));
  }
  emit changed();
}
