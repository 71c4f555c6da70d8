// The PDF import dialog (pre-selection, select and deselect all, the answer, the
// thumbnails four at a time, closing while they render, the error text) and the page
// selector of the property panel.
#include "media_panel_fixture.h"

#include "label_editor/views/elements/media_pdf_import_dialog.h"
#include "label_editor/views/elements/media_pdf_page_selector.h"

#include <QCheckBox>
#include <QFuture>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <qcoro/qcorofuture.h>

namespace media_panel_test {

using media_pdf_import_dialog::MediaPdfImportDialog;

// Checks page choice for PDFs in two places: the import dialog, which loads a document, renders
// thumbnails and hands back page numbers, and the strip that switches pages on the element. The
// dialog writes its result into an optional shared with the fixture, which stays empty unless the
// choice is confirmed. Most cases use real PDFs written to the temporary folder; the batching test
// swaps in a document whose renders wait until they are released. A replacement renderer must be
// installed before the dialog is opened, and the fixture's teardown removes it again.
class MediaPdfDialogTest : public MediaPanelFixture {
 protected:
  // A dialog on the file, loaded, with its thumbnails rendered.
  std::unique_ptr<MediaPdfImportDialog> openDialog(const QString &path,
                                                   std::optional<std::vector<int>> initial,
                                                   bool waitForThumbnails = true) {
    // Pointer and dialog share one optional, so the answer can still be read after the dialog is
    // gone.
    auto dialog = std::make_unique<MediaPdfImportDialog>(path, initial, answer);
    dialog->show();
    pumpUntil([&] { return !dialog->loading(); });
    // The wait is bounded and its outcome is not checked here, so a dialog with missing thumbnails
    // is returned too. Pass false when renders are held back or expected to fail.
    if (waitForThumbnails)
      pumpUntil([&] {
        for (const auto &thumb : dialog->thumbnails())
          if (!thumb)
            return false;
        return true;
      });
    return dialog;
  }

  // Turns the flags, counted from 0, into page numbers, counted from 1: flags set at 1 and 3 give
  // {2, 4}.
  static std::vector<int> chosen(const MediaPdfImportDialog &dialog) {
    std::vector<int> pages;
    for (size_t i = 0; i < dialog.selected().size(); ++i)
      if (dialog.selected()[i])
        pages.push_back(int(i) + 1);
    return pages;
  }

