// The controls of the simulated window area: static, button, edit, list view and
// progress bar, with the notifications their parents get. Every message here runs on
// the window's own thread (SendMessageW brings it there).
#include <algorithm>
#include <numeric>

#include "platform/linux/sim_user_internal.h"
#include "platform/win_strings.h"

namespace win::sim {
namespace {

// Class names are compared without regard to case, so a window created as "BUTTON" is found here
// too.
bool ClassIs(const WindowObject &w, std::u16string_view name) {
  return FoldCase(w.className) == FoldCase(name);
}

// The button types are numbers within the masked bits and not separate flags, so they are masked
// out first and then compared for equality.
DWORD ButtonType(const WindowObject &w) {
  return w.style & BS_TYPEMASK;
}

// Both kinds of radio button count as members of a group, though only the automatic kind clears
// the others when clicked.
bool IsRadio(const WindowObject &w) {
  return ClassIs(w, u"Button") && (ButtonType(w) == BS_AUTORADIOBUTTON || ButtonType(w) == BS_RADIOBUTTON);
}

// Margin Windows adds around a column's text when it sizes the column to fit.
constexpr int kColumnMargin = 12;
// Added to the first column when it is sized to fit and the list has check boxes: a widest text of
// 40 gives 40 + 16 + 12 = 68.
constexpr int kCheckBoxWidth = 16;

}  // namespace

// Parent and id are read under the lock, and the message is sent after it is released, because the
// parent's handler may well ask the control something and lock again. Callers must have released
// the lock too.
void SimUser::NotifyCommand(HWND control, WORD code) {
  HWND parent = nullptr;
  int id = 0;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    if (!Alive(control)) {
      return;
    }
    parent = control->parent;
    id = control->id;
  }
  if (parent) {
    // The id goes in the low word and the code in the high one: id 1001 with EN_CHANGE (0x0300)
    // makes 0x030003E9.
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), code),
                 reinterpret_cast<LPARAM>(control));
  }
}

// The caller sets the code and this fills in the sender. The header is passed by address, so when
// it begins a larger structure the parent can cast back to that. The parent's answer is returned;
// with no parent, or a dead control, it is 0, which setting a list view state takes as consent.
LRESULT SimUser::NotifyParent(HWND control, NMHDR &header) {
  HWND parent = nullptr;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    if (!Alive(control)) {
      return 0;
    }
    parent = control->parent;
    header.hwndFrom = control;
    header.idFrom = static_cast<UINT_PTR>(control->id);
  }
  return parent ? SendMessageW(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header)) : 0;
}

