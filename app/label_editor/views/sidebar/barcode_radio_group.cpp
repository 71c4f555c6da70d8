#include "label_editor/views/sidebar/barcode_radio_group.h"

#include "i18n/app_localization.h"
#include "shell/widgets/ui_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

BarcodeRadioGroup::BarcodeRadioGroup(const encoding_radio_groups::Group &group, int value,
                                     std::function<void(int)> onChoose, QWidget *parent)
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
  auto *row = new QHBoxLayout();
  row->setContentsMargins(4, 0, 0, 0);
  row->setSpacing(OptionGap);
  for (const encoding_radio_groups::Option &option : group.options) {
    auto *radio =
        new EncodingRadio(encoding_radio_groups::optionText(option), option.value, value, onChoose, this);
    _options.push_back(radio);
    row->addWidget(radio, 0, Qt::AlignVCenter);
  }
  row->addStretch(1);
  column->addLayout(row);
}

EncodingRadio *BarcodeRadioGroup::option(int value) const {
  for (EncodingRadio *radio : _options)
    if (radio->optionValue() == value)
      return radio;
  return nullptr;
}
