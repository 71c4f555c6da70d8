// The rules on USB printers: device path text, accepted vendor/product pairs, the list
// entries and the port selector, against a backend that reports given devices.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "qvmessage/qv_error_codes.h"
#include "qvmessage/usb_path.h"
#include "qvmessage/usb_port.h"

namespace {

using namespace qvmessage;

// Reports the given devices; opening succeeds unless the device's handle is refused.
class FakeUsbBackend final : public UsbBackend {
 public:
  std::vector<UsbDeviceFacts> devices;
  std::vector<std::string> refused;
  std::vector<std::string> opened;

  std::vector<UsbDeviceFacts> enumerate() override { return devices; }
  std::unique_ptr<UsbDevice> open(const UsbDeviceFacts &device) override {
    opened.push_back(device.handle);
    if (std::find(refused.begin(), refused.end(), device.handle) != refused.end())
      return nullptr;
    return std::make_unique<NullDevice>();
  }

 private:
  struct NullDevice final : UsbDevice {
    int fd() const override { return -1; }
    std::optional<uint8_t> readStatus() override { return std::nullopt; }
    bool awaitTransfersDone(int) override { return true; }
  };
};

UsbDeviceFacts device(uint16_t vid, uint16_t pid, std::string serial, uint32_t port,
                      std::string model = "QV-420") {
  UsbDeviceFacts facts;
  facts.vendorId = vid;
  facts.productId = pid;
  facts.serial = std::move(serial);
  facts.deviceId = "MFG:ZANTOR;MDL:" + model + ";CMD:QVSCRIPT;";
  facts.busNumber = 1;
  facts.deviceAddress = 9;
  facts.portNumber = port;
  facts.handle = "dev" + std::to_string(port);
  return facts;
}

// The list text, or "" when the buffer was left untouched.
std::string list(FakeUsbBackend &backend, int32_t size, int32_t *result = nullptr) {
  std::vector<char> buffer(static_cast<std::size_t>(std::max(size, 0)) + 16, '#');
  buffer.back() = '\0';
  const int32_t r = usb_port::listPrinters(backend, buffer.data(), size);
  if (result)
    *result = r;
  return buffer[0] == '#' ? std::string() : std::string(buffer.data());
}

TEST(UsbPath, IsBuiltFromTheDeviceFacts) {
  EXPECT_EQ(usb_path::devicePath(device(0x0471, 0x0168, "QV00112233", 1)),
            "\\\\?\\usb#vid_0471&pid_0168#QV00112233#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}");
  // No usable serial: the bus and address stand in for it.
  for (const char *serial : {"", "A;B", "A:B", "A#B", "A B", "A,B", "A\x01"}) {
    EXPECT_EQ(usb_path::devicePath(device(0x2a63, 0x0001, serial, 1)),
              "\\\\?\\usb#vid_2a63&pid_0001#1&9#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}")
        << serial;
  }
}

TEST(UsbPath, PairsAreSubstringsAnywhereInThePath) {
  const struct {
    const char *path;
    bool listed;
    bool opened;
  } cases[] = {
      {"\\\\?\\usb#vid_0471&pid_0168#x#{guid}", true, true},
      {"\\\\?\\usb#vid_0471&pid_0003#x#{guid}", true, true},
      {"\\\\?\\usb#vid_03eb&pid_6119#x#{guid}", true, true},
      {"\\\\?\\usb#vid_03eb&pid_0003#x#{guid}", true, true},
      {"\\\\?\\usb#vid_2a63&pid_0001#x#{guid}", true, true},
      {"\\\\?\\usb#vid_2a63&pid_0003#x#{guid}", false, true},
      // Vendor and product are not parsed: the texts may stand in the serial.
      {"\\\\?\\usb#vid_1234&pid_5678#sn471x003#{guid}", true, true},
      {"\\\\?\\usb#vid_0471&pid_5678#x#{guid}", false, false},
      {"\\\\?\\usb#vid_1234&pid_0168#x#{guid}", false, false},
      {"\\\\?\\usb#vid_2a63&pid_0002#x#{guid}", false, false},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(usb_path::acceptedForListing(c.path), c.listed) << c.path;
    EXPECT_EQ(usb_path::acceptedForOpening(c.path), c.opened) << c.path;
  }
}

TEST(UsbPath, SerialSegmentIsBetweenTheTwoHashesBeforeTheGuid) {
  EXPECT_EQ(usb_path::serialSegment(
                "\\\\?\\usb#vid_0471&pid_0168#qv00112233#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}"),
            "qv00112233");
  EXPECT_EQ(
      usb_path::serialSegment("\\\\?\\usb#vid_0471&pid_0168#1&9#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}"),
      "1&9");
  EXPECT_EQ(usb_path::serialSegment("\\\\?\\usb#vid_0471&pid_0168#qv1"), "\\\\?\\usb#vid_0471&pid_0168#qv1");
}

TEST(UsbPath, ModelIsTheDescriptionAfterTheMakersPrefix) {
  EXPECT_EQ(usb_path::modelOf("ZANTORPrinters QV-420"), " QV-420");
  EXPECT_EQ(usb_path::modelOf("ZantoRPrinters QV-420"), " QV-420");
  EXPECT_EQ(usb_path::modelOf("Port ZantoRPrintersQV ZANTORPrinters"), "QV ZANTORPrinters");
  EXPECT_EQ(usb_path::modelOf("QV-420"), "QV-420");
  EXPECT_EQ(usb_path::modelOf("zantorprinters QV"), "zantorprinters QV");
}

TEST(UsbPath, DescriptionComesFromTheDeviceIdModel) {
  UsbDeviceFacts facts = device(0x0471, 0x0168, "S", 1);
  facts.deviceId = "MANUFACTURER:ZANTOR; MODEL: ZANTORPrinters QV-8 ;CLS:PRINTER;";
  EXPECT_EQ(usb_path::portDescription(facts), "ZANTORPrinters QV-8");
  facts.deviceId = "MFG:ZANTOR;CMD:QVSCRIPT;";
  facts.product = "QV Product";
  EXPECT_EQ(usb_path::portDescription(facts), "QV Product");
  facts.product.clear();
  EXPECT_EQ(usb_path::portDescription(facts), std::nullopt);
  facts.deviceId = "MDL:" + std::string(260, 'M') + ";";
  EXPECT_EQ(usb_path::portDescription(facts), std::nullopt);
}

TEST(UsbPath, ListingEntryHasAtLeastThreePortDigits) {
  EXPECT_EQ(usb_path::listingEntry(" QV-420", 1, "qv1"), " QV-420:USB001:qv1;");
  EXPECT_EQ(usb_path::listingEntry("QV", 1234, "s"), "QV:USB1234:s;");
}

TEST(UsbList, ListsAcceptedPrintersWithLowerCasedSerials) {
  FakeUsbBackend backend;
  backend.devices = {device(0x0471, 0x0168, "QV00112233", 1, "ZANTORPrinters QV-420"),
                     device(0x2a63, 0x0003, "HIDDEN", 2),  // opened, never listed
                     device(0x1234, 0x5678, "OTHER", 3),   // not the maker's
                     device(0x2a63, 0x0001, "", 65538, "QV-8")};
  int32_t result = -1;
  EXPECT_EQ(list(backend, 1024, &result), " QV-420:USB001:qv00112233;QV-8:USB002:1&9;");
  EXPECT_EQ(result, 0);
}

TEST(UsbList, DeviceWithoutDescriptionIsNeitherListedNorOpened) {
  FakeUsbBackend backend;
  backend.devices = {device(0x0471, 0x0168, "A", 1)};
  backend.devices[0].deviceId.clear();
  EXPECT_EQ(list(backend, 1024), "");
  std::unique_ptr<UsbDevice> opened;
  EXPECT_EQ(usb_port::openPrinter(backend, 0, opened), QVM_USB_OPEN_FAILED);
  EXPECT_TRUE(backend.opened.empty());
}

TEST(UsbList, TooSmallBufferKeepsTheEntriesThatFitAndReports1005) {
  FakeUsbBackend backend;
  backend.devices = {device(0x0471, 0x0168, "A", 1, "M"), device(0x0471, 0x0168, "B", 2, "M")};
  const std::string first = "M:USB001:a;";
  int32_t result = 0;
  // The first entry and its terminator fit exactly; the second does not.
  EXPECT_EQ(list(backend, static_cast<int32_t>(first.size() + 1), &result), first);
  EXPECT_EQ(result, QVM_BUFFER_TOO_SMALL);
  // Both entries and the terminator fit exactly.
  EXPECT_EQ(list(backend, static_cast<int32_t>(2 * first.size() + 1), &result), first + "M:USB002:b;");
  EXPECT_EQ(result, 0);
  // One byte short for the second entry's terminator.
  EXPECT_EQ(list(backend, static_cast<int32_t>(2 * first.size()), &result), first);
  EXPECT_EQ(result, QVM_BUFFER_TOO_SMALL);
}

TEST(UsbList, BufferIsUntouchedWhenNoEntryIsWritten) {
  for (bool withPrinter : {false, true}) {
    FakeUsbBackend backend;
    if (withPrinter)
      backend.devices = {device(0x0471, 0x0168, "A", 1)};
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    const int32_t result = usb_port::listPrinters(backend, buffer, 4);
    EXPECT_EQ(result, withPrinter ? QVM_BUFFER_TOO_SMALL : 0);
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(8, '#'));
  }
}

