/*
 * Exercises the simulated device tree, driver store and the printer queues that follow from them,
 * mostly through the SetupAPI, spooler and registry calls a program would use. A typical test
 * writes a driver package to the simulated disk, plugs in a device, makes the call under test and
 * reads the outcome back. The fixture starts with a 64-bit program and a queue delay of 5000 ms on
 * a manual clock, and tests that need another machine call Make again. DeviceManager and
 * DriverStore are created anew for each use, so what they change has to live in the system.
 */
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "foundation/tests/test_paths.h"
#include "platform/linux/sim_devices.h"
#include "platform/linux/sim_driver_store.h"
#include "platform/linux/sim_spooler.h"
#include "platform/tests/sim_fixture.h"

namespace win::sim::testing {
namespace {

// A small but complete printer INF. The model line ties the description to the hardware id, the
// install section names the three files that WritePackage creates, and the provider is resolved
// through the strings section. The version and names are compared literally in the tests below, so
// a change here must be made there too.
constexpr const char *kDevicesInf =
    "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Printer\r\nProvider=%Firm%\r\n"
    "DriverVer=03/01/2024,2.1.7.0\r\n\r\n"
    "[Manufacturer]\r\nZantor=Zantor,NTamd64\r\n\r\n"
    "[Zantor.NTamd64]\r\n\"ZT410\" = ZT410.Install, USBPRINT\\ZantorZT410A1\r\n\r\n"
    "[ZT410.Install]\r\nCopyFiles=ZT410.Files\r\nDriverFile=ZT410.DLL\r\nDataFile=ZT410.GPD\r\n"
    "ConfigFile=ZT410UI.DLL\r\n\r\n"
    "[ZT410.Files]\r\nZT410.DLL\r\nZT410.GPD\r\nZT410UI.DLL\r\n\r\n"
    "[Strings]\r\nFirm=\"Tavrine Scientific\"\r\n";
// WritePackage creates the files under the host folder for this same simulated path.
constexpr const char16_t *kDevicesPackageInf = u"C:\\Package\\x64\\Zantor.inf";
// Three parts joined by backslashes: enumerator, device and instance. Tests look the device up by
// the whole text and filter lists by the first part.
constexpr const char16_t *kZt410Instance = u"USBPRINT\\ZantorZT410A1\\7&2E0BC1F4&0&USB001";

class SimDevicesTest : public SimFixture {
 protected:
  // The base fixture is set up first; Make then replaces its system with one that has the settings
  // these tests need.
  void SetUp() override {
    SimFixture::SetUp();
    Make(64, 5000);
  }

  // The clock belongs to the system, so each newly made system needs its own ManualClock. An empty
  // publisher answer stands for a package from an untrusted publisher being refused, "install" for
  // it being accepted.
  void Make(int programBits, DWORD delayMs, const std::string &publisherAnswer = std::string()) {
    MachineDescription machine;
    machine.services = {{.name = "Spooler", .state = SERVICE_RUNNING}};
    machine.programBits = programBits;
    machine.pnpQueueDelayMs = delayMs;
    machine.untrustedPublisherAnswer = publisherAnswer;
    MakeSystem(machine);
    clock_ = std::make_shared<ManualClock>();
    system_->SetClock(clock_);
  }

  // Writes the package straight to the host folder. The driver files hold only a short text, which
  // is enough here because the tests look at names and places and not at contents.
  void WritePackage(bool signedByPublisher) {
    std::string folder = system_->HostPath(u"C:\\Package\\x64");
    std::filesystem::create_directories(folder);
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before anything can read the package.
    std::ofstream(folder + "/Zantor.inf", std::ios::binary) << kDevicesInf;
    for (const char *file : {"ZT410.DLL", "ZT410.GPD", "ZT410UI.DLL"}) {
      std::ofstream(folder + "/" + file, std::ios::binary) << "MZ " << file;
    }
    if (signedByPublisher) {
      // copy_file throws when the target exists, so a signed package can be written only once in
      // the same root.
      std::filesystem::copy_file(std::string(corvane_test::PlatformTestDataDir()) + "/TavrinePublisher.cer",
                                 folder + "/TavrinePublisher.cer");
    }
  }

  // Plugs in a device that still waits for its installation to finish and passes no port name. The
  // returned node is the manager's version, with devInst and any driver it found filled in. A
  // failure is recorded without ending the test, as a helper that returns a value cannot use
  // ASSERT.
  DeviceNode Plug(const std::u16string &instance, std::vector<std::u16string> ids, const GUID &cls,
                  const std::u16string &description = u"USB Printing Support") {
    DeviceNode node, made;
    node.instanceId = instance;
    node.hardwareIds = std::move(ids);
    node.classGuid = cls;
    node.description = description;
    node.configFlags = CONFIGFLAG_FINISH_INSTALL;
    EXPECT_TRUE(DeviceManager(ContextOf()).Plug(node, std::u16string(), made)) << LastError();
    return made;
  }

