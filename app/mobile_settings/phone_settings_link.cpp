/*
 * Adapts the dashboard's settings port to the phone's settings controller, the administrator gate
 * and the firmware write counter. The adapter keeps no state: its calls look up the controller or
 * read shared state at that moment, so the controller may be registered after the port.
 */
#include "mobile_settings/phone_settings_link.h"

#include "mobile_settings/firmware_write_activity.h"
#include "mobile_settings/mobile_admin_gate.h"
#include "mobile_settings/utility_controller.h"

#include "core/service_locator.h"
#include "link/globals.h"
#include "mobile/phone_settings_port.h"
#include "mobile/printer_connection_state.h"

#include <memory>

namespace phone_settings_link {

namespace {

// Null when no controller is registered; callers must test it.
MobileUtilityController *utility() {
  return core::ServiceLocator::instance().tryFind<MobileUtilityController>();
}

class PhoneSettingsLink final : public PhoneSettingsPort {
 public:
  void prepareForConnectionTarget(const nlohmann::ordered_json &entry) override {
    if (auto *controller = utility()) {
      // The key of the printer about to be connected goes first, the key of the current one
      // second; swapping them would reverse the comparison's meaning.
      controller->prepareForConnectionTarget(
          PrinterConnectionState::_connectionKey(entry),
          PrinterConnectionState::_connectionKey(globals::currentMobilePrinter));
    }
  }

  // After a connect: no toasts of its own and no second try of the device information.
  QCoro::Task<bool> retrieveFromPrinter() override {
    auto *controller = utility();
    if (!controller) {
      co_return false;
    }
    auto reading = controller->retrieveFromPrinter(false, false);
    co_return co_await std::move(reading);
  }

  QCoro::Task<bool> ensureCurrentPrinterData() override {
    auto *controller = utility();
    if (!controller) {
      co_return false;
    }
    auto ensuring = controller->ensureCurrentPrinterData();
    co_return co_await std::move(ensuring);
  }

  // The connection clean-up: the administrator verification and credentials are forgotten.
  void clearAdminCredentials() override { MobileAdminGate::clearCredentials(); }
  // The counter allows overlapping writes: with two running, the end of one leaves 1 and the
  // answer stays true.
  bool isFirmwareWriteActive() const override { return FirmwareWriteActivity::activeCount > 0; }
};

}  // namespace

void registerPhoneSettingsPort() {
  auto &locator = core::ServiceLocator::instance();
  // A repeated call, or one made after another implementation was registered, leaves the existing
  // port in place.
  if (!locator.isRegistered<PhoneSettingsPort>()) {
    locator.put<PhoneSettingsPort>(std::make_unique<PhoneSettingsLink>());
  }
}

}  // namespace phone_settings_link
