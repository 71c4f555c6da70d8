/*
 * Shows a button in full or icon-only form, with _compact choosing both its size and its painting.
 */
#include "shell/widgets/responsive_function_button.h"

#include "shell/widgets/icon_asset.h"
#include "shell/widgets/tooltip_custom.h"

#include <QPainter>
#include <QtMath>

namespace ui_widgets {

// The label is read from baseParams() because params.base has already been moved into the base
// class.
ResponsiveFunctionBtn::ResponsiveFunctionBtn(ResponsiveParams params, QWidget *parent)
    : FunctionButtonBase(std::move(params.base), parent),
      _compact(params.compact),
      _tooltip(new TooltipHover(this, baseParams().label)) {
  setFixedWidth(sizeHint().width());
}

void ResponsiveFunctionBtn::setParams(ResponsiveParams params) {
  _compact = params.compact;
  setBaseParams(std::move(params.base));
  _tooltip->setMessage(baseParams().label);
  // Comes last because sizeHint() depends on both the form and the new base parameters.
  setFixedWidth(sizeHint().width());
}

QSize ResponsiveFunctionBtn::sizeHint() const {
  if (_compact) {
    return QSize(CompactSize, CompactSize);
  }
  return QSize(qCeil(contentWidth(IconBoxWidth, 0)), Height);
}

void ResponsiveFunctionBtn::paintEvent(QPaintEvent *) {
  QPainter p(this);
  paintBox(p);
  if (_compact) {
    // Centres the icon: (28 - 20) / 2 leaves 4 pixels on each side.
    const QRectF icon((CompactSize - 20) / 2.0, (CompactSize - 20) / 2.0, 20, 20);
    paintIcon(p, baseParams().iconAsset, icon, contentColor());
    return;
  }
  paintContent(p, IconBoxWidth, 0);
}

}  // namespace ui_widgets
