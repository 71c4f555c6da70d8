/*
 * Takes in printer notices, shows them as pop-up cards one at a time and files them into a list
 * grouped by day. A notice passes the ignore rules, waits in _queue, and is filed when its 15 s
 * timer fires or the centre opens. Closing a card removes the queue's front and brings up the
 * next. While a card is up its record is the queue's front, so the timer, the closing delay and
 * the queue have to change in step. Screens follow through updated(), and coroutines that wait
 * hold a QPointer because the controller may be gone when they resume.
 */
#include "shell/notification_controller.h"

#include "core/clock.h"
#include "core/outside_json.h"
#include "core/preferences.h"
#include "core/sdk_log.h"
#include "link/globals.h"
#include "printers/printer_page_hooks.h"
#include "shell/notification_center_overlays.h"
#include "shell/notification_localization.h"
#include "shell/popup_hold.h"
#include "shell/popup_notification_card.h"

#include <QPointer>
#include <algorithm>
#include <nlohmann/json.hpp>

// A missing or null field gives an empty string, and a value that is not a string gives its JSON
// text. The number 12 and the string "12" therefore both read as 12, so codes and ids compare
// equal in either form.
QString NotificationRecord::text(const char *key) const {
  auto it = data.find(key);
  if (it == data.end() || it->is_null())
    return {};
  return it->is_string() ? QString::fromStdString(it->get<std::string>())
                         : QString::fromStdString(it->dump());
}

// The fallback applies to a missing key only; a key holding null or the number 1 counts as false.
bool NotificationRecord::flag(const char *key, bool fallback) const {
  auto it = data.find(key);
  if (it == data.end())
    return fallback;
  return it->is_boolean() && it->get<bool>();
}

// Handed out by reference, so assigning to the result replaces the check for every controller.
std::function<bool()> &NotificationController::connectedCheck() {
  static std::function<bool()> check = [] { return globals::isConnected; };
  return check;
}

NotificationController::NotificationController(QObject *parent)
    : QObject(parent), _overlayControllers(std::make_unique<shell::OverlayControllers>()) {
  _timer.setSingleShot(true);
  // A card held back by an open dialog shows once the dialog has closed.
  connect(&shell::PopupHold::instance(), &shell::PopupHold::released, this, [this] {
    // The record stayed in the queue when showCard turned it away, so the front is simply tried
    // again. The two flags keep a second card from covering one already up and keep cards away
    // while the centre is open.
    if (!_popupShown && !_centreOpen && !_queue.empty())
      showCard(_queue.front());
  });
}

void NotificationController::onInit() {
  printer_hooks::runDetached(getSavedData(), QStringLiteral("NotificationController.getSavedData"));
}

// Nothing is awaited here, so the rules are in place once the body has run.
QCoro::Task<> NotificationController::getSavedData() {
  try {
    core::Preferences &prefs = core::preferences();
    _ignoreKinds = prefs.getStringList(QStringLiteral("ignoreList"));
    _ignorePrinters.clear();
    for (const QString &entry : prefs.getStringList(QStringLiteral("ignoreMapList"))) {
      const auto parsed = core::parseOutsideJson(entry.toStdString());
      // Each stored printer is its own small JSON text, such as {"uid":"SN1"}. Entries of another
      // shape are skipped, and the next storeIgnoreLists writes the list without them.
      if (parsed.is_object() && parsed.contains("uid") && parsed["uid"].is_string()) {
        _ignorePrinters << QString::fromStdString(parsed["uid"].get<std::string>());
      }
    }
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("[NotificationController] ignore lists unreadable: ") +
                   QString::fromUtf8(e.what()));
  }
  co_return;
}

NotificationController::~NotificationController() = default;

// Either rule is enough. Empty values never match, so a notice without a code or printer is not
// caught by a blank entry.
bool NotificationController::isIgnored(const NotificationRecord &record) const {
  const QString kind = record.text("errorCode");
  const QString uid = record.text("uid");
  return (!kind.isEmpty() && _ignoreKinds.contains(kind)) ||
         (!uid.isEmpty() && _ignorePrinters.contains(uid));
}

void NotificationController::showNotificationOverlay(NotificationRecord record) {
  if (!connectedCheck()())
    return;
  // A notice without its printer belongs to the connected one: the phone's current
  // printer, else (the desktop layout has none) the printer's own info.
  if (!record.data.contains("uid") || record.data["uid"].is_null()) {
    // A null uid is removed first, so when no printer can be found the field is absent rather than
    // null.
    record.data.erase("uid");
    if (globals::currentMobilePrinter.is_object() && globals::currentMobilePrinter.contains("deviceSN") &&
        !globals::currentMobilePrinter["deviceSN"].is_null()) {
      record.data["uid"] = globals::currentMobilePrinter["deviceSN"];
    } else if (globals::allInfo.is_object() && globals::allInfo.contains("deviceSN")) {
      record.data["uid"] = globals::allInfo["deviceSN"];
    }
  }
  // Has to follow the filling in of uid, otherwise a notice that came without one would slip past
  // the printer rule.
  if (isIgnored(record))
    return;
  _queue.push_back(record);
  if (_centreOpen) {
    insertNewNotification(record, core::clock().now());
    _queue.clear();
  } else if (_queue.size() == 1) {
    // Only the first in the queue is shown from here; later ones wait for buildOutDelay to reach
    // them.
    showCard(record);
  }
  emit updated();
}

