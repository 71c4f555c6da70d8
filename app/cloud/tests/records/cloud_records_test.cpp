/*
 * Checks, without sending a request, how cloud JSON becomes token, user and profile records, and
 * the rules for chat histories, printer serial numbers and base addresses. The record readers are
 * lenient with scalars, so a number can stand for a text or a text for a number, but they refuse
 * an answer that lacks what the record needs. A bad token answer surfaces as ApiException, a bad
 * profile as std::invalid_argument. The integer and address rules run as tables with one row per
 * case; the tests share no state and can run in any order.
 */
#include "cloud/api_exception.h"
#include "cloud/zantor_data_api.h"
#include "cloud/zantor_http_client.h"
#include "cloud/zantor_models.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <QTimeZone>

namespace {

using Json = nlohmann::ordered_json;

struct LooseIntCase {
  // This is JSON text that the test parses, so a row with inner quotes is a JSON string and one
  // without is a number.
  const char *json;
  qint64 expected;
};

void PrintTo(const LooseIntCase &c, std::ostream *os) {
  *os << c.json;
}

class LooseIntegers : public ::testing::TestWithParam<LooseIntCase> {};

TEST_P(LooseIntegers, ReadNumbersAndDecimalTexts) {
  EXPECT_EQ(models::parseIntLoose(Json::parse(GetParam().json)), GetParam().expected) << GetParam().json;
}

// Fractions are cut toward zero, so 3600.9 gives 3600 and -2.7 gives -2. A text counts only when
// it is a whole number: "12.5" gives 0, as do null, booleans, lists and objects. Numbers out of
// range stop at the nearest 64-bit limit; 18446744073709551615 must not wrap round to -1. The
// lowest value is written as a subtraction because its digits alone do not fit a signed literal.
INSTANTIATE_TEST_SUITE_P(Cloud, LooseIntegers,
                         ::testing::Values(LooseIntCase{"3600", 3600}, LooseIntCase{"\"3600\"", 3600},
                                           LooseIntCase{"3600.9", 3600}, LooseIntCase{"-2.7", -2},
                                           LooseIntCase{"\"soon\"", 0}, LooseIntCase{"\"12.5\"", 0},
                                           LooseIntCase{"null", 0}, LooseIntCase{"true", 0},
                                           LooseIntCase{"[1]", 0}, LooseIntCase{"{}", 0},
                                           LooseIntCase{"1e30", 9223372036854775807LL},
                                           LooseIntCase{"-1e30", (-9223372036854775807LL - 1)},
                                           LooseIntCase{"18446744073709551615", 9223372036854775807LL}));

TEST(CloudTokenRecord, ReadsTheTokenReplyAndItsDefaults) {
  const AuthTokens tokens = AuthTokens::fromJson(
      Json::parse(R"({"access_token":"a","refresh_token":"r","expires_in":"3600","user":"ann"})"));
  EXPECT_EQ(tokens.accessToken, "a");
  EXPECT_EQ(tokens.tokenType, "Bearer");
  EXPECT_EQ(tokens.expiresIn, 3600);
  // A user that is a text and not an object is dropped without spoiling the login.
  EXPECT_FALSE(tokens.user.has_value());
  const AuthTokens withUser = AuthTokens::fromJson(Json::parse(
      R"({"access_token":"a","refresh_token":"r","token_type":"bearer","user":{"id":7,"email":"x@y.z","omi_token":3}})"));
  // A token type the server sends keeps its spelling; "Bearer" only fills in for a missing or null
  // one.
  EXPECT_EQ(withUser.tokenType, "bearer");
  EXPECT_EQ(withUser.expiresIn, 0);
  ASSERT_TRUE(withUser.user);
  EXPECT_EQ(withUser.user->id, "7");
  EXPECT_EQ(withUser.user->email, "x@y.z");
  // Passing no user clears the one held; it does not mean "leave unchanged".
  EXPECT_FALSE(withUser.copyWith(std::nullopt).user.has_value());
  // An empty token counts as a missing one and gets the same message.
  for (const char *bad : {R"({"access_token":"a"})", R"({"access_token":"","refresh_token":"r"})", "{}"}) {
    try {
      AuthTokens::fromJson(Json::parse(bad));
      // Unlike FAIL(), this does not leave the test, so the remaining inputs still run.
      ADD_FAILURE() << bad;
    } catch (const ApiException &e) {
      EXPECT_EQ(e.toString(),
                "ApiException(bad_response, token response is missing access_token or refresh_token)");
    }
  }
}

// A number stands for its text; a list or an object is no token, and the answer that
// holds one is a bad answer rather than a login.
TEST(CloudTokenRecord, TakesNumbersForTextsButNoListOrObject) {
  const AuthTokens numbered = AuthTokens::fromJson(
      Json::parse(R"({"access_token":12345,"refresh_token":678,"token_type":null,"expires_in":"soon"})"));
  EXPECT_EQ(numbered.accessToken, "12345");
  EXPECT_EQ(numbered.refreshToken, "678");
  EXPECT_EQ(numbered.tokenType, "Bearer");
  EXPECT_EQ(numbered.expiresIn, 0);
  for (
      const char *bad :
      {R"({"access_token":12345,"refresh_token":["x"],"token_type":{"a":1},"expires_in":"soon","user":["not","an","object"]})",
       R"({"access_token":{"t":"a"},"refresh_token":"r"})", R"({"access_token":"a","refresh_token":[]})",
       R"({"access_token":"a","refresh_token":"r","token_type":["Bearer"]})"}) {
    try {
      AuthTokens::fromJson(Json::parse(bad));
      ADD_FAILURE() << bad;
    } catch (const ApiException &e) {
      EXPECT_EQ(e.error(), "bad_response") << bad;
      // The record reader sees only the JSON and no HTTP reply, so the exception carries status 0.
      EXPECT_EQ(e.statusCode(), 0) << bad;
    }
  }
}

TEST(CloudUserRecord, TurnsEveryFieldIntoTextAndIgnoresTheRest) {
  const AppUser user = AppUser::fromJson(Json::parse(
      R"({"id":12,"email":"a@b.c","name":null,"phone_number":"555","region":"EU","address":"Main 1",
          "organization":"Acme","email_verified_at":"2026-01-01","is_register":true})"));
  // The braces fill the members by position, so this line depends on their order in AppUser. The
  // null name becomes an empty text, the number 12 becomes "12", and the last two keys of the
  // input leave no trace.
  EXPECT_EQ(user, (AppUser{"", "a@b.c", "555", "12", "EU", "Main 1", "Acme"}));
}

TEST(CloudProfileRecord, ReadsDatesTextsAndTheTokenBalance) {
  const UserProfile profile = UserProfile::fromJson(Json::parse(
      R"({"id":"u1","name":"Ann","email":"a@b.c","omi_token":"42","updated_at":"2026-03-04T05:06:07Z","region":null})"));
  // A missing created_at falls back to the epoch, while a null region stays without a value; the
  // balance "42" is read from a text.
  EXPECT_EQ(profile.createdAt, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
  ASSERT_TRUE(profile.updatedAt);
  EXPECT_EQ(profile.updatedAt->toUTC(), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), QTimeZone::utc()));
  EXPECT_EQ(profile.omiToken, 42);
  EXPECT_FALSE(profile.region.has_value());
  EXPECT_EQ(profile.toString(),
            "UserProfile(id: u1, name: Ann, email: a@b.c, omiToken: 42, phoneNumber: null, region: null, "
            "organization: null, address: null, createdAt: 1970-01-01T00:00:00.000Z, "
            "updatedAt: 2026-03-04T05:06:07.000Z)");
  // Comparing the dumped text also fixes the key order, the nulls written for absent values and
  // the milliseconds in the dates.
  EXPECT_EQ(
      profile.toJson().dump(),
      R"({"id":"u1","updated_at":"2026-03-04T05:06:07.000Z","name":"Ann","created_at":"1970-01-01T00:00:00.000Z","email":"a@b.c","phone_number":null,"region":null,"address":null,"organization":null,"omi_token":42})");
  EXPECT_FALSE(UserProfile::_parseDate(Json("not a date")).has_value());
  // This input has no id or email and a number for its name.
  EXPECT_THROW(UserProfile::fromJson(Json::parse(R"({"name":5})")), std::invalid_argument);
}

