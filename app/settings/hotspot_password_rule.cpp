/*
 * Decides whether pending hotspot settings may be sent, and filters what is typed into the
 * password field. Both pending checks read the switch from the pending map first and then from the
 * reported one, and a hotspot that reads as off passes unchecked. A value that equals the reported
 * one is checked only on an import or when the switch goes from off to on. The field filter and
 * the final check share one character set and one upper length, while the minimum length is left
 * to the check because a password grows as it is typed.
 */
#include "settings/hotspot_password_rule.h"

#include "settings/settings_text.h"

#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace hotspot_password_rule {

namespace {

// Letters, digits and the twenty punctuation characters the printer accepts.
const QString kAllowedSet = QStringLiteral(R"(a-zA-Z0-9!@#$%^&*(),.?":{}|<>)");

const QRegularExpression &hotspotPasswordAllowedChars() {
  // Inside the brackets the punctuation stands for itself. The "^" is literal only because it is
  // not the first character of the set; at the front it would negate the class.
  static const QRegularExpression re(
      QRegularExpression::anchoredPattern(QStringLiteral("[") + kAllowedSet + QStringLiteral("]+")));
  return re;
}

const QRegularExpression &hotspotPasswordAllowedChar() {
  static const QRegularExpression re(
      QRegularExpression::anchoredPattern(QStringLiteral("[") + kAllowedSet + QStringLiteral("]")));
  return re;
}

// The value under key, or null when the map holds none there.
Json valueOf(const Json &map, const char *key) {
  if (!map.is_object()) {
    return Json();
  }
  const auto it = map.find(key);
  return it == map.end() ? Json() : *it;
}

// The pending value when the pending map has one, else the reported one.
Json pendingOrReported(const Json &pending, const Json &reported, const char *key) {
  // A null under the key in the pending map counts as absent, so the reported value is used then
  // too.
  Json value = valueOf(pending, key);
  return value.is_null() ? valueOf(reported, key) : value;
}

// Both sides must be readable: a missing or unreadable switch is neither true nor false here, so
// it never counts as turning on.
bool turningOn(const Json &reported, std::optional<bool> switchNow) {
  return _parseHotspotSwitch(valueOf(reported, "APSwitch")) == std::optional<bool>(false) &&
         switchNow == std::optional<bool>(true);
}

}  // namespace

QString errorName(HotspotPasswordError error) {
  switch (error) {
    case HotspotPasswordError::tooShort:
      return QStringLiteral("tooShort");
    case HotspotPasswordError::tooLong:
      return QStringLiteral("tooLong");
    case HotspotPasswordError::invalidChars:
      return QStringLiteral("invalidChars");
  }
  return {};
}

bool matchesAllowedChars(const QString &text) {
  return hotspotPasswordAllowedChars().match(text).hasMatch();
}

bool isAllowedChar(QChar c) {
  return hotspotPasswordAllowedChar().match(QString(c)).hasMatch();
}

// Length is tested before the character set, so "ab~" gives tooShort and not invalidChars. Both
// limits are inclusive: 8 and 16 units pass, 7 and 17 fail. A security index of -1, which stands
// for an unreadable one, is checked like any secured network.
std::optional<HotspotPasswordError> validateHotspotPassword(const QString &password, int securityIndex) {
  if (securityIndex == 0) {
    return std::nullopt;
  }
  if (password.size() < kMinLength) {
    return HotspotPasswordError::tooShort;
  }
  if (password.size() > kMaxLength) {
    return HotspotPasswordError::tooLong;
  }
  if (!matchesAllowedChars(password)) {
    return HotspotPasswordError::invalidChars;
  }
  return std::nullopt;
}

QString hotspotPasswordErrorText(HotspotPasswordError error) {
  switch (error) {
    case HotspotPasswordError::tooShort:
      return settings::tr(QStringLiteral("hotspotPasswordTooShort"));
    case HotspotPasswordError::tooLong:
      return settings::tr(QStringLiteral("hotspotPasswordTooLong"));
    case HotspotPasswordError::invalidChars:
      return settings::tr(QStringLiteral("pwdTypeTips"));
  }
  return {};
}

