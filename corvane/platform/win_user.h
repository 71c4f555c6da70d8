/*
 * Gives dialog code the user32 and gdi32 vocabulary without the Windows headers: opaque handles,
 * message structures, constants and the IUser interface that acts on them. A message travels from
 * GetMessageW or PeekMessageW in an MSG, is offered to IsDialogMessageW, then goes through
 * TranslateMessage and DispatchMessageW to a window or dialog procedure. Controls report back to
 * their parent by WM_COMMAND, whose wParam packs two words, or by WM_NOTIFY, whose lParam points
 * to a structure that starts with NMHDR. IUser's methods are virtual but not pure, so a system
 * overrides those it supports.
 */
#pragma once
// Windows, dialogs and controls (user32, the common controls) and the text measuring of
// gdi32 that the wizard needs: dialogs made from DLGTEMPLATEEX resources, the message
// queue of each thread, timers on the platform clock.

#include <cstdint>

#include "platform/win_modules.h"
#include "platform/win_propsheet.h"
#include "platform/win_types.h"

namespace win {

// Left incomplete on purpose of type checking: an HWND cannot be dereferenced here, nor passed
// where a GDI handle is expected.
struct WindowObject;
using HWND = WindowObject *;
// The GDI handles below are all this one pointer type, so the compiler does not notice a font
// passed as a bitmap, and functions cannot be overloaded on them.
struct GdiObject;
using HGDIOBJ = GdiObject *;
using HDC = GdiObject *;
using HFONT = GdiObject *;
using HBITMAP = GdiObject *;
using HICON = GdiObject *;
using HBRUSH = GdiObject *;
using COLORREF = DWORD;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;

struct POINT {
  LONG x = 0;
  LONG y = 0;
};
struct SIZE {
  LONG cx = 0;
  LONG cy = 0;
};
// right and bottom lie just outside the area: left 10 and right 110 make a width of 100.
struct RECT {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
};
struct BITMAP {
  LONG bmType = 0;
  LONG bmWidth = 0;
  LONG bmHeight = 0;
  // Bytes from one row to the next, padding included. A DIB 5 pixels wide at 24 bits needs 15
  // bytes a row but steps by 16.
  LONG bmWidthBytes = 0;
  WORD bmPlanes = 1;
  WORD bmBitsPixel = 0;
  void *bmBits = nullptr;
};
struct MSG {
  // Null for a message posted to the thread and not to a window.
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  POINT pt;
};
// Common head of the WM_NOTIFY structures: read code through it first, then cast the pointer to
// the larger type that this code implies.
struct NMHDR {
  HWND hwndFrom = nullptr;
  UINT_PTR idFrom = 0;
  UINT code = 0;
};
struct NMLISTVIEW {
  // Has to stay the first member, since the notification arrives as a pointer to NMHDR.
  NMHDR hdr;
  // -1 stands for no single item, so check it before using it as an index.
  int iItem = -1;
  int iSubItem = 0;
  UINT uNewState = 0;
  UINT uOldState = 0;
  UINT uChanged = 0;
  POINT ptAction;
  LPARAM lParam = 0;
};
// The fields up to lParam match NMLISTVIEW in order and type; only the key flags are added.
struct NMITEMACTIVATE {
  NMHDR hdr;
  int iItem = -1;
  int iSubItem = 0;
  UINT uNewState = 0;
  UINT uOldState = 0;
  UINT uChanged = 0;
  POINT ptAction;
  LPARAM lParam = 0;
  UINT uKeyFlags = 0;
};
// WM_DRAWITEM and WM_MEASUREITEM of owner-drawn controls (the system's layout).
struct DRAWITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  // For an empty list box Windows sends all bits set here, to have just the focus drawn; do not
  // fetch an item's text with it.
  UINT itemID = 0;
  UINT itemAction = 0;
  UINT itemState = 0;
  HWND hwndItem = nullptr;
  HDC hDC = nullptr;
  RECT rcItem;
  UINT_PTR itemData = 0;
};
struct MEASUREITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemWidth = 0;
  // An answer, not an input: the owner writes the height here while it handles WM_MEASUREITEM.
  UINT itemHeight = 0;
  UINT_PTR itemData = 0;
};
constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODT_STATIC = 5;
constexpr UINT ODA_DRAWENTIRE = 0x1;
constexpr UINT ODA_SELECT = 0x2;
constexpr UINT ODA_FOCUS = 0x4;
constexpr UINT ODS_SELECTED = 0x1;
constexpr UINT ODS_DISABLED = 0x4;
constexpr UINT ODS_FOCUS = 0x10;

