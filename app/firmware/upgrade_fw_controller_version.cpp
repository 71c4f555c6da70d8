// The version check pass: every row's identity file read back over TCP 9001 or USB,
// and the upgrade plan made from it and the local package versions.
#include "firmware/upgrade_fw_controller.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "firmware/firmware_one_shot.h"
#include "firmware/upgrade_firmware.h"
#include "printers/printer_page_hooks.h"
#include "transport/qvmessage_library_calls.h"
#include "transport/status_socket_wait.h"
#include "transport/usb_send_data.h"

#include <QTcpSocket>

#include <coroutine>
#include <vector>

namespace {

constexpr quint16 kVersionPort = 9001;
constexpr qint64 kVersionConnectTimeoutMs = 5000;
constexpr qint64 kVersionReadTimeoutMs = 10000;
constexpr qint64 kUsbIdentifyCapacity = 52;
constexpr int kUsbIdentifyTimeoutMs = 5000;
// Whole decodes one read-back may try: a printer that keeps sending closed brackets
// must not make every chunk cost the whole buffer again.
constexpr int kMaxIdentifyDecodes = 16;

QByteArray identifyRequest() {
  return QByteArrayLiteral("#OM>UF5,\"printerIdentify.json\"\r\n");
}

// Tells when the bytes received so far may hold a whole JSON value: a bracket that
// opened at the top level has closed (outside strings). Linear in the bytes fed.
class IdentifyBracketScanner {
 public:
  // True when a top-level value closed in these bytes.
  bool feed(const QByteArray &bytes) {
    bool closed = false;
    for (const char c : bytes) {
      if (_inString) {
        if (_escape) {
          _escape = false;
        } else if (c == '\\') {
          _escape = true;
        } else if (c == '"') {
          _inString = false;
        }
        continue;
      }
      if (_depth == 0) {
        if (c == '{' || c == '[') {
          _depth = 1;
        }
        continue;  // header text before the value: quotes there are no strings
      }
      if (c == '"') {
        _inString = true;
      } else if (c == '{' || c == '[') {
        ++_depth;
      } else if ((c == '}' || c == ']') && --_depth == 0) {
        closed = true;
      }
    }
    return closed;
  }

 private:
  int _depth = 0;
  bool _inString = false;
  bool _escape = false;
};

// The identity bytes one read-back gathered so far, and what they make once a value
// may have closed: more is needed, too much came, a value other than an object, or
// the identity object.
class IdentifyReadBuffer {
 public:
  enum class Verdict { more, tooLarge, notObject, ok };

  Verdict feed(const QByteArray &chunk, nlohmann::ordered_json *identity) {
    _buffer.append(chunk);
    if (_buffer.size() > upgradeFWController::kMaxIdentifyBytes) {
      return Verdict::tooLarge;
    }
    if (!_scanner.feed(chunk) || _decodes >= kMaxIdentifyDecodes) {
      return Verdict::more;  // no value can have completed with these bytes
    }
    ++_decodes;
    IdentifyDecodeResult decoded = upgradeFWController::decodePrinterIdentify(_buffer);
    if (decoded.kind == IdentifyDecodeKind::notObject) {
      return Verdict::notObject;
    }
    if (decoded.kind == IdentifyDecodeKind::ok) {
      *identity = std::move(decoded.map);
      return Verdict::ok;
    }
    return Verdict::more;
  }

 private:
  QByteArray _buffer;
  IdentifyBracketScanner _scanner;
  int _decodes = 0;
};

struct IdentifyReadOutcome {
  std::optional<int> status;
  std::optional<UpgradeOutcome> outcome;
  std::optional<nlohmann::ordered_json> version;
};

// The one-shot result the read-back waits for; the first settle wins.
struct IdentifyReadState : FirmwareOneShot<IdentifyReadOutcome> {
  void settle(std::optional<int> s, std::optional<UpgradeOutcome> o,
              std::optional<nlohmann::ordered_json> v) {
    FirmwareOneShot::settle({s, std::move(o), std::move(v)});
  }
};
using IdentifyReadAwaiter = FirmwareOneShot<IdentifyReadOutcome>::Awaiter;

}  // namespace