  // The devices of a set: instance id, first hardware id, description, PortName.
  struct Listed {
    std::u16string instance, hardwareId, description, port;
  };
  // Reads the devices as a program would: open a set, enumerate until the call fails, then look up
  // each device's id, properties and port. Flags without DIGCF_PRESENT also bring in unplugged
  // devices.
  std::vector<Listed> List(const GUID *cls, const char16_t *enumerator, DWORD flags) {
    std::vector<Listed> listed;
    HDEVINFO set = setupApi().SetupDiGetClassDevsW(cls, enumerator, nullptr, flags);
    EXPECT_NE(reinterpret_cast<HDEVINFO>(INVALID_HANDLE_VALUE), set);
    SP_DEVINFO_DATA device;
    for (DWORD i = 0; setupApi().SetupDiEnumDeviceInfo(set, i, &device); ++i) {
      Listed item;
      WCHAR id[200] = {};
      EXPECT_EQ(CR_SUCCESS, setupApi().CM_Get_Device_IDW(device.DevInst, id, 200, 0));
      item.instance = id;
      item.hardwareId = Property(set, device, SPDRP_HARDWAREID);
      item.description = Property(set, device, SPDRP_DEVICEDESC);
      HKEY key = setupApi().SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
      // This call reports failure with INVALID_HANDLE_VALUE and not with null. A device without a
      // key or a PortName is still listed, with an empty port.
      if (key != reinterpret_cast<HKEY>(INVALID_HANDLE_VALUE)) {
        WCHAR port[64] = {};
        // The registry counts bytes: 64 characters are 128 bytes.
        DWORD size = sizeof port, type = 0;
        if (registry().RegQueryValueExW(key, u"PortName", nullptr, &type, reinterpret_cast<BYTE *>(port),
                                        &size) == ERROR_SUCCESS) {
          item.port = port;
        }
        registry().RegCloseKey(key);
      }
      listed.push_back(item);
    }
    // Tells the normal end of the list from a real failure. It must come before the set is
    // destroyed, while the last error is still that of the enumeration.
    EXPECT_EQ(ERROR_NO_MORE_ITEMS, LastError());
    setupApi().SetupDiDestroyDeviceInfoList(set);
    return listed;
  }

  // A text property read as callers do: the size first, then the text.
  std::u16string Property(HDEVINFO set, SP_DEVINFO_DATA &device, DWORD property) {
    DWORD required = 0, type = 0;
    // The size query is meant to fail for want of room. Success or any other error means that
    // there is no text to read, which "(none)" makes visible in a comparison.
    if (setupApi().SetupDiGetDeviceRegistryPropertyW(set, &device, property, &type, nullptr, 0, &required) ||
        LastError() != ERROR_INSUFFICIENT_BUFFER) {
      return u"(none)";
    }
    std::vector<BYTE> bytes(required);
    EXPECT_TRUE(setupApi().SetupDiGetDeviceRegistryPropertyW(set, &device, property, &type, bytes.data(),
                                                             required, &required));
    // Stops at the first terminator, so a list of hardware ids yields its first id.
    return std::u16string(reinterpret_cast<const char16_t *>(bytes.data()));
  }

  // Returns name and port of each local queue. The first call only asks for the size, and its
  // result is ignored because it may fail for lack of a buffer.
  std::vector<std::pair<std::u16string, std::u16string>> Printers() {
    DWORD needed = 0, count = 0;
    spooler().EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
    // The extra byte keeps the vector from being empty, and its pointer usable, when there are no
    // printers.
    std::vector<BYTE> buffer(needed + 1);
    EXPECT_TRUE(
        spooler().EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed, &needed, &count));
    std::vector<std::pair<std::u16string, std::u16string>> printers;
    for (DWORD i = 0; i < count; ++i) {
      const auto &p = reinterpret_cast<const PRINTER_INFO_2W *>(buffer.data())[i];
      // Queues made for plugged devices carry the name of their driver, and this is checked for
      // each one listed.
      EXPECT_EQ(std::u16string(p.pPrinterName), std::u16string(p.pDriverName));
      // The texts lie inside the local buffer, so they are copied into strings before it goes
      // away.
      printers.emplace_back(p.pPrinterName, p.pPortName);
    }
    return printers;
  }

