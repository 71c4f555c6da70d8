// The simulated window area's message paths: sending, posting, the queues, the test
// driver's input and waiting for messages, within this process and to another.
#include <algorithm>
#include <fstream>

#include <unistd.h>

#include "platform/linux/sim_ui.h"
#include "platform/linux/sim_user_internal.h"

namespace win::sim {
namespace {

// Real pause of a thread that waits for a message (the platform clock decides time-outs).
constexpr int kUserPauseMs = 10;

// A thread of this process that has ended (its windows cannot answer any more).
bool ThreadGone(DWORD thread) {
  // Linux lists the live threads of a process under /proc/self/task by thread id, so a missing
  // entry means the thread has ended. The id must belong to a thread of this process.
  return ::access(("/proc/self/task/" + std::to_string(thread)).c_str(), F_OK) != 0;
}

}  // namespace

// The window's procedure: the program's subclass when it set one, else the system's.
LRESULT SimUser::Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC subclass = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!Alive(window)) {
      return 0;
    }
    // The pointer is copied under the lock and called after it is released. Procedures call back
    // into methods that take mutex_, which is not recursive, so a call made under the lock would
    // block on itself.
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
    // Zero from the dialog procedure means it left the message alone, and the default behaviour
    // below gets its turn.
    if (done) {
      // A dialog procedure answers through DWLP_MSGRESULT, except for the messages
      // whose result is the return value itself.
      if (message == WM_INITDIALOG) {
        return done;
      }
      std::lock_guard<std::mutex> lock(mutex_);
      // The procedure may have destroyed its own window, so it must be found alive again before
      // msgResult is read from it.
      return Alive(window) ? window->msgResult : 0;
    }
  }
  bool handled = false;
  if (sheet) {
    // SheetMessage clears handled for messages it does not know. Those go on to ControlMessage
    // like the messages of any other window.
    LRESULT result = SheetMessage(window, message, wParam, lParam, handled);
    if (handled) {
      return result;
    }
  }
  LRESULT result = ControlMessage(window, message, wParam, lParam, handled);
  return handled ? result : 0;
}

// Takes one of three paths: a window of this thread is called directly, a window of another thread
// gets the message through its queue while the sender waits, and a window not alive here is looked
// for in another process.
LRESULT SimUser::SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const DWORD self = ThisThread();
  // Shared between the sender and the owner's queue, because the sender can give up first, for
  // example when the window dies, while the queue still holds the record.
  auto sent = std::make_shared<SentMessage>();
  DWORD owner = 0;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!Alive(window)) {
      // RemoteOwner locks mutex_ itself, so the lock has to go first.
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
    // Two threads that send to each other at the same time would both wait for good if the sender
    // did not run its own incoming messages on each pass.
    RunSentMessages();
    std::unique_lock<std::mutex> lock(mutex_);
    // Tested before Alive, so that a message which destroys its own window still gives the sender
    // its result.
    if (sent->done) {
      return sent->result;
    }
    if (!Alive(window)) {
      return 0;
    }
    // RunSentMessages notifies the sender's queue, not the owner's. The wait is bounded so that a
    // dead window or an ended thread is noticed without a notification.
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
    // Written at most once per send, and the send goes on waiting afterwards. While the owner is
    // not in a kernel wait, the test is repeated on each pass.
    if (!reported && waited >= kDeadlockReportMs) {
      bool inKernelWait = false;
      {
        // Taken while mutex_ is held. Code that needs both locks must keep this order, mutex_
        // first, or two threads can block each other.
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
  // One JSON object per line, with the window as a decimal number. The values are all numbers and
  // the text is fixed, so nothing needs escaping.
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
      // Removed before delivery, since the procedure may send or wait itself and so enter this
      // method again; the nested call must not run the same message twice.
      queue.sent.pop_front();
    }
    any = true;
    LRESULT result = Deliver(sent->window, sent->message, sent->wParam, sent->lParam);
    std::lock_guard<std::mutex> lock(mutex_);
    // Result and done change under the lock the sender reads them with, so done is not seen
    // without its result.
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
      // The answer of the other process decides: nonzero is TRUE. A request that fails altogether
      // ends in Fail, as for an unknown window.
      return result ? TRUE : FALSE;
    }
    return Fail(1400);
  }
  MSG msg;
  msg.hwnd = window;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  // Cut to 32 bits, so the time starts again from 0 after about 49.7 days of ticks.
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
  // Kept as a flag, not queued, so that TakeMessage can give out fitting posted messages first. A
  // second call before WM_QUIT is taken replaces the exit code.
  queue.quit = true;
  queue.quitCode = exitCode;
  queue.changed.notify_all();
}

