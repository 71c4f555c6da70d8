// The real backend on this machine: whatever USB printer nodes the kernel has (most
// often none) are listed with their facts, and the library's default is this backend.
#include <gtest/gtest.h>

#include <cstdlib>

#include "qvmessage/qv_message.h"
#include "qvmessage/udev_usb_backend.h"

namespace {

TEST(UdevUsbBackend, ListsOnlyPrinterNodesWithPortNumbers) {
  qvmessage::UdevUsbBackend backend;
  uint32_t previous = 0;
  for (const auto &device : backend.enumerate()) {
    EXPECT_TRUE(device.handle.starts_with("/dev/")) << device.handle;
    EXPECT_GT(device.portNumber, previous);
    previous = device.portNumber;
  }
}

TEST(UdevUsbBackend, OpensDeviceNodesOnly) {
  qvmessage::UdevUsbBackend backend;
  qvmessage::UsbDeviceFacts facts;
  facts.handle = "/tmp/not-a-printer";
  EXPECT_EQ(backend.open(facts), nullptr);
  facts.handle = "/dev/usb/lp-none";
  EXPECT_EQ(backend.open(facts), nullptr);
}

TEST(UdevUsbBackend, IsTheDefault) {
  for (const char *setting : {static_cast<const char *>(nullptr), "real"}) {
    if (setting) {
      ::setenv("QVMESSAGE_USB_BACKEND", setting, 1);
    } else {
      ::unsetenv("QVMESSAGE_USB_BACKEND");
    }
    char list[1024] = {};
    EXPECT_EQ(QV_GetAllPrinterUSBInfo(list, sizeof list), 0);
    qvmessage::UdevUsbBackend backend;
    if (backend.enumerate().empty()) {
      EXPECT_STREQ(list, "");
    }
  }
  ::unsetenv("QVMESSAGE_USB_BACKEND");
}

}  // namespace
