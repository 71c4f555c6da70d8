#include "ui/framework/list_ctrl.h"

#include "platform/win_user.h"

#include <vector>

#include "platform/win_system.h"

void CListCtrl::SetExtendedStyle(win::DWORD style) const {
  SendMessage(win::LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<win::LPARAM>(style));
}

int CListCtrl::InsertColumn(int column, const std::u16string &heading, int width, int format) const {
  win::LVCOLUMNW c;
  c.mask = win::LVCF_TEXT | win::LVCF_WIDTH | (format != win::LVCFMT_LEFT ? win::LVCF_FMT : 0);
  c.fmt = format;
  c.cx = width;
  std::u16string text = heading;
  c.pszText = text.data();
  return static_cast<int>(SendMessage(win::LVM_INSERTCOLUMNW, static_cast<win::WPARAM>(column),
                                      reinterpret_cast<win::LPARAM>(&c)));
}

bool CListCtrl::SetColumnWidth(int column, int width) const {
  return SendMessage(win::LVM_SETCOLUMNWIDTH, static_cast<win::WPARAM>(column), width) != 0;
}

int CListCtrl::GetColumnWidth(int column) const {
  return static_cast<int>(SendMessage(win::LVM_GETCOLUMNWIDTH, static_cast<win::WPARAM>(column)));
}

void CListCtrl::FitFirstColumn(int columns) const {
  constexpr int kNarrowest = 80;
  win::RECT client{};
  if (!win::user().GetClientRect(GetSafeHwnd(), &client)) {
    return;
  }
  int rest = client.right - client.left;
  for (int column = 1; column < columns; ++column) {
    rest -= GetColumnWidth(column);
  }
  SetColumnWidth(0, rest > kNarrowest ? rest : kNarrowest);
}

int CListCtrl::InsertItem(int index, const std::u16string &text, win::LPARAM data) const {
  win::LVITEMW item;
  item.mask = win::LVIF_TEXT | win::LVIF_PARAM;
  item.iItem = index;
  std::u16string copy = text;
  item.pszText = copy.data();
  item.lParam = data;
  return static_cast<int>(SendMessage(win::LVM_INSERTITEMW, 0, reinterpret_cast<win::LPARAM>(&item)));
}

bool CListCtrl::SetItemText(int index, int column, const std::u16string &text) const {
  win::LVITEMW item;
  item.iSubItem = column;
  std::u16string copy = text;
  item.pszText = copy.data();
  return SendMessage(win::LVM_SETITEMTEXTW, static_cast<win::WPARAM>(index),
                     reinterpret_cast<win::LPARAM>(&item)) != 0;
}

std::u16string CListCtrl::GetItemText(int index, int column) const {
  std::vector<win::WCHAR> buffer(1024);
  win::LVITEMW item;
  item.iSubItem = column;
  item.pszText = buffer.data();
  item.cchTextMax = static_cast<int>(buffer.size());
  auto n = SendMessage(win::LVM_GETITEMTEXTW, static_cast<win::WPARAM>(index),
                       reinterpret_cast<win::LPARAM>(&item));
  return std::u16string(buffer.data(), n > 0 ? static_cast<std::size_t>(n) : 0);
}

bool CListCtrl::SetItemData(int index, win::LPARAM data) const {
  win::LVITEMW item;
  item.mask = win::LVIF_PARAM;
  item.iItem = index;
  item.lParam = data;
  return SendMessage(win::LVM_SETITEMW, 0, reinterpret_cast<win::LPARAM>(&item)) != 0;
}

win::LPARAM CListCtrl::GetItemData(int index) const {
  win::LVITEMW item;
  item.mask = win::LVIF_PARAM;
  item.iItem = index;
  return SendMessage(win::LVM_GETITEMW, 0, reinterpret_cast<win::LPARAM>(&item)) ? item.lParam : 0;
}

bool CListCtrl::SetItemState(int index, win::UINT state, win::UINT mask) const {
  win::LVITEMW item;
  item.state = state;
  item.stateMask = mask;
  return SendMessage(win::LVM_SETITEMSTATE, static_cast<win::WPARAM>(index),
                     reinterpret_cast<win::LPARAM>(&item)) != 0;
}

win::UINT CListCtrl::GetItemState(int index, win::UINT mask) const {
  return static_cast<win::UINT>(SendMessage(win::LVM_GETITEMSTATE, static_cast<win::WPARAM>(index), mask));
}

bool CListCtrl::GetCheck(int index) const {
  return (GetItemState(index, win::LVIS_STATEIMAGEMASK) >> 12) == 2;
}

bool CListCtrl::SetCheck(int index, bool check) const {
  return SetItemState(index, win::INDEXTOSTATEIMAGEMASK(check ? 2 : 1), win::LVIS_STATEIMAGEMASK);
}

int CListCtrl::GetNextItem(int start, win::UINT flags) const {
  return static_cast<int>(SendMessage(win::LVM_GETNEXTITEM, static_cast<win::WPARAM>(start), flags));
}

int CListCtrl::GetItemCount() const {
  return static_cast<int>(SendMessage(win::LVM_GETITEMCOUNT));
}

bool CListCtrl::DeleteAllItems() const {
  return SendMessage(win::LVM_DELETEALLITEMS) != 0;
}

bool CListCtrl::EnsureVisible(int index) const {
  return SendMessage(win::LVM_ENSUREVISIBLE, static_cast<win::WPARAM>(index), 0) != 0;
}

bool CListCtrl::SortItemsEx(win::PFNLVCOMPARE compare, win::LPARAM data) const {
  return SendMessage(win::LVM_SORTITEMSEX, static_cast<win::WPARAM>(data),
                     reinterpret_cast<win::LPARAM>(compare)) != 0;
}
