#pragma once
// An OEM INF file of the driver store as an element to remove. Only the removal through
// pnputil is here; it is also what the installer's clean-up of outdated packages uses.

#include "foundation/ostring.h"

class FileElementINF {
 public:
  explicit FileElementINF(const OString &path) : path_(path) {}

  const OString &GetName() const { return path_; }

  // Removes the INF from the system with pnputil "-d" (elevated, WOW64 redirection off).
  // When the INF is still there afterwards and forcedRetry is set, a second run with
  // "-f -d" follows; pnputil never runs a third time. True when the INF was already gone
  // or the runs could be started; the exit codes of pnputil are not examined.
  bool PnputilRemoveOEMInf(bool forcedRetry = true);

 private:
  OString path_;
};
