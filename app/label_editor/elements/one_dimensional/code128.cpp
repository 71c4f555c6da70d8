#include "label_editor/elements/one_dimensional/code128.h"

#include "zint/zint_numbers.h"

#include <nlohmann/json.hpp>

#include <algorithm>

Code128Controller::Code128Controller(LabelEditorController *editor, const QString &uuid)
    : Barcode1DController(editor, uuid) {
  finishConstruction<Code128Controller>(LabelWidgetType::code128);
}

ZintRequest Code128Controller::buildZintRequest() const {
  ZintRequest request = symbolRequest(_encodingMode == 1   ? zint_numbers::Gs1_128
                                      : _encodingMode == 2 ? zint_numbers::Hibc128
                                                           : zint_numbers::Code128);
  QString data = request.data;
  // zint reads the code-set escapes for plain Code 128 only (with GS1-128 and HIBC it
  // would encode them as data), so the set is forced in plain mode alone. While
  // escapes are read, the user's own "\^" is written in its literal form "\^^".
  const bool escapes = _encodingMode == 0 && _codeSetMode != 0;
  int inputMode = escapes ? zint_numbers::ExtraEscapeMode : 0;
  // Plain Code 128 holds ISO 8859-1: zint converts the UTF-8 data to it (and refuses a
  // character outside it), so the symbol and its text hold what was typed. GS1-128 and
  // HIBC take ASCII alone and refuse anything else by themselves.
  if (_encodingMode == 0)
    inputMode += zint_numbers::UnicodeMode;
  if (_gs1ParensMode && _encodingMode == 1)
    inputMode += zint_numbers::Gs1ParensMode;
  if (escapes) {
    data.replace(QStringLiteral("\\^"), QStringLiteral("\\^^"));
    if (_codeSetMode >= 1 && _codeSetMode <= 3)
      data.prepend(QStringLiteral("\\^") + QChar(u'A' + (_codeSetMode - 1)));
  }
  request.inputMode = inputMode;
  request.data = data;
  return request;
}

bool code128PrinterTypeHolds(const QString &type, const QString &data) {
  if (data.isEmpty())
    return false;
  if (type == QLatin1String("1C")) {
    // Set C holds digit pairs only.
    return data.size() % 2 == 0 &&
           std::all_of(data.begin(), data.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
  }
  // Set A has no lower case; B and the printer's own choice of sets take printable
  // ASCII. Nothing beyond ASCII: the printer has no extended (FNC4) characters.
  const char16_t last = type == QLatin1String("1A") ? 0x5F : 0x7E;
  return std::all_of(data.begin(), data.end(), [last](QChar c) { return c >= u' ' && c.unicode() <= last; });
}

QString Code128Controller::printerTypeText() const {
  static const QStringList types{QStringLiteral("1"), QStringLiteral("1A"), QStringLiteral("1B"),
                                 QStringLiteral("1C")};
  return types.at(std::clamp(_codeSetMode, 0, 3));
}

std::optional<QString> Code128Controller::printerLineData() const {
  const QString data = displayData();
  if (!code128PrinterTypeHolds(printerTypeText(), data))
    return std::nullopt;
  return data;
}

QCoro::Task<QByteArray> Code128Controller::generateNativeCommand() {
  if (_encodingMode != 0)
    co_return co_await generateImageCommand();
  const QString type = printerTypeText();
  auto task = buildNative1DCommand(type, printedModule(), 3 * printedModule());
  co_return co_await std::move(task);
}

void Code128Controller::updateEncodingMode(int mode, bool undo) {
  applyOption(undo, [&] { _encodingMode = mode; });
}

void Code128Controller::updateCodeSetMode(int index) {
  applyOption(true, [&] { _codeSetMode = index; });
}

void Code128Controller::updateGs1ParensMode(bool on) {
  applyOption(true, [&] { _gs1ParensMode = on; });
}

void Code128Controller::writeSymbologyValues(nlohmann::ordered_json &values) const {
  values["encodingMode"] = _encodingMode;
  values["gs1ParensMode"] = _gs1ParensMode;
  values["codeSetMode"] = _codeSetMode;
}

void Code128Controller::readSymbologyValues(const nlohmann::ordered_json &values) {
  _encodingMode = barcode_values::intOr(values, "encodingMode", 0);
  _gs1ParensMode = barcode_values::boolOr(values, "gs1ParensMode", false);
  _codeSetMode = barcode_values::intOr(values, "codeSetMode", 0);
}
