// After a phone connect: the background read of the printer, its cloud registration
// and default-printer record, then the option database and the maintenance reminder;
// also how a leftover initialization of an earlier link is pre-empted.
#include "link/current_mobile_printer.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile/mobile_log_text.h"

#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "link/globals_printer_records.h"
#include "link/mobile_printer_takeover.h"
#include "maintenance/maintenance_controller.h"
#include "mobile/mobile_controller.h"
#include "mobile/phone_notices.h"
#include "mobile/phone_settings_port.h"
#include "mobile/printer_cloud_registrar.h"
#include "mobile/printer_connection_state.h"
#include "printers/printer_page_hooks.h"
#include "transport/eth_sessions.h"
#include "transport/link_notice_hooks.h"
#include "transport/report_listener.h"

#include <QLocale>
#include <QMetaObject>
#include <QUuid>

#include <exception>
#include <stdexcept>

namespace {

using Entry = MobileDashboardController::Entry;

// Delay handed to scheduleAncillary before the printer is read. The ancillary refresh starts only
// after a successful read and adds its own 2000 ms, so the database and the maintenance check come
// at least 12 s after the initialization is scheduled.
constexpr qint64 kPostConnectDelayMs = 10000;
constexpr qint64 kAncillaryDelayMs = 2000;
constexpr qint64 kMaintenanceToastDelayMs = 3000;
// Upper bound for a new connect that waits on an old initialization. When it runs out, the old
// work still holds its slot and the new connect is refused as busy.
constexpr qint64 kLeftoverWaitMs = 25000;
constexpr qint64 kLeftoverProgressDelayMs = 350;

// Reads a field as text without throwing. A non-object entry, a missing key and a null all give an
// empty string; a string comes back as it is, and other values as their JSON text, so 5 becomes
// "5" and true becomes "true".
QString postConnectTextOf(const Entry &entry, const char *key) {
  if (!entry.is_object()) {
    return {};
  }
  const auto it = entry.find(key);
  if (it == entry.end() || it->is_null()) {
    return {};
  }
  return it->is_string() ? QString::fromStdString(it->get<std::string>())
                         : QString::fromStdString(it->dump());
}

// Two null pointers do not count as the same socket, so a target that never had a session cannot
// pass as one that kept it.
bool sameSocket(const QPointer<QTcpSocket> &token, const QPointer<QTcpSocket> &now) {
  // A deleted socket's pointer is null, so a new socket at the old address never passes.
  return token && now && token.data() == now.data();
}

// Only the first part decides. The emptiness test has to come first, because first() must not be
// called on an empty list.
bool taskNeedsMaintenance(const Task &task) {
  return !task.parts.isEmpty() && task.parts.first().isAlarm();
}

// The wait of a superseding connect for the leftover initialization, bounded.
class LeftoverWaitTimeout : public std::runtime_error {
 public:
  LeftoverWaitTimeout() : std::runtime_error("TimeoutException: leftover initialization still running") {}
};

// Waits for work, but no longer than limitMs. Both the timer and the watcher below complete done,
// and whichever comes first ends the wait. A timeout ends only the waiting: work itself runs on,
// which is why the flag and the error live in shared pointers that outlast this frame.
QCoro::Task<> awaitWithin(core::Completion work, qint64 limitMs) {
  core::Completion done;
  auto timedOut = std::make_shared<bool>(false);
  auto error = std::make_shared<std::exception_ptr>();
  const core::TimerId timer = core::clock().callAfter(limitMs, nullptr, [done, timedOut]() mutable {
    *timedOut = true;
    done.complete();
  });
  // The lambda captures nothing and takes everything as parameters. Parameters are copied into the
  // coroutine frame, while captures would die with the temporary lambda at the end of this
  // statement, with the coroutine still suspended.
  [](core::Completion w, core::Completion d, std::shared_ptr<std::exception_ptr> err) -> QCoro::Task<> {
    try {
      co_await w;
    } catch (...) {
      *err = std::current_exception();
    }
    // Reached on success and on failure alike, after the error is stored, so the waiter finds it
    // there when it resumes.
    d.complete();
  }(work, done, error);
  co_await done;
  core::clock().cancel(timer);
  // If the timer fired but work has finished by the time this resumes, the result counts as
  // finished and not as a timeout.
  if (*timedOut && !work.isDone()) {
    throw LeftoverWaitTimeout();
  }
  // A failure of work reaches the caller as the original exception.
  if (*error) {
    std::rethrow_exception(*error);
  }
}

}  // namespace