struct LVCOLUMNW {
  // LVCF_ bits that name the fields in use; a field whose bit is missing is ignored.
  UINT mask = 0;
  int fmt = 0;
  int cx = 0;
  LPWSTR pszText = nullptr;
  int cchTextMax = 0;
  int iSubItem = 0;
};
struct LVITEMW {
  UINT mask = 0;
  int iItem = 0;
  int iSubItem = 0;
  UINT state = 0;
  // Limits a state change to these bits: selecting an item with LVIS_SELECTED in both state and
  // stateMask leaves its check box alone.
  UINT stateMask = 0;
  LPWSTR pszText = nullptr;
  // Room in pszText when a text is read; it plays no part when one is set.
  int cchTextMax = 0;
  int iImage = 0;
  LPARAM lParam = 0;
};

using DLGPROC = INT_PTR(CORVANE_CALLBACK *)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void(CORVANE_CALLBACK *)(HWND, UINT, UINT_PTR, DWORD);
using WNDENUMPROC = BOOL(CORVANE_CALLBACK *)(HWND, LPARAM);
using WNDPROC = LRESULT(CORVANE_CALLBACK *)(HWND, UINT, WPARAM, LPARAM);
// LVM_SORTITEMSEX: item indexes, not their lParam values.
using PFNLVCOMPARE = int(CORVANE_CALLBACK *)(LPARAM, LPARAM, LPARAM);

// Window styles.
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD DS_SETFONT = 0x40;
// Contains the DS_SETFONT bit (0x48 is 0x40 + 0x08), so a test for that bit finds both styles.
constexpr DWORD DS_SHELLFONT = 0x48;
constexpr DWORD BS_PUSHBUTTON = 0x0;
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
constexpr DWORD BS_CHECKBOX = 0x2;
constexpr DWORD BS_AUTOCHECKBOX = 0x3;
constexpr DWORD BS_RADIOBUTTON = 0x4;
constexpr DWORD BS_GROUPBOX = 0x7;
constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
// Button types are numbers, not flags: BS_AUTOCHECKBOX (3) contains the bits of types 1 and 2.
// Mask with this and compare for equality.
constexpr DWORD BS_TYPEMASK = 0xF;
constexpr DWORD ES_MULTILINE = 0x4;
constexpr DWORD ES_READONLY = 0x800;
constexpr DWORD SS_ICON = 0x3;
constexpr DWORD SS_BITMAP = 0xE;
constexpr DWORD SS_OWNERDRAW = 0xD;
// The same holds for static controls: SS_BITMAP (0xE) and SS_OWNERDRAW (0xD) share bits.
constexpr DWORD SS_TYPEMASK = 0x1F;
constexpr DWORD LVS_REPORT = 0x1;

constexpr int GWLP_WNDPROC = -4;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_USERDATA = -21;
// Where a dialog procedure stores the answer to a message such as WM_NOTIFY, because its own
// return value only says whether it handled the message.
constexpr int DWLP_MSGRESULT = 0;

// Messages.
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
// From here up to WM_APP the numbers belong to the window class: WM_USER + 2 is PBM_SETPOS to a
// progress bar and something else to another control.
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_CLICK = 0x00F5;
constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;
// A WORD, like the other control codes, because it arrives in the high word of WM_COMMAND's
// wParam.
constexpr WORD BN_CLICKED = 0;

constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT STM_SETIMAGE = 0x0172;
constexpr UINT STM_GETIMAGE = 0x0173;
constexpr WORD EN_CHANGE = 0x0300;

constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_GETTOPINDEX = 0x018E;
constexpr UINT LB_SETHORIZONTALEXTENT = 0x0194;
constexpr UINT LB_GETHORIZONTALEXTENT = 0x0193;
// The result is packed: the low word is the nearest item, the high word 1 when the point is
// outside the client area. 0x00010003 means item 3, but outside.
constexpr UINT LB_ITEMFROMPOINT = 0x01A9;
constexpr UINT LB_GETITEMDATA = 0x0199;
constexpr UINT LB_SETITEMDATA = 0x019A;
constexpr UINT LB_GETITEMRECT = 0x0198;
constexpr UINT LB_SETITEMHEIGHT = 0x01A0;
constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
// Also what LB_GETCURSEL answers when nothing is selected.
constexpr LRESULT LB_ERR = -1;
constexpr WORD LBN_SELCHANGE = 1;
constexpr WORD LBN_DBLCLK = 2;
// Without this style the list box does not send LBN_SELCHANGE and LBN_DBLCLK.
constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD LBS_SORT = 0x0002;
constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
// An owner-drawn list box without it keeps the pointer given to LB_ADDSTRING as item data and does
// not copy the text.
constexpr DWORD LBS_HASSTRINGS = 0x0040;

