// Which printers the firmware window lists and plans for: legacy models and
// printers of another platform are kept out as they arrive from each source, a
// platform pre-check (probing a discovered printer when nothing is known) runs
// before each version read-back, and a final gate judges the reported identity.
#include "firmware/upgrade_fw_controller.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "firmware/firmware_one_shot.h"
#include "firmware/firmware_upgrade_plan.h"
#include "firmware/printer_platform.h"
#include "firmware/sdk_info_probe.h"
#include "link/globals.h"
#include "printers/printers_controller.h"
#include "transport/status_socket_wait.h"

#include <QTcpSocket>

namespace {

constexpr quint16 kProbePort = 9001;
constexpr qint64 kProbeConnectTimeoutMs = 5000;
constexpr qint64 kProbeWholeTimeoutMs = 30000;

// A model or driver name of a printer: trimmed, none when empty or "nothing".
std::optional<QString> eligibilityNameField(const QString &text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty() || trimmed == QLatin1String("nothing")) {
    return std::nullopt;
  }
  return trimmed;
}

std::optional<QString> eligibilityEntryName(const PrinterEntry &entry, const char *key) {
  const nlohmann::ordered_json value = entry.value(key);
  return value.is_string() ? eligibilityNameField(QString::fromStdString(value.get<std::string>()))
                           : upgradeFWController::printerModelField(value);
}

// A value of a reported identity as text; none when absent or null.
std::optional<QString> eligibilityIdentityText(const nlohmann::ordered_json &identify, const char *key) {
  if (!identify.is_object()) {
    return std::nullopt;
  }
  const auto it = identify.find(key);
  if (it == identify.end() || it->is_null()) {
    return std::nullopt;
  }
  return QString::fromStdString(it->is_string() ? it->get<std::string>() : it->dump());
}

// The probe bounded as a whole: what it gave, or the time-out's result.
using EligibilityProbeWait = FirmwareOneShot<SdkInfoProbeResult>;

// Runs the probe on its own; it owns what it uses, so it may outlive the wait.
QCoro::Task<> eligibilityRunProbe(int seq, std::shared_ptr<SdkProbeTransport> transport,
                                  std::shared_ptr<EligibilityProbeWait> wait) {
  SdkInfoProbeResult result;
  try {
    result = co_await sdk_info_probe::runSdkInfoProbe(seq, transport);
  } catch (...) {
    result = SdkInfoProbeResult{std::nullopt,
                                QStringLiteral("预检异常: ") + upgradeFWController::currentErrorText(), false,
                                std::nullopt};
  }
  wait->settle(std::move(result));
}

}  // namespace

std::optional<PrinterEntry> UpgradeFWController::legacyIdentityByUid(const QString &uid) const {
  const std::optional<QString> key = stableUidKey(uid);
  PrintersController *page =
      core::ServiceLocator::instance().tryFind<PrintersController>(QStringLiteral("pc"));
  if (!key || !page) {
    return std::nullopt;
  }
  for (const PrinterEntry &entry : std::as_const(page->connectedPrinterList)) {
    if (entry.json().is_object() && entry.text("uid").trimmed().toUpper() == *key) {
      return entry;
    }
  }
  return std::nullopt;
}

void UpgradeFWController::rememberNonQvPrinter(const QString &uid,
                                               const std::optional<QString> &hardwareVersion) {
  if (const std::optional<QString> key = stableUidKey(uid)) {
    nonQvHardwareVersionByUid.insert(*key, hardwareVersion.value_or(QString()));
  }
}

std::optional<QString> UpgradeFWController::rememberedNonQvHardwareVersion(const QString &uid) const {
  const std::optional<QString> key = stableUidKey(uid);
  if (!key) {
    return std::nullopt;
  }
  const QString text = nonQvHardwareVersionByUid.value(*key);
  return text.isEmpty() ? std::nullopt : std::optional(text);
}

