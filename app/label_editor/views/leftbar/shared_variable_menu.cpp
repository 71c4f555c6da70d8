/*
 * Draws a three-row popup inside a widget that also catches the presses around it, and turns mouse
 * input into one reported choice. The panel's geometry is worked out afresh from the pointer
 * position and the widget's size, and both painting and hit testing use it, so what is drawn and
 * what reacts agree. One animated level drives opening and closing. A choice goes through
 * choose(), which sets the closing flag, starts the fade and calls the callback; faded() follows
 * when the fade finishes.
 */
#include "label_editor/views/leftbar/shared_variable_menu.h"

#include "i18n/app_localization.h"
#include "shell/widgets/ui_style.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <utility>

namespace {

// The row order is shared by the keys in rowText(), the red row in rowColour() and the mapping in
// mouseReleaseEvent(); change them together.
constexpr int kMenuRows = 3;
constexpr int kScreenPadding = 8;

}  // namespace

SharedVariableMenu::SharedVariableMenu(QPoint position, std::function<void(Choice)> onClosed, QWidget *parent)
    : QWidget(parent), _position(position), _onClosed(std::move(onClosed)) {
  setObjectName(QStringLiteral("SharedVariableMenu"));
  // Without tracking, moves would arrive only while a button is held and hovering would highlight
  // nothing.
  setMouseTracking(true);
  connect(&_level, &ui_widgets::ClockAnimation::valueChanged, this, [this] { update(); });
  // The opening run finishes too, so the flag keeps faded() for the close.
  connect(&_level, &ui_widgets::ClockAnimation::finished, this, [this] {
    if (_closing)
      emit faded();
  });
  _level.animateTo(1, OpenMs, ui_widgets::easeOutCubic());
}

QRect SharedVariableMenu::menuRect() const {
  const int h = 2 * Padding + kMenuRows * RowHeight;
  // Placed for a small square at the pointer: from its top-left corner, moved back
  // inside the window where it would stick out.
  int x = _position.x();
  int y = _position.y();
  // With a width of 800 and the pointer at x = 790, the panel starts at 800 - 8 - 132 = 660. In a
  // window too small for it, the outer max wins and the left edge stays at 8.
  x = std::max(kScreenPadding, std::min(x, width() - kScreenPadding - Width));
  y = std::max(kScreenPadding, std::min(y, height() - kScreenPadding - h));
  return {x, y, Width, h};
}

QRect SharedVariableMenu::rowRect(int row) const {
  const QRect menu = menuRect();
  return {menu.x(), menu.y() + Padding + row * RowHeight, Width, RowHeight};
}

QString SharedVariableMenu::rowText(int row) const {
  static const char *const keys[kMenuRows] = {"rename", "DEF_LANG_SETTING", "DEF_LANG_DELETE"};
  return row >= 0 && row < kMenuRows ? i18n::tr(QString::fromLatin1(keys[row])) : QString();
}

QColor SharedVariableMenu::rowColour(int row) const {
  return row == 2 ? QColor::fromRgba(ui_widgets::colors::deleteRed) : QColor(0xF2, 0xF2, 0xF2);
}

int SharedVariableMenu::rowAt(QPoint pos) const {
  for (int row = 0; row < kMenuRows; ++row)
    if (rowRect(row).contains(pos))
      return row;
  return -1;
}

void SharedVariableMenu::choose(Choice choice) {
  if (_closing)
    return;
  _closing = true;
  _level.animateTo(0, CloseMs);
  if (_onClosed) {
    // Moved into a local so the callable outlives its own call and the member is already empty
    // while it runs.
    auto onClosed = std::move(_onClosed);
    _onClosed = nullptr;
    onClosed(choice);
  }
}

void SharedVariableMenu::paintEvent(QPaintEvent *) {
  const qreal level = _level.value();
  if (level <= 0)
    return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Opening: the panel unrolls downwards while it fades in; closing: it fades.
  p.setOpacity(_closing ? level : std::min<qreal>(1, level * 3));
  const QRect menu = menuRect();
  // The panel is 2 * 6 + 3 * 32 = 108 high, so at level 0.5 the top 54 pixels show, already fully
  // opaque.
  const qreal shownHeight = _closing ? menu.height() : menu.height() * level;
  p.setClipRect(QRectF(menu.x(), menu.y(), menu.width(), shownHeight));
  QPainterPath box;
  box.addRoundedRect(QRectF(menu).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
  p.fillPath(box, QColor::fromRgba(ui_widgets::colors::menuBack));
  p.setPen(QPen(QColor::fromRgba(ui_widgets::colors::menuBorder), 1));
  p.drawPath(box);
  p.setFont(ui_widgets::uiFont(12));
  for (int row = 0; row < kMenuRows; ++row) {
    const QRect r = rowRect(row);
    if (row == _hovered)
      p.fillRect(r.adjusted(4, 1, -4, -1), QColor::fromRgba(ui_widgets::colors::menuRowHighlight));
    p.setPen(rowColour(row));
    p.drawText(r.adjusted(14, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, rowText(row));
  }
}

void SharedVariableMenu::mousePressEvent(QMouseEvent *event) {
  const int row = rowAt(event->position().toPoint());
  // The padding above and below the rows belongs to no row, so a press there closes the menu as
  // well.
  if (row < 0) {
    // Beside the menu (either button): closes it, nothing chosen.
    choose(Choice::none);
    return;
  }
  _pressed = event->button() == Qt::LeftButton ? row : -1;
}

void SharedVariableMenu::mouseReleaseEvent(QMouseEvent *event) {
  const int row = rowAt(event->position().toPoint());
  // Cleared on every release, so a choice needs a left press and release on the same row; a
  // release whose press came before the menu opened finds -1 and chooses nothing.
  const int pressed = std::exchange(_pressed, -1);
  if (row < 0 || row != pressed || event->button() != Qt::LeftButton)
    return;
  choose(row == 0 ? Choice::rename : row == 1 ? Choice::setting : Choice::remove);
}

void SharedVariableMenu::mouseMoveEvent(QMouseEvent *event) {
  const int row = _closing ? -1 : rowAt(event->position().toPoint());
  if (row != _hovered) {
    _hovered = row;
    setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
  }
}
