/*
 * Tests how the analysis turns printers, drivers, ports, monitors, status monitor entries and
 * saved settings into one map of linked elements. Each test sets up registry values and spooler
 * entries and usually calls Analyze, which fills the fixture's manager_ and returns the map as
 * JSON. Keys have the form kind#name, and the value under a key lists the keys of related
 * elements. Typed details that the JSON lacks are read from the manager's own elements, and some
 * elements are added by hand after an analysis. The last test swaps in a failing spooler to see
 * what is left after an exception.
 */
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "analysis/component_element.h"
#include "analysis/installation_manager.h"
#include "analysis/monitor_element.h"
#include "analysis/port_element.h"
#include "analysis/printer_element.h"
#include "spooler_in_front.h"
#include "system_analysis_fixture.h"

namespace engine_test {
namespace system_analysis_test {

TEST_F(SystemAnalysisTest, PrintersAreLinkedToTheirDriverPortStatusMonitorAndSettings) {
  AddFirmDriver();
  AddMonitor("Tavrine Scientific Port", "tvtcpmon.dll");
  AddMonitor("TTN Network Port", "CFTNWMON_ttn.dll");
  AddMonitor("Standard TCP/IP Port", "tcpmon.dll");
  AddMonitor("tavrine language monitor", "tvtlmon.dll");
  // One port listed by two of the firm's monitors: the last in the table keeps it.
  AddMonitorPort("Tavrine Scientific Port", "TVS_10.0.0.7");
  AddMonitorPort("TTN Network Port", "TVS_10.0.0.7");
  AddMonitorPort("Tavrine Scientific Port", "TVS_10.0.0.8");
  AddMonitorPort("Standard TCP/IP Port", "IP_10.0.0.9");
  // Ties the USB port to a device; the middle part of this path comes back in lower case as the
  // printer's hardware id below.
  AddNode(u"USBPRINT\\ZantorZT410A1\\1", win::GUID_DEVCLASS_PRINTER, u"USB001");
  AddLocalPrinter(u"Office", u"ZT410", u"USB001");
  AddLocalPrinter(u"Network", u"ZT410", u"TVS_10.0.0.7");
  AddLocalPrinter(u"Standard", u"ZT410", u"IP_10.0.0.9");
  // The printer is named in the command text, in quotes; this is what links the status monitor to
  // Office.
  SetString(win::HKEY_CURRENT_USER, kAnalysisRun, "Office Monitor",
            "RUNDLL32 C:\\Mon\\mon.dll,StatusMonitor \"Office\"");

  const nlohmann::json map = Analyze();
  EXPECT_EQ(
      (AnalysisItems{"component#Devmode: Office", "driver#ZT410", "port#USB001", "statusmonitor#Office"}),
      map["printer#Office"].get<AnalysisItems>());
  // No Run value names this printer, so its list has no status monitor.
  EXPECT_EQ((AnalysisItems{"component#Devmode: Network", "driver#ZT410", "port#TVS_10.0.0.7"}),
            map["printer#Network"].get<AnalysisItems>());
  // A port of another maker's monitor is no element of the firm's.
  EXPECT_EQ((AnalysisItems{"component#Devmode: Standard", "driver#ZT410"}),
            map["printer#Standard"].get<AnalysisItems>());
  // The second TCP/IP port is used by no printer and is still here, because ports are also
  // collected from the keys of the firm's monitors.
  EXPECT_EQ((AnalysisItems{"port#TVS_10.0.0.7", "port#TVS_10.0.0.8", "port#USB001"}),
            KeysOfKind(map, "port"));
  EXPECT_EQ(AnalysisItems{"monitor#TTN Network Port"}, map["port#TVS_10.0.0.7"].get<AnalysisItems>());
  EXPECT_EQ(AnalysisItems{"monitor#Tavrine Scientific Port"}, map["port#TVS_10.0.0.8"].get<AnalysisItems>());
  // A USB port is an element although no monitor of the firm's lists it, so nothing is related to
  // it.
  EXPECT_TRUE(map["port#USB001"].empty());
  // The monitors of the table that are installed, spelled as their keys are.
  EXPECT_EQ((AnalysisItems{"monitor#TTN Network Port", "monitor#Tavrine Scientific Port",
                           "monitor#tavrine language monitor"}),
            KeysOfKind(map, "monitor"));
  // The firm's TCP/IP monitor file with its compressed copy.
  EXPECT_EQ(
      (AnalysisItems{"file#c:\\windows\\system32\\tvtcpmon.ddz", "file#c:\\windows\\system32\\tvtcpmon.dll"}),
      map["monitor#Tavrine Scientific Port"].get<AnalysisItems>());
  // The compressed copy is not a general rule: this monitor has its one file and nothing more.
  EXPECT_EQ(AnalysisItems{"file#c:\\windows\\system32\\cftnwmon_ttn.dll"},
            map["monitor#TTN Network Port"].get<AnalysisItems>());

  // GetElement gives a pointer to the base type. The cast is null for a missing key as well as for
  // an element of another kind, so one check covers both before the pointer is used.
  auto *office = dynamic_cast<PrinterElement *>(manager_.GetElement(OString("printer#Office")));
  ASSERT_NE(nullptr, office);
  EXPECT_TRUE(office->IsOnUsbPort());
  EXPECT_FALSE(office->IsConnection());
  EXPECT_EQ("driver#ZT410", Narrow(office->GetDriverKey()));
  EXPECT_EQ("zantorzt410a1", Narrow(office->GetHardwareId()));
  EXPECT_EQ("USB001", Narrow(office->GetPortName()));
  auto *port = dynamic_cast<PortElement *>(manager_.GetElement(OString("port#TVS_10.0.0.7")));
  ASSERT_NE(nullptr, port);
  // Agrees with the link in the map: the monitor that kept the port is also the one the element
  // names.
  EXPECT_EQ("TTN Network Port", Narrow(port->GetMonitorName()));
  EXPECT_EQ(
      "", Narrow(dynamic_cast<PortElement *>(manager_.GetElement(OString("port#USB001")))->GetMonitorName()));
}

TEST_F(SystemAnalysisTest, PrintersWithoutADriverAndConnections) {
  AddFirmDriver();
  // Held in a string of its own because the Windows call takes a pointer to writable text.
  std::u16string connection = u"\\\\srv\\Label";
  ASSERT_TRUE(win::spooler().AddPrinterConnectionW(connection.data()));
  // The connection's spooler has no driver for it here: an element and nothing else.
  nlohmann::json map = Analyze();
  EXPECT_TRUE(map["printer#\\\\srv\\Label"].empty());
  auto *label = dynamic_cast<PrinterElement *>(manager_.GetElement(OString("printer#\\\\srv\\Label")));
  ASSERT_NE(nullptr, label);
  EXPECT_TRUE(label->IsConnection());

  // A record that names a driver where the printer cannot say: the record's data counts,
  // and a server name makes it a connection.
  std::u16string name = u"\\\\srv\\Desk", server = u"\\\\srv", driver = u"ZT410", port = u"";
  // The braces zero the record, so every field not set below is null.
  win::PRINTER_INFO_2W record{};
  record.pPrinterName = name.data();
  record.pServerName = server.data();
  record.pDriverName = driver.data();
  record.pPortName = port.data();
  // Adds to the map of the analysis just made, without running a new one.
  PrinterElement *desk = manager_.AddPrinterElement(OString(name.c_str()), &record);
  ASSERT_NE(nullptr, desk);
  EXPECT_TRUE(desk->IsConnection());
  // The JSON is a snapshot, so it has to be made again to show the element added by hand.
  map = ElementMapJson(manager_);
  // No port: no port element (the monitor's whole Ports key would stand for it).
  EXPECT_EQ((AnalysisItems{"component#Devmode: \\\\srv\\Desk", "driver#ZT410"}),
            map["printer#\\\\srv\\Desk"].get<AnalysisItems>());

  // No driver name from the printer nor from its record.
  record.pDriverName = nullptr;
  std::u16string gone = u"Gone";
  record.pPrinterName = gone.data();
  record.pServerName = nullptr;
  PrinterElement *bare = manager_.AddPrinterElement(OString("Gone"), &record);
  ASSERT_NE(nullptr, bare);
  // Without a driver nothing is linked at all, not even the saved settings that the printer above
  // received.
  EXPECT_EQ(0, bare->GetRelatedItems().GetSize());
  EXPECT_FALSE(bare->IsConnection());
  EXPECT_EQ(nullptr, manager_.GetElement(OString("component#Devmode: Gone")));
}

TEST_F(SystemAnalysisTest, MonitorsNeedTheirKeyAndOnlyTheTableOnesAreScanned) {
  AddMonitor("Tavrine Network Monitor", "tvnetmon.d64");
  AddMonitor("Other Vendor Monitor", "other.dll");
  const nlohmann::json map = Analyze();
  // The other vendor's monitor has a key too, but it is not in the table, so the scan leaves it
  // out.
  EXPECT_EQ(AnalysisItems{"monitor#Tavrine Network Monitor"}, KeysOfKind(map, "monitor"));
  // ".d64" becomes ".ddz" when there is no ".dll" to replace.
  EXPECT_EQ(
      (AnalysisItems{"file#c:\\windows\\system32\\tvnetmon.d64", "file#c:\\windows\\system32\\tvnetmon.ddz"}),
      map["monitor#Tavrine Network Monitor"].get<AnalysisItems>());
  // The name is asked for without a registry key having been made for it, so no element results.
  EXPECT_EQ(nullptr, manager_.AddMonitorElement(OString("CNUS Network Port")));
  // A port with no monitor to own it is refused as well.
  EXPECT_EQ(nullptr, manager_.AddPortElement(OString("IP_1"), OString("")));
}

TEST_F(SystemAnalysisTest, TheFirmsDriverListsItsFilesCompanionsAndMonitor) {
  AddFirmDriver();
  AddMonitor("TVT Language Monitor", "tvtlmon.dll");
  // The first three are companion files, looked for by name beside the driver; the last checks
  // that a neighbour in the same folder is not picked up just for being there.
  for (const char16_t *file :
       {u"tvdbghelp.dll", u"Kelvadir(x64).dll", u"Tavrine_V3_NetMonDispatcher.dll", u"other.dll"}) {
    WriteHost(std::u16string(kAnalysisDriverFolder) + u"\\" + file, "MZ");
  }
  WriteHost(u"C:\\Windows\\System32\\tvnetmon.dll", "MZ");
  WriteHost(u"C:\\Windows\\System32\\usbmon.dll", "MZ");
  // Names a shared system file as its dependent file, so the protection is tested against a driver
  // that really asks for it.
  AddOtherDriver(u"Other", {u"C:\\Windows\\System32\\usbmon.dll"});
  const nlohmann::json map = Analyze();
  const AnalysisItems zt410 = map["driver#ZT410"].get<AnalysisItems>();
  const auto has = [&](const std::string &item) {
    return std::find(zt410.begin(), zt410.end(), item) != zt410.end();
  };
  const std::string folder = "file#c:\\windows\\system32\\spool\\drivers\\x64\\3\\";
  // The driver was added with file names in capitals; the keys are in lower case.
  for (const char *file : {"tvdzt4.dll", "tvdzt4.gpd", "tvuzt4.dll", "tvhelp.chm", "tvres.dll", "tvlang.dll",
                           "tvdbghelp.dll", "kelvadir(x64).dll"}) {
    EXPECT_TRUE(has(folder + file)) << file;
  }
  // The dispatcher is a companion of the other environment's driver only.
  EXPECT_FALSE(has(folder + "tavrine_v3_netmondispatcher.dll"));
  EXPECT_FALSE(has(folder + "other.dll"));
  // Another maker's driver gets its elements, without the firm's companions; a shared
  // system file in System32 is never one.
  EXPECT_TRUE(map.contains("driver#Other"));
  EXPECT_FALSE(map.contains("file#c:\\windows\\system32\\usbmon.dll"));
  // The path is compared ignoring case, and the folder counts: the same file name under the driver
  // folders is not protected.
  EXPECT_TRUE(IsProtectedSystemFile(OString("C:\\WINDOWS\\system32\\USBMON.DLL")));
  EXPECT_FALSE(IsProtectedSystemFile(OString("C:\\Windows\\System32\\spool\\drivers\\w32x86\\usbmon.dll")));
  // A bare name is placed in System32, while a full path comes back as it was, case included.
  EXPECT_EQ("C:\\Windows\\System32\\tvres.dll", Narrow(manager_.ResolveSystemPath(OString("tvres.dll"))));
  EXPECT_EQ("c:\\windows\\system32\\a.dll",
            Narrow(manager_.ResolveSystemPath(OString("c:\\windows\\system32\\a.dll"))));
}

TEST_F(SystemAnalysisTest, StatusMonitorEntriesOfTheRunKeys) {
  // The quotes and the case of RUNDLL32 do not matter, but the word StatusMonitor must be in this
  // exact case and be followed by a space.
  const struct {
    const char *name, *text;
    bool entry;
  } values[] = {
      {"Label Printer Monitor", "rundll32 x.dll,StatusMonitor Label Printer", true},
      {"Archive", "RUNDLL32 x.dll,statusmonitor Archive", false},
      {"Desk Monitor", "RUNDLL32 x.dll,StatusMonitorDesk", false},
      {"Office", "RUNDLL32 C:\\Mon\\mon.dll,StatusMonitor \"Office\"", true},
  };
  for (const auto &v : values) {
    SetString(win::HKEY_CURRENT_USER, kAnalysisRun, v.name, v.text);
    EXPECT_EQ(v.entry, IsStatusMonitorEntry(OString(v.text))) << v.text;
  }
  // Appending "Once" to the path gives the RunOnce key. This entry differs from the ones above in
  // root, key and depth, so the search has to cover all three.
  SetString(win::HKEY_LOCAL_MACHINE, std::string(kAnalysisRun) + "Once\\SERVER1", "Label Printer Monitor",
            "RUNDLL32 C:\\Mon\\mon.dll,StatusMonitor \"\\\\SERVER1\\Label Printer\"");
  OStringArray names;
  manager_.CollectStatusMonitorNames(names);
  std::vector<std::string> collected;
  for (int i = 0; i < names.GetSize(); ++i) {
    collected.push_back(Narrow(names[i]));
  }
  // Sorted so that the order of the registry search does not matter. The backslash comes after the
  // capital letters, which puts the server's printer last.
  std::sort(collected.begin(), collected.end());
  EXPECT_EQ((AnalysisItems{"Label Printer", "Office", "\\\\SERVER1\\Label Printer"}), collected);
  // The connection's short name is looked for in the keys and their subkeys.
  EXPECT_TRUE(manager_.HasStatusMonitorEntry(OString("\\\\SERVER9\\Label Printer")));
  EXPECT_FALSE(manager_.HasStatusMonitorEntry(OString("Archive")));

  const nlohmann::json map = Analyze();
  // The test adds no printer, so a status monitor entry is enough for an element of its own.
  EXPECT_EQ((AnalysisItems{"statusmonitor#Label Printer", "statusmonitor#Office",
                           "statusmonitor#\\\\SERVER1\\Label Printer"}),
            KeysOfKind(map, "statusmonitor"));
  // An entry that is gone when the element is asked for gives none.
  EXPECT_EQ(nullptr, manager_.AddStatusMonitorElement(OString("Desk")));
}

TEST_F(SystemAnalysisTest, ComponentsTheAutomationLibraryAndSavedSettings) {
  // Each case lists the files on disk, the library path expected from the element and the items
  // related to it.
  const struct {
    const char *name;
    std::vector<const char16_t *> files;
    const char *library;  // "" for no automation element
    AnalysisItems related;
  } cases[] = {
      {"no tvdal.dll: no component, even with tvdal.exe", {u"C:\\Windows\\tvdal.exe"}, "", {}},
      {"tvdal.dll and tvdal_nc.exe: the last one found is the library",
       {u"C:\\Windows\\System32\\tvdal.dll", u"C:\\Windows\\tvdal_nc.exe"},
       "C:\\Windows\\tvdal_nc.exe",
       {"file#c:\\windows\\system32\\tvdal.dll", "file#c:\\windows\\tvdal_nc.exe"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own Windows; otherwise the files of one case could decide the result of
    // the next.
    MakeWindows(WindowsRelease{});
    AddFirmDriver();
    // A firm's driver lists the components once a printer uses it.
    AddLocalPrinter(u"Office", u"ZT410");
    for (const char16_t *file : c.files) {
      WriteHost(file, "MZ");
    }
    const nlohmann::json map = Analyze();
    auto *automation = dynamic_cast<AutomationElement *>(
        manager_.GetElement(OString("component#Tavrine Driver Automation")));
    // The first case ends here, before the null pointer would be used.
    if (!*c.library) {
      EXPECT_EQ(nullptr, automation);
      continue;
    }
    ASSERT_NE(nullptr, automation);
    EXPECT_EQ(c.library, Narrow(automation->GetLibraryPath()));
    // The path found first is not lost: the last file found becomes the library, but both are
    // related to the component.
    EXPECT_EQ(c.related, map["component#Tavrine Driver Automation"].get<AnalysisItems>());
    const AnalysisItems driver = map["driver#ZT410"].get<AnalysisItems>();
    EXPECT_NE(driver.end(), std::find(driver.begin(), driver.end(), "component#Tavrine Driver Automation"));
  }

  // Saved settings: the firm's driver settings, and the devmodes of a printer that is gone.
  MakeWindows(WindowsRelease{});
  AddFirmDriver();
  AddLocalPrinter(u"Office", u"ZT410");
  SetString(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Tavrine Scientific\\Drivers\\ZT410", "Speed", "4", 2);
  // The server and the ",1" at the end are dropped, so the element is named after Label Printer
  // alone.
  SetString(win::HKEY_CURRENT_USER, "Printers\\DevModePerUser", "\\\\SERVER1\\Label Printer,1", "x");
  // Gives the same key as the settings that come with the installed printer, so Office appears
  // once below.
  SetString(win::HKEY_CURRENT_USER, "Printers\\DevModes2", "Office", "x");
  const nlohmann::json map = Analyze();
  EXPECT_EQ((AnalysisItems{"component#Devmode: Label Printer", "component#Devmode: Office",
                           "component#Tavrine Driver Settings [6.6 - Current]"}),
            KeysOfKind(map, "component"));
  const AnalysisItems driver = map["driver#ZT410"].get<AnalysisItems>();
  // The settings are linked to the driver, not just present in the map.
  EXPECT_NE(driver.end(),
            std::find(driver.begin(), driver.end(), "component#Tavrine Driver Settings [6.6 - Current]"));
  EXPECT_NE(driver.end(), std::find(driver.begin(), driver.end(), "component#Devmode: Office"));
}

TEST_F(SystemAnalysisTest, AnAnalysisStartsAfresh) {
  AddFirmDriver();
  AddLocalPrinter(u"Office", u"ZT410");
  EXPECT_TRUE(Analyze().contains("printer#Office"));
  // A temporary element that is not in the manager's map. Removing it takes the printer from the
  // system, while the map made before still has it.
  PrinterElement(OString("Office")).Remove();
  // The same manager is used again, so a printer left over from the first run would show here.
  EXPECT_FALSE(Analyze().contains("printer#Office"));
  // The driver outlives its printer: removing the printer leaves it installed, and the new
  // analysis finds it.
  EXPECT_TRUE(KeysOfKind(ElementMapJson(manager_), "driver").size() == 1);
}

// A spooler that runs out of memory when asked for its drivers.
class ExhaustedSpooler : public win::ISpooler {
 public:
  // Takes the spooler it stands in front of, as SpoolerInFrontSystem requires, and keeps a
  // reference without owning it. That system keeps the other one alive for as long as this object
  // exists.
  explicit ExhaustedSpooler(win::ISpooler &inner) : inner_(inner) {}
  // Passed on so that the analysis finds its printers before it comes to the drivers. Calls not
  // overridden here go to the base class and not to the inner spooler.
  win::BOOL EnumPrintersW(win::DWORD flags, win::LPWSTR name, win::DWORD level, win::BYTE *buffer,
                          win::DWORD bytes, win::DWORD *needed, win::DWORD *returned) override {
    return inner_.EnumPrintersW(flags, name, level, buffer, bytes, needed, returned);
  }
  // Throws instead of returning FALSE, because a failure code would take another path than the
  // exception tested here.
  win::BOOL EnumPrinterDriversW(win::LPWSTR, win::LPWSTR, win::DWORD, win::BYTE *, win::DWORD, win::DWORD *,
                                win::DWORD *) override {
    throw std::bad_alloc();
  }

 private:
  win::ISpooler &inner_;
};

TEST_F(SystemAnalysisTest, AnExceptionEndsTheAnalysisLoggedAndKeepsWhatWasFound) {
  std::u16string connection = u"\\\\srv\\Label";
  // Added through the fixture's own spooler, before the other one is put in front; the connection
  // is seen later because printer enumeration is passed on.
  ASSERT_TRUE(win::spooler().AddPrinterConnectionW(connection.data()));
  // Shared ownership lets log writers that hold on to this system outlive the block below.
  auto exhausted = std::make_shared<SpoolerInFrontSystem<ExhaustedSpooler>>(sim_->shared());
  {
    // The braces limit the failing spooler to the analysis, so the checks after them run against
    // the fixture's system again.
    win::ScopedSystem scope(exhausted);
    manager_.Analyze();  // returns normally
  }
  // Printers are handled before drivers, so this one was already in the map when the exception
  // came, and it is not thrown away.
  EXPECT_NE(nullptr, manager_.GetElement(OString("printer#\\\\srv\\Label")));
  EXPECT_TRUE(Logged("Caught in [InstallationManager::Analyze]"));
}

}  // namespace system_analysis_test
}  // namespace engine_test
