// corvane: the driver installer's program (Corvane.exe in the Windows builds). On Linux
// it runs on the simulated Windows system of CORVANE_SYSROOT. Until the wizard exists,
// a start that would show it prints the requested start on the standard output.
#include <cstdio>
#include <exception>

#include "platform/win_strings.h"
#include "ui/corvane_app.h"

namespace {

const char *WizardModeName(WizardMode mode) {
  switch (mode) {
    case WizardMode::kAutodetect:
      return "autodetect";
    case WizardMode::kRemoveAll:
      return "remove-all";
    case WizardMode::kOemUpgrade:
      return "oem-upgrade";
    default:
      return "normal";
  }
}

}  // namespace

int main() {
  try {
    static CCorvaneApp theApp;
    theApp.SetWizardRunner([](const WizardStart &start) {
      std::printf("wizard: mode=%s action=%d file=%s\n", WizardModeName(start.mode), start.action,
                  win::Utf16ToUtf8(start.commandFile.GetWide()).c_str());
      std::fflush(stdout);
      return 0;
    });
    theApp.InitInstance();
    // A silent command that failed says so to its caller (a script or a deployment
    // tool sees no box).
    return theApp.GetExitCode();
  } catch (const std::exception &e) {
    std::fprintf(stderr, "corvane: %s\n", e.what());
  }
  return CCorvaneApp::kExitFailed;
}