bool UpgradeFWController::logLegacyPrinterFiltered(const std::optional<QString> &driverName,
                                                   const std::optional<QString> &model,
                                                   FirmwareListSource source, const QString &uid,
                                                   const QString &reason,
                                                   const std::optional<QString> &hardwareVersion) {
  const QString orNull = QStringLiteral("null");
  const QString who = !uid.isEmpty() && uid != QLatin1String("nothing")
                          ? uid
                          : QStringLiteral("model=") + model.value_or(orNull) +
                                QStringLiteral("/driverName=") + driverName.value_or(orNull);
  const QString key = who + QLatin1Char('|') + firmwareListSourceName(source) + QLatin1Char('|') + reason;
  if (loggedFilterKeys.contains(key)) {
    return false;
  }
  loggedFilterKeys.insert(key);
  sdk_func::info(QStringLiteral("firmware list: ") +
                 (reason == QLatin1String("nonQvPlatform") ? QStringLiteral("非 QV 平台不入升级列表")
                                                           : QStringLiteral("老机型不入升级列表")) +
                 QStringLiteral(" uid=") + uid + QStringLiteral(" model=") + model.value_or(orNull) +
                 QStringLiteral(" driverName=") + driverName.value_or(orNull) +
                 QStringLiteral(" hardwareVersion=\"") + hardwareVersion.value_or(QString()) +
                 QStringLiteral("\" source=") + firmwareListSourceName(source));
  return true;
}

void UpgradeFWController::_dropFromNewPrinters(const QString &uid) {
  if (const std::optional<QString> key = stableUidKey(uid)) {
    newPrinters.removeIf([&](const Printer &p) { return p.uid.trimmed().toUpper() == *key; });
  }
}

QList<Printer> UpgradeFWController::filterLegacyPrintersForFirmware(const QList<Printer> &printers,
                                                                    FirmwareListSource source) {
  QList<Printer> kept;
  for (const Printer &p : printers) {
    std::optional<QString> model = eligibilityNameField(p.model);
    std::optional<QString> driverName = eligibilityNameField(p.driverName);
    const std::optional<PrinterEntry> entry = legacyIdentityByUid(p.uid);
    bool isOldPrinter = false;
    if (!model && !driverName && entry) {
      model = eligibilityEntryName(*entry, "model");
      driverName = eligibilityEntryName(*entry, "driverName");
      isOldPrinter = entry->isTrue("isOldPrinter");
    }
    if (printer_upgrade_eligibility::isLegacyPrinterForFirmware(driverName, isOldPrinter, model)) {
      filterReasons.insert(QStringLiteral("legacy"));
      logLegacyPrinterFiltered(driverName ? driverName : std::optional(p.driverName),
                               model ? model : std::optional(p.model), source, p.uid);
      continue;
    }
    std::optional<QString> hardwareVersion =
        entry ? printer_platform::hardwareVersionField(entry->json()) : std::nullopt;
    if (!hardwareVersion) {
      hardwareVersion = rememberedNonQvHardwareVersion(p.uid);
    }
    if (printer_platform::platformFromHardwareVersion(hardwareVersion) == PrinterPlatform::nonQv) {
      filterReasons.insert(QStringLiteral("nonQvPlatform"));
      rememberNonQvPrinter(p.uid, hardwareVersion);
      logLegacyPrinterFiltered(driverName, model, source, p.uid, QStringLiteral("nonQvPlatform"),
                               hardwareVersion);
      continue;
    }
    kept.append(p);
  }
  return kept;
}

bool UpgradeFWController::_isPrimaryConnectedTarget(const QString &host, const QString &uid) const {
  if (host.isEmpty() || host == QLatin1String("nothing") || !globals::isConnected ||
      globals::connectType != 1 || globals::currentIp != host) {
    return false;
  }
  const std::optional<QString> key = stableUidKey(uid);
  const std::optional<QString> connected =
      stableUidKey(eligibilityIdentityText(globals::allInfo, "uid").value_or(QString()));
  return key && connected && *key == *connected;
}

