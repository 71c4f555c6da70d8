/*
 * Preselects the radio button for the wizard's current action, lays the buttons out by whether an
 * upgrade is possible, and turns the checked one into a page sequence on Next. OnInitDialog must
 * record the button places before OnSetActive moves Remove.
 */
#include "ui/wizard/manage_page_introduction.h"

#include "engine/engine_log.h"
#include "platform/win_user.h"
#include "ui/corvane_app.h"
#include "ui/wizard/branding.h"
#include "ui/wizard/manage_wizard.h"

CManagePage_Introduction::CManagePage_Introduction() : CWizardPage(kDialog) {
  SetExterior(true);
}

// GetWindowRect answers in screen coordinates, while SetWindowPos on a child control expects its
// parent's client coordinates.
win::POINT CManagePage_Introduction::ClientPosition(int id) const {
  win::RECT rect{};
  win::user().GetWindowRect(GetDlgItem(id), &rect);
  win::POINT point{rect.left, rect.top};
  win::user().ScreenToClient(GetSafeHwnd(), &point);
  return point;
}

win::BOOL CManagePage_Introduction::OnInitDialog() {
  SetWizardButtons(win::PSWIZB_NEXT);
  GetSheet()->SetTitle(TheCorvaneApp()->GetWizardTitle().GetWide());
  CManageWizard &wizard = Wizard();
  int radio = kInstallRadio;
  // An upgrade with nothing to upgrade falls back to Install, because OnSetActive hides the
  // Upgrade button.
  if (wizard.action == CManageWizard::kRemove) {
    radio = kRemoveRadio;
  } else if (wizard.action == CManageWizard::kUpgrade && wizard.HasUpgradableDriver()) {
    radio = kUpgradeRadio;
  }
  win::user().CheckDlgButton(GetSafeHwnd(), radio, win::BST_CHECKED);
  wizard.SetTitleFont(GetDlgItem(kTitle));
  upgradePlace_ = ClientPosition(kUpgradeRadio);
  removePlace_ = ClientPosition(kRemoveRadio);
  return win::TRUE;
}

win::BOOL CManagePage_Introduction::OnSetActive() {
  SetWizardButtons(win::PSWIZB_NEXT);
  engine_log::Write("CManagePage_Introduction::OnSetActive", OString("Introduction Page Active"), 1u << 28);
  const bool upgradable = Wizard().HasUpgradableDriver();
  win::user().ShowWindow(GetDlgItem(kUpgradeRadio), upgradable ? win::SW_SHOW : win::SW_HIDE);
  // Without Upgrade, Remove takes its place so that no gap is left.
  const win::POINT remove = upgradable ? removePlace_ : upgradePlace_;
  win::user().SetWindowPos(GetDlgItem(kRemoveRadio), nullptr, remove.x, remove.y, 0, 0,
                           win::SWP_NOSIZE | win::SWP_NOZORDER);
  if (!upgradable && win::user().IsDlgButtonChecked(GetSafeHwnd(), kUpgradeRadio) == win::BST_CHECKED) {
    // The range here is Install alone, so this call leaves Upgrade checked and the next line has
    // to clear it.
    win::user().CheckRadioButton(GetSafeHwnd(), kInstallRadio, kInstallRadio, kInstallRadio);
    win::user().CheckDlgButton(GetSafeHwnd(), kUpgradeRadio, 0);
  }
  ApplyBranding(*TheCorvaneApp(), GetSafeHwnd());
  return CWizardPage::OnSetActive();
}

win::LRESULT CManagePage_Introduction::OnWizardNext() {
  CManageWizard &wizard = Wizard();
  // Cleared first, so that a page skipping itself through SkipPage presses Next rather than Back.
  wizard.movingBack = false;
  if (win::user().IsDlgButtonChecked(GetSafeHwnd(), kUpgradeRadio) == win::BST_CHECKED) {
    wizard.SetupUpgradePages();
  } else if (win::user().IsDlgButtonChecked(GetSafeHwnd(), kRemoveRadio) == win::BST_CHECKED) {
    wizard.SetupRemovePages();
  } else {
    wizard.SetupInstallPages();
  }
  // Zero lets the sheet advance, now to the first page of the sequence just set up.
  return 0;
}
