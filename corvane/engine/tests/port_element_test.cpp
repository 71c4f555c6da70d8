/*
 * Checks how a port element is removed in a simulated Windows: USB ports lose their device nodes,
 * monitor ports lose their registry key, and on newer releases a sweep of absent printer devices
 * follows. The tests plant nodes and registry values through the fixture, run one removal or
 * sweep, and compare what is left. Without a call of MakeWindows the code runs as a 32-bit process
 * on 64-bit Windows, where device removal needs a helper program. Log lines prove which path ran,
 * so changing a message text in the engine breaks tests here.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "analysis/port_element.h"
#include "device_removal_fixture.h"

namespace engine_test {
namespace port_element_test {

// Ends in a backslash, so a monitor name can be appended directly; "\Ports\" and the port name
// follow it.
constexpr const char *kMonitorPorts = "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\";
constexpr const char *kFirmMonitor = "Tavrine Scientific Port";
constexpr const char16_t *kPrinterNode = u"USBPRINT\\ZantorZT410A1\\1";

class PortElementTest : public DeviceRemovalFixture {
 protected:
  // Writing one value is enough to create the port's key. The tests look at the key's existence
  // and do not read the host name back.
  void AddMonitorPort(const std::string &monitor, const std::string &port) {
    SetString(win::HKEY_LOCAL_MACHINE, kMonitorPorts + monitor + "\\Ports\\" + port, "HostName", "10.0.0.7");
  }
  bool MonitorPortExists(const std::string &monitor, const std::string &port) {
    return RegistryKeyExists(win::HKEY_LOCAL_MACHINE,
                             OString((kMonitorPorts + monitor + "\\Ports\\" + port).c_str()), 0);
  }
  // Builds a new element for each removal, so nothing is carried over from an earlier call.
  // Without a monitor name the port can be handled by its own name alone, as for USB001.
  bool RemovePort(const char *port, const char *monitor = "") {
    PortElement element{OString(port)};
    element.SetMonitorName(OString(monitor));
    return element.Remove();
  }
};

TEST_F(PortElementTest, UsbPortNamesAreUsbAndThreeDigitsWithTheirCase) {
  const struct {
    const char *name;
    // The pattern may stand anywhere in the name, so MYUSB123X passes; usb001 fails on its case
    // and USB01 on its two digits.
    bool usb;
  } cases[] = {{"USB001", true}, {"MYUSB123X", true}, {"usb001", false}, {"USB01", false}, {"", false}};
  for (const auto &c : cases) {
    EXPECT_EQ(c.usb, IsUsbPortName(OString(c.name))) << c.name;
    EXPECT_EQ(!c.usb, IsNotUsbPortName(OString(c.name))) << c.name;
  }
  PortElement port{OString("TVS_1")};
  EXPECT_EQ("port#TVS_1", Narrow(port.GetKey()));
  EXPECT_FALSE(port.IsTavrinePort());
  // The monitor's name decides, not the port's, and its case does not matter. Before a monitor
  // name is set the answer is false.
  port.SetMonitorName(OString("TAVRINE Scientific Port"));
  EXPECT_TRUE(port.IsTavrinePort());
  port.SetMonitorName(OString("Standard TCP/IP Port"));
  EXPECT_FALSE(port.IsTavrinePort());
}

TEST_F(PortElementTest, EveryDeviceNodeOfTheUsbPortGoesAndAGoneOneCountsAsRemoved) {
  MakeWindows(kWindows10x86);
  AddNode(kPrinterNode, win::GUID_DEVCLASS_PRINTER, u"USB001");
  // The absent node with the port in lower case must go too: nodes are matched to the port without
  // regard to case, although IsUsbPortName would reject "usb001".
  AddNode(u"USBPRINT\\ZantorZT410A1\\2", win::GUID_DEVCLASS_PRINTER, u"usb001", {}, false);
  AddNode(u"USBPRINT\\Other\\1", win::GUID_DEVCLASS_PRINTER, u"USB002");
  EXPECT_TRUE(RemovePort("USB001"));
  EXPECT_EQ(std::vector<std::string>{"USBPRINT\\Other\\1"}, NodeIds());
  EXPECT_TRUE(Logged("PortElement::RemoveUSBPort: Calling SetupDiRemoveDevice on portName: usb001"));
  EXPECT_TRUE(Logged("PortElement::RemoveUSBPort: Not removing portName: USB002"));
  // Nothing of the port is left: still removed.
  EXPECT_TRUE(RemovePort("USB001"));
  EXPECT_EQ(std::vector<std::string>{"USBPRINT\\Other\\1"}, NodeIds());
}

TEST_F(PortElementTest, TheFirstDeviceThatCannotBeRemovedEndsTheRemoval) {
  // In a 32-bit process on 64-bit Windows every device removal fails.
  AddNode(kPrinterNode, win::GUID_DEVCLASS_PRINTER, u"USB001");
  AddNode(u"USBPRINT\\ZantorZT410A1\\2", win::GUID_DEVCLASS_PRINTER, u"USB001");
  // Calls the in-process removal directly, so Remove has no chance to hand the work to a helper.
  // Both nodes must survive the failure.
  EXPECT_FALSE(PortElement(OString("USB001")).RemoveUSBPort());
  EXPECT_TRUE(Logged("PortElement::RemoveUSBPort: SetupDiRemoveDevice failed on portNameUSB001"));
  EXPECT_EQ((std::vector<std::string>{"USBPRINT\\ZantorZT410A1\\1", "USBPRINT\\ZantorZT410A1\\2"}),
            NodeIds());
}

TEST_F(PortElementTest, UnderWow64ThePortHelperRemovesTheDeviceAndThePhantoms) {
  InstallHelper();
  AddNode(kPrinterNode, win::GUID_DEVCLASS_PRINTER, u"USB001");
  EXPECT_TRUE(RemovePort("USB001"));
  // The helper is a separate program that writes its own records, so both runs must be waited for
  // before they are read.
  ASSERT_TRUE(WaitForRecords("wendlor64", 2));
  std::vector<std::string> arguments;
  for (const auto &run : HelperRuns()) {
    arguments.push_back(run.arguments);
  }
  // Sorted because the order of the two runs is not part of the check: "-r" with the port removes
  // the device, "-p" sweeps the phantoms.
  std::sort(arguments.begin(), arguments.end());
  EXPECT_EQ((std::vector<std::string>{"-p", "-r USB001"}), arguments);
  EXPECT_TRUE(NodeIds().empty());
  // The helper did the device work: nothing was tried in this 32-bit process.
  EXPECT_FALSE(Logged("PortElement::RemoveUSBPort"));
  EXPECT_FALSE(Logged("PortElement::CleanPhantomDevNodes"));
}

TEST_F(PortElementTest, WithoutTheHelperUnderWow64ThePhantomSweepFailsWithItsError) {
  AddNode(u"USBPRINT\\Gone\\1", win::GUID_DEVCLASS_PRINTER, u"USB003", {}, false);
  AddMonitorPort(kFirmMonitor, "TVS_10.0.0.7");
  // The port's own key was deleted, so the result is true even though the sweep after it failed;
  // the sweep does not enter the result.
  EXPECT_TRUE(RemovePort("TVS_10.0.0.7", kFirmMonitor));
  EXPECT_TRUE(
      Logged("PortElement::CleanPhantomDevNodes: Error removing phantom. GetLastError: "
             "0xE0000235(ERROR_IN_WOW64)"));
  EXPECT_EQ(std::vector<std::string>{"USBPRINT\\Gone\\1"}, NodeIds());
}

TEST_F(PortElementTest, MonitorPortsLeaveTheirKeyAndWindows8SweepsPhantomsAfterwards) {
  const struct {
    const char *name;
    WindowsRelease windows;
    // The result follows this flag alone, while the sweep follows the Windows release: the second
    // row fails to remove the port and is swept all the same.
    bool portKeyExists;
    bool removed;
    bool sweep;  // the phantoms and counters are cleaned up
  } cases[] = {
      {"Windows 10, the port's key", kWindows10x86, true, true, true},
      {"Windows 10, no key of the port", kWindows10x86, false, false, true},
      {"Windows 7, the port's key", kWindows7x86, true, true, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    MakeWindows(c.windows);
    // The neighbour is there in each row. It keeps the monitor's Ports key in existence when the
    // port itself is missing, and its survival shows that just the one port was deleted.
    AddMonitorPort(kFirmMonitor, "TVS_10.0.0.8");
    if (c.portKeyExists) {
      AddMonitorPort(kFirmMonitor, "TVS_10.0.0.7");
    }
    AddNode(u"USBPRINT\\Gone\\1", win::GUID_DEVCLASS_PRINTER, u"USB003", {}, false);
    SetString(win::HKEY_CURRENT_USER, "Printers\\ConvertUserDevModesCount", "TVS_10.0.0.7", "1");
    EXPECT_EQ(c.removed, RemovePort("TVS_10.0.0.7", kFirmMonitor));
    EXPECT_FALSE(MonitorPortExists(kFirmMonitor, "TVS_10.0.0.7"));
    EXPECT_TRUE(MonitorPortExists(kFirmMonitor, "TVS_10.0.0.8"));
    EXPECT_TRUE(Logged("PortElement::Remove: Removing Tavrine port"));
    // Comparing with the flag checks both directions: on Windows 7 the absent node and the user's
    // value must still be there.
    EXPECT_EQ(c.sweep, NodeIds().empty());
    EXPECT_EQ(c.sweep, ValueNames(win::HKEY_CURRENT_USER, "Printers\\ConvertUserDevModesCount").empty());
    EXPECT_EQ(c.sweep, Logged("PortElement::CleanPhantomPrinterEnums: Called"));
  }
}

TEST_F(PortElementTest, ThePhantomSweepTakesPrinterDevicesAndLeavesOtherUsbDevices) {
  MakeWindows(kWindows10x86);
  const std::u16string printerClass = u"USB\\Class_07&SubClass_01";
  AddNode(u"USBPRINT\\Gone\\1", win::GUID_DEVCLASS_PRINTER, u"USB003", {}, false);
  AddNode(u"USBPRINT\\Here\\1", win::GUID_DEVCLASS_PRINTER, u"USB004");
  AddNode(u"WSDPRINT\\Gone\\1", win::GUID_DEVCLASS_PNPPRINTERS, u"", {}, false);
  AddNode(u"USB\\VID_0A5F&PID_0001\\1", win::GUID_DEVCLASS_USB, u"", {printerClass, u"USB\\Class_07"}, false);
  AddNode(u"USB\\VID_0781&PID_5567\\1", win::GUID_DEVCLASS_USB, u"", {u"USB\\Class_08&SubClass_06"}, false);
  AddNode(u"USB\\VID_046D&PID_C31C\\1", win::GUID_DEVCLASS_USB, u"", {u"USB\\Class_03"}, false);
  AddNode(u"USB\\VID_0A5F&PID_0002\\1", win::GUID_DEVCLASS_PORTS, u"", {printerClass}, false);
  // Has the same device class and interface as PID_0004 below, but no USB printer node under it,
  // so it must stay.
  AddNode(u"USB\\VID_22B8&PID_2E82\\1", win::GUID_DEVCLASS_PORTS, u"", {u"USB\\Class_FF"}, false);
  AddNode(u"SWD\\PRINTENUM\\{0A1B}", win::GUID_DEVCLASS_PORTS, u"", {}, false);
  // A printer with a vendor-class interface is known by the USB printer node below it.
  AddNode(u"USB\\VID_0A5F&PID_0003\\1", win::GUID_DEVCLASS_USB, u"", {u"USB\\Class_FF"}, false);
  AddNode(u"USBPRINT\\Vendor\\1", win::GUID_DEVCLASS_PRINTER, u"USB005", {}, false,
          u"USB\\VID_0A5F&PID_0003\\1");
  AddNode(u"USB\\VID_0A5F&PID_0004\\1", win::GUID_DEVCLASS_PORTS, u"", {u"USB\\Class_FF"}, false);
  AddNode(u"USBPRINT\\Vendor\\2", win::GUID_DEVCLASS_PRINTER, u"USB006", {}, false,
          u"USB\\VID_0A5F&PID_0004\\1");

  PortElement port{OString("TVS_10.0.0.7")};
  // The sweep is not tied to the element's own port, which no node here uses. Of 13 nodes one is
  // present and three absent ones show no link to a printer, which leaves 9 to remove.
  EXPECT_EQ(9, port.CleanPhantomDevNodes());
  EXPECT_EQ((std::vector<std::string>{"USBPRINT\\Here\\1", "USB\\VID_046D&PID_C31C\\1",
                                      "USB\\VID_0781&PID_5567\\1", "USB\\VID_22B8&PID_2E82\\1"}),
            NodeIds());
  EXPECT_TRUE(Logged("PortElement::CleanPhantomDevNodes found phantom"));
  // Either spelling is accepted, because the instance id may be reported in upper case.
  EXPECT_TRUE(
      Logged("PortElement::CleanPhantomDevNodes: Calling SetupDiCallClassInstaller with DIF_REMOVE on "
             "phantom name: USBPRINT\\GONE\\1") ||
      Logged("PortElement::CleanPhantomDevNodes: Calling SetupDiCallClassInstaller with DIF_REMOVE on "
             "phantom name: USBPRINT\\Gone\\1"));
  EXPECT_TRUE(Logged("PortElement::CleanPhantomPrinterEnums found phantom"));
  EXPECT_TRUE(Logged(" successfully removed with SetupDiCallClassInstaller(DIF_REMOVE)"));
}

TEST_F(PortElementTest, UserValuesMatchAsConnectionsAndBeforeACommaIgnoringCase) {
  const std::string key = "Printers\\ConvertUserDevModesCount";
  for (const char *name : {"\\\\srv\\Office,winspool", "Office", "OFFICE,x", ",Office", "Officer",
                           "\\\\srv\\Other", "\\\\Office"}) {
    SetString(win::HKEY_CURRENT_USER, key, name, "1");
  }
  OStringArray hives;
  GetUserHiveNames(hives);
  // With no hive the loop would do nothing, and the failure would show up later as values left
  // over.
  ASSERT_GT(hives.GetSize(), 0);
  for (int i = 0; i < hives.GetSize(); ++i) {
    DeleteMatchingUserValues(hives[i] + "\\" + key.c_str(), OString("Office"));
  }
  // The text before the comma must equal the name or be a connection to it: \\srv\Office,winspool
  // goes. ",Office" has nothing before its comma, and "\\Office" lacks a server in front of the
  // share.
  EXPECT_EQ((std::vector<std::string>{",Office", "Officer", "\\\\Office", "\\\\srv\\Other"}),
            ValueNames(win::HKEY_CURRENT_USER, key));
}

TEST_F(PortElementTest, PlugAndPlayPrintersArePresentDevicesWithAReadablePort) {
  AddNode(kPrinterNode, win::GUID_DEVCLASS_PRINTER, u"USB001");
  AddNode(u"USBPRINT\\Gone\\1", win::GUID_DEVCLASS_PRINTER, u"USB002", {}, false);
  AddNode(u"USBPRINT\\Long\\1", win::GUID_DEVCLASS_PRINTER, u"USB003");
  AddNode(u"LPTENUM\\ZantorZT410A1\\1", win::GUID_DEVCLASS_PRINTER, u"");
  // A port name over 4096 bytes is not read.
  {
    RegistryKey hardware(2);
    ASSERT_TRUE(hardware.Open(win::HKEY_LOCAL_MACHINE,
                              OString(win::sim::DeviceManager::DeviceKeyPath(u"USBPRINT\\Long\\1").c_str())));
    // Registry text takes two bytes a character, so 2100 characters make 4200 bytes, over the
    // limit.
    ASSERT_TRUE(hardware.SetString(OString("PortName"), OString(std::string(2100, 'P').c_str())));
  }
  SetString(win::HKEY_LOCAL_MACHINE,
            win::Utf16ToUtf8(win::sim::DeviceManager::DeviceKeyPath(u"LPTENUM\\ZantorZT410A1\\1")),
            "PortName", "LPT1:", 2);

  // Starts false to show that the search itself sets it.
  std::atomic<bool> keepGoing{false};
  std::vector<std::unique_ptr<PNP_Printer>> found;
  FindPnpPrinters(keepGoing, found, true);
  EXPECT_TRUE(keepGoing);
  // Four nodes give one printer: one is absent, one has an unreadable port name, and the LPT one
  // was not asked for.
  ASSERT_EQ(1u, found.size());
  EXPECT_EQ(1, found[0]->number);
  EXPECT_EQ("USB001", Narrow(found[0]->portName));
  EXPECT_EQ("USBPRINT\\ZantorZT410A1", Narrow(found[0]->hardwareId));
  EXPECT_EQ("Device USBPRINT\\ZantorZT410A1\\1", Narrow(found[0]->description));
  // The automatic detection asks for LPT printers next, into the same list.
  FindPnpPrinters(keepGoing, found, false);
  ASSERT_EQ(2u, found.size());
  EXPECT_EQ("LPT1:", Narrow(found[1]->portName));
}

}  // namespace port_element_test
}  // namespace engine_test
