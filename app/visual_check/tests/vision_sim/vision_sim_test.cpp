// The controller against the simulated camera printer: the packet the printer takes,
// the frames, the full result, the manual boxes and the failure paths of each.
#include "support/codec_errors.h"
#include "vision_sim/vision_sim_fixture.h"

#include "visual_check/image_file_cache.h"
#include "visual_check/visual_passthrough_codec.h"

#include <gtest/gtest.h>

namespace vision_sim {
namespace {

namespace codec = visual_passthrough_codec;

// Padding after the four-byte request varies the packet length from 4 to 40000 bytes. Each test
// here runs once on the encrypted channel and once on the plain one, so both have to carry every
// size.
TEST_P(VisionSimTest, ThePrinterTakesEveryPacketWhateverItsLength) {
  for (qsizetype size : {4, 40, 400, 995, 4000, 40000}) {
    QByteArray payload = codec::encodeGetCcImage();
    // Size 4 appends nothing and sends the bare request; size 995 appends 991 filler bytes.
    payload.append(QByteArray(size - 4, 'x'));
    const auto reply = run(controller.sendVisualPassthrough(payload));
    ASSERT_TRUE(reply.has_value()) << size;
    EXPECT_EQ(reply->retCode(), 200);
    EXPECT_EQ(reply->status(), 0);  // no label yet: an empty frame
  }
  // The simulator's own record of each request is checked too, because a status of 0 alone does
  // not show that the envelope was well formed.
  for (const auto &request : vision().requests())
    EXPECT_TRUE(request.envelopeOk) << request.payloadSize;

  // An empty payload still travels behind its separator; the vision PC refuses it.
  const auto empty = run(controller.sendVisualPassthrough({}));
  // A refusal by the vision PC is still a reply: the optional holds a value and the reason is in
  // its status.
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->status(), -3);
  EXPECT_TRUE(vision().requests().last().envelopeOk);
  EXPECT_EQ(vision().requests().last().payloadSize, 0);
  // With no bytes to read a request code from, the log prints question marks in its place.
  EXPECT_EQ(visionLog().last(), QStringLiteral("TX 0x???? payloadSize=0 → retCode=200 status=-3 replyLen=0"));
  EXPECT_EQ(visionLog().first(), QStringLiteral("TX 0x0104 payloadSize=4 → retCode=200 status=0 replyLen=0"));
}

TEST_P(VisionSimTest, AFailedLabelEndToEnd) {
  // The expected category description below is the English one, so the language flag has to be set
  // before the fetch. The fixture's TearDown sets it back for the tests that follow.
  globals::isNonChineseLanguage = true;
  sim->queueLabel(failedLabel());
  sim->inspectLabel();
  run(controller.getVisualData());

  ASSERT_EQ(controller.selectableRects.size(), 2);
  EXPECT_EQ(controller.selectableRects[1].rect, QRectF(230, 120, 8, 8));
  EXPECT_EQ(controller.selectableRects[1].index, 1);
  ASSERT_EQ(controller.errorRects.size(), 1);
  EXPECT_EQ(controller.errorRects[0].type, RectType::error);
  EXPECT_TRUE(controller.errorRects[0].isError);
  // Details are matched to errors by position: print error 0 takes entry 0 of the label's details.
  EXPECT_EQ(controller.errorRects[0].detail, (std::array<int, 4>{60, 50, 10, 24}));
  EXPECT_EQ(controller.barcodeData, QStringList{QStringLiteral("ABC123")});
  EXPECT_EQ(controller.categoryDescriptions, QStringList{QStringLiteral("Text missing / ink break")});
  // The pictures are compared with the bytes the simulator holds for this label, so any change on
  // the way, such as re-encoding, would show.
  const auto inspected = vision().current();
  ASSERT_TRUE(inspected.has_value());
  EXPECT_EQ(controller.resultImageBytes, inspected->resultPng);
  EXPECT_EQ(controller.templateImageBytes, inspected->templatePng);
  EXPECT_EQ(controller.imageSize, QSize(320, 200));

  // The manual boxes follow on their own.
  pumpUntil([this] { return !controller.userAdhesionRects.isEmpty(); });
  // These boxes come from cameraPersona, not from the label; getVisualData was only asked for the
  // result, and the controller read them afterwards by itself.
  EXPECT_EQ(controller.userAdhesionRects[0].rect, QRectF(5, 5, 10, 10));
  EXPECT_EQ(controller.userAdhesionRects[0].type, RectType::userAdhesion);
  ASSERT_EQ(controller.noVerifyRects.size(), 1);
  EXPECT_EQ(controller.noVerifyRects[0].rect, QRectF(50, 60, 20, 30));

  // Exactly four lines: request and decoded content for the result, then the same pair for the
  // boxes. An extra request or a changed order fails here.
  const QStringList log = visionLog();
  ASSERT_EQ(log.size(), 4);
  // Only the start is compared, since the reply length depends on the size of the pictures.
  EXPECT_TRUE(log[0].startsWith(QStringLiteral("TX 0x0201 payloadSize=4 → retCode=200 status=0 replyLen=")));
  EXPECT_EQ(log[1], QStringLiteral(
                        "RX 整标签结果(0x0201)：ret=1 frameId=1 320x200 粘连=2 打印错误=1 模板错误=0 明细=1 "
                        "条码=1 result=%1B tmpl=%2B")
                        .arg(inspected->resultPng.size())
                        .arg(inspected->templatePng.size()));
  EXPECT_TRUE(log[2].startsWith(QStringLiteral("TX 0x0601 payloadSize=4 → retCode=200 status=0")));
  EXPECT_EQ(log[3], QStringLiteral("RX 手动框(0x0601)：忽略粘连=1 不检测=1"));
}

// One details list serves both kinds of error, print errors first. With two print errors, template
// error 0 gets index 2 and reads details[2], which is {3,3,3,3}; the fourth entry is left over.
// With only two details there is nothing at position 2, and the error is kept without a detail.
TEST_P(VisionSimTest, TemplateErrorsFollowThePrintErrorsInIndexAndDetail) {
  struct Case {
    const char *details;
    std::optional<std::array<int, 4>> templateDetail;
  };
  const Case cases[] = {
      {"[[1,1,1,1],[2,2,2,2],[3,3,3,3],[4,4,4,4]]", std::array<int, 4>{3, 3, 3, 3}},
      {"[[1,1,1,1],[2,2,2,2]]", std::nullopt},
  };
  for (const Case &c : cases) {
    sim->queueLabel(printer_sim::SimLabel::fromJson(nlohmann::ordered_json::parse(
        std::string(
            R"({"pass": false, "printError": [[10,10,4,4],[20,20,4,4]], "templateError": [[30,30,4,4]],
                        "details": )") +
        c.details + "}")));
    sim->inspectLabel();
    ASSERT_EQ(run(controller.fetchFullResultViaPassthrough()), ResultFetchOutcome::ok) << c.details;
    ASSERT_EQ(controller.errorRects.size(), 3);
    const SelectableRect &templateError = controller.errorRects[2];
    EXPECT_EQ(templateError.index, 2);
    EXPECT_EQ(templateError.type, RectType::templateError);
    EXPECT_FALSE(templateError.isError);
    EXPECT_EQ(templateError.detail, c.templateDetail) << c.details;
    EXPECT_EQ(controller.errorRects[1].detail, (std::array<int, 4>{2, 2, 2, 2}));
    // A successful fetch sets off a read of the manual boxes. It has to finish before the next
    // round queues its label, so that the rounds do not overlap.
    pumpUntil([this] { return controller.pendingVisualCommands == 0; });
  }
}

// Tells apart the two ways of getting nothing: status -5 or an empty payload means there is no
// result yet, while status -3 is a failure. Neither may touch the label already shown.
TEST_P(VisionSimTest, NoResultKeepsThePreviousLabel) {
  EXPECT_EQ(run(controller.fetchFullResultViaPassthrough()),
            ResultFetchOutcome::noResult);  // before any label
  sim->queueLabel(failedLabel());
  sim->inspectLabel();
  ASSERT_EQ(run(controller.fetchFullResultViaPassthrough()), ResultFetchOutcome::ok);
  // Both conditions matter: the count shows that the follow-up box read reached the printer, the
  // pending counter that it has ended. Only then are the rectangles a steady baseline.
  pumpUntil([this] { return codesSent().count(0x601) == 1 && controller.pendingVisualCommands == 0; });
  const auto rects = controller.errorRects;

  vision().overrideStatus(0x201, -5);
  EXPECT_EQ(run(controller.fetchFullResultViaPassthrough()), ResultFetchOutcome::noResult);
  // The status override above was used up by one reply, so this one arrives with status 0 and no
  // bytes, as the log line expected below shows.
  vision().sendEmptyPayload(0x201);
  EXPECT_EQ(run(controller.fetchFullResultViaPassthrough()), ResultFetchOutcome::noResult);
  vision().overrideStatus(0x201, -3);
  EXPECT_EQ(run(controller.fetchFullResultViaPassthrough()), ResultFetchOutcome::failed);
  EXPECT_EQ(controller.errorRects, rects);
  EXPECT_EQ(controller.selectableRects.size(), 2);
  EXPECT_TRUE(
      visionLog().contains(QStringLiteral("RX 整标签结果(0x0201)：暂无结果（status=-5 replyLen=0）")));
  EXPECT_TRUE(visionLog().contains(QStringLiteral("RX 整标签结果(0x0201)：暂无结果（status=0 replyLen=0）")));
  EXPECT_TRUE(visionLog().contains(QStringLiteral("RX 整标签结果(0x0201)：状态异常 status=-3 replyLen=0")));
  EXPECT_TRUE(logged(QStringLiteral("INFO"),
                     QStringLiteral("getFullResult(0x0201) → retCode=200 status=-5 replyLen=0")));
}

// Each damaged reply must be refused as a whole. A valid label is loaded first, so that a partly
// applied reply would show as a change.
TEST_P(VisionSimTest, RefusedRepliesChangeNothing) {
  sim->queueLabel(failedLabel());
  sim->inspectLabel();
  run(controller.getVisualData());
  pumpUntil([this] { return controller.pendingVisualCommands == 0 && !controller.noVerifyRects.isEmpty(); });
  const auto resultImage = controller.resultImageBytes;

  // A result without its picture.
  codec::PayloadWriter noPicture;
  noPicture.int32(0).int32(9).int32(10).int32(10).int32(0).int32(0);  // result PNG of length 0
  noPicture.int32(1).rect(QRectF(0, 0, 1, 1)).int32(0).int32(0);      // one adhesion box
  noPicture.int32(0).int32(0).int32(0).int32(0);                      // details, barcodes, texts, template
  // The payload is otherwise complete, so it is the empty picture that refuses it and not the
  // decoder. Its single adhesion box would bring selectableRects from 2 down to 1 if it were
  // applied before the picture is checked.
  vision().replaceNextPayload(0x201, noPicture.takeBytes());
  EXPECT_EQ(run(controller.fetchFullResultViaPassthrough()), ResultFetchOutcome::failed);
  EXPECT_EQ(visionLog().last(), QStringLiteral("RX 整标签结果(0x0201)：结果图 PNG 为空"));

  // A result cut short.
  vision().replaceNextPayload(0x201, QByteArray::fromHex("0100000009000000"));
  // The eight bytes hold two int32 values; the third read starts at offset 8 with nothing left,
  // which is the position the message reports.
  EXPECT_EQ(run(controller.fetchFullResultViaPassthrough()), ResultFetchOutcome::failed);
  EXPECT_EQ(
      visionLog().last(),
      QStringLiteral("RX 整标签结果(0x0201) 解码失败: malformed/truncated frame: int32 at offset 8 needs 4 "
                     "bytes, 0 remaining"));
  EXPECT_TRUE(logged(QStringLiteral("ERROR"), QStringLiteral("fetchFullResultViaPassthrough 失败")));
  EXPECT_EQ(controller.selectableRects.size(), 2);
  EXPECT_EQ(controller.resultImageBytes, resultImage);
  EXPECT_EQ(codesSent().count(0x601), 1);  // no box read after a refused result

  // Boxes that cannot be read leave the boxes as they are.
  vision().replaceNextPayload(0x601, QByteArray::fromHex("ffffffff00000000"));
  // The negative count is rejected before any box is read, and both lists keep the one box each
  // that the first fetch brought.
  run(controller.fetchManualBoxesViaPassthrough());
  EXPECT_EQ(visionLog().last(),
            QStringLiteral("RX 手动框(0x0601) 解码失败: malformed/truncated frame: user count -1 "
                           "invalid (remaining 4 bytes)"));
  EXPECT_EQ(controller.userAdhesionRects.size(), 1);
  EXPECT_EQ(controller.noVerifyRects.size(), 1);

  // A frame whose PNG is empty stores nothing.
  const QString shownBefore = controller.ccImagePath;
  vision().replaceNextPayload(0x104, QByteArray::fromHex("400100c800000000000000"));
  EXPECT_FALSE(run(controller.fetchCcImageFromPrinter()));
  EXPECT_EQ(controller.ccImagePath, shownBefore);
  // The folder is checked as well as the path, since a stray file could be written without the
  // controller pointing to it.
  EXPECT_TRUE(filesNamed(QStringLiteral("ocr_cc_*.png")).isEmpty());
}

TEST_P(VisionSimTest, ConcurrentCallersShareOneFetch) {
  sim->queueLabel(failedLabel());
  sim->inspectLabel();
  // Both calls are made before the event loop is pumped, so the second arrives while the first is
  // still waiting for its reply.
  RunningTask<void> first(controller.getVisualData());
  RunningTask<void> second(controller.getVisualData());
  pumpUntil([&] { return first.done() && second.done(); });
  EXPECT_NO_THROW(first.take());
  EXPECT_NO_THROW(second.take());
  EXPECT_EQ(codesSent().count(0x201), 1);
}

// No label was inspected, so the first try finds no result and one retry follows. Two callers
// sharing that fetch make 2 requests; separate fetches would make 4.
TEST_P(VisionSimTest, TwoMissesFiveHundredMillisecondsApartFailBothCallers) {
  RunningTask<void> first(controller.getVisualData());
  RunningTask<void> second(controller.getVisualData());
  const qint64 start = clock.nowMs();
  pumpUntil([&] { return first.done() && second.done(); });
  EXPECT_EQ(codesSent().count(0x201), 2);
  EXPECT_GE(clock.nowMs() - start, 500);
  for (RunningTask<void> *caller : {&first, &second}) {
    try {
      // take() rethrows the task's error, so each caller is shown to receive it, not just the one
      // that started the fetch.
      caller->take();
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error &e) {
      EXPECT_STREQ(e.what(), "暂无校验结果：尚未完成校验，请先打印后再获取");
    }
  }
  // The override covers two replies, the first try and its retry. Both then count as failed rather
  // than as having no result, which leads to the other message.
  vision().overrideStatus(0x201, -3, 2);
  RunningTask<void> failing(controller.getVisualData());
  pumpUntil([&] { return failing.done(); });
  try {
    failing.take();
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "获取失败：暂无可获取的校验结果，请稍后重试");
  }
}

