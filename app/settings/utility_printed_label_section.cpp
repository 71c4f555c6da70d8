// The printed-label handling section: what the printer does with a label after
// printing it (standard, tear-off, cutting, peel-off, rollback) and the options of
// the tear-off, cutter and peeler.

#include "settings/refill_values.h"
#include "settings/unit_conversions.h"
#include "settings/utility_function_controller.h"

#include "core/app_config.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "transport/report_listener.h"

#include <nlohmann/json.hpp>

namespace settings {

namespace {

// Used when the configuration names no default cutter model.
constexpr const char *kFallbackCutterModel = "QC100";

// The option groups of each mode: tear-off, cutter, peel-off.
struct LabelModeGroups {
  int mode;
  bool tearOff;
  bool cutter;
  bool peel;
};
// Lookup table for changeWidgetHeight_PrintedLabelHandling. A row sets all three groups at once,
// so going from mode 1 to mode 2 hides the tear-off options and shows the cutter options in one
// step. A mode without a row leaves the groups of the previous mode in place, so a new mode needs
// a row here.
constexpr LabelModeGroups kLabelModeGroups[] = {
    {0, false, false, false},  // standard
    {1, true, false, false},   // tear-off
    {2, false, true, false},   // cutting
    {3, false, false, true},   // peel-off
    {4, false, false, false},  // rollback
};

// Looks in globals::printerSeries, not in globals::allProperty where the other settings of this
// section come from. The callers write their field only when a text is found.
std::optional<QString> printedLabelSeriesText(const char *key) {
  return refill_values::textOf(globals::printerSeries, key);
}

// The dot value of the printer as the number the page shows.
double shownOffset(double dots) {
  // Reverse of the dotValueDouble call in the offset setters. The offset fields hold the shown
  // number; dots exist only in the printer's maps and in the pending values.
  return unitConversions::showValueDouble(dots);
}

}  // namespace

// A missing configuration, a missing entry and an empty entry all end at the constant. The result
// is only the reset value of cutterMode; a refill replaces it when the series data names a
// cutterModel.
QString UtilityFunctionController::defaultCutterModel() {
  if (const auto config = core::AppConfig::current()) {
    if (const auto name = config->value(QStringLiteral("defaultCutterModel")); name && !name->isEmpty()) {
      return *name;
    }
  }
  return QString::fromLatin1(kFallbackCutterModel);
}

// --- Setters ---

void UtilityFunctionController::update_show_PrintedLabelHandling(int mode, bool accepted) {
  // A mode that was not accepted changes no field and queues nothing. Only update() is called, so
  // the page can show the mode that still holds.
  if (!accepted) {
    update();
    return;
  }
  modeItem_PrintedLabelHandling = mode;
  // Has to follow the assignment above, because it picks the option groups from
  // modeItem_PrintedLabelHandling and takes no argument.
  changeWidgetHeight_PrintedLabelHandling();
  setPending("labelSeparateType", mode);
  checkChanged_PrintedLabelHandling();
}

void UtilityFunctionController::update_tearoffOffset(double value) {
  tearoffOffset = value;
  // The field keeps the number as typed while the pending value is converted to dots, the unit
  // that refill_PrintedLabelHandling expects to read back.
  setPending("tearOffOffset", unitConversions::dotValueDouble(value));
  checkChanged_PrintedLabelHandling();
}

void UtilityFunctionController::update_cuttingOffset(double value) {
  cuttingOffset = value;
  setPending("cuttingOffset", unitConversions::dotValueDouble(value));
  checkChanged_PrintedLabelHandling();
}

void UtilityFunctionController::update_peelOffOff(double value) {
  peelOffOff = value;
  setPending("peelingStopOffset", unitConversions::dotValueDouble(value));
  checkChanged_PrintedLabelHandling();
}

void UtilityFunctionController::update_btns_PrintedLabelHandling() {
  // A toggle without an argument: the new state is the opposite of the stored one. Only entry 0 of
  // the five is used in this section, and it exists because init_PrintedLabelHandling and initBtns
  // build the list at full length.
  btns_PrintedLabelHandling[0] = !btns_PrintedLabelHandling[0];
  setPending("isCutterUsePrintCommand", bool(btns_PrintedLabelHandling[0]));
  checkChanged_PrintedLabelHandling();
}

void UtilityFunctionController::update_reItem(int position) {
  reItem = position;
  setPending("cutterResult", position);
  checkChanged_PrintedLabelHandling();
}

void UtilityFunctionController::update_cutAfterItem(int position) {
  cutAfterItem = position;
  // Position 0 shows the count field and position 1 hides it. Another position leaves the
  // visibility alone but is still stored and queued.
  if (position == 0) {
    showCutAfterNo = true;
  } else if (position == 1) {
    showCutAfterNo = false;
  }
  setPending("cutAfter", position);
  checkChanged_PrintedLabelHandling();
}

void UtilityFunctionController::update_printNum(int count) {
  printNum = count;
  setPending("cutAfterNo", count);
  checkChanged_PrintedLabelHandling();
}

void UtilityFunctionController::update_btns_autoRepeel(int index) {
  // Exactly one button stays on when the index is in range. The order is off, then on: index 1
  // gives {false, true} and queues true, index 0 gives {true, false} and queues false. The refill
  // builds the list in the same order.
  for (qsizetype i = 0; i < btns_autoRepeel.size(); ++i) {
    btns_autoRepeel[i] = i == index;
  }
  setPending("isAutoRepeel", index != 0);
  checkChanged_PrintedLabelHandling();
}

void UtilityFunctionController::update_btns_autoPrepeel(int index) {
  // Same off, on order as update_btns_autoRepeel; the queued value is a bool, not the index.
  for (qsizetype i = 0; i < btns_autoPrepeel.size(); ++i) {
    btns_autoPrepeel[i] = i == index;
  }
  setPending("isAutoPrepeel", index != 0);
  checkChanged_PrintedLabelHandling();
}

void UtilityFunctionController::update_maxRepeelTimes(int count) {
  maxRepeelTimes = count;
  setPending("maxRepeelTimes", count);
  checkChanged_PrintedLabelHandling();
}

void UtilityFunctionController::update_maxPrepeelTimes(int count) {
  maxPrepeelTimes = count;
  setPending("maxPrepeelTimes", count);
  checkChanged_PrintedLabelHandling();
}

void UtilityFunctionController::changeWidgetHeight_PrintedLabelHandling() {
  for (const LabelModeGroups &row : kLabelModeGroups) {
    if (row.mode == modeItem_PrintedLabelHandling) {
      showTearOff_PrintedLabelHandling = row.tearOff;
      showCutter_PrintedLabelHandling = row.cutter;
      showPeel_PrintedLabelHandling = row.peel;
      return;
    }
  }
}

// --- Change rule, reset, baseline ---

void UtilityFunctionController::checkChanged_PrintedLabelHandling() {
  // Compares each editable field with its baseline. The offsets are compared exactly, which works
  // because the baseline is a plain copy of the field. The cutter model, the cut counters and the
  // visibility flags are left out, as they have no baseline. A new editable field has to be added
  // here, to the reset, to init_btnsOld_PrintedLabelHandling and to the key list below.
  const bool equal = btns_PrintedLabelHandling == btnsOld_PrintedLabelHandling &&
                     btns_autoRepeel == btnsOld_autoRepeel && btns_autoPrepeel == btnsOld_autoPrepeel &&
                     modeItem_PrintedLabelHandling == old_modeItem_PrintedLabelHandling &&
                     tearoffOffset == old_tearoffOffset && cuttingOffset == old_cuttingOffset &&
                     reItem == old_reItem && cutAfterItem == old_cutAfterItem && printNum == old_printNum &&
                     peelOffOff == old_peelOffOff && isAutoRepeel == old_isAutoRepeel &&
                     isAutoPrepeel == old_isAutoPrepeel && maxRepeelTimes == old_maxRepeelTimes &&
                     maxPrepeelTimes == old_maxPrepeelTimes;
  // These twelve keys are the ones the setters above pass to setPending; a setter with a new key
  // needs it listed here too.
  applyChangeRule(changed_PrintedLabelHandling, equal,
                  {"labelSeparateType", "tearOffOffset", "isCutterUsePrintCommand", "cuttingOffset",
                   "cutterResult", "cutAfter", "cutAfterNo", "peelingStopOffset", "isAutoRepeel",
                   "isAutoPrepeel", "maxRepeelTimes", "maxPrepeelTimes"});
}

void UtilityFunctionController::init_PrintedLabelHandling() {
  // Current value and baseline are set in one chain, so the section compares as unchanged right
  // after a reset. With all entries false, neither the off nor the on button is chosen until a
  // refill decides.
  btns_PrintedLabelHandling = btnsOld_PrintedLabelHandling = QList<bool>(5, false);
  btns_autoRepeel = btnsOld_autoRepeel = QList<bool>(2, false);
  btns_autoPrepeel = btnsOld_autoPrepeel = QList<bool>(2, false);
  tearoffOffset = old_tearoffOffset = 0.0;
  cuttingOffset = old_cuttingOffset = 0.0;
  peelOffOff = old_peelOffOff = 0.0;
  cutterMode = defaultCutterModel();
  reItem = old_reItem = 0;
  cutAfterItem = old_cutAfterItem = 0;
  printNum = old_printNum = 1;
  cutNum = allCutNum = 0;
  maxRepeelTimes = old_maxRepeelTimes = 3;
  maxPrepeelTimes = old_maxPrepeelTimes = 3;
  modeItem_PrintedLabelHandling = old_modeItem_PrintedLabelHandling = 0;
  isAutoRepeel = old_isAutoRepeel = false;
  isAutoPrepeel = old_isAutoPrepeel = false;
  // Comes last because the text fields are filled from the numbers set above.
  init_PrintedLabelHandling_TextController();
}

// Makes the present values the new baseline, so the next comparison finds the section equal until
// something is edited. It does not touch changed_PrintedLabelHandling or the pending values;
// initStatus clears those.
void UtilityFunctionController::init_btnsOld_PrintedLabelHandling() {
  old_modeItem_PrintedLabelHandling = modeItem_PrintedLabelHandling;
  btnsOld_PrintedLabelHandling = btns_PrintedLabelHandling;
  btnsOld_autoRepeel = btns_autoRepeel;
  btnsOld_autoPrepeel = btns_autoPrepeel;
  old_tearoffOffset = tearoffOffset;
  old_cuttingOffset = cuttingOffset;
  old_peelOffOff = peelOffOff;
  old_reItem = reItem;
  old_cutAfterItem = cutAfterItem;
  old_printNum = printNum;
  old_maxRepeelTimes = maxRepeelTimes;
  old_maxPrepeelTimes = maxPrepeelTimes;
  old_isAutoRepeel = isAutoRepeel;
  old_isAutoPrepeel = isAutoPrepeel;
  init_PrintedLabelHandling_TextController();
  update();
}

ui_widgets::TextModel &UtilityFunctionController::tearOffOffsetC() {
  return textModel(_tearOffOffsetText, tearoffOffset);
}
ui_widgets::TextModel &UtilityFunctionController::cuttingOffsetC() {
  return textModel(_cuttingOffsetText, cuttingOffset);
}
ui_widgets::TextModel &UtilityFunctionController::printNumC() {
  return textModel(_printNumText, QString::number(printNum));
}
ui_widgets::TextModel &UtilityFunctionController::peelOffOffsetC() {
  return textModel(_peelOffOffsetText, peelOffOff);
}
ui_widgets::TextModel &UtilityFunctionController::maxRepeelTimesC() {
  return textModel(_maxRepeelTimesText, QString::number(maxRepeelTimes));
}
ui_widgets::TextModel &UtilityFunctionController::maxPrepeelTimesC() {
  return textModel(_maxPrepeelTimesText, QString::number(maxPrepeelTimes));
}

// Resets and refills write the numbers directly, so the text fields would keep their old content
// without this. The setters do not call it, which leaves the text alone while the user is typing.
void UtilityFunctionController::init_PrintedLabelHandling_TextController() {
  tearOffOffsetC().setText(decimalText(tearoffOffset));
  cuttingOffsetC().setText(decimalText(cuttingOffset));
  peelOffOffsetC().setText(decimalText(peelOffOff));
  printNumC().setText(QString::number(printNum));
  maxRepeelTimesC().setText(QString::number(maxRepeelTimes));
  maxPrepeelTimesC().setText(QString::number(maxPrepeelTimes));
}

// --- Refill slice ---

void UtilityFunctionController::refill_PrintedLabelHandling() {
  // Writes the fields directly instead of through the setters, so nothing read from the printer is
  // queued as a pending change. Each key stands alone: one that yields no value leaves its field
  // as it was.
  const nlohmann::ordered_json &all = globals::allProperty;
  if (const auto mode = refill_values::integerOf(all, "labelSeparateType")) {
    modeItem_PrintedLabelHandling = *mode;
    changeWidgetHeight_PrintedLabelHandling();
  }
  if (const auto dots = refill_values::realOf(all, "tearOffOffset")) {
    tearoffOffset = shownOffset(*dots);
  }
  if (const auto usePrintCommand = refill_values::booleanOf(all, "isCutterUsePrintCommand")) {
    btns_PrintedLabelHandling[0] = *usePrintCommand;
  }
  if (const auto dots = refill_values::realOf(all, "cuttingOffset")) {
    cuttingOffset = shownOffset(*dots);
  }
  if (const auto result = refill_values::integerOf(all, "cutterResult")) {
    reItem = *result;
  }
  // Kept outside the condition because the cutAfterNo step below needs it as well.
  const auto cutAfter = refill_values::integerOf(all, "cutAfter");
  if (cutAfter) {
    cutAfterItem = *cutAfter;
  }
  if (const auto count = refill_values::integerOf(all, "cutAfterNo")) {
    printNum = *count;
    // The visibility follows only when both keys are present: cutAfter 0 with cutAfterNo 5 sets
    // printNum to 5 and shows the field, while cutAfter without a count changes cutAfterItem
    // alone.
    if (cutAfter && *cutAfter == 0) {
      showCutAfterNo = true;
    } else if (cutAfter && *cutAfter == 1) {
      showCutAfterNo = false;
    }
  }
  if (const auto peeler = printedLabelSeriesText("peelerModel")) {
    // Only the exact text "full" opens all peeler settings; another text closes them, and a
    // missing one keeps the present state.
    showPeelAllSetting = *peeler == QLatin1String("full");
  }
  if (const auto dots = refill_values::realOf(all, "peelingStopOffset")) {
    peelOffOff = shownOffset(*dots);
  }
  if (const auto on = refill_values::booleanOf(all, "isAutoRepeel")) {
    isAutoRepeel = *on;
    // True becomes {false, true}. This replaces the all-false list from initBtns, so one of the
    // two buttons is chosen again.
    btns_autoRepeel = {!*on, *on};
  }
  if (const auto on = refill_values::booleanOf(all, "isAutoPrepeel")) {
    isAutoPrepeel = *on;
    btns_autoPrepeel = {!*on, *on};
  }
  if (const auto count = refill_values::integerOf(all, "maxRepeelTimes")) {
    maxRepeelTimes = *count;
  }
  if (const auto count = refill_values::integerOf(all, "maxPrepeelTimes")) {
    maxPrepeelTimes = *count;
  }
  // The printer's current error goes to the status listener before the counters;
  // the error of an imported file belongs to the printer that wrote it.
  if (const auto errorId = refill_values::integerOf(globals::allInfo, "errId");
      errorId && !isImportPending()) {
    if (auto *listener = core::ServiceLocator::instance().tryFind<ReportListener>()) {
      listener->updateErrorId(*errorId);
    }
  }
  if (globals::allInfo.is_object() && !globals::allInfo.empty()) {
    // Only counts above zero are taken; with a zero or missing count the number shown before
    // stays. The two counters are handled independently.
    if (const auto cuts = refill_values::integerOf(globals::allInfo, "numberOfCuts"); cuts && *cuts > 0) {
      cutNum = *cuts;
    }
    if (const auto cuts = refill_values::integerOf(globals::allInfo, "totalNumberOfCuts");
        cuts && *cuts > 0) {
      allCutNum = *cuts;
    }
  }
  if (const auto cutter = printedLabelSeriesText("cutterModel")) {
    cutterMode = *cutter;
  }
  // Has to stay the last step: what was filled in above becomes the baseline and goes into the
  // text fields. A field set after it would show up as an edit.
  init_btnsOld_PrintedLabelHandling();
}

}  // namespace settings
