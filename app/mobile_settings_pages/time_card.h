#pragma once

#include "shell/notification_controller.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QGraphicsOpacityEffect;
class DateTitle;

namespace ui_widgets {
class ClockAnimation;
}

// One notification row on the phone: icon, title, description and action, with the
// swipe panes (ignore the printer or the kind from the start side, delete from the end).
class NotificationRow : public QWidget {
  Q_OBJECT

 public:
  enum class Pane { none, start, end };

  NotificationRow(NotificationRecord entry, QWidget *parent = nullptr);

  const NotificationRecord &entry() const { return _entry; }
  QString slidableKey() const { return QStringLiteral("slidable_") + _entry.text("id"); }
  // Collapses at once and fades out over 300 ms (the controller is deleting it).
  void setDeleting(bool deleting);
  bool deleting() const { return _deleting; }
  bool hasLeft() const { return _left; }
  // Shrinks to nothing over ms (fading during the second half when fadeLate), then done.
  void leave(qint64 ms, bool fadeLate, std::function<void()> done);

  // The swipe: drags move the content; the panes open at half the width, a drag past
  // 75 % to the start dismisses.
  void openPane(Pane pane);
  void closePane() { openPane(Pane::none); }
  Pane openedPane() const { return _pane; }
  // Ends a drag at offset x (negative: towards the start, the end pane).
  void releaseAt(qreal x);

  QLabel *titleLabel() const { return _title; }
  QLabel *descriptionLabel() const { return _description; }
  QPushButton *actionButton() const { return _action; }
  QPushButton *printerIgnoredButton() const { return _printerIgnored; }
  QPushButton *msgIgnoredButton() const { return _msgIgnored; }
  QPushButton *deleteButton() const { return _delete; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 signals:
  void actionPressed();
  void printerIgnoredPressed();
  void msgIgnoredPressed();
  void deletePressed();
  void dismissed();

 protected:
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  void placeContent(qreal offset);
  int fullHeight() const;

  NotificationRecord _entry;
  QWidget *_content = nullptr;
  QWidget *_startPane = nullptr;
  QWidget *_endPane = nullptr;
  QLabel *_title = nullptr;
  QLabel *_description = nullptr;
  QPushButton *_action = nullptr;
  QPushButton *_printerIgnored = nullptr;
  QPushButton *_msgIgnored = nullptr;
  QPushButton *_delete = nullptr;
  QGraphicsOpacityEffect *_opacity = nullptr;
  ui_widgets::ClockAnimation *_fade = nullptr;
  ui_widgets::ClockAnimation *_height = nullptr;
  bool _deleting = false;
  bool _leaving = false;
  bool _left = false;
  Pane _pane = Pane::none;
  qreal _offset = 0;
  std::optional<QPointF> _dragFrom;
  qreal _dragStartOffset = 0;
};

// One day of notifications: its header and its rows, newest first. Rows follow the
// controller's list when it notifies; a row deleted from here leaves over 350 ms.
class TimeCard : public QWidget {
  Q_OBJECT

 public:
  TimeCard(const NotificationDay &group, int index, NotificationController &controller,
           QWidget *parent = nullptr);

  // Rebuilds against the group as it stands now (a shorter list: the rows of the gone
  // entries leave over 300 ms).
  void setGroup(const NotificationDay &group, int index);
  const QString &dayKey() const { return _group.dayKey; }
  int index() const { return _index; }
  // The length of the group's list when last built, its flag counted; 0 before.
  int rowCount() const { return _rowCount; }

  // The text the row shows of field, translated when the entry carries its key.
  static QString _localizedText(const NotificationRecord &entry, const QString &field);
  // True when no entry of the list is shown on the phone.
  static bool checkMobileTypeEmpty(const std::vector<NotificationRecord> &records);

  // Position 0 is the flag's place; entries begin at 1.
  QWidget *buildItem(int position);
  NotificationRow *buildItem_Map(int position, const NotificationRecord &entry);
  // Removes the entry at position from the day in place; the whole day goes through
  // the controller when no phone-shown entry is left.
  void deleteItem(int position);

  DateTitle *title() const { return _title; }
  // The rows on screen (leaving ones included), in order.
  QList<NotificationRow *> rows() const;

  // The question before ignoring: message and confirm label; true when confirmed.
  using Confirm = std::function<QCoro::Task<bool>(QString message, QString confirmLabel, QWidget *context)>;
  static void setConfirm(Confirm confirm);
  // The name the "ignore this printer" question gives: the printer the entry belongs to.
  static QString entryPrinterName(const NotificationRecord &entry);

 private:
  QCoro::Task<> runAction(QPointer<NotificationRow> row);
  QCoro::Task<> askIgnoreKind(NotificationRecord entry);
  QCoro::Task<> askIgnorePrinter(NotificationRecord entry);
  void rebuildRows();
  NotificationDay *liveGroup();
  int positionOf(const QString &id) const;

  NotificationDay _group;
  int _index = 0;
  int _rowCount = 0;
  QPointer<NotificationController> _controller;
  DateTitle *_title = nullptr;
  QVBoxLayout *_rows = nullptr;
};
