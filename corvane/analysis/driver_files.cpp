#include "analysis/driver_files.h"

bool IsV3ConfigDispatcher(const OString &text) {
  return text.Find(u"Tavrine_V3_ConfigDispatcher.dll") >= 0;
}
