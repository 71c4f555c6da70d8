/*
 * Checks how port monitors are looked up, installed from a driver package, compared by version and
 * removed, and how a script line creates a port on the firm's monitor. The tests place packaged
 * files under the driver folder, call an installer function or a MonitorElement, and then inspect
 * System32, the registry and the list of monitors. For the firm's monitor three things must agree
 * before it counts as current: its registration, the versions of its two DLLs and an archive file.
 * Tests with several situations start a new Windows for each, since files and keys would otherwise
 * carry over.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis/monitor_element.h"
#include "analysis/registry_key.h"
#include "device_removal_fixture.h"
#include "engine/installer.h"
#include "engine/port_monitors.h"
#include "engine/script.h"
#include "engine/script_engine.h"
#include "foundation/system_utils.h"
#include "spooler_in_front.h"

namespace engine_test {
namespace port_monitors_test {

constexpr const char16_t *kDrivers = u"C:\\Drivers";
constexpr const char16_t *kSystem32 = u"C:\\Windows\\System32";
// Ends in a backslash because the model's name is appended to it to form the key of one model.
constexpr const char *kCnusKey = "SOFTWARE\\Canon Finetech\\CNUS Network Port\\";
constexpr const char *kFirmMonitorKey =
    "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Tavrine Scientific Port";

// Counts the monitors added through the spooler in front of the system's own.
class MonitorCountingSpooler : public win::ISpooler {
 public:
  // Holds a reference, so the wrapped spooler has to outlive this object.
  explicit MonitorCountingSpooler(win::ISpooler &inner) : inner_(inner) {}
  // Passed on unchanged, so the code under test sees the monitors that are already registered and
  // can decide against adding one again.
  win::BOOL EnumMonitorsW(win::LPWSTR server, win::DWORD level, win::BYTE *buffer, win::DWORD bytes,
                          win::DWORD *needed, win::DWORD *returned) override {
    return inner_.EnumMonitorsW(server, level, buffer, bytes, needed, returned);
  }
  win::BOOL AddMonitorW(win::LPWSTR server, win::DWORD level, win::BYTE *info) override {
    // Counted before the call is passed on, so a failed attempt counts as well.
    ++added;
    return inner_.AddMonitorW(server, level, info);
  }
  int added = 0;

 private:
  win::ISpooler &inner_;
};

class PortMonitorsTest : public DeviceRemovalFixture {
 protected:
  // The content is a mere two bytes with no version data. That is enough for files that are looked
  // for and copied; version comparisons need WriteVersioned.
  void WritePackaged(const std::u16string &folder, std::initializer_list<const char16_t *> files) {
    for (const char16_t *file : files) {
      WriteHost(std::u16string(kDrivers) + u"\\" + folder + u"\\" + file, "MZ");
    }
  }
  // The files of both monitors lie in one folder, so a single call prepares the tests of either.
  void WriteCanonTools() {
    WritePackaged(
        u"ThirdPartyTools\\Canon\\x64",
        {u"CFTNWIF_nus.dll", u"CFTNWMON_nus.dll", u"CFTNWMUI_nus.dll", u"CFTNWMUIRES_nus.dll", u"IXRPM.dll",
         u"IXRPMUI.dll", u"IXRPMRes.dll", u"IXR_PORT_SETUP.dll", u"IXR_PORT_SETUPRes.dll"});
  }
  bool InSystem32(const std::u16string &file) {
    OWow64RedirectionGuard native;  // the 64-bit System32, not the 32-bit program's view
    return std::filesystem::exists(HostPath(std::u16string(kSystem32) + u"\\" + file));
  }
  // The firm's monitor files: packaged (x64 and Common) and installed, at these versions
  // (0: the file is not there).
  void FirmMonitor(win::DWORD packagedMS, win::DWORD installedMS, bool registered, bool archive) {
    for (const char16_t *file : {u"Tavrine_TCPIP_PortMonitor.dll", u"Tavrine_TCPIP_PortMonitorUI.dll"}) {
      if (packagedMS) {
        // The upper 16 bits hold the major and the lower 16 the minor version: 0x00010003 is 1.3.
        // The remaining two parts are 0.
        WriteVersioned(std::u16string(kDrivers) + u"\\x64\\" + file, packagedMS, 0);
      }
      if (installedMS) {
        WriteVersioned(std::u16string(kSystem32) + u"\\" + file, installedMS, 0);
      }
    }
    if (archive) {
      WriteHost(std::u16string(kDrivers) + u"\\Common\\tvtcpipmon.ddz", "DDZ");
    }
    if (registered) {
      SetString(win::HKEY_LOCAL_MACHINE, kFirmMonitorKey, "Driver", "Tavrine_TCPIP_PortMonitor.dll");
      // The archive reaches System32 only for a registered monitor. With registered false and
      // archive true it exists in the package alone, which is the state before a first
      // installation.
      if (archive) {
        WriteHost(std::u16string(kSystem32) + u"\\tvtcpipmon.ddz", "DDZ");
      }
    }
  }
  OString Drivers() { return OString(kDrivers); }
  // The port's stored configuration block.
  std::vector<win::BYTE> Configuration(const std::string &portKey) {
    // Large enough for the block the tests expect. A missing key, a missing value or a longer
    // value gives an empty result, which the caller's size check catches.
    std::vector<win::BYTE> block(2112, 0);
    win::HKEY key = nullptr;
    if (win::registry().RegOpenKeyExW(win::HKEY_LOCAL_MACHINE, win::W(portKey).c_str(), 0, win::KEY_READ,
                                      &key) != 0) {
      return {};
    }
    win::DWORD type = 0, size = 2112;
    const bool read =
        win::registry().RegQueryValueExW(key, u"Configuration", nullptr, &type, block.data(), &size) == 0;
    // Closed before the result is looked at, so the key is released on both ways out.
    win::registry().RegCloseKey(key);
    if (!read) {
      return {};
    }
    // Cut to the size that was stored, so the caller can check the real length and not that of the
    // buffer.
    block.resize(size);
    return block;
  }
  Installer installer_;
};

TEST_F(PortMonitorsTest, TheToolTableIsLookedUpByExactKeys) {
  const ThirdPartyToolTable &table = GetThirdPartyToolTable();
  EXPECT_EQ(7u, table.size());
  const struct {
    const char16_t *key;
    std::size_t tools;
    const char *monitor;
  } cases[] = {{u"Canon/Canon LX-D5500", 1, "CNUS Network Port"},
               {u"canon/canon lx-d5500", 0, ""},
               {u"TOSHIBA TEC/TOSHIBA BC400P", 1, "TTN Network Port"},
               {u"Canon/Canon IX-R7000", 1, "CIDC TCPIP PortMonitor"},
               {u"CNUS Network Port", 0, ""}};
  for (const auto &c : cases) {
    // One key may have several tools, hence a range and not a single find.
    const auto range = table.equal_range(c.key);
    EXPECT_EQ(c.tools, static_cast<std::size_t>(std::distance(range.first, range.second)))
        << win::Utf16ToUtf8(c.key);
    // An empty range has no first element to read, so the monitor's name is compared only for keys
    // that were found.
    if (c.tools) {
      EXPECT_EQ(c.monitor, Narrow(range.first->second.monitorName));
    }
  }
  EXPECT_EQ("1.2.3", Narrow(ShortVersionText(OString("1.2.3.0"))));
  EXPECT_EQ("1.2.0", Narrow(ShortVersionText(OString("1.2.0.0"))));
  EXPECT_EQ("5", Narrow(ShortVersionText(OString("5"))));
  EXPECT_EQ("1.2.0.1", Narrow(ShortVersionText(OString("1.2.0.1"))));
}

TEST_F(PortMonitorsTest, CanonsMonitorIsInstalledPerModel) {
  WriteCanonTools();
  PackageMonitorInstallation package(Drivers());
  // A monitor's own name is no model: nothing is installed.
  EXPECT_TRUE(MonitorElement(OString("CNUS Network Port"), &package).Install());
  // Install returned true although nothing was copied, so its result alone does not prove that a
  // monitor is there.
  EXPECT_FALSE(InSystem32(u"CFTNWMON_nus.dll"));
  EXPECT_FALSE(CanonNetworkPortMonitorIsInstalled(Drivers(), OString("LX-D5500")));

  EXPECT_TRUE(MonitorElement(OString("Canon/Canon LX-D5500"), &package).Install());
  EXPECT_TRUE(InSystem32(u"CFTNWMUIRES_nus.dll"));
  EXPECT_TRUE(RegistryKeyExists(win::HKEY_LOCAL_MACHINE, OString(kCnusKey) + "LX-D5500", 2));
  EXPECT_TRUE(IsPortMonitorInstalled(OString("CNUS Network Port")));
  // The lookup of an installed monitor is sensitive to case, like the keys of the tool table.
  EXPECT_FALSE(IsPortMonitorInstalled(OString("cnus network port")));
  EXPECT_TRUE(CanonNetworkPortMonitorIsInstalled(Drivers(), OString("LX-D5500")));
  // Another model needs its own key.
  EXPECT_FALSE(CanonNetworkPortMonitorIsInstalled(Drivers(), OString("LX-D400")));

  // The second model: the files again and its key, the monitor not added twice.
  {
    OWow64RedirectionGuard native;
    // One file is taken away so that the second installation can be seen to copy the files again;
    // without this the check below would pass on the old copy.
    std::filesystem::remove(HostPath(std::u16string(kSystem32) + u"\\CFTNWIF_nus.dll"));
  }
  auto counting = std::make_shared<SpoolerInFrontSystem<MonitorCountingSpooler>>(sim_->shared());
  {
    // The counting spooler is in place for this one installation. The files and registry behind it
    // are still those of the simulated system, so the checks after the scope see its effects.
    win::ScopedSystem scope(counting);
    EXPECT_TRUE(InstallCanonNetworkPortMonitor(Drivers(), OString("LX-D400")));
  }
  // The monitor was registered with the first model, so the second may not add it again.
  EXPECT_EQ(0, counting->inFront().added);
  EXPECT_TRUE(InSystem32(u"CFTNWIF_nus.dll"));
  EXPECT_TRUE(RegistryKeyExists(win::HKEY_LOCAL_MACHINE, OString(kCnusKey) + "LX-D400", 2));
  // Canon's other monitor has no key per model.
  EXPECT_TRUE(InstallCanonTcpIpPortMonitor(Drivers()));
  // This check takes no model, unlike the one for the other monitor.
  EXPECT_TRUE(CanonTcpIpPortMonitorIsInstalled(Drivers()));
  // A tool whose files are not packaged cannot be installed.
  EXPECT_FALSE(MonitorElement(OString("TOSHIBA TEC/TOSHIBA BC400P"), &package).Install());
}

// An update is needed only where an older DLL is installed, as with 1.2 against 1.3. A missing DLL
// makes the monitor not current, but that is a first installation and not an update. A missing
// archive also prevents it from being current, even with equal versions.
TEST_F(PortMonitorsTest, TheFirmsMonitorIsCurrentWhenNoPackagedFileIsNewer) {
  const struct {
    const char *name;
    win::DWORD packaged, installed;
    bool registered, archive;
    bool current, updateNeeded;
    const char *packagedText, *installedText;
  } cases[] = {
      {"installed 1.2, packaged 1.3", 0x00010003, 0x00010002, true, true, false, true, "1.3.0", "1.2.0"},
      {"installed as packaged", 0x00010003, 0x00010003, true, true, true, false, "1.3.0", "1.3.0"},
      {"the DLL gone, the monitor still registered", 0x00010003, 0, true, true, false, false, "1.3.0", ""},
      {"not registered", 0x00010003, 0, false, true, false, false, "1.3.0", ""},
      {"no archive installed", 0x00010003, 0x00010003, true, false, false, false, "1.3.0", "1.3.0"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    MakeWindows(WindowsRelease{});
    FirmMonitor(c.packaged, c.installed, c.registered, c.archive);
    OString packaged, installed;
    // Starts as the opposite of the expected value, so the row fails if the function leaves it
    // unwritten.
    bool updateNeeded = !c.updateNeeded;
    EXPECT_EQ(c.current, CheckTcpPortMonitor(Drivers(), packaged, installed, updateNeeded));
    EXPECT_EQ(c.updateNeeded, updateNeeded);
    EXPECT_EQ(c.current, TcpPortMonitorIsCurrent(Drivers()));
    OString shortPackaged, shortInstalled;
    GetTcpPortMonitorVersions(Drivers(), shortPackaged, shortInstalled);
    EXPECT_EQ(c.packagedText, Narrow(shortPackaged));
    EXPECT_EQ(c.installedText, Narrow(shortInstalled));
  }
}

TEST_F(PortMonitorsTest, InstallingTheFirmsMonitorCopiesItsFilesAndAddsIt) {
  FirmMonitor(0x00010003, 0, false, true);
  EXPECT_TRUE(InstallTcpPortMonitor(Drivers()));
  // Nothing of the firm's was in use: the spooler kept running.
  EXPECT_TRUE(LinesWith("Installer::StopSpooler").empty());
  EXPECT_TRUE(InSystem32(u"Tavrine_TCPIP_PortMonitorUI.dll"));
  EXPECT_TRUE(InSystem32(u"tvtcpipmon.ddz"));
  EXPECT_TRUE(IsPortMonitorInstalled(OString("Tavrine Scientific Port")));
  EXPECT_TRUE(TcpPortMonitorIsCurrent(Drivers()));

  // An update: the spooler lets go of the old files for the copy.
  MakeWindows(WindowsRelease{});
  // Now registered with version 1.2, so the spooler may hold the DLLs open and has to be stopped
  // and started around the copy.
  FirmMonitor(0x00010003, 0x00010002, true, true);
  EXPECT_FALSE(TcpPortMonitorIsCurrent(Drivers()));
  EXPECT_TRUE(InstallTcpPortMonitor(Drivers()));
  EXPECT_FALSE(LinesWith("Installer::StopSpooler").empty());
  EXPECT_FALSE(LinesWith("Installer::StartSpooler").empty());

  // Without the archive anywhere the monitor never counts as current, though both DLLs
  // were copied and the monitor added.
  MakeWindows(WindowsRelease{});
  FirmMonitor(0x00010003, 0, false, false);
  EXPECT_FALSE(InstallTcpPortMonitor(Drivers()));
  EXPECT_TRUE(InSystem32(u"Tavrine_TCPIP_PortMonitor.dll"));
  EXPECT_TRUE(IsPortMonitorInstalled(OString("Tavrine Scientific Port")));

  // The element: a current monitor is left alone; its removal deletes the monitor's key.
  MakeWindows(WindowsRelease{});
  FirmMonitor(0x00010003, 0x00010003, true, true);
  // A port below the monitor makes the removal prove that it also deletes a key with subkeys.
  SetString(win::HKEY_LOCAL_MACHINE, std::string(kFirmMonitorKey) + "\\Ports\\TVS_1", "HostName", "10.0.0.1");
  PackageMonitorInstallation package(Drivers());
  EXPECT_TRUE(MonitorElement(OString("Tavrine Scientific Port"), &package).Install());
  // Removal works on the registered monitor, so this element gets no package.
  EXPECT_TRUE(MonitorElement(OString("Tavrine Scientific Port")).Remove());
  EXPECT_FALSE(RegistryKeyExists(win::HKEY_LOCAL_MACHINE, OString(kFirmMonitorKey), 0));
  // A monitor that is already gone is reported as a failure.
  EXPECT_FALSE(MonitorElement(OString("Tavrine Scientific Port")).Remove());
}

TEST_F(PortMonitorsTest, TheFirmsPortIsAddedAndConfiguredSilently) {
  const std::string ports = std::string(kFirmMonitorKey) + "\\Ports\\";
  const struct {
    const char *name;
    std::string line;
    bool existing;
    std::uint32_t result;
    std::uint32_t protocol;
  } cases[] = {
      {"a new port",
       "createtavrinetcpipport /name:\"TVS_10.0.0.7\" /ipaddress:\"10.0.0.7\" /portnumber:\"9101\"", false,
       ProcessLine_Success, 1},
      {"with a protocol",
       "createtavrinetcpipport /name:\"TVS_10.0.0.7\" /ipaddress:\"10.0.0.7\" /portnumber:\"9101\" "
       "/protocol:\"2\"",
       false, ProcessLine_Success, 2},
      {"a port that is there", "createtavrinetcpipport /name:\"TVS_10.0.0.7\" /ipaddress:\"10.0.0.8\"", true,
       ProcessLine_Failed, 0},
      {"a name that does not fit",
       "createtavrinetcpipport /name:\"" + std::string(300, 'P') + "\" /ipaddress:\"10.0.0.7\"", false,
       ProcessLine_Failed, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    MakeWindows(WindowsRelease{});
    // The system has no monitor of the firm: the package's is installed first.
    FirmMonitor(0x00010003, 0, false, true);
    if (c.existing) {
      // The monitor has to be there before a port can exist on it, so this row installs it in
      // advance.
      ASSERT_TRUE(InstallTcpPortMonitor(Drivers()));
      SetString(win::HKEY_LOCAL_MACHINE, ports + "TVS_10.0.0.7", "IPAddress", "10.0.0.1");
    }
    Script ticket;
    ticket.AddLine(OString(c.line.c_str()));
    ScriptEngine engine(&installer_, ticket, Drivers(), nullptr);
    // The result is a set of flags. The script has a single line, so the end flag is set together
    // with success or failure.
    EXPECT_EQ(c.result | ProcessLine_EndOfTicket, engine.ProcessLine());
    if (c.result != ProcessLine_Success) {
      if (c.existing) {
        RegistryKey key;
        ASSERT_TRUE(key.Open(win::HKEY_LOCAL_MACHINE, OString((ports + "TVS_10.0.0.7").c_str())));
        EXPECT_EQ("10.0.0.1", Narrow(key.QueryString(OString("IPAddress"), OString(""))));
      } else {
        // The name has 300 characters, over the limit of 260, so the line is refused with this
        // message.
        EXPECT_TRUE(
            Logged("ScriptEngine::CreateTavrineTcpIpPort: Port name or address longer than 260 characters"));
      }
      continue;
    }
    EXPECT_TRUE(IsPortMonitorInstalled(OString("Tavrine Scientific Port")));
    const std::vector<win::BYTE> block = Configuration(ports + "TVS_10.0.0.7");
    // Must hold before the fields are read: the last number starts at 2108 and takes 4 bytes,
    // which ends exactly at 2112.
    ASSERT_EQ(2112u, block.size());
    // Copies the four bytes out, so the read does not depend on how the block is aligned.
    const auto number = [&](std::size_t offset) {
      std::uint32_t value = 0;
      std::memcpy(&value, block.data() + offset, 4);
      return value;
    };
    EXPECT_EQ(u"TVS_10.0.0.7", std::u16string(reinterpret_cast<const char16_t *>(block.data())));
    // The two texts start 1044 bytes apart, and the numbers follow at 2 x 1044 = 2088. Each text
    // is read up to its terminating zero.
    EXPECT_EQ(u"10.0.0.7", std::u16string(reinterpret_cast<const char16_t *>(block.data() + 1044)));
    EXPECT_EQ(9101u, number(2088));
    // A line without /protocol stores 1; the second row passes 2 and must get it back.
    EXPECT_EQ(c.protocol, number(2092));
    EXPECT_EQ(1u, number(2096));
    EXPECT_EQ(0u, number(2100));
    EXPECT_EQ(0u, number(2104));
    EXPECT_EQ(0u, number(2108));
  }
}

}  // namespace port_monitors_test
}  // namespace engine_test
