#pragma once

#include "shell/widgets/function_button_base.h"

namespace ui_widgets {

// A top-bar function button with icon and label, as wide as its content.
class ExtendedFunctionBtn : public FunctionButtonBase {
  Q_OBJECT

 public:
  struct ExtendedParams {
    Params base;
    std::optional<qreal> trailingWidth;  // empty space after the label
  };

  explicit ExtendedFunctionBtn(ExtendedParams params, QWidget *parent = nullptr);
  void setParams(ExtendedParams params);

  QSize sizeHint() const override;

  static constexpr qreal IconBoxWidth = 22;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  qreal _trailing = 0;
};

}  // namespace ui_widgets
