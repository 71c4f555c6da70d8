// The simulated window area: the window tree, the queues and the message paths.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <new>

#include <unistd.h>

#include "platform/linux/sim_ui.h"
#include "platform/linux/sim_user_internal.h"
#include "platform/win_strings.h"

namespace win::sim {
namespace {

// Real pause of a thread that waits for a message (the platform clock decides time-outs).
constexpr int kUserPauseMs = 10;

// A thread of this process that has ended (its windows cannot answer any more).
bool ThreadGone(DWORD thread) {
  return ::access(("/proc/self/task/" + std::to_string(thread)).c_str(), F_OK) != 0;
}

// What GWLP_WNDPROC gives for a window nobody has subclassed: the system's procedure.
LRESULT CORVANE_CALLBACK BuiltInWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return window && window->user ? window->user->DeliverBuiltIn(window, message, wParam, lParam) : 0;
}

}  // namespace

SimUser::SimUser(SimContext &ctx) : ctx_(ctx) {
  auto font = std::make_unique<GdiObject>();
  font->face = u"MS Shell Dlg";
  font->height = 13;
  dialogFont_ = font.get();
  gdi_.push_back(std::move(font));
}

SimUser::~SimUser() {
  StopServer();
}

DWORD SimUser::ThisThread() {
  return ctx_.system->kernel().GetCurrentThreadId();
}

bool SimUser::Alive(HWND window) {
  return window && windows_.count(window);
}

ThreadQueue &SimUser::Queue(DWORD thread) {
  return queues_[thread];
}

HWND SimUser::MakeWindow(HWND parent, std::u16string className, std::u16string text, DWORD style,
                         DWORD exStyle, int id, RECT rect) {
  void *cell = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!arena_.IsOpen()) {
      arena_.Open(ctx_.root, sizeof(WindowObject));
    }
    cell = arena_.Allocate();
  }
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
  window->client = RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top};
  window->font = dialogFont_;
  HWND handle = window.get();
  {
    std::lock_guard<std::mutex> server(serverMutex_);
    StartServer();
  }
  std::lock_guard<std::mutex> lock(mutex_);
  windows_.emplace(handle, std::move(window));
  if (parent && Alive(parent)) {
    parent->children.push_back(handle);
  } else {
    top_.push_back(handle);
  }
  return handle;
}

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

void SimUser::Destroy(HWND window) {
  std::vector<HWND> children;
  std::shared_ptr<SheetState> sheet;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!Alive(window)) {
      return;
    }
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
    sheet->pages.clear();
  }
  std::lock_guard<std::mutex> lock(mutex_);
  auto &siblings = window->parent && Alive(window->parent) ? window->parent->children : top_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
  for (auto at = timers_.begin(); at != timers_.end();) {
    at = at->first.first == window ? timers_.erase(at) : std::next(at);
  }
  windows_.erase(window);
}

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
  DWORD pid = RemoteOwner(window);
  return pid && RemoteMessage(pid, "iswindow", window, 0, 0, 0, result) && result ? TRUE : FALSE;
}

HWND SimUser::GetParent(HWND window) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Alive(window)) {
    return nullptr;
  }
  return window->parent ? window->parent : window->owner;
}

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
  std::size_t n = std::min<std::size_t>(window->className.size(), static_cast<std::size_t>(bufferChars) - 1);
  std::copy_n(window->className.begin(), n, buffer);
  buffer[n] = 0;
  return static_cast<int>(n);
}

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
    if (buffer && bufferChars > 0) {
      buffer[0] = 0;
    }
    return 0;
  }
  return static_cast<UINT>(GetWindowTextW(item, buffer, bufferChars));
}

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

// The window's procedure: the program's subclass when it set one, else the system's.
LRESULT SimUser::Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC subclass = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!Alive(window)) {
      return 0;
    }
    subclass = window->subclass;
  }
  return subclass ? subclass(window, message, wParam, lParam)
                  : DeliverBuiltIn(window, message, wParam, lParam);
}

LRESULT SimUser::CallWindowProcW(WNDPROC previous, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!previous) {
    return 0;
  }
  return previous(window, message, wParam, lParam);
}

