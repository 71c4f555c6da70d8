/*
 * Holds the phone settings page's state and moves it between start values, reset, language change
 * and close. The numbers behind the inputs are class-level and outlive an instance, while the text
 * holders belong to the instance and are filled from those numbers once, in the constructor. Code
 * here reads the printer's maps from globals and writes the darkness flag into the pending
 * settings there. Changes are announced through update(), so a method sets its fields first and
 * calls it last. Text holders are found by fixed position, which ties the constructor, the
 * accessors and onClose() together.
 */
#include "mobile_settings/utility_controller.h"

#include "mobile_settings/printer_speed_range.h"
#include "mobile_settings/utility_option_lists.h"
#include "mobile_settings/utility_values.h"

#include "core/logger.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "mobile/printer_connection_state.h"

#include <nlohmann/json.hpp>

#include <QMetaObject>

namespace lists = utility_option_lists;
using utility_values::anyText;
using utility_values::realText;

// The Wi-Fi lists and the set-aside edits start as an empty array or object, not null, so the
// accessors can dereference them from the start.
MobileUtilityController::MobileUtilityController(QObject *parent)
    : QObject(parent),
      _wifiList(std::make_unique<Json>(Json::array())),
      _wifiSavedList(std::make_unique<Json>(Json::array())),
      _wifiConnectedList(std::make_unique<Json>(Json::array())) {
  _preEditingPendingSettings = std::make_unique<Json>(Json::object());
  cutterModel = utility_values::defaultCutterModel();
  // Each holder starts with the text of its value.
  const QString pageText;
  // The position in this list is the index the header's accessors use: wlanStaPortValue stands at
  // 26 and wlanStaPortText() returns _texts[26]. Adding or moving an entry means changing the
  // accessors after it, the count and the fixed indices further down.
  const std::vector<QString> start{
      pageText,
      realText(printDarknessValue),
      realText(printSpeedValue),
      realText(backfeedSpeedValue),
      realText(tearOffOffsetValue),
      realText(cuttingOffsetValue),
      QString::number(cutAfterNoValue),
      realText(peelingStopOffsetValue),
      QString::number(maxRepeelTimesValue),
      QString::number(maxPrepeelTimesValue),
      ipv4AddrValue,
      ipv4MaskValue,
      ipv4GatewayValue,
      ipv4PreferredDnsValue,
      ipv4AlternateDnsValue,
      QString::number(networkPortValue),
      ipv6AddrValue,
      QString::number(ipv6PrefixLengthValue),
      ipv6GatewayValue,
      ipv6PreferredDnsValue,
      ipv6AlternateDnsValue,
      pageText,
      pageText,
      pageText,
      pageText,
      pageText,
      QString::number(wlanStaPortValue),
      apPasswordValue,
      apIpv4AddrValue,
      QString::number(apPortValue),
      apPageHintValue,
      apPageNoteValue,
      realText(rfidReadPowerValue),
      realText(rfidWritePowerValue),
      realText(rfidOptimalRWPositionValue),
      labelOffsetValue,
      horizontalOffsetValue,
      verticalOffsetValue,
      backlashOffsetValue,
      realText(tphPressureValue),
      realText(signalStrengthValue),
      realText(maximumFeedLengthValue),
      realText(measuredLengthValue),
      realText(mediaRollDiameterValue),
      realText(mediaLowThresholdValue),
      realText(outerRibbonDiameterValue),
      realText(ribbonLowThresholdValue),
      QString(),
  };
  // Checked in debug builds. onClose() walks up to kTextHolderCount, so a shorter list would be
  // indexed past its end.
  Q_ASSERT(int(start.size()) == kTextHolderCount);
  for (const QString &text : start) {
    _texts.push_back(std::make_unique<TextModel>(text));
  }
  // Every list is there from the start: a phone that never changes its language still
  // names the print method and separation it reads.
  printModeOptions = lists::printModeOptions();
  // updateLanguage() rebuilds this same set of lists, so a new translated list has to be added in
  // both places.
  labelSeparateTypeOptions = lists::labelSeparateTypeOptions();
  mediaTypeOptions = lists::mediaTypeOptions();
  sensorTypeOptions = lists::sensorTypeOptions();
  powerUpActionOptions = lists::powerUpActionOptions();
  labelLengthUsedOptions = lists::labelLengthUsedOptions();
  startPrintPinOutModeOptions = lists::startPrintPinOutModeOptions();
  uartParityOptions = lists::uartParityOptions();
  cutterResultOptions = lists::cutterResultOptions();
  cutAfterOptions = lists::cutAfterOptions();
  mediaRegistrationBaseOptions = lists::mediaRegistrationBaseOptions();
  endOfPrintPinOutModeOptions = lists::endOfPrintPinOutModeOptions();
  maintenanceActionOptions = lists::maintenanceActionOptions();
  unitOptions = lists::unitOptions();
  programmingLanguageOptions = lists::programmingLanguageOptions();
  autoScreenOffTimeOptions = lists::autoScreenOffTimeOptions();
  autoLockScreenTimeOptions = lists::autoLockScreenTimeOptions();
}