  SimContext &ContextOf() { return system_->Context(); }
  std::shared_ptr<ManualClock> clock_;
};

TEST_F(SimDevicesTest, PluggedDeviceIsListedPresentAndBecomesAPhantomWhenUnplugged) {
  DeviceNode node = Plug(kZt410Instance, {u"USBPRINT\\ZantorZT410A1", u"ZantorZT410A1"}, GUID_DEVCLASS_USB);
  // A second device whose enumerator is USB. It shows that a filter for USBPRINT leaves it out,
  // and that "usb" finds it, whatever the case, without also matching USBPRINT.
  Plug(u"USB\\VID_1234&PID_0001\\5&1", {u"USB\\VID_1234&PID_0001"}, GUID_DEVCLASS_USB, u"Composite");

  auto present = List(nullptr, u"USBPRINT", DIGCF_PRESENT | DIGCF_ALLCLASSES);
  ASSERT_EQ(1u, present.size());
  EXPECT_EQ(std::u16string(kZt410Instance), present[0].instance);
  EXPECT_EQ(u"USBPRINT\\ZantorZT410A1", present[0].hardwareId);
  EXPECT_EQ(u"USB Printing Support", present[0].description);
  EXPECT_EQ(u"USB001", present[0].port);
  // The enumerator is the first part of the instance id, whole.
  EXPECT_EQ(1u, List(nullptr, u"usb", DIGCF_PRESENT | DIGCF_ALLCLASSES).size());
  // No flags and a class: both devices are counted, since both were plugged in under the USB
  // class.
  EXPECT_EQ(2u, List(&GUID_DEVCLASS_USB, nullptr, 0).size());
  EXPECT_EQ(0u, List(&GUID_DEVCLASS_PRINTER, nullptr, 0).size());
  ULONG status = 0, problem = 0;
  EXPECT_EQ(CR_SUCCESS, setupApi().CM_Get_DevNode_Status(&status, &problem, node.devInst, 0));

  ASSERT_TRUE(DeviceManager(ContextOf()).Unplug(kZt410Instance));
  EXPECT_TRUE(List(nullptr, u"USBPRINT", DIGCF_PRESENT | DIGCF_ALLCLASSES).empty());
  // Without DIGCF_PRESENT the unplugged device is still found, and its stored port name has
  // survived.
  auto all = List(nullptr, u"USBPRINT", DIGCF_ALLCLASSES);
  ASSERT_EQ(1u, all.size());
  EXPECT_EQ(u"USB001", all[0].port);
  // The old device number no longer leads to a present device, which is how a caller recognises a
  // phantom.
  EXPECT_EQ(CR_NO_SUCH_DEVINST, setupApi().CM_Get_DevNode_Status(&status, &problem, node.devInst, 0));
  // The USB Monitor's port follows the device.
  EXPECT_TRUE(DeviceManager(ContextOf()).PresentPorts(u"USBPRINT").empty());
  // Plugged in again, it keeps its port; a second printer gets the next one.
  Plug(kZt410Instance, {}, GUID_DEVCLASS_USB);
  // The first device was given no hardware ids this time, so it comes back on the strength of its
  // instance id alone.
  Plug(u"USBPRINT\\ZantorZT230\\7&1&0&USB002", {u"USBPRINT\\ZantorZT230"}, GUID_DEVCLASS_USB);
  EXPECT_EQ((std::vector<std::u16string>{u"USB001", u"USB002"}),
            DeviceManager(ContextOf()).PresentPorts(u"USBPRINT"));
}

// A serial or parallel port of the Ports class is listed with the Local Port monitor, as
// its class installer does on Windows (a Bluetooth link's COM port is a printer port like
// COM1); a port listed before keeps its settings, and other classes add none.
TEST_F(SimDevicesTest, ASerialOrParallelPortDeviceBecomesALocalPrinterPort) {
  // Collects the ports that belong to the Local Port monitor, leaving out those of other monitors.
  auto localPorts = [&] {
    std::vector<std::u16string> names;
    DWORD needed = 0, count = 0;
    spooler().EnumPortsW(nullptr, 2, nullptr, 0, &needed, &count);
    // Made of 64-bit words so that the structures, which hold pointers, are suitably aligned. The
    // division is rounded up by adding one: 20 bytes needed give 3 words.
    std::vector<std::uint64_t> buffer(needed / 8 + 1);
    auto *bytes = reinterpret_cast<BYTE *>(buffer.data());
    EXPECT_TRUE(spooler().EnumPortsW(nullptr, 2, bytes, needed, &needed, &count));
    for (DWORD i = 0; i < count; ++i) {
      const auto &port = reinterpret_cast<const PORT_INFO_2W *>(bytes)[i];
      if (std::u16string(port.pMonitorName) == u"Local Port") {
        names.push_back(port.pPortName);
      }
    }
    return names;
  };
  struct Case {
    const char *name;
    const char16_t *instance;
    GUID cls;
    const char16_t *port;
    const char16_t *listedAs;  // null: no Local Port of that name afterwards
  };
  const Case cases[] = {
      {"a Bluetooth link's serial port",
       u"BTHENUM\\{00001101-0000-1000-8000-00805F9B34FB}_LOCALMFG&0002\\7&1&0&1", GUID_DEVCLASS_PORTS,
       u"COM5", u"COM5:"},
      {"a parallel port", u"ACPI\\PNP0401\\2", GUID_DEVCLASS_PORTS, u"LPT2", u"LPT2:"},
      {"a USB printer's port", kZt410Instance, GUID_DEVCLASS_USB, u"USB001", nullptr},
      {"a port of another kind", u"ROOT\\PORTS\\0001", GUID_DEVCLASS_PORTS, u"XPORT", nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Make(64, 5000);
    DeviceNode node, made;
    node.instanceId = c.instance;
    // The hardware id is the instance id without its last part: ACPI\PNP0401\2 gives ACPI\PNP0401.
    node.hardwareIds = {std::u16string(c.instance).substr(0, std::u16string(c.instance).rfind(u'\\'))};
    node.classGuid = c.cls;
    ASSERT_TRUE(DeviceManager(ContextOf()).Plug(node, c.port, made)) << LastError();
    const auto ports = localPorts();
    // For a case that expects no port, this is the name it would have had, and the test checks
    // that it is absent.
    const std::u16string expected = c.listedAs ? c.listedAs : std::u16string(c.port) + u":";
    EXPECT_EQ(c.listedAs != nullptr, std::find(ports.begin(), ports.end(), expected) != ports.end());
  }
  // COM1 is there with settings of its own: a device on it leaves them.
  Make(64, 5000);
  {
    // The settings differ from what a new port would plausibly get, so overwriting them would
    // show. The inner scope ends this writing key before the device is plugged in.
    SpoolKey ports(registry(), HKEY_LOCAL_MACHINE, kLocalPortsKey, true);
    ports.SetString(u"COM1:", u"19200,e,7,1");
  }
  DeviceNode node, made;
  node.instanceId = u"ACPI\\PNP0501\\1";
  node.hardwareIds = {u"ACPI\\PNP0501"};
  node.classGuid = GUID_DEVCLASS_PORTS;
  ASSERT_TRUE(DeviceManager(ContextOf()).Plug(node, u"COM1", made)) << LastError();
  SpoolKey ports(registry(), HKEY_LOCAL_MACHINE, kLocalPortsKey, false);
  // Read through a new key opened after the plug, so the value is the one stored now.
  EXPECT_EQ(u"19200,e,7,1", ports.String(u"COM1:"));
}

TEST_F(SimDevicesTest, PropertiesAreReadWithTheSizeFirstAndWrittenBack) {
  Plug(kZt410Instance, {u"USBPRINT\\ZantorZT410A1"}, GUID_DEVCLASS_USB);
  HDEVINFO set =
      setupApi().SetupDiGetClassDevsW(nullptr, u"USBPRINT", nullptr, DIGCF_PRESENT | DIGCF_ALLCLASSES);
  SP_DEVINFO_DATA device;
  ASSERT_TRUE(setupApi().SetupDiEnumDeviceInfo(set, 0, &device));
  // The list ends in two terminators: 22 characters, the id's end, the list's end.
  DWORD required = 0;
  EXPECT_FALSE(setupApi().SetupDiGetDeviceRegistryPropertyW(set, &device, SPDRP_HARDWAREID, nullptr, nullptr,
                                                            0, &required));
  EXPECT_EQ(ERROR_INSUFFICIENT_BUFFER, LastError());
  EXPECT_EQ((22u + 2u) * 2u, required);
  // A property that was never set gives a different error from one that merely needs a larger
  // buffer; the Property helper depends on this difference.
  EXPECT_FALSE(
      setupApi().SetupDiGetDeviceRegistryPropertyW(set, &device, SPDRP_MFG, nullptr, nullptr, 0, &required));
  EXPECT_EQ(ERROR_INVALID_DATA, LastError());

  std::u16string model = u"ZT410", guid = u"{4d36e979-e325-11ce-bfc1-08002be10318}";
  // Sizes are in bytes and include the terminator: 6 characters take 12 bytes, and the 38
  // characters of the class id with its terminator take 78.
  ASSERT_TRUE(setupApi().SetupDiSetDeviceRegistryPropertyW(
      set, &device, SPDRP_DEVICEDESC, reinterpret_cast<const BYTE *>(model.c_str()), 12));
  ASSERT_TRUE(setupApi().SetupDiSetDeviceRegistryPropertyW(set, &device, SPDRP_CLASSGUID,
                                                           reinterpret_cast<const BYTE *>(guid.c_str()), 78));
  DWORD flags = 0;
  ASSERT_TRUE(setupApi().SetupDiGetDeviceRegistryPropertyW(set, &device, SPDRP_CONFIGFLAGS, nullptr,
                                                           reinterpret_cast<BYTE *>(&flags), 4, nullptr));
  EXPECT_EQ(CONFIGFLAG_FINISH_INSTALL, flags);
  // Clears just this one bit of the value read, so other flags would be kept.
  flags &= ~CONFIGFLAG_FINISH_INSTALL;
  ASSERT_TRUE(setupApi().SetupDiSetDeviceRegistryPropertyW(set, &device, SPDRP_CONFIGFLAGS,
                                                           reinterpret_cast<const BYTE *>(&flags), 4));
  EXPECT_EQ(guid, Property(set, device, SPDRP_CLASSGUID));
  setupApi().SetupDiDestroyDeviceInfoList(set);

  DeviceNode node;
  // Looks past the device set, which is closed by now: the writes must have reached the device
  // itself. The class id written as text comes back as the printer class.
  ASSERT_TRUE(DeviceManager(ContextOf()).FindInstance(kZt410Instance, node));
  EXPECT_EQ(u"ZT410", node.description);
  EXPECT_TRUE(node.classGuid == GUID_DEVCLASS_PRINTER);
  // Plug had set only the finish-install flag, so nothing is left once it is cleared.
  EXPECT_EQ(0u, node.configFlags);
  // The device is now in the printer class.
  EXPECT_EQ(1u, List(&GUID_DEVCLASS_PRINTER, nullptr, DIGCF_PRESENT).size());
}

TEST_F(SimDevicesTest, DriverUpdateInstallsTheModelAndTheQueueFollowsAfterTheDelay) {
  WritePackage(false);
  Plug(kZt410Instance, {u"USBPRINT\\ZantorZT410A1", u"ZantorZT410A1"}, GUID_DEVCLASS_USB);
  // Starts as TRUE so that FALSE afterwards proves the call wrote it.
  BOOL reboot = TRUE;
  ASSERT_TRUE(setupApi().UpdateDriverForPlugAndPlayDevicesA(
      nullptr, "USBPRINT\\ZantorZT410A1", "C:\\Package\\x64\\Zantor.inf", INSTALLFLAG_FORCE, &reboot))
      << std::hex << LastError();
  EXPECT_FALSE(reboot);
  // Published in the INF folder, with the precompiled form; the device took the model.
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, files().GetFileAttributesW(u"C:\\Windows\\INF\\oem0.inf"));
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, files().GetFileAttributesW(u"C:\\Windows\\INF\\oem0.pnf"));
  auto listed = List(nullptr, u"USBPRINT", DIGCF_PRESENT | DIGCF_ALLCLASSES);
  ASSERT_EQ(1u, listed.size());
  EXPECT_EQ(u"ZT410", listed[0].description);