BOOL SimUser::IsDialogMessageW(HWND, MSG *) {
  return FALSE;  // no keyboard here: the test driver acts on the controls themselves
}

BOOL SimUser::TranslateMessage(const MSG *) {
  return FALSE;
}

// A dialog's own procedure first, then the sheet's, the control's or the dialog's
// default behaviour.
LRESULT SimUser::DeliverBuiltIn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DLGPROC proc = nullptr;
  bool sheet = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!Alive(window)) {
      return 0;
    }
    proc = window->dialogProc;
    sheet = window->sheet != nullptr;
  }
  if (proc) {
    INT_PTR done = proc(window, message, wParam, lParam);
    if (done) {
      // A dialog procedure answers through DWLP_MSGRESULT, except for the messages
      // whose result is the return value itself.
      if (message == WM_INITDIALOG) {
        return done;
      }
      std::lock_guard<std::mutex> lock(mutex_);
      return Alive(window) ? window->msgResult : 0;
    }
  }
  bool handled = false;
  if (sheet) {
    LRESULT result = SheetMessage(window, message, wParam, lParam, handled);
    if (handled) {
      return result;
    }
  }
  LRESULT result = ControlMessage(window, message, wParam, lParam, handled);
  return handled ? result : 0;
}

LRESULT SimUser::SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const DWORD self = ThisThread();
  auto sent = std::make_shared<SentMessage>();
  DWORD owner = 0;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!Alive(window)) {
      lock.unlock();
      LRESULT result = 0;
      if (DWORD pid = RemoteOwner(window);
          pid && RemoteMessage(pid, "send", window, message, wParam, lParam, result)) {
        return result;
      }
      Fail(1400);
      return 0;
    }
    owner = window->thread;
    if (owner != self) {
      sent->window = window;
      sent->message = message;
      sent->wParam = wParam;
      sent->lParam = lParam;
      sent->sender = self;
      ThreadQueue &queue = Queue(owner);
      queue.sent.push_back(sent);
      queue.changed.notify_all();
    }
  }
  if (owner == self) {
    return Deliver(window, message, wParam, lParam);
  }
  // The sender blocks until the owner has run the message, handling what is sent to it.
  std::shared_ptr<IClock> clock = ctx_.ClockPtr();
  const ULONGLONG start = clock->GetTickCount64();
  bool reported = false;
  for (;;) {
    RunSentMessages();
    std::unique_lock<std::mutex> lock(mutex_);
    if (sent->done) {
      return sent->result;
    }
    if (!Alive(window)) {
      return 0;
    }
    Queue(self).changed.wait_for(lock, std::chrono::milliseconds(kUserPauseMs));
    if (sent->done) {
      return sent->result;
    }
    if (ThreadGone(owner)) {
      // As on Windows, a thread's windows end with it: the send fails.
      lock.unlock();
      DropWindowsOf(owner);
      Fail(1400);
      return 0;
    }
    ULONGLONG waited = clock->GetTickCount64() - start;
    if (!reported && waited >= kDeadlockReportMs) {
      bool inKernelWait = false;
      {
        std::lock_guard<std::mutex> waits(ctx_.kernelWaitMutex);
        inKernelWait = ctx_.threadsInKernelWait.count(owner) != 0;
      }
      if (inKernelWait) {
        reported = true;
        lock.unlock();
        ReportDeadlock(*sent, owner, waited);
      }
    }
  }
}

void SimUser::ReportDeadlock(const SentMessage &sent, DWORD owner, ULONGLONG waited) {
  std::string line = "{\"sender\":" + std::to_string(sent.sender) + ",\"owner\":" + std::to_string(owner) +
                     ",\"window\":" + std::to_string(reinterpret_cast<std::uintptr_t>(sent.window)) +
                     ",\"message\":" + std::to_string(sent.message) +
                     ",\"waitedMs\":" + std::to_string(waited) +
                     ",\"text\":\"SendMessageW waits on a thread blocked in a kernel wait\"}\n";
  MakeDirs(ctx_.root + "/ui");
  std::ofstream out(ctx_.root + "/ui/deadlock.log", std::ios::app);
  out << line;
}

