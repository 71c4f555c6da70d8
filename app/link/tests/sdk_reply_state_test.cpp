/*
 * Drives sdk_func::CheckMessage with hand-built printer replies and checks what each does to the
 * shared session: the globals::SDKmsg identifiers, globals::printer, the resend count and the
 * calls made on the link. The fixture registers a recording link in the service locator and sets
 * those globals to a known state before each test. sdk_func::expectedReplyKind chooses how a reply
 * is judged: 1 for data replies, 0 for the handshake, 2 for the close. Tests that loop over cases
 * call SetUp and TearDown themselves, because one check changes the state the next would start
 * from.
 */
#include "link/sdk_reply_state.h"

#include "core/service_locator.h"
#include "link/aes.h"
#include "link/frame_lengths.h"
#include "link/globals.h"
#include "link/reply_payload_main.h"
#include "link/sdk_func.h"
#include "link/sdk_reply_files.h"
#include "link/sdk_reply_link.h"
#include "link/sdk_reply_routing.h"
#include "reply_frames.h"
#include "testing/log_capture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using nlohmann::ordered_json;

namespace {

// The link beneath the reply step, recording what is asked of it.
class RecordingLink : public SdkReplyLink {
 public:
  QList<QByteArray> sent;
  bool sendSucceeds = true;
  int closes = 0;
  int drops = 0;

  QCoro::Task<bool> sendData(QByteArray bytes, std::uint64_t) override {
    sent << bytes;
    co_return sendSucceeds;
  }
  QCoro::Task<bool> closeSdkPack() override {
    ++closes;
    co_return true;
  }
  void dropEthernetDataLink() override { ++drops; }
};

// The session as a command of 20 bytes left it: seq 100, ack 500.
constexpr quint32 kSeq = 100;
constexpr quint32 kAck = 500;
constexpr int kDataLen = 20;

class ReplyStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto link = std::make_unique<RecordingLink>();
    // The raw pointer is taken before the move, since the locator owns the link from the next line
    // on; _link may be used only while that registration stands.
    _link = link.get();
    core::ServiceLocator::instance().put<SdkReplyLink>(std::unique_ptr<SdkReplyLink>(std::move(link)));
    globals::SDKmsg = SdkDataPack();
    globals::SDKmsg.seqNum = sdk_func::intToList(kSeq);
    globals::SDKmsg.ackNum = sdk_func::intToList(kAck);
    globals::SDKmsg.dataLen = sdk_func::intToList(kDataLen);
    globals::SDKmsg.control = sdk_func::PSHACK;
    globals::printer = Printer();
    globals::connectType = 1;
    sdk_func::resendCount = 0;
    sdk_func::expectedReplyKind = 1;
    sdk_func::isAesChannel = false;
  }
  void TearDown() override {
    core::ServiceLocator::instance().remove<SdkReplyLink>({}, true);
    globals::SDKmsg = SdkDataPack();
    globals::printer = Printer();
    sdk_func::resendCount = 0;
    sdk_func::expectedReplyKind = 1;
  }

  // A reply in step with the session as it is now: its seq is our ack, its ack
  // our seq plus the data we sent.
  static ReplyFrame inStepNow(int control) {
    // Read from the session on each call, because an accepted reply moves it on. From seq 100 and
    // ack 500 the first frame has seq 500 and ack 120; once applied, seqNum is 120, so the next
    // frame needs ack 140.
    ReplyFrame frame;
    frame.control = control;
    frame.seq = quint32(sdk_func::byteListToInt(globals::SDKmsg.ackNum));
    frame.ack = quint32(sdk_func::byteListToInt(globals::SDKmsg.seqNum) + kDataLen);
    return frame;
  }

  SdkReplyValue check(const QByteArray &reply, const QString &expectedCmd = {}) {
    return QCoro::waitFor(sdk_func::CheckMessage(reply, expectedCmd));
  }

  RecordingLink *_link = nullptr;
  LogCapture _log;
};

// --- data replies ---------------------------------------------------------------

struct DataCase {
  const char *name;
  ReplyFrame frame;
  // Started above zero in some rows to show which outcomes clear the count: an accepted
  // acknowledgement takes 2 to 0, while a body that is not JSON leaves it at 2.
  int resendBefore;
  const char *result;  // describe() of the result
  bool advances;       // SDKmsg takes the printer's identifiers
  int resendAfter;
  int closes;
  const char *level;  // the log line it leaves, or nullptr
  const char *log;
};

