#include "ui/framework/check_list_box.h"

#include <algorithm>

#include "platform/win_system.h"

namespace {

// The check box square and the room around it at an entry's left.
constexpr int kCheckBoxSize = 13;
constexpr int kCheckBoxRoom = kCheckBoxSize + 3;
// The property of the box that names its object (GWLP_USERDATA of the box itself).
constexpr int kCheckListSlot = win::GWLP_USERDATA;

}  // namespace

CCheckListBox::~CCheckListBox() {
  Detach();
}

void CCheckListBox::Attach(win::HWND window) {
  Detach();
  CWnd::Attach(window);
  if (!window) {
    return;
  }
  win::user().SetWindowLongPtrW(window, kCheckListSlot, reinterpret_cast<win::LONG_PTR>(this));
  previous_ = reinterpret_cast<win::WNDPROC>(win::user().SetWindowLongPtrW(
      window, win::GWLP_WNDPROC, reinterpret_cast<win::LONG_PTR>(&CCheckListBox::BoxProc)));
  // Room for the check box in every entry.
  if (SendMessage(win::LB_GETITEMHEIGHT) < kCheckBoxSize + 3) {
    SendMessage(win::LB_SETITEMHEIGHT, 0, kCheckBoxSize + 3);
  }
}

win::HWND CCheckListBox::Detach() {
  if (hwnd_ && previous_ && win::user().IsWindow(hwnd_)) {
    win::user().SetWindowLongPtrW(hwnd_, win::GWLP_WNDPROC, reinterpret_cast<win::LONG_PTR>(previous_));
    win::user().SetWindowLongPtrW(hwnd_, kCheckListSlot, 0);
  }
  previous_ = nullptr;
  entries_.clear();
  return CWnd::Detach();
}

CCheckListBox::Entry *CCheckListBox::EntryAt(int index) const {
  win::LRESULT data = SendMessage(win::LB_GETITEMDATA, static_cast<win::WPARAM>(index));
  if (data == win::LB_ERR || data == 0) {
    return nullptr;
  }
  auto *entry = reinterpret_cast<Entry *>(data);
  // Only entries of this object count (an entry put in by someone else has other data).
  auto at = std::find_if(entries_.begin(), entries_.end(), [&](const auto &e) { return e.get() == entry; });
  return at == entries_.end() ? nullptr : entry;
}

int CCheckListBox::Place(int index) {
  if (index < 0) {
    return -1;
  }
  entries_.push_back(std::make_unique<Entry>());
  SendMessage(win::LB_SETITEMDATA, static_cast<win::WPARAM>(index),
              reinterpret_cast<win::LPARAM>(entries_.back().get()));
  return index;
}

int CCheckListBox::AddString(const std::u16string &text) {
  auto index =
      static_cast<int>(SendMessage(win::LB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(text.c_str())));
  return Place(index);
}

int CCheckListBox::InsertString(int index, const std::u16string &text) {
  auto at = static_cast<int>(SendMessage(win::LB_INSERTSTRING, static_cast<win::WPARAM>(index),
                                         reinterpret_cast<win::LPARAM>(text.c_str())));
  return Place(at);
}

int CCheckListBox::DeleteString(int index) {
  Entry *entry = EntryAt(index);
  auto left = static_cast<int>(SendMessage(win::LB_DELETESTRING, static_cast<win::WPARAM>(index)));
  if (left != win::LB_ERR && entry) {
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [&](const auto &e) { return e.get() == entry; }),
        entries_.end());
  }
  return left;
}

void CCheckListBox::ResetContent() {
  SendMessage(win::LB_RESETCONTENT);
  entries_.clear();
}

int CCheckListBox::GetCount() const {
  return static_cast<int>(SendMessage(win::LB_GETCOUNT));
}

std::u16string CCheckListBox::GetText(int index) const {
  auto length = SendMessage(win::LB_GETTEXTLEN, static_cast<win::WPARAM>(index));
  if (length == win::LB_ERR || length <= 0) {
    return {};
  }
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  auto copied = SendMessage(win::LB_GETTEXT, static_cast<win::WPARAM>(index),
                            reinterpret_cast<win::LPARAM>(text.data()));
  text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
  return text;
}

int CCheckListBox::GetCurSel() const {
  return static_cast<int>(SendMessage(win::LB_GETCURSEL));
}

void CCheckListBox::SetCurSel(int index) const {
  SendMessage(win::LB_SETCURSEL, static_cast<win::WPARAM>(index));
}

void CCheckListBox::Redraw() const {
  win::user().InvalidateRect(hwnd_, nullptr, win::FALSE);
}

void CCheckListBox::SetCheck(int index, int check) {
  if (Entry *entry = EntryAt(index)) {
    entry->check = check ? 1 : 0;
    Redraw();
  }
}

int CCheckListBox::GetCheck(int index) const {
  Entry *entry = EntryAt(index);
  return entry ? entry->check : 0;
}

void CCheckListBox::Enable(int index, bool enabled) {
  if (Entry *entry = EntryAt(index)) {
    entry->enabled = enabled;
    Redraw();
  }
}

bool CCheckListBox::IsEnabled(int index) const {
  Entry *entry = EntryAt(index);
  return entry && entry->enabled;
}

