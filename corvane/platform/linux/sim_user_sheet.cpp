// The simulated property sheet in wizard mode: pages made from their dialog templates,
// the Wizard97 header band and watermark, the Back, Next, Finish and Cancel buttons and
// the sheet messages the pages steer it with. Everything runs on the sheet's thread.
#include <algorithm>

#include "platform/linux/sim_user_internal.h"
#include "platform/win_strings.h"
#include "platform/win_system.h"

namespace win::sim {
namespace {

// Pixels of the Wizard97 frame around the pages.
constexpr LONG kBandHeight = 58;   // the header band of interior pages
constexpr LONG kButtonGap = 11;    // around the button row
constexpr LONG kButtonWidth = 75;  // 50 x 14 dialog units
constexpr LONG kButtonHeight = 23;
constexpr LONG kLineHeight = 2;      // etched separators
constexpr DWORD kWhiteRect = 0x6;    // SS_WHITERECT
constexpr DWORD kEtchedHorz = 0x10;  // SS_ETCHEDHORZ

constexpr WORD kHeaderTitleId = 0x3030;
constexpr WORD kHeaderSubtitleId = 0x3031;
constexpr WORD kHeaderPictureId = 0x3032;

std::u16string CopyText(LPCWSTR text, HMODULE module) {
  if (!text) {
    return {};
  }
  // A value that fits in 16 bits is a string resource id, not an address, and must not be read as
  // text. The buffer holds 511 characters and the terminator.
  if (IS_INTRESOURCE(text)) {
    WCHAR buffer[512] = {};
    modules().LoadStringW(module, static_cast<UINT>(reinterpret_cast<std::uintptr_t>(text)), buffer, 512);
    return buffer;
  }
  return text;
}

bool IsExterior(const PropSheetPageObject &page) {
  return (page.desc.dwFlags & PSP_HIDEHEADER) != 0;
}

// The page's dialog template: in memory, or the dialog resource it names.
const void *PageTemplate(const PROPSHEETPAGEW &desc) {
  if (desc.dwFlags & PSP_DLGINDIRECT) {
    return desc.pResource;
  }
  HRSRC resource = modules().FindResourceW(desc.hInstance, desc.pszTemplate, RT_DIALOG);
  // A resource that is not found gives null, which PagePixels turns into an empty size and
  // EnsurePageWindow into a failure.
  return resource ? modules().LockResource(modules().LoadResource(desc.hInstance, resource)) : nullptr;
}

// An empty size stands for a missing or unreadable template; MakeSheet tests cx for 0 and gives
// up.
SIZE PagePixels(const void *dialogTemplate) {
  DialogTemplate parsed;
  // A template in memory may have no known size. The parser then gets a limit of 1 << 20 bytes,
  // 1048576, to stop at.
  std::size_t size = KnownResourceSize(dialogTemplate);
  if (!dialogTemplate || !ParseDialogTemplate(static_cast<const BYTE *>(dialogTemplate),
                                              size ? size : std::size_t{1} << 20, parsed)) {
    return SIZE{};
  }
  RECT r = DialogUnitsToPixels(RECT{0, 0, parsed.cx, parsed.cy});
  return SIZE{r.right, r.bottom};
}

}  // namespace

HPROPSHEETPAGE SimUser::CreatePropertySheetPageW(const PROPSHEETPAGEW *page) {
  // The size only has to reach the header title fields, so the shorter structure without them is
  // accepted too.
  if (!page || page->dwSize < offsetof(PROPSHEETPAGEW, pszHeaderTitle) || !page->pszTemplate) {
    Fail(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto made = std::make_unique<PropSheetPageObject>();
  made->desc = *page;
  if (page->dwSize < sizeof(PROPSHEETPAGEW)) {
    made->desc.pszHeaderTitle = nullptr;
    made->desc.pszHeaderSubTitle = nullptr;
  }
  // The texts are the page's own from here on, as the system copies them.
  if (page->dwFlags & PSP_USETITLE) {
    made->title = CopyText(page->pszTitle, page->hInstance);
  }
  if (page->dwFlags & PSP_USEHEADERTITLE) {
    made->headerTitle = CopyText(made->desc.pszHeaderTitle, page->hInstance);
  }
  if (page->dwFlags & PSP_USEHEADERSUBTITLE) {
    made->headerSubTitle = CopyText(made->desc.pszHeaderSubTitle, page->hInstance);
  }
  std::lock_guard<std::mutex> lock(Mutex());
  // The handle is the object's own address. pages_ owns the object on the heap, so the handle
  // stays valid while the vector grows, until DestroyPropertySheetPage erases it.
  HPROPSHEETPAGE handle = made.get();
  pages_.push_back(std::move(made));
  return handle;
}

BOOL SimUser::DestroyPropertySheetPage(HPROPSHEETPAGE page) {
  HWND window = nullptr;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    // The handle is searched for by address before it is followed, so an unknown or already
    // destroyed page fails here without being read.
    auto at = std::find_if(pages_.begin(), pages_.end(), [&](const auto &p) { return p.get() == page; });
    if (at == pages_.end()) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
    window = page->window;
  }
  if (window) {
    DestroyWindow(window);
  }
  std::lock_guard<std::mutex> lock(Mutex());
  // Searched afresh, because the lock was released for DestroyWindow and the earlier position may
  // no longer hold.
  pages_.erase(std::remove_if(pages_.begin(), pages_.end(), [&](const auto &p) { return p.get() == page; }),
               pages_.end());
  return TRUE;
}

HWND SimUser::MakeSheet(const PROPSHEETHEADERW &header) {
  auto state = std::make_shared<SheetState>();
  state->flags = header.dwFlags;
  const bool wizard97 = (header.dwFlags & PSH_WIZARD97) != 0;
  // A bitmap handle in the header is used as it is; otherwise the bitmap is loaded by name or id.
  // Without PSH_WIZARD97 both pictures stay unset.
  if (wizard97 && (header.dwFlags & PSH_WATERMARK) && (header.dwFlags & PSH_USEHBMWATERMARK)) {
    state->watermark = header.hbmWatermark;
  } else if (wizard97 && (header.dwFlags & PSH_WATERMARK) && header.pszbmWatermark) {
    state->watermark = LoadBitmapW(header.hInstance, header.pszbmWatermark);
  }
  if (wizard97 && (header.dwFlags & PSH_HEADER) && (header.dwFlags & PSH_USEHBMHEADER)) {
    state->header = header.hbmHeader;
  } else if (wizard97 && (header.dwFlags & PSH_HEADER) && header.pszbmHeader) {
    state->header = LoadBitmapW(header.hInstance, header.pszbmHeader);
  }

  // The page area fits the largest page: interior pages sit under the header band.
  std::vector<HPROPSHEETPAGE> pages;
  // With this flag the header holds page descriptions, and the handles are made here; without it
  // the caller has already made them.
  if (header.dwFlags & PSH_PROPSHEETPAGE) {
    for (UINT i = 0; i < header.nPages; ++i) {
      HPROPSHEETPAGE page = CreatePropertySheetPageW(&header.ppsp[i]);
      if (!page) {
        return nullptr;
      }
      pages.push_back(page);
    }
  } else {
    pages.assign(header.phpage, header.phpage + header.nPages);
  }
  LONG width = 0, height = 0;
  // The failures that return null all come before the first MakeWindow, so a sheet that cannot be
  // made leaves no window behind.
  for (HPROPSHEETPAGE page : pages) {
    SIZE size = PagePixels(PageTemplate(page->desc));
    if (size.cx == 0) {
      Fail(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    const bool banded = wizard97 && !IsExterior(*page) && (header.dwFlags & PSH_HEADER);
    width = std::max(width, size.cx);
    // An interior page 193 px high needs 193 + 58 + 2 = 253 under the band, so it outgrows an
    // exterior page of 250 and the area becomes 253 high.
    height = std::max(height, size.cy + (banded ? kBandHeight + kLineHeight : 0));
  }
  // For a page area of 253 this gives 253 + 2 + 22 + 23 = 300: separator, gaps above and below the
  // buttons, and the buttons.
  const LONG clientHeight = height + kLineHeight + 2 * kButtonGap + kButtonHeight;
  std::u16string caption = header.pszCaption ? CopyText(header.pszCaption, header.hInstance) : u"";
  // A sheet is a captioned dialog with a frame of 3 px and a caption bar of 23 px.
  HWND sheet = MakeWindow(nullptr, u"#32770", caption, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0,
                          RECT{0, 0, width + 6, clientHeight + 29});
  {
    std::lock_guard<std::mutex> lock(Mutex());
    sheet->owner = header.hwndParent;
    // The window is larger than its client area by 6 across (3 on each side) and 29 down (3 + 23 +
    // 3), so the client area starts at 3, 26.
    sheet->client = RECT{0, 0, width, clientHeight};
    sheet->clientOffset = POINT{3, 26};
  }
  // Both areas end at the same bottom edge. An interior page starts at 60, below the band and its
  // line, and is 60 px less high than an exterior one.
  state->interior = RECT{0, kBandHeight + kLineHeight, width, height};
  state->exterior = RECT{0, 0, width, height};

  // The header band: white, the page's title in bold and its subtitle, the header picture
  // at the right, an etched line under it.
  state->band =
      MakeWindow(sheet, u"Static", u"", WS_CHILD | kWhiteRect, 0, -1, RECT{0, 0, width, kBandHeight});
  // The band and its parts are made without WS_VISIBLE; ShowHeaderOf shows them when a page with a
  // header is selected.
  state->title = MakeWindow(sheet, u"Static", u"", WS_CHILD, 0, kHeaderTitleId, RECT{22, 10, width - 80, 24});
  // Stays zero without a header bitmap, so the subtitle then runs on to 12 px from the right edge.
  BITMAP picture{};
  if (state->header) {
    GetObjectW(state->header, sizeof(picture), &picture);
  }
  // The subtitle has two lines: down to the band's edge, up to the picture beside it.
  state->subtitle = MakeWindow(sheet, u"Static", u"", WS_CHILD, 0, kHeaderSubtitleId,
                               RECT{44, 24, width - 12 - picture.bmWidth, kBandHeight - 1});
  // Centred in the band: a picture 49 px high starts at (58 - 49) / 2 = 4 and ends at 53.
  state->picture = MakeWindow(sheet, u"Static", u"", WS_CHILD | SS_BITMAP, 0, kHeaderPictureId,
                              RECT{width - 8 - picture.bmWidth, (kBandHeight - picture.bmHeight) / 2,
                                   width - 8, (kBandHeight - picture.bmHeight) / 2 + picture.bmHeight});
  state->headerLine = MakeWindow(sheet, u"Static", u"", WS_CHILD | kEtchedHorz, 0, -1,
                                 RECT{0, kBandHeight, width, kBandHeight + kLineHeight});
  // Visible from the start and not kept in the state, as it separates the buttons from banded and
  // plain pages alike.
  MakeWindow(sheet, u"Static", u"", WS_CHILD | WS_VISIBLE | kEtchedHorz, 0, -1,
             RECT{0, height, width, height + kLineHeight});
  state->titleFont = CreateFontW(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, u"MS Shell Dlg");
  {
    std::lock_guard<std::mutex> lock(Mutex());
    state->title->font = state->titleFont;
    state->picture->image = reinterpret_cast<LPARAM>(state->header);
  }

  // Back and Next side by side, Finish in Next's place, Cancel at the right.
  const LONG top = height + kLineHeight + kButtonGap;
  // Laid out from the right edge: a width of 500 puts Cancel at 414, Next at 328 and Back at 253,
  // which touches Next.
  const LONG cancelLeft = width - kButtonGap - kButtonWidth;
  const LONG nextLeft = cancelLeft - kButtonGap - kButtonWidth;
  const LONG backLeft = nextLeft - kButtonWidth;
  auto button = [&](LPCWSTR text, int id, LONG left, DWORD style) {
    return MakeWindow(sheet, u"Button", text, WS_CHILD | WS_TABSTOP | style, 0, id,
                      RECT{left, top, left + kButtonWidth, top + kButtonHeight});
  };
  state->back = button(u"< Back", ID_WIZBACK, backLeft, WS_VISIBLE);
  state->next = button(u"Next >", ID_WIZNEXT, nextLeft, WS_VISIBLE | BS_DEFPUSHBUTTON);
  // Made hidden on the same spot as Next. SetWizardButtons shows just one of the two.
  state->finish = button(u"Finish", ID_WIZFINISH, nextLeft, 0);
  state->cancel = button(u"Cancel", ID_SHEETCANCEL, cancelLeft, WS_VISIBLE);
  state->pages = pages;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    // From here DeliverBuiltIn passes the sheet's messages to SheetMessage. The state is attached
    // once its windows and pages are filled in, and before SetWizardButtons and SelectPage, which
    // read it from the sheet.
    sheet->sheet = state;
  }
  SetWizardButtons(sheet, PSWIZB_BACK | PSWIZB_NEXT);

  int start = 0;
  if (header.dwFlags & PSH_USEPSTARTPAGE) {
    for (std::size_t i = 0; i < pages.size(); ++i) {
      // Compares the values, not the text behind them: a resource id matches, and a name matches
      // only through the same pointer. Without a match the first page starts.
      if (pages[i]->desc.pszTemplate == header.pStartPage) {
        start = static_cast<int>(i);
      }
    }
  } else if (header.nStartPage < pages.size()) {
    start = static_cast<int>(header.nStartPage);
  }
  if (!pages.empty()) {
    // No page is being left yet, so none is asked. A first page that declines passes the start on
    // to the one after it.
    SelectPage(sheet, start, +1, false);
  }
  ShowWindow(sheet, SW_SHOW);
  return sheet;
}

INT_PTR SimUser::PropertySheetW(const PROPSHEETHEADERW *header) {
  if (!header || header->dwSize < offsetof(PROPSHEETHEADERW, pfnCallback) ||
      (header->nPages && !header->phpage)) {
    Fail(ERROR_INVALID_PARAMETER);
    return -1;
  }
  HWND owner = header->hwndParent;
  const bool modeless = (header->dwFlags & PSH_MODELESS) != 0;
  // Remembered so that an owner the program had disabled itself is not enabled when the sheet
  // ends.
  const bool ownerWasEnabled = !modeless && owner && IsWindowEnabled(owner);
  if (ownerWasEnabled) {
    EnableWindow(owner, FALSE);
  }
  HWND sheet = MakeSheet(*header);
  if (modeless || !sheet) {
    // Never true for a modeless sheet, so this undoes the disabling when a modal sheet could not
    // be made.
    if (ownerWasEnabled) {
      EnableWindow(owner, TRUE);
    }
    return sheet ? reinterpret_cast<INT_PTR>(sheet) : -1;
  }
  std::shared_ptr<SheetState> state;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    // This reference keeps the state readable in the loop's condition even after the sheet's
    // window has been destroyed.
    state = sheet->sheet;
  }
  ModalLoop([&] {
    std::lock_guard<std::mutex> lock(Mutex());
    // Three ways out: the window is gone, the sheet was ended as a dialog, or Finish or Cancel set
    // ended in the state.
    return !Alive(sheet) || sheet->ended || state->ended;
  });
  INT_PTR result = 0;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    // A destroyed sheet counts as 0, the same as Cancel; a dialog result goes before the button's,
    // where Finish gives 1.
    result = !Alive(sheet) ? 0 : sheet->ended ? sheet->dialogResult : state->result;
  }
  DestroyWindow(sheet);
  if (ownerWasEnabled) {
    EnableWindow(owner, TRUE);
  }
  return result;
}

LRESULT SimUser::NotifyPage(HWND sheet, HPROPSHEETPAGE page, UINT code) {
  // A page that has not been opened has nothing to say; 0 is the default answer, so callers carry
  // on as if it had agreed.
  if (!page || !page->window) {
    return 0;
  }
  PSHNOTIFY notify{};
  notify.hdr.hwndFrom = sheet;
  notify.hdr.code = code;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    // DeliverBuiltIn returns msgResult whenever the procedure handles the message, so an answer
    // left from an earlier notification would otherwise count again.
    page->window->msgResult = 0;  // a page that does not answer gives the default
  }
  // The structure lives on this stack frame. That works because SendMessageW returns only after
  // the page has answered; a posted message would outlive it.
  return SendMessageW(page->window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
}

bool SimUser::EnsurePageWindow(HWND sheet, HPROPSHEETPAGE page) {
  // A page's window is made on its first visit and then only hidden and shown, so what the user
  // entered stays when the wizard comes back.
  if (page->window) {
    return true;
  }
  std::shared_ptr<SheetState> state;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    state = sheet->sheet;
  }
  const void *dialogTemplate = PageTemplate(page->desc);
  // The page gets its own description at WM_INITDIALOG, as on Windows.
  HWND window = dialogTemplate
                    ? CreateDialogIndirectParamW(page->desc.hInstance, dialogTemplate, sheet,
                                                 page->desc.pfnDlgProc, reinterpret_cast<LPARAM>(&page->desc))
                    : nullptr;
  if (!window) {
    return false;
  }
  const bool exterior = IsExterior(*page) && (state->flags & PSH_WIZARD97);
  const bool banded = !exterior && (state->flags & PSH_WIZARD97) && (state->flags & PSH_HEADER);
  const RECT r = banded ? state->interior : state->exterior;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    // The page's procedure has already run for WM_INITDIALOG and may have destroyed the window.
    if (!Alive(window)) {
      return false;
    }
    // A page template says WS_DISABLED and WS_CAPTION for the resource editor; the sheet
    // shows the page without them.
    window->style = (window->style | WS_CHILD) & ~(WS_VISIBLE | WS_CAPTION | WS_POPUP | WS_DISABLED);
    window->rect = r;
    window->client = RECT{0, 0, r.right - r.left, r.bottom - r.top};
    // 2 marks an exterior page of a Wizard97 sheet, 1 any other page. PSP_HIDEHEADER has no effect
    // here without PSH_WIZARD97.
    window->sheetPage = exterior ? 2 : 1;
    window->watermark = exterior ? state->watermark : nullptr;
  }
  // Set last, so NotifyPage skips the page while its window is still being made.
  page->window = window;
  return true;
}

