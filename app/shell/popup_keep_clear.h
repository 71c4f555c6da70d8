#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QWidget>

// The views of a page whose controls a notification pop-up must leave uncovered while it
// is shown: the visual check's failed-label card, which rises at the bottom of the page
// as the pop-up does, and the label editor's element panel and tool bars. The pop-up
// goes above or beside them when it would meet one.
class PopupKeepClear : public QObject {
  Q_OBJECT

 public:
  static PopupKeepClear &instance();

  // A view to keep clear; it counts only while it is visible, and until it goes.
  void keep(QWidget *widget);
  void release(QWidget *widget);
  // The rectangles of those shown in `in`'s window, in `in`'s coordinates.
  QList<QRectF> rectsIn(const QWidget *in) const;
  // Where a pop-up of the size of `wanted` goes in `area`: at `wanted` when it meets
  // none of `clear`; else moved up above what it meets or, where there is no room
  // above, to its left; at `wanted` again when no place within `area` is clear.
  static QRectF placeClear(const QRectF &wanted, const QList<QRectF> &clear, const QRectF &area);

 signals:
  void changed();

 private:
  QList<QPointer<QWidget>> _widgets;
};
