// Goldens against the simulated vision PC: read back, pushed in chunks with its
// refusals and retries, verified after a template set, the blocks they leave and the
// local content-shift golden picture.
#include "vision_sim/vision_sim_fixture.h"

#include "core/memory_preferences.h"
#include "core/preferences.h"
#include "visual_check/visual_passthrough_golden.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vision_sim {
namespace {

namespace codec = visual_passthrough_codec;

// A PNG of w x h; padding makes it span several chunks (the vision PC reads only the
// header's size).
QByteArray pngOf(int w, int h, qsizetype padding = 0) {
  // The 'x' bytes go after the finished PNG, so the header still says w x h and only the length
  // and the digest change. With padding 0 the result is the bare encoded image.
  QImage image(w, h, QImage::Format_Grayscale8);
  image.fill(128);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes + QByteArray(padding, 'x');
}

// Drives the controller against the simulated vision PC and reads the outcome from three places:
// the value returned, what the vision PC holds, and the vision log. Preferences are held in memory
// for each test. prefs must stay declared before scoped, which is built from it and has to be
// destroyed first.
class GoldenSimTest : public VisionSimTest {
 protected:
  // The declared 32 x 16 must match the size pngOf writes into the header. A test that wants
  // another digest changes the padding, not the size.
  GoldenSnapshot snapshot(GoldenFeature feature = GoldenFeature::ocr, qsizetype padding = 0) {
    return GoldenSnapshot::fromPng(feature, 32, 16, pngOf(32, 16, padding));
  }
  // A 0x703 answer of the feature with the given digest.
  static QByteArray infoPayload(int feature, const QByteArray &sha, bool present) {
    // The order of the fields is the wire order: feature, width, height, digest, presence. The
    // presence flag is set apart from the digest, so a reply can carry the right digest and still
    // say that nothing is held.
    return codec::PayloadWriter().int32(feature).int32(32).int32(16).raw(sha).int32(present).takeBytes();
  }
  // Matches a part of any line, for messages that further lines follow; where the position matters
  // the tests compare visionLog().last() instead.
  bool visionLogHas(const QString &text) const {
    for (const QString &line : visionLog())
      if (line.contains(text))
        return true;
    return false;
  }
  QStringList linesWith(const QString &text) const { return visionLog().filter(text); }

  core::MemoryPreferences prefs;
  core::ScopedPreferences scoped{prefs};
};

// Follows one golden through the whole good path: push, read-back of the digest, read-back of the
// picture, then the two checks around a template set.
TEST_P(GoldenSimTest, PushedGoldenIsVerifiedReadBackAndGatesTheSet) {
  // With chunks of 262144 bytes, 600000 bytes and the small PNG in front lie between two chunks
  // (524288) and three (786432), so the indexes are 0 to 2.
  const GoldenSnapshot s = snapshot(GoldenFeature::contentShift, 600000);  // 3 chunks
  EXPECT_EQ(run(controller.pushGoldenSnapshot(s, QStringLiteral("S1")), 60000), GoldenPushOutcome::verified);
  // Content shift is feature 2 on the wire; OCR is 1 and pixel difference 3.
  const auto held = vision().golden(2);
  ASSERT_TRUE(held);
  EXPECT_EQ(held->png, s.pngBytes);
  // The middle chunk arrived exactly once, so a good push resends nothing.
  EXPECT_EQ(vision().goldenChunkIndexSeen(2), 1);
  // The announcement shows the first 12 hex digits of the digest. It is searched for, not taken as
  // the last line, because the read-back logs after it.
  EXPECT_TRUE(visionLogHas(
      QStringLiteral("TX golden(0x0701) contentShift 32x16 png=%1B 分 3 片 sha=").arg(s.pngBytes.size()) +
      s.sha256.left(12) + QStringLiteral("…")));
  // Six digest bytes give 12 hex digits, the same prefix as in the announcement above. This line
  // being last shows that the push ends with the read-back and does not trust the chunk replies
  // alone.
  EXPECT_EQ(visionLog().last(), QStringLiteral("TX golden(0x0701) contentShift 结果=verified present=true "
                                               "infoStatus=0 回读sha=") +
                                    QString::fromLatin1(s.sha256Bytes().left(6).toHex()));

  // The comparison covers the whole snapshot, so feature, size and digest have to survive the
  // round trip as well as the bytes.
  const auto read = run(controller.fetchGoldenSnapshot(GoldenFeature::contentShift), 60000);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, s);

