/*
 * Turns decoded status reports into the state the interface shows, and manages notices and
 * reconnects. A report first passes the takeover checks, which can end it early; then it updates
 * the status fields, possibly raises an error notice, and is copied into the matching printer list
 * entry. Upgrade progress leads to a delayed reconnect, and runExclusiveReconnect lets concurrent
 * requests for one address share a single run. Since coroutines and notice callbacks can outlive
 * the listener, they hold the shared _alive flag and test it before touching members again. onInit
 * registers the listener with the dispatcher, and the destructor undoes that.
 */
#include "transport/report_listener.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "core/timer.h"
#include "link/globals.h"
#include "link/localization.h"
#include "link/update_connect_info.h"
#include "transport/link_notice_hooks.h"
#include "transport/link_reconnect.h"
#include "transport/printer_status_texts.h"
#include "transport/report_listener_links.h"
#include "transport/upgrade_progress.h"

#include <QTcpSocket>
#include <QUuid>

#include <exception>
#include <nlohmann/json.hpp>

// An explicitly passed platform wins; without one, the desktop takeover check decides. The choice
// fixes which link hooks are installed and which takeover logic each report goes through.
ReportListener::ReportListener(ReportListenerTransport transport, std::optional<Platform> platform,
                               QObject *parent)
    : QObject(parent),
      _transport(std::move(transport)),
      _platform(platform.value_or(desktop_printer_takeover::isDesktopTakeoverPlatform() ? Platform::desktop
                                                                                        : Platform::mobile)) {
}

namespace {
// Reconnects running in every listener: the entries of their _reconnectsInFlight.
int reconnectsInFlightTotal = 0;
}  // namespace

// The flag is cleared first, so that coroutines and callbacks still holding it stop using this
// object.
ReportListener::~ReportListener() {
  *_alive = false;
  // Runs still in progress will see the cleared flag and skip their own decrement, so their share
  // of the total is taken off here. Without this, anyReconnectInFlight could stay true for good.
  reconnectsInFlightTotal -= int(_reconnectsInFlight.size());
  // Unregisters only itself: if another listener has taken over in the meantime, that one stays
  // registered.
  if (transport_func::changeUi() == this) {
    transport_func::setChangeUi(nullptr);
  }
  // Hooks are removed so the transport does not call into a destroyed listener. Each setter may be
  // unset in the transport, hence the test before the call.
  if (isDesktop() && _transport.setActiveLinkLostHook) {
    _transport.setActiveLinkLostHook(nullptr);
  }
  if (isDesktop() && _transport.setUsbLinkLostHook) {
    _transport.setUsbLinkLostHook(nullptr);
  }
  if (isMobile() && _transport.setBleLinkLostHook) {
    _transport.setBleLinkLostHook(nullptr);
  }
}

// Without a registered Localization the key itself is shown, so the result is not blank just
// because the service is absent.
QString ReportListener::tr_(const QString &key) {
  if (auto *l = core::ServiceLocator::instance().tryFind<Localization>()) {
    return l->translate(key);
  }
  return key;
}

// This and the next two lookups return null when the service is not registered; callers test the
// pointer and skip their step.
DesktopPrinterList *ReportListener::printers() const {
  return core::ServiceLocator::instance().tryFind<DesktopPrinterList>();
}

PhoneDashboard *ReportListener::dashboard() const {
  return core::ServiceLocator::instance().tryFind<PhoneDashboard>();
}

StatusStateSources *ReportListener::sources() const {
  return core::ServiceLocator::instance().tryFind<StatusStateSources>();
}

nlohmann::ordered_json ReportListener::currentPrinterMap() const {
  if (auto *info = core::ServiceLocator::instance().tryFind<UpdateConnectInfo>()) {
    return info->currentPrinter();
  }
  return nlohmann::ordered_json::object();
}

