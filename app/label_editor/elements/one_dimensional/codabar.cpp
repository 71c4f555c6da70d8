#include "label_editor/elements/one_dimensional/codabar.h"

#include "zint/zint_numbers.h"

#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace {

QString codabarLetter(const QStringList &options, int index, const char *which) {
  if (index < 0 || index >= options.size())
    throw std::out_of_range(std::string("Codabar ") + which + " character " + std::to_string(index) +
                            " is not one of A, B, C, D (0 to 3)");
  return options.at(index);
}

}  // namespace

CodebarController::CodebarController(LabelEditorController *editor, const QString &uuid)
    : Barcode1DController(editor, uuid) {
  finishConstruction<CodebarController>(LabelWidgetType::codabar);
}

const QStringList &CodebarController::startCharOptions() {
  static const QStringList options{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                   QStringLiteral("D")};
  return options;
}

const QStringList &CodebarController::stopCharOptions() {
  return startCharOptions();
}

ZintRequest CodebarController::buildZintRequest() const {
  ZintRequest request;
  request.symbology = zint_numbers::Codabar;
  request.data = codabarLetter(startCharOptions(), _startChar, "start") + displayData() +
                 codabarLetter(stopCharOptions(), _stopChar, "stop");
  request.showText = true;
  request.option2 = _mod16Check ? 2 : 0;
  return request;
}

QString CodebarController::displayHrtText() const {
  QString text = Barcode1DController::displayHrtText();
  if (!_showStartStopChar) {
    static const QRegularExpression letters(QStringLiteral("^[A-Da-d]|[A-Da-d]$"));
    text.remove(letters);
  }
  return text;
}

void CodebarController::writeSymbologyValues(nlohmann::ordered_json &values) const {
  values["mod16Check"] = _mod16Check;
  values["showStartStopChar"] = _showStartStopChar;
  values["startChar"] = _startChar;
  values["stopChar"] = _stopChar;
}

void CodebarController::readSymbologyValues(const nlohmann::ordered_json &values) {
  _mod16Check = barcode_values::boolOr(values, "mod16Check", false);
  _showStartStopChar = barcode_values::boolOr(values, "showStartStopChar", false);
  _startChar = barcode_values::intOr(values, "startChar", 0);
  _stopChar = barcode_values::intOr(values, "stopChar", 0);
}
