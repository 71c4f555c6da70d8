#pragma once
// CCheckListBox: an owner-drawn list box (LBS_OWNERDRAWFIXED | LBS_HASSTRINGS) whose
// entries carry a tick and can be enabled or disabled one by one. A click on an enabled
// entry's check box (or the space bar) toggles its tick and tells the parent with
// CLBN_CHKCHANGE. The box is subclassed while it is attached.

#include <memory>
#include <string>
#include <vector>

#include "ui/framework/owner_draw.h"
#include "ui/framework/wnd.h"

class CCheckListBox : public CWnd, public COwnerDraw {
 public:
  static constexpr win::WORD CLBN_CHKCHANGE = 40;

  CCheckListBox() = default;
  ~CCheckListBox() override;

  void Attach(win::HWND window) override;
  win::HWND Detach() override;

  // The index the entry got (sorted boxes put it in its place), -1 on failure.
  int AddString(const std::u16string &text);
  int InsertString(int index, const std::u16string &text);
  int DeleteString(int index);
  void ResetContent();
  int GetCount() const;
  std::u16string GetText(int index) const;
  int GetCurSel() const;
  void SetCurSel(int index) const;

  // 1 ticked, 0 not; a disabled entry keeps its tick but cannot be toggled by the user.
  void SetCheck(int index, int check);
  int GetCheck(int index) const;
  void Enable(int index, bool enabled = true);
  bool IsEnabled(int index) const;
  void SetItemDataPtr(int index, void *data);
  void *GetItemDataPtr(int index) const;
  void SetHorizontalExtent(int pixels) const;

  void DrawItem(const win::DRAWITEMSTRUCT &item) override;
  void MeasureItem(win::MEASUREITEMSTRUCT &item) override;

 private:
  struct Entry {
    int check = 0;
    bool enabled = true;
    void *data = nullptr;
  };
  Entry *EntryAt(int index) const;
  int Place(int index);  // gives a new entry its state
  void Toggle(int index);
  void Redraw() const;
  win::LRESULT OnBoxMessage(win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
  static win::LRESULT CORVANE_CALLBACK BoxProc(win::HWND window, win::UINT message, win::WPARAM wParam,
                                               win::LPARAM lParam);

  std::vector<std::unique_ptr<Entry>> entries_;
  win::WNDPROC previous_ = nullptr;
};
