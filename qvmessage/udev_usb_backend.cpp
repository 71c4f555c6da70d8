#include "qvmessage/udev_usb_backend.h"

#include <fcntl.h>
#include <libudev.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

#include "qvmessage/fd_io.h"
#include "qvmessage/unique_fd.h"

namespace qvmessage {
namespace {

struct UdevDeleter {
  void operator()(udev *u) const { udev_unref(u); }
  void operator()(udev_enumerate *e) const { udev_enumerate_unref(e); }
  void operator()(udev_device *d) const { udev_device_unref(d); }
};
template <typename T>
using UdevPtr = std::unique_ptr<T, UdevDeleter>;

std::string attribute(udev_device *device, const char *name) {
  const char *value = device ? udev_device_get_sysattr_value(device, name) : nullptr;
  if (!value)
    return {};
  std::string text(value);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
    text.pop_back();
  return text;
}

template <typename T>
T number(const std::string &text, int base, T fallback) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return error == std::errc() && end == text.data() + text.size() ? value : fallback;
}

// "lp3" gives 3; none for names of other forms.
std::optional<uint32_t> printerMinor(std::string_view sysname) {
  if (!sysname.starts_with("lp") || sysname.size() == 2)
    return std::nullopt;
  uint32_t minor = 0;
  const auto [end, error] = std::from_chars(sysname.data() + 2, sysname.data() + sysname.size(), minor);
  if (error != std::errc() || end != sysname.data() + sysname.size())
    return std::nullopt;
  return minor;
}

class UdevUsbDevice final : public UsbDevice {
 public:
  explicit UdevUsbDevice(UniqueFd fd) : _fd(std::move(fd)) {}

  int fd() const override { return _fd.get(); }

  std::optional<uint8_t> readStatus() override {
    int status = 0;
    if (::ioctl(_fd.get(), LPGETSTATUS, &status) != 0)
      return std::nullopt;
    return static_cast<uint8_t>(status & 0xff);
  }

  // The printer driver signals POLLOUT once its last transfer has completed (or the
  // printer is out of paper), and a hang-up once the printer is unplugged, which
  // also ends the transfer it had under way.
  bool awaitTransfersDone(int stallMs) override {
    short revents = 0;
    const fd_io::Wait wait = fd_io::waitFor(_fd.get(), POLLOUT, stallMs, &revents);
    return wait == fd_io::Wait::Ready && (revents & POLLOUT) && !(revents & (POLLHUP | POLLERR));
  }

 private:
  UniqueFd _fd;
};

}  // namespace

std::vector<UsbDeviceFacts> UdevUsbBackend::enumerate() {
  std::vector<UsbDeviceFacts> devices;
  UdevPtr<udev> context(udev_new());
  if (!context)
    return devices;
  UdevPtr<udev_enumerate> walk(udev_enumerate_new(context.get()));
  if (!walk || udev_enumerate_add_match_subsystem(walk.get(), "usbmisc") < 0 ||
      udev_enumerate_scan_devices(walk.get()) < 0) {
    return devices;
  }
  udev_list_entry *entry = nullptr;
  udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(walk.get())) {
    UdevPtr<udev_device> node(udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
    if (!node)
      continue;
    const char *sysname = udev_device_get_sysname(node.get());
    const char *devnode = udev_device_get_devnode(node.get());
    const auto minor = sysname ? printerMinor(sysname) : std::nullopt;
    if (!minor || !devnode)
      continue;
    // Parents belong to the child and are not unreferenced separately.
    udev_device *interface =
        udev_device_get_parent_with_subsystem_devtype(node.get(), "usb", "usb_interface");
    udev_device *usb = udev_device_get_parent_with_subsystem_devtype(node.get(), "usb", "usb_device");
    if (!usb)
      continue;
    UsbDeviceFacts facts;
    facts.vendorId = number<uint16_t>(attribute(usb, "idVendor"), 16, 0);
    facts.productId = number<uint16_t>(attribute(usb, "idProduct"), 16, 0);
    facts.serial = attribute(usb, "serial");
    facts.product = attribute(usb, "product");
    facts.busNumber = number<int>(attribute(usb, "busnum"), 10, 0);
    facts.deviceAddress = number<int>(attribute(usb, "devnum"), 10, 0);
    facts.deviceId = attribute(interface, "ieee1284_id");
    facts.portNumber = *minor + 1;
    facts.handle = devnode;
    devices.push_back(std::move(facts));
  }
  std::sort(devices.begin(), devices.end(),
            [](const auto &a, const auto &b) { return a.portNumber < b.portNumber; });
  return devices;
}

std::unique_ptr<UsbDevice> UdevUsbBackend::open(const UsbDeviceFacts &device) {
  if (!device.handle.starts_with("/dev/"))
    return nullptr;
  // The printer driver lets one process at a time have the node open.
  UniqueFd fd(::open(device.handle.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!fd.valid())
    return nullptr;
  return std::make_unique<UdevUsbDevice>(std::move(fd));
}

}  // namespace qvmessage
