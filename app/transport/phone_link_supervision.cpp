// ReportListener on phones: takeover reports and the queue of takeover decisions,
// the disconnect prompt, the reconnect and give-up answers, the application moving
// to and from the background (that part also on the desktop).
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "core/timer.h"
#include "link/globals.h"
#include "link/globals_printer_records.h"
#include "transport/heartbeat_pause.h"
#include "transport/link_failure_words.h"
#include "transport/link_notice_hooks.h"
#include "transport/link_reconnect.h"
#include "transport/phone_shell_handover.h"
#include "transport/report_listener.h"
#include "transport/report_listener_links.h"

#include <QDateTime>
#include <QUuid>

#include <exception>
#include <nlohmann/json.hpp>

namespace {

// Backgrounding that lasts this long pauses the heartbeats and marks the link for a reconnect on
// return.
constexpr qint64 kBackgroundMs = 30000;
constexpr qint64 kDisconnectPromptDelayMs = 300;

}  // namespace

// Returns a copy of the list entry, not a reference, so callers can keep it through dialogs and
// co_await while the dashboard's list changes.
std::optional<nlohmann::ordered_json> ReportListener::_captureMobilePrinter(const QString &ip) const {
  if (auto *dash = dashboard()) {
    for (const auto &e : dash->connectedPrinters()) {
      // A Bluetooth LE printer is known by its device id: its shown address is only
      // "Bluetooth".
      const bool overBle = globals::connectTypeOf(e) == 2;
      if (phonePrinterAddress(e) == ip || (overBle && globals::mobilePrinterTargetId(e) == ip)) {
        return e;
      }
    }
  }
  return std::nullopt;
}

void ReportListener::_installPhoneLinkHooks() {
  if (_transport.setBleLinkLostHook) {
    // The hook can outlive this listener, so it holds its own share of the alive flag and reads
    // that before it touches this.
    auto alive = _alive;
    _transport.setBleLinkLostHook([this, alive](const QString &remoteId) {
      if (*alive) {
        handleMobileBleLinkLost(remoteId);
      }
    });
  }
}

void ReportListener::handleMobileBleLinkLost(const QString &remoteId) {
  if (!isMobile() || remoteId.isEmpty()) {
    return;
  }
  // Only the link of the printer the phone works with: a connect under way, the
  // compatibility dialog's device or a printer switched away from see to their own.
  if (!globals::isConnected || globals::isConnecting || globals::connectType != 2 ||
      globals::currentBleId != remoteId) {
    sdk_func::info(QStringLiteral("[ReportListener] 非当前打印机的蓝牙断开，不处理: ") + remoteId);
    return;
  }
  auto *dash = dashboard();
  // A loss the user brought about, or one during the cleanup after it, gets no reconnect offer.
  if (!dash || globals::userDisconnectCleanupRunning || dash->isIntentionalDisconnectWindow()) {
    return;
  }
  // Copied before handleDisconnectedPrinter runs below, so the cancel answer still has the entry
  // whatever becomes of the list.
  const auto captured = _captureMobilePrinter(remoteId);
  if (!captured) {
    sdk_func::info(QStringLiteral("[ReportListener] 蓝牙断开的打印机不在已连接列表: ") + remoteId);
    return;
  }
  sdk_func::info(QStringLiteral("[ReportListener] 当前打印机蓝牙连接丢失，提示重连: ") + remoteId);
  auto &takeover = mobilePrinterTakeover();
  // The epoch marks the state this offer belongs to. If it is 4 now and reads 5 when the timer
  // fires or the user confirms, stillApplies is false and nothing is reconnected.
  const int epoch = takeover.epoch(remoteId);
  // The offer stands until the printer is linked again, or the user decided otherwise.
  std::function<bool()> stillApplies = [&takeover, remoteId, epoch] {
    return takeover.epoch(remoteId) == epoch &&
           !(globals::isConnected && globals::connectType == 2 && globals::currentBleId == remoteId);
  };
  statusCode = 3003;
  statusText = tr_(QStringLiteral("connectionLost"));
  statusIp = remoteId;
  dash->handleDisconnectedPrinter(*captured);
  // No socket belongs to a Bluetooth loss, so the session is null and the cancel answer is checked
  // against the epoch alone.
  _showMobileDisconnectPrompt(remoteId, tr_(QStringLiteral("reconnectTips")), captured, nullptr, epoch,
                              stillApplies);
  update();
}

