/*
 * Queues modal dialog requests over one shared state and hands each outcome back through a
 * coroutine. A request goes through prepare(), which waits its turn and makes its slot current,
 * then insert(), which puts a ShowPrinterDialog on an overlay, then awaitResult(), which suspends
 * until the slot is completed. Buttons and replacements close a dialog through
 * dismissCurrentDialog(), while abandon() ends a request that could not be shown. A slot can be
 * ended during a wait, so the code after prepare() looks at it again before inserting. Nothing is
 * locked: calls belong on the GUI thread.
 */
#include "mobile_pages/show_mobile_dialog_tips.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "mobile_pages/assistant_window_overlays.h"
#include "mobile_pages/show_printer_dialog.h"
#include "shell/completion.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/overlay_slot.h"

#include <QPointer>

#include <exception>
#include <memory>
#include <vector>

namespace {

constexpr qint64 kReplaceDelayMs = 300;

// While a button's action runs, the waiters of the dialog it closed resume only after
// the action: whoever awaits the result sees what the action did.
struct ResumeHold {
  // Counts nested holds, since an action may itself trigger another dialog's button; the waiters
  // are released when the outermost hold ends.
  int depth = 0;
  std::vector<shell::Completion> held;
};
ResumeHold &resumeHold() {
  static ResumeHold hold;
  return hold;
}

class HoldResumes {
 public:
  HoldResumes() { ++resumeHold().depth; }
  ~HoldResumes() {
    // On confirm, depth rises to 1, the dismissal parks the slot's completion in held, the action
    // runs, and here depth falls to 0 and the waiters resume. A coroutine started by the action is
    // covered only up to its first suspension.
    if (--resumeHold().depth == 0) {
      // Moved to a local first, because a resumed waiter may open a new hold and push to the
      // shared vector while this loop runs.
      auto held = std::move(resumeHold().held);
      for (shell::Completion &done : held) {
        done.complete();
      }
    }
  }
  HoldResumes(const HoldResumes &) = delete;
  HoldResumes &operator=(const HoldResumes &) = delete;
};

// One prepared dialog: its request, the entry that draws it once inserted, and its
// result, completed exactly once.
struct DialogSlot {
  ShowMobileDialogTips request;
  std::unique_ptr<ui_widgets::WindowOverlaySlot> entry;
  // Becomes null when the overlay widget is destroyed; dismissCurrentDialog() tests that before it
  // touches the entry.
  QPointer<QWidget> overlay;
  bool inserted = false;
  bool completed = false;
  MobileDialogResult result = MobileDialogResult::abandoned;
  shell::Completion done;