QCoro::Task<std::optional<QString>> UpgradeFWController::fetchHardwareVersionForDiscoveredPrinter(
    QString host) {
  QPointer<UpgradeFWController> self(this);
  QPointer<QTcpSocket> socket = new QTcpSocket();
  socket->connectToHost(host, kProbePort);
  const std::optional<QString> failure =
      co_await transport_func::awaitSocketConnected(socket, kProbeConnectTimeoutMs);
  if (failure || !socket) {
    sdk_func::info(host + QStringLiteral(" 平台预检连接失败: ") +
                   failure.value_or(QStringLiteral("socket destroyed")));
    if (socket) {
      socket->abort();
      socket->deleteLater();
    }
    co_return std::nullopt;
  }
  // The transport is released later, never inside its own socket's signal.
  std::shared_ptr<_SocketSdkProbeTransport> transport(new _SocketSdkProbeTransport(socket.data(), host),
                                                      [](_SocketSdkProbeTransport *t) { t->deleteLater(); });
  if (!self) {
    transport->dispose();
    co_return std::nullopt;
  }
  const int seq = ++probeSeq;
  auto wait = std::make_shared<EligibilityProbeWait>();
  wait->timer = core::clock().callAfter(kProbeWholeTimeoutMs, nullptr, [wait] {
    wait->timer = 0;
    wait->settle(SdkInfoProbeResult{
        std::nullopt, QStringLiteral("预检整体超时（发送侧可能被对端零窗口挂住）"), false, std::nullopt});
  });
  { QCoro::Task<> probe = eligibilityRunProbe(seq, transport, wait); }
  co_await EligibilityProbeWait::Awaiter{wait.get()};
  const SdkInfoProbeResult &result = wait->value;
  sdk_func::info(host + QStringLiteral(" 平台预检: ") + result.note + QStringLiteral(" reachable=") +
                 (result.reachable ? QStringLiteral("true") : QStringLiteral("false")) +
                 QStringLiteral(" hardwareVersion=\"") + result.hardwareVersion.value_or(QString()) +
                 QStringLiteral("\" ") +
                 (result.identity ? result.identity->toString() : QStringLiteral("(未取到 check 回包身份)")));
  transport->dispose();
  co_return result.hardwareVersion;
}

QCoro::Task<bool> UpgradeFWController::ensureQvPlatformBeforeVersionCheck(QString host, QString uid,
                                                                          int usbPort) {
  QPointer<UpgradeFWController> self(this);
  const std::optional<QString> key = stableUidKey(uid);
  if (key && (qvPlatformByUid.contains(*key) || unknownPlatformPassed.contains(*key))) {
    co_return true;
  }
  std::optional<QString> hardwareVersion;
  if (const std::optional<PrinterEntry> entry = legacyIdentityByUid(uid)) {
    hardwareVersion = printer_platform::hardwareVersionField(entry->json());
  }
  if (!hardwareVersion) {
    hardwareVersion = rememberedNonQvHardwareVersion(uid);
  }
  QString origin = QStringLiteral("cache");
  if (!hardwareVersion) {
    if (host == QLatin1String("nothing")) {
      origin = QStringLiteral("skipped-usb");  // a USB printer is never probed
    } else if (host.isEmpty()) {
      origin = QStringLiteral("skipped-empty-host");
    } else if (_isPrimaryConnectedTarget(host, uid)) {
      hardwareVersion = printer_platform::hardwareVersionField(globals::allInfo);
      origin = QStringLiteral("primary-allInfo");
    } else {
      hardwareVersion = co_await fetchHardwareVersionForDiscoveredPrinter(host);
      origin = QStringLiteral("probe");
      if (!self) {
        co_return false;
      }
    }
  }
  switch (printer_platform::platformFromHardwareVersion(hardwareVersion)) {
    case PrinterPlatform::qv:
      if (key) {
        qvPlatformByUid.insert(*key, hardwareVersion.value_or(QString()));
      }
      co_return true;
    case PrinterPlatform::unknown:
      if (key) {
        unknownPlatformPassed.insert(*key);
      }
      sdk_func::info(QStringLiteral("firmware probe: 平台未知，按放行处理 uid=") + uid +
                     QStringLiteral(" host=") + host + QStringLiteral(" origin=") + origin +
                     QStringLiteral(" hardwareVersion=\"") + hardwareVersion.value_or(QString()) +
                     QLatin1Char('"'));
      co_return true;
    case PrinterPlatform::nonQv:
      break;
  }
  _removeNonQvPrinterBeforeVersionCheck(hardwareVersion, host, uid, usbPort);
  co_return false;
}

