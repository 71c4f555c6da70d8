#pragma once

#include "shell/widgets/function_button_base.h"

namespace ui_widgets {

class TooltipHover;

// The visual-check top bar's function button: icon and label, or in compact form a
// 28 by 28 icon-only box; its label is also its tooltip.
class ResponsiveFunctionBtn : public FunctionButtonBase {
  Q_OBJECT

 public:
  struct ResponsiveParams {
    Params base;
    bool compact = false;
  };

  explicit ResponsiveFunctionBtn(ResponsiveParams params, QWidget *parent = nullptr);
  void setParams(ResponsiveParams params);
  bool isCompact() const { return _compact; }
  TooltipHover &tooltip() const { return *_tooltip; }

  QSize sizeHint() const override;

  static constexpr qreal IconBoxWidth = 22.13;
  static constexpr int CompactSize = 28;
  // Room below which the top bar asks for the compact form.
  static constexpr int CompactBelowWidth = 690;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  bool _compact = false;
  TooltipHover *_tooltip;
};

}  // namespace ui_widgets
