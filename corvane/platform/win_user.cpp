/*
 * Gives the resource, image and window areas default bodies, so a system that overrides none of
 * them still builds and its callers get an ordinary Windows failure. Apart from LockResource and
 * DisposeImage, the area calls set ERROR_CALL_NOT_IMPLEMENTED and return the value that means
 * failure for that function, mostly through Refused. ISystem::image() and ISystem::user() hand out
 * the objects that carry these bodies. Output buffers and structures are never written, so callers
 * must test the result before reading them.
 */
#include "platform/win_system.h"

namespace win {
namespace {

// What a call of a system without windows gives back.
template <typename T>
T Refused(T value) {
  // kernel() is the process-wide accessor, so the error lands in the current system even when the
  // call came through another ISystem object.
  kernel().SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return value;
}

}  // namespace

HRSRC IModules::FindResourceW(HMODULE, LPCWSTR, LPCWSTR) {
  // The type is spelled out because a bare nullptr would deduce std::nullptr_t instead of the
  // handle type.
  return Refused<HRSRC>(nullptr);
}
HGLOBAL IModules::LoadResource(HMODULE, HRSRC) {
  return Refused<HGLOBAL>(nullptr);
}
void *IModules::LockResource(HGLOBAL data) {
  // Locking is only a change of type here and sets no error: the null from LoadResource comes out
  // as null again.
  return data;
}
DWORD IModules::SizeofResource(HMODULE, HRSRC) {
  return Refused<DWORD>(0);
}

IImage &ISystem::image() {
  // One object, made on first use, serves all systems that do not override image().
  static IImage none;
  return none;
}
HIMAGE IImage::LoadImageFromMemory(const void *, std::size_t) {
  return Refused<HIMAGE>(nullptr);
}
// Nothing to free, as LoadImageFromMemory above gives out only null; the last error stays as it
// was.
void IImage::DisposeImage(HIMAGE) {}
SIZE IImage::ImageSize(HIMAGE) {
  return Refused<SIZE>(SIZE{});
}
UINT IImage::FrameCount(HIMAGE) {
  return Refused<UINT>(0);
}
std::vector<UINT> IImage::FrameDelays(HIMAGE) {
  // An empty list agrees with the count of 0 from FrameCount.
  return Refused<std::vector<UINT>>({});
}
bool IImage::SelectActiveFrame(HIMAGE, UINT) {
  return Refused<bool>(false);
}
UINT IImage::ActiveFrame(HIMAGE) {
  return Refused<UINT>(0);
}
bool IImage::DrawImage(HDC, HIMAGE, int, int) {
  return Refused<bool>(false);
}

IUser &ISystem::user() {
  static IUser none;
  return none;
}

HWND IUser::CreateDialogIndirectParamW(HMODULE, const void *, HWND, DLGPROC, LPARAM) {
  return Refused<HWND>(nullptr);
}
BOOL IUser::DestroyWindow(HWND) {
  return Refused<BOOL>(FALSE);
}
BOOL IUser::EndDialog(HWND, INT_PTR) {
  return Refused<BOOL>(FALSE);
}
INT_PTR IUser::DialogBoxIndirectParamW(HMODULE, const void *, HWND, DLGPROC, LPARAM) {
  // -1 and not 0, because 0 is a result that EndDialog may hand over.
  return Refused<INT_PTR>(-1);
}
LRESULT IUser::CallWindowProcW(WNDPROC, HWND, UINT, WPARAM, LPARAM) {
  return Refused<LRESULT>(0);
}
BOOL IUser::IsDialogMessageW(HWND, MSG *) {
  // FALSE also means that the message is not the dialog's, so a message loop goes on to translate
  // and dispatch it.
  return Refused<BOOL>(FALSE);
}
BOOL IUser::TranslateMessage(const MSG *) {
  return Refused<BOOL>(FALSE);
}
HPROPSHEETPAGE IUser::CreatePropertySheetPageW(const PROPSHEETPAGEW *) {
  return Refused<HPROPSHEETPAGE>(nullptr);
}
BOOL IUser::DestroyPropertySheetPage(HPROPSHEETPAGE) {
  return Refused<BOOL>(FALSE);
}
INT_PTR IUser::PropertySheetW(const PROPSHEETHEADERW *) {
  // 0 would read as Cancel.
  return Refused<INT_PTR>(-1);
}
BOOL IUser::IsWindow(HWND) {
  return Refused<BOOL>(FALSE);
}
HWND IUser::GetParent(HWND) {
  return Refused<HWND>(nullptr);
}
HWND IUser::GetDlgItem(HWND, int) {
  return Refused<HWND>(nullptr);
}
int IUser::GetDlgCtrlID(HWND) {
  return Refused<int>(0);
}
int IUser::GetClassNameW(HWND, LPWSTR, int) {
  return Refused<int>(0);
}
BOOL IUser::SetWindowTextW(HWND, LPCWSTR) {
  return Refused<BOOL>(FALSE);
}
int IUser::GetWindowTextW(HWND, LPWSTR, int) {
  // 0 is also the length of an empty text, so only the last error tells them apart; the buffer
  // does not even get a terminator.
  return Refused<int>(0);
}
int IUser::GetWindowTextLengthW(HWND) {
  return Refused<int>(0);
}
BOOL IUser::SetDlgItemTextW(HWND, int, LPCWSTR) {
  return Refused<BOOL>(FALSE);
}
UINT IUser::GetDlgItemTextW(HWND, int, LPWSTR, int) {
  return Refused<UINT>(0);
}
LONG_PTR IUser::GetWindowLongPtrW(HWND, int) {
  // 0 can be a stored value as well, here and in SetWindowLongPtrW.
  return Refused<LONG_PTR>(0);
}
LONG_PTR IUser::SetWindowLongPtrW(HWND, int, LONG_PTR) {
  return Refused<LONG_PTR>(0);
}
LRESULT IUser::SendMessageW(HWND, UINT, WPARAM, LPARAM) {
  return Refused<LRESULT>(0);
}
BOOL IUser::PostMessageW(HWND, UINT, WPARAM, LPARAM) {
  return Refused<BOOL>(FALSE);
}
BOOL IUser::PostThreadMessageW(DWORD, UINT, WPARAM, LPARAM) {
  return Refused<BOOL>(FALSE);
}
void IUser::PostQuitMessage(int) {
  // With no result to return, the error is set directly.
  kernel().SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
}
BOOL IUser::GetMessageW(MSG *, HWND, UINT, UINT) {
  // 0 would read as WM_QUIT. As -1 is non-zero, a loop has to test for a result above 0 to stop
  // here.
  return Refused<BOOL>(-1);
}
BOOL IUser::PeekMessageW(MSG *, HWND, UINT, UINT, UINT) {
  // Looks the same as an empty queue.
  return Refused<BOOL>(FALSE);
}
LRESULT IUser::DispatchMessageW(const MSG *) {
  return Refused<LRESULT>(0);
}
DWORD IUser::MsgWaitForMultipleObjects(DWORD, const HANDLE *, BOOL, DWORD, DWORD) {
  // 0 would be WAIT_OBJECT_0 and claim that the first handle was signalled.
  return Refused<DWORD>(WAIT_FAILED);
}
BOOL IUser::ShowWindow(HWND, int) {
  return Refused<BOOL>(FALSE);
}
BOOL IUser::EnableWindow(HWND, BOOL) {
  return Refused<BOOL>(FALSE);
}
BOOL IUser::IsWindowVisible(HWND) {
  return Refused<BOOL>(FALSE);
}
BOOL IUser::IsWindowEnabled(HWND) {
  return Refused<BOOL>(FALSE);
}
HWND IUser::SetFocus(HWND) {
  return Refused<HWND>(nullptr);
}
HWND IUser::GetFocus() {
  return Refused<HWND>(nullptr);
}
BOOL IUser::SetWindowPos(HWND, HWND, int, int, int, int, UINT) {
  return Refused<BOOL>(FALSE);
}
BOOL IUser::MoveWindow(HWND, int, int, int, int, BOOL) {
  return Refused<BOOL>(FALSE);
}
BOOL IUser::GetWindowRect(HWND, RECT *) {
  return Refused<BOOL>(FALSE);
}
BOOL IUser::GetClientRect(HWND, RECT *) {
  return Refused<BOOL>(FALSE);
}
BOOL IUser::ScreenToClient(HWND, POINT *) {
  return Refused<BOOL>(FALSE);
}
BOOL IUser::MapDialogRect(HWND, RECT *) {
  return Refused<BOOL>(FALSE);
}
BOOL IUser::InvalidateRect(HWND, const RECT *, BOOL) {
  return Refused<BOOL>(FALSE);
}
BOOL IUser::EnumChildWindows(HWND, WNDENUMPROC, LPARAM) {
  // FALSE comes back without proc having been called once.
  return Refused<BOOL>(FALSE);
}
BOOL IUser::CheckDlgButton(HWND, int, UINT) {
  return Refused<BOOL>(FALSE);
}
UINT IUser::IsDlgButtonChecked(HWND, int) {
  return Refused<UINT>(0);
}
BOOL IUser::CheckRadioButton(HWND, int, int, int) {
  return Refused<BOOL>(FALSE);
}
DWORD IUser::GetSysColor(int) {
  // 0 is also the colour black, so the result alone does not show the failure.
  return Refused<DWORD>(0);
}
UINT_PTR IUser::SetTimer(HWND, UINT_PTR, UINT, TIMERPROC) {
  return Refused<UINT_PTR>(0);
}
BOOL IUser::KillTimer(HWND, UINT_PTR) {
  return Refused<BOOL>(FALSE);
}
short IUser::GetKeyState(int) {
  return Refused<short>(0);
}
HBRUSH IUser::GetSysColorBrush(int) {
  return Refused<HBRUSH>(nullptr);
}
int IUser::FillRect(HDC, const RECT *, HBRUSH) {
  return Refused<int>(0);
}
BOOL IUser::DrawFrameControl(HDC, RECT *, UINT, UINT) {
  return Refused<BOOL>(FALSE);
}
int IUser::DrawTextW(HDC, LPCWSTR, int, RECT *, UINT) {
  return Refused<int>(0);
}
COLORREF IUser::SetTextColor(HDC, COLORREF) {
  // The previous colour is expected here and 0 would be black; all bits set is no RGB colour.
  return Refused<COLORREF>(0xFFFFFFFF);
}
COLORREF IUser::SetBkColor(HDC, COLORREF) {
  return Refused<COLORREF>(0xFFFFFFFF);
}
int IUser::SetBkMode(HDC, int) {
  return Refused<int>(0);
}
HDC IUser::GetDC(HWND) {
  return Refused<HDC>(nullptr);
}
int IUser::ReleaseDC(HWND, HDC) {
  return Refused<int>(0);
}
HFONT IUser::CreateFontW(int, int, int, int, int, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                         LPCWSTR) {
  return Refused<HFONT>(nullptr);
}
HGDIOBJ IUser::SelectObject(HDC, HGDIOBJ) {
  return Refused<HGDIOBJ>(nullptr);
}
BOOL IUser::DeleteObject(HGDIOBJ) {
  return Refused<BOOL>(FALSE);
}
BOOL IUser::GetTextExtentPoint32W(HDC, LPCWSTR, int, SIZE *) {
  return Refused<BOOL>(FALSE);
}

HBITMAP IUser::LoadBitmapW(HMODULE, LPCWSTR) {
  return Refused<HBITMAP>(nullptr);
}
HANDLE IUser::LoadImageW(HMODULE, LPCWSTR, UINT, int, int, UINT) {
  return Refused<HANDLE>(nullptr);
}
HICON IUser::LoadIconW(HMODULE, LPCWSTR) {
  return Refused<HICON>(nullptr);
}
BOOL IUser::DestroyIcon(HICON) {
  return Refused<BOOL>(FALSE);
}
int IUser::GetObjectW(HGDIOBJ, int, void *) {
  // Nothing is copied, so a BITMAP passed as out keeps the values it had.
  return Refused<int>(0);
}

}  // namespace win
