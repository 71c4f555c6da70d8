/*
 * Masks password values by two routes. A JSON value is rebuilt recursively with the sensitive
 * values swapped and then dumped, while free text, which need not be JSON as a whole, is scanned
 * for quoted keys and copied piece by piece around what is masked. Both routes ask isSensitiveKey,
 * so a change there affects both.
 */
#include "core/json_redact.h"

#include "core/outside_json.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

namespace core {

bool isSensitiveKey(const std::string &key) {
  std::string lower = key;
  // The lambda takes unsigned char because tolower is undefined for the negative values that UTF-8
  // bytes can have as plain char.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The size test keeps the subtraction from wrapping on keys shorter than three characters.
  // "userPwd" matches, "pwdHint" does not.
  return lower.find("password") != std::string::npos || lower.find("passwd") != std::string::npos ||
         (lower.size() >= 3 && lower.compare(lower.size() - 3, 3, "pwd") == 0);
}

nlohmann::ordered_json redactSensitiveJson(const nlohmann::ordered_json &value) {
  if (value.is_object()) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto &[key, item] : value.items()) {
      // A sensitive key's value is replaced whole, even when it is an object or a list.
      out[key] = isSensitiveKey(key) ? nlohmann::ordered_json("<redacted>") : redactSensitiveJson(item);
    }
    return out;
  }
  if (value.is_array()) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const auto &item : value) {
      out.push_back(redactSensitiveJson(item));
    }
    return out;
  }
  return value;
}

QString redactedJsonText(const nlohmann::ordered_json &value) {
  // The replace handler substitutes invalid UTF-8, where the default one would throw.
  return QString::fromStdString(
      redactSensitiveJson(value).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

QString redactedJsonText(const QString &jsonText) {
  const std::string text = jsonText.toStdString();
  auto parsed = parseOutsideJson(text);
  if (parsed.is_discarded()) {
    return QStringLiteral("<unparsed body>");
  }
  return redactedJsonText(parsed);
}

namespace {

// The end of the JSON string that opens at text[at] (a quote): the index after its
// closing quote, or -1 when it is not closed.
qsizetype stringEnd(const QString &text, qsizetype at) {
  // A backslash skips the character after it, so an escaped quote does not end the string.
  for (qsizetype i = at + 1; i < text.size(); ++i) {
    if (text.at(i) == QLatin1Char('\\')) {
      ++i;
    } else if (text.at(i) == QLatin1Char('"')) {
      return i + 1;
    }
  }
  return -1;
}

qsizetype skipSpaces(const QString &text, qsizetype at) {
  while (at < text.size() && text.at(at).isSpace()) {
    ++at;
  }
  return at;
}

// The end of the JSON value that starts at text[at]: a string, a nested object or
// list (to its matching bracket, or the end of the text), or a bare word.
qsizetype valueEnd(const QString &text, qsizetype at) {
  if (at >= text.size()) {
    return at;
  }
  const QChar first = text.at(at);
  if (first == QLatin1Char('"')) {
    const qsizetype end = stringEnd(text, at);
    // An unclosed string runs to the end of the text, so a value cut off in a log line is still
    // masked.
    return end < 0 ? text.size() : end;
  }
  if (first == QLatin1Char('{') || first == QLatin1Char('[')) {
    // Both kinds of bracket share one count, without a check that they pair up.
    int depth = 0;
    for (qsizetype i = at; i < text.size(); ++i) {
      const QChar c = text.at(i);
      if (c == QLatin1Char('"')) {
        const qsizetype end = stringEnd(text, i);
        if (end < 0) {
          return text.size();
        }
        // Strings are jumped over so that brackets inside them are not counted; the loop's own
        // increment then lands just after the closing quote.
        i = end - 1;
      } else if (c == QLatin1Char('{') || c == QLatin1Char('[')) {
        ++depth;
      } else if (c == QLatin1Char('}') || c == QLatin1Char(']')) {
        if (--depth == 0) {
          return i + 1;
        }
      }
    }
    return text.size();
  }
  qsizetype i = at;
  while (i < text.size() && !text.at(i).isSpace() && text.at(i) != QLatin1Char(',') &&
         text.at(i) != QLatin1Char('}') && text.at(i) != QLatin1Char(']')) {
    ++i;
  }
  return i;
}

}  // namespace

QString redactSensitiveJsonInText(const QString &text) {
  if (!text.contains(QLatin1Char('"'))) {
    return text;
  }
  QString out;
  qsizetype copied = 0;
  qsizetype at = text.indexOf(QLatin1Char('"'));
  while (at >= 0) {
    const qsizetype keyEnd = stringEnd(text, at);
    if (keyEnd < 0) {
      break;
    }
    const qsizetype colon = skipSpaces(text, keyEnd);
    if (colon < text.size() && text.at(colon) == QLatin1Char(':') &&
        isSensitiveKey(text.mid(at + 1, keyEnd - at - 2).toStdString())) {
      // For {"pwd":"x"} the key opens at 1, keyEnd and colon are 6, valueAt is 7 and end is 10, so
      // the output keeps {"pwd": and the final brace around the mask.
      const qsizetype valueAt = skipSpaces(text, colon + 1);
      const qsizetype end = valueEnd(text, valueAt);
      out += QStringView(text).mid(copied, valueAt - copied);
      out += QStringLiteral("\"<redacted>\"");
      copied = end;
      // Resuming after the value keeps quotes inside it from being read as keys.
      at = text.indexOf(QLatin1Char('"'), end);
    } else {
      // Only the string itself is passed, so keys nested in this key's value are still examined.
      at = text.indexOf(QLatin1Char('"'), keyEnd);
    }
  }
  // A masked value ends beyond its key, so zero means nothing was masked.
  if (copied == 0) {
    return text;
  }
  out += QStringView(text).mid(copied);
  return out;
}

}  // namespace core
