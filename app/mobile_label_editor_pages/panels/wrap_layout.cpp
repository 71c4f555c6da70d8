/*
 * A single walk over the items, arrange, does both the measuring and the placing: heightForWidth
 * runs it without moving anything, setGeometry runs it to set each item's rectangle, so the height
 * asked for and the rows laid out follow the same rules. Hidden widgets take no room in either
 * case.
 */
#include "mobile_label_editor_pages/panels/wrap_layout.h"

#include <QWidget>

WrapLayout::WrapLayout(int horizontalSpacing, int verticalSpacing, QWidget *parent)
    : QLayout(parent), _horizontal(horizontalSpacing), _vertical(verticalSpacing) {
  setContentsMargins(0, 0, 0, 0);
}

WrapLayout::~WrapLayout() {
  while (QLayoutItem *item = takeAt(0)) {
    delete item;
  }
}

void WrapLayout::addItem(QLayoutItem *item) {
  _items.append(item);
}

QLayoutItem *WrapLayout::takeAt(int index) {
  return index >= 0 && index < _items.size() ? _items.takeAt(index) : nullptr;
}

QSize WrapLayout::minimumSize() const {
  QSize size;
  for (const QLayoutItem *item : _items) {
    size = size.expandedTo(item->minimumSize());
  }
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void WrapLayout::setGeometry(const QRect &rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int WrapLayout::arrange(const QRect &rect, bool place) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  int x = area.x();
  int y = area.y();
  int rowHeight = 0;
  for (QLayoutItem *item : _items) {
    if (item->widget() && item->widget()->isHidden()) {
      continue;
    }
    const QSize hint = item->sizeHint().boundedTo(QSize(std::max(1, area.width()), QWIDGETSIZE_MAX));
    // An item that ends exactly on the edge still fits, since right() is left plus width minus
    // one: in a width of 100, x 48 with 52 stays and 53 wraps.
    if (x > area.x() && x + hint.width() > area.right() + 1) {
      x = area.x();
      y += rowHeight + _vertical;
      rowHeight = 0;
    }
    if (place) {
      item->setGeometry(QRect(QPoint(x, y), hint));
    }
    x += hint.width() + _horizontal;
    rowHeight = std::max(rowHeight, hint.height());
  }
  return y + rowHeight - rect.y() + contentsMargins().bottom();
}
