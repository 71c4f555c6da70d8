#include "ui/wizard/identification_page.h"

#include "analysis/printer_element.h"
#include "analysis/printer_names.h"
#include "analysis/windows_version_flags.h"
#include "engine/engine_log.h"
#include "platform/win_system.h"
#include "platform/win_system_info.h"
#include "ui/corvane_app.h"
#include "ui/wizard/branding.h"
#include "ui/wizard/manage_wizard.h"

namespace {

constexpr std::uint32_t kIdentDetails = 0x10000000;
constexpr std::uint32_t kShareNameInUse = 110;
constexpr std::uint32_t kBadPrinterName = 120;
constexpr std::uint32_t kBadShareName = 121;
constexpr std::uint32_t kPrinterNameInUse = 147;
constexpr std::uint32_t kUsbPortTaken = 187;
constexpr std::uint32_t kIdentTitle = 315;
constexpr std::uint32_t kIdentSubtitle = 316;
constexpr int kPrinterNameLimit = 221;
constexpr int kShareNameLimit = 80;

bool HoldsAnyOf(const OString &text, const char *characters) {
  for (const char *c = characters; *c; ++c) {
    if (text.Find(*c) >= 0) {
      return true;
    }
  }
  return false;
}

bool ContainsNoCase(const OStringArray &names, const OString &name) {
  for (int i = 0; i < names.GetSize(); ++i) {
    if (names[i].CompareNoCase(name) == 0) {
      return true;
    }
  }
  return false;
}

// The name, or the first "name #n" from n = 2 on that is free.
template <typename InUse>
OString FirstFree(const OString &base, InUse inUse) {
  if (!inUse(base)) {
    return base;
  }
  for (int n = 2;; ++n) {
    OString candidate;
    candidate.Format(u"%s #%d", base, n);
    if (!inUse(candidate)) {
      return candidate;
    }
  }
}

}  // namespace

CInstallPage_Identification::CInstallPage_Identification() : CWizardPage(kDialog) {
  SetHeaderTitle(LoadResString(kIdentTitle).GetWide());
  SetHeaderSubTitle(LoadResString(kIdentSubtitle).GetWide());
}

OString CInstallPage_Identification::Text(int id) const {
  return OString(CWnd(GetDlgItem(id)).GetWindowText().c_str());
}

win::BOOL CInstallPage_Identification::OnInitDialog() {
  const char *context = "CInstallPage_Identification::OnInitDialog";
  engine_log::Write(context, OString("Identification Page Initializing ..."), kIdentDetails);
  CCorvaneApp &app = *TheCorvaneApp();
  win::user().CheckDlgButton(GetSafeHwnd(), kDefault,
                             app.GetSettingInt(OString("UseAsDefault"), 0) == 1 ? win::BST_CHECKED : 0);
  const bool shared = app.GetSettingInt(OString("SharePrinter"), 0) == 1;
  win::user().CheckDlgButton(GetSafeHwnd(), shared ? kShared : kNotShared, win::BST_CHECKED);
  win::user().CheckDlgButton(GetSafeHwnd(), shared ? kNotShared : kShared, 0);
  SharingChanged();
  win::user().SendMessageW(GetDlgItem(kPrinterName), win::EM_LIMITTEXT, kPrinterNameLimit, 0);
  win::user().SendMessageW(GetDlgItem(kShareName), win::EM_LIMITTEXT, kShareNameLimit, 0);
  engine_log::Write(context, OString("Identification Page Initialized"), kIdentDetails);
  return win::TRUE;
}

void CInstallPage_Identification::SharingChanged() {
  shared_ = win::user().IsDlgButtonChecked(GetSafeHwnd(), kShared) == win::BST_CHECKED;
  win::user().EnableWindow(GetDlgItem(kShareName), shared_ ? win::TRUE : win::FALSE);
  UpdateButtons();
}

void CInstallPage_Identification::UpdateButtons() {
  const bool named = Text(kPrinterName).GetLength() > 0;
  const bool shareOk = !shared_ || Text(kShareName).GetLength() > 0;
  SetWizardButtons(named && shareOk ? win::PSWIZB_BACK | win::PSWIZB_NEXT : win::PSWIZB_BACK);
}

bool CInstallPage_Identification::OnCommand(int id, win::WORD code, win::HWND control) {
  if ((id == kShared || id == kNotShared) && code == win::BN_CLICKED) {
    SharingChanged();
    return true;
  }
  if ((id == kPrinterName || id == kShareName) && code == win::EN_CHANGE) {
    UpdateButtons();
    return true;
  }
  return CWizardPage::OnCommand(id, code, control);
}

