/*
 * Runs the USB worker's jobs directly on the test thread against a fake communication library,
 * without the worker thread or its request queue. A test queues the bytes or error codes that the
 * fake's reads deliver, calls a send, receive or read job, and checks the answer, the fake's log
 * of calls, or both. The reply tests vary frame size, encryption and the way pieces arrive. The
 * send tests follow the port that stays open, with its lock held, between a send and the reply.
 * That state outlives a single call, so the fixture closes the port after each test.
 */
#include "fake_qvmessage.h"

#include "core/sdk_log.h"
#include "link/aes.h"
#include "transport/usb_port_lock.h"
#include "transport/usb_worker_jobs.h"

#include <gtest/gtest.h>

namespace {

// A plain frame of data length L: 57 bytes around the data, the length at 28..31.
QByteArray plainFrame(int dataLength, char fill = 'd') {
  QByteArray frame(dataLength + 57, fill);
  frame.replace(0, 4, "#UT>");
  // The length goes in lowest byte first: a data length of 2943 (0x0B7F) is written as 7F 0B 00
  // 00.
  for (int i = 0; i < 4; ++i) {
    frame[28 + i] = static_cast<char>((dataLength >> (8 * i)) & 0xFF);
  }
  return frame;
}

// The default capacity of 1 GiB keeps the limit out of play unless a test passes its own; port 2
// and the 5000 ms come back in the expected logs as "open 2" and "read N 5000".
UsbReceiveParams receiveParams(qint64 capacity = 1 << 30) {
  UsbReceiveParams params;
  params.capacity = capacity;
  params.timeout = 5000;
  params.port = 2;
  params.dllPath = QStringLiteral("lib");
  return params;
}

UsbReceiveResult asResult(const QVariant &answer) {
  // A receive job can also answer with a bare QByteArray, and value<>() would then give an empty
  // default result, so the type is checked first.
  EXPECT_EQ(answer.typeId(), qMetaTypeId<UsbReceiveResult>());
  return answer.value<UsbReceiveResult>();
}

class UsbWorkerJobs : public ::testing::Test {
 protected:
  void SetUp() override { sdk_func::setConsoleSink(nullptr); }
  void TearDown() override {
    // A send leaves the port open and its lock held beyond the call; closing here, while the fake
    // still exists, keeps that from reaching the next test.
    usb_worker::closeHeldPort();
    sdk_func::setConsoleSink(stderr);
  }
  FakeLibraryScope scope;
  FakeQvMessage &lib = *scope.fake;
};

struct PlainCase {
  const char *name;
  int dataLength;
  // Reads the worker makes after opening: sizes asked for, in order.
  QStringList reads;
};

void PrintTo(const PlainCase &c, std::ostream *os) {
  *os << c.name;
}

class PlainReplies : public UsbWorkerJobs, public ::testing::WithParamInterface<PlainCase> {};

TEST_P(PlainReplies, ComeBackWholeWithTheReadsTheFrameLengthCallsFor) {
  const PlainCase &c = GetParam();
  const QByteArray frame = plainFrame(c.dataLength);
  lib.queue(frame);
  const UsbReceiveResult result = asResult(usb_worker::_executeUsbReceive(receiveParams()));
  EXPECT_EQ(result.bytes, frame);
  EXPECT_FALSE(result.isAes);
  // The log is compared as a whole, so one read too many, a wrong size or a port left open fails
  // the case even when the bytes are right.
  QStringList expected{QStringLiteral("open 2")};
  for (const QString &r : c.reads) {
    expected << QStringLiteral("read %1 5000").arg(r);
  }
  expected << QStringLiteral("close");
  EXPECT_EQ(lib.calls(), expected);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlainReplies,
                         ::testing::Values(
                             // 57 bytes: one read.
                             PlainCase{"EmptyFrame", 0, {"1024"}},
                             // exactly 1024: one extra read of length 0 whose bytes are dropped.
                             PlainCase{"Exactly1024", 1024 - 57, {"1024", "0"}},
                             // 2048: first 1024, no middle read, last read asks for 1024.
                             PlainCase{"Exactly2048", 2048 - 57, {"1024", "1024"}},
                             // 3000: first, one middle, last of 952.
                             PlainCase{"ThreePieces", 3000 - 57, {"1024", "1024", "952"}}),
                         [](const auto &info) { return std::string(info.param.name); });

struct AesCase {
  const char *name;
  int plainLength;  // of the whole frame
  // Reads the worker makes after opening: sizes asked for, in order.
  QStringList reads;
};

void PrintTo(const AesCase &c, std::ostream *os) {
  *os << c.name;
}

class AesReplies : public UsbWorkerJobs, public ::testing::WithParamInterface<AesCase> {};

// A plain frame that fills whole 1008-byte pieces is 16 bytes shorter on the wire than
// the computed total: the worker stops at the last piece instead of asking for 16 more
// bytes that never come (a read that would wait out its whole time-out).
TEST_P(AesReplies, AreDecryptedPieceByPieceWithNoReadPastTheLastPiece) {
  const AesCase &c = GetParam();
  const QByteArray plain = plainFrame(c.plainLength - 57);
  const QByteArray cipher = aes::encryptAesChunk(plain);
  lib.queue(cipher);
  const UsbReceiveResult result = asResult(usb_worker::_executeUsbReceive(receiveParams()));
  EXPECT_TRUE(result.isAes);
  EXPECT_EQ(result.bytes, plain);
  QStringList expected{QStringLiteral("open 2")};
  for (const QString &r : c.reads) {
    expected << QStringLiteral("read %1 5000").arg(r);
  }
  expected << QStringLiteral("close");
  EXPECT_EQ(lib.calls(), expected);
}

// 2557 is 2 x 1008 + 541: the two whole pieces travel as 1024 bytes each and the remaining 541 as
// 544, which makes 2592.
INSTANTIATE_TEST_SUITE_P(Sizes, AesReplies,
                         ::testing::Values(
                             // 2557 plain bytes: three cipher pieces, 2592 bytes on the wire.
                             AesCase{"ThreePieces", 2557, {"1024", "1024", "544"}},
                             // 2016 = 2 x 1008: 2048 bytes on the wire, not the computed 2064.
                             AesCase{"TwoWholePieces", 2016, {"1024", "1024"}},
                             // 1008: one piece of 1024, whole after the first read.
                             AesCase{"OneWholePiece", 1008, {"1024"}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(UsbWorkerJobs, PiecesDeliveredInPartsAreJoinedBeforeDecrypting) {
  const QByteArray plain = plainFrame(3000);
  const QByteArray cipher = aes::encryptAesChunk(plain);
  // The frame is 3057 bytes, so the ciphertext spans more than three pieces. The second piece
  // arrives as 300 and 724 bytes (1324 + 724 = 2048), and the job has to put it together again
  // before decrypting it.
  lib.queue(cipher.left(1024));
  lib.queue(cipher.mid(1024, 300));  // the printer's piece comes in two parts
  lib.queue(cipher.mid(1324, 724));
  lib.queue(cipher.mid(2048));
  const UsbReceiveResult result = asResult(usb_worker::_executeUsbReceive(receiveParams()));
  EXPECT_EQ(result.bytes, plain);
}

TEST_F(UsbWorkerJobs, FrameLongerThanCapacityOverflowsWithoutReadingOn) {
  lib.queue(plainFrame(5000));
  // The frame is 5057 bytes long, which its length field already tells in the first 1024 bytes, so
  // the job gives up after one read. The answer is a bare QByteArray and not a UsbReceiveResult,
  // and UsbIsolateWorker::receiveData() hands such an answer on unchanged.
  const QVariant answer = usb_worker::_executeUsbReceive(receiveParams(4000));
  EXPECT_EQ(answer.typeId(), QMetaType::QByteArray);
  EXPECT_EQ(answer.toByteArray(), QByteArray("buffer overflow"));
  EXPECT_EQ(lib.calls(), (QStringList{"open 2", "read 1024 5000", "close"}));
}

struct ShortCase {
  const char *name;
  QByteArray bytes;
  bool plain;
};

void PrintTo(const ShortCase &c, std::ostream *os) {
  *os << c.name;
}

class ShortReplies : public UsbWorkerJobs, public ::testing::WithParamInterface<ShortCase> {};

TEST_P(ShortReplies, PlainStartsStayEverythingElseIsDecrypted) {
  const ShortCase &c = GetParam();
  // The encrypted "Frame" case begins with "#UT>" only after decryption, so the choice rests on
  // the bytes as they arrive and not on the decrypted text.
  lib.queue(c.plain ? c.bytes : aes::encryptAes(c.bytes));
  const UsbReceiveResult result = asResult(usb_worker::_executeUsbReceive(receiveParams()));
  EXPECT_EQ(result.bytes, c.bytes);
  EXPECT_EQ(result.isAes, !c.plain);
}

INSTANTIATE_TEST_SUITE_P(Starts, ShortReplies,
                         ::testing::Values(ShortCase{"Script", "#QVScript;check;1;2;#End\n", true},
                                           ShortCase{"Ut", "#UT>some answer text", true},
                                           ShortCase{"Om", "#OM>:result=1\r\n", true},
                                           ShortCase{"Frame", plainFrame(20), false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(UsbWorkerJobs, OmStartOfAFullPieceIsTakenForCiphertext) {
  // Only the short reply accepts "#OM>" as plain; a 1024-byte one is decrypted.
  QByteArray piece(1024, 'x');
  piece.replace(0, 4, "#OM>");
  lib.queue(piece);
  const QVariant answer = usb_worker::_handleReceiveMessage(receiveParams());
  EXPECT_EQ(answer.toByteArray(), QByteArray("nothing"));  // not valid ciphertext
}

TEST_F(UsbWorkerJobs, ScriptReplyReadsOnUntilAShortRead) {
  QByteArray script = "#QVScript;run;";
  // Pads the reply to 2148 bytes: more than the first 1024-byte read can hold, and no multiple of
  // 1024, so the last read comes back short.
  script += QByteArray(2048 + 100 - script.size(), 's');
  lib.queue(script);
  const UsbReceiveResult result = asResult(usb_worker::_executeUsbReceive(receiveParams()));
  EXPECT_EQ(result.bytes, script);
  EXPECT_FALSE(result.isAes);
}

TEST_F(UsbWorkerJobs, TenBytesOrFewerAndLibraryCodesGiveAnEmptyReply) {
  // Exactly ten bytes, the longest reply still treated as empty.
  lib.queue("0123456789");
  EXPECT_TRUE(asResult(usb_worker::_executeUsbReceive(receiveParams())).bytes.isEmpty());
  lib.queueError(3002);  // no port open: a code, not a count
  EXPECT_TRUE(asResult(usb_worker::_executeUsbReceive(receiveParams())).bytes.isEmpty());
}

TEST_F(UsbWorkerJobs, ReceiveFailuresAnswerNothingAndStillClose) {
  auto params = receiveParams();
  params.dllPath = QStringLiteral("missing");
  EXPECT_EQ(usb_worker::_handleReceiveMessage(params).toByteArray(), QByteArray("nothing"));
  // Undecryptable short reply: the port is closed all the same.
  lib.queue(QByteArray(40, '\x7f'));
  EXPECT_EQ(usb_worker::_handleReceiveMessage(receiveParams()).toByteArray(), QByteArray("nothing"));
  EXPECT_EQ(lib.calls().last(), QStringLiteral("close"));
}

TEST_F(UsbWorkerJobs, DefaultPortIsUsedWhenTheRequestNamesNone) {
  auto params = receiveParams();
  params.port.reset();
  params.defaultPort = 7;
  lib.queue(plainFrame(0));
  usb_worker::_executeUsbReceive(params);
  EXPECT_EQ(lib.calls().first(), QStringLiteral("open 7"));
}

TEST_F(UsbWorkerJobs, SendLeavesThePortOpenForTheReplyOnTheSamePort) {
  UsbSendData send{QVariant(QByteArray("abc")), 3, QStringLiteral("lib"), 0};
  EXPECT_EQ(usb_worker::_handleSendMessage(send), QVariant(true));
  EXPECT_EQ(lib.sent(), QList<QByteArray>{"abc"});
  EXPECT_TRUE(lib.sentTerminated());
  lib.queue(plainFrame(0));
  auto params = receiveParams();
  params.port = 3;
  usb_worker::_executeUsbReceive(params);
  // One open for both steps: the receive takes over the port held since the send, and closes it
  // when the reply is in.
  EXPECT_EQ(lib.calls(), (QStringList{"open 3", "send 3", "read 1024 5000", "close"}));
  // QMutex is not recursive, so try_lock() fails even on the thread that holds the lock; success
  // here proves the port was let go.
  EXPECT_TRUE(transport_func::usbPortMutex().try_lock());  // the port is free again
  transport_func::usbPortMutex().unlock();
}

TEST_F(UsbWorkerJobs, HeldPortIsClosedForAnotherPortAndAfterAFailedSend) {
  UsbSendData send{QVariant(QByteArray("abc")), 3, QStringLiteral("lib"), 0};
  usb_worker::_handleSendMessage(send);
  EXPECT_FALSE(transport_func::usbPortMutex().try_lock());  // held for the reply
  lib.queue("*E\r\n");
  // Port 4 is not the held port 3, so the read first closes that one and then opens its own.
  usb_worker::_executeUsbRead(UsbReadParams{4, "lib"});
  EXPECT_EQ(lib.calls(), (QStringList{"open 3", "send 3", "close", "open 4", "read 81920 2000", "close"}));

  lib.sendResult = 3005;
  // After a failed send there is no reply to wait for, so the port is closed at once and the lock
  // freed.
  EXPECT_EQ(usb_worker::_handleSendMessage(send), QVariant(false));
  EXPECT_EQ(lib.calls().last(), QStringLiteral("close"));
  EXPECT_TRUE(transport_func::usbPortMutex().try_lock());
  transport_func::usbPortMutex().unlock();
}

// Only a QByteArray is meant for the printer: the text "exit" is answered without a send, an int
// is refused, and a library that cannot be loaded ends in false.
TEST_F(UsbWorkerJobs, SendOfOtherPayloadsWritesNothing) {
  EXPECT_EQ(usb_worker::_handleSendMessage(UsbSendData{QVariant(QStringLiteral("exit")), 1, "lib", 0}),
            QVariant(QStringLiteral("shutdown")));
  EXPECT_EQ(usb_worker::_handleSendMessage(UsbSendData{QVariant(42), 1, "lib", 0}), QVariant(false));
  EXPECT_EQ(usb_worker::_handleSendMessage(UsbSendData{QVariant(QByteArray("x")), 1, "missing", 0}),
            QVariant(false));
  EXPECT_TRUE(lib.sent().isEmpty());
}

TEST_F(UsbWorkerJobs, RawReadGivesWhatOneReadDelivered) {
  lib.queue("*E\r\n");
  EXPECT_EQ(usb_worker::_executeUsbRead(UsbReadParams{4, "lib"}), QByteArray("*E\r\n"));
  EXPECT_EQ(lib.calls(), (QStringList{"open 4", "read 81920 2000", "close"}));
  // An empty queue, a library code and a missing library all give the same empty array, so the
  // caller cannot tell them apart.
  EXPECT_TRUE(usb_worker::_executeUsbRead(UsbReadParams{4, "lib"}).isEmpty());
  lib.queueError(3002);
  EXPECT_TRUE(usb_worker::_executeUsbRead(UsbReadParams{4, "lib"}).isEmpty());
  EXPECT_TRUE(usb_worker::_executeUsbRead(UsbReadParams{4, "missing"}).isEmpty());
}

}  // namespace
