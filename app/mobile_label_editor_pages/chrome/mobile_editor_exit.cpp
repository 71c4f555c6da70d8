#include "mobile_label_editor_pages/chrome/mobile_editor_exit.h"

#include "core/clock.h"
#include "i18n/app_localization.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/drafts/label_draft_store.h"
#include "mobile_label_editor/drafts/mobile_draft_snapshot_policy.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_editor_screen.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/toast_manager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <coroutine>

namespace mobile_editor_app_bar {

namespace {
using Controller = MobileLabelContentEditorController;
using Json = nlohmann::ordered_json;
using Store = InMemoryLabelDraftStore;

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

bool alive(const QPointer<Controller> &controller) {
  return controller && !controller->isDisposed();
}

// Leaving without asking, before the flush: the draft's content follows the committed
// content (or goes without one), and a draft that never was kept goes.
void settleDraftForLeaving(Store &store, const std::shared_ptr<Json> &committed) {
  if (!committed) {
    store.clearContentSnapshot();
  } else {
    const Store::Snapshot stored = store.contentSnapshot();
    if (!MobileDraftSnapshotPolicy::snapshotsEquivalent(stored.get(), committed.get())) {
      store.saveContentSnapshot(*committed);
    }
  }
  if (!store.deleteCurrentIfUncommitted()) {
    store.deleteCurrentIfNeverSavedMeaningful();
  }
}

// The committed content as the editor would write it: a draft read back from disk names
// its pictures' media files beside their data (imageBinaryRef, pdfPageBinaryRefs), which
// the editor neither reads nor writes. Without them an untouched draft equals itself.
std::shared_ptr<const Json> withoutMediaReferences(const std::shared_ptr<Json> &committed) {
  if (!committed || !committed->is_object()) {
    return committed;
  }
  const auto shapes = committed->find("shapes");
  if (shapes == committed->end() || !shapes->is_array()) {
    return committed;
  }
  const auto named = [](const Json &shape) {
    return shape.is_object() && (shape.contains("imageBinaryRef") || shape.contains("pdfPageBinaryRefs"));
  };
  if (std::none_of(shapes->begin(), shapes->end(), named)) {
    return committed;
  }
  auto copy = std::make_shared<Json>(*committed);
  for (Json &shape : (*copy)["shapes"]) {
    if (shape.is_object()) {
      shape.erase("imageBinaryRef");
      shape.erase("pdfPageBinaryRefs");
    }
  }
  return copy;
}

bool draftNeedsThumbnail(const Store &store) {
  const LabelDraftRecord *draft = store.currentDraft();
  return draft && store.contentSnapshot() && !draft->thumbPath;
}

// "No": the draft goes back to its committed content and the label setup that content holds.
// Only what differs from that is written: a draft whose stored content and setup already are
// the committed ones keeps its files and its time of change. Answers whether anything changed.
bool restoreCommittedDraft(Store &store) {
  const Store::Snapshot committed = store.committedContentSnapshot();
  bool changed = store.hasRecoverySnapshot();
  store.clearRecoverySnapshot();
  if (!committed) {
    store.clearContentSnapshot();
    changed = true;
  } else {
    const Store::Snapshot previousSpec = store.specSnapshot();
    const Json spec = _specSnapshotFromContent(*committed, previousSpec.get());
    if (!MobileDraftSnapshotPolicy::snapshotsEquivalent(store.contentSnapshot().get(), committed.get())) {
      store.saveContentSnapshot(*committed);
      changed = true;
    }
    if (!previousSpec || *previousSpec != spec) {
      store.saveSpecSnapshot(spec);
      changed = true;
    }
  }
  if (store.deleteCurrentIfUncommitted() || store.deleteCurrentIfNeverSavedMeaningful()) {
    changed = true;
  }
  return changed;
}

// A flush of the draft store, told apart from the editor or the store going away meanwhile.
enum class Flush { written, failed, gone };

QCoro::Task<Flush> flushDrafts(Store &store, QPointer<Controller> controller, QPointer<Store> storeAlive) {
  QCoro::Task<bool> flush = store.flushNow();
  const bool written = co_await std::move(flush);
  if (!alive(controller) || !storeAlive) {
    co_return Flush::gone;
  }
  co_return written ? Flush::written : Flush::failed;
}

// The draft's thumbnail, then the store flushed again so the record names it; false when
// the editor or the store went away meanwhile.
QCoro::Task<bool> saveThumbnailAndFlush(Store &store, QPointer<Controller> controller,
                                        QPointer<Store> storeAlive) {
  QCoro::Task<bool> thumbnail = controller->document().saveDraftThumbnail();
  co_await std::move(thumbnail);
  if (!alive(controller) || !storeAlive) {
    co_return false;
  }
  QCoro::Task<bool> again = store.flushNow();
  co_await std::move(again);
  co_return true;
}
}  // namespace

ShowMobileDialogTips saveDecisionRequest() {
  ShowMobileDialogTips request;
  request.title = i18n::tr(QStringLiteral("DEF_LANG_WARNING_2"));
  request.message = i18n::tr(QStringLiteral("discardUnsavedChange"));
  request.confirmText = i18n::tr(QStringLiteral("DEF_LANG_SAVE"));
  request.middleText = i18n::tr(QStringLiteral("noButton"));
  request.onMiddle = [] {};
  request.cancelText = i18n::tr(QStringLiteral("DEF_LANG_CANCEL_2"));
  request.iconType = DialogIconType::warning;
  return request;
}

void showSaveFailed() {
  ToastManager::instance().showError(i18n::tr(QStringLiteral("saveFail")));
}

Json _specSnapshotFromContent(const Json &content, const Json *previousSpec) {
  static const std::pair<const char *, const char *> kKeys[] = {
      {"labelName", "labelName"},
      {"labelWidth", "labelWidth"},
      {"labelHeight", "labelHeight"},
      {"labelGap", "colsGaps"},
      {"labelColumns", "numCols"},
      {"numRows", "numRows"},
      {"rowsGaps", "rowsGaps"},
      {"paperWidth", "paperWidth"},
      {"paperLeftMargin", "paperLeftMargin"},
      {"labelShape", "labelShape"},
      {"labelCornerRadius", "labelCornerRadius"},
      {"isContinuousPaper", "isContinuousPaper"},
      {"printCopies", "printCopies"},
      {"printSpeed", "printSpeed"},
      {"printDensity", "printDensity"},
  };
  Json spec = previousSpec && previousSpec->is_object() ? *previousSpec : Json::object();
  for (const auto &[specKey, contentKey] : kKeys) {
    const auto found = content.is_object() ? content.find(contentKey) : content.end();
    spec[specKey] = content.is_object() && found != content.end() ? *found : Json();
  }
  for (auto it = spec.begin(); it != spec.end();) {
    it = it->is_null() ? spec.erase(it) : std::next(it);
  }
  return spec;
}

QCoro::Task<> popConfirmedEditorRoute(EditorRoute route, QPointer<Controller> controller) {
  if (controller && controller->editing().hasTextInputFocus()) {
    co_await core::clock().delay(kKeyboardCloseWaitMs);
  }
  if (!route.context || !alive(controller)) {
    co_return;
  }
  controller->editing().clearSnappingLines();
  controller->document().setIsPoppingEditorRoute(true);
  const std::shared_ptr<FrameScheduler> scheduler = controller->frameScheduler();
  co_await EndOfFrame{scheduler.get()};
  if (route.context && alive(controller) && route.pop) {
    route.pop();
  }
}

QCoro::Task<> requestEditorRouteExit(EditorRoute route, QPointer<Controller> controller) {
  if (!controller || controller->isDisposed() || !controller->document().beginExitRequest()) {
    co_return;
  }
  const auto release = [&controller] {
    if (alive(controller)) {
      controller->document().endExitRequest();
    }
  };
  try {
    if (controller->focusWatcher()) {
      controller->focusWatcher()->unfocus();
    }
    QCoro::Task<bool> decision = confirmExitEditor(controller, route.context);
    const bool confirmed = co_await std::move(decision);
    if (confirmed && route.context && alive(controller)) {
      QCoro::Task<> popped = popConfirmedEditorRoute(route, controller);
      co_await std::move(popped);
    }
  } catch (...) {
    release();
    throw;
  }
  release();
}

QCoro::Task<bool> confirmExitEditor(QPointer<Controller> controller, QWidget *context) {
  if (!alive(controller)) {
    co_return false;
  }
  Store &store = Store::instance();
  QPointer<Store> storeAlive(&store);
  const Json current = controller->document().createContentSnapshot();
  const std::shared_ptr<Json> committed = controller->committedContentSnapshot();
  if (!MobileDraftSnapshotPolicy::requiresSaveDecision(&current, controller->document().hasUnsavedChanges(),
                                                       withoutMediaReferences(committed).get())) {
    settleDraftForLeaving(store, committed);
    QCoro::Task<Flush> flushing = flushDrafts(store, controller, storeAlive);
    const Flush flushed = co_await std::move(flushing);
    if (flushed != Flush::written) {
      if (flushed == Flush::failed) {
        showSaveFailed();
      }
      co_return false;
    }
    if (draftNeedsThumbnail(store)) {
      QCoro::Task<bool> thumbnailing = saveThumbnailAndFlush(store, controller, storeAlive);
      co_return co_await std::move(thumbnailing);
    }
    co_return true;
  }

  QCoro::Task<MobileDialogResult> asked =
      ShowMobileDialogTips::showWithContext(saveDecisionRequest(), context);
  const MobileDialogResult result = co_await std::move(asked);
  if (!alive(controller) || !storeAlive) {
    co_return false;
  }
  if (result == MobileDialogResult::confirm) {
    controller->document().cancelPendingRecoverySnapshot();
    const auto snapshot = std::make_shared<const Json>(controller->document().createContentSnapshot());
    const bool deleted = store.deleteCurrentIfNeverMeaningful(snapshot.get());
    if (!deleted) {
      store.saveContentSnapshot(*snapshot);
      // A draft without a label setup (its file could not be read) takes the one its
      // content holds, so the list shows its size.
      if (!store.specSnapshot()) {
        store.saveSpecSnapshot(_specSnapshotFromContent(*snapshot, nullptr));
      }
    }
    QCoro::Task<Flush> flushing = flushDrafts(store, controller, storeAlive);
    const Flush flushed = co_await std::move(flushing);
    if (flushed != Flush::written) {
      if (flushed == Flush::failed) {
        showSaveFailed();
      }
      co_return false;
    }
    store.commitCurrentDraft();
    controller->document().markContentSnapshotCommitted(deleted ? nullptr : snapshot);
    controller->document().setHasUnsavedChanges(false);
    if (!deleted) {
      // The label is saved: leaving goes on even if the editor went away meanwhile.
      QCoro::Task<bool> thumbnailing = saveThumbnailAndFlush(store, controller, storeAlive);
      co_await std::move(thumbnailing);
    }
    co_return true;
  }
  if (result == MobileDialogResult::middle) {
    controller->document().cancelPendingRecoverySnapshot();
    const Json discarded = controller->document().createContentSnapshot();
    if (!restoreCommittedDraft(store) && !store.isWritePending()) {
      co_return true;
    }
    QCoro::Task<Flush> flushing = flushDrafts(store, controller, storeAlive);
    const Flush flushed = co_await std::move(flushing);
    if (flushed == Flush::gone) {
      co_return false;
    }
    if (flushed == Flush::failed) {
      store.saveRecoverySnapshot(discarded);
      controller->document().setHasUnsavedChanges(true);
      showSaveFailed();
      co_return false;
    }
    co_return true;
  }
  // Cancel, or the dialog closed without a choice (replaced, never shown): stay.
  co_return false;
}

}  // namespace mobile_editor_app_bar