// --- scheduling ---------------------------------------------------------------

void MobileDashboardController::_schedulePostConnectionInitialization(Entry entry,
                                                                      MobileConnectionDeadline deadline,
                                                                      bool showMaintenanceToast) {
  // Books the delayed initialization for one printer and returns at once. Without a key, later
  // steps could not tell whether the printer is still the active one, so nothing is booked.
  const QString key = _printerConnectionKey(entry);
  if (key.isEmpty()) {
    sdk_func::info(QStringLiteral("[Dashboard.postConnect] 目标标识为空，跳过连接后信息初始化"));
    return;
  }
  // There is one slot. A second request while it is taken is dropped, not queued, even for another
  // printer; the log names the key that holds the slot.
  if (postConnectionInit) {
    sdk_func::info(QStringLiteral("[Dashboard.postConnect] 已有初始化任务: ") + postConnectionInitKey);
    return;
  }
  // The generation at scheduling time travels with the job down to the ancillary refresh, which
  // compares it with the current one before the maintenance check.
  const qint64 g = commandActivity.generation;
  core::Completion tracked;
  QPointer<MobileDashboardController> self(this);
  const bool flag = showMaintenanceToast;
  // Stored before the job exists: a job dropped at once still finds its fields.
  postConnectionInitKey = key;
  // Others wait on tracked rather than on the job, because tracked completes only after the fields
  // below have been cleared.
  postConnectionInit = tracked;
  postConnectionInitRunning = false;
  postConnectionInitFlag = flag;
  deferredPostConnectionKey.clear();
  const core::Completion job = commandActivity.scheduleAncillary(
      g, kPostConnectDelayMs, [self, tracked, entry, g, deadline, flag, key]() -> QCoro::Task<> {
        // The controller may be gone when the delay is over; an already finished empty task is
        // returned then. This lambda is no coroutine itself: it passes copies to the member
        // coroutine, so its captures need not outlive the call.
        if (!self) {
          return []() -> QCoro::Task<> { co_return; }();
        }
        // Marks the slot as running only while it still holds this very job, so a late starter
        // cannot change the state of a newer one.
        if (self->postConnectionInit && self->postConnectionInit->sameAs(tracked)) {
          self->postConnectionInitRunning = true;
        }
        return self->_initializeConnectedPrinterInBackground(entry, g, deadline, flag, key);
      });
  [](QPointer<MobileDashboardController> owner, core::Completion work, core::Completion done,
     QString forKey) -> QCoro::Task<> {
    std::exception_ptr failure;
    try {
      co_await work;
    } catch (...) {
      failure = std::current_exception();
    }
    // The slot is released before done completes or fails. A superseding connect waiting on done
    // looks at the slot right after it resumes and would otherwise find it still taken.
    if (owner) {
      if (owner->postConnectionInit && owner->postConnectionInit->sameAs(done)) {
        owner->postConnectionInit.reset();
        owner->postConnectionInitKey.clear();
        owner->postConnectionInitRunning = false;
      }
      if (!owner->isClosed()) {
        owner->update();
      }
    }
    if (failure) {
      sdk_func::error(QStringLiteral("[Dashboard.postConnect] 后台初始化任务异常结束: ") + forKey +
                      QStringLiteral(": ") + mobile_log_text::errorText(failure) + QLatin1Char('\n'));
      // The failure is logged here and also passed on to whoever waits for this initialization.
      done.fail(failure);
    } else {
      done.complete();
    }
  }(self, job, tracked, key);
}

// --- the initialization -------------------------------------------------------