  void complete(MobileDialogResult value) {
    // The first outcome wins: a slot already ended with cancel stays cancel when abandon() reaches
    // it later.
    if (completed) {
      return;
    }
    completed = true;
    // Set before done is signalled, because awaitResult() reads it on resuming.
    result = value;
    if (resumeHold().depth > 0) {
      resumeHold().held.push_back(done);
    } else {
      done.complete();
    }
  }
};
using SlotPtr = std::shared_ptr<DialogSlot>;

// The dialog service's shared state: the current slot and the chain of preparations.
struct DialogState {
  SlotPtr current;
  // Starts out completed, so the first request has nothing to wait for.
  shell::Completion transition = shell::Completion::completed();
};

DialogState &state() {
  static DialogState s;
  return s;
}

// A request without the callback counts as wanted. prepare() asks first, so an unwanted request
// leaves the dialog on screen alone; the show methods ask again because the answer may change
// during the wait.
bool wanted(const ShowMobileDialogTips &request) {
  return !request.shouldShow || request.shouldShow();
}

void abandon(const SlotPtr &slot) {
  // The slot may have been replaced or dismissed already, and a newer current dialog must stay.
  if (state().current == slot) {
    state().current.reset();
  }
  slot->complete(MobileDialogResult::abandoned);
}

// Waits for the preparation before it, then makes this request's slot current; a
// dialog on screen is closed with cancel first and the new one comes 300 ms later.
QCoro::Task<SlotPtr> prepare(ShowMobileDialogTips request) {
  DialogState &s = state();
  // The tail of the chain is read and replaced with no suspension in between, so requests line up
  // in call order: with A, B and C, B waits for A's completion and C for B's.
  const shell::Completion previous = s.transition;
  shell::Completion mine;
  s.transition = mine;
  std::exception_ptr failure;
  SlotPtr slot;
  try {
    co_await previous;
    if (!wanted(request)) {
      // This slot is completed without becoming current, so the caller skips the insertion and
      // gets abandoned at once.
      slot = std::make_shared<DialogSlot>();
      slot->request = std::move(request);
      slot->complete(MobileDialogResult::abandoned);
    } else {
      if (s.current) {
        // Ends the old slot with cancel and clears current. Later requests still wait on this
        // link, so none of them can take the free place during the delay.
        ShowMobileDialogTips::dismissCurrentDialog();
        co_await core::clock().delay(kReplaceDelayMs);
      }
      slot = std::make_shared<DialogSlot>();
      slot->request = std::move(request);
      s.current = slot;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // Reached on failure too, since requests queued behind this one would otherwise wait for ever;
  // the stored exception goes on to the caller afterwards.
  mine.complete();
  if (failure) {
    std::rethrow_exception(failure);
  }
  co_return slot;
}

ShowPrinterDialog::Content contentOf(const ShowMobileDialogTips &request) {
  ShowPrinterDialog::Content content;
  content.title = request.title;
  content.message = request.message;
  content.confirmText = request.confirmText;
  content.iconType = request.iconType;
  // An absent text gets the translation, but a given empty string is passed on as it is, and
  // ShowPrinterDialog then builds no cancel button.
  content.cancelText = request.cancelText.value_or(i18n::tr(QStringLiteral("DEF_LANG_CANCEL_2")));
  // Each button closes the dialog before its action runs, so the action may open the
  // next dialog at once; the closed dialog's waiters resume after the action.
  content.onConfirm = [action = request.onConfirm] {
    HoldResumes hold;
    ShowMobileDialogTips::dismissCurrentDialog(MobileDialogResult::confirm);
    if (action) {
      action();
    }
  };
  // ShowPrinterDialog creates the middle button when onMiddle is set, so it stays unset unless
  // both parts are there. The action is then known to be callable and needs no test inside the
  // lambda.
  if (request.middleText && request.onMiddle) {
    content.middleText = *request.middleText;
    content.onMiddle = [action = request.onMiddle] {
      HoldResumes hold;
      ShowMobileDialogTips::dismissCurrentDialog(MobileDialogResult::middle);
      action();
    };
  }
  content.onCancel = [action = request.onCancel] {
    HoldResumes hold;
    ShowMobileDialogTips::dismissCurrentDialog(MobileDialogResult::cancel);
    if (action) {
      action();
    }
  };
  return content;
}

void insert(const SlotPtr &slot, QWidget *overlay) {
  // A slot that is no longer current must not appear, or it would be on screen where
  // dismissCurrentDialog() cannot reach it.
  if (!overlay || state().current != slot) {
    abandon(slot);
    return;
  }
  try {
    auto entry = std::make_unique<ui_widgets::WindowOverlaySlot>(overlay);
    entry->showOverlay(std::make_unique<ShowPrinterDialog>(contentOf(slot->request)));
    // Throwing sends a refused entry down the same path as other failures: it is logged and the
    // slot abandoned, so the awaiting caller still resumes.
    if (!entry->isShown()) {
      throw std::runtime_error("the overlay took no entry");
    }
    // The slot takes the entry only once it is shown. On failure the local pointer destroys it and
    // inserted stays false.
    slot->entry = std::move(entry);
    slot->overlay = overlay;
    slot->inserted = true;
  } catch (const std::exception &e) {
    sdk_func::printConsole(QStringLiteral("[ShowMobileDialog] 插入 overlay 失败: ") +
                           QString::fromUtf8(e.what()));
    abandon(slot);
  }
}

// The assistant window's overlay when it is registered and still there.
QWidget *assistantOverlay() {
  auto *overlays = core::ServiceLocator::instance().tryFind<AssistantWindowOverlays>();
  if (!overlays) {
    return nullptr;
  }
  if (overlays->windowOverlay) {
    return overlays->windowOverlay;
  }
  overlays->windowOverlay = nullptr;
  if (overlays->chatWindowOverlay) {
    // Remembered as the window overlay, so the next call finds it at the first test.
    overlays->windowOverlay = overlays->chatWindowOverlay;
    return overlays->windowOverlay;
  }
  overlays->chatWindowOverlay = nullptr;
  return nullptr;
}

// Taking the slot by value keeps it alive while suspended, even after the shared state has dropped
// it.
QCoro::Task<MobileDialogResult> awaitResult(SlotPtr slot) {
  co_await slot->done;
  co_return slot->result;
}

// Sets no actions: these callers learn the choice from the awaited result alone.
ShowMobileDialogTips confirmRequest(QString message, const ShowMobileDialogTips::ConfirmOptions &options) {
  ShowMobileDialogTips request;
  request.title = options.title.value_or(i18n::tr(QStringLiteral("DEF_LANG_WARNING_2")));
  request.message = std::move(message);
  request.confirmText = options.confirmText.value_or(i18n::tr(QStringLiteral("confirm")));
  request.cancelText = options.cancelText;
  request.iconType = options.iconType;
  request.shouldShow = options.shouldShow;
  return request;
}

QCoro::Task<MobileDialogResult> showConfirm(QString message, ShowMobileDialogTips::ConfirmOptions options) {
  ShowMobileDialogTips request = confirmRequest(std::move(message), options);
  if (options.context) {
    co_return co_await ShowMobileDialogTips::showWithContext(std::move(request), options.context);
  }
  co_return co_await ShowMobileDialogTips::show(std::move(request));
}

}  // namespace

QCoro::Task<MobileDialogResult> ShowMobileDialogTips::show(ShowMobileDialogTips request) {
  SlotPtr slot = co_await prepare(std::move(request));
  if (!slot->completed) {
    if (!wanted(slot->request)) {
      abandon(slot);
    } else {
      insert(slot, shell::overlay_host::root());
    }
  }
  co_return co_await awaitResult(slot);
}

QCoro::Task<MobileDialogResult> ShowMobileDialogTips::showWithContext(ShowMobileDialogTips request,
                                                                      QWidget *context) {
  // Guarded before the first suspension, so a screen destroyed while the request waits its turn is
  // noticed below.
  QPointer<QWidget> screen = context;
  SlotPtr slot = co_await prepare(std::move(request));
  if (!slot->completed) {
    // The context is tested only after prepare(), so a dialog that was on screen has by then been
    // closed with cancel even if this request is abandoned.
    if (!wanted(slot->request) || !screen) {
      abandon(slot);
    } else {
      QWidget *overlay = assistantOverlay();
      if (!overlay) {
        overlay = screen->window();
      }
      if (!overlay) {
        overlay = shell::overlay_host::root();
      }
      insert(slot, overlay);
    }
  }
  co_return co_await awaitResult(slot);
}

void ShowMobileDialogTips::dismissCurrentDialog(MobileDialogResult result) {
  // Current is cleared before anything is hidden or completed, so code that runs as a result sees
  // no current dialog and a nested call returns early. The local pointer keeps the slot alive to
  // the end.
  SlotPtr slot = std::exchange(state().current, nullptr);
  if (!slot) {
    return;
  }
  if (slot->inserted) {
    slot->inserted = false;
    if (!slot->overlay) {
      sdk_func::printConsole(QStringLiteral("[ShowMobileDialog] 移除 overlay 失败(Overlay 可能已销毁): ") +
                             QStringLiteral("the overlay was destroyed"));
    } else {
      try {
        slot->entry->hideOverlay();
      } catch (const std::exception &e) {
        sdk_func::printConsole(QStringLiteral("[ShowMobileDialog] 移除 overlay 失败(Overlay 可能已销毁): ") +
                               QString::fromUtf8(e.what()));
      }
    }
    slot->entry.reset();
  }
  // Runs whether or not the overlay could be removed, and also for a slot that was never inserted,
  // so its waiters are released with this result.
  slot->complete(result);
}

QCoro::Task<bool> ShowMobileDialogTips::confirm(QString message, ConfirmOptions options) {
  const MobileDialogResult result = co_await showConfirm(std::move(message), std::move(options));
  co_return result == MobileDialogResult::confirm;
}

QCoro::Task<std::optional<bool>> ShowMobileDialogTips::confirmOrNull(QString message,
                                                                     ConfirmOptions options) {
  const MobileDialogResult result = co_await showConfirm(std::move(message), std::move(options));
  // Kept apart from false, which covers both cancel and middle; confirm() folds all three into
  // false.
  if (result == MobileDialogResult::abandoned) {
    co_return std::nullopt;
  }
  co_return result == MobileDialogResult::confirm;
}

QCoro::Task<MobileDialogResult> ShowMobileDialogTips::showWarningDialog(QString confirmText, QString message,
                                                                        Action onConfirm, Action onCancel,
                                                                        std::function<bool()> shouldShow) {
  ShowMobileDialogTips request;
  request.title = i18n::tr(QStringLiteral("DEF_LANG_WARNING_2"));
  request.message = std::move(message);
  request.confirmText = std::move(confirmText);
  request.onConfirm = std::move(onConfirm);
  request.onCancel = std::move(onCancel);
  request.iconType = DialogIconType::warning;
  request.shouldShow = std::move(shouldShow);
  co_return co_await show(std::move(request));
}

// No cancel action is set, yet the cancel button still appears with its default text and just
// closes the dialog.
QCoro::Task<MobileDialogResult> ShowMobileDialogTips::showInfoDialog(QString confirmText, QString message,
                                                                     QWidget *context, Action onConfirm) {
  ShowMobileDialogTips request;
  request.title = i18n::tr(QStringLiteral("DEF_LANG_DEVICES_INFO"));
  request.message = std::move(message);
  request.confirmText = std::move(confirmText);
  request.onConfirm = std::move(onConfirm);
  request.iconType = DialogIconType::info;
  co_return co_await showWithContext(std::move(request), context);
}

QCoro::Task<MobileDialogResult> ShowMobileDialogTips::showErrorDialog(QString confirmText, QString message,
                                                                      QWidget *context, Action onConfirm) {
  ShowMobileDialogTips request;
  request.title = i18n::tr(QStringLiteral("error"));
  request.message = std::move(message);
  request.confirmText = std::move(confirmText);
  request.onConfirm = std::move(onConfirm);
  request.iconType = DialogIconType::error;
  co_return co_await showWithContext(std::move(request), context);
}

QWidget *ShowMobileDialogTips::shownDialog() {
  const SlotPtr &slot = state().current;
  return slot && slot->inserted && slot->entry ? slot->entry->element() : nullptr;
}

// True as soon as prepare() has set the slot, when shownDialog() may still be null. During the
// replacement delay it is false, and a dismissal then does not stop the pending request.
bool ShowMobileDialogTips::hasCurrentDialog() {
  return state().current != nullptr;
}
