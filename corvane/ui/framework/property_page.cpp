#include "ui/framework/property_page.h"

#include "platform/win_system.h"
#include "ui/framework/property_sheet.h"

CPropertyPage::CPropertyPage(int templateId, win::HMODULE module) : CDialog(templateId, module) {}

CPropertyPage::~CPropertyPage() {
  if (sheet_) {
    sheet_->Forget(this);
  }
}

void CPropertyPage::SetWizardButtons(win::DWORD flags) const {
  win::user().PostMessageW(GetSheetWindow(), win::PSM_SETWIZBUTTONS, 0, static_cast<win::LPARAM>(flags));
}

void CPropertyPage::PressButton(int button) const {
  win::user().PostMessageW(GetSheetWindow(), win::PSM_PRESSBUTTON, static_cast<win::WPARAM>(button), 0);
}

win::HPROPSHEETPAGE CPropertyPage::CreatePage() {
  const void *dialogTemplate = LoadTemplate();
  if (!dialogTemplate) {
    return nullptr;
  }
  win::PROPSHEETPAGEW page{};
  page.dwSize = sizeof(page);
  page.dwFlags = win::PSP_DLGINDIRECT;  // the template of the module chosen (a language library)
  page.hInstance = GetTemplateModule();
  page.pResource = dialogTemplate;
  page.pfnDlgProc = &CPropertyPage::PageProc;
  page.lParam = reinterpret_cast<win::LPARAM>(this);
  if (exterior_) {
    page.dwFlags |= win::PSP_HIDEHEADER;
  } else {
    page.dwFlags |= win::PSP_USEHEADERTITLE | win::PSP_USEHEADERSUBTITLE;
    page.pszHeaderTitle = headerTitle_.c_str();
    page.pszHeaderSubTitle = headerSubTitle_.c_str();
  }
  return win::user().CreatePropertySheetPageW(&page);
}

bool CPropertyPage::Dispatch(win::UINT message, win::WPARAM wParam, win::LPARAM lParam,
                             win::LRESULT &result) {
  const auto *header = reinterpret_cast<const win::NMHDR *>(lParam);
  // The sheet's notifications come from the sheet, the page's parent.
  if (message != win::WM_NOTIFY || !header || header->hwndFrom != GetParent()) {
    return CDialog::Dispatch(message, wParam, lParam, result);
  }
  switch (header->code) {
    case win::PSN_SETACTIVE:
      result = OnSetActive() ? 0 : -1;
      return true;
    case win::PSN_KILLACTIVE:
      result = OnKillActive() ? win::FALSE : win::TRUE;
      return true;
    case win::PSN_WIZBACK:
      result = OnWizardBack();
      return true;
    case win::PSN_WIZNEXT:
      result = OnWizardNext();
      return true;
    case win::PSN_WIZFINISH: {
      win::BOOL finish = OnWizardFinish();
      if (finish && sheet_) {
        sheet_->SetEndCode(win::ID_WIZFINISH);
      }
      result = finish ? win::FALSE : win::TRUE;
      return true;
    }
    case win::PSN_QUERYCANCEL: {
      win::BOOL cancel = OnQueryCancel();
      if (cancel && sheet_) {
        sheet_->SetEndCode(win::IDCANCEL);
      }
      result = cancel ? win::FALSE : win::TRUE;
      return true;
    }
    case win::PSN_RESET:
      OnReset();
      return true;
    default:
      return CDialog::Dispatch(message, wParam, lParam, result);
  }
}

win::INT_PTR CORVANE_CALLBACK CPropertyPage::PageProc(win::HWND window, win::UINT message, win::WPARAM wParam,
                                                      win::LPARAM lParam) {
  CDialog *self = nullptr;
  if (message == win::WM_INITDIALOG) {
    // The page's description, whose parameter is the page.
    const auto *page = reinterpret_cast<const win::PROPSHEETPAGEW *>(lParam);
    self = page ? reinterpret_cast<CPropertyPage *>(page->lParam) : nullptr;
    if (self) {
      static_cast<CPropertyPage *>(self)->AttachDialog(window);
    }
  } else {
    self = FromHandle(window);
  }
  return Route(self, window, message, wParam, lParam);
}