// GoogleTest finds this by its name and argument type and prints the case's name; without it a
// failing case would be shown as the raw bytes of the struct.
void PrintTo(const DataCase &c, std::ostream *os) {
  *os << c.name;
}

// Changes a copy of the frame. A lambda without captures converts to the function pointer, so a
// table row can adjust its frame in place.
ReplyFrame with(ReplyFrame frame, void (*change)(ReplyFrame &)) {
  change(frame);
  return frame;
}

ReplyFrame dataFrame(int control) {
  ReplyFrame frame;
  frame.control = control;
  // In step with the fixture's session: seq 500 is our ack, and ack 120 is our seq 100 plus the 20
  // bytes sent.
  frame.seq = kAck;
  frame.ack = kSeq + kDataLen;
  return frame;
}

class DataReplyTest : public ReplyStateTest, public ::testing::WithParamInterface<DataCase> {};

// Each row runs on a fresh fixture session. One identifier in step is enough for a reply to be
// applied, and then the session takes the printer's values even where they disagree: with only seq
// right, the frame's ack of 7 becomes our seqNum. With none in step, nothing changes.
TEST_P(DataReplyTest, LeavesTheSessionInItsState) {
  const DataCase &c = GetParam();
  sdk_func::resendCount = c.resendBefore;
  const SdkDataPack before = globals::SDKmsg;
  const QByteArray reply = c.frame.bytes();

  SdkReplyValue result = check(reply);

  EXPECT_EQ(result.describe().toStdString(), c.result);
  if (c.advances) {
    EXPECT_EQ(globals::SDKmsg.seqNum, sdk_func::intToList(c.frame.ack));
    EXPECT_EQ(globals::SDKmsg.ackNum, sdk_func::intToList(qint64(c.frame.seq) + c.frame.data.size()));
    EXPECT_EQ(globals::SDKmsg.pid, before.pid);
  } else {
    EXPECT_EQ(globals::SDKmsg, before);
  }
  EXPECT_EQ(sdk_func::resendCount, c.resendAfter);
  EXPECT_EQ(_link->closes, c.closes);
  // A resend request is only reported, as -1; the check itself sends nothing in any of these
  // cases.
  EXPECT_TRUE(_link->sent.isEmpty());
  if (c.level) {
    EXPECT_TRUE(_log.has(c.level, QString::fromUtf8(c.log))) << _log.text().toStdString();
  }
}

