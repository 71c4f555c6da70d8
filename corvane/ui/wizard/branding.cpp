#include "ui/wizard/branding.h"

#include <vector>

#include "foundation/system_utils.h"
#include "platform/win_user.h"
#include "ui/app_strings.h"
#include "ui/corvane_app.h"

namespace {

win::BOOL CORVANE_CALLBACK CollectBrandedChild(win::HWND child, win::LPARAM param) {
  reinterpret_cast<std::vector<win::HWND> *>(param)->push_back(child);
  return win::TRUE;
}

}  // namespace

void ApplyBranding(CCorvaneApp &app, win::HWND page) {
  const OString standardTitle = LoadResString(app_strings::kWizardTitle);
  const OString standardDrivers("Drivers by Tavrine");
  const OString standardCompany("Tavrine");
  const OString title = app.GetWizardTitle();
  const OString drivers = app.GetDriversName();
  const OString company = app.GetCompanyName();
  if (title == standardTitle && drivers == standardDrivers && company == standardCompany) {
    return;
  }
  std::vector<win::HWND> children;
  win::user().EnumChildWindows(page, &CollectBrandedChild, reinterpret_cast<win::LPARAM>(&children));
  for (win::HWND child : children) {
    char16_t buffer[1024] = {};
    win::user().GetWindowTextW(child, buffer, 1024);
    OString text(buffer);
    const OString before = text;
    if (title != standardTitle && standardTitle.GetLength() > 0) {
      text.Replace(standardTitle, title);
    }
    if (drivers != standardDrivers) {
      text.Replace(standardDrivers, drivers);
    }
    if (company != standardCompany) {
      text.Replace(standardCompany, company);
    }
    if (text != before) {
      win::user().SetWindowTextW(child, text.GetWide());
    }
  }
}