  std::shared_ptr<std::optional<std::vector<int>>> answer =
      std::make_shared<std::optional<std::vector<int>>>();
};

TEST_F(MediaPdfDialogTest, PreselectsTheGivenPagesOrAll) {
  const QString path = writePdf("five.pdf", 5);
  struct Case {
    std::optional<std::vector<int>> initial;
    std::vector<int> selected;
  };
  // No list and an empty list both select all pages. A number beyond the document is dropped: of 2
  // and 9 in five pages, 2 remains.
  const Case cases[] = {
      {std::vector<int>{2, 4}, {2, 4}},
      {std::nullopt, {1, 2, 3, 4, 5}},
      {std::vector<int>{}, {1, 2, 3, 4, 5}},
      {std::vector<int>{2, 9}, {2}},
  };
  for (const Case &c : cases) {
    auto dialog = openDialog(path, c.initial, false);
    EXPECT_EQ(dialog->pageCount(), 5);
    EXPECT_EQ(chosen(*dialog), c.selected);
    EXPECT_EQ(dialog->footerText(), QStringLiteral("%1 / 5").arg(c.selected.size()));
    EXPECT_TRUE(dialog->confirmButton()->isEnabled());
  }
}

TEST_F(MediaPdfDialogTest, DeselectAllDisablesConfirmAndTheAnswerIsAscending) {
  auto dialog = openDialog(writePdf("five.pdf", 5), std::nullopt);
  dialog->deselectAllButton()->click();
  EXPECT_EQ(dialog->footerText(), "0 / 5");
  EXPECT_FALSE(dialog->confirmButton()->isEnabled());
  // Called directly because the disabled button would swallow a click; with nothing selected it
  // must neither close the dialog nor write an answer.
  dialog->_confirm();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(answer->has_value());

  // Page 4 ticked by its box, then page 2 by a tap on its cell.
  dialog->cellCheckBox(3)->click();
  QTest::mouseClick(dialog->cell(1)->layout()->itemAt(0)->widget(), Qt::LeftButton);
  EXPECT_EQ(dialog->footerText(), "2 / 5");
  EXPECT_TRUE(dialog->cellCheckBox(1)->isChecked());
  dialog->confirmButton()->click();
  // Page 4 was ticked before page 2, yet the answer comes in page order.
  EXPECT_EQ(*answer, (std::vector<int>{2, 4}));
  EXPECT_EQ(dialog->result(), QDialog::Accepted);

  dialog->selectAllButton()->click();
  EXPECT_EQ(dialog->footerText(), "5 / 5");
}

TEST_F(MediaPdfDialogTest, ThumbnailsAre220WideInThePagesProportions) {
  // Letter size in points: 220 * 792 / 612 gives about 284.7.
  const QSizeF wanted = media_pdf_import_dialog::thumbnailSize(QSizeF(612, 792));
  EXPECT_DOUBLE_EQ(wanted.width(), 220);
  EXPECT_NEAR(wanted.height(), 284.7, 0.05);

  auto dialog = openDialog(writePdf("letter.pdf", 6, QSizeF(612, 792)), std::nullopt);
  ASSERT_EQ(dialog->thumbnails().size(), 6u);
  for (const auto &thumb : dialog->thumbnails()) {
    ASSERT_TRUE(thumb.has_value());
    // Pixels are whole numbers, so the height of 284.7 becomes 285.
    EXPECT_EQ(QImage::fromData(*thumb).size(), QSize(220, 285));
  }
  // All pages start selected; toggling one puts both states into the screenshot.
  dialog->toggle(1);
  saveScreen("media_pdf_import_dialog", dialog.get());
}

// A renderer whose renders finish when the test says, counting those under way.
class HeldPdfDocument final : public MediaPdfDocument {
 public:
  explicit HeldPdfDocument(int pages) : _pages(pages) {}
  int pageCount() const override { return _pages; }
  QSizeF pageSize(int) const override { return {200, 280}; }
  // Each call parks its promise in the list and suspends. The list has to keep the promise alive,
  // since a QPromise destroyed before it finishes cancels its future.
  QCoro::Task<std::optional<QByteArray>> renderPng(int, QSize) override {
    auto promise = std::make_shared<QPromise<std::optional<QByteArray>>>();
    promise->start();
    held.push_back(promise);
    QFuture<std::optional<QByteArray>> future = promise->future();
    co_return co_await std::move(future);
  }
  void close() override { closed = true; }
  void releaseAll() {
    // The list is emptied before any promise finishes: a finished render can lead to new ones,
    // which must be neither released with this batch nor added to the vector being walked.
    auto now = std::move(held);
    held.clear();
    for (auto &p : now) {
      // 220 wide in the proportions of the 200 x 280 page: 280 * 220 / 200 = 308.
      p->addResult(mediaFileBytes(filledPicture(220, 308)));
      p->finish();
    }
  }
  // Its length is the number of renders under way, which is what the batching test counts.
  std::vector<std::shared_ptr<QPromise<std::optional<QByteArray>>>> held;
  bool closed = false;

