/*
 * Passes each call on the held handle to the window system behind win::user(), turning Win32 BOOL
 * results into bool. The handle is the only state and goes through as it stands, null included, so
 * the system decides what an unbound object gets. Most methods are const because they act on the
 * window, not on the object.
 */
#include "ui/framework/wnd.h"

#include <vector>

#include "platform/win_system.h"

// Gives up the handle without destroying the window; a second call returns null.
win::HWND CWnd::Detach() {
  win::HWND window = hwnd_;
  hwnd_ = nullptr;
  return window;
}

win::LRESULT CWnd::SendMessage(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) const {
  return win::user().SendMessageW(hwnd_, message, wParam, lParam);
}

// True means only that the message was queued; SendMessage instead waits for the window's answer.
bool CWnd::PostMessage(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) const {
  return win::user().PostMessageW(hwnd_, message, wParam, lParam) != win::FALSE;
}

win::HWND CWnd::GetDlgItem(int id) const {
  return win::user().GetDlgItem(hwnd_, id);
}

win::HWND CWnd::GetParent() const {
  return win::user().GetParent(hwnd_);
}

int CWnd::GetDlgCtrlID() const {
  return win::user().GetDlgCtrlID(hwnd_);
}

void CWnd::SetWindowText(const std::u16string &text) const {
  win::user().SetWindowTextW(hwnd_, text.c_str());
}

std::u16string CWnd::GetWindowText() const {
  int length = win::user().GetWindowTextLengthW(hwnd_);
  if (length <= 0) {
    return {};
  }
  // One extra unit holds the terminator: a text of 4 needs 5.
  std::vector<win::WCHAR> buffer(static_cast<std::size_t>(length) + 1);
  int copied = win::user().GetWindowTextW(hwnd_, buffer.data(), length + 1);
  // The text may have changed since its length was read, so the copied count decides.
  return std::u16string(buffer.data(), static_cast<std::size_t>(copied > 0 ? copied : 0));
}

void CWnd::SetDlgItemText(int id, const std::u16string &text) const {
  win::user().SetDlgItemTextW(hwnd_, id, text.c_str());
}

std::u16string CWnd::GetDlgItemText(int id) const {
  // The temporary wrapper owns nothing, so its end leaves the control alone.
  return CWnd(GetDlgItem(id)).GetWindowText();
}

bool CWnd::EnableWindow(bool enable) const {
  // The result tells whether the window was disabled before, not whether the call succeeded.
  return win::user().EnableWindow(hwnd_, enable ? win::TRUE : win::FALSE) != win::FALSE;
}

bool CWnd::IsWindowEnabled() const {
  return win::user().IsWindowEnabled(hwnd_) != win::FALSE;
}

bool CWnd::ShowWindow(int command) const {
  // Likewise, this tells whether the window was visible before.
  return win::user().ShowWindow(hwnd_, command) != win::FALSE;
}

win::HWND CWnd::SetFocus() const {
  return win::user().SetFocus(hwnd_);
}

bool CWnd::IsWindowVisible() const {
  return win::user().IsWindowVisible(hwnd_) != win::FALSE;
}

bool CWnd::GetWindowRect(win::RECT &rect) const {
  return win::user().GetWindowRect(hwnd_, &rect) != win::FALSE;
}

bool CWnd::GetClientRect(win::RECT &rect) const {
  return win::user().GetClientRect(hwnd_, &rect) != win::FALSE;
}

bool CWnd::ScreenToClient(win::RECT &rect) const {
  win::POINT topLeft{rect.left, rect.top}, bottomRight{rect.right, rect.bottom};
  if (!win::user().ScreenToClient(hwnd_, &topLeft) || !win::user().ScreenToClient(hwnd_, &bottomRight)) {
    return false;
  }
  // Written only after both corners convert, so a failure leaves the caller's rectangle unchanged.
  rect = win::RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  return true;
}

bool CWnd::MoveWindow(const win::RECT &rect, bool repaint) const {
  // RECT holds edges but the call takes a size: {10, 20, 60, 45} becomes position 10, 20 with
  // width 50 and height 25.
  return win::user().MoveWindow(hwnd_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                                repaint ? win::TRUE : win::FALSE) != win::FALSE;
}

bool CWnd::CheckDlgButton(int id, win::UINT check) const {
  return win::user().CheckDlgButton(hwnd_, id, check) != win::FALSE;
}

win::UINT CWnd::IsDlgButtonChecked(int id) const {
  return win::user().IsDlgButtonChecked(hwnd_, id);
}
