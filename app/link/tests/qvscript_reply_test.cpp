/*
 * Feeds whole text replies to sdk_func::checkQvscriptReply and checks three results: the returned
 * bool, the record left in sdk_func::label and the error lines in the log. A check reply must also
 * replace globals::label, while a run reply must leave it alone. The reader works on global
 * records and on qvscriptCommandKind, so the fixture resets them around each test and a test sets
 * the command kind before it calls the reader.
 */
#include "link/qvscript_reply.h"

#include "link/globals.h"
#include "link/sdk_func.h"
#include "link/sdk_reply_routing.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>

namespace {

class QvscriptReplyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sdk_func::label = Label();
    globals::label = Label();
    sdk_func::qvscriptCommandKind = 0;
  }
  void TearDown() override { SetUp(); }
  LogCapture _log;
};

// A check reply of n fields: field i holds "f<i>", except those the test sets.
QByteArray checkReply(int fields) {
  // The literal holds fields 0 to 5, counted from the marker, so the loop starts at 6.
  // checkReply(12) therefore ends with f11, and the closing "#End" is not counted.
  QByteArray out = "#QVScript;check;7;打印机;QV-400;300dpi";
  for (int i = 6; i < fields; ++i) {
    out += ";f" + QByteArray::number(i);
  }
  return out + ";#End\n";
}

TEST_F(QvscriptReplyTest, CheckReplyOfTwelveFieldsUsesTheShortLayout) {
  EXPECT_TRUE(sdk_func::checkQvscriptReply(checkReply(12)));
  const Label &l = sdk_func::label;
  EXPECT_EQ(l.stateText, "check");
  EXPECT_EQ(l.name, QStringLiteral("打印机"));
  EXPECT_EQ(l.model, "QV-400");
  EXPECT_EQ(l.dpi, "300dpi");
  EXPECT_EQ(l.qvScriptVersion, "f6");
  EXPECT_EQ(l.status, int('f'));  // first byte of field 7
  // In the short layout field 6 is the version and field 7 the status, so the members that only
  // the long layouts fill stay empty.
  EXPECT_TRUE(l.checkField6.isEmpty());
  EXPECT_TRUE(l.checkField8.isEmpty());
  EXPECT_EQ(globals::label, l);
}

TEST_F(QvscriptReplyTest, CheckReplyLongLayouts) {
  // The serial number appears from 14 fields on and field 14 from 15 on; a sixteenth field changes
  // nothing.
  struct Case {
    int fields;
    QByteArray serial;
    QString field14;
  } cases[] = {{13, {}, {}}, {14, "f13", {}}, {15, "f13", "f14"}, {16, "f13", "f14"}};
  for (const auto &c : cases) {
    // Each length starts from empty records, so a value left by an earlier case cannot satisfy
    // this one.
    SetUp();
    QByteArray reply = checkReply(c.fields);
    reply.replace(";f12", ";S12");  // status byte 'S'
    EXPECT_TRUE(sdk_func::checkQvscriptReply(reply)) << c.fields;
    const Label &l = sdk_func::label;
    EXPECT_EQ(l.checkField6, "f6") << c.fields;
    EXPECT_EQ(l.qvScriptVersion, "f7") << c.fields;
    EXPECT_EQ(l.checkField8, "f8");
    EXPECT_EQ(l.checkField9, "f9");
    EXPECT_EQ(l.checkField10, "f10");
    EXPECT_EQ(l.checkField11, "f11");
    // The long layouts take the status from the first byte of field 12, which the replacement
    // above turned from 'f' into 'S'.
    EXPECT_EQ(l.status, int('S')) << c.fields;
    EXPECT_EQ(l.serialNumber, c.serial) << c.fields;
    EXPECT_EQ(l.checkField14, c.field14) << c.fields;
    EXPECT_EQ(globals::label, l);
  }
}

TEST_F(QvscriptReplyTest, UsesTheLastScriptMarker) {
  // The leading error reply has no end marker. Reading from the first marker would give the state
  // text of an error reply instead of "check".
  EXPECT_TRUE(sdk_func::checkQvscriptReply("#QVScript;error;1;500;" + checkReply(12)));
  EXPECT_EQ(sdk_func::label.stateText, "check");
}

// The terminal text is split over two fields, "term" and "inal", so a test can see that the reader
// joins them without the semicolon.
QByteArray runReply(const QByteArray &image, const QByteArray &md5, const QByteArray &values = "10;20;30") {
  return "#QVScript;run;9;" + values + ";" + image + ";" + md5 + ";term;inal;#End\n";
}

