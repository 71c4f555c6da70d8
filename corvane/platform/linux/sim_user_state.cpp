// The simulated window area's window state: showing and enabling, position and size,
// check buttons, system colours, timers, keys, device contexts and fonts.
#include <algorithm>

#include "platform/linux/sim_user_internal.h"

namespace win::sim {

// Returns the earlier state of the window's own WS_VISIBLE bit, not the success of the call, so
// FALSE can mean either "was hidden" or "not a live window". Every command except SW_HIDE just
// sets the bit; minimizing or maximizing changes no geometry here.
BOOL SimUser::ShowWindow(HWND window, int command) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Alive(window)) {
    return FALSE;
  }
  BOOL wasVisible = (window->style & WS_VISIBLE) ? TRUE : FALSE;
  if (command == SW_HIDE) {
    window->style &= ~WS_VISIBLE;
  } else {
    window->style |= WS_VISIBLE;
  }
  return wasVisible;
}

// As in ShowWindow, the result describes the state before the call: TRUE means the window was
// disabled.
BOOL SimUser::EnableWindow(HWND window, BOOL enable) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Alive(window)) {
    return FALSE;
  }
  BOOL wasDisabled = (window->style & WS_DISABLED) ? TRUE : FALSE;
  if (enable) {
    window->style &= ~WS_DISABLED;
  } else {
    window->style |= WS_DISABLED;
  }
  return wasDisabled;
}

BOOL SimUser::IsWindowVisible(HWND window) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Visible only when every parent is visible too.
  for (HWND w = window; w; w = w->parent) {
    if (!Alive(w) || !(w->style & WS_VISIBLE)) {
      return FALSE;
    }
  }
  // A null window skips the loop, so it has to be turned into FALSE here.
  return window ? TRUE : FALSE;
}

// Looks at the window's own bit only. Unlike IsWindowVisible, a disabled parent does not count.
BOOL SimUser::IsWindowEnabled(HWND window) {
  std::lock_guard<std::mutex> lock(mutex_);
  return Alive(window) && !(window->style & WS_DISABLED) ? TRUE : FALSE;
}

HWND SimUser::SetFocus(HWND window) {
  std::lock_guard<std::mutex> lock(mutex_);
  // As on Windows, a thread gives the focus only to its own windows.
  if (window && (!Alive(window) || window->thread != ThisThread())) {
    // 1400 reports a dead handle, 87 a live window that belongs to another thread.
    Fail(window && !Alive(window) ? 1400 : 87);
    return nullptr;
  }
  HWND &focus = Queue(ThisThread()).focus;
  // The stored handle may have died since it was set, so it is checked before being handed out. A
  // null window then simply clears the focus.
  HWND previous = Alive(focus) ? focus : nullptr;
  focus = window;
  return previous;
}

HWND SimUser::GetFocus() {
  std::lock_guard<std::mutex> lock(mutex_);
  HWND focus = Queue(ThisThread()).focus;
  return Alive(focus) ? focus : nullptr;
}

// Asks the queue of the window's own thread, so the answer is the same whichever thread calls;
// GetFocus answers for the calling thread.
bool SimUser::HasFocus(HWND window) {
  std::lock_guard<std::mutex> lock(mutex_);
  return window && Alive(window) && Queue(window->thread).focus == window;
}

BOOL SimUser::SetWindowPos(HWND window, HWND, int x, int y, int cx, int cy, UINT flags) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Alive(window)) {
    return Fail(1400);
  }
  // This is a reference: the old edges must all be read, for the kept values and the frame
  // thickness, before the assignment to r below overwrites them. With an outer width of 200 and a
  // client width of 194 the frame takes 6, so a new width of 300 gives a client width of 294.
  RECT &r = window->rect;
  int width = (flags & SWP_NOSIZE) ? r.right - r.left : cx;
  int height = (flags & SWP_NOSIZE) ? r.bottom - r.top : cy;
  int left = (flags & SWP_NOMOVE) ? r.left : x;
  int top = (flags & SWP_NOMOVE) ? r.top : y;
  // The frame around the client area keeps its thickness.
  int frameX = (r.right - r.left) - (window->client.right - window->client.left);
  int frameY = (r.bottom - r.top) - (window->client.bottom - window->client.top);
  r = RECT{left, top, left + width, top + height};
  window->client = RECT{0, 0, std::max(0, width - frameX), std::max(0, height - frameY)};
  return TRUE;
}

// Takes no lock itself, because SetWindowPos locks mutex_ and a std::mutex must not be locked
// twice by one thread.
BOOL SimUser::MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
  return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER);
}