void SimUser::ShowHeaderOf(HWND sheet, HPROPSHEETPAGE page) {
  std::shared_ptr<SheetState> state;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    state = sheet->sheet;
  }
  const bool banded = (state->flags & PSH_WIZARD97) && (state->flags & PSH_HEADER) && !IsExterior(*page);
  for (HWND w : {state->band, state->title, state->subtitle, state->picture, state->headerLine}) {
    ShowWindow(w, banded ? SW_SHOW : SW_HIDE);
  }
  // A banded page without a header bitmap keeps its band and texts, but the picture shown by the
  // loop above is hidden again.
  if (!state->header) {
    ShowWindow(state->picture, SW_HIDE);
  }
  SetWindowTextW(state->title, page->headerTitle.c_str());
  SetWindowTextW(state->subtitle, page->headerSubTitle.c_str());
}

// Activates the page at index, or, when it declines (-1 to PSN_SETACTIVE), the next one
// in the direction of travel; leave: the current page is asked first (PSN_KILLACTIVE).
bool SimUser::SelectPage(HWND sheet, int index, int direction, bool leave) {
  std::shared_ptr<SheetState> state;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    if (!Alive(sheet) || !sheet->sheet) {
      return false;
    }
    state = sheet->sheet;
  }
  const int count = static_cast<int>(state->pages.size());
  // The index is checked because RemoveSheetPage sets current to -1 while it picks a replacement.
  HPROPSHEETPAGE old = state->current >= 0 && state->current < count ? state->pages[state->current] : nullptr;
  if (leave && old && NotifyPage(sheet, old, PSN_KILLACTIVE)) {
    return false;  // the page keeps the focus (its data is not right)
  }
  // The size is read again on each pass, since a page can add or remove pages while it answers.
  for (int at = index; at >= 0 && at < static_cast<int>(state->pages.size()); at += direction) {
    HPROPSHEETPAGE page = state->pages[at];
    if (!EnsurePageWindow(sheet, page)) {
      return false;
    }
    // The page may have been removed while it answered.
    if (std::find(state->pages.begin(), state->pages.end(), page) == state->pages.end()) {
      return false;
    }
    // Only -1 declines. Going on from page 1, a refusal by page 2 leads to page 3; going back from
    // 3, it leads to page 1. If the walk runs off either end, the current page stays.
    if (NotifyPage(sheet, page, PSN_SETACTIVE) == -1) {
      continue;
    }
    // The page may have inserted others before itself while it answered, so its position is looked
    // up again before it is stored.
    at = static_cast<int>(std::find(state->pages.begin(), state->pages.end(), page) - state->pages.begin());
    // Worked out again instead of using old, which may have been removed and destroyed during the
    // notifications.
    HPROPSHEETPAGE previous = state->current >= 0 && state->current < static_cast<int>(state->pages.size())
                                  ? state->pages[state->current]
                                  : nullptr;
    state->current = at;
    ShowHeaderOf(sheet, page);
    ShowWindow(page->window, SW_SHOW);
    if (previous && previous != page && previous->window) {
      ShowWindow(previous->window, SW_HIDE);
    }
    return true;
  }
  return false;
}