TEST(CloudChatHistory, KeepsTheLast30000UnitsAndNeverSplitsAPair) {
  const QString tail(ZantorDataApi::kChatHistoryKeep, QLatin1Char('b'));
  EXPECT_EQ(ZantorDataApi::truncateChatHistory(QStringLiteral("a") + tail),
            QStringLiteral("...[truncated 1 chars]...\n") + tail);
  // "😀" is two units; a cut between them drops the pair whole.
  const QString emoji = QString::fromUtf8("😀");
  // The history is 2 + 29999 = 30001 units, one over the limit. Keeping the last 30000 would start
  // in the middle of the pair, so both halves go: 29999 units stay and the marker counts 2.
  const QString history = emoji + QString(ZantorDataApi::kChatHistoryKeep - 1, QLatin1Char('b'));
  const QString sent = ZantorDataApi::truncateChatHistory(history);
  EXPECT_EQ(sent, QStringLiteral("...[truncated 2 chars]...\n") +
                      QString(ZantorDataApi::kChatHistoryKeep - 1, QLatin1Char('b')));
  EXPECT_FALSE(sent.toUtf8().contains("\xEF\xBF\xBD"));
}

// Only the text of exactly eleven zeros is turned down, besides an absent or empty one; ten zeros
// still pass as a serial number.
TEST(CloudSerialNumbers, TheElevenZerosAreNoPrinter) {
  EXPECT_FALSE(ZantorDataApi::isRealPrinterSerialNumber(std::nullopt));
  EXPECT_FALSE(ZantorDataApi::isRealPrinterSerialNumber(QString()));
  EXPECT_FALSE(ZantorDataApi::isRealPrinterSerialNumber(QStringLiteral("00000000000")));
  EXPECT_TRUE(ZantorDataApi::isRealPrinterSerialNumber(QStringLiteral("0000000000")));
}

