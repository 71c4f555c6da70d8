// The twelve sections of the Advanced page: registration accuracy, print offset,
// label position offset, sensor signal strength, print-head pressure, units, display
// language, programming language, media roll and ribbon diameters, media feed
// calibration and maximum feed length; and the control actions of its reset card.

#include "settings/refill_values.h"
#include "settings/unit_conversions.h"
#include "settings/utility_function_controller.h"

#include "core/sdk_log.h"
#include "link/globals.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace settings {

namespace advanced_sections {

using nlohmann::ordered_json;

// The properties that hold a section's value for each media sensor type.
struct SensorKeys {
  const char *labelOffset;
  const char *signalStrength;
  const char *autoAdjust;
};

constexpr SensorKeys kSensorKeys[] = {
    {"upperReflectiveLabelOffset", "upperReflectiveSignalStrength", "isUpperReflectiveSignalAutoAdjust"},
    {"lowerReflectiveLabelOffset", "lowerReflectiveSignalStrength", "isLowerReflectiveSignalAutoAdjust"},
    {"transmissiveLabelOffset", "transmissiveSignalStrength", "isTransmissiveSignalAutoAdjust"},
};

// The keys of a sensor type; null for a type without keys.
const SensorKeys *sensorKeys(std::optional<int> type) {
  return type && *type >= 0 && *type < int(std::size(kSensorKeys)) ? &kSensorKeys[*type] : nullptr;
}

// An integer of a map for the setters, which never fail on a value of the wrong type.
std::optional<int> integerIn(const ordered_json &map, const char *key) {
  if (!map.is_object()) {
    return std::nullopt;
  }
  const auto it = map.find(key);
  if (it == map.end() || !it->is_number()) {
    return std::nullopt;
  }
  return it->is_number_integer() ? it->get<int>() : int(it->get<double>());
}

std::optional<int> readBackSensorType() {
  return integerIn(globals::allProperty, "sensorType");
}

// Rounded to the nearest whole number, halves away from zero.
int wholeNumber(double value) {
  return int(std::round(value));
}

double oneDecimal(double value) {
  return QString::number(value, 'f', 1).toDouble();
}

QString wholeText(int value) {
  return QString::number(value);
}

// Marks the button at index alone; an index outside the list unmarks all of them.
void markOnly(QList<bool> &buttons, int index) {
  for (qsizetype i = 0; i < buttons.size(); ++i) {
    buttons[i] = i == index;
  }
}

bool inList(const QList<bool> &buttons, int index) {
  return index >= 0 && index < buttons.size();
}

// Millimetre comparisons of the inner-diameter rule, inclusive at both ends.
constexpr double kMmTolerance = 1e-9;

}  // namespace advanced_sections

using advanced_sections::ordered_json;

const QStringList &UtilityFunctionController::languageNames() {
  static const QStringList names{QStringLiteral("简体中文"), QStringLiteral("English"),
                                 QStringLiteral("Русский"),  QStringLiteral("Español"),
                                 QStringLiteral("Italiano"), QStringLiteral("čeština")};
  return names;
}

// --- Text controllers ---

