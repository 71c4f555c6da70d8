// PDFs the toolkit's library cannot cope with: a page tree that loops makes its load
// run for ever, and a page of metres would take gigabytes to render. The file is
// refused with a message, nothing changes, and the program stays responsive.
#include "media_panel_fixture.h"

#include "label_editor/views/elements/media_pdf_import_dialog.h"
#include "testing/task_wait.h"

#include <QFile>

namespace media_panel_test {

using media_pdf_import_dialog::MediaPdfImportDialog;

// 238 bytes: the page tree's only kid is the tree itself.
const char kSelfReferencingPdf[] =
    "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n2 0 obj\n"
    "<< /Type /Pages /Kids [2 0 R] /Count 1 >>\nendobj\nxref\n0 3\n0000000000 65535 f \n"
    "0000000009 00000 n \n0000000058 00000 n \ntrailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n115\n%%EOF\n";

class MediaPdfLimitsTest : public MediaPanelFixture {};

TEST_F(MediaPdfLimitsTest, APageTooLargeToRenderIsRefusedBeforeRendering) {
  struct Case {
    const char *what;
    QSizeF page;
    bool imported;
  };
  const Case cases[] = {
      {"a label page", QSizeF(200, 280), true},
      // 5 000 pt at 203 dpi: 1.7 GB of pixels; 14 400 pt (the format's largest): 6.6 GB.
      {"5 000 pt", QSizeF(5000, 5000), false},
      {"14 400 pt", QSizeF(14400, 14400), false},
  };
  int renders = 0;
  renderer->render = [&renders](int) -> std::optional<QByteArray> {
    ++renders;
    return mediaFileBytes(filledPicture(20, 28));
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    renders = 0;
    tips.clear();
    MediaWidgetController *media = addMedia(QString::fromLatin1(c.what));
    answerFile(writePdf(QStringLiteral("page.pdf"), std::vector<QSizeF>{c.page}));
    answerPages(std::vector<int>{1});
    EXPECT_EQ(finish(media->_pickFile(true)), c.imported);
    EXPECT_EQ(renders, c.imported ? 1 : 0);
    EXPECT_EQ(media->pdfPages().size(), c.imported ? 1 : 0);
    if (!c.imported) {
      ASSERT_EQ(tips.size(), 1u);
      EXPECT_EQ(tips[0].message, "This PDF page is too large to import");
      EXPECT_TRUE(media->pdfFilePath().isEmpty());
      EXPECT_TRUE(log.contains("PageTooLarge: page 1 of"));
    }
  }
}

// The library loops in the file for good: its reader process is ended at the limit, and
// the next file is read by a fresh one.
TEST_F(MediaPdfLimitsTest, APdfWhoseLoadNeverEndsIsRefusedAndTheNextPdfStillReads) {
  const QString looping = dir.filePath(QStringLiteral("loop.pdf"));
  {
    QFile file(looping);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kSelfReferencingPdf, qint64(sizeof kSelfReferencingPdf - 1));
  }
  const QString good = writePdf(QStringLiteral("good.pdf"), 2);
  MediaPdfRenderer::setInstance(nullptr);  // the toolkit's own
  auto answer = std::make_shared<std::optional<std::vector<int>>>();
  auto dialog = std::make_unique<MediaPdfImportDialog>(looping, std::nullopt, answer);
  dialog->show();
  // While the library loops, the event loop still runs.
  int delivered = 0;
  for (int i = 0; i < 20; ++i) {
    QMetaObject::invokeMethod(
        dialog.get(), [&delivered] { ++delivered; }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(delivered, 20);
  EXPECT_TRUE(dialog->loading());
  log.clock().advance(QtMediaPdfRenderer::kLoadLimitMs - 1);  // the clock in use
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialog->loading()) << "just before the limit";
  log.clock().advance(1);
  EXPECT_TRUE(pumpUntil([&] { return !dialog->loading(); }, 20));
  EXPECT_EQ(dialog->errorText(), QStringLiteral("The PDF could not be read in time and was not imported"));
  saveScreen(QStringLiteral("media_pdf_import_dialog_timeout"), dialog.get());
  // A good file right after it is read, with its pages.
  auto second = std::make_unique<MediaPdfImportDialog>(good, std::nullopt, answer);
  second->show();
  ASSERT_TRUE(pumpUntil([&] { return !second->loading(); }));
  EXPECT_FALSE(second->errorText().has_value()) << second->errorText()->toStdString();
  EXPECT_EQ(second->pageCount(), 2);
}

// The user's good PDF imports into the element after a bad one refused in the same run.
TEST_F(MediaPdfLimitsTest, AGoodPdfImportsAfterOneThatNeverLoads) {
  const QString looping = dir.filePath(QStringLiteral("loop.pdf"));
  {
    QFile file(looping);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kSelfReferencingPdf, qint64(sizeof kSelfReferencingPdf - 1));
  }
  MediaPdfRenderer::setInstance(nullptr);
  MediaWidgetController *media = addMedia(QStringLiteral("m"));
  answerFile(looping);
  answerPages(std::vector<int>{1});
  RunningTask<bool> refused(media->_pickFile(true));
  for (int i = 0; i < 20; ++i)
    QCoreApplication::processEvents();
  ASSERT_FALSE(refused.done()) << "refused before its time limit";
  log.clock().advance(QtMediaPdfRenderer::kLoadLimitMs);
  ASSERT_TRUE(pumpUntil([&] { return refused.done(); }));
  EXPECT_FALSE(refused.take());
  ASSERT_EQ(tips.size(), 1u);
  EXPECT_EQ(tips[0].message, "The PDF could not be read in time and was not imported");
  EXPECT_TRUE(media->pdfFilePath().isEmpty());