constexpr UINT PBM_SETPOS = WM_USER + 2;
constexpr UINT PBM_SETSTEP = WM_USER + 4;
constexpr UINT PBM_STEPIT = WM_USER + 5;
constexpr UINT PBM_SETRANGE32 = WM_USER + 6;
constexpr UINT PBM_GETPOS = WM_USER + 8;

constexpr UINT LVM_FIRST = 0x1000;
constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12;
constexpr UINT LVM_ENSUREVISIBLE = LVM_FIRST + 19;
constexpr UINT LVM_GETCOLUMNWIDTH = LVM_FIRST + 29;
constexpr UINT LVM_SETCOLUMNWIDTH = LVM_FIRST + 30;
constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43;
constexpr UINT LVM_GETITEMSTATE = LVM_FIRST + 44;
constexpr UINT LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54;
constexpr UINT LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55;
constexpr UINT LVM_SORTITEMSEX = LVM_FIRST + 81;
constexpr UINT LVM_GETITEMW = LVM_FIRST + 75;
constexpr UINT LVM_SETITEMW = LVM_FIRST + 76;
constexpr UINT LVM_INSERTITEMW = LVM_FIRST + 77;
constexpr UINT LVM_INSERTCOLUMNW = LVM_FIRST + 97;
constexpr UINT LVM_GETITEMTEXTW = LVM_FIRST + 115;
constexpr UINT LVM_SETITEMTEXTW = LVM_FIRST + 116;
constexpr UINT LVIF_TEXT = 0x1;
constexpr UINT LVIF_PARAM = 0x4;
constexpr UINT LVIF_STATE = 0x8;
constexpr UINT LVCF_FMT = 0x1;
constexpr UINT LVCF_WIDTH = 0x2;
constexpr UINT LVCF_TEXT = 0x4;
constexpr int LVCFMT_LEFT = 0x0;
constexpr int LVCFMT_CENTER = 0x2;
constexpr UINT LVIS_FOCUSED = 0x1;
constexpr UINT LVIS_SELECTED = 0x2;
constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
constexpr UINT LVNI_ALL = 0x0;
constexpr UINT LVNI_SELECTED = 0x2;
constexpr int LVSCW_AUTOSIZE = -1;
constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;
constexpr DWORD LVS_EX_CHECKBOXES = 0x4;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x20;
// Puts a one-based state image index into bits 12 to 15, the LVIS_STATEIMAGEMASK field. With
// LVS_EX_CHECKBOXES, 1 gives 0x1000 (unchecked) and 2 gives 0x2000 (checked).
inline constexpr UINT INDEXTOSTATEIMAGEMASK(UINT i) {
  return i << 12;
}
// Notification codes are negative numbers held unsigned, to compare with NMHDR::code: -2 becomes
// 0xFFFFFFFE.
constexpr UINT NM_CLICK = static_cast<UINT>(-2);
// Comes before the change, and a TRUE answer forbids it; LVN_ITEMCHANGED only reports it
// afterwards.
constexpr UINT LVN_ITEMCHANGING = static_cast<UINT>(-100);
constexpr UINT LVN_ITEMCHANGED = static_cast<UINT>(-101);
constexpr UINT LVN_ITEMACTIVATE = static_cast<UINT>(-114);

constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT LR_DEFAULTCOLOR = 0x0;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;
constexpr UINT LR_DEFAULTSIZE = 0x0040;

constexpr int SW_SHOW = 5;
constexpr UINT SWP_NOSIZE = 0x1;
constexpr UINT SWP_NOMOVE = 0x2;
constexpr UINT SWP_NOZORDER = 0x4;
constexpr UINT PM_NOREMOVE = 0x0;
constexpr UINT PM_REMOVE = 0x1;
constexpr DWORD QS_ALLINPUT = 0x04FF;
constexpr int VK_SHIFT = 0x10;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr UINT DFC_BUTTON = 4;
constexpr UINT DFCS_BUTTONCHECK = 0x0;
constexpr UINT DFCS_INACTIVE = 0x100;
constexpr UINT DFCS_CHECKED = 0x400;
constexpr UINT DFCS_FLAT = 0x4000;
constexpr UINT DT_LEFT = 0x0;
// Takes effect only together with DT_SINGLELINE.
constexpr UINT DT_VCENTER = 0x4;
constexpr UINT DT_SINGLELINE = 0x20;
constexpr UINT DT_NOPREFIX = 0x800;
constexpr int TRANSPARENT = 1;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