// Must be able to run repeatedly: it registers again, reinstalls the hooks and rebuilds the status
// text from the stored code. With connectType 1 the text is made at once; with 0 it goes through
// the exportStatus coroutine, which may have to wait; other types keep the present text.
void ReportListener::onInit() {
  transport_func::setChangeUi(this);
  if (isDesktop()) {
    _installDesktopLinkHooks();
  }
  if (isMobile()) {
    _installPhoneLinkHooks();
  }
  if (globals::connectType == 1) {
    statusText = isStatusError ? _errorName(int(statusDetails.value("errorCode", 0)), lastErrorText)
                               : exportStatusEx(statusCode);
  } else if (globals::connectType == 0) {
    // No captures: the coroutine outlives this call, its arguments live in its frame.
    auto refill = [](ReportListener *self, std::shared_ptr<bool> alive) -> QCoro::Task<> {
      // Read before the first suspension, while the listener certainly still exists.
      const int code = self->statusCode;
      QCoro::Task<QString> exporting = self->exportStatus(code);
      QString text = co_await exporting;
      // After the await self may dangle; only alive, held in the coroutine's own frame, may be
      // read before this test.
      if (*alive) {
        self->statusText = text;
      }
    };
    auto task = refill(this, _alive);
    Q_UNUSED(task);
  }
  // A change of language runs this again: what the printer list shows of each printer's
  // status follows it at once, not only with the printer's next report.
  _retranslatePrintersStatus();
  update();
}

// Rebuilds the status text of each listed printer in the current language without a new report. An
// error text is looked up again by its code, a plain status by its remembered key, and a text with
// an empty key stays as shown. The list is written back only if some text really changed.
void ReportListener::_retranslatePrintersStatus() {
  auto *list = printers();
  if (!list) {
    return;
  }
  auto entries = list->entries();
  bool changed = false;
  for (auto &entry : entries) {
    const QString shown = entryText(entry, "currentStatus");
    const auto known = _statusTextKeys.constFind(entryText(entry, "uid"));
    if (shown.isEmpty() || known == _statusTextKeys.cend()) {
      continue;  // no report of this listener made the text
    }
    const int errorCode = entry.contains("errorCode") && entry["errorCode"].is_number_integer()
                              ? entry["errorCode"].get<int>()
                              : 0;
    const QString text = errorCode != 0     ? _errorName(errorCode, shown)
                         : known->isEmpty() ? shown
                                            : tr_(*known);
    if (text != shown) {
      entry["currentStatus"] = text.toStdString();
      changed = true;
    }
  }
  if (changed) {
    list->setEntries(entries);
    list->update();
  }
}

// Looks up the name in the column for the current language, then in "home_en". The fallback is
// used only when there is no source or no entry for the code; an entry with both columns empty
// gives an empty name.
QString ReportListener::_errorName(int errorCode, const QString &fallback) const {
  if (auto *src = sources()) {
    if (auto entry = src->findPrinterError(errorCode)) {
      const std::string key = src->printerErrorNameKey().toStdString();
      QString name = entryText(*entry, key.c_str());
      if (name.isEmpty()) {
        name = entryText(*entry, "home_en");
      }
      // The table holds line breaks as the two characters backslash and n; they become spaces so
      // the name fits on one line.
      return name.replace(QStringLiteral("\\n"), QStringLiteral(" "));
    }
  }
  return fallback;
}

// The immediate counterpart of exportStatus: it only maps the code to text, changes no state and
// never waits. A code without a key gives an empty text.
QString ReportListener::exportStatusEx(int status) const {
  const QString key = printer_status::exportStatusExKey(status);
  return key.isEmpty() ? QString() : tr_(key);
}

// Returns the text and leaves storing it to the caller, but does set statusCode. For kLinkLost the
// text comes from awaiting the link loss handler; other codes finish without waiting. Address and
// status are taken by value because they have to survive the suspension.
QCoro::Task<QString> ReportListener::exportStatus(int status, QString ip, QObject *sourceSession) {
  auto alive = _alive;
  statusCode = status;
  QString text;
  if (status == printer_status::kLinkLost) {
    QCoro::Task<QString> handling = _handleStatus3003(ip, sourceSession);
    text = co_await handling;
    // With the listener gone the text is still returned, but update() must not run.
    if (!*alive) {
      co_return text;
    }
  } else {
    const QString key = printer_status::exportStatusKey(status);
    text = key.isEmpty() ? QString() : tr_(key);
  }
  update();
  co_return text;
}