QCoro::Task<> MobileDashboardController::_initializeConnectedPrinterInBackground(
    Entry entry, qint64 generation, MobileConnectionDeadline deadline, bool flag, QString key) {
  // Reads the printer, merges the answer into the list, the current and the primary printer, then
  // saves the default record and queues the ancillary refresh. After a wait, self is tested before
  // any member is touched, since the controller may have been destroyed meanwhile.
  QPointer<MobileDashboardController> self(this);
  const QString ethId = _ethTargetIdOf(entry);
  // Epoch and socket are noted before the read starts. Comparing them afterwards shows whether the
  // link that was read is still the one that was connected.
  const int epoch = mobilePrinterTakeover().epoch(ethId);
  const QPointer<QTcpSocket> token = _ethSessionToken(ethId);
  postConnectionInitEpoch = epoch;
  std::exception_ptr failure;
  bool timedOut = false;
  try {
    // Without a utility controller the read counts as failed, which leads to the branch that keeps
    // the verified connection.
    QCoro::Task<bool> reading = mobileUtilityController ? mobileUtilityController->retrieveFromPrinter()
                                                        : []() -> QCoro::Task<bool> { co_return false; }();
    // The deadline bounds the read. Running out of time arrives as
    // MobileConnectionTimeoutException and is handled after the try block.
    const bool read = co_await deadline.waitFor(commandActivity.trackCritical(std::move(reading)),
                                                QStringLiteral("post-connect-printer-info"));
    if (!self) {
      co_return;
    }
    if (mobilePrinterTakeover().epoch(ethId) != epoch) {
      co_return;  // taken over or invalidated meanwhile: the result belongs to nobody
    }
    if (!_isActiveConnectionTarget(key)) {
      sdk_func::info(QStringLiteral("[Dashboard.postConnect] 忽略非活动打印机的迟到信息: ") + key);
      co_return;
    }
    // A failed read does not by itself end the connection. Only a lost session does; otherwise the
    // printer is saved as default with what is known so far.
    if (!read) {
      if (_settlePostConnectSessionLoss(entry, key, ethId, epoch, token)) {
        co_return;
      }
      sdk_func::info(QStringLiteral("[Dashboard.postConnect] 打印机补充信息获取失败，保留已验证的连接: ") +
                     key);
      co_await globals::saveMobileDefaultPrinterInfo(globals::currentMobilePrinter);
      co_return;
    }
    // Targets without an Ethernet id have no socket to compare and pass this test.
    if (!ethId.isEmpty() && !sameSocket(token, _ethSessionToken(ethId))) {
      co_return;  // the session was replaced under the read
    }

    // One entry for the list, the current printer and the primary printer.
    nlohmann::ordered_json info =
        globals::allInfo.is_object() ? globals::allInfo : nlohmann::ordered_json::object();
    // The card names the model a search saw ("Unknown Model" for a Bluetooth scan): the
    // printer's own answer names it better.
    if (const auto model = info.find("model");
        model != info.end() && model->is_string() && !model->get<std::string>().empty()) {
      info["PrinterType"] = *model;
    }
    // update() overwrites fields of the same name and keeps the others. It throws on a value that
    // is not an object, hence the test.
    if (entry.is_object()) {
      entry.update(info);
    }
    int index = -1;
    for (int i = 0; i < connectedList.size(); ++i) {
      if (_printerConnectionKey(connectedList[i]) == key) {
        index = i;
        break;
      }
    }
    // A printer that is not in the connected list is merged into the current printer only, and no
    // directory is published.
    if (index < 0) {
      if (!globals::currentMobilePrinter.is_object()) {
        globals::setCurrentMobilePrinter(nlohmann::ordered_json::object());
      }
      globals::updateCurrentMobilePrinter(info);
      primaryPrinter = globals::currentMobilePrinter;
    } else {
      // The list entry is merged first and then copied to the current and the primary printer, so
      // all three hold the same data.
      connectedList.edit()[index].update(info);
      globals::setCurrentMobilePrinter(connectedList[index]);
      primaryPrinter = connectedList[index];
      _publishConnectedDirectory();
      // The printer's own information (its serial) is better evidence of who it is than
      // what a Bluetooth scan saw: the link up is that printer's under its new key.
      const QString read = _printerConnectionKey(connectedList[index]);
      // This read is the new key and hides the outer bool of that name. If the key was "A" and the
      // merged entry gives "B", the stored keys move to "B" and so does the local one; the checks
      // further down would otherwise ask about a key that is no longer active.
      if (!read.isEmpty() && read != key && _isActiveConnectionTarget(key)) {
        _moveConnectionKey(key, read);
        key = read;
      }
    }

    const auto status = info.find("printerStatus");
    // A missing status, or one that is not an integer, is reported as 0; a text such as "3" also
    // gives 0.
    const int statusCode = status != info.end() && status->is_number_integer() ? status->get<int>() : 0;
    if (auto *listener = core::ServiceLocator::instance().tryFind<ReportListener>()) {
      listener->updateStatusEx(statusCode);
    }

    // The registration runs on its own; its result is not waited for.
    try {
      // A missing or null serial is registered as eleven zeros. A serial that is present but empty
      // is passed on empty.
      const auto serial = info.find("deviceSN");
      const QString sn = serial == info.end() || serial->is_null() ? QStringLiteral("00000000000")
                                                                   : postConnectTextOf(info, "deviceSN");
      if (auto *registrar = core::ServiceLocator::instance().tryFind<PrinterCloudRegistrar>()) {
        registrar->registerPrinter(sn);
      }
    } catch (const std::exception &e) {
      sdk_func::info(QStringLiteral("[Dashboard.postConnect] 注册打印机失败: ") +
                     QString::fromUtf8(e.what()) + QLatin1Char('\n'));
    }

    // Asked again, under the possibly changed key, before the default record is written.
    if (!_isActiveConnectionTarget(key)) {
      co_return;
    }
    co_await globals::saveMobileDefaultPrinterInfo(globals::currentMobilePrinter);
    if (!self) {
      co_return;
    }
    if (!_closed) {
      update();
    }
    // Queued, so the refresh is booked from the event loop and not from inside this coroutine.
    // With the controller as context object, Qt drops the call if the controller is destroyed
    // first. The lambda checks the target once more, because it can change before the event loop
    // gets there.
    QMetaObject::invokeMethod(
        this,
        [this, generation, flag, key] {
          if (_isActiveConnectionTarget(key)) {
            _startPostConnectionAncillaryRefresh(globals::currentMobilePrinter, generation, flag, key);
          }
        },
        Qt::QueuedConnection);
    co_return;
  } catch (const MobileConnectionTimeoutException &) {
    // The exception is only stored here, since C++ does not allow co_await inside a catch handler
    // and the fallback below has to wait for a save.
    failure = std::current_exception();
    timedOut = true;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) {
    co_return;
  }
  // A lost or superseded link is settled first. The messages and the save below speak of a kept
  // connection and apply only if it still stands.
  if (_settlePostConnectSessionLoss(entry, key, ethId, epoch, token)) {
    co_return;
  }
  if (timedOut) {
    sdk_func::info(QStringLiteral("[Dashboard.postConnect] 后台信息初始化超时，保留已验证连接: ") + key +
                   QStringLiteral("; ") + mobile_log_text::errorText(failure));
  } else {
    sdk_func::error(QStringLiteral("[Dashboard.postConnect] 连接后信息初始化异常，保留已验证的连接: ") + key +
                    QStringLiteral(": ") + mobile_log_text::errorText(failure) + QLatin1Char('\n'));
  }
  co_await _persistVerifiedConnectionAfterInitializationFailure(key);
}