UpgradePlan UpgradeFWController::checkUpdatePrinterFirmware(const nlohmann::ordered_json &identify) const {
  return firmware_upgrade_plan::planUpgrade(firmware_upgrade_plan::normalizeLocalFW(localPrinterFW),
                                            identify);
}

void UpgradeFWController::applyUpgradePlanToPrinter(int index, const UpgradePlan &plan) {
  const PrinterRowRef row = rowAt(index);
  if (!row) {
    return;
  }
  row->progressInfo.clear();
  row->failPhase.clear();
  row->progressValue.reset();
  if (localPrinterFW.isEmpty()) {
    row->upgradeStatus = upgrade_status::kNoPackage;
    row->upgradePlan.reset();
    row->upgradeInfo.clear();
  } else if (!plan.items.isEmpty()) {
    row->upgradeStatus = upgrade_status::kUpdatable;
    row->upgradeInfo = firmware_upgrade_plan::describePlan(plan);
    row->upgradePlan = plan;
  } else {
    row->upgradeStatus = upgrade_status::kUpToDate;
    row->upgradePlan.reset();
    row->upgradeInfo.clear();
  }
}

void UpgradeFWController::rescanLocalFirmware() {
  UpgradeFirmware(*this).getLocalFW(resolveScanFwPath());
}

QCoro::Task<> UpgradeFWController::checkAndDownloadFirmware(QObject *element, bool show) {
  if (isCheckingVersion) {
    sdk_func::printConsole(QStringLiteral("version check already running, skipped"));
    co_return;
  }
  QPointer<UpgradeFWController> self(this);
  isCheckingVersion = true;
  unknownPlatformPassed.clear();
  update();
  showLoadingOverlay(element, show);
  std::exception_ptr escaped;
  try {
    if (!fwPathSelected.isEmpty() && fwPathSelected.first()) {
      UpgradeFirmware upgrade(*this);
      const int result = co_await upgrade.getFirmwareVersion();
      if (!self) {
        co_return;
      }
      if (result < 0 && upgrade.answerTooLarge) {
        co_await hideLoadingWindow(show);
        printer_hooks::showCustomTip(result == -1 ? QStringLiteral("0x016") : QString(), false,
                                     tr_(QStringLiteral("answerTooLarge")));
      } else if (result == -1 && upgrade.downloadTookTooLong) {
        co_await hideLoadingWindow(show);
        printer_hooks::showCustomTip(QStringLiteral("0x016"), false,
                                     tr_(QStringLiteral("fwPackageDownloadTookTooLong")));
      } else if (result == -1) {
        co_await hideLoadingWindow(show);
        printer_hooks::showCustomTip(QStringLiteral("0x016"), false,
                                     tr_(QStringLiteral("downloadFWPackageFail")));
      } else if (result == -2) {
        co_await hideLoadingWindow(show);
        // statusCode keeps 200 when no answer came: that is no code of the failure.
        // A server that answered 404 has no version file: no update information.
        const bool answered = upgrade.statusCode != 200;
        printer_hooks::showCustomTip(answered ? QString::number(upgrade.statusCode) : QString(), false,
                                     tr_(upgrade.statusCode == 404 ? QStringLiteral("noUpdateInformation")
                                                                   : QStringLiteral("failedConnectServer")));
      }
    } else {
      sdk_func::info(QStringLiteral("当前选中自定义固件目录（只读），本轮跳过固件包下载"));
      noticeCustomDirReadOnlyOnce();
    }
    if (!self) {
      co_return;
    }
    struct RowTarget {
      QString ip, name, uid;
      int usbport;
    };
    QList<RowTarget> targets;
    for (const PrinterRowRef &row : std::as_const(printersList)) {
      targets.append({row->IP, row->name, row->uid, row->usbport});
    }
    auto checkOne = [](QPointer<UpgradeFWController> controller, RowTarget target,
                       std::shared_ptr<int> remaining,
                       std::shared_ptr<IdentifyReadState> all) -> QCoro::Task<> {
      try {
        if (controller) {
          co_await controller->probeThenCheckFirmwareVersion(target.ip, target.uid, target.usbport);
        }
      } catch (...) {
        sdk_func::printConsole(QStringLiteral("check failed for ") + target.name + QStringLiteral(": ") +
                               upgradeFWController::currentErrorText());
      }
      if (--*remaining == 0) {
        all->settle(std::nullopt, std::nullopt, std::nullopt);
      }
    };
    auto remaining = std::make_shared<int>(static_cast<int>(targets.size()));
    auto all = std::make_shared<IdentifyReadState>();
    if (targets.isEmpty()) {
      all->settle(std::nullopt, std::nullopt, std::nullopt);
    }
    std::vector<QCoro::Task<>> running;
    for (const RowTarget &target : targets) {
      running.push_back(checkOne(self, target, remaining, all));
    }
    co_await IdentifyReadAwaiter{all.get()};
  } catch (...) {
    escaped = std::current_exception();
  }
  if (!self) {
    co_return;
  }
  isCheckingVersion = false;
  update();
  co_await hideLoadingWindow(show);
  if (escaped) {
    std::rethrow_exception(escaped);
  }
}

