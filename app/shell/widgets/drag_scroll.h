#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSet>

class QAbstractScrollArea;
class QScrollBar;
class QWidget;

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

  // Lets drags start on a row that acts on its own click (a release without a drag):
  // the row's press starts the drag, a drag keeps its release from the row, and a
  // plain click still reaches it.
  void watchRow(QWidget *row);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  DragScroll(QAbstractScrollArea *horizontal, QAbstractScrollArea *vertical);

  QScrollBar *horizontalBar() const;
  QScrollBar *verticalBar() const;

  QPointer<QAbstractScrollArea> _horizontal;
  QPointer<QAbstractScrollArea> _vertical;
  QSet<QObject *> _rows;
  bool _pressed = false;
  bool _dragging = false;
  QPoint _pressPos;
  int _startX = 0;
  int _startY = 0;
};

}  // namespace ui_widgets