TEST(UsbOpen, SelectorPicksThePortNumberOrAny) {
  const struct {
    uint32_t selector;
    const char *opened;  // handle of the device opened, or none
  } cases[] = {
      {0, "dev3"}, {255, "dev3"}, {300, "dev3"}, {7, "dev65543"}, {3, "dev3"}, {4, nullptr}, {254, nullptr},
  };
  for (const auto &c : cases) {
    FakeUsbBackend backend;
    backend.devices = {device(0x1234, 0x5678, "OTHER", 1), device(0x2a63, 0x0003, "A", 3),
                       device(0x0471, 0x0168, "B", 65543)};
    std::unique_ptr<UsbDevice> opened;
    const int32_t result = usb_port::openPrinter(backend, c.selector, opened);
    if (c.opened) {
      EXPECT_EQ(result, 0) << c.selector;
      ASSERT_FALSE(backend.opened.empty());
      EXPECT_EQ(backend.opened.back(), c.opened) << c.selector;
      EXPECT_NE(opened, nullptr);
    } else {
      EXPECT_EQ(result, QVM_USB_OPEN_FAILED) << c.selector;
      EXPECT_TRUE(backend.opened.empty()) << c.selector;
    }
  }
}

TEST(UsbOpen, APrinterThatCannotBeOpenedPassesToTheNext) {
  FakeUsbBackend backend;
  backend.devices = {device(0x0471, 0x0168, "A", 1), device(0x0471, 0x0168, "B", 2)};
  backend.refused = {"dev1"};
  std::unique_ptr<UsbDevice> opened;
  EXPECT_EQ(usb_port::openPrinter(backend, 0, opened), 0);
  EXPECT_EQ(backend.opened, (std::vector<std::string>{"dev1", "dev2"}));
  backend.refused = {"dev1", "dev2"};
  EXPECT_EQ(usb_port::openPrinter(backend, 0, opened), QVM_USB_OPEN_FAILED);
}

}  // namespace
