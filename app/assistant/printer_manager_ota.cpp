/*
 * Lets users of the service locator's OtaControlPort reach PrinterManager, through an adapter that
 * forwards both calls.
 */
#include "assistant/printer_manager_ota.h"

#include "assistant/printer_manager.h"
#include "core/service_locator.h"
#include "mobile_settings/ota_control_port.h"

#include <memory>

namespace printer_manager_ota {

namespace {

class PrinterManagerOta final : public OtaControlPort {
 public:
  QCoro::Task<bool> checkOtaUpdates() override { co_return co_await PrinterManager::checkOtaUpdates(); }
  // This sends its own check first, so calling checkOtaUpdates beforehand sends the check twice.
  QCoro::Task<bool> otaUpdatePrinter() override { co_return co_await PrinterManager::otaUpdatePrinter(); }
};

}  // namespace

void registerOtaControlPort() {
  auto &locator = core::ServiceLocator::instance();
  if (!locator.isRegistered<OtaControlPort>()) {
    locator.put<OtaControlPort>(std::make_unique<PrinterManagerOta>());
  }
}

}  // namespace printer_manager_ota
