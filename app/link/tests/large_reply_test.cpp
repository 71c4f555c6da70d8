// A printer reply far larger than any real one: a value no setting comes near is left
// out of the printer's map (and logged), and the reply is parsed without copying it
// again and again, so the program's peak stays within a few times the frame.
#include "link/globals.h"
#include "link/reply_payload_main.h"
#include "link/sdk_reply_parse.h"
#include "reply_frames.h"
#include "testing/log_capture.h"

#include <QFile>
#include <QRegularExpression>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using nlohmann::ordered_json;

namespace {

class LargeReply : public ::testing::Test {
 protected:
  void SetUp() override { globals::allProperty = ordered_json::object(); }
  void TearDown() override { globals::allProperty = ordered_json::object(); }

  // The getAllProperty reply of data through the parse and the finishing step.
  bool readBack(const ordered_json &data) {
    ReplyFrame frame;
    frame.data = ReplyFrame::body({{"retCmd", "getAllProperty"}, {"retCode", 200}, {"data", data}});
    return readBack(frame.bytes());
  }
  static bool readBack(const QByteArray &reply) {
    SdkReplyParse parse = sdk_func::parseSdkReplyPure(reply);
    return QCoro::waitFor(sdk_func::_finishMainOnlySdkPayload(std::move(parse), QString())).isTrue();
  }

  LogCapture log;
};

TEST_F(LargeReply, AValueFarLargerThanAnySettingIsLoggedAndNotKept) {
  const std::string limit(64 * 1024, 'v');
  ordered_json bigList = ordered_json::array();
  for (int i = 0; i < 3000; ++i) {
    bigList.push_back(std::string(32, 'x'));
  }
  ASSERT_TRUE(readBack({{"speed", 4},
                        {"atTheLimit", limit},
                        {"pastTheLimit", limit + "v"},
                        {"aLongList", bigList},
                        {"darkness", 12}}));
  EXPECT_EQ(globals::allProperty, (ordered_json{{"speed", 4}, {"atTheLimit", limit}, {"darkness", 12}}));
  EXPECT_TRUE(log.contains(QStringLiteral(
      "getAllProperty: the value of \"pastTheLimit\" (65537 bytes or more) is far larger than any setting; "
      "not kept")))
      << log.text().left(2000).toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("the value of \"aLongList\"")));
}

// A text far longer than any reply holds is cut before the parse at a whole character
// or escape, whatever it is made of, and the reply still reads: its other values stay.
TEST_F(LargeReply, AHugeTextIsCutAtAWholeCharacterAndTheReplyStillReads) {
  for (const char *piece : {"h", "\xc3\xa9", "\xe2\x82\xac", "\\u00e9", "\\ud83d\\ude00", "\\\\", "\\\""}) {
    for (const int shift : {0, 1, 2, 3, 5, 7, 11}) {
      QByteArray text(shift, 'a');
      while (text.size() < 2 * 1024 * 1024) {
        text += piece;
      }
      ReplyFrame frame;
      frame.data = R"({"retCmd":"getAllProperty","retCode":200,"data":{"huge":")" + text + R"(","speed":4}})";
      globals::allProperty = ordered_json::object();
      EXPECT_TRUE(readBack(frame.bytes())) << piece << " " << shift;
      EXPECT_EQ(globals::allProperty, (ordered_json{{"speed", 4}})) << piece << " " << shift;
    }
  }
  EXPECT_TRUE(log.contains(QStringLiteral("in the reply is cut to")));
}

// The peak resident memory while an 80 MB reply is read, measured from before its
// frame arrived: the frame itself, the parsed text, and no more than one frame's worth
// besides (the parser's growing buffer).
long residentKiB(const char *field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) {
    return -1;
  }
  const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+) kB").arg(QLatin1String(field)),
                                QRegularExpression::MultilineOption);
  const auto match = line.match(QString::fromLatin1(status.readAll()));
  return match.hasMatch() ? match.captured(1).toLong() : -1;
}

TEST_F(LargeReply, AnEightyMegabyteReplyPeaksWithinThreeFrames) {
  QFile reset(QStringLiteral("/proc/self/clear_refs"));
  if (!reset.open(QIODevice::WriteOnly) || residentKiB("VmHWM") < 0) {
    GTEST_SKIP() << "no peak resident memory to read on this system";
  }
  reset.close();
  QByteArray reply;
  {
    ReplyFrame frame;
    frame.data = QByteArray(R"({"retCmd":"getAllProperty","retCode":200,"data":{"speed":4,"huge":")") +
                 QByteArray(80 * 1000 * 1000, 'h') + QByteArray(R"("}})");
    reply = frame.bytes();
  }
  const long before = residentKiB("VmRSS") - long(reply.size() / 1024);
  ASSERT_TRUE(reset.open(QIODevice::WriteOnly));
  reset.write("5");  // the peak starts again from now
  reset.close();
  ASSERT_TRUE(readBack(reply));
  const long peak = residentKiB("VmHWM") - before;
  reply = QByteArray();
  const long frameKiB = 80 * 1000 * 1000 / 1024;
  std::printf(
      "[ figure ] 80 MB getAllProperty reply: peak %ld KiB above the program before it = %.2f x the "
      "frame\n",
      peak, double(peak) / double(frameKiB));
  EXPECT_LE(peak, 3 * frameKiB);
  EXPECT_EQ(globals::allProperty, (ordered_json{{"speed", 4}}));
}

}  // namespace
