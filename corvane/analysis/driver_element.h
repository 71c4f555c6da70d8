#pragma once
// DriverElement: a printer driver the local spooler knows, by name. Its questions are
// answered from the spooler's driver records, read afresh each time; its removal takes
// the driver out of the other processor environment first, then out of the native one.

#include <cstdint>
#include <vector>

#include "analysis/installation_element.h"
#include "platform/win_spooler.h"

class EngineServices;

// The spooler's driver records of one lookup, valid while the buffer lives (a level-3
// record until the next Get).
class DriverInfoBuffer {
 public:
  // The level-3 record named exactly so (case counts) in the native environment or in
  // the other one; null when there is none.
  const win::DRIVER_INFO_3W *Get(const OString &name, bool native);
  // The level-6 record named exactly so in the native environment; null when none.
  const win::DRIVER_INFO_6W *Find(const OString &name);

 private:
  std::vector<std::uint64_t> level3_;
  win::DWORD level3Count_ = 0;
  std::vector<std::uint64_t> level6_;
  win::DWORD level6Count_ = 0;
  bool level6Read_ = false;
};

// "Windows x64" on 64-bit Windows, else "Windows NT x86"; and the opposite name.
OString NativeDriverEnvironment();
OString OtherDriverEnvironment();

class DriverElement : public InstallationElement {
 public:
  // engine: the script engine that runs the ticket (asked for a spooler restart when the
  // driver is in use), or null.
  DriverElement(const OString &name, EngineServices *engine);

  // From the native record; "" (0, nothing) when the spooler has none.
  OString GetDriverPath() const;
  OString GetDataFile() const;
  OString GetConfigFile() const;
  OString GetHelpFile() const;
  void GetDependentFiles(OStringArray &files) const;
  std::uint32_t GetVersionNumber() const;
  OString GetManufacturer() const;
  OString GetHardwareId() const;
  OString GetProvider() const;

  // The configuration file's product version; for the firm's version-3 dispatcher the
  // digits and first two dots of the data file path from its first "_".
  OString GetDriverVersion() const;
  // True when the other environment has a key for this driver; path gets its "infPath".
  bool GetInfPath(OString &path) const;
  // Whether the configuration file is the firm's; asked once per element.
  bool IsTavrineDriver();
  // Two characters of the firm's data file name (its 4th and 5th), or "".
  const OString &GetFamilyCode() const { return familyCode_; }

  bool Remove() override;

 private:
  void ReadFamilyCode();

  EngineServices *engine_ = nullptr;
  bool originKnown_ = false;
  bool tavrineOrigin_ = false;
  OString familyCode_;
};

// -1, 0 or 1 as the year-based comparison of two driver version texts.
int CompareDriverVersions(const OString &a, const OString &b);