// Returns false for an address with no entry in the connected list. If accept yields no event, the
// result is whatever suppress says for that socket, and neither status nor dialogs change. Only an
// accepted event goes on to mark the printer, tear down its session and ask the user.
bool ReportListener::_handleMobileTakeover(const QString &ip, QObject *socket, const QString &hostname) {
  const auto entry = _captureMobilePrinter(ip);
  if (!entry) {
    return false;
  }
  auto &takeover = mobilePrinterTakeover();
  auto event = takeover.accept(entryText(*entry, "uid"), ip, socket, hostname);
  if (!event) {
    return takeover.suppress(ip, socket);
  }
  // A new event for the printer already on display replaces its dialog. The generation goes up
  // before the dismissal, so if closing the old dialog runs its callback, that callback no longer
  // matches and leaves the new state alone.
  if (_shownMobileTakeover && _shownMobileTakeover->target == event->target &&
      _shownMobileTakeover->uid == event->uid) {
    ++_mobilePromptGeneration;
    _shownMobileTakeover.reset();
    _disconnectPromptShown = false;
    linkNotices().dismissMobileDialog();
  }
  // The takeover question takes the place of a plain disconnect prompt still waiting on its timer,
  // and of a bystander prompt queued for the same address.
  if (_mobileDisconnectPromptTimer) {
    _mobileDisconnectPromptTimer->stop();
  }
  _bystanderPromptIps.remove(ip);
  _bystanderQueue.removeAll(ip);
  statusCode = 3003;
  statusText = tr_(QStringLiteral("connectionLost"));
  statusIp = ip;
  if (auto *dash = dashboard()) {
    dash->markMobilePrinterTakenOver(event);
  }
  // The teardown is not awaited: a QCoro task starts at once and runs on after its Task object is
  // dropped, so the dialog does not wait for it.
  if (_transport.teardownEthSession) {
    auto task = _transport.teardownEthSession(ip);
    Q_UNUSED(task);
  }
  showPendingMobileTakeover();
  update();
  return true;
}