BOOL SimUser::GetWindowRect(HWND window, RECT *rect) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Alive(window) || !rect) {
    return Fail(1400);
  }
  // Screen coordinates: each parent's client origin added.
  RECT r = window->rect;
  // For a child at left 10 whose parent has left 100 and clientOffset.x 3, the result is 10 + 100
  // + 3 = 113. Both edges move by the same amount, so the size is kept.
  for (HWND p = window->parent; p && Alive(p); p = p->parent) {
    LONG ox = p->rect.left + p->clientOffset.x, oy = p->rect.top + p->clientOffset.y;
    r = RECT{r.left + ox, r.top + oy, r.right + ox, r.bottom + oy};
  }
  *rect = r;
  return TRUE;
}

BOOL SimUser::GetClientRect(HWND window, RECT *rect) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Alive(window) || !rect) {
    return Fail(1400);
  }
  *rect = window->client;
  return TRUE;
}

BOOL SimUser::ScreenToClient(HWND window, POINT *point) {
  if (!point) {
    return FALSE;
  }
  RECT screen;
  // Must run before the lock below, since GetWindowRect locks mutex_ itself. It also rejects dead
  // windows.
  if (!GetWindowRect(window, &screen)) {
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // With the window at screen left 100 and clientOffset.x 3, a screen x of 150 becomes 47.
  point->x -= screen.left + window->clientOffset.x;
  point->y -= screen.top + window->clientOffset.y;
  return TRUE;
}

// The dialog only has to be alive; it is not passed to the conversion. The rectangle is converted
// in place.
BOOL SimUser::MapDialogRect(HWND dialog, RECT *rect) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!Alive(dialog) || !rect) {
      return Fail(1400);
    }
  }
  *rect = DialogUnitsToPixels(*rect);
  return TRUE;
}

BOOL SimUser::InvalidateRect(HWND window, const RECT *, BOOL) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (window && !Alive(window)) {
      return FALSE;
    }
  }
  // Nothing is painted here, but an owner-drawn control is drawn by its owner again.
  if (window) {
    RepaintOwnerDrawn(window);
  }
  return TRUE;
}

BOOL SimUser::EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
  // Every descendant, depth first in creation order; the list is taken before the calls.
  std::vector<HWND> all;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!Alive(parent) || !proc) {
      return FALSE;
    }
    // Children go on the stack in reverse so that the first one is popped first. For children A
    // and B, where A has A1 and A2, the list becomes A, A1, A2, B.
    std::vector<HWND> stack(parent->children.rbegin(), parent->children.rend());
    while (!stack.empty()) {
      HWND w = stack.back();
      stack.pop_back();
      all.push_back(w);
      stack.insert(stack.end(), w->children.rbegin(), w->children.rend());
    }
  }
  for (HWND w : all) {
    // The lock is free here, so proc may call back into this class. IsWindow skips windows that an
    // earlier call destroyed. A zero result from proc ends the walk, yet the function still
    // returns TRUE.
    if (IsWindow(w) && !proc(w, param)) {
      break;
    }
  }
  return TRUE;
}

BOOL SimUser::CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) {
    return FALSE;
  }
  SendMessageW(item, BM_SETCHECK, check, 0);
  return TRUE;
}

// A missing control gives 0, the same value as an unchecked button.
UINT SimUser::IsDlgButtonChecked(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  return item ? static_cast<UINT>(SendMessageW(item, BM_GETCHECK, 0, 0)) : 0;
}

BOOL SimUser::CheckRadioButton(HWND dialog, int first, int last, int check) {
  std::vector<HWND> buttons;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!Alive(dialog)) {
      return Fail(1400);
    }
    // Only direct children are searched, and the range includes both ends. With first 100, last
    // 102 and check 101, the button 101 is checked and 100 and 102 are cleared. The messages are
    // sent after the lock is released, so their handling can take it again.
    for (HWND child : dialog->children) {
      if (child->id >= first && child->id <= last) {
        buttons.push_back(child);
      }
    }
  }
  for (HWND button : buttons) {
    SendMessageW(button, BM_SETCHECK, button->id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}

DWORD SimUser::GetSysColor(int index) {
  // The classic Windows colours (0x00BBGGRR).
  switch (index) {
    case COLOR_WINDOW:
      return 0x00FFFFFF;
    case COLOR_WINDOWTEXT:
    case COLOR_BTNTEXT:
      return 0x00000000;
    case COLOR_BTNFACE:
      return 0x00F0F0F0;
    case COLOR_BTNSHADOW:
      return 0x00A0A0A0;
    case COLOR_GRAYTEXT:
      return 0x006D6D6D;
    case COLOR_BTNHIGHLIGHT:
      return 0x00FFFFFF;
    case COLOR_HIGHLIGHT:
      // Blue is the high byte: this is red 0, green 0x78, blue 0xD7.
      return 0x00D77800;
    default:
      return 0x00C0C0C0;
  }
}

UINT_PTR SimUser::SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Alive(window)) {
    Fail(1400);
    return 0;
  }
  // Windows keeps elapse within 10 ms .. 0x7FFFFFFF.
  elapse = std::max<UINT>(elapse, 10);
  // The key is window and id together, so setting the same timer again replaces it and restarts
  // the wait. At tick 1000 an elapse of 5 is raised to 10 and falls due at 1010.
  timers_[{window, id}] = WindowTimer{elapse, ctx_.Clock().GetTickCount64() + elapse, proc};
  return id ? id : 1;
}

