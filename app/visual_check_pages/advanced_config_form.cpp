/*
 * Turns settings just read into the dialog's state, and that state into the map to save. fromRead
 * also records what was present, the taps record what was touched, and saveMap uses both to decide
 * what to write.
 */
#include "visual_check_pages/advanced_config_form.h"

#include "visual_check/ocr_models.h"

namespace visual_check {

namespace {

// Only the digits 0 to 9 count; signs, decimal points and empty text fail.
bool isWholeNumber(const QString &text) {
  if (text.isEmpty())
    return false;
  for (QChar c : text)
    if (c < u'0' || c > u'9')
      return false;
  return true;
}

}  // namespace

bool AdvancedConfigForm::parseBool(const std::optional<QString> &text) {
  const QString t = text.value_or(QString()).trimmed().toLower();
  return t == u"true" || t == u"1" || t == u"yes" || t == u"on";
}

AdvancedConfigForm AdvancedConfigForm::fromRead(const AdvancedConfig &read,
                                                const std::optional<OcrMatchLevel> &level) {
  AdvancedConfigForm form;
  form.thresholdText = read.value(AdvancedConfig::StainIgnoreAreaThresholdKey).value_or(QString());
  const std::optional<QString> reverse = read.value(AdvancedConfig::ColorReverseKey);
  // A missing key and "false" both show as off; this flag keeps them apart for saveMap.
  form.colorReverseKeyPresent = reverse.has_value();
  form.colorReverse = parseBool(reverse);
  form.levelRead = level.has_value();
  form.level = level ? level->level : 0;
  return form;
}

void AdvancedConfigForm::tapSwitch() {
  colorReverse = !colorReverse;
  switchTapped = true;
}

void AdvancedConfigForm::tapSegment(int index) {
  if (index < 0 || index > 2)
    return;
  level = index;
  segmentTapped = true;
}

AdvancedConfig AdvancedConfigForm::saveMap() const {
  AdvancedConfig map;
  if (colorReverseKeyPresent || switchTapped)
    map.set(AdvancedConfig::ColorReverseKey, colorReverse ? QStringLiteral("true") : QStringLiteral("false"));
  // Sent as typed: leading zeros stay.
  const QString threshold = thresholdText.trimmed();
  // " 007 " is sent as "007"; "12.5" leaves the key out.
  if (isWholeNumber(threshold))
    map.set(AdvancedConfig::StainIgnoreAreaThresholdKey, threshold);
  return map;
}

}  // namespace visual_check
