#pragma once
// An OEM INF file of the driver store as an element to remove, by one of four methods:
// 0 nothing, 1 SetupUninstallOEMInfA, 2 pnputil, 3 DeletePrinterDriverPackageW. When
// method 1 or 2 fails, the INF and its precompiled ".pnf" are deleted as plain files.

#include "analysis/file_element.h"

class FileElementINF : public FileElement {
 public:
  explicit FileElementINF(const OString &path);

  bool Remove() override;

  // True: method 3 (the ticket engine passes whether Windows is Vista or later); false
  // leaves the method as it is (1 at construction).
  void SetRemovalMethod(bool vistaOrLater);
  // One of the four method numbers, as the analysis chooses it.
  void UseRemovalMethod(int method) { removalMethod_ = method; }
  int GetRemovalMethod() const { return removalMethod_; }

  // The lower-case names of the drivers removed earlier in the same run.
  void SetRemovedDrivers(const OStringArray &drivers);
  const OStringArray &GetRemovedDrivers() const { return removedDrivers_; }

  // Removes the INF from the system with pnputil "-d" (elevated, WOW64 redirection off).
  // When the INF is still there afterwards and forcedRetry is set, a second run with
  // "-f -d" follows; pnputil never runs a third time. True when the INF was already gone
  // or the runs could be started; the exit codes of pnputil are not examined.
  bool PnputilRemoveOEMInf(bool forcedRetry = true);
  // SetupUninstallOEMInfA with SUOI_FORCEDELETE on the file name; true when it worked.
  bool _UninstallOEMInf();
  // DeletePrinterDriverPackageW on the path; a failure is logged only.
  void RemoveDriverPackage();

 private:
  int removalMethod_ = 1;
  OStringArray removedDrivers_;
};
