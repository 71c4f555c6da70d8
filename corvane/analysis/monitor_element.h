#pragma once
// MonitorElement: a port monitor or language monitor registered with the spooler. Its
// removal deletes the monitor's registration key; the spooler lets go of the monitor at
// its next restart.

#include "analysis/installation_element.h"

// What installing a monitor takes: the firm's TCP/IP monitor and the other makers' tools
// of a model, from the driver package (the engine provides them).
class MonitorInstallation {
 public:
  virtual ~MonitorInstallation() = default;
  virtual bool IsFirmMonitorCurrent() = 0;
  virtual bool InstallFirmMonitor() = 0;
  // Installs each tool of the table key ("<manufacturer>/<model>") that is not installed;
  // false at the first that fails; true when the key has none.
  virtual bool InstallTools(const OString &key) = 0;
};

class MonitorElement : public InstallationElement {
 public:
  // installation: where an install takes the monitors from (null: the element installs
  // nothing and reports false).
  explicit MonitorElement(const OString &monitorName, MonitorInstallation *installation = nullptr);

  // The firm's monitor when it is missing or old; else the tools of the model the name is
  // a table key of. True when nothing failed.
  bool Install() override;

  // True when the monitor's key and all below it were deleted.
  bool Remove() override;

 private:
  MonitorInstallation *installation_;
};

// "SYSTEM\CurrentControlSet\Control\Print\Monitors\" followed by the monitor's name.
OString MonitorKeyPath(const OString &monitorName);