QCoro::Task<> UpgradeFWController::probeThenCheckFirmwareVersion(QString host, QString uid, int usbPort) {
  QPointer<UpgradeFWController> self(this);
  const bool pass = co_await ensureQvPlatformBeforeVersionCheck(host, uid, usbPort);
  if (!pass || !self) {
    co_return;
  }
  const int index = _anchorIndex(uid, host, usbPort);
  if (!rowAt(index)) {
    co_return;
  }
  if (host == QLatin1String("nothing")) {
    co_await getFirmwareVersion_usb(usbPort, index);
  } else {
    co_await getFirmwareVersion(host, index);
  }
}

void UpgradeFWController::settleNetworkRead(const QString &ip, int index, std::optional<int> status,
                                            std::optional<UpgradeOutcome> outcome,
                                            const std::optional<nlohmann::ordered_json> &version) {
  int i = index;
  if (!rowAt(i) || rowAt(i)->IP != ip) {
    i = indexOfPrinter(ip);
  }
  const PrinterRowRef row = rowAt(i);
  if (!row) {
    return;
  }
  if (row->upgradeStatus == upgrade_status::kUpgrading) {
    return;
  }
  if (version) {
    if (applyEligibilityGate(i, *version)) {
      applyUpgradePlanToPrinter(i, checkUpdatePrinterFirmware(*version));
    }
  } else if (status) {
    if (*status == upgrade_status::kFailed && outcome) {
      recordFailure(i, *outcome, ip, QStringLiteral("check"));
    }
    row->upgradeStatus = *status;
  }
  sortPrinters();
}

