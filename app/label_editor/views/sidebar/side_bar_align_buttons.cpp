/*
 * Builds the buttons from one table that ties each to a member function of the editor's alignment
 * editor, then places them on a grid. A click runs its operation on whatever the editor has
 * selected at that moment. Enabling is a separate step: refresh() reads the current element and
 * the selection, first at the end of construction and afterwards whenever it is called, so the
 * button states are those of the last call.
 */
#include "label_editor/views/sidebar/side_bar_align_buttons.h"

#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/widget_manager.h"
#include "label_editor/utils/alignment_editor.h"
#include "label_editor/views/sidebar/side_bar_position_widget.h"

#include <QGridLayout>

SideBarAlignButtons::SideBarAlignButtons(LabelEditorController *editor, QWidget *parent)
    : QWidget(parent), _editor(editor) {
  setObjectName(QStringLiteral("SideBarAlignButtons"));
  // The rows keep their height however tall the panel is.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  struct AlignSpec {
    Align which;
    const char *icon;
    const char *tooltip;
    void (AlignmentEditor::*operation)();
  };
  // The Align value in a row, not its position in the table, picks the button slot and the grid
  // cell. Each value must appear once, because refresh() uses all eight slots without a null
  // check.
  const std::array<AlignSpec, 8> specs{{
      {alignLeft, "assets/label_editor/align_left.svg", "align_left", &AlignmentEditor::widgetAlignmentLeft},
      {alignHCenter, "assets/label_editor/align_horizontalcenter.svg", "Horizontallycentered",
       &AlignmentEditor::widgetAlignmentHorizontalCenter},
      {alignRight, "assets/label_editor/align_right.svg", "align_right",
       &AlignmentEditor::widgetAlignmentRight},
      {alignTop, "assets/label_editor/align_top.svg", "align_top", &AlignmentEditor::widgetAlignmentTop},
      {alignVCenter, "assets/label_editor/align_verticalcenter.svg", "Verticallycentered",
       &AlignmentEditor::widgetAlignmentVerticalCenter},
      {alignBottom, "assets/label_editor/align_bottom.svg", "align_bottom",
       &AlignmentEditor::widgetAlignmentBottom},
      {spaceVertical, "assets/label_editor/distribution_horizontalcenter.svg", "align_space_evenly_vertical",
       &AlignmentEditor::widgetAlignmentVerticalSpaced},
      {spaceHorizontal, "assets/label_editor/distribution_verticalcenter.svg",
       "align_space_evenly_horizontal", &AlignmentEditor::widgetAlignmentHorizontalSpaced},
  }};
  auto *grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(6);
  for (const AlignSpec &spec : specs) {
    const auto operation = spec.operation;
    auto *button = new AlignButton(
        QString::fromLatin1(spec.icon), i18n::tr(QString::fromLatin1(spec.tooltip)),
        [this, operation] {
          // The editor's one alignment editor, which the canvas menu uses too.
          if (_editor)
            (_editor->alignmentEditor()->*operation)();
        },
        false, false, this);
    _buttons[spec.which] = button;
    const int index = int(spec.which);
    // The first six values fill two rows of three, so alignVCenter (4) lands in row 1, column 1.
    // The spreading pair goes to column 4: spaceHorizontal (7) in row 1.
    if (index < 6)
      grid->addWidget(button, index / 3, index % 3);
    else
      grid->addWidget(button, index - 6, 4);
  }
  // Column 3 stays empty as a gap; column 5 takes the spare width, which keeps the buttons
  // together at the left.
  grid->setColumnMinimumWidth(3, 12);
  grid->setColumnStretch(5, 1);
  refresh();
}

SideBarAlignButtons::~SideBarAlignButtons() = default;

// Without an editor all buttons end up disabled. Two selected elements with no current one enable
// the edges but neither centres nor spreading.
void SideBarAlignButtons::refresh() {
  const bool current = _editor && _editor->currentWidgetController();
  const qsizetype selected = _editor ? _editor->widgetManager()->collidingWidgets.size() : 0;
  const bool edges = current || selected > 0;
  for (const Align which : {alignLeft, alignRight, alignTop, alignBottom})
    _buttons[which]->setButtonEnabled(edges);
  _buttons[alignHCenter]->setButtonEnabled(current);
  _buttons[alignVCenter]->setButtonEnabled(current);
  _buttons[spaceVertical]->setButtonEnabled(selected >= 3);
  _buttons[spaceHorizontal]->setButtonEnabled(selected >= 3);
}
