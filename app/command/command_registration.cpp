#include "command/command_registration.h"

#include "command/cmd_info.h"
#include "command/compare_versions.h"
#include "command/connect_handshake.h"
#include "command/sdk_reply_files_impl.h"
#include "command/sdk_reply_link_impl.h"
#include "command/send_and_await.h"
#include "core/service_locator.h"
#include "link/sdk_reply_link.h"
#include "transport/eth_sessions.h"
#include "transport/link_reconnect.h"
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
  // What the status state needs of the command layer to reconnect a printer on its own.
  if (!locator.isRegistered<LinkReconnect>()) {
    locator.put<LinkReconnect>(
        std::make_unique<LinkReconnect>(LinkReconnect{
            // An automatic reconnect carries no takeover permit.
            [] { return sdk_func::connectPrinterSdkPack(); }, &sdk_func::getAllInfo,
            &sdk_func::isSdkCommandOrConnectionBusy, &sdk_func::waitForSdkCommandOrConnectionIdle,
            &firmware_version::compareVersions}),
        {}, true);
  }
}

}  // namespace command