// Defined here because the header has just a forward declaration of the JSON type, and destroying
// the owned JSON objects needs the full one.
MobileUtilityController::~MobileUtilityController() = default;

// Later calls return the controller already registered. The language hook is set only along with a
// new controller, so a localization registered afterwards is not hooked up by calling this again.
MobileUtilityController &MobileUtilityController::registerOnce() {
  auto &locator = core::ServiceLocator::instance();
  if (auto *found = locator.tryFind<MobileUtilityController>()) {
    return *found;
  }
  auto &made = locator.put<MobileUtilityController>(std::make_unique<MobileUtilityController>());
  if (auto *localization = dynamic_cast<i18n::AppLocalization *>(locator.tryFind<Localization>())) {
    // The controller is looked up when the language changes rather than captured, so a change
    // after it has left the locator does nothing instead of reaching a destroyed object.
    localization->setRefreshSlot(i18n::RefreshSlot::PhoneSettings, [] {
      if (auto *controller = core::ServiceLocator::instance().tryFind<MobileUtilityController>()) {
        controller->updateLanguage();
      }
    });
  }
  return made;
}

// Touches static values alone: text holders that already exist keep their text, no pending setting
// is written and changed() is not emitted. Call it before creating a controller whose texts should
// match.
void MobileUtilityController::resetClassValuesForTest() {
  printDarknessValue = 10.0;
  printSpeedValue = 4.0;
  backfeedSpeedValue = 2.0;
  tearOffOffsetValue = tearOffOffsetReadValue = 0.0;
  cuttingOffsetValue = 0.0;
  cutAfterNoValue = 1;
  peelingStopOffsetValue = peelingStopOffsetReadValue = 0.0;
  maxRepeelTimesValue = maxPrepeelTimesValue = 3;
  ipv4AddrValue = ipv4MaskValue = ipv4GatewayValue = ipv4PreferredDnsValue = ipv4AlternateDnsValue =
      QString();
  ipv4AddrReadBack = false;
  networkPortValue = 9100;
  ipv6AddrValue = ipv6GatewayValue = ipv6PreferredDnsValue = ipv6AlternateDnsValue = QString();
  ipv6PrefixLengthValue = 64;
  wlanStaPortValue = 9100;
  apPasswordValue = apIpv4AddrValue = QString();
  apPortValue = 9100;
  rfidReadPowerValue = rfidWritePowerValue = 25.0;
  rfidOptimalRWPositionValue = 0.0;
  rfidRetryCountValue = 1;
  labelOffsetValue = horizontalOffsetValue = verticalOffsetValue = backlashOffsetValue = QStringLiteral("0");
  tphPressureValue = signalStrengthValue = 2.0;
  maximumFeedLengthValue = measuredLengthValue = 200.0;
  mediaRollDiameterValue = 0.0;
  mediaLowThresholdValue = mediaLowThresholdReadValue = 0.0;
  outerRibbonDiameterValue = 60.0;
  ribbonLowThresholdValue = 0.0;
}

// The reference is good until the next initValues(), which replaces the object behind it; fetch it
// again after a reset. The other two lists follow the same rule.
MobileUtilityController::Json &MobileUtilityController::wifiList() {
  return *_wifiList;
}
MobileUtilityController::Json &MobileUtilityController::wifiSavedList() {
  return *_wifiSavedList;
}
MobileUtilityController::Json &MobileUtilityController::wifiConnectedList() {
  return *_wifiConnectedList;
}

