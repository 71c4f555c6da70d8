#pragma once
// CListCtrl: a list view in report view with check boxes, as the wizard's lists use it.

#include <string>

#include "ui/framework/wnd.h"

class CListCtrl : public CWnd {
 public:
  void SetExtendedStyle(win::DWORD style) const;
  // format: LVCFMT_LEFT (the default) or another alignment.
  int InsertColumn(int column, const std::u16string &heading, int width = 100,
                   int format = win::LVCFMT_LEFT) const;
  // LVSCW_AUTOSIZE or LVSCW_AUTOSIZE_USEHEADER, or pixels.
  bool SetColumnWidth(int column, int width) const;
  int GetColumnWidth(int column) const;
  // The first of the columns takes the list's width the others leave (never less than
  // a narrow column): every heading stays readable without scrolling.
  void FitFirstColumn(int columns) const;

  int InsertItem(int index, const std::u16string &text, win::LPARAM data = 0) const;
  bool SetItemText(int index, int column, const std::u16string &text) const;
  std::u16string GetItemText(int index, int column) const;
  bool SetItemData(int index, win::LPARAM data) const;
  win::LPARAM GetItemData(int index) const;
  bool SetItemState(int index, win::UINT state, win::UINT mask) const;
  win::UINT GetItemState(int index, win::UINT mask) const;
  bool GetCheck(int index) const;
  bool SetCheck(int index, bool check = true) const;
  int GetNextItem(int start, win::UINT flags) const;
  int GetItemCount() const;
  bool DeleteAllItems() const;
  bool EnsureVisible(int index) const;
  bool SortItemsEx(win::PFNLVCOMPARE compare, win::LPARAM data) const;
};
