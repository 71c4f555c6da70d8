// A flush hands what the printer wrote on a network link to the system at once: work
// done after an answer (a golden's digest) then does not hold the answer back.
#include "printer_sim/byte_link.h"
#include "printer_sim/printer_simulator.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

TEST(ByteLinkFlush, AnAnswerLeavesBeforeTheEventLoopTurns) {
  const QHostAddress address = printer_sim::pickLoopbackAddress();
  QTcpServer server;
  ASSERT_TRUE(server.listen(address, 0));
  QTcpSocket host;
  host.connectToHost(address, server.serverPort());
  ASSERT_TRUE(host.waitForConnected(5000));
  ASSERT_TRUE(server.waitForNewConnection(5000));
  QTcpSocket *printerSide = server.nextPendingConnection();
  ASSERT_NE(printerSide, nullptr);
  QPointer<QTcpSocket> watched = printerSide;
  auto *link = printer_sim::ByteLink::forTcp(printerSide, {}, nullptr);

  const QByteArray answer(4096, 'a');
  link->write(answer);
  link->flush();
  ASSERT_TRUE(watched);
  ASSERT_EQ(watched->bytesToWrite(), 0);
  // Read without letting the printer's side run: the bytes are already on their way.
  QByteArray received;
  while (received.size() < answer.size() && host.waitForReadyRead(5000))
    received += host.readAll();
  EXPECT_EQ(received, answer);
  delete link;
}

}  // namespace
