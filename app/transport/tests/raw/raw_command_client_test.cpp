// The raw command client: bytes to the printer's raw port and the answers shown,
// replies paired with commands in order, the connection replaced, released when idle
// and torn down when the printer stops reading; the USB and Bluetooth LE paths.
#include "status/status_test_support.h"

#include "core/service_locator.h"
#include "link/globals.h"
#include "transport/raw_command_client.h"

#include <QTcpServer>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using status_test::pumpUntil;
using status_test::runTask;

// The send-command page as the client sees it.
class RecordingView : public CommandReplyView {
 public:
  // The CRLF is the view's own, so expected texts end with it after whatever the client passes: a
  // network reply "first" reaches the view as "first\n" and is recorded as "first\n\r\n".
  void updateData(const QString &text) override { received += text + "\r\n"; }
  void setReceivedCopy(const QString &text, const QString &hexText) override {
    copy = text;
    hex = hexText;
  }
  QString received, copy, hex;
};

// A printer's raw port under the test's control: records what arrives, answers
// when told, and can stop reading.
class FakeRawPort {
 public:
  // Port 0 lets the system pick a free port. A test reads it with port() and hands it to the
  // client through the networkPort property.
  explicit FakeRawPort(const QHostAddress &address) {
    server.listen(address, 0);
    QObject::connect(&server, &QTcpServer::newConnection, [this] {
      while (QTcpSocket *peer = server.nextPendingConnection()) {
        peers.append(peer);
        ++accepted;
        if (reading) {
          QObject::connect(peer, &QTcpSocket::readyRead, [this, peer] { received += peer->readAll(); });
        } else {
          // No readyRead handler is attached in this mode either, so received stays empty and the
          // buffered byte is not taken out. TCP flow control then holds the sender back.
          peer->setReadBufferSize(1);  // takes nearly nothing: the sender's buffers fill
        }
      }
    });
  }
  quint16 port() const { return server.serverPort(); }
  // Answers go to the newest connection. At least one peer must have been accepted, since last()
  // on an empty list is not allowed.
  void answer(const QByteArray &bytes) {
    peers.last()->write(bytes);
    peers.last()->flush();
  }
  // A deleted socket leaves a null QPointer and counts as closed, as does one in any state but
  // connected. With no peer accepted yet the answer is false, so a wait on this cannot end before
  // a connection existed.
  bool lastPeerClosed() const {
    return !peers.isEmpty() && (!peers.last() || peers.last()->state() != QAbstractSocket::ConnectedState);
  }

  QTcpServer server;
  QList<QPointer<QTcpSocket>> peers;
  QByteArray received;
  int accepted = 0;
  // Looked at when a connection is accepted, so a test must clear it before the client connects; a
  // later change does not affect peers already there.
  bool reading = true;
};

// The console lines of the client.
class ConsoleCapture {
 public:
  // The system removes a tmpfile when it is closed, so the capture leaves nothing behind.
  ConsoleCapture() : _file(std::tmpfile()) { sdk_func::setConsoleSink(_file); }
  // The sink is taken away before the file is closed; otherwise a later console line would be
  // written to a closed stream.
  ~ConsoleCapture() {
    sdk_func::setConsoleSink(nullptr);
    std::fclose(_file);
  }
  QString text() const {
    // One stream is both written and read here, and C requires a flush or a reposition when the
    // direction changes. The seek to the end afterwards lets the client go on appending, so text()
    // can be called repeatedly and returns everything since the start.
    std::fflush(_file);
    std::rewind(_file);
    QByteArray all;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, _file)) > 0) {
      all.append(buffer, qsizetype(n));
    }
    std::fseek(_file, 0, SEEK_END);
    return QString::fromUtf8(all);
  }

 private:
  std::FILE *_file;
};

// Runs the client against a simulator or a FakeRawPort in the test's own event loop. The client
// keeps its connection and pending replies in static state, which outlives a single
// SendCommandData and would leak into the next test without the reset in TearDown.
class RawClient : public ::testing::Test {
 protected:
  // Type 1 is the network path; the tests below switch to 0 for USB and 2 for Bluetooth. With
  // allProperty empty there is no networkPort, and the client falls back to 9100.
  void SetUp() override {
    address = printer_sim::pickLoopbackAddress();
    globals::connectType = 1;
    globals::currentIp = address.toString();
    globals::allProperty = nlohmann::ordered_json::object();
    core::ServiceLocator::instance().put<CommandReplyView>(std::make_unique<RecordingView>());
    // The cast is valid because the line above installed exactly this class. The locator owns the
    // view, so the pointer is good only until clear().
    view = static_cast<RecordingView *>(&core::ServiceLocator::instance().find<CommandReplyView>());
  }
  // The order matters: the client is reset and three rounds of events run while the simulator and
  // the view still exist, so whatever was still queued finds its receivers. Only then are they
  // taken down.
  void TearDown() override {
    SendCommandData::resetForTest();
    pump(0, 3);
    if (sim) {
      sim->stop();
    }
    core::ServiceLocator::instance().clear();
    globals::allProperty = nlohmann::ordered_json::object();
    globals::currentIp.clear();
  }