QString hotspotPasswordGateMessage(HotspotPasswordError error) {
  return settings::tr(QStringLiteral("DEF_LANG_WIRELESS")) + QStringLiteral(": ") +
         hotspotPasswordErrorText(error);
}

QString hotspotIpGateMessage() {
  return settings::tr(QStringLiteral("DEF_LANG_WIRELESS")) + QStringLiteral(": ") +
         settings::tr(QStringLiteral("DEF_LANG_INVALID_IP"));
}

// An empty field shows no error while the operator has yet to type, although
// validateHotspotPassword would call it tooShort; the check on the pending map still reports it.
std::optional<QString> hotspotPasswordInlineError(const QString &password, int securityIndex) {
  if (password.isEmpty()) {
    return std::nullopt;
  }
  const auto error = validateHotspotPassword(password, securityIndex);
  return error ? std::optional<QString>(hotspotPasswordErrorText(*error)) : std::nullopt;
}

EditValue HotspotPasswordInputFormatter::formatEditUpdate(const EditValue &oldValue,
                                                          const EditValue &newValue) const {
  const QString &before = oldValue.text;
  const QString &after = newValue.text;
  // The whole new text must equal the bypass text, so a reported password that breaks the rules
  // can be put in the field. The first test matters because calling an empty std::function throws.
  if (_bypassText && after == _bypassText()) {
    return newValue;
  }
  // The edit is found by stripping the common start (i units) and common end (j units). Limiting j
  // to shorter - i keeps the two from overlapping when characters repeat: "aa" to "aaa" gives i =
  // 2, j = 0 and the inserted text "a".
  const int shorter = int(std::min(before.size(), after.size()));
  int i = 0;
  while (i < shorter && before[i] == after[i]) {
    ++i;
  }
  int j = 0;
  while (j < shorter - i && before[before.size() - 1 - j] == after[after.size() - 1 - j]) {
    ++j;
  }
  const QString inserted = after.mid(i, after.size() - j - i);
  // A pure deletion is left alone, so a bypassed text that is too long can still be shortened.
  if (inserted.isEmpty()) {
    return newValue;
  }
  QString kept;
  for (const QChar c : inserted) {
    if (isAllowedChar(c)) {
      kept += c;
    }
  }
  // Only the inserted part is cut, never the text around it. From "abcdefgh" to "abc~1defgh", i is
  // 3 and j is 5, "~1" is reduced to "1", up to 8 units would fit, and the result is "abc1defgh"
  // with the caret at 4.
  kept.truncate(std::max(0, kMaxLength - i - j));
  if (kept == inserted) {
    return newValue;
  }
  EditValue result;
  result.text = after.left(i) + kept + after.right(j);
  result.selectionBase = result.selectionExtent = i + int(kept.size());
  return result;
}

std::vector<std::shared_ptr<HotspotPasswordInputFormatter>> hotspotPasswordInputFormatters(
    std::function<QString()> bypassText) {
  return {std::make_shared<HotspotPasswordInputFormatter>(std::move(bypassText))};
}

// Examples: 2.9 gives 2, " 3 " gives 3, while "3.5", true and null give none.
std::optional<int> parseHotspotIndex(const Json &value) {
  if (value.is_number_integer()) {
    return value.get<int>();
  }
  if (value.is_number_float()) {
    const double number = value.get<double>();
    return std::isfinite(number) ? std::optional<int>(int(std::trunc(number))) : std::nullopt;
  }
  if (value.is_string()) {
    bool ok = false;
    const int parsed = QString::fromStdString(value.get<std::string>()).trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(parsed) : std::nullopt;
  }
  return std::nullopt;
}

