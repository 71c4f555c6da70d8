#pragma once

#include "core/json_fwd.h"

#include <QStringList>

// The choices of the phone printer settings: the translated lists (display texts in the
// current language, built at each call), the fixed lists and the RFID tables. The
// printer's value for a choice is its position in the list.
namespace utility_option_lists {

QStringList printModeOptions();
QStringList mediaTypeOptions();
QStringList sensorTypeOptions();
QStringList powerUpActionOptions();
QStringList labelLengthUsedOptions();
QStringList labelSeparateTypeOptions();
// The printed-label handling modes a printer has (tear-off and standard always; cutting
// with a cutter, peeling with a peeler, rewinding on the series that rewind), as
// labelSeparateTypeOptions names them, and the position of its current mode in them; a
// current mode the printer reports outside them is kept, so the list never lies about it.
struct SeparateModeChoices {
  QStringList names;
  int selected = -1;
};
SeparateModeChoices separateModeChoices(const nlohmann::ordered_json &series, int currentMode);
QStringList startPrintPinOutModeOptions();
QStringList uartParityOptions();
// The two choices of every cutter; the standard cutter adds "Continue print during cut".
QStringList cutterResultOptions(bool standardCutter = false);
QStringList cutAfterOptions();
QStringList mediaRegistrationBaseOptions();
QStringList endOfPrintPinOutModeOptions();
QStringList maintenanceActionOptions();
QStringList unitOptions();
QStringList programmingLanguageOptions();
// "1 minutes" .. "10 minutes", then "Never" (position 10).
QStringList autoScreenOffTimeOptions();
// "10 seconds" .. "60 seconds", then "Never" (position 6).
QStringList autoLockScreenTimeOptions();
QStringList lumoQualityOptions();

inline constexpr int kLockScreenNever = 6;
inline constexpr int kScreenOffNever = 10;

// The control keys of the maintenance actions, in the order of maintenanceActionOptions.
const QStringList &maintenanceActionKeys();

const QStringList &printDirectionOptions();
const QStringList &uartBaudrateOptions();
const QStringList &uartDataBitsOptions();
const QStringList &uartStopBitsOptions();
const QStringList &uartFlowControlOptions();
const QStringList &apBandOptions();
const QStringList &apSecurityOptions();
const QStringList &rfidRetryCountOptions();
const QStringList &languageTypeOptions();
const QStringList &insideOfPaperRollOptions();
const QStringList &commandEncodingOptions();

// The printer numbers regions and protocols by these tables.
const QStringList &uhfRegionTable();
const QStringList &rfidProtocolTable();

// What the page offers for the RFID module of the series map ("rfidModuleType",
// absent = 3): module 4 ten regions and three protocols, module 5 every region and
// three protocols, any other the 24 standard regions and "ISO 18000-6C".
QStringList getRegion(const nlohmann::ordered_json &series);
QStringList getProtocol(const nlohmann::ordered_json &series);

}  // namespace utility_option_lists
