#include "command/command_registration.h"

#include "command/cmd_info.h"
#include "command/sdk_reply_files_impl.h"
#include "command/sdk_reply_link_impl.h"
#include "command/send_and_await.h"
#include "core/service_locator.h"
#include "link/sdk_reply_link.h"
#include "transport/eth_sessions.h"
#include "transport/usb_send_data.h"

#include <memory>

namespace command {

void registerServices() {
  auto &locator = core::ServiceLocator::instance();
  if (!locator.isRegistered<SdkReplyLink>()) {
    locator.put<SdkReplyLink>(std::make_unique<SdkReplyLinkImpl>(), {}, true);
  }
  sdk_func::usbSendData = [](QByteArray bytes) {
    return UsbIsolateWorker::instance().sendData(std::move(bytes));
  };
  sdk_func::usbReceiveData = [](qint64 capacity, int timeoutMs) {
    return UsbIsolateWorker::instance().receiveData(capacity, timeoutMs);
  };
  transport_func::dataKeepAliveCommand = [] { return sdk_func::getAllInfo(); };
  registerSdkReplyFiles();
}

}  // namespace command
