#include "ui/app_strings.h"

namespace app_strings {

const engine_strings::Entry kEnglish[] = {
    {kWizardTitle, "Tavrine Corvane"},
    {kSpoolerFailed, "Print Spooler failed to start."},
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
