#include "analysis/elevated_run.h"

#include "platform/win_files.h"
#include "platform/win_kernel.h"
#include "platform/win_shell.h"
#include "platform/win_system.h"

bool RunElevatedAndWait(const OString &program, const OString &parameters, const OString &folder, int show,
                        win::DWORD *exitCode) {
  if (exitCode) {
    *exitCode = 0;
  }
  win::SHELLEXECUTEINFOW info;
  info.fMask = win::SEE_MASK_NOCLOSEPROCESS | win::SEE_MASK_NOASYNC;
  info.lpVerb = u"runas";
  info.lpFile = program.GetWide();
  info.lpParameters = parameters.GetWide();
  info.lpDirectory = folder.GetWide();
  info.nShow = show;
  if (!win::shell().ShellExecuteExW(&info)) {
    return false;
  }
  if (!info.hProcess) {
    return true;
  }
  win::IKernel &kernel = win::kernel();
  kernel.WaitForSingleObject(info.hProcess, win::INFINITE);
  if (exitCode) {
    kernel.GetExitCodeProcess(info.hProcess, exitCode);
  }
  kernel.CloseHandle(info.hProcess);
  return true;
}

OString GetPnputilPath() {
  char16_t folder[win::MAX_PATH] = {};
  if (win::files().GetSystemDirectoryW(folder, win::MAX_PATH) == 0) {
    return OString();
  }
  OString path(folder);
  path += u"\\pnputil.exe";
  return path;
}
