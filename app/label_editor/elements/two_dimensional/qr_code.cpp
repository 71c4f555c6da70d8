/*
 * Encodes a QR element through zint for its picture and, where possible, as a printer-native line
 * for printing. Both paths read the same stored version, level and mask but number them
 * differently: zint wants levels from 1 and a scaled mask, the native line levels from 0 and 8 for
 * an automatic mask. A change to what a setting means must therefore be made in both
 * buildZintRequest and nativeParameters.
 */
#include "label_editor/elements/two_dimensional/qr_code.h"

#include "core/sdk_log.h"
#include "label_editor/elements/one_dimensional/barcode1d_controller.h"
#include "zint/zint_numbers.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

QRCodeController::QRCodeController(LabelEditorController *editor, const QString &uuid)
    : SquareCode2DController(editor, uuid) {
  finishConstruction<QRCodeController>(LabelWidgetType::qrCode);
}

void QRCodeController::updateEncodingMode(int mode, bool undo) {
  changeSetting(undo, [&] { _encodingMode = mode; });
}

void QRCodeController::updateVersionNumber(int version) {
  changeSetting(true, [&] { _versionNumber = version; });
}

void QRCodeController::updateCorrectLevel(int level) {
  changeSetting(true, [&] { _correctLevel = level; });
}

void QRCodeController::updateMaskPattern(int mask) {
  changeSetting(true, [&] { _maskPattern = mask; });
}

QString QRCodeController::parameterLogLine() const {
  return QStringLiteral(
             "Generating QR code with parameters: version=%1, correctLevel=%2, "
             "maskPattern=%3, x_dimension=%4 encodingMode=%5")
      .arg(_versionNumber)
      .arg(_correctLevel)
      .arg(_maskPattern)
      .arg(xDimension())
      .arg(_encodingMode);
}

ZintRequest QRCodeController::buildZintRequest() const {
  sdk_func::debug(parameterLogLine());
  ZintRequest request;
  // HIBC is a symbology of its own, while GS1 is the ordinary QR symbology with another input
  // mode. Unknown modes encode as standard.
  request.symbology = _encodingMode == 2 ? zint_numbers::HibcQr : zint_numbers::QrCode;
  request.data = displayData();
  request.inputMode = _encodingMode == 1 ? zint_numbers::Gs1Mode : zint_numbers::DataMode;
  // Stored levels 0..3 become 1..4; stray values are pulled to the nearest end, so 7 gives 4 and
  // -2 gives 1.
  request.option1 = std::clamp(_correctLevel + 1, 1, 4);
  if (_versionNumber >= 1 && _versionNumber <= 40)
    request.option2 = _versionNumber;
  // The stored mask is the panel's entry: 0 automatic, 1..8 for masks 0..7; zint
  // takes a forced mask m as (m + 1) * 256.
  if (_maskPattern >= 1 && _maskPattern <= 8)
    request.option3 = _maskPattern * 256;
  request.scale = xDimension();
  return request;
}

zint::BarcodeResult QRCodeController::generateBarcodeFromZint() {
  return runZintLogged(QStringLiteral("Error generating QR code with Zint"));
}

QString QRCodeController::nativeParameters() const {
  // A stored version the printer has no symbol for is left to the printer (0).
  const int version = _versionNumber >= 0 && _versionNumber <= 40 ? _versionNumber : 0;
  const int level = std::clamp(_correctLevel, 0, 3);
  // Automatic is 8, and entries 1..8 become 0..7. With version 0, module 4, level 1 and mask entry
  // 3 the line reads "0,0,o0,r4,m2,g1,s2".
  const int mask = _maskPattern == 0 ? 8 : std::clamp(_maskPattern - 1, 0, 7);
  return QStringLiteral("0,%1,o0,r%2,m2,g%3,s%4").arg(version).arg(printedModule()).arg(level).arg(mask);
}

QCoro::Task<QByteArray> QRCodeController::generateNativeCommand() {
  // GS1, HIBC and rotated symbols are sent as a picture instead.
  if (_encodingMode != 0 || !hasZeroRotationForNativeCommand())
    co_return co_await generateImageCommand();
  // Named locals live in this coroutine's frame until the await ends, so the task may refer to
  // them while suspended; temporaries would be gone after the statement that made it.
  const QString type = QStringLiteral("QR");
  const QString parameters = nativeParameters();
  auto task = buildNative2DCommand(type, parameters);
  co_return co_await std::move(task);
}

void QRCodeController::writeKindValues(nlohmann::ordered_json &values) const {
  values["encodingMode"] = _encodingMode;
  values["versionNumber"] = _versionNumber;
  values["correctLevel"] = _correctLevel;
  values["maskPattern"] = _maskPattern;
}

void QRCodeController::readKindValues(const nlohmann::ordered_json &values) {
  // A missing key resets its setting to 0 rather than keeping the present value, so an entry
  // without these keys restores a standard symbol with automatic version and mask and the lowest
  // level.
  _encodingMode = barcode_values::intOr(values, "encodingMode", 0);
  _versionNumber = barcode_values::intOr(values, "versionNumber", 0);
  _correctLevel = barcode_values::intOr(values, "correctLevel", 0);
  _maskPattern = barcode_values::intOr(values, "maskPattern", 0);
}

void QRCodeController::fillKindFields(bool initial) {
  fillAutoField(_versionTextController, _versionNumber, initial);
}
