/*
 * Fills the title and report text once in OnInitDialog; OnSetActive then offers Next alone and
 * logs the page on each activation.
 */
#include "ui/wizard/left_run_page.h"

#include "engine/engine_log.h"
#include "platform/win_user.h"
#include "ui/app_strings.h"
#include "ui/corvane_app.h"
#include "ui/wizard/manage_wizard.h"

CManagePage_LeftRun::CManagePage_LeftRun() : CWizardPage(kDialog) {
  SetExterior(true);
}

win::BOOL CManagePage_LeftRun::OnInitDialog() {
  GetSheet()->SetTitle(TheCorvaneApp()->GetWizardTitle().GetWide());
  Wizard().SetTitleFont(GetDlgItem(kTitle));
  win::user().SetWindowTextW(GetDlgItem(kTitle), LoadResString(app_strings::kLeftRunTitle).GetWide());
  // CManageWizard::ChooseStart adds this page only when the report is not empty, so there is text
  // to show.
  win::user().SetWindowTextW(GetDlgItem(kText), TheCorvaneApp()->GetLeftRunReport().GetWide());
  return win::TRUE;
}

win::BOOL CManagePage_LeftRun::OnSetActive() {
  SetWizardButtons(win::PSWIZB_NEXT);
  engine_log::Write("CManagePage_LeftRun::OnSetActive", OString("Earlier Run Page Active"), 1u << 28);
  return CWizardPage::OnSetActive();
}
