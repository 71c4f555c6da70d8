/*
 * Holds the shared behaviour of the EAN/UPC kinds: the add-on is split from the data with a plus
 * sign, and the guard bar descent goes into the zint request. The five concrete classes differ
 * only in the symbology number, the widget type and, for UPC-A, the descent assumed for a stored
 * entry without one. The base constructor leaves finishConstruction to those classes, so it runs
 * once the concrete object's own constructor body is reached.
 */
#include "label_editor/elements/one_dimensional/ean_upc.h"

#include "zint/zint_numbers.h"

#include <nlohmann/json.hpp>

// missingGuardBarHeight is used only when stored values are read; the height field itself starts
// at 5.0.
EanUpcController::EanUpcController(LabelEditorController *editor, const QString &uuid, int symbology,
                                   double missingGuardBarHeight)
    : Barcode1DController(editor, uuid),
      _symbology(symbology),
      _missingGuardBarHeight(missingGuardBarHeight) {}

const QStringList &EanUpcController::guardBarHeightOptions() {
  // Built once on first use: 21 entries from 0.0 to 20.0, where the index equals the height in
  // modules.
  static const QStringList options = [] {
    QStringList list;
    for (int i = 0; i <= 20; ++i)
      list.append(QString::number(i) + QStringLiteral(".0"));
    return list;
  }();
  return options;
}

QString EanUpcController::splitAddOn(const QString &data, int addDigitSupplement) {
  if (addDigitSupplement != 2 && addDigitSupplement != 5)
    return data;
  // Data shorter than the add-on counts wholly as add-on: 1 with a two-digit add-on becomes +1.
  if (data.size() < addDigitSupplement)
    return QStringLiteral("+") + data;
  // With an add-on of 2, 1234567012 becomes 12345670+12; data of exactly two characters gets the
  // plus in front.
  return data.left(data.size() - addDigitSupplement) + QStringLiteral("+") + data.right(addDigitSupplement);
}

ZintRequest EanUpcController::buildZintRequest() const {
  ZintRequest request = symbolRequest(_symbology);
  // zint takes the plus sign as the separator between the main symbol and its add-on.
  request.data = splitAddOn(request.data, _addDigitSupplement);
  request.inputMode = zint_numbers::DataMode;
  // The flags are separate bits, so adding them combines them; the assignment replaces the output
  // options set by symbolRequest.
  request.outputOptions = zint_numbers::NoQuietZones + zint_numbers::EanUpcGuardWhitespace;
  request.guardDescent = _guardBarHeight;
  return request;
}

void EanUpcController::updateGuardBarHeight(double modules) {
  applyOption(true, [&] { _guardBarHeight = modules; });
}

void EanUpcController::updateAddDigitSupplement(int digits, bool undo) {
  applyOption(undo, [&] { _addDigitSupplement = digits; });
}

void EanUpcController::fillSymbologyFields() {
  // Copies the stored height into the panel's text model, which does not follow the field by
  // itself.
  _guardBarDescent.setText(formatValue(_guardBarHeight));
}

void EanUpcController::writeSymbologyValues(nlohmann::ordered_json &values) const {
  values["addDigitSupplement"] = _addDigitSupplement;
  values["guardBarHeight"] = _guardBarHeight;
}

void EanUpcController::readSymbologyValues(const nlohmann::ordered_json &values) {
  _addDigitSupplement = barcode_values::intOr(values, "addDigitSupplement", 0);
  // The fallback is the constructor's value, 0.0 for UPC-A and 5.0 for the other four kinds.
  _guardBarHeight = barcode_values::doubleOr(values, "guardBarHeight", _missingGuardBarHeight);
}

CodeEan8Controller::CodeEan8Controller(LabelEditorController *editor, const QString &uuid)
    : EanUpcController(editor, uuid, zint_numbers::Ean8) {
  finishConstruction<CodeEan8Controller>(LabelWidgetType::ean8);
}

CodeEan13Controller::CodeEan13Controller(LabelEditorController *editor, const QString &uuid)
    : EanUpcController(editor, uuid, zint_numbers::Ean13) {
  finishConstruction<CodeEan13Controller>(LabelWidgetType::ean13);
}

// The 0.0 applies to stored entries without a height.
CodeUpcAController::CodeUpcAController(LabelEditorController *editor, const QString &uuid)
    : EanUpcController(editor, uuid, zint_numbers::UpcA, 0.0) {
  finishConstruction<CodeUpcAController>(LabelWidgetType::upca);
}

CodeUpcEController::CodeUpcEController(LabelEditorController *editor, const QString &uuid)
    : EanUpcController(editor, uuid, zint_numbers::UpcE) {
  finishConstruction<CodeUpcEController>(LabelWidgetType::upce);
}

ISBNController::ISBNController(LabelEditorController *editor, const QString &uuid)
    : EanUpcController(editor, uuid, zint_numbers::Isbn) {
  finishConstruction<ISBNController>(LabelWidgetType::isbn);
}
