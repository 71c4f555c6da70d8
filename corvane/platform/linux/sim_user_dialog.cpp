// Dialogs of the simulated window area: DLGTEMPLATEEX resources read and made into a
// window with its controls, positions converted from dialog units.
#include <cstring>

#include "platform/linux/sim_user_internal.h"
#include "platform/win_strings.h"

namespace win::sim {
namespace {

// Reads a DLGTEMPLATEEX in little-endian order, never past its end.
class TemplateReader {
 public:
  TemplateReader(const BYTE *data, std::size_t size) : data_(data), size_(size) {}
  bool ok() const { return ok_; }
  WORD Word() {
    if (at_ + 2 > size_) {
      ok_ = false;
      return 0;
    }
    WORD v = static_cast<WORD>(data_[at_] | (data_[at_ + 1] << 8));
    at_ += 2;
    return v;
  }
  DWORD Dword() {
    DWORD low = Word();
    return low | (static_cast<DWORD>(Word()) << 16);
  }
  short Short() { return static_cast<short>(Word()); }
  std::u16string Text() {
    std::u16string text;
    for (WORD c = Word(); ok_ && c; c = Word()) {
      text.push_back(static_cast<char16_t>(c));
    }
    return text;
  }
  // A name or a number (0xFFFF then the number): numbers come back as "#n"; none as "".
  std::u16string NameOrNumber(WORD *number = nullptr) {
    WORD first = Word();
    if (first == 0) {
      return u"";
    }
    if (first == 0xFFFF) {
      WORD n = Word();
      if (number) {
        *number = n;
      }
      std::u16string text = u"#";
      for (char c : std::to_string(n)) {
        text.push_back(static_cast<char16_t>(c));
      }
      return text;
    }
    std::u16string text(1, static_cast<char16_t>(first));
    text += Text();
    return text;
  }
  void Skip(std::size_t n) {
    if (at_ + n > size_) {
      ok_ = false;
      return;
    }
    at_ += n;
  }
  void AlignDword() { Skip((4 - at_ % 4) % 4); }

