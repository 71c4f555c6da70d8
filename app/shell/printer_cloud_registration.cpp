/*
 * Passes a printer's cloud registration on to the chat client, which is looked up on each call, so
 * the registrar can be installed before that client exists; with no client, a call ends in false.
 */
#include "shell/printer_cloud_registration.h"

#include "assistant/doubao_client.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "mobile/printer_cloud_registrar.h"

namespace printer_cloud_registration {

namespace {

class AssistantPrinterRegistrar final : public PrinterCloudRegistrar {
 public:
  QCoro::Task<bool> registerPrinter(QString serial) override {
    auto *client = core::ServiceLocator::instance().tryFind<DoubaoClient>();
    if (!client) {
      sdk_func::info(
          QStringLiteral("[Dashboard.postConnect] no assistant client: the printer is not registered"));
      co_return false;
    }
    co_return co_await client->register_printer(serial);
  }
};

}  // namespace

void registerPrinterCloudRegistrar() {
  auto &locator = core::ServiceLocator::instance();
  // A registrar that is already there is kept, so calling this twice changes nothing.
  if (!locator.isRegistered<PrinterCloudRegistrar>()) {
    locator.put<PrinterCloudRegistrar>(std::make_unique<AssistantPrinterRegistrar>());
  }
}

}  // namespace printer_cloud_registration