ui_widgets::TextModel &UtilityFunctionController::backOffset_Controller() {
  return textModel(_advancedTexts.backOffset, backlashOffset);
}
ui_widgets::TextModel &UtilityFunctionController::horizontalOffsetController() {
  return textModel(_advancedTexts.horizontalOffset, horizontalOffset);
}
ui_widgets::TextModel &UtilityFunctionController::verticalOffsetController() {
  return textModel(_advancedTexts.verticalOffset, verticalOffset);
}
ui_widgets::TextModel &UtilityFunctionController::labelPositionOffsetController() {
  return textModel(_advancedTexts.labelPositionOffset, offset_LabelPositionOffset);
}
ui_widgets::TextModel &UtilityFunctionController::signalStrengthController() {
  return textModel(_advancedTexts.signalStrength, advanced_sections::wholeText(signalStrength));
}
ui_widgets::TextModel &UtilityFunctionController::tphPressureController() {
  return textModel(_advancedTexts.tphPressure, advanced_sections::wholeText(tphPressure));
}
ui_widgets::TextModel &UtilityFunctionController::outerMediaDiameterController() {
  return textModel(_advancedTexts.outerMediaDiameter, outerMediaDiameter);
}
ui_widgets::TextModel &UtilityFunctionController::mediaLowThresholdController() {
  return textModel(_advancedTexts.mediaLowThreshold, mediaLowThreshold);
}
ui_widgets::TextModel &UtilityFunctionController::outerRibbonDiameterController() {
  return textModel(_advancedTexts.outerRibbonDiameter, outerRibbonDiameter);
}
ui_widgets::TextModel &UtilityFunctionController::ribbonLowThresholdController() {
  return textModel(_advancedTexts.ribbonLowThreshold, ribbonLowThreshold);
}
ui_widgets::TextModel &UtilityFunctionController::MediaFeedCalibrationController() {
  return textModel(_advancedTexts.measuredLength, measuredLength);
}
ui_widgets::TextModel &UtilityFunctionController::maximumFeedLengthController() {
  return textModel(_advancedTexts.maximumFeedLength, maximumFeedLength);
}

// --- Setters ---

void UtilityFunctionController::update_backlashOffset(double value) {
  backlashOffset = value;
  setPending("backlashOffset", unitConversions::dotValueDouble(value));
  checkChange_RegistrationAccuracy();
}

void UtilityFunctionController::update_mediaRegistrationBase(int index) {
  mediaRegistrationBase = index;
  setPending("mediaRegistrationBase", index);
  checkChange_RegistrationAccuracy();
}

void UtilityFunctionController::update_horizontalOffset(double value) {
  horizontalOffset = value;
  setPending("horizontalOffset", unitConversions::dotValueDouble(value));
  checkChange_PrintOffset();
}

void UtilityFunctionController::update_verticalOffset(double value) {
  verticalOffset = value;
  setPending("verticalOffset", unitConversions::dotValueDouble(value));
  checkChange_PrintOffset();
}

void UtilityFunctionController::update_btns_PrintOffset(int index) {
  if (!advanced_sections::inList(btns_PrintOffset, index)) {
    return;
  }
  btns_PrintOffset[index] = !btns_PrintOffset[index];
  // The printer takes the two flags together.
  setPending("isHorizontalOffsetUsePrintCommand", btns_PrintOffset[0]);
  setPending("isVerticalOffsetUsePrintCommand", btns_PrintOffset[1]);
  checkChange_PrintOffset();
}

void UtilityFunctionController::update_offset_LabelPositionOffset(const QString &text) {
  const auto readBackType = advanced_sections::readBackSensorType();
  if (!readBackType) {
    return;
  }
  // A sensor chosen on the General page and not yet sent decides the key.
  const auto pendingType = advanced_sections::integerIn(globals::setProperty, "sensorType");
  const int type = pendingType.value_or(*readBackType);
  bool parsed = false;
  const double display = text.toDouble(&parsed);
  double dots = 0;
  if (parsed) {
    bool converted = false;
    dots = unitConversions::dotValue(display).toDouble(&converted);
    if (!converted) {
      dots = 0;
    }
  }
  if (const auto *keys = advanced_sections::sensorKeys(type)) {
    setPending(keys->labelOffset, dots);
  }
  offset_LabelPositionOffset = parsed ? display : 0;
  checkChange_LabelPositionOffset();
}

void UtilityFunctionController::update_signalStrength(double value) {
  if (const auto type = advanced_sections::readBackSensorType()) {
    signalStrength = advanced_sections::wholeNumber(value);
    if (const auto *keys = advanced_sections::sensorKeys(type)) {
      setPending(keys->signalStrength, signalStrength);
    }
  }
  checkChange_SensorSignalStrength();
}

void UtilityFunctionController::update_btns_SensorSignalStrength() {
  btns_SensorSignalStrength[0] = !btns_SensorSignalStrength[0];
  if (const auto *keys = advanced_sections::sensorKeys(advanced_sections::readBackSensorType())) {
    setPending(keys->autoAdjust, btns_SensorSignalStrength[0]);
  }
  ignoring_SensorSignalStrength = btns_SensorSignalStrength[0];
  checkChange_SensorSignalStrength();
}

