/*
 * Lays out, paints and handles a pop-up list of labelled icon rows and separators. Every use of
 * the geometry goes back to layoutEntries, so drawing, menu height and hit testing agree. Rows are
 * numbered without counting separators, and the callback receives that number. The base class
 * supplies the opacity, the transform and the closing; pointer positions are mapped back through
 * the transform before they are compared with the layout.
 */
#include "shell/widgets/overlays_list.h"

#include "core/clock.h"
#include "shell/widgets/first_show.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/overlay_slot.h"
#include "shell/widgets/ui_style.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ui_widgets {

// The base is built before _params, so it reads params before the move empties it.
OverlayList::OverlayList(Params params, QWidget *parent)
    : PopupMenuBase(params.overlayControllers, params.duration, parent), _params(std::move(params)) {
  setCursor(Qt::PointingHandCursor);
}

void OverlayList::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (firstShowWithRows(_built, !_params.items.isEmpty(), this, _params.overlayControllers)) {
    buildIn();
  }
}

// Only the disconnect row can be hidden, and only while the connection is not over Ethernet. An
// index past the last row gives false.
bool OverlayList::isRowShown(int rowIndex) const {
  int row = 0;
  for (const Entry &e : _params.items) {
    if (e.second == Divider) {
      continue;
    }
    if (row == rowIndex) {
      const bool isDisconnect = !_params.disconnectLabel.isEmpty() && e.first == _params.disconnectLabel;
      return !isDisconnect || _params.connectedOverEthernet;
    }
    ++row;
  }
  return false;
}

// Returns one entry per item in the same order, which paintEvent relies on. A hidden row gets an
// empty rectangle and takes no height but still uses up its number: if row 1 of three is hidden,
// the last is still row 2. Separators carry -1.
QList<OverlayList::Placed> OverlayList::layoutEntries() const {
  QList<Placed> out;
  qreal y = _params.top + EndSpace;
  int row = 0;
  const qreal left = _params.left + SidePadding;
  const qreal width = _params.width - 2 * SidePadding;
  for (const Entry &e : _params.items) {
    if (e.second == Divider) {
      out.append({true, -1, QRectF(left, y, width, SeparatorHeight)});
      y += SeparatorHeight;
      continue;
    }
    if (isRowShown(row)) {
      out.append({false, row, QRectF(left, y, width, RowHeight)});
      y += RowHeight;
    } else {
      out.append({false, row, QRectF()});
    }
    ++row;
  }
  return out;
}

QString OverlayList::shownText(int rowIndex) const {
  int row = 0;
  for (const Entry &e : _params.items) {
    if (e.second == Divider) {
      continue;
    }
    if (row++ == rowIndex) {
      // The same room that paintEvent leaves for the label, so both elide at the same point.
      const qreal room = _params.width - 2 * SidePadding - LabelIndent;
      return QFontMetricsF(uiFont(12)).elidedText(e.first, Qt::ElideRight, room);
    }
  }
  return {};
}

qreal OverlayList::widthFor(const QList<Entry> &items, qreal atLeast) {
  const QFontMetricsF metrics(uiFont(12));
  qreal widest = 0;
  for (const Entry &e : items) {
    if (e.second != Divider) {
      widest = std::max(widest, metrics.horizontalAdvance(e.first));
    }
  }
  // The reverse of the room computed in shownText. Rounding up and the extra pixel keep the widest
  // label from being elided by a fraction.
  return std::max(atLeast, std::ceil(2 * SidePadding + LabelIndent + widest + 1));
}

QRectF OverlayList::menuRect() const {
  qreal content = 2 * EndSpace;
  for (const Placed &p : layoutEntries()) {
    // Hidden rows have an empty rectangle and add nothing, so the menu shrinks with them down to
    // MinHeight.
    content += p.rect.height();
  }
  return QRectF(_params.left, _params.top, _params.width, qMax(MinHeight, content));
}

int OverlayList::rowCount() const {
  int rows = 0;
  for (const Entry &e : _params.items) {
    rows += e.second == Divider ? 0 : 1;
  }
  return rows;
}

QRectF OverlayList::rowRect(int rowIndex) const {
  for (const Placed &p : layoutEntries()) {
    if (!p.separator && p.row == rowIndex) {
      return p.rect;
    }
  }
  return {};
}