// Path for plain status codes without error details. Suppressed or stale reports return before any
// field changes, so a link that was taken over cannot overwrite the status of the present one. The
// printer list is written only after the text is ready.
QCoro::Task<QString> ReportListener::updateStatus(int status, QString ip, QObject *sourceSession) {
  if (isMobile() && mobilePrinterTakeover().suppress(ip, sourceSession)) {
    co_return tr_(QStringLiteral("connectionLost"));
  }
  if (isDesktop() &&
      (desktopTakeover().isStale(ip, sourceSession) || desktopTakeover().suppressDisconnect(sourceSession))) {
    co_return tr_(QStringLiteral("connectionLost"));
  }
  statusCode = status;
  statusIp = reportAddress(ip);
  _closeLossPromptOfLiveLink(status, ip);
  auto alive = _alive;
  QCoro::Task<QString> exporting = exportStatus(status, ip, sourceSession);
  QString text = co_await exporting;
  if (!*alive) {
    co_return text;
  }
  statusText = text;
  // A loss text was made by the handler, not by one key, so an empty key is stored and a change of
  // language leaves that text alone.
  _updatePrintersStatus(
      status, text, ip, 0,
      status == printer_status::kLinkLost ? QString() : printer_status::exportStatusKey(status));
  update();
  co_return text;
}

// Path for reports that carry error details. It completes without waiting and returns statusText,
// which is the error's name when errorCode is not 0. A takeover report that its handler accepts
// ends here with "connectionLost" and changes none of the status fields below; one it declines is
// processed like any other report.
QString ReportListener::updateStatusEx(int status, int errorCode, const QString &errorMsg, bool headOpen,
                                       const QString &hostname, const QString &ip, QObject *sourceSession) {
  const bool takeoverReport = takeover_report::isTakeoverReport(errorMsg);
  if (isMobile()) {
    if (mobilePrinterTakeover().suppress(ip, sourceSession)) {
      return statusText;
    }
    if (takeoverReport && _handleMobileTakeover(ip, sourceSession, hostname)) {
      return tr_(QStringLiteral("connectionLost"));
    }
  } else {
    if (desktopTakeover().isStale(ip, sourceSession) || desktopTakeover().suppressDisconnect(sourceSession)) {
      return statusText;
    }
    if (takeoverReport && desktopTakeover().handle(ip, hostname, sourceSession)) {
      return tr_(QStringLiteral("connectionLost"));
    }
  }
  statusCode = status;
  statusIp = reportAddress(ip);
  _closeLossPromptOfLiveLink(status, ip);
  // Rebuilt from empty so that nothing from the previous report survives. onInit later reads
  // errorCode from here to translate the error again.
  statusDetails = nlohmann::ordered_json::object();
  statusDetails["ip"] = ip.toStdString();
  statusDetails["headOpen"] = headOpen;
  statusDetails["errorCode"] = errorCode;
  statusDetails["errorMsg"] = errorMsg.toStdString();
  statusDetails["hostname"] = hostname.toStdString();
  _keptTakeover.reported(takeoverReport, ip, sourceSession, hostname);
  QString text = exportStatusEx(status);
  // First set to the plain status text; for an error, _handleErrorStatus below replaces it, so
  // this order matters.
  statusText = text;
  if (errorCode != 0) {
    text = _handleErrorStatus(errorCode, ip, true);
  } else {
    // Ends the error state, after which statusDetail no longer opens anything. Clearing the told
    // codes also allows a notice if the same error comes back.
    isStatusError = false;
    // The printer's errors have ended (the camera's failure stands for the link).
    if (auto told = _toldErrors.find(ip); told != _toldErrors.end())
      told->removeIf([](int code) { return code != transport_func::visualCheckFailedError; });
  }
  // For an error the key is left empty: the stored errorCode is then what
  // _retranslatePrintersStatus goes by.
  _updatePrintersStatus(status, text, ip, errorCode,
                        errorCode != 0 ? QString() : printer_status::exportStatusExKey(status));
  refresh();
  return statusText;
}

