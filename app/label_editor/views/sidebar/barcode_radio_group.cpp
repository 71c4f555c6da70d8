/*
 * Shows a caption and one round button per option, wrapped over as many lines as the width
 * requires. The buttons share the callback and the initial value passed in, and are kept in option
 * order so that option() can find one by its value.
 */
#include "label_editor/views/sidebar/barcode_radio_group.h"

#include "i18n/app_localization.h"
#include "shell/widgets/ui_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

BarcodeRadioGroup::BarcodeRadioGroup(const encoding_radio_groups::Group &group, int value,
                                     std::function<void(int)> onChoose, int indent, QWidget *parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("BarcodeRadioGroup"));
  setFixedWidth(Width);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  _caption = new QLabel(i18n::tr(group.captionKey), this);
  _caption->setFont(ui_widgets::uiFont(12));
  _caption->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  column->addWidget(_caption);
  // Side by side while they fit the section's width; the rest on further lines.
  QHBoxLayout *row = nullptr;
  int used = 0;
  for (const encoding_radio_groups::Option &option : group.options) {
    auto *radio =
        new EncodingRadio(encoding_radio_groups::optionText(option), option.value, value, onChoose, this);
    _options.push_back(radio);
    // The gap counts only when a button already stands on the line. If 200 were free with a gap of
    // 10, buttons of 90 would fill 90, then 190, and the third would start a new line. The first
    // button opens a line even when it is too wide.
    const int needed = radio->sizeHint().width() + (row ? OptionGap : 0);
    if (!row || used + needed > Width - indent) {
      if (row)
        row->addStretch(1);
      row = new QHBoxLayout();
      row->setContentsMargins(indent, 0, 0, 0);
      row->setSpacing(OptionGap);
      column->addLayout(row);
      used = radio->sizeHint().width();
    } else {
      used += needed;
    }
    row->addWidget(radio, 0, Qt::AlignVCenter);
  }
  // The last line gets its stretch here, as the loop closes a line only when the next begins; a
  // group without options has none.
  if (row)
    row->addStretch(1);
}

EncodingRadio *BarcodeRadioGroup::option(int value) const {
  for (EncodingRadio *radio : _options)
    if (radio->optionValue() == value)
      return radio;
  return nullptr;
}
