// PDFs the toolkit's library cannot cope with: a page tree that loops makes its load
// run for ever, and a page of metres would take gigabytes to render. The file is
// refused with a message, nothing changes, and the program stays responsive.
#include "media_panel_fixture.h"

#include "label_editor/elements/support/media_pdf_import_dialog.h"
#include "testing/task_wait.h"

#include <QFile>

#include <cstdio>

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

// In a process of its own: the library stays stuck in the file for good.
TEST_F(MediaPdfLimitsTest, APdfWhoseLoadNeverEndsIsRefusedAndTheProgramStaysResponsive) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const QString looping = dir.filePath(QStringLiteral("loop.pdf"));
  {
    QFile file(looping);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kSelfReferencingPdf, qint64(sizeof kSelfReferencingPdf - 1));
  }
  const QString good = writePdf(QStringLiteral("good.pdf"), 2);
  MediaPdfRenderer::setInstance(nullptr);  // the toolkit's own
  EXPECT_EXIT(
      {
        bool ok = true;
        const auto check = [&ok](bool condition, const char *what) {
          if (!condition) {
            std::fprintf(stderr, "failed: %s\n", what);
            ok = false;
          }
        };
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
        check(delivered == 20, "events delivered while the file loads");
        check(dialog->loading(), "still loading before the limit");
        log.clock().advance(QtMediaPdfRenderer::kLoadLimitMs - 1);  // the clock in use
        QCoreApplication::processEvents();
        check(dialog->loading(), "still loading just before the limit");
        log.clock().advance(1);
        for (int i = 0; i < 20 && dialog->loading(); ++i)
          QCoreApplication::processEvents();
        check(!dialog->loading(), "given up at the limit");
        check(dialog->errorText() == QStringLiteral("The PDF could not be read in time and was not imported"),
              "the message of the time limit");
        saveScreen(QStringLiteral("media_pdf_import_dialog_timeout"), dialog.get());
        // A good file is now refused too, at once: the library is still held.
        auto second = std::make_unique<MediaPdfImportDialog>(good, std::nullopt, answer);
        second->show();
        for (int i = 0; i < 20 && second->loading(); ++i)
          QCoreApplication::processEvents();
        check(!second->loading() && second->errorText().has_value(), "a later file refused at once");
        std::fflush(stderr);
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace media_panel_test
