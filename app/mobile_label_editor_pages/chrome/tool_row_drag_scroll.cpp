/*
 * Turns a sideways left-button drag on the row or its tools into scroll bar movement. A press
 * notes where the pointer and the bar stood, moves beyond the start distance scroll by the
 * difference, and the release either ends the drag or passes on as a normal click.
 */
#include "mobile_label_editor_pages/chrome/tool_row_drag_scroll.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

ToolRowDragScroll::ToolRowDragScroll(QScrollArea *row, const QList<QAbstractButton *> &tools)
    : QObject(row), _row(row) {
  row->viewport()->installEventFilter(this);
  for (QAbstractButton *tool : tools) {
    tool->installEventFilter(this);
  }
}

bool ToolRowDragScroll::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto *mouse = static_cast<QMouseEvent *>(event);
      if (mouse->button() == Qt::LeftButton && _row) {
        _pressed = true;
        _dragging = false;
        // Global, because the tools move with the row and their local positions would shift during
        // the drag.
        _pressPos = mouse->globalPosition().toPoint();
        _startValue = _row->horizontalScrollBar()->value();
      }
      break;  // the tool takes its press as ever
    }
    case QEvent::MouseMove: {
      auto *mouse = static_cast<QMouseEvent *>(event);
      if (!_pressed || !_row || !(mouse->buttons() & Qt::LeftButton)) {
        break;
      }
      const int dx = mouse->globalPosition().toPoint().x() - _pressPos.x();
      if (!_dragging && std::abs(dx) < QApplication::startDragDistance()) {
        break;
      }
      if (!_dragging) {
        _dragging = true;
        // The tool pressed is let go without a click.
        if (auto *tool = qobject_cast<QAbstractButton *>(watched)) {
          tool->setDown(false);
        }
      }
      // Measured from the press, not the last move: a bar at 100 with the pointer 40 to the left
      // goes to 140.
      _row->horizontalScrollBar()->setValue(_startValue - dx);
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
      if (dragged) {
        if (auto *tool = qobject_cast<QAbstractButton *>(watched)) {
          tool->setDown(false);
        }
        // Swallowed, so the button sees no release and makes no click.
        return true;
      }
      break;
    }
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}
