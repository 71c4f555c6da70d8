/*
 * Shares one implementation between Interleaved and Matrix 2 of 5, which differ only in the
 * symbology number and widget type that their constructors pass. The check digit option goes from
 * the setter or the stored values into the zint request.
 */
#include "label_editor/elements/one_dimensional/two_of_five.h"

#include "zint/zint_numbers.h"

#include <nlohmann/json.hpp>

// Does not finish the construction itself; each concrete class does so with its own type.
TwoOfFiveController::TwoOfFiveController(LabelEditorController *editor, const QString &uuid, int symbology)
    : Barcode1DController(editor, uuid), _symbology(symbology) {}

ZintRequest TwoOfFiveController::buildZintRequest() const {
  ZintRequest request = symbolRequest(_symbology);
  // With 1 zint works out the mod-10 digit and appends it; with 0 the data is encoded without one.
  request.option2 = _mod10Check ? 1 : 0;
  return request;
}

void TwoOfFiveController::updateMod10Check(bool check) {
  applyOption(true, [&] { _mod10Check = check; }, {.notify = false});
}

void TwoOfFiveController::writeSymbologyValues(nlohmann::ordered_json &values) const {
  values["mod10Check"] = _mod10Check;
}

void TwoOfFiveController::readSymbologyValues(const nlohmann::ordered_json &values) {
  // An entry without the key is read as having no check digit.
  _mod10Check = barcode_values::boolOr(values, "mod10Check", false);
}

CodeItfController::CodeItfController(LabelEditorController *editor, const QString &uuid)
    : TwoOfFiveController(editor, uuid, zint_numbers::Interleaved25) {
  finishConstruction<CodeItfController>(LabelWidgetType::itf);
}

Matrix25Controller::Matrix25Controller(LabelEditorController *editor, const QString &uuid)
    : TwoOfFiveController(editor, uuid, zint_numbers::Matrix25) {
  finishConstruction<Matrix25Controller>(LabelWidgetType::matrix25);
}
