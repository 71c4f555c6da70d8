// The display texts of the cloud's error codes and the password rule.
#include "cloud/api_exception.h"
#include "cloud/zantor_error_text.h"

#include <gtest/gtest.h>

namespace {

// A row pairs a cloud code with the text the user must see. Where the expected text is the word
// FALLBACK, the row states that the code has no text of its own, because the test passes that same
// word as the caller's fallback.
struct ErrorTextRow {
  const char *code;
  const char *english;
};

class AccountErrorText : public ::testing::TestWithParam<ErrorTextRow> {};

// The detail message and the status 400 are the same for each row, so a different result can come
// from the code alone. Since "detail" is in no expected text, a row would also fail if the
// exception's own message reached the display.
TEST_P(AccountErrorText, GivesTheCodesText) {
  const ApiException e(QString::fromLatin1(GetParam().code), QStringLiteral("detail"), std::nullopt, 400);
  EXPECT_EQ(zantor_error_text::zantorErrorText(e, QStringLiteral("FALLBACK")),
            QString::fromUtf8(GetParam().english));
}

// Several rows share these two texts. They are plain character pointers so that they fit the row's
// fields beside the literals.
const char *const kServerError = "Server error. Please try again later.";
const char *const kInvalid = "The submitted content is invalid. Please check it and try again.";

// Codes with one meaning for the user share a text: weak_password and password_too_long both give
// the length rule. The empty code must reach the fallback like an unknown one. The last argument
// names each test after its code, and GoogleTest accepts neither an empty nor a repeated name,
// hence the word "empty" for the empty code and the need to list a code once.
INSTANTIATE_TEST_SUITE_P(
    Codes, AccountErrorText,
    ::testing::Values(
        ErrorTextRow{"network_error", "Request failed, please check network connection"},
        ErrorTextRow{"bad_response", kServerError}, ErrorTextRow{"internal_error", kServerError},
        ErrorTextRow{"body_too_large", "The submitted content is too large. Please shorten it and retry."},
        ErrorTextRow{"invalid_credentials", "Email or password error"},
        ErrorTextRow{"unauthorized", "Not Logged In, Please Login First"},
        ErrorTextRow{"email_not_verified", "Email not confirmed"},
        ErrorTextRow{"email_taken", "Email already registered"},
        ErrorTextRow{"invalid_email", "Invalid email format"},
        ErrorTextRow{"rate_limited", "Too many requests. Please try again later."},
        ErrorTextRow{"too_many_attempts", "Too many failed login attempts. Please try again later."},
        ErrorTextRow{"otp_rate_limited",
                     "Verification codes are being requested too often. Please wait a moment."},
        ErrorTextRow{"mail_quota_exceeded",
                     "Too many emails have been sent. Please try again later; contact support if this keeps "
                     "happening."},
        ErrorTextRow{"mail_unavailable", "Mail service is temporarily unavailable. Please try again later."},
        ErrorTextRow{"maintenance", "The system is being upgraded. Please try again later."},
        ErrorTextRow{"otp_invalid", "Verification failed"},
        ErrorTextRow{"invalid_purpose", "Verification failed"},
        ErrorTextRow{"weak_password", "Password length must be 8-72 characters"},
        ErrorTextRow{"password_too_long", "Password length must be 8-72 characters"},
        ErrorTextRow{"invalid_old_password", "The previous password is wrong"},
        ErrorTextRow{"old_password_required", "The previous password is wrong"},
        ErrorTextRow{"same_password", "The new password must be different from the current one."},
        ErrorTextRow{"field_too_long", "The text is too long. Please shorten it and try again."},
        ErrorTextRow{"invalid_request", kInvalid}, ErrorTextRow{"invalid_amount", kInvalid},
        ErrorTextRow{"invalid_message_id", kInvalid}, ErrorTextRow{"invalid_feedback", kInvalid},
        ErrorTextRow{"invalid_question_resource", kInvalid}, ErrorTextRow{"empty_update", kInvalid},
        ErrorTextRow{"printer_not_found", "This printer is not registered."},
        ErrorTextRow{"invalid_serial_number", "This printer is not registered."},
        ErrorTextRow{"not_found", kServerError}, ErrorTextRow{"message_not_found", kServerError},
        ErrorTextRow{"insufficient_tokens", "FALLBACK"}, ErrorTextRow{"unknown_error", "FALLBACK"},
        ErrorTextRow{"", "FALLBACK"}),
    [](const auto &info) { return std::string(*info.param.code ? info.param.code : "empty"); });

// This asks for the text's key, one step before the display text. The result is an optional, so it
// also shows that the code is known to the lookup.
TEST(AccountErrorTextKeys, TheUpgradeNoticeCodeHasItsKey) {
  EXPECT_EQ(zantor_error_text::keyForCode(QStringLiteral("legacy_exchange_closed")),
            std::optional<QString>(QStringLiteral("legacySessionUpgradedPleaseLogin")));
}

// An absent text means that the password is accepted; a present one is the exact refusal shown to
// the user.
struct PasswordRow {
  const char *name;
  QString password;
  std::optional<QString> text;
};

class AccountPasswordRule : public ::testing::TestWithParam<PasswordRow> {};

// The whole optional is compared, so a row fails both when a good password is refused and when a
// bad one gets the wrong text.
TEST_P(AccountPasswordRule, Validates) {
  EXPECT_EQ(ZantorPasswordRule::validate(GetParam().password), GetParam().text);
}

const QString kLengthTips = QStringLiteral("Password length must be 8-72 characters");

// The upper limit counts UTF-8 bytes, although the text speaks of characters. 25 characters of
// three bytes make 75 and are refused, while 72 ASCII letters pass and 73 do not. An emoji takes
// four bytes, so 18 make exactly 72 and pass, and 19 make 76. Eight characters are the lower
// limit, and an empty password gets its own text instead of the length rule.
INSTANTIATE_TEST_SUITE_P(
    Rows, AccountPasswordRule,
    ::testing::Values(PasswordRow{"Empty", QString(), QStringLiteral("Please enter the password")},
                      PasswordRow{"Seven", QStringLiteral("1234567"), kLengthTips},
                      PasswordRow{"Eight", QStringLiteral("12345678"), std::nullopt},
                      PasswordRow{"ThreeByteChars75Bytes", QString(25, QChar(0x4E2D)), kLengthTips},
                      PasswordRow{"Ascii72", QString(72, QLatin1Char('a')), std::nullopt},
                      PasswordRow{"Ascii73", QString(73, QLatin1Char('a')), kLengthTips},
                      PasswordRow{"Emoji18Is72Bytes", QString::fromUtf8("😀").repeated(18), std::nullopt},
                      PasswordRow{"Emoji19Is76Bytes", QString::fromUtf8("😀").repeated(19), kLengthTips}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