 private:
  const BYTE *data_;
  std::size_t size_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// The predefined control classes a template names by number.
std::u16string ClassOfNumber(WORD number) {
  switch (number) {
    case 0x80:
      return u"Button";
    case 0x81:
      return u"Edit";
    case 0x82:
      return u"Static";
    case 0x83:
      return u"ListBox";
    case 0x84:
      return u"ScrollBar";
    case 0x85:
      return u"ComboBox";
    default:
      return u"";
  }
}

// The registered spelling of a class a template names as text (resource compilers may
// write it in capitals): what GetClassNameW gives back.
std::u16string RegisteredClass(const std::u16string &name) {
  static const char16_t *const known[] = {
      u"Button",  u"Edit",       u"Static", u"ListBox", u"ComboBox", u"SysListView32", u"msctls_progress32",
      u"SysLink", u"RichEdit20W"};
  std::u16string folded = FoldCase(name);
  for (const char16_t *k : known) {
    if (FoldCase(k) == folded) {
      return k;
    }
  }
  return name;
}

LONG MulDivRound(LONG value, LONG multiply, LONG divide) {
  long long product = static_cast<long long>(value) * multiply;
  long long half = divide / 2;
  return static_cast<LONG>(product >= 0 ? (product + half) / divide : -((-product + half) / divide));
}

// A dialog with a caption has a frame of 3 px and a caption bar of 23 px around the
// client area; a child dialog (a property page) has none.
constexpr LONG kFrame = 3;
constexpr LONG kCaption = 23;

}  // namespace

bool ParseDialogTemplate(const BYTE *data, std::size_t size, DialogTemplate &out) {
  if (!data) {
    return false;
  }
  TemplateReader in(data, size);
  WORD version = in.Word();
  WORD signature = in.Word();
  if (!in.ok() || version != 1 || signature != 0xFFFF) {
    return false;  // a plain DLGTEMPLATE: the resource compilers here write the extended form
  }
  in.Dword();  // help id
  out.exStyle = in.Dword();
  out.style = in.Dword();
  WORD count = in.Word();
  out.x = in.Short();
  out.y = in.Short();
  out.cx = in.Short();
  out.cy = in.Short();
  in.NameOrNumber();  // menu
  in.NameOrNumber();  // window class
  out.text = in.Text();
  if (out.style & DS_SETFONT) {
    out.pointSize = in.Word();
    in.Word();  // weight
    in.Word();  // italic, character set
    out.face = in.Text();
  }
  for (WORD i = 0; i < count && in.ok(); ++i) {
    in.AlignDword();
    DialogItemTemplate item;
    in.Dword();  // help id
    item.exStyle = in.Dword();
    item.style = in.Dword();
    item.x = in.Short();
    item.y = in.Short();
    item.cx = in.Short();
    item.cy = in.Short();
    item.id = static_cast<int>(in.Dword());
    WORD classNumber = 0;
    item.className = in.NameOrNumber(&classNumber);
    item.className = classNumber ? ClassOfNumber(classNumber) : RegisteredClass(item.className);
    item.text = in.NameOrNumber();
    WORD extra = in.Word();
    in.Skip(extra);
    out.items.push_back(std::move(item));
  }
  return in.ok() && out.items.size() == count;
}

RECT DialogUnitsToPixels(const RECT &units) {
  return RECT{MulDivRound(units.left, 6, 4), MulDivRound(units.top, 13, 8), MulDivRound(units.right, 6, 4),
              MulDivRound(units.bottom, 13, 8)};
}

HWND SimUser::CreateDialogIndirectParamW(HMODULE module, const void *dialogTemplate, HWND parent,
                                         DLGPROC proc, LPARAM param) {
  DialogTemplate parsed;
  // The template's size is not passed (as on Windows): a resource's is known, so a
  // template cut short in a library is refused instead of read past its end; another
  // template (built in memory) is trusted up to its own end.
  std::size_t size = KnownResourceSize(dialogTemplate);
  if (!ParseDialogTemplate(static_cast<const BYTE *>(dialogTemplate), size ? size : std::size_t{1} << 20,
                           parsed)) {
    Fail(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const bool framed = (parsed.style & WS_CAPTION) == WS_CAPTION && !(parsed.style & WS_CHILD);
  RECT client = DialogUnitsToPixels(RECT{parsed.x, parsed.y, parsed.x + parsed.cx, parsed.y + parsed.cy});
  RECT outer = client;
  if (framed) {
    outer = RECT{client.left, client.top, client.right + 2 * kFrame, client.bottom + 2 * kFrame + kCaption};
  }
  // Visibility comes with WS_VISIBLE in the template, after WM_INITDIALOG as on Windows.
  const DWORD visible = parsed.style & WS_VISIBLE;
  // A popup dialog is a top window owned by the parent given; a child dialog (a page)
  // sits in its parent.
  const bool child = (parsed.style & WS_CHILD) != 0;
  HWND dialog = MakeWindow(child ? parent : nullptr, u"#32770", parsed.text, parsed.style & ~WS_VISIBLE,
                           parsed.exStyle, 0, outer);
  {
    std::lock_guard<std::mutex> lock(Mutex());
    dialog->owner = child ? nullptr : parent;
    dialog->client = RECT{0, 0, client.right - client.left, client.bottom - client.top};
    dialog->clientOffset = framed ? POINT{kFrame, kFrame + kCaption} : POINT{0, 0};
  }
  for (const DialogItemTemplate &item : parsed.items) {
    RECT r = DialogUnitsToPixels(RECT{item.x, item.y, item.x + item.cx, item.y + item.cy});
    HWND control =
        MakeWindow(dialog, item.className, item.text, item.style | WS_CHILD, item.exStyle, item.id, r);
    // An icon control names its icon by number: the dialog's module gives it, as the
    // dialog manager does.
    if (FoldCase(item.className) == u"STATIC" && (item.style & SS_TYPEMASK) == SS_ICON &&
        item.text.size() > 1 && item.text[0] == u'#') {
      const WORD number = static_cast<WORD>(std::stoi(Utf16ToUtf8(item.text.substr(1))));
      if (HICON icon = LoadIconW(module, MAKEINTRESOURCEW(number))) {
        SendMessageW(control, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
      }
    }
  }
  {
    std::lock_guard<std::mutex> lock(Mutex());
    dialog->dialogProc = proc;
  }
  if (proc) {
    proc(dialog, WM_INITDIALOG, 0, param);
  }
  if (visible && IsWindow(dialog)) {
    ShowWindow(dialog, SW_SHOW);
  }
  return dialog;
}

}  // namespace win::sim

namespace win::sim {

bool SimUser::ModalLoop(const std::function<bool()> &done) {
  const DWORD self = ThisThread();
  {
    std::lock_guard<std::mutex> lock(Mutex());
    ++modalDepth_[self];
    Queue(self).changed.notify_all();
  }
  struct Leave {
    SimUser &user;
    DWORD thread;
    ~Leave() {
      std::lock_guard<std::mutex> lock(user.Mutex());
      --user.modalDepth_[thread];
    }
  } leave{*this, self};
  MSG msg;
  while (!done()) {
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop outside
      return false;
    }
    if (got < 0) {
      return false;
    }
    DispatchMessageW(&msg);
  }
  return true;
}

INT_PTR SimUser::DialogBoxIndirectParamW(HMODULE instance, const void *dialogTemplate, HWND owner,
                                         DLGPROC proc, LPARAM param) {
  // The owner takes no input while the dialog is up, as on Windows.
  const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  if (ownerWasEnabled) {
    EnableWindow(owner, FALSE);
  }
  HWND dialog = CreateDialogIndirectParamW(instance, dialogTemplate, owner, proc, param);
  INT_PTR result = -1;
  if (dialog) {
    // A dialog's template need not say WS_VISIBLE: a modal one is shown anyway.
    ShowWindow(dialog, SW_SHOW);
    ModalLoop([&] {
      std::lock_guard<std::mutex> lock(Mutex());
      return !Alive(dialog) || dialog->ended;
    });
    {
      std::lock_guard<std::mutex> lock(Mutex());
      result = Alive(dialog) ? dialog->dialogResult : 0;
    }
    DestroyWindow(dialog);
  }
  if (ownerWasEnabled) {
    EnableWindow(owner, TRUE);
  }
  return result;
}

}  // namespace win::sim
