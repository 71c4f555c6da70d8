// The fake update server answers its routes over a real socket and records requests.
#include "update_sim/update_server_simulator.h"

#include "printer_sim/firmware_package.h"

#include "core/manual_clock.h"
#include "testing/event_pump.h"

#include <gtest/gtest.h>

#include <QTcpSocket>

#include <nlohmann/json.hpp>

namespace {

// Sends one raw request and collects everything until the server closes.
QByteArray updateSimExchange(const update_sim::UpdateServerSimulator &server, const QByteArray &request) {
  QTcpSocket socket;
  socket.connectToHost(server.baseUrl().host(), server.port());
  QByteArray received;
  QObject::connect(&socket, &QTcpSocket::connected, [&] { socket.write(request); });
  QObject::connect(&socket, &QTcpSocket::readyRead, [&] { received += socket.readAll(); });
  testing_support::processEventsUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; },
                                      5000);
  return received + socket.readAll();
}

class UpdateServer : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.listen(update_sim::pickLoopbackAddress())); }
  update_sim::UpdateServerSimulator server;
};

TEST_F(UpdateServer, ServesTheSampleNotesAndCountsTheRequest) {
  const QByteArray reply = updateSimExchange(server, "GET /releaseNotes.json HTTP/1.1\r\nHost: x\r\n\r\n");
  ASSERT_TRUE(reply.startsWith("HTTP/1.1 200 OK\r\n")) << reply.left(80).toStdString();
  const QByteArray body = reply.mid(reply.indexOf("\r\n\r\n") + 4);
  const auto document = nlohmann::ordered_json::parse(body.toStdString());
  EXPECT_EQ(document.at("EN").size(), 3u);
  EXPECT_EQ(document.at("CN").size(), 3u);
  EXPECT_EQ(server.requestCount("GET", "/releaseNotes.json"), 1);
  EXPECT_NE(server.baseUrl().host(), "127.0.0.1");
}

TEST_F(UpdateServer, OtherPathsAndMethodsAreRefusedAndStatusesComeFromTheRoute) {
  EXPECT_TRUE(updateSimExchange(server, "GET /nothing HTTP/1.1\r\n\r\n").startsWith("HTTP/1.1 404 "));
  EXPECT_TRUE(
      updateSimExchange(server, "POST /releaseNotes.json HTTP/1.1\r\n\r\n").startsWith("HTTP/1.1 405 "));
  server.setRoute("/releaseNotes.json", {500, "oops"});
  const QByteArray reply = updateSimExchange(server, "GET /releaseNotes.json?x=1 HTTP/1.1\r\n\r\n");
  EXPECT_TRUE(reply.startsWith("HTTP/1.1 500 ")) << reply.toStdString();
  EXPECT_TRUE(reply.endsWith("\r\n\r\noops"));
  EXPECT_EQ(server.requests(),
            QStringList({"GET /nothing", "POST /releaseNotes.json", "GET /releaseNotes.json"}));
}

// What a client receives under each fault: the head it reads, the bytes after it and
// whether the server closed the connection by itself.
struct UpdateSimFaultCase {
  const char *name;
  update_sim::Route route;
  QByteArray head;  // the Content-Length line expected in the head
  QByteArray body;  // the bytes after the head
  bool closedByServer;
};

void PrintTo(const UpdateSimFaultCase &c, std::ostream *os) {
  *os << c.name;
}

class UpdateServerFaults : public ::testing::TestWithParam<UpdateSimFaultCase> {};