  void startSimulator() {
    printer_sim::SimulatorOptions options;
    options.address = address;
    options.channelKey = status_test::kKey;
    sim = std::make_unique<printer_sim::PrinterSimulator>(options);
    QString error;
    ASSERT_TRUE(sim->start(&error)) << error.toStdString();
  }

  // A new client object for each call shows that the connection is shared between objects. An
  // unfinished task also gives false here, so a test that must tell a hang from a failed send
  // calls runTask itself. The simulator pointer is null when a FakeRawPort plays the printer.
  bool send(const QByteArray &bytes, bool expectsReply = true, qint64 stepMs = 0) {
    SendCommandData client;
    return runTask(clock, sim.get(), client.sendCommand(bytes, expectsReply), stepMs).value_or(false);
  }
  // The default condition is never met, so the call just runs the given number of rounds. With a
  // step of 0 the manual clock stays where the test put it, and timeouts come from clock.advance.
  bool pump(
      qint64 stepMs, int rounds, std::function<bool()> done = [] { return false; }) {
    return pumpUntil(clock, sim.get(), done, stepMs, rounds);
  }

  // The clock is declared before the scope that installs it, so it is destroyed after that scope
  // has ended.
  core::ManualClock clock;
  core::ScopedClock scoped{clock};
  status_test::LogFolder log;
  ConsoleCapture console;
  QHostAddress address;
  std::unique_ptr<printer_sim::PrinterSimulator> sim;
  RecordingView *view = nullptr;
};

TEST_F(RawClient, CommandToThePrintersRawPortAndItsAnswer) {
  startSimulator();
  ASSERT_TRUE(send("~!T\r\n"));
  EXPECT_EQ(SendCommandData::openSocketHost(), address.toString());
  // The send is complete once its bytes are flushed, not when an answer comes, so the echo needs a
  // wait of its own.
  ASSERT_TRUE(pump(0, 100, [&] { return !view->received.isEmpty(); }));
  // The simulated printer echoes what it reads.
  EXPECT_EQ(view->received, QStringLiteral("~!T\r\n\n\r\n"));
  // The copy and the hex text hold the bare reply, without the line feed added for display: five
  // bytes in, five hex pairs out.
  EXPECT_EQ(view->copy, QStringLiteral("~!T\r\n"));
  EXPECT_EQ(view->hex, QStringLiteral("7e 21 54 0d 0a"));
  EXPECT_EQ(SendCommandData::pendingReplies(), 0);
  EXPECT_TRUE(sim->state().rawRecording().contains("~!T\r\n"));
  const QString out = console.text();
  EXPECT_TRUE(out.contains("Sending " + address.toString() + ":9100 (fresh session)")) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("发送成功 (flushed 5 bytes)")));
  EXPECT_TRUE(out.contains(QStringLiteral("接收信息成功")));
}

TEST_F(RawClient, PrintersNetworkPortSettingIsUsed) {
  FakeRawPort port(address);
  globals::allProperty["networkPort"] = port.port();
  // No reply is expected, so no entry is left waiting for an answer this port will not give.
  ASSERT_TRUE(send("PRINT 1\r\n", false));
  ASSERT_TRUE(pump(0, 100, [&] { return port.received == "PRINT 1\r\n"; }));
  EXPECT_EQ(port.accepted, 1);
  EXPECT_TRUE(console.text().contains(":" + QString::number(port.port()) + " (fresh session)"));
}

TEST_F(RawClient, RepliesAnswerCommandsInOrderAndLateOnesAreStillShown) {
  FakeRawPort port(address);
  globals::allProperty["networkPort"] = port.port();
  ASSERT_TRUE(send("A\r\n"));
  ASSERT_TRUE(send("B\r\n"));
  EXPECT_TRUE(console.text().contains(" (reused session)"));
  EXPECT_EQ(port.accepted, 1);
  EXPECT_EQ(SendCommandData::pendingReplies(), 2);
  // A reply takes the oldest waiting entry: two are pending, "first" settles A, and B's remains.
  port.answer("first");
  ASSERT_TRUE(pump(0, 100, [&] { return SendCommandData::pendingReplies() == 1; }));
  EXPECT_EQ(view->copy, QStringLiteral("first"));
  // The second command's entry expires after 30 s; its reply is shown all the same.
  clock.advance(31000);
  // 31 s is past the reply's expiry but short of the 60 s idle release, so the same connection
  // still delivers it.
  port.answer("late");
  ASSERT_TRUE(pump(0, 100, [&] { return view->copy == QStringLiteral("late"); }));
  EXPECT_EQ(SendCommandData::pendingReplies(), 0);
  EXPECT_EQ(view->received, QStringLiteral("first\n\r\nlate\n\r\n"));
}

