// Every fault, switched on while the printer runs, with time driven by hand.
#include "sim_fixture.h"

#include "printer_sim/output_pacer.h"

#include "core/manual_clock.h"

#include <QTcpSocket>
#include <QThread>
#include <QtEndian>

#include <functional>

using namespace sim_test;
using printer_sim::CommandFault;
using printer_sim::Faults;
using printer_sim::parseCommandFault;

namespace {

// Switches faults on in a running simulated printer and checks both sides: what the host receives
// and what the printer recorded or changed. A typical test sets a fault through
// sim->faults().update(), sends a command, waits with handled() until the printer has recorded it,
// moves the manual clock with advance() and only then looks at the bytes that came. That order
// matters, because an empty socket proves nothing while the command may still be on its way. The
// later fixtures put the same idea to the status port, the data port, the connection request and
// the raw print port, each with its own client or plain socket.
class FaultTest : public SimFixture {
 protected:
  void SetUp() override { start(false); }
  // The printer has to be listening before the client connects, and both must be given the same
  // choice of channel.
  void start(bool encrypted) {
    startPrinter(printer_sim::Persona::current(encrypted));
    c = connectedClient(encrypted);
  }
  void set(const std::function<void(Faults &)> &change) { sim->faults().update(change); }
  // The clock moves first and the printer's thread gets its turn after that, so what fell due in
  // these milliseconds is done before the test looks at the result.
  void advance(qint64 ms) {
    clock.advance(ms);
    sim->sync();
  }
  // Runs the printer's thread until it has answered `count` commands in all.
  bool handled(qsizetype count) {
    // The wait is counted in turns of the printer's thread, since the test clock stands still
    // here. After 100000 turns it gives up with false, so a lost command fails the test instead of
    // hanging it. The count is a total since the start, which is why callers note the number
    // before sending and then wait for one more.
    for (int i = 0; i < 100000; ++i) {
      sim->sync();
      if (sim->state().commands().size() >= count) {
        sim->sync();  // the answer is sent in the same turn that recorded the command
        return true;
      }
      QThread::yieldCurrentThread();
    }
    return false;
  }
  // Sends and waits for the reply, so it suits tests in which an answer is due without moving the
  // clock.
  Reply info() { return c->command(commandBody("getAllInfo", Json::object(), c->nextRequestId++)); }
  // Only writes the frame and waits for nothing, which leaves the test free to check for silence
  // or to read the answer as raw bytes.
  void sendInfo() { c->writeFrame(0x18, QByteArray::fromStdString(commandBody("getAllInfo", {}, 1).dump())); }

  core::ManualClock clock;
  // Declared after the clock it points to: members are destroyed in reverse order, so the scope
  // ends while the clock still exists.
  core::ScopedClock scoped{clock};
  std::unique_ptr<SimClient> c;
};

}  // namespace

TEST_F(FaultTest, ResendRequestsComeAsOftenAsAskedAndLeaveTheCommandUndone) {
  set([](Faults &f) { f.resendRequests = 2; });
  // The same body goes out three times. Its value 2 differs from the printer's starting value 10,
  // so one look at the setting tells whether the command was carried out.
  const Json body = commandBody("setProperty", Json{{"printDarkness", 2}}, 1);
  for (int i = 0; i < 2; ++i) {
    // Read before the call, because the number to compare with is the one this frame goes out
    // under.
    const std::uint32_t sent = c->seq;
    const Reply r = c->command(body);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.control, 0x28);
    EXPECT_EQ(r.ack, sent);  // the host sends the same frame again
    EXPECT_EQ(sim->state().allProperty()["printDarkness"], 10);
  }
  // Two faulty answers have used up the count (2, 1, 0), so the third sending is carried out.
  const Reply done = c->command(body);
  EXPECT_EQ(done.control, 0x08);
  EXPECT_EQ(sim->state().allProperty()["printDarkness"], 2);
  EXPECT_EQ(sim->faults().get().resendRequests, 0);
}

