/*
 * Gives the sidebar's data area a hover-aware button and a dark pop-up menu with its icons and
 * coloured entries. The button turns a left release inside its bounds into a signal. The menu has
 * no parent and deletes itself on closing, so whoever keeps a pointer to it needs one that clears
 * itself. A coloured entry is a widget inside the menu, and therefore does its own highlighting,
 * closing and triggering.
 */
#include "label_editor/views/sidebar/data_area_pieces.h"

#include "shell/widgets/icon_asset.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWidgetAction>

SideBarHoverButton::SideBarHoverButton(QSize size, QWidget *parent) : QWidget(parent) {
  setFixedSize(size);
  setCursor(Qt::PointingHandCursor);
}

// While hovered this leaves the painter with no pen and a grey brush, so a subclass must set its
// pen before drawing text.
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

// Qt sends the release to the widget that was pressed even when the cursor has left it. The bounds
// check lets the user cancel by dragging off.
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
  // Painting has to end before the pixmap is copied into the icon.
  p.end();
  return QIcon(pixmap);
}

namespace {

// The row a coloured entry shows: icon and text as a plain entry lays them out, the
// highlight while hovered, the action triggered by a release over it.
class ColouredMenuRow : public QWidget {
 public:
  ColouredMenuRow(QWidgetAction *action, const QIcon &icon, const QString &text, const QColor &colour)
      : _action(action) {
    setAttribute(Qt::WA_Hover);
    setObjectName(QStringLiteral("ColouredMenuRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 5, 16, 5);
    row->setSpacing(6);
    auto *iconLabel = new QLabel(this);
    iconLabel->setPixmap(icon.pixmap(16, 16));
    auto *textLabel = new QLabel(text, this);
    QPalette palette = textLabel->palette();
    palette.setColor(QPalette::WindowText, colour);
    textLabel->setPalette(palette);
    // name() gives the colour as #RRGGBB, so 0xFFFF4D4F reaches the style sheet as #ff4d4f.
    textLabel->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
    row->addWidget(iconLabel);
    row->addWidget(textLabel, 1);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    if (!underMouse())
      return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF4A4948));
    p.drawRoundedRect(QRectF(rect()), 4, 4);
  }
  void enterEvent(QEnterEvent *) override { update(); }
  void leaveEvent(QEvent *) override { update(); }
  void mouseReleaseEvent(QMouseEvent *event) override {
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
      return;
    // Close first: the action may remove what the menu belongs to.
    if (auto *menu = qobject_cast<QMenu *>(_action->parent()))
      menu->close();
    // Closing only posts the menu's deletion, so the action, which the menu owns, still exists
    // here.
    _action->trigger();
  }

 private:
  QWidgetAction *_action;
};

}  // namespace

QAction *addColouredDataAreaMenuEntry(QMenu *menu, const QIcon &icon, const QString &text,
                                      const QColor &colour) {
  // The menu must be the action's parent: the row finds the menu to close through parent().
  auto *action = new QWidgetAction(menu);
  action->setText(text);
  action->setIcon(icon);
  action->setDefaultWidget(new ColouredMenuRow(action, icon, text, colour));
  menu->addAction(action);
  return action;
}
