/*
 * Turns calls such as check() and list() into widgets, puts each at the bottom of the column and
 * records its name, so the order of the calls is the order on screen. Every control passes through
 * add(), and the callbacks carry the user's choices back out. The builder holds the code by
 * reference and is needed just for one build, while its widgets live on under the parent.
 */
#include "label_editor/views/sidebar/barcode1d_section_builder.h"

#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/widget_manager.h"
#include "label_editor/elements/one_dimensional/barcode1d_controller.h"
#include "label_editor/views/sidebar/barcode_dimension_row.h"
#include "label_editor/views/sidebar/barcode_radio_group.h"
#include "label_editor/views/sidebar/controls/checkbox_row.h"
#include "label_editor/views/sidebar/controls/expand_from_center_checkbox.h"

#include <QPointer>
#include <QVBoxLayout>

Barcode1DSectionBuilder::Barcode1DSectionBuilder(Barcode1DController &code, QWidget *parent,
                                                 QVBoxLayout *column)
    : _code(code), _parent(parent), _column(column) {}

void Barcode1DSectionBuilder::add(const QString &name, QWidget *widget) {
  widget->setParent(_parent);
  _column->addWidget(widget, 0, Qt::AlignLeft);
  _rows.push_back({name, widget});
}

void Barcode1DSectionBuilder::radios(const QString &name, const encoding_radio_groups::Group &group,
                                     int value, std::function<void(int)> onChoose) {
  add(name, new BarcodeRadioGroup(group, value, std::move(onChoose)));
}

void Barcode1DSectionBuilder::check(const QString &key, bool value, std::function<void(bool)> onChanged) {
  add(key, new CheckboxRow(i18n::tr(key), value, std::move(onChanged), true, RowWidth, RowHeight));
}

LabelEditorDropDown *Barcode1DSectionBuilder::list(const QString &name, const QStringList &items,
                                                   LabelEditorDropDownOptions options,
                                                   std::function<void(int)> onPick) {
  auto *dropDown = new LabelEditorDropDown(
      items,
      [onPick = std::move(onPick), count = items.size()](int index) {
        // With 4 items, 0 to 3 get through while -1 and 4 are dropped; an empty callback is
        // skipped, as calling it would throw.
        if (onPick && index >= 0 && index < count)
          onPick(index);
      },
      ListHeight, ListWidth, std::move(options));
  add(name, dropDown);
  return dropDown;
}

void Barcode1DSectionBuilder::dimensionRow() {
  // The row outlives this builder, so its callback holds a guarded pointer instead of the _code
  // reference.
  QPointer<Barcode1DController> code(&_code);
  BarcodeDimensionRow::Spec spec;
  spec.items = Barcode1DController::xDimensionOptions();
  spec.entry = _code.xDimensionController();
  spec.filterPattern = BarcodeDimensionRow::kOneToThirtyFilter;
  spec.upperBound = Barcode1DController::kXDimUpperBound;
  spec.apply = [code](int size) {
    if (code)
      code->updateXDimension(size);
  };
  add(QStringLiteral("dimension"), new BarcodeDimensionRow(&_code, std::move(spec)));
}

void Barcode1DSectionBuilder::expandFromCenter() {
  // The checkbox takes a shared pointer and the builder has just a reference, so the element is
  // looked up by its uuid. Without an editor the pointer stays empty.
  std::shared_ptr<WidgetSpecificController> shared;
  if (LabelEditorController *editor = _code.labelEditorController())
    shared = editor->widgetManager()->sharedElement(_code.uuid());
  add(QStringLiteral("expandFromCenter"), new ExpandFromCenterCheckbox(shared));
}
