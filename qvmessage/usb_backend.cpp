#include "qvmessage/usb_backend.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "qvmessage/sim_usb_backend.h"
#include "qvmessage/udev_usb_backend.h"

namespace qvmessage {
namespace {

// Stands in for a misspelt backend setting, so that a test set-up never falls
// through to real devices.
class NoUsbBackend final : public UsbBackend {
 public:
  std::vector<UsbDeviceFacts> enumerate() override { return {}; }
  std::unique_ptr<UsbDevice> open(const UsbDeviceFacts &) override { return nullptr; }
};

}  // namespace

std::unique_ptr<UsbBackend> makeUsbBackend() {
  const char *setting = std::getenv("QVMESSAGE_USB_BACKEND");
  const std::string_view value = setting ? setting : "";
  if (value.empty() || value == "real")
    return std::make_unique<UdevUsbBackend>();
  if (value.starts_with("sim:") && value.size() > 4)
    return std::make_unique<SimUsbBackend>(std::string(value.substr(4)));
  static std::atomic<bool> warned{false};
  if (!warned.exchange(true)) {
    std::fprintf(stderr, "QVMessage: unknown QVMESSAGE_USB_BACKEND value, no USB printer is listed\n");
  }
  return std::make_unique<NoUsbBackend>();
}

}  // namespace qvmessage