void ReportListener::updateStatusEx(int code, const transport_func::StatusReportDetails &details) {
  updateStatusEx(code, details.errorCode, details.errorMsg, details.headOpen, details.hostname, details.ip,
                 details.sourceSession);
}

void ReportListener::updateStatus(int code, const QString &ip, QTcpSocket *sourceSession) {
  // The pointer type selects the coroutine overload, which takes a QObject; a QTcpSocket pointer
  // would match this very method. The task is dropped because the caller does not wait for the
  // text.
  QObject *session = sourceSession;
  auto task = updateStatus(code, QString(ip), session);
  Q_UNUSED(task);
}

// Writes a report into the first matching list entry. With connectType 1 entries match by address,
// with 0 by USB port; for other types, or without a match, the list stays untouched and no key is
// remembered.
void ReportListener::_updatePrintersStatus(int status, const QString &text, const QString &ip, int errorCode,
                                           const QString &textKey) {
  auto *list = printers();
  if (!list) {
    return;
  }
  auto entries = list->entries();
  int found = -1;
  for (int i = 0; i < entries.size() && found < 0; ++i) {
    const auto &e = entries[i];
    if (globals::connectType == 1) {
      if (entryText(e, "IP") == ip) {
        found = i;
      }
    } else if (globals::connectType == 0) {
      // The port being polled takes precedence; 0 there means none is set, and the current port is
      // used.
      const int port = globals::polledUsbPort != 0 ? globals::polledUsbPort : globals::currentUsbPort;
      if (entryText(e, "connectType") == QLatin1String("0") && e.contains("usbport") &&
          entryText(e, "usbport") == QString::number(port)) {
        found = i;
      }
    }
  }
  if (found < 0) {
    return;
  }
  // Remembered by uid so the text can be translated again later. Even an empty key counts, as it
  // marks the text as made by this listener.
  _statusTextKeys.insert(entryText(entries[found], "uid"), textKey);
  entries[found]["currentStatus"] = text.toStdString();
  entries[found]["status"] = status;
  entries[found]["errorCode"] = errorCode;
  list->setEntries(entries);
  list->update();
}

// With apply the error becomes the listener's current state and its name is kept as lastErrorText;
// without it only the notice is attempted and the name returned.
QString ReportListener::_handleErrorStatus(int errorCode, const QString &ip, bool apply) {
  const QString text = _errorName(errorCode, lastErrorText);
  if (apply) {
    lastErrorText = text;
    statusText = text;
    isStatusError = true;
  }
  _showStatusDialog(ip, text, errorCode);
  return text;
}

// Raises a notice once per address and error code, until a report without an error clears the told
// codes. With an error repeated in every report, the user would otherwise get a new notice each
// time.
void ReportListener::_showStatusDialog(const QString &ip, const QString &text, int errorCode) {
  auto *list = printers();
  if (!list) {
    return;
  }
  if (_toldErrors.value(ip).contains(errorCode))
    return;
  const auto entries = list->entries();
  for (int i = 0; i < entries.size(); ++i) {
    if (entryText(entries[i], "IP") != ip) {
      continue;
    }
    nlohmann::ordered_json record;
    record["svgPath"] = "assets/notification_center/warning.svg";
    record["title"] =
        (entryText(entries[i], "name") + QLatin1Char('(') + ip + QLatin1Char(')')).toStdString();
    record["description"] = (tr_(QStringLiteral("PrinterStatus")) + QStringLiteral(": ") + text +
                             QStringLiteral(" \r\n ") + tr_(QStringLiteral("solution")))
                                .toStdString();
    record["buttonTitle"] = tr_(QStringLiteral("moreInfo")).toStdString();
    record["needLoading"] = false;
    record["closeBeforeAction"] = true;
    record["id"] = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    record["visible"] = true;
    record["errorCode"] = errorCode;
    record["isFromPrinter"] = false;
    record["printerIP"] = ip.toStdString();
    record["uid"] = ip.toStdString();
    // Marked only after a list entry matched, so an error from a printer not yet listed stays
    // untold and can be shown once the printer appears.
    _toldErrors[ip].insert(errorCode);
    auto alive = _alive;
    // The button may be pressed long after this call, so the callback tests the flag first, and
    // statusDetail checks the index against the list as it is then.
    linkNotices().showNotificationOverlay(record, [this, alive, i] {
      if (*alive) {
        statusDetail(i);
      }
    });
    return;
  }
}