void UtilityFunctionController::update_tphPressure(double value) {
  tphPressure = advanced_sections::wholeNumber(value);
  setPending("tphPressure", tphPressure);
  checkChange_PrintheadPressure();
}

void UtilityFunctionController::update_Units(int index) {
  advanced_sections::markOnly(btns_Units, index);
  if (advanced_sections::inList(btns_Units, index)) {
    setPending("unit", index);
  }
  checkChange_Units();
}

void UtilityFunctionController::update_Language(int index) {
  languageTypeItem = index;
  setPending("languageType", index);
  checkChange_Language();
}

void UtilityFunctionController::update_ProgrammingLanguage(int index) {
  advanced_sections::markOnly(btns_ProgrammingLanguage, index);
  if (advanced_sections::inList(btns_ProgrammingLanguage, index)) {
    setPending("programmingLanguage", index);
  }
  checkChange_ProgrammingLanguage();
}

void UtilityFunctionController::update_insideOfPaperRoll(int index) {
  insideOfPaperRoll = index;
  const bool thresholdUnchanged = mediaLowThreshold == old_mediaLowThreshold;
  const auto reported = advanced_sections::integerIn(globals::allProperty, "insideOfPaperRoll");
  if (index == old_insideOfPaperRoll && thresholdUnchanged) {
    mediaLowThresholdController().setText(decimalText(mediaLowThreshold));
    setPending("mediaLowThreshold", unitConversions::setMmValue(mediaLowThreshold));
  } else if (!(reported == index && thresholdUnchanged)) {
    // A threshold outside the new core's range becomes that core's default.
    std::optional<double> fallback;
    if (index == 0) {
      fallback = mediaLowThresholdDefault0;
    } else if (index == 1) {
      fallback = mediaLowThresholdDefault1;
    }
    const double mm = unitConversions::setMmValue(mediaLowThreshold);
    if (fallback && (mm < *fallback - 5 - advanced_sections::kMmTolerance ||
                     mm > *fallback + 10 + advanced_sections::kMmTolerance)) {
      mediaLowThreshold = unitConversions::showValueInch(*fallback);
      mediaLowThresholdController().setText(decimalText(mediaLowThreshold));
      setPending("mediaLowThreshold", unitConversions::setMmValue(mediaLowThreshold));
    }
  }
  setPending("insideOfPaperRoll", index);
  checkChange_MediaRollDiameter();
}

void UtilityFunctionController::update_outerMediaDiameter(double value) {
  outerMediaDiameter = value;
  setPending("mediaRollDiameter", unitConversions::setMmValue(value));
  checkChange_MediaRollDiameter();
}

void UtilityFunctionController::update_mediaLowThreshold(double value) {
  mediaLowThreshold = value;
  setPending("mediaLowThreshold", unitConversions::setMmValue(value));
  checkChange_MediaRollDiameter();
}

void UtilityFunctionController::update_outerRibbonDiameter(double value) {
  outerRibbonDiameter = value;
  setPending("outerRibbonDiameter", unitConversions::setMmValue(value));
  checkChange_OuterRibbonDiameter();
}

void UtilityFunctionController::update_ribbonLowThreshold(double value) {
  ribbonLowThreshold = value;
  setPending("ribbonLowThreshold", unitConversions::setMmValue(value));
  checkChange_OuterRibbonDiameter();
}

void UtilityFunctionController::update_measuredLength(double value) {
  measuredLength = value;
  setPending("measuredLength", value);
  checkChange_MediaFeedCalibration();
}

void UtilityFunctionController::update_maximumFeedLength(double value) {
  maximumFeedLength = value;
  setPending("maximumFeedLength", value);
  checkChange_MaximumFeedLength();
}

QString UtilityFunctionController::getThreshold() const {
  const bool smallCore = insideOfPaperRoll == 0;
  return decimalText(unitConversions::showValueInch(smallCore ? 39.1 : 77.2)) + QLatin1Char('~') +
         decimalText(unitConversions::showValueInch(smallCore ? 53.1 : 91.2));
}

// --- Change rules ---