// Replaces the key only in fields that hold the old one; a field that already names another
// printer keeps its value.
void MobileDashboardController::_moveConnectionKey(const QString &from, const QString &to) {
  sdk_func::info(QStringLiteral("[Dashboard.postConnect] 读取打印机信息后连接标识更新: ") + from +
                 QStringLiteral(" -> ") + to);
  for (QString *held : {&activeConnectionKey, &postConnectionInitKey, &deferredPostConnectionKey}) {
    if (*held == from) {
      *held = to;
    }
  }
  if (verifiedKey == from) {
    verifiedKey = to;
  }
}

bool MobileDashboardController::_settlePostConnectSessionLoss(const Entry &entry, const QString &key,
                                                              const QString &ethId, int epoch,
                                                              const QPointer<QTcpSocket> &token) {
  // Returns true when the caller has nothing left to do: the target changed, the epoch moved on,
  // or the loss was handled here. False means that the connection is to be kept.
  if (!_isActiveConnectionTarget(key) || mobilePrinterTakeover().epoch(ethId) != epoch) {
    return true;
  }
  if (ethId.isEmpty()) {
    return false;
  }
  const auto type = entry.is_object() ? entry.find("connectType") : entry.end();
  // A connectType that is missing, null or the integer 1 counts as Ethernet; 2 or the text "1"
  // does not. The test for an object stands first, so the iterator is not dereferenced for an
  // entry that has no fields.
  const bool ethernet = !entry.is_object() || type == entry.end() || type->is_null() ||
                        (type->is_number_integer() && type->get<int>() == 1);
  if (!ethernet) {
    return false;
  }
  // Having some active session is not enough: it must run on the socket noted before the read.
  // Otherwise the link that was verified is gone and is treated as a disconnect.
  if (!transport_func::hasActiveEthSession(ethId) || !sameSocket(token, _ethSessionToken(ethId))) {
    handleDisconnectedPrinter(entry);
    return true;
  }
  return false;
}

