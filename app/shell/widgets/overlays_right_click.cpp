/*
 * Draws a context menu and turns mouse input into a pick or a dismissal. menuRect() and rowRect()
 * work out the geometry anew on each call, in unscaled coordinates that follow the scroll offset.
 * Painting goes through menuTransform(anchor()) and mouse points come back through toMenu(), so a
 * hit test agrees with the drawing even while the menu scales. A pick ends in onPressed() and a
 * press outside the box in builtOutDelay(); both start the base class's close.
 */
#include "shell/widgets/overlays_right_click.h"

#include "core/clock.h"
#include "shell/widgets/first_show.h"
#include "shell/widgets/menu_placement.h"
#include "shell/widgets/overlay_slot.h"
#include "shell/widgets/ui_style.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace ui_widgets {

OverlaysRightClick::OverlaysRightClick(Params params, QWidget *parent)
    : PopupMenuBase(params.overlayControllers, 350, parent), _params(std::move(params)) {
  setCursor(Qt::ArrowCursor);
}

void OverlaysRightClick::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (firstShowWithRows(_built, !_params.items.isEmpty(), this, _params.overlayControllers,
                        _params.onDismiss)) {
    buildIn();
  }
}

QRectF OverlaysRightClick::menuRect() const {
  return menu_placement::rightClickMenuRect(QSizeF(size()), {.left = _params.left,
                                                             .width = _params.width,
                                                             .topPadding = _params.topPadding,
                                                             .bottomPadding = _params.bottomPadding,
                                                             .rowCount = rowCount()});
}

bool OverlaysRightClick::scrolls() const {
  return menu_placement::contentHeight(rowCount()) > menuRect().height();
}

// A scrolled row's rectangle can lie outside the box, so callers must also check menuRect(), as
// rowAt() and paintEvent() do.
QRectF OverlaysRightClick::rowRect(int i) const {
  const QRectF box = menuRect();
  return QRectF(box.left(),
                box.top() + menu_placement::TopSpace + i * menu_placement::RowHeight - scrollOffset(),
                box.width(), menu_placement::RowHeight);
}

// The delete row is found by comparing its text, so deleteLabel must equal the item's label
// exactly. An empty deleteLabel matches no row, and an index out of range gives white.
QColor OverlaysRightClick::labelColor(int i) const {
  if (i >= 0 && i < rowCount() && !_params.deleteLabel.isEmpty() &&
      _params.items[i].first == _params.deleteLabel) {
    return withOpacity(QColor::fromRgba(colors::deleteRed), 0.9);
  }
  return Qt::white;
}

// Right and bottom are tested first, then the centre flags; with neither, the left or top edge is
// used.
QPointF OverlaysRightClick::anchor() const {
  const QRectF box = menuRect();
  const qreal x = _params.alignment.testFlag(Qt::AlignRight)     ? box.right()
                  : _params.alignment.testFlag(Qt::AlignHCenter) ? box.center().x()
                                                                 : box.left();
  const qreal y = _params.alignment.testFlag(Qt::AlignBottom)    ? box.bottom()
                  : _params.alignment.testFlag(Qt::AlignVCenter) ? box.center().y()
                                                                 : box.top();
  return QPointF(x, y);
}

// Undoes the paint transform: with the anchor at (100, 50) and a scale of 0.5, the window point
// (110, 60) becomes (120, 70).
QPointF OverlaysRightClick::toMenu(const QPointF &pos) const {
  return menuTransform(anchor()).inverted().map(pos);
}

int OverlaysRightClick::rowAt(const QPointF &pos) const {
  const QPointF p = toMenu(pos);
  const QRectF box = menuRect();
  // Without this test a point above or below the box could hit a row that is scrolled out of view.
  if (!box.contains(p)) {
    return -1;
  }
  for (int i = 0; i < rowCount(); ++i) {
    // QRectF::contains() includes the edges, so on the edge shared by two rows the upper one wins.
    if (rowRect(i).contains(p)) {
      return i;
    }
  }
  return -1;
}

void OverlaysRightClick::onPressed(int index) {
  // The callback runs before the close starts and must leave this menu alive, because
  // closeAndRemove() still uses it.
  if (auto pressed = _params.onPressed) {
    pressed(index);
  }
  closeAndRemove();
}

void OverlaysRightClick::builtOutDelay() {
  // Here the close comes first, so onDismiss already finds isClosing() true.
  closeAndRemove();
  if (auto onDismiss = _params.onDismiss) {
    onDismiss();
  }
}

