#pragma once

#include "shell/notification_controller.h"
#include "shell/widgets/clock_animation.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QScrollArea;
class QVBoxLayout;

// The notification centre: a panel sliding in from the right over a dimmed window,
// listing the notifications by day, newest first, each as a SingleNotification card; a
// settings menu deletes all or resets the ignore rules. Day groups appear one after
// another, each overlapping the previous by a quarter of its duration.
class NotificationCenterOverlays : public QWidget {
  Q_OBJECT

 public:
  NotificationCenterOverlays(NotificationController &controller, qreal width, QWidget *parent = nullptr);
  ~NotificationCenterOverlays() override;

  qreal panelWidth() const;
  QRectF panelRect() const;
  qreal slide() const { return _slide.value(); }
  bool shownFlag() const { return _shown; }
  bool menuOpen() const { return _menuOpen; }

  // The cascade as planned at opening: each group's duration and start after opening.
  struct GroupTiming {
    qint64 durationMs;
    qint64 startMs;
  };
  const std::vector<GroupTiming> &groupTimings() const { return _timings; }
  // The start of each card's appearance after opening, per group.
  const std::vector<std::vector<qint64>> &entryStarts() const { return _entryStarts; }

  // Closes the centre: the controller hears the centre closed and drops its queue; the
  // panel slides out and the slot is hidden 450 ms later.
  QCoro::Task<> builtOutDelay();
  void showOverlayMenu();
  void pressMenuItem(int index);
  QCoro::Task<> onDatePressed(QString dayKey);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  void rebuildList();
  void layoutPanel();
  QRectF settingsButtonRect() const;
  QRectF menuRect() const;

  QPointer<NotificationController> _controller;
  bool _shown = false;
  ui_widgets::ClockAnimation _slide{1};
  ui_widgets::ClockAnimation _backdrop{0};
  ui_widgets::ClockAnimation _menu{0};
  bool _menuOpen = false;
  QScrollArea *_scroll;
  QWidget *_list = nullptr;
  std::vector<GroupTiming> _timings;
  std::vector<std::vector<qint64>> _entryStarts;
  std::vector<std::unique_ptr<ui_widgets::ClockAnimation>> _groupFades;
  qint64 _openedAtMs = 0;
};

// One card of the centre (360 x 124.5): title, menu and close buttons, icon,
// description and the action button; swiping or closing deletes the notification.
class SingleNotification : public QWidget {
  Q_OBJECT

 public:
  SingleNotification(NotificationController &controller, NotificationRecord record,
                     QWidget *parent = nullptr);

  const QString &id() const { return _id; }
  // The text the row shows for "title", "description" or "buttonTitle".
  QString shownText(const QString &field) const;
  QStringList menuItems() const;
  QCoro::Task<> buildOut();
  QCoro::Task<> pressAction();
  void pressMenuItem(int index);
  bool menuOpen() const { return _menuOpen; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

 private:
  QPointer<NotificationController> _controller;
  NotificationRecord _record;
  QString _id;
  bool _menuOpen = false;
};
