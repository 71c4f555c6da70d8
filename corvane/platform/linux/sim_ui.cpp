// The test driver of the simulated window area.
#include "platform/linux/sim_ui.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/linux/sim_user_internal.h"
#include "platform/win_strings.h"

namespace win::sim {
namespace {

using UiJson = nlohmann::ordered_json;

// Packs up to three bytes into 24 bits and writes them as four digits of six bits, with "=" for
// the bytes missing at the end. The single byte 0x4D gives v = 0x4D0000, digits 19 and 16, and so
// "TQ==". Empty data gives an empty string.
std::string Base64(const std::vector<BYTE> &data) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < data.size(); i += 3) {
    unsigned v = data[i] << 16;
    v |= i + 1 < data.size() ? data[i + 1] << 8 : 0;
    v |= i + 2 < data.size() ? data[i + 2] : 0;
    out += digits[(v >> 18) & 63];
    out += digits[(v >> 12) & 63];
    out += i + 1 < data.size() ? digits[(v >> 6) & 63] : '=';
    out += i + 2 < data.size() ? digits[v & 63] : '=';
  }
  return out;
}

// The wizard buttons of a property sheet.
constexpr int kSheetBack = 12323;
constexpr int kSheetNext = 12324;
constexpr int kSheetFinish = 12325;
constexpr int kSheetCancel = 2;

}  // namespace

Ui::Ui(SimSystem &system) : user_(dynamic_cast<SimUser &>(system.user())) {}

// Walks each tree depth first, a window before its children, starting with the last entry of
// TopWindows. A visible match ends the search, while a hidden one is only remembered in case no
// visible one turns up.
HWND Ui::Find(int id) {
  HWND hidden = nullptr;
  HWND found = nullptr;
  // A lambda cannot name itself, so it receives itself as a parameter in order to recurse.
  auto visit = [&](auto &self, HWND w) -> void {
    if (found) {
      return;
    }
    // A window without a parent never matches by id, though its children are still searched.
    if (user_.GetDlgCtrlID(w) == id && user_.GetParent(w)) {
      if (user_.IsWindowVisible(w)) {
        found = w;
        return;
      }
      // Keeps the first hidden match; later ones do not replace it.
      hidden = hidden ? hidden : w;
    }
    WindowObject state;
    if (user_.Snapshot(w, state)) {
      for (HWND child : state.children) {
        self(self, child);
      }
    }
  };
  auto tops = user_.TopWindows();
  for (auto at = tops.rbegin(); at != tops.rend(); ++at) {
    visit(visit, *at);
  }
  return found ? found : hidden;
}

// Same walk and same preference as Find, but the whole text must be equal, case included, and
// top-level windows can match too.
HWND Ui::FindText(std::u16string_view text) {
  HWND hidden = nullptr;
  HWND found = nullptr;
  auto visit = [&](auto &self, HWND w) -> void {
    WindowObject state;
    if (found || !user_.Snapshot(w, state)) {
      return;
    }
    if (state.text == text) {
      if (user_.IsWindowVisible(w)) {
        found = w;
        return;
      }
      hidden = hidden ? hidden : w;
    }
    for (HWND child : state.children) {
      self(self, child);
    }
  };
  auto tops = user_.TopWindows();
  for (auto at = tops.rbegin(); at != tops.rend(); ++at) {
    visit(visit, *at);
  }
  return found ? found : hidden;
}

// Accepts null, so callers pass the result of Find straight in. The walk goes up through the
// parents, and one disabled or vanished window on the way makes the control unusable.
bool Ui::Usable(HWND window) {
  if (!window || !user_.IsWindowVisible(window)) {
    return false;
  }
  // A control of a disabled window (the owner of a modal dialog) takes no input either.
  for (HWND w = window; w;) {
    WindowObject state;
    if (!user_.Snapshot(w, state) || (state.style & WS_DISABLED)) {
      return false;
    }
    w = state.parent;
  }
  return true;
}

// True means that the click was sent to a usable window; what the program made of it is not
// reported.
bool Ui::Click(int id) {
  HWND w = Find(id);
  if (!Usable(w)) {
    return false;
  }
  user_.Input(w, BM_CLICK, 0, 0);
  return true;
}