void UtilityFunctionController::checkChange_RegistrationAccuracy() {
  applyChangeRule(changed_RegistrationAccuracy,
                  backlashOffset == old_backlashOffset && mediaRegistrationBase == old_mediaRegistrationBase,
                  {"mediaRegistrationBase", "backlashOffset"});
}

void UtilityFunctionController::checkChange_PrintOffset() {
  applyChangeRule(changed_PrintOffset,
                  horizontalOffset == old_horizontalOffset && verticalOffset == old_verticalOffset &&
                      btns_PrintOffset == btnsOld_PrintOffset,
                  {"horizontalOffset", "verticalOffset", "isHorizontalOffsetUsePrintCommand",
                   "isVerticalOffsetUsePrintCommand"});
}

void UtilityFunctionController::checkChange_LabelPositionOffset() {
  applyChangeRule(changed_LabelPositionOffset, offset_LabelPositionOffset == old_offset_LabelPositionOffset,
                  {"upperReflectiveLabelOffset", "lowerReflectiveLabelOffset", "transmissiveLabelOffset"});
}

void UtilityFunctionController::checkChange_SensorSignalStrength() {
  applyChangeRule(
      changed_SensorSignalStrength,
      signalStrength == old_signalStrength && btns_SensorSignalStrength == btnsOld_SensorSignalStrength,
      {"upperReflectiveSignalStrength", "lowerReflectiveSignalStrength", "transmissiveSignalStrength",
       "isUpperReflectiveSignalAutoAdjust", "isLowerReflectiveSignalAutoAdjust",
       "isTransmissiveSignalAutoAdjust"});
}

void UtilityFunctionController::checkChange_PrintheadPressure() {
  applyChangeRule(changed_PrintheadPressure, tphPressure == old_tphPressure, {"tphPressure"});
}

void UtilityFunctionController::checkChange_Units() {
  applyChangeRule(changed_Units, btns_Units == btnsOld_Units, {"unit"});
}

void UtilityFunctionController::checkChange_Language() {
  applyChangeRule(changed_Language, languageTypeItem == old_languageTypeItem, {"languageType"});
}

void UtilityFunctionController::checkChange_ProgrammingLanguage() {
  applyChangeRule(changed_ProgrammingLanguage, btns_ProgrammingLanguage == btnsOld_ProgrammingLanguage,
                  {"programmingLanguage"});
}

void UtilityFunctionController::checkChange_MediaRollDiameter() {
  applyChangeRule(changed_MediaRollDiameter,
                  insideOfPaperRoll == old_insideOfPaperRoll && mediaLowThreshold == old_mediaLowThreshold &&
                      outerMediaDiameter == old_outerMediaDiameter,
                  {"insideOfPaperRoll", "mediaLowThreshold", "mediaRollDiameter"});
}

void UtilityFunctionController::checkChange_OuterRibbonDiameter() {
  applyChangeRule(
      changed_OuterRibbonDiameter,
      outerRibbonDiameter == old_outerRibbonDiameter && ribbonLowThreshold == old_ribbonLowThreshold,
      {"outerRibbonDiameter", "ribbonLowThreshold"});
}

void UtilityFunctionController::checkChange_MediaFeedCalibration() {
  applyChangeRule(changed_MediaFeedCalibration, measuredLength == old_measuredLength, {"measuredLength"});
}

void UtilityFunctionController::checkChange_MaximumFeedLength() {
  applyChangeRule(changed_MaximumFeedLength, maximumFeedLength == old_maximumFeedLength,
                  {"maximumFeedLength"});
}

// --- Baselines ---
// Every baseline refreshes its section's fields; the flag is cleared here or, for
// pressure, feed calibration and maximum feed length, by initStatus.

void UtilityFunctionController::init_old_RegistrationAccuracy() {
  old_backlashOffset = backlashOffset;
  old_mediaRegistrationBase = mediaRegistrationBase;
  backOffset_Controller().setText(decimalText(backlashOffset));
  changed_RegistrationAccuracy = false;
  update();
}

