/*
 * Turns the settings of a PDF417 element into a zint request and the encoded result into the
 * element's size. Setters pass through changeSetting; buildZintRequest later reads the stored
 * numbers, and parseBarcodeResult sizes the box from the columns and rows that came back. The
 * stored numbers may lie outside the symbol's limits, since they are range-checked when a request
 * is built and not when they are set or restored.
 */
#include "label_editor/elements/two_dimensional/pdf417_code.h"

#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "label_editor/elements/one_dimensional/barcode1d_controller.h"
#include "zint/zint_numbers.h"

#include <nlohmann/json.hpp>

namespace {

// The numbers first..last as texts, after the "auto" text when given.
QStringList pdf417Numbers(int first, int last, const QString &autoText = {}) {
  // The automatic entry comes first and shifts the numbers by one: (0, 8, "auto") gives ten
  // entries with "0" at index 1. An empty autoText adds no entry, so the list then starts at
  // first.
  QStringList list;
  if (!autoText.isEmpty())
    list.append(autoText);
  for (int i = first; i <= last; ++i)
    list.append(QString::number(i));
  return list;
}

}  // namespace

PDF417Controller::PDF417Controller(LabelEditorController *editor, const QString &uuid)
    : Barcode2DController(editor, uuid) {
  // Looked up once per element, so its lists keep the language in use when it was made.
  const QString automatic = i18n::tr(QStringLiteral("auto"));
  _heightRatioOptions = pdf417Numbers(1, 5);
  _colsOptions = pdf417Numbers(1, 30, automatic);
  _rowsOptions = pdf417Numbers(3, 90, automatic);
  _secureLevelOptions = pdf417Numbers(0, 8, automatic);
  _xDimensionOptions = pdf417Numbers(1, 99);
  setXDimension(4);
  finishConstruction<PDF417Controller>(LabelWidgetType::pdf417);
}

void PDF417Controller::updateEncodingMode(int mode, bool undo) {
  // The closure refers to the parameter by reference, so it is valid only while this call runs;
  // changeSetting must not keep it. The same holds for the setters below.
  changeSetting(undo, [&] { _encodingMode = mode; });
}

void PDF417Controller::updateSecure(int level) {
  changeSetting(true, [&] { _secureLevel = level; });
}

void PDF417Controller::updateCols(int cols) {
  changeSetting(true, [&] { _cols = cols; });
}

void PDF417Controller::updateRows(int rows) {
  changeSetting(true, [&] { _rows = rows; });
}

void PDF417Controller::updateHeightRatio(double ratio) {
  changeSetting(true, [&] { _heightRatio = ratio; });
}

QString PDF417Controller::parameterLogLine() const {
  return QStringLiteral(
             "Generating PDF417 code with parameters: encodingMode=%1, secureLevel=%2, "
             "cols=%3, rows=%4, x_dimension=%5")
      .arg(_encodingMode)
      .arg(_secureLevel)
      .arg(_cols)
      .arg(_rows)
      .arg(xDimension());
}

ZintRequest PDF417Controller::buildZintRequest() const {
  sdk_func::debug(parameterLogLine());
  ZintRequest request;
  // Any mode other than 1 or 2 falls back to the standard symbol.
  request.symbology = _encodingMode == 1   ? zint_numbers::HibcPdf417
                      : _encodingMode == 2 ? zint_numbers::Pdf417Compact
                                           : zint_numbers::Pdf417;
  request.data = displayData();
  request.inputMode = zint_numbers::HeightPerRowMode;
  // The setting is one above the level so that 0 can mean automatic: 3 asks for level 2, 9 for
  // level 8. Here and for columns and rows, a value outside the range leaves the option at the
  // request's default.
  if (_secureLevel >= 1 && _secureLevel <= 9)
    request.option1 = _secureLevel - 1;
  if (_cols >= 1 && _cols <= 30)
    request.option2 = _cols;
  if (_rows >= 3 && _rows <= 90)
    request.option3 = _rows;
  request.height = _heightRatio;
  request.scale = xDimension();
  return request;
}

void PDF417Controller::parseBarcodeResult(const zint::BarcodeResult &result) {
  const double d = oneDot();
  // For 103 modules by 10 rows at ratio 3 and x-dimension 4, the least size is 103d by 10d and the
  // box becomes 412d by 120d.
  setLeastOffset({result.width * d, result.rows * d});
  if (fitToMobilePrintBox({result.width * d, result.rows * d * _heightRatio}))
    return;
  // Named with its class, the call bypasses overrides of updateDimensions; false keeps a
  // re-encoding out of the undo history.
  WidgetSpecificController::updateDimensions(xDimension() * result.width * d,
                                             xDimension() * result.rows * d * _heightRatio, false);
}

void PDF417Controller::writeKindValues(nlohmann::ordered_json &values) const {
  // These keys must match those in readKindValues, or a restored element silently keeps its
  // present setting instead of the stored one.
  values["encodingMode"] = _encodingMode;
  values["secureLevel"] = _secureLevel;
  values["cols"] = _cols;
  values["rows"] = _rows;
  values["height_ratio"] = _heightRatio;
}

void PDF417Controller::readKindValues(const nlohmann::ordered_json &values) {
  // A missing key keeps the present value.
  _encodingMode = barcode_values::intOr(values, "encodingMode", _encodingMode);
  _secureLevel = barcode_values::intOr(values, "secureLevel", _secureLevel);
  _cols = barcode_values::intOr(values, "cols", _cols);
  _rows = barcode_values::intOr(values, "rows", _rows);
  _heightRatio = barcode_values::doubleOr(values, "height_ratio", _heightRatio);
}

void PDF417Controller::fillKindFields(bool initial) {
  (void)initial;  // "auto" from the start
  // Only columns and rows have a text field of their own to refill.
  fillAutoField(_colsController, _cols, false);
  fillAutoField(_rowsController, _rows, false);
}