bool Ui::Type(int id, std::u16string_view text) {
  HWND w = Find(id);
  WindowObject state;
  // FoldCase gives upper case, so class names are compared with upper-case literals here and in
  // Dump.
  if (!Usable(w) || !user_.Snapshot(w, state) || FoldCase(state.className) != u"EDIT") {
    return false;
  }
  // Selects the whole text, so that the first character typed replaces it.
  user_.SendMessageW(w, EM_SETSEL, 0, -1);
  // With nothing to type, no character would replace the selection, so a backspace deletes it.
  if (text.empty()) {
    user_.Input(w, WM_CHAR, 0x08, 0);
  }
  for (char16_t c : text) {
    user_.Input(w, WM_CHAR, c, 0);
  }
  return true;
}

bool Ui::Check(int id, bool on) {
  HWND w = Find(id);
  if (!Usable(w)) {
    return false;
  }
  // A check box of three states comes round in at most two clicks.
  for (int i = 0; i < 3; ++i) {
    // Only BST_CHECKED counts as on. A box in the third state already satisfies on = false and
    // gets no click.
    if ((user_.SendMessageW(w, BM_GETCHECK, 0, 0) == BST_CHECKED) == on) {
      return true;
    }
    user_.Input(w, BM_CLICK, 0, 0);
  }
  // Looks at the state once more after the third click; a button that clicks do not bring to the
  // wanted state ends in false.
  return (user_.SendMessageW(w, BM_GETCHECK, 0, 0) == BST_CHECKED) == on;
}

bool Ui::SelectRow(int id, int row) {
  HWND w = Find(id);
  // The row travels in wParam and the kind of click in lParam; ToggleRowCheck and ActivateRow use
  // the same message with another kind.
  return Usable(w) && user_.Input(w, kSimUserClickRow, static_cast<WPARAM>(row), kClickRow);
}

bool Ui::ToggleRowCheck(int id, int row) {
  HWND w = Find(id);
  WindowObject state;
  if (!Usable(w) || !user_.Snapshot(w, state)) {
    return false;
  }
  if (FoldCase(state.className) == u"LISTBOX") {
    // A check list draws its check box at the entry's left: a click there, as a mouse
    // gives it (through the program's subclass of the box).
    if (!(state.style & LBS_OWNERDRAWFIXED) || row < 0 || row >= static_cast<int>(state.rows.size())) {
      return false;
    }
    // Aims at the middle of the entry, counted from the first row shown: row 5 with topRow 2 and
    // itemHeight 16 gives 3 * 16 + 8 = 56.
    int y = (row - state.topRow) * state.itemHeight + state.itemHeight / 2;
    // Mouse messages carry x in the low word and y in the high word, so x = 4 and y = 56 make
    // 0x00380004.
    LPARAM point = static_cast<LPARAM>(MAKEWPARAM(4, static_cast<WORD>(y)));
    user_.Input(w, WM_LBUTTONDOWN, 1, point);
    user_.Input(w, WM_LBUTTONUP, 0, point);
    return true;
  }
  // A list view without the check box style has nothing to toggle, so no click is sent and the
  // result is false.
  return (state.listStyle & LVS_EX_CHECKBOXES) &&
         user_.Input(w, kSimUserClickRow, static_cast<WPARAM>(row), kClickCheckBox);
}

bool Ui::ActivateRow(int id, int row) {
  HWND w = Find(id);
  return Usable(w) && user_.Input(w, kSimUserClickRow, static_cast<WPARAM>(row), kClickActivate);
}

bool Ui::Press(std::string_view button) {
  int id = button == "back"     ? kSheetBack
           : button == "next"   ? kSheetNext
           : button == "finish" ? kSheetFinish
           : button == "cancel" ? kSheetCancel
                                : 0;
  // An unknown button name gives 0 and stops here, so Click never searches for id 0.
  return id && Click(id);
}

void Ui::SetKeyDown(int virtualKey, bool down) {
  user_.SetKeyDown(virtualKey, down);
}

