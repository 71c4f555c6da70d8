// What every endpoint puts on the wire, as the fake cloud recorded it.
#include "cloud/zantor_auth_api.h"
#include "cloud/zantor_data_api.h"
#include "cloud/zantor_http_client.h"
#include "support/cloud_fixture.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// None is a real expectation, not a missing one: the header must be absent even though the test is
// signed in.
enum class Auth { None, Bearer };

// One row holds a call and the exact request it should produce. The reply plays no part, so the
// arguments need not be acceptable to the server.
struct EndpointCase {
  const char *name;
  std::function<QCoro::Task<>()> call;
  const char *method;
  const char *target;  // path and query as sent
  Auth auth;
  // Compared as text, so the order of the JSON keys counts. It also decides whether a Content-Type
  // header is expected.
  const char *body;  // exact text; "" for no body
};

void PrintTo(const EndpointCase &c, std::ostream *os) {
  *os << c.name;
}

// The four headers the client sets, in the order they were received.
QList<QByteArray> clientHeaders(const cloud_sim::RecordedRequest &request) {
  // Kept in lower case because header names are matched without regard to case. Headers added by
  // the transport are left out of the result, while one of these sent twice would appear twice and
  // fail the comparison.
  static const QList<QByteArray> ours{"accept", "accept-language", "content-type", "authorization"};
  QList<QByteArray> names;
  for (const auto &[name, value] : request.headers) {
    if (ours.contains(name.toLower())) {
      names.append(name.toLower());
    }
  }
  return names;
}

class CloudEndpointRequests : public CloudFixture, public ::testing::WithParamInterface<EndpointCase> {};

// Signs in for all rows, so a request without Authorization shows that the endpoint leaves the
// token out, not that there was none to send.
TEST_P(CloudEndpointRequests, SendTheirMethodPathHeadersAndBody) {
  const EndpointCase &c = GetParam();
  signIn();
  // The provider is static state shared with other tests. It is cleared again before the first
  // ASSERT, since a failing ASSERT would leave the function and skip the reset.
  ZantorHttpClient::setLanguageCodeProvider([] { return QStringLiteral("cs"); });
  RunningTask<void> task(c.call());
  finish(task);
  // Some rows are refused by the fake cloud, for instance a signup with a made-up code, and take()
  // then throws.
  try {
    task.take();  // only what was sent matters here
  } catch (const ApiException &) {
  }
  ZantorHttpClient::setLanguageCodeProvider({});
  const QList<cloud_sim::RecordedRequest> requests = sim.requests();
  // Exactly one request: neither signing in nor a retry may add another. It also guards first()
  // below against an empty list.
  ASSERT_EQ(requests.size(), 1);
  const cloud_sim::RecordedRequest &sent = requests.first();
  EXPECT_EQ(sent.method, c.method);
  EXPECT_EQ(sent.target(), c.target);
  EXPECT_EQ(QString::fromUtf8(sent.body), QString::fromUtf8(c.body));
  // Built in the order the headers should arrive: the two that are always sent, then the content
  // type if there is a body, then the authorization.
  QList<QByteArray> expected{"accept", "accept-language"};
  if (*c.body) {
    expected.append("content-type");
  }
  if (c.auth == Auth::Bearer) {
    expected.append("authorization");
    EXPECT_EQ(sent.header("Authorization"), "Bearer " + session.token->toUtf8());
  }
  EXPECT_EQ(clientHeaders(sent), expected);
  EXPECT_EQ(sent.header("Accept"), "application/json");
  // The provider's language comes first and English follows as a fallback with lower weight.
  EXPECT_EQ(sent.header("Accept-Language"), "cs, en;q=0.8");
  if (*c.body) {
    EXPECT_EQ(sent.header("Content-Type"), "application/json; charset=utf-8");
  }
}

// Tasks without a value come here, as overload resolution prefers a plain function to an equally
// good template.
QCoro::Task<> cloudIgnore(QCoro::Task<> task) {
  co_await std::move(task);
}
// Drops the value so that calls of any result type fit the table's task type. An exception still
// passes through co_await and reaches take().
template <class T>
QCoro::Task<> cloudIgnore(QCoro::Task<T> task) {
  co_await std::move(task);
}

