/*
 * Holds the Han Xin settings and turns them into a zint request, while encoding, square sizing and
 * dragging come from the shared base classes. A changed setting is stored through changeSetting,
 * which then encodes again from a newly built request.
 */
#include "label_editor/elements/two_dimensional/hanxin_code.h"

#include "core/sdk_log.h"
#include "label_editor/elements/one_dimensional/barcode1d_controller.h"
#include "zint/zint_numbers.h"

#include <nlohmann/json.hpp>

HanxinCodeController::HanxinCodeController(LabelEditorController *editor, const QString &uuid)
    : SquareCode2DController(editor, uuid) {
  finishConstruction<HanxinCodeController>(LabelWidgetType::hanxinCode);
}

void HanxinCodeController::updateVersionNumber(int version) {
  changeSetting(true, [&] { _versionNumber = version; });
}

void HanxinCodeController::updateCorrectLevel(int level) {
  changeSetting(true, [&] { _correctLevel = level; });
}

void HanxinCodeController::updateMaskPattern(int mask) {
  changeSetting(true, [&] { _maskPattern = mask; });
}

QString HanxinCodeController::parameterLogLine() const {
  return QStringLiteral(
             "Generating Han Xin code with parameters: version=%1, correctLevel=%2, "
             "maskPattern=%3, x_dimension=%4")
      .arg(_versionNumber)
      .arg(_correctLevel)
      .arg(_maskPattern)
      .arg(xDimension());
}

// Values outside their range are not passed on, so the request keeps its defaults for them. Each
// call also writes a debug line, even when the request is built for something other than drawing.
ZintRequest HanxinCodeController::buildZintRequest() const {
  sdk_func::debug(parameterLogLine());
  ZintRequest request;
  request.symbology = zint_numbers::HanXin;
  request.data = displayData();
  if (_correctLevel >= 1 && _correctLevel <= 4)
    request.option1 = _correctLevel;
  if (_versionNumber >= 1 && _versionNumber <= 84)
    request.option2 = _versionNumber;
  // The mask goes into the option in steps of 256, shifted by one so that mask 0 differs from no
  // choice: 0 gives 256, 3 gives 1024, and -1 leaves the option alone.
  if (_maskPattern >= 0 && _maskPattern <= 3)
    request.option3 = (_maskPattern + 1) * 256;
  request.scale = xDimension();
  return request;
}

zint::BarcodeResult HanxinCodeController::generateBarcodeFromZint() {
  return runZintLogged(QStringLiteral("Error generating Han Xin code with Zint"));
}

void HanxinCodeController::writeKindValues(nlohmann::ordered_json &values) const {
  values["versionNumber"] = _versionNumber;
  values["correctLevel"] = _correctLevel;
  values["maskPattern"] = _maskPattern;
}

// The mask falls back to -1, not 0, because 0 is a real mask; for version and level 0 already
// means no choice.
void HanxinCodeController::readKindValues(const nlohmann::ordered_json &values) {
  _versionNumber = barcode_values::intOr(values, "versionNumber", 0);
  _correctLevel = barcode_values::intOr(values, "correctLevel", 0);
  _maskPattern = barcode_values::intOr(values, "maskPattern", -1);
}

void HanxinCodeController::fillKindFields(bool initial) {
  fillAutoField(_versionTextController, _versionNumber, initial);
}