// Does nothing once the error has ended or when the index lies outside the current list, so a
// notice left over from earlier has no effect in those cases.
void ReportListener::statusDetail(int index) {
  if (!isStatusError) {
    return;
  }
  auto *list = printers();
  if (!list) {
    return;
  }
  const auto entries = list->entries();
  if (index >= 0 && index < entries.size()) {
    linkNotices().showPrinterDetails(entries[index]);
  }
}

void ReportListener::updateErrorId(int code) {
  statusDetails["errorCode"] = code;
  isStatusError = code != 0;
  update();
}

// A stored address of "0" is accepted for every ip; otherwise the addresses must be equal.
bool ReportListener::globalStatusBelongsTo(const QString &ip) const {
  return statusIp == QLatin1String("0") || statusIp == ip;
}

// Receives both counts of one printer, where -1 means not reported yet: after a first media report
// of 40 the call carries 40 and -1. The address "0" is kept in the map but has no dashboard entry
// to update.
void ReportListener::updateDisposablesLeft(int mediaLeft, int ribbonLeft, const QString &ip) {
  reportedMediaLeft = mediaLeft;
  reportedRibbonLeft = ribbonLeft;
  reportedDisposablesByAddress.insert(ip, {mediaLeft, ribbonLeft});
  if (ip != QLatin1String("0")) {
    if (auto *dash = dashboard()) {
      auto entries = dash->connectedPrinters();
      for (auto &e : entries) {
        if (phonePrinterAddress(e) == ip) {
          e["mediaLeft"] = mediaLeft;
          e["ribbonLeft"] = ribbonLeft;
          // Written back only when an entry matched, and the loop ends there, so just the first
          // entry with this address changes.
          dash->setConnectedPrinters(entries);
          break;
        }
      }
    }
  }
  refresh();
}

// Reacts to the two exact texts the dispatcher sends; any other text leaves the flag alone and
// only refreshes.
void ReportListener::updateQvScriptInfo(const QString &text) {
  if (text == QLatin1String("qvscript running")) {
    qvScriptRunning = true;
  } else if (text == QLatin1String("qvscript run over")) {
    qvScriptRunning = false;
  }
  refresh();
}

// Clears the running flag directly, without a "qvscript run over" report.
void ReportListener::updateQvScriptRunning() {
  qvScriptRunning = false;
  update();
}

// The count itself is not kept; the report only triggers a refresh.
void ReportListener::getFrameImageNums(int) {
  refresh();
}

// These two versions appear in the firmware notice and form part of the key that prevents repeats,
// so they have to be current before a notice is made.
void ReportListener::updateFWVersion(const QString &printerVersion, const QString &serverVersion) {
  appQvVersion = printerVersion;
  qvVersion = serverVersion;
  update();
}

void ReportListener::checkFWUpgrade() {
  auto task = checkFWUpgradeTask();
  Q_UNUSED(task);
}