TEST_F(FaultTest, OutOfStepTellsTheHostWhereToGoOn) {
  set([](Faults &f) { f.outOfStep = 1; });
  const std::uint32_t sent = c->seq;
  const Reply r = info();
  EXPECT_EQ(r.control, 0x20);
  // The reply carries the number the printer expects, here the one the host had just used. The
  // request after it is answered normally.
  EXPECT_EQ(r.ack, sent);
  EXPECT_EQ(info().control, 0x08);
}

TEST_F(FaultTest, AnotherCodeIsSentInPlaceOfTheAnswer) {
  set([](Faults &f) {
    f.otherCodeReplies = 1;
    f.otherCode = 0x60;
  });
  EXPECT_EQ(info().control, 0x60);
  EXPECT_EQ(info().control, 0x08);
}

TEST_F(FaultTest, AStatusByteAnswersInFiftyEightBytes) {
  set([](Faults &f) {
    f.statusByteReplies = 1;
    f.statusByte = 3;
  });
  sendInfo();
  // A frame has 57 bytes besides its data, as the length sum in the end marker test below shows,
  // so 58 bytes leave room for one byte of data. The header takes 36 bytes, which puts that byte
  // at index 36; index 25 holds the control byte.
  const QByteArray wire = c->readBytes(58);
  ASSERT_EQ(wire.size(), 58);
  EXPECT_EQ(wire[25], char(0x08));
  EXPECT_EQ(wire[36], char(3));
}

TEST_F(FaultTest, BadMd5SpoilsOnlyTheNextReplies) {
  set([](Faults &f) { f.badMd5 = 1; });
  const Reply bad = info();
  EXPECT_FALSE(bad.ok);
  // Only the checksum is spoiled: the control byte is that of a normal answer.
  EXPECT_EQ(bad.control, 0x08);
  c->follow(bad);  // the numbers are still the printer's
  const Reply good = info();
  EXPECT_TRUE(good.ok);
  EXPECT_EQ(good.json["retCode"], 200);
}

TEST_F(FaultTest, NoReplyLeavesTheRequestUnanswered) {
  set([](Faults &f) { f.noReply = 1; });
  const qsizetype before = sim->state().commands().size();
  sendInfo();
  // Makes sure the printer has taken the request in. Without this the silence below could just
  // mean that the request had not arrived.
  ASSERT_TRUE(handled(before + 1));
  // A minute on the printer's clock, so an answer that was merely held back would show up.
  advance(60000);
  EXPECT_TRUE(c->pending().isEmpty());
  // The printer did its part: a host that lost the answer is out of step.
  EXPECT_EQ(info().control, 0x20);
  EXPECT_EQ(info().control, 0x08);
}

TEST_F(FaultTest, DelayHoldsEveryAnswerBack) {
  set([](Faults &f) { f.delayMs = 300; });
  const qsizetype before = sim->state().commands().size();
  sendInfo();
  // The command must be recorded before the clock moves, as the 300 ms count from its arrival. At
  // 299 ms nothing may have come, and one millisecond later the answer is due.
  ASSERT_TRUE(handled(before + 1));
  advance(299);
  EXPECT_TRUE(c->pending().isEmpty());
  advance(1);
  EXPECT_TRUE(c->readReply().ok);
}

TEST_F(FaultTest, CommandFaultsAnswerTheNamedCommandWithTheirCodeThenRunOut) {
  set([](Faults &f) { f.commandFaults["setProperty"] = {2, 500}; });
  for (int round = 0; round < 2; ++round) {
    const Reply refused =
        c->command(commandBody("setProperty", Json{{"printDarkness", 3.0}}, c->nextRequestId++));
    EXPECT_EQ(refused.json["retCode"], 500);
  }
  EXPECT_EQ(sim->state().allProperty()["printDarkness"], 10.0);  // not carried out
  EXPECT_EQ(info().json["retCode"], 200);                        // other commands are not touched
  const Reply done = c->command(commandBody("setProperty", Json{{"printDarkness", 3.0}}, c->nextRequestId++));
  EXPECT_EQ(done.json["retCode"], 200);
  EXPECT_EQ(sim->state().allProperty()["printDarkness"], 3.0);
  EXPECT_TRUE(sim->faults().get().commandFaults.empty());
  // Every setProperty body is logged in arrival order, the refused ones too.
  EXPECT_EQ(sim->state().setPropertyLog().size(), 3u);
}