bool SimUser::RunSentMessages() {
  const DWORD self = ThisThread();
  bool any = false;
  for (;;) {
    std::shared_ptr<SentMessage> sent;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ThreadQueue &queue = Queue(self);
      if (queue.sent.empty()) {
        return any;
      }
      sent = queue.sent.front();
      queue.sent.pop_front();
    }
    any = true;
    LRESULT result = Deliver(sent->window, sent->message, sent->wParam, sent->lParam);
    std::lock_guard<std::mutex> lock(mutex_);
    sent->result = result;
    sent->done = true;
    Queue(sent->sender).changed.notify_all();
  }
}

BOOL SimUser::PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!Alive(window)) {
    lock.unlock();
    LRESULT result = 0;
    if (DWORD pid = RemoteOwner(window);
        pid && RemoteMessage(pid, "post", window, message, wParam, lParam, result)) {
      return result ? TRUE : FALSE;
    }
    return Fail(1400);
  }
  MSG msg;
  msg.hwnd = window;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.time = static_cast<DWORD>(ctx_.Clock().GetTickCount64());
  ThreadQueue &queue = Queue(window->thread);
  queue.posted.push_back(msg);
  queue.changed.notify_all();
  return TRUE;
}

BOOL SimUser::PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  std::lock_guard<std::mutex> lock(mutex_);
  MSG msg;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.time = static_cast<DWORD>(ctx_.Clock().GetTickCount64());
  ThreadQueue &queue = Queue(threadId);
  queue.posted.push_back(msg);
  queue.changed.notify_all();
  return TRUE;
}

void SimUser::PostQuitMessage(int exitCode) {
  std::lock_guard<std::mutex> lock(mutex_);
  ThreadQueue &queue = Queue(ThisThread());
  queue.quit = true;
  queue.quitCode = exitCode;
  queue.changed.notify_all();
}

bool SimUser::TakeMessage(MSG *message, HWND window, UINT filterMin, UINT filterMax, bool remove) {
  const DWORD self = ThisThread();
  auto fits = [&](const MSG &m) {
    bool forWindow = !window || m.hwnd == window;
    bool inRange = (filterMin == 0 && filterMax == 0) || (m.message >= filterMin && m.message <= filterMax);
    return forWindow && inRange;
  };
  std::lock_guard<std::mutex> lock(mutex_);
  ThreadQueue &queue = Queue(self);
  for (auto at = queue.posted.begin(); at != queue.posted.end(); ++at) {
    if (fits(*at)) {
      *message = *at;
      if (remove) {
        queue.posted.erase(at);
      }
      return true;
    }
  }
  if (queue.quit) {
    MSG quit;
    quit.message = WM_QUIT;
    quit.wParam = static_cast<WPARAM>(queue.quitCode);
    if (fits(quit)) {
      *message = quit;
      if (remove) {
        queue.quit = false;
      }
      return true;
    }
  }
  // Timers come when nothing else is there, one WM_TIMER however much time has passed.
  const ULONGLONG now = ctx_.Clock().GetTickCount64();
  for (auto &[key, timer] : timers_) {
    HWND owner = key.first;
    if (!Alive(owner) || owner->thread != self || now < timer.due) {
      continue;
    }
    MSG tick;
    tick.hwnd = owner;
    tick.message = WM_TIMER;
    tick.wParam = key.second;
    tick.lParam = reinterpret_cast<LPARAM>(timer.proc);
    tick.time = static_cast<DWORD>(now);
    if (fits(tick)) {
      *message = tick;
      if (remove) {
        timer.due = now + timer.elapse;
      }
      return true;
    }
  }
  return false;
}