// The result is unsigned: a packed coordinate of -1 comes out as 65535 unless it is cast to a
// signed 16-bit type.
inline constexpr WORD LOWORD(std::uintptr_t v) {
  return static_cast<WORD>(v & 0xFFFF);
}
inline constexpr WORD HIWORD(std::uintptr_t v) {
  return static_cast<WORD>((v >> 16) & 0xFFFF);
}
// high is widened before the shift, since a WORD promotes to int and 0x8000 << 16 does not fit
// there. Id 0x03E9 with EN_CHANGE (0x0300) gives 0x030003E9, which LOWORD and HIWORD split again.
inline constexpr WPARAM MAKEWPARAM(WORD low, WORD high) {
  return static_cast<WPARAM>(low) | (static_cast<WPARAM>(high) << 16);
}

// Every call fails with ERROR_CALL_NOT_IMPLEMENTED unless a system has the area.
class IUser {
 public:
  virtual ~IUser() = default;

  // A modeless dialog from a DLGTEMPLATEEX; WM_INITDIALOG goes to proc with param.
  virtual HWND CreateDialogIndirectParamW(HMODULE instance, const void *dialogTemplate, HWND parent,
                                          DLGPROC proc, LPARAM param);
  // The end of a modeless dialog; one run by DialogBoxIndirectParamW is ended with EndDialog.
  virtual BOOL DestroyWindow(HWND window);
  // Ends a dialog: it is hidden and its result kept (DialogResult).
  virtual BOOL EndDialog(HWND dialog, INT_PTR result);
  // A modal dialog: its owner is disabled and messages are pumped until EndDialog; the
  // result given there, -1 when the dialog could not be made.
  virtual INT_PTR DialogBoxIndirectParamW(HMODULE instance, const void *dialogTemplate, HWND owner,
                                          DLGPROC proc, LPARAM param);
  // A subclassed window passes what it does not handle on to the procedure it replaced.
  virtual LRESULT CallWindowProcW(WNDPROC previous, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Call it before TranslateMessage and DispatchMessageW. TRUE means that the message has been
  // dealt with and must not be dispatched again.
  virtual BOOL IsDialogMessageW(HWND dialog, MSG *message);
  // Posts a WM_CHAR for a key press that makes a character; the message itself is unchanged and
  // still has to be dispatched.
  virtual BOOL TranslateMessage(const MSG *message);

  // Property sheets: a page made from its description, and the sheet (modal: runs until
  // it ends, then 1 after Finish or OK and 0 after Cancel; PSH_MODELESS: its window).
  virtual HPROPSHEETPAGE CreatePropertySheetPageW(const PROPSHEETPAGEW *page);
  // For a page that was never handed to a sheet; a sheet destroys its own pages.
  virtual BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page);
  virtual INT_PTR PropertySheetW(const PROPSHEETHEADERW *header);
  virtual BOOL IsWindow(HWND window);
  virtual HWND GetParent(HWND window);
  virtual HWND GetDlgItem(HWND dialog, int id);
  virtual int GetDlgCtrlID(HWND window);
  virtual int GetClassNameW(HWND window, LPWSTR buffer, int bufferChars);
  virtual BOOL SetWindowTextW(HWND window, LPCWSTR text);
  virtual int GetWindowTextW(HWND window, LPWSTR buffer, int bufferChars);
  // Without the terminator, so a buffer for GetWindowTextW needs one character more.
  virtual int GetWindowTextLengthW(HWND window);
  virtual BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
  virtual UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int bufferChars);
  virtual LONG_PTR GetWindowLongPtrW(HWND window, int index);
  // Returns the value replaced. With GWLP_WNDPROC that is the procedure to keep for
  // CallWindowProcW.
  virtual LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);

  virtual LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Returns before the message is handled, so anything lParam points to must live until then;
  // SendMessageW waits for the result instead.
  virtual BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Such a message has no window, so DispatchMessageW delivers it nowhere and the loop must pick
  // it out itself.
  virtual BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
  virtual void PostQuitMessage(int exitCode);
  // 1 for a message, 0 for WM_QUIT, -1 on error; waits until a message comes.
  virtual BOOL GetMessageW(MSG *message, HWND window, UINT filterMin, UINT filterMax);
  // Does not wait, and returns TRUE for WM_QUIT as well, so a peeking loop has to compare the
  // message number.
  virtual BOOL PeekMessageW(MSG *message, HWND window, UINT filterMin, UINT filterMax, UINT remove);
  virtual LRESULT DispatchMessageW(const MSG *message);
  // WAIT_OBJECT_0 + count when a message has come in, as the kernel's waits otherwise.
  virtual DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE *handles, BOOL waitAll,
                                          DWORD milliseconds, DWORD wakeMask);

  virtual BOOL ShowWindow(HWND window, int command);
  virtual BOOL EnableWindow(HWND window, BOOL enable);
  // Depends on the parents too: a visible control on a hidden page counts as not visible.
  virtual BOOL IsWindowVisible(HWND window);
  virtual BOOL IsWindowEnabled(HWND window);
  // The keyboard focus of the calling thread; SetFocus answers the window that had it.
  virtual HWND SetFocus(HWND window);
  virtual HWND GetFocus();
  virtual BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
  virtual BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
  virtual BOOL GetWindowRect(HWND window, RECT *rect);
  virtual BOOL GetClientRect(HWND window, RECT *rect);
  // Converts one point, so a rectangle from GetWindowRect, which is in screen coordinates, takes
  // two calls.
  virtual BOOL ScreenToClient(HWND window, POINT *point);
  // Turns dialog units into pixels in place, by the dialog's font.
  virtual BOOL MapDialogRect(HWND dialog, RECT *rect);
  virtual BOOL InvalidateRect(HWND window, const RECT *rect, BOOL erase);
  virtual BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param);

  virtual BOOL CheckDlgButton(HWND dialog, int id, UINT check);
  virtual UINT IsDlgButtonChecked(HWND dialog, int id);
  // Checks one button and clears the others whose ids lie from first to last, so a group needs
  // consecutive ids.
  virtual BOOL CheckRadioButton(HWND dialog, int first, int last, int check);

  virtual DWORD GetSysColor(int index);
  // With a null proc the ticks arrive as WM_TIMER. Without a window the id is chosen by the
  // system, so keep the result for KillTimer.
  virtual UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc);
  virtual BOOL KillTimer(HWND window, UINT_PTR id);
  // The top bit means that the key is down, which makes the short negative; the lowest bit is the
  // toggle state.
  virtual short GetKeyState(int virtualKey);

  virtual HDC GetDC(HWND window);
  // Pairs with GetDC, for the same window.
  virtual int ReleaseDC(HWND window, HDC dc);
  virtual HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                            DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                            DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCWSTR face);
  // Returns the object selected before; select it back before deleting the new one or releasing
  // the device context.
  virtual HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
  virtual BOOL DeleteObject(HGDIOBJ object);
  virtual BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int length, SIZE *size);
  // Drawing of owner-drawn controls.
  virtual HBRUSH GetSysColorBrush(int index);
  virtual int FillRect(HDC dc, const RECT *rect, HBRUSH brush);
  virtual BOOL DrawFrameControl(HDC dc, RECT *rect, UINT type, UINT state);
  virtual int DrawTextW(HDC dc, LPCWSTR text, int length, RECT *rect, UINT format);
  virtual COLORREF SetTextColor(HDC dc, COLORREF color);
  virtual COLORREF SetBkColor(HDC dc, COLORREF color);
  virtual int SetBkMode(HDC dc, int mode);

  // Bitmaps and icons of a module's resources (name a text or MAKEINTRESOURCEW).
  virtual HBITMAP LoadBitmapW(HMODULE module, LPCWSTR name);
  // The result is a plain HANDLE and needs a cast to HBITMAP or HICON, by the type asked for.
  virtual HANDLE LoadImageW(HMODULE module, LPCWSTR name, UINT type, int cx, int cy, UINT flags);
  virtual HICON LoadIconW(HMODULE module, LPCWSTR name);
  virtual BOOL DestroyIcon(HICON icon);
  // A bitmap's size (BITMAP); the bytes copied, 0 on failure.
  virtual int GetObjectW(HGDIOBJ object, int size, void *out);
};

}  // namespace win