TEST_F(FaultTest, ACommandFaultCanSkipTheFirstAnswers) {
  // Refuse only the third "user" command: the first two are carried out.
  set([](Faults &f) { f.commandFaults["user"] = {1, 403, 2}; });
  const Json login{{"fun", "login"}, {"userName", "admin"}, {"userPassword", "admin"}};
  std::vector<int> codes;
  for (int round = 0; round < 4; ++round) {
    codes.push_back(c->command(commandBody("user", login, c->nextRequestId++)).json["retCode"].get<int>());
  }
  EXPECT_EQ(codes, (std::vector<int>{200, 200, 403, 200}));
  EXPECT_TRUE(sim->faults().get().commandFaults.empty());
}

TEST(CommandFaultText, ReadsTheCommandAndItsOptionalCountCodeAndSkip) {
  struct Case {
    const char *text;
    std::string command;
    CommandFault fault;
  };
  // Parts left out fall back to a count of 1, code 500 and a skip of 0. A count of -1 is accepted
  // as it stands.
  const Case cases[] = {
      {"getPrinterSeries", "getPrinterSeries", {1, 500, 0}},
      {"getPrinterSeries:-1", "getPrinterSeries", {-1, 500, 0}},
      {"user:2:403", "user", {2, 403, 0}},
      {"getPrinterSeries:1:500:1", "getPrinterSeries", {1, 500, 1}},
  };
  for (const Case &c : cases) {
    const auto [command, fault] = parseCommandFault(QString::fromLatin1(c.text));
    EXPECT_EQ(command, c.command) << c.text;
    EXPECT_EQ(fault, c.fault) << c.text;
  }
  // Refused are a missing command name, a part that is no number, a fifth part, a count below -1,
  // and a negative code or skip.
  for (const char *bad : {"", ":1", "user:x", "user:1:500:1:9", "user:-2", "user:1:-500", "user:1:500:-1"}) {
    EXPECT_THROW(parseCommandFault(QString::fromLatin1(bad)), std::invalid_argument) << bad;
  }
}

TEST_F(FaultTest, CommandDelayHoldsOnlyThatCommandsAnswer) {
  set([](Faults &f) { f.commandDelayMs["getAllInfo"] = 500; });
  const qsizetype before = sim->state().commands().size();
  sendInfo();
  ASSERT_TRUE(handled(before + 1));
  advance(499);
  EXPECT_TRUE(c->pending().isEmpty());
  advance(1);
  EXPECT_TRUE(c->readReply().ok);
  // The clock is not moved for this command, so its answer can only arrive if the delay belongs to
  // getAllInfo alone.
  const Reply properties = c->command(commandBody("getAllProperty", Json::object(), c->nextRequestId++));
  EXPECT_TRUE(properties.ok);
}

TEST_F(FaultTest, StallStopsPartWayAndTheLinkStaysSilent) {
  set([](Faults &f) { f.stallAfterBytes = 10; });
  sendInfo();
  EXPECT_EQ(c->readBytes(10).size(), 10);
  // Ten seconds pass without a further byte, which tells a stall from a delay. The link must stay
  // open meanwhile, so the host cannot learn of the stall from a disconnect.
  advance(10000);
  EXPECT_TRUE(c->pending().isEmpty());
  EXPECT_EQ(c->socket().state(), QAbstractSocket::ConnectedState);
  // The fault clears itself back to -1 once it has struck.
  EXPECT_EQ(sim->faults().get().stallAfterBytes, -1);  // once
}

