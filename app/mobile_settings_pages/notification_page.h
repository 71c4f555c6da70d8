#pragma once

#include "shell/notification_controller.h"

#include <QPointer>
#include <QSizeF>
#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class TimeCard;

// The phone's notifications on "/notification": one card per day, newest day first,
// rebuilt whenever the controller notifies; an empty list shows a line of text.
class NotificationPage : public QWidget, public NotificationGroupList {
  Q_OBJECT

 public:
  explicit NotificationPage(QWidget *parent = nullptr);
  ~NotificationPage() override;

  // Puts the page on its route and the day cards under the controller's group element.
  static void install();

  void removeGroupItem(int index, QWidget *removed, qint64 ms) override;

  QList<TimeCard *> cards() const;
  QLabel *emptyText() const { return _empty; }
  QScrollArea *scrollArea() const { return _scroll; }

 protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

 private:
  void rebuild();
  NotificationController *controller() const;

  QPointer<NotificationController> _controller;
  QScrollArea *_scroll = nullptr;
  QVBoxLayout *_cards = nullptr;
  QLabel *_empty = nullptr;
  // The scale the day cards were built for (the page is built before the shell places
  // it; in its window the rows take that window's sizes).
  QSizeF _builtFor;
};
