// What goes wrong on the "/print" page ends in words and loses nothing: a damaged PDF,
// one locked by a password, a PDF the reader loops on (its time limit of the project clock), no printer, and
// a printer whose print port drops in the middle of the job. The page stays usable after each, and no label
// is counted as printed that the printer did not get.
#include "pdf_print_fixture.h"

#include "label_editor/elements/support/media_pdf_renderer.h"
#include "link/globals.h"
#include "mobile/mobile_controller.h"
#include "testing/saved_screens.h"

#include <QSpinBox>

namespace pdf_print_test {
namespace {

class PdfPrintFailuresOnPhone : public PdfPrintOnPhone {
 protected:
  PdfPrintFailuresOnPhone() : PdfPrintOnPhone(QByteArrayLiteral("pdf-fail-key-16!")) {}

  QString writeBytes(const QString &name, const QByteArray &bytes) {
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  // After a failure: the page offers the next file, and a good one opens and shows.
  void expectUsableWithAGoodPdf(PrintAreaWidget &page) {
    EXPECT_TRUE(page.chooseButton()->isEnabled());
    choose(page, pdf(QStringLiteral("good.pdf"), 2));
    EXPECT_EQ(page.controller()->pageCount(), 2) << page.controller()->message().toStdString();
    EXPECT_EQ(page.controller()->state(), PdfPrintController::State::idle);
    EXPECT_TRUE(page.statusLabel()->isHidden());
  }
};

TEST_F(PdfPrintFailuresOnPhone, AnUnreadablePdfOrOneTheReaderLoopsOnIsSaidInWordsAndTheNextOpens) {
  struct Case {
    const char *what;
    QByteArray bytes;
    const char *message;
    bool timeLimit;  // ended by the reader's time limit
  };
  const Case cases[] = {
      {"damaged", QByteArrayLiteral("%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 9 0 R >>\n\x01\x02 broken"),
       "This PDF cannot be read. It may be damaged, or it is not a PDF.", false},
      {"not a PDF", QByteArrayLiteral("PK\x03\x04 a zip file named .pdf"),
       "This PDF cannot be read. It may be damaged, or it is not a PDF.", false},
      {"protected by a password", QByteArray(kPasswordPdf, sizeof kPasswordPdf - 1),
       "This PDF is protected by a password and cannot be printed here. Remove the password, then choose the "
       "file again.",
       false},
      {"the reader loops", QByteArray(kSelfReferencingPdf, sizeof kSelfReferencingPdf - 1),
       "The PDF could not be read in time. Nothing was printed.", true},
  };
  MediaPdfRenderer::setInstance(nullptr);  // the reader process
  startPhone();
  window->show();
  auto *routes = core::ServiceLocator::instance().tryFind<MobileController>();
  ASSERT_NE(routes, nullptr);
  ASSERT_TRUE(routes->openRoute(QStringLiteral("/print")));
  PrintAreaWidget *page = waitForPrintPage();
  ASSERT_NE(page, nullptr);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const qint64 before = clock().nowMs();
    choose(*page, writeBytes(QStringLiteral("bad.pdf"), c.bytes));
    EXPECT_EQ(page->controller()->state(), PdfPrintController::State::failed);
    EXPECT_EQ(page->statusLabel()->text(), QString::fromUtf8(c.message));
    EXPECT_TRUE(page->statusLabel()->isVisible());
    EXPECT_EQ(page->controller()->pageCount(), 0);
    EXPECT_FALSE(page->printButton()->isEnabled());
    if (c.timeLimit) {  // not before the limit passed
      EXPECT_GE(clock().nowMs() - before, QtMediaPdfRenderer::kLoadLimitMs);
      testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("pdf_print_timed_out_phone"));
    }
    expectUsableWithAGoodPdf(*page);
  }
  // With no printer connected the print says so and sends nothing.
  ASSERT_FALSE(globals::isConnected);
  QTest::mouseClick(page->printButton(), Qt::LeftButton);
  runWithTime([&] { return !page->controller()->busy(); }, 40);
  EXPECT_EQ(page->controller()->state(), PdfPrintController::State::failed);
  EXPECT_EQ(page->statusLabel()->text(),
            QStringLiteral("No printer is connected. Connect a printer on the home page, then print again."));
  EXPECT_EQ(page->controller()->sentLabels(), 0);
}

TEST_F(PdfPrintFailuresOnPhone, APrinterThatDropsMidJobEndsInItsMessageAndTheJobIsNotCountedPrinted) {
  printer_sim::PrinterSimulator &sim = addPrinter("QV420 PDF desk");
  PrintAreaWidget *page = printPageFromHome(sim, "QV420 PDF desk");
  ASSERT_NE(page, nullptr);
  choose(*page, pdf(QStringLiteral("one.pdf"), 1));
  // One label first: its size in bytes on the print port.
  ASSERT_TRUE(printed(*page)) << page->controller()->message().toStdString();
  ASSERT_TRUE(runWithTime([&] { return sim.state().printedLabels().labels.size() == 1; }));
  const qint64 oneLabel = sim.state().rawRecording().size();
  ASSERT_GT(oneLabel, 0);

  // Three copies; the port closes half-way through the second label.
  sim.faults().update([oneLabel](printer_sim::Faults &f) { f.rawCloseAfterBytes = oneLabel + oneLabel / 2; });
  page->copiesBox()->setValue(3);
  QTest::mouseClick(page->printButton(), Qt::LeftButton);
  ASSERT_TRUE(runWithTime([&] { return !page->controller()->busy(); })) << log.text().toStdString();
  PdfPrintController &controller = *page->controller();
  EXPECT_EQ(controller.state(), PdfPrintController::State::failed);
  EXPECT_EQ(controller.failure(), PdfPrintFailure::sendFailed);
  runWithTime([] { return false; }, 20);
  // What the dropped connection carried: one whole label and part of the next. A label
  // counts as sent once the link took all of it (what the printer had not read yet is
  // lost with the connection); the third was never sent, and the job is no success.
  ASSERT_EQ(sim.state().rawJobs().size(), 2u);
  const printer_sim::InterpretedJob dropped = printer_sim::interpretLabels(sim.state().rawJobs().back());
  ASSERT_EQ(dropped.labels.size(), 1u);
  EXPECT_GE(controller.sentLabels(), 1);
  EXPECT_LT(controller.sentLabels(), 3) << "the label after the drop was not sent";
  EXPECT_EQ(
      page->statusLabel()->text(),
      QStringLiteral("The print stopped. Labels sent: %1 of 3. Check the printer and its connection, then "
                     "print again.")
          .arg(controller.sentLabels()));
  testing_support::saveScreenImage(window->grab().toImage(), QStringLiteral("pdf_print_dropped_phone"));

  // The printer back: the same page prints the three.
  sim.faults().update([](printer_sim::Faults &f) { f.rawCloseAfterBytes = -1; });
  ASSERT_TRUE(printed(*page)) << controller.message().toStdString();
  ASSERT_TRUE(runWithTime([&] { return sim.state().rawJobs().size() == 3u; }));
  EXPECT_EQ(readBack(printer_sim::interpretLabels(sim.state().rawJobs().back())),
            (QStringList{pageData(1), pageData(1), pageData(1)}));
}

}  // namespace
}  // namespace pdf_print_test
