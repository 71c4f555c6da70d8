/*
 * Builds the small controls that the barcode tabs put in their rows. The widgets are returned
 * without a parent, so the caller has to place them in a layout or give them a parent to have them
 * owned.
 */
#include "mobile_label_editor_pages/panels/barcode_tab_controls.h"

#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/panels/source_editor_blocks.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/switch_widget.h"

#include <QLabel>
#include <QVBoxLayout>

namespace barcode_tab_controls {

LabelEditorDropdownOriginal *menu(const QStringList &items, int selected,
                                  std::function<void(int)> onChanged) {
  LabelEditorDropdownParams params;
  // Width and height are handed over unscaled, unlike the spacing in stackedRow.
  params.width = 200;
  params.height = 42;
  params.items = items;
  params.selectedIndex = selected;
  params.onChanged = std::move(onChanged);
  return new LabelEditorDropdownOriginal(std::move(params));
}

ui_widgets::SwitchWidget *toggle(bool value, std::function<void()> onTap) {
  auto *control = new ui_widgets::SwitchWidget(
      ui_widgets::SwitchWidget::phoneGeometry(source_editor_blocks::blockUnits()), value);
  control->onTap = std::move(onTap);
  return control;
}

QWidget *stackedRow(const QString &label, QWidget *control) {
  auto *box = new QWidget;
  auto *column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(qRound(source_editor_blocks::blockUnits().h(8)));
  column->addWidget(source_editor_blocks::panelLabel(label));
  // The alignment keeps the control at its preferred width; without it the layout would stretch
  // the control across the row.
  column->addWidget(control, 0, Qt::AlignRight);
  return box;
}

}  // namespace barcode_tab_controls