  EXPECT_TRUE(
      run(controller.applyGoldenBeforeSet(GoldenFeature::contentShift, s, QStringLiteral("S1")), 60000));
  // No template was set in between, so the digest on the vision PC still agrees and no block is
  // recorded.
  EXPECT_TRUE(run(controller.verifyGoldenAfterSet(GoldenFeature::contentShift, s)));
  EXPECT_FALSE(controller.goldenBaselineBlocked());
}

// The status and the chunk it came at decide whether a push is repeated. Refusals that the same
// bytes would meet again end it at the first attempt; the others restart from chunk 0, with three
// attempts at most.
TEST_P(GoldenSimTest, RefusalsRetriesAndGivingUp) {
  struct Case {
    const char *name;
    std::function<void()> fault;
    // Tells apart a refusal (rejected), a failed save (persistFailed), a missing capability
    // (unsupported) and a lost link (pushFailed).
    GoldenPushOutcome want;
    int firstChunkSeen;  // how often chunk 0 reached the vision PC (-1: not counted)
    const char *lastFailureLine;
  };
  // failGoldenChunk takes the chunk index, the status and how many times to answer with it. Cases
  // that must give up at once still arm three refusals, so a wrong retry would show as a second
  // chunk 0. The same -11 is final at chunk 0, where the header is judged, but retried at chunk 3:
  // one refusal there gives two sequences, hence firstChunkSeen 2.
  const Case cases[] = {
      {"header refused at chunk 0: given up at once", [this] { vision().failGoldenChunk(0, -11, 3); },
       GoldenPushOutcome::rejected, 1,
       "TX golden(0x0701) ocr 放弃重推（attempt=0 status=-11 chunkIndex=0） —— "
       "首片头部字段非法（chunkCount/imgW,imgH/feature），确定性拒绝"},
      {"header refused at chunk 3: retried from chunk 0", [this] { vision().failGoldenChunk(3, -11, 1); },
       GoldenPushOutcome::verified, 2,
       "TX golden(0x0701) ocr 整张重推 第 1/2 次（从 chunkIndex=0 重开序列，上次失败 status=-11 "
       "chunkIndex=3）"},
      {"disk failure three times", [this] { vision().failGoldenPersist(3); },
       GoldenPushOutcome::persistFailed, 3,
       "TX golden(0x0701) ocr 连续 3 次 "
       "status=-2（落盘失败，工控机旧基准完好）——按工控机磁盘故障上报，不再重推"},
      {"out of sequence three times", [this] { vision().failGoldenChunk(0, -12, 3); },
       GoldenPushOutcome::rejected, 3, "TX golden(0x0701) ocr 放弃重推（attempt=2 status=-12 chunkIndex=0）"},
      {"template id refused: given up with the clear hint", [this] { vision().failGoldenChunk(0, -13, 3); },
       GoldenPushOutcome::rejected, 1,
       "TX golden(0x0701) ocr 放弃重推（attempt=0 status=-13 chunkIndex=0） —— "
       "请检查 CLEAR 是否送达/生效（clear-first 之后这是 -13 唯一残留触发点）"},
      {"PNG refused after the digest matched", [this] { vision().failGoldenChunk(4, -14, 3); },
       GoldenPushOutcome::rejected, 1,
       "TX golden(0x0701) ocr 放弃重推（attempt=0 status=-14 chunkIndex=4） —— "
       "sha 已校验通过、字节无损，是 PNG 本身解不开或与 imgW/imgH 不符，重推无用"},
      {"transfer not supported", [this] { vision().failGoldenChunk(0, -10, 3); },
       GoldenPushOutcome::unsupported, 1,
       "TX golden(0x0701) ocr 放弃重推（attempt=0 status=-10 chunkIndex=0）"},
      {"no reply three times",
       [this] { sim->faults().update([](printer_sim::Faults &f) { f.noReply = -1; }); },
       GoldenPushOutcome::pushFailed, -1,
       "TX golden(0x0701) ocr 第 1/5 片未确认 retCode=null status=无回复/链路失败 chunkIndex=0（本轮 "
       "attempt=2）"},
  };
  // 4 * 262144 bytes of padding plus the PNG itself spill into a fifth chunk, so index 4 exists
  // for the -14 case. Raising the padding by one byte per case gives each image its own bytes;
  // with equal images the check of which golden is held could not tell old from new.
  qsizetype padding = 4 * 262144;  // 5 chunks; each case its own image
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The vision PC's counter runs on over all cases, so each case compares the difference.
    const int seenBefore = vision().goldenChunkIndexSeen(0);
    const auto heldBefore = vision().golden(1);
    c.fault();
    const GoldenSnapshot s = snapshot(GoldenFeature::ocr, ++padding);
    // The limit is higher than in the other tests because the silent case has to wait out three
    // unanswered attempts.
    EXPECT_EQ(run(controller.pushGoldenSnapshot(s, QStringLiteral("T1")), 200000), c.want);
    if (c.firstChunkSeen >= 0)
      EXPECT_EQ(vision().goldenChunkIndexSeen(0) - seenBefore, c.firstChunkSeen);
    EXPECT_TRUE(visionLogHas(QString::fromUtf8(c.lastFailureLine))) << visionLog().join('\n').toStdString();
    // Only a verified push replaces the vision PC's golden; a refused one leaves the old.
    const auto held = vision().golden(1);
    // The first case starts with no golden, so both sides of the kept comparison are empty. The
    // second case is verified and its image becomes the one that all later refusals must leave in
    // place.
    if (c.want == GoldenPushOutcome::verified)
      EXPECT_TRUE(held && held->png == s.pngBytes);
    else
      EXPECT_EQ(held ? held->png : QByteArray(), heldBefore ? heldBefore->png : QByteArray());
    // A case that gives up at once uses one of its three armed refusals; the two left over would
    // hit the next case. Chunks 0, 3 and 4 are the ones the table arms.
    vision().failGoldenChunk(0, 0, 0);
    vision().failGoldenChunk(3, 0, 0);
    vision().failGoldenChunk(4, 0, 0);
    // The silent case sets noReply to -1 and not to a count, so it is put back to 0 here.
    sim->faults().update([](printer_sim::Faults &f) { f.noReply = 0; });
  }
}

