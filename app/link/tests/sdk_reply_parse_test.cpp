#include "link/sdk_reply_parse.h"

#include "link/sdk_func.h"
#include "reply_frames.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>

using nlohmann::ordered_json;

namespace {

QByteArray hex(const char *text) {
  return QByteArray::fromHex(text);
}

TEST(ParseSdkReply, ReadsTheHeaderOfAReplyWithoutData) {
  LogCapture log;
  ReplyFrame frame;
  frame.pid = "ABCDEFGHI";
  frame.sid = 0x030201;
  frame.seq = 0x11223344;
  frame.ack = 0x01020304;
  const QByteArray reply = frame.bytes();
  ASSERT_EQ(reply.size(), 57);

  SdkReplyParse parse = sdk_func::parseSdkReplyPure(reply, {}, 0, 1);
  EXPECT_TRUE(parse.ok);
  EXPECT_EQ(parse.kind, SdkReplyKind::data);
  EXPECT_EQ(parse.control, 0x08);
  EXPECT_EQ(parse.seq, 0x11223344);
  EXPECT_EQ(parse.ack, 0x01020304);
  EXPECT_EQ(parse.sid, 0x030201);
  EXPECT_EQ(parse.pidBytes, QByteArray("ABCDEFGHI"));
  EXPECT_EQ(parse.sidBytes, hex("010203"));
  EXPECT_EQ(parse.ackBytes, hex("04030201"));
  EXPECT_EQ(parse.nextAck, hex("44332211"));  // no data: the printer's seq
  EXPECT_EQ(parse.disposition, SdkPayloadDisposition::none);
  EXPECT_FALSE(parse.payload);
  EXPECT_FALSE(parse.json);
  EXPECT_TRUE(parse.data.isNull());
  EXPECT_TRUE(log.empty());
}

TEST(ParseSdkReply, NextAckIsSeqPlusTheDataLength) {
  LogCapture log;
  ReplyFrame frame;
  frame.seq = 1000;
  frame.data = ReplyFrame::body({{"retCmd", "x"}}, QByteArray(10, 'b'));
  SdkReplyParse parse = sdk_func::parseSdkReplyPure(frame.bytes());
  EXPECT_EQ(parse.nextAck, sdk_func::intToList(1000 + frame.data.size()));
  // Near the top of the range the sum saturates as intToList does.
  frame.seq = 0xFFFFFFF0;
  EXPECT_EQ(sdk_func::parseSdkReplyPure(frame.bytes()).nextAck, hex("FFFFFFFF"));
}

// Each reply code with the kind the caller expects, and what the parse makes of it.
struct CodeCase {
  const char *name;
  int control;
  int expectedKind;
  QByteArray data;
  SdkReplyKind kind;
  SdkPayloadDisposition disposition;
  const char *value;  // describe() of the data
  int statusByte;
};

void PrintTo(const CodeCase &c, std::ostream *os) {
  *os << c.name;
}

class ParseReplyCodeTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(ParseReplyCodeTest, KindAndDisposition) {
  const CodeCase &c = GetParam();
  LogCapture log;
  ReplyFrame frame;
  frame.control = c.control;
  frame.data = c.data;
  SdkReplyParse parse = sdk_func::parseSdkReplyPure(frame.bytes(), {}, 0, c.expectedKind);
  EXPECT_TRUE(parse.ok);
  EXPECT_EQ(parse.control, c.control);
  EXPECT_EQ(parse.kind, c.kind);
  EXPECT_EQ(parse.disposition, c.disposition);
  EXPECT_EQ(parse.data.describe().toStdString(), c.value);
  EXPECT_EQ(parse.statusByte, c.statusByte);
}

// clang-format off
const CodeCase kCodeCases[] = {
  {"handshake_0x48", 0x48, 0, {}, SdkReplyKind::handshake, SdkPayloadDisposition::none, "null", 0},
  {"data_0x08_no_data", 0x08, 1, {}, SdkReplyKind::data, SdkPayloadDisposition::none, "null", 0},
  {"data_0x08_status_byte", 0x08, 1, QByteArray(1, '\x03'), SdkReplyKind::data, SdkPayloadDisposition::statusByte, "null", 3},
  {"data_0x08_body", 0x08, 1, kHeartBeat, SdkReplyKind::data, SdkPayloadDisposition::decoded, "true", 0},
  {"data_0x20_body_not_decoded", 0x20, 1, kHeartBeat, SdkReplyKind::data, SdkPayloadDisposition::none, "null", 0},
  {"data_0x28_body_not_decoded", 0x28, 1, kHeartBeat, SdkReplyKind::data, SdkPayloadDisposition::none, "null", 0},
  {"close_0x08_body_not_decoded", 0x08, 2, kHeartBeat, SdkReplyKind::close, SdkPayloadDisposition::none, "null", 0},
  {"handshake_0x08_status_not_read", 0x08, 0, QByteArray(1, '\x03'), SdkReplyKind::handshake, SdkPayloadDisposition::none, "null", 0},
  {"any_other_expected_kind_is_close", 0x08, 7, {}, SdkReplyKind::close, SdkPayloadDisposition::none, "null", 0},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Codes, ParseReplyCodeTest, ::testing::ValuesIn(kCodeCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Replies that fail the checks: an invalid parse with no state of its own.
struct RejectCase {
  const char *name;
  QByteArray reply;
  const char *log;
};

void PrintTo(const RejectCase &c, std::ostream *os) {
  *os << c.name;
}

class ParseRejectTest : public ::testing::TestWithParam<RejectCase> {};

TEST_P(ParseRejectTest, GivesAnEmptyInvalidParse) {
  const RejectCase &c = GetParam();
  LogCapture log;
  SdkReplyParse parse = sdk_func::parseSdkReplyPure(c.reply, {}, 0, 1);
  EXPECT_EQ(parse.kind, SdkReplyKind::invalid);
  EXPECT_FALSE(parse.ok);
  EXPECT_EQ(parse.control, 0);
  EXPECT_EQ(parse.seq, 0);
  EXPECT_EQ(parse.ack, 0);
  EXPECT_EQ(parse.sid, 0);
  EXPECT_TRUE(parse.pidBytes.isEmpty());
  EXPECT_TRUE(parse.ackBytes.isEmpty());
  EXPECT_TRUE(parse.nextAck.isEmpty());
  EXPECT_EQ(parse.disposition, SdkPayloadDisposition::none);
  EXPECT_FALSE(parse.json);
  EXPECT_EQ(log.count("ERROR", QString::fromUtf8(c.log)), 1) << log.text().toStdString();
}

QByteArray withByteFlipped(QByteArray bytes, qsizetype at) {
  bytes[at] = char(bytes[at] ^ 0x01);
  return bytes;
}

// A reply shorter than a whole frame, with an MD5 that is right for its bytes:
// it must still be refused, since its header is not complete.
QByteArray shortSealedReply(qsizetype length) {
  return resealReply(ReplyFrame().bytes().first(length));
}

// clang-format off
const RejectCase kRejectCases[] = {
  {"empty", QByteArray(), "Check msg data error!"},
  {"exactly_32_bytes", ReplyFrame().bytes().first(32), "Check msg data error!"},
  {"33_bytes", shortSealedReply(33), "Check msg data error!"},
  {"51_bytes", shortSealedReply(51), "Check msg data error!"},
  {"52_bytes_frame_without_end_marker", ReplyFrame().frame(), "Check msg data error!"},
  {"56_bytes", shortSealedReply(56), "Check msg data error!"},
  {"md5_one_byte_off", withByteFlipped(ReplyFrame().bytes(), 36 + 3), "md5 check fail!\n"},
  {"header_byte_off", withByteFlipped(ReplyFrame().bytes(), 25), "md5 check fail!\n"},
  {"data_byte_off", withByteFlipped([] { ReplyFrame f; f.data = "{}"; return f.bytes(); }(), 36), "md5 check fail!\n"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Checks, ParseRejectTest, ::testing::ValuesIn(kRejectCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ParseSdkReply, EndMarkerIsNotCompared) {
  LogCapture log;
  QByteArray reply = ReplyFrame().bytes();
  reply.replace(reply.size() - 5, 5, "XXXXX");
  EXPECT_TRUE(sdk_func::parseSdkReplyPure(reply).ok);
}

TEST(ParseSdkReply, ScriptFlagGivesAScriptParseWithoutLookingAtTheBytes) {
  LogCapture log;
  SdkReplyParse parse = sdk_func::parseSdkReplyPure(QByteArray("#QVScript;check;1;"), {}, 1, 1);
  EXPECT_EQ(parse.kind, SdkReplyKind::qvscript);
  EXPECT_FALSE(parse.ok);
  EXPECT_EQ(parse.disposition, SdkPayloadDisposition::none);
  EXPECT_TRUE(log.empty());
}

// How the JSON text is found in a data area and what a bad body gives.
struct BodyCase {
  const char *name;
  QByteArray data;
  QString expectedCmd;
  SdkPayloadDisposition disposition;
  const char *value;     // nullptr: not compared
  const char *errorLog;  // nullptr: no error entry
};

void PrintTo(const BodyCase &c, std::ostream *os) {
  *os << c.name;
}

class ParseBodyTest : public ::testing::TestWithParam<BodyCase> {};

TEST_P(ParseBodyTest, DecodesTheJsonPart) {
  const BodyCase &c = GetParam();
  LogCapture log;
  ReplyFrame frame;
  frame.data = c.data;
  SdkReplyParse parse = sdk_func::parseSdkReplyPure(frame.bytes(), c.expectedCmd, 0, 1);
  ASSERT_TRUE(parse.ok);
  ASSERT_TRUE(parse.payload);
  EXPECT_EQ(parse.payload->view(), QByteArrayView(c.data));
  EXPECT_EQ(parse.disposition, c.disposition);
  if (c.value) {
    EXPECT_EQ(parse.data.describe().toStdString(), c.value);
  }
  if (c.errorLog) {
    EXPECT_TRUE(log.text().contains(QStringLiteral("[ERROR] ") + QString::fromUtf8(c.errorLog)))
        << log.text().toStdString();
  } else {
    EXPECT_FALSE(log.text().contains("[ERROR]")) << log.text().toStdString();
  }
}

QByteArray nested(int depth) {
  return QByteArray(R"({"retCmd":"getInfo","data":)") + QByteArray(depth, '[') + QByteArray(depth, ']') + "}";
}

// 400 000 keys (4.4 MB): the library's ordered parse compared each key with every key
// before it, minutes for one reply.
QByteArray manyKeys(int count) {
  QByteArray body = R"({"retCmd":"getInfo","data":{)";
  for (int i = 0; i < count; ++i) {
    body += "\"" + QByteArray::number(1000000 + i) + "\":0,";
  }
  return body + R"("end":1}})";
}

// clang-format off
const BodyCase kBodyCases[] = {
  {"json_zero_and_binary", kHeartBeat + QByteArray("\0\x01}\x02{", 5), {}, SdkPayloadDisposition::decoded, "true", nullptr},
  {"no_zero_trailing_bytes_after_last_brace", kHeartBeat + QByteArray("\x01\x02xyz"), {}, SdkPayloadDisposition::decoded, "true", nullptr},
  {"not_json", QByteArray("{retCmd}"), {}, SdkPayloadDisposition::jsonError, "null", "check msg error:"},
  {"no_brace_at_all", QByteArray("abc"), {}, SdkPayloadDisposition::jsonError, "null", "check msg error:"},
  {"zero_at_the_start", QByteArray("\0{}", 3), {}, SdkPayloadDisposition::jsonError, "null", "check msg error:"},
  {"invalid_utf8_in_a_string", QByteArray("{\"retCmd\":\"\xff\xfe\"}"), {}, SdkPayloadDisposition::jsonError, "null", "check msg error:"},
  {"expected_command_answered", ReplyFrame::body({{"retCmd", "getLabelPic"}, {"retCode", 500}}), "getLabelPic",
   SdkPayloadDisposition::decoded, "PrinterErrorResponse(retCode=500)", nullptr},
  {"another_command_answered", kHeartBeat, "getLabelPic", SdkPayloadDisposition::cmdMismatch, "null",
   "[命令回包不匹配] expected=getLabelPic actual=heartBeat"},
  {"no_retCmd_when_one_is_expected", ReplyFrame::body({{"retCode", 200}}), "getOcrResult", SdkPayloadDisposition::cmdMismatch, "null",
   "[命令回包不匹配] expected=getOcrResult actual=null"},
  {"main_thread_reply", ReplyFrame::body({{"retCmd", "getAllInfo"}, {"retCode", 200}}), {}, SdkPayloadDisposition::mainMustFinish, "null", nullptr},
  {"nesting_within_the_limit", nested(200), {}, SdkPayloadDisposition::decoded, nullptr, nullptr},
  {"very_many_keys", manyKeys(400000), {}, SdkPayloadDisposition::decoded, nullptr, nullptr},
  {"nesting_beyond_the_limit", nested(100000), {}, SdkPayloadDisposition::jsonError, "null",
   "check msg error:reply body nested deeper than 512 levels"},
  {"picture_beyond_the_reply", ReplyFrame::body({{"retCmd", "getLabelPic"}, {"retCode", 200},
                                                 {"data", {{"tmpimg", {{"offset", 40}, {"size", 1000}}}}}}),
   {}, SdkPayloadDisposition::jsonError, "null", "check msg error:tmpimg: range 40+1000 outside the "},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Bodies, ParseBodyTest, ::testing::ValuesIn(kBodyCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ParseSdkReply, PayloadIsAViewOfTheReply) {
  LogCapture log;
  ReplyFrame frame;
  frame.data = ReplyFrame::body(
      {{"retCmd", "visualPassthrough"}, {"retCode", 200}, {"data", {{"offset", 0}, {"size", 4}}}},
      QByteArray("\x01\x02\x03\x04", 4));
  const QByteArray reply = frame.bytes();
  SdkReplyParse parse = sdk_func::parseSdkReplyPure(reply);
  ASSERT_TRUE(parse.payload);
  EXPECT_EQ(parse.payload->data(), reply.constData() + 36);
  ASSERT_TRUE(parse.data.is<VisualPassthroughReply>());
  // "offset" counts from the start of the data area, where the JSON text begins.
  EXPECT_EQ(parse.data.get<VisualPassthroughReply>()->payload.view(), QByteArrayView(frame.data).first(4));
}

}  // namespace
