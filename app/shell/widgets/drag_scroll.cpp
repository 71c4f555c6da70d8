#include "shell/widgets/drag_scroll.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWidget>

namespace ui_widgets {

DragScroll *DragScroll::attach(QAbstractScrollArea *area) {
  return attach(area, area);
}

DragScroll *DragScroll::attach(QAbstractScrollArea *horizontal, QAbstractScrollArea *vertical) {
  return new DragScroll(horizontal, vertical);
}

DragScroll::DragScroll(QAbstractScrollArea *horizontal, QAbstractScrollArea *vertical)
    : QObject(vertical), _horizontal(horizontal), _vertical(vertical) {
  // The inner page's viewport sees every press its controls left alone; the outer
  // viewport sees those on the strip beside a narrower inner area.
  vertical->viewport()->installEventFilter(this);
  if (horizontal != vertical) {
    horizontal->viewport()->installEventFilter(this);
  }
}

void DragScroll::watchRow(QWidget *row) {
  _rows.insert(row);
  row->installEventFilter(this);
  connect(row, &QObject::destroyed, this, [this, row] { _rows.remove(row); });
}

QScrollBar *DragScroll::horizontalBar() const {
  return _horizontal ? _horizontal->horizontalScrollBar() : nullptr;
}

QScrollBar *DragScroll::verticalBar() const {
  return _vertical ? _vertical->verticalScrollBar() : nullptr;
}

bool DragScroll::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto *mouse = static_cast<QMouseEvent *>(event);
      if (mouse->button() != Qt::LeftButton || _pressed) {
        break;
      }
      _pressed = true;
      _dragging = false;
      _pressPos = mouse->globalPosition().toPoint();
      _startX = horizontalBar() ? horizontalBar()->value() : 0;
      _startY = verticalBar() ? verticalBar()->value() : 0;
      event->accept();
      return true;
    }
    case QEvent::MouseMove: {
      auto *mouse = static_cast<QMouseEvent *>(event);
      if (!_pressed || !(mouse->buttons() & Qt::LeftButton)) {
        break;
      }
      const QPoint delta = mouse->globalPosition().toPoint() - _pressPos;
      if (!_dragging && delta.manhattanLength() < QApplication::startDragDistance()) {
        return true;
      }
      _dragging = true;
      if (QScrollBar *bar = horizontalBar()) {
        bar->setValue(_startX - delta.x());
      }
      if (QScrollBar *bar = verticalBar()) {
        bar->setValue(_startY - delta.y());
      }
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto *mouse = static_cast<QMouseEvent *>(event);
      if (!_pressed || mouse->button() != Qt::LeftButton) {
        break;
      }
      const bool dragged = _dragging;
      _pressed = false;
      _dragging = false;
      // A watched row gets the release of a click; a viewport keeps all of its own.
      return dragged || !_rows.contains(watched);
    }
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace ui_widgets
