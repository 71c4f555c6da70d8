/*
 * Reads values from JSON reply bodies and renders them as text, tolerating absent keys and
 * unexpected types: a lookup falls back to a shared null value and a number conversion to nullopt,
 * so callers can chain them without checking the shape first.
 */
#include "link/reply_body.h"

#include "core/json_redact.h"

#include <QStringList>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace reply_body {

using nlohmann::ordered_json;

const ordered_json &field(const ordered_json &obj, std::string_view key) {
  // Static, because the function returns a reference that must outlive the call.
  static const ordered_json absent;
  if (!obj.is_object()) {
    return absent;
  }
  auto it = obj.find(key);
  return it == obj.end() ? absent : *it;
}

std::optional<qint64> integerOf(const ordered_json &value) {
  // Tested first, since is_number_integer is also true for unsigned values; those above the qint64
  // maximum give nullopt instead of wrapping negative.
  if (value.is_number_unsigned()) {
    auto u = value.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) {
      return std::nullopt;
    }
    return static_cast<qint64>(u);
  }
  if (value.is_number_integer()) {
    return value.get<std::int64_t>();
  }
  return std::nullopt;
}

std::optional<qint64> numberAsInteger(const ordered_json &value) {
  if (value.is_number_float()) {
    // Truncates towards zero: 3.9 gives 3 and -3.9 gives -3.
    double d = std::trunc(value.get<double>());
    // 2^63 is the first double outside the range of qint64.
    if (!std::isfinite(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0) {
      return std::nullopt;
    }
    return static_cast<qint64>(d);
  }
  return integerOf(value);
}

std::optional<qint64> retCode(const ordered_json &body) {
  return integerOf(field(body, "retCode"));
}

bool isSuccess(const ordered_json &body) {
  // A missing retCode, or one stored as the float 200.0, is nullopt and therefore no success.
  return retCode(body) == 200;
}

QString text(const ordered_json &value) {
  if (value.is_string()) {
    return QString::fromStdString(value.get<std::string>());
  }
  if (value.is_null()) {
    return QStringLiteral("null");
  }
  // With the replace handler, invalid UTF-8 becomes a replacement character instead of making dump
  // throw.
  return QString::fromStdString(value.dump(-1, ' ', false, ordered_json::error_handler_t::replace));
}

QString forLog(const ordered_json &value) {
  return text(core::redactSensitiveJson(value));
}

QString keyList(const ordered_json &value) {
  QStringList keys;
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      keys << QString::fromStdString(it.key());
    }
  }
  return QLatin1Char('[') + keys.join(QLatin1String(", ")) + QLatin1Char(']');
}

}  // namespace reply_body