// Keeps a connection whose extra information could not be read by saving it as the default
// printer. A failed save is logged and goes no further, as the link itself still works.
QCoro::Task<> MobileDashboardController::_persistVerifiedConnectionAfterInitializationFailure(QString key) {
  if (!_isActiveConnectionTarget(key)) {
    co_return;
  }
  try {
    co_await globals::saveMobileDefaultPrinterInfo(globals::currentMobilePrinter);
  } catch (const std::exception &e) {
    sdk_func::error(QStringLiteral("[Dashboard.postConnect] 保存已连接打印机失败: ") + key +
                    QStringLiteral(": ") + QString::fromUtf8(e.what()) + QLatin1Char('\n'));
  }
}

// Gives the socket of the session, or a null pointer for an empty or unknown id. constFind is used
// because a lookup must not insert an entry into the table.
QPointer<QTcpSocket> MobileDashboardController::_ethSessionToken(const QString &ethId) {
  if (ethId.isEmpty()) {
    return {};
  }
  const auto it = globals::connectedTCPSockets.constFind(ethId);
  return it == globals::connectedTCPSockets.constEnd() ? QPointer<QTcpSocket>() : it->socket;
}

// --- the ancillary refresh ----------------------------------------------------

void MobileDashboardController::_startPostConnectionAncillaryRefresh(Entry entry, qint64 generation,
                                                                     bool flag, QString key) {
  core::Completion tracked;
  QPointer<MobileDashboardController> self(this);
  // A newer refresh simply takes over this handle. The sameAs tests below keep an older job from
  // marking or clearing the newer one.
  postConnectionAncillary = tracked;
  postConnectionAncillaryRunning = false;
  const core::Completion job = commandActivity.scheduleAncillary(
      generation, kAncillaryDelayMs, [self, tracked, entry, generation, flag, key]() -> QCoro::Task<> {
        if (!self) {
          return []() -> QCoro::Task<> { co_return; }();
        }
        if (self->postConnectionAncillary && self->postConnectionAncillary->sameAs(tracked)) {
          self->postConnectionAncillaryRunning = true;
        }
        return self->_runPostConnectionAncillaryRefresh(entry, generation, flag, key);
      });
  [](QPointer<MobileDashboardController> owner, core::Completion work, core::Completion done,
     QString forKey) -> QCoro::Task<> {
    try {
      co_await work;
    } catch (...) {
      // Unlike the initialization, a failure here is not passed on: tracked completes normally in
      // either case.
      sdk_func::error(QStringLiteral("[Dashboard.postConnect] 非关键后台刷新失败: ") + forKey +
                      QStringLiteral(": ") + mobile_log_text::errorText(std::current_exception()) +
                      QLatin1Char('\n'));
    }
    if (owner && owner->postConnectionAncillary && owner->postConnectionAncillary->sameAs(done)) {
      owner->postConnectionAncillary.reset();
      owner->postConnectionAncillaryRunning = false;
    }
    done.complete();  // errors are the log's only
  }(self, job, tracked, key);
}

QCoro::Task<> MobileDashboardController::_runPostConnectionAncillaryRefresh(Entry entry, qint64 generation,
                                                                            bool flag, QString key) {
  QPointer<MobileDashboardController> self(this);
  if (connectionCoordinator.backgroundRefresh) {
    // The handle is copied, as the coordinator's own may be reset or replaced during the wait.
    // Only the end of that refresh matters here, so its failure is ignored.
    const core::Completion refreshing = *connectionCoordinator.backgroundRefresh;
    try {
      co_await refreshing;
    } catch (...) {
    }
  }
  if (!self || !_isActiveConnectionTarget(key)) {
    co_return;
  }
  co_await _refreshSigDbAfterConnection();
  // The database step can take time, so controller, target and generation are all tested again
  // before maintenance data is requested.
  if (self && _isActiveConnectionTarget(key) && commandActivity.generation == generation) {
    co_await _refreshMaintenanceAfterConnection(entry, flag);
  }
}

// Errors derived from std::exception stop here, so a failed database refresh does not prevent the
// maintenance check that follows it.
QCoro::Task<> MobileDashboardController::_refreshSigDbAfterConnection() {
  try {
    co_await printer_hooks::getSigDBData();
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("连接成功后的数据库刷新失败: ") + QString::fromUtf8(e.what()));
  }
}

// --- the maintenance reminder -------------------------------------------------