// A read-back that does not confirm the push blocks the feature, and the block list then keeps one
// entry per feature until it is cleared.
TEST_P(GoldenSimTest, ReadBackThatDisagreesBlocksTheFeature) {
  const GoldenSnapshot s = snapshot();
  // The digest is the right one and only the presence flag is false, so the flag alone must be
  // enough to fail the check.
  vision().replaceNextPayload(0x703, infoPayload(1, s.sha256Bytes(), false));
  // Has to be connected before the push, or the notification counted below would be missed.
  QSignalSpy changed(&controller, &VisualCheckController::changed);
  EXPECT_FALSE(run(controller.applyGoldenBeforeSet(GoldenFeature::ocr, s, QStringLiteral("T1")), 60000));
  EXPECT_TRUE(controller.goldenBaselineBlocked());
  // Entries are pairs of text keys, feature first and reason second; the readable sentence is put
  // together only by goldenBaselineBlockMessage.
  EXPECT_EQ(controller.goldenBlocks,
            (QList<std::pair<QString, QString>>{{"visualCheckFeatureOcr", "visualCheckGoldenVerifyFailed"}}));
  EXPECT_EQ(
      controller.goldenBaselineBlockMessage(),
      QStringLiteral("OCR template: The vision PC reports a different reference image than the one sent. "
                     "Inspection for this feature has been switched off — do not start production."));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(visionLog().last(), QStringLiteral("golden 判据 ocr: allowSet=false blocked=true "
                                               "reason=visualCheckGoldenVerifyFailed"));

  // A later block of the same feature replaces its reason in place.
  controller._recordGoldenBlock(GoldenFeature::pixelDiff, QStringLiteral("visualCheckGoldenRejected"));
  // OCR was blocked first and pixel difference second. Recording OCR again must find the existing
  // entry, so it stays first with the new reason.
  controller._recordGoldenBlock(GoldenFeature::ocr, QStringLiteral("visualCheckGoldenPushFailed"));
  EXPECT_EQ(controller.goldenBlocks.first(),
            (std::pair<QString, QString>{"visualCheckFeatureOcr", "visualCheckGoldenPushFailed"}));
  // Three blocks were recorded, but two of them for OCR.
  EXPECT_EQ(controller.goldenBlocks.size(), 2);

  controller._clearGoldenBlocks();
  EXPECT_FALSE(controller.goldenBaselineBlocked());
  const int afterClear = changed.count();
  controller._clearGoldenBlocks();  // nothing to clear: no notification
  EXPECT_EQ(changed.count(), afterClear);
  // The features without a golden are cleared together with the blocks. With an empty block list,
  // this list alone must still cause one notification.
  controller.noGoldenFeatures << GoldenFeature::contentShift;
  EXPECT_TRUE(controller.hasGoldenMissingFeature());
  controller._clearGoldenBlocks();
  EXPECT_EQ(changed.count(), afterClear + 1);
  EXPECT_FALSE(controller.hasGoldenMissingFeature());
}