// Shows at most one takeover dialog, for the first pending event that qualifies, and only in the
// foreground. The dialog's close callback calls this again once the event is decided, which is how
// the queue is worked off.
void ReportListener::showPendingMobileTakeover() {
  if (!isMobile() || _inBackground || _longInBackground || _shownMobileTakeover) {
    return;
  }
  auto &takeover = mobilePrinterTakeover();
  auto *dash = dashboard();
  const auto entries = dash ? dash->connectedPrinters() : QList<nlohmann::ordered_json>{};
  MobileTakeoverEventPtr shown;
  nlohmann::ordered_json entry;
  int generation = 0;
  for (const auto &event : takeover.pending()) {
    const nlohmann::ordered_json *match = nullptr;
    for (const auto &e : entries) {
      // Only the entry's uid is upper-cased, so event->uid has to be upper case already: an entry
      // "ab12" matches an event "AB12". The address must match too.
      if (entryText(e, "uid").toUpper() == event->uid && phonePrinterAddress(e) == event->target) {
        match = &e;
        break;
      }
    }
    // An event whose printer has left the connected list has nothing to reconnect, so it is
    // forgotten.
    if (!match) {
      takeover.forget(event->uid, event->target);
      continue;
    }
    // Raised for each matching event, including skipped ones, which makes the callbacks of earlier
    // dialogs stale. Starting from 6, one skipped event takes 7 and the next, shown, event takes
    // 8; its callbacks compare against 8.
    generation = ++_mobilePromptGeneration;
    // An event with known unset is offered as it is; a known one only while its session is still
    // owned. Otherwise it stops waiting for a decision and the search goes on.
    if (!event->known || takeover.ownsSessionOf(event)) {
      shown = event;
      entry = *match;
      break;
    }
    event->awaitingDecision = false;
  }
  if (!shown) {
    return;
  }
  // Set before the dialog opens, so a nested call returns at the guard on top instead of opening a
  // second one.
  _shownMobileTakeover = shown;
  _disconnectPromptShown = true;
  auto alive = _alive;
  // Tested before showing and again on confirm. Going to the background, a newer generation or a
  // replaced event each make the answer void; alive comes first because the other tests read
  // members.
  auto applies = [this, alive, shown, generation] {
    return *alive && !_inBackground && generation == _mobilePromptGeneration &&
           mobilePrinterTakeover().isCurrent(shown);
  };
  if (_longInBackground || !applies()) {
    return;
  }
  const QString message = shown->hostname + tr_(shown->known ? QStringLiteral("anotherUserConnected")
                                                             : QStringLiteral("reconnectTips"));
  linkNotices().showMobileWarningDialog(
      tr_(QStringLiteral("reconnect")), message,
      [this, applies, shown] {
        if (!applies()) {
          return;
        }
        // Ownership is tested again because it can change while the dialog stands open.
        if (shown->known && !mobilePrinterTakeover().ownsSessionOf(shown)) {
          return;
        }
        // Marks the event as decided, so the close callback moves on to the next pending one.
        shown->awaitingDecision = false;
        auto *dash = dashboard();
        if (!dash) {
          return;
        }
        // The coroutine captures nothing and takes all it needs as parameters. Parameters are
        // copied into the coroutine frame, while captures would be gone with the lambda object
        // when this callback returns, with the await still open.
        auto confirm = [](ReportListener *self, std::shared_ptr<bool> alive, PhoneDashboard *dash,
                          MobileTakeoverEventPtr event) -> QCoro::Task<> {
          QCoro::Task<bool> reconnecting = dash->reconnectTakenOverPrinter(event);
          const bool ok = co_await reconnecting;
          // The listener may have been destroyed during the await, so alive is read before self is
          // used. The error toast is left out if the event was replaced or the app went to the
          // background.
          if (*alive && !ok && mobilePrinterTakeover().isCurrent(event) && !self->_inBackground) {
            linkNotices().showErrorToast(self->_reconnectFailedText(event->target));
          }
        };
        auto task = confirm(this, _alive, dash, shown);
        Q_UNUSED(task);
      },
      [this, alive, shown, generation, entry] {
        // Cancel asks canCancel, not isCurrent as confirm does, and the generation test turns away
        // answers from a dialog that has been replaced.
        if (!*alive || _inBackground || generation != _mobilePromptGeneration ||
            !mobilePrinterTakeover().canCancel(shown)) {
          return;
        }
        // Worked out before cancelMobileRecoveryDecision runs, so the choice below rests on the
        // printer that was current when the user answered.
        const auto &current = globals::currentMobilePrinter;
        const bool isCurrent = entryText(current, "uid").toUpper() == shown->uid &&
                               phonePrinterAddress(current) == shown->target;
        auto *dash = dashboard();
        if (!dash || !dash->cancelMobileRecoveryDecision(shown)) {
          return;
        }
        if (isCurrent) {
          // The dashboard has just accepted the cancel, hence true for stateAlreadyReleased: the
          // entry is not released a second time. With no epoch and no session passed, the
          // staleness tests are skipped too, having been made above.
          _handleMobileReconnectCancel(shown->target, entry, std::nullopt, nullptr, true);
        } else {
          dash->refreshListInBackground(QStringLiteral("bystander reconnect cancelled"));
        }
      },
      [this, alive, shown, generation] {
        if (!*alive) {
          return;
        }
        // Both must match; otherwise a late close of a replaced dialog would clear the state of
        // the one now showing.
        if (generation == _mobilePromptGeneration && _shownMobileTakeover == shown) {
          _shownMobileTakeover.reset();
          _disconnectPromptShown = false;
        }
        // A dialog closed while its event still awaits a decision does not start another search,
        // which could bring the same question straight back.
        if (!shown->awaitingDecision) {
          showPendingMobileTakeover();
        }
      });
}

