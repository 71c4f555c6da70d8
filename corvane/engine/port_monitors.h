#pragma once
// The port monitors the driver package carries: those of Canon and TOSHIBA TEC that some
// models need (ThirdPartyTools\<maker>\x86|x64), installed per model, and the firm's own
// TCP/IP port monitor "Tavrine Scientific Port" (x86|x64 and Common), installed or
// updated when the packaged one is newer. Package folders lie in the driver folder given;
// System32 is reached with file-system redirection off.

#include <functional>
#include <map>
#include <string>

#include "analysis/monitor_element.h"
#include "foundation/ostring.h"
#include "foundation/ostring_array.h"

// One model's tool: its monitor, and how to tell it is installed and to install it (for
// the driver folder given).
struct ThirdPartyTool {
  OString monitorName;
  std::function<bool(const OString &driverFolder)> isInstalled;
  std::function<bool(const OString &driverFolder)> install;
};

// Keys "<manufacturer>/<model>", ordered by their 16-bit units (case counts).
using ThirdPartyToolTable = std::multimap<std::u16string, ThirdPartyTool>;
// The table, built once on first use.
const ThirdPartyToolTable &GetThirdPartyToolTable();
void BuildThirdPartyToolTable(ThirdPartyToolTable &table);

// The maker's package folder for this processor (x86, or x64 under WOW64) and System32.
void GetThirdPartyToolFolders(const OString &driverFolder, const OString &maker, OString &package,
                              OString &system);
// The firm's monitor: the processor's folder ("x86"/"x64") or, without architecture,
// "Common"; and System32.
void GetTcpPortMonitorFolders(const OString &driverFolder, bool architecture, OString &package,
                              OString &system);

bool InstallCanonNetworkPortMonitor(const OString &driverFolder, const OString &model);
bool CanonNetworkPortMonitorIsInstalled(const OString &driverFolder, const OString &model);
bool InstallCanonTcpIpPortMonitor(const OString &driverFolder);
bool CanonTcpIpPortMonitorIsInstalled(const OString &driverFolder);
bool InstallToshibaNetworkPortMonitor(const OString &driverFolder, const OString &model);
bool ToshibaNetworkPortMonitorIsInstalled(const OString &driverFolder, const OString &model);

// The firm's monitor. The texts are filled when given empty (both describe the monitor
// DLL then); updateNeeded when an installed one is older than the packaged one.
bool CheckTcpPortMonitor(const OString &driverFolder, OString &packaged, OString &installed,
                         bool &updateNeeded);
bool TcpPortMonitorIsCurrent(const OString &driverFolder);
// Both versions without a last ".0".
bool GetTcpPortMonitorVersions(const OString &driverFolder, OString &packaged, OString &installed);
// Copies the files (the spooler stopped around the DLLs when an update is needed) and
// adds the monitor when missing; whether it is current afterwards.
bool InstallTcpPortMonitor(const OString &driverFolder);

// The product version's four parts joined by "."; "" without version information.
OString GetFileVersionText(const OString &path);
// "1.2.3.0" -> "1.2.3"; anything not ending in ".0" stays.
OString ShortVersionText(const OString &version);
// The names of the installed port monitors, in the spooler's order.
void ListPortMonitors(OStringArray &names);
// The installed monitors whose names equal one of the allowed ones exactly; every
// installed monitor when none is given.
void ListAllowedPortMonitors(OStringArray &names, const OStringArray &allowed);
// Whether the spooler lists a monitor of exactly this name (never for an empty name).
bool IsPortMonitorInstalled(const OString &name);

// The monitor installs of the driver folder, for monitor elements that install.
class PackageMonitorInstallation : public MonitorInstallation {
 public:
  explicit PackageMonitorInstallation(const OString &driverFolder) : driverFolder_(driverFolder) {}
  bool IsFirmMonitorCurrent() override;
  bool InstallFirmMonitor() override;
  bool InstallTools(const OString &key) override;

 private:
  OString driverFolder_;
};
