// Drawing of the simulated system's owner-drawn controls: nothing is painted, but what
// the owner draws for each list-box entry (its check box, its text and colour) is kept,
// so that dumps and pictures show it.
#include "platform/linux/sim_user_internal.h"
#include "platform/win_strings.h"

namespace win::sim {
namespace {

// Reads the window's fields without locking, so the caller must already hold the area's mutex.
bool IsOwnerDrawnListBox(const WindowObject &w) {
  return FoldCase(w.className) == u"LISTBOX" && (w.style & LBS_OWNERDRAWFIXED);
}

}  // namespace

// Each index gets one brush, made on first use and returned again afterwards. gdi_ owns the object
// while brushes_ holds only the raw pointer, and no colour is stored in it.
HBRUSH SimUser::GetSysColorBrush(int index) {
  std::lock_guard<std::mutex> lock(Mutex());
  HBRUSH &brush = brushes_[index];
  if (!brush) {
    auto made = std::make_unique<GdiObject>();
    brush = made.get();
    gdi_.push_back(std::move(made));
  }
  return brush;
}

// Paints and records nothing; the result only tells whether the three arguments were non-null.
int SimUser::FillRect(HDC dc, const RECT *rect, HBRUSH brush) {
  return dc && rect && brush ? 1 : 0;
}

BOOL SimUser::DrawFrameControl(HDC dc, RECT *rect, UINT type, UINT state) {
  std::lock_guard<std::mutex> lock(Mutex());
  if (!dc || !rect || !dc->isDc) {
    return FALSE;
  }
  HWND w = dc->window;
  // The low byte of state names the kind of button, and the flags for checked and inactive lie
  // above it, so it is masked before the comparison. The index is checked against drawn because
  // drawItem is -1 outside a list-box repaint, and a handler may change the list while it is being
  // drawn.
  if (type == DFC_BUTTON && (state & 0xFF) == DFCS_BUTTONCHECK && Alive(w) && dc->drawItem >= 0 &&
      dc->drawItem < static_cast<int>(w->drawn.size())) {
    DrawnEntry &entry = w->drawn[static_cast<std::size_t>(dc->drawItem)];
    entry.checkBox = true;
    entry.checked = (state & DFCS_CHECKED) != 0;
    entry.inactive = (state & DFCS_INACTIVE) != 0;
  }
  return TRUE;
}

int SimUser::DrawTextW(HDC dc, LPCWSTR text, int length, RECT *rect, UINT) {
  std::lock_guard<std::mutex> lock(Mutex());
  if (!dc || !dc->isDc || !rect || !text) {
    return 0;
  }
  std::u16string shown =
      length < 0 ? std::u16string(text) : std::u16string(text, static_cast<std::size_t>(length));
  HWND w = dc->window;
  // Text drawn through any other DC is measured but not kept. If the owner draws several texts for
  // one entry, the last one replaces the earlier ones.
  if (Alive(w) && dc->drawItem >= 0 && dc->drawItem < static_cast<int>(w->drawn.size())) {
    DrawnEntry &entry = w->drawn[static_cast<std::size_t>(dc->drawItem)];
    entry.text = shown;
    // Grey is inferred from the colour last given to SetTextColor on this DC, so the owner must
    // set it before drawing. GetSysColor runs with the mutex held here and must not lock it.
    entry.grey = dc->textColor == GetSysColor(COLOR_GRAYTEXT);
  }
  return dc->selected ? dc->selected->height : 13;
}

COLORREF SimUser::SetTextColor(HDC dc, COLORREF color) {
  std::lock_guard<std::mutex> lock(Mutex());
  if (!dc || !dc->isDc) {
    return 0xFFFFFFFF;
  }
  COLORREF previous = dc->textColor;
  dc->textColor = color;
  return previous;
}

COLORREF SimUser::SetBkColor(HDC dc, COLORREF) {
  return dc ? 0x00FFFFFF : 0xFFFFFFFF;
}

int SimUser::SetBkMode(HDC dc, int) {
  return dc ? 2 : 0;  // OPAQUE before
}

void SimUser::NoteDrawnPicture(HDC dc, const std::vector<BYTE> &picture, UINT frame) {
  std::lock_guard<std::mutex> lock(Mutex());
  if (dc && dc->isDc && Alive(dc->window)) {
    dc->window->drawnPicture = picture;
    dc->window->drawnFrame = frame;
  }
}

// Copies what it needs under the lock, then releases it before each SendMessageW: the owner's
// handler calls back into DrawTextW, DrawFrameControl and others, which lock the same
// non-recursive mutex.
void SimUser::RepaintOwnerDrawn(HWND listBox) {
  {
    // A static that draws itself (SS_OWNERDRAW) is asked once for its whole face.
    HWND parent = nullptr;
    DRAWITEMSTRUCT item;
    {
      std::lock_guard<std::mutex> lock(Mutex());
      if (!Alive(listBox)) {
        return;
      }
      if (FoldCase(listBox->className) == u"STATIC" && (listBox->style & SS_TYPEMASK) == SS_OWNERDRAW) {
        parent = listBox->parent;
        item.CtlType = ODT_STATIC;
        item.CtlID = static_cast<UINT>(listBox->id);
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = (listBox->style & WS_DISABLED) ? ODS_DISABLED : 0;
        item.hwndItem = listBox;
        item.rcItem = listBox->client;
      }
    }
    // A non-null parent also marks the static case. Otherwise control falls through to the
    // list-box check, which returns for other windows.
    if (parent) {
      item.hDC = GetDC(listBox);
      SendMessageW(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
      ReleaseDC(listBox, item.hDC);
      return;
    }
  }
  HWND parent = nullptr;
  int id = 0, height = 13, width = 0, current = -1;
  bool disabled = false;
  std::vector<LPARAM> data;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    if (!Alive(listBox) || !IsOwnerDrawnListBox(*listBox)) {
      return;
    }
    parent = listBox->parent;
    id = listBox->id;
    height = listBox->itemHeight;
    width = listBox->client.right;
    current = listBox->current;
    disabled = (listBox->style & WS_DISABLED) != 0;
    for (const auto &row : listBox->rows) {
      data.push_back(row.param);
    }
    // Must precede the sends: it gives every row a slot for the drawing calls to fill, and leaves
    // an entry blank if its owner draws nothing.
    listBox->drawn.assign(data.size(), DrawnEntry{});
  }
  if (!parent) {
    return;
  }
  for (std::size_t i = 0; i < data.size(); ++i) {
    HDC dc = GetDC(listBox);
    {
      std::lock_guard<std::mutex> lock(Mutex());
      // Ties the DC to its row, which is how the drawing calls know which entry to record.
      dc->drawItem = static_cast<int>(i);
    }
    DRAWITEMSTRUCT item;
    item.CtlType = ODT_LISTBOX;
    item.CtlID = static_cast<UINT>(id);
    item.itemID = static_cast<UINT>(i);
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = (static_cast<int>(i) == current ? ODS_SELECTED : 0) | (disabled ? ODS_DISABLED : 0);
    item.hwndItem = listBox;
    item.hDC = dc;
    // With a height of 13, entry 2 spans 26 to 39. The scroll position is not subtracted, and
    // entries below the visible area are drawn too.
    item.rcItem = RECT{0, static_cast<LONG>(i) * height, width, static_cast<LONG>(i + 1) * height};
    item.itemData = static_cast<UINT_PTR>(data[i]);
    SendMessageW(parent, WM_DRAWITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&item));
    ReleaseDC(listBox, dc);
  }
}

}  // namespace win::sim
