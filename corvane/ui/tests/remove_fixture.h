#pragma once
// A simulated system with the firm's drivers and another maker's, their printers, and the
// helpers the removal tests share.
#include <algorithm>
#include <string>
#include <vector>

#include "analysis/installation_manager.h"
#include "package_fixture.h"
#include "ui/wizard/manage_page_introduction.h"
#include "ui/wizard/remove_pages.h"
#include "wizard_fixture.h"

namespace app_test {

class RemoveFixture : public engine_test::PackageFixtureOf<WizardFixture> {
 protected:
  const std::string spool = "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";

  // An older ZT410 driver of the firm ("Zantor", 6.1.0.1) whose files carry the package's
  // names.
  void AddOlderZt410() {
    ASSERT_EQ(0, Winsim("mkversion '" + spool +
                        "tvuzt4.dll' 0.3.1.0 'CompanyName=Tavrine Scientific' ProductVersion=6.1.0.1"))
        << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler add-driver ZT410 --files '" + spool + "tvdzt4.dll," + spool + "ZT410.gpd," +
                        spool + "tvuzt4.dll'"))
        << winsimOutput_;
    SetManufacturer("ZT410", "Zantor");
  }
  // A driver in the spooler with its manufacturer; the firm's when its configuration
  // file carries the firm's name.
  void AddDriver(const std::string &name, const std::string &prefix, const std::string &manufacturer,
                 bool firms, const std::string &shared = "") {
    const std::string files = spool + prefix + ".dll," + spool + prefix + ".gpd," + spool + prefix +
                              "ui.dll" + (shared.empty() ? "" : "," + spool + shared);
    const std::string company = firms ? "Tavrine Scientific" : manufacturer;
    ASSERT_EQ(0, Winsim("mkversion '" + spool + prefix + "ui.dll' 0.3.1.0 'CompanyName=" + company +
                        "' ProductVersion=6.1.0.1"))
        << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler add-driver '" + name + "' --files '" + files + "'")) << winsimOutput_;
    SetManufacturer(name, manufacturer);
  }
  void SetManufacturer(const std::string &name, const std::string &manufacturer) {
    win::HKEY key = nullptr;
    const std::u16string path =
        u"System\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\Drivers\\Version-3\\" +
        win::W(name);
    ASSERT_EQ(win::ERROR_SUCCESS, win::registry().RegCreateKeyExW(
                                      win::HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0,
                                      win::KEY_ALL_ACCESS | win::KEY_WOW64_64KEY, nullptr, &key, nullptr));
    const std::u16string value = win::W(manufacturer);
    win::registry().RegSetValueExW(key, u"Manufacturer", 0, win::REG_SZ,
                                   reinterpret_cast<const win::BYTE *>(value.c_str()),
                                   static_cast<win::DWORD>((value.size() + 1) * 2));
    win::registry().RegCloseKey(key);
  }
  // Two printers of the firm's ZT410 driver, one of Acme's driver and one of a Zantor
  // driver of another maker's make.
  void MakeSystem() {
    MakeAppSystem(AppMachine());
    FirmsKey();
    AddDriver("ZT410", "tvzt4", "Zantor", true);
    AddDriver("Acme 100", "acme", "ACME", false);
    ASSERT_EQ(0, Winsim("spooler add-printer Office COM1: ZT410")) << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler add-printer Shelf FILE: ZT410")) << winsimOutput_;
    ASSERT_EQ(0, Winsim("spooler add-printer Other LPT1: 'Acme 100'")) << winsimOutput_;
  }
  static std::vector<std::string> Names(CManageWizard &wizard, const OStringArray &keys) {
    std::vector<std::string> names;
    for (int i = 0; i < keys.GetSize(); ++i) {
      InstallationElement *element = wizard.installationManager.GetElement(keys[i]);
      names.push_back(element ? Narrow(element->GetName()) : "?" + Narrow(keys[i]));
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // From the choice page to the method page, with the method the wizard holds before
  // its first showing.
  void OpenMethodPage(int method) {
    StartWizard(Quoted());
    ASSERT_TRUE(WaitFor([&] { return Shows(CManagePage_Introduction::kRemoveRadio); }));
    Wizard().removalMethod = method;
    ASSERT_TRUE(ui_->Check(CManagePage_Introduction::kRemoveRadio));
    ASSERT_TRUE(PressSoon("next"));
    ASSERT_TRUE(WaitFor([&] { return Shows(CRemovePage_Mode::kRemovePrinters); }));
  }
  bool Checked(int id) {
    return win::user().IsDlgButtonChecked(win::user().GetParent(ui_->Find(id)), id) != 0;
  }
  // The dialog id of the page the sheet shows (0 before the first).
  int ActiveDialog() {
    const int index = Wizard().GetActiveIndex();
    const std::vector<int> ids = PageIds();
    return index >= 0 && index < static_cast<int>(ids.size()) ? ids[index] : 0;
  }
  // Presses a wizard button once the sheet lets the user, then waits for the page.
  bool PressTo(const char *button, int dialog) {
    return PressSoon(button) && WaitFor([&] { return ActiveDialog() == dialog; });
  }
};

}  // namespace app_test
