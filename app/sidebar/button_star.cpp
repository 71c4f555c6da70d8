#include "sidebar/button_star.h"

#include "shell/widgets/icon_asset.h"

#include <QMouseEvent>
#include <QPainter>

WidgetButtonStar::WidgetButtonStar(Params params, QWidget *parent)
    : QWidget(parent), _params(std::move(params)) {
  setFixedSize(Size, Size);
  setCursor(Qt::PointingHandCursor);
  setToolTip(_params.tooltip);
  setFocusPolicy(Qt::NoFocus);
}

void WidgetButtonStar::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The 14 x 14 star centred in an 18 x 18 area of the 20 x 20 box.
  ui_widgets::paintIcon(painter, QStringLiteral("assets/pages/dashboard/Primary.svg"), QRectF(3, 3, 14, 14),
                        QColor::fromRgba(Amber));
}

void WidgetButtonStar::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && _params.onPressed)
    _params.onPressed(_params.index);
  event->accept();
}

void WidgetButtonStar::mouseReleaseEvent(QMouseEvent *event) {
  // The release of a press on the star is the star's: the row under it must not open.
  event->accept();
}