TEST_P(VisionSimTest, ManualBoxesWithoutAReplyStayAsTheyAre) {
  controller.userAdhesionRects = {
      SelectableRect{0, QRectF(1, 1, 2, 2), false, false, RectType::userAdhesion, {}}};
  vision().overrideStatus(0x601, -3);
  run(controller.fetchManualBoxesViaPassthrough());
  EXPECT_EQ(visionLog().last(),
            QStringLiteral("RX 手动框(0x0601)：无回复/不支持(retCode=200 status=-3)，保留本地框"));
  // Here the reply is dropped altogether, unlike the refusal above. The longer limit on run leaves
  // time for the wait on the link to expire.
  sim->faults().update([](printer_sim::Faults &f) { f.noReply = 1; });
  run(controller.fetchManualBoxesViaPassthrough(), 20000);
  EXPECT_EQ(visionLog().last(),
            QStringLiteral("RX 手动框(0x0601)：无回复/不支持(retCode=null status=null)，保留本地框"));
  EXPECT_EQ(controller.userAdhesionRects.size(), 1);
  // The two logs write a missing reply differently: null in the vision log, the placeholders -1,
  // -999 and -1 in this one.
  EXPECT_TRUE(logged(QStringLiteral("INFO"),
                     QStringLiteral("getManualBoxes(0x0601) → retCode=-1 status=-999 replyLen=-1")));
}

