#pragma once

#include "core/timer.h"
#include "shell/overlay_controllers.h"

#include <qcoro/qcorotask.h>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <vector>

// One notification: its record ("title", "description", "buttonTitle", "svgPath", "id",
// "errorCode", "uid", "isFromPrinter", "printerIP", "needLoading", "closeBeforeAction",
// ...) and its action.
struct NotificationRecord {
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  std::function<QCoro::Task<>()> onpressed;
  // An action whose result tells the phone list to drop the notice (true).
  std::function<QCoro::Task<bool>()> onpressedResult;

  QString text(const char *key) const;
  bool flag(const char *key, bool fallback) const;
};

// The notifications of one day, newest first; the flag shows the day's heading.
struct NotificationDay {
  QString dayKey;  // "yyyy-MM-dd"
  bool flag = true;
  std::vector<NotificationRecord> records;
};

class QWidget;

// The screen that shows the day groups as an animated list registers itself here, so
// that the controller can animate the removal of a whole day.
class NotificationGroupList {
 public:
  virtual ~NotificationGroupList() = default;
  // Item index is gone from the controller's list; shows removed over ms, then drops it.
  virtual void removeGroupItem(int index, QWidget *removed, qint64 ms) = 0;
};

// The desktop notifications: pop-up cards one at a time from a queue while the centre
// is closed (filed in the centre's list when nobody reacts within 15 s), the centre's
// list grouped by day, and the ignore rules (kinds and printers, kept in preferences).
class NotificationController : public QObject {
  Q_OBJECT

 public:
  explicit NotificationController(QObject *parent = nullptr);
  ~NotificationController() override;

  static constexpr qint64 FileAfterMs = 15000;
  static constexpr qint64 BuildOutDelayMs = 500;

  // The slot of the pop-up card and the centre: a lent one (the sidebar's printer
  // selector lends its own) or the controller's own.
  shell::OverlayControllers &overlayControllers() {
    return _lentOverlayControllers ? *_lentOverlayControllers : *_overlayControllers;
  }
  // Lends a slot (not owned) for the lender's lifetime; nullptr goes back to the own one.
  void setOverlayControllers(shell::OverlayControllers *lent) { _lentOverlayControllers = lent; }
  bool popupShown() const { return _popupShown; }
  bool centreOpen() const { return _centreOpen; }
  void setCentreOpenQuietly(bool open) { _centreOpen = open; }
  const std::vector<NotificationRecord> &queue() const { return _queue; }
  void clearQueue() { _queue.clear(); }
  const std::vector<NotificationDay> &groups() const { return _groups; }
  // The filed list itself: the phone rows delete their own entry in place.
  std::vector<NotificationDay> &notificationGroups() { return _groups; }
  const QStringList &ignoreList() const { return _ignoreKinds; }
  const QStringList &ignoredPrinters() const { return _ignorePrinters; }

  // A new notification: dropped when its kind or printer is ignored (or no printer is
  // connected); straight into the list while the centre is open; else queued, and
  // shown as a pop-up card when it is the only one queued.
  void showNotificationOverlay(NotificationRecord record);
  // Files the card's record after 15 s unless the timer is replaced or cancelled.
  void startTimer(const NotificationRecord &record);
  // Hides the card 500 ms later and shows the next queued one.
  QCoro::Task<> buildOutDelay();
  void insertNewNotification(const NotificationRecord &record, const QDateTime &time);
  // What makes two notices of a printer the same: the kind (its title key and code) and
  // the printer (its uid, else its address); empty for the program's own notices and
  // for those handed in as texts without a key.
  static QString causeOf(const NotificationRecord &record);
  QCoro::Task<> deleteNotification(QString id);
  bool isDeleting(const QString &id) const { return _deleting.contains(id); }
  // Removes day group index; animated over 350 ms when a group list is registered.
  void deleteItem(int index);
  // Files every queued notification under the current time.
  void drainQueueIntoCenter();
  // Loads the stored ignore rules without waiting for them (the constructor leaves
  // them empty).
  void onInit();
  QCoro::Task<> getSavedData();
  void clearAllNotification();
  void clearAllNotificationFromDate(const QString &dayKey);
  void ignoreKindMsg(const QString &kind);
  void ignorePrinterMsg(const QString &uid);
  void resetIgnoreSetting();
  void isNotificationCenterShow(bool open);
  void showNotificationCenter();
  void removeNotificationsByIP(const QString &ip);

  // Filed notices nobody has seen yet: those filed while neither the centre nor a
  // group list was on screen, at most as many as are still filed.
  int unreadCount() const;
  // The list is on screen: every filed notice counts as seen.
  void markAllRead();

  // The registered group list (none while no screen shows the groups).
  NotificationGroupList *listKey() const { return _groupList; }
  void setListKey(NotificationGroupList *list) { _groupList = list; }
  // The element of one day group in the group list: built by the phone screens'
  // builder; shown true stands at once, false fades to half over 350 ms.
  using GroupItemBuilder = std::function<QWidget *(int index, const NotificationDay &group, bool shown)>;
  static GroupItemBuilder &groupItemBuilder();
  QWidget *buildItem_Map(int index, const NotificationDay &group, bool shown = true) const;

  // Whether a notification may pop up (the link to a printer is up); settable for tests.
  static std::function<bool()> &connectedCheck();

 signals:
  void updated();

 private:
  void showCard(const NotificationRecord &record);
  void storeIgnoreLists();
  bool isIgnored(const NotificationRecord &record) const;
  // Takes the filed rows of the cause away; true when there was one.
  bool _removeRowsOfCause(const QString &cause);
  // Deletes the filed records that match, one after another.
  void deleteFiledWhere(const std::function<bool(const NotificationRecord &)> &match);

  std::unique_ptr<shell::OverlayControllers> _overlayControllers;
  shell::OverlayControllers *_lentOverlayControllers = nullptr;
  bool _popupShown = false;
  bool _centreOpen = false;
  std::vector<NotificationRecord> _queue;
  core::Timer _timer;
  QStringList _ignoreKinds;
  QStringList _ignorePrinters;
  std::vector<NotificationDay> _groups;
  QSet<QString> _deleting;
  NotificationGroupList *_groupList = nullptr;
  int _unread = 0;
};