TEST_F(FaultTest, CloseMidReplyCutsTheAnswerAndTheLink) {
  set([](Faults &f) { f.closeAfterBytes = 20; });
  sendInfo();
  const QByteArray part = c->readBytes(20);
  EXPECT_EQ(part.size(), 20);
  // The state is looked at first because waitForDisconnected() returns false on a socket that is
  // already closed, and the link may have gone down while the 20 bytes were read.
  EXPECT_TRUE(c->socket().state() == QAbstractSocket::UnconnectedState ||
              c->socket().waitForDisconnected(5000));
  EXPECT_EQ(part.left(4), QByteArray("#UT>"));
}

TEST_F(FaultTest, SplitInsideTheEndMarkerSendsThePiecesApart) {
  set([](Faults &f) {
    // A negative cut point counts from the end of the reply. Three bytes from the end falls inside
    // the marker "#End\n" and leaves "#E" in the first piece and "nd\n" in the second.
    f.splitAt = {-3};
    f.splitPauseMs = 20;
  });
  const qsizetype before = sim->state().commands().size();
  sendInfo();
  ASSERT_TRUE(handled(before + 1));
  // Waits for the header but leaves it in the buffer, since the length is read from it next and
  // the whole first piece is compared later.
  c->readBytesKeep(36);
  // The length of the data is a little-endian 32-bit number at offset 28. The other 57 bytes are
  // the 36 of the header and the 21 that follow the data.
  const qsizetype total = qsizetype(qFromLittleEndian<quint32>(c->peek().constData() + 28)) + 57;
  c->readBytesKeep(total - 3);
  const QByteArray first = c->pending();
  EXPECT_EQ(first.size(), total - 3);
  EXPECT_TRUE(first.endsWith("#E"));
  advance(20);
  const QByteArray rest = c->readBytes(3);
  EXPECT_EQ(rest, QByteArray("nd\n"));
}

TEST(FaultPlan, CutPointsAreSortedAndKeptInsideTheReply) {
  using printer_sim::OutputPacer;
  // For a reply of 100 bytes, -10 becomes 90 and the second 50 is merged with the first. 0 and 100
  // are dropped because they would cut off an empty piece, 200 and -200 because they lie outside
  // the reply.
  EXPECT_EQ(OutputPacer::cutPoints(100, {50, -10, 0, 100, 200, 50, -200}), (QList<qsizetype>{50, 90}));
  EXPECT_EQ(OutputPacer::cutPoints(10, {}), QList<qsizetype>{});
}

// Runs its tests over the encrypted channel and otherwise uses the helpers and the manual clock of
// FaultTest.
class EncryptedFault : public FaultTest {
 protected:
  void SetUp() override { start(true); }
};

TEST_F(EncryptedFault, SplitInsideAnEncryptedUnitStillDecryptsWhole) {
  set([](Faults &f) {
    // Both positions count from the start of the reply, so the pieces are 500 bytes, 600 bytes and
    // the rest. The second cut falls in the second unit of 1024 bytes, and the 3000-byte file
    // makes the reply long enough for both.
    f.splitAt = {500, 1100};
    f.splitPauseMs = 5;
  });
  sim->state().putFile(3, QStringLiteral("long.txt"), QByteArray(3000, 'L'), {});
  const qsizetype before = sim->state().commands().size();
  c->writeFrame(0x18, QByteArray::fromStdString(
                          commandBody("fileDownload", Json{{"type", 3}, {"name", "long.txt"}}, 1).dump()));
  ASSERT_TRUE(handled(before + 1));
  c->readBytesKeep(500);
  EXPECT_EQ(c->arrived(), 500);  // the first piece ends inside the first 1024-byte unit
  advance(5);
  // The wait is for the total so far, not for 1100 further bytes, as the first 500 are still in
  // the buffer.
  c->readBytesKeep(1100);
  EXPECT_EQ(c->arrived(), 1100);
  advance(5);
  // Reads the reply only after the last piece is due, so it has to be put together from all three.
  const Reply r = c->readReply();
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.binary, QByteArray(3000, 'L'));
}