BOOL SimUser::KillTimer(HWND window, UINT_PTR id) {
  std::lock_guard<std::mutex> lock(mutex_);
  return timers_.erase({window, id}) ? TRUE : FALSE;
}

short SimUser::GetKeyState(int virtualKey) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto at = keys_.find(virtualKey);
  // 0x8000 is the sign bit of a short, so a held key tests as negative. The low toggle bit is
  // never set.
  return at != keys_.end() && at->second ? static_cast<short>(0x8000) : 0;
}

void SimUser::SetKeyDown(int virtualKey, bool down) {
  std::lock_guard<std::mutex> lock(mutex_);
  keys_[virtualKey] = down;
}

bool SimUser::BitmapOf(HGDIOBJ object, std::vector<BYTE> &dib, LONG &width, LONG &height) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The handle is only compared with the known objects until it is found; it is dereferenced after
  // that. On failure the output arguments stay untouched.
  auto at = std::find_if(gdi_.begin(), gdi_.end(), [&](const auto &g) { return g.get() == object; });
  if (at == gdi_.end() || !(object->isBitmap || object->isIcon) || object->image.empty()) {
    return false;
  }
  dib = object->image;
  width = object->imageWidth;
  height = object->imageHeight;
  return true;
}

std::vector<HWND> SimUser::TopWindows() {
  std::lock_guard<std::mutex> lock(mutex_);
  return top_;
}

bool SimUser::Snapshot(HWND window, WindowObject &out) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Alive(window)) {
    return false;
  }
  // Copies the fields under the lock, but the window handles inside the copy still refer to the
  // live windows.
  out = *window;
  return true;
}

HDC SimUser::GetDC(HWND window) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto dc = std::make_unique<GdiObject>();
  dc->isDc = true;
  dc->window = window;
  dc->selected = Alive(window) && window->font ? window->font : dialogFont_;
  // The raw handle has to be taken before the move, which leaves dc null. gdi_ then owns the
  // object until ReleaseDC or DeleteObject removes it.
  HDC handle = dc.get();
  gdi_.push_back(std::move(dc));
  return handle;
}

int SimUser::ReleaseDC(HWND, HDC dc) {
  return DeleteObject(dc);
}

HFONT SimUser::CreateFontW(int height, int, int, int, int weight, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                           DWORD, DWORD, LPCWSTR face) {
  auto font = std::make_unique<GdiObject>();
  // The sign is dropped and 0 selects the default: -16 gives 16, 0 gives 13.
  font->height = height < 0 ? -height : height == 0 ? 13 : height;
  font->weight = weight;
  font->face = face ? face : u"";
  std::lock_guard<std::mutex> lock(mutex_);
  HFONT handle = font.get();
  gdi_.push_back(std::move(font));
  return handle;
}

HGDIOBJ SimUser::SelectObject(HDC dc, HGDIOBJ object) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto known = [&](HGDIOBJ o) {
    return std::any_of(gdi_.begin(), gdi_.end(), [&](const auto &g) { return g.get() == o; });
  };
  // The order matters: known() compares pointers only, so isDc is read just for objects still in
  // gdi_. A DC cannot be selected into another DC.
  if (!known(dc) || !dc->isDc || !known(object) || object->isDc) {
    return nullptr;
  }
  HGDIOBJ previous = dc->selected;
  dc->selected = object;
  return previous;
}

BOOL SimUser::DeleteObject(HGDIOBJ object) {
  std::lock_guard<std::mutex> lock(mutex_);
  // GetDC and GetTextExtentPoint32W fall back on this font, so it must outlive every delete
  // request.
  if (object == dialogFont_) {
    return TRUE;  // a stock object
  }
  auto at = std::find_if(gdi_.begin(), gdi_.end(), [&](const auto &g) { return g.get() == object; });
  if (at == gdi_.end()) {
    return FALSE;
  }
  gdi_.erase(at);
  return TRUE;
}

BOOL SimUser::GetTextExtentPoint32W(HDC dc, LPCWSTR text, int length, SIZE *size) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto at = std::find_if(gdi_.begin(), gdi_.end(), [&](const auto &g) { return g.get() == dc; });
  // Null text is accepted when length is 0, giving width 0 and the font's height. Length counts
  // UTF-16 units, so no terminator is needed. "Hi" in a non-Verdana font of height 13 measures 7 +
  // 2 = 9; at height 26 each letter is scaled and rounded by itself, giving 14 + 4 = 18.
  if (at == gdi_.end() || !dc->isDc || !size || length < 0 || (length && !text)) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  *size = TextExtent(dc->selected ? *dc->selected : *dialogFont_,
                     std::u16string_view(text ? text : u"", static_cast<std::size_t>(length)));
  return TRUE;
}

}  // namespace win::sim
