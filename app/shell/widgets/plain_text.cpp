#include "shell/widgets/plain_text.h"

#include "shell/widgets/ui_style.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace ui_widgets {

WidgetText::WidgetText(Params params, QWidget *parent) : QWidget(parent), _params(std::move(params)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void WidgetText::setParams(Params params) {
  _params = std::move(params);
  updateGeometry();
  update();
}

QFont WidgetText::font() const {
  return uiFont(12, _params.fontWeight.value_or(400));
}

QColor WidgetText::textColor() const {
  return activeWhite(_params.active.value_or(false));
}

QSize WidgetText::sizeHint() const {
  const QFontMetricsF fm(font());
  const qreal box = _params.width.value_or(fm.horizontalAdvance(_params.text) + 1);
  return QSize(textLeft() + qCeil(box), qCeil(fm.height()));
}

void WidgetText::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setFont(font());
  p.setPen(textColor());
  const QRectF box(textLeft(), 0, width() - textLeft(), height());
  p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, _params.text);
}

}  // namespace ui_widgets
