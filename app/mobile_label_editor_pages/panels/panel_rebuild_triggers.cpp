/*
 * Connects one rebuild callback to the signals after which a panel's content may be out of date.
 * The panel is the context object of each connection, so the callback may use the panel without
 * outliving it.
 */
#include "mobile_label_editor_pages/panels/panel_rebuild_triggers.h"

#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/setup/editor_unit.h"

namespace panel_rebuild_triggers {

void follow(QObject *panel, MobileLabelContentEditorController *controller, std::function<void()> rebuild,
            bool followSegment) {
  using Controller = MobileLabelContentEditorController;
  if (controller) {
    QObject::connect(&controller->document(), &MobileLabelDocument::shapesChanged, panel, rebuild);
    QObject::connect(&controller->editing(), &MobileLabelEditing::selectedShapeIndexChanged, panel, rebuild);
    if (followSegment) {
      QObject::connect(&controller->codes(), &MobileLabelCodesAndData::selectedLinkerIndexChanged, panel,
                       rebuild);
    }
  }
  // The unit preference is a process-wide instance, so a panel made without a controller still
  // follows unit changes.
  QObject::connect(&EditorUnitPreference::instance(), &EditorUnitPreference::unitChanged, panel, rebuild);
}

}  // namespace panel_rebuild_triggers