// PSWIZB_BACK | PSWIZB_FINISH enables Back and Finish and hides Next; flags of 0 show Back and
// Next, both disabled. Back is shown on each call, which undoes the hiding by PSM_SETFINISHTEXTW.
void SimUser::SetWizardButtons(HWND sheet, DWORD flags) {
  std::shared_ptr<SheetState> state;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    state = sheet->sheet;
  }
  // Finish takes Next's place when asked for, enabled or not.
  const bool finish = (flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
  ShowWindow(state->back, SW_SHOW);
  EnableWindow(state->back, (flags & PSWIZB_BACK) ? TRUE : FALSE);
  ShowWindow(state->next, finish ? SW_HIDE : SW_SHOW);
  EnableWindow(state->next, (flags & PSWIZB_NEXT) ? TRUE : FALSE);
  ShowWindow(state->finish, finish ? SW_SHOW : SW_HIDE);
  EnableWindow(state->finish, (flags & PSWIZB_FINISH) ? TRUE : FALSE);
}

bool SimUser::RemoveSheetPage(HWND sheet, int index) {
  std::shared_ptr<SheetState> state;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    state = sheet->sheet;
  }
  if (index < 0 || index >= static_cast<int>(state->pages.size())) {
    return false;
  }
  HPROPSHEETPAGE page = state->pages[index];
  // Taken out of the list before a replacement is chosen, so SelectPage cannot land on the page
  // that is going.
  state->pages.erase(state->pages.begin() + index);
  if (state->current == index) {
    // The current page goes: its neighbour is shown in its place.
    state->current = -1;
    if (!state->pages.empty()) {
      // The page that moved into the gap is shown, or the new last one: removing index 4 of five
      // pages gives min(4, 3) = 3. The removed page is not asked with PSN_KILLACTIVE.
      SelectPage(sheet, std::min(index, static_cast<int>(state->pages.size()) - 1), +1, false);
    }
  } else if (state->current > index) {
    // The pages after the gap move down by one, and current has to follow to name the same page.
    --state->current;
  }
  // Destroys the window and the page object as well, so the handle must not be used after this.
  DestroyPropertySheetPage(page);
  return true;
}

