// Filling an image element from a picked file: the type group the picker offers, a
// picture's bytes and proportions, PDF pages rendered at the print head's resolution,
// the re-import of other pages, and every failure of the pick with its log line, its
// tip and the element left as it was.
#include "media_panel_fixture.h"

namespace media_panel_test {

// Adds nothing to the fixture. Each test scripts the dialogs first, the file dialog with
// answerFile and the page dialog with answerPages, and then runs the pick to its end with finish.
class MediaPickingTest : public MediaPanelFixture {};

TEST_F(MediaPickingTest, ThePickerOffersPdfOnlyWhereItCanBeRendered) {
  struct Case {
    bool available;
    QString label;
    QStringList extensions;
  };
  const Case cases[] = {
      {true, "Image / PDF", {"png", "jpg", "bmp", "jpeg", "pdf"}},
      {false, "Image", {"png", "jpg", "bmp", "jpeg"}},
  };
  MediaWidgetController *media = addMedia("m1");
  // Both rounds use the same element, since a cancelled pick leaves it unchanged. One type group
  // is expected in the second round too, so offered is not a running total over the picks.
  for (const Case &c : cases) {
    renderer->isAvailable = c.available;
    answerFile(std::nullopt);
    EXPECT_FALSE(finish(media->_pickFile(true)));
    ASSERT_EQ(fileDialog->offered.size(), 1);
    EXPECT_EQ(fileDialog->offered[0].label, c.label);
    EXPECT_EQ(fileDialog->offered[0].extensions, c.extensions);
    // The free function has to list the same extensions, in the same order, as the dialog was
    // given.
    EXPECT_EQ(media_widget::mediaPickerExtensions(c.available), c.extensions);
  }
}

TEST_F(MediaPickingTest, AnUpperCaseExtensionIsImportedAsPdf) {
  MediaWidgetController *media = addMedia("m1");
  const QString path = writePdf("LABEL.PDF", 2);
  answerFile(path);
  answerPages(std::vector<int>{1, 2});
  EXPECT_TRUE(finish(media->_pickFile(true)));
  ASSERT_EQ(importCalls.size(), 1u);
  EXPECT_EQ(importCalls[0].path, path);
  // A first pick has no earlier choice to hand to the page dialog; a re-import passes the stored
  // page numbers here.
  EXPECT_FALSE(importCalls[0].initial.has_value());
  EXPECT_EQ(media->pdfPages().size(), 2);
  EXPECT_EQ(media->pdfFilePath(), path);
  // An element filled from a PDF has its path in pdfFilePath and leaves imagePath empty; a picture
  // does the reverse.
  EXPECT_TRUE(media->imagePath().isEmpty());
}

TEST_F(MediaPickingTest, APictureSetsTheRatioAndTheHeight) {
  struct Case {
    bool keepRatio;
    double locked;
  };
  // The width of 100 stays and the height follows the picture: 400 / 100 gives the ratio 4, and
  // 100 / 4 gives 25. This happens with and without the keep-ratio flag, which only decides
  // whether the ratio is also locked; 0 means no lock.
  for (const Case c : {Case{false, 0.0}, Case{true, 4.0}}) {
    // The flag is part of the id, so the two elements do not share one.
    MediaWidgetController *media = addMedia(QStringLiteral("m%1").arg(c.keepRatio));
    media->setIsRatioed(c.keepRatio);
    answerFile(writePicture("wide.png", 400, 100));
    // Read after the element is set up, so that only the step of the pick itself is counted.
    const qsizetype undo = undoCount();
    EXPECT_TRUE(finish(media->_pickFile(true)));
    EXPECT_DOUBLE_EQ(media->width(), 100);
    EXPECT_DOUBLE_EQ(media->height(), 25);
    EXPECT_DOUBLE_EQ(media->ratio(), 4.0);
    EXPECT_DOUBLE_EQ(media->lockedAspectRatio(), c.locked);
    EXPECT_EQ(media->imagePath(), dir.filePath("wide.png"));
    // The cache holds the bytes of the file as they were read, not a re-encoded picture.
    EXPECT_EQ(media->getCachedImageBytes(), mediaFileBytes(filledPicture(400, 100)));
    // One undo step, taken before the change.
    EXPECT_EQ(undoCount(), undo + 1);
  }
}

TEST_F(MediaPickingTest, APictureThatWouldLeaveTheDesignAreaKeepsTheSize) {
  MediaWidgetController *media = addMedia("m1", 1000, 1000, 100, 100);
  // Near the design area's bottom edge: a tall picture would push the box out of it.
  media->setYPos(media->getDesignAreaHeight() - 150);
  // The picture's ratio is 0.1, so a width of 100 would ask for a height of 1000. The box starts
  // 150 above the bottom edge and would end 850 below it, so both sides stay at 100.
  answerFile(writePicture("tall.png", 100, 1000));
  EXPECT_TRUE(finish(media->_pickFile(true)));
  EXPECT_DOUBLE_EQ(media->width(), 100);
  EXPECT_DOUBLE_EQ(media->height(), 100);
  // The ratio still describes the new picture, so here it differs from that of the box, which
  // stays square.
  EXPECT_DOUBLE_EQ(media->ratio(), 0.1);
}

TEST_F(MediaPickingTest, APictureIntoAPdfElementDropsThePages) {
  MediaWidgetController *media = addMedia("m1");
  answerFile(writePdf("doc.pdf", 3));
  answerPages(std::vector<int>{1, 3});
  ASSERT_TRUE(finish(media->_pickFile(true)));
  // Set so that its removal shows: a new picture drops the crop, while a re-import of pages keeps
  // it.
  media->setCropRectValue(MediaCropRect{0.1, 0.1, 0.5, 0.5});
  answerFile(writePicture("pic.png", 200, 100));
  EXPECT_TRUE(finish(media->_pickFile(true)));
  EXPECT_TRUE(media->pdfPages().isEmpty());
  EXPECT_TRUE(media->pdfFilePath().isEmpty());
  EXPECT_FALSE(media->cropRect().has_value());
  // The chosen page numbers outlive the pages. Whether the element holds a PDF is therefore told
  // by pdfPages or pdfFilePath, not by these indices.
  EXPECT_EQ(media->selectedPdfPageIndices(), (std::vector<int>{1, 3}));
  EXPECT_EQ(media->imagePath(), dir.filePath("pic.png"));
}

TEST_F(MediaPickingTest, PagesRenderAtThePrintHeadsResolutionInTheOrderAsked) {
  MediaWidgetController *media = addMedia("m1");
  // 203 dpi: an A4 page of 595 x 842 points is 1678 x 2374 pixels.
  FixedPrinterProfile profile{0};
  // The editor gets a pointer to a local of this test and belongs to the fixture, which outlives
  // it, so the pointer is taken back below before the profile goes out of scope.
  editor.setPrinterProfile(&profile);
  const QString path =
      writePdf("a4.pdf", {QSizeF(100, 100), QSizeF(595, 842), QSizeF(100, 100), QSizeF(300, 150)});
  // Page numbers count from 1. Of the four asked for, 0 and 9 lie outside the four-page file and
  // are skipped without failing the rest, which leaves page 4 and then page 2.
  const QList<QByteArray> pages = finish(media->_renderPdfPages(path, {4, 2, 0, 9}));
  editor.setPrinterProfile(nullptr);
  ASSERT_EQ(pages.size(), 2);
  EXPECT_EQ(QImage::fromData(pages[0]).size(),
            QSize(std::lround(300 * 203 / 72.0), std::lround(150 * 203 / 72.0)));
  EXPECT_EQ(QImage::fromData(pages[1]).size(), QSize(1678, 2374));
  // Composed on white: the page's empty corner is opaque white.
  EXPECT_EQ(QImage::fromData(pages[1]).pixel(20, 2300), qRgb(255, 255, 255));
}

TEST_F(MediaPickingTest, ChosenPagesAreStoredAscendingAndTheFirstIsShown) {
  MediaWidgetController *media = addMedia("m1");
  const QString path =
      writePdf("sizes.pdf", {QSizeF(100, 100), QSizeF(200, 100), QSizeF(100, 100), QSizeF(100, 200)});
  answerFile(path);
  // The dialog answers ascending, whatever order the user ticked.
  answerPages(std::vector<int>{2, 4});
  ASSERT_TRUE(finish(media->_pickFile(true)));
  ASSERT_EQ(media->pdfPages().size(), 2);
  EXPECT_EQ(media->selectedPdfPageIndices(), (std::vector<int>{2, 4}));
  // The picture on show is the first stored page itself, so the two strings must be equal.
  EXPECT_EQ(media->imageData2base64(), media->pdfPages()[0]);
  // Page 2 is twice as wide as high.
  EXPECT_NEAR(media->ratio(), 2.0, 0.01);
  // The width of 100 divided by the ratio 2 gives 50; the tolerance leaves room for page sides
  // rounded to whole pixels.
  EXPECT_NEAR(media->height(), 50, 0.5);
}

TEST_F(MediaPickingTest, ReimportKeepsTheCropOrPicksAnewWhenTheFileMoved) {
  MediaWidgetController *media = addMedia("m1");
  const QString path = writePdf("doc.pdf", 4);
  answerFile(path);
  answerPages(std::vector<int>{1, 2});
  ASSERT_TRUE(finish(media->_pickFile(true)));
  media->setCropRectValue(MediaCropRect{0.2, 0.2, 0.6, 0.6});

  answerPages(std::vector<int>{3, 4});
  const qsizetype undo = undoCount();
  finish(media->_reselectPdfPages());
  ASSERT_EQ(importCalls.size(), 2u);
  // The page dialog is handed the pages the element holds now, so the user starts from the earlier
  // choice.
  EXPECT_EQ(importCalls[1].initial, (std::optional<std::vector<int>>{{1, 2}}));
  EXPECT_EQ(media->selectedPdfPageIndices(), (std::vector<int>{3, 4}));
  EXPECT_EQ(media->cropRect(), (MediaCropRect{0.2, 0.2, 0.6, 0.6}));
  EXPECT_EQ(media->pdfFilePath(), path);
  EXPECT_EQ(undoCount(), undo + 1);

  // The file moved away: the re-import is a new pick.
  QFile::rename(path, dir.filePath("moved.pdf"));
  // The counter runs over the whole test, so the check below compares it with its value just
  // before the call.
  const int dialogs = fileDialog->calls;
  answerFile(std::nullopt);
  finish(media->_reselectPdfPages());
  EXPECT_EQ(fileDialog->calls, dialogs + 1);
  // The file dialog was cancelled, so the page dialog was not asked a third time.
  EXPECT_EQ(importCalls.size(), 2u);
}

TEST_F(MediaPickingTest, EveryFailedPickLeavesTheElementAsItWas) {
  const QString picture = writePicture("ok.png", 50, 50);
  // The log line expected below quotes the size of the data: this text has 20 bytes. The GIF has
  // 14, and its length is passed explicitly because a QByteArray made from a plain C string would
  // stop at the first zero byte.
  const QString garbage = writeFile("bad.png", "not a picture at all");
  // A GIF whose screen is 0 x 0 pixels: the toolkit's decoder refuses a picture
  // without pixels, so it fails as undecodable.
  const QString empty = writeFile("empty.gif", QByteArray("GIF89a\0\0\0\0\0\0\0;", 14));
  const QString pdf = writePdf("doc.pdf", 2);
  const QString fileIncorrect = "File content is incorrect or the file is corrupted.";
  const QString loadFailed = "The image is corrupted or its format is not supported";
  const QString pdfFailed = "Failed to open PDF";
  const QString unsupported = "PDF import is not supported on this platform";

  // One way for a pick to fail. The loop runs arrange after a good pick and after resetting the
  // renderer, so a case sets up only what differs from a working pick.
  struct Case {
    const char *name;
    std::function<void()> arrange;
    QString level;
    QString logged;  // empty: no line of the element
    QString tip;     // empty: none
    bool tipHandler = true;
  };
  const std::vector<Case> cases = {
      {"dialog cancelled", [&] { answerFile(std::nullopt); }, {}, {}, {}},
      {"native dialog failed",
       [&] {
         // An exception from the native dialog ends like a cancel for the user: it is logged, but
         // no tip appears.
         fileDialog->answer = []() -> std::optional<QString> { throw std::runtime_error("no portal"); };
       },
       "ERROR",
       "[DesktopFileDialog] 原生文件对话框失败（openFile）",
       {}},
      {"unreadable file", [&] { answerFile(dir.filePath("missing.png")); }, "ERROR",
       "[MediaWidgetController/_pickFile] 读取图片文件失败: " + dir.filePath("missing.png"), fileIncorrect},
      {"undecodable bytes", [&] { answerFile(garbage); }, "ERROR",
       "[MediaWidgetController/applyImageBytes] 图片解码失败（uuid=m1, 20 字节, 来源=" + garbage +
           "），保留原图不变",
       loadFailed},
      {"picture of no size", [&] { answerFile(empty); }, "ERROR",
       "[MediaWidgetController/applyImageBytes] 图片解码失败（uuid=m1, 14 字节, 来源=" + empty +
           "），保留原图不变",
       loadFailed},
      {"PDF without rendering",
       [&] {
         renderer->isAvailable = false;
         answerFile(pdf);
       },
       "WARNING", "[MediaWidgetController/_pickFile] 当前平台无 PDF 渲染支持，拒绝导入: " + pdf, unsupported},
      {"PDF dialog cancelled",
       [&] {
         answerFile(pdf);
         answerPages(std::nullopt);
       },
       {},
       {},
       {}},
      {"PDF dialog answers nothing",
       [&] {
         // An empty page list counts as a cancel, so neither a log line nor a tip is expected.
         answerFile(pdf);
         answerPages(std::vector<int>{});
       },
       {},
       {},
       {}},
      {"no page rendered",
       [&] {
         // Pages that give no bytes are left out of the result; with both gone the list is empty,
         // and that is the error.
         answerFile(pdf);
         answerPages(std::vector<int>{1, 2});
         renderer->render = [](int) { return std::optional<QByteArray>(); };
       },
       "ERROR", "[MediaWidgetController/_pickFile] PDF 页渲染结果为空: " + pdf, pdfFailed},
      {"first page undecodable",
       [&] {
         answerFile(pdf);
         answerPages(std::vector<int>{1});
         // These bytes pass as a rendered page and fail only when they are decoded for the
         // element, so a different method logs the failure, and no tip is expected.
         renderer->render = [](int) { return std::optional<QByteArray>("garbage"); };
       },
       "ERROR",
       "[MediaWidgetController/_applyRenderedPdfPages] 渲染结果解码失败（uuid=m1, 来源=" + pdf +
           "），保留原内容不变",
       {}},
      {"unexpected error",
       [&] {
         answerFile(pdf);
         media_picking::setImportPdfPages(
             [](QString, std::optional<std::vector<int>>) -> QCoro::Task<std::optional<std::vector<int>>> {
               // The co_return after the throw is never reached, but it makes the lambda a
               // coroutine. The exception is then kept in the task and comes out when the task is
               // awaited, not at the call.
               throw std::runtime_error("the dialog broke");
               co_return std::nullopt;
             });
       },
       "ERROR", "[MediaWidgetController/_pickFile] 选择媒体文件时发生未预期异常", fileIncorrect},
      {"no overlay for the tip",
       [&] { answerFile(garbage); },
       "WARNING",
       "[MediaWidgetController] 无可用 Overlay，提示未显示: " + loadFailed,
       {},
       false},
  };

  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A capture for each case, so that a line logged by an earlier case cannot satisfy this one.
    LogCapture caseLog;
    MediaWidgetController *media = addMedia("m1");
    answerFile(picture);
    ASSERT_TRUE(finish(media->_pickFile(true)));
    // Taken after a good pick, so the element has a picture to lose when the second pick fails.
    const nlohmann::ordered_json before = media->returnCopyValues();
    const qsizetype undo = undoCount();
    tips.clear();
    // Undoes what the previous case did to the renderer. This must come before arrange, which may
    // change it again.
    renderer->isAvailable = true;
    renderer->render.reset();
    answerPages(std::vector<int>{1});
    if (!c.tipHandler)
      label_editor_notices::setTipHandler({});
    c.arrange();

    EXPECT_FALSE(finish(media->_pickFile(true)));

    // The handler is put back before the checks, because a failing ASSERT leaves the test at once.
    if (!c.tipHandler)
      label_editor_notices::setTipHandler([this](const QString &code, bool s, const QString &m) {
        tips.push_back({code, s, m});
      });
    EXPECT_EQ(media->returnCopyValues(), before);
    EXPECT_EQ(undoCount(), undo);
    if (c.logged.isEmpty()) {
      // Only lines of the element are ruled out; other parts of the program may log.
      EXPECT_FALSE(caseLog.contains("[MediaWidgetController")) << caseLog.text().toStdString();
    } else {
      EXPECT_TRUE(caseLog.has(c.level, c.logged)) << caseLog.text().toStdString();
    }
    if (c.tip.isEmpty()) {
      EXPECT_TRUE(tips.empty());
    } else {
      ASSERT_EQ(tips.size(), 1u);
      EXPECT_EQ(tips[0].code, "0x000");
      EXPECT_TRUE(tips[0].success);
      EXPECT_EQ(tips[0].message, c.tip);
    }
    // Frees the id m1 for the next round, as the expected log lines name it.
    editor.removeAWidget(media);
  }
}

TEST_F(MediaPickingTest, PickAndAddAddsOnlyAPickedElement) {
  const int count = editor.widgetManager()->labelItems.size();
  answerFile(std::nullopt);
  // A cancelled pick returns null and must not leave an empty element behind in the editor.
  EXPECT_EQ(finish(MediaWidgetController::pickAndAdd(&editor)), nullptr);
  EXPECT_EQ(editor.widgetManager()->labelItems.size(), count);

  answerFile(writePicture("wide.png", 400, 100));
  MediaWidgetController *added = finish(MediaWidgetController::pickAndAdd(&editor));
  ASSERT_NE(added, nullptr);
  // The editor records the addition once the new element has settled.
  testing_support::stepClock(log.clock(), 60);
  EXPECT_EQ(editor.widgetManager()->labelItems.size(), count + 1);
  EXPECT_DOUBLE_EQ(added->width(), 100);
  EXPECT_DOUBLE_EQ(added->height(), 25);
  // An ASSERT, because constFirst on an empty list is undefined behaviour.
  ASSERT_FALSE(editor.undoRedoController()->undoList().isEmpty());
  EXPECT_EQ(editor.undoRedoController()->undoList().constFirst().type(), "addition");
}

}  // namespace media_panel_test
