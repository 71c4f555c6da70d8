/*
 * Paints a single line of text after a fixed indent and handles no mouse input. The size hint and
 * the painting use the same font and indent, so they must change together.
 */
#include "shell/widgets/plain_text_selectable.h"

#include "shell/widgets/ui_style.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace ui_widgets {

WidgetSelectableText::WidgetSelectableText(Params params, QWidget *parent)
    : QWidget(parent), _params(std::move(params)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void WidgetSelectableText::setParams(Params params) {
  _params = std::move(params);
  updateGeometry();
  update();
}

QColor WidgetSelectableText::textColor() const {
  return activeWhite(_params.active.value_or(false));
}

QSize WidgetSelectableText::sizeHint() const {
  const QFontMetricsF fm(uiFont(12));
  // The width is rounded up and gets one spare pixel: text 80.3 wide gives 26 + 81 + 1 = 108.
  return QSize(Indent + qCeil(fm.horizontalAdvance(_params.text)) + 1, qCeil(fm.height()));
}

void WidgetSelectableText::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setFont(uiFont(12));
  p.setPen(textColor());
  p.drawText(QRectF(Indent, 0, width() - Indent, height()),
             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, _params.text);
}

}  // namespace ui_widgets
