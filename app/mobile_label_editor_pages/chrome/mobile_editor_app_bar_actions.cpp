// The app bar's document actions: save to and open a label document, label setup,
// delete all content and print.

#include "i18n/app_localization.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/drafts/label_draft_store.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_app_bar.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_exit.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_routes.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/toast_manager.h"

#include <nlohmann/json.hpp>

namespace {

using Controller = MobileLabelContentEditorController;
using Json = nlohmann::ordered_json;
using Store = InMemoryLabelDraftStore;

bool editorAlive(const QPointer<Controller> &controller) {
  return controller && !controller->isDisposed();
}

// Outside the coroutines: GCC 12 cannot compile QStringLiteral in a coroutine body.
void toastError(const char *key) {
  ToastManager::instance().showError(i18n::tr(QString::fromLatin1(key)));
}
void toastSuccess(const char *key) {
  ToastManager::instance().showSuccess(i18n::tr(QString::fromLatin1(key)));
}

void showPrintBlocked(const Controller &controller) {
  ToastManager::instance().showError(
      i18n::tr(QStringLiteral("mobileEditorZntePrintBlocked"),
               {{QStringLiteral("components"), controller.document().unsupportedZnteWidgetDetails()}}));
}

// The content just loaded or set up becomes the current draft's: spec and content
// snapshots stored; the content snapshot returned for the committed mark.
std::shared_ptr<const Json> storeFreshSnapshots(Controller &controller) {
  Store &store = Store::instance();
  controller.document().cancelPendingRecoverySnapshot();
  store.saveSpecSnapshot(controller.createSpecSnapshot());
  auto content = std::make_shared<const Json>(controller.document().createContentSnapshot());
  store.saveContentSnapshot(*content);
  return content;
}

ShowMobileDialogTips deleteAllRequest() {
  ShowMobileDialogTips request;
  request.iconType = DialogIconType::warning;
  request.title = i18n::tr(QStringLiteral("mobileLabelEditorConfirmDelete"));
  request.message = i18n::tr(QStringLiteral("mobileLabelEditorDeleteAllContentConfirm"));
  request.confirmText = i18n::tr(QStringLiteral("DEF_LANG_DELETE"));
  return request;
}

}  // namespace

QCoro::Task<> MobileEditorAppBar::_handleSave() {
  QPointer<MobileEditorAppBar> self(this);
  QPointer<Controller> controller = _controller;
  if (!editorAlive(controller)) {
    co_return;
  }
  QCoro::Task<std::optional<QString>> saving = controller->document().saveToZnte();
  const std::optional<QString> path = co_await std::move(saving);
  if (!self) {
    co_return;
  }
  if (!path) {
    if (!(controller && controller->document().lastSaveCancelled())) {
      toastError("mobileLabelEditorSaveCancelledOrFailed");
    }
    co_return;
  }
  toastSuccess("saveSuccess");
  Store &store = Store::instance();
  if (!editorAlive(controller) || !store.currentDraft()) {
    co_return;
  }
  // What was saved is the draft's saved content too: leaving asks only about what
  // changes after this.
  const std::shared_ptr<const Json> content = storeFreshSnapshots(*controller);
  QCoro::Task<bool> flush = store.flushNow();
  const bool written = co_await std::move(flush);
  if (!written || !editorAlive(controller)) {
    co_return;  // the draft keeps the edit unsaved: leaving still asks
  }
  store.commitCurrentDraft();
  controller->document().markContentSnapshotCommitted(content);
  controller->document().setHasUnsavedChanges(false);
  QCoro::Task<bool> thumbnail = controller->document().saveDraftThumbnail();
  co_await std::move(thumbnail);
  if (editorAlive(controller)) {
    QCoro::Task<bool> again = store.flushNow();
    co_await std::move(again);
  }
}