TEST_P(UpdateServerFaults, AnswerAsTheFaultSays) {
  const UpdateSimFaultCase &c = GetParam();
  update_sim::UpdateServerSimulator server;
  ASSERT_TRUE(server.listen(update_sim::pickLoopbackAddress()));
  server.setRoute("/release/version.json", c.route);
  QTcpSocket socket;
  socket.connectToHost(server.baseUrl().host(), server.port());
  QByteArray received;
  QObject::connect(&socket, &QTcpSocket::connected,
                   [&] { socket.write("GET /release/version.json HTTP/1.1\r\n\r\n"); });
  QObject::connect(&socket, &QTcpSocket::readyRead, [&] { received += socket.readAll(); });
  ASSERT_TRUE(testing_support::processEventsUntil(
      [&] { return server.requestCount("GET", "/release/version.json") == 1; }, 5000));
  if (c.closedByServer) {
    EXPECT_TRUE(testing_support::processEventsUntil(
        [&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 5000));
  } else {
    testing_support::processEventsFor(50);
    EXPECT_EQ(socket.state(), QAbstractSocket::ConnectedState);
  }
  received += socket.readAll();
  if (c.head.isEmpty()) {
    EXPECT_TRUE(received.isEmpty()) << received.toStdString();
    return;
  }
  const qsizetype end = received.indexOf("\r\n\r\n");
  ASSERT_GE(end, 0) << received.toStdString();
  EXPECT_TRUE(received.left(end).contains(c.head)) << received.left(end).toStdString();
  EXPECT_EQ(received.mid(end + 4), c.body);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, UpdateServerFaults,
    ::testing::Values(
        UpdateSimFaultCase{"plain", {200, "0123456789"}, "Content-Length: 10", "0123456789", true},
        UpdateSimFaultCase{"serverError", {500, "{}"}, "HTTP/1.1 500 ", "{}", true},
        UpdateSimFaultCase{"htmlBody",
                           {200, " <html></html>", "text/html"},
                           "Content-Type: text/html",
                           " <html></html>",
                           true},
        UpdateSimFaultCase{"truncated",
                           {200, "0123456789", "x", update_sim::Fault::truncatedBody},
                           "Content-Length: 10",
                           "01234",
                           true},
        UpdateSimFaultCase{"wrongLength",
                           {200, "0123456789", "x", update_sim::Fault::none, 25},
                           "Content-Length: 25",
                           "0123456789",
                           true},
        UpdateSimFaultCase{"noAnswer", {200, "0123456789", "x", update_sim::Fault::noAnswer}, {}, {}, false}),
    [](const ::testing::TestParamInfo<UpdateSimFaultCase> &info) { return std::string(info.param.name); });

TEST(UpdateServerSlowBody, PiecesFollowTheApplicationClock) {
  core::ManualClock clock;
  core::ScopedClock scoped(clock);
  update_sim::UpdateServerSimulator server;
  ASSERT_TRUE(server.listen(update_sim::pickLoopbackAddress()));
  update_sim::Route slow{200, "abcdefghij", "x", update_sim::Fault::slowBody};
  slow.slowPieceBytes = 4;
  slow.slowPieceDelayMs = 500;
  server.setRoute("/p", slow);
  QTcpSocket socket;
  socket.connectToHost(server.baseUrl().host(), server.port());
  QByteArray received;
  QObject::connect(&socket, &QTcpSocket::connected, [&] { socket.write("GET /p HTTP/1.1\r\n\r\n"); });
  QObject::connect(&socket, &QTcpSocket::readyRead, [&] { received += socket.readAll(); });
  const auto body = [&] { return received.mid(received.indexOf("\r\n\r\n") + 4); };
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return received.contains("\r\n\r\n"); }, 5000));
  testing_support::processEventsFor(30);
  EXPECT_TRUE(body().isEmpty());
  clock.advance(499);
  testing_support::processEventsFor(30);
  EXPECT_TRUE(body().isEmpty());
  clock.advance(1);
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return body() == "abcd"; }, 5000))
      << body().toStdString();
  clock.advance(500);
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return body() == "abcdefgh"; }, 5000));
  clock.advance(500);
  EXPECT_TRUE(testing_support::processEventsUntil(
      [&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 5000));
  EXPECT_EQ(body() + socket.readAll(), "abcdefghij");
}

TEST(UpdateServerVersionFile, NamesEachComponentsVersionAndAddress) {
  const auto file = nlohmann::ordered_json::parse(
      update_sim::UpdateServerSimulator::versionFile(
          {{"Bsp", "2.0", "https://h/QvSeriesBspV2.0.tar.bz2"}, {"Qv", "1.7.3.5", "https://h/q.tar.bz2"}})
          .toStdString());
  EXPECT_EQ(file.dump(), R"({"BspVersion":"2.0","BspUrl":"https://h/QvSeriesBspV2.0.tar.bz2",)"
                         R"("QvVersion":"1.7.3.5","QvUrl":"https://h/q.tar.bz2"})");
}

}  // namespace

