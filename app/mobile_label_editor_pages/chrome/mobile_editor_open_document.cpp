/*
 * Loads a picked label document, then moves the draft store and the editor over to it in one plain
 * function without a suspension point, so the coroutine can't stop halfway between the two
 * updates.
 */
#include "mobile_label_editor_pages/chrome/mobile_editor_open_document.h"

#include "mobile_label_editor/drafts/label_draft_store.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor_pages/desktop_mobile_file_picker.h"

#include <nlohmann/json.hpp>

#include <QPointer>

namespace {
// Outside the coroutine: the store's content and the committed mark move together.
void commitOpenedContent(MobileLabelContentEditorController &controller) {
  controller.cancelPendingRecoverySnapshot();
  // One snapshot goes to both the store and the committed mark, so the two can't differ.
  const auto snapshot = std::make_shared<const nlohmann::ordered_json>(controller.createContentSnapshot());
  InMemoryLabelDraftStore::instance().saveContentSnapshot(*snapshot);
  controller.markContentSnapshotCommitted(snapshot);
  controller.setHasUnsavedChanges(false);
}
}  // namespace

QCoro::Task<bool> openDocumentInEditor(MobileLabelContentEditorController &controller) {
  DesktopMobileFilePicker::installIfNone();
  // The controller can go away during the wait, which a plain reference can't show.
  QPointer<MobileLabelContentEditorController> guard(&controller);
  const bool loaded = co_await controller.loadFromZnte();
  if (!guard || guard->isDisposed || !loaded) {
    co_return false;
  }
  commitOpenedContent(*guard);
  co_return true;
}