BOOL SimUser::PeekMessageW(MSG *message, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
  if (!message) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  RunSentMessages();
  return TakeMessage(message, window, filterMin, filterMax, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL SimUser::GetMessageW(MSG *message, HWND window, UINT filterMin, UINT filterMax) {
  if (!message) {
    Fail(ERROR_INVALID_PARAMETER);
    return -1;
  }
  const DWORD self = ThisThread();
  for (;;) {
    RunSentMessages();
    if (TakeMessage(message, window, filterMin, filterMax, true)) {
      return message->message == WM_QUIT ? FALSE : TRUE;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    ThreadQueue &queue = Queue(self);
    if (queue.sent.empty()) {
      queue.changed.wait_for(lock, std::chrono::milliseconds(kUserPauseMs));
    }
  }
}

LRESULT SimUser::Input(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const DWORD self = ThisThread();
  auto input = std::make_shared<SimInput>();
  input->message = message;
  input->wParam = wParam;
  input->lParam = lParam;
  DWORD owner = 0;
  int depth = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!Alive(window)) {
      return 0;
    }
    owner = window->thread;
    depth = modalDepth_[owner];
    if (owner != self) {
      inputs_.push_back(input);
    }
  }
  if (owner == self) {
    return Deliver(window, message, wParam, lParam);
  }
  PostMessageW(window, kSimUserInput, 0, reinterpret_cast<LPARAM>(input.get()));
  for (;;) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (input->done || !Alive(window) || modalDepth_[owner] > depth) {
      return input->result;
    }
    Queue(self).changed.wait_for(lock, std::chrono::milliseconds(kUserPauseMs));
    if (ThreadGone(owner)) {
      lock.unlock();
      DropWindowsOf(owner);
      return 0;
    }
  }
}

LRESULT SimUser::DispatchMessageW(const MSG *message) {
  if (!message || !message->hwnd) {
    return 0;
  }
  if (message->message == kSimUserInput) {
    std::shared_ptr<SimInput> input;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto at = std::find_if(inputs_.begin(), inputs_.end(), [&](const auto &i) {
        return reinterpret_cast<LPARAM>(i.get()) == message->lParam;
      });
      if (at == inputs_.end()) {
        return 0;  // not the driver's
      }
      input = *at;
      inputs_.erase(at);
    }
    LRESULT result = Deliver(message->hwnd, input->message, input->wParam, input->lParam);
    std::lock_guard<std::mutex> lock(mutex_);
    input->result = result;
    input->done = true;
    for (auto &[thread, queue] : queues_) {
      queue.changed.notify_all();
    }
    return 0;
  }
  if (message->message == WM_TIMER && message->lParam) {
    reinterpret_cast<TIMERPROC>(message->lParam)(message->hwnd, WM_TIMER, message->wParam, message->time);
    return 0;
  }
  return Deliver(message->hwnd, message->message, message->wParam, message->lParam);
}

DWORD SimUser::MsgWaitForMultipleObjects(DWORD count, const HANDLE *handles, BOOL waitAll, DWORD milliseconds,
                                         DWORD) {
  if (count && !handles) {
    return Fail(ERROR_INVALID_PARAMETER), WAIT_FAILED;
  }
  const DWORD self = ThisThread();
  IKernel &kernel = ctx_.system->kernel();
  return ctx_.WaitLoop(
      milliseconds,
      [&]() -> DWORD {
        // Messages sent by other threads run here, as they do in a real wait of this kind.
        RunSentMessages();
        bool all = count > 0;
        for (DWORD i = 0; i < count; ++i) {
          DWORD r = kernel.WaitForSingleObject(handles[i], 0);
          if (r == WAIT_FAILED) {
            return WAIT_FAILED;
          }
          if (r != WAIT_TIMEOUT && !waitAll) {
            return WAIT_OBJECT_0 + i;
          }
          all = all && r != WAIT_TIMEOUT;
        }
        if (waitAll && all) {
          return WAIT_OBJECT_0;
        }
        MSG peek;
        if (TakeMessage(&peek, nullptr, 0, 0, false)) {
          return WAIT_OBJECT_0 + count;
        }
        return WAIT_TIMEOUT;
      },
      [&](DWORD step) {
        std::unique_lock<std::mutex> lock(mutex_);
        ThreadQueue &queue = Queue(self);
        if (queue.posted.empty() && queue.sent.empty()) {
          queue.changed.wait_for(lock, std::chrono::milliseconds(std::min<DWORD>(step, kUserPauseMs)));
        }
      });
}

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
  return window ? TRUE : FALSE;
}

