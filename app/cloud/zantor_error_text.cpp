/*
 * Translates a cloud error code into display text through a fixed table of translation keys, and
 * checks a password's length. Several codes share one key, so a displayed text can't be traced
 * back to a single code. Both parts look up their text at the time of the call, so it follows the
 * language then in use.
 */
#include "cloud/zantor_error_text.h"

#include "cloud/api_exception.h"
#include "i18n/app_localization.h"

#include <utility>

namespace zantor_error_text {

namespace {

// In the order compared; the first row naming the code wins.
const std::pair<const char *, const char *> kErrorCodeKeys[] = {
    {"network_error", "failedConnectServer"},
    {"bad_response", "zantorServerError"},
    {"internal_error", "zantorServerError"},
    {"body_too_large", "zantorPayloadTooLarge"},
    {"invalid_credentials", "emailPwdErrorTips"},
    {"unauthorized", "notLogin"},
    {"email_not_verified", "emailNotConfirm"},
    {"email_taken", "emailRegistered"},
    {"invalid_email", "invalidEmailFormat"},
    {"rate_limited", "zantorTooManyRequests"},
    {"too_many_attempts", "zantorTooManyLoginAttempts"},
    {"otp_rate_limited", "zantorOtpTooFrequent"},
    {"mail_quota_exceeded", "zantorMailQuotaExceeded"},
    {"mail_unavailable", "zantorMailUnavailable"},
    {"maintenance", "zantorMaintenance"},
    {"legacy_exchange_closed", "legacySessionUpgradedPleaseLogin"},
    {"otp_invalid", "verificationFailed"},
    {"invalid_purpose", "verificationFailed"},
    {"weak_password", "passwordLengthTips"},
    {"password_too_long", "passwordLengthTips"},
    {"invalid_old_password", "DEF_LANG_OLD_PASSWORD_WRONG"},
    {"old_password_required", "DEF_LANG_OLD_PASSWORD_WRONG"},
    {"same_password", "zantorNewPasswordSameAsOld"},
    {"field_too_long", "zantorFieldTooLong"},
    {"invalid_request", "zantorInvalidRequest"},
    {"invalid_amount", "zantorInvalidRequest"},
    {"invalid_message_id", "zantorInvalidRequest"},
    {"invalid_feedback", "zantorInvalidRequest"},
    {"invalid_question_resource", "zantorInvalidRequest"},
    {"empty_update", "zantorInvalidRequest"},
    {"printer_not_found", "zantorPrinterNotRegistered"},
    {"invalid_serial_number", "zantorPrinterNotRegistered"},
    {"not_found", "zantorServerError"},
    {"message_not_found", "zantorServerError"},
};

}  // namespace

std::optional<QString> keyForCode(const QString &code) {
  for (const auto &[codeText, key] : kErrorCodeKeys) {
    // The comparison is exact and case-sensitive: "Unauthorized" finds no row. Neither does the
    // client's own "unknown_error", which therefore ends in the caller's fallback.
    if (code == QLatin1String(codeText)) {
      return QString::fromLatin1(key);
    }
  }
  return std::nullopt;
}

QString zantorErrorText(const ApiException &e, const QString &fallback) {
  const std::optional<QString> key = keyForCode(e.error());
  return key ? i18n::tr(*key) : fallback;
}

}  // namespace zantor_error_text

namespace ZantorPasswordRule {

std::optional<QString> validate(const QString &password) {
  // Tested first because an empty password would also fail the length test below, which has a
  // different text.
  if (password.isEmpty()) {
    return i18n::tr(QStringLiteral("DEF_LANG_PASSWORD_EMPTY"));
  }
  // The two limits use different units. Eight ASCII letters pass; 25 Chinese characters of 3 bytes
  // each make 75 bytes and fail, while 24 of them make exactly 72 and pass.
  if (password.size() < 8 || password.toUtf8().size() > 72) {
    return i18n::tr(QStringLiteral("passwordLengthTips"));
  }
  return std::nullopt;
}

}  // namespace ZantorPasswordRule
