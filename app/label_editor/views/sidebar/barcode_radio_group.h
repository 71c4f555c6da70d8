#pragma once

#include "label_editor/views/sidebar/controls/encoding_radio.h"

#include <QWidget>

#include <functional>
#include <vector>

class QLabel;

// A code section's choice of one value (linear and 2D): the group's caption over its
// options, side by side as far as the width holds, indented by indent. A tap on an
// option reports its value, also on the chosen one.
class BarcodeRadioGroup : public QWidget {
  Q_OBJECT

 public:
  BarcodeRadioGroup(const encoding_radio_groups::Group &group, int value, std::function<void(int)> onChoose,
                    int indent = Indent, QWidget *parent = nullptr);

  QLabel *caption() const { return _caption; }
  const std::vector<EncodingRadio *> &options() const { return _options; }
  // The option of a value, else null.
  EncodingRadio *option(int value) const;

  static constexpr int Width = 250;
  static constexpr int OptionGap = 14;
  static constexpr int Indent = 4;

 private:
  QLabel *_caption = nullptr;
  std::vector<EncodingRadio *> _options;
};
