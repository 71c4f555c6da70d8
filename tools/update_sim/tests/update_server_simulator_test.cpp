// The fake update server answers its routes over a real socket and records requests.
#include "update_sim/update_server_simulator.h"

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

}  // namespace
