#pragma once
// CPropertySheet: a wizard sheet of CPropertyPage pages (Wizard97 with a watermark and a
// header picture), shown modally by DoModal over the system's property sheet. Pages may
// be added and removed while it is shown; a page may end it with a code of its own.
// The pages belong to the caller and outlive the sheet.

#include <string>
#include <vector>

#include "ui/framework/wnd.h"

class CPropertyPage;

class CPropertySheet : public CWnd {
 public:
  explicit CPropertySheet(std::u16string caption, win::HWND parent = nullptr, int startPage = 0);
  ~CPropertySheet() override;

  // Wizard97: the watermark of the exterior pages and the header band's picture.
  void SetWizardMode();
  void SetWatermark(win::HBITMAP watermark) { watermark_ = watermark; }
  void SetHeaderBitmap(win::HBITMAP header) { header_ = header; }
  win::DWORD GetFlags() const { return flags_; }
  void SetFlags(win::DWORD flags) { flags_ = flags; }
  void SetCaption(std::u16string caption) { caption_ = std::move(caption); }
  void SetParentWindow(win::HWND parent) { parent_ = parent; }

  void AddPage(CPropertyPage *page);
  void RemovePage(CPropertyPage *page);
  void RemovePage(int index);
  int GetPageCount() const { return static_cast<int>(pages_.size()); }
  CPropertyPage *GetPage(int index) const;
  int GetPageIndex(const CPropertyPage *page) const;
  CPropertyPage *GetActivePage() const;
  int GetActiveIndex() const;
  bool SetActivePage(int index);

  // Shows the sheet until it ends: ID_WIZFINISH after Finish, IDCANCEL after Cancel,
  // the code given to EndDialog, -1 when it could not be shown.
  win::INT_PTR DoModal();
  void EndDialog(win::INT_PTR code);

  // The sheet messages, while it is shown.
  void SetWizardButtons(win::DWORD flags) const;
  void PressButton(int button) const;
  void SetFinishText(const std::u16string &text) const;
  void SetTitle(const std::u16string &text) const;

  // What the run will give when the sheet closes by itself (the pages set it).
  void SetEndCode(win::INT_PTR code) { endCode_ = code; }

 private:
  friend class CPropertyPage;
  // The page is gone: out of the list, no window told (it goes with its own).
  void Forget(const CPropertyPage *page);
  bool Shown() const { return hwnd_ != nullptr; }

  std::u16string caption_;
  win::HWND parent_;
  int startPage_;
  win::DWORD flags_ = 0;
  win::HBITMAP watermark_ = nullptr;
  win::HBITMAP header_ = nullptr;
  std::vector<CPropertyPage *> pages_;  // in the sheet's order
  win::INT_PTR endCode_ = 0;
  bool endRequested_ = false;
};