// clang-format off
const DataCase kDataCases[] = {
  {"ack_57_bytes_gives_null", dataFrame(0x08), 2, "null", true, 0, 0, nullptr, nullptr},
  {"body_gives_its_data", with(dataFrame(0x08), [](ReplyFrame &f) { f.data = kHeartBeat; }), 1, "true", true, 0, 0,
   "INFO", "check connect alive!"},
  {"status_byte", with(dataFrame(0x08), [](ReplyFrame &f) { f.data = QByteArray(1, '\x03'); }), 0, "3", true, 0, 0,
   "INFO", "Get printer status success! status = 3"},
  {"body_not_json_advances_but_fails", with(dataFrame(0x08), [](ReplyFrame &f) { f.data = "{nope"; }), 2, "false", true, 2, 0,
   nullptr, nullptr},
  {"resend_request", dataFrame(0x28), 0, "-1", true, 1, 0, "ERROR", "收到重发消息"},
  {"third_resend_request", dataFrame(0x28), 2, "-1", true, 3, 0, "ERROR", "收到重发消息"},
  {"fourth_resend_request_closes", dataFrame(0x28), 3, "false", true, 0, 1, "ERROR", "resend fail close connect!"},
  {"unknown_code_closes", dataFrame(0x10), 1, "false", true, 1, 1, "ERROR", "send fail!"},
  {"only_seq_in_step", with(dataFrame(0x08), [](ReplyFrame &f) { f.ack = 7; f.sid = 9; }), 0, "null", true, 0, 0, nullptr, nullptr},
  {"only_ack_in_step", with(dataFrame(0x08), [](ReplyFrame &f) { f.seq = 7; f.sid = 9; }), 0, "null", true, 0, 0, nullptr, nullptr},
  {"only_sid_in_step", with(dataFrame(0x08), [](ReplyFrame &f) { f.seq = 7; f.ack = 8; }), 0, "null", true, 0, 0, nullptr, nullptr},
  {"nothing_in_step", with(dataFrame(0x08), [](ReplyFrame &f) { f.seq = 7; f.ack = 8; f.sid = 9; }), 1, "false", false, 1, 0,
   "ERROR", "seq or ack or sid send fail!!"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Codes, DataReplyTest, ::testing::ValuesIn(kDataCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ReplyStateTest, Md5MismatchGivesFalseAndLeavesTheSession) {
  const SdkDataPack before = globals::SDKmsg;
  QByteArray reply = dataFrame(0x08).bytes();
  reply[40] = char(reply[40] ^ 0x40);
  EXPECT_TRUE(check(reply).isFalse());
  EXPECT_EQ(globals::SDKmsg, before);
  EXPECT_TRUE(_log.has("ERROR", "md5 check fail!\n"));
}

TEST_F(ReplyStateTest, ShortReplyGivesFalse) {
  const SdkDataPack before = globals::SDKmsg;
  // The first 54 bytes are three short of the 57 of a reply without data. The cut frame is
  // resealed, so the expected log line is the data error and not the md5 one.
  EXPECT_TRUE(check(resealReply(dataFrame(0x08).bytes().first(54))).isFalse());
  EXPECT_EQ(globals::SDKmsg, before);
  EXPECT_TRUE(_log.has("ERROR", "Check msg data error!"));
}

TEST_F(ReplyStateTest, OutOfStepTakesThePrintersIdentifiersAndAsksForAResend) {
  ReplyFrame frame;  // nothing in step: 0x20 is applied before the consistency check
  frame.control = 0x20;
  frame.pid = "NEWPID123";
  frame.seq = 9000;
  frame.ack = 7000;
  frame.sid = 5;
  EXPECT_TRUE(check(frame.bytes()).isResend());
  EXPECT_EQ(globals::SDKmsg.pid, QByteArray("NEWPID123"));
  EXPECT_EQ(globals::SDKmsg.seqNum, sdk_func::intToList(7000));
  EXPECT_EQ(globals::SDKmsg.ackNum, sdk_func::intToList(9000));
  EXPECT_EQ(_link->closes, 0);
}

TEST_F(ReplyStateTest, ThreeResendRequestsThenTheFourthCloses) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(check(inStepNow(0x28).bytes()).isResend()) << i;
  }
  EXPECT_EQ(sdk_func::resendCount, 3);
  EXPECT_EQ(_log.count("ERROR", "收到重发消息"), 3);
  // The count stands at 3 now, so this request is past the limit: it closes the link and gives
  // false instead of a resend, and the count returns to 0.
  EXPECT_TRUE(check(inStepNow(0x28).bytes()).isFalse());
  EXPECT_EQ(_link->closes, 1);
  EXPECT_EQ(sdk_func::resendCount, 0);
  EXPECT_TRUE(_log.has("ERROR", "resend fail close connect!"));
}

TEST_F(ReplyStateTest, StatusByteIsStoredInThePrinter) {
  ReplyFrame frame = dataFrame(0x08);
  frame.data = QByteArray(1, '\x03');
  EXPECT_EQ(frame.bytes().size(), 58);
  const SdkReplyValue result = check(frame.bytes());
  ASSERT_TRUE(result.is<qint64>()) << result.describe().toStdString();
  EXPECT_EQ(*result.get<qint64>(), 3);
  EXPECT_EQ(globals::printer.status, 3);
}

TEST_F(ReplyStateTest, AnswerToAnotherCommandAdvancesButFails) {
  ReplyFrame frame = dataFrame(0x08);
  frame.data = kHeartBeat;
  sdk_func::resendCount = 1;
  // The reply is a well-formed heartBeat answer, but another command was expected. Its identifiers
  // are still taken, so seqNum becomes 120, while resendCount keeps its 1 because the exchange has
  // not succeeded.
  EXPECT_TRUE(check(frame.bytes(), "getOcrResult").isFalse());
  EXPECT_EQ(globals::SDKmsg.seqNum, sdk_func::intToList(frame.ack));
  EXPECT_EQ(sdk_func::resendCount, 1);
  EXPECT_TRUE(_log.has("ERROR", "[命令回包不匹配] expected=getOcrResult actual=heartBeat"));
}

TEST_F(ReplyStateTest, ScriptParseIsNoFrame) {
  // Calls the parse and the state step by hand: this text gives a script result, which carries no
  // frame to apply, so the state step must fail with a log line.
  SdkReplyParse parse = sdk_func::parseSdkReplyPure("#QVScript;", {}, 1, 1);
  EXPECT_TRUE(QCoro::waitFor(sdk_func::applySdkReplyState(parse)).isFalse());
  EXPECT_TRUE(_log.has("ERROR", "applySdkReplyState: unexpected qvscript parse result"));
}

