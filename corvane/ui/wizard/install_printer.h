#pragma once
// One printer the install ticket installs.

#include "foundation/ostring.h"

struct InstallPrinter {
  OString modelName;
  OString manufacturerName;
  OString shareName;  // "" when not shared
  OString printerName;
  OString portName;
  unsigned char isDefault = 0;
};