// A printer with a takeover event is reconnected by the dashboard directly. Any other goes through
// runExclusiveReconnect, which is handed the inner method as its action.
QCoro::Task<bool> ReportListener::tryAutoReconnectMobile(QString ip) {
  if (auto event = mobilePrinterTakeover().eventFor(ip)) {
    auto *dash = dashboard();
    if (!dash) {
      co_return false;
    }
    QCoro::Task<bool> reconnecting = dash->reconnectTakenOverPrinter(event);
    const bool ok = co_await reconnecting;
    co_return ok;
  }
  // The action is a local of this coroutine and holds ip by value, so both last until the await
  // below is done.
  std::function<QCoro::Task<bool>()> action = [this, ip] { return _tryAutoReconnectMobileInner(ip); };
  QCoro::Task<bool> reconnecting = runExclusiveReconnect(ip, action);
  const bool ok = co_await reconnecting;
  co_return ok;
}

QCoro::Task<bool> ReportListener::_tryAutoReconnectMobileInner(QString ip) {
  auto *dash = dashboard();
  try {
    // Looked up again because a takeover may have been accepted between the caller's check and the
    // moment this action runs.
    if (auto event = mobilePrinterTakeover().eventFor(ip)) {
      if (!dash) {
        co_return false;
      }
      QCoro::Task<bool> reconnecting = dash->reconnectTakenOverPrinter(event);
      const bool ok = co_await reconnecting;
      co_return ok;
    }
    // The address alone is not enough: activation needs the full list entry, so a printer that has
    // left the list ends here with an error toast.
    const auto entry = _captureMobilePrinter(ip);
    if (!entry || !dash) {
      sdk_func::error(QStringLiteral("[ReportListener.autoReconnect] 已连接目录中找不到目标: ") + ip);
      linkNotices().showErrorToast(_reconnectFailedText(ip));
      co_return false;
    }
    sdk_func::info(QStringLiteral("[ReportListener.autoReconnect] 交由 Dashboard 原子激活: ") + ip);
    QCoro::Task<bool> activating = dash->activatePrinterForView(*entry);
    const bool ok = co_await activating;
    if (ok) {
      linkNotices().showSuccessToast(tr_(QStringLiteral("reconnectSuccess")));
    } else {
      linkNotices().showErrorToast(tr_(link_failure_words::reconnectFailedKey(*entry)));
    }
    // Exceptions derived from std::exception become false plus a toast, so such a failure does not
    // travel on to callers that drop the task.
    co_return ok;
  } catch (const std::exception &e) {
    sdk_func::error(QStringLiteral("[ReportListener.autoReconnect] 重连事务异常: ") + ip +
                    QStringLiteral(", ") + QString::fromUtf8(e.what()));
    linkNotices().showErrorToast(_reconnectFailedText(ip));
    co_return false;
  }
}

QString ReportListener::_reconnectFailedText(const QString &ip) const {
  const auto entry = _captureMobilePrinter(ip);
  // With the printer gone from the list, an empty object is passed, so the key is still chosen
  // from a valid JSON object.
  return tr_(link_failure_words::reconnectFailedKey(entry ? *entry : nlohmann::ordered_json::object()));
}