  const QString good = writePdf(QStringLiteral("good.pdf"), 2);
  answerFile(good);
  answerPages(std::vector<int>{2});
  RunningTask<bool> imported(media->_pickFile(true));
  ASSERT_TRUE(pumpUntil([&] { return imported.done(); }));
  EXPECT_TRUE(imported.take());
  EXPECT_EQ(media->pdfFilePath(), good);
  EXPECT_EQ(media->pdfPages().size(), 1);
}

// A reader that is missing or ends without answering refuses the file with a message;
// the real one reads the next file.
TEST_F(MediaPdfLimitsTest, AReaderThatIsMissingOrEndsRefusesTheFileAlone) {
  const QString good = writePdf(QStringLiteral("good.pdf"), 1);
  MediaPdfRenderer::setInstance(nullptr);
  struct Case {
    const char *what;
    QString program;
    bool available;
    QString kind;
  };
  const Case cases[] = {
      {"no reader program", dir.filePath(QStringLiteral("missing-reader")), false,
       QStringLiteral("UnsupportedPlatform")},
      {"a reader that ends at once", QStringLiteral("/bin/true"), true, QStringLiteral("ReaderEnded")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    QtMediaPdfRenderer::setReaderProgram(c.program);
    EXPECT_EQ(MediaPdfRenderer::instance().available(), c.available);
    RunningTask<std::shared_ptr<MediaPdfDocument>> opening(MediaPdfRenderer::instance().open(good));
    ASSERT_TRUE(pumpUntil([&] { return opening.done(); }));
    try {
      opening.take();
      ADD_FAILURE() << "opened";
    } catch (const MediaPdfError &error) {
      EXPECT_EQ(error.kind(), c.kind);
    }
  }
  QtMediaPdfRenderer::setReaderProgram({});
  RunningTask<std::shared_ptr<MediaPdfDocument>> opening(MediaPdfRenderer::instance().open(good));
  ASSERT_TRUE(pumpUntil([&] { return opening.done(); }));
  EXPECT_EQ(opening.take()->pageCount(), 1);
}

}  // namespace media_panel_test