TEST_P(VisionSimTest, NoReplyFromTheLinkIsNone) {
  sim->faults().update([](printer_sim::Faults &f) { f.noReply = 1; });
  EXPECT_FALSE(run(controller.sendVisualPassthrough(codec::encodeGetCcImage()), 20000).has_value());
  EXPECT_EQ(visionLog().last(), QStringLiteral("TX 0x0104 payloadSize=4 → 未收到回复/类型异常(bool)"));
  EXPECT_TRUE(logged(QStringLiteral("INFO"), QStringLiteral("visualPassthrough 响应类型异常: bool")));
  // The counter has to come back to zero on this path too; the fixture's TearDown waits for that
  // before the controller is destroyed.
  EXPECT_EQ(controller.pendingVisualCommands, 0);
}

// A truncated reply keeps its codes but loses its payload. Status 0 with no bytes would look like
// an empty frame, so the truncated flag is what tells the two apart.
TEST_P(VisionSimTest, ATruncatedReplyHasNoPayload) {
  // Before any label the printer answers with an empty frame, so one is inspected to give the
  // reply a picture.
  sim->inspectLabel();
  vision().announceBeyondPayload(0x104, 100);
  const auto reply = run(controller.sendVisualPassthrough(codec::encodeGetCcImage()));
  ASSERT_TRUE(reply.has_value());
  EXPECT_TRUE(reply->truncated);
  EXPECT_TRUE(reply->payload.isEmpty());
  const QStringList log = visionLog();
  ASSERT_EQ(log.size(), 2);
  EXPECT_EQ(log[0],
            QStringLiteral("TX 0x0104 payloadSize=4 → retCode=200 status=0 replyLen=0 [GOLDEN] 回包截断"));
  EXPECT_EQ(log[1], QStringLiteral("[GOLDEN] 回包截断 0x0104：data.size 超出数据段，reply 被丢弃（详见 error "
                                   "日志的 offset/size/包长）"));
  EXPECT_TRUE(
      logged(QStringLiteral("ERROR"),
             QStringLiteral("visualPassthrough 回包截断 0x0104：data.size 超出数据段（reply 已被丢弃）")));
}