// Runs when the user declines to reconnect. It drops stale answers, has the dashboard release the
// printer, files a notification with a reconnect button and hands the entry to the phone shell.
// Each early return comes before the notification, so a refused cancel leaves no record.
void ReportListener::_handleMobileReconnectCancel(const QString &ip,
                                                  std::optional<nlohmann::ordered_json> entry,
                                                  std::optional<int> expectedEpoch, QObject *sourceSession,
                                                  bool stateAlreadyReleased) {
  // Cleared before the early returns, since a flag left set would block later disconnect prompts.
  _disconnectPromptShown = false;
  // The entry captured for the prompt is preferred; the list is only the fallback, as the printer
  // may have left it by now.
  if (!entry) {
    entry = _captureMobilePrinter(ip);
  }
  if (!entry) {
    return;
  }
  auto &takeover = mobilePrinterTakeover();
  // An answer is stale if the epoch moved since the prompt was made (asked at 3, now 4) or if
  // takeover handling suppresses the session it came from. An empty epoch or null session skips
  // its own test.
  if ((expectedEpoch && *expectedEpoch != takeover.epoch(ip)) ||
      (sourceSession && takeover.suppress(ip, sourceSession))) {
    return;
  }
  if (!stateAlreadyReleased && globals::isConnected &&
      entryText(globals::currentMobilePrinter, "uid").toUpper() == entryText(*entry, "uid").toUpper() &&
      phonePrinterAddress(globals::currentMobilePrinter) == ip) {
    return;  // reconnected meanwhile
  }
  QString name = entryText(*entry, "name");
  if (name.isEmpty()) {
    name = globals::label.name;
  }
  // address is for display while ip stays the lookup key. For a Bluetooth printer the text shows
  // "Bluetooth", but printerIP below keeps the device id.
  const QString address = phonePrinterAddress(*entry);
  auto &notices = linkNotices();
  auto *dash = dashboard();
  // The release comes before the record, so no notification claims a disconnect the dashboard
  // refused. Without a dashboard the release counts as refused.
  if (!stateAlreadyReleased && !(dash && dash->releaseMobileRecoveryPrinter(*entry))) {
    notices.dismissToast();
    return;
  }
  const QDateTime now = core::clock().now();
  // The "a" turns hh into a 12-hour clock: 14:05 is written as 02:05 with the pm mark.
  const QString time = now.toString(QStringLiteral("hh:mm a"));
  nlohmann::ordered_json record;
  record["svgPath"] = "assets/notification_center/bright_warning.svg";
  record["title"] = tr_(QStringLiteral("printerDisconnected")).toStdString();
  // The finished texts are fixed in the present language; the keys and parameters beside them keep
  // what is needed to build the texts again.
  record["titleKey"] = "printerDisconnected";
  record["description"] = (name + QLatin1Char('-') + address + QLatin1Char('-') +
                           tr_(QStringLiteral("printerDisconnectedDetail")) + QStringLiteral("\r\n") +
                           tr_(QStringLiteral("triggerTime")) + QStringLiteral(": ") + time)
                              .toStdString();
  record["descriptionKey"] = "notificationDisconnectedDescription";
  // A braced list of pairs that each start with a string becomes a JSON object in nlohmann::json,
  // here with the members printer, ip and time.
  record["descriptionParams"] = {
      {"printer", name.toStdString()}, {"ip", address.toStdString()}, {"time", time.toStdString()}};
  record["buttonTitle"] = tr_(QStringLiteral("reconnect")).toStdString();
  record["buttonTitleKey"] = "reconnect";
  record["id"] = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
  record["visible"] = true;
  record["errorCode"] = "0x00";
  record["isFromPrinter"] = true;
  record["printerIP"] = ip.toStdString();
  // The button may be pressed long after this call has returned, so the callback owns a copy of
  // the entry and checks alive before it asks for the dashboard.
  const nlohmann::ordered_json reconnectEntry = *entry;
  notices.insertNewNotification(record, now, [this, alive = _alive, reconnectEntry] {
    auto *d = *alive ? dashboard() : nullptr;
    if (!d) {
      return;
    }
    // The entry is passed by value into the coroutine frame, so it outlasts the button callback.
    // Nobody awaits this task, so an exception is logged here or it would go unnoticed.
    auto run = [](PhoneDashboard *d, nlohmann::ordered_json e) -> QCoro::Task<> {
      try {
        QCoro::Task<bool> connecting = d->connectPrinter(e);
        const bool ok = co_await connecting;
        Q_UNUSED(ok);
      } catch (const std::exception &err) {
        sdk_func::info(QStringLiteral("mobile reconnect fail:") + QString::fromUtf8(err.what()));
      }
    };
    auto task = run(d, reconnectEntry);
    Q_UNUSED(task);
  });
  // A failed hand-over undoes neither the release nor the notification. It is logged and the list
  // is refreshed, so the view can catch up without the shell.
  QString handoverFailure;
  if (auto *shell = core::ServiceLocator::instance().tryFind<PhoneShellHandover>()) {
    try {
      shell->takeDisconnectedPrinter(*entry);
    } catch (const std::exception &e) {
      handoverFailure = QString::fromUtf8(e.what());
    }
  } else {
    handoverFailure = QStringLiteral("MobileController is not registered");
  }
  if (!handoverFailure.isEmpty()) {
    sdk_func::error(QStringLiteral("完成移动端断线状态处理失败: ") + handoverFailure);
    notices.dismissToast();
    if (auto *d = dashboard()) {
      d->refreshListInBackground(QStringLiteral("printer disconnected"));
    }
  }
  notices.dismissToast();
}

