// The window area on Windows: user32, gdi32 and comctl32 as they are.
#include "platform/windows/real_internal.h"

#include <commctrl.h>
#include <prsht.h>

#include <cstddef>

// 32-bit Windows makes these two macros of the 32-bit calls; the interface keeps the names.
#undef GetWindowLongPtrW
#undef SetWindowLongPtrW

namespace win::real {
namespace {

static_assert(sizeof(win::RECT) == sizeof(::RECT) && sizeof(win::POINT) == sizeof(::POINT) &&
                  sizeof(win::SIZE) == sizeof(::SIZE) && sizeof(win::MSG) == sizeof(::MSG) &&
                  sizeof(win::BITMAP) == sizeof(::BITMAP),
              "window area layouts");
static_assert(sizeof(win::PROPSHEETPAGEW) == sizeof(::PROPSHEETPAGEW) &&
                  offsetof(win::PROPSHEETPAGEW, lParam) == offsetof(::PROPSHEETPAGEW, lParam) &&
                  offsetof(win::PROPSHEETPAGEW, pszHeaderSubTitle) ==
                      offsetof(::PROPSHEETPAGEW, pszHeaderSubTitle) &&
                  sizeof(win::PROPSHEETHEADERW) == sizeof(::PROPSHEETHEADERW) &&
                  offsetof(win::PROPSHEETHEADERW, phpage) == offsetof(::PROPSHEETHEADERW, phpage) &&
                  offsetof(win::PROPSHEETHEADERW, hbmHeader) == offsetof(::PROPSHEETHEADERW, hbmHeader) &&
                  sizeof(win::PSHNOTIFY) == sizeof(::PSHNOTIFY),
              "property sheet layouts");
static_assert(sizeof(win::DRAWITEMSTRUCT) == sizeof(::DRAWITEMSTRUCT) &&
                  sizeof(win::MEASUREITEMSTRUCT) == sizeof(::MEASUREITEMSTRUCT),
              "owner-draw layouts");

inline ::HWND Wnd(HWND w) {
  return reinterpret_cast<::HWND>(w);
}
inline HWND Wnd(::HWND w) {
  return reinterpret_cast<HWND>(w);
}
inline ::HDC Dc(HDC dc) {
  return reinterpret_cast<::HDC>(dc);
}

class RealUser : public IUser {
 public:
  HWND CreateDialogIndirectParamW(HMODULE instance, const void *dialogTemplate, HWND parent, DLGPROC proc,
                                  LPARAM param) override {
    return Wnd(::CreateDialogIndirectParamW(reinterpret_cast<::HINSTANCE>(instance),
                                            static_cast<const ::DLGTEMPLATE *>(dialogTemplate), Wnd(parent),
                                            reinterpret_cast<::DLGPROC>(proc), param));
  }
  BOOL DestroyWindow(HWND window) override { return ::DestroyWindow(Wnd(window)); }
  BOOL EndDialog(HWND dialog, INT_PTR result) override { return ::EndDialog(Wnd(dialog), result); }
  INT_PTR DialogBoxIndirectParamW(HMODULE instance, const void *dialogTemplate, HWND owner, DLGPROC proc,
                                  LPARAM param) override {
    return ::DialogBoxIndirectParamW(reinterpret_cast<::HINSTANCE>(instance),
                                     static_cast<const ::DLGTEMPLATE *>(dialogTemplate), Wnd(owner),
                                     reinterpret_cast<::DLGPROC>(proc), param);
  }
  LRESULT CallWindowProcW(WNDPROC previous, HWND window, UINT message, WPARAM wParam,
                          LPARAM lParam) override {
    return ::CallWindowProcW(reinterpret_cast<::WNDPROC>(previous), Wnd(window), message, wParam, lParam);
  }
  BOOL IsDialogMessageW(HWND dialog, MSG *message) override {
    return ::IsDialogMessageW(Wnd(dialog), reinterpret_cast<::MSG *>(message));
  }
  BOOL TranslateMessage(const MSG *message) override {
    return ::TranslateMessage(reinterpret_cast<const ::MSG *>(message));
  }
  HPROPSHEETPAGE CreatePropertySheetPageW(const PROPSHEETPAGEW *page) override {
    // The description has the system's layout (checked below).
    return reinterpret_cast<HPROPSHEETPAGE>(
        ::CreatePropertySheetPageW(reinterpret_cast<const ::PROPSHEETPAGEW *>(page)));
  }
  BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page) override {
    return ::DestroyPropertySheetPage(reinterpret_cast<::HPROPSHEETPAGE>(page));
  }
  INT_PTR PropertySheetW(const PROPSHEETHEADERW *header) override {
    return ::PropertySheetW(reinterpret_cast<const ::PROPSHEETHEADERW *>(header));
  }
  BOOL IsWindow(HWND window) override { return ::IsWindow(Wnd(window)); }
  HWND GetParent(HWND window) override { return Wnd(::GetParent(Wnd(window))); }
  HWND GetDlgItem(HWND dialog, int id) override { return Wnd(::GetDlgItem(Wnd(dialog), id)); }
  int GetDlgCtrlID(HWND window) override { return ::GetDlgCtrlID(Wnd(window)); }
  int GetClassNameW(HWND window, LPWSTR buffer, int chars) override {
    return ::GetClassNameW(Wnd(window), W(buffer), chars);
  }
  BOOL SetWindowTextW(HWND window, LPCWSTR text) override { return ::SetWindowTextW(Wnd(window), W(text)); }
  int GetWindowTextW(HWND window, LPWSTR buffer, int chars) override {
    return ::GetWindowTextW(Wnd(window), W(buffer), chars);
  }
  int GetWindowTextLengthW(HWND window) override { return ::GetWindowTextLengthW(Wnd(window)); }
  BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) override {
    return ::SetDlgItemTextW(Wnd(dialog), id, W(text));
  }
  UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int chars) override {
    return ::GetDlgItemTextW(Wnd(dialog), id, W(buffer), chars);
  }
  LONG_PTR GetWindowLongPtrW(HWND window, int index) override {
#ifdef _WIN64
    return ::GetWindowLongPtrW(Wnd(window), index);
#else
    return ::GetWindowLongW(Wnd(window), index);
#endif
  }
  LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) override {
#ifdef _WIN64
    return ::SetWindowLongPtrW(Wnd(window), index, value);
#else
    return ::SetWindowLongW(Wnd(window), index, static_cast<::LONG>(value));
#endif
  }

  LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    return ::SendMessageW(Wnd(window), message, wParam, lParam);
  }
  BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    return ::PostMessageW(Wnd(window), message, wParam, lParam);
  }
  BOOL PostThreadMessageW(DWORD thread, UINT message, WPARAM wParam, LPARAM lParam) override {
    return ::PostThreadMessageW(thread, message, wParam, lParam);
  }
  void PostQuitMessage(int code) override {
    ::PostQuitMessage(code);
  }
  BOOL GetMessageW(MSG *message, HWND window, UINT low, UINT high) override {
    return ::GetMessageW(reinterpret_cast<::MSG *>(message), Wnd(window), low, high);
  }
  BOOL PeekMessageW(MSG *message, HWND window, UINT low, UINT high, UINT remove) override {
    return ::PeekMessageW(reinterpret_cast<::MSG *>(message), Wnd(window), low, high, remove);
  }
  LRESULT DispatchMessageW(const MSG *message) override {
    return ::DispatchMessageW(reinterpret_cast<const ::MSG *>(message));
  }
  DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE *handles, BOOL waitAll, DWORD milliseconds,
                                  DWORD wakeMask) override {
    return ::MsgWaitForMultipleObjects(count, reinterpret_cast<const ::HANDLE *>(handles), waitAll,
                                       milliseconds, wakeMask);
  }

  BOOL ShowWindow(HWND window, int command) override {
    return ::ShowWindow(Wnd(window), command);
  }
  BOOL EnableWindow(HWND window, BOOL enable) override {
    return ::EnableWindow(Wnd(window), enable);
  }
  HWND SetFocus(HWND window) override {
    return Wnd(::SetFocus(Wnd(window)));
  }
  HWND GetFocus() override {
    return Wnd(::GetFocus());
  }
  BOOL IsWindowVisible(HWND window) override {
    return ::IsWindowVisible(Wnd(window));
  }
  BOOL IsWindowEnabled(HWND window) override {
    return ::IsWindowEnabled(Wnd(window));
  }
  BOOL SetWindowPos(HWND window, HWND after, int x, int y, int cx, int cy, UINT flags) override {
    return ::SetWindowPos(Wnd(window), Wnd(after), x, y, cx, cy, flags);
  }
  BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) override {
    return ::MoveWindow(Wnd(window), x, y, width, height, repaint);
  }
  BOOL GetWindowRect(HWND window, RECT *rect) override {
    return ::GetWindowRect(Wnd(window), reinterpret_cast<::RECT *>(rect));
  }
  BOOL GetClientRect(HWND window, RECT *rect) override {
    return ::GetClientRect(Wnd(window), reinterpret_cast<::RECT *>(rect));
  }
  BOOL ScreenToClient(HWND window, POINT *point) override {
    return ::ScreenToClient(Wnd(window), reinterpret_cast<::POINT *>(point));
  }
  BOOL MapDialogRect(HWND dialog, RECT *rect) override {
    return ::MapDialogRect(Wnd(dialog), reinterpret_cast<::RECT *>(rect));
  }
  BOOL InvalidateRect(HWND window, const RECT *rect, BOOL erase) override {
    return ::InvalidateRect(Wnd(window), reinterpret_cast<const ::RECT *>(rect), erase);
  }
  BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) override {
    return ::EnumChildWindows(Wnd(parent), reinterpret_cast<::WNDENUMPROC>(proc), param);
  }

  BOOL CheckDlgButton(HWND dialog, int id, UINT check) override {
    return ::CheckDlgButton(Wnd(dialog), id, check);
  }
  UINT IsDlgButtonChecked(HWND dialog, int id) override {
    return ::IsDlgButtonChecked(Wnd(dialog), id);
  }
  BOOL CheckRadioButton(HWND dialog, int first, int last, int check) override {
    return ::CheckRadioButton(Wnd(dialog), first, last, check);
  }

  DWORD GetSysColor(int index) override {
    return ::GetSysColor(index);
  }
  UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) override {
    return ::SetTimer(Wnd(window), id, elapse, reinterpret_cast<::TIMERPROC>(proc));
  }
  BOOL KillTimer(HWND window, UINT_PTR id) override {
    return ::KillTimer(Wnd(window), id);
  }
  short GetKeyState(int key) override {
    return ::GetKeyState(key);
  }

  HDC GetDC(HWND window) override {
    return reinterpret_cast<HDC>(::GetDC(Wnd(window)));
  }
  int ReleaseDC(HWND window, HDC dc) override {
    return ::ReleaseDC(Wnd(window), Dc(dc));
  }
  HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                    DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                    DWORD quality, DWORD pitchAndFamily, LPCWSTR face) override {
    return reinterpret_cast<HFONT>(::CreateFontW(height, width, escapement, orientation, weight, italic,
                                                 underline, strikeOut, charSet, outPrecision, clipPrecision,
                                                 quality, pitchAndFamily, W(face)));
  }
  HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) override {
    return reinterpret_cast<HGDIOBJ>(::SelectObject(Dc(dc), reinterpret_cast<::HGDIOBJ>(object)));
  }
  BOOL DeleteObject(HGDIOBJ object) override {
    return ::DeleteObject(reinterpret_cast<::HGDIOBJ>(object));
  }
  BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int length, SIZE *size) override {
    return ::GetTextExtentPoint32W(Dc(dc), W(text), length, reinterpret_cast<::SIZE *>(size));
  }
  HBRUSH GetSysColorBrush(int index) override {
    return reinterpret_cast<HBRUSH>(::GetSysColorBrush(index));
  }
  int FillRect(HDC dc, const RECT *rect, HBRUSH brush) override {
    return ::FillRect(Dc(dc), reinterpret_cast<const ::RECT *>(rect), reinterpret_cast<::HBRUSH>(brush));
  }
  BOOL DrawFrameControl(HDC dc, RECT *rect, UINT type, UINT state) override {
    return ::DrawFrameControl(Dc(dc), reinterpret_cast<::RECT *>(rect), type, state);
  }
  int DrawTextW(HDC dc, LPCWSTR text, int length, RECT *rect, UINT format) override {
    return ::DrawTextW(Dc(dc), W(text), length, reinterpret_cast<::RECT *>(rect), format);
  }
  COLORREF SetTextColor(HDC dc, COLORREF color) override {
    return ::SetTextColor(Dc(dc), color);
  }
  COLORREF SetBkColor(HDC dc, COLORREF color) override {
    return ::SetBkColor(Dc(dc), color);
  }
  int SetBkMode(HDC dc, int mode) override {
    return ::SetBkMode(Dc(dc), mode);
  }
  HBITMAP LoadBitmapW(HMODULE module, LPCWSTR name) override {
    return reinterpret_cast<HBITMAP>(::LoadBitmapW(reinterpret_cast<::HINSTANCE>(module), W(name)));
  }
  HANDLE LoadImageW(HMODULE module, LPCWSTR name, UINT type, int cx, int cy, UINT flags) override {
    return H(::LoadImageW(reinterpret_cast<::HINSTANCE>(module), W(name), type, cx, cy, flags));
  }
  HICON LoadIconW(HMODULE module, LPCWSTR name) override {
    return reinterpret_cast<HICON>(::LoadIconW(reinterpret_cast<::HINSTANCE>(module), W(name)));
  }
  BOOL DestroyIcon(HICON icon) override {
    return ::DestroyIcon(reinterpret_cast<::HICON>(icon));
  }
  int GetObjectW(HGDIOBJ object, int size, void *out) override {
    return ::GetObjectW(reinterpret_cast<::HGDIOBJ>(object), size, out);
  }
};

}  // namespace

std::unique_ptr<IUser> MakeUser() {
  // The list view, progress bar and property sheet classes come from comctl32.
  ::INITCOMMONCONTROLSEX controls{sizeof(::INITCOMMONCONTROLSEX),
                                  ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);
  return std::make_unique<RealUser>();
}

}  // namespace win::real
