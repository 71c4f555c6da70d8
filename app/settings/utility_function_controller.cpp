/*
 * Turns a printer series code into section flags and slider limits, converts speeds to printer
 * numbers and field text, and does the bookkeeping for unsent edits. Setters put a property into
 * the shared globals::setProperty through setPending and then run their section's check. That
 * check ends in applyChangeRule, which withdraws the keys if the section is back at its baseline
 * and keeps changedSectionCount in step with the changed flags.
 */
#include "settings/utility_function_controller.h"

#include "core/service_locator.h"
#include "link/globals.h"

#include <QLocale>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>

namespace settings {

namespace {

// Each index must equal the row's position, because sectionIndex results are used as subscripts
// into lists of kSectionCount flags. A missing row would leave a null card at the end, which
// strcmp cannot take.
constexpr std::array<SectionRow, kSectionCount> kSections{{
    {0, "PrintMode", 0},
    {1, "MediaSensor", 0},
    {2, "PrintDarkness", 0},
    {3, "PrintDirection", 0},
    {4, "PrintSpeed", 0},
    {5, "BackSpeed", 0},
    {6, "CalibrationNPosition", 0},
    {7, "PrintedLabelHandling", 0},
    {8, "SerialPort", 1},
    {9, "GeneralIO", 1},
    {10, "EthernetPort", 1},
    {11, "WiFiSetting", 1},
    {12, "WirelessHotspot", 1},
    {13, "BluetoothPage", 1},
    {14, "RFIDSetting", 2},
    {15, "RegistrationAccuracy", 3},
    {16, "PrintOffset", 3},
    {17, "LabelPositionOffset", 3},
    {18, "SensorSignalStrength", 3},
    {19, "PrintheadPressure", 3},
    {20, "Reset", 3},
    {21, "Units", 3},
    {22, "Language", 3},
    {23, "ProgrammingLanguage", 3},
    {24, "MediaRollDiameter", 3},
    {25, "OuterRibbonDiameter", 3},
    {26, "MediaFeedCalibration", 3},
    {27, "MaximumFeedLength", 3},
    {28, "ApplicatorLogicControl", 3},
    {29, "Preference", 4},
    {30, "LabelFormat", 4},
    {31, "SendCommands", 5},
    {32, "ReceiveData", 5},
}};

// Sections a series 8 or 9 printer lacks: general I/O, RFID, print-head pressure,
// media roll and ribbon diameters, applicator logic and label formats.
constexpr std::array<const char *, 7> kMissingOnSeries8Or9{"GeneralIO",           "RFIDSetting",
                                                           "PrintheadPressure",   "MediaRollDiameter",
                                                           "OuterRibbonDiameter", "ApplicatorLogicControl",
                                                           "LabelFormat"};

// Highest print speed by series code (rows 0..9, the last row also any other code)
// and print-head resolution index (0 203 dpi, 1 300 dpi, 2 600 dpi); a minimum of
// 2 where the table says so, 0.5 elsewhere.
struct SpeedRow {
  double max[3];
  double min[3];
};
constexpr SpeedRow kSpeedRows[] = {
    {{18, 14, 7}, {0.5, 0.5, 0.5}},   // 0
    {{10, 8, 5}, {0.5, 0.5, 0.5}},    // 1
    {{18, 14, 6}, {0.5, 0.5, 0.5}},   // 2
    {{16, 12, 6}, {0.5, 0.5, 0.5}},   // 3
    {{18, 18, 18}, {0.5, 0.5, 0.5}},  // 4
    {{18, 18, 18}, {0.5, 0.5, 0.5}},  // 5
    {{18, 18, 18}, {0.5, 0.5, 0.5}},  // 6
    {{18, 18, 18}, {0.5, 0.5, 0.5}},  // 7
    {{6, 18, 18}, {2, 0.5, 0.5}},     // 8
    {{18, 4, 18}, {0.5, 2, 0.5}},     // 9
};

}  // namespace

const std::array<SectionRow, kSectionCount> &sectionTable() {
  return kSections;
}

// Exact, case-sensitive scan: "SerialPort" gives 8. Check for -1 before using the result as a
// subscript.
int sectionIndex(const char *card) {
  for (const SectionRow &row : kSections) {
    if (std::strcmp(row.card, card) == 0) {
      return row.index;
    }
  }
  return -1;
}

// Series 0 keeps all sections, 8 and 9 lose the seven listed above, and every other code, negative
// ones included, loses only PrintheadPressure.
QList<bool> functionPermissionFor(int seriesCode) {
  QList<bool> flags(kSectionCount, true);
  if (seriesCode == 0) {
    return flags;
  }
  if (seriesCode == 8 || seriesCode == 9) {
    for (const char *card : kMissingOnSeries8Or9) {
      // The result is not checked for -1, so every name in the list must also stand in kSections.
      flags[sectionIndex(card)] = false;
    }
    return flags;
  }
  flags[sectionIndex("PrintheadPressure")] = false;
  return flags;
}

SpeedLimits speedLimitsFor(int seriesCode, int tphDpi) {
  SpeedLimits limits;
  // Both subscripts are checked before the lookup; outside these ranges the SpeedLimits defaults
  // of 0.5 and 18 stay. Series 9 at index 1 gives 2 to 4.
  if (seriesCode >= 0 && seriesCode <= 9 && tphDpi >= 0 && tphDpi <= 2) {
    limits.maxSpeed = kSpeedRows[seriesCode].max[tphDpi];
    limits.minSpeed = kSpeedRows[seriesCode].min[tphDpi];
  }
  // These limits depend on the series alone, so they apply even when tphDpi is out of range.
  if (seriesCode == 8 || seriesCode == 9) {
    limits.maxDarkness = 20;
    limits.darknessStep = 1;
    limits.minBackFeedSpeed = 1;
    limits.maxBackFeedSpeed = 4;
  }
  return limits;
}

int speedToPrinter(double value) {
  // 0.5 needs its own case because std::round would make it 1; 2.5 becomes 3.
  return value == 0.5 ? 0 : int(std::round(value));
}

QString decimalText(double value) {
  QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
  // Whole numbers gain ".0", so 4 reads "4.0" while 12.5 stays as it is. Exponent forms, infinity
  // and NaN are left alone, since a suffix would garble them.
  if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) {
    text += QStringLiteral(".0");
  }
  return text;
}

