// Programs run by the installer with their standard output and errors captured. Each
// pipe is drained by a thread of its own while the child runs, so a child that fills
// one pipe while the other is being read never blocks.
#include <thread>

#include "engine/engine_log.h"
#include "engine/installer.h"
#include "platform/win_system.h"

namespace {

constexpr win::DWORD kChildReadBlock = 4096;

void InstallerDrainPipe(win::HANDLE pipe, std::string &into) {
  char block[kChildReadBlock];
  for (;;) {
    win::DWORD read = 0;
    if (!win::files().ReadFile(pipe, block, sizeof(block), &read) || read == 0) {
      return;
    }
    into.append(block, read);
  }
}

void InstallerCloseHandle(win::HANDLE &handle) {
  if (handle) {
    win::kernel().CloseHandle(handle);
    handle = nullptr;
  }
}

}  // namespace

bool Installer::CreateChildProcess(win::PROCESS_INFORMATION &info, const OString &program,
                                   const OString &arguments, std::uint16_t show) {
  const char *context = "Installer::CreateChildProcess";
  OString commandLine = program + " " + arguments;
  engine_log::Write(context, "\"" + commandLine + "\"", OEventLog::kDetailInfo);
  win::STARTUPINFOW startup;
  startup.dwFlags = win::STARTF_USESHOWWINDOW | win::STARTF_USESTDHANDLES;
  startup.wShowWindow = show;
  startup.hStdOutput = outputWrite_;
  startup.hStdError = errorWrite_;
  info = win::PROCESS_INFORMATION();
  win::IKernel &kernel = win::kernel();
  bool started = kernel.CreateProcessW(nullptr, commandLine.GetWide(), win::TRUE, 0, nullptr, nullptr,
                                       &startup, &info) != 0;
  if (!started) {
    win::DWORD error = kernel.GetLastError();
    engine_log::Write(
        context,
        "0x" + OString::Hex(error) + " returned from CreateProcess(...) with \"" + commandLine + "\"",
        OEventLog::kError);
    info = win::PROCESS_INFORMATION();
  }
  // The child holds its own copies: the pipes end when it ends.
  InstallerCloseHandle(outputWrite_);
  InstallerCloseHandle(errorWrite_);
  return started;
}

void Installer::ReadChildOutput() {
  capturedErrors_ = std::move(drainedErrors_);
  capturedOutput_ = std::move(drainedOutput_);
  drainedErrors_.clear();
  drainedOutput_.clear();
}

bool Installer::RunCommandLine(const OString &program, const OString &arguments, std::uint16_t show,
                               std::uint32_t *exitCode) {
  const char *context = "Installer::RunCommandLine";
  win::IKernel &kernel = win::kernel();
  win::SECURITY_ATTRIBUTES inherit;
  inherit.bInheritHandle = win::TRUE;
  if (!kernel.CreatePipe(&errorRead_, &errorWrite_, &inherit, 0)) {
    errorRead_ = errorWrite_ = nullptr;
    return false;
  }
  if (!kernel.CreatePipe(&outputRead_, &outputWrite_, &inherit, 0)) {
    InstallerCloseHandle(errorRead_);
    InstallerCloseHandle(errorWrite_);
    outputRead_ = outputWrite_ = nullptr;
    return false;
  }
  kernel.SetHandleInformation(errorRead_, win::HANDLE_FLAG_INHERIT, 0);
  kernel.SetHandleInformation(outputRead_, win::HANDLE_FLAG_INHERIT, 0);

  win::PROCESS_INFORMATION info;
  if (!CreateChildProcess(info, program, arguments, show)) {
    InstallerCloseHandle(errorRead_);
    InstallerCloseHandle(outputRead_);
    return false;
  }
  drainedOutput_.clear();
  drainedErrors_.clear();
  {
    // The platform's current system is per process, so the threads see the same one.
    std::thread errors(InstallerDrainPipe, errorRead_, std::ref(drainedErrors_));
    std::thread output(InstallerDrainPipe, outputRead_, std::ref(drainedOutput_));
    kernel.WaitForSingleObject(info.hProcess, win::INFINITE);
    errors.join();
    output.join();
  }
  if (exitCode) {
    win::DWORD code = 0;
    if (!kernel.GetExitCodeProcess(info.hProcess, &code)) {
      code = 0;
    }
    *exitCode = code;
  }
  InstallerCloseHandle(info.hProcess);
  InstallerCloseHandle(info.hThread);
  ReadChildOutput();
  InstallerCloseHandle(errorRead_);
  InstallerCloseHandle(outputRead_);
  if (!capturedOutput_.empty()) {
    engine_log::Write(context, OString("MSG: ") + capturedOutput_.c_str(), OEventLog::kDetailInfo);
  }
  if (!capturedErrors_.empty()) {
    engine_log::Write(context, OString("ERR: ") + capturedErrors_.c_str(), OEventLog::kDetailInfo);
  }
  return true;
}
