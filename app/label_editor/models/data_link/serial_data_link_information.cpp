#include "label_editor/models/data_link/serial_data_link_information.h"

#include "core/sdk_log.h"
#include "label_editor/models/data_link/serial_digits.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <optional>
#include <stdexcept>

namespace serial_link {

QString defaultCustomSerialChars() {
  return QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

QString characterSet(SerialDataType type, bool upperCase, const QString &customSerialChars) {
  switch (type) {
    case SerialDataType::number:
      return QStringLiteral("0123456789");
    case SerialDataType::letter:
      return upperCase ? QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")
                       : QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    case SerialDataType::numberAndLetter:
      return upperCase ? QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ")
                       : QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz");
    case SerialDataType::hex:
      return upperCase ? QStringLiteral("0123456789ABCDEF") : QStringLiteral("0123456789abcdef");
    case SerialDataType::user_defined:
      break;
  }
  return customSerialChars;
}

QStringList serialDataTypeKeys() {
  return {QStringLiteral("number"), QStringLiteral("letter"), QStringLiteral("numberAndLetter"),
          QStringLiteral("hex"), QStringLiteral("userDefinedSequence")};
}

QStringList stepModeKeys() {
  return {QStringLiteral("increment"), QStringLiteral("decrement")};
}

QStringList serialActionKeys() {
  return {QStringLiteral("printANewLabel")};
}

}  // namespace serial_link

namespace {

int serialStoredStep(const nlohmann::ordered_json &map) {
  const auto it = map.find("step");
  if (it == map.end() || it->is_null())
    return 1;
  if (!it->is_number_integer())
    throw std::invalid_argument("\"step\" is not an integer");
  const long long value = it->get<long long>();
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    throw std::invalid_argument("\"step\" is out of range");
  return int(value);
}

// The text as a number in the set, or none when a character lies outside it (the
// reset then does not apply); a failure of the reading itself is logged for debugging.
std::optional<SerialDigits> serialReadInSet(const QString &text, const QString &set) {
  for (const QChar c : text)
    if (!set.contains(c))
      return std::nullopt;
  try {
    return SerialDigits::read(text, set);
  } catch (const std::exception &error) {
    sdk_func::debug(QStringLiteral("字符集进制换算失败（chars=\"") + text + QStringLiteral("\"）: ") +
                    QString::fromUtf8(error.what()));
    return std::nullopt;
  }
}

}  // namespace

SerialDataLinkInformation::SerialDataLinkInformation()
    : LinkInformation(LinkerType::Serial),
      _customSerialChars(serial_link::defaultCustomSerialChars()),
      _stepTextController(QStringLiteral("1")),
      _serialDataTextController(_serialData) {
  updateSerialCharsDisplay();
}

void SerialDataLinkInformation::showFields() {
  _serialDataTextController.setText(_serialData);
  _stepTextController.setText(QString::number(_step));
  _resetThresholdTextController.setText(_resetThreshold);
  _resetValueTextController.setText(_resetValue);
  updateSerialCharsDisplay();
}

void SerialDataLinkInformation::updateSerialCharsDisplay() {
  _serialCharsTextController.setText(
      serial_link::characterSet(_serialDataType, _isUpperCase, _customSerialChars));
}

void SerialDataLinkInformation::changeSerialData(const QString &text) {
  _serialData = text;
  _serialDataTextController.setText(text);
  notifyListeners();
}

void SerialDataLinkInformation::changeStep(int step) {
  _step = step;
  _stepTextController.setText(QString::number(step));
  notifyListeners();
}

void SerialDataLinkInformation::changeStepModeByNum(int n) {
  if (n == 0)
    _stepMode = StepMode::increment;
  else if (n == 1)
    _stepMode = StepMode::decrement;
}

void SerialDataLinkInformation::changeSerialDataTypeByNum(int n) {
  if (n >= 0 && n < serial_link::serialDataTypeCount)
    _serialDataType = static_cast<SerialDataType>(n);
  updateSerialCharsDisplay();
  notifyListeners();
}

void SerialDataLinkInformation::changeUpperCase(bool on) {
  _isUpperCase = on;
  updateSerialCharsDisplay();
  notifyListeners();
}

void SerialDataLinkInformation::changeCustomSerialChars(const QString &text) {
  _customSerialChars = text;
  _serialCharsTextController.setText(text);
  notifyListeners();
}

void SerialDataLinkInformation::changeEnableReset(bool on) {
  _enableReset = on;
  notifyListeners();
}

void SerialDataLinkInformation::changeResetThreshold(const QString &text) {
  _resetThreshold = text;
  _resetThresholdTextController.setText(text);
  notifyListeners();
}

void SerialDataLinkInformation::changeResetValue(const QString &text) {
  _resetValue = text;
  _resetValueTextController.setText(text);
  notifyListeners();
}

void SerialDataLinkInformation::changeSerialAction(SerialAction action) {
  _serialAction = action;
  notifyListeners();
}

QString SerialDataLinkInformation::getLinkData(int pageIndex) const {
  if (!isLinked())
    return {};
  return valueOfRecord(pageIndex);
}

void SerialDataLinkInformation::resetPageIndex(int pageIndex) {
  if (isLinked())
    changeSerialData(valueOfRecord(pageIndex));
  notifyListeners();
}

QString SerialDataLinkInformation::valueOfRecord(int n) const {
  return computeValueOfRecord(n);
}

QString SerialDataLinkInformation::computeValueOfRecord(int n) const {
  const QString set = _serialCharsTextController.text();
  if (set.isEmpty())
    return _serialData;
  qsizetype start = _serialData.size();
  while (start > 0 && set.contains(_serialData.at(start - 1)))
    --start;
  const qsizetype width = _serialData.size() - start;
  if (width == 0)
    return _serialData;
  try {
    const SerialDigits value = SerialDigits::read(_serialData.mid(start), set);
    const int64_t k = int64_t(n) * int64_t(_step) * (_stepMode == StepMode::increment ? 1 : -1);

    std::optional<SerialDigits> threshold;
    std::optional<SerialDigits> resetTo;
    if (_enableReset && !_resetThreshold.isEmpty() && !_resetValue.isEmpty()) {
      threshold = serialReadInSet(_resetThreshold, set);
      resetTo = serialReadInSet(_resetValue, set);
    }
    SerialDigits d(value.base());
    if (threshold && resetTo) {
      const SerialDigits &base = SerialDigits::compare(value, *threshold) > 0 ? *resetTo : value;
      d = base.plusClamped(k);
      // One wrap only: a value past the threshold by more than the span from the reset
      // value to the threshold stays where the single wrap puts it.
      if (SerialDigits::compare(d, *threshold) > 0)
        d = SerialDigits::add(*resetTo, SerialDigits::subtract(d, *threshold).plusClamped(-1));
    } else {
      d = value.plusClamped(k);
    }

    QString digits = d.write(set);
    if (digits.size() < width)
      digits.prepend(QString(width - digits.size(), set.at(0)));
    else if (digits.size() > width &&
             !(_serialDataType == SerialDataType::number && _stepMode == StepMode::increment))
      digits = digits.right(width);
    return _serialData.left(start) + digits;
  } catch (const std::exception &error) {
    sdk_func::warning(QStringLiteral("序列号计算失败，第 ") + QString::number(n) +
                      QStringLiteral(" 页退回基准值「") + _serialData + QStringLiteral("」: ") +
                      QString::fromUtf8(error.what()));
    return _serialData;
  }
}

std::shared_ptr<SerialDataLinkInformation> SerialDataLinkInformation::fromJson(
    const nlohmann::ordered_json &map) {
  auto link = std::make_shared<SerialDataLinkInformation>();
  link->readCommonJson(map);
  link->_serialData = link_json::stringOr(map, "serialData", QStringLiteral("12345678"));
  link->_step = serialStoredStep(map);
  if (const auto mode = link_json::storedIndex(map, "stepMode", serial_link::stepModeCount, true))
    link->_stepMode = static_cast<StepMode>(*mode);
  if (const auto type = link_json::storedIndex(map, "serialDataType", serial_link::serialDataTypeCount, true))
    link->_serialDataType = static_cast<SerialDataType>(*type);
  if (const auto action = link_json::storedIndex(map, "serialAction", serial_link::serialActionCount, true))
    link->_serialAction = static_cast<SerialAction>(*action);
  link->_customSerialChars =
      link_json::stringOr(map, "customSerialChars", serial_link::defaultCustomSerialChars());
  link->_isUpperCase = link_json::boolOr(map, "isUpperCase", true);
  link->_enableReset = link_json::boolOr(map, "enableReset", false);
  link->_resetThreshold = link_json::stringOr(map, "resetThreshold", QString());
  link->_resetValue = link_json::stringOr(map, "resetValue", QString());
  link->showFields();
  return link;
}

nlohmann::ordered_json SerialDataLinkInformation::toJson() const {
  nlohmann::ordered_json map = LinkInformation::toJson();
  map["serialData"] = _serialData.toStdString();
  map["step"] = _step;
  map["stepMode"] = static_cast<int>(_stepMode);
  map["serialDataType"] = static_cast<int>(_serialDataType);
  map["serialAction"] = static_cast<int>(_serialAction);
  map["customSerialChars"] = _customSerialChars.toStdString();
  map["isUpperCase"] = _isUpperCase;
  map["enableReset"] = _enableReset;
  map["resetThreshold"] = _resetThreshold.toStdString();
  map["resetValue"] = _resetValue.toStdString();
  return map;
}

void SerialDataLinkInformation::copyDataFrom(const LinkInformation &other) {
  LinkInformation::copyDataFrom(other);
  const auto *serial = qobject_cast<const SerialDataLinkInformation *>(&other);
  if (!serial)
    return;
  _serialData = serial->_serialData;
  _step = serial->_step;
  _stepMode = serial->_stepMode;
  _serialDataType = serial->_serialDataType;
  _serialAction = serial->_serialAction;
  _customSerialChars = serial->_customSerialChars;
  _isUpperCase = serial->_isUpperCase;
  _enableReset = serial->_enableReset;
  _resetThreshold = serial->_resetThreshold;
  _resetValue = serial->_resetValue;
  showFields();
}
