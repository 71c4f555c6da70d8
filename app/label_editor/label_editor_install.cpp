#include "label_editor/label_editor_install.h"

#include "core/service_locator.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor_scope.h"
#include "label_editor/label_editor_page.h"
#include "label_editor/utils/clipboard_editor.h"
#include "label_editor/views/design_area/design_area.h"
#include "label_editor/views/design_area/overlays_right_click.h"
#include "label_editor/views/editor_overlays.h"
#include "label_editor/views/help/label_editor_intro_video.h"
#include "label_editor/views/help/label_editor_user_manual.h"
#include "label_editor/views/label_editor_documents_adapter.h"
#include "label_editor/views/sidebar/label_details_dialog.h"
#include "label_editor/views/topbar/label_editor_function_icons.h"
#include "shell/controller_registration.h"
#include "shell/label_editor_documents.h"
#include "shell/my_home_page.h"

namespace label_editor {

void install() {
  controller_registration::provide(QStringLiteral("LabelEditorController"), [] {
    auto &locator = core::ServiceLocator::instance();
    if (!locator.isRegistered<LabelEditorController>())
      locator.put<LabelEditorController>(
          std::unique_ptr<LabelEditorController>(&LabelEditorController::instance()));
    // The shell asks the editor's tabs about unsaved documents.
    if (!locator.isRegistered<LabelEditorDocuments>())
      locator.put<LabelEditorDocuments>(
          std::make_unique<LabelEditorDocumentsAdapter>(&LabelEditorController::instance()));
  });
  home_page_parts::setPage(6, [] { return new LabelEditor(&LabelEditorController::instance()); });
  label_details_dialog::install();
  // The top bar's help icon opens the user manual in the icon row's own slots.
  label_editor::FunctionIcons::setHelpOpener(&user_manual::open);
  // The tutorial video's first showing, in the editor's overlay slots.
  LabelEditor::setAfterFirstFrameHook([](LabelEditor &page) {
    if (LabelEditorController *editor = page.scope()->editor())
      LabelEditorIntroVideo::showIfFirstRun(editor_overlays::of(*editor));
  });
  // A right click on the canvas opens the editor's menu.
  EditableArea::setContextMenuHook(&label_editor::OverlaysRightClick::open);
  // Its cut, copy and paste are the editor's clipboard.
  label_editor::OverlaysRightClick::setClipboard(
      {[](LabelEditorController &e) { e.clipboardEditor()->cut(); },
       [](LabelEditorController &e) { e.clipboardEditor()->copy(); },
       [](LabelEditorController &e) { e.clipboardEditor()->paste(); },
       [](LabelEditorController &e) { return e.clipboardEditor()->hasContent(); }});
}

}  // namespace label_editor