bool CInstallPage_Identification::IsPrinterNameInUse(const OString &name) {
  if (printerNames_.GetSize() == 0) {
    GetLocalPrinterNames(printerNames_);
  }
  // The printer on the chosen port is about to be replaced: its name is free.
  return ContainsNoCase(printerNames_, name) && !Wizard().IsPrinterOnChosenPort(name, false);
}

bool CInstallPage_Identification::IsShareNameInUse(const OString &name) {
  if (shareNames_.GetSize() == 0) {
    GetPrinterShareNames(shareNames_);
  }
  return ContainsNoCase(shareNames_, name);
}

win::BOOL CInstallPage_Identification::OnSetActive() {
  CManageWizard &wizard = Wizard();
  engine_log::Write("CInstallPage_Identification::OnSetActive", OString("Identification Page Active"),
                    kIdentDetails);
  OStringArray printers;
  GetPrinterNames(printers);
  const win::HWND defaultBox = GetDlgItem(kDefault);
  if (printers.GetSize() == 0) {
    win::user().CheckDlgButton(GetSafeHwnd(), kDefault, win::BST_CHECKED);
    win::user().EnableWindow(defaultBox, win::FALSE);
  } else {
    win::user().EnableWindow(defaultBox, win::TRUE);
  }
  printerNames_.RemoveAll();
  shareNames_.RemoveAll();
  if (!wizard.movingBack) {
    const OString base = wizard.modelName == "Universal Driver" ? OString("One Driver") : wizard.modelName;
    const OString name = FirstFree(base, [this](const OString &n) { return IsPrinterNameInUse(n); });
    OString shareBase = name;
    shareBase.Replace(OString(" "), OString("_"));
    shareBase.Replace(OString("/"), OString("_"));
    const OString share = FirstFree(shareBase, [this](const OString &n) { return IsShareNameInUse(n); });
    win::user().SetWindowTextW(GetDlgItem(kPrinterName), name.GetWide());
    win::user().SetWindowTextW(GetDlgItem(kShareName), share.GetWide());
  }
  UpdateButtons();
  ApplyBranding(*TheCorvaneApp(), GetSafeHwnd());
  return CWizardPage::OnSetActive();
}

bool CInstallPage_Identification::Refuse(std::uint32_t stringId) {
  win::systemInfo().MessageBoxW(GetSafeHwnd(), LoadResString(stringId).GetWide(),
                                TheCorvaneApp()->GetWizardTitle().GetWide(), win::MB_OK);
  return true;
}

win::LRESULT CInstallPage_Identification::OnWizardBack() {
  Wizard().movingBack = true;
  return 0;
}

win::LRESULT CInstallPage_Identification::OnWizardNext() {
  CManageWizard &wizard = Wizard();
  wizard.movingBack = false;
  const OString name = Text(kPrinterName);
  const OString share = Text(kShareName);
  wizard.printerName = name;
  wizard.useAsDefault = win::user().IsDlgButtonChecked(GetSafeHwnd(), kDefault) == win::BST_CHECKED;
  wizard.shareName = shared_ ? share : OString();
  wizard.IsPrinterOnChosenPort(name, true);
  if (wizard.portName.GetLength() > 0 && wizard.printerOnPort.GetLength() > 0 &&
      wizard.portName.Left(3).CompareNoCase(OString("USB")) == 0 &&
      wizard.installationManager.FindElement(wizard.printerOnPort, OString("printer"))) {
    OString question = LoadResString(kUsbPortTaken);
    question.Replace(OString("%1"), wizard.portName);
    question.Replace(OString("%2"), wizard.printerOnPort);
    if (win::systemInfo().MessageBoxW(GetSafeHwnd(), question.GetWide(),
                                      TheCorvaneApp()->GetWizardTitle().GetWide(),
                                      win::MB_YESNO | win::MB_ICONWARNING) != win::IDYES) {
      return -1;
    }
  }
  // Windows 7 and later accept "!" in a printer name.
  if (HoldsAnyOf(name, IsWindows7OrLater() ? "\\,\"?" : "\\,!\"?")) {
    Refuse(kBadPrinterName);
    return -1;
  }
  if (IsPrinterNameInUse(name)) {
    Refuse(kPrinterNameInUse);
    return -1;
  }
  if (shared_) {
    if (HoldsAnyOf(share, "\\/,\"?")) {
      Refuse(kBadShareName);
      return -1;
    }
    if (IsShareNameInUse(share)) {
      Refuse(kShareNameInUse);
      return -1;
    }
  }
  return 0;
}