 private:
  int _pages;
};

class HeldPdfRenderer final : public MediaPdfRenderer {
 public:
  // Nine pages make batches of four, four and one, so a page is still unstarted while the second
  // batch renders.
  std::shared_ptr<HeldPdfDocument> document = std::make_shared<HeldPdfDocument>(9);
  bool available() const override { return true; }
  QCoro::Task<std::shared_ptr<MediaPdfDocument>> open(const QString &) override {
    co_return std::shared_ptr<MediaPdfDocument>(document);  // a copy: the document stays here
  }
};

TEST_F(MediaPdfDialogTest, ThumbnailsComeFourAtATimeAndStopWhenClosed) {
  auto held = std::make_shared<HeldPdfRenderer>();
  MediaPdfRenderer::setInstance(held);
  // No such file is written; this renderer ignores the path. Waiting for thumbnails would be
  // pointless, as none finishes before the release.
  auto dialog = openDialog("held.pdf", std::nullopt, false);
  ASSERT_EQ(dialog->pageCount(), 9);
  EXPECT_EQ(held->document->held.size(), 4u);
  held->document->releaseAll();
  // The release emptied the list, so four entries now are the renders of pages 5 to 8.
  pumpUntil([&] { return held->document->held.size() == 4u; });
  EXPECT_EQ(held->document->held.size(), 4u);
  // Index 3 is the last page of the first batch and index 4 the first of the second, which is
  // still held.
  EXPECT_TRUE(dialog->thumbnails()[3].has_value());
  EXPECT_FALSE(dialog->thumbnails()[4].has_value());

  // Closed while the second batch renders: nothing more is stored or started.
  dialog->cancelButton()->click();
  EXPECT_FALSE(answer->has_value());
  // Destroyed while four renders are suspended, so their later results arrive with no dialog left
  // to store them.
  dialog.reset();
  EXPECT_TRUE(held->document->closed);
  held->document->releaseAll();
  for (int i = 0; i < 5; ++i)
    QCoreApplication::processEvents();
  // Page 9 would show up here if the loading had gone on after the close.
  EXPECT_TRUE(held->document->held.empty());
}

TEST_F(MediaPdfDialogTest, AFileThatIsNoPdfShowsTheErrorAndOnlyCancelLeads) {
  struct Case {
    bool available;
    QString text;
  };
  const QString notPdf = writeFile("notes.pdf", "plain text, not a PDF");
  // The unavailable renderer comes second because it stays installed once set.
  for (const Case &c : {Case{true, "Failed to open PDF (InvalidFileFormat)"},
                        Case{false, "PDF import is not supported on this platform"}}) {
    // A capture for each case, so that the line logged by the first cannot satisfy the check of
    // the second.
    LogCapture caseLog;
    if (!c.available)
      MediaPdfRenderer::setInstance(std::make_shared<UnavailablePdfRenderer>());
    auto dialog = openDialog(notPdf, std::nullopt, false);
    ASSERT_TRUE(dialog->errorText().has_value());
    EXPECT_EQ(*dialog->errorText(), c.text);
    // A document that did not open counts as zero pages, which also leaves confirm disabled.
    EXPECT_EQ(dialog->footerText(), "0 / 0");
    EXPECT_FALSE(dialog->confirmButton()->isEnabled());
    EXPECT_FALSE(dialog->selectAllButton()->isVisible());
    EXPECT_TRUE(caseLog.contains("[ERROR] [MediaPdfImportDialog/_loadPdf] 打开 PDF 失败: " + notPdf));
    if (c.available)
      saveScreen("media_pdf_import_dialog_error", dialog.get());
  }
}

TEST(MediaPdfErrorMessage, NamesTheKindOfTheError) {
  using media_pdf_import_dialog::mediaPdfErrorMessage;
  // The text names the kind of the error; the detail, here "gone", is left out.
  EXPECT_EQ(mediaPdfErrorMessage(MediaPdfError("FileNotFound", "gone")), "Failed to open PDF (FileNotFound)");
  EXPECT_EQ(mediaPdfErrorMessage(MediaPdfError("Unsupported", "no PDF here", true)),
            "PDF import is not supported on this platform");
  // An exception of another type has no kind, so its type name stands in the brackets.
  EXPECT_EQ(mediaPdfErrorMessage(std::runtime_error("broken")), "Failed to open PDF (std::runtime_error)");
}

TEST_F(MediaPdfDialogTest, TheSelectorNumbersByPositionAndATapAddsAnUndoStep) {
  MediaWidgetController *media = addMedia("m1");
  answerFile(writePdf("nine.pdf", 9));
  // Pages 2, 5 and 9 of the file become cells 1, 2 and 3: the strip counts positions among the
  // imported pages, not pages of the PDF.
  answerPages(std::vector<int>{2, 5, 9});
  ASSERT_TRUE(finish(media->_pickFile(true)));
  int reimports = 0;
  // The callback only counts, so the link can be checked without starting another import.
  auto *selector = new MediaPdfPageSelector(media, [&] { ++reimports; });
  mount(selector);
  ASSERT_EQ(selector->cellCount(), 3);
  EXPECT_EQ(selector->cellNumber(0), "1");
  EXPECT_EQ(selector->cellNumber(1), "2");
  EXPECT_EQ(selector->cellNumber(2), "3");
  EXPECT_TRUE(selector->cellCurrent(0));

  QTest::mouseClick(selector->cell(2), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(media->currentPdfPageIndex(), 2);
  EXPECT_TRUE(selector->cellCurrent(2));
  EXPECT_FALSE(selector->cellCurrent(0));

  // The page already shown still records a step.
  const qsizetype undo = undoCount();
  QTest::mouseClick(selector->cell(2), Qt::LeftButton);
  EXPECT_EQ(undoCount(), undo + 1);

  QTest::mouseClick(selector->reimportLink(), Qt::LeftButton);
  EXPECT_EQ(reimports, 1);
}

TEST_F(MediaPdfDialogTest, TheWheelScrollsThePageStripSideways) {
  MediaWidgetController *media = addMedia("m1");
  answerFile(writePdf("many.pdf", 8));
  // Eight pages are meant to overflow the strip; without a scroll range the wheel would have
  // nothing to move, hence the assertion on the maximum.
  answerPages(std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8});
  ASSERT_TRUE(finish(media->_pickFile(true)));
  auto *selector = new MediaPdfPageSelector(media, [] {});
  mount(selector);
  QScrollBar *bar = selector->strip()->horizontalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  QWidget *viewport = selector->strip()->viewport();
  // One notch down on a vertical wheel: the horizontal part of the delta is zero, so the strip
  // itself has to turn it sideways.
  QWheelEvent down(QPointF(20, 20), viewport->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &down);
  // Half of the 120 units of the notch, 60, or the end of the bar if that comes sooner.
  EXPECT_EQ(bar->value(), std::min(60, bar->maximum()));
}

}  // namespace media_panel_test