nlohmann::ordered_json MobileDashboardController::_maintenanceNotificationRecord(const QString &printerName,
                                                                                 const QString &address,
                                                                                 const QDateTime &time) {
  // Formatted with the English locale whatever the interface language is: 14:05 becomes "02:05
  // PM".
  const QString when = QLocale(QLocale::English).toString(time.time(), QStringLiteral("hh:mm AP"));
  const QString description = printerName + QLatin1Char('-') + address + QLatin1Char('-') +
                              i18n::tr(QStringLiteral("maintenanceTips")) + QStringLiteral("\r\n") +
                              i18n::tr(QStringLiteral("triggerTime")) + QStringLiteral(": ") + when;
  nlohmann::ordered_json record = nlohmann::ordered_json::object();
  record["svgPath"] = "assets/notification_center/bright_warning.svg";
  record["title"] = i18n::tr(QStringLiteral("maintenanceRequired")).toStdString();
  record["titleKey"] = "maintenanceRequired";
  record["description"] = description.toStdString();
  record["descriptionKey"] = "notificationMaintenanceDescription";
  // The record holds the finished text in the current language and also the key with the
  // parameters that the text is made of.
  record["descriptionParams"] = {
      {"printer", printerName.toStdString()}, {"ip", address.toStdString()}, {"time", when.toStdString()}};
  record["buttonTitle"] = i18n::tr(QStringLiteral("maintenanceCenter")).toStdString();
  record["buttonTitleKey"] = "maintenanceCenter";
  // The action itself travels beside the record (a record holds no code).
  record["onpressed"] = "openMaintenanceCenter";
  // A fresh id for each record, so two reminders for the same printer stay distinct.
  record["id"] = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
  record["visible"] = true;
  record["errorCode"] = "0x00";
  record["isFromPrinter"] = true;
  record["printerIP"] = address.toStdString();
  return record;
}

