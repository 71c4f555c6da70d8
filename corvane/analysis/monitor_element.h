#pragma once
// MonitorElement: a port monitor or language monitor registered with the spooler. Its
// removal deletes the monitor's registration key; the spooler lets go of the monitor at
// its next restart.

#include "analysis/installation_element.h"

class MonitorElement : public InstallationElement {
 public:
  explicit MonitorElement(const OString &monitorName);

  // True when the monitor's key and all below it were deleted.
  bool Remove() override;
};

// "SYSTEM\CurrentControlSet\Control\Print\Monitors\" followed by the monitor's name.
OString MonitorKeyPath(const OString &monitorName);