TEST_P(VisionSimTest, FramesKeepOnlyTheNewestFile) {
  EXPECT_FALSE(run(controller.fetchCcImageFromPrinter()));  // no label: an empty reply
  EXPECT_EQ(visionLog().last(), QStringLiteral("RX OCR ccImage(0x0104)：空回复"));
  sim->inspectLabel();
  ASSERT_TRUE(run(controller.fetchCcImageFromPrinter()));
  const QString firstPath = controller.ccImagePath;
  // Loading the picture puts it in the cache; without this the later check that the cache has
  // dropped it would prove nothing.
  EXPECT_FALSE(image_file_cache::image(firstPath).isNull());  // a view shows it
  // The clock moves on between fetches because the second frame must be stored under a different
  // path than the first.
  clock.advance(1);
  ASSERT_TRUE(run(controller.fetchCcImageFromPrinter()));
  EXPECT_NE(controller.ccImagePath, firstPath);
  EXPECT_FALSE(image_file_cache::contains(firstPath));  // dropped before its file went
  EXPECT_FALSE(QFile::exists(firstPath));
  EXPECT_EQ(filesNamed(QStringLiteral("ocr_cc_*.png")).size(), 1);
  EXPECT_EQ(controller.ccImageSize, QSize(320, 200));
  QFile shown(controller.ccImagePath);
  ASSERT_TRUE(shown.open(QIODevice::ReadOnly));
  EXPECT_EQ(shown.readAll(), vision().current()->framePng);
  EXPECT_TRUE(visionLog().contains(QStringLiteral("[ccSize写入] 来源=0x0104头/pt => Size(320.0, 200.0)")));

  ASSERT_TRUE(run(controller.fetchFrameViaPassthrough()));
  clock.advance(1);
  ASSERT_TRUE(run(controller.fetchFrameViaPassthrough()));
  EXPECT_EQ(filesNamed(QStringLiteral("frame_*.png")).size(), 1);
  // This fetch updates both paths to the same file, so ccImagePath no longer names an ocr_cc file.
  EXPECT_EQ(controller.frameImagePath, controller.ccImagePath);
  EXPECT_EQ(controller.frameImageSize, QSize(320, 200));
  EXPECT_EQ(VisualCheckController::_pngSizeOf(*controller.frameImagePath), QSize(320, 200));
}