QCoro::Task<> UpgradeFWController::getFirmwareVersion(QString ip, int index) {
  const PrinterRowRef row = rowAt(index);
  if (!row || row->upgradeStatus == upgrade_status::kUpgrading) {
    co_return;
  }
  QPointer<UpgradeFWController> self(this);
  if (const QString uid = _uidAt(index); _isPrimaryConnectedTarget(ip, uid)) {
    auto reading = readPrinterIdentity(ip, uid);
    const std::optional<nlohmann::ordered_json> identity = co_await std::move(reading);
    if (!self) {
      co_return;
    }
    if (identity) {
      settleNetworkRead(ip, index, std::nullopt, std::nullopt, identity);
    } else {
      settleNetworkRead(ip, index, upgrade_status::kFailed,
                        UpgradeOutcome::failure(FailureReason::versionReadTimeout, std::nullopt,
                                                QStringLiteral("identity read over the link failed")),
                        std::nullopt);
    }
    co_return;
  }
  auto state = std::make_shared<IdentifyReadState>();
  QPointer<QTcpSocket> socket = new QTcpSocket(this);
  socket->connectToHost(ip, kVersionPort);
  const std::optional<QString> failure =
      co_await transport_func::awaitSocketConnected(socket, kVersionConnectTimeoutMs);
  if (failure || !socket) {
    const QString error = failure.value_or(QStringLiteral("socket destroyed"));
    sdk_func::info(ip + QStringLiteral(" version check connect failed: ") + error);
    if (socket) {
      socket->abort();
      socket->deleteLater();
    }
    if (self) {
      settleNetworkRead(ip, index, upgrade_status::kFailed,
                        UpgradeOutcome::failure(FailureReason::connectFailed, std::nullopt, error),
                        std::nullopt);
    }
    co_return;
  }
  QTcpSocket *raw = socket.data();
  const core::TimerId timer = core::clock().callAfter(kVersionReadTimeoutMs, raw, [state, ip] {
    sdk_func::info(QStringLiteral("IP:") + ip + QStringLiteral(" version query read timeout"));
    state->settle(upgrade_status::kFailed, UpgradeOutcome::failure(FailureReason::versionReadTimeout),
                  std::nullopt);
  });
  auto reader = std::make_shared<IdentifyReadBuffer>();
  QObject::connect(raw, &QTcpSocket::readyRead, raw, [raw, state, ip, reader] {
    if (state->settled) {
      return;
    }
    try {
      nlohmann::ordered_json identity;
      switch (reader->feed(raw->readAll(), &identity)) {
        case IdentifyReadBuffer::Verdict::tooLarge:
          state->settle(upgrade_status::kFailed,
                        UpgradeOutcome::failure(FailureReason::versionReadTimeout, std::nullopt,
                                                QStringLiteral("printerIdentify.json too large")),
                        std::nullopt);
          break;
        case IdentifyReadBuffer::Verdict::notObject:
          state->settle(upgrade_status::kFailed,
                        UpgradeOutcome::failure(FailureReason::versionReadTimeout, std::nullopt,
                                                QStringLiteral("printerIdentify.json is not a JSON object")),
                        std::nullopt);
          break;
        case IdentifyReadBuffer::Verdict::ok:
          state->settle(std::nullopt, std::nullopt, std::move(identity));
          break;
        case IdentifyReadBuffer::Verdict::more:
          break;
      }
    } catch (...) {
      sdk_func::info(QStringLiteral("IP:") + ip + QStringLiteral(" version parse error: ") +
                     upgradeFWController::currentErrorText());
    }
  });
  QObject::connect(
      raw, &QAbstractSocket::errorOccurred, raw, [raw, state, ip](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError) {
          return;  // the end of the stream, settled by disconnected
        }
        sdk_func::info(QStringLiteral("IP:") + ip + QStringLiteral("   Error occurred: ") +
                       raw->errorString());
        state->settle(upgrade_status::kFailed,
                      UpgradeOutcome::failure(FailureReason::connectFailed, std::nullopt, raw->errorString()),
                      std::nullopt);
      });
  QObject::connect(raw, &QAbstractSocket::disconnected, raw, [state] {
    state->settle(upgrade_status::kFailed,
                  UpgradeOutcome::failure(FailureReason::versionReadTimeout, std::nullopt,
                                          QStringLiteral("socket closed before full JSON")),
                  std::nullopt);
  });
  raw->write(identifyRequest());
  co_await IdentifyReadAwaiter{state.get()};
  core::clock().cancel(timer);
  if (socket) {
    socket->disconnect();
    socket->abort();
    socket->deleteLater();
  }
  if (!self) {
    co_return;
  }
  settleNetworkRead(ip, index, state->value.status, state->value.outcome, state->value.version);
}

QCoro::Task<IdentifyDecodeResult> UpgradeFWController::readIdentifyOverUsb(int usbPort) {
  const transport_func::NativeBuffer request =
      transport_func::stringToCString(0, QString::fromLatin1(identifyRequest()));
  // The request as the library gets it: the text and its closing NUL.
  const QByteArray bytes(request.get(), identifyRequest().size() + 1);
  const bool sent = co_await UsbIsolateWorker::instance().sendData(bytes, usbPort);
  if (!sent) {
    co_return IdentifyDecodeResult{IdentifyDecodeKind::incomplete, {}, false};
  }
  const QByteArray reply =
      co_await UsbIsolateWorker::instance().receiveData(kUsbIdentifyCapacity, kUsbIdentifyTimeoutMs, usbPort);
  co_return upgradeFWController::decodePrinterIdentify(reply);
}