QStringList MobileUtilityController::lumoQualityOptions() const {
  return lists::lumoQualityOptions();
}
// Built from the current printerSeries on each call. uhfRegion is a position in this list, so it
// has meaning only together with the series it was chosen from; rfidProtocol and getProtocol() are
// tied in the same way.
QStringList MobileUtilityController::getRegion() const {
  return lists::getRegion(globals::printerSeries);
}
QStringList MobileUtilityController::getProtocol() const {
  return lists::getProtocol(globals::printerSeries);
}

// Keeps three things in step: the private flag, the pending setting and hasPrintDarkness, which is
// the opposite of the flag. With true, the pending setting becomes true and hasPrintDarkness
// false. The queued notification has this object as its context, so Qt drops it if the controller
// is destroyed first.
void MobileUtilityController::setDarknessValueSet(bool useCommand) {
  _darknessValueSet = useCommand;
  globals::setProperty["isDarknessUsePrintCommand"] = useCommand;
  hasPrintDarkness = !useCommand;
  Logger::info(QStringLiteral("darknessValue:--------------- ") +
               (useCommand ? QStringLiteral("true") : QStringLiteral("false")));
  Logger::info(QStringLiteral("darknessTextValue:----------------- ") + realText(printDarknessValue));
  // After the frame being drawn, not at once.
  QMetaObject::invokeMethod(
      this, [this] { update(); }, Qt::QueuedConnection);
}

