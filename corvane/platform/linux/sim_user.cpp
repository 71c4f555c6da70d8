// The simulated window area: the window tree, each window's text and attributes.
#include <algorithm>
#include <new>

#include "platform/linux/sim_ui.h"
#include "platform/linux/sim_user_internal.h"
#include "platform/win_strings.h"

namespace win::sim {
namespace {

// What GWLP_WNDPROC gives for a window nobody has subclassed: the system's procedure.
LRESULT CORVANE_CALLBACK BuiltInWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The system calls a window procedure as a plain function with no object, so the SimUser is
  // found through the back pointer that MakeWindow puts in each window. A null handle, or a window
  // without that pointer, answers 0.
  return window && window->user ? window->user->DeliverBuiltIn(window, message, wParam, lParam) : 0;
}

}  // namespace

// The default font is owned by gdi_, and dialogFont_ is only a borrowed pointer, taken before the
// move empties the local one. MakeWindow gives this font to each new window, so the entry has to
// stay in gdi_ while windows use it.
SimUser::SimUser(SimContext &ctx) : ctx_(ctx) {
  auto font = std::make_unique<GdiObject>();
  font->face = u"MS Shell Dlg";
  font->height = 13;
  dialogFont_ = font.get();
  gdi_.push_back(std::move(font));
}

// Members are destroyed after this body has run, so the server is stopped while the window table
// and the mutexes still exist.
SimUser::~SimUser() {
  StopServer();
}

DWORD SimUser::ThisThread() {
  return ctx_.system->kernel().GetCurrentThreadId();
}

// The handle is only looked up as a key and not dereferenced, so a stale one can be tested here.
// It takes no lock itself: the caller holds the mutex, and goes on holding it for as long as it
// relies on the answer.
bool SimUser::Alive(HWND window) {
  return window && windows_.count(window);
}

// Indexing creates an empty queue the first time a thread is named, so there is no "not found"
// case.
ThreadQueue &SimUser::Queue(DWORD thread) {
  return queues_[thread];
}

// A handle is the address of its WindowObject. The object is filled in before it enters windows_,
// so no other thread can find a half-built window through the table.
HWND SimUser::MakeWindow(HWND parent, std::u16string className, std::u16string text, DWORD style,
                         DWORD exStyle, int id, RECT rect) {
  void *cell = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The arena is opened by the first window, with cells of exactly one WindowObject.
    if (!arena_.IsOpen()) {
      arena_.Open(ctx_.root, sizeof(WindowObject));
    }
    cell = arena_.Allocate();
  }
  // Without a cell from the arena the object is built in heap memory instead. The deleter carries
  // the arena along so that it can tell the two apart later.
  std::unique_ptr<WindowObject, WindowDelete> window(
      new (cell ? cell : ::operator new(sizeof(WindowObject))) WindowObject, WindowDelete{&arena_});
  window->user = this;
  window->thread = ThisThread();
  window->parent = parent;
  window->className = std::move(className);
  window->text = std::move(text);
  window->style = style;
  window->exStyle = exStyle;
  window->id = id;
  window->rect = rect;
  // The client area is the window's size moved to the origin, with nothing taken off for a border
  // or caption: a rect of 10, 20, 110, 70 gives 0, 0, 100, 50.
  window->client = RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top};
  window->font = dialogFont_;
  // Taken now because the unique_ptr is empty once it has been moved into the table.
  HWND handle = window.get();
  {
    // This scope ends before the window lock is taken, so the two mutexes are not held together
    // here.
    std::lock_guard<std::mutex> server(serverMutex_);
    StartServer();
  }
  std::lock_guard<std::mutex> lock(mutex_);
  windows_.emplace(handle, std::move(window));
  if (parent && Alive(parent)) {
    parent->children.push_back(handle);
  } else {
    // A parent that is null or already gone leaves the window among the top-level ones.
    top_.push_back(handle);
  }
  return handle;
}

// The check is made in its own scope because Destroy locks the same non-recursive mutex. Here a
// dead handle is reported as an error, whereas Destroy just returns.
BOOL SimUser::DestroyWindow(HWND window) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!Alive(window)) {
      return Fail(1400);  // ERROR_INVALID_WINDOW_HANDLE
    }
  }
  Destroy(window);
  return TRUE;
}