std::optional<bool> _parseHotspotSwitch(const Json &value) {
  if (value.is_boolean()) {
    return value.get<bool>();
  }
  if (value.is_number()) {
    const double number = value.get<double>();
    // Numbers other than 1 and 0 are unknown, not true, so a 2 gives none.
    if (number == 1) {
      return true;
    }
    if (number == 0) {
      return false;
    }
    return std::nullopt;
  }
  if (value.is_string()) {
    const QString text = QString::fromStdString(value.get<std::string>()).trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1")) {
      return true;
    }
    if (text == QLatin1String("false") || text == QLatin1String("0")) {
      return false;
    }
  }
  return std::nullopt;
}

bool _sameHotspotIndex(const Json &a, const Json &b) {
  const auto left = parseHotspotIndex(a);
  const auto right = parseHotspotIndex(b);
  // Once either side reads as an index, both must: 2 and "2" are the same, 2 and "x" are not. If
  // neither does, the texts decide, which makes null and "" equal.
  if (left || right) {
    return left && right && *left == *right;
  }
  return _passwordTextOf(a) == _passwordTextOf(b);
}

QString _passwordTextOf(const Json &value) {
  if (value.is_null()) {
    return {};
  }
  // A string is taken without the quotes that dump() would add, so the number 12345678 and the
  // text "12345678" compare as equal.
  if (value.is_string()) {
    return QString::fromStdString(value.get<std::string>());
  }
  return QString::fromStdString(value.dump());
}

std::optional<HotspotPasswordError> pendingHotspotPasswordError(const Json &pending, const Json &reported,
                                                                bool isImport) {
  const Json security = pendingOrReported(pending, reported, "APSecurity");
  const Json password = pendingOrReported(pending, reported, "APPassword");
  const std::optional<bool> switchNow = _parseHotspotSwitch(pendingOrReported(pending, reported, "APSwitch"));
  // Only a switch that clearly reads as off ends the check; an unknown one goes on to the rules.
  if (switchNow == std::optional<bool>(false)) {
    return std::nullopt;  // a hotspot that is off needs no password
  }
  const bool securityChanged = !_sameHotspotIndex(security, valueOf(reported, "APSecurity"));
  const bool passwordChanged = _passwordTextOf(password) != _passwordTextOf(valueOf(reported, "APPassword"));
  if (!isImport && !securityChanged && !passwordChanged && !turningOn(reported, switchNow)) {
    return std::nullopt;  // what the printer already has and nobody touched never blocks
  }
  if (security.is_null() && password.is_null()) {
    return std::nullopt;
  }
  // A missing or unreadable security index becomes -1 and not 0, so the password is still checked
  // instead of passing as an open network. A missing password becomes "" and gives tooShort unless
  // the index is 0.
  return validateHotspotPassword(_passwordTextOf(password), parseHotspotIndex(security).value_or(-1));
}

bool pendingHotspotIpInvalid(const Json &pending, const Json &reported, bool isImport) {
  // The key itself must be pending; a reported address alone is never judged. A key that holds
  // null is pending and reads as an empty address.
  if (!pending.is_object() || !pending.contains("APIpv4Addr")) {
    return false;
  }
  const std::optional<bool> switchNow = _parseHotspotSwitch(pendingOrReported(pending, reported, "APSwitch"));
  if (switchNow == std::optional<bool>(false)) {
    return false;
  }
  const QString address = _passwordTextOf(valueOf(pending, "APIpv4Addr"));
  const bool changed = address != _passwordTextOf(valueOf(reported, "APIpv4Addr"));
  if (!isImport && !changed && !turningOn(reported, switchNow)) {
    return false;
  }
  return address.isEmpty() || !isDottedIpv4(address);
}

bool isDottedIpv4(const QString &text) {
  // Longer alternatives come first and the pattern covers the whole text, so "256" fails as a
  // part; "01" passes but "001" does not.
  static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral(
      R"(((25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[0-9]{1,2})\.){3}(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[0-9]{1,2}))")));
  return re.match(text).hasMatch();
}

}  // namespace hotspot_password_rule