QCoro::Task<> MobileEditorAppBar::_handleOpen() {
  QPointer<MobileEditorAppBar> self(this);
  QPointer<Controller> controller = _controller;
  if (!editorAlive(controller)) {
    co_return;
  }
  QCoro::Task<bool> decision = mobile_editor_app_bar::confirmExitEditor(controller, this);
  const bool mayReplace = co_await std::move(decision);
  if (!mayReplace || !self || !editorAlive(controller)) {
    co_return;
  }
  QCoro::Task<bool> loading = controller->document().loadFromZnte();
  const bool loaded = co_await std::move(loading);
  if (!self || !editorAlive(controller)) {
    co_return;
  }
  if (!loaded) {
    toastError("mobileLabelEditorLoadCancelledOrFailed");
    co_return;
  }
  Store &store = Store::instance();
  if (!store.currentDraft()) {
    // Leaving the empty draft removed it; the opened document gets a draft of its own.
    store.createNewDraft();
  }
  const std::shared_ptr<const Json> content = storeFreshSnapshots(*controller);
  QCoro::Task<bool> flush = store.flushNow();
  const bool written = co_await std::move(flush);
  if (!editorAlive(controller)) {
    co_return;
  }
  if (!written) {
    // The loaded label is on screen but not in the draft: the user must learn that.
    controller->document().setHasUnsavedChanges(true);
    mobile_editor_app_bar::showSaveFailed();
    co_return;
  }
  store.commitCurrentDraft();  // the opened document is kept, not thrown away as a new draft
  controller->document().markContentSnapshotCommitted(content);
  controller->document().setHasUnsavedChanges(false);
  QCoro::Task<bool> thumbnail = controller->document().saveDraftThumbnail();
  co_await std::move(thumbnail);
  if (!editorAlive(controller)) {
    co_return;
  }
  QCoro::Task<bool> again = store.flushNow();
  co_await std::move(again);
  // One toast at a time: the notice naming what the phone cannot show stays.
  if (self && editorAlive(controller) && controller->document().unsupportedDocumentWidgets().empty()) {
    toastSuccess("mobileLabelEditorLoadSuccess");
  }
}

QCoro::Task<> MobileEditorAppBar::_handleLabelSpec() {
  QPointer<MobileEditorAppBar> self(this);
  QPointer<Controller> controller = _controller;
  if (!editorAlive(controller)) {
    co_return;
  }
  Store &store = Store::instance();
  store.saveSpecSnapshot(controller->createSpecSnapshot());
  QCoro::Task<bool> firstFlush = store.flushNow();
  const bool firstWritten = co_await std::move(firstFlush);
  if (!editorAlive(controller)) {
    co_return;
  }
  if (firstWritten) {
    QCoro::Task<std::shared_ptr<const Json>> setup = mobile_editor_routes::openLabelSetupForSpec(this);
    const std::shared_ptr<const Json> spec = co_await std::move(setup);
    if (!self || !spec || !editorAlive(controller)) {
      co_return;  // gone, or its changes were thrown away
    }
    controller->applySpecSnapshot(*spec);
    const std::shared_ptr<const Json> content = storeFreshSnapshots(*controller);
    QCoro::Task<bool> flush = store.flushNow();
    const bool written = co_await std::move(flush);
    if (!editorAlive(controller)) {
      co_return;
    }
    if (written) {
      controller->document().markContentSnapshotCommitted(content);
      controller->document().setHasUnsavedChanges(false);
      co_return;
    }
    controller->document().setHasUnsavedChanges(true);
  }
  if (self) {
    mobile_editor_app_bar::showSaveFailed();
  }
}

QCoro::Task<> MobileEditorAppBar::_handleDelete() {
  QPointer<MobileEditorAppBar> self(this);
  QPointer<Controller> controller = _controller;
  QCoro::Task<MobileDialogResult> asked = ShowMobileDialogTips::showWithContext(deleteAllRequest(), this);
  const MobileDialogResult result = co_await std::move(asked);
  if (result != MobileDialogResult::confirm || !editorAlive(controller)) {
    co_return;
  }
  controller->document().clearAllContent();
  if (self) {
    toastSuccess("mobileLabelEditorContentDeleted");
  }
}

QCoro::Task<> MobileEditorAppBar::_openPrintPreview() {
  QPointer<Controller> controller = _controller;
  if (!editorAlive(controller) || controller->document().isOpeningPrintPreview()) {
    co_return;  // a second tap while the preview opens or shows
  }
  if (!controller->document().hasSendableContent()) {
    toastError("mobileLabelEditorNoContent");
    co_return;
  }
  if (!controller->document().canPrintCurrentLabel()) {
    showPrintBlocked(*controller);
    co_return;
  }
  dropKeyboardFocus();
  controller->document().setIsOpeningPrintPreview(true);
  try {
    QCoro::Task<> preview = mobile_editor_routes::openPrintPreview(this, *controller);
    co_await std::move(preview);
  } catch (...) {
    if (editorAlive(controller)) {
      controller->document().setIsOpeningPrintPreview(false);
    }
    throw;
  }
  if (editorAlive(controller)) {
    controller->document().setIsOpeningPrintPreview(false);
  }
}
