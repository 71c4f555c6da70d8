/*
 * Works out a serial's text for a given page and converts its settings to and from a JSON map.
 * getDisplayData splits serialData into a fixed prefix and a trailing counter, moves the counter
 * by page times step in the base of characterSet, applies the reset rule where resetValidation
 * lets it, and has serialCounterText fit the result to the counter's width. Each page is computed
 * from the stored start value and nothing is updated, so pages can be asked for in any order.
 */
#include "mobile_label_editor/data/mobile_serial_linker.h"

#include "label_editor/models/data_link/serial_digits.h"
#include "mobile_label_editor/data/mobile_linker_fields.h"
#include "mobile_label_editor/mobile_json_read.h"

#include <nlohmann/json.hpp>

#include <exception>

namespace {
using Json = nlohmann::ordered_json;

// The counter's text at width: padded with the set's first character, cut to its last
// width characters unless it may grow.
QString serialCounterText(const SerialDigits &value, const QString &set, int width, bool grow) {
  // Padding below takes the set's first character, which an empty set does not have.
  if (set.isEmpty()) {
    return {};
  }
  QString text = value.write(set);
  if (text.size() < width) {
    // The first character is the zero digit, so padding keeps the value: 12 at width 4 gives 0012,
    // and B among letters gives AAAB.
    text.prepend(QString(width - text.size(), set.front()));
  } else if (text.size() > width && !grow) {
    text = text.right(width);
  }
  return text;
}
}  // namespace

QString MobileSerialLinker::characterSet() const {
  switch (serialDataType) {
    case 1:
      return isUpperCase ? QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")
                         : QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    case 2:
      return isUpperCase ? QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ")
                         : QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz");
    case 3:
      return isUpperCase ? QStringLiteral("0123456789ABCDEF") : QStringLiteral("0123456789abcdef");
    case 4:
      return customSerialChars;
    default:
      return QStringLiteral("0123456789");
  }
}

MobileSerialResetValidation MobileSerialLinker::resetValidation() const {
  // The reset rule exists only for counting up; counting down ignores the threshold.
  if (!enableReset || stepMode != 0) {
    return MobileSerialResetValidation::inactive;
  }
  if (resetThreshold.isEmpty() || resetValue.isEmpty()) {
    return MobileSerialResetValidation::incomplete;
  }
  const QString set = characterSet();
  if (set.isEmpty()) {
    return MobileSerialResetValidation::invalidCharacters;
  }
  // Both texts are parsed as a trial: a read that throws is reported as invalidCharacters.
  try {
    const auto threshold = SerialDigits::read(resetThreshold, set);
    const auto reset = SerialDigits::read(resetValue, set);
    return SerialDigits::compare(reset, threshold) > 0 ? MobileSerialResetValidation::resetValueAboveThreshold
                                                       : MobileSerialResetValidation::valid;
  } catch (const std::exception &) {
    return MobileSerialResetValidation::invalidCharacters;
  }
}

QString MobileSerialLinker::getDisplayData(int pageIndex) const {
  const QString set = characterSet();
  // A set of one character has no second digit to count to: the start value stands.
  if (set.size() < 2) {
    return serialData;
  }
  qsizetype counterStart = serialData.size();
  // With digits, AB-0099 stops at the dash: prefix AB-, counter 0099. A last character outside the
  // set leaves the counter empty, and the same text stands on every page.
  while (counterStart > 0 && set.contains(serialData.at(counterStart - 1))) {
    --counterStart;
  }
  const QString counter = serialData.mid(counterStart);
  if (counter.isEmpty()) {
    return serialData;
  }
  try {
    const auto start = SerialDigits::read(counter, set);
    // Widened before multiplying, since the product of two ints can exceed 32 bits but fits in 64.
    std::int64_t delta = std::int64_t(pageIndex) * std::int64_t(step);
    if (stepMode != 0) {
      delta = -delta;
    }
    SerialDigits n(start.base());
    // An incomplete or unreadable rule does not stop the serial; it counts on as if there were no
    // reset.
    const auto validation = resetValidation();
    if (validation == MobileSerialResetValidation::valid ||
        validation == MobileSerialResetValidation::resetValueAboveThreshold) {
      const auto threshold = SerialDigits::read(resetThreshold, set);
      const auto reset = SerialDigits::read(resetValue, set);
      // A start already above the threshold is replaced by the reset value from page 0 on.
      const auto &base = SerialDigits::compare(start, threshold) > 0 ? reset : start;
      n = base.plusClamped(delta);
      if (SerialDigits::compare(n, threshold) > 0) {
        // Once only: a value passing the threshold again stays above it.
        n = SerialDigits::add(reset, SerialDigits::subtract(n, threshold).plusClamped(-1));
      }
    } else {
      n = start.plusClamped(delta);
    }
    // Only type 0 counting up may widen, 99 to 100; the others keep their width, so hexadecimal FF
    // is followed by 00.
    const bool grow = serialDataType == 0 && stepMode == 0;
    return serialData.left(counterStart) + serialCounterText(n, set, int(counter.size()), grow);
  } catch (const std::exception &) {
    return serialData;
  }
}

Json MobileSerialLinker::toJson() const {
  Json map = Json::object();
  map["type"] = "serial";
  map["serialData"] = serialData.toStdString();
  map["step"] = step;
  map["stepMode"] = stepMode;
  map["serialDataType"] = serialDataType;
  map["customSerialChars"] = customSerialChars.toStdString();
  map["isUpperCase"] = isUpperCase;
  map["enableReset"] = enableReset;
  map["resetThreshold"] = resetThreshold.toStdString();
  map["resetValue"] = resetValue.toStdString();
  return map;
}

std::shared_ptr<MobileSerialLinker> MobileSerialLinker::fromFields(const Json &map) {
  using mobile_linker_fields::readInt;
  auto linker = std::make_shared<MobileSerialLinker>();
  linker->serialData = mobile_json_read::strictText(map, "serialData", linker->serialData);
  // An out-of-range step counts as 1, while a step stored as text raises MobileJsonTypeError and
  // no linker is returned.
  linker->step = readInt(map, "step", 1);
  linker->stepMode = readInt(map, "stepMode", 0);
  linker->serialDataType = readInt(map, "serialDataType", 0);
  linker->customSerialChars =
      mobile_json_read::strictText(map, "customSerialChars", linker->customSerialChars);
  linker->isUpperCase = mobile_json_read::strictBool(map, "isUpperCase", true);
  linker->enableReset = mobile_json_read::strictBool(map, "enableReset", false);
  linker->resetThreshold = mobile_json_read::strictText(map, "resetThreshold");
  linker->resetValue = mobile_json_read::strictText(map, "resetValue");
  return linker;
}
