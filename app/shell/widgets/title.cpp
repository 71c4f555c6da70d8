/*
 * Paints a rounded chip with an icon and a title, and keeps the widget's fixed size equal to what
 * its content needs. The constructor and setParams() both take the size from sizeHint(), so the
 * parameters must be stored first.
 */
#include "shell/widgets/title.h"

#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace ui_widgets {

namespace {
constexpr qreal Space = 6;
constexpr qreal Icon = 16;
constexpr qreal TrailingSpace = 26;
}  // namespace

WidgetTitle::WidgetTitle(Params params, QWidget *parent) : QWidget(parent), _params(std::move(params)) {
  setFixedSize(sizeHint());
}

void WidgetTitle::setParams(Params params) {
  _params = std::move(params);
  setFixedSize(sizeHint());
  update();
}

QColor WidgetTitle::chipColor() const {
  // An unset active counts as inactive, here and for the content colour.
  return QColor::fromRgba(_params.active.value_or(false) ? colors::functionBlue : colors::titleInactive);
}

QSize WidgetTitle::sizeHint() const {
  const qreal text = QFontMetricsF(uiFont(14)).horizontalAdvance(_params.title);
  // 54 plus the text width, rounded up so the title is not cut: 40.2 gives 95.
  return QSize(qCeil(Space + Icon + Space + text + TrailingSpace), Height);
}

void WidgetTitle::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(chipColor());
  p.drawRoundedRect(rect(), 5, 5);
  const QColor content = activeWhite(_params.active.value_or(false));
  // (28 - 16) / 2 puts the icon 6 from the top.
  const QRectF iconBox(Space, (Height - Icon) / 2.0, Icon, Icon);
  paintIcon(p, _params.iconAsset, iconBox.adjusted(0.2, 0.2, -0.2, -0.2), content);
  p.setFont(uiFont(14));
  p.setPen(content);
  p.drawText(QRectF(Space + Icon + Space, 0, width(), Height),
             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, _params.title);
}

}  // namespace ui_widgets
