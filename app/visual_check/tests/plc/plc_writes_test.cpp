// Register writes to a PLC: the request bytes, the status codes and their parameter
// registers, the judgement of answers, 32-bit values, and the queue.
#include "plc/plc_fixture.h"

#include <optional>

namespace plc_test {
namespace {

using Writes = QList<QPair<int, int>>;

// The frame reads as transaction 1, protocol 0, length 6, unit 1, function 06, register 0x0030 =
// 48 and value 0x0118 = 280. Numbering starts at 1, which the answers with a fixed transaction in
// the tests below rely on.
TEST_F(PlcTest, TheFirstRequestIsTheHeartbeatFrameWithTransactionOne) {
  enableSending();
  EXPECT_TRUE(write(48, 280));
  const auto requests = peer.requests();
  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(requests[0].bytes.toHex(' '), QByteArray("00 01 00 00 00 06 01 06 00 30 01 18"));
  EXPECT_EQ(peer.registerValue(48), 280);
  EXPECT_TRUE(debugLines.contains(QStringLiteral("PLC写入开始: ") + peer.address() + QLatin1Char(':') +
                                  QString::number(peer.port()) + QStringLiteral(", address=48, value=280")));
  EXPECT_TRUE(debugLines.contains(QStringLiteral("PLC写入transactionId: 1")));
}

TEST_F(PlcTest, TheTransactionIdentifierWrapsToZeroAfter65535) {
  enableSending();
  // These calls use up 1 through 65534, so the next write carries 65535 and the one after it 0.
  // The count does not jump back to 1.
  for (int i = 0; i < 65534; ++i)
    service._nextPlcTransactionId();
  EXPECT_TRUE(write(1, 11));
  EXPECT_TRUE(write(2, 22));
  const auto requests = peer.requests();
  ASSERT_EQ(requests.size(), 2);
  EXPECT_EQ(requests[0].bytes.left(2).toHex(), QByteArray("ffff"));
  EXPECT_EQ(requests[1].bytes.left(2).toHex(), QByteArray("0000"));
  // A write under identifier 0 is carried out like any other.
  EXPECT_EQ(peer.registerValue(2), 22);
}

// One alarm and the register writes it must cause, in order. An empty parameter is one the caller
// did not give.
struct AlarmCase {
  const char *name;
  int code;
  std::optional<int> param1;
  std::optional<int> param2;
  Writes writes;
  // When the parameters arrive, after the status write.
  qint64 paramsAfterMs;
};

// The first parameter goes to the register after the status, and just for 260 and 270: 15 is
// followed by 16, 18 by 19. The second goes to register 20 whatever the status register is, as 210
// shows with its status in register 0. Codes 220 and 280 ignore what they are given.
TEST_F(PlcTest, EachStatusCodeGoesToItsRegisterAndItsParametersFollow200MsLater) {
  enableSending();
  const AlarmCase cases[] = {
      {"window alarm", 270, 30, 5, {{18, 270}, {19, 30}, {20, 5}}, 200},
      {"repeated alarm", 260, 4, std::nullopt, {{15, 260}, {16, 4}}, 200},
      {"NG ignores a first parameter", 220, 4, std::nullopt, {{3, 220}}, 0},
      {"result delivery with a second parameter", 210, std::nullopt, 7, {{0, 210}, {20, 7}}, 200},
      {"reserved code", 250, std::nullopt, std::nullopt, {{12, 250}}, 0},
      {"heartbeat code", 280, 1, 2, {{48, 280}}, 0},
      {"unmapped code", 225, 1, 2, {}, 0},
  };
  for (const AlarmCase &c : cases) {
    SCOPED_TRACE(c.name);
    // The peer keeps the requests of earlier rows, so each row looks at those that arrive after
    // this point.
    const int before = int(peer.requests().size());
    const qint64 start = clock.nowMs();
    // The horizon lets the manual clock pass the 200 ms wait; without it the parameters would not
    // go out.
    run(service.sendAlarmStatus(c.code, c.param1, c.param2), 200);
    const auto requests = peer.requests().mid(before);
    EXPECT_EQ(writesOf(requests), c.writes);
    // An unmapped code sends nothing at all, and first() below needs a non-empty list.
    if (requests.isEmpty())
      continue;
    EXPECT_EQ(requests.first().atMs, start);
    // One wait covers both parameters: registers 19 and 20 are both written at 200 ms, not at 200
    // and 400.
    for (int i = 1; i < requests.size(); ++i)
      EXPECT_EQ(requests[i].atMs, start + c.paramsAfterMs);
  }
  EXPECT_TRUE(debugLines.contains(QStringLiteral("PLC报警发送: ") + peer.address() + QLatin1Char(':') +
                                  QString::number(peer.port()) +
                                  QStringLiteral(", statusCode=270, statusAddress=18")));
  EXPECT_TRUE(debugLines.contains(QStringLiteral("PLC延迟 200ms 后继续")));
  EXPECT_TRUE(debugLines.contains(QStringLiteral("PLC报警参数1: ") + peer.address() + QLatin1Char(':') +
                                  QString::number(peer.port()) + QStringLiteral(", address=19, value=30")));
  EXPECT_TRUE(debugLines.contains(QStringLiteral("PLC报警参数2: ") + peer.address() + QLatin1Char(':') +
                                  QString::number(peer.port()) + QStringLiteral(", address=20, value=5")));
}

// The first alarm has finished, parameters included, before the second starts, so the five writes
// come in a fixed order.
TEST_F(PlcTest, TheLineAlarmsLogAndSendTheirCodes) {
  enableSending();
  run(service.handleRepeatedFail(4), 200);
  run(service.handlePeriodFail(30, 5), 200);
  EXPECT_EQ(writesOf(peer.requests()), (Writes{{15, 260}, {16, 4}, {18, 270}, {19, 30}, {20, 5}}));
  EXPECT_TRUE(logged(QStringLiteral("INFO"),
                     QStringLiteral("[FailReport] repeated_fail: fail_num=4, sending alarm 260")));
  EXPECT_TRUE(logged(QStringLiteral("INFO"),
                     QStringLiteral("[FailReport] period_fail: minute=30, fail_num=5, sending alarm 270")));
}

// Sending off, or the PLC off: not one connection, whatever is asked.
TEST_F(PlcTest, WithSendingOrThePlcSwitchedOffNothingReachesThePlc) {
  // Both switches must be on for a write; the rows cover the three other combinations.
  struct Switches {
    bool send;
    bool plc;
  };
  for (const Switches s : {Switches{false, true}, Switches{true, false}, Switches{false, false}}) {
    SCOPED_TRACE(testing::Message() << "send " << s.send << " plc " << s.plc);
    service.setSendEnabled(s.send);
    service.plcEnabled = s.plc;
    // An alarm returns no result, so for these two calls the untouched peer is the whole evidence.
    run(service.sendAlarmStatus(220));
    run(service.sendAlarmStatus(270, 30, 5), 200);
    EXPECT_FALSE(write(48, 280));
    // 32-bit values take another path, first through function 0x10, so the switches are checked
    // there as well.
    service.plcValueType = PlcValueType::int32;
    EXPECT_FALSE(write(100, 70000));
    service.plcValueType = PlcValueType::short16;
  }
  EXPECT_EQ(peer.acceptCount(), 0);
  // Counts attempts on the service's side, so it also rules out a connection that was started and
  // never accepted.
  EXPECT_EQ(service.connectionsStarted, 0);
  EXPECT_TRUE(peer.requests().isEmpty());
}

// 70000 is 1 * 65536 + 4464, and the high word goes to the lower register: 100 gets 1, 101 gets
// 4464 (0x1170). The length 0x0b counts the 11 bytes after it: unit, function, address, count,
// byte count and four data bytes.
TEST_F(PlcTest, ThirtyTwoBitValuesGoAsOnePairRequest) {
  enableSending();
  service.plcValueType = PlcValueType::int32;
  EXPECT_TRUE(write(100, 70000));
  const auto requests = peer.requests();
  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(requests[0].bytes.toHex(' '), QByteArray("00 01 00 00 00 0b 01 10 00 64 00 02 04 00 01 11 70"));
  EXPECT_EQ(peer.registerValue(100), 1);
  EXPECT_EQ(peer.registerValue(101), 4464);
  EXPECT_FALSE(service.fc10Unsupported);
}

// Exception 01 is remembered in fc10Unsupported. The first value costs three requests, the refused
// 0x10 and two 0x06; the second goes straight to two 0x06.
TEST_F(PlcTest, APlcWithoutFunction0x10IsWrittenWithTwoSingleWritesFromThenOn) {
  enableSending();
  service.plcValueType = PlcValueType::int32;
  peer.refuseFc10(true);
  EXPECT_TRUE(write(100, 70000));
  EXPECT_TRUE(service.fc10Unsupported);
  EXPECT_TRUE(logged(QStringLiteral("INFO"),
                     QStringLiteral("PLC 明确不支持功能码 0x10（异常码01），此后固定使用双 0x06 写")));
  // A negative value is split as two's complement: -2 is 0xFFFFFFFE, so the words are 0xFFFF and
  // 0xFFFE.
  EXPECT_TRUE(write(200, -2));
  QList<int> functions;
  for (const auto &request : peer.requests())
    functions << request.function;
  EXPECT_EQ(functions, (QList<int>{0x10, 0x06, 0x06, 0x06, 0x06}));
  EXPECT_EQ(peer.registerValue(100), 1);
  EXPECT_EQ(peer.registerValue(101), 4464);
  EXPECT_EQ(peer.registerValue(200), 0xFFFF);
  EXPECT_EQ(peer.registerValue(201), 0xFFFE);
}

// Code 02 speaks about the address, not the function, so the flag stays off and a later 32-bit
// write may try 0x10 again.
TEST_F(PlcTest, ARefused0x10OfAnotherKindFallsBackForThisWriteOnly) {
  enableSending();
  service.plcValueType = PlcValueType::int32;
  // One refusal, used up by the pair request; the single writes to the same registers then go
  // through.
  peer.rejectWritesAt(100, 1);  // the pair request is refused with code 02
  EXPECT_TRUE(write(100, 70000));
  EXPECT_FALSE(service.fc10Unsupported);
  EXPECT_TRUE(debugLines.contains(QStringLiteral("PLC 0x10 异常响应，异常码=2")));
  // The peer records refused requests too, which is why the pair appears twice.
  EXPECT_EQ(writesOf(peer.requests()), (Writes{{100, 1}, {101, 4464}, {100, 1}, {101, 4464}}));
  EXPECT_EQ(peer.registerValue(101), 4464);
}

// The fallback writes both words again when a word fails.
TEST_F(PlcTest, TheFallbackRetriesTheWholePairAndReportsATornPair) {
  // A register that refuses single writes, how often it does so, and what the fallback must
  // report.
  struct FallbackCase {
    const char *name;
    int rejectAt;
    // -1 refuses without end. With 1 the second attempt at the pair succeeds.
    int rejections;
    bool accepted;
    QStringList infos;
    // Set when the low word fails on all three attempts: the high word is sent before it, so the
    // register pair may then hold half of the new value. A failing high word is not reported as
    // torn.
    bool torn;
  };
  const FallbackCase cases[] = {
      {"low word once",
       101,
       1,
       true,
       {QStringLiteral("PLC低字写入失败（尝试 1/3），整对重试以修复撕裂的寄存器对")},
       false},
      {"low word always",
       101,
       -1,
       false,
       {QStringLiteral("PLC低字写入失败（尝试 1/3），整对重试以修复撕裂的寄存器对"),
        QStringLiteral("PLC低字写入失败（尝试 2/3），整对重试以修复撕裂的寄存器对")},
       true},
      {"high word always",
       100,
       -1,
       false,
       {QStringLiteral("PLC高字写入失败（尝试 1/3），整对重试"),
        QStringLiteral("PLC高字写入失败（尝试 2/3），整对重试")},
       false},
  };
  enableSending();
  service.plcValueType = PlcValueType::int32;
  // Set by hand so that the fallback starts at once and the counted refusals meet the 0x06 writes,
  // not a 0x10 request.
  service.fc10Unsupported = true;
  for (const FallbackCase &c : cases) {
    SCOPED_TRACE(c.name);
    // The first two rows log the same line for attempt 1, so each needs an empty log for the count
    // of 1 to hold.
    QFile::remove(sdk_func::getLogFile());
    peer.rejectWritesAt(c.rejectAt, c.rejections);
    EXPECT_EQ(write(100, 70000), c.accepted);
    // Three attempts give at most two of these lines, as nothing is retried after the third.
    for (const QString &line : c.infos)
      EXPECT_EQ(loggedCount(QStringLiteral("INFO"), line), 1) << line.toStdString();
    EXPECT_EQ(
        logged(QStringLiteral("ERROR"),
               QStringLiteral(
                   "PLC 32位写入撕裂：address=100 高字可能已提交但低字连续 3 次失败，寄存器对可能半更新")),
        c.torn);
    // No write has register -1, so this lifts the endless refusals.
    peer.rejectWritesAt(-1, 0);
  }
}

// What the PLC answers a single write, byte for byte.
TEST_F(PlcTest, ASingleWriteCountsAsAcceptedUnlessThePlcRefusesIt) {
  // One answer of the PLC and the verdict on it. An empty answer means that the PLC sends nothing.
  struct AnswerCase {
    const char *name;
    QByteArray answer;
    // Whether the PLC hangs up after its answer. If it stays open and silent, the service waits
    // out its one-second limit.
    bool closeAfter;
    bool accepted;
    QString infoLine;  // empty: no unclear-answer line
  };
  const QString unclear = QStringLiteral("PLC应答无法解析(len=%1)，按成功处理但请检查PLC协议");
  // One row alone is a refusal: 0x86 is function 06 with the top bit set, Modbus's mark for an
  // exception, and 02 is its code. A missing, short or different answer counts as accepted with a
  // log line, for example 0x0119 echoed for 0x0118. The exact echo is accepted without one.
  const AnswerCase cases[] = {
      {"closed without a word", {}, true, true, unclear.arg(0)},
      {"quiet for a second", {}, false, true, unclear.arg(0)},
      {"exception 02", QByteArray::fromHex("000100000003018602"), true, false,
       QStringLiteral("PLC写入被拒绝: Modbus异常码=2 (func=0x6, addr=48)")},
      {"short answer", QByteArray::fromHex("0001000000"), true, true, unclear.arg(5)},
      {"another value echoed", QByteArray::fromHex("000100000006010600300119"), true, true, unclear.arg(12)},
      {"another function", QByteArray::fromHex("000100000006010300300118"), true, true, unclear.arg(12)},
      {"the exact echo", QByteArray::fromHex("000100000006010600300118"), true, true, {}},
  };
  for (const AnswerCase &c : cases) {
    SCOPED_TRACE(c.name);
    RawPlcServer raw;
    ASSERT_TRUE(raw.start());
    raw.queue(c.answer, c.closeAfter);
    // A service of its own: the answers are written for transaction 1.
    PlcService fresh;
    fresh.plcIp = raw.address();
    fresh.plcPort = raw.port();
    fresh.setSendEnabled(true);
    // Removes the previous row's lines, which would otherwise satisfy or spoil the log checks of
    // this one.
    QFile::remove(sdk_func::getLogFile());
    const qint64 start = clock.nowMs();
    // The horizon allows for the silent PLC; rows where it hangs up must finish without using any
    // of it.
    EXPECT_EQ(run(fresh.writeValue(48, 280), 1000), c.accepted);
    ASSERT_EQ(raw.requests().size(), 1);
    EXPECT_EQ(raw.requests()[0], QByteArray::fromHex("000100000006010600300118"));
    // Only the quiet PLC costs the second of waiting.
    EXPECT_EQ(clock.nowMs() - start, c.closeAfter ? 0 : 1000);
    if (c.infoLine.isEmpty())
      EXPECT_FALSE(logText().contains(QStringLiteral("PLC应答无法解析"))) << logText().toStdString();
    else
      EXPECT_TRUE(logged(QStringLiteral("INFO"), c.infoLine)) << logText().toStdString();
  }
}

// A length field that asks for 65 541 bytes: the read stops at the largest Modbus TCP
// frame and judges what came, without waiting for more.
TEST_F(PlcTest, AFrameLengthBeyondTheLargestModbusFrameStopsAt260Bytes) {
  // The length field 0xffff plus the 6 bytes up to its end gives the 65541. The limit of 260 is
  // Modbus TCP's 7-byte header and a body of up to 253.
  RawPlcServer raw;
  ASSERT_TRUE(raw.start());
  QByteArray answer = QByteArray::fromHex("00010000ffff010600300118");
  // 300 bytes are more than the limit and far fewer than announced, so stopping at 260 differs
  // both from taking all that came and from waiting for the rest.
  answer.append(300 - answer.size(), '\x55');
  // The connection stays open: a hang-up would end the read by itself and hide a missing limit.
  raw.queue(answer, false);

  QTcpSocket socket;
  socket.connectToHost(raw.address(), quint16(raw.port()));
  // A horizon of 0 lets the real socket work proceed while the manual clock stands still.
  pumpUntil(
      clock, [&] { return socket.state() == QAbstractSocket::ConnectedState; }, 0);
  socket.write(QByteArray::fromHex("000100000006010600300118"));
  pumpUntil(
      clock, [&] { return raw.requests().size() == 1; }, 0);
  // All 300 bytes have arrived before the read starts, so the cut at 260 is the reader's doing and
  // not a matter of timing.
  pumpUntil(
      clock, [&] { return socket.bytesAvailable() >= 300; }, 0);
  const QByteArray frame = run(PlcService::_readModbusFrame(&socket));
  EXPECT_EQ(frame, answer.left(260));

  // The same answer to a write: the echo in the first 12 bytes is good.
  RawPlcServer second;
  ASSERT_TRUE(second.start());
  second.queue(answer, false);
  pointAt(second.address(), second.port());
  enableSending();
  // With no clock time allowed, a write that waited for the announced bytes could not finish here.
  EXPECT_TRUE(run(service.writeValue(48, 280)));  // no time passes
  EXPECT_FALSE(logText().contains(QStringLiteral("PLC应答无法解析")));
}

TEST_F(PlcTest, ARefusedConnectionOrAPortBeyond16BitsFailsTheWrite) {
  enableSending();
  RawPlcServer closed;
  ASSERT_TRUE(closed.start());
  const QString host = closed.address();
  const int port = closed.port();
  // The port was in use a moment ago and nobody listens on it now, so the connection is refused at
  // once.
  closed.close();
  pointAt(host, port);
  EXPECT_FALSE(run(service.writeValue(48, 280), 1000));
  EXPECT_TRUE(logged(QStringLiteral("INFO"), QStringLiteral("PLC写入失败: Connection refused")))
      << logText().toStdString();

  // Taken after the refused connection, so that the comparison below covers the bad ports alone.
  const int started = service.connectionsStarted;
  // Cut to 16 bits, some of these would turn into usable ports: 65536 + 505 into 505, 70000 into
  // 4464, -1 into 65535. They are refused by value, before a connection starts.
  for (const int bad : {70000, 0, -1, 65536 + 505}) {
    SCOPED_TRACE(bad);
    pointAt(peer.address(), bad);
    EXPECT_FALSE(write(48, 280));
    EXPECT_TRUE(
        logged(QStringLiteral("INFO"), QStringLiteral("PLC写入失败: invalid port ") + QString::number(bad)));
  }
  EXPECT_EQ(service.connectionsStarted, started);
  EXPECT_EQ(peer.acceptCount(), 0);
}

// The three writes are started together, and the queue sends them in the order of the calls. The
// refusal of the first reaches its own caller and does not stop the others.
TEST_F(PlcTest, WritesRunOneAfterAnotherAndAFailedOneDoesNotHoldUpTheNext) {
  enableSending();
  peer.rejectWritesAt(3, 1);
  RunningTask<bool> first(service.writeValue(3, 220));
  RunningTask<bool> second(service.writeValue(6, 230));
  RunningTask<bool> third(service.writeValue(9, 240));
  pumpUntil(
      clock, [&] { return first.done() && second.done() && third.done(); }, 0);
  EXPECT_FALSE(first.take());
  EXPECT_TRUE(second.take());
  EXPECT_TRUE(third.take());
  QList<QByteArray> ids;
  for (const auto &request : peer.requests())
    ids << request.bytes.left(2).toHex();
  // The refused write has used its identifier, so the numbers run on without a gap.
  EXPECT_EQ(ids, (QList<QByteArray>{"0001", "0002", "0003"}));
  EXPECT_EQ(writesOf(peer.requests()), (Writes{{3, 220}, {6, 230}, {9, 240}}));
  // The refused value did not reach the register.
  EXPECT_EQ(peer.registerValue(3), 0);
  EXPECT_EQ(peer.registerValue(9), 240);
}

}  // namespace
}  // namespace plc_test
