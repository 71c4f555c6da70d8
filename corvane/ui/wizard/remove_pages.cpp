#include "ui/wizard/remove_pages.h"

#include <cstdint>

#include "analysis/installation_manager.h"
#include "engine/engine_log.h"
#include "platform/win_user.h"
#include "ui/corvane_app.h"
#include "ui/wizard/branding.h"
#include "ui/wizard/manage_wizard.h"

namespace {

constexpr std::uint32_t kRemoveDetails = 1u << 28;
constexpr std::uint32_t kPrintingPreferences = 109;
constexpr std::uint32_t kPrintersTitle = 141;
constexpr std::uint32_t kDriversTitle = 142;
constexpr std::uint32_t kPortsTitle = 143;
constexpr std::uint32_t kComponentsTitle = 144;
constexpr std::uint32_t kFilesTitle = 145;
constexpr std::uint32_t kDirectoriesTitle = 146;
constexpr std::uint32_t kRemovalMethodTitle = 311;
constexpr std::uint32_t kRemovalMethodSubtitle = 312;

}  // namespace

// The method page.

CRemovePage_Mode::CRemovePage_Mode() : CWizardPage(kDialog) {
  SetHeaderTitle(LoadResString(kRemovalMethodTitle).GetWide());
  SetHeaderSubTitle(LoadResString(kRemovalMethodSubtitle).GetWide());
}

win::BOOL CRemovePage_Mode::OnInitDialog() {
  CManageWizard &wizard = Wizard();
  if (wizard.GetTavrineDriverCount() == 0) {
    // Without the firm's drivers there is nothing to remove all of: the advanced choice
    // takes the place of the hidden one.
    win::RECT rect{};
    win::user().GetWindowRect(GetDlgItem(kRemoveAll), &rect);
    win::POINT place{rect.left, rect.top};
    win::user().ScreenToClient(GetSafeHwnd(), &place);
    win::user().ShowWindow(GetDlgItem(kRemoveAll), win::SW_HIDE);
    win::user().SetWindowPos(GetDlgItem(kAdvanced), nullptr, place.x, place.y, 0, 0,
                             win::SWP_NOSIZE | win::SWP_NOZORDER);
    if (wizard.removalMethod == 2) {
      wizard.removalMethod = 1;
    }
  }
  return win::TRUE;
}

win::BOOL CRemovePage_Mode::OnSetActive() {
  CManageWizard &wizard = Wizard();
  engine_log::Write("CRemovePage_Mode::OnSetActive", OString("Remove Introduction Page Active"),
                    kRemoveDetails);
  SetWizardButtons(win::PSWIZB_BACK | win::PSWIZB_NEXT);
  wizard.incompleteReason = 0;
  const int checked = wizard.removalMethod == 2   ? kRemoveAll
                      : wizard.removalMethod == 3 ? kAdvanced
                                                  : kRemovePrinters;
  for (int id : {kRemovePrinters, kRemoveAll, kAdvanced}) {
    win::user().CheckDlgButton(GetSafeHwnd(), id, id == checked ? win::BST_CHECKED : 0);
  }
  ApplyBranding(*TheCorvaneApp(), GetSafeHwnd());
  return CWizardPage::OnSetActive();
}

win::LRESULT CRemovePage_Mode::OnWizardNext() {
  CManageWizard &wizard = Wizard();
  wizard.movingBack = false;
  if (win::user().IsDlgButtonChecked(GetSafeHwnd(), kRemoveAll) == win::BST_CHECKED) {
    wizard.removalMethod = 2;
  } else if (win::user().IsDlgButtonChecked(GetSafeHwnd(), kAdvanced) == win::BST_CHECKED) {
    wizard.removalMethod = 3;
  } else {
    wizard.removalMethod = 1;
  }
  return 0;
}

// The summary page.

CRemovePage_Summary::CRemovePage_Summary() : CWizardPage(kDialog) {
  SetExterior(true);
}

OString CRemovePage_Summary::DisplayName(const OString &name) {
  OString lower = name;
  lower.MakeLower();
  const int spool = lower.Find(u"\\spool\\drivers\\");
  if (spool >= 0) {
    // The drive, "..." and the rest from the folder's last backslash on.
    const int rest = spool + static_cast<int>(sizeof("\\spool\\drivers") - 1);
    return name.Left(3) + "..." + name.Mid(rest);
  }
  if (name.Left(9) == OString("Devmode: ")) {
    return LoadResString(kPrintingPreferences) + name.Mid(7);
  }
  return name;
}

void CRemovePage_Summary::AppendSection(OString &text, const InstallationManager &map,
                                        const OStringArray &keys, const OString &title) {
  if (keys.GetSize() == 0) {
    return;
  }
  text += title + ":\r\n";
  for (int i = 0; i < keys.GetSize(); ++i) {
    const InstallationElement *element = map.GetElement(keys[i]);
    // A key whose element has gone shows its name part.
    const int hash = keys[i].Find('#');
    const OString name = element ? element->GetName() : keys[i].Mid(hash + 1);
    text += "   " + DisplayName(name) + "\r\n";
  }
  text += "\r\n";
}

OString CRemovePage_Summary::SummaryText(const CManageWizard &wizard) {
  OString text;
  const InstallationManager &map = wizard.installationManager;
  AppendSection(text, map, wizard.removePrinters, LoadResString(kPrintersTitle));
  AppendSection(text, map, wizard.removeDrivers, LoadResString(kDriversTitle));
  AppendSection(text, map, wizard.removePorts, LoadResString(kPortsTitle));
  AppendSection(text, map, wizard.removeComponents, LoadResString(kComponentsTitle));
  AppendSection(text, map, wizard.removeFiles, LoadResString(kFilesTitle));
  AppendSection(text, map, wizard.removeDirectories, LoadResString(kDirectoriesTitle));
  text.TrimRight(OString("\r\n"));
  return text;
}

win::BOOL CRemovePage_Summary::OnSetActive() {
  CManageWizard &wizard = Wizard();
  engine_log::Write("CRemovePage_Summary::OnSetActive", OString("Remove Summary Page Active"),
                    kRemoveDetails);
  SetWizardButtons(win::PSWIZB_BACK | win::PSWIZB_FINISH);
  if (wizard.IsIncomplete()) {
    wizard.SkipPage();
    return CWizardPage::OnSetActive();
  }
  wizard.SetTitleFont(GetDlgItem(kTitle));
  const OString text = SummaryText(wizard);
  if (text.GetLength() == 0) {
    // The matching incomplete page says why nothing is removed.
    wizard.incompleteReason = wizard.removalMethod == 2 ? 2 : 3;
    wizard.SkipPage();
    return CWizardPage::OnSetActive();
  }
  win::user().SetWindowTextW(GetDlgItem(kText), text.GetWide());
  ApplyBranding(*TheCorvaneApp(), GetSafeHwnd());
  return CWizardPage::OnSetActive();
}

win::LRESULT CRemovePage_Summary::OnWizardBack() {
  Wizard().movingBack = true;
  return 0;
}

win::BOOL CRemovePage_Summary::OnWizardFinish() {
  // Finish moves on to the progress page, which runs the removal.
  Wizard().SkipPage();
  return win::FALSE;
}
