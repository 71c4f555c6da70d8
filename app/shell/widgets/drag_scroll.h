#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QAbstractScrollArea;
class QScrollBar;

namespace ui_widgets {

// Scrolls a page by dragging it with the mouse (touch drags arrive as mouse drags).
// Only presses that no control on the page took start a drag, so buttons, fields and
// sliders keep their own presses; a press that moves less than the start distance
// is no drag. Trackpads scroll through wheel events, which the scroll areas take
// themselves.
class DragScroll : public QObject {
  Q_OBJECT

 public:
  // One scroll area scrolling both ways.
  static DragScroll *attach(QAbstractScrollArea *area);
  // A horizontal scroll area holding a vertical one: a drag on the inner page
  // moves the outer area sideways and the inner one up and down.
  static DragScroll *attach(QAbstractScrollArea *horizontal, QAbstractScrollArea *vertical);

  bool dragging() const { return _dragging; }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  DragScroll(QAbstractScrollArea *horizontal, QAbstractScrollArea *vertical);

  QScrollBar *horizontalBar() const;
  QScrollBar *verticalBar() const;

  QPointer<QAbstractScrollArea> _horizontal;
  QPointer<QAbstractScrollArea> _vertical;
  bool _pressed = false;
  bool _dragging = false;
  QPoint _pressPos;
  int _startX = 0;
  int _startY = 0;
};

}  // namespace ui_widgets