QCoro::Task<> UpgradeFWController::getFirmwareVersion_usb(int usbPort, int index) {
  const PrinterRowRef row = rowAt(index);
  if (!row || row->upgradeStatus == upgrade_status::kUpgrading) {
    co_return;
  }
  QPointer<UpgradeFWController> self(this);
  const QString uid = _uidAt(index);
  auto anchored = [this, uid, usbPort] { return _anchorIndex(uid, std::nullopt, usbPort); };
  auto failCheck = [this, anchored](const QString &detail) {
    failUpgrade(anchored(), UpgradeOutcome::failure(FailureReason::versionReadTimeout, std::nullopt, detail),
                QStringLiteral("check"));
  };
  try {
    const IdentifyDecodeResult decoded = co_await readIdentifyOverUsb(usbPort);
    if (!self) {
      co_return;
    }
    if (!decoded.sent) {
      failCheck(QStringLiteral("usb sendData returned false"));
      sortPrinters();
      co_return;
    }
    if (decoded.kind == IdentifyDecodeKind::incomplete) {
      failCheck(QStringLiteral("printerIdentify.json not found in usb reply"));
    } else if (decoded.kind == IdentifyDecodeKind::notObject) {
      failCheck(QStringLiteral("printerIdentify.json is not a JSON object"));
    } else {
      const int i = anchored();
      if (applyEligibilityGate(i, decoded.map)) {
        applyUpgradePlanToPrinter(i, checkUpdatePrinterFirmware(decoded.map));
      }
    }
  } catch (...) {
    const QString error = upgradeFWController::currentErrorText();
    sdk_func::info(QStringLiteral("usb version check failed on port ") + QString::number(usbPort) +
                   QStringLiteral(": ") + error + QLatin1Char('\n'));
    if (self) {
      failCheck(error);
    }
  }
  if (self) {
    sortPrinters();
  }
}

QCoro::Task<std::optional<nlohmann::ordered_json>> UpgradeFWController::readPrinterIdentity(QString host,
                                                                                            QString uid) {
  if (_isPrimaryConnectedTarget(host, uid)) {
    UpgradeFirmware upgrade(*this);
    auto reading = upgrade.linkIdentity();
    co_return co_await std::move(reading);
  }
  auto fetching = fetchPrinterIdentify(host);
  co_return co_await std::move(fetching);
}

QCoro::Task<std::optional<nlohmann::ordered_json>> UpgradeFWController::fetchPrinterIdentify(QString host) {
  using Identity = std::optional<nlohmann::ordered_json>;
  QPointer<QTcpSocket> socket = new QTcpSocket();
  socket->connectToHost(host, kVersionPort);
  auto connecting = transport_func::awaitSocketConnected(socket, kVersionConnectTimeoutMs);
  const std::optional<QString> failure = co_await std::move(connecting);
  if (failure || !socket) {
    sdk_func::info(host + QStringLiteral(" printerIdentify 回读连接失败: ") +
                   failure.value_or(QStringLiteral("socket destroyed")));
    if (socket) {
      socket->abort();
      socket->deleteLater();
    }
    co_return std::nullopt;
  }
  QTcpSocket *raw = socket.data();
  auto state = std::make_shared<FirmwareOneShot<Identity>>();
  state->timer =
      core::clock().callAfter(kVersionReadTimeoutMs, raw, [state] { state->settle(std::nullopt); });
  auto reader = std::make_shared<IdentifyReadBuffer>();
  QObject::connect(raw, &QTcpSocket::readyRead, raw, [raw, state, host, reader] {
    if (state->settled) {
      return;
    }
    try {
      nlohmann::ordered_json identity;
      switch (reader->feed(raw->readAll(), &identity)) {
        case IdentifyReadBuffer::Verdict::tooLarge:
        case IdentifyReadBuffer::Verdict::notObject:
          state->settle(std::nullopt);
          break;
        case IdentifyReadBuffer::Verdict::ok:
          state->settle(std::move(identity));
          break;
        case IdentifyReadBuffer::Verdict::more:
          break;
      }
    } catch (...) {
      sdk_func::info(host + QStringLiteral(" printerIdentify 回读解析错误: ") +
                     upgradeFWController::currentErrorText());
    }
  });
  QObject::connect(raw, &QAbstractSocket::errorOccurred, raw,
                   [state](QAbstractSocket::SocketError) { state->settle(std::nullopt); });
  QObject::connect(raw, &QAbstractSocket::disconnected, raw, [state] { state->settle(std::nullopt); });
  raw->write(identifyRequest());
  co_await FirmwareOneShot<Identity>::Awaiter{state.get()};
  if (state->timer) {
    core::clock().cancel(std::exchange(state->timer, 0));
  }
  if (socket) {
    socket->disconnect();
    socket->abort();
    socket->deleteLater();
  }
  co_return state->value;
}