void UpgradeFWController::_removeNonQvPrinterBeforeVersionCheck(const std::optional<QString> &hardwareVersion,
                                                                const QString &host, const QString &uid,
                                                                int usbPort) {
  int index = _anchorIndex(uid, host, usbPort);
  const std::optional<QString> key = stableUidKey(uid);
  if (const PrinterRowRef row = rowAt(index); row && key && stableUidKey(row->uid) != key) {
    sdk_func::info(QStringLiteral("firmware probe: 平台预检移除锚点失配，放弃移除 uid=") + uid +
                   QStringLiteral(" host=") + host + QStringLiteral(" anchored=") + row->uid);
    index = -1;  // never the wrong row
  }
  const PrinterRowRef row = rowAt(index);
  filterReasons.insert(QStringLiteral("nonQvPlatform"));
  logLegacyPrinterFiltered(row ? eligibilityNameField(row->driverName) : std::nullopt,
                           row ? eligibilityNameField(row->model) : std::nullopt,
                           FirmwareListSource::platformProbe, uid, QStringLiteral("nonQvPlatform"),
                           hardwareVersion);
  rememberNonQvPrinter(uid, hardwareVersion);
  _dropFromNewPrinters(uid);
  if (row) {
    printersList.removeAt(index);
    sortPrinters();
  }
}

bool UpgradeFWController::applyEligibilityGate(int index, const nlohmann::ordered_json &identify) {
  const PrinterRowRef row = rowAt(index);
  if (!row) {
    return false;
  }
  const std::optional<QString> hardwareVersion = printer_platform::hardwareVersionField(identify);
  if (printer_platform::platformFromHardwareVersion(hardwareVersion) == PrinterPlatform::nonQv) {
    filterReasons.insert(QStringLiteral("nonQvPlatform"));
    logLegacyPrinterFiltered(eligibilityNameField(row->driverName), eligibilityNameField(row->model),
                             FirmwareListSource::identifyGate, row->uid, QStringLiteral("nonQvPlatform"),
                             hardwareVersion);
    rememberNonQvPrinter(row->uid, hardwareVersion);
    _dropFromNewPrinters(row->uid);
    printersList.removeAt(index);  // the caller regroups
    return false;
  }
  const std::optional<QString> model = upgradeFWController::printerModelField(row->model.toStdString());
  const std::optional<QString> driverName =
      upgradeFWController::printerModelField(row->driverName.toStdString());
  const UpgradeEligibility eligibility = printer_upgrade_eligibility::eligibilityOf(
      driverName, firmware_upgrade_plan::identifyReportsAnyComponent(identify), model);
  const std::optional<QString> series = eligibilityIdentityText(identify, "printerSeries");
  if (printer_upgrade_eligibility::seriesIsOutsideWhitelist(series)) {
    sdk_func::info(QStringLiteral("firmware eligibility: ") + row->name +
                   QStringLiteral(" 上报了白名单外的 printerSeries=\"") + series.value_or(QString()) +
                   QStringLiteral("\"（当前仅观察，不影响判定）"));
  }
  if (eligibility == UpgradeEligibility::eligible) {
    return true;
  }
  const bool unreadable = eligibility == UpgradeEligibility::identifyUnreadable;
  row->upgradePlan.reset();
  row->upgradeInfo.clear();
  row->progressValue.reset();
  row->failPhase = QStringLiteral("check");
  row->progressInfo = QLatin1Char('\n') + eligibilityReasonText(eligibility);
  row->upgradeStatus = unreadable ? upgrade_status::kFailed : upgrade_status::kUnsupported;
  const QString line = QStringLiteral("firmware eligibility gate: ") + row->name + QStringLiteral(" model=") +
                       row->model + QStringLiteral(" series=") + series.value_or(QStringLiteral("null")) +
                       QStringLiteral(" → ") + printer_upgrade_eligibility::eligibilityName(eligibility);
  if (unreadable) {
    sdk_func::error(line);
  } else {
    sdk_func::info(line);
  }
  return false;
}

QString UpgradeFWController::eligibilityReasonText(UpgradeEligibility eligibility) {
  switch (eligibility) {
    case UpgradeEligibility::legacyModel:
      return tr_(QStringLiteral("fwEligibilityLegacy"));
    case UpgradeEligibility::unknownSeries:
      return tr_(QStringLiteral("fwEligibilityUnknownSeries"));
    case UpgradeEligibility::identifyUnreadable:
      return tr_(QStringLiteral("fwEligibilityIdentifyUnreadable"));
    case UpgradeEligibility::eligible:
      break;
  }
  return {};
}

void UpgradeFWController::queueLegacyOnlyNoticeIfNeeded() {
  if (!_legacyFilteredThisRound() || !printersList.isEmpty()) {
    return;
  }
  queueFwNotice(tr_(filterReasons.contains(QStringLiteral("legacy"))
                        ? QStringLiteral("fwEligibilityLegacy")
                        : QStringLiteral("fwEligibilityNonQvPlatform")));
}