  EXPECT_TRUE(Printers().empty());
  // Checks both sides of the delay: no queue 4999 ms after the update, and a queue at 5000 ms.
  clock_->Advance(4999);
  EXPECT_TRUE(Printers().empty());
  clock_->Advance(1);
  auto printers = Printers();
  ASSERT_EQ(1u, printers.size());
  EXPECT_EQ(u"ZT410", printers[0].first);
  EXPECT_EQ(u"USB001", printers[0].second);

  // The same driver again is no better one; forced it goes in.
  EXPECT_FALSE(setupApi().UpdateDriverForPlugAndPlayDevicesA(nullptr, "USBPRINT\\ZantorZT410A1",
                                                             "C:\\Package\\x64\\Zantor.inf", 0, nullptr));
  // Without the force flag an equal driver counts as nothing to install, reported as having no
  // more items.
  EXPECT_EQ(ERROR_NO_MORE_ITEMS, LastError());
  EXPECT_TRUE(setupApi().UpdateDriverForPlugAndPlayDevicesA(
      nullptr, "USBPRINT\\ZantorZT410A1", "C:\\Package\\x64\\Zantor.inf", INSTALLFLAG_FORCE, nullptr))
      << std::hex << LastError();
  // Installing the same package again by force reuses its entry in the store and does not add a
  // second one.
  EXPECT_EQ(1u, DriverStore(ContextOf()).Packages().size());
}

