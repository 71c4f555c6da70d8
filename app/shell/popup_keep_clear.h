#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QWidget>

// A card of the page whose buttons a notification pop-up must leave uncovered while it is
// shown (the visual check's failed-label card, which rises at the bottom of the page as
// the pop-up does): the pop-up moves up above it when the two would meet.
class PopupKeepClear : public QObject {
  Q_OBJECT

 public:
  static PopupKeepClear &instance();

  // The widget to keep clear; none when null. It counts only while it is visible.
  void keep(QWidget *widget);
  // Its rectangle in `in`'s coordinates, or an empty one when none is shown.
  QRectF rectIn(const QWidget *in) const;

 signals:
  void changed();

 private:
  QPointer<QWidget> _widget;
};