// The -1 choices mean that nothing has been read. Text holders are left alone, so the page can
// show older text until a mapping writes it again. Listeners are told twice: directly at the end,
// and once more through the notification the darkness setter queues.
void MobileUtilityController::initValues() {
  // Print.
  printMode = -1;
  mediaType = -1;
  isMediaSensorUsePrintCommand = false;
  sensorType = -1;
  printDirection = -1;
  isPrintDirectionUsePrintCommand = false;
  lumoQualityKey.reset();
  lumoQuality = -1;
  // Set before the darkness setter runs further down, because that setter logs this value.
  printDarknessValue = 10.0;
  printSpeedValue = 4.0;
  backfeedSpeedValue = 2.0;
  isAutoPrintSpeedAdjust = false;
  isPrintSpeedUsePrintCommand = false;
  isShowAutoPrintSpeedAdjust = false;
  powerUpAction = -1;
  labelLengthUsed = -1;
  isReprint = false;
  // Label handling.
  labelSeparateType = -1;
  tearOffOffsetValue = 0.0;
  cutterModel = utility_values::defaultCutterModel();
  cuttingOffsetValue = 0.0;
  isCutterUsePrintCommand = false;
  cutterResult = -1;
  cutAfter = -1;
  numberOfCuts = totalNumberOfCuts = 0;
  peelingStopOffsetValue = 0.0;
  isAutoRepeel = isAutoPrepeel = false;
  maxRepeelTimesValue = maxPrepeelTimesValue = 3;
  // Serial port.
  uartBaudrate = uartDataBits = uartParity = uartStopBits = uartFlowControl = -1;
  // More than a field reset: it writes isDarknessUsePrintCommand = false into the pending settings
  // and turns hasPrintDarkness on. The has-flags are cleared after it for that reason.
  setDarknessValueSet(false);
  // Ethernet.
  ethernetInterfaceName = QStringLiteral("eth0");
  ethernetAdapterName = QStringLiteral("Gbe Controller");
  macAddress = QStringLiteral("N/A");
  domainName = QStringLiteral("N/A");
  isIpv4Dhcp = false;
  ipv4AddrValue = ipv4MaskValue = ipv4GatewayValue = ipv4PreferredDnsValue = ipv4AlternateDnsValue =
      QString();
  // The blank address above was not reported by a printer. With this flag off,
  // changedIpv4Address() returns empty, so text left in the holder does not count as an edit.
  ipv4AddrReadBack = false;
  networkPortValue = 9100;
  isIpv6Dhcp = false;
  isIpv6DnsManual = false;
  ipv6AddrValue = ipv6GatewayValue = ipv6PreferredDnsValue = ipv6AlternateDnsValue = QString();
  ipv6PrefixLengthValue = 64;
  // Wi-Fi.
  wlanSwitch = false;
  // New arrays replace the old objects, so references taken earlier from the list accessors are no
  // longer good.
  _wifiList = std::make_unique<Json>(Json::array());
  _wifiSavedList = std::make_unique<Json>(Json::array());
  _wifiConnectedList = std::make_unique<Json>(Json::array());
  wlanStaPortValue = 9100;
  // Hotspot.
  apSwitch = false;
  apBand = apSecurity = -1;
  apPasswordValue = apIpv4AddrValue = QString();
  apPortValue = 9100;
  // Bluetooth and I/O.
  btSwitch = true;
  isEnableGeneralIO = false;
  startPrintPinOutMode = endOfPrintPinOutMode = -1;
  // RFID.
  rfidReadPowerValue = rfidWritePowerValue = 25.0;
  uhfRegion = rfidProtocol = -1;
  rfidOptimalRWPositionValue = 0.0;
  rfidRetryCountValue = 1;
  // Offsets and sensor.
  labelOffsetValue = horizontalOffsetValue = verticalOffsetValue = backlashOffsetValue = QStringLiteral("0");
  isHorizontalOffsetUsePrintCommand = isVerticalOffsetUsePrintCommand = false;
  mediaRegistrationBase = -1;
  tphPressureValue = signalStrengthValue = 2.0;
  // Media, ribbon, language, units, screen.
  maintenanceAction = -1;
  languageType = -1;
  unit = -1;
  maximumFeedLengthValue = measuredLengthValue = 200.0;
  insideOfPaperRoll = -1;
  mediaRollDiameterValue = 0.0;
  mediaLowThresholdReadValue = 0.0;
  outerRibbonDiameterValue = 60.0;
  ribbonLowThresholdValue = 0.0;
  programmingLanguage = -1;
  // The two screen times fall back to the position of their "Never" entry rather than to -1, so a
  // choice is still selected after a reset.
  autoLockScreenTime = lists::kLockScreenNever;
  autoScreenOffTime = lists::kScreenOffNever;
  // The has-flags last.
  hasPrintDarkness = hasPrintSpeed = hasBackfeedSpeed = hasTearOffOffset = hasEthernet = false;
  hasLabelOffset = isHorizontalOffsetEditable = hasBacklashOffset = false;
  hasMaximumFeedLength = hasMeasuredLength = hasMediaRoll = hasRibbon = false;
  pageDetailsShown = false;
  update();
}

// Selections are stored as positions, so replacing the texts keeps the user's choices as long as
// the order of entries is the same in each language. Region, protocol and print effect options are
// built on request and need no refresh here.
void MobileUtilityController::updateLanguage() {
  printModeOptions = lists::printModeOptions();
  mediaTypeOptions = lists::mediaTypeOptions();
  sensorTypeOptions = lists::sensorTypeOptions();
  powerUpActionOptions = lists::powerUpActionOptions();
  labelLengthUsedOptions = lists::labelLengthUsedOptions();
  labelSeparateTypeOptions = lists::labelSeparateTypeOptions();
  startPrintPinOutModeOptions = lists::startPrintPinOutModeOptions();
  uartParityOptions = lists::uartParityOptions();
  cutterResultOptions = lists::cutterResultOptions();
  cutAfterOptions = lists::cutAfterOptions();
  mediaRegistrationBaseOptions = lists::mediaRegistrationBaseOptions();
  endOfPrintPinOutModeOptions = lists::endOfPrintPinOutModeOptions();
  maintenanceActionOptions = lists::maintenanceActionOptions();
  unitOptions = lists::unitOptions();
  programmingLanguageOptions = lists::programmingLanguageOptions();
  autoScreenOffTimeOptions = lists::autoScreenOffTimeOptions();
  autoLockScreenTimeOptions = lists::autoLockScreenTimeOptions();
  update();
}