void UtilityFunctionController::init_old_PrintOffset() {
  old_horizontalOffset = horizontalOffset;
  old_verticalOffset = verticalOffset;
  btnsOld_PrintOffset = btns_PrintOffset;
  horizontalOffsetController().setText(decimalText(horizontalOffset));
  verticalOffsetController().setText(decimalText(verticalOffset));
  changed_PrintOffset = false;
  update();
}

void UtilityFunctionController::init_old_LabelPositionOffset() {
  old_offset_LabelPositionOffset = offset_LabelPositionOffset;
  labelPositionOffsetController().setText(decimalText(offset_LabelPositionOffset));
  changed_LabelPositionOffset = false;
  update();
}

void UtilityFunctionController::init_old_SensorSignalStrength() {
  old_signalStrength = signalStrength;
  btnsOld_SensorSignalStrength = btns_SensorSignalStrength;
  signalStrengthController().setText(advanced_sections::wholeText(signalStrength));
  changed_SensorSignalStrength = false;
  update();
}

void UtilityFunctionController::init_old_PrintheadPressure() {
  old_tphPressure = tphPressure;
  tphPressureController().setText(advanced_sections::wholeText(tphPressure));
}

void UtilityFunctionController::init_old_Units() {
  btnsOld_Units = btns_Units;
  changed_Units = false;
}

void UtilityFunctionController::init_old_Language() {
  old_languageTypeItem = languageTypeItem;
  changed_Language = false;
}

void UtilityFunctionController::init_old_ProgrammingLanguage() {
  btnsOld_ProgrammingLanguage = btns_ProgrammingLanguage;
  changed_ProgrammingLanguage = false;
}

void UtilityFunctionController::init_old_MediaRollDiameter() {
  old_insideOfPaperRoll = insideOfPaperRoll;
  old_outerMediaDiameter = outerMediaDiameter;
  old_mediaLowThreshold = mediaLowThreshold;
  outerMediaDiameterController().setText(decimalText(outerMediaDiameter));
  mediaLowThresholdController().setText(decimalText(mediaLowThreshold));
  changed_MediaRollDiameter = false;
  update();
}

void UtilityFunctionController::init_old_OuterRibbonDiameter() {
  old_outerRibbonDiameter = outerRibbonDiameter;
  old_ribbonLowThreshold = ribbonLowThreshold;
  outerRibbonDiameterController().setText(decimalText(outerRibbonDiameter));
  ribbonLowThresholdController().setText(decimalText(ribbonLowThreshold));
  changed_OuterRibbonDiameter = false;
  update();
}

void UtilityFunctionController::init_old_MediaFeedCalibration() {
  old_measuredLength = measuredLength;
  MediaFeedCalibrationController().setText(decimalText(measuredLength));
  update();
}

void UtilityFunctionController::init_old_MaximumFeedLength() {
  old_maximumFeedLength = maximumFeedLength;
  maximumFeedLengthController().setText(decimalText(maximumFeedLength));
  update();
}

// --- Resets: defaults for current and baseline; flags are left to initStatus ---

void UtilityFunctionController::init_RegistrationAccuracy() {
  backlashOffset = old_backlashOffset = 0.0;
  mediaRegistrationBase = old_mediaRegistrationBase = 0;
  backOffset_Controller().setText(decimalText(backlashOffset));
}

void UtilityFunctionController::init_PrintOffset() {
  horizontalOffset = old_horizontalOffset = 0.0;
  verticalOffset = old_verticalOffset = 0.0;
  btns_PrintOffset = btnsOld_PrintOffset = QList<bool>(2, false);
  horizontalOffsetController().setText(decimalText(horizontalOffset));
  verticalOffsetController().setText(decimalText(verticalOffset));
}

void UtilityFunctionController::init_LabelPositionOffset() {
  offset_LabelPositionOffset = old_offset_LabelPositionOffset = 0.0;
  labelPositionOffsetController().setText(decimalText(offset_LabelPositionOffset));
}

void UtilityFunctionController::init_SensorSignalStrength() {
  signalStrength = old_signalStrength = 0;
  btns_SensorSignalStrength = btnsOld_SensorSignalStrength = QList<bool>(1, false);
  ignoring_SensorSignalStrength = false;
  signalStrengthController().setText(advanced_sections::wholeText(signalStrength));
}