void ReportListener::_showMobileDisconnectPrompt(const QString &ip, const QString &tips,
                                                 std::optional<nlohmann::ordered_json> captured,
                                                 QObject *sourceSession, int epoch,
                                                 std::function<bool()> stillApplies) {
  // At most one prompt is pending: a newer call stops the earlier timer. One already on screen
  // turns the new call away.
  if (_mobileDisconnectPromptTimer) {
    _mobileDisconnectPromptTimer->stop();
  }
  if (_disconnectPromptShown) {
    return;
  }
  _mobileDisconnectPromptTimer = std::make_unique<core::Timer>();
  _mobileDisconnectPromptTimer->setSingleShot(true);
  // The socket may be deleted while the prompt waits or stands open. QPointer then yields null,
  // and the cancel answer is checked by epoch only.
  QPointer<QObject> session = sourceSession;
  connect(_mobileDisconnectPromptTimer.get(), &core::Timer::timeout, this,
          [this, ip, tips, captured, session, epoch, stillApplies] {
            // Tested when the timer fires, not when it is set: a link that is back within the 300
            // ms raises no dialog, nor does an app that has gone to the background.
            if (!stillApplies() || _inBackground || _longInBackground) {
              return;
            }
            // Set only now, so during the delay the prompt does not count as shown and a takeover
            // can still stop the timer.
            _disconnectPromptShown = true;
            auto alive = _alive;
            linkNotices().showMobileWarningDialog(
                tr_(QStringLiteral("reconnect")), tips,
                [this, alive, ip, stillApplies] {
                  if (!*alive) {
                    return;
                  }
                  _disconnectPromptShown = false;
                  // Tested once more, as the dialog may have stood open while the printer was
                  // linked again or taken over.
                  if (stillApplies()) {
                    auto task = tryAutoReconnectMobile(ip);
                    Q_UNUSED(task);
                  }
                },
                [this, alive, ip, captured, session, epoch] {
                  if (*alive) {
                    // Nothing has been released yet on this path, hence false: the handler has to
                    // check for a reconnect and ask the dashboard itself.
                    _handleMobileReconnectCancel(ip, captured, epoch, session.data(), false);
                  }
                },
                [this, alive] {
                  if (*alive) {
                    _disconnectPromptShown = false;
                    // Bystander prompts are held back while this dialog shows, so closing it is
                    // the moment to try the next one.
                    _showNextBystanderPrompt();
                  }
                });
          });
  _mobileDisconnectPromptTimer->start(kDisconnectPromptDelayMs);
}