QCoro::Task<> ReportListener::checkFWUpgradeTask() {
  auto alive = _alive;
  auto *src = sources();
  if (!src) {
    sdk_func::info(QStringLiteral("[ReportListener] firmware check is not available"));
    co_return;
  }
  QCoro::Task<bool> checking = src->checkCurrentFirmwareVersion();
  const bool offered = co_await checking;
  if (!*alive) {
    co_return;
  }
  // The printer and versions are read after the check has finished, so the notice describes the
  // printer that is current at this moment.
  if (offered) {
    const FirmwareNoticePrinter printer = _firmwareNoticePrinter();
    // With uid AB12 and versions 1.0 and 1.1 the key is "AB12|1.0|1.1": a newer server version
    // makes a new key and so a new notice. The address steps in when the uid is empty.
    const QString shownFor = (printer.uid.isEmpty() ? printer.address : printer.uid) + QLatin1Char('|') +
                             appQvVersion + QLatin1Char('|') + qvVersion;
    // One row per printer and version, however often and in whatever order they connect.
    if (firmwareNoticesShown.contains(shownFor)) {
      sdk_func::info(QStringLiteral("[ReportListener] firmware notice already shown for ") + shownFor);
    } else {
      firmwareNoticesShown.insert(shownFor);
      upgradeFWDialog();
    }
  }
  update();
}

ReportListener::FirmwareNoticePrinter ReportListener::_firmwareNoticePrinter() const {
  // The phone's current printer is its dashboard's; the desktop's is the connect info's.
  const nlohmann::ordered_json entry = isMobile() ? globals::currentMobilePrinter : currentPrinterMap();
  FirmwareNoticePrinter printer;
  // Upper case makes different spellings of one uid yield the same key, so the notice is not
  // repeated.
  printer.uid = entryText(entry, "uid").toUpper();
  printer.name = entryText(entry, "name");
  // connectType 2 has its own identifier in globals; the others use the entry's address, and
  // globals::currentIp is the last resort when that is empty.
  printer.address = globals::connectType == 2 ? globals::currentBleId : entryText(entry, "IP");
  if (printer.address.isEmpty()) {
    printer.address = globals::currentIp;
  }
  return printer;
}

void ReportListener::upgradeFWDialog() {
  nlohmann::ordered_json record;
  record["svgPath"] = "assets/notification_center/warning.svg";
  // Keys beside the texts: a row made now reads in the language of the moment it is shown.
  const QString titleKey = QStringLiteral("DEF_LANG_FIRMWARE_UPDATE_TITLE");
  record["title"] = tr_(titleKey).toStdString();
  record["titleKey"] = titleKey.toStdString();
  // The row names its printer, as the printer's other notices do: with several printers
  // each row says whose firmware it offers.
  const FirmwareNoticePrinter printer = _firmwareNoticePrinter();
  QString whose;
  // Builds a prefix such as "P1-A-" from name P1 and address A. An empty part is skipped together
  // with its dash, so no stray dash appears.
  for (const QString &part : {printer.name, printer.address}) {
    if (!part.isEmpty()) {
      whose += part + QLatin1Char('-');
    }
  }
  record["description"] = (whose + tr_(QStringLiteral("updatesAvailableMsg")) + QStringLiteral(": ") +
                           appQvVersion + QStringLiteral(" -> ") + qvVersion)
                              .toStdString();
  record["descriptionKey"] = "notificationFirmwareUpdateForPrinter";
  record["descriptionParams"] = {{"printer", printer.name.toStdString()},
                                 {"ip", printer.address.toStdString()},
                                 {"current", appQvVersion.toStdString()},
                                 {"server", qvVersion.toStdString()}};
  record["buttonTitle"] = tr_(titleKey).toStdString();
  record["buttonTitleKey"] = titleKey.toStdString();
  record["id"] = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
  record["visible"] = true;
  record["errorCode"] = "0x00";
  record["isFromPrinter"] = false;
  auto alive = _alive;
  linkNotices().showNotificationOverlay(record, [this, alive] {
    if (*alive) {
      upgradeFW();
    }
  });
}

void ReportListener::upgradeFW() {
  linkNotices().showFirmwareUpdateWindow();
}

// The raw text is kept even if it cannot be parsed as progress below.
void ReportListener::getGradeStep(const QString &text) {
  gradeStep = text;
  updateUploadProgress(text);
  refresh();
}

