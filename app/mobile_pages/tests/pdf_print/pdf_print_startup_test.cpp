// The phone prints a PDF: the connected printer's card opens "/print", the user picks
// a two-page PDF, keeps page 2 only, asks for two copies and prints; the simulated
// printer reads page 2's barcode off both labels it printed. A switch of printer while
// the page is open is heard by the controller and the next print goes to the new one.
#include "pdf_print_fixture.h"

#include "link/globals.h"
#include "testing/real_display.h"
#include "testing/saved_screens.h"

#include <QSpinBox>
#include <QToolButton>

namespace pdf_print_test {
namespace {

TEST_F(PdfPrintOnPhone, PageTwoOfATwoPagePdfPrintsTwiceAndReadsBack) {
  printer_sim::PrinterSimulator &sim = addPrinter("QV420 PDF desk");
  PrintAreaWidget *page = printPageFromHome(sim, "QV420 PDF desk");
  ASSERT_NE(page, nullptr) << log.text().toStdString();
  PdfPrintController *controller = page->controller();
  ASSERT_NE(controller, nullptr) << "the start-up registers the controller";
  EXPECT_EQ(controller, PdfPrintController::registered());
  EXPECT_EQ(controller->targetName(), QStringLiteral("QV420 PDF desk")) << "the connect told the controller";
  EXPECT_TRUE(controller->targetConnected());
  EXPECT_FALSE(page->printButton()->isEnabled()) << "nothing to print before a PDF is chosen";

  choose(*page, pdf(QStringLiteral("two pages.pdf"), 2));
  EXPECT_EQ(picker->askedFor, QStringList{QStringLiteral("pdf")});
  ASSERT_EQ(controller->pageCount(), 2) << controller->message().toStdString();
  for (int p = 1; p <= 2; ++p) {
    ASSERT_NE(page->pageButton(p), nullptr);
    EXPECT_FALSE(controller->thumbnail(p).isNull()) << "page " << p << " has its thumbnail";
    EXPECT_TRUE(page->pageButton(p)->isChecked()) << "every page is chosen at first";
  }
  QTest::mouseClick(page->pageButton(1), Qt::LeftButton);
  runWithTime([&] { return controller->preview().isNull() == false && controller->firstChosenPage() == 2; },
              100);
  EXPECT_EQ(controller->chosenPages(), std::vector<int>{2});
  EXPECT_FALSE(page->pageButton(1)->isChecked());
  QTest::mouseClick(page->moreCopiesButton(), Qt::LeftButton);
  EXPECT_EQ(controller->copies(), 2);
  EXPECT_EQ(page->fitLabel()->text(),
            QStringLiteral("Page 2 prints at its own size on the 104 × 75 mm label."));
  runWithTime([] { return false; }, 80);  // the connect's toast has gone
  testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("pdf_print_page_phone"));

  ASSERT_TRUE(printed(*page)) << controller->message().toStdString() << log.text().toStdString();
  EXPECT_EQ(controller->sentLabels(), 2);
  EXPECT_EQ(page->statusLabel()->text(), QStringLiteral("Done. Labels sent to the printer: 2"));
  ASSERT_TRUE(runWithTime([&] { return sim.state().printedLabels().labels.size() >= 2; }));
  const printer_sim::InterpretedJob job = sim.state().printedLabels();
  EXPECT_TRUE(job.errors.isEmpty()) << job.errors.join(QStringLiteral("; ")).toStdString();
  EXPECT_EQ(readBack(job), (QStringList{pageData(2), pageData(2)}));
  testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("pdf_print_done_phone"));

  // Back to the home by the page's own arrow.
  page->findChild<QAbstractButton *>(QStringLiteral("pdfPrintBack"))->click();
  EXPECT_TRUE(runWithTime(
      [&] {
        finishSlides();
        return home() != nullptr;
      },
      100));
}