// Wraps the expression in a lambda so that it runs inside the test, not while the table is built
// and no fake cloud is running. Nothing is captured, so the expression cannot use local variables.
// Commas in it must stand inside parentheses, as they do in the argument lists below; braces alone
// would not stop the preprocessor from splitting it.
#define CLOUD_CALL(expr) [] { return cloudIgnore(expr); }

// A missing profile and an empty one give the same body, without a "profile" key. The purpose of a
// code decides about the token: "critical" sends it, "signup" does not. In a query a space becomes
// "+", so a literal plus must be escaped: "é&=+@x" turns into %C3%A9%26%3D%2B%40x, with é as its
// two UTF-8 bytes.
INSTANTIATE_TEST_SUITE_P(
    Auth, CloudEndpointRequests,
    ::testing::Values(
        EndpointCase{"Login", CLOUD_CALL(ZantorAuthApi::login("ann@x.org", "pw")), "POST", "/auth/login",
                     Auth::None, R"({"email":"ann@x.org","password":"pw"})"},
        EndpointCase{"SignupWithoutProfile",
                     CLOUD_CALL(ZantorAuthApi::signup("123456", "bo@x.org", "pw12345678")), "POST",
                     "/auth/signup", Auth::None,
                     R"({"email":"bo@x.org","code":"123456","password":"pw12345678"})"},
        EndpointCase{
            "SignupWithProfile",
            CLOUD_CALL(ZantorAuthApi::signup("1", "bo@x.org", "p", Json{{"name", "Bo"}, {"region", "EU"}})),
            "POST", "/auth/signup", Auth::None,
            R"({"email":"bo@x.org","code":"1","password":"p","profile":{"name":"Bo","region":"EU"}})"},
        EndpointCase{"SignupWithEmptyProfile",
                     CLOUD_CALL(ZantorAuthApi::signup("1", "bo@x.org", "p", Json::object())), "POST",
                     "/auth/signup", Auth::None, R"({"email":"bo@x.org","code":"1","password":"p"})"},
        EndpointCase{"SignupCode", CLOUD_CALL(ZantorAuthApi::sendOtp("bo@x.org", "signup")), "POST",
                     "/auth/otp/send", Auth::None, R"({"email":"bo@x.org","purpose":"signup"})"},
        EndpointCase{"CriticalCode", CLOUD_CALL(ZantorAuthApi::sendOtp("ann@x.org", "critical")), "POST",
                     "/auth/otp/send", Auth::Bearer, R"({"email":"ann@x.org","purpose":"critical"})"},
        EndpointCase{"VerifyCode", CLOUD_CALL(ZantorAuthApi::verifyOtp("42", "ann@x.org")), "POST",
                     "/auth/otp/verify", Auth::None,
                     R"({"email":"ann@x.org","purpose":"critical","code":"42"})"},
        EndpointCase{"Forgot", CLOUD_CALL(ZantorAuthApi::forgotPassword("ann@x.org")), "POST",
                     "/auth/password/forgot", Auth::None, R"({"email":"ann@x.org"})"},
        EndpointCase{"Reset", CLOUD_CALL(ZantorAuthApi::resetPassword("7", "ann@x.org", "n3w-secret")),
                     "POST", "/auth/password/reset", Auth::None,
                     R"({"email":"ann@x.org","code":"7","new_password":"n3w-secret"})"},
        EndpointCase{"Refresh", CLOUD_CALL(ZantorAuthApi::refresh("rt")), "POST", "/auth/token/refresh",
                     Auth::None, R"({"refresh_token":"rt"})"},
        EndpointCase{"Logout", CLOUD_CALL(ZantorAuthApi::logout("rt")), "POST", "/auth/logout", Auth::None,
                     R"({"refresh_token":"rt"})"},
        EndpointCase{"Legacy", CLOUD_CALL(ZantorAuthApi::exchangeLegacySession("old")), "POST",
                     "/auth/legacy/exchange", Auth::None, R"({"refresh_token":"old"})"},
        EndpointCase{"UpdateUser", CLOUD_CALL(ZantorAuthApi::updateUser(Json{{"name", "Ann B"}})), "PATCH",
                     "/auth/user", Auth::Bearer, R"({"name":"Ann B"})"},
        EndpointCase{"DeleteAccount", CLOUD_CALL(ZantorAuthApi::deleteAccount("act")), "DELETE",
                     "/auth/account", Auth::Bearer, R"({"action_token":"act"})"},
        EndpointCase{"Registered", CLOUD_CALL(ZantorAuthApi::registered("x y@z.com")), "GET",
                     "/auth/registered?email=x+y%40z.com", Auth::None, ""},
        EndpointCase{"RegisteredNonAscii", CLOUD_CALL(ZantorAuthApi::registered("é&=+@x")), "GET",
                     "/auth/registered?email=%C3%A9%26%3D%2B%40x", Auth::None, ""}),
    [](const auto &info) { return std::string(info.param.name); });