void ReportListener::updateUploadProgress(const QString &text) {
  QString error;
  const auto line = parseUploadProgress(text, &error);
  // An unusable line leaves the shown progress as it was. It is logged only if the parser gave an
  // error text; otherwise it is passed over silently.
  if (!line) {
    if (!error.isEmpty()) {
      sdk_func::info(QStringLiteral("解析上传进度出错: ") + error);
    }
    return;
  }
  uploadProgress = line->value;
  uploadProgressText = line->text;
  showUploadProgress = true;
  if (line->lastStepComplete) {
    uploadProgressText = tr_(QStringLiteral("uploadWaitingForRestart"));
    // Created once and reused, so repeated completion lines do not add further timeout connections
    // and with them further reconnects.
    if (!_upgradeReconnectTimer) {
      _upgradeReconnectTimer = std::make_unique<core::Timer>();
      _upgradeReconnectTimer->setSingleShot(true);
      connect(_upgradeReconnectTimer.get(), &core::Timer::timeout, this, [this] {
        auto task = _reconnectAfterUpgrade();
        Q_UNUSED(task);
      });
    }
    // The delay leaves the printer time to restart before the first connection attempt.
    _upgradeReconnectTimer->start(15000);
  }
}

// Reconnects to the printer that is current when the timer fires, and shows each stage in
// uploadProgressText. An empty address skips straight to the failure text. Either way the last
// message stays visible for a delay before the progress display is hidden.
QCoro::Task<> ReportListener::_reconnectAfterUpgrade() {
  auto alive = _alive;
  uploadProgressText = tr_(QStringLiteral("uploadWaitingForRestart"));
  const QString ip = entryText(currentPrinterMap(), "IP");
  if (!ip.isEmpty()) {
    auto attempts = [this, alive, ip]() -> QCoro::Task<bool> {
      // The callback uses this without its own test; _connectInAttempts checks the flag right
      // before calling it.
      auto connecting = _connectInAttempts(ip, [this](int attempt) {
        uploadProgressText = tr_(QStringLiteral("uploadReconnectFailed"))
                                 .replace(QLatin1String("{attempt}"), QString::number(attempt));
      });
      const bool ok = co_await std::move(connecting);
      if (!ok || !*alive) {
        co_return false;
      }
      uploadProgressText = tr_(QStringLiteral("reconnectSuccess"));
      // Prefers the status held in globals::label; if none is set, the last reported code is used
      // again.
      const int status = globals::label.status.value_or(statusCode);
      QCoro::Task<QString> updating = updateStatus(status);
      QString text = co_await updating;
      Q_UNUSED(text);
      co_return true;
    };
    std::function<QCoro::Task<bool>()> action = attempts;
    QCoro::Task<bool> reconnecting = runExclusiveReconnect(ip, action);
    const bool ok = co_await reconnecting;
    if (!*alive) {
      co_return;
    }
    if (!ok) {
      uploadProgressText = tr_(QStringLiteral("connectFail1"));
      linkNotices().showErrorToast(uploadProgressText);
    }
  } else {
    uploadProgressText = tr_(QStringLiteral("reconnectFail"));
  }
  co_await core::clock().delay(2000);
  if (*alive) {
    showUploadProgress = false;
    update();
  }
}