// --- encrypted channel -------------------------------------------------------------

// A reply on the encrypted channel as a receive path sees it: the printer encrypts
// the whole reply in pieces of 1008 bytes; the receiver waits for its length,
// decrypts it and hands the plain reply to the check.
TEST_F(ReplyStateTest, EncryptedReplyDecryptsToAFrameThatIsApplied) {
  const QByteArray key("0123456789abcdef");
  // Plain reply lengths around the piece size, among them whole multiples of it.
  for (qint64 plainLength :
       {qint64(57), qint64(1007), qint64(1008), qint64(1009), qint64(2016), qint64(3000)}) {
    // Each length needs the starting session again, since the check at the end of the loop
    // advances it. The fixture's own TearDown still runs after the loop's last one, so removing
    // the link must tolerate its absence.
    SetUp();
    LogCapture log;
    ReplyFrame frame = dataFrame(0x08);
    if (plainLength > 57) {
      frame.data = kHeartBeat;
      // The body is the heartbeat, a zero byte and a filler of z that brings the frame to the
      // wanted size: for 1008 the data is 1008 - 57 = 951 bytes. The result must still be true, so
      // what follows the zero byte must not disturb the reading of the body.
      frame.data += QByteArray(1, '\0') + QByteArray(plainLength - 57 - frame.data.size() - 1, 'z');
    }
    const QByteArray plain = frame.bytes();
    ASSERT_EQ(plain.size(), plainLength);

    QByteArray cipher = aes::encryptAesChunk(plain, key);
    EXPECT_TRUE(sdk_func::isCompleteCipherLength(cipher.size(), plainLength)) << plainLength;
    QByteArray documented = cipher;
    if (plainLength % 1008 == 0) {
      // The documented length is one empty padded block longer; it decrypts the same.
      documented += aes::encryptAes(QByteArray(), key);
    }
    EXPECT_EQ(documented.size(), sdk_func::documentedCipherLength(plainLength)) << plainLength;
    // For 1008 and 2016 two cipher lengths count as complete, the bare one and the one with the
    // extra block; for the other lengths documented equals cipher.
    EXPECT_TRUE(sdk_func::isCompleteCipherLength(documented.size(), plainLength)) << plainLength;

    for (const QByteArray &received : {cipher, documented}) {
      ASSERT_EQ(aes::decryptAesChunk(received, key), plain) << plainLength;
    }
    SdkReplyValue result = check(aes::decryptAesChunk(documented, key));
    EXPECT_EQ(result.describe(), plainLength > 57 ? "true" : "null") << plainLength;
    EXPECT_EQ(globals::SDKmsg.ackNum, sdk_func::intToList(kAck + plainLength - 57)) << plainLength;
    TearDown();
  }
}

// --- handshake -------------------------------------------------------------------

TEST_F(ReplyStateTest, HandshakeTakesThePrintersIdentifiersAndAcknowledges) {
  sdk_func::expectedReplyKind = 0;
  globals::SDKmsg = SdkDataPack();  // a connect starts from a fresh record
  globals::printer.status = 3;
  ReplyFrame frame;
  frame.control = 0x48;
  frame.pid = "PRINTERID";
  frame.seq = 4000;
  frame.ack = 12345;  // not our seq + 1: 0x48 is accepted all the same

  EXPECT_TRUE(check(frame.bytes()).isTrue());

  EXPECT_EQ(globals::SDKmsg.pid, QByteArray("PRINTERID"));
  // The handshake counts as one: seq 4000 makes our ackNum 4001, whereas a data reply adds the
  // size of its data. Our seqNum is the printer's ack unchanged, 12345.
  EXPECT_EQ(globals::SDKmsg.ackNum, sdk_func::intToList(4001));
  EXPECT_EQ(globals::SDKmsg.seqNum, sdk_func::intToList(12345));
  EXPECT_EQ(globals::SDKmsg.control, sdk_func::ACK);
  EXPECT_TRUE(globals::SDKmsg.isConnect);
  EXPECT_EQ(globals::printer, Printer());
  ASSERT_EQ(_link->sent.size(), 1);
  // The acknowledgement: a 52-byte frame with our new identifiers and code 0x08.
  const QByteArray ack = _link->sent[0];
  ASSERT_EQ(ack.size(), 52);
  EXPECT_EQ(ack.mid(4, 9), QByteArray("PRINTERID"));
  EXPECT_EQ(ack.mid(16, 4), sdk_func::intToList(12345));
  EXPECT_EQ(ack.mid(20, 4), sdk_func::intToList(4001));
  EXPECT_EQ(quint8(ack[25]), 0x08);
  EXPECT_TRUE(_log.has("INFO", "SDK connect success!"));
}

