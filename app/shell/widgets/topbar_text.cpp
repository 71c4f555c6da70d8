#include "shell/widgets/topbar_text.h"

#include "shell/widgets/ui_style.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace ui_widgets {

namespace {
constexpr qreal LineGap = 1.89;
QFont titleFont() {
  return uiFont(12, 400, 0.35);
}
QFont subtitleFont() {
  return uiFont(10, 400, 0.35);
}
}  // namespace

TopbarText::TopbarText(Params params, QWidget *parent) : QWidget(parent), _params(std::move(params)) {
  setFixedSize(sizeHint());
}

void TopbarText::setParams(Params params) {
  _params = std::move(params);
  setFixedSize(sizeHint());
  update();
}

QSize TopbarText::sizeHint() const {
  return QSize(qRound(_params.width.value_or(DefaultWidth)), qCeil(Height));
}

QString TopbarText::shownTitle() const {
  return QFontMetricsF(titleFont()).elidedText(_params.title, Qt::ElideRight, width());
}

void TopbarText::paintEvent(QPaintEvent *) {
  // No fill of its own: the block stands on the background of the bar it is in.
  QPainter p(this);
  const QFontMetricsF tm(titleFont());
  const QFontMetricsF sm(subtitleFont());
  const qreal block = tm.height() + LineGap + sm.height();
  const qreal top = (Height - block) / 2;
  p.setFont(titleFont());
  p.setPen(Qt::white);
  p.drawText(QRectF(0, top, width(), tm.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             shownTitle());
  // The subtitle is not cut; what does not fit is clipped by the box.
  p.setFont(subtitleFont());
  p.setPen(QColor::fromRgba(colors::subtitle));
  p.drawText(QRectF(0, top + tm.height() + LineGap, 10000, sm.height()),
             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, _params.subtitle);
}

}  // namespace ui_widgets