// Runs under a unique_lock so that a case can release it before it notifies anyone. Once it is
// released a handler may destroy the window, so what is needed afterwards is copied to locals
// first, or the window is tested with Alive again. Setting handled to false leaves the message to
// the caller.
LRESULT SimUser::ControlMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool &handled) {
  handled = true;
  std::unique_lock<std::mutex> lock(Mutex());
  if (!Alive(window)) {
    handled = false;
    return 0;
  }
  WindowObject &w = *window;
  // What every window answers.
  switch (message) {
    case WM_SETTEXT: {
      w.text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
      // Read before the unlock, while the window is sure to exist. A program setting the text of
      // an edit sends EN_CHANGE even when the text is the same, unlike typing.
      bool edit = ClassIs(w, u"Edit");
      lock.unlock();
      if (edit) {
        NotifyCommand(window, EN_CHANGE);
      }
      return TRUE;
    }
    case WM_GETTEXT: {
      LPWSTR buffer = reinterpret_cast<LPWSTR>(lParam);
      if (!buffer || wParam == 0) {
        return 0;
      }
      // wParam counts the terminator: a text of 12 characters with a wParam of 10 copies 9 and
      // returns 9. A wParam of 0 was turned away above, or the subtraction would wrap around.
      std::size_t n = std::min<std::size_t>(w.text.size(), wParam - 1);
      std::copy_n(w.text.begin(), n, buffer);
      buffer[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w.text.size());
    case WM_SETFONT:
      w.font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(w.font);
    default:
      break;
  }

  if (ClassIs(w, u"Static")) {
    if (message == STM_SETIMAGE) {
      // The old image is handed back to the sender; nothing here frees it.
      LPARAM previous = w.image;
      w.image = lParam;
      return previous;
    }
    if (message == STM_GETIMAGE) {
      return w.image;
    }
  }

  if (ClassIs(w, u"Button")) {
    switch (message) {
      case BM_GETCHECK:
        return static_cast<LRESULT>(w.check);
      case BM_SETCHECK:
        // Only stores the state: no group is cleared and no parent notified, in contrast to
        // BM_CLICK.
        w.check = static_cast<UINT>(wParam);
        return 0;
      case BM_CLICK: {
        if (w.style & WS_DISABLED) {
          return 0;
        }
        DWORD type = ButtonType(w);
        if (type == BS_AUTOCHECKBOX) {
          // Any state other than checked, the indeterminate one included, becomes checked.
          w.check = w.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        } else if (type == BS_AUTORADIOBUTTON && w.parent && Alive(w.parent)) {
          // An automatic radio button checks itself and clears the others of its group:
          // the siblings from the last one with WS_GROUP up to the next WS_GROUP.
          auto &siblings = w.parent->children;
          auto self = std::find(siblings.begin(), siblings.end(), window);
          auto first = self;
          // Stops at once if the button itself has WS_GROUP, and at the first child if none before
          // it has. With A (WS_GROUP), B, C and D (WS_GROUP), a click on C walks back to A, and
          // the loop below clears A and B and ends at D.
          while (first != siblings.begin() && !((*first)->style & WS_GROUP)) {
            --first;
          }
          for (auto at = first; at != siblings.end(); ++at) {
            // The first window normally carries WS_GROUP itself, so it must not end its own group.
            if (at != first && ((*at)->style & WS_GROUP)) {
              break;
            }
            // Other controls can stand between the radio buttons; their state is left alone.
            if (IsRadio(**at)) {
              (*at)->check = *at == window ? BST_CHECKED : BST_UNCHECKED;
            }
          }
        }
        // The new state is already in place, so a BN_CLICKED handler that asks with BM_GETCHECK
        // sees the result of the click.
        lock.unlock();
        NotifyCommand(window, BN_CLICKED);
        return 0;
      }
      default:
        break;
    }
  }

  if (ClassIs(w, u"Edit")) {
    switch (message) {
      case EM_LIMITTEXT:
        // Zero asks for the largest limit, not for an empty field. The limit is applied to typed
        // characters only; WM_SETTEXT does not look at it.
        w.limit = wParam ? static_cast<UINT>(wParam) : 0x7FFFFFFE;
        return 0;
      // Any range other than 0 to -1 turns the flag off, and typing then goes to the end of the
      // text.
      case EM_SETSEL:
        // Only "everything" matters to the typing the test driver does.
        w.selectAll = wParam == 0 && lParam == -1;
        return 0;
      case WM_CHAR: {
        if ((w.style & ES_READONLY) || (w.style & WS_DISABLED)) {
          return 0;
        }
        char16_t c = static_cast<char16_t>(wParam);
        // Kept to find out whether the key changed anything: a backspace in an empty field, or
        // typing "a" over a selected "a", sends no EN_CHANGE.
        std::u16string before = w.text;
        // The selection goes before the limit is tested, so a full field can be typed over.
        if (w.selectAll) {
          w.text.clear();
          w.selectAll = false;
        }
        // With everything selected the text is already empty here, so a backspace deletes just the
        // selection.
        if (c == 0x08) {
          if (!w.text.empty()) {
            w.text.pop_back();
          }
        } else if (w.text.size() < w.limit) {
          w.text.push_back(c);
        }
        bool changed = w.text != before;
        lock.unlock();
        if (changed) {
          NotifyCommand(window, EN_CHANGE);
        }
        return 0;
      }
      default:
        break;
    }
  }

  if (ClassIs(w, u"ListBox")) {
    // Entries are rows of one text; their data is the row's param. An owner-drawn box is
    // drawn again by its owner after each change.
    auto count = static_cast<int>(w.rows.size());
    // Goes through a signed type so that a wParam of -1 arrives as -1 and fails the range checks.
    auto index = static_cast<int>(static_cast<std::intptr_t>(wParam));
    const bool ownerDrawn = (w.style & LBS_OWNERDRAWFIXED) != 0;
    // The result is worked out while the lock is still held, and the owner draws without it. The
    // lock may be gone afterwards, so a case must return straight away.
    auto repaintAfter = [&](LRESULT result) {
      if (ownerDrawn) {
        lock.unlock();
        RepaintOwnerDrawn(window);
      }
      return result;
    };
    switch (message) {
      case LB_ADDSTRING:
      case LB_INSERTSTRING: {
        ListViewRow entry;
        entry.texts.push_back(lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"");
        // An insert position out of range, -1 included, appends.
        int at = message == LB_INSERTSTRING && index >= 0 && index <= count ? index : count;
        if (message == LB_ADDSTRING && (w.style & LBS_SORT)) {
          // A sorted box keeps its entries in the order of their texts, case ignored.
          const std::u16string key = FoldCase(entry.texts[0]);
          // Finds the first entry greater than the new one, so equal texts stay in the order they
          // were added: "banana" added to "apple" and "Pear" lands at 1. The search relies on the
          // entries being in order already.
          at = static_cast<int>(std::upper_bound(w.rows.begin(), w.rows.end(), key,
                                                 [](const std::u16string &k, const ListViewRow &row) {
                                                   return k < FoldCase(row.texts[0]);
                                                 }) -
                                w.rows.begin());
        }
        w.rows.insert(w.rows.begin() + at, std::move(entry));
        // Keeps the selection on the same entry: with 2 selected, an insert at 1 makes it 3. No
        // selection (-1) is below any position and stays as it is.
        if (w.current >= at) {
          ++w.current;
        }
        return repaintAfter(at);
      }
      case LB_DELETESTRING:
        if (index < 0 || index >= count) {
          return LB_ERR;
        }
        w.rows.erase(w.rows.begin() + index);
        // Deleting the selected entry leaves no selection; deleting one before it moves the index
        // down by one.
        w.current = w.current == index ? -1 : w.current > index ? w.current - 1 : w.current;
        // count was taken before the erase, so one less is what remains.
        return repaintAfter(count - 1);
      case LB_RESETCONTENT:
        w.rows.clear();
        w.current = -1;
        return repaintAfter(0);
      case LB_GETTOPINDEX:
        return w.topRow;
      case LB_SETITEMHEIGHT:
        if (lParam <= 0 || lParam > 255) {
          return LB_ERR;
        }
        // One height serves all the entries; the index in wParam is not looked at.
        w.itemHeight = static_cast<int>(lParam);
        return 0;
      case LB_GETITEMHEIGHT:
        return w.itemHeight;
      case LB_GETITEMRECT: {
        auto *rect = reinterpret_cast<RECT *>(lParam);
        if (index < 0 || index >= count || !rect) {
          return LB_ERR;
        }
        // Measured from the first visible entry: index 5 with topRow 3 and height 16 spans 32 to
        // 48. Entries scrolled off above get a negative top.
        LONG top = (index - w.topRow) * w.itemHeight;
        *rect = RECT{0, top, w.client.right, top + w.itemHeight};
        return 1;
      }
      case LB_ITEMFROMPOINT: {
        // The entry under the point; the high word 1 when the point is below the last.
        auto y = static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)));
        // The coordinate is signed, and one above the control counts as the first visible entry.
        // With topRow 3 and height 16, y = 40 gives 3 + 2 = 5. The lower bound of 1 keeps a zero
        // height from dividing by zero.
        int at = w.topRow + (y < 0 ? 0 : y / std::max(1, w.itemHeight));
        if (count == 0) {
          return MAKEWPARAM(0, 1);
        }
        // Below the last of 4 entries the answer is 0x10003: index 3 with the high word set.
        return at < count ? static_cast<LRESULT>(at)
                          : static_cast<LRESULT>(MAKEWPARAM(static_cast<WORD>(count - 1), 1));
      }
      case LB_SETHORIZONTALEXTENT:
        w.horizontalExtent = static_cast<int>(wParam);
        return 0;
      case LB_GETHORIZONTALEXTENT:
        return w.horizontalExtent;
      case WM_LBUTTONDOWN: {
        // A click selects the entry under it.
        auto y = static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)));
        // The same arithmetic as LB_ITEMFROMPOINT, but a click below the last entry selects
        // nothing instead of falling back to the last one.
        int at = w.topRow + (y < 0 ? 0 : y / std::max(1, w.itemHeight));
        if ((w.style & WS_DISABLED) || at >= count) {
          return 0;
        }
        bool changed = w.current != at;
        w.current = at;
        bool notify = (w.style & LBS_NOTIFY) != 0;
        lock.unlock();
        // The owner draws the new selection before the parent hears of it. This happens for a
        // click on the selected entry as well, while LBN_SELCHANGE needs a real change.
        if (ownerDrawn) {
          RepaintOwnerDrawn(window);
        }
        if (notify && changed) {
          NotifyCommand(window, LBN_SELCHANGE);
        }
        return 0;
      }
      case LB_GETCOUNT:
        return count;
      case LB_SETCURSEL:
        // An index out of range clears the selection and still answers LB_ERR, so clearing with -1
        // returns LB_ERR too. The parent is not notified of a selection made by the program.
        w.current = index >= 0 && index < count ? index : -1;
        return index >= 0 && index < count ? index : LB_ERR;
      case LB_GETCURSEL:
        return w.current;
      case LB_GETTEXTLEN:
        return index >= 0 && index < count ? static_cast<LRESULT>(w.rows[index].texts[0].size()) : LB_ERR;
      case LB_GETTEXT: {
        // The caller's buffer holds LB_GETTEXTLEN + 1 characters, as on Windows.
        auto *buffer = reinterpret_cast<LPWSTR>(lParam);
        if (index < 0 || index >= count || !buffer) {
          return LB_ERR;
        }
        const std::u16string &text = w.rows[index].texts[0];
        std::copy(text.begin(), text.end(), buffer);
        buffer[text.size()] = 0;
        return static_cast<LRESULT>(text.size());
      }
      case LB_GETITEMDATA:
        return index >= 0 && index < count ? w.rows[index].param : LB_ERR;
      case LB_SETITEMDATA:
        if (index < 0 || index >= count) {
          return LB_ERR;
        }
        w.rows[index].param = lParam;
        return repaintAfter(TRUE);
      // wParam names the row and lParam the kind of click. An activating click sends LBN_SELCHANGE
      // first, if the row is new, and then LBN_DBLCLK; without LBS_NOTIFY the row is selected
      // silently.
      case kSimUserClickRow: {
        if (index < 0 || index >= count || (w.style & WS_DISABLED)) {
          return FALSE;
        }
        bool changed = w.current != index;
        w.current = index;
        bool notify = (w.style & LBS_NOTIFY) != 0;
        lock.unlock();
        if (notify && changed) {
          NotifyCommand(window, LBN_SELCHANGE);
        }
        if (notify && lParam == kClickActivate) {
          NotifyCommand(window, LBN_DBLCLK);
        }
        return TRUE;
      }
      default:
        break;
    }
  }

  if (ClassIs(w, u"msctls_progress32")) {
    switch (message) {
      case PBM_SETRANGE32: {
        // The old limits are packed as two 16-bit halves, the minimum low: 0 to 100 comes back as
        // 0x00640000. Larger limits lose their upper bits in this answer, but not in the fields.
        LRESULT previous = static_cast<LRESULT>((w.rangeMin & 0xFFFF) | ((w.rangeMax & 0xFFFF) << 16));
        w.rangeMin = static_cast<int>(wParam);
        w.rangeMax = static_cast<int>(lParam);
        // std::clamp needs its bounds in order, so they are sorted here in case the range was
        // given reversed.
        w.position =
            std::clamp(w.position, std::min(w.rangeMin, w.rangeMax), std::max(w.rangeMin, w.rangeMax));
        return previous;
      }
      case PBM_SETSTEP: {
        int previous = w.step;
        w.step = static_cast<int>(wParam);
        return previous;
      }
      case PBM_SETPOS: {
        int previous = w.position;
        // The upper bound is never below rangeMin, which again keeps the bounds valid for
        // std::clamp; a reversed range holds the bar at rangeMin.
        w.position = std::clamp(static_cast<int>(wParam), w.rangeMin, std::max(w.rangeMin, w.rangeMax));
        return previous;
      }
      case PBM_STEPIT: {
        // Past the end the bar starts again from the bottom, as Windows does.
        int previous = w.position;
        w.position += w.step;
        if (w.position > w.rangeMax) {
          // The overshoot is carried over: in a range of 0 to 100, stepping by 10 from 95 reaches
          // 105 and lands on 5. Reaching exactly 100 stays there.
          w.position = w.rangeMin + (w.position - w.rangeMax);
        }
        return previous;
      }
      case PBM_GETPOS:
        return w.position;
      default:
        break;
    }
  }

  if (ClassIs(w, u"SysListView32")) {
    // Valid only while the lock is held; a case that releases it must count again.
    auto rowCount = static_cast<int>(w.rows.size());
    // A change is proposed first and made only once the parent has let it pass: the
    // parent hears LVN_ITEMCHANGING before and LVN_ITEMCHANGED after, as on Windows, and
    // answering TRUE to the first keeps the row as it was.
    auto setState = [&](int row, UINT state, UINT mask, std::vector<NMLISTVIEW> &changes) {
      UINT old = w.rows[row].state;
      // Only the masked bits are replaced: state 0x1002 with a new state of 0 and mask 0x0002
      // becomes 0x1000. The row itself is not written here, the change is only noted for tell.
      UINT now = (old & ~mask) | (state & mask);
      // A row already in the wanted state makes no entry, so the parent hears nothing about it.
      if (now != old) {
        NMLISTVIEW change;
        change.iItem = row;
        change.uOldState = old;
        change.uNewState = now;
        change.uChanged = LVIF_STATE;
        change.lParam = w.rows[row].param;
        changes.push_back(change);
      }
    };
    // Asks about each change without the lock, writes the permitted ones under it, then reports
    // those made. It returns with the lock released, so the caller must not touch the window's
    // fields afterwards.
    auto tell = [&](std::vector<NMLISTVIEW> &changes) {
      lock.unlock();
      std::vector<NMLISTVIEW> allowed;
      for (auto change : changes) {
        change.hdr.code = LVN_ITEMCHANGING;
        if (!NotifyParent(window, change.hdr)) {
          allowed.push_back(change);
        }
      }
      std::vector<NMLISTVIEW> made;
      lock.lock();
      // The parent may have destroyed the control while it was being asked.
      if (Alive(window)) {
        for (auto &change : allowed) {
          // A row the parent changed meanwhile keeps what the parent made of it.
          if (change.iItem < static_cast<int>(window->rows.size()) &&
              window->rows[change.iItem].state == change.uOldState) {
            window->rows[change.iItem].state = change.uNewState;
            made.push_back(change);
          }
        }
      }
      lock.unlock();
      // Reports start only after all rows are written, so the handler of the first one already
      // sees the final states of the others.
      for (auto &change : made) {
        change.hdr.code = LVN_ITEMCHANGED;
        NotifyParent(window, change.hdr);
      }
    };
    auto textWidth = [&](const std::u16string &text) { return TextExtent(*w.font, text).cx; };
    switch (message) {
      case LVM_GETITEMCOUNT:
        return rowCount;
      case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        DWORD previous = w.listStyle;
        // A mask of 0 means that the whole style is replaced; otherwise only the bits in wParam
        // change.
        DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFF;
        w.listStyle = (w.listStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
        // When check boxes are switched on, rows without a state image get image 1, the empty box.
        // Rows that have an image keep it, and no notification is sent.
        if ((w.listStyle & LVS_EX_CHECKBOXES) && !(previous & LVS_EX_CHECKBOXES)) {
          for (auto &row : w.rows) {
            if (!(row.state & LVIS_STATEIMAGEMASK)) {
              row.state |= INDEXTOSTATEIMAGEMASK(1);
            }
          }
        }
        return static_cast<LRESULT>(previous);
      }
      case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return static_cast<LRESULT>(w.listStyle);
      case LVM_INSERTCOLUMNW: {
        auto *column = reinterpret_cast<const LVCOLUMNW *>(lParam);
        if (!column) {
          return -1;
        }
        // A position past the end appends the column.
        int at = std::clamp(static_cast<int>(wParam), 0, static_cast<int>(w.columns.size()));
        ListViewColumn added;
        added.text = (column->mask & LVCF_TEXT) && column->pszText ? column->pszText : u"";
        added.width = (column->mask & LVCF_WIDTH) ? column->cx : 0;
        w.columns.insert(w.columns.begin() + at, added);
        for (auto &row : w.rows) {
          // Each row gets an empty cell at the same place, so the texts to the right move along
          // with their columns. A row may hold fewer texts than there are columns, hence the bound
          // by its own size.
          row.texts.insert(row.texts.begin() + std::min<int>(at, static_cast<int>(row.texts.size())), u"");
        }
        return at;
      }
      case LVM_GETCOLUMNWIDTH:
        return wParam < w.columns.size() ? w.columns[wParam].width : 0;
      case LVM_SETCOLUMNWIDTH: {
        if (wParam >= w.columns.size()) {
          return FALSE;
        }
        int width = static_cast<int>(lParam);
        // These two are special values and not widths; any other value is stored as it is.
        if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
          int widest = 0;
          for (const auto &row : w.rows) {
            if (wParam < row.texts.size()) {
              widest = std::max(widest, textWidth(row.texts[wParam]));
            }
          }
          if (wParam == 0 && (w.listStyle & LVS_EX_CHECKBOXES)) {
            widest += kCheckBoxWidth;
          }
          width = widest + kColumnMargin;
          if (lParam == LVSCW_AUTOSIZE_USEHEADER) {
            // The column must fit its header as well as its cells.
            width = std::max(width, textWidth(w.columns[wParam].text) + kColumnMargin);
            // The last column fills what is left of the control.
            if (wParam + 1 == w.columns.size()) {
              int others = 0;
              for (std::size_t i = 0; i + 1 < w.columns.size(); ++i) {
                others += w.columns[i].width;
              }
              // With a client width of 300 and 180 taken by the other columns, the last one gets
              // at least 120. It keeps its fitted width if that is larger.
              width = std::max(width, static_cast<int>(w.client.right - w.client.left) - others);
            }
          }
        }
        w.columns[wParam].width = width;
        return TRUE;
      }
      case LVM_INSERTITEMW: {
        auto *item = reinterpret_cast<const LVITEMW *>(lParam);
        // Only whole rows can be inserted; the texts of further columns are set afterwards with
        // LVM_SETITEMTEXTW.
        if (!item || item->iSubItem != 0) {
          return -1;
        }
        // An index past the end appends, so a caller can pass a very large one, and the real
        // position is returned.
        int at = std::clamp(item->iItem, 0, rowCount);
        ListViewRow row;
        // There is at least one text even before any column exists, so texts[0] can be written
        // below.
        row.texts.assign(std::max<std::size_t>(w.columns.size(), 1), u"");
        if ((item->mask & LVIF_TEXT) && item->pszText) {
          row.texts[0] = item->pszText;
        }
        if (item->mask & LVIF_PARAM) {
          row.param = item->lParam;
        }
        if (item->mask & LVIF_STATE) {
          row.state = item->state & item->stateMask;
        }
        if ((w.listStyle & LVS_EX_CHECKBOXES) && !(row.state & LVIS_STATEIMAGEMASK)) {
          row.state |= INDEXTOSTATEIMAGEMASK(1);
        }
        w.rows.insert(w.rows.begin() + at, std::move(row));
        return at;
      }
      case LVM_SETITEMTEXTW:
      case LVM_GETITEMTEXTW: {
        auto *item = reinterpret_cast<LVITEMW *>(lParam);
        int row = static_cast<int>(wParam);
        if (!item || row < 0 || row >= rowCount || item->iSubItem < 0) {
          return message == LVM_SETITEMTEXTW ? FALSE : 0;
        }
        auto &texts = w.rows[row].texts;
        auto sub = static_cast<std::size_t>(item->iSubItem);
        if (message == LVM_SETITEMTEXTW) {
          // The cell must belong to an existing column, except that the first is allowed in a list
          // without columns.
          if (sub >= std::max<std::size_t>(w.columns.size(), 1)) {
            return FALSE;
          }
          // Grows a short row up to the wanted cell and never shrinks one.
          texts.resize(std::max(texts.size(), sub + 1));
          texts[sub] = item->pszText ? item->pszText : u"";
          return TRUE;
        }
        if (!item->pszText || item->cchTextMax <= 0) {
          return 0;
        }
        // A cell that was never set reads as empty text, not as an error.
        std::u16string text = sub < texts.size() ? texts[sub] : u"";
        std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(item->cchTextMax) - 1);
        std::copy_n(text.begin(), n, item->pszText);
        item->pszText[n] = 0;
        return static_cast<LRESULT>(n);
      }
      case LVM_GETITEMW: {
        auto *item = reinterpret_cast<LVITEMW *>(lParam);
        if (!item || item->iItem < 0 || item->iItem >= rowCount) {
          return FALSE;
        }
        const auto &row = w.rows[item->iItem];
        // Only the fields named in the mask are written. A text request without a usable buffer is
        // passed over, and the answer is still TRUE.
        if (item->mask & LVIF_STATE) {
          item->state = row.state & item->stateMask;
        }
        if (item->mask & LVIF_PARAM) {
          item->lParam = row.param;
        }
        if ((item->mask & LVIF_TEXT) && item->pszText && item->cchTextMax > 0) {
          auto sub = static_cast<std::size_t>(std::max(item->iSubItem, 0));
          std::u16string text = sub < row.texts.size() ? row.texts[sub] : u"";
          std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(item->cchTextMax) - 1);
          std::copy_n(text.begin(), n, item->pszText);
          item->pszText[n] = 0;
        }
        return TRUE;
      }
      case LVM_SETITEMW: {
        // The data and the texts; states change through LVM_SETITEMSTATE.
        auto *item = reinterpret_cast<const LVITEMW *>(lParam);
        // A request that includes a state is refused as a whole, before anything is stored, so no
        // state can change without the parent being asked.
        if (!item || item->iItem < 0 || item->iItem >= rowCount || (item->mask & LVIF_STATE)) {
          return FALSE;
        }
        auto &row = w.rows[item->iItem];
        if (item->mask & LVIF_PARAM) {
          row.param = item->lParam;
        }
        if (item->mask & LVIF_TEXT) {
          auto sub = static_cast<std::size_t>(std::max(item->iSubItem, 0));
          // The row may be shorter than the cell asked for; the cells in between are left empty.
          if (sub >= row.texts.size()) {
            row.texts.resize(sub + 1);
          }
          row.texts[sub] = item->pszText ? item->pszText : u"";
        }
        return TRUE;
      }
      case LVM_SETITEMSTATE: {
        auto *item = reinterpret_cast<const LVITEMW *>(lParam);
        int row = static_cast<int>(static_cast<std::intptr_t>(wParam));
        // Row -1 stands for all the rows.
        if (!item || row < -1 || row >= rowCount) {
          return FALSE;
        }
        std::vector<NMLISTVIEW> changes;
        // A list of single selection keeps one selected row: selecting one clears the
        // others first, as the control does.
        constexpr DWORD kSingleSelection = 0x0004;  // LVS_SINGLESEL
        // Applies only when the request really sets the selected bit, which must be in both the
        // mask and the state; clearing a selection leaves the other rows alone.
        if (row >= 0 && (w.style & kSingleSelection) && (item->stateMask & item->state & LVIS_SELECTED)) {
          for (int r = 0; r < rowCount; ++r) {
            if (r != row) {
              setState(r, 0, LVIS_SELECTED, changes);
            }
          }
        }
        // Runs over all the rows for -1 and over just one otherwise: row 2 gives the range from 2
        // up to, but not including, 3.
        for (int r = row == -1 ? 0 : row; r < (row == -1 ? rowCount : row + 1); ++r) {
          setState(r, item->state, item->stateMask, changes);
        }
        // The answer below is TRUE even if the parent refused some of the changes.
        tell(changes);
        return TRUE;
      }
      case LVM_GETITEMSTATE: {
        int row = static_cast<int>(wParam);
        return row >= 0 && row < rowCount
                   ? static_cast<LRESULT>(w.rows[row].state & static_cast<UINT>(lParam))
                   : 0;
      }
      case LVM_GETNEXTITEM: {
        int start = static_cast<int>(static_cast<std::intptr_t>(wParam));
        UINT flags = static_cast<UINT>(lParam) & 0xFF;
        // The search begins after the given row, so -1 starts at the top. With rows 2 and 5
        // selected, passing each result back in gives 2, 5 and then -1.
        for (int r = std::max(start + 1, 0); r < rowCount; ++r) {
          // A row has to have all the requested bits, not just one of them.
          if (flags == LVNI_ALL || (w.rows[r].state & flags) == flags) {
            return r;
          }
        }
        return -1;
      }
      case LVM_ENSUREVISIBLE: {
        int row = static_cast<int>(wParam);
        if (row < 0 || row >= rowCount) {
          return FALSE;
        }
        const int rowHeight = 17, headerHeight = 21;
        // A client height of 106 shows (106 - 21) / 17 = 5 rows. At least one is assumed, so a
        // tiny control still scrolls to the row itself.
        int visible = std::max<int>(1, (w.client.bottom - w.client.top - headerHeight) / rowHeight);
        if (row < w.topRow) {
          w.topRow = row;
        } else if (row >= w.topRow + visible) {
          // Scrolls just far enough to make the row the last visible one: for row 9 with 5
          // visible, topRow becomes 5 and rows 5 to 9 show. A row already in view moves nothing.
          w.topRow = row - visible + 1;
        }
        return TRUE;
      }
      case LVM_DELETEALLITEMS:
        w.rows.clear();
        w.topRow = 0;
        return TRUE;
      case LVM_SORTITEMSEX: {
        auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
        if (!compare) {
          return FALSE;
        }
        // The callback gets the rows' indexes before the sort; it may read the rows
        // through the control, so the lock is not held while it runs.
        std::vector<int> order(static_cast<std::size_t>(rowCount));
        // Indexes are sorted instead of rows, so the rows stay in place while the callback reads
        // them.
        std::iota(order.begin(), order.end(), 0);
        lock.unlock();
        // Rows that the callback calls equal keep their present order.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
          return compare(static_cast<LPARAM>(a), static_cast<LPARAM>(b), static_cast<LPARAM>(wParam)) < 0;
        });
        lock.lock();
        // The indexes describe the rows as they were before the unlock. If the control is gone or
        // the number of rows is different, the sort is given up and the rows stay as they are.
        if (!Alive(window) || static_cast<int>(window->rows.size()) != rowCount) {
          return FALSE;
        }
        std::vector<ListViewRow> sorted;
        for (int index : order) {
          // Each entry names the old place of the row that comes next: an order of 2, 0, 1 puts
          // the third row first. Data and states move with their row.
          sorted.push_back(std::move(window->rows[index]));
        }
        window->rows = std::move(sorted);
        return TRUE;
      }
      case kSimUserClickRow: {
        // What a user's click does: on the check box it toggles the state image, on the
        // row it selects the row alone; a double click activates it.
        int row = static_cast<int>(wParam);
        if (row < 0 || row >= rowCount || (w.style & WS_DISABLED)) {
          return FALSE;
        }
        std::vector<NMLISTVIEW> changes;
        if (lParam == kClickCheckBox) {
          // Image 2 is the ticked box and 1 the empty one; a row with no image yet becomes ticked.
          UINT image = (w.rows[row].state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2) ? 1 : 2;
          setState(row, INDEXTOSTATEIMAGEMASK(image), LVIS_STATEIMAGEMASK, changes);
        } else {
          for (int r = 0; r < rowCount; ++r) {
            if (r != row) {
              // The other rows are noted first, so the parent hears of the old selection ending
              // before the new one begins.
              setState(r, 0, LVIS_SELECTED | LVIS_FOCUSED, changes);
            }
          }
          setState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED, changes);
        }
        tell(changes);
        NMITEMACTIVATE click;
        click.hdr.code = NM_CLICK;
        click.iItem = row;
        // Sent after the state changes have been settled, and also when the parent refused them.
        // Only the row number and the handle are used from here on, since the lock is released.
        NotifyParent(window, click.hdr);
        // An activating click comes last, after the selection and the plain click.
        if (lParam == kClickActivate) {
          NMITEMACTIVATE activate;
          activate.hdr.code = LVN_ITEMACTIVATE;
          activate.iItem = row;
          NotifyParent(window, activate.hdr);
        }
        return TRUE;
      }
      default:
        break;
    }
  }
  // Reached by messages that the class does not answer and by classes not treated above.
  handled = false;
  return 0;
}

}  // namespace win::sim