// Works on copies taken under the lock and runs the procedures without it, since a WM_DESTROY
// handler may call back into this class. The window stays in the table until its children are
// gone, so they can still reach their parent.
void SimUser::Destroy(HWND window) {
  std::vector<HWND> children;
  std::shared_ptr<SheetState> sheet;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!Alive(window)) {
      return;
    }
    // A copy, because each child removes itself from the parent's list while the loop below runs.
    children = window->children;
    // Windows it owns go with it.
    for (HWND top : top_) {
      if (top->owner == window) {
        children.push_back(top);
      }
    }
    sheet = window->sheet;
  }
  // WM_DESTROY goes to the window first, then to its children and owned windows.
  Deliver(window, WM_DESTROY, 0, 0);
  for (HWND child : children) {
    Destroy(child);
  }
  if (sheet) {
    // A sheet's pages end with it.
    for (HPROPSHEETPAGE page : sheet->pages) {
      DestroyPropertySheetPage(page);
    }
    // The sheet state is shared, so another holder finds an empty list here and not handles of
    // destroyed pages.
    sheet->pages.clear();
  }
  std::lock_guard<std::mutex> lock(mutex_);
  auto &siblings = window->parent && Alive(window->parent) ? window->parent->children : top_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
  // Timers are keyed by a pair that starts with the window. One left behind would name a dead
  // handle.
  for (auto at = timers_.begin(); at != timers_.end();) {
    at = at->first.first == window ? timers_.erase(at) : std::next(at);
  }
  // This frees the object through WindowDelete, so all that reads the window comes before it. The
  // lock also covers the cell's return to the arena, as it covers Allocate in MakeWindow.
  windows_.erase(window);
}

// Only marks and hides the dialog; the window stays alive, with its result still readable, until
// something destroys it.
BOOL SimUser::EndDialog(HWND dialog, INT_PTR result) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Alive(dialog)) {
    return Fail(1400);
  }
  dialog->dialogResult = result;
  dialog->ended = true;
  dialog->style &= ~WS_VISIBLE;
  // A modal loop waiting for a message notices the end (a click of the test driver is
  // sent, not posted as a user's input is).
  MSG wake;
  wake.hwnd = dialog;
  // The queue is that of the dialog's thread, which need not be the one calling.
  ThreadQueue &queue = Queue(dialog->thread);
  queue.posted.push_back(wake);
  queue.changed.notify_all();
  return TRUE;
}

BOOL SimUser::IsWindow(HWND window) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Alive(window)) {
      return TRUE;
    }
  }
  // Another process's window is a window too.
  LRESULT result = 0;
  // The local lock is released by now, so waiting for another process does not block this one's
  // windows.
  DWORD pid = RemoteOwner(window);
  return pid && RemoteMessage(pid, "iswindow", window, 0, 0, 0, result) && result ? TRUE : FALSE;
}

// A child gives its parent, a top-level window its owner, and one with neither gives null.
HWND SimUser::GetParent(HWND window) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Alive(window)) {
    return nullptr;
  }
  return window->parent ? window->parent : window->owner;
}

// Looks at direct children only, and with duplicate ids the one added first wins. The error code
// tells a dead dialog from a missing control.
HWND SimUser::GetDlgItem(HWND dialog, int id) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Alive(dialog)) {
    Fail(1400);
    return nullptr;
  }
  for (HWND child : dialog->children) {
    if (child->id == id) {
      return child;
    }
  }
  Fail(1421);  // ERROR_CONTROL_ID_NOT_FOUND
  return nullptr;
}

int SimUser::GetDlgCtrlID(HWND window) {
  std::lock_guard<std::mutex> lock(mutex_);
  return Alive(window) ? window->id : 0;
}

int SimUser::GetClassNameW(HWND window, LPWSTR buffer, int bufferChars) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Alive(window) || !buffer || bufferChars <= 0) {
    return 0;
  }
  // The buffer size counts the terminator: "Button" into 4 characters gives "But" and returns 3.
  std::size_t n = std::min<std::size_t>(window->className.size(), static_cast<std::size_t>(bufferChars) - 1);
  std::copy_n(window->className.begin(), n, buffer);
  buffer[n] = 0;
  return static_cast<int>(n);
}