void UtilityFunctionController::init_PrintheadPressure() {
  tphPressure = old_tphPressure = 5;
  tphPressureController().setText(advanced_sections::wholeText(tphPressure));
}

void UtilityFunctionController::init_Units() {
  btns_Units = btnsOld_Units = QList<bool>(4, false);
}

void UtilityFunctionController::init_Language() {
  languageTypeItem = old_languageTypeItem = 0;
}

void UtilityFunctionController::init_ProgrammingLanguage() {
  btns_ProgrammingLanguage = btnsOld_ProgrammingLanguage = QList<bool>(3, false);
}

void UtilityFunctionController::init_MediaRollDiameter() {
  // The inner diameter stays as it is.
  outerMediaDiameter = old_outerMediaDiameter = 0.0;
  mediaLowThreshold = old_mediaLowThreshold = 0.0;
  outerMediaDiameterController().setText(decimalText(outerMediaDiameter));
  mediaLowThresholdController().setText(decimalText(mediaLowThreshold));
}

void UtilityFunctionController::init_OuterRibbonDiameter() {
  outerRibbonDiameter = old_outerRibbonDiameter = 60.0;
  ribbonLowThreshold = old_ribbonLowThreshold = 0.0;
  outerRibbonDiameterController().setText(decimalText(outerRibbonDiameter));
  ribbonLowThresholdController().setText(decimalText(ribbonLowThreshold));
}

void UtilityFunctionController::init_MediaFeedCalibration() {
  measuredLength = old_measuredLength = 200.0;
  MediaFeedCalibrationController().setText(decimalText(measuredLength));
}

void UtilityFunctionController::init_MaximumFeedLength() {
  maximumFeedLength = old_maximumFeedLength = 1000.0;
  maximumFeedLengthController().setText(decimalText(maximumFeedLength));
}

// --- Refill slices, in page order ---

void UtilityFunctionController::refill_Advanced() {
  refill_RegistrationAccuracy();
  refill_PrintOffset();
  refill_LabelPositionOffset();
  refill_SensorSignalStrength();
  refill_PrintheadPressure();
  refill_Units();
  refill_Language();
  refill_ProgrammingLanguage();
  refill_MediaRollDiameter();
  refill_OuterRibbonDiameter();
  refill_MediaFeedCalibration();
  refill_MaximumFeedLength();
}

void UtilityFunctionController::refill_RegistrationAccuracy() {
  const ordered_json &all = globals::allProperty;
  if (const auto dots = refill_values::realOf(all, "backlashOffset")) {
    backlashOffset = unitConversions::showValueDouble(dots);
  }
  if (const auto base = refill_values::integerOf(all, "mediaRegistrationBase")) {
    mediaRegistrationBase = *base;
  }
  init_old_RegistrationAccuracy();
}

void UtilityFunctionController::refill_PrintOffset() {
  const ordered_json &all = globals::allProperty;
  if (const auto dots = refill_values::realOf(all, "horizontalOffset")) {
    horizontalOffset = unitConversions::showValueDouble(dots);
  }
  if (const auto flag = refill_values::booleanOf(all, "isHorizontalOffsetUsePrintCommand")) {
    btns_PrintOffset[0] = *flag;
  }
  if (const auto flag = refill_values::booleanOf(all, "isVerticalOffsetUsePrintCommand")) {
    btns_PrintOffset[1] = *flag;
  }
  if (const auto dots = refill_values::realOf(all, "verticalOffset")) {
    verticalOffset = unitConversions::showValueDouble(dots);
  }
  init_old_PrintOffset();
}

void UtilityFunctionController::refill_LabelPositionOffset() {
  const ordered_json &all = globals::allProperty;
  const auto type = refill_values::integerOf(all, "sensorType");
  if (!type) {
    return;
  }
  const auto *keys = advanced_sections::sensorKeys(type);
  const std::optional<double> dots = keys ? refill_values::realOf(all, keys->labelOffset) : std::nullopt;
  offset_LabelPositionOffset = unitConversions::showValueDouble(dots.value_or(0));
  init_old_LabelPositionOffset();
}