QColor OverlayList::rowColor(int rowIndex) const {
  int row = 0;
  for (const Entry &e : _params.items) {
    if (e.second == Divider) {
      continue;
    }
    // Counts rows as layoutEntries does: in a list of row, separator, row, the second row has
    // index 1.
    if (row++ == rowIndex) {
      return !_params.disconnectLabel.isEmpty() && e.first == _params.disconnectLabel
                 ? QColor::fromRgba(colors::orange)
                 : QColor(Qt::white);
    }
  }
  return Qt::white;
}

// Undoes the transform used for painting, with the same origin, so that a click during the
// animation hits the row where it is drawn.
QPointF OverlayList::toMenu(const QPointF &pos) const {
  return menuTransform(QPointF(_params.left, _params.top)).inverted().map(pos);
}

int OverlayList::rowAt(const QPointF &pos) const {
  const QPointF p = toMenu(pos);
  for (const Placed &placed : layoutEntries()) {
    // The hit area takes the menu's full width, so the side padding beside a row counts as that
    // row. Hidden rows and separators never match.
    if (!placed.separator && !placed.rect.isEmpty() &&
        QRectF(_params.left, placed.rect.top(), _params.width, placed.rect.height()).contains(p)) {
      return placed.row;
    }
  }
  return -1;
}

void OverlayList::pick(int rowIndex) {
  // The callback runs before closing starts, and from a local copy, so replacing the stored one
  // does not destroy it mid-call.
  if (auto onPressed = _params.onPressed) {
    onPressed(rowIndex);
  }
  closeAndRemove();
}

void OverlayList::dismiss() {
  closeAndRemove();
}

void OverlayList::mousePressEvent(QMouseEvent *event) {
  event->accept();
  // The outside test needs the mapped position, while rowAt gets the raw one because it does the
  // mapping itself.
  _tap.press(!menuRect().contains(toMenu(event->position())), event->button() == Qt::LeftButton,
             rowAt(event->position()));
}

void OverlayList::mouseReleaseEvent(QMouseEvent *event) {
  event->accept();
  // Once closing has begun, releases are ignored, so a second click cannot report another pick.
  if (event->button() != Qt::LeftButton || isClosing()) {
    return;
  }
  const MenuTap::Result tap =
      _tap.release(!menuRect().contains(toMenu(event->position())), rowAt(event->position()));
  if (tap.outcome == MenuTap::Outcome::Dismiss) {
    dismiss();
  } else if (tap.outcome == MenuTap::Outcome::Pick) {
    pick(tap.row);
  }
}

void OverlayList::paintEvent(QPaintEvent *) {
  if (_params.items.isEmpty() || menuOpacity() <= 0) {
    return;
  }
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(menuOpacity());
  // Set before any drawing, so box, icons and text move together and the coordinates below stay
  // those of the untransformed layout.
  p.setTransform(menuTransform(QPointF(_params.left, _params.top)));
  const QRectF box = menuRect();
  p.setPen(QPen(QColor::fromRgba(colors::menuBorder), 1));
  p.setBrush(QColor::fromRgba(colors::menuBack));
  p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
  const QFont font = uiFont(12);
  const QFontMetricsF fm(font);
  p.setFont(font);
  int index = 0;
  for (const Placed &placed : layoutEntries()) {
    // Advanced before the skips below; otherwise a hidden row or a separator would shift later
    // labels onto the wrong places.
    const Entry &entry = _params.items[index++];
    if (placed.rect.isEmpty()) {
      continue;
    }
    if (placed.separator) {
      p.fillRect(QRectF(placed.rect.left(), placed.rect.top() + 4.5, placed.rect.width(), 1),
                 QColor::fromRgba(colors::menuBorder));
      continue;
    }
    const QColor color = rowColor(placed.row);
    const QRectF icon(placed.rect.left(), placed.rect.top(), 25, 25);
    // An entry without an icon path of its own gets the arrow, tinted like its label.
    paintIcon(p, entry.second.isEmpty() ? QStringLiteral("assets/sidebar/arrow.svg") : entry.second, icon,
              color);
    const QRectF text(placed.rect.left() + LabelIndent, placed.rect.top(), placed.rect.width() - LabelIndent,
                      RowHeight);
    p.setPen(color);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               fm.elidedText(entry.first, Qt::ElideRight, text.width()));
  }
}

}  // namespace ui_widgets