TEST_F(EncryptedFault, BadMd5OnTheEncryptedChannel) {
  set([](Faults &f) { f.badMd5 = 1; });
  EXPECT_FALSE(info().ok);
}

TEST_F(FaultTest, SlowReaderTakesItsInputAPieceAtATime) {
  set([](Faults &f) { f.slowReaderBytes = 1024; });
  const qsizetype before = sim->state().commands().size();
  const QByteArray big(64 * 1024, 'x');
  Json upload = commandBody("fileUpload",
                            Json{{"type", 3}, {"name", "slow.bin"}, {"size", big.size()}, {"offset", 0}}, 3);
  // Writing the offset into the JSON makes the JSON longer and so moves the file bytes. The first
  // pass brings the number to its full count of digits, and the second works out the position with
  // that length. The extra one is for the zero byte between the JSON and the file.
  upload["data"]["offset"] = upload.dump().size() + 1;
  upload["data"]["offset"] = upload.dump().size() + 1;
  QByteArray data = QByteArray::fromStdString(upload.dump()) + '\0' + big;
  c->writeFrame(0x18, data);
  // Ten steps of 100 ms at 1024 bytes each let in 10 KiB at most, far less than the 64 KiB of the
  // file, so the command cannot be complete yet.
  for (int tick = 0; tick < 10; ++tick) {
    advance(100);
  }
  EXPECT_EQ(sim->state().commands().size(), before);  // at most 10 KiB read so far
  set([](Faults &f) { f.slowReaderBytes = 0; });
  // With the limit lifted, one more step of the clock lets the printer read on.
  advance(100);
  ASSERT_TRUE(handled(before + 1));
  const Reply r = c->readReply();
  EXPECT_EQ(r.json["retCode"], 200);
}

class StatusFault : public SimFixture {
 protected:
  void SetUp() override {
    startPrinter(printer_sim::Persona::current(true));
    status = std::make_unique<StatusClient>(address, kTestKey);
    ASSERT_TRUE(status->connectToPrinter());
    // The printer sends three messages by itself after the connection. They are read away here so
    // that the first message a test reads is the one it caused.
    for (int i = 0; i < 3; ++i) {
      ASSERT_FALSE(status->readMessage().isEmpty());
    }
  }
  std::unique_ptr<StatusClient> status;
};

TEST_F(StatusFault, PingIsAnsweredWithTheNextNumber) {
  status->ping(41);
  // The answer carries the number of the ping plus one.
  EXPECT_EQ(status->readMessage(), QByteArray("pong;42"));
}

TEST_F(StatusFault, DeafHeartbeatLetsPingsGoUnanswered) {
  sim->faults().update([](Faults &f) { f.deafHeartbeat = true; });
  status->ping(1);
  status->ping(2);
  // Both pings must have been read while the printer was deaf. A ping still on its way when the
  // fault is lifted would be answered and upset the count of pongs.
  for (int i = 0; i < 100000 && sim->pingCount() < 2; ++i) {
    QThread::yieldCurrentThread();
  }
  ASSERT_EQ(sim->pingCount(), 2);
  EXPECT_TRUE(status->pendingMessages().isEmpty());
  sim->faults().update([](Faults &f) { f.deafHeartbeat = false; });
  status->ping(3);
  // The pings are read in order: only the last one, sent after the change, is answered.
  EXPECT_EQ(status->readMessage(), QByteArray("pong;4"));
  EXPECT_EQ(sim->pongCount(), 1);
}

