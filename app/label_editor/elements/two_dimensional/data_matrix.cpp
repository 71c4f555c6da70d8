/*
 * Turns Data Matrix settings into a zint request, sizes the element from the resulting symbol and
 * chooses between the printer's own command and a graphic. The setters pass through changeSetting,
 * which takes the snapshot, stores the value and encodes again. Rows and columns are sized
 * separately because the symbol may be rectangular. The same settings decide whether native
 * printing is possible, so a new setting has to be considered in the request, in nativeAllowed and
 * in both stored-value methods.
 */
#include "label_editor/elements/two_dimensional/data_matrix.h"

#include "i18n/app_localization.h"
#include "label_editor/elements/one_dimensional/barcode1d_controller.h"
#include "zint/zint_numbers.h"

#include <nlohmann/json.hpp>

#include <utility>

DataMatrixController::DataMatrixController(LabelEditorController *editor, const QString &uuid)
    : Barcode2DController(editor, uuid) {
  // With "auto" at index 0, an option's index equals its version number.
  _versionOptions = QStringList{i18n::tr(QStringLiteral("auto"))} + sizeTexts();
  setXDimension(12);
  finishConstruction<DataMatrixController>(LabelWidgetType::dataMatrix);
}

// Built once, on first use. A text's position gives its number, so the table must keep zint's
// order: index 30 becomes "8 * 48 DMRE(31)".
const QStringList &DataMatrixController::sizeTexts() {
  // rows x columns of zint's size numbers 1..48: 24 square sizes, 6 rectangular ones,
  // then the rectangular extension sizes.
  static const QStringList texts = [] {
    struct Size {
      int rows;
      int columns;
    };
    static constexpr Size sizes[] = {
        {10, 10}, {12, 12}, {14, 14}, {16, 16}, {18, 18},   {20, 20},   {22, 22},   {24, 24},
        {26, 26}, {32, 32}, {36, 36}, {40, 40}, {44, 44},   {48, 48},   {52, 52},   {64, 64},
        {72, 72}, {80, 80}, {88, 88}, {96, 96}, {104, 104}, {120, 120}, {132, 132}, {144, 144},
        {8, 18},  {8, 32},  {12, 26}, {12, 36}, {16, 36},   {16, 48},   {8, 48},    {8, 64},
        {8, 80},  {8, 96},  {8, 120}, {8, 144}, {12, 64},   {12, 88},   {16, 64},   {20, 36},
        {20, 44}, {20, 64}, {22, 48}, {24, 48}, {24, 64},   {26, 40},   {26, 48},   {26, 64}};
    QStringList list;
    for (int i = 0; i < 48; ++i) {
      const QString extension = i >= 30 ? QStringLiteral(" DMRE") : QString();
      list.append(
          QStringLiteral("%1 * %2%3(%4)").arg(sizes[i].rows).arg(sizes[i].columns).arg(extension).arg(i + 1));
    }
    return list;
  }();
  return texts;
}

void DataMatrixController::updateEncodingMode(int mode, bool undo) {
  changeSetting(undo, [&] { _encodingMode = mode; });
}

void DataMatrixController::updateVersionNumber(int version) {
  changeSetting(true, [&] { _versionNumber = version; });
}

void DataMatrixController::updateForceSquare(bool on) {
  changeSetting(true, [&] { _forceSquare = on; });
}

void DataMatrixController::updateDmre(bool on) {
  changeSetting(true, [&] { _enableDmre = on; });
}

ZintRequest DataMatrixController::buildZintRequest() const {
  ZintRequest request;
  // Mode 2 changes the symbology, mode 1 only the input mode; other values encode as plain Data
  // Matrix.
  request.symbology = _encodingMode == 2 ? zint_numbers::HibcDataMatrix : zint_numbers::DataMatrix;
  request.data = displayData();
  request.inputMode = _encodingMode == 1 ? zint_numbers::Gs1Mode : zint_numbers::DataMode;
  if (_versionNumber >= 1 && _versionNumber <= 48)
    request.option2 = _versionNumber;
  // Both switches count only on automatic size, and square wins when both are on. A fixed size
  // such as 25 (8 * 18) ignores them.
  if (_versionNumber == 0 && _forceSquare)
    request.option3 = zint_numbers::DmSquare;
  else if (_versionNumber == 0 && _enableDmre)
    request.option3 = zint_numbers::DmDmre;
  request.scale = xDimension();
  return request;
}

void DataMatrixController::parseBarcodeResult(const zint::BarcodeResult &result) {
  const double d = oneDot();
  // Set before the possible early return, because corner dragging counts modules in these steps.
  setLeastOffset({result.width * d, result.rows * d});
  if (fitToRecordBox({result.width * d, result.rows * d}))
    return;
  // A 16 * 48 symbol at module size 12 becomes 576 dots wide and 192 high, converted to canvas
  // units by d.
  WidgetSpecificController::updateDimensions(xDimension() * result.width * d, xDimension() * result.rows * d,
                                             false);
}

// Extension sizes rule out the native line even with square on, although the request then ignores
// them.
bool DataMatrixController::nativeAllowed() const {
  return _forceSquare && _encodingMode == 0 && _versionNumber == 0 && !_enableDmre &&
         hasZeroRotationForNativeCommand();
}

QCoro::Task<QByteArray> DataMatrixController::generateNativeCommand() {
  if (!nativeAllowed())
    co_return co_await generateImageCommand();
  const QString type = QStringLiteral("DX");
  // Uses the module size fitted to the present record: a designed 12 reduced to 9 prints as m9.
  const QString parameters = QStringLiteral("0,0,o0,m%1").arg(printedModule());
  // The callee takes both strings by reference, so they are locals that live until the awaited
  // task ends.
  auto task = buildNative2DCommand(type, parameters);
  co_return co_await std::move(task);
}

void DataMatrixController::writeKindValues(nlohmann::ordered_json &values) const {
  values["encodingMode"] = _encodingMode;
  values["versionNumber"] = _versionNumber;
  values["forceSquare"] = _forceSquare;
  values["enableDmre"] = _enableDmre;
}

// The keys must stay the same as in writeKindValues. An entry without "forceSquare" therefore also
// prints as a graphic, since nativeAllowed requires it.
void DataMatrixController::readKindValues(const nlohmann::ordered_json &values) {
  _encodingMode = barcode_values::intOr(values, "encodingMode", 0);
  _versionNumber = barcode_values::intOr(values, "versionNumber", 0);
  // An entry without the keys restores as off, while a new element starts square only.
  _forceSquare = barcode_values::boolOr(values, "forceSquare", false);
  _enableDmre = barcode_values::boolOr(values, "enableDmre", false);
}

void DataMatrixController::fillKindFields(bool initial) {
  fillAutoField(_versionTextController, _versionNumber, initial);
}
