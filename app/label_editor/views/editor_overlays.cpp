/*
 * Keeps a table from each editor's address to its overlay slots, filled on demand and cleared by
 * the editor's destroyed signal.
 */
#include "label_editor/views/editor_overlays.h"

#include "label_editor/editor/label_editor_controller.h"
#include "shell/overlay_controllers.h"

#include <QHash>

#include <memory>

namespace {

QHash<const LabelEditorController *, std::shared_ptr<shell::OverlayControllers>> &editorOverlaySlots() {
  static QHash<const LabelEditorController *, std::shared_ptr<shell::OverlayControllers>> held;
  return held;
}

}  // namespace

namespace editor_overlays {

shell::OverlayControllers &of(LabelEditorController &editor) {
  auto &held = editorOverlaySlots();
  auto found = held.find(&editor);
  if (found == held.end()) {
    // The slots sit behind a pointer, so references handed out earlier stay valid when the table
    // grows and moves its entries.
    found = held.insert(&editor, std::make_shared<shell::OverlayControllers>());
    const LabelEditorController *key = &editor;
    // The slots go with their editor.
    QObject::connect(&editor, &QObject::destroyed, [key] { editorOverlaySlots().remove(key); });
  }
  return *found.value();
}

}  // namespace editor_overlays