// Each case builds its own machine and package and then makes the same forced update. The force
// flag overcomes neither a 32-bit caller, nor a missing device, nor an untrusted publisher.
TEST_F(SimDevicesTest, DriverUpdateRefusals) {
  struct Case {
    const char *name;
    int programBits;
    bool signedPackage;
    std::string publisherAnswer;
    const char *hardwareId;
    DWORD error;  // 0: succeeds
  } cases[] = {
      {"32-bit program on 64-bit Windows", 32, false, "", "USBPRINT\\ZantorZT410A1", ERROR_IN_WOW64},
      {"no device of that id", 64, false, "", "USBPRINT\\ZantorZT999", ERROR_NO_SUCH_DEVINST},
      {"publisher not trusted", 64, true, "", "USBPRINT\\ZantorZT410A1",
       ERROR_AUTHENTICODE_PUBLISHER_NOT_TRUSTED},
      {"untrusted publisher accepted", 64, true, "install", "USBPRINT\\ZantorZT410A1", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The delay is 0 here, as no case looks at the queue.
    Make(c.programBits, 0, c.publisherAnswer);
    WritePackage(c.signedPackage);
    Plug(kZt410Instance, {u"USBPRINT\\ZantorZT410A1"}, GUID_DEVCLASS_USB);
    BOOL ok = setupApi().UpdateDriverForPlugAndPlayDevicesA(
        nullptr, c.hardwareId, "C:\\Package\\x64\\Zantor.inf", INSTALLFLAG_FORCE, nullptr);
    EXPECT_EQ(c.error == 0, ok != FALSE);
    if (c.error) {
      EXPECT_EQ(c.error, LastError());
      // A refused update must leave nothing staged behind.
      EXPECT_TRUE(DriverStore(ContextOf()).Packages().empty());
    }
    // The next case has to start on an empty disk, because copying the certificate fails if it is
    // already there. The test framework runs TearDown once more at the end of the test, so
    // TearDown must put up with a second call.
    TearDown();
    root_.clear();
  }
}

// The machine has no answer set for untrusted publishers, so the upload is refused. The error is
// the return value of the call here and is not read from the last error.
TEST_F(SimDevicesTest, SpoolerUploadOfAnUntrustedPublishersPackageIsRefused) {
  WritePackage(true);
  WCHAR stored[MAX_PATH];
  // The buffer size is passed in characters, matching the array's length.
  ULONG chars = MAX_PATH;
  EXPECT_EQ(SPAPI_E_AUTHENTICODE_PUBLISHER_NOT_TRUSTED,
            spooler().UploadPrinterDriverPackageW(nullptr, kDevicesPackageInf, nullptr, 2, nullptr, stored,
                                                  &chars));
  EXPECT_TRUE(DriverStore(ContextOf()).Packages().empty());
  // No published INF may appear either: the refusal comes before the package gets a name.
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, files().GetFileAttributesW(u"C:\\Windows\\INF\\oem0.inf"));
}

