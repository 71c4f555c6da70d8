#pragma once
// CWnd: a window of the window area held by its handle, with the calls the pages make
// on themselves and on their controls. It does not own the window.

#include <string>

#include "platform/win_user.h"

class CWnd {
 public:
  CWnd() = default;
  explicit CWnd(win::HWND window) : hwnd_(window) {}
  virtual ~CWnd() = default;
  CWnd(const CWnd &) = delete;
  CWnd &operator=(const CWnd &) = delete;

  win::HWND GetSafeHwnd() const { return hwnd_; }
  // Binds the object to a window (a control of a dialog); the previous one is let go.
  virtual void Attach(win::HWND window) { hwnd_ = window; }
  virtual win::HWND Detach();

  win::LRESULT SendMessage(win::UINT message, win::WPARAM wParam = 0, win::LPARAM lParam = 0) const;
  bool PostMessage(win::UINT message, win::WPARAM wParam = 0, win::LPARAM lParam = 0) const;
  win::HWND GetDlgItem(int id) const;
  win::HWND GetParent() const;
  int GetDlgCtrlID() const;

  void SetWindowText(const std::u16string &text) const;
  std::u16string GetWindowText() const;
  void SetDlgItemText(int id, const std::u16string &text) const;
  std::u16string GetDlgItemText(int id) const;

  bool EnableWindow(bool enable = true) const;
  bool IsWindowEnabled() const;
  bool ShowWindow(int command) const;
  bool IsWindowVisible() const;
  // Gives the window the keyboard focus; the window that had it, or null.
  win::HWND SetFocus() const;
  bool GetWindowRect(win::RECT &rect) const;
  bool GetClientRect(win::RECT &rect) const;
  bool ScreenToClient(win::RECT &rect) const;
  bool MoveWindow(const win::RECT &rect, bool repaint = true) const;

  bool CheckDlgButton(int id, win::UINT check) const;
  win::UINT IsDlgButtonChecked(int id) const;

 protected:
  win::HWND hwnd_ = nullptr;
};