TEST_F(RawClient, OverlappingSendsShareOneConnect) {
  FakeRawPort port(address);
  globals::allProperty["networkPort"] = port.port();
  SendCommandData client;
  // QCoro tasks start running when called, so the second send begins while the first is still
  // connecting. Two connects here would make accepted 2.
  auto first = client.sendCommand("ONE", true);
  auto second = client.sendCommand("TWO", true);
  EXPECT_TRUE(runTask(clock, nullptr, std::move(first)).value_or(false));
  EXPECT_TRUE(runTask(clock, nullptr, std::move(second)).value_or(false));
  // Three bytes of "ONE" and three of "TWO"; the size is checked, not the order in which they
  // arrive.
  ASSERT_TRUE(pump(0, 100, [&] { return port.received.size() == 6; }));
  EXPECT_EQ(port.accepted, 1);
  EXPECT_EQ(SendCommandData::pendingReplies(), 2);
  EXPECT_EQ(SendCommandData::sendsInFlight(), 0);
}

TEST_F(RawClient, CommandToAnotherPrinterReplacesTheConnection) {
  FakeRawPort a(address);
  const QHostAddress otherAddress = printer_sim::pickLoopbackAddress();
  FakeRawPort b(otherAddress);
  // serverPort() is 0 when listen() failed, so this stops the test before it sends to a port that
  // does not exist.
  ASSERT_EQ(a.port() != 0 && b.port() != 0, true);
  globals::allProperty["networkPort"] = a.port();
  ASSERT_TRUE(send("to A", false));
  // The client takes its target from the globals at the time of the send, so changing them is
  // enough to redirect the next command.
  globals::currentIp = otherAddress.toString();
  globals::allProperty["networkPort"] = b.port();
  ASSERT_TRUE(send("to B", false));
  EXPECT_EQ(SendCommandData::openSocketHost(), otherAddress.toString());
  ASSERT_TRUE(pump(0, 100, [&] { return a.lastPeerClosed() && b.received == "to B"; }));
  EXPECT_EQ(b.accepted, 1);
}

TEST_F(RawClient, IdleConnectionIsReleasedAfterSixtySeconds) {
  FakeRawPort port(address);
  globals::allProperty["networkPort"] = port.port();
  ASSERT_TRUE(send("X", false));
  // One second short of the limit the socket must still be there; the next 1000 ms bring the idle
  // time to exactly 60 s, which already releases it.
  clock.advance(59000);
  pump(0, 3);
  EXPECT_NE(SendCommandData::openSocket(), nullptr);
  clock.advance(1000);
  ASSERT_TRUE(pump(0, 100, [&] { return port.lastPeerClosed(); }));
  EXPECT_EQ(SendCommandData::openSocket(), nullptr);
  EXPECT_TRUE(console.text().contains(QStringLiteral("cmd socket idle >60s — releasing 9100 slot")));
  ASSERT_TRUE(send("Y", false));
  EXPECT_EQ(port.accepted, 2);
}

TEST_F(RawClient, ConnectionIdleForMoreThanTenSecondsIsOpenedAnew) {
  FakeRawPort port(address);
  globals::allProperty["networkPort"] = port.port();
  ASSERT_TRUE(send("X", false));
  // One millisecond over the reuse limit and well under the idle release, so it is the next send
  // that replaces the connection, not the timer.
  clock.advance(10001);
  ASSERT_TRUE(send("Y", false));
  EXPECT_EQ(port.accepted, 2);
  EXPECT_EQ(console.text().count(QStringLiteral("(fresh session)")), 2);
}

