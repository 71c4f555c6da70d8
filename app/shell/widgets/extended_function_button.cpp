/*
 * Sizes a button to its icon box, label and trailing space, and paints it with the base class's
 * paintBox and paintContent.
 */
#include "shell/widgets/extended_function_button.h"

#include <QPainter>
#include <QtMath>

namespace ui_widgets {

ExtendedFunctionBtn::ExtendedFunctionBtn(ExtendedParams params, QWidget *parent)
    : FunctionButtonBase(std::move(params.base), parent), _trailing(params.trailingWidth.value_or(0)) {
  setFixedWidth(sizeHint().width());
}

void ExtendedFunctionBtn::setParams(ExtendedParams params) {
  _trailing = params.trailingWidth.value_or(0);
  setBaseParams(std::move(params.base));
  // Measured last, since sizeHint reads the trailing space set above; a content width of 80.2 is
  // rounded up to 81.
  setFixedWidth(sizeHint().width());
}

QSize ExtendedFunctionBtn::sizeHint() const {
  return QSize(qCeil(contentWidth(IconBoxWidth, _trailing)), Height);
}

void ExtendedFunctionBtn::paintEvent(QPaintEvent *) {
  QPainter p(this);
  paintBox(p);
  paintContent(p, IconBoxWidth, _trailing);
}

}  // namespace ui_widgets
