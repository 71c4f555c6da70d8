#include "mobile/mobile_registration.h"

#include "core/service_locator.h"
#include "mobile/feasy_ble_native_side.h"
#include "mobile/mobile_controller.h"
#include "transport/phone_shell_handover.h"

#include <QPointer>

namespace mobile_registration {

namespace {

// The hand-over as the link supervision sees it, passed on to the registered
// controller while it exists.
class MobileControllerHandover final : public PhoneShellHandover {
 public:
  explicit MobileControllerHandover(MobileController &controller) : _controller(&controller) {}
  void takeDisconnectedPrinter(const nlohmann::ordered_json &entry) override {
    if (!_controller) {
      throw std::runtime_error("MobileController is not registered");
    }
    _controller->takeDisconnectedPrinter(entry);
  }

 private:
  QPointer<MobileController> _controller;
};

}  // namespace

void registerPhoneControllers() {
  auto &locator = core::ServiceLocator::instance();
  MobileController *controller = locator.tryFind<MobileController>();
  if (!controller) {
    controller = &locator.put<MobileController>(std::make_unique<MobileController>());
  }
  if (!locator.isRegistered<PhoneShellHandover>()) {
    locator.put<PhoneShellHandover>(std::make_unique<MobileControllerHandover>(*controller));
  }
  // The native BLE module's channel: the dashboard's refresh hears its scan through it.
  feasy_ble_native::attach();
}

}  // namespace mobile_registration