void OverlaysRightClick::mousePressEvent(QMouseEvent *event) {
  event->accept();  // nothing under the layer gets the press
  // The closing menu stays on screen for a while; ignoring presses then prevents a second pick or
  // dismissal.
  if (isClosing()) {
    return;
  }
  const QPointF p = toMenu(event->position());
  if (!menuRect().contains(p)) {
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
      builtOutDelay();
    }
    return;
  }
  // A press with another button, or in the space above the first row, stores -1, so its release
  // picks nothing.
  _pressedRow = event->button() == Qt::LeftButton ? rowAt(event->position()) : -1;
}

void OverlaysRightClick::mouseReleaseEvent(QMouseEvent *event) {
  event->accept();
  // The stored row is cleared before the test, so one press gives at most one pick. Releasing over
  // a different row cancels it.
  const int row = _pressedRow;
  _pressedRow = -1;
  if (row >= 0 && !isClosing() && event->button() == Qt::LeftButton && rowAt(event->position()) == row) {
    onPressed(row);
  }
}

void OverlaysRightClick::mouseMoveEvent(QMouseEvent *event) {
  const int row = rowAt(event->position());
  setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
  if (row != _hovered) {
    _hovered = row;
    update();
  }
}

void OverlaysRightClick::wheelEvent(QWheelEvent *event) {
  event->accept();
  if (menuRect().contains(toMenu(event->position()))) {
    // A wheel notch is 120 units, so a delta of -120 moves the content on by one RowHeight.
    // scrollBy() clamps the result, so a menu that fits stays put.
    scrollBy(-event->angleDelta().y() / 120.0 * menu_placement::RowHeight,
             menu_placement::contentHeight(rowCount()), menuRect().height());
    // The rows moved under a pointer that did not, so the hovered row is looked up again.
    _hovered = rowAt(event->position());
  }
}

void OverlaysRightClick::paintEvent(QPaintEvent *) {
  if (_params.items.isEmpty() || menuOpacity() <= 0) {
    return;
  }
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(menuOpacity());
  p.setTransform(menuTransform(anchor()));
  const QRectF box = menuRect();
  // Shadow 2 pixels below, blurred over about 4 pixels, black at 25 %.
  for (int i = 4; i >= 1; --i) {
    // The passes grow the box by 2, 1.5, 1 and 0.5 pixels, so the faint layers overlap most near
    // the menu and thin out outwards.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 16));
    p.drawRoundedRect(box.translated(0, 2).adjusted(-i / 2.0, -i / 2.0, i / 2.0, i / 2.0), Radius + i / 2.0,
                      Radius + i / 2.0);
  }
  p.setPen(QPen(QColor::fromRgba(colors::menuBorder), 1));
  p.setBrush(QColor::fromRgba(colors::menuBack));
  // The half-pixel inset keeps the 1-pixel border, which is centred on its path, inside the box.
  p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), Radius, Radius);

  QPainterPath clip;
  // Clipping one pixel further in keeps partly scrolled rows from painting over the border.
  clip.addRoundedRect(box.adjusted(1, 1, -1, -1), Radius, Radius);
  p.setClipPath(clip);
  const QFont font = uiFont(12);
  const QFontMetricsF fm(font);
  for (int i = 0; i < rowCount(); ++i) {
    const QRectF row = rowRect(i);
    if (row.bottom() < box.top() || row.top() > box.bottom()) {
      continue;
    }
    if (i == _hovered) {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor::fromRgba(colors::menuRowHighlight));
      p.drawRoundedRect(row.adjusted(5, 0, -4, 0), 3, 3);
    }
    // In a box 200 wide the inner part is 200 - 13 - 10 = 177 wide, and a row with a hint leaves
    // 107 for its label.
    const QRectF inner = row.adjusted(RowMargin + LabelInset, 0, -RowMargin, 0);
    const std::optional<QString> &hint = _params.items[i].second;
    const qreal labelWidth = inner.width() - (hint ? HintWidth : 0);
    p.setFont(font);
    p.setPen(labelColor(i));
    p.drawText(QRectF(inner.left(), inner.top(), labelWidth, inner.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               fm.elidedText(_params.items[i].first, Qt::ElideRight, labelWidth));
    if (hint) {
      p.setPen(QColor::fromRgba(colors::hintGrey));
      const QRectF hintBox(inner.right() - HintWidth, row.center().y() - HintHeight / 2, HintWidth,
                           HintHeight);
      p.drawText(hintBox, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                 fm.elidedText(*hint, Qt::ElideRight, HintWidth));
    }
  }
}

}  // namespace ui_widgets