QCoro::Task<> MobileDashboardController::_refreshMaintenanceAfterConnection(Entry entry, bool flag) {
  if (_closed) {
    co_return;
  }
  QPointer<MobileDashboardController> self(this);
  std::exception_ptr failure;
  try {
    MaintenanceController *maintenance = MaintenanceController::registered();
    if (!maintenance) {
      // Thrown so that a missing controller ends in the same log line as a failed update.
      throw std::runtime_error("no maintenance controller registered");
    }
    co_await maintenance->updateMaintenanceData();
    const QString key = _printerConnectionKey(entry);
    // The update may return after the user has moved to another printer. Its result is used only
    // if the printer that asked is still connected and current.
    if (!self || _closed || !globals::isConnected ||
        _printerConnectionKey(globals::currentMobilePrinter) != key) {
      sdk_func::info(QStringLiteral("维护数据返回时活动打印机已变化，忽略迟到结果: ") + key);
      co_return;
    }
    bool needed = false;
    // One alarm in either list is enough. Three tasks that are due still give a single
    // notification.
    for (const Task &task : maintenance->routineTasks()) {
      needed = needed || taskNeedsMaintenance(task);
    }
    for (const Task &task : maintenance->preventativeTasks()) {
      needed = needed || taskNeedsMaintenance(task);
    }
    if (!needed) {
      co_return;
    }
    QString address = postConnectTextOf(globals::currentMobilePrinter, "IP");
    // The address in the printer's record is preferred; the global one stands in when the record
    // has none.
    if (address.isEmpty()) {
      address = globals::currentIp;
    }
    const QString name = globals::label.name;
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(core::clock().nowMs());
    linkNotices().insertNewNotification(
        _maintenanceNotificationRecord(name, address, now), now, [self, address] {
          // The notification can outlive the controller, so the action tests the pointer when it
          // is pressed.
          if (self) {
            self->_openMaintenanceFromNotification(address);  // runs on its own
          }
        });
    if (flag) {
      // Name, address and key are handed over as copies, so the toast shows the values of this
      // check even if the globals change during its delay.
      _showMaintenanceToastAfterDelay(address, key, name);  // runs on its own
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // The failure ends here as a log line; the connection is left as it is.
  if (failure) {
    sdk_func::info(QStringLiteral("连接已成功，但后台读取维护数据失败: ") +
                   mobile_log_text::errorText(failure) + QLatin1Char('\n'));
  }
}

QCoro::Task<bool> MobileDashboardController::_openMaintenanceFromNotification(QString address) {
  sdk_func::info(QStringLiteral("点击了维护消息按钮，对应的打印机IP是: ") + address);
  // The notification may be pressed long after it was made, so the connection is judged at the
  // moment of the press.
  if (!globals::isConnected) {
    phoneNotices().showError(i18n::tr(QStringLiteral("connectionLost")));
    co_return false;
  }
  std::optional<Entry> found;
  // The first entry with exactly this address is taken. It is copied because the list can change
  // while the activation is awaited.
  for (const Entry &candidate : connectedList) {
    if (postConnectTextOf(candidate, "IP") == address) {
      found = candidate;
      break;
    }
  }
  if (!found) {
    phoneNotices().showError(i18n::tr(QStringLiteral("reconnectTips")));
    co_return false;
  }
  QPointer<MobileDashboardController> self(this);
  const bool activated = co_await activatePrinterForAction(*found, MobilePrinterAction::maintenance, true);
  if (!self || !activated) {
    co_return false;
  }
  auto *shell = core::ServiceLocator::instance().tryFind<MobileController>();
  // True only if the printer was activated, a shell is registered and the route opened.
  co_return shell && shell->openRoute(QStringLiteral("/maintenance"));
}

QCoro::Task<> MobileDashboardController::_showMaintenanceToastAfterDelay(QString address, QString key,
                                                                         QString name) {
  QPointer<MobileDashboardController> self(this);
  co_await core::clock().delay(kMaintenanceToastDelayMs);
  try {
    // The conditions of the maintenance check are tested again, as the link may have dropped or
    // changed during the delay.
    if (!self || _closed || !globals::isConnected ||
        _printerConnectionKey(globals::currentMobilePrinter) != key) {
      co_return;
    }
    // The name whole: cut to a few characters in the middle of the line it named no
    // printer ("QV420-BleO...-AA:BB:..."); the toast takes a second line for it.
    phoneNotices().showInfo(name + QLatin1Char('-') + address + QLatin1Char('-') +
                            i18n::tr(QStringLiteral("maintenanceRequired")));
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("延迟显示维护提醒失败: ") + QString::fromUtf8(e.what()));
  }
}

// --- a leftover of an earlier link --------------------------------------------

bool MobileDashboardController::_isLeftoverPostConnectionInitialization() const {
  // An initialization is a leftover only when no link is up and none is being made. If a
  // transaction, a switch or a restore is under way, it may belong to that connect and must not be
  // pre-empted.
  return postConnectionInit.has_value() && !globals::isConnected &&
         !connectionCoordinator.hasTransactionInFlight() && !isSwitchingTarget && !isRestoringDefaultPrinter;
}

QCoro::Task<bool> MobileDashboardController::_supersedeLeftoverPostConnectionInitialization(QString key,
                                                                                            bool showToast) {
  // Returns true when the slot is free for the new connect, here because nothing holds it.
  if (!postConnectionInit) {
    co_return true;
  }
  QPointer<MobileDashboardController> self(this);
  sdk_func::info(QStringLiteral("[Dashboard.connect] 取代上一条连接遗留的连接后初始化: ") +
                 postConnectionInitKey + QStringLiteral(" -> ") + key +
                 (postConnectionInitRunning ? QStringLiteral("（已开跑，有界等它结束）") : QString()));
  commandActivity.prioritizeForeground();
  // Tested again, since the call above may already have ended a job that had not started, and its
  // slot is then empty.
  if (postConnectionInit) {
    // A copy of the handle, because the member is reset when the leftover ends, while this wait
    // still needs it.
    const core::Completion leftover = *postConnectionInit;
    auto shown = std::make_shared<bool>(false);
    core::TimerId progress = 0;
    if (showToast) {
      // Progress is shown only if the wait gets noticeable: a leftover that ends after 200 ms
      // shows nothing, one that takes 2 s shows it from 350 ms on.
      progress = core::clock().callAfter(kLeftoverProgressDelayMs, nullptr, [shown] {
        *shown = true;
        phoneNotices().showProgress(i18n::tr(QStringLiteral("connectingPrinter")));
      });
    }
    try {
      // Neither outcome is thrown on. The timeout class derives from std::runtime_error, so its
      // handler must stand before the one for std::exception.
      co_await awaitWithin(leftover, kLeftoverWaitMs);
    } catch (const LeftoverWaitTimeout &) {
      sdk_func::error(QStringLiteral("[Dashboard.connect] 遗留的连接后初始化 ") +
                      QString::number(kLeftoverWaitMs) + QStringLiteral("ms 内未结束，本次连接仍按忙拒绝: ") +
                      key);
    } catch (const std::exception &e) {
      sdk_func::info(
          QStringLiteral("[Dashboard.connect] 被取代的连接后初始化以异常结束（不影响本次连接）: ") +
          QString::fromUtf8(e.what()));
    }
    core::clock().cancel(progress);
    // Dismisses only a progress notice that this wait has put up.
    if (*shown) {
      phoneNotices().dismiss();
    }
  }
  if (!self || self->isClosed()) {
    co_return false;
  }
  // The slot decides, not the way the wait ended: after a timeout it is still held and the result
  // is false, while a leftover that failed has released it and the result is true.
  co_return !postConnectionInit.has_value();
}

// --- disconnects --------------------------------------------------------------

bool MobileDashboardController::handleDisconnectedPrinter(const Entry &reported) {
  // Copied first, because the argument may refer to an entry of the very list or global that is
  // changed below.
  const Entry entry = reported;
  const QString key = _printerConnectionKey(entry);
  // The key is compared with both the active key and the current printer. An empty key never
  // counts as current.
  const bool isCurrent = !key.isEmpty() && (key == activeConnectionKey ||
                                            key == _printerConnectionKey(globals::currentMobilePrinter));
  const bool leftBySwitch = !key.isEmpty() && key == switchingAwayFromKey;
  // Only an unexpected loss of the current printer asks for a reconnect. A printer left by a
  // switch, or one that was not current, is marked "last_used".
  PrinterConnectionState::markDisconnected(
      connectedList.edit(), entry,
      isCurrent && !leftBySwitch ? QStringLiteral("needs_reconnect") : QStringLiteral("last_used"));
  _publishConnectedDirectory();
  // During a switch the old printer's disconnect is expected. The global connection state is left
  // alone, and false tells the caller that the current link was not lost.
  if (leftBySwitch) {
    sdk_func::info(QStringLiteral("[Dashboard.disconnect] 主动切换产生的旧目标断连，保留列表: ") + key);
    update();
    return false;
  }
  if (isCurrent) {
    globals::isConnected = false;
    // The lost printer stays the current one with the state "needs_reconnect", while the primary
    // printer, the addresses and the data read from it are cleared.
    globals::setCurrentMobilePrinter(entry);
    globals::setCurrentMobilePrinterValue("connectionState", "needs_reconnect");
    primaryPrinter = Entry::object();
    globals::currentIp.clear();
    globals::currentBleId.clear();
    globals::allInfo = nlohmann::ordered_json::object();
    globals::allProperty = nlohmann::ordered_json::object();
    _clearActiveConnection();
    update();
    return true;
  }
  update();
  return false;
}

bool MobileDashboardController::releaseDisconnectedBystander(const Entry &entry) {
  if (_closed || !entry.is_object() || entry.empty()) {
    return false;
  }
  // If the entry could not be moved, nothing after this point runs and the caller gets false.
  if (!PrinterConnectionState::releaseToAvailable(availableList, connectedList.edit(), entry)) {
    return false;
  }
  _detachStatusPort(entry);
  sdk_func::info(QStringLiteral("[Dashboard] 旁观机断连后用户取消重连，移出已连接列表: ") +
                 _printerConnectionKey(entry));
  _publishConnectedDirectory();
  // The connected list has lost an entry, so the page index may point past its end.
  _clampCurrentPageIndex();
  update();
  refreshListInBackground(QStringLiteral("bystander disconnected"));  // runs on its own
  return true;
}

bool MobileDashboardController::isIntentionalDisconnectWindow() const {
  return isSwitchingTarget || !switchingAwayFromKey.isEmpty();
}

bool MobileDashboardController::isIntentionalDisconnectForIp(const QString &address) const {
  const QString wanted = address.trimmed();
  // An empty address is refused early; otherwise it would match any printer whose entry has no IP.
  if (switchingAwayFromKey.isEmpty() || wanted.isEmpty()) {
    return false;
  }
  for (const Entry &candidate : connectedList) {
    if (PrinterConnectionState::getPrinterIP(candidate) == wanted ||
        postConnectTextOf(candidate, "IP").trimmed() == wanted) {
      // The first printer with this address decides, and the answer is true only if it is the one
      // being switched away from.
      return _printerConnectionKey(candidate) == switchingAwayFromKey;
    }
  }
  return false;
}
