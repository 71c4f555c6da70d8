/*
 * Draws an icon button and runs its callback when the left button is released inside it; enter and
 * leave events switch the hover background and ask for a repaint.
 */
#include "shell/widgets/topbar_icons_helper.h"

#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"

#include <QMouseEvent>
#include <QPainter>

namespace ui_widgets {

TopbarIconsHelper::TopbarIconsHelper(QString iconAsset, std::function<void()> onPressed, QWidget *parent)
    : QWidget(parent), _icon(std::move(iconAsset)), _onPressed(std::move(onPressed)) {
  setFixedSize(Size, Size);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
}

void TopbarIconsHelper::setIcon(const QString &iconAsset) {
  _icon = iconAsset;
  update();
}

void TopbarIconsHelper::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (_hovered) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(colors::disabledFill));
    painter.drawRoundedRect(QRectF(rect()), 4, 4);
  }
  // 14 * 1.15 = 16.1, which leaves 1.95 on each side of the 20 by 20 widget.
  const qreal side = IconBase * IconScale;
  const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
  paintIcon(painter, _icon, box, QColor());
}

void TopbarIconsHelper::enterEvent(QEnterEvent *event) {
  _hovered = true;
  update();
  QWidget::enterEvent(event);
}

void TopbarIconsHelper::leaveEvent(QEvent *event) {
  _hovered = false;
  update();
  QWidget::leaveEvent(event);
}

void TopbarIconsHelper::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onPressed) {
    // The copy keeps the function alive even if the call deletes this widget, and no member is
    // touched afterwards.
    auto onPressed = _onPressed;
    onPressed();
  }
}

}  // namespace ui_widgets
