// The login answer's tokens as a server writes them: a number stands for the text of
// its digits, however many; a boolean or a token longer than any real one is a bad
// answer, so nobody is signed in with it.
#include "cloud/api_exception.h"
#include "cloud/zantor_auth_api.h"
#include "cloud/zantor_http_client.h"
#include "cloud/zantor_models.h"
#include "testing/flooded_reader.h"
#include "testing/log_capture.h"
#include "testing/task_wait.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

#include <nlohmann/json.hpp>

namespace {

// Answers every request with the one JSON body, and keeps the requests' bodies.
class CannedServer {
 public:
  // Each connection hangs its reader on the socket, which is also the context object, so the
  // handler goes when the socket does. The one _request buffer serves every connection, so
  // requests must come one after another, as login and then refresh do.
  explicit CannedServer(QByteArray body) : _body(std::move(body)) {
    QObject::connect(&_server, &QTcpServer::newConnection, [this] {
      while (QTcpSocket *socket = _server.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          // TCP may deliver a request in pieces, so the bytes gather until the head and the whole
          // announced body are there. With the blank line at 100 and a Content-Length of 40,
          // nothing is answered before 100 + 4 + 40 = 144 bytes.
          _request += socket->readAll();
          const qsizetype head = _request.indexOf("\r\n\r\n");
          if (head < 0 || _request.size() < head + 4 + contentLength(_request.left(head))) {
            return;
          }
          requests << _request.mid(head + 4);
          _request.clear();
          socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                        QByteArray::number(_body.size()) + "\r\nConnection: close\r\n\r\n" + _body);
          // The socket closes only once the written answer has gone out, and the next request
          // opens a connection of its own, as the Connection: close header announces.
          socket->disconnectFromHost();
        });
      }
    });
    // Without a port argument the system picks a free one, which base() reads back.
    _server.listen(testing_support::ownFloodAddress());
  }
  QString base() const {
    return QStringLiteral("http://%1:%2").arg(_server.serverAddress().toString()).arg(_server.serverPort());
  }
  QList<QByteArray> requests;

 private:
  // Header names are matched in lower case, and 15 is the length of "content-length:". Splitting
  // at the line feed leaves a carriage return that trimmed() removes. Without the header the
  // length is 0, so the request is complete at the blank line.
  static qsizetype contentLength(const QByteArray &head) {
    for (const QByteArray &line : head.split('\n')) {
      if (line.toLower().startsWith("content-length:")) {
        return line.mid(15).trimmed().toLongLong();
      }
    }
    return 0;
  }
  QTcpServer _server;
  QByteArray _body;
  QByteArray _request;
};

class TokenAnswer : public ::testing::Test {
 protected:
  // The base address is shared by the whole process, and the server it names is a local of the
  // test body that is already gone here.
  ~TokenAnswer() override { ZantorHttpClient::setBase(std::nullopt); }
  // The login against a server answering body: its tokens, or the bad answer's text.
  std::variant<AuthTokens, QString> login(CannedServer &server) {
    ZantorHttpClient::setBase(server.base());
    RunningTask<AuthTokens> task(ZantorAuthApi::login(QStringLiteral("a@b.c"), QStringLiteral("pw")));
    EXPECT_TRUE(testing_support::processEventsUntil([&] { return task.done(); }, 10000));
    // An ApiException becomes its text so that a test can compare either outcome; another
    // exception type passes through and fails the test.
    try {
      return task.take();
    } catch (const ApiException &e) {
      return e.toString();
    }
  }
  LogCapture log;
};

// Both numbers are far beyond 64 bits, so equal digits show that they passed through neither an
// integer nor a double.
TEST_F(TokenAnswer, ALongNumberKeepsTheServersDigitsAndIsSentSoAtTheRefresh) {
  CannedServer server(
      R"({"access_token":123456789012345678901234567890,"refresh_token":-98765432109876543210987})");
  const auto answer = login(server);
  ASSERT_TRUE(std::holds_alternative<AuthTokens>(answer)) << std::get<QString>(answer).toStdString();
  const AuthTokens tokens = std::get<AuthTokens>(answer);
  EXPECT_EQ(tokens.accessToken, QStringLiteral("123456789012345678901234567890"));
  EXPECT_EQ(tokens.refreshToken, QStringLiteral("-98765432109876543210987"));

  RunningTask<AuthTokens> renewing(ZantorAuthApi::refresh(tokens.refreshToken));
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return renewing.done(); }, 10000));
  // The login is request 0 and the refresh request 1. The comparison with a text also checks that
  // the token goes back as a JSON string, not as a number.
  ASSERT_EQ(server.requests.size(), 2);
  EXPECT_EQ(nlohmann::json::parse(server.requests[1].toStdString())["refresh_token"],
            "-98765432109876543210987");
}

TEST_F(TokenAnswer, ABooleanOrAnOverlongTokenIsABadAnswer) {
  // The rows sit around the limit: the longest token is taken, the same with one more "t" is
  // refused, and so is a refresh token of twice the length. The expected messages spell out 16384,
  // so they must change along with kMaxTokenLength.
  const QByteArray longest(AuthTokens::kMaxTokenLength, 't');
  const struct {
    const char *what;
    QByteArray body;
    const char *refused;  // none: taken
  } cases[] = {
      {"booleans", R"({"access_token":true,"refresh_token":false})",
       "ApiException(bad_response, token response is missing access_token or refresh_token)"},
      {"one boolean", R"({"access_token":"a","refresh_token":true})",
       "ApiException(bad_response, token response is missing access_token or refresh_token)"},
      {"one character too long", R"({"access_token":")" + longest + R"(t","refresh_token":"r"})",
       "ApiException(bad_response, token response holds a token longer than 16384 characters)"},
      {"a long refresh token", R"({"access_token":"a","refresh_token":")" + longest + longest + R"("})",
       "ApiException(bad_response, token response holds a token longer than 16384 characters)"},
      {"the longest", R"({"access_token":")" + longest + R"(","refresh_token":"r"})", nullptr},
  };
  for (const auto &c : cases) {
    CannedServer server(c.body);
    const auto answer = login(server);
    if (c.refused) {
      ASSERT_TRUE(std::holds_alternative<QString>(answer)) << c.what;
      EXPECT_EQ(std::get<QString>(answer), QString::fromUtf8(c.refused)) << c.what;
    } else {
      ASSERT_TRUE(std::holds_alternative<AuthTokens>(answer)) << c.what;
      EXPECT_EQ(std::get<AuthTokens>(answer).accessToken, QString::fromLatin1(longest)) << c.what;
    }
  }
}

}  // namespace
