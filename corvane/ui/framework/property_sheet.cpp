#include "ui/framework/property_sheet.h"

#include <algorithm>

#include "platform/win_system.h"
#include "ui/framework/property_page.h"

CPropertySheet::CPropertySheet(std::u16string caption, win::HWND parent, int startPage)
    : caption_(std::move(caption)), parent_(parent), startPage_(startPage) {}

CPropertySheet::~CPropertySheet() {
  for (CPropertyPage *page : pages_) {
    page->sheet_ = nullptr;
  }
}

void CPropertySheet::Forget(const CPropertyPage *page) {
  pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
}

void CPropertySheet::SetWizardMode() {
  flags_ = (flags_ | win::PSH_WIZARD97) & ~win::PSH_HASHELP;
}

void CPropertySheet::AddPage(CPropertyPage *page) {
  if (!page || GetPageIndex(page) >= 0) {
    return;
  }
  page->sheet_ = this;
  if (Shown()) {
    win::HPROPSHEETPAGE made = page->CreatePage();
    if (!made || !SendMessage(win::PSM_ADDPAGE, 0, reinterpret_cast<win::LPARAM>(made))) {
      if (made) {
        win::user().DestroyPropertySheetPage(made);
      }
      page->sheet_ = nullptr;
      return;
    }
  }
  pages_.push_back(page);
}

void CPropertySheet::RemovePage(CPropertyPage *page) {
  RemovePage(GetPageIndex(page));
}

void CPropertySheet::RemovePage(int index) {
  if (index < 0 || index >= GetPageCount()) {
    return;
  }
  CPropertyPage *page = pages_[index];
  if (Shown()) {
    SendMessage(win::PSM_REMOVEPAGE, static_cast<win::WPARAM>(index), 0);
  }
  pages_.erase(pages_.begin() + index);
  page->sheet_ = nullptr;
}

CPropertyPage *CPropertySheet::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? pages_[index] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage *page) const {
  auto at = std::find(pages_.begin(), pages_.end(), page);
  return at == pages_.end() ? -1 : static_cast<int>(at - pages_.begin());
}

CPropertyPage *CPropertySheet::GetActivePage() const {
  if (!Shown()) {
    return GetPage(startPage_);
  }
  auto window = reinterpret_cast<win::HWND>(SendMessage(win::PSM_GETCURRENTPAGEHWND));
  for (CPropertyPage *page : pages_) {
    if (window && page->GetSafeHwnd() == window) {
      return page;
    }
  }
  return nullptr;
}

int CPropertySheet::GetActiveIndex() const {
  return GetPageIndex(GetActivePage());
}

bool CPropertySheet::SetActivePage(int index) {
  if (!Shown()) {
    startPage_ = index;
    return index >= 0 && index < GetPageCount();
  }
  return SendMessage(win::PSM_SETCURSEL, static_cast<win::WPARAM>(index), 0) != 0;
}

win::INT_PTR CPropertySheet::DoModal() {
  if (pages_.empty() || Shown()) {
    return -1;
  }
  std::vector<win::HPROPSHEETPAGE> made;
  for (CPropertyPage *page : pages_) {
    win::HPROPSHEETPAGE one = page->CreatePage();
    if (!one) {
      for (win::HPROPSHEETPAGE each : made) {
        win::user().DestroyPropertySheetPage(each);
      }
      return -1;
    }
    made.push_back(one);
  }
  win::PROPSHEETHEADERW header{};
  header.dwSize = sizeof(header);
  // Modeless under a loop of our own, so that a page can end the sheet with any code.
  header.dwFlags = flags_ | win::PSH_MODELESS;
  if ((flags_ & win::PSH_WIZARD97) && watermark_) {
    header.dwFlags |= win::PSH_WATERMARK | win::PSH_USEHBMWATERMARK;
  }
  if ((flags_ & win::PSH_WIZARD97) && header_) {
    header.dwFlags |= win::PSH_HEADER | win::PSH_USEHBMHEADER;
  }
  header.hwndParent = parent_;
  header.hInstance = win::modules().GetModuleHandleW(nullptr);
  header.pszCaption = caption_.c_str();
  header.nPages = static_cast<win::UINT>(made.size());
  header.nStartPage = static_cast<win::UINT>(std::clamp(startPage_, 0, GetPageCount() - 1));
  header.phpage = made.data();
  header.hbmWatermark = watermark_;
  header.hbmHeader = header_;

  const bool ownerWasEnabled = parent_ && win::user().IsWindowEnabled(parent_);
  if (ownerWasEnabled) {
    win::user().EnableWindow(parent_, win::FALSE);
  }
  win::INT_PTR shown = win::user().PropertySheetW(&header);
  if (shown == -1 || shown == 0) {
    if (ownerWasEnabled) {
      win::user().EnableWindow(parent_, win::TRUE);
    }
    return -1;
  }
  hwnd_ = reinterpret_cast<win::HWND>(shown);
  endCode_ = win::IDCANCEL;
  endRequested_ = false;
  win::MSG msg;
  // The sheet has ended when it has no current page (Finish or Cancel) or a page asked.
  while (!endRequested_ && SendMessage(win::PSM_GETCURRENTPAGEHWND)) {
    win::BOOL got = win::user().GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) {
        win::user().PostQuitMessage(static_cast<int>(msg.wParam));
      }
      break;
    }
    if (!SendMessage(win::PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<win::LPARAM>(&msg))) {
      win::user().TranslateMessage(&msg);
      win::user().DispatchMessageW(&msg);
    }
  }
  // The owner takes input again before the sheet goes, so that it gets the focus back.
  if (ownerWasEnabled) {
    win::user().EnableWindow(parent_, win::TRUE);
  }
  win::user().DestroyWindow(hwnd_);
  hwnd_ = nullptr;
  return endCode_;
}

void CPropertySheet::EndDialog(win::INT_PTR code) {
  endCode_ = code;
  endRequested_ = true;
  // Wakes the loop, which ends before it handles anything else.
  PostMessage(0 /* WM_NULL */);
}

void CPropertySheet::SetWizardButtons(win::DWORD flags) const {
  PostMessage(win::PSM_SETWIZBUTTONS, 0, static_cast<win::LPARAM>(flags));
}

void CPropertySheet::PressButton(int button) const {
  PostMessage(win::PSM_PRESSBUTTON, static_cast<win::WPARAM>(button), 0);
}

void CPropertySheet::SetFinishText(const std::u16string &text) const {
  SendMessage(win::PSM_SETFINISHTEXTW, 0, reinterpret_cast<win::LPARAM>(text.c_str()));
}

void CPropertySheet::SetTitle(const std::u16string &text) const {
  SendMessage(win::PSM_SETTITLEW, 0, reinterpret_cast<win::LPARAM>(text.c_str()));
}
