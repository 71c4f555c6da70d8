#include "mobile_label_editor_pages/chrome/mobile_editor_exit.h"

#include "core/clock.h"
#include "i18n/app_localization.h"
#include "mobile_label_editor/drafts/label_draft_store.h"
#include "mobile_label_editor/mobile_editor_screen.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/toast_manager.h"

#include <nlohmann/json.hpp>

#include <coroutine>

namespace mobile_editor_app_bar {

namespace {
using Controller = MobileLabelContentEditorController;

// co_await EndOfFrame{scheduler}: resumes at the end of the current frame (at once
// without a scheduler). It holds a plain pointer: the caller keeps the scheduler alive,
// and an awaiter without a destructor is safe from compilers that destroy co_await
// temporaries twice.
struct EndOfFrame {
  FrameScheduler *scheduler;
  bool await_ready() const noexcept { return !scheduler; }
  void await_suspend(std::coroutine_handle<> handle) {
    scheduler->endOfFrame([handle] { handle.resume(); });
    scheduler->requestFrame();
  }
  void await_resume() const noexcept {}
};

void showSaveFailed() {
  ToastManager::instance().showError(i18n::tr(QStringLiteral("saveFail")));
}
}  // namespace

QCoro::Task<> popConfirmedEditorRoute(EditorRoute route, QPointer<Controller> controller) {
  if (controller && controller->hasTextInputFocus()) {
    co_await core::clock().delay(kKeyboardCloseWaitMs);
  }
  if (!route.context || !controller || controller->isDisposed) {
    co_return;
  }
  controller->setSnappingLines({});
  controller->setIsPoppingEditorRoute(true);
  const std::shared_ptr<FrameScheduler> scheduler = controller->frameScheduler;
  co_await EndOfFrame{scheduler.get()};
  if (route.context && controller && !controller->isDisposed && route.pop) {
    route.pop();
  }
}

QCoro::Task<> requestEditorRouteExit(EditorRoute route, QPointer<Controller> controller) {
  if (!controller || controller->isHandlingExitRequest || controller->isPoppingEditorRoute() ||
      controller->isDisposed) {
    co_return;
  }
  controller->isHandlingExitRequest = true;
  const auto release = [&controller] {
    if (controller && !controller->isPoppingEditorRoute()) {
      controller->isHandlingExitRequest = false;
    }
  };
  try {
    if (controller->focusWatcher) {
      controller->focusWatcher->unfocus();
    }
    const bool confirmed = co_await confirmExitEditor(controller, route.context);
    if (confirmed && route.context) {
      co_await popConfirmedEditorRoute(route, controller);
    }
  } catch (...) {
    release();
    throw;
  }
  release();
}

QCoro::Task<bool> confirmExitEditor(QPointer<Controller> controller, QWidget *context) {
  if (!controller) {
    co_return false;
  }
  auto &store = InMemoryLabelDraftStore::instance();
  QPointer<InMemoryLabelDraftStore> storeAlive(&store);
  if (!controller->hasUnsavedChanges()) {
    co_return true;
  }
  ShowMobileDialogTips request;
  request.title = i18n::tr(QStringLiteral("DEF_LANG_WARNING_2"));
  request.message = i18n::tr(QStringLiteral("discardUnsavedChange"));
  request.confirmText = i18n::tr(QStringLiteral("DEF_LANG_SAVE"));
  request.middleText = i18n::tr(QStringLiteral("noButton"));
  request.onMiddle = [] {};
  request.iconType = DialogIconType::warning;
  const MobileDialogResult result =
      co_await ShowMobileDialogTips::showWithContext(std::move(request), context);
  if (!controller || !storeAlive) {
    co_return false;
  }
  if (result == MobileDialogResult::confirm) {
    controller->cancelPendingRecoverySnapshot();
    const auto snapshot = std::make_shared<const nlohmann::ordered_json>(controller->createContentSnapshot());
    store.saveContentSnapshot(*snapshot);
    const bool written = co_await store.flushNow();
    if (!controller) {
      co_return false;
    }
    if (!written) {
      showSaveFailed();
      co_return false;
    }
    controller->markContentSnapshotCommitted(snapshot);
    controller->setHasUnsavedChanges(false);
    co_return true;
  }
  if (result == MobileDialogResult::middle) {
    // Back to the committed content: the recovery snapshot goes.
    controller->cancelPendingRecoverySnapshot();
    store.clearRecoverySnapshot();
    const bool written = co_await store.flushNow();
    if (!controller) {
      co_return false;
    }
    if (!written) {
      store.saveRecoverySnapshot(controller->createContentSnapshot());
      controller->setHasUnsavedChanges(true);
      showSaveFailed();
      co_return false;
    }
    co_return true;
  }
  co_return false;
}

}  // namespace mobile_editor_app_bar
