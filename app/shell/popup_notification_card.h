#pragma once

#include "shell/notification_controller.h"
#include "shell/widgets/clock_animation.h"

#include <QPointer>
#include <QWidget>

// The pop-up card of one notification in the bottom-right corner: title, menu and close
// buttons, icon and description, and the action button. It lets clicks elsewhere through.
class PopupNotificationCard : public QWidget {
  Q_OBJECT

 public:
  PopupNotificationCard(NotificationController &controller, NotificationRecord record, qreal width,
                        QWidget *parent = nullptr);

  // 450 ms for the first card of a burst, 200 ms when others wait behind it.
  qint64 appearMs() const { return _appearMs; }
  qreal slide() const { return _slide.value(); }  // 1: out of view, 0: in place
  QRectF cardRect() const;
  bool menuOpen() const { return _menuOpen; }
  QRectF menuRect() const;
  QStringList menuItems() const;
  // The text the card shows for "title", "description" or "buttonTitle".
  QString shownText(const QString &field) const;

  // What the card's buttons and menu items do (also reached by clicks).
  QCoro::Task<> pressClose();
  QCoro::Task<> pressAction();
  void pressMenu();
  void pressMenuItem(int index);

  static QEasingCurve curve();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  QCoro::Task<> runBack();
  QCoro::Task<> runAction();
  void dismissMenu();
  void updateMask();
  QRectF closeButtonRect() const;
  QRectF menuButtonRect() const;
  QRectF actionButtonRect() const;

  QPointer<NotificationController> _controller;
  NotificationRecord _record;
  qint64 _appearMs;
  ui_widgets::ClockAnimation _slide{1};
  bool _menuOpen = false;
  bool _fromPrinter = false;
};

// Draws a text cut to at most maxLines lines with an ellipsis.
void paintElidedText(QPainter &painter, const QString &text, const QRectF &box, int maxLines,
                     const QFont &font, const QColor &color);
// Draws a notification's icon, its "svgPath" or the warning sign: blue for the info
// icon, amber for every other.
void paintNotificationIcon(QPainter &painter, const NotificationRecord &record, const QRectF &box);
// Draws the blue action button of a notification: its title and an arrow.
void paintActionButton(QPainter &painter, const QRectF &button, const QString &title);
