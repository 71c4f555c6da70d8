/*
 * Sends the account requests and turns their replies into tokens, a user or a plain answer. A call
 * builds a JSON body or a query and awaits the HTTP client; where fields of the reply are needed,
 * it passes through asMap first, so a reply of another shape surfaces as an ApiException. Nothing
 * is kept between calls: tokens are handed back to the caller, and storing them is left to it.
 */
#include "cloud/zantor_auth_api.h"

#include "cloud/uri_encoding.h"
#include "cloud/zantor_http_client.h"

#include <nlohmann/json.hpp>

namespace ZantorAuthApi {

namespace {

using Json = nlohmann::ordered_json;

// ordered_json keeps keys in insertion order, so the order of the list is the order sent. An empty
// value is still sent, as an empty string.
Json authBody(std::initializer_list<std::pair<const char *, QString>> fields) {
  Json body = Json::object();
  for (const auto &[key, value] : fields) {
    body[key] = value.toStdString();
  }
  return body;
}

// Path and body are taken by value, so they live in the coroutine's frame and stay valid while it
// is suspended.
QCoro::Task<Json> authPost(QString path, Json body, ZantorHttpClient::RequestOptions options = {}) {
  auto sending = ZantorHttpClient::post(std::move(path), std::move(body), options);
  co_return co_await std::move(sending);
}

QCoro::Task<AuthTokens> tokensFrom(QString path, Json body, ZantorHttpClient::RequestOptions options = {}) {
  auto sending = authPost(std::move(path), std::move(body), options);
  const Json reply = co_await std::move(sending);
  co_return AuthTokens::fromJson(ZantorHttpClient::asMap(reply));
}

AppUser userOf(const Json &reply) {
  const Json object = ZantorHttpClient::asMap(reply);
  // A missing "user" becomes JSON null, which the outer asMap rejects as "bad_response". The
  // contains test is needed because operator[] on a const object requires the key to exist.
  return AppUser::fromJson(ZantorHttpClient::asMap(object.contains("user") ? object["user"] : Json()));
}

}  // namespace

Json signupBody(const QString &code, const QString &email, const QString &password,
                const std::optional<Json> &profile) {
  Json body = authBody({{"email", email}, {"code", code}, {"password", password}});
  // A profile that is absent, not an object or {} leaves the key out altogether.
  if (profile && profile->is_object() && !profile->empty()) {
    body["profile"] = *profile;
  }
  return body;
}

QCoro::Task<AuthTokens> login(QString email, QString password) {
  auto running =
      tokensFrom(QStringLiteral("/auth/login"), authBody({{"email", email}, {"password", password}}));
  co_return co_await std::move(running);
}

QCoro::Task<AppUser> signup(QString code, QString email, QString password, std::optional<Json> profile) {
  auto sending = authPost(QStringLiteral("/auth/signup"), signupBody(code, email, password, profile));
  const Json reply = co_await std::move(sending);
  co_return userOf(reply);
}

QCoro::Task<> sendOtp(QString email, QString purpose) {
  // Any other purpose goes out without asking for the session, so a "signup" code can be requested
  // before signing in.
  const bool critical = purpose == QStringLiteral("critical");
  auto sending = authPost(QStringLiteral("/auth/otp/send"),
                          authBody({{"email", email}, {"purpose", purpose}}), {.authenticated = critical});
  co_await std::move(sending);
}

QCoro::Task<std::optional<Json>> verifyOtp(QString code, QString email) {
  auto sending =
      authPost(QStringLiteral("/auth/otp/verify"),
               authBody({{"email", email}, {"purpose", QStringLiteral("critical")}, {"code", code}}));
  const Json reply = co_await std::move(sending);
  // This test has to precede asMap, which would throw on the null that stands for a reply without
  // a body.
  if (reply.is_null()) {
    co_return std::nullopt;
  }
  co_return ZantorHttpClient::asMap(reply);
}

QCoro::Task<> forgotPassword(QString email) {
  auto sending = authPost(QStringLiteral("/auth/password/forgot"), authBody({{"email", email}}));
  co_await std::move(sending);
}

QCoro::Task<> resetPassword(QString code, QString email, QString newPassword) {
  auto sending = authPost(QStringLiteral("/auth/password/reset"),
                          authBody({{"email", email}, {"code", code}, {"new_password", newPassword}}));
  co_await std::move(sending);
}

QCoro::Task<AuthTokens> refresh(QString refreshToken) {
  auto running =
      tokensFrom(QStringLiteral("/auth/token/refresh"), authBody({{"refresh_token", refreshToken}}));
  co_return co_await std::move(running);
}

QCoro::Task<> logout(QString refreshToken) {
  auto sending = authPost(QStringLiteral("/auth/logout"), authBody({{"refresh_token", refreshToken}}));
  co_await std::move(sending);
}

// Among the account calls this one alone sets its own time limit: 35000 ms in place of the
// client's default of 15000.
QCoro::Task<AuthTokens> exchangeLegacySession(QString legacyRefreshToken) {
  auto running =
      tokensFrom(QStringLiteral("/auth/legacy/exchange"), authBody({{"refresh_token", legacyRefreshToken}}),
                 {.timeoutOverrideMs = kLegacyExchangeTimeoutMs});
  co_return co_await std::move(running);
}

QCoro::Task<AppUser> updateUser(Json fields) {
  auto sending = ZantorHttpClient::patch(QStringLiteral("/auth/user"), std::move(fields));
  const Json reply = co_await std::move(sending);
  co_return userOf(reply);
}

QCoro::Task<> deleteAccount(QString actionToken) {
  auto sending =
      ZantorHttpClient::del(QStringLiteral("/auth/account"), authBody({{"action_token", actionToken}}));
  co_await std::move(sending);
}

QCoro::Task<bool> registered(QString email) {
  auto asking =
      ZantorHttpClient::get(QStringLiteral("/auth/registered?email=") + uri_encoding::queryComponent(email));
  const Json reply = co_await std::move(asking);
  const Json object = ZantorHttpClient::asMap(reply);
  const auto it = object.find("registered");
  // get<bool> throws on another JSON type, so is_boolean guards it: a missing key, the text "true"
  // and the number 1 give false. A reply that isn't an object has already thrown in asMap.
  co_return it != object.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace ZantorAuthApi
