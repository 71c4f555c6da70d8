#include "label_editor/views/sidebar/data_area_pieces.h"

#include "shell/widgets/icon_asset.h"

#include <QEnterEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

SideBarHoverButton::SideBarHoverButton(QSize size, QWidget *parent) : QWidget(parent) {
  setFixedSize(size);
  setCursor(Qt::PointingHandCursor);
}

void SideBarHoverButton::paintHoverBackground(QPainter &p) const {
  if (!_hovered)
    return;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xFF3A3938));
  p.drawRoundedRect(QRectF(rect()), 5, 5);
}

void SideBarHoverButton::enterEvent(QEnterEvent *) {
  _hovered = true;
  update();
}

void SideBarHoverButton::leaveEvent(QEvent *) {
  _hovered = false;
  update();
}

void SideBarHoverButton::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit pressed();
}

QMenu *makeDataAreaMenu(const QString &objectName) {
  auto *menu = new QMenu();
  menu->setObjectName(objectName);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setStyleSheet(
      QStringLiteral("QMenu { background: #2B2A29; border: 1px solid #5C5B5A; border-radius: 8px; padding: "
                     "4px; color: #F2F2F2; }"
                     "QMenu::item { padding: 5px 16px 5px 8px; border-radius: 4px; }"
                     "QMenu::item:selected { background: #4A4948; }"
                     "QMenu::separator { height: 1px; background: #5C5B5A; margin: 3px 4px; }"));
  return menu;
}

QIcon dataAreaMenuIcon(const QString &asset) {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  ui_widgets::paintIcon(p, asset, QRectF(0, 0, 32, 32), QColor());
  p.end();
  return QIcon(pixmap);
}
