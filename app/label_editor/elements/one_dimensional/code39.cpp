/*
 * Encodes Code 39 through zint and also prepares it for the printer's own barcode, falling back to
 * a graphic when the mod 43 check is on. The printer path has a stricter view of the data:
 * code39PrinterData gives either the upper-case form or nothing, and printerLineData passes that
 * answer on. The two options live in plain fields that the setters, the request and the stored
 * values share.
 */
#include "label_editor/elements/one_dimensional/code39.h"

#include "zint/zint_numbers.h"

#include <nlohmann/json.hpp>

#include <algorithm>

Code39Controller::Code39Controller(LabelEditorController *editor, const QString &uuid)
    : Barcode1DController(editor, uuid) {
  finishConstruction<Code39Controller>(LabelWidgetType::code39);
}

ZintRequest Code39Controller::buildZintRequest() const {
  ZintRequest request = symbolRequest(zint_numbers::Code39);
  request.option2 = _mod43Check ? 1 : 0;
  return request;
}

QString Code39Controller::displayHrtText() const {
  // Only an asterisk at the very start or end matches, so *AB* is reduced to AB.
  static const QRegularExpression asterisks(QStringLiteral("^\\*|\\*$"));
  return displayHrtTextStripped(asterisks, _showStartStopChar);
}

std::optional<QString> code39PrinterData(const QString &data) {
  // The asterisk is left out of the set, so data that contains one is refused here.
  static const QString set = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");
  // The symbol holds lower case as upper case (zint's text shows it so); the printer
  // is sent that form, so its line and the text agree.
  QString upper = data;
  // Only a to z are shifted, so ab-1 becomes AB-1; any other letter stays as it is and then fails
  // the set test.
  for (QChar &c : upper) {
    if (c >= u'a' && c <= u'z')
      c = QChar(c.unicode() - u'a' + u'A');
  }
  // all_of is true for an empty range, so empty data has to be refused by its own test.
  if (upper.isEmpty() || !std::all_of(upper.begin(), upper.end(), [](QChar c) { return set.contains(c); }))
    return std::nullopt;
  return upper;
}

std::optional<QString> Code39Controller::printerLineData() const {
  return code39PrinterData(displayData());
}

QCoro::Task<QByteArray> Code39Controller::generateNativeCommand() {
  if (_mod43Check)
    co_return co_await generateImageCommand();
  // The cast drops the fraction: a module of 3 with a ratio of 2.5 gives 7.5, hence a wide bar of
  // 7.
  const int wide = static_cast<int>(printedModule() * ratio());
  auto task = buildNative1DCommand(QStringLiteral("3"), printedModule(), wide);
  co_return co_await std::move(task);
}

void Code39Controller::updateMod43Check(bool check) {
  applyOption(true, [&] { _mod43Check = check; });
}

void Code39Controller::updateShowStartStopChar(bool show) {
  applyOption(true, [&] { _showStartStopChar = show; }, {.reencode = false});
}

void Code39Controller::writeSymbologyValues(nlohmann::ordered_json &values) const {
  values["mod43Check"] = _mod43Check;
  values["showStartStopChar"] = _showStartStopChar;
}

void Code39Controller::readSymbologyValues(const nlohmann::ordered_json &values) {
  _mod43Check = barcode_values::boolOr(values, "mod43Check", false);
  _showStartStopChar = barcode_values::boolOr(values, "showStartStopChar", false);
}
