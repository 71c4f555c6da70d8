#include "label_editor/editor/label_settings_manager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

nlohmann::ordered_json LabelSettingsManager::toJson() const {
  nlohmann::ordered_json map = nlohmann::ordered_json::object();
  map["isContinuousPaper"] = isContinuousPaper;
  map["labelSeparateType"] = labelSeparateType;
  map["printMode"] = printMode;
  map["numRows"] = numRows;
  map["numCols"] = numCols;
  map["rowsGaps"] = rowsGaps;
  map["colsGaps"] = colsGaps;
  map["paperShape"] = paperShape;
  map["paperCornerRadius"] = paperCornerRadius;
  map["labelWidth"] = labelWidth;
  map["labelHeight"] = labelHeight;
  map["paperWidth"] = paperWidth;
  map["manualPaperSize"] = manualPaperSize;
  map["paperLeftMargin"] = paperLeftMargin;
  map["printDensity"] = printDensity;
  map["printSpeed"] = printSpeed;
  map["printAmount"] = printAmount;
  map["printCopies"] = printCopies;
  map["offsetTop"] = offsetTop;
  map["offsetLeft"] = offsetLeft;
  map["barcodePrintMode"] = barcodePrintMode == BarcodePrintMode::command ? "command" : "image";
  return map;
}

QPointF LabelSettingsManager::getLabelPosition() const {
  if (laidOutLabelPosition && laidOutDesignAreaSize)
    return *laidOutLabelPosition;
  return {canvas_units::centre - labelWidth * canvas_units::perMm / 2,
          canvas_units::centre - labelHeight * canvas_units::perMm / 2};
}

namespace label_settings_restore {

using Json = nlohmann::ordered_json;

std::optional<double> finiteNumber(const Json &map, const char *key) {
  const auto it = map.find(key);
  if (it == map.end() || !it->is_number())
    return std::nullopt;
  const double value = it->get<double>();
  return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// A whole number in [low, high], else the fallback.
int wholeIn(const Json &map, const char *key, int low, int high, int fallback) {
  const std::optional<double> value = finiteNumber(map, key);
  if (!value || *value != std::floor(*value) || *value < low || *value > high)
    return fallback;
  return int(*value);
}

double numberIf(const Json &map, const char *key, bool (*accept)(double), double fallback) {
  const std::optional<double> value = finiteNumber(map, key);
  return value && accept(*value) ? *value : fallback;
}

bool boolOr(const Json &map, const char *key, bool fallback) {
  const auto it = map.find(key);
  return it != map.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

}  // namespace label_settings_restore

void LabelSettingsManager::fromJson(const nlohmann::ordered_json &map) {
  using namespace label_settings_restore;
  constexpr int kMaxInt = std::numeric_limits<int>::max();
  isContinuousPaper = boolOr(map, "isContinuousPaper", true);
  const auto fonts = map.find("fonts");
  serializableFonts = fonts != map.end() && fonts->is_array() ? QByteArray::fromStdString(fonts->dump())
                                                              : QByteArrayLiteral("[]");
  labelSeparateType = wholeIn(map, "labelSeparateType", 0, kMaxInt, 0);
  printMode = wholeIn(map, "printMode", 0, kMaxInt, 0);
  numRows = wholeIn(map, "numRows", 1, 100, 1);
  numCols = wholeIn(map, "numCols", 1, 100, 1);
  paperShape = wholeIn(map, "paperShape", 0, 2, 0);
  paperCornerRadius = numberIf(
      map, "paperCornerRadius", [](double v) { return v >= 0; }, 1);
  labelWidth = numberIf(map, "labelWidth", LabelEditorConfig::isValidLabelSize, 104);
  labelHeight = numberIf(map, "labelHeight", LabelEditorConfig::isValidLabelSize, 75);
  rowsGaps = numberIf(
      map, "rowsGaps", [](double v) { return v >= 0; }, std::max(0.0, std::min(2.0, labelHeight / 2 - 0.01)));
  colsGaps = numberIf(
      map, "colsGaps", [](double v) { return v >= 0; }, std::max(0.0, std::min(3.0, labelWidth / 2 - 0.01)));
  paperWidth = numberIf(
      map, "paperWidth", [](double v) { return v > 0; }, 108);
  manualPaperSize = boolOr(map, "manualPaperSize", false);
  paperLeftMargin = numberIf(
      map, "paperLeftMargin", [](double v) { return v >= 0; }, 2);
  printDensity = finiteNumber(map, "printDensity").value_or(10);
  printSpeed = finiteNumber(map, "printSpeed").value_or(4);
  printAmount = wholeIn(map, "printAmount", 0, kMaxInt, 1);
  printCopies = wholeIn(map, "printCopies", 0, kMaxInt, 1);
  offsetTop = finiteNumber(map, "offsetTop").value_or(0);
  offsetLeft = finiteNumber(map, "offsetLeft").value_or(0);
  const auto mode = map.find("barcodePrintMode");
  barcodePrintMode = mode != map.end() && mode->is_string() && mode->get<std::string>() == "command"
                         ? BarcodePrintMode::command
                         : BarcodePrintMode::image;
  emit changed();
}

void LabelSettingsManager::updateBarcodePrintMode(BarcodePrintMode mode) {
  barcodePrintMode = mode;
  emit changed();
}

namespace {
std::optional<double> labelConfigNumber(const QString &text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value))
    return std::nullopt;
  return value;
}
}  // namespace

std::optional<double> LabelEditorConfig::parseFontSize(const QString &text) {
  const std::optional<double> value = labelConfigNumber(text);
  if (!value || *value < 1 || *value > 500)
    return std::nullopt;
  return value;
}

QString LabelEditorConfig::fontSizeDisplayText(const QString &text) {
  const std::optional<double> value = labelConfigNumber(text);
  if (!value)
    return QStringLiteral("1");
  return QString::number(qint64(std::round(*value)));
}