// Describes each top-level window and, through recursion, its children. The ordered JSON type
// keeps keys in the order they are set here, so that order is part of the output.
std::string Ui::Dump() {
  auto describe = [&](auto &self, HWND w) -> UiJson {
    WindowObject s;
    if (!user_.Snapshot(w, s)) {
      // A window that is gone by the time it is read appears as null in its parent's array.
      return UiJson();
    }
    RECT r;
    user_.GetWindowRect(w, &r);
    UiJson j;
    j["class"] = Utf16ToUtf8(s.className);
    j["id"] = s.id;
    j["text"] = Utf16ToUtf8(s.text);
    j["rect"] = {r.left, r.top, r.right, r.bottom};
    j["visible"] = user_.IsWindowVisible(w) != FALSE;
    j["enabled"] = !(s.style & WS_DISABLED);
    // "focused", and "bold" below, are written only when true; a missing key means false.
    if (user_.HasFocus(w)) {
      j["focused"] = true;
    }
    j["style"] = s.style;
    std::u16string kind = FoldCase(s.className);
    if (s.font && s.font->weight >= FW_BOLD) {
      j["bold"] = true;
    }
    // Gives null instead of an object when no pixels can be had for the handle.
    auto picture = [&](HGDIOBJ bitmap) {
      std::vector<BYTE> dib;
      LONG width = 0, height = 0;
      if (!user_.BitmapOf(bitmap, dib, width, height)) {
        return UiJson();
      }
      return UiJson{{"width", width}, {"height", height}, {"dib", Base64(dib)}};
    };
    if (s.sheetPage) {
      j["sheetPage"] = s.sheetPage == 2 ? "exterior" : "interior";
      if (s.watermark) {
        j["watermark"] = picture(s.watermark);
      }
    }
    // The static control's type is a number in the low bits, not a set of flags. SS_OWNERDRAW (13)
    // and SS_BITMAP (14) share bits, so the masked value has to be compared whole.
    if (kind == u"STATIC" && (s.style & SS_TYPEMASK) == SS_BITMAP && s.image) {
      j["bitmap"] = picture(reinterpret_cast<HGDIOBJ>(s.image));
    }
    if (kind == u"STATIC" && (s.style & SS_TYPEMASK) == SS_ICON && s.image) {
      j["icon"] = picture(reinterpret_cast<HGDIOBJ>(s.image));
    }
    if (kind == u"STATIC" && (s.style & SS_TYPEMASK) == SS_OWNERDRAW && !s.drawnPicture.empty()) {
      j["picture"] = {{"bytes", Base64(s.drawnPicture)}, {"frame", s.drawnFrame}};
    }
    if (kind == u"BUTTON") {
      j["checked"] = s.check;
    } else if (kind == u"MSCTLS_PROGRESS32") {
      j["range"] = {s.rangeMin, s.rangeMax};
      j["position"] = s.position;
    } else if (kind == u"LISTBOX") {
      UiJson entries = UiJson::array();
      for (const auto &row : s.rows) {
        entries.push_back({{"text", Utf16ToUtf8(row.texts[0])}, {"data", row.param}});
      }
      j["entries"] = entries;
      j["current"] = s.current;
      j["itemHeight"] = s.itemHeight;
      if (s.style & LBS_OWNERDRAWFIXED) {
        // What the owner drew: the check list's ticks and greyed entries.
        UiJson drawn = UiJson::array();
        for (const auto &d : s.drawn) {
          drawn.push_back({{"checkBox", d.checkBox},
                           {"checked", d.checked},
                           {"inactive", d.inactive},
                           {"grey", d.grey},
                           {"text", Utf16ToUtf8(d.text)}});
        }
        j["drawn"] = drawn;
      }
    } else if (kind == u"SYSLISTVIEW32") {
      UiJson columns = UiJson::array();
      for (const auto &c : s.columns) {
        columns.push_back({{"text", Utf16ToUtf8(c.text)}, {"width", c.width}});
      }
      UiJson rows = UiJson::array();
      for (const auto &row : s.rows) {
        UiJson texts = UiJson::array();
        for (const auto &t : row.texts) {
          texts.push_back(Utf16ToUtf8(t));
        }
        rows.push_back({{"texts", texts}, {"state", row.state}});
      }
      j["extendedStyle"] = s.listStyle;
      j["columns"] = columns;
      j["rows"] = rows;
    }
    UiJson children = UiJson::array();
    for (HWND child : s.children) {
      children.push_back(self(self, child));
    }
    // A window without children gets no "children" key at all.
    if (!children.empty()) {
      j["children"] = children;
    }
    return j;
  };
  UiJson windows = UiJson::array();
  for (HWND w : user_.TopWindows()) {
    windows.push_back(describe(describe, w));
  }
  return UiJson{{"windows", windows}}.dump(2) + "\n";
}

}  // namespace win::sim
