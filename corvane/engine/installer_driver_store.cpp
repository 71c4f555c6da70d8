/*
 * Installs a model's driver in two spooler steps, an upload that yields the staged path of the
 * package and an install from that path, with the spooler's support asked for once per object and
 * a failed install logged and its code returned.
 */
#include "engine/installer_driver_store.h"

#include "engine/engine_log.h"
#include "engine/installer_catalogue.h"
#include "engine/installer_driver.h"
#include "platform/win_system.h"

namespace installer_driver_store {

constexpr win::HRESULT kNotImplemented = static_cast<win::HRESULT>(0x80004001);
constexpr win::DWORD kCheckDriverStore = 4;
constexpr win::DWORD kUploadAlways = 2;
constexpr win::ULONG kStagedChars = 260;

void LogFailure(const char *what, const OString &model, win::HRESULT result) {
  engine_log::Write(
      "Installer_DriverStore::InstallDriverFromStore",
      OString(what) + model + " failed, error code:" + OString::Hex(static_cast<unsigned>(result)),
      OEventLog::kError);
}

}  // namespace installer_driver_store

win::HRESULT Installer_DriverStore::InstallDriverFromStore(Installer_Model &model,
                                                           const OString &environment) {
  using namespace installer_driver_store;
  win::ISpooler &spooler = win::spooler();
  if (!looked_) {
    looked_ = true;
    available_ = spooler.HasDriverPackageFunctions();
  }
  if (!available_) {
    return kNotImplemented;
  }
  const OString inf = model.GetDriver()->GetInfPath();
  // An empty environment becomes a null pointer, which the spooler takes as the architecture of
  // the running system.
  const char16_t *env = environment.GetLength() > 0 ? environment.GetWide() : nullptr;
  char16_t staged[kStagedChars] = {};
  win::ULONG chars = kStagedChars;
  win::HRESULT result = spooler.UploadPrinterDriverPackageW(nullptr, inf.GetWide(), env, kCheckDriverStore,
                                                            nullptr, staged, &chars);
  // Comparing the low 16 bits finds the Win32 code inside an HRESULT: 0x80070490 leaves 0x490,
  // which is 1168, ERROR_NOT_FOUND.
  if ((static_cast<std::uint32_t>(result) & 0xFFFF) == win::ERROR_NOT_FOUND) {
    // The first call may have written a length here, so the full buffer size is offered again.
    chars = kStagedChars;
    result = spooler.UploadPrinterDriverPackageW(nullptr, inf.GetWide(), env, kUploadAlways, nullptr, staged,
                                                 &chars);
    if (result < 0) {
      LogFailure("UploadPrinterDriverPackage for ", model.GetName(), result);
      return result;
    }
  }
  result = spooler.InstallPrinterDriverFromPackageW(nullptr, staged, model.GetName().GetWide(), env, 0);
  if (result < 0) {
    LogFailure("InstallPrinterDriverFromPackage for ", model.GetName(), result);
  }
  return result;
}