TEST_F(PdfPrintOnPhone, APageLargerThanTheLabelIsScaledToFitAndSaysSo) {
  printer_sim::PrinterSimulator &sim = addPrinter("QV420 PDF desk");
  PrintAreaWidget *page = printPageFromHome(sim, "QV420 PDF desk");
  ASSERT_NE(page, nullptr);
  // 120 x 100 mm on the 104 x 75 mm label: 0.75 of its size, the label's whole height.
  choose(*page, pdf(QStringLiteral("large.pdf"), 1, QSizeF(120, 100)));
  ASSERT_EQ(page->controller()->pageCount(), 1) << page->controller()->message().toStdString();
  EXPECT_EQ(page->fitLabel()->text(),
            QStringLiteral("Page 1 is larger than the 104 × 75 mm label and is scaled down to fit."));
  ASSERT_TRUE(printed(*page)) << page->controller()->message().toStdString();
  ASSERT_TRUE(runWithTime([&] { return !sim.state().printedLabels().labels.empty(); }));
  const printer_sim::InterpretedJob job = sim.state().printedLabels();
  ASSERT_EQ(job.labels.size(), 1u);
  // The bars begin 8 mm into the page: 6 mm into the scaled page, which is 90 mm wide and
  // centred, 7 mm in; at 300 dpi. Unscaled and centred they would begin at 0.
  const QImage &label = job.labels.front().page;
  int left = label.width();
  for (int y = 0; y < label.height(); ++y)
    for (int x = 0; x < label.width(); ++x)
      if (label.pixelIndex(x, y) == 1)
        left = std::min(left, x);
  EXPECT_NEAR(left, (7 + 8 * 0.75) * 300 / 25.4, 3);
  EXPECT_EQ(readBack(job), QStringList{pageData(1)}) << "the scaled page still reads";
}

TEST_F(PdfPrintOnPhone, ASwitchOfPrinterWhileThePageIsOpenSendsTheNextPrintToTheNewOne) {
  printer_sim::PrinterSimulator &first = addPrinter("QV420 First");
  printer_sim::PrinterSimulator &second = addPrinter("QV420 Second");
  PrintAreaWidget *page = printPageFromHome(first, "QV420 First");
  ASSERT_NE(page, nullptr);
  PdfPrintController *controller = page->controller();
  choose(*page, pdf(QStringLiteral("one.pdf"), 1));
  ASSERT_TRUE(printed(*page)) << controller->message().toStdString();
  ASSERT_TRUE(runWithTime([&] { return first.state().printedLabels().labels.size() == 1; }));

  EXPECT_EQ(page->statusLabel()->text(), QStringLiteral("Done. Labels sent to the printer: 1"));

  // The phone switches to the second printer while the page stays open: the first one's
  // outcome is not shown under the new name.
  ASSERT_TRUE(connect(second, "QV420 Second")) << log.text().toStdString();
  settleAfterConnect();
  ASSERT_EQ(top<PrintAreaWidget>(), page) << "the page is still open";
  EXPECT_TRUE(page->statusLabel()->isHidden()) << page->statusLabel()->text().toStdString();
  EXPECT_EQ(controller->targetName(), QStringLiteral("QV420 Second"));
  EXPECT_TRUE(controller->targetConnected());
  EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("pdfPrintPrinter"))->text(),
            QStringLiteral("Printer: QV420 Second"));
  ASSERT_TRUE(printed(*page)) << controller->message().toStdString() << log.text().toStdString();
  ASSERT_TRUE(runWithTime([&] { return second.state().printedLabels().labels.size() == 1; }));
  EXPECT_EQ(readBack(second.state().printedLabels()), QStringList{pageData(1)});
  EXPECT_EQ(first.state().printedLabels().labels.size(), 1u) << "nothing more went to the first printer";
}

}  // namespace
}  // namespace pdf_print_test

namespace pdf_print_test {
namespace {

// On a real X server at the phone window's size: the page with its thumbnails, the
// label preview and the controls shows where the widgets draw it.
class PdfPrintOnRealDisplay : public PdfPrintOnPhone {
 protected:
  void SetUp() override {
    if (!testing_support::onRealDisplay()) {
      GTEST_SKIP() << "needs a real X display (scripts/test runs this under Xvfb)";
    }
    PdfPrintOnPhone::SetUp();
  }
};

TEST_F(PdfPrintOnRealDisplay, ThePageShowsAsDrawn) {
  printer_sim::PrinterSimulator &sim = addPrinter("QV420 PDF desk");
  PrintAreaWidget *page = printPageFromHome(sim, "QV420 PDF desk");
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  choose(*page, pdf(QStringLiteral("two pages.pdf"), 2));
  ASSERT_EQ(page->controller()->pageCount(), 2);
  QTest::mouseClick(page->pageButton(1), Qt::LeftButton);
  runWithTime([] { return false; }, 80);  // the connect's toast has gone
  testing_support::processEventsFor(20);
  EXPECT_LT(testing_support::shownAgainstDrawn(*window, QStringLiteral("pdf_print_page_real_display")),
            testing_support::kScreenAllowedShare);
}

}  // namespace
}  // namespace pdf_print_test