TEST_F(ReplyStateTest, HandshakeCases) {
  struct Case {
    const char *name;
    int control;
    quint32 ack;  // the seq of a fresh record reads 0x33323130
    bool sendSucceeds;
    bool result;
    const char *errorLog;
  } cases[] = {
      {"other_code_with_matching_ack", 0x08, 0x33323131, true, true, nullptr},
      {"other_code_with_wrong_ack", 0x08, 5, true, false, "SDK connect fail!"},
      {"acknowledgement_not_sent", 0x48, 5, false, false, nullptr},
  };
  // The fresh record's seq is 0x33323130, so 0x33323131, one more, is the matching ack for code
  // 0x08. Code 0x48 skips that comparison but still depends on the acknowledgement being sent.
  for (const auto &c : cases) {
    SetUp();
    LogCapture log;
    sdk_func::expectedReplyKind = 0;
    globals::SDKmsg = SdkDataPack();
    _link->sendSucceeds = c.sendSucceeds;
    ReplyFrame frame;
    frame.control = c.control;
    frame.ack = c.ack;
    EXPECT_EQ(check(frame.bytes()).isTrue(), c.result) << c.name;
    EXPECT_EQ(globals::SDKmsg.isConnect, c.result) << c.name;
    if (c.errorLog) {
      EXPECT_TRUE(log.has("ERROR", c.errorLog)) << c.name;
      EXPECT_EQ(globals::SDKmsg, SdkDataPack()) << c.name;
    }
    TearDown();
  }
}

TEST_F(ReplyStateTest, HandshakeWithoutALinkFails) {
  core::ServiceLocator::instance().remove<SdkReplyLink>({}, true);
  sdk_func::expectedReplyKind = 0;
  ReplyFrame frame;
  frame.control = 0x48;
  EXPECT_TRUE(check(frame.bytes()).isFalse());
  EXPECT_FALSE(globals::SDKmsg.isConnect);
}

// --- close -----------------------------------------------------------------------

TEST_F(ReplyStateTest, CloseCases) {
  struct Case {
    const char *name;
    int control;
    quint32 seq;
    quint32 ack;
    int connectType;
    bool result;
    int drops;
  } cases[] = {
      {"accepted_on_ethernet", 0x08, kAck, kSeq + 1, 1, true, 1},
      {"accepted_on_usb", 0x08, kAck, kSeq + 1, 0, true, 0},
      {"wrong_code", 0x28, kAck, kSeq + 1, 1, false, 0},
      {"wrong_seq", 0x08, kAck + 1, kSeq + 1, 1, false, 0},
      {"wrong_ack", 0x08, kAck, kSeq + kDataLen, 1, false, 0},
  };
  // A close is acknowledged with our seq plus one, 101, and the code 0x08; the ack of 120 that a
  // data reply would carry is refused. Code, seq and ack must all fit, unlike data replies, where
  // one identifier is enough.
  for (const auto &c : cases) {
    SetUp();
    LogCapture log;
    sdk_func::expectedReplyKind = 2;
    globals::SDKmsg.isConnect = true;
    globals::connectType = c.connectType;
    const SdkDataPack before = globals::SDKmsg;
    ReplyFrame frame;
    frame.control = c.control;
    frame.seq = c.seq;
    frame.ack = c.ack;
    EXPECT_EQ(check(frame.bytes()).isTrue(), c.result) << c.name;
    // An accepted close wipes the whole session record; a refused one leaves it as it was, still
    // connected. The Ethernet link is dropped only for connectType 1 and only on success.
    EXPECT_EQ(globals::SDKmsg, c.result ? SdkDataPack() : before) << c.name;
    EXPECT_EQ(_link->drops, c.drops) << c.name;
    EXPECT_TRUE(log.has(c.result ? "INFO" : "ERROR", c.result ? "SDK close success!" : "close fail!"))
        << c.name;
    TearDown();
  }
}

}  // namespace
