/*
 * Lays out the module-size field and the auto-fit button and passes sizes on to the element
 * through the setter in the spec. A picked item and a typed text take separate paths to that same
 * setter: the pick is turned from index to size, the text is parsed and clamped in submit. Both do
 * nothing once the element has gone or when no setter was given.
 */
#include "label_editor/views/sidebar/barcode_dimension_row.h"

#include "i18n/app_localization.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/views/elements/auto_fit_button.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/pattern_entry_filter.h"
#include "label_editor/views/sidebar/strict_decimal.h"

#include <QHBoxLayout>

#include <algorithm>

// The spec is moved into the member, so everything below reads _spec; the parameter is empty by
// then.
BarcodeDimensionRow::BarcodeDimensionRow(WidgetSpecificController *element, Spec spec, QWidget *parent)
    : QWidget(parent), _element(element), _spec(std::move(spec)) {
  setObjectName(QStringLiteral("BarcodeDimensionRow"));
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(_spec.autoFitGap);

  const QString caption = i18n::tr(QStringLiteral("dimension"));
  LabelEditorDropDownOptions options;
  options.leadingText = caption + QStringLiteral("   ");
  options.textController = _spec.entry;
  options.textControllerHintText = caption;
  options.hintText = caption;
  options.inputFormatters =
      std::vector<ui_widgets::TextFilter>{label_editor::emptyUnlessMatches(_spec.filterPattern)};
  options.initialSelectedIndex = -1;
  // A set shownItem wins even when it is -1. Otherwise the entry's text is looked up: "5" in a
  // list from "1" gives index 4, and a text that is not listed gives -1, meaning no item.
  if (_spec.shownItem)
    options.initialSelectedIndex = *_spec.shownItem;
  else if (_spec.entry)
    options.initialSelectedIndex = int(_spec.items.indexOf(_spec.entry->text()));
  // The open list outlives a row that is rebuilt or closed under it.
  QPointer<BarcodeDimensionRow> self(this);
  options.onTextControllerChange = [self](const QString &typed) {
    if (self)
      self->submit(typed);
  };
  _list = new LabelEditorDropDown(
      _spec.items,
      [self](int index) {
        // Item 0 stands for size 1. The range check keeps an index of -1 from being applied as
        // size 0.
        if (self && self->_element && self->_spec.apply && index >= 0 && index < self->_spec.items.size())
          self->_spec.apply(index + 1);
      },
      ListHeight, ListWidth, options, this);
  _list->setObjectName(QStringLiteral("dimension"));
  row->addWidget(_list);
  _autoFit = new AutoFitButton(element, this);
  row->addWidget(_autoFit);
  row->addStretch(1);
}

void BarcodeDimensionRow::submit(const QString &typed) {
  const std::optional<qint64> size = label_editor::readStrictInteger(typed.trimmed());
  if (!size || !_element || !_spec.apply)
    return;
  // Clamped in 64 bits before narrowing: with a bound of 30, a typed 500 applies 30 and 0 applies
  // 1.
  _spec.apply(int(std::clamp<qint64>(*size, 1, _spec.upperBound)));
}
