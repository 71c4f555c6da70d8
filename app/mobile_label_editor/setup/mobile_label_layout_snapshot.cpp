#include "mobile_label_editor/setup/mobile_label_spec_snapshot.h"

#include "mobile_label_editor/drafts/mobile_label_name_policy.h"
#include "mobile_label_editor/mobile_label_field_families.h"

#include <nlohmann/json.hpp>

nlohmann::ordered_json mobileLabelSpecSnapshot(const MobileLabelFormat &format,
                                               const MobilePrintSettings &print, int dpi) {
  nlohmann::ordered_json spec = nlohmann::ordered_json::object();
  spec["labelName"] = MobileLabelNamePolicy::normalize(format.labelName).toStdString();
  spec["labelWidth"] = format.labelWidth;
  spec["labelHeight"] = format.labelHeight;
  spec["labelGap"] = format.colsGaps;
  spec["labelColumns"] = format.numCols;
  spec["numRows"] = format.numRows;
  spec["rowsGaps"] = format.rowsGaps;
  spec["paperWidth"] = format.paperWidth;
  spec["paperLeftMargin"] = format.paperLeftMargin;
  spec["labelShape"] = format.labelShape;
  spec["labelCornerRadius"] = format.labelCornerRadius;
  spec["isContinuousPaper"] = format.isContinuousPaper;
  spec["printCopies"] = print.printCopies;
  spec["printSpeed"] = print.printSpeed;
  spec["printDensity"] = print.printDensity;
  spec["dpi"] = dpi;
  return spec;
}
