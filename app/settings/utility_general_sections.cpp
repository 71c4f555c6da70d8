// The seven sections of the General page: print mode, media sensor, darkness,
// direction, print speed, back-feed speed and calibration.

#include "settings/refill_values.h"
#include "settings/utility_function_controller.h"

#include "link/globals.h"

#include <QDebug>

#include <nlohmann/json.hpp>

namespace settings {

namespace {

using nlohmann::ordered_json;

// Lights exactly the button at index (nothing when index is outside the list).
void lightOnly(QList<bool> &buttons, int index) {
  for (qsizetype i = 0; i < buttons.size(); ++i) {
    buttons[i] = i == index;
  }
}

// Lights the button at index in a list that may already hold lit ones.
void lightIfInRange(QList<bool> &buttons, int index) {
  // Callers pass -1 to mean "no button", and a reported value may lie outside the list, so both
  // end here without touching it. Buttons already lit stay lit, so clearing them first is the
  // caller's task.
  if (index >= 0 && index < buttons.size()) {
    buttons[index] = true;
  }
}

// The press of a group whose last button toggles the print-command flag: the value
// buttons are exclusive; switching the flag off lights the reported value again.
void pressWithPrintCommand(QList<bool> &buttons, int index, const char *valueKey, const char *commandKey,
                           void (*setPending)(const char *, const ordered_json &)) {
  // The flag button is found by position, not by a parameter: 2 in a list of three, 4 in a list of
  // five. Reordering the buttons would change which one acts as the flag.
  const int commandButton = int(buttons.size()) - 1;
  for (int i = 0; i < buttons.size(); ++i) {
    // Only a press on the flag button itself toggles it. Every other case compares with index, so
    // pressing a value button also puts the flag out, and pressing the flag button puts all value
    // buttons out. With [true, false, false], a press on 2 gives [false, false, true], and a
    // second press leaves all three dark until the reported value is lit below.
    if (i == commandButton && index == commandButton) {
      buttons[i] = !buttons[i];
    } else {
      buttons[i] = i == index;
    }
  }
  if (index == commandButton) {
    const bool usePrintCommand = buttons[commandButton];
    setPending(commandKey, usePrintCommand);
    if (!usePrintCommand) {
      // The relit button comes from the last reported properties, not from what was lit before the
      // flag went on. A missing or non-integer value counts as 0 and lights the first button. A
      // value equal to or above the flag's index becomes -1, so it can't light the flag button
      // again.
      const auto it = globals::allProperty.find(valueKey);
      const int reported = it != globals::allProperty.end() && it->is_number_integer() ? it->get<int>() : 0;
      lightIfInRange(buttons, reported < commandButton ? reported : -1);
    }
  } else {
    // Choosing a value also ends the print-command mode, so both keys are written together; the
    // flag must not stay pending as true beside a chosen value.
    setPending(valueKey, index);
    setPending(commandKey, false);
  }
}

// Rounds by formatting with a fixed number of decimals and parsing the text again, which yields
// the double that the short decimal text stands for. With one decimal, 5.0999999 becomes "5.1" and
// then 5.1, so the exact comparisons in the change rules work on the same number a parsed text
// would give.
double roundedThroughText(double value, int decimals) {
  return QString::number(value, 'f', decimals).toDouble();
}

}  // namespace

// --- Setters ---

void UtilityFunctionController::update_btns_PrintMode(int index) {
  // Buttons 0 and 1 are the mode values, button 2 is the flag. The pending entries are written
  // before the change rule runs, because the rule is handed the same keys.
  pressWithPrintCommand(btns_PrintMode, index, "printMode", "isPrintModeUsePrintCommand", &setPending);
  checkChanged_PrintMode();
}

void UtilityFunctionController::update_btns_PrintDirection(int index) {
  pressWithPrintCommand(btns_PrintDirection, index, "printDirection", "isPrintDirectionUsePrintCommand",
                        &setPending);
  checkChanged_PrintDirection();
}

void UtilityFunctionController::update_mediaTypeItem(int position) {
  mediaTypeItem = position;
  setPending("mediaType", position);
  checkChanged_MediaSensor();
}

void UtilityFunctionController::update_sensorTypeItem(int position) {
  sensorTypeItem = position;
  // Printers for which checkPrinter_MediaSensor() holds count sensor types from 1, while the list
  // position counts from 0: position 0 is written as 1 there and as 0 elsewhere.
  // refill_MediaSensor() applies the opposite shift, so the two must change together.
  setPending("sensorType", checkPrinter_MediaSensor() ? position + 1 : position);
  checkChanged_MediaSensor();
}

void UtilityFunctionController::update_btns_MediaSensor() {
  btns_MediaSensor[0] = !btns_MediaSensor[0];
  // The ignoring flag mirrors the button here and in the refill; a new place that sets one must
  // set the other too.
  ignoring_MediaSensor = btns_MediaSensor[0];
  setPending("isMediaSensorUsePrintCommand", btns_MediaSensor[0]);
  checkChanged_MediaSensor();
}

void UtilityFunctionController::updateDarknessValue(double value) {
  darkness = value;
  setPending("printDarkness", value);
  checkChanged_PrintDarkness();
}

void UtilityFunctionController::update_btns_PrintDarkness() {
  btns_PrintDarkness[0] = !btns_PrintDarkness[0];
  ignoring_PrintDarkness = btns_PrintDarkness[0];
  setPending("isDarknessUsePrintCommand", btns_PrintDarkness[0]);
  checkChanged_PrintDarkness();
}

void UtilityFunctionController::update_PrintSpeedValue(double value) {
  printSpeed = value;
  // The field keeps the speed as shown, while the pending entry holds the printer's form of it.
  // The change rule compares shown speeds, so the conversion never enters that comparison.
  setPending("printSpeed", speedToPrinter(value));
  checkChanged_PrintSpeed();
}

void UtilityFunctionController::update_btns_PrintSpeed(int index) {
  // The two buttons are independent toggles, not an exclusive group: 0 is the automatic
  // adjustment, 1 the print-command flag. An index outside the list changes nothing, and nothing
  // becomes pending.
  if (index < 0 || index >= btns_PrintSpeed.size()) {
    return;
  }
  btns_PrintSpeed[index] = !btns_PrintSpeed[index];
  // Taken from button 1 whichever button was pressed, since the automatic adjustment has no part
  // in ignoring the speed.
  ignoring_PrintSpeed = btns_PrintSpeed[1];
  if (index == 0) {
    setPending("isAutoPrintSpeedAdjust", btns_PrintSpeed[0]);
  } else {
    setPending("isPrintSpeedUsePrintCommand", btns_PrintSpeed[1]);
  }
  checkChanged_PrintSpeed();
}

void UtilityFunctionController::update_BackFeedSpeedValue(double value) {
  backFeedSpeed = value;
  setPending("backfeedSpeed", speedToPrinter(value));
  checkChanged_BackFeedSpeed();
}

void UtilityFunctionController::update_btns_Calibration(int index) {
  // An index outside the list puts all buttons out and writes no pending value, but the change
  // rule still runs, because the dark list may differ from the baseline.
  lightOnly(btns_Calibration, index);
  if (index >= 0 && index < btns_Calibration.size()) {
    setPending("powerUpAction", index);
  }
  checkChanged_Calibration();
}

void UtilityFunctionController::update_btns_LabelLenUsed(int index) {
  lightOnly(btns_LabelLenUsed, index);
  if (index >= 0 && index < btns_LabelLenUsed.size()) {
    setPending("labelLengthUsed", index);
  }
  checkChanged_Calibration();
}

void UtilityFunctionController::update_btns_CNPrint(int index) {
  lightOnly(btns_CNPrint, index);
  if (index >= 0 && index < btns_CNPrint.size()) {
    setPending("printUnmatchingLabel", index);
  }
  checkChanged_Calibration();
}

bool UtilityFunctionController::checkPrinter_MediaSensor() const {
  const auto it = globals::printerSeries.is_object() ? globals::printerSeries.find("printerSeries")
                                                     : globals::printerSeries.end();
  // A series that is absent or not a number becomes 0, which is none of the codes below, so sensor
  // types are then left unshifted.
  const int code = it != globals::printerSeries.end() && it->is_number() ? it->get<int>() : 0;
  return code == 1 || code == 8 || code == 9;
}

// --- Change rules ---

void UtilityFunctionController::checkChanged_PrintMode() {
  // Whole lists are compared, so pressing back to the baseline state counts as unchanged. The keys
  // listed must be those the setters of this section write; a new setting needs its key here as
  // well.
  applyChangeRule(changed_PrintMode, btns_PrintMode == btnsOld_PrintMode,
                  {"printMode", "isPrintModeUsePrintCommand"});
}

void UtilityFunctionController::checkChanged_MediaSensor() {
  applyChangeRule(changed_MediaSensor,
                  btns_MediaSensor == btnsOld_MediaSensor && mediaTypeItem == old_mediaTypeItem &&
                      sensorTypeItem == old_sensorTypeItem,
                  {"isMediaSensorUsePrintCommand", "sensorType", "mediaType"});
}

void UtilityFunctionController::checkChanged_PrintDarkness() {
  // The doubles are compared exactly. That works because the baseline is a plain copy of the
  // field, so entering the same number again matches it.
  applyChangeRule(changed_PrintDarkness,
                  btns_PrintDarkness == btnsOld_PrintDarkness && darkness == old_darkness,
                  {"isDarknessUsePrintCommand", "printDarkness"});
}

void UtilityFunctionController::checkChanged_PrintDirection() {
  applyChangeRule(changed_PrintDirection, btns_PrintDirection == btnsOld_PrintDirection,
                  {"printDirection", "isPrintDirectionUsePrintCommand"});
}

void UtilityFunctionController::checkChanged_PrintSpeed() {
  applyChangeRule(changed_PrintSpeed, btns_PrintSpeed == btnsOld_PrintSpeed && printSpeed == old_printSpeed,
                  {"printSpeed", "isAutoPrintSpeedAdjust", "isPrintSpeedUsePrintCommand"});
}

void UtilityFunctionController::checkChanged_BackFeedSpeed() {
  applyChangeRule(changed_BackFeedSpeed, backFeedSpeed == old_backFeedSpeed, {"backfeedSpeed"});
}

void UtilityFunctionController::checkChanged_Calibration() {
  applyChangeRule(changed_Calibration,
                  btns_Calibration == btnsOld_Calibration && btns_LabelLenUsed == btnsOld_LabelLenUsed &&
                      btns_CNPrint == btnsOld_CNPrint,
                  {"powerUpAction", "labelLengthUsed", "printUnmatchingLabel"});
}

// --- Resets ---

void UtilityFunctionController::init_PrintMode() {
  // Sets the length as well as the state: the refill writes to index 2 directly, and the press
  // logic takes the last entry as the flag, so the list must have its three entries before either
  // runs.
  btns_PrintMode = btnsOld_PrintMode = QList<bool>(3, false);
}

void UtilityFunctionController::init_MediaSensor() {
  btns_MediaSensor = btnsOld_MediaSensor = QList<bool>(1, false);
  mediaTypeItem = old_mediaTypeItem = 0;
  sensorTypeItem = old_sensorTypeItem = 0;
  ignoring_MediaSensor = false;
}

void UtilityFunctionController::init_PrintDarkness() {
  btns_PrintDarkness = btnsOld_PrintDarkness = QList<bool>(1, false);
  darkness = old_darkness = 10;
  // Comes after the assignment because the text is built from the current darkness.
  init_PrintDarkness_TextController();
}

void UtilityFunctionController::init_PrintDirection() {
  btns_PrintDirection = btnsOld_PrintDirection = QList<bool>(5, false);
}

void UtilityFunctionController::init_PrintSpeed() {
  btns_PrintSpeed = btnsOld_PrintSpeed = QList<bool>(2, false);
  printSpeed = old_printSpeed = 4;
  // A starting limit, which refill_PrintSpeed() replaces with the one for the connected printer.
  maxSpeed = 18;
  ignoring_PrintSpeed = false;
  changed_PrintSpeed = false;
  init_PrintSpeed_TextController();
}

void UtilityFunctionController::init_BackFeedSpeed() {
  backFeedSpeed = 2;
  init_BackFeedSpeed_TextController();
}

void UtilityFunctionController::init_Calibration() {
  btns_Calibration = btnsOld_Calibration = QList<bool>(3, false);
  btns_LabelLenUsed = btnsOld_LabelLenUsed = QList<bool>(3, false);
  btns_CNPrint = btnsOld_CNPrint = QList<bool>(2, false);
  showOldVersion_Calibration = false;
}

// --- Baselines ---

void UtilityFunctionController::init_btnsOld_PrintMode() {
  // Makes the current buttons the state that later presses are compared with. It has to run after
  // the refill has set them, or the reported state itself would count as a change.
  btnsOld_PrintMode = btns_PrintMode;
  update();
}

void UtilityFunctionController::init_old_MediaSensor() {
  old_mediaTypeItem = mediaTypeItem;
  old_sensorTypeItem = sensorTypeItem;
  btnsOld_MediaSensor = btns_MediaSensor;
  update();
}

void UtilityFunctionController::init_Old_PrintDarkness() {
  old_darkness = darkness;
  btnsOld_PrintDarkness = btns_PrintDarkness;
  // Rewrites the text from the number, so the field shows the new baseline in its standard format.
  init_PrintDarkness_TextController();
  update();
}

void UtilityFunctionController::init_btnsOld_PrintDirection() {
  btnsOld_PrintDirection = btns_PrintDirection;
  update();
}

void UtilityFunctionController::init_Old_PrintSpeed() {
  old_printSpeed = printSpeed;
  btnsOld_PrintSpeed = btns_PrintSpeed;
  init_PrintSpeed_TextController();
  update();
}

void UtilityFunctionController::init_Old_BackFeedSpeed() {
  old_backFeedSpeed = backFeedSpeed;
  init_BackFeedSpeed_TextController();
  update();
}

void UtilityFunctionController::init_old_btns_Calibration() {
  btnsOld_Calibration = btns_Calibration;
  btnsOld_LabelLenUsed = btns_LabelLenUsed;
  btnsOld_CNPrint = btns_CNPrint;
  update();
}

ui_widgets::TextModel &UtilityFunctionController::darkness_controller() {
  return textModel(_darknessText, darkness);
}

ui_widgets::TextModel &UtilityFunctionController::printSpeed_controller() {
  return textModel(_printSpeedText, printSpeed);
}

ui_widgets::TextModel &UtilityFunctionController::backFeedSpeed_controller() {
  return textModel(_backFeedSpeedText, backFeedSpeed);
}

void UtilityFunctionController::init_PrintDarkness_TextController() {
  darkness_controller().setText(decimalText(darkness));
}

void UtilityFunctionController::init_PrintSpeed_TextController() {
  printSpeed_controller().setText(decimalText(printSpeed));
}

void UtilityFunctionController::init_BackFeedSpeed_TextController() {
  backFeedSpeed_controller().setText(decimalText(backFeedSpeed));
}

// --- Refill slices ---

void UtilityFunctionController::refill_PrintMode() {
  const ordered_json &all = globals::allProperty;
  const auto mode = refill_values::integerOf(all, "printMode");
  // Without a reported mode the section keeps both its buttons and its old baseline.
  if (!mode) {
    return;
  }
  if (const auto usePrintCommand = refill_values::booleanOf(all, "isPrintModeUsePrintCommand")) {
    if (*usePrintCommand) {
      btns_PrintMode[2] = true;
    } else {
      btns_PrintMode[2] = false;
      // Adds the reported button without putting out the other value button, so the list is
      // expected to come cleared from init_PrintMode(). A mode of 1 gives [false, true, false]; 2
      // or more lights nothing, as index 2 belongs to the flag.
      lightIfInRange(btns_PrintMode, *mode < 2 ? *mode : -1);
    }
  }
  init_btnsOld_PrintMode();
}

void UtilityFunctionController::refill_PrintDarkness() {
  const ordered_json &all = globals::allProperty;
  const auto value = refill_values::realOf(all, "printDarkness");
  if (!value) {
    return;
  }
  if (const auto usePrintCommand = refill_values::booleanOf(all, "isDarknessUsePrintCommand")) {
    btns_PrintDarkness[0] = *usePrintCommand;
    ignoring_PrintDarkness = *usePrintCommand;
  }
  darkness = roundedThroughText(*value, 2);
  init_Old_PrintDarkness();
}

void UtilityFunctionController::refill_PrintSpeed() {
  const ordered_json &all = globals::allProperty;
  const auto value = refill_values::realOf(all, "printSpeed");
  // Leaving here also skips the printer type, the permissions and all the limits set further down,
  // including those for darkness and back-feed speed.
  if (!value) {
    qDebug() << "打印速度为null";
    return;
  }
  // A reported 0 is the printer's 0.5, as the writer sends it.
  printSpeed = *value == 0 ? 0.5 : roundedThroughText(*value, 1);
  if (const auto automatic = refill_values::booleanOf(all, "isAutoPrintSpeedAdjust")) {
    btns_PrintSpeed[0] = *automatic;
  }
  if (const auto usePrintCommand = refill_values::booleanOf(all, "isPrintSpeedUsePrintCommand")) {
    btns_PrintSpeed[1] = *usePrintCommand;
    ignoring_PrintSpeed = *usePrintCommand;
  }
  const auto code = refill_values::integerOf(globals::printerSeries, "printerSeries");
  // An unknown series leaves type and permissions as they are, yet the limits below are still
  // computed, with 0 standing in for the series code.
  if (code) {
    updatePrinterType(*code);
    setfunctionPermission(*code);
  }
  const int dpi = refill_values::integerOf(globals::printerSeries, "tphDpi").value_or(0);
  const SpeedLimits limits = speedLimitsFor(code.value_or(0), dpi);
  maxSpeed = decimalText(limits.maxSpeed).toDouble();
  minSpeed = limits.minSpeed;
  maxDarkness = limits.maxDarkness;
  darkness_stepSize = limits.darknessStep;
  minBackFeedSpeed = limits.minBackFeedSpeed;
  maxBackFeedSpeed = limits.maxBackFeedSpeed;
  // Runs last so that speed and both toggles are final when they are copied to the baseline.
  init_Old_PrintSpeed();
}

void UtilityFunctionController::refill_MediaSensor() {
  const ordered_json &all = globals::allProperty;
  // Each key is taken by itself, and an absent one keeps the present value. The baseline is
  // renewed in every case.
  if (const auto type = refill_values::integerOf(all, "mediaType")) {
    mediaTypeItem = *type;
  }
  if (const auto sensor = refill_values::integerOf(all, "sensorType")) {
    // Reverses the shift made on writing: on the series that count from 1, a reported 2 selects
    // position 1. The check reads the global series data, so that must be filled before this
    // refill.
    sensorTypeItem = checkPrinter_MediaSensor() ? *sensor - 1 : *sensor;
  }
  if (const auto usePrintCommand = refill_values::booleanOf(all, "isMediaSensorUsePrintCommand")) {
    ignoring_MediaSensor = *usePrintCommand;
    btns_MediaSensor[0] = *usePrintCommand;
  }
  init_old_MediaSensor();
}

void UtilityFunctionController::refill_PrintDirection() {
  const ordered_json &all = globals::allProperty;
  const auto direction = refill_values::integerOf(all, "printDirection");
  const auto usePrintCommand = refill_values::booleanOf(all, "isPrintDirectionUsePrintCommand");
  // Both keys are required; with only one of them, neither buttons nor baseline change.
  if (!direction || !usePrintCommand) {
    return;
  }
  if (*usePrintCommand) {
    btns_PrintDirection[4] = true;
  } else {
    lightIfInRange(btns_PrintDirection, *direction < 4 ? *direction : -1);
  }
  init_btnsOld_PrintDirection();
}

void UtilityFunctionController::refill_BackFeedSpeed() {
  const auto value = refill_values::realOf(globals::allProperty, "backfeedSpeed");
  if (!value) {
    return;
  }
  // As with the print speed, a reported 0 is shown as 0.5, but other values are taken without
  // rounding.
  backFeedSpeed = *value == 0 ? 0.5 : *value;
  init_Old_BackFeedSpeed();
}

void UtilityFunctionController::refill_Calibration() {
  const ordered_json &all = globals::allProperty;
  if (const auto action = refill_values::integerOf(all, "powerUpAction")) {
    lightIfInRange(btns_Calibration, *action);
  }
  // The reported keys decide which variant is shown: a label length selects the current one, and
  // printUnmatchingLabel is looked at only when that is absent. With neither key the earlier
  // choice stands.
  if (const auto lengthUsed = refill_values::integerOf(all, "labelLengthUsed")) {
    lightIfInRange(btns_LabelLenUsed, *lengthUsed);
    showOldVersion_Calibration = false;
  } else if (const auto unmatching = refill_values::integerOf(all, "printUnmatchingLabel")) {
    lightIfInRange(btns_CNPrint, *unmatching);
    showOldVersion_Calibration = true;
  }
  init_old_btns_Calibration();
}

}  // namespace settings