void NotificationController::showCard(const NotificationRecord &record) {
  // Over a dialog's buttons a card would take the clicks meant for them: it waits.
  if (shell::PopupHold::instance().held())
    return;
  overlayControllers().showOverlay(std::make_unique<PopupNotificationCard>(*this, record, 200));
  _popupShown = true;
  // Started only once the card is up, so time spent waiting behind a dialog does not count towards
  // the 15 s.
  startTimer(record);
}

void NotificationController::startTimer(const NotificationRecord &record) {
  // The row gets the time the card appeared, not the time it was filed: a card shown at 23:59:50
  // and filed at 00:00:05 belongs to the earlier day.
  const QDateTime noted = core::clock().now();
  _timer.stop();
  // Drops the previous card's connection; otherwise one timeout would file that record as well.
  _timer.disconnect(this);
  // The record is captured by value because the reference may point into _queue, whose front is
  // erased before the next card shows.
  connect(&_timer, &core::Timer::timeout, this, [this, record, noted] {
    insertNewNotification(record, noted);
    buildOutDelay();
  });
  _timer.start(FileAfterMs);
}

QCoro::Task<> NotificationController::buildOutDelay() {
  QPointer<NotificationController> self(this);
  // A card being closed must not also be filed by its timer during the wait.
  _timer.stop();
  co_await core::clock().delay(BuildOutDelayMs);
  if (!self)
    co_return;
  // With A and B queued, A's card is hidden, A leaves the queue, and B is shown with a fresh 15 s.
  overlayControllers().hideOverlay();
  _popupShown = false;
  if (!_queue.empty())
    _queue.erase(_queue.begin());
  if (!_queue.empty() && !_centreOpen) {
    showCard(_queue.front());
  }
  emit updated();
}

void NotificationController::insertNewNotification(const NotificationRecord &record, const QDateTime &time) {
  if (isIgnored(record)) {
    sdk_func::info(QStringLiteral("Message ignored: ") + QString::fromStdString(record.data.dump()));
    return;
  }
  // One row per printer and cause: a notice that comes again renews its row (on top,
  // with the new time) instead of standing beside it.
  const bool renewed = _removeRowsOfCause(causeOf(record));
  // A renewed row is not counted again: a notice filed five times adds one unread, and renewing a
  // row already seen adds none.
  if (!_centreOpen && _groupList == nullptr && !renewed)
    ++_unread;
  NotificationRecord filed;
  filed.onpressed = record.onpressed;
  filed.onpressedResult = record.onpressedResult;
  const auto &in = record.data;
  auto &out = filed.data;
  // Only the keys named in this function reach the filed row, so a new field that the list needs
  // must be added here. These are written even when missing, as null.
  for (const char *key : {"svgPath", "title", "description", "buttonTitle"})
    out[key] = in.value(key, nlohmann::ordered_json());
  out["onpressed"] = nullptr;  // the action itself travels beside the map
  for (const char *key : {"id", "errorCode", "uid", "isFromPrinter"})
    out[key] = in.value(key, nlohmann::ordered_json());
  out["printerIP"] = in.value("printerIP", std::string());
  out["isMobile"] = in.value("isMobile", true);
  // Translation keys and parameters are copied only when present; without a key the row shows its
  // stored text.
  for (const char *base : {"title", "description", "buttonTitle"}) {
    const std::string key = std::string(base) + "Key";
    if (in.contains(key))
      out[key] = in[key];
  }
  for (const char *base : {"title", "description", "buttonTitle"}) {
    const std::string key = std::string(base) + "Params";
    if (in.contains(key))
      out[key] = in[key].is_object() ? in[key] : nlohmann::ordered_json::object();
  }
  // Days run newest first, and a day's newest on top. Walking from the newest: the
  // notice joins its own day, skips later (or unreadable) days and opens a new day
  // before the first earlier one.
  const QString day = NotificationLocalization::dateGroupKey(time);
  const QDate date = time.toLocalTime().date();
  for (auto it = _groups.begin(); it != _groups.end(); ++it) {
    const auto parsed = NotificationLocalization::parseDateGroupKey(it->dayKey);
    // The dates are compared too, so a day whose key is spelt differently, such as "May 3, 2024",
    // still takes the notice.
    if (it->dayKey == day || (parsed && parsed->date() == date)) {
      it->records.insert(it->records.begin(), filed);
      emit updated();
      return;
    }
    if (!parsed || parsed->date() > date)
      continue;
    // With days 05-03 and 05-01 filed, a notice of 05-02 passes the first and lands before the
    // second. The insertion invalidates the iterator, hence the return.
    _groups.insert(it, NotificationDay{day, true, {filed}});
    emit updated();
    return;
  }
  // Reached when the list is empty or holds only later or unreadable days.
  _groups.push_back(NotificationDay{day, true, {filed}});
  emit updated();
}