// Takes the first of two key spellings that holds a finite number and remembers which one it was.
// When neither does, the key stays empty and the quality -1.
void MobileUtilityController::_loadLumoQualityFromAllProperty() {
  lumoQualityKey.reset();
  lumoQuality = -1;
  // The highest valid position. The clamp below needs it to be at least 0, so the option list must
  // not be empty.
  const int last = int(lumoQualityOptions().size()) - 1;
  // The order sets the priority: with lumoQuanlity 1 and lumoQuality 0, the first wins and the
  // result is 1.
  for (const char *key : {"lumoQuanlity", "lumoQuality"}) {
    if (!globals::allProperty.contains(key)) {
      continue;
    }
    const Json &value = globals::allProperty[key];
    if (const auto number = utility_values::finiteNumber(value)) {
      lumoQualityKey = QString::fromLatin1(key);
      // The fraction is cut off before clamping. With two options, 5 becomes 1, -3 becomes 0 and
      // 0.7 becomes 0.
      lumoQuality = qBound(0, int(*number), last);
      return;
    }
    // Reached when the key is present but its value is unusable. The loop goes on, so a string
    // under the first key still lets a number under the second be used.
    Logger::info(QStringLiteral("LUMO™ 效果字段 ") + QString::fromLatin1(key) + QStringLiteral(" 类型异常(") +
                 QString::fromLatin1(value.type_name()) + QStringLiteral(")，按不支持处理"));
  }
}

QString MobileUtilityController::changedIpv4Address() const {
  // Index 10 is the holder behind ipv4AddrText(). Blanks at either end are ignored on both sides,
  // so a trailing space alone is no change.
  const QString edited = _texts[10]->text().trimmed();
  // The whole chain of conditions decides for the empty result: no address read back, a cleared
  // input, or the same address as before. Otherwise the trimmed input is returned.
  return !ipv4AddrReadBack || edited.isEmpty() || edited == ipv4AddrValue.trimmed() ? QString() : edited;
}

// The stored key is tested before it is dereferenced, since it is empty until a read has set it.
// An empty settings map also gives false, even when link and key match.
bool MobileUtilityController::hasRetrievedCurrentTarget() const {
  return globals::isConnected && _retrievedTargetKey && *_retrievedTargetKey == _currentRetrieveTargetKey() &&
         !globals::allProperty.empty();
}

// Works on UTF-16 units, not on encoded bytes. The width of 2 is a minimum: a line feed gives 0a,
// A gives 41 and U+4E2D gives 4e2d; a character beyond U+FFFF gives two groups, one for each
// surrogate. Empty text gives an empty result.
QString MobileUtilityController::_convertToHex(const QString &text) {
  QStringList units;
  units.reserve(text.size());
  for (const QChar unit : text) {
    units << QStringLiteral("%1").arg(unit.unicode(), 2, 16, QLatin1Char('0'));
  }
  return units.join(QLatin1Char(' '));
}

// The plain text is kept in both display modes, and the hex form is made anew from all of it.
// After isHexDisplay is turned on, the next call therefore converts earlier text as well; while it
// is off, receivedHexText keeps its last content.
void MobileUtilityController::updateData(const QString &text) {
  receivedText += QStringLiteral("\r\n") + text;
  receivedDisplayText = receivedText;
  if (isHexDisplay) {
    receivedHexText = _convertToHex(receivedText);
    receivedDisplayText = receivedHexText;
  }
  update();
}

void MobileUtilityController::_clearNetworkGroupTouchedKeys() {
  _ipv4TouchedKeys.clear();
  _ipv6TouchedKeys.clear();
}

// Repeated calls return at once, so the pending edits are restored no more than once.
void MobileUtilityController::onClose() {
  if (_closed) {
    return;
  }
  // An editing session still open is ended by bringing back the edits set aside before it, so its
  // unsaved changes do not stay in the shared pending settings.
  if (_editingSessionActive) {
    _restorePreEditingState();
  }
  _closed = true;
  // wlanStaPortText first, the others in field order, commandText last.
  _texts[26]->disconnect();
  // Index 26 was handled above and is skipped here. The loop relies on _texts having
  // kTextHolderCount entries.
  for (int i = 0; i < kTextHolderCount; ++i) {
    if (i != 26) {
      _texts[i]->disconnect();
    }
  }
  scrollOffset = 0.0;
}