UtilityFunctionController::UtilityFunctionController(QObject *parent)
    : ::UtilityFunctionController(parent), functionPermission(kSectionCount, true) {
  const auto allFalse = [](qsizetype n) { return QList<bool>(n, false); };
  // Current and baseline lists start equal and of the same length. QList copies on write, so a
  // later edit of one leaves the other unchanged.
  btns_PrintMode = btnsOld_PrintMode = allFalse(3);
  btns_MediaSensor = btnsOld_MediaSensor = allFalse(1);
  btns_PrintDarkness = btnsOld_PrintDarkness = allFalse(1);
  btns_PrintDirection = btnsOld_PrintDirection = allFalse(5);
  btns_PrintSpeed = btnsOld_PrintSpeed = allFalse(2);
  btns_Calibration = btnsOld_Calibration = allFalse(3);
  btns_LabelLenUsed = btnsOld_LabelLenUsed = allFalse(3);
  btns_CNPrint = btnsOld_CNPrint = allFalse(2);
  initBtns();
}

void UtilityFunctionController::clearCardKeys(std::initializer_list<const char *> keys) {
  // erase by key throws on a JSON value that is not an object, such as the null present before
  // anything is pending.
  if (!globals::setProperty.is_object()) {
    return;
  }
  for (const char *key : keys) {
    globals::setProperty.erase(key);
  }
}

// The count moves only when the flag flips. With a baseline of 10, edits to 12 and then 15 add one
// in total, and going back to 10 subtracts it.
void UtilityFunctionController::applyChangeRule(bool &changedFlag, bool equal,
                                                std::initializer_list<const char *> keys) {
  if (equal) {
    // Runs even when the flag is already clear, because the setter may just have written a key
    // whose value equals the baseline.
    clearCardKeys(keys);
    if (changedFlag) {
      changedFlag = false;
      subtractOne();
    }
  } else if (!changedFlag) {
    changedFlag = true;
    addOne();
  }
  update();
}

void UtilityFunctionController::setPending(const char *key, const nlohmann::ordered_json &value) {
  // Anything that is not an object is replaced by an empty one, since string subscripts throw on
  // arrays and plain values. Writing an existing key overwrites its value.
  if (!globals::setProperty.is_object()) {
    globals::setProperty = nlohmann::ordered_json::object();
  }
  globals::setProperty[key] = value;
}

bool UtilityFunctionController::nothingPending() {
  return !globals::setProperty.is_object() || globals::setProperty.empty();
}

ui_widgets::TextModel &UtilityFunctionController::textModel(ui_widgets::TextModel *&slot, double value) {
  return textModel(slot, decimalText(value));
}

// The text counts only on the first call, which creates the model and stores it in the caller's
// slot. Later calls return that same model and ignore the text, so new values must be set on the
// model itself.
ui_widgets::TextModel &UtilityFunctionController::textModel(ui_widgets::TextModel *&slot,
                                                            const QString &text) {
  if (!slot) {
    slot = new ui_widgets::TextModel(text, this);
  }
  return *slot;
}

UtilityFunctionController *controller() {
  // qobject_cast gives null both when nothing is registered and when the registered object is not
  // this derived class, so callers must check the result.
  return qobject_cast<UtilityFunctionController *>(
      core::ServiceLocator::instance().tryFind<::UtilityFunctionController>());
}

}  // namespace settings