void UtilityFunctionController::refill_SensorSignalStrength() {
  const ordered_json &all = globals::allProperty;
  const auto type = refill_values::integerOf(all, "sensorType");
  if (!type) {
    return;
  }
  if (const auto *keys = advanced_sections::sensorKeys(type)) {
    if (const auto strength = refill_values::integerOf(all, keys->signalStrength)) {
      signalStrength = *strength;
    }
    if (const auto automatic = refill_values::booleanOf(all, keys->autoAdjust)) {
      btns_SensorSignalStrength[0] = *automatic;
      ignoring_SensorSignalStrength = *automatic;
    }
  }
  init_old_SensorSignalStrength();
}

void UtilityFunctionController::refill_PrintheadPressure() {
  if (const auto pressure = refill_values::integerOf(globals::allProperty, "tphPressure")) {
    tphPressure = *pressure;
    init_old_PrintheadPressure();
  }
}

void UtilityFunctionController::refill_Units() {
  if (const auto code = refill_values::integerOf(globals::allProperty, "unit")) {
    if (advanced_sections::inList(btns_Units, *code)) {
      btns_Units[*code] = true;
    }
    init_old_Units();
  }
}

void UtilityFunctionController::refill_Language() {
  if (const auto language = refill_values::integerOf(globals::allProperty, "languageType")) {
    languageTypeItem = *language;
    init_old_Language();
  }
}

void UtilityFunctionController::refill_ProgrammingLanguage() {
  if (const auto language = refill_values::integerOf(globals::allProperty, "programmingLanguage")) {
    if (advanced_sections::inList(btns_ProgrammingLanguage, *language)) {
      btns_ProgrammingLanguage[*language] = true;
    }
    init_old_ProgrammingLanguage();
  }
}

void UtilityFunctionController::refill_MediaRollDiameter() {
  const ordered_json &all = globals::allProperty;
  if (const auto core = refill_values::integerOf(all, "insideOfPaperRoll")) {
    insideOfPaperRoll = *core;
  }
  if (const auto mm = refill_values::realOf(all, "mediaRollDiameter")) {
    outerMediaDiameter = unitConversions::showValueInch(*mm);
  }
  if (const auto mm = refill_values::realOf(all, "mediaLowThreshold")) {
    mediaLowThreshold = unitConversions::showValueInch(*mm);
  }
  init_old_MediaRollDiameter();
}

void UtilityFunctionController::refill_OuterRibbonDiameter() {
  const ordered_json &all = globals::allProperty;
  if (const auto mm = refill_values::realOf(all, "outerRibbonDiameter")) {
    outerRibbonDiameter = unitConversions::showValueInch(*mm);
  }
  if (const auto mm = refill_values::realOf(all, "ribbonLowThreshold")) {
    ribbonLowThreshold = unitConversions::showValueInch(*mm);
  }
  init_old_OuterRibbonDiameter();
}

void UtilityFunctionController::refill_MediaFeedCalibration() {
  const auto mm = refill_values::realOf(globals::allProperty, "measuredLength");
  measuredLength = mm ? advanced_sections::oneDecimal(*mm) : 200.0;
  init_old_MediaFeedCalibration();
}

void UtilityFunctionController::refill_MaximumFeedLength() {
  if (const auto mm = refill_values::realOf(globals::allProperty, "maximumFeedLength")) {
    maximumFeedLength = advanced_sections::oneDecimal(*mm);
  }
  init_old_MaximumFeedLength();
}

// --- Control actions ---

QCoro::Task<bool> UtilityFunctionController::sendControlAction(QString value) {
  globals::setControl = ordered_json{{"key", value.toStdString()}};
  auto sending = sendAllSettingsWithHotspotGate();
  const bool sent = co_await std::move(sending);
  co_return sent;
}

QCoro::Task<bool> UtilityFunctionController::readBackAfterControlAction(QString value) {
  auto reading = retrieveFromPrinter();
  const bool read = co_await std::move(reading);
  if (!read) {
    sdk_func::error(QStringLiteral("[reset] read-back after control action \"") + value +
                    QStringLiteral("\" failed; the settings pages keep the values read before it"));
  }
  co_return read;
}

}  // namespace settings