// Runs action for an address, or joins the run already going for it and returns that run's result;
// the joiner's own action is then never called. An exception counts as false. An action must not
// await this method for the same address, since it would wait for itself.
QCoro::Task<bool> ReportListener::runExclusiveReconnect(QString ip,
                                                        std::function<QCoro::Task<bool>()> action) {
  if (isMobile() && mobilePrinterTakeover().blocksTransport(ip)) {
    co_return false;
  }
  if (auto it = _reconnectsInFlight.find(ip); it != _reconnectsInFlight.end()) {
    sdk_func::info(QStringLiteral("reconnect for ") + ip + QStringLiteral(" already in flight, piggyback"));
    // Copied out of the map because the entry is erased when the run finishes, while this caller
    // still waits on the object.
    std::shared_ptr<SharedPending<bool>> joined = it->second;
    QCoro::Task<bool> joining = awaitShared(joined);
    const bool shared = co_await joining;
    co_return shared;
  }
  auto pending = std::make_shared<SharedPending<bool>>();
  // Registered before the action starts, so a request arriving during its first steps joins
  // instead of opening a second connection.
  _reconnectsInFlight[ip] = pending;
  ++reconnectsInFlightTotal;
  _reconnectsInFlightChanged();
  auto alive = _alive;
  // A coroutine lambda's captures live in the lambda object, not in the coroutine's frame. run
  // therefore has to stay alive while they are used, which the await at the end of this method
  // ensures.
  auto run = [this, alive, ip, pending, action = std::move(action)]() -> QCoro::Task<> {
    bool result = false;
    try {
      QCoro::Task<bool> running = action();
      result = co_await running;
    } catch (const std::exception &e) {
      sdk_func::info(QStringLiteral("reconnect error for ") + ip + QStringLiteral(": ") +
                     QString::fromUtf8(e.what()));
      result = false;
    } catch (...) {
      sdk_func::info(QStringLiteral("reconnect error for ") + ip + QStringLiteral(": unknown"));
      result = false;
    }
    // The entry is removed before the waiters are told, so a waiter that asks again for this
    // address starts a new run instead of joining the finished one. If the listener is gone, its
    // destructor has already corrected the total.
    if (*alive) {
      auto it = _reconnectsInFlight.find(ip);
      if (it != _reconnectsInFlight.end() && it->second == pending) {
        _reconnectsInFlight.erase(it);
        --reconnectsInFlightTotal;
        _reconnectsInFlightChanged();
      }
    }
    std::shared_ptr<SharedPending<bool>> keep = pending;  // the waiters may drop theirs
    keep->set(result);
  };
  auto runner = run();
  Q_UNUSED(runner);
  // The starter waits on the same shared result as those who joined, so all of them get the same
  // value.
  QCoro::Task<bool> waiting = awaitShared(pending);
  const bool value = co_await waiting;
  co_return value;
}

// Only the phone's dashboard is told of a change in the running reconnects.
void ReportListener::_reconnectsInFlightChanged() {
  if (!isMobile()) {
    return;
  }
  if (PhoneDashboard *dash = dashboard()) {
    dash->update();
  }
}

bool ReportListener::reconnectInFlightFor(const QString &ip) const {
  return _reconnectsInFlight.count(ip) > 0;
}

// Counts the runs of all listeners, whereas reconnectInFlightFor looks at this one's only.
bool ReportListener::anyReconnectInFlight() {
  return reconnectsInFlightTotal > 0;
}

// Tries up to three times and pauses between tries. afterFailure is called after failures 1 and 2
// only, with the attempt's number; the third failure is reported by the return value alone.
QCoro::Task<bool> ReportListener::_connectInAttempts(QString ip, std::function<void(int)> afterFailure) {
  auto alive = _alive;
  constexpr int kAttempts = 3;
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    bool ok = false;
    try {
      // The connect call takes no address, so the target is passed through this global. It is set
      // again for each attempt because other code may have changed it during the wait.
      globals::currentIp = ip;
      QCoro::Task<bool> connecting = link_reconnect::connectPrinterSdkPack();
      ok = co_await connecting;
    } catch (const std::exception &e) {
      sdk_func::info(QStringLiteral("重新连接打印机出错: ") + QString::fromUtf8(e.what()));
    }
    // Tested after success and failure alike, since the listener may have gone during the connect;
    // neither the callback nor another attempt may follow then.
    if (!*alive) {
      co_return false;
    }
    if (ok) {
      co_return true;
    }
    if (attempt < kAttempts) {
      if (afterFailure) {
        afterFailure(attempt);
      }
      co_await core::clock().delay(2000);
      if (!*alive) {
        co_return false;
      }
    }
  }
  co_return false;
}