void ReportListener::_showNextBystanderPrompt() {
  // Nothing feeds the bystander queue yet; an address that does not qualify is dropped.
  while (!_bystanderPromptShown && !_disconnectPromptShown && !_bystanderQueue.isEmpty()) {
    const QString ip = _bystanderQueue.takeFirst();
    // The set decides which queued addresses still count. With A and B queued and only B in the
    // set, A is dropped and B is shown.
    if (!_bystanderPromptIps.contains(ip)) {
      continue;
    }
    const auto entry = _captureMobilePrinter(ip);
    if (!entry || entryText(*entry, "connectType") == QLatin1String("2")) {
      continue;
    }
    // Cleared only in the close callback, not on confirm or cancel, so the next prompt waits until
    // this dialog is gone.
    _bystanderPromptShown = true;
    QString name = entryText(*entry, "name").trimmed();
    if (name.isEmpty()) {
      name = tr_(QStringLiteral("printer"));
    }
    auto alive = _alive;
    linkNotices().showMobileWarningDialog(
        tr_(QStringLiteral("reconnect")),
        name + QStringLiteral(" (") + ip + QStringLiteral(")\n") + tr_(QStringLiteral("reconnectTips")),
        [this, alive, ip] {
          if (*alive) {
            _bystanderPromptIps.remove(ip);
            auto task = tryAutoReconnectMobile(ip);
            Q_UNUSED(task);
          }
        },
        [this, alive, ip, entry] {
          if (*alive) {
            _bystanderPromptIps.remove(ip);
            if (auto *dash = dashboard()) {
              dash->refreshListInBackground(QStringLiteral("bystander disconnected"));
            }
          }
        },
        [this, alive] {
          if (*alive) {
            _bystanderPromptShown = false;
            _showNextBystanderPrompt();
          }
        });
    // One dialog per call; the close callback calls this method again for the rest of the queue.
    return;
  }
}

// On the desktop only paused and resumed count. On phones each state other than resumed is treated
// as going to the background.
void ReportListener::didChangeAppLifecycleState(AppLifecycleState state) {
  if (!isMobile() && state != AppLifecycleState::paused && state != AppLifecycleState::resumed) {
    return;
  }
  auto *dash = dashboard();
  if (state == AppLifecycleState::resumed) {
    _inBackground = false;
    if (_backgroundTimer) {
      _backgroundTimer->stop();
    }
    auto *src = sources();
    // An upgrade that holds the lock keeps the heartbeats paused through the return to the
    // foreground.
    if (!(src && src->upgradeLockHeld())) {
      transport_func::heartBeatPausedAll = false;
    }
    if (_mobileDisconnectPromptTimer) {
      _mobileDisconnectPromptTimer->stop();
    }
    // Read before the two flags are cleared below. They in turn must be cleared before
    // showPendingMobileTakeover, which returns at once while _longInBackground is set.
    const bool wantResume = (_longInBackground || _linkLostInBackground) && !_backgroundIp.isEmpty();
    _longInBackground = false;
    _linkLostInBackground = false;
    showPendingMobileTakeover();
    if (isMobile() && dash &&
        mobilePrinterTakeover().hasResumeHold(phonePrinterAddress(globals::currentMobilePrinter))) {
      dash->checkAndReconnectHonoringUserDisconnect();
    }
    // A takeover that blocks recovery for this address wins over the automatic reconnect, leaving
    // the decision to the user.
    if (wantResume && !mobilePrinterTakeover().blocksRecovery(_backgroundIp)) {
      if (dash) {
        dash->requestResumeReconnect(_backgroundIp);
      } else {
        sdk_func::info(QStringLiteral("[ReportListener] resume reconnect of ") + _backgroundIp +
                       QStringLiteral(" is not available"));
      }
    }
    return;
  }
  _inBackground = true;
  if (isMobile() && dash) {
    dash->holdMobileNetworkForResume();
  }
  // Makes the answers of an open takeover dialog stale. The dialog is closed but its event is not
  // forgotten here, so it can be offered again on resume if still pending.
  ++_mobilePromptGeneration;
  if (_shownMobileTakeover) {
    linkNotices().dismissMobileDialog();
    _shownMobileTakeover.reset();
    _disconnectPromptShown = false;
  }
  // The address is remembered for the resume. Back after 20 seconds, the timer is stopped and only
  // a link lost meanwhile asks for a reconnect; after 40 seconds it has fired, heartbeats are
  // paused and the return asks for one.
  if (globals::isConnected && globals::connectType == 1 && !globals::currentIp.trimmed().isEmpty()) {
    _backgroundIp = globals::currentIp.trimmed();
    if (!_backgroundTimer) {
      _backgroundTimer = std::make_unique<core::Timer>();
      _backgroundTimer->setSingleShot(true);
      connect(_backgroundTimer.get(), &core::Timer::timeout, this, [this] {
        _longInBackground = true;
        transport_func::heartBeatPausedAll = true;
      });
    }
    _backgroundTimer->start(kBackgroundMs);
  }
}
