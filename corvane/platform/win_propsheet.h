#pragma once
// Property sheets of the common controls (the wizard's frame): the page and sheet
// descriptions, the sheet's messages and its notifications to the pages. The two
// descriptions have the layout of the system's own, so that a page procedure reads the
// page description it is handed at WM_INITDIALOG alike on every system.

#include "platform/win_types.h"

namespace win {

struct WindowObject;
struct GdiObject;
struct PropSheetPageObject;
using HPROPSHEETPAGE = PropSheetPageObject *;

struct PROPSHEETPAGEW {
  DWORD dwSize;
  DWORD dwFlags;
  HMODULE hInstance;
  union {
    LPCWSTR pszTemplate;
    const void *pResource;  // PSP_DLGINDIRECT: a dialog template in memory
  };
  union {
    GdiObject *hIcon;
    LPCWSTR pszIcon;
  };
  LPCWSTR pszTitle;
  std::intptr_t(CORVANE_CALLBACK *pfnDlgProc)(WindowObject *, UINT, std::uintptr_t, std::intptr_t);
  std::intptr_t lParam;
  void *pfnCallback;
  UINT *pcRefParent;
  LPCWSTR pszHeaderTitle;     // PSP_USEHEADERTITLE
  LPCWSTR pszHeaderSubTitle;  // PSP_USEHEADERSUBTITLE
  HANDLE hActCtx;
};

struct PROPSHEETHEADERW {
  DWORD dwSize;
  DWORD dwFlags;
  WindowObject *hwndParent;
  HMODULE hInstance;
  union {
    GdiObject *hIcon;
    LPCWSTR pszIcon;
  };
  LPCWSTR pszCaption;
  UINT nPages;
  union {
    UINT nStartPage;
    LPCWSTR pStartPage;
  };
  union {
    const PROPSHEETPAGEW *ppsp;
    HPROPSHEETPAGE *phpage;
  };
  void *pfnCallback;
  union {
    GdiObject *hbmWatermark;  // PSH_USEHBMWATERMARK
    LPCWSTR pszbmWatermark;
  };
  void *hplWatermark;
  union {
    GdiObject *hbmHeader;  // PSH_USEHBMHEADER
    LPCWSTR pszbmHeader;
  };
};

struct PSHNOTIFY {
  struct {
    WindowObject *hwndFrom;
    std::uintptr_t idFrom;
    UINT code;
  } hdr;
  std::intptr_t lParam;
};

constexpr DWORD PSP_DEFAULT = 0x0;
constexpr DWORD PSP_DLGINDIRECT = 0x1;
constexpr DWORD PSP_USETITLE = 0x8;
constexpr DWORD PSP_HASHELP = 0x20;
constexpr DWORD PSP_HIDEHEADER = 0x800;
constexpr DWORD PSP_USEHEADERTITLE = 0x1000;
constexpr DWORD PSP_USEHEADERSUBTITLE = 0x2000;

constexpr DWORD PSH_PROPSHEETPAGE = 0x8;
constexpr DWORD PSH_WIZARDHASFINISH = 0x10;
constexpr DWORD PSH_WIZARD = 0x20;
constexpr DWORD PSH_USEPSTARTPAGE = 0x40;
constexpr DWORD PSH_NOAPPLYNOW = 0x80;
constexpr DWORD PSH_HASHELP = 0x200;
constexpr DWORD PSH_MODELESS = 0x400;
constexpr DWORD PSH_WATERMARK = 0x8000;
constexpr DWORD PSH_USEHBMWATERMARK = 0x10000;
constexpr DWORD PSH_HEADER = 0x80000;
constexpr DWORD PSH_USEHBMHEADER = 0x100000;
constexpr DWORD PSH_WIZARD97 = 0x01000000;

constexpr UINT PSM_SETCURSEL = 0x0400 + 101;
constexpr UINT PSM_REMOVEPAGE = 0x0400 + 102;
constexpr UINT PSM_ADDPAGE = 0x0400 + 103;
constexpr UINT PSM_SETWIZBUTTONS = 0x0400 + 112;
constexpr UINT PSM_PRESSBUTTON = 0x0400 + 113;
constexpr UINT PSM_ISDIALOGMESSAGE = 0x0400 + 117;
constexpr UINT PSM_GETCURRENTPAGEHWND = 0x0400 + 118;
constexpr UINT PSM_INSERTPAGE = 0x0400 + 119;
constexpr UINT PSM_SETTITLEW = 0x0400 + 120;
constexpr UINT PSM_SETFINISHTEXTW = 0x0400 + 121;
constexpr UINT PSM_SETHEADERTITLEW = 0x0400 + 126;
constexpr UINT PSM_SETHEADERSUBTITLEW = 0x0400 + 128;
constexpr UINT PSM_HWNDTOINDEX = 0x0400 + 129;
constexpr UINT PSM_INDEXTOHWND = 0x0400 + 130;
constexpr UINT PSM_PAGETOINDEX = 0x0400 + 131;
constexpr UINT PSM_INDEXTOPAGE = 0x0400 + 132;

constexpr DWORD PSWIZB_BACK = 0x1;
constexpr DWORD PSWIZB_NEXT = 0x2;
constexpr DWORD PSWIZB_FINISH = 0x4;
constexpr DWORD PSWIZB_DISABLEDFINISH = 0x8;
constexpr DWORD PSWIZB_CANCEL = 0x10;

constexpr int PSBTN_BACK = 0;
constexpr int PSBTN_NEXT = 1;
constexpr int PSBTN_FINISH = 2;
constexpr int PSBTN_CANCEL = 5;

constexpr UINT PSN_SETACTIVE = static_cast<UINT>(-200);
constexpr UINT PSN_KILLACTIVE = static_cast<UINT>(-201);
constexpr UINT PSN_RESET = static_cast<UINT>(-203);
constexpr UINT PSN_WIZBACK = static_cast<UINT>(-206);
constexpr UINT PSN_WIZNEXT = static_cast<UINT>(-207);
constexpr UINT PSN_WIZFINISH = static_cast<UINT>(-208);
constexpr UINT PSN_QUERYCANCEL = static_cast<UINT>(-209);

// The sheet's buttons.
constexpr int ID_WIZBACK = 0x3023;    // 12323
constexpr int ID_WIZNEXT = 0x3024;    // 12324
constexpr int ID_WIZFINISH = 0x3025;  // 12325
constexpr int ID_SHEETCANCEL = 2;

}  // namespace win
