#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The rules a wireless hotspot password and address must meet before they go to the
// printer, the input formatter of the password field, and the lenient readers of the
// index and switch values that printers report in varying types.
namespace hotspot_password_rule {

using Json = nlohmann::ordered_json;

enum class HotspotPasswordError { tooShort, tooLong, invalidChars };

inline constexpr int kMinLength = 8;
inline constexpr int kMaxLength = 16;

// "tooShort", "tooLong" or "invalidChars" (the names of the log lines).
QString errorName(HotspotPasswordError error);

// Whole text of allowed characters, and one allowed character.
bool matchesAllowedChars(const QString &text);
bool isAllowedChar(QChar c);

// None with security 0; else the first broken rule of length (UTF-16 units) and set.
std::optional<HotspotPasswordError> validateHotspotPassword(const QString &password, int securityIndex);
QString hotspotPasswordErrorText(HotspotPasswordError error);
QString hotspotPasswordGateMessage(HotspotPasswordError error);
QString hotspotIpGateMessage();
// None for an empty password, else the text of the broken rule.
std::optional<QString> hotspotPasswordInlineError(const QString &password, int securityIndex);

// The text and caret of a field.
struct EditValue {
  QString text;
  int selectionBase = 0;
  int selectionExtent = 0;
  bool operator==(const EditValue &) const = default;
};

// Keeps typed and pasted text to the allowed characters and to 16 units; the bypass
// text (the password the printer reported) may stand in the field unfiltered.
class HotspotPasswordInputFormatter {
 public:
  explicit HotspotPasswordInputFormatter(std::function<QString()> bypassText)
      : _bypassText(std::move(bypassText)) {}
  EditValue formatEditUpdate(const EditValue &oldValue, const EditValue &newValue) const;

 private:
  std::function<QString()> _bypassText;
};

std::vector<std::shared_ptr<HotspotPasswordInputFormatter>> hotspotPasswordInputFormatters(
    std::function<QString()> bypassText);

// An integer unchanged, a finite number truncated, a trimmed decimal text; else none.
std::optional<int> parseHotspotIndex(const Json &value);
// Booleans, 1/0, and the texts "true"/"1"/"false"/"0" (trimmed, any case); else none.
std::optional<bool> _parseHotspotSwitch(const Json &value);
bool _sameHotspotIndex(const Json &a, const Json &b);
// The text form of a value; "" for none.
QString _passwordTextOf(const Json &value);

// The password error that must stop a send of the pending map, or none.
std::optional<HotspotPasswordError> pendingHotspotPasswordError(const Json &pending, const Json &reported,
                                                                bool isImport);
// True when the pending hotspot address must stop a send.
bool pendingHotspotIpInvalid(const Json &pending, const Json &reported, bool isImport);
// Four dotted decimal parts 0..255; three-digit parts from 100, two-digit ones may start with 0.
bool isDottedIpv4(const QString &text);

}  // namespace hotspot_password_rule
