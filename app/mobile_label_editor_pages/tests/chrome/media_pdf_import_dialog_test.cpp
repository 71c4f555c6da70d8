/*
 * Drives the PDF page picker with a test renderer whose renders stop at a gate, so a test decides
 * when a batch of thumbnails arrives and can look at the dialog in between. The fixture installs
 * that renderer as the static instance before a dialog opens. Renderer and documents write into
 * one record owned by the fixture, from which the tests read starts, ends, sizes and closes. The
 * last test clears the instance, writes a real PDF and waits for the toolkit's threads instead.
 */
#include "chrome/dialog_screen.h"
#include "label_editor/elements/support/media_pdf_renderer.h"
#include "mobile_label_editor_pages/chrome/mobile_media_pdf_import_dialog.h"
#include "mobile_label_editor_pages/print/mobile_print_spinner.h"
#include "mobile_pages/tests/support/phone_window_fixture.h"
#include "testing/open_gate.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <qcoro/qcorofuture.h>

namespace {

QByteArray pdfDialogPng(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  // The bar scales with the size asked for. At 1 x 2200 its width is 1 * 2 / 3 = 0 in whole
  // numbers, which paints nothing and still leaves a valid white picture.
  painter.fillRect(QRect(size.width() / 6, size.height() / 8, size.width() * 2 / 3, size.height() / 10),
                   Qt::black);
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Pages whose renders wait until the test opens the gate (renaming it), recording when
// each starts and ends and the size it was asked for.
struct GatedPdf {
  int pages = 9;
  testing_support::OpenGate gate;
  // Page numbers in this record count from 1, while the dialog's thumbnail() and cell() count from
  // 0.
  QList<int> starts;
  QList<int> ends;
  QMap<int, QSize> asked;
  // A page in this set still waits at the gate, then ends without a picture.
  QSet<int> failing;
  QMap<int, QSizeF> sizes;
  int closes = 0;
  // Releases the renders waiting at this moment. Those that start afterwards wait for the next
  // call, which lets a test step through the batches.
  void open() { gate.open(); }
};

class GatedDocument final : public MediaPdfDocument {
 public:
  explicit GatedDocument(GatedPdf &pdf) : _pdf(pdf) {}
  int pageCount() const override { return _pdf.pages; }
  QSizeF pageSize(int page) const override { return _pdf.sizes.value(page, QSizeF(210, 297)); }
  QCoro::Task<std::optional<QByteArray>> renderPng(int page, QSize pixels) override {
    // The local reference lives in the coroutine's frame, so the code after the wait uses the
    // record without touching this document again, even if the dialog has let go of it.
    GatedPdf &pdf = _pdf;
    // Recorded before the wait, the end after it, so a page in starts but not in ends is still at
    // the gate.
    pdf.starts.append(page);
    pdf.asked.insert(page, pixels);
    co_await pdf.gate.opening();
    pdf.ends.append(page);
    if (pdf.failing.contains(page)) {
      co_return std::nullopt;
    }
    co_return pdfDialogPng(pixels);
  }
  void close() override { ++_pdf.closes; }

 private:
  GatedPdf &_pdf;
};

class GatedRenderer final : public MediaPdfRenderer {
 public:
  explicit GatedRenderer(GatedPdf &pdf) : _pdf(pdf) {}
  bool available() const override { return true; }
  // The end of the file name picks the behaviour: broken.pdf throws, slow.pdf waits at the gate,
  // and other names open without waiting. The exception is kept by the task and reaches whoever
  // awaits it.
  QCoro::Task<std::shared_ptr<MediaPdfDocument>> open(const QString &path) override {
    if (path.endsWith(QLatin1String("broken.pdf"))) {
      throw MediaPdfError(QStringLiteral("InvalidFileFormat"), QStringLiteral("not a PDF file"));
    }
    if (path.endsWith(QLatin1String("slow.pdf"))) {
      // After this wait a member is read again, so the renderer must still exist. The fixture
      // therefore opens the gate before it clears the instance.
      co_await _pdf.gate.opening();
    }
    co_return std::make_shared<GatedDocument>(_pdf);
  }

 private:
  GatedPdf &_pdf;
};

class PdfDialog : public PhoneWindowFixture {
 protected:
  // The record is a member and already constructed when this body runs, so the renderer can keep a
  // reference to it.
  PdfDialog() { MediaPdfRenderer::setInstance(std::make_shared<GatedRenderer>(pdf)); }
  ~PdfDialog() override {
    delete dialog;
    // Renders still waiting on the gate resume when it goes, on a later turn of the event
    // loop, and write into pdf: they end here, while pdf lives (a closed dialog's renders
    // end so in the program too).
    openGate();
    // The instance is static and would outlast the fixture, while the renderer refers to a record
    // that ends with it.
    MediaPdfRenderer::setInstance(nullptr);
  }
  // Deletes the previous dialog first, so one test can open several in turn. The flush lets the
  // file open and the first batch start; the page numbers in the list count from 1.
  MobileMediaPdfImportDialog *open(const QString &path, QList<int> initial) {
    delete dialog;
    dialog = new MobileMediaPdfImportDialog(path, initial, window.get());
    dialog->resize(360, 640);
    dialog->show();
    flush();
    return dialog;
  }
  void openGate() {
    pdf.open();
    flush();
  }

  GatedPdf pdf;
  QPointer<MobileMediaPdfImportDialog> dialog;
};

}  // namespace

TEST_F(PdfDialog, NinePagesRenderInBatchesOfFourEachAwaitedBeforeTheNext) {
  open(QStringLiteral("nine.pdf"), {});
  EXPECT_FALSE(dialog->isLoading());
  EXPECT_EQ(pdf.starts, (QList<int>{1, 2, 3, 4}));
  EXPECT_TRUE(pdf.ends.isEmpty());
  EXPECT_EQ(dialog->countLabel()->text(), QStringLiteral("9 / 9")) << "every page when none is given";
  EXPECT_TRUE(dialog->confirmButton()->isEnabled()) << "confirm before the thumbnails arrive";
  // A 210 x 297 page is scaled to a width of 220: 297 * 220 / 210 = 311.1, taken as 311.
  EXPECT_EQ(pdf.asked.value(1), QSize(220, 311));
  saveDialogScreen(*window, *dialog, QStringLiteral("pdf_dialog_spinners"));
  openGate();
  EXPECT_EQ(pdf.ends, (QList<int>{1, 2, 3, 4}));
  // The first opening ends one batch and starts the next. Page 9 is absent because it waits until
  // pages 5 to 8 have ended.
  EXPECT_EQ(pdf.starts, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  openGate();
  EXPECT_EQ(pdf.starts.size(), 9);
  EXPECT_EQ(pdf.starts.last(), 9);
  // The third opening is for page 9 alone, which started during the second.
  openGate();
  EXPECT_EQ(pdf.ends.size(), 9);
  EXPECT_TRUE(dialog->thumbnail(8).has_value());
  saveDialogScreen(*window, *dialog, QStringLiteral("pdf_dialog_grid"));
  dialog->_confirm();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(dialog->selectedPages(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(pdf.closes, 1) << "the document is closed with the dialog";
}

// The order given does not matter: {3, 2, 9} comes back as {2, 3}, with 9 beyond the five pages. A
// list of unknown pages ticks nothing, unlike an empty list, which ticks all five.
TEST_F(PdfDialog, APreselectionTicksPageNumbersAndUnknownOnesTickNothing) {
  pdf.pages = 5;
  const struct {
    QList<int> initial;
    QList<int> ticked;
  } cases[] = {
      {{2, 3}, {2, 3}},
      {{3, 2, 9}, {2, 3}},
      {{0, 6, -1}, {}},
      {{}, {1, 2, 3, 4, 5}},
  };
  for (const auto &c : cases) {
    open(QStringLiteral("five.pdf"), c.initial);
    EXPECT_EQ(dialog->selectedPages(), c.ticked) << c.initial.size();
    EXPECT_EQ(dialog->confirmButton()->isEnabled(), !c.ticked.isEmpty());
  }
  // Deselect All, then Select All, and a tap on a cell.
  dialog->deselectAllButton()->click();
  EXPECT_FALSE(dialog->confirmButton()->isEnabled());
  EXPECT_EQ(dialog->countLabel()->text(), QStringLiteral("0 / 5"));
  // Called directly because the disabled button would swallow a click; the method has to refuse an
  // empty selection itself.
  dialog->_confirm();
  EXPECT_TRUE(dialog->isVisible()) << "nothing happens with no page";
  dialog->selectAllButton()->click();
  EXPECT_EQ(dialog->selectedPages().size(), 5);
  // Cell 1 is page 2, which was ticked, so the tap takes it out.
  QTest::mouseClick(dialog->cell(1), Qt::LeftButton);
  EXPECT_EQ(dialog->selectedPages(), (QList<int>{1, 3, 4, 5}));
  openGate();
}

TEST_F(PdfDialog, AFailingThumbnailKeepsItsSpinnerAndItsPageCanBeReturned) {
  pdf.pages = 3;
  pdf.failing = {2};
  pdf.sizes = {{1, QSizeF(0, 297)}, {3, QSizeF(1, 14400)}};
  open(QStringLiteral("odd.pdf"), {2});
  // A page of width 0 asks for no render; an extreme page is fitted into 220 x 2200.
  EXPECT_EQ(pdf.starts, (QList<int>{2, 3}));
  // Filling a width of 220 would need a height of 220 * 14400. The height limit decides instead:
  // 2200 / 14400 is about 0.15 of a pixel across, raised to 1.
  EXPECT_EQ(pdf.asked.value(3), QSize(1, 2200));
  openGate();
  EXPECT_FALSE(dialog->thumbnail(0).has_value());
  EXPECT_FALSE(dialog->thumbnail(1).has_value());
  EXPECT_TRUE(dialog->thumbnail(2).has_value());
  dialog->_confirm();
  EXPECT_EQ(dialog->selectedPages(), (QList<int>{2}));
  EXPECT_EQ(dialog->result(), QDialog::Accepted);

  const struct {
    QSizeF points;
    std::optional<QSize> pixels;
  } sizes[] = {
      {{595, 842}, QSize(220, 311)},   {{0, 842}, std::nullopt},       {{595, -1}, std::nullopt},
      {{qInf(), 842}, std::nullopt},   {{qQNaN(), 842}, std::nullopt}, {{14400, 1}, QSize(220, 1)},
      {{100, 2000}, QSize(110, 2200)},
  };
  // The smaller of the two scales wins: 100 x 2000 at width 220 would be 4400 high, so it is
  // halved to 110 x 2200. Zero, negative, infinite and NaN sides give no size at all.
  for (const auto &c : sizes) {
    EXPECT_EQ(MobileMediaPdfImportDialog::thumbnailSize(c.points), c.pixels) << c.points.width();
  }
}

TEST_F(PdfDialog, WhileTheFileOpensOnlyTheLoadingTextShows) {
  pdf.pages = 2;
  open(QStringLiteral("slow.pdf"), {});
  EXPECT_TRUE(dialog->isLoading());
  const auto *loading = dialog->findChild<QLabel *>(QStringLiteral("pdfLoading"));
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->text(), QStringLiteral("Loading pages..."));
  EXPECT_FALSE(dialog->selectAllButton()->isVisible());
  EXPECT_FALSE(dialog->confirmButton()->isEnabled());
  saveDialogScreen(*window, *dialog, QStringLiteral("pdf_dialog_loading"));
  // This opening lets the file open; the renders of its two pages then start and wait for another
  // one.
  openGate();
  EXPECT_FALSE(dialog->isLoading());
  EXPECT_TRUE(dialog->selectAllButton()->isVisible());
  EXPECT_EQ(dialog->countLabel()->text(), QStringLiteral("2 / 2"));
  dialog->cancelButton()->click();
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  // The document is closed on cancel although two renders are still waiting on it.
  EXPECT_EQ(pdf.closes, 1);
  openGate();  // the renders that end after the close are dropped
  EXPECT_FALSE(dialog->thumbnail(0).has_value());
}

TEST_F(PdfDialog, SpinnersTurnOnlyWhileShownAndWaitingAndLeaveNoTimerWhenDone) {
  // Gives null for a missing owner or child, so a test can check that a spinner is gone in the
  // same way as that it is there.
  const auto spinnerOf = [](const QWidget *owner, const char *name) {
    return owner ? dynamic_cast<MobilePrintSpinner *>(owner->findChild<QWidget *>(QLatin1String(name)))
                 : nullptr;
  };
  // Asks for both the flag and a changed picture after the clock has moved, since the flag alone
  // would not show that the widget is repainted.
  const auto turns = [&](MobilePrintSpinner *spinner) {
    const QImage before = spinner->grab().toImage();
    advance(250);
    return spinner->turning() && spinner->grab().toImage() != before;
  };
  pdf.pages = 5;
  pdf.failing = {5};
  open(QStringLiteral("slow.pdf"), {});
  MobilePrintSpinner *loading = spinnerOf(dialog, "pdfLoadingSpinner");
  ASSERT_NE(loading, nullptr);
  EXPECT_TRUE(turns(loading)) << "the file is opening";

  openGate();  // the grid: pages 1-4 render, page 5 waits for them
  EXPECT_EQ(spinnerOf(dialog, "pdfLoadingSpinner"), nullptr);
  for (int i = 0; i < 5; ++i) {
    MobilePrintSpinner *cell = spinnerOf(dialog->cell(i), "pdfPageSpinner");
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(turns(cell)) << i;
  }
  openGate();  // pages 1-4 arrive
  for (int i = 0; i < 4; ++i) {
    MobilePrintSpinner *cell = spinnerOf(dialog->cell(i), "pdfPageSpinner");
    EXPECT_FALSE(cell->isVisible()) << i;
    EXPECT_FALSE(cell->turning()) << i;
  }
  EXPECT_TRUE(turns(spinnerOf(dialog->cell(4), "pdfPageSpinner")));
  saveDialogScreen(*window, *dialog, QStringLiteral("pdf_dialog_last_page_loading"));

  openGate();  // page 5 fails: its spinner stays, still, and nothing waits on the clock
  MobilePrintSpinner *failed = spinnerOf(dialog->cell(4), "pdfPageSpinner");
  EXPECT_TRUE(failed->isVisible());
  EXPECT_FALSE(failed->turning());
  // The test clock holds no outstanding timer, so the still spinner is not being woken in the
  // background.
  EXPECT_EQ(clock.pendingCount(), 0);

  // A dialog hidden while a page still renders stops its spinners.
  pdf.failing.clear();
  // Opening again deletes the dialog with the failed page; the new one has its first batch waiting
  // at the gate.
  open(QStringLiteral("five.pdf"), {});
  MobilePrintSpinner *waiting = spinnerOf(dialog->cell(0), "pdfPageSpinner");
  ASSERT_TRUE(turns(waiting));
  dialog->hide();
  EXPECT_FALSE(waiting->turning());
  EXPECT_EQ(clock.pendingCount(), 0);
  openGate();
  openGate();
}

TEST_F(PdfDialog, AnUnopenableFileShowsItsErrorAndOnlyCancelCloses) {
  open(QStringLiteral("broken.pdf"), {1});
  ASSERT_TRUE(dialog->errorText().has_value());
  // The text comes from the exception the renderer threw while opening.
  EXPECT_TRUE(dialog->errorText()->contains(QStringLiteral("not a PDF file")));
  const auto *error = dialog->findChild<QLabel *>(QStringLiteral("pdfError"));
  ASSERT_NE(error, nullptr);
  EXPECT_TRUE(error->isVisible());
  // The colour is read from the label's palette and not from pixels, so antialiasing cannot
  // disturb it.
  const QColor shown = error->palette().color(error->foregroundRole());
  EXPECT_GT(shown.red(), 200) << "in red";
  EXPECT_LT(shown.green(), 100);
  EXPECT_FALSE(dialog->selectAllButton()->isVisible());
  EXPECT_FALSE(dialog->deselectAllButton()->isVisible());
  // Page 1 was preselected, but without a document there are no pages to tick.
  EXPECT_EQ(dialog->countLabel()->text(), QStringLiteral("0 / 0"));
  EXPECT_FALSE(dialog->confirmButton()->isEnabled());
  saveDialogScreen(*window, *dialog, QStringLiteral("pdf_dialog_error"));
  dialog->cancelButton()->click();
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(PdfDialog, TheToolkitRendersAFivePageFileWrittenHere) {
  // With no instance set, the dialog uses the toolkit's own renderer.
  MediaPdfRenderer::setInstance(nullptr);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("five.pdf"));
  {
    // The inner scope matters: at its end the painter goes first, then the writer, which completes
    // the file before the dialog reads it.
    QPdfWriter writer(path);
    // At 72 dots per inch one unit is one point. An A6 page is about 298 points wide, so the
    // widest bar, ending at 30 + 40 * 5 = 230, fits.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A6));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    for (int n = 1; n <= 5; ++n) {
      // The writer already starts on a first page; a call for n = 1 would leave an empty one in
      // front.
      if (n > 1) {
        writer.newPage();
      }
      painter.fillRect(QRectF(30, 30, 40 * n, 40), Qt::black);
    }
  }
  bool done = false;
  std::optional<QList<int>> chosen;
  const QList<int> preselected{2, 3};
  auto ask = [&]() -> QCoro::Task<> {
    chosen = co_await showMobileMediaPdfImportDialog(window.get(), path, preselected);
    done = true;
  };
  ask();
  MobileMediaPdfImportDialog *shown = nullptr;
  const auto thumbsIn = [&] {
    // Looked up again on each try, as the dialog may not exist yet. Thumbnail 4 is the last page
    // and belongs to the second batch, so the first batch has ended when it is there.
    shown = window->findChild<MobileMediaPdfImportDialog *>();
    return shown && !shown->isLoading() && shown->thumbnail(4).has_value();
  };
  // Real threads do the work here, so the loop waits briefly for them and then delivers their
  // results through the event loop. The bound makes a render that never arrives fail the test
  // instead of hanging it.
  for (int i = 0; i < 400 && !thumbsIn(); ++i) {
    QtMediaPdfRenderer::waitForWorker(50);
    QThreadPool::globalInstance()->waitForDone(50);
    QCoreApplication::processEvents();
  }
  ASSERT_TRUE(thumbsIn());
  EXPECT_EQ(shown->pageCount(), 5);
  EXPECT_EQ(shown->selectedPages(), (QList<int>{2, 3}));
  EXPECT_EQ(QImage::fromData(*shown->thumbnail(0)).width(), 220);
  shown->confirmButton()->click();
  // The awaiting coroutine may resume on a later turn of the event loop, so the result is read
  // once the flag is set.
  for (int i = 0; i < 50 && !done; ++i) {
    QCoreApplication::processEvents();
  }
  ASSERT_TRUE(done);
  EXPECT_EQ(chosen, (QList<int>{2, 3}));
}