BOOL SimUser::IsWindowEnabled(HWND window) {
  std::lock_guard<std::mutex> lock(mutex_);
  return Alive(window) && !(window->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL SimUser::SetWindowPos(HWND window, HWND, int x, int y, int cx, int cy, UINT flags) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Alive(window)) {
    return Fail(1400);
  }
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
  if (!GetWindowRect(window, &screen)) {
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  point->x -= screen.left + window->clientOffset.x;
  point->y -= screen.top + window->clientOffset.y;
  return TRUE;
}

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
    std::vector<HWND> stack(parent->children.rbegin(), parent->children.rend());
    while (!stack.empty()) {
      HWND w = stack.back();
      stack.pop_back();
      all.push_back(w);
      stack.insert(stack.end(), w->children.rbegin(), w->children.rend());
    }
  }
  for (HWND w : all) {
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
  return at != keys_.end() && at->second ? static_cast<short>(0x8000) : 0;
}

void SimUser::SetKeyDown(int virtualKey, bool down) {
  std::lock_guard<std::mutex> lock(mutex_);
  keys_[virtualKey] = down;
}

bool SimUser::BitmapOf(HGDIOBJ object, std::vector<BYTE> &dib, LONG &width, LONG &height) {
  std::lock_guard<std::mutex> lock(mutex_);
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
  out = *window;
  return true;
}

HDC SimUser::GetDC(HWND window) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto dc = std::make_unique<GdiObject>();
  dc->isDc = true;
  dc->window = window;
  dc->selected = Alive(window) && window->font ? window->font : dialogFont_;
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
  if (!known(dc) || !dc->isDc || !known(object) || object->isDc) {
    return nullptr;
  }
  HGDIOBJ previous = dc->selected;
  dc->selected = object;
  return previous;
}

BOOL SimUser::DeleteObject(HGDIOBJ object) {
  std::lock_guard<std::mutex> lock(mutex_);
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
  if (at == gdi_.end() || !dc->isDc || !size || length < 0 || (length && !text)) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  *size = TextExtent(dc->selected ? *dc->selected : *dialogFont_,
                     std::u16string_view(text ? text : u"", static_cast<std::size_t>(length)));
  return TRUE;
}

void SimUser::DropWindowsOf(DWORD thread) {
  // No procedure runs (the thread is gone); the windows and their children go.
  std::vector<HWND> tops;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto &[handle, window] : windows_) {
      if (window->thread == thread && (!window->parent || window->parent->thread != thread)) {
        tops.push_back(handle);
      }
    }
  }
  std::lock_guard<std::mutex> lock(mutex_);
  std::function<void(HWND)> drop = [&](HWND w) {
    if (!Alive(w)) {
      return;
    }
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
  window->~WindowObject();
  if (!arena || !arena->Release(window)) {
    ::operator delete(window);
  }
}

DWORD SimUser::RemoteOwner(HWND window) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!window || Alive(window) || arena_.Holds(reinterpret_cast<std::uintptr_t>(window))) {
      return 0;
    }
  }
  DWORD pid = WindowArena::OwnerOf(ctx_.root, reinterpret_cast<std::uintptr_t>(window));
  return pid == static_cast<DWORD>(::getpid()) ? 0 : pid;
}

bool SimUser::RemoteMessage(DWORD pid, const char *how, HWND window, UINT message, WPARAM wParam,
                            LPARAM lParam, LRESULT &result) {
  // Numbers only: a pointer in wParam or lParam means nothing in the other process.
  std::string request = std::string(how) + " " + std::to_string(reinterpret_cast<std::uintptr_t>(window)) +
                        " " + std::to_string(message) + " " + std::to_string(wParam) + " " +
                        std::to_string(lParam);
  std::string answer, error;
  if (!SendUiRequest(ctx_.root, pid, request, answer, error) || answer.rfind("error", 0) == 0) {
    return false;
  }
  result = static_cast<LRESULT>(std::strtoll(answer.c_str(), nullptr, 10));
  return true;
}

std::unique_ptr<IUser> MakeUser(SimContext &ctx) {
  return std::make_unique<SimUser>(ctx);
}

}  // namespace win::sim