TEST_F(RawClient, PrinterThatStopsReadingFailsTheSendAndLosesTheSocket) {
  FakeRawPort port(address);
  port.reading = false;
  globals::allProperty["networkPort"] = port.port();
  // Far more than the loopback buffers hold; the limit is 10 s + 1 s per 32 KiB.
  const QByteArray big(24 * 1024 * 1024, 'G');
  SendCommandData client;
  auto task = client.sendCommand(big, true);
  // 24 MiB is 768 blocks of 32 KiB, which makes the limit 10 + 768 = 778 s. Steps of 10 s need
  // about 78 rounds, so 200 leave room, and an empty result would mean the send hung.
  const std::optional<bool> result = runTask(clock, nullptr, std::move(task), 10000, 200);
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(*result);
  EXPECT_TRUE(console.text().contains(QStringLiteral("发送超时 — printer not draining, destroying socket")));
  EXPECT_EQ(SendCommandData::openSocket(), nullptr);
  // The command asked for a reply, so a failed send must also withdraw its entry, or a later reply
  // would be paired with a command that was not delivered.
  EXPECT_EQ(SendCommandData::pendingReplies(), 0);
  EXPECT_EQ(SendCommandData::sendsInFlight(), 0);
  // A fresh ManualClock gives the starting time, so the difference is the time this test has
  // advanced.
  EXPECT_GE(clock.nowMs() - core::ManualClock().nowMs(), (10 + big.size() / 32768) * 1000);
}

TEST_F(RawClient, UnreachablePrinterFailsTheSend) {
  // Nothing listens on the picked address.
  EXPECT_FALSE(send("X", true));
  EXPECT_TRUE(console.text().contains(QStringLiteral("cmd connect fail: ")));
  EXPECT_EQ(SendCommandData::pendingReplies(), 0);
}

TEST_F(RawClient, UsbAnswerAskingForARetryIsReadAgainTwoSecondsLater) {
  globals::connectType = 0;
  globals::currentUsbPort = 3;
  QList<QByteArray> sent;
  QList<qint64> readsAt;
  RawCommandLinks links;
  links.usbSend = [&](const QByteArray &bytes) -> QCoro::Task<bool> {
    sent << bytes;
    co_return true;
  };
  links.usbRead = [&](int port) -> QCoro::Task<QByteArray> {
    EXPECT_EQ(port, 3);
    readsAt << clock.nowMs();
    // The read has already been recorded, so size 1 means the first one. Its text asks for a
    // retry; "OK" does not and ends the reading.
    co_return readsAt.size() == 1 ? QByteArray("BUSY*RETRY") : QByteArray("OK");
  };
  SendCommandData::setLinks(links);
  // The clock has to move for the two-second wait to end, hence the step of 100 ms. The answer is
  // read although no reply was asked for.
  ASSERT_TRUE(send("~S,STATUS", false, 100));
  EXPECT_EQ(sent, QList<QByteArray>{"~S,STATUS"});
  ASSERT_EQ(readsAt.size(), 2);
  EXPECT_GE(readsAt[1] - readsAt[0], 2000);
  // Both answers are shown, and on this path without the extra line feed that network replies get.
  EXPECT_EQ(view->received, QStringLiteral("BUSY*RETRY\r\nOK\r\n"));
}

TEST_F(RawClient, UsbAndBluetoothFailuresAndMissingLinks) {
  globals::connectType = 0;
  EXPECT_FALSE(send("X", false));  // no USB link installed
  RawCommandLinks links;
  links.usbSend = [](const QByteArray &) -> QCoro::Task<bool> { co_return false; };
  links.usbRead = [](int) -> QCoro::Task<QByteArray> { co_return QByteArray(); };
  QString bleTarget;
  links.bleSend = [&](const QByteArray &, const QString &id) -> QCoro::Task<bool> {
    bleTarget = id;
    co_return true;
  };
  // The USB link now exists but reports failure, which must reach the caller just as the missing
  // link did.
  SendCommandData::setLinks(links);
  EXPECT_FALSE(send("X", false));
  globals::connectType = 2;
  globals::currentBleId = QStringLiteral("AA:BB");
  EXPECT_TRUE(send("X", false));
  EXPECT_EQ(bleTarget, QStringLiteral("AA:BB"));
  globals::connectType = 7;  // no such link: nothing is sent
  EXPECT_TRUE(send("X", false));
}

TEST_F(RawClient, HexViewOfAReply) {
  // The view is made from the string's UTF-16 units, not from encoded bytes, with at least two
  // digits for a unit and a space between units. The euro sign is thus the single unit 20ac and
  // not its three UTF-8 bytes.
  EXPECT_EQ(SendCommandData::hexView(QStringLiteral("A\n")), QStringLiteral("41 0a"));
  EXPECT_EQ(SendCommandData::hexView(QString::fromLatin1("\xff\x01")), QStringLiteral("ff 01"));
  EXPECT_EQ(SendCommandData::hexView(QStringLiteral("€")), QStringLiteral("20ac"));
  EXPECT_EQ(SendCommandData::hexView(QString()), QString());
}

}  // namespace