void CCheckListBox::SetItemDataPtr(int index, void *data) {
  if (Entry *entry = EntryAt(index)) {
    entry->data = data;
  }
}

void *CCheckListBox::GetItemDataPtr(int index) const {
  Entry *entry = EntryAt(index);
  return entry ? entry->data : nullptr;
}

void CCheckListBox::SetHorizontalExtent(int pixels) const {
  SendMessage(win::LB_SETHORIZONTALEXTENT, static_cast<win::WPARAM>(pixels));
}

void CCheckListBox::Toggle(int index) {
  Entry *entry = EntryAt(index);
  if (!entry || !entry->enabled || !win::user().IsWindowEnabled(hwnd_)) {
    return;
  }
  entry->check = entry->check ? 0 : 1;
  Redraw();
  win::user().SendMessageW(GetParent(), win::WM_COMMAND,
                           win::MAKEWPARAM(static_cast<win::WORD>(GetDlgCtrlID()), CLBN_CHKCHANGE),
                           reinterpret_cast<win::LPARAM>(hwnd_));
}

void CCheckListBox::DrawItem(const win::DRAWITEMSTRUCT &item) {
  auto &user = win::user();
  auto *entry = reinterpret_cast<Entry *>(item.itemData);
  if (std::find_if(entries_.begin(), entries_.end(), [&](const auto &e) { return e.get() == entry; }) ==
      entries_.end()) {
    entry = nullptr;  // drawn before its state was placed
  }
  const bool enabled = entry ? entry->enabled && !(item.itemState & win::ODS_DISABLED) : true;
  const bool selected = (item.itemState & win::ODS_SELECTED) != 0;
  win::RECT box{item.rcItem.left + 1,
                item.rcItem.top + (item.rcItem.bottom - item.rcItem.top - kCheckBoxSize) / 2, 0, 0};
  box.right = box.left + kCheckBoxSize;
  box.bottom = box.top + kCheckBoxSize;
  win::RECT label{item.rcItem.left + kCheckBoxRoom, item.rcItem.top, item.rcItem.right, item.rcItem.bottom};
  win::RECT all = item.rcItem;
  user.FillRect(item.hDC, &all, user.GetSysColorBrush(win::COLOR_WINDOW));
  user.DrawFrameControl(item.hDC, &box, win::DFC_BUTTON,
                        win::DFCS_BUTTONCHECK | win::DFCS_FLAT |
                            (entry && entry->check ? win::DFCS_CHECKED : 0) |
                            (enabled ? 0 : win::DFCS_INACTIVE));
  if (selected) {
    user.FillRect(item.hDC, &label, user.GetSysColorBrush(win::COLOR_HIGHLIGHT));
  }
  user.SetBkMode(item.hDC, win::TRANSPARENT);
  user.SetTextColor(item.hDC, user.GetSysColor(!enabled   ? win::COLOR_GRAYTEXT
                                               : selected ? win::COLOR_HIGHLIGHTTEXT
                                                          : win::COLOR_WINDOWTEXT));
  std::u16string text = GetText(static_cast<int>(item.itemID));
  label.left += 2;
  user.DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &label,
                 win::DT_LEFT | win::DT_VCENTER | win::DT_SINGLELINE | win::DT_NOPREFIX);
}

void CCheckListBox::MeasureItem(win::MEASUREITEMSTRUCT &item) {
  item.itemHeight = std::max<win::UINT>(item.itemHeight, kCheckBoxSize + 3);
}

win::LRESULT CCheckListBox::OnBoxMessage(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_LBUTTONDOWN || message == win::WM_LBUTTONDBLCLK) {
    auto x = static_cast<short>(win::LOWORD(static_cast<std::uintptr_t>(lParam)));
    win::LRESULT hit = SendMessage(win::LB_ITEMFROMPOINT, 0, lParam);
    const int index = static_cast<int>(win::LOWORD(static_cast<std::uintptr_t>(hit)));
    const bool inside = win::HIWORD(static_cast<std::uintptr_t>(hit)) == 0;
    win::LRESULT result = win::user().CallWindowProcW(previous_, hwnd_, message, wParam, lParam);
    if (inside && x >= 0 && x < kCheckBoxRoom) {
      Toggle(index);
    }
    return result;
  }
  if (message == win::WM_CHAR && wParam == u' ') {
    Toggle(GetCurSel());
    return 0;
  }
  if (message == win::WM_DESTROY) {
    win::WNDPROC previous = previous_;
    win::HWND window = hwnd_;
    Detach();
    return win::user().CallWindowProcW(previous, window, message, wParam, lParam);
  }
  return win::user().CallWindowProcW(previous_, hwnd_, message, wParam, lParam);
}

win::LRESULT CORVANE_CALLBACK CCheckListBox::BoxProc(win::HWND window, win::UINT message, win::WPARAM wParam,
                                                     win::LPARAM lParam) {
  auto *self = reinterpret_cast<CCheckListBox *>(win::user().GetWindowLongPtrW(window, kCheckListSlot));
  if (!self || !self->previous_) {
    return 0;
  }
  return self->OnBoxMessage(message, wParam, lParam);
}