namespace {

struct UpdateSimShapeCase {
  const char *name;
  update_sim::Route route;
  QByteArray headHas;    // a header line the head holds
  QByteArray headLacks;  // one it must not hold
  QByteArray body;       // the bytes after the head
};

// The shapes of an answer the download clients must meet: cut after some bytes, a
// content encoding, chunked without a length, a redirect to another host.
TEST(UpdateServerShapes, HeadAndBodyAsTheRouteSays) {
  update_sim::Route cut{200, "0123456789"};
  cut.cutAfterBytes = 4;
  update_sim::Route gzip{200, "plain"};
  gzip.contentEncoding = "gzip";
  update_sim::Route chunked{200, "abc"};
  chunked.chunked = true;
  update_sim::Route redirect{302, {}};
  redirect.location = "https://elsewhere.example/fw/p.tar.bz2";
  const UpdateSimShapeCase cases[] = {
      {"cut", cut, "Content-Length: 10\r\n", "Transfer-Encoding", "0123"},
      {"gzip", gzip, "Content-Encoding: gzip\r\n", "Transfer-Encoding", "plain"},
      {"chunked", chunked, "Transfer-Encoding: chunked\r\n", "Content-Length", "3\r\nabc\r\n0\r\n\r\n"},
      {"redirect", redirect, "Location: https://elsewhere.example/fw/p.tar.bz2\r\n", "Content-Encoding", ""},
  };
  update_sim::UpdateServerSimulator server;
  ASSERT_TRUE(server.listen(update_sim::pickLoopbackAddress()));
  for (const UpdateSimShapeCase &c : cases) {
    server.setRoute("/p", c.route);
    const QByteArray reply = updateSimExchange(server, "GET /p HTTP/1.1\r\n\r\n");
    const qsizetype end = reply.indexOf("\r\n\r\n");
    ASSERT_GE(end, 0) << c.name;
    const QByteArray head = reply.left(end + 2);
    EXPECT_TRUE(head.contains(c.headHas)) << c.name << "\n" << head.toStdString();
    EXPECT_FALSE(head.contains(c.headLacks)) << c.name;
    EXPECT_EQ(reply.mid(end + 4), c.body) << c.name;
  }
  EXPECT_TRUE(updateSimExchange(server, "GET /p HTTP/1.1\r\n\r\n").startsWith("HTTP/1.1 302 Found\r\n"));
}

}  // namespace

namespace {

// The demo's offer: the version file names the package at its address on this server,
// and what that address serves is a package the simulated printer takes.
TEST_F(UpdateServer, OffersAFirmwareThePrinterTakes) {
  server.offerFirmware(QStringLiteral("1.7.4.0"));
  const QByteArray answer =
      updateSimExchange(server, "GET /release/version.json HTTP/1.1\r\nHost: x\r\n\r\n");
  const auto file = nlohmann::ordered_json::parse(answer.mid(answer.indexOf("\r\n\r\n") + 4).toStdString());
  EXPECT_EQ(file.value("QvVersion", ""), "1.7.4.0");
  const QUrl address(QString::fromStdString(file.value("QvUrl", "")));
  EXPECT_EQ(address.host(), server.baseUrl().host());
  EXPECT_EQ(address.port(), server.port());
  EXPECT_EQ(address.path(), QStringLiteral("/firmware/QvSeriesAppQvPackageV1.7.4.0.tar.bz2"));

  const QByteArray reply =
      updateSimExchange(server, "GET " + address.path().toLatin1() + " HTTP/1.1\r\nHost: x\r\n\r\n");
  ASSERT_TRUE(reply.startsWith("HTTP/1.1 200"));
  const QByteArray package = reply.mid(reply.indexOf("\r\n\r\n") + 4);
  EXPECT_EQ(printer_sim::firmware::packageProblem(package), std::nullopt);
  EXPECT_EQ(printer_sim::firmware::packageVersion(package), QStringLiteral("1.7.4.0"));
}

}  // namespace