QString NotificationController::causeOf(const NotificationRecord &record) {
  QString printer = record.text("uid");
  if (printer.isEmpty())
    printer = record.text("printerIP");
  const QString key = record.text("titleKey");
  // A notice of the program's own names no printer; a notice without a key is a report
  // whose text is its whole identity.
  if (printer.isEmpty() || key.isEmpty())
    return {};
  // Upper case makes the same printer match however its uid is written: key "k", code 7 and uid
  // "ab" give "k|7|AB".
  return key + QLatin1Char('|') + record.text("errorCode") + QLatin1Char('|') + printer.toUpper();
}

bool NotificationController::_removeRowsOfCause(const QString &cause) {
  if (cause.isEmpty())
    return false;
  bool removed = false;
  for (auto &day : _groups) {
    // The erase stands before the ||, so it runs for every day even after a row has been found.
    removed =
        std::erase_if(day.records, [&](const NotificationRecord &r) { return causeOf(r) == cause; }) > 0 ||
        removed;
  }
  std::erase_if(_groups, [](const NotificationDay &d) { return d.records.empty(); });
  return removed;
}

int NotificationController::unreadCount() const {
  int filed = 0;
  for (const auto &day : _groups)
    filed += int(day.records.size());
  // Deleting rows does not lower _unread, so the count is capped here: three unread with one row
  // left gives 1.
  return std::min(_unread, filed);
}

void NotificationController::markAllRead() {
  // The early return lets a listener of updated() call this without setting off another round of
  // signals.
  if (_unread == 0)
    return;
  _unread = 0;
  emit updated();
}

QCoro::Task<> NotificationController::deleteNotification(QString id) {
  QPointer<NotificationController> self(this);
  // Marks the row for isDeleting during the 300 ms in which it is still listed.
  _deleting.insert(id);
  emit updated();
  co_await core::clock().delay(300);
  if (!self)
    co_return;
  for (auto it = _groups.begin(); it != _groups.end(); ++it) {
    auto &records = it->records;
    // from the day's oldest to its newest
    auto found = std::find_if(records.rbegin(), records.rend(),
                              [&](const NotificationRecord &r) { return r.text("id") == id; });
    if (found != records.rend()) {
      // erase needs a forward iterator, and base() points one past the element, so the reverse
      // iterator is advanced first. A match at index 0 gives rend, whose base is begin.
      records.erase(std::next(found).base());
      if (records.empty())
        _groups.erase(it);
      break;
    }
  }
  _deleting.remove(id);
  emit updated();
}

void NotificationController::clearAllNotification() {
  _groups.clear();
  emit updated();
}

NotificationController::GroupItemBuilder &NotificationController::groupItemBuilder() {
  static GroupItemBuilder builder;
  return builder;
}

QWidget *NotificationController::buildItem_Map(int index, const NotificationDay &group, bool shown) const {
  return groupItemBuilder() ? groupItemBuilder()(index, group, shown) : nullptr;
}

void NotificationController::deleteItem(int index) {
  if (index < 0 || index >= int(_groups.size())) {
    sdk_func::info(QStringLiteral("Invalid index: ") + QString::number(index));
    return;
  }
  if (!_groupList) {
    sdk_func::info(QStringLiteral("[NotificationController.deleteItem] the animated list has no state"));
    _groups.erase(_groups.begin() + index);
    emit updated();
    return;
  }
  // Copied before the erase, because the list still needs the day's contents to animate its
  // removal.
  const NotificationDay removed = _groups[size_t(index)];
  _groups.erase(_groups.begin() + index);
  emit updated();
  // Checked again because a listener of updated() may have unregistered the list.
  if (_groupList)
    _groupList->removeGroupItem(index, buildItem_Map(index, removed, false), 350);
}

void NotificationController::clearAllNotificationFromDate(const QString &dayKey) {
  try {
    auto it = std::find_if(_groups.begin(), _groups.end(),
                           [&](const NotificationDay &d) { return d.dayKey == dayKey; });
    if (it == _groups.end())
      return;
    if (!_groupList) {
      _groups.erase(it);
      emit updated();
      return;
    }
    deleteItem(int(it - _groups.begin()));
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("Error in clearAllNotificationFromDate: ") + QString::fromUtf8(e.what()));
    // If the animated way throws, the day is still removed, without animation.
    std::erase_if(_groups, [&](const NotificationDay &d) { return d.dayKey == dayKey; });
    emit updated();
  }
}

