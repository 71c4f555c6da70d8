/*
 * Encodes ITF-14 with a box or bearer bars, whose type and width go into the zint request. The
 * width is limited only in its setter, so a width read from stored values reaches the request
 * unchanged.
 */
#include "label_editor/elements/one_dimensional/itf14.h"

#include "zint/zint_numbers.h"

#include <nlohmann/json.hpp>

#include <algorithm>

CodeItf14Controller::CodeItf14Controller(LabelEditorController *editor, const QString &uuid)
    : Barcode1DController(editor, uuid) {
  finishConstruction<CodeItf14Controller>(LabelWidgetType::itf14);
}

ZintRequest CodeItf14Controller::buildZintRequest() const {
  ZintRequest request = symbolRequest(zint_numbers::Itf14);
  // Only type 1 gives bearer bars; any other stored number is drawn as a box.
  request.outputOptions = _borderType == 1 ? zint_numbers::Bind : zint_numbers::Box;
  request.borderWidth = _borderWidth;
  return request;
}

void CodeItf14Controller::updateBorderType(int type, bool undo) {
  applyOption(undo, [&] { _borderType = type; });
}

void CodeItf14Controller::updateBorderWidth(int width) {
  // A width of 20 is stored as 16 and one of -3 as 0.
  applyOption(true, [&] { _borderWidth = std::clamp(width, 0, kBorderWidthUpperBound); });
}

void CodeItf14Controller::fillSymbologyFields() {
  _borderWidthController.setText(QString::number(_borderWidth));
}

void CodeItf14Controller::writeSymbologyValues(nlohmann::ordered_json &values) const {
  values["borderType"] = _borderType;
  values["borderWidth"] = _borderWidth;
}

void CodeItf14Controller::readSymbologyValues(const nlohmann::ordered_json &values) {
  // A stored entry without these keys gets a box five modules wide, the same as the field
  // defaults.
  _borderType = barcode_values::intOr(values, "borderType", 0);
  _borderWidth = barcode_values::intOr(values, "borderWidth", 5);
}
