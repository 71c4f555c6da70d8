// A job of five labels in one column on the simulated printer: an image element with
// three PDF pages prints page k on label k and the last page on every label after it.
#include "label_editor/editor/print_job_view_model.h"
#include "label_editor/services/print_transport_service.h"
#include "media/media_fixture.h"
#include "printer_sim/label_interpreter.h"
#include "printer_sim/printer_simulator.h"

#include <gtest/gtest.h>

namespace media_pages_sim_test {

// Page k (from 0) of three: white with a black bar over the k-th third of its width.
QImage barPage(int k) {
  QImage page = mediaFilled(90, 30, Qt::white);
  QPainter painter(&page);
  painter.fillRect(QRect(30 * k, 0, 30, 30), Qt::black);
  return page;
}

class MediaPagesOnSimulator : public MediaFixture {
 protected:
  void SetUp() override {
    setUpSimulatorLabel(editor, 5);
    profile.index = 1;
    QString error;
    sim = startPrintPortPrinter(&error);
    ASSERT_TRUE(sim) << error.toStdString();
  }
  void TearDown() override {
    if (sim)
      sim->stop();
  }

  std::unique_ptr<printer_sim::PrinterSimulator> sim;
  PrintTransportService transport;
};

// Which third of the element's box (30 x 10 mm at (5, 10) mm, 300 dpi) is black on a
// printed page; -1 when not exactly one.
int blackThird(const QImage &page) {
  const auto dots = [](double mm) { return int(mm * 300 / 25.4); };
  int found = -1;
  for (int third = 0; third < 3; ++third) {
    const int x = dots(5 + 10 * third + 5);
    const int y = dots(10 + 5);
    const bool black = qGray(page.pixel(x, y)) < 128;
    if (black && found >= 0)
      return -1;
    if (black)
      found = third;
  }
  return found;
}

TEST_F(MediaPagesOnSimulator, EachLabelPrintsItsPageThenTheLast) {
  const QStringList pages{mediaBase64(barPage(0)), mediaBase64(barPage(1)), mediaBase64(barPage(2))};
  MediaWidgetController *m = addMedia("pdf", 30, 10, pages[0], 5, 10);
  m->setPdfPagesValue(pages, 0);
  PrintJobViewModel job(&editor, &transport);
  ASSERT_TRUE(runPrintJobOnSimulator(job, *sim, clock)) << job.lastError().toStdString();
  ASSERT_TRUE(waitForPrintedLabels(*sim, 5));
  const printer_sim::InterpretedJob printed = sim->state().printedLabels();
  EXPECT_TRUE(printed.errors.isEmpty()) << printed.errors.join("; ").toStdString();
  printer_sim::writeLabelPages(printed.labels, QStringLiteral("/tmp/b11_media_pages"));
  std::vector<int> shown;
  for (const printer_sim::PrintedLabel &label : printed.labels)
    shown.push_back(blackThird(label.page) + 1);
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 3, 3}));
  // After the job the element shows its first page again.
  EXPECT_EQ(m->pageIndex(), 0);
  EXPECT_EQ(m->currentPdfPageIndex(), 0);
}

}  // namespace media_pages_sim_test