void NotificationController::storeIgnoreLists() {
  try {
    core::Preferences &prefs = core::preferences();
    prefs.setStringList(QStringLiteral("ignoreList"), _ignoreKinds);
    QStringList printers;
    for (const QString &uid : _ignorePrinters) {
      printers << QString::fromStdString(nlohmann::ordered_json{{"uid", uid.toStdString()}}.dump());
    }
    prefs.setStringList(QStringLiteral("ignoreMapList"), printers);
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("[NotificationController] ignore lists not stored: ") +
                   QString::fromUtf8(e.what()));
  }
}

void NotificationController::deleteFiledWhere(const std::function<bool(const NotificationRecord &)> &match) {
  // Ids are collected first, since each deletion changes the vectors being walked.
  QStringList ids;
  for (const auto &day : _groups)
    for (auto r = day.records.rbegin(); r != day.records.rend(); ++r)
      if (match(*r))
        ids << r->text("id");
  // one after the other, each with its own 300 ms; stops when the controller goes
  [](QPointer<NotificationController> self, QStringList list) -> QCoro::Task<> {
    // The controller and ids come in as parameters, which the coroutine keeps; captures would die
    // with the temporary lambda. Three rows take about 900 ms.
    for (const QString &id : list) {
      if (!self)
        co_return;
      QCoro::Task<> deleting = self->deleteNotification(id);
      co_await std::move(deleting);
    }
  }(this, ids);
}

void NotificationController::ignoreKindMsg(const QString &kind) {
  // An empty rule would match every notice without a kind.
  if (kind.isEmpty())
    return;
  if (!_ignoreKinds.contains(kind))
    _ignoreKinds << kind;
  storeIgnoreLists();
  std::erase_if(_queue,
                [&](const NotificationRecord &r) { return _ignoreKinds.contains(r.text("errorCode")); });
  deleteFiledWhere([&](const NotificationRecord &r) {
    return !r.text("errorCode").isEmpty() && _ignoreKinds.contains(r.text("errorCode"));
  });
  sdk_func::info(QStringLiteral("ignore this kind info success"));
  sdk_func::info(QStringLiteral("ignoreList:----------------") + _ignoreKinds.join(','));
  emit updated();
}

void NotificationController::ignorePrinterMsg(const QString &uid) {
  if (uid.isEmpty())
    return;
  if (!_ignorePrinters.contains(uid))
    _ignorePrinters << uid;
  storeIgnoreLists();
  std::erase_if(_queue, [&](const NotificationRecord &r) { return r.text("uid") == uid; });
  // Filed rows without an errorCode stay, although queued ones of this printer are dropped
  // whatever their code.
  deleteFiledWhere([&](const NotificationRecord &r) {
    return !r.text("errorCode").isEmpty() && _ignorePrinters.contains(r.text("uid"));
  });
  sdk_func::info(QStringLiteral("ignore this printer info success"));
  sdk_func::info(QStringLiteral("ignoreMapList:----------------") + _ignorePrinters.join(','));
  emit updated();
}

void NotificationController::resetIgnoreSetting() {
  _ignoreKinds.clear();
  _ignorePrinters.clear();
  storeIgnoreLists();
  emit updated();
}

void NotificationController::isNotificationCenterShow(bool open) {
  _centreOpen = open;
  emit updated();
}

void NotificationController::showNotificationCenter() {
  // Set before draining, so the rows filed now are not counted as unread.
  _centreOpen = true;
  drainQueueIntoCenter();
  if (_popupShown) {
    // The card and the centre share one slot, so the card is taken out first.
    overlayControllers().hideOverlay();
    _popupShown = false;
  }
  overlayControllers().showOverlay(std::make_unique<NotificationCenterOverlays>(*this, 390));
  emit updated();
}

void NotificationController::drainQueueIntoCenter() {
  // The shown card is still in the queue and is filed below; a running timer would file it a
  // second time.
  _timer.stop();
  const QDateTime now = core::clock().now();
  while (!_queue.empty()) {
    const NotificationRecord r = _queue.front();
    _queue.erase(_queue.begin());
    // Each goes on top of the day, so a queue of A, B ends with B above A.
    insertNewNotification(r, now);
  }
}

void NotificationController::removeNotificationsByIP(const QString &ip) {
  for (auto &day : _groups) {
    // Rows filed without an address hold an empty one, so an empty ip matches them.
    std::erase_if(day.records, [&](const NotificationRecord &r) { return r.text("printerIP") == ip; });
  }
  std::erase_if(_groups, [](const NotificationDay &d) { return d.records.empty(); });
  emit updated();
}