// The golden is pushed and verified before the template goes out, so a change made by the set
// itself shows only in the second digest check.
TEST_P(GoldenSimTest, TemplateSetThatOverwritesTheGoldenIsCaught) {
  const PrintCheckTemplate templ{QStringLiteral("P1"), {QRectF(0, 0, 40, 40)}, 500};
  const GoldenSnapshot s = snapshot(GoldenFeature::pixelDiff);
  ASSERT_TRUE(run(controller.applyGoldenBeforeSet(GoldenFeature::pixelDiff, s, templ.templateId), 60000));
  // Armed after the golden push, so that the push verifies normally and the template set is what
  // spoils it.
  vision().overwriteGoldenAtNextTemplateSet();
  ASSERT_TRUE(run(controller.uploadPrintCheckTemplate(templ)));
  EXPECT_FALSE(run(controller.verifyGoldenAfterSet(GoldenFeature::pixelDiff, s)));
  // The reason differs from the one of a failed push: here the golden had been verified and was
  // lost afterwards.
  EXPECT_EQ(
      controller.goldenBlocks,
      (QList<std::pair<QString, QString>>{{"visualCheckFeaturePixelDiff", "visualCheckGoldenOverwritten"}}));
  // Only the start and the end of the line are fixed; between them stands the digest of whatever
  // the vision PC now holds.
  EXPECT_TRUE(visionLog().last().startsWith(QStringLiteral(
      "golden SET 后复验 pixelDiff: 结局=hashMismatch ok=false present=true infoStatus=0 回读sha=")));
  EXPECT_TRUE(
      visionLog().last().endsWith(QStringLiteral("期望sha=") + controller._hexPreview(s.sha256Bytes())));

  // The blocked feature's template goes off the vision PC and the controller.
  run(controller._clearFeatureAfterGoldenBlock(GoldenFeature::pixelDiff));
  EXPECT_FALSE(vision().printCheckTemplate());
  EXPECT_FALSE(controller.currentPrintCheckTemplate);
}

