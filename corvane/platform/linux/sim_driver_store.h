#pragma once
// The driver store of the simulated system: a staged package is a copy of the files
// the INF names (itself, its catalog, its [SourceDisksFiles] for the architecture, in
// the folders [SourceDisksNames] gives them) in
// C:\Windows\System32\DriverStore\FileRepository\<inf>_<arch>_<hash>\ and the INF
// published as C:\Windows\INF\oemN.inf (+ oemN.pnf), recorded in system.db (table
// driver_packages). A package whose folder holds TavrinePublisher.cer is signed by that
// publisher: it is staged only when the certificate is in the TrustedPublisher store
// or the machine's untrustedPublisherAnswer is "install".

#include <string>
#include <vector>

#include "platform/linux/sim_internal.h"

namespace win::sim {

struct DriverPackage {
  std::u16string published;  // oem12.inf
  std::u16string original;   // the INF it was staged from
  std::u16string storeInf;   // the INF in its FileRepository folder
  std::u16string arch;       // "amd64" or "x86"
};

class DriverStore {
 public:
  explicit DriverStore(SimContext &ctx) : ctx_(ctx) {}
  static void Prepare(SimContext &ctx);

  // Stages the package of an INF for an architecture ("amd64", "x86"; empty: the
  // machine's); a package staged before from the same folder keeps its published name.
  // ERROR_SUCCESS or the Windows error (ERROR_AUTHENTICODE_PUBLISHER_NOT_TRUSTED, ...).
  DWORD Stage(const std::u16string &infPath, const std::u16string &arch, DriverPackage &out);
  std::vector<DriverPackage> Packages();
  bool Find(const std::u16string &published, DriverPackage &out);
  // Removes a staged package (its published INF, .pnf and store folder); without force
  // a package whose driver a device node uses is refused with ERROR_INF_IN_USE_BY_DEVICES.
  DWORD Remove(const std::u16string &published, bool force);
  std::u16string InfFolder() const;  // C:\Windows\INF

 private:
  SimContext &ctx_;
};

}  // namespace win::sim
