#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QAbstractButton;
class QScrollArea;

// Scrolls the editor's tool row sideways by a press and drag, as a finger does on the
// phone. The press still goes to the tool under it; once the pointer has moved farther
// than the start distance the row follows it and that tool's click is dropped.
class ToolRowDragScroll : public QObject {
 public:
  // Follows drags on the row's viewport and on each of its tools.
  ToolRowDragScroll(QScrollArea *row, const QList<QAbstractButton *> &tools);

  bool dragging() const { return _dragging; }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QPointer<QScrollArea> _row;
  bool _pressed = false;
  bool _dragging = false;
  QPoint _pressPos;
  int _startValue = 0;
};