// The text travels as a message, so it is stored on the window's own thread by ControlMessage,
// which also tells the parent of an edit about the change.
BOOL SimUser::SetWindowTextW(HWND window, LPCWSTR text) {
  return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int SimUser::GetWindowTextW(HWND window, LPWSTR buffer, int bufferChars) {
  return static_cast<int>(
      SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(bufferChars), reinterpret_cast<LPARAM>(buffer)));
}

int SimUser::GetWindowTextLengthW(HWND window) {
  return static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SimUser::SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SetWindowTextW(item, text) : FALSE;
}

UINT SimUser::GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int bufferChars) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) {
    // The buffer is emptied even on failure, so a caller that ignores the count does not read old
    // contents.
    if (buffer && bufferChars > 0) {
      buffer[0] = 0;
    }
    return 0;
  }
  return static_cast<UINT>(GetWindowTextW(item, buffer, bufferChars));
}

// Zero can be a real value as well as a failure; only the error set by Fail tells them apart.
LONG_PTR SimUser::GetWindowLongPtrW(HWND window, int index) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Alive(window)) {
    Fail(1400);
    return 0;
  }
  switch (index) {
    case GWL_STYLE:
      return static_cast<LONG_PTR>(window->style);
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(window->exStyle);
    case GWLP_USERDATA:
      return window->userData;
    case DWLP_MSGRESULT:
      return window->msgResult;
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(window->subclass ? window->subclass : &BuiltInWindowProc);
    default:
      Fail(ERROR_INVALID_PARAMETER);
      return 0;
  }
}

LONG_PTR SimUser::SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Alive(window)) {
    Fail(1400);
    return 0;
  }
  LONG_PTR previous = 0;
  switch (index) {
    case GWL_STYLE:
      previous = static_cast<LONG_PTR>(window->style);
      window->style = static_cast<DWORD>(value);
      break;
    case GWL_EXSTYLE:
      previous = static_cast<LONG_PTR>(window->exStyle);
      window->exStyle = static_cast<DWORD>(value);
      break;
    case GWLP_USERDATA:
      previous = window->userData;
      window->userData = value;
      break;
    case DWLP_MSGRESULT:
      previous = window->msgResult;
      window->msgResult = value;
      break;
    case GWLP_WNDPROC: {
      // Putting the system's own procedure back ends the subclass.
      previous = reinterpret_cast<LONG_PTR>(window->subclass ? window->subclass : &BuiltInWindowProc);
      auto proc = reinterpret_cast<WNDPROC>(value);
      if (!proc) {
        Fail(ERROR_INVALID_PARAMETER);
        return 0;
      }
      window->subclass = proc == &BuiltInWindowProc ? nullptr : proc;
      break;
    }
    default:
      Fail(ERROR_INVALID_PARAMETER);
      return 0;
  }
  return previous;
}

void SimUser::DropWindowsOf(DWORD thread) {
  // No procedure runs (the thread is gone); the windows and their children go.
  std::vector<HWND> tops;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto &[handle, window] : windows_) {
      // Picks only the roots of the thread's trees: a dialog and its three buttons on one thread
      // give one entry, and the recursion below reaches the buttons.
      if (window->thread == thread && (!window->parent || window->parent->thread != thread)) {
        tops.push_back(handle);
      }
    }
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // Runs under the one lock taken above and must not lock again. Unlike Destroy it sends no
  // WM_DESTROY and does not follow owned windows.
  std::function<void(HWND)> drop = [&](HWND w) {
    if (!Alive(w)) {
      return;
    }
    // Iterates over a copy, since each dropped child erases itself from this list.
    for (HWND child : std::vector<HWND>(w->children)) {
      drop(child);
    }
    auto &siblings = w->parent && Alive(w->parent) ? w->parent->children : top_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
    for (auto at = timers_.begin(); at != timers_.end();) {
      at = at->first.first == w ? timers_.erase(at) : std::next(at);
    }
    windows_.erase(w);
  };
  for (HWND w : tops) {
    drop(w);
  }
}

void WindowDelete::operator()(WindowObject *window) const {
  // The destructor is called by hand because the memory may be an arena cell. When there is no
  // arena, or it does not take the pointer back, the memory goes to the heap.
  window->~WindowObject();
  if (!arena || !arena->Release(window)) {
    ::operator delete(window);
  }
}

std::unique_ptr<IUser> MakeUser(SimContext &ctx) {
  return std::make_unique<SimUser>(ctx);
}

}  // namespace win::sim