TEST_F(StatusFault, ClosedStatusPortDropsAndRefusesUntilOpenedAgain) {
  sim->faults().update([](Faults &f) { f.statusPortClosed = true; });
  EXPECT_TRUE(status->socket().state() == QAbstractSocket::UnconnectedState ||
              status->socket().waitForDisconnected(5000));
  StatusClient refused(address, kTestKey);
  // Connects the bare socket, so what is tested is whether the port accepts a link at all.
  refused.socket().connectToHost(address, 9000);
  EXPECT_FALSE(refused.socket().waitForConnected(5000));
  sim->faults().update([](Faults &f) { f.statusPortClosed = false; });
  // Gives the printer's thread its turn to open the port before the next client tries it.
  sim->sync();
  StatusClient again(address, kTestKey);
  ASSERT_TRUE(again.connectToPrinter());
  EXPECT_TRUE(again.readMessage().startsWith("req;status;"));
}

TEST_F(StatusFault, GarbageComesBeforeEachMessage) {
  sim->faults().update([](Faults &f) { f.statusGarbageBytes = 20; });
  sim->sendStatusReport("req;status;5");
  EXPECT_EQ(status->readMessage(), QByteArray("req;status;5"));
  // The client counts the bytes it passes over to find the message, which shows that the garbage
  // was really sent.
  EXPECT_EQ(status->skipped, 20);
}

class DataPortFault : public SimFixture {
 protected:
  void SetUp() override { startPrinter(printer_sim::Persona::current(false)); }
  // Tries a link of its own and drops it at once, so a probe leaves no open connection behind for
  // the checks that follow.
  bool dataPortAccepts() {
    QTcpSocket probe;
    probe.connectToHost(address, 9001);
    const bool accepted = probe.waitForConnected(5000);
    probe.abort();
    return accepted;
  }
};

TEST_F(DataPortFault, AClosedDataPortRefusesNewLinksKeepsOpenOnesAndOpensAgain) {
  QTcpSocket open;
  open.connectToHost(address, 9001);
  ASSERT_TRUE(open.waitForConnected(5000));
  sim->faults().update([](Faults &f) { f.dataPortClosed = true; });
  // The change has to reach the printer's thread first, or the probe could still find the port
  // listening.
  sim->sync();
  EXPECT_FALSE(dataPortAccepts());
  EXPECT_EQ(open.state(), QAbstractSocket::ConnectedState);
  sim->faults().update([](Faults &f) { f.dataPortClosed = false; });
  sim->sync();
  EXPECT_TRUE(dataPortAccepts());
}

// Starts the printer without a client, because the fault must be set before the first connection
// request is made.
class RefuseConnectFault : public SimFixture {
 protected:
  void SetUp() override { startPrinter(printer_sim::Persona::current(false)); }
  core::ManualClock clock;
  core::ScopedClock scoped{clock};
};

TEST_F(RefuseConnectFault, RefusedRequestsGetResetAndAClosedLinkThenTheNextOneIsAccepted) {
  sim->faults().update([](Faults &f) { f.refuseConnect = 1; });
  auto refused = client(false);
  refused->sendRaw("#QVScript;check;0;SIMTEST;#End\n");
  ASSERT_TRUE(refused->readText().startsWith("#QVScript;check;"));
  refused->writeFrame(0x40, {});
  const Reply reply = refused->readReply();
  ASSERT_TRUE(reply.ok);
  EXPECT_EQ(reply.control, 0x04);
  // The printer closes the link after its answer.
  if (refused->socket().state() == QAbstractSocket::ConnectedState) {
    EXPECT_TRUE(refused->socket().waitForDisconnected(5000));
  }
  // A refused request is counted too, so the accepted one below makes two.
  EXPECT_EQ(sim->state().connectRequests(), 1);
  EXPECT_EQ(sim->faults().get().refuseConnect, 0);

  // The refusal closed the first link, so the second attempt needs a new client.
  auto accepted = client(false);
  EXPECT_TRUE(accepted->handshake());
  EXPECT_EQ(sim->state().connectRequests(), 2);
}

