/*
 * Keeps the printer rows' upgrade state, decodes identity replies and registers the factory that
 * makes the controller on first request. Rows are reached through rowAt, which gives null for an
 * index outside the list, so an update with such an index changes no row. A failure passes through
 * failUpgrade, which writes the row text and a JSON log line before it sets the status, because
 * setting the status sorts the list.
 */
#include "firmware/upgrade_fw_controller.h"

#include "command/cmd_info.h"
#include "command/compare_versions.h"
#include "core/clock.h"
#include "core/outside_json.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "printers/printer_page_hooks.h"
#include "transport/heartbeat_pause.h"
#include "transport/qvmessage_library_calls.h"

#include <QDateTime>

#include <algorithm>

QString firmwareListSourceName(FirmwareListSource source) {
  switch (source) {
    case FirmwareListSource::network:
      return QStringLiteral("network");
    case FirmwareListSource::usbWindows:
      return QStringLiteral("usbWindows");
    case FirmwareListSource::connectedList:
      return QStringLiteral("connectedList");
    case FirmwareListSource::platformProbe:
      return QStringLiteral("platformProbe");
    case FirmwareListSource::identifyGate:
      return QStringLiteral("identifyGate");
  }
  // Reached for a value outside the enumeration. The switch has no default, so a compiler can warn
  // when a new source is left out.
  return {};
}

