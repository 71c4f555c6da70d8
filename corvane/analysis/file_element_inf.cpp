#include "analysis/file_element_inf.h"

#include "analysis/analysis_log.h"
#include "analysis/elevated_run.h"
#include "analysis/folder_entries.h"
#include "foundation/system_utils.h"
#include "platform/win_files.h"
#include "platform/win_kernel.h"
#include "platform/win_setupapi.h"
#include "platform/win_spooler.h"
#include "platform/win_system.h"
#include "platform/win_text.h"

namespace file_element_inf {

constexpr const char *kPnputilContext = "FileElementINF::PnputilRemoveOEMInf";

void LogRun(const OString &program, const OString &parameters, const OString &folder) {
  if (analysis_log::IsEnabled(OEventLog::kDetailInfo)) {
    analysis_log::Write(
        kPnputilContext,
        OString("Run command line: cmd:\"") + program + " params: " + parameters + " dir: " + folder,
        OEventLog::kDetailInfo);
  }
}

void LogDetail(const char *context, const OString &text) {
  if (analysis_log::IsEnabled(OEventLog::kDetailInfo)) {
    analysis_log::Write(context, text, OEventLog::kDetailInfo);
  }
}

}  // namespace file_element_inf

FileElementINF::FileElementINF(const OString &path) : FileElement(path) {}

void FileElementINF::SetRemovalMethod(bool vistaOrLater) {
  if (vistaOrLater) {
    removalMethod_ = 3;
  }
}

void FileElementINF::SetRemovedDrivers(const OStringArray &drivers) {
  removedDrivers_.RemoveAll();
  removedDrivers_.Append(drivers);
}

bool FileElementINF::Remove() {
  using namespace file_element_inf;
  switch (removalMethod_) {
    case 0:
      return true;
    case 1:
      if (_UninstallOEMInf()) {
        return true;
      }
      break;
    case 2:
      if (PnputilRemoveOEMInf()) {
        return true;
      }
      break;
    case 3:
      // A package still in use would otherwise fail every run after a restart.
      RemoveDriverPackage();
      return true;
    default:
      break;
  }
  OWow64RedirectionGuard native;
  const bool removed = FileElement::Remove();
  const OString &path = GetName();
  const OString precompiled = path.Left(path.GetLength() - 3) + "pnf";
  win::IFiles &files = win::files();
  win::HANDLE file = files.CreateFileW(precompiled.GetWide(), win::GENERIC_READ, win::FILE_SHARE_READ,
                                       nullptr, win::OPEN_EXISTING, 0, nullptr);
  if (file != win::INVALID_HANDLE_VALUE) {
    win::kernel().CloseHandle(file);
    files.DeleteFileW(precompiled.GetWide());
  }
  return removed;
}

bool FileElementINF::_UninstallOEMInf() {
  using namespace file_element_inf;
  win::ISetupApi &setup = win::setupApi();
  if (!setup.HasSetupUninstallOEMInf()) {
    return false;
  }
  const OString name = GetFileName();
  char ansi[780] = {};
  win::text().WideCharToMultiByte(win::CP_ACP, 0, name.GetWide(), -1, ansi, sizeof(ansi) - 1, nullptr,
                                  nullptr);
  LogDetail("FileElementINF::_UninstallOEMInf", "Calling SetupUninstallOEMInfA on: " + GetName());
  return setup.SetupUninstallOEMInfA(ansi, win::SUOI_FORCEDELETE, nullptr) != 0;
}

void FileElementINF::RemoveDriverPackage() {
  using namespace file_element_inf;
  const win::HRESULT result =
      win::spooler().DeletePrinterDriverPackageW(nullptr, GetName().GetWide(), nullptr);
  if (result != 0) {
    LogDetail("FileElementINF::RemoveDriverPackage", "DeletePrinterDriverPackage of: " + GetName() +
                                                         " failed with 0x" +
                                                         OString::Hex(static_cast<unsigned>(result)));
  }
}

bool FileElementINF::PnputilRemoveOEMInf(bool forcedRetry) {
  using namespace file_element_inf;
  OWow64RedirectionGuard native;
  const OString &infPath = GetName();
  if (!SearchFinds(infPath)) {
    return true;
  }
  OString folder, fileName = infPath;
  const int slash = infPath.ReverseFind(u'\\');
  if (slash > 0) {
    folder = infPath.Left(slash);
    fileName = infPath.Mid(slash + 1);
  }
  OString program = GetPnputilPath();
  if (program.GetLength() == 0) {
    program = "pnputil.exe";
    folder = OString();
  }
  OString parameters = OString("-d ") + fileName;
  LogRun(program, parameters, folder);
  bool started = RunElevatedAndWait(program, parameters, folder, win::SW_HIDE);
  if (started && forcedRetry && SearchFinds(infPath)) {
    parameters = OString("-f -d ") + fileName;
    LogRun(program, parameters, folder);
    started = RunElevatedAndWait(program, parameters, folder, win::SW_HIDE);
  }
  if (!started) {
    analysis_log::Write(kPnputilContext, "Returning false", OEventLog::kDetailInfo);
    return false;
  }
  return true;
}
