/*
 * Turns loosely typed JSON values into doubles, ints, bools and string lists without failing on a
 * wrong kind. Both number readers take a JSON number directly, while a text is trimmed and must
 * match a full pattern before Qt parses it; the rest yields the caller's fallback. An integer read
 * from a number or a text passes through one clamp, so an out-of-range value becomes the nearest
 * int limit. Nothing is kept between calls except the two compiled patterns.
 */
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include <nlohmann/json.hpp>

#include <QRegularExpression>

#include <cmath>
#include <limits>

// The tolerant readers shared by the content snapshot and document loading: a value of
// the expected kind is taken, a text is parsed, anything else gives the fallback.

namespace {
// Casting an out-of-range floating value to int is undefined, so both limits are tested first. NaN
// fails both comparisons and would reach the cast, so callers must keep it out, as znteInt does
// with isfinite.
int clampToInt(long double value) {
  if (value <= std::numeric_limits<int>::min()) {
    return std::numeric_limits<int>::min();
  }
  if (value >= std::numeric_limits<int>::max()) {
    return std::numeric_limits<int>::max();
  }
  return static_cast<int>(value);
}

const QRegularExpression &decimalPattern() {
  static const QRegularExpression kPattern(QStringLiteral(R"(^[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?$)"));
  return kPattern;
}

const QRegularExpression &integerPattern() {
  static const QRegularExpression kPattern(QStringLiteral(R"(^([+-]?)(0[xX][0-9a-fA-F]+|\d+)$)"));
  return kPattern;
}
}  // namespace

double MobileLabelDocument::znteDouble(const nlohmann::ordered_json &value, double fallback) {
  if (value.is_number()) {
    return value.get<double>();
  }
  if (!value.is_string()) {
    return fallback;
  }
  const QString text = QString::fromStdString(value.get<std::string>()).trimmed();
  if (text == QLatin1String("NaN")) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  if (text == QLatin1String("Infinity") || text == QLatin1String("+Infinity")) {
    return std::numeric_limits<double>::infinity();
  }
  if (text == QLatin1String("-Infinity")) {
    return -std::numeric_limits<double>::infinity();
  }
  if (!decimalPattern().match(text).hasMatch()) {
    return fallback;
  }
  bool ok = false;
  const double parsed = text.toDouble(&ok);
  // An overflowing exponent still names a number: its infinity.
  if (!ok && std::isinf(parsed)) {
    return parsed;
  }
  return ok ? parsed : fallback;
}

int MobileLabelDocument::znteInt(const nlohmann::ordered_json &value, int fallback) {
  // Unsigned comes first because nlohmann counts unsigned values as integers too:
  // 18446744073709551615 read as int64 would turn into -1 instead of clamping to 2147483647.
  if (value.is_number_unsigned()) {
    return clampToInt(static_cast<long double>(value.get<std::uint64_t>()));
  }
  if (value.is_number_integer()) {
    return clampToInt(static_cast<long double>(value.get<std::int64_t>()));
  }
  if (value.is_number_float()) {
    const double number = value.get<double>();
    return std::isfinite(number) ? clampToInt(std::trunc(number)) : fallback;
  }
  if (!value.is_string()) {
    return fallback;
  }
  const QString text = QString::fromStdString(value.get<std::string>()).trimmed();
  const auto match = integerPattern().match(text);
  if (!match.hasMatch()) {
    return fallback;
  }
  // For "-0x10" group 1 is "-" and group 2 "0x10"; the "10" is read in base 16, giving -16. A
  // leading zero alone keeps base 10, so "010" is 10.
  const QString digits = match.captured(2);
  const bool hex =
      digits.size() > 1 && (digits.at(1) == QLatin1Char('x') || digits.at(1) == QLatin1Char('X'));
  bool ok = false;
  const qulonglong magnitude = hex ? digits.mid(2).toULongLong(&ok, 16) : digits.toULongLong(&ok, 10);
  // Too many digits for 64 bits still lies beyond the 32-bit range: clamped.
  const long double limit =
      ok ? static_cast<long double>(magnitude) : std::numeric_limits<long double>::max();
  return clampToInt(match.captured(1) == QLatin1String("-") ? -limit : limit);
}

bool MobileLabelDocument::znteBool(const nlohmann::ordered_json &value, bool fallback) {
  return value.is_boolean() ? value.get<bool>() : fallback;
}

QStringList MobileLabelDocument::znteStringList(const nlohmann::ordered_json &value) {
  QStringList result;
  if (!value.is_array()) {
    return result;
  }
  for (const auto &element : value) {
    if (!element.is_string()) {
      continue;
    }
    const QString text = QString::fromStdString(element.get<std::string>()).trimmed();
    // First mentions keep their order: [" a", 3, "a", "b"] gives a, b.
    if (!text.isEmpty() && !result.contains(text)) {
      result.append(text);
    }
  }
  return result;
}