// A press of a wizard button, by the user or by PSM_PRESSBUTTON.
void SimUser::PressSheetButton(HWND sheet, int id) {
  std::shared_ptr<SheetState> state;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    state = sheet->sheet;
  }
  if (state->ended || state->current < 0) {
    return;
  }
  HPROPSHEETPAGE page = state->pages[state->current];
  // The target: 0 the neighbour in order, -1 stay, otherwise the page of that dialog id.
  auto target = [&](LRESULT answer, int neighbour) {
    if (answer == 0) {
      return neighbour;
    }
    // The answer is compared with the template value, so a page made from a resource id is found
    // by that id. An id no page has gives -1, and the wizard stays where it is.
    for (std::size_t i = 0; i < state->pages.size(); ++i) {
      if (reinterpret_cast<LRESULT>(state->pages[i]->desc.pszTemplate) == answer) {
        return static_cast<int>(i);
      }
    }
    return -1;
  };
  if (id == ID_WIZBACK || id == ID_WIZNEXT) {
    const int direction = id == ID_WIZNEXT ? +1 : -1;
    LRESULT answer = NotifyPage(sheet, page, direction > 0 ? PSN_WIZNEXT : PSN_WIZBACK);
    // The page can end the sheet from inside its answer; ended is checked again so that no other
    // page is opened after that.
    if (answer == -1 || state->ended) {
      return;
    }
    // The page may have changed the pages behind it while it answered.
    auto at = std::find(state->pages.begin(), state->pages.end(), page);
    // If page 1 of four removes page 2 and answers 0, it is still at 1 and the target 2 is the
    // former page 3. A page that removed itself is replaced by the one now current.
    int self = at == state->pages.end() ? state->current : static_cast<int>(at - state->pages.begin());
    int to = target(answer, self + direction);
    // Next on the last page and Back on the first fall outside the range and do nothing.
    if (to >= 0 && to < static_cast<int>(state->pages.size())) {
      SelectPage(sheet, to, to > self ? +1 : -1, true);
    }
  } else if (id == ID_WIZFINISH) {
    if (NotifyPage(sheet, page, PSN_WIZFINISH) != 0 || state->ended) {
      return;  // the page keeps the sheet open
    }
    // The window is not destroyed here. PropertySheetW sees the flag, reads the result and then
    // destroys it; for a modeless sheet PSM_GETCURRENTPAGEHWND starts to return 0.
    state->ended = true;
    state->result = 1;
    PostMessageW(sheet, 0, 0, 0);  // wakes the loop that waits for the end
  } else if (id == ID_SHEETCANCEL) {
    if (NotifyPage(sheet, page, PSN_QUERYCANCEL) != 0 || state->ended) {
      return;
    }
    // Walks a copy, because a page can change the list while it is told. Pages that were never
    // opened are passed over by NotifyPage.
    for (HPROPSHEETPAGE each : std::vector<HPROPSHEETPAGE>(state->pages)) {
      NotifyPage(sheet, each, PSN_RESET);
    }
    state->ended = true;
    state->result = 0;
    PostMessageW(sheet, 0, 0, 0);
  }
}

