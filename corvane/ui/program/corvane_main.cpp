// corvane: the driver installer's program (Corvane.exe in the Windows builds). On Linux
// it runs on the simulated Windows system of CORVANE_SYSROOT.
#include <cstdio>
#include <exception>
#include <memory>

#include "ui/corvane_app.h"
#include "ui/wizard/wizard_runner.h"

int main() {
  try {
    static CCorvaneApp theApp;
    WizardRunner runner(theApp);
    theApp.SetWizardRunner([&runner](const WizardStart &start) { return runner.Run(start); });
    theApp.InitInstance();
    // A silent command that failed says so to its caller (a script or a deployment
    // tool sees no box).
    return theApp.GetExitCode();
  } catch (const std::exception &e) {
    std::fprintf(stderr, "corvane: %s\n", e.what());
  }
  return CCorvaneApp::kExitFailed;
}
