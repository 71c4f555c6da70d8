/*
 * Builds one flat JSON object from a label format, the print settings and the dpi. ordered_json
 * keeps keys in the order they are first assigned, so the order of the assignments below is the
 * written key order and moving a line changes the output.
 */
#include "mobile_label_editor/setup/mobile_label_layout_snapshot.h"

#include "mobile_label_editor/drafts/mobile_label_name_policy.h"
#include "mobile_label_editor/mobile_label_field_families.h"

#include <nlohmann/json.hpp>

nlohmann::ordered_json mobileLabelLayoutSnapshot(const MobileLabelFormat &format,
                                                 const MobilePrintSettings &print, int dpi) {
  nlohmann::ordered_json layout = nlohmann::ordered_json::object();
  // The name goes through the name policy first, so the stored text can differ from
  // format.labelName.
  layout["labelName"] = MobileLabelNamePolicy::normalize(format.labelName).toStdString();
  layout["labelWidth"] = format.labelWidth;
  layout["labelHeight"] = format.labelHeight;
  // Key and member names part here: labelGap holds colsGaps, labelColumns holds numCols.
  layout["labelGap"] = format.colsGaps;
  layout["labelColumns"] = format.numCols;
  layout["numRows"] = format.numRows;
  layout["rowsGaps"] = format.rowsGaps;
  layout["paperWidth"] = format.paperWidth;
  layout["paperLeftMargin"] = format.paperLeftMargin;
  layout["labelShape"] = format.labelShape;
  layout["labelCornerRadius"] = format.labelCornerRadius;
  layout["isContinuousPaper"] = format.isContinuousPaper;
  layout["printCopies"] = print.printCopies;
  layout["printSpeed"] = print.printSpeed;
  layout["printDensity"] = print.printDensity;
  layout["dpi"] = dpi;
  return layout;
}