LRESULT SimUser::SheetMessage(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam, bool &handled) {
  // Each case that returns counts as handled, even with 0; a break reaches the end, where the flag
  // is cleared for ControlMessage.
  handled = true;
  std::shared_ptr<SheetState> state;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    state = sheet->sheet;
  }
  auto indexOf = [&](WPARAM index, LPARAM page) {
    // A page handle goes before the index, and a handle that is not in this sheet gives -1.
    if (page) {
      auto at = std::find(state->pages.begin(), state->pages.end(), reinterpret_cast<HPROPSHEETPAGE>(page));
      return at == state->pages.end() ? -1 : static_cast<int>(at - state->pages.begin());
    }
    return static_cast<int>(index);
  };
  switch (message) {
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      if (HIWORD(wParam) == BN_CLICKED &&
          (id == ID_WIZBACK || id == ID_WIZNEXT || id == ID_WIZFINISH || id == ID_SHEETCANCEL)) {
        PressSheetButton(sheet, id);
        return 0;
      }
      break;
    }
    case WM_CLOSE:
      // Closing the window is the same as Cancel, so the page can refuse it through
      // PSN_QUERYCANCEL.
      PressSheetButton(sheet, ID_SHEETCANCEL);
      return 0;
    case PSM_SETWIZBUTTONS:
      SetWizardButtons(sheet, static_cast<DWORD>(lParam));
      return 0;
    case PSM_PRESSBUTTON: {
      // wParam is a position in this table: 0 presses Back, 2 Finish and 5 Cancel. The 0 entry at
      // position 4 presses nothing, and positions from 6 on are ignored.
      static const int ids[] = {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, 1, 0, ID_SHEETCANCEL};
      if (wParam < std::size(ids) && ids[wParam]) {
        PressSheetButton(sheet, ids[wParam]);
      }
      return 0;
    }
    case PSM_SETFINISHTEXTW:
      // The Finish button shows the text, enabled; Back and Next go.
      SetWindowTextW(state->finish, lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"");
      ShowWindow(state->finish, SW_SHOW);
      EnableWindow(state->finish, TRUE);
      ShowWindow(state->next, SW_HIDE);
      ShowWindow(state->back, SW_HIDE);
      return 0;
    case PSM_SETTITLEW:
      SetWindowTextW(sheet, lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"");
      return 0;
    case PSM_ADDPAGE:
    case PSM_INSERTPAGE: {
      auto page = reinterpret_cast<HPROPSHEETPAGE>(lParam);
      {
        std::lock_guard<std::mutex> lock(Mutex());
        // Only a handle made by CreatePropertySheetPageW and not yet destroyed is in pages_;
        // others are turned away before being followed.
        if (!page || std::find_if(pages_.begin(), pages_.end(),
                                  [&](const auto &p) { return p.get() == page; }) == pages_.end()) {
          return FALSE;
        }
      }
      int at = static_cast<int>(state->pages.size());
      if (message == PSM_INSERTPAGE) {
        // wParam an index, or the page to insert after.
        at = wParam < 0x10000 ? std::min(static_cast<int>(wParam), at)
                              : indexOf(0, static_cast<LPARAM>(wParam)) + 1;
      }
      // A page to insert after that is not in the sheet gives -1 + 1 = 0, so the new page goes to
      // the front.
      state->pages.insert(state->pages.begin() + std::max(at, 0), page);
      // Keeps current on the same page: with current 2, an insert at 1 or 2 makes it 3 and an
      // insert at 3 leaves it.
      if (state->current >= std::max(at, 0) && message == PSM_INSERTPAGE) {
        ++state->current;
      }
      return TRUE;
    }
    case PSM_REMOVEPAGE:
      RemoveSheetPage(sheet, indexOf(wParam, lParam));
      return 0;
    case PSM_SETCURSEL: {
      int index = indexOf(wParam, lParam);
      // The direction matters when the wanted page declines: the search then goes on away from the
      // current page.
      return SelectPage(sheet, index, index >= state->current ? +1 : -1, true) ? TRUE : FALSE;
    }
    case PSM_GETCURRENTPAGEHWND: {
      std::lock_guard<std::mutex> lock(Mutex());
      // 0 tells the program that runs a modeless sheet that it has ended and can be destroyed.
      if (state->ended || sheet->ended || state->current < 0) {
        return 0;
      }
      return reinterpret_cast<LRESULT>(state->pages[state->current]->window);
    }
    case PSM_ISDIALOGMESSAGE:
      return FALSE;
    case PSM_INDEXTOPAGE:
      return wParam < state->pages.size() ? reinterpret_cast<LRESULT>(state->pages[wParam]) : 0;
    case PSM_PAGETOINDEX:
      return indexOf(0, lParam);
    case PSM_INDEXTOHWND:
      // Can be null for a valid index too, as a page has no window before its first visit.
      return wParam < state->pages.size() ? reinterpret_cast<LRESULT>(state->pages[wParam]->window) : 0;
    case PSM_HWNDTOINDEX: {
      for (std::size_t i = 0; i < state->pages.size(); ++i) {
        if (state->pages[i]->window == reinterpret_cast<HWND>(wParam)) {
          return static_cast<LRESULT>(i);
        }
      }
      return -1;
    }
    case PSM_SETHEADERTITLEW:
    case PSM_SETHEADERSUBTITLEW: {
      if (wParam >= state->pages.size()) {
        return 0;
      }
      HPROPSHEETPAGE page = state->pages[wParam];
      (message == PSM_SETHEADERTITLEW ? page->headerTitle : page->headerSubTitle) =
          lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
      // The new text is kept with the page in either case. For another page it appears when
      // SelectPage comes to it and calls ShowHeaderOf.
      if (static_cast<int>(wParam) == state->current) {
        ShowHeaderOf(sheet, page);
      }
      return 0;
    }
    default:
      break;
  }
  handled = false;
  return 0;
}

}  // namespace win::sim
