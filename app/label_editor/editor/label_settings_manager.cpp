#include "label_editor/editor/label_settings_manager.h"

#include <nlohmann/json.hpp>

#include <cmath>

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
