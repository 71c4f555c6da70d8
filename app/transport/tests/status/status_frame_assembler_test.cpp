// Framing of the status stream: message ends found by trial decryption, long
// postInfo reports collected from their segments, stale and unframable bytes dropped.
#include "status_test_support.h"

#include "core/manual_clock.h"
#include "link/aes.h"
#include "transport/status_frame_assembler.h"

#include <gtest/gtest.h>

using transport_func::StatusFrameAssembler;

namespace {

const QByteArray kAssemblerKey = QByteArrayLiteral("frame-test-key16");

QByteArray seal(const QByteArray &plain) {
  return aes::encryptAes(plain, kAssemblerKey);
}

// The report the printer sends for a postInfo of n data bytes, cut in 1008-byte
// segments, each sealed on its own.
QByteArray postInfoReport(int dataBytes, QByteArray *plainOut = nullptr) {
  QByteArray data = "{\"k\":\"" + QByteArray(dataBytes - 8, 'x') + "\"}";
  QByteArray plain = "req;postInfo;" + QByteArray::number(data.size()) + ";" + data;
  if (plainOut) {
    *plainOut = plain;
  }
  QByteArray sealed;
  for (qsizetype at = 0; at < plain.size(); at += 1008) {
    sealed += seal(plain.mid(at, 1008));
  }
  return sealed;
}

class FrameAssembler : public ::testing::Test {
 protected:
  core::ManualClock clock;
  core::ScopedClock scoped{clock};
  status_test::LogFolder log;
  StatusFrameAssembler assembler{kAssemblerKey};
};

TEST_F(FrameAssembler, TwoReportsInOneChunkComeOutInOrder) {
  const QStringList lines = assembler.feed(seal("req;status;5") + seal("pong;3"));
  EXPECT_EQ(lines, (QStringList{"req;status;5", "pong;3"}));
  EXPECT_EQ(assembler.bufferedBytes(), 0);
}

TEST_F(FrameAssembler, ReportSplitOverTwoChunksComesOutOnceAfterTheSecond) {
  // A report longer than one block, cut inside its second block.
  const QByteArray sealed = seal("req;error;2,1,1001,host,Paper jam near the cutter");
  ASSERT_GT(sealed.size(), 32);
  EXPECT_TRUE(assembler.feed(sealed.left(21)).isEmpty());
  EXPECT_EQ(assembler.feed(sealed.mid(21)), QStringList{"req;error;2,1,1001,host,Paper jam near the cutter"});
}

TEST_F(FrameAssembler, EverySplitPointOfAReportGivesItOnce) {
  const QByteArray sealed = seal("req;medialeft;40") + seal("#QVScript;pong;1;");
  for (qsizetype cut = 1; cut < sealed.size(); ++cut) {
    StatusFrameAssembler fresh(kAssemblerKey);
    QStringList lines = fresh.feed(sealed.left(cut));
    lines += fresh.feed(sealed.mid(cut));
    EXPECT_EQ(lines, (QStringList{"req;medialeft;40", "#QVScript;pong;1;"})) << "cut at " << cut;
  }
}

TEST_F(FrameAssembler, LongPostInfoIsCollectedFromItsSegments) {
  QByteArray plain;
  const QByteArray sealed = postInfoReport(2500, &plain);
  ASSERT_EQ(plain.size(), 2518);  // "req;postInfo;2500;" + 2500 bytes
  // Two full segments (1024 sealed bytes each) and a 502-byte tail.
  EXPECT_TRUE(assembler.feed(sealed.left(1024)).isEmpty());
  EXPECT_TRUE(assembler.isCollecting());
  EXPECT_TRUE(assembler.feed(sealed.mid(1024, 1024)).isEmpty());
  EXPECT_EQ(assembler.feed(sealed.mid(2048)), QStringList{QString::fromUtf8(plain)});
  EXPECT_FALSE(assembler.isCollecting());
}

TEST_F(FrameAssembler, PostInfoTooLongToCollectComesOutSegmentBySegment) {
  // Header plus declared size reaches 262144: not collected.
  const int declared = 262144 - int(QByteArray("req;postInfo;262126;").size());
  QByteArray first = "req;postInfo;" + QByteArray::number(declared) + ";";
  first += QByteArray(1008 - first.size(), 'a');
  const QStringList lines = assembler.feed(seal(first) + seal("req;status;1"));
  EXPECT_EQ(lines, (QStringList{QString::fromUtf8(first), "req;status;1"}));
}

TEST_F(FrameAssembler, ExpectedTotalOfAPostInfoHeader) {
  struct Case {
    QByteArray segment;
    std::optional<qint64> total;
  };
  const Case cases[] = {
      {"req;postInfo;2500;{...", 18 + 2500},
      {"req;postInfo; 42 ;{}", 18 + 42},
      {"req;postInfo;;{}", std::nullopt},    // nothing between the second and third ';'
      {"req;postInfo;12", std::nullopt},     // no third ';'
      {"req;postInfo;x1;{}", std::nullopt},  // not a number
      {"req;status;2500;{}", std::nullopt},  // another kind
      {"req;postInfo;", std::nullopt},       // nothing after the kind
      // Lengths no report can have: adding the header to them must not overflow.
      {"req;postInfo;9223372036854775807;{}", std::nullopt},
      {"req;postInfo;-5;{}", std::nullopt},
      {"req;postInfo;262144;{}", std::nullopt},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(StatusFrameAssembler::_postInfoExpectedTotal(c.segment), c.total) << c.segment.constData();
  }
}

TEST_F(FrameAssembler, LeftoverGarbageIsDroppedByTheFirstChunkMoreThanThreeSecondsLater) {
  EXPECT_TRUE(assembler.feed(QByteArray(20, '\x5a')).isEmpty());
  EXPECT_EQ(assembler.bufferedBytes(), 20);
  clock.advance(3000);  // not more than 3000 ms yet: the leftover stays in front
  EXPECT_TRUE(assembler.feed(seal("req;status;1")).isEmpty());
  clock.advance(1);
  EXPECT_EQ(assembler.feed(seal("req;status;2")), QStringList{"req;status;2"});
  EXPECT_EQ(log.count(QStringLiteral("[status端口] 残留36B超时未成帧，复位")), 1);
}

TEST_F(FrameAssembler, UnframableHeadOf1040BytesIsDroppedAtOnce) {
  EXPECT_TRUE(assembler.feed(QByteArray(1039, '\x11')).isEmpty());
  EXPECT_EQ(assembler.bufferedBytes(), 1039);
  EXPECT_TRUE(assembler.feed(QByteArray(1, '\x11')).isEmpty());
  EXPECT_EQ(assembler.bufferedBytes(), 0);
  EXPECT_EQ(log.count(QStringLiteral("[status端口] 前导数据无法成帧(1040B)，复位")), 1);
  EXPECT_EQ(assembler.feed(seal("req;status;0")), QStringList{"req;status;0"});
}

// A peer that sends nothing but garbage, as fast as it can: one line for the first
// reset, then at most one a second, with the count of those it stands for.
TEST_F(FrameAssembler, GarbageWithoutPauseLogsAtMostOnceASecond) {
  const QByteArray garbage(64 * 1024, '\x33');
  for (int i = 0; i < 200; ++i) {
    EXPECT_TRUE(assembler.feed(garbage).isEmpty());
    clock.advance(4);
  }
  EXPECT_EQ(log.count(QStringLiteral("前导数据无法成帧")), 1);
  clock.advance(200);  // a second after the first line
  EXPECT_TRUE(assembler.feed(garbage).isEmpty());
  EXPECT_EQ(log.count(QStringLiteral("前导数据无法成帧")), 2);
  EXPECT_EQ(log.count(QStringLiteral(
                "[status端口] 前导数据无法成帧(65536B)，复位 (200 times in the last 1000 ms)")),
            1);
  // A good report still comes through at once.
  EXPECT_EQ(assembler.feed(seal("req;status;0")), QStringList{"req;status;0"});
}

TEST_F(FrameAssembler, UnframableBytesWhileCollectingDoNotPileUp) {
  const QByteArray sealed = postInfoReport(2500);
  EXPECT_TRUE(assembler.feed(sealed.left(1024)).isEmpty());
  ASSERT_TRUE(assembler.isCollecting());
  EXPECT_TRUE(assembler.feed(QByteArray(4096, '\x22')).isEmpty());
  EXPECT_EQ(assembler.bufferedBytes(), 0);
  EXPECT_FALSE(assembler.isCollecting());
}

TEST_F(FrameAssembler, DecryptableTextWithoutAKnownPrefixIsNotAReport) {
  EXPECT_TRUE(assembler.feed(seal("hello printer")).isEmpty());
  EXPECT_EQ(assembler.bufferedBytes(), 16);
}

TEST_F(FrameAssembler, ReportThatIsNotUtf8IsDroppedWithALogLine) {
  const QStringList lines = assembler.feed(seal("req;status;\xff\xfe") + seal("req;status;3"));
  EXPECT_EQ(lines, QStringList{"req;status;3"});
  EXPECT_EQ(log.count(QStringLiteral("[status端口] 报文utf8解码失败(13B): ")), 1);
}

TEST_F(FrameAssembler, ResetKeepsTheProgressTime) {
  assembler.feed(seal("req;status;3"));
  const qint64 progress = assembler.lastProgressAtMs();
  clock.advance(500);
  assembler.feed(QByteArray(7, '\x01'));
  assembler.reset();
  EXPECT_EQ(assembler.bufferedBytes(), 0);
  EXPECT_EQ(assembler.lastProgressAtMs(), progress);
}

}  // namespace
