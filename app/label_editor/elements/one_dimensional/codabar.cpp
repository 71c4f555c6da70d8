/*
 * Builds the Codabar encoding request by putting the chosen start and stop letters around the
 * data, and takes those letters out of the shown text unless they are asked for. The letters are
 * kept as indexes into one shared list and checked only when a request is built, so the setters
 * and the reading of stored values accept any integer. Each setter changes its field inside
 * applyOption, whose flags say whether to encode again and whether to notify.
 */
#include "label_editor/elements/one_dimensional/codabar.h"

#include "zint/zint_numbers.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace {

QString codabarLetter(const QStringList &options, int index, const char *which) {
  // QStringList::at needs a valid index, so the range is tested first; which only names the
  // failing end in the error text.
  if (index < 0 || index >= options.size())
    throw std::out_of_range(std::string("Codabar ") + which + " character " + std::to_string(index) +
                            " is not one of A, B, C, D (0 to 3)");
  return options.at(index);
}

}  // namespace

CodebarController::CodebarController(LabelEditorController *editor, const QString &uuid)
    : Barcode1DController(editor, uuid) {
  // Runs in the constructor of the concrete class, where virtual calls already reach the overrides
  // below.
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
  ZintRequest request = symbolRequest(zint_numbers::Codabar);
  // With start 0, stop 1 and data 12345678 the request holds A12345678B.
  request.data = codabarLetter(startCharOptions(), _startChar, "start") + request.data +
                 codabarLetter(stopCharOptions(), _stopChar, "stop");
  request.option2 = _mod16Check ? 2 : 0;
  return request;
}

QString CodebarController::displayHrtText() const {
  // The anchors limit the match to one letter at each end, in either case, so A123B gives two
  // matches and leaves 123.
  static const QRegularExpression letters(QStringLiteral("^[A-Da-d]|[A-Da-d]$"));
  return displayHrtTextStripped(letters, _showStartStopChar);
}

void CodebarController::updateStartChar(int index) {
  applyOption(true, [&] { _startChar = index; });
}

void CodebarController::updateStopChar(int index) {
  applyOption(true, [&] { _stopChar = index; });
}

void CodebarController::updateShowStartStopChar(bool show) {
  applyOption(true, [&] { _showStartStopChar = show; }, {.reencode = false});
}

void CodebarController::updateMod16Check(bool check) {
  applyOption(true, [&] { _mod16Check = check; }, {.notify = false});
}

void CodebarController::writeSymbologyValues(nlohmann::ordered_json &values) const {
  values["mod16Check"] = _mod16Check;
  values["showStartStopChar"] = _showStartStopChar;
  values["startChar"] = _startChar;
  values["stopChar"] = _stopChar;
}

void CodebarController::readSymbologyValues(const nlohmann::ordered_json &values) {
  // A key missing from the stored values falls back to no check, hidden letters and index 0, the
  // letter A.
  _mod16Check = barcode_values::boolOr(values, "mod16Check", false);
  _showStartStopChar = barcode_values::boolOr(values, "showStartStopChar", false);
  _startChar = barcode_values::intOr(values, "startChar", 0);
  _stopChar = barcode_values::intOr(values, "stopChar", 0);
}