TEST_F(SimDevicesTest, OemInfOfAPackageInUseIsRemovedOnlyByForce) {
  WritePackage(false);
  DriverPackage package;
  // Staging has to come before the device is plugged in, as the test relies on the device finding
  // its driver in the store.
  ASSERT_EQ(ERROR_SUCCESS, DriverStore(ContextOf()).Stage(kDevicesPackageInf, u"", package));
  EXPECT_EQ(u"oem0.inf", package.published);
  // Plugged in after the package was staged, the device gets its driver by itself.
  DeviceNode node = Plug(kZt410Instance, {u"USBPRINT\\ZantorZT410A1"}, GUID_DEVCLASS_USB);
  EXPECT_EQ(u"oem0.inf", node.driverInf);
  EXPECT_EQ(u"ZT410", node.description);
  // A second package takes the next free name; the same one keeps its name.
  DriverPackage again;
  ASSERT_EQ(ERROR_SUCCESS, DriverStore(ContextOf()).Stage(kDevicesPackageInf, u"", again));
  EXPECT_EQ(u"oem0.inf", again.published);

  // Refused because the device plugged in above uses the driver; the files stay until force is
  // given.
  EXPECT_FALSE(setupApi().SetupUninstallOEMInfA("oem0.inf", 0, nullptr));
  EXPECT_EQ(ERROR_INF_IN_USE_BY_DEVICES, LastError());
  // A name that leads out of the INF folder is refused even with force. Which error it sets is not
  // checked.
  EXPECT_FALSE(setupApi().SetupUninstallOEMInfA("..\\system.ini", SUOI_FORCEDELETE, nullptr));
  ASSERT_TRUE(setupApi().SetupUninstallOEMInfA("oem0.inf", SUOI_FORCEDELETE, nullptr));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, files().GetFileAttributesW(u"C:\\Windows\\INF\\oem0.inf"));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, files().GetFileAttributesW(u"C:\\Windows\\INF\\oem0.pnf"));
  // Removal covers the copy in the driver store as well as the published INF and its precompiled
  // form.
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, files().GetFileAttributesW(package.storeInf.c_str()));
  // With the file gone, force does not turn a second removal into a success.
  EXPECT_FALSE(setupApi().SetupUninstallOEMInfA("oem0.inf", SUOI_FORCEDELETE, nullptr));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, LastError());
}