// Looks at posted messages, then the quit flag, then timers. Sent messages are not seen here, so
// callers run RunSentMessages first.
bool SimUser::TakeMessage(MSG *message, HWND window, UINT filterMin, UINT filterMax, bool remove) {
  const DWORD self = ThisThread();
  auto fits = [&](const MSG &m) {
    bool forWindow = !window || m.hwnd == window;
    // Both bounds 0 lets everything through; otherwise the range includes both ends, so 0x100 to
    // 0x108 takes 0x108 but not 0x109.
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
        // Counted from now, not from the missed due time: a timer of 100 ms due at 1000 and taken
        // at 1350 is next due at 1450. A tick that is only peeked at stays due.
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
  // Runs on each peek, even one that finds nothing, so a thread that only polls still answers its
  // senders.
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
    // A message sent after RunSentMessages returned has already given its notification, so the
    // queue is checked again under the lock. The short wait also lets timers come due, as no
    // notification announces them.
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
    // Remembered before the input goes out. If it opens a modal loop, delivery does not end until
    // that loop does; a depth rising from 0 to 1 tells the driver to go on and act on the new
    // dialog.
    depth = modalDepth_[owner];
    if (owner != self) {
      // The list keeps the record alive while only its address travels in the posted message, and
      // lets DispatchMessageW recognise that address.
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
        // Addresses are compared without following lParam, so a message with an unknown value is
        // dropped unread.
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
    // No lookup is made of which thread waits for this input, so all queues are woken.
    for (auto &[thread, queue] : queues_) {
      queue.changed.notify_all();
    }
    return 0;
  }
  // TakeMessage puts the timer's procedure in lParam. With one, the window is passed over; with
  // null, WM_TIMER goes to the window.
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
        // False without handles, so waitAll with a count of 0 does not succeed at once and a
        // message can still end the wait.
        bool all = count > 0;
        for (DWORD i = 0; i < count; ++i) {
          DWORD r = kernel.WaitForSingleObject(handles[i], 0);
          if (r == WAIT_FAILED) {
            return WAIT_FAILED;
          }
          if (r != WAIT_TIMEOUT && !waitAll) {
            // The lowest ready index wins: with handles 1 and 2 of three ready, the result is
            // WAIT_OBJECT_0 + 1 and handle 2 is not polled.
            return WAIT_OBJECT_0 + i;
          }
          all = all && r != WAIT_TIMEOUT;
        }
        if (waitAll && all) {
          return WAIT_OBJECT_0;
        }
        MSG peek;
        // The message stays in place for the caller to take. It ends the wait even under waitAll
        // with handles still unsignalled; for two handles the result is WAIT_OBJECT_0 + 2.
        if (TakeMessage(&peek, nullptr, 0, 0, false)) {
          return WAIT_OBJECT_0 + count;
        }
        return WAIT_TIMEOUT;
      },
      [&](DWORD step) {
        std::unique_lock<std::mutex> lock(mutex_);
        ThreadQueue &queue = Queue(self);
        if (queue.posted.empty() && queue.sent.empty()) {
          // Kept short so the handles are polled again soon: a step of 500 waits 10 ms, a step of
          // 4 waits 4 ms.
          queue.changed.wait_for(lock, std::chrono::milliseconds(std::min<DWORD>(step, kUserPauseMs)));
        }
      });
}

DWORD SimUser::RemoteOwner(HWND window) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // An address in this process's own arena belongs to a window that has died here, so no other
    // process is asked about it.
    if (!window || Alive(window) || arena_.Holds(reinterpret_cast<std::uintptr_t>(window))) {
      return 0;
    }
  }
  DWORD pid = WindowArena::OwnerOf(ctx_.root, reinterpret_cast<std::uintptr_t>(window));
  return pid == static_cast<DWORD>(::getpid()) ? 0 : pid;
}

// The request is one line of words: sending message 16 to window 4096 with both parameters 0 gives
// "send 4096 16 0 0". False means no usable answer, and result is then left as it was.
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

}  // namespace win::sim
