/*
 * Encodes Code 93 through zint with one option, which goes from the setter or the stored values
 * into the request.
 */
#include "label_editor/elements/one_dimensional/code93.h"

#include "zint/zint_numbers.h"

#include <nlohmann/json.hpp>

Code93Controller::Code93Controller(LabelEditorController *editor, const QString &uuid)
    : Barcode1DController(editor, uuid) {
  finishConstruction<Code93Controller>(LabelWidgetType::code93);
}

ZintRequest Code93Controller::buildZintRequest() const {
  ZintRequest request = symbolRequest(zint_numbers::Code93);
  // Code 93 carries its check characters in any case; the option only decides whether zint's text
  // includes them.
  request.option2 = _showCheckDigit ? 1 : 0;
  return request;
}

void Code93Controller::updateShowCheckDigit(bool show) {
  // Keeps the default re-encode because the choice is part of the zint request.
  applyOption(true, [&] { _showCheckDigit = show; });
}

void Code93Controller::writeSymbologyValues(nlohmann::ordered_json &values) const {
  values["showCheckDigit"] = _showCheckDigit;
}

void Code93Controller::readSymbologyValues(const nlohmann::ordered_json &values) {
  _showCheckDigit = barcode_values::boolOr(values, "showCheckDigit", false);
}