// A package of very many files (each in a CopyFiles list and in [SourceDisksFiles]) is
// staged whole, each file once, in time proportional to its length.
TEST_F(SimDevicesTest, APackageOfManyFilesIsStagedWhole) {
  constexpr int kFiles = 2000;
  const std::string folder = system_->HostPath(u"C:\\Many");
  std::filesystem::create_directories(folder);
  std::string list, disks;
  // One pass creates the files and builds both INF lists, so the lists and the disk cannot differ.
  // File f0.gpd is named a third time as the driver file and must still be stored once.
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "f" + std::to_string(i) + ".gpd";
    list += name + "\r\n";
    disks += name + "=1\r\n";
    std::ofstream(folder + "/" + name, std::ios::binary) << name;
  }
  std::ofstream(folder + "/Many.inf", std::ios::binary)
      << "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Printer\r\nDriverVer=01/01/2024,1.0.0.1\r\n"
         "[Manufacturer]\r\nZantor=Zantor,NTamd64\r\n[Zantor.NTamd64]\r\n\"Many\"=Inst,"
         "USBPRINT\\ZantorMany\r\n"
         "[Inst]\r\nDriverFile=f0.gpd\r\nCopyFiles=Files\r\n[Files]\r\n"
      << list << "[SourceDisksNames]\r\n1=Disk\r\n[SourceDisksFiles]\r\n"
      << disks;
  DriverPackage package;
  ASSERT_EQ(ERROR_SUCCESS, DriverStore(ContextOf()).Stage(u"C:\\Many\\Many.inf", u"", package));
  // Cuts the INF name off the stored path to get the package's folder in the store, then maps it
  // to the host.
  const std::string store =
      system_->HostPath(package.storeInf.substr(0, package.storeInf.find_last_of(u'\\')));
  int staged = 0;
  for (const auto &entry : std::filesystem::directory_iterator(store)) {
    // Counts by extension, so the INF stored beside the files does not disturb the number.
    staged += entry.path().extension() == ".gpd" ? 1 : 0;
  }
  EXPECT_EQ(kFiles, staged);
}

TEST_F(SimDevicesTest, CompatibleDriversOfTheStoreAndTheSelectedOne) {
  WritePackage(false);
  DriverPackage package;
  ASSERT_EQ(ERROR_SUCCESS, DriverStore(ContextOf()).Stage(kDevicesPackageInf, u"", package));
  Plug(kZt410Instance, {u"USBPRINT\\ZantorZT410A1"}, GUID_DEVCLASS_USB);
  HDEVINFO set =
      setupApi().SetupDiGetClassDevsW(nullptr, u"USBPRINT", nullptr, DIGCF_PROFILE | DIGCF_ALLCLASSES);
  SP_DEVINFO_DATA device;
  ASSERT_TRUE(setupApi().SetupDiEnumDeviceInfo(set, 0, &device));
  // The driver list must be built for the device before it can be enumerated.
  ASSERT_TRUE(setupApi().SetupDiBuildDriverInfoList(set, &device, SPDIT_COMPATDRIVER));
  SP_DRVINFO_DATA_W driver;
  ASSERT_TRUE(setupApi().SetupDiEnumDriverInfoW(set, &device, SPDIT_COMPATDRIVER, 0, &driver));
  EXPECT_EQ(std::u16string(u"ZT410"), driver.Description);
  EXPECT_EQ(std::u16string(u"Zantor"), driver.MfgName);
  EXPECT_EQ(std::u16string(u"Tavrine Scientific"), driver.ProviderName);
  EXPECT_EQ(0x0002000100070000ULL, driver.DriverVersion);
  // Index 1 fails, which shows that the store holds exactly one compatible driver for the device.
  EXPECT_FALSE(setupApi().SetupDiEnumDriverInfoW(set, &device, SPDIT_COMPATDRIVER, 1, &driver));
  EXPECT_EQ(ERROR_NO_MORE_ITEMS, LastError());
  // Fetched again so that the structure passed to the selection comes from a successful call and
  // not from the failed one above.
  ASSERT_TRUE(setupApi().SetupDiEnumDriverInfoW(set, &device, SPDIT_COMPATDRIVER, 0, &driver));
  ASSERT_TRUE(setupApi().SetupDiSetSelectedDriverW(set, &device, &driver));
  setupApi().SetupDiDestroyDeviceInfoList(set);
  DeviceNode node;
  // The choice is read after the set was destroyed, so it has to be stored with the device and not
  // with the set.
  ASSERT_TRUE(DeviceManager(ContextOf()).FindInstance(kZt410Instance, node));
  EXPECT_EQ(u"ZT410", node.selectedDriver);
}

