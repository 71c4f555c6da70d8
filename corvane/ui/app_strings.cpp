#include "ui/app_strings.h"

namespace app_strings {

const engine_strings::Entry kEnglish[] = {
    {kWizardTitle, "Tavrine Corvane"},
    {114, "Process Incomplete"},
    {115, "Installing Drivers"},
    {116, "Upgrading Drivers"},
    {117, "Removing Drivers"},
    {118, "Please wait while your system is updated."},
    {119, "The wizard cannot continue due to a problem."},
    {kSpoolerFailed, "Print Spooler failed to start."},
    {130, "To remove printer '%1', you need to unplug the USB cable or turn off the printer."},
    {165, "Restart System"},
    {166, "The system must be restarted for the process to continue."},
    {kAdministratorNeeded, "Administrative privileges are required to use this utility."},
};
const int kEnglishCount = static_cast<int>(sizeof(kEnglish) / sizeof(kEnglish[0]));

const char *EnglishText(std::uint32_t id) {
  for (int i = 0; i < kEnglishCount; ++i) {
    if (kEnglish[i].id == id) {
      return kEnglish[i].text;
    }
  }
  for (int i = 0; i < engine_strings::kEnglishCount; ++i) {
    if (engine_strings::kEnglish[i].id == id) {
      return engine_strings::kEnglish[i].text;
    }
  }
  return nullptr;
}

}  // namespace app_strings