// A plain file stands where the parent folder would be, so the documents folder cannot be created,
// whatever the user's permissions. Neither the log nor the frame can be written, yet the result
// still has to arrive.
TEST_P(VisionSimTest, AnUnwritableDocumentsFolderStillCompletesEveryFetch) {
  const QString blocked = documents.filePath(QStringLiteral("not-a-folder"));
  QFile blocker(blocked);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  controller.setDocumentsFolder(blocked + QStringLiteral("/docs"));
  sim->queueLabel(failedLabel());
  sim->inspectLabel();
  run(controller.getVisualData());
  EXPECT_EQ(controller.errorRects.size(), 1);
  EXPECT_FALSE(run(controller.fetchCcImageFromPrinter()));  // the frame has nowhere to go
  pumpUntil([this] { return controller.pendingVisualCommands == 0; });
  EXPECT_FALSE(QFile::exists(blocked + QStringLiteral("/docs/visual_passthrough.log")));
}

// The old file has another name and sits under a path, so it goes only if the upload acts on what
// the printer lists; merely writing config.json would leave it there.
TEST_P(VisionSimTest, ConfigUploadReplacesTheListedFile) {
  sim->state().putFile(3, QStringLiteral("x/old_config.json"), "old", QStringLiteral("2026-01-01 00:00:00"));
  EXPECT_TRUE(run(controller._uploadPrinterConfig(QByteArrayLiteral("{\"new\":1}"))));
  EXPECT_FALSE(sim->state().file(3, QStringLiteral("x/old_config.json")).has_value());
  const auto uploaded = sim->state().file(3, QStringLiteral("config.json"));
  ASSERT_TRUE(uploaded.has_value());
  EXPECT_EQ(uploaded->content, QByteArrayLiteral("{\"new\":1}"));

  const std::size_t before = sim->state().fileCommands().size();
  sim->faults().update(
      [](printer_sim::Faults &f) { f.commandFaults["fileInquire"] = printer_sim::CommandFault{}; });
  EXPECT_FALSE(run(controller._uploadPrinterConfig(QByteArrayLiteral("{}"))));
  const auto commands = sim->state().fileCommands();
  // Only the failed inquiry was added: without a file list, the upload stops before it deletes or
  // sends anything.
  ASSERT_EQ(commands.size(), before + 1);
  EXPECT_EQ(commands.back()["cmd"], "fileInquire");
}

// The parameter reaches cameraPersona through GetParam() in SetUp and selects the channel, so
// every test above runs twice.
INSTANTIATE_TEST_SUITE_P(Channels, VisionSimTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) {
                           return info.param ? "Encrypted" : "Plain";
                         });

}  // namespace
}  // namespace vision_sim