namespace upgradeFWController {

// Finds the JSON object in a reply that may have other text before it. For "ab{"x":1}" the brace
// is at 2 and parsing starts there. The kinds matter to callers: incomplete is a reply that may be
// cut short, while notObject is a definite refusal.
IdentifyDecodeResult decodePrinterIdentify(const QByteArray &bytes) {
  const QString text = QString::fromUtf8(bytes);  // malformed sequences become U+FFFD
  // Without an opening brace no object has begun, so the reply counts as incomplete, even when it
  // is empty.
  const qsizetype brace = text.indexOf(QLatin1Char('{'));
  if (brace < 0) {
    return {IdentifyDecodeKind::incomplete, {}};
  }
  // Text from the first "{" is an object or nothing; an identity that is a whole JSON
  // array (or another value opened before it) is told apart as not an object.
  const qsizetype bracket = text.indexOf(QLatin1Char('['));
  // A bracket counts when it stands before the brace: "[{"x":1}]" starts at 0, while "{"x":[1]}"
  // starts at its brace.
  const qsizetype start = bracket >= 0 && bracket < brace ? bracket : brace;
  const std::string from = text.mid(start).toStdString();
  // Nested deeper than any identity: refused at once, not waited on as cut short.
  if (core::jsonNestsDeeperThan(from)) {
    return {IdentifyDecodeKind::notObject, {}};
  }
  // A whole array is refused here. If the text from the bracket does not parse, the bracket is
  // taken as leading noise and the object after it is tried.
  if (start == bracket && !core::parseOutsideJson(from).is_discarded()) {
    return {IdentifyDecodeKind::notObject, {}};
  }
  nlohmann::ordered_json json = core::parseOutsideJson(text.mid(brace).toStdString());
  if (json.is_discarded()) {
    return {IdentifyDecodeKind::incomplete, {}};
  }
  if (!json.is_object()) {
    return {IdentifyDecodeKind::notObject, {}};
  }
  return {IdentifyDecodeKind::ok, std::move(json)};
}

// Must be called from inside a catch handler: the bare throw rethrows the current exception, and
// with none in flight it ends the program.
QString currentErrorText() {
  try {
    throw;
  } catch (const std::exception &e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

// Treats null, blank text and the word "nothing" alike as no value, so callers have a single case
// to test. A number is kept as its JSON text.
std::optional<QString> printerModelField(const nlohmann::ordered_json &value) {
  if (value.is_null()) {
    return std::nullopt;
  }
  const QString text =
      QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump()).trimmed();
  if (text.isEmpty() || text == QLatin1String("nothing")) {
    return std::nullopt;
  }
  return text;
}

}  // namespace upgradeFWController

UpgradeFWController::UpgradeFWController(QObject *parent) : QObject(parent) {
  // The path entries, the file hash and the USB status reader are set here as members, so each can
  // be replaced on an instance without changing the code that uses it.
  fwPathEntries = firmware_path_entries::defaultFirmwarePathEntries();
  md5OfFile = [](QString file) { return firmware_upload_packet::md5AsciiOfFile(std::move(file)); };
  usbStatusReader = [](std::optional<int> port) { return transport_func::getStatusFromInterrupt(port); };
}

UpgradeFWController::~UpgradeFWController() {
  // The callback is empty when no loading window is pending; calling an empty one would throw from
  // a destructor.
  if (loadingDialog) {
    loadingDialog();
  }
}

void UpgradeFWController::onInit() {
  printer_hooks::runDetached(initFirmwareEnvironment(), QStringLiteral("initFirmwareEnvironment"));
  buttonName = tr_(QStringLiteral("CheckForFirmwareUpdate"));
  // Keeps the idle caption, which downloadFirmwarePackages puts back once its progress captions
  // are done.
  buttonNameIdle = buttonName;
  update();
}

QString UpgradeFWController::tr_(const QString &key) {
  return printer_hooks::translate(key);
}

// An exception from the comparison becomes -1, so callers need no handler but cannot tell it from
// an ordinary -1.
int UpgradeFWController::compareVersions(const QString &a, const QString &b) {
  try {
    return firmware_version::compareVersions(a, b);
  } catch (...) {
    return -1;
  }
}

QString UpgradeFWController::removeLettersFromVersion(const QString &version) {
  return firmware_version::removeLetters(version);
}

QString UpgradeFWController::padVersion(const QString &version) {
  return firmware_version::padVersion(version);
}

PrinterRowRef UpgradeFWController::rowAt(int index) const {
  return index >= 0 && index < printersList.size() ? printersList[index] : nullptr;
}

void UpgradeFWController::updateUpgradeStatus(int index, int status) {
  if (const PrinterRowRef row = rowAt(index)) {
    row->upgradeStatus = status;
    // Sorting may move the row, so an index obtained before this call should not be used after it.
    sortPrinters();
  }
}

void UpgradeFWController::updateProgressInfo(int index, const QString &text) {
  if (const PrinterRowRef row = rowAt(index)) {
    row->progressInfo = text;
    update();
  }
}

// Looks the row up again by uid, host or port on each call, since an index kept over a long
// upgrade could name another row after a sort.
void UpgradeFWController::_writeUpgradePhase(const QString &uid, const QString &text,
                                             std::optional<double> fraction, std::optional<QString> host,
                                             std::optional<int> usbPort) {
  if (const PrinterRowRef row = rowAt(_anchorIndex(uid, host, usbPort))) {
    row->progressInfo = QLatin1Char('\n') + text;
    // Without a fraction the bar keeps its last value. Values are limited to 0 through 1, so 1.2
    // is stored as 1.0.
    if (fraction) {
      row->progressValue = std::clamp(*fraction, 0.0, 1.0);
    }
  }
  update();
}

namespace {

// Missing text becomes JSON null, which keeps it distinct from an empty string in the log line.
nlohmann::ordered_json fwJsonText(const std::optional<QString> &text) {
  return text ? nlohmann::ordered_json(text->toStdString()) : nlohmann::ordered_json(nullptr);
}

}  // namespace

void UpgradeFWController::recordFailure(int index, const UpgradeOutcome &outcome,
                                        const std::optional<QString> &host, const QString &phase,
                                        bool uploadCompleted) {
  const PrinterRowRef row = rowAt(index);
  if (!row) {
    return;
  }
  const QString outcomeText =
      firmware_upgrade_status::buildOutcomeText(outcome, &UpgradeFWController::tr_, host);
  // When the upload had finished, a line saying that the progress is unknown goes above the
  // outcome, as the printer may still be working on the package.
  const QString rowText = uploadCompleted
                              ? QLatin1Char('\n') + tr_(QStringLiteral("upgradeSentProgressUnknown")) +
                                    QLatin1Char('\n') + outcomeText
                              : QLatin1Char('\n') + outcomeText;
  row->failPhase = phase;
  updateProgressInfo(index, rowText);
  nlohmann::ordered_json line;
  line["uid"] =
      row->uid.isNull() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(row->uid.toStdString());
  // The host passed in wins; the row's own address is used when there is none.
  line["ip"] = (host ? *host : row->IP).toStdString();
  line["phase"] = phase.toStdString();
  line["component"] = fwJsonText(outcome.component);
  line["reason"] = failureReasonName(outcome.reason).toStdString();
  line["printerReply"] = fwJsonText(outcome.reply);
  line["detail"] = fwJsonText(outcome.detail);
  line["uploadCompleted"] = uploadCompleted;
  line["ts"] = core::clock().now().toString(Qt::ISODateWithMs).toStdString();
  sdk_func::error(QStringLiteral("firmwareUpgrade ") + QString::fromStdString(line.dump()));
}

void UpgradeFWController::failUpgrade(int index, const UpgradeOutcome &outcome, const QString &phase,
                                      const std::optional<QString> &host, bool uploadCompleted) {
  if (!rowAt(index)) {
    return;
  }
  // Recorded before the status changes: updateUpgradeStatus sorts the list, and the index might
  // then name another printer.
  recordFailure(index, outcome, host, phase, uploadCompleted);
  updateUpgradeStatus(index, upgrade_status::kFailed);
}

namespace firmware_registration {

void install() {
  // Later calls return at once, so the factory is set a single time.
  static bool installed = false;
  if (installed) {
    return;
  }
  installed = true;
  sdk_func::setUpgradeFWControllerFactory([]() -> UpgradeFWController & {
    auto &locator = core::ServiceLocator::instance();
    // Reuses a controller that is already registered, so every caller shares one set of rows.
    if (UpgradeFWController *existing = locator.tryFind<UpgradeFWController>()) {
      return *existing;
    }
    // Registered before onInit runs, so code started by onInit that asks for the controller finds
    // this one and does not make a second.
    auto &made = locator.put<UpgradeFWController>(std::make_unique<UpgradeFWController>());
    made.onInit();
    return made;
  });
}

}  // namespace firmware_registration
