/*
 * Builds the help and delete icons of the top bar and decides what a press on each does. Help
 * calls one opener shared by every row and hands it the overlay slots of the pressed row. Delete
 * is set up again through refreshDelete() whenever the editor or its widget manager emits changed,
 * so its enabled state is computed afresh from the editor instead of being stored here.
 */
#include "label_editor/views/topbar/label_editor_function_icons.h"

#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/editor_command_guard.h"
#include "label_editor/editor/label_editor_controller.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/function_icon.h"
#include "shell/widgets/label_editor_function_icon.h"
#include "shell/widgets/tooltip_custom.h"

#include <QHBoxLayout>

namespace label_editor {

namespace {

FunctionIcons::HelpOpener &installedHelpOpener() {
  // Built on first use, so an opener can be installed before a row exists; replacing it changes
  // the help of every row at once.
  static FunctionIcons::HelpOpener opener;
  return opener;
}

const QMarginsF kIconRowInset(6, 6, 6, 6);

}  // namespace

FunctionIcons::FunctionIcons(LabelEditorController *editor, QWidget *parent)
    : QWidget(parent), _editor(editor), _overlayControllers(std::make_unique<shell::OverlayControllers>()) {
  QHBoxLayout *row = ui_widgets::iconRowLayout(this);
  _help = new FunctionIconsHelper({.padding = kIconRowInset,
                                   .iconAsset = QStringLiteral("assets/pages/lab_editor/icon_help.svg"),
                                   .onPressed = [this] { openHelp(); },
                                   .enabled = true,
                                   .color = QColor::fromRgba(HelpColor)});
  row->addWidget(new ui_widgets::TooltipCustom(i18n::tr(QStringLiteral("DEF_LANG_HELP")), _help, this));
  // Made without a handler; the refreshDelete() call that ends the constructor supplies it
  // together with the enabled state.
  _delete = new FunctionIconsHelper(
      {.padding = kIconRowInset, .iconAsset = QStringLiteral("assets/pages/topbar/trash.svg")});
  row->addWidget(new ui_widgets::TooltipCustom(i18n::tr(QStringLiteral("DEF_LANG_DELETE")), _delete, this));
  if (editor) {
    connect(editor, &LabelEditorController::changed, this, &FunctionIcons::refreshDelete);
    connect(editor->widgetManager(), &WidgetManager::changed, this, &FunctionIcons::refreshDelete);
  }
  refreshDelete();
}

// Defined here, where OverlayControllers is a complete type, because the unique_ptr member needs
// that to destroy it.
FunctionIcons::~FunctionIcons() = default;

void FunctionIcons::setHelpOpener(HelpOpener opener) {
  installedHelpOpener() = std::move(opener);
}

FunctionIcons::HelpOpener FunctionIcons::helpOpener() {
  return installedHelpOpener();
}

bool FunctionIcons::canDelete() const {
  return _editor && (_editor->currentWidgetController() || !_editor->collidingWidgets().isEmpty());
}

void FunctionIcons::refreshDelete() {
  const bool enabled = canDelete();
  // The handler captures this guarded pointer and tests it at press time, when the editor may
  // already be gone.
  QPointer<LabelEditorController> editor = _editor;
  _delete->setParams({.padding = kIconRowInset,
                      .iconAsset = QStringLiteral("assets/pages/topbar/trash.svg"),
                      .onPressed =
                          [editor] {
                            if (editor)
                              editor_command_guard::run(QStringLiteral("delete"),
                                                        [editor] { editor->removeCurrentWidget(); });
                          },
                      .enabled = enabled});
}

void FunctionIcons::openHelp() {
  const HelpOpener &opener = installedHelpOpener();
  if (!opener) {
    sdk_func::info(QStringLiteral("[label editor] help: no user manual to open"));
    return;
  }
  opener(*_overlayControllers);
}

}  // namespace label_editor