class RawSlowReaderFault : public SimFixture {
 protected:
  void SetUp() override { startPrinter(printer_sim::Persona::current(false)); }
  // Gives what the printer has read of the first raw job so far, or nothing if no job has begun.
  // It can be called while the job is still coming in.
  QByteArray recorded() {
    sim->sync();
    const auto jobs = sim->state().rawJobs();
    return jobs.empty() ? QByteArray() : jobs.front();
  }
  core::ManualClock clock;
  core::ScopedClock scoped{clock};
};

// A slow printer still takes in what a sender sent before it closed, also from a
// sender that closes right after its last byte and reads nothing the port sent it
// (its system would then reset the link and drop what the printer had not read).
TEST_F(RawSlowReaderFault, WhatIsLeftInTheSocketWhenTheSenderClosesIsRecorded) {
  sim->faults().update([](Faults &f) { f.rawSlowReaderBytes = 1000; });
  QByteArray job;
  // A repeating alphabet instead of a single letter, so that a lost or misplaced piece shows in
  // the content as well as in the length.
  for (int i = 0; i < 10000; ++i)
    job.append(char('A' + i % 26));
  QTcpSocket raw;
  raw.connectToHost(address, 9100);
  ASSERT_TRUE(raw.waitForConnected(5000));
  raw.write(job);
  ASSERT_TRUE(raw.waitForBytesWritten(5000));
  raw.disconnectFromHost();
  // The socket may already be closed here, and waiting for a disconnect would then fail.
  if (raw.state() != QAbstractSocket::UnconnectedState)
    ASSERT_TRUE(raw.waitForDisconnected(5000));
  // A tenth of a second at a time, well past the time the printer needs to read it all.
  for (int tick = 0; tick < 40 && recorded().size() < job.size(); ++tick) {
    // The bytes travel through real sockets while the clock is moved by hand, so the printer gets
    // many turns before each step. At 1000 bytes a step the job needs about ten steps, and the
    // loop allows 40.
    for (int spin = 0; spin < 2000; ++spin) {
      sim->sync();
      QThread::yieldCurrentThread();
    }
    clock.advance(100);
  }
  EXPECT_EQ(recorded().size(), job.size());
  EXPECT_EQ(recorded(), job);
}

// What a slow or stalled printer leaves unread waits for the printer's own pace, so a
// harness that holds the test clock while bytes are on their way must not wait for it:
// the bytes are not in flight, and the clock has to move for the printer to read on.
TEST_F(RawSlowReaderFault, BytesAPacedPrinterLeavesUnreadAreNotInFlight) {
  struct Case {
    const char *name;
    std::function<void(Faults &)> fault;
    int firstRead;
  };
  const Case cases[] = {
      {"a slow reader", [](Faults &f) { f.rawSlowReaderBytes = 8; }, 8},
      {"a reader that stalls", [](Faults &f) { f.rawStallAfterBytes = 16; }, 16},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from a fresh set of faults, so the limit of the case before does not act on this one.
    sim->faults().update([&](Faults &f) {
      f = Faults{};
      c.fault(f);
    });
    // The number of jobs so far is also the index the next job will get, which keeps the cases
    // apart although they share one printer.
    const size_t job = sim->state().rawJobs().size();
    const auto read = [&] {
      sim->sync();
      const auto jobs = sim->state().rawJobs();
      return jobs.size() > job ? jobs[job].size() : 0;
    };
    QTcpSocket raw;
    raw.connectToHost(address, 9100);
    ASSERT_TRUE(raw.waitForConnected(5000));
    raw.write(QByteArray(4000, 'x'));
    ASSERT_TRUE(raw.waitForBytesWritten(5000));
    // The clock is never moved in this test, so the printer stops after its first portion: 8 of
    // 4000 bytes in the first case and 16 in the second.
    for (int spin = 0; spin < 20000 && read() < c.firstRead; ++spin)
      QThread::yieldCurrentThread();
    ASSERT_EQ(read(), c.firstRead);
    // Thousands of bytes are still unread at this point, and they must not count as in flight.
    EXPECT_FALSE(sim->hasBytesInFlight());
    raw.abort();
  }
}
