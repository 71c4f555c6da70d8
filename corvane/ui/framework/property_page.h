#pragma once
// CPropertyPage: a page of a wizard sheet (CPropertySheet), made from its dialog
// template each time the sheet is shown. The sheet's notifications become the virtual
// handlers below; a page steers the sheet with the sheet messages (SetWizardButtons,
// PressButton), posted as on Windows.

#include <string>

#include "ui/framework/dialog.h"

class CPropertySheet;

class CPropertyPage : public CDialog {
 public:
  explicit CPropertyPage(int templateId, win::HMODULE module = nullptr);
  // A page that goes before its sheet leaves the sheet's list (a wizard's pages are its
  // members, gone before the sheet it derives from).
  ~CPropertyPage() override;

  // The Wizard97 header band's texts for an interior page; an exterior page (the first
  // and last of a wizard) shows the watermark instead.
  void SetHeaderTitle(std::u16string title) { headerTitle_ = std::move(title); }
  void SetHeaderSubTitle(std::u16string subtitle) { headerSubTitle_ = std::move(subtitle); }
  const std::u16string &GetHeaderTitle() const { return headerTitle_; }
  const std::u16string &GetHeaderSubTitle() const { return headerSubTitle_; }
  void SetExterior(bool exterior) { exterior_ = exterior; }
  bool IsExterior() const { return exterior_; }

  CPropertySheet *GetSheet() const { return sheet_; }
  // The sheet's window (the page's parent while the sheet is shown).
  win::HWND GetSheetWindow() const { return GetParent(); }
  void SetWizardButtons(win::DWORD flags) const;
  void PressButton(int button) const;

  // Made for one showing of the sheet; the sheet destroys it.
  win::HPROPSHEETPAGE CreatePage();

 protected:
  // Every showing: win::TRUE accepts, win::FALSE passes over the page in the direction of travel.
  virtual win::BOOL OnSetActive() { return win::TRUE; }
  // Leaving: win::FALSE keeps the page.
  virtual win::BOOL OnKillActive() { return win::TRUE; }
  // Back and Next: 0 moves to the neighbour, -1 stays, a dialog id goes to that page.
  virtual win::LRESULT OnWizardBack() { return 0; }
  virtual win::LRESULT OnWizardNext() { return 0; }
  // win::TRUE lets the sheet end with Finish.
  virtual win::BOOL OnWizardFinish() { return win::TRUE; }
  // win::TRUE lets the sheet end with Cancel.
  virtual win::BOOL OnQueryCancel() { return win::TRUE; }
  virtual void OnReset() {}

  bool Dispatch(win::UINT message, win::WPARAM wParam, win::LPARAM lParam, win::LRESULT &result) override;

 private:
  friend class CPropertySheet;
  static win::INT_PTR CORVANE_CALLBACK PageProc(win::HWND window, win::UINT message, win::WPARAM wParam,
                                                win::LPARAM lParam);

  std::u16string headerTitle_;
  std::u16string headerSubTitle_;
  bool exterior_ = false;
  CPropertySheet *sheet_ = nullptr;
};
