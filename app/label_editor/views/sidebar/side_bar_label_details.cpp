/*
 * Shows the label's print direction and print method as two drop-downs and writes a choice
 * straight back to the editor. Changes come in through the editor's and the settings manager's
 * changed signals, which share one coalesced refresh. That refresh compares the present values
 * with the ones the lists were built for and has buildLists replace both lists when they differ.
 * The editor is held weakly, so each callback checks it first.
 */
#include "label_editor/views/sidebar/side_bar_label_details.h"

#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/views/data_linking/data_linker_pieces.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/side_bar_frame.h"
#include "shell/widgets/tooltip_custom.h"
#include "shell/widgets/ui_style.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

// One hook for all panels, returned by reference so that it can be assigned. The button reads it
// at each press, so a dialog installed after a panel was built still works.
std::function<void(LabelEditorController &)> &SideBarLabelDetails::openLabelSetupDialog() {
  static std::function<void(LabelEditorController &)> open;
  return open;
}

SideBarLabelDetails::SideBarLabelDetails(LabelEditorController *editor, QWidget *parent)
    : QWidget(parent), _editor(editor) {
  setObjectName(QStringLiteral("SideBarLabelDetails"));
  setFixedSize(Width, Height);
  // Must exist before the lists are built, since their callbacks schedule through it.
  _refresh = new CoalescedRefresh([this] { refresh(); }, this);
  _column = new QVBoxLayout(this);
  _column->setContentsMargins(0, 0, 0, 0);
  _column->setSpacing(10);
  _title = new QLabel(this);
  _title->setFont(ui_widgets::uiFont(12));
  _title->setStyleSheet(QStringLiteral("color: white;"));
  _title->setFixedHeight(30);
  _column->addWidget(_title);

  auto *buttonRow = new QWidget(this);
  buttonRow->setFixedSize(239, DataLinkerButton::Height);
  _pageSetting = new DataLinkerButton(
      i18n::tr(QStringLiteral("pageSetting")),
      [this] {
        if (_editor && openLabelSetupDialog())
          openLabelSetupDialog()(*_editor);
      },
      std::nullopt, std::nullopt, buttonRow);
  _pageSetting->move(10, 0);
  _pageSetting->resize(_pageSetting->sizeHint());
  _column->addSpacing(0);
  buildLists();
  _column->addWidget(buttonRow);
  _column->addStretch(1);
  if (editor) {
    connect(editor, &LabelEditorController::changed, _refresh, &CoalescedRefresh::schedule);
    connect(editor->settingsManager(), &LabelSettingsManager::changed, _refresh, &CoalescedRefresh::schedule);
  }
  refresh();
}

SideBarLabelDetails::~SideBarLabelDetails() = default;

// Runs once from the constructor and again from refresh. Any direction other than 1 shows as item
// 0, and any method other than command shows as the image item. The indices are stored first, so
// the next refresh compares with what is really on screen.
void SideBarLabelDetails::buildLists() {
  const int direction = _editor && _editor->printDirection == 1 ? 1 : 0;
  const int method =
      _editor && _editor->settingsManager()->barcodePrintMode == BarcodePrintMode::command ? 1 : 0;
  _shownDirection = direction;
  _shownMethod = method;
  // Taken from the title, so rebuilt lists land in the same place, above the button row, although
  // the old ones have left the layout.
  const int at = _column->indexOf(_title) + 1;
  delete _direction;
  delete _methodTip;
  LabelEditorDropDownOptions directionOptions;
  directionOptions.initialSelectedIndex = direction;
  directionOptions.marginLeft = 10;
  directionOptions.svgPath = direction == 1 ? QStringLiteral("assets/pages/lab_editor/icon_arrowUp.svg")
                                            : QStringLiteral("assets/pages/lab_editor/icon_arrowDown.svg");
  _direction = new LabelEditorDropDown(
      {i18n::tr(QStringLiteral("normalPrintDirection")), i18n::tr(QStringLiteral("reversePrintDirection"))},
      [this](int index) { onDirectionChosen(index); }, 28, 201, directionOptions, this);
  _column->insertWidget(at, _direction);
  LabelEditorDropDownOptions methodOptions;
  methodOptions.initialSelectedIndex = method;
  methodOptions.marginLeft = 10;
  // Made without a parent and handed to the tooltip wrapper, which is what goes into the column
  // and what a rebuild deletes.
  _method = new LabelEditorDropDown(
      {i18n::tr(QStringLiteral("printMethodImage")), i18n::tr(QStringLiteral("printMethodCommand"))},
      [this](int index) { onMethodChosen(index); }, 28, 201, methodOptions);
  auto *tip = new ui_widgets::TooltipCustom(i18n::tr(QStringLiteral("printMethod")), _method, this);
  tip->setFixedSize(_method->size());
  _methodTip = tip;
  _column->insertWidget(at + 1, tip);
}

void SideBarLabelDetails::onDirectionChosen(int index) {
  if (!_editor)
    return;
  _editor->setPrintDirection(index);
  // Scheduled rather than called directly, because refresh may delete the list whose callback is
  // still running.
  _refresh->schedule();
}

void SideBarLabelDetails::onMethodChosen(int index) {
  if (!_editor)
    return;
  // Out-of-range indices go to the nearer item: -1 becomes image, 5 becomes command.
  const int clamped = std::clamp(index, 0, 1);
  _editor->updateBarcodePrintMode(clamped == 1 ? BarcodePrintMode::command : BarcodePrintMode::image);
  _refresh->schedule();
}

void SideBarLabelDetails::refresh() {
  _title->setText(i18n::tr(QStringLiteral("label")) + QStringLiteral(":"));
  if (!_editor)
    return;
  const int direction = _editor->printDirection == 1 ? 1 : 0;
  const int method = _editor->settingsManager()->barcodePrintMode == BarcodePrintMode::command ? 1 : 0;
  // Built anew only when a value changed, and never under an open list.
  if ((direction != _shownDirection || method != _shownMethod) && !_direction->state().helper() &&
      !_method->state().helper())
    buildLists();
}
