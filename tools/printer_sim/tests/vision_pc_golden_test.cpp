// The simulated vision PC's goldens: chunk assembly, each refusal of a push, the
// reads, and the faults that re-teach or misreport a golden.
#include "printer_sim/vision_pc_golden.h"
#include "printer_sim/sim_png.h"
#include "printer_sim/vision_pc_payloads.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace printer_sim;

namespace {

struct GoldenChunkFields {
  int feature = 1;
  QString templateId = QStringLiteral("T1");
  int index = 0, count = 1, w = 4, h = 3;
  QByteArray sha;
  QByteArray chunk;
};

QByteArray goldenChunkBody(const GoldenChunkFields &f) {
  return VisionWriter()
             .word(f.feature)
             .text(f.templateId)
             .word(f.index)
             .word(f.count)
             .word(f.w)
             .word(f.h)
             .bytes() +
         f.sha + VisionWriter().word(f.chunk.size()).bytes() + f.chunk;
}

QByteArray goldenSha(const QByteArray &bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

const auto kNoTemplate = [](int) { return std::optional<QString>(); };

class SimGoldenPush : public ::testing::Test {
 protected:
  // Pushes the first `upTo` chunks of png (all when negative) in pieces of the given
  // size, digesting what arrived after the answers digestAfter picks; the status of each.
  QList<int> push(const QByteArray &png, qsizetype piece, GoldenChunkFields base = {},
                  const std::function<bool(int)> &digestAfter = {}, int upTo = -1) {
    base.count = int((png.size() + piece - 1) / piece);
    if (base.sha.isEmpty())
      base.sha = goldenSha(png);
    QList<int> statuses;
    for (int i = 0; i < (upTo < 0 ? base.count : upTo); ++i) {
      GoldenChunkFields f = base;
      f.index = i;
      f.chunk = png.mid(i * piece, piece);
      statuses << store.pushChunk(goldenChunkBody(f), kNoTemplate);
      if (digestAfter && digestAfter(i))
        store.digestArrived();
    }
    return statuses;
  }
  SimGoldenStore store;
  const QByteArray png = SimGreyImage(4, 3, 100).png();
};

TEST_F(SimGoldenPush, AssemblesChunksAndAnswersReads) {
  EXPECT_EQ(push(png, 10), QList<int>(int((png.size() + 9) / 10), 0));
  ASSERT_TRUE(store.golden(1));
  EXPECT_EQ(store.golden(1)->png, png);
  const auto [status, image] = store.goldenReply(VisionWriter().word(1).bytes());
  EXPECT_EQ(status, 0);
  EXPECT_EQ(image, VisionWriter().word(1).word(4).word(3).bytes() + goldenSha(png) + png);
  const auto [infoStatus, info] = store.infoReply(VisionWriter().word(1).bytes());
  EXPECT_EQ(infoStatus, 0);
  EXPECT_EQ(info,
            VisionWriter().word(1).word(4).word(3).bytes() + goldenSha(png) + VisionWriter().word(1).bytes());
  // Another feature holds nothing: an empty golden, a digest marked absent.
  EXPECT_TRUE(store.goldenReply(VisionWriter().word(2).bytes()).second.isEmpty());
  EXPECT_EQ(store.infoReply(VisionWriter().word(2).bytes()).second.right(4), VisionWriter().word(0).bytes());
  EXPECT_EQ(store.goldenReply(VisionWriter().word(4).bytes()).first, -1);
}

// The image's digest is taken between answers, as far as the chunks have come: when
// it is taken changes no verdict, and a push that starts over digests afresh.
TEST_F(SimGoldenPush, DigestTakenBetweenAnswersKeepsTheVerdict) {
  const QByteArray other = SimGreyImage(4, 3, 200).png();
  const int chunks = int((png.size() + 9) / 10);
  struct Case {
    const char *name;
    std::function<bool(int)> digestAfter;
    QByteArray sha;        // empty: the PNG's own
    int startedWithOther;  // chunks of another image pushed (and digested) first
    int lastStatus;
  };
  const Case cases[] = {
      {"after every answer", [](int) { return true; }, {}, 0, 0},
      {"never between answers", [](int) { return false; }, {}, 0, 0},
      {"after every third", [](int i) { return i % 3 == 2; }, {}, 0, 0},
      {"another digest told", [](int) { return true; }, goldenSha("other"), 0, -12},
      {"started over at chunk 0", [](int) { return true; }, {}, 4, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    store = SimGoldenStore();
    if (c.startedWithOther > 0)
      ASSERT_EQ(push(
                    other, 10, {}, [](int) { return true; }, c.startedWithOther),
                QList<int>(c.startedWithOther, 0));
    GoldenChunkFields base;
    base.sha = c.sha;
    const QList<int> statuses = push(png, 10, base, c.digestAfter);
    ASSERT_EQ(statuses.size(), chunks);
    EXPECT_EQ(statuses.last(), c.lastStatus);
    EXPECT_EQ(store.golden(1).has_value(), c.lastStatus == 0);
    if (c.lastStatus == 0)
      EXPECT_EQ(store.golden(1)->png, png);
  }
}

TEST_F(SimGoldenPush, RefusalsByStatus) {
  const QByteArray sha = goldenSha(png);
  struct Case {
    const char *name;
    std::function<QByteArray()> body;
    int want;
  };
  const auto with = [&](auto edit) {
    GoldenChunkFields f{1, QStringLiteral("T1"), 0, 1, 4, 3, sha, png};
    edit(f);
    return goldenChunkBody(f);
  };
  const Case cases[] = {
      {"short body", [] { return QByteArray(3, '\0'); }, -3},
      {"chunk length beyond the body", [&] { return with([](auto &) {}).chopped(1); }, -3},
      {"count 0", [&] { return with([](auto &f) { f.count = 0; }); }, -11},
      {"width 0", [&] { return with([](auto &f) { f.w = 0; }); }, -11},
      {"feature 4", [&] { return with([](auto &f) { f.feature = 4; }); }, -11},
      {"index out of range", [&] { return with([](auto &f) { f.index = 1; }); }, -11},
      {"digest of other bytes", [&] { return with([&](auto &f) { f.sha = goldenSha("other"); }); }, -12},
      {"size other than the PNG's", [&] { return with([](auto &f) { f.w = 5; }); }, -14},
      {"not a PNG",
       [&] {
         return with([&](auto &f) {
           f.chunk = "plain";
           f.sha = goldenSha("plain");
         });
       },
       -14},
  };
  for (const Case &c : cases)
    EXPECT_EQ(store.pushChunk(c.body(), kNoTemplate), c.want) << c.name;
  EXPECT_FALSE(store.golden(1));

  // A held template of another id refuses the push.
  const auto held = [](int) { return std::optional<QString>(QStringLiteral("OTHER")); };
  EXPECT_EQ(store.pushChunk(with([](auto &) {}), held), -13);
  // A chunk out of sequence: chunk 1 without chunk 0, then 0, 2.
  GoldenChunkFields f{1, QStringLiteral("T1"), 1, 3, 4, 3, sha, png.left(10)};
  EXPECT_EQ(store.pushChunk(goldenChunkBody(f), kNoTemplate), -12);
  f.index = 0;
  EXPECT_EQ(store.pushChunk(goldenChunkBody(f), kNoTemplate), 0);
  f.index = 2;
  EXPECT_EQ(store.pushChunk(goldenChunkBody(f), kNoTemplate), -12);

  SimGoldenStore closed(false);
  EXPECT_EQ(closed.pushChunk(with([](auto &) {}), kNoTemplate), -10);
}

TEST_F(SimGoldenPush, DiskFailureKeepsTheOldGolden) {
  ASSERT_EQ(push(png, 1000), QList<int>{0});
  const QByteArray other = SimGreyImage(4, 3, 30).png();
  store.failPersist(1);
  EXPECT_EQ(push(other, 1000), QList<int>{-2});
  EXPECT_EQ(store.golden(1)->png, png);
  EXPECT_EQ(push(other, 1000), QList<int>{0});
  EXPECT_EQ(store.golden(1)->png, other);
}

TEST_F(SimGoldenPush, FaultsThatReteachOrMisreport) {
  const QByteArray frame = SimGreyImage(4, 3, 7).png();
  ASSERT_EQ(push(png, 1000), QList<int>{0});
  store.overwriteAtNextTemplateSet(true);
  store.onTemplateSet(1, 4, 3, frame);
  EXPECT_EQ(store.golden(1)->png, frame);
  store.onTemplateSet(1, 4, 3, png);  // once only
  EXPECT_EQ(store.golden(1)->png, frame);

  store.learnFromNextLabel(true);
  store.onTemplateSet(3, 4, 3, frame);
  EXPECT_FALSE(store.golden(3));
  store.onLabel(4, 3, png);
  EXPECT_EQ(store.golden(3)->png, png);

  store.echoOtherFeature(1);
  EXPECT_EQ(qFromLittleEndian<qint32>(store.infoReply(VisionWriter().word(1).bytes()).second.constData()), 2);
  EXPECT_EQ(qFromLittleEndian<qint32>(store.infoReply(VisionWriter().word(1).bytes()).second.constData()), 1);
}

}  // namespace