TEST_F(QvscriptReplyTest, RunReplyChecksThePreviewDigest) {
  sdk_func::qvscriptCommandKind = 2;
  const QByteArray image = "aGVsbG8=";
  // The digest covers the image text as it is sent, not the bytes it would decode to.
  EXPECT_TRUE(sdk_func::checkQvscriptReply(runReply(image, sdk_func::GenerateMd5Ascii(image))));
  const Label &l = sdk_func::label;
  EXPECT_EQ(l.stateText, "run");
  // The first two values change places: 10;20;30 in the reply gives runValue1 = 20 and runValue2 =
  // 10.
  EXPECT_EQ(l.runValue1, 20);
  EXPECT_EQ(l.runValue2, 10);
  EXPECT_EQ(l.runValue3, 30);
  EXPECT_EQ(l.previewImage, image);
  EXPECT_EQ(l.terminalText, "terminal");
  EXPECT_EQ(globals::label, Label());  // only a check reply replaces it

  SetUp();
  sdk_func::qvscriptCommandKind = 1;
  EXPECT_FALSE(sdk_func::checkQvscriptReply(runReply(image, "0123")));
  // The log shows the computed digest as the decimal codes of its characters, so a '0' appears as
  // 48, followed by the received digest as plain text. The same list is built here for the
  // comparison.
  QString codes;
  for (char c : sdk_func::GenerateMd5Ascii(image)) {
    codes += (codes.isEmpty() ? "" : ", ") + QString::number(int(c));
  }
  EXPECT_TRUE(_log.has("ERROR", "图片数据传输出错[" + codes + "]--0123")) << _log.text().toStdString();
}

// One reply, the command kind set before it is read, and what must come out. A null errorLog means
// that the log is not checked, not that it must be empty.
struct ScriptCase {
  const char *name;
  int commandKind;
  QByteArray reply;
  bool result;
  const char *stateText;
  const char *terminalText;
  std::optional<int> errorCode;
  const char *errorLog;
};

void PrintTo(const ScriptCase &c, std::ostream *os) {
  *os << c.name;
}

class ScriptReplyCaseTest : public QvscriptReplyTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(ScriptReplyCaseTest, ResultAndRecord) {
  const ScriptCase &c = GetParam();
  sdk_func::qvscriptCommandKind = c.commandKind;
  // A true result does not mean that the printer reported no error: the rows with error code 408
  // return true, the one with 500 returns false, and both fill the record.
  EXPECT_EQ(sdk_func::checkQvscriptReply(c.reply), c.result);
  // The record is compared after refused replies too. A reply without a marker leaves "invalid
  // message", while one that is too short leaves the state text empty.
  EXPECT_EQ(sdk_func::label.stateText, c.stateText);
  EXPECT_EQ(sdk_func::label.terminalText, c.terminalText);
  EXPECT_EQ(sdk_func::label.errorCode, c.errorCode);
  if (c.errorLog) {
    EXPECT_TRUE(_log.has("ERROR", QString::fromUtf8(c.errorLog))) << _log.text().toStdString();
  }
}

// clang-format off
const ScriptCase kScriptCases[] = {
  {"empty", 0, "", false, "", "", std::nullopt, nullptr},
  {"no_marker", 0, "hello;world;", false, "invalid message", "", std::nullopt, "Massage is not a valid!"},
  {"error_408_is_true", 2, "#QVScript;error;3;408;out;put;#End\n", true, "something wrong", "output", 408, "QVscript 传输出错6"},
  {"error_other_code_is_false", 2, "#QVScript;error;3;500;oops;#End\n", false, "something wrong", "oops", 500, "QVscript 传输出错5"},
  {"error_without_text", 0, "#QVScript;error;3;408;#End\n", true, "something wrong", "", 408, "QVscript 传输出错4"},
  {"error_code_not_a_number", 0, "#QVScript;error;3;x;y;#End\n", false, "something wrong", "y", std::nullopt, nullptr},
  {"error_without_code", 0, "#QVScript;error;3;#End\n", false, "something wrong", "", std::nullopt, nullptr},
  {"terminal_update", 2, "#QVScript;x;1;terminal_update;a;b;c;#End\n", true, "terminal_update", "abc", std::nullopt, nullptr},
  {"marker_only", 0, "#QVScript;#End\n", false, "", "", std::nullopt, "QVScript reply has 1 fields, 2 needed"},
  {"check_too_short", 0, "#QVScript;check;1;name;model;300;v;#End\n", false, "", "", std::nullopt, "QVScript reply has 7 fields, 8 needed"},
  {"check_empty_status", 0, "#QVScript;check;1;name;model;300;v;;#End\n", false, "", "", std::nullopt, nullptr},
  {"run_too_short", 1, "#QVScript;run;1;1;2;3;img;md5;#End\n", false, "", "", std::nullopt, "QVScript reply has 8 fields, 9 needed"},
  {"run_value_not_a_number", 1, "#QVScript;run;1;1;two;3;img;md5;t;#End\n", false, "", "", std::nullopt, nullptr},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Replies, ScriptReplyCaseTest, ::testing::ValuesIn(kScriptCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