// Fills the request by position, so it depends on the field order of OmiChatRequest. The rows
// below show where the values land: "op" as device_user, "EN" as language and "why?" as query.
ZantorDataApi::OmiChatRequest cloudChat(std::optional<QString> conversation, std::optional<QString> serial) {
  return {std::move(conversation), QStringLiteral("op"), QStringLiteral("EN"), std::move(serial),
          QStringLiteral("why?")};
}

// In a path a space becomes %20, not "+" as in a query, and a slash becomes %2F, so "A/B" stays
// one segment. A POST without a body, such as RegisterPrinter, must have no Content-Type. Optional
// fields differ: a session id that is not given is left out of the message, while the printer
// serial is still sent. The order of the keys comes from the client, not from the initializers, as
// messageId shows, which is set before payload but sent after it.
INSTANTIATE_TEST_SUITE_P(
    Data, CloudEndpointRequests,
    ::testing::Values(
        EndpointCase{"RegisterPrinter", CLOUD_CALL(ZantorDataApi::registerPrinter("A/B")), "POST",
                     "/api/printers/A%2FB/register", Auth::Bearer, ""},
        EndpointCase{"PrinterToken", CLOUD_CALL(ZantorDataApi::printerToken("ZT 1é")), "GET",
                     "/api/printers/ZT%201%C3%A9/token", Auth::Bearer, ""},
        EndpointCase{"Feedback",
                     CLOUD_CALL(ZantorDataApi::feedback({.name = "Ann", .questionSource = "app"})), "POST",
                     "/api/feedback", Auth::None, R"({"question_resource":"app","name":"Ann"})"},
        EndpointCase{
            "OmiChat", CLOUD_CALL(ZantorDataApi::omiChat(cloudChat("c1", "ZT123456"))), "POST",
            "/api/omi/chat", Auth::Bearer,
            R"({"query":"why?","language":"EN","intent":"faq","device_user":"op","conversation_id":"c1","printer_serial_number":"ZT123456"})"},
        EndpointCase{"OmiChatFirstWithoutPrinter",
                     CLOUD_CALL(ZantorDataApi::omiChat(cloudChat(QString(), "00000000000"))), "POST",
                     "/api/omi/chat", Auth::Bearer,
                     R"({"query":"why?","language":"EN","intent":"faq","device_user":"op"})"},
        EndpointCase{
            "OmiMessage",
            CLOUD_CALL(ZantorDataApi::omiMessage({.isReceived = true,
                                                  .messageId = "m1",
                                                  .payload = "hello",
                                                  .printerSerialNumber = "ZT1",
                                                  .sessionId = "s1"})),
            "POST", "/api/omi/messages", Auth::Bearer,
            R"({"is_received":true,"printer_serial_number":"ZT1","payload":"hello","message_id":"m1","session_id":"s1"})"},
        EndpointCase{"OmiMessageWithoutSession",
                     CLOUD_CALL(ZantorDataApi::omiMessage({.messageId = "m1", .payload = "q"})), "POST",
                     "/api/omi/messages", Auth::Bearer,
                     R"({"is_received":false,"printer_serial_number":"","payload":"q","message_id":"m1"})"},
        EndpointCase{"OmiFeedback", CLOUD_CALL(ZantorDataApi::omiMessageFeedback("m 1/2", "good")), "POST",
                     "/api/omi/messages/m%201%2F2/feedback", Auth::None, R"({"feedback":"good"})"},
        EndpointCase{"OmiToken", CLOUD_CALL(ZantorDataApi::omiToken()), "GET", "/api/profile/omi-token",
                     Auth::Bearer, ""},
        EndpointCase{"Profile", CLOUD_CALL(ZantorDataApi::profile()), "GET", "/api/profile", Auth::Bearer,
                     ""},
        EndpointCase{"Version", CLOUD_CALL(ZantorDataApi::version()), "GET", "/api/version", Auth::None, ""}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