// Runs the same removal for both program widths, with a new machine each time. The device is
// plugged in as a printer and then unplugged, so only a phantom is left.
TEST_F(SimDevicesTest, PhantomsAreRemovedNativelyButNotFromA32BitProgram) {
  for (int bits : {32, 64}) {
    SCOPED_TRACE(bits);
    Make(bits, 0);
    Plug(kZt410Instance, {u"USBPRINT\\ZantorZT410A1"}, GUID_DEVCLASS_PRINTER);
    ASSERT_TRUE(DeviceManager(ContextOf()).Unplug(kZt410Instance));
    HDEVINFO set = setupApi().SetupDiGetClassDevsW(&GUID_DEVCLASS_PRINTER, nullptr, nullptr, 0);
    SP_DEVINFO_DATA device;
    ASSERT_TRUE(setupApi().SetupDiEnumDeviceInfo(set, 0, &device));
    ULONG status = 0, problem = 0;
    // Confirms that the device is a phantom before it is removed.
    EXPECT_EQ(CR_NO_SUCH_DEVINST, setupApi().CM_Get_DevNode_Status(&status, &problem, device.DevInst, 0));
    BOOL removed = setupApi().SetupDiCallClassInstaller(DIF_REMOVE, set, &device);
    setupApi().SetupDiDestroyDeviceInfoList(set);
    if (bits == 32) {
      EXPECT_FALSE(removed);
      // The set has been destroyed since the failed removal, so that call must leave the last
      // error unchanged for this check to hold.
      EXPECT_EQ(ERROR_IN_WOW64, LastError());
      EXPECT_EQ(1u, List(&GUID_DEVCLASS_PRINTER, nullptr, 0).size());
    } else {
      EXPECT_TRUE(removed);
      EXPECT_TRUE(List(&GUID_DEVCLASS_PRINTER, nullptr, 0).empty());
      HKEY key = nullptr;
      // Removal also deletes the device's registry key. It is looked up in the 64-bit view, where
      // the Enum tree belongs.
      EXPECT_EQ(ERROR_FILE_NOT_FOUND,
                registry().RegOpenKeyExW(
                    HKEY_LOCAL_MACHINE,
                    (u"SYSTEM\\CurrentControlSet\\Enum\\" + std::u16string(kZt410Instance)).c_str(), 0,
                    KEY_READ | KEY_WOW64_64KEY, &key));
    }
  }
}

// Follows the way a program finds the COM port of a Bluetooth link: class name to class id, class
// to devices, device to port name and unique id.
TEST_F(SimDevicesTest, BluetoothSerialPortIsFoundThroughThePortsClass) {
  DeviceNode made;
  DeviceNode node;
  node.instanceId =
      u"BTHENUM\\{00001101-0000-1000-8000-00805F9B34FB}_LOCALMFG&0000\\8&1&0&554433221100_C00000000";
  node.hardwareIds = {u"BTHENUM\\{00001101-0000-1000-8000-00805f9b34fb}_LOCALMFG&0000"};
  node.classGuid = GUID_DEVCLASS_PORTS;
  node.description = u"Standard Serial over Bluetooth link";
  ASSERT_TRUE(DeviceManager(ContextOf()).Plug(node, u"COM7", made));
  // Adds the value to the device's own key, the same one that is opened through the device set
  // further down. The temporary key object is gone when the statement ends.
  SpoolKey(registry(), HKEY_LOCAL_MACHINE, DeviceManager::DeviceKeyPath(made.instanceId), true)
      .SetString(u"Bluetooth_UniqueID", u"#{00001101-0000-1000-8000-00805f9b34fb}_554433221100");

  GUID classes[32];
  DWORD count = 0;
  ASSERT_TRUE(setupApi().SetupDiClassGuidsFromNameExW(u"Ports", classes, 32, &count, nullptr, nullptr));
  ASSERT_EQ(1u, count);
  EXPECT_TRUE(classes[0] == GUID_DEVCLASS_PORTS);
  HDEVINFO set = setupApi().SetupDiGetClassDevsW(&classes[0], nullptr, nullptr, DIGCF_PRESENT);
  SP_DEVINFO_DATA device;
  ASSERT_TRUE(setupApi().SetupDiEnumDeviceInfo(set, 0, &device));
  WCHAR port[130] = {};
  DWORD type = 0, required = 0;
  // The size is in bytes: 130 characters are 260. The same holds for the 600 bytes given for 300
  // characters below.
  ASSERT_TRUE(setupApi().SetupDiGetCustomDevicePropertyW(set, &device, u"PortName", 0, &type,
                                                         reinterpret_cast<BYTE *>(port), 260, &required));
  EXPECT_EQ(std::u16string(u"COM7"), port);
  EXPECT_EQ(REG_SZ, type);
  HKEY key = setupApi().SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
  ASSERT_NE(reinterpret_cast<HKEY>(INVALID_HANDLE_VALUE), key);
  WCHAR unique[300] = {};
  DWORD size = 600;
  ASSERT_EQ(ERROR_SUCCESS, registry().RegQueryValueExW(key, u"Bluetooth_UniqueID", nullptr, &type,
                                                       reinterpret_cast<BYTE *>(unique), &size));
  // The program recognises its device by the digits inside the unique id, so finding them is
  // enough and the whole text need not match.
  EXPECT_NE(std::u16string::npos, std::u16string(unique).find(u"554433221100"));
  registry().RegCloseKey(key);
  setupApi().SetupDiDestroyDeviceInfoList(set);
  // Naming another machine makes the class lookup fail, although the same class name was found
  // locally.
  EXPECT_FALSE(setupApi().SetupDiClassGuidsFromNameExW(u"Ports", classes, 32, &count, u"\\\\other", nullptr));
}

}  // namespace
}  // namespace win::sim::testing