// A feature without a snapshot is allowed with a warning, not blocked.
TEST_P(GoldenSimTest, WithoutSnapshotNothingIsSent) {
  const int before = vision().requests().size();
  EXPECT_TRUE(run(controller.applyGoldenBeforeSet(GoldenFeature::ocr, std::nullopt, QStringLiteral("T1"))));
  EXPECT_TRUE(run(controller.verifyGoldenAfterSet(GoldenFeature::ocr, std::nullopt)));
  EXPECT_EQ(vision().requests().size(), before);
  // Still the line of applyGoldenBeforeSet, so the check after the set logs nothing when there is
  // no snapshot.
  EXPECT_EQ(
      visionLog().last(),
      QStringLiteral("golden 判据 ocr: allowSet=true blocked=false reason=visualCheckGoldenMissingWarn"));
  EXPECT_FALSE(controller.goldenBaselineBlocked());
}

// A PNG the vision PC could not take fails the push before any chunk is sent.
TEST_P(GoldenSimTest, APngThatCannotBeChunkedSendsNothing) {
  struct Case {
    const char *name;
    QByteArray png;
    const char *why;
  };
  // 67108865 is 64 * 1024 * 1024 + 1, the first size over the limit. These bytes are no PNG at
  // all, yet the size is what gets reported.
  const Case cases[] = {
      {"empty", QByteArray(), "golden PNG 为空，拒绝推送"},
      {"beyond 64 MiB", QByteArray(67108865, 'p'), "golden PNG 超过上限: 67108865B > 67108864 B"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const int before = vision().requests().size();
    const GoldenSnapshot s = GoldenSnapshot::fromPng(GoldenFeature::ocr, 32, 16, c.png);
    EXPECT_EQ(run(controller.pushGoldenSnapshot(s, QStringLiteral("T1"))), GoldenPushOutcome::pushFailed);
    EXPECT_EQ(vision().requests().size(), before);
    EXPECT_EQ(visionLog().last(),
              QStringLiteral("TX golden(0x0701) ocr 分片失败: ") + QString::fromUtf8(c.why));
  }
}

// Which goldens are read depends on the templates the controller holds, not on what the vision PC
// has stored.
TEST_P(GoldenSimTest, CaptureReadsOnlyConfiguredFeatures) {
  ASSERT_TRUE(run(controller.uploadPrintCheckTemplate(
      PrintCheckTemplate{QStringLiteral("P1"), {QRectF(0, 0, 4, 4)}, 5})));
  const GoldenSnapshot s = snapshot(GoldenFeature::pixelDiff);
  ASSERT_EQ(run(controller.pushGoldenSnapshot(s, QStringLiteral("P1")), 60000), GoldenPushOutcome::verified);
  QList<ProductConfigProgress> progress;
  // Taken after the push, so only the reads of the capture itself count.
  const int readsBefore = vision().requestCount(0x702);
  const GoldenCaptureResult result = run(
      controller.captureGoldensForConfiguredFeatures([&](const ProductConfigProgress &p) { progress << p; }),
      60000);
  EXPECT_EQ(vision().requestCount(0x702) - readsBefore, 1);
  // Progress is reported once for the single feature, with 0 of 1 done.
  EXPECT_EQ(progress, (QList<ProductConfigProgress>{{ProductConfigStage::fetchGolden, 0, 1}}));
  EXPECT_EQ(result.bundle[GoldenFeature::pixelDiff], s);
  EXPECT_TRUE(result.missing.isEmpty());

  // With the OCR template held too, its missing golden is listed.
  controller.currentOcrTemplate = OcrTemplateConfig{QStringLiteral("T"), QSizeF(10, 10), {}};
  // The OCR template was set on the controller only and no OCR golden was pushed, so the read
  // finds none; pixel difference is read again and stays in the bundle.
  const GoldenCaptureResult second = run(controller.captureGoldensForConfiguredFeatures(), 60000);
  EXPECT_EQ(second.missing, QList<GoldenFeature>{GoldenFeature::ocr});
  EXPECT_EQ(controller.lastCaptureMissingGoldenFeatures, QList<GoldenFeature>{GoldenFeature::ocr});
  EXPECT_EQ(second.bundle.items().size(), 1);
}

// All of these reads return no snapshot, and the log line is what tells the reasons apart.
TEST_P(GoldenSimTest, GoldenReadsThatGiveNone) {
  const QString rx = QStringLiteral("RX golden(0x0702) ocr");
  EXPECT_FALSE(run(controller.fetchGoldenSnapshot(GoldenFeature::ocr)));
  EXPECT_EQ(visionLog().last(), rx + QStringLiteral("：工控机当前无基准"));

  // The reply announces more bytes than it carries. An empty body would otherwise look just like
  // the earlier answer that no golden is held.
  vision().announceBeyondPayload(0x702, 50);
  EXPECT_FALSE(run(controller.fetchGoldenSnapshot(GoldenFeature::ocr)));
  EXPECT_EQ(visionLog().last(), rx + QStringLiteral("：回包截断导致 body 为空（非「工控机无基准」）"));
  EXPECT_TRUE(visionLogHas(QStringLiteral("[GOLDEN] 回包截断 0x0702 ocr：")));

  const QByteArray png = pngOf(32, 16);
  const auto image = [&](int feature, const QByteArray &sha) {
    return codec::PayloadWriter().int32(feature).int32(32).int32(16).raw(sha).raw(png).takeBytes();
  };
  struct Case {
    QByteArray payload;
    QString line;
  };
  // Each payload fails one check: a digest that does not fit the PNG, a correct digest under
  // feature 2 when 1 was asked for, and feature number 5, which fails in decoding already.
  const Case cases[] = {
      {image(1, QByteArray(32, '\x01')), rx + QStringLiteral("：工控机自报 sha256 与 PNG 不符，丢弃")},
      {image(2, QCryptographicHash::hash(png, QCryptographicHash::Sha256)),
       rx + QStringLiteral("：特征回显不符（收到 contentShift，png=%1B），丢弃").arg(png.size())},
      {image(5, QByteArray(32, '\0')), rx + QStringLiteral(" 解码失败: unknown golden feature 5")},
  };
  // The vision PC must hold a golden for its reply to be replaced.
  ASSERT_EQ(run(controller.pushGoldenSnapshot(snapshot(), QStringLiteral("T")), 60000),
            GoldenPushOutcome::verified);
  for (const Case &c : cases) {
    vision().replaceNextPayload(0x702, c.payload);
    EXPECT_FALSE(run(controller.fetchGoldenSnapshot(GoldenFeature::ocr)));
    EXPECT_EQ(visionLog().last(), c.line);
  }
  // The reply itself arrives (retCode 200) and the status inside it refuses, which the log shows
  // as two separate values.
  vision().overrideStatus(0x702, -10);
  EXPECT_FALSE(run(controller.fetchGoldenSnapshot(GoldenFeature::ocr)));
  EXPECT_EQ(visionLog().last(), rx + QStringLiteral("：无回复/不支持(retCode=200 status=-10)"));
}

// Separates three outcomes of a digest read: a status other than 0, a reply that cannot be used,
// and a valid answer that nothing is held.
TEST_P(GoldenSimTest, DigestReadStatuses) {
  const QString rx = QStringLiteral("RX goldenInfo(0x0703) ocr");
  struct Case {
    int status;
    const char *suffix;
  };
  // A refusing status is an answer, so failed stays false and the caller can act on the code; -5
  // is only marked as unknown in the log.
  for (const Case &c : {Case{-12, "（契约码）"}, Case{-15, "（契约码）"}, Case{-5, "（非契约码/未知）"}}) {
    vision().overrideStatus(0x703, c.status);
    const GoldenInfoFetch fetch = run(controller.fetchGoldenInfo(GoldenFeature::ocr));
    EXPECT_EQ(fetch.status, c.status);
    EXPECT_FALSE(fetch.failed);
    EXPECT_FALSE(fetch.info);
    EXPECT_EQ(visionLog().last(),
              rx + QStringLiteral("：status=%1").arg(c.status) + QString::fromUtf8(c.suffix));
  }
  vision().echoOtherGoldenFeature(1);
  // Status 0 does not make the reply usable: it names feature 2 while OCR was asked for, so failed
  // is set.
  const GoldenInfoFetch echoed = run(controller.fetchGoldenInfo(GoldenFeature::ocr));
  EXPECT_TRUE(echoed.failed);
  EXPECT_EQ(echoed.status, 0);
  EXPECT_EQ(
      visionLog().last(),
      rx + QStringLiteral(" 解码失败: golden feature echo mismatch: got 2 (contentShift), expected ocr"));

  // The echo fault lasted one reply. Nothing was pushed, so info is filled in but says
  // present=false, which is not the same as having no info.
  const GoldenInfoFetch none = run(controller.fetchGoldenInfo(GoldenFeature::ocr));
  ASSERT_TRUE(none.info);
  EXPECT_FALSE(none.info->present);
  EXPECT_FALSE(none.failed);
}

TEST_P(GoldenSimTest, OffsetGoldenPictureIsCopiedAndThePreviousDropped) {
  // The bundled placeholder is no captured picture, so nothing is saved for it.
  controller.ccImagePath = QStringLiteral("assets/placeholder.png");
  run(controller.saveOffsetGolden());
  EXPECT_FALSE(controller.offsetGoldenPath);

  const QString source = QDir(documents.path()).filePath(QStringLiteral("cc.png"));
  QFile file(source);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(pngOf(4, 4));
  // Closing writes out the buffered bytes; the copy is made from the file on disk.
  file.close();
  controller.ccImagePath = source;
  run(controller.saveOffsetGolden());
  ASSERT_TRUE(controller.offsetGoldenPath);
  const QString first = *controller.offsetGoldenPath;
  EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("offset_golden_%1.png").arg(clock.nowUs()));
  EXPECT_EQ(prefs.getString(VisualCheckController::OffsetGoldenPathKey), first);

  // The file name is built from the clock, so it has to move on for the second copy to get a name
  // of its own.
  clock.advance(5);
  run(controller.saveOffsetGolden());
  EXPECT_NE(*controller.offsetGoldenPath, first);
  EXPECT_FALSE(QFile::exists(first));
  EXPECT_TRUE(QFile::exists(*controller.offsetGoldenPath));
  // Only the earlier copy is deleted, never the picture it was taken from.
  EXPECT_TRUE(QFile::exists(source));
  EXPECT_EQ(filesNamed(QStringLiteral("offset_golden_*.png")).size(), 1);
}

TEST_P(GoldenSimTest, OffsetTemplateChangeAgainstTheLastSubmitted) {
  const OffsetTemplate templ{QStringLiteral("S1"), QRectF(1, 1, 4, 4), QRectF(10, 10, 20, 20), 3, 3};
  // With nothing submitted yet, any template counts as changed.
  EXPECT_TRUE(controller.offsetTemplateChangedFromLastSubmitted(templ));
  ASSERT_TRUE(run(controller.uploadOffsetTemplate(templ)));
  EXPECT_FALSE(controller.offsetTemplateChangedFromLastSubmitted(templ));
  OffsetTemplate moved = templ;
  // One pixel in one tolerance is enough to count as a change, even with the same id and
  // rectangles.
  moved.tolXPx = 4;
  EXPECT_TRUE(controller.offsetTemplateChangedFromLastSubmitted(moved));
}

// The single value false gives each test one run, with the suffix Plain.
INSTANTIATE_TEST_SUITE_P(Channel, GoldenSimTest, ::testing::Values(false),
                         [](const ::testing::TestParamInfo<bool> &) { return "Plain"; });

}  // namespace
}  // namespace vision_sim
