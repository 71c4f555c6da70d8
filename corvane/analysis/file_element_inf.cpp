#include "analysis/file_element_inf.h"

#include "analysis/analysis_log.h"
#include "analysis/elevated_run.h"
#include "foundation/system_utils.h"
#include "platform/win_files.h"
#include "platform/win_kernel.h"
#include "platform/win_system.h"

namespace file_element_inf {

constexpr const char *kPnputilContext = "FileElementINF::PnputilRemoveOEMInf";

bool InfExists(const OString &path) {
  win::WIN32_FIND_DATAW found;
  win::HANDLE find = win::files().FindFirstFileW(path.GetWide(), &found);
  if (find == win::INVALID_HANDLE_VALUE) {
    return false;
  }
  win::files().FindClose(find);
  return true;
}

void LogRun(const OString &program, const OString &parameters, const OString &folder) {
  if (analysis_log::IsEnabled(OEventLog::kDetailInfo)) {
    analysis_log::Write(
        kPnputilContext,
        OString("Run command line: cmd:\"") + program + " params: " + parameters + " dir: " + folder,
        OEventLog::kDetailInfo);
  }
}

}  // namespace file_element_inf

bool FileElementINF::PnputilRemoveOEMInf(bool forcedRetry) {
  using namespace file_element_inf;
  OWow64RedirectionGuard native;
  if (!InfExists(path_)) {
    return true;
  }
  OString folder, fileName = path_;
  const int slash = path_.ReverseFind(u'\\');
  if (slash > 0) {
    folder = path_.Left(slash);
    fileName = path_.Mid(slash + 1);
  }
  OString program = GetPnputilPath();
  if (program.GetLength() == 0) {
    program = "pnputil.exe";
    folder = OString();
  }
  OString parameters = OString("-d ") + fileName;
  LogRun(program, parameters, folder);
  bool started = RunElevatedAndWait(program, parameters, folder, win::SW_HIDE);
  if (started && forcedRetry && InfExists(path_)) {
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