struct BaseCase {
  const char *base;
  const char *problem;  // nullptr: usable
};

void PrintTo(const BaseCase &c, std::ostream *os) {
  *os << c.base;
}

class CloudBaseAddresses : public ::testing::TestWithParam<BaseCase> {};

TEST_P(CloudBaseAddresses, AreRefusedWithTheirReason) {
  const auto problem = ZantorHttpClient::baseConfigurationError(QString::fromUtf8(GetParam().base));
  if (!GetParam().problem) {
    // GoogleTest evaluates the streamed message only when the check fails, so the empty optional
    // is not dereferenced.
    EXPECT_FALSE(problem.has_value()) << problem->toStdString();
    return;
  }
  ASSERT_TRUE(problem.has_value());
  EXPECT_EQ(*problem, QString::fromUtf8(GetParam().problem));
}

// Refused as local are localhost, names ending in .localhost, 127.x.x.x, [::1] and 0.0.0.0.
// "localhost:80" has no http scheme and so gets the message about the form, not the one about the
// local machine. Blanks around an address do no harm, and 127example.org passes because it is a
// host name that merely starts with 127.
INSTANTIATE_TEST_SUITE_P(
    Cloud, CloudBaseAddresses,
    ::testing::Values(
        BaseCase{
            "http://localhost:8080",
            "API_BASE 指向本机（http://localhost:8080）：发布包会把全部账号 / OMI 请求打到用户自己的电脑"},
        BaseCase{"http://127.5.5.5:9",
                 "API_BASE 指向本机（http://127.5.5.5:9）：发布包会把全部账号 / OMI 请求打到用户自己的电脑"},
        BaseCase{"https://a.localhost",
                 "API_BASE 指向本机（https://a.localhost）：发布包会把全部账号 / OMI 请求打到用户自己的电脑"},
        BaseCase{"https://[::1]/",
                 "API_BASE 指向本机（https://[::1]/）：发布包会把全部账号 / OMI 请求打到用户自己的电脑"},
        BaseCase{"http://0.0.0.0",
                 "API_BASE 指向本机（http://0.0.0.0）：发布包会把全部账号 / OMI 请求打到用户自己的电脑"},
        BaseCase{"localhost:80", "API_BASE 不是合法的 http(s) 地址：localhost:80"},
        BaseCase{"cloud.example.com", "API_BASE 不是合法的 http(s) 地址：cloud.example.com"},
        BaseCase{"ftp://cloud.example", nullptr}, BaseCase{" https://cloud.example.com/v1 ", nullptr},
        BaseCase{"http://127example.org", nullptr}));

// Blanks alone count as empty. The expected text takes the address from defaultBase(), so a new
// default needs no change here.
TEST(CloudBaseDefault, AnEmptyBaseNamesTheShippedDefault) {
  const auto problem = ZantorHttpClient::baseConfigurationError(QStringLiteral("  "));
  ASSERT_TRUE(problem);
  EXPECT_EQ(*problem, QStringLiteral("API_BASE 为空：release 构建必须指向生产后端（") +
                          ZantorHttpClient::defaultBase() + QStringLiteral("）"));
}

}  // namespace
