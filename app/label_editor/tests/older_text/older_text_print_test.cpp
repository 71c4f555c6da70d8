// A phone-like label, its texts built as older text elements without a canvas, printed
// over Ethernet to the simulated printer: each text a colour PNG graphic under its own
// name, black where the text and its frame are, in two records.
#include "support/editor_fixture.h"
#include "support/print_support.h"

#include "label_editor/deprecated/editor_widgets/text_widget.h"
#include "label_editor/editor/print_job_view_model.h"
#include "label_editor/models/data_link/const_data_link_information.h"
#include "label_editor/services/print_transport_service.h"
#include "printer_sim/label_interpreter.h"
#include "printer_sim/printer_simulator.h"
#include "testing/printer_globals_reset.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

using OlderText = deprecated::TextWidgetController;

class OlderTextPrintJob : public EditorFixture {
 protected:
  void SetUp() override {
    testing_support::resetPrinterGlobals();
    editor.setPrinterProfile(&profile);
    setUpSimulatorLabel(editor, 2);
    QString error;
    sim = startPrintPortPrinter(&error);
    ASSERT_TRUE(sim) << error.toStdString();
  }
  void TearDown() override {
    if (sim)
      sim->stop();
    testing_support::resetPrinterGlobals();
  }

  OlderText *addOlder(const QString &content, double xMm, double yMm, double wMm, double hMm) {
    auto text = std::make_shared<OlderText>(&editor, QStringLiteral("phone%1").arg(++count));
    text->setIsFromMobileShape(true);
    nlohmann::ordered_json entry = text->returnCopyValues();
    entry["values"]["displayXPos"] = xMm;
    entry["values"]["displayYPos"] = yMm;
    auto *added = static_cast<OlderText *>(editor.addLabelItem(text, entry));
    editor.dataLinker()->addLinker(added, std::make_shared<ConstDataLinkInformation>(content));
    added->updateData(false);
    // The phone shape's own box.
    added->setWidthValue(wMm * canvas_units::perMm);
    added->setHeightValue(hMm * canvas_units::perMm);
    return added;
  }

  // Black dots in a box of the page (dots).
  static int blackIn(const QImage &page, QRect box) {
    int black = 0;
    for (int y = std::max(0, box.top()); y <= std::min(page.height() - 1, box.bottom()); ++y)
      for (int x = std::max(0, box.left()); x <= std::min(page.width() - 1, box.right()); ++x)
        black += page.pixelIndex(x, y) == 1;
    return black;
  }

  FixedPrinterProfile profile{0};
  std::unique_ptr<printer_sim::PrinterSimulator> sim;
  PrintTransportService transport;
  int count = 0;
};

}  // namespace

TEST_F(OlderTextPrintJob, PhoneTextsPrintAsNamedGraphicsAtTheirPlaces) {
  OlderText *title = addOlder("Zantor", 2, 2, 30, 8);
  OlderText *reversed = addOlder("SALE", 2, 14, 20, 8);
  reversed->updateTextBackReverse(true, false);
  OlderText *turned = addOlder("Up", 30, 12, 12, 5);
  turned->setRotationValue(90);
  ASSERT_FALSE(title->hasMountedView());

  PrintJobViewModel job(&editor, &transport);
  ASSERT_TRUE(runPrintJobOnSimulator(job, *sim, clock)) << job.lastError().toStdString();
  ASSERT_TRUE(waitForPrintedLabels(*sim, 2));
  const std::vector<QByteArray> jobs = sim->state().rawJobs();
  ASSERT_FALSE(jobs.empty());
  QByteArray all;
  for (const QByteArray &bytes : jobs)
    all += bytes;
  for (const OlderText *t : {title, reversed, turned}) {
    const QString name = OlderText::graphicName(0, t->elementKeyText());
    EXPECT_TRUE(all.contains(("GK\"" + name + "\"\r\n").toUtf8())) << name.toStdString();
    EXPECT_FALSE(all.contains(("GM\"" + name + "\"0\r\n").toUtf8())) << name.toStdString();
  }

  const printer_sim::InterpretedJob printed = sim->state().printedLabels();
  EXPECT_TRUE(printed.errors.isEmpty()) << printed.errors.join("; ").toStdString();
  ASSERT_EQ(printed.labels.size(), 2u);
  printer_sim::writeLabelPages(printed.labels, QStringLiteral("/tmp/la_older_text_labels"));
  const QImage &page = printed.labels.front().page;
  const double dots = 203 / 25.4;
  // The title's frame: its top-left dot is printed, the inside near it is not.
  const QPoint titleCorner(int(2 * dots), int(2 * dots));
  EXPECT_EQ(page.pixelIndex(titleCorner), 1);
  EXPECT_EQ(page.pixelIndex(titleCorner + QPoint(2, 2)), 0);
  // Text inside the title's box; the reversed box nearly all black.
  EXPECT_GT(blackIn(page, QRect(titleCorner, QSize(int(30 * dots), int(8 * dots)))), 200);
  const QRect sale(int(2 * dots), int(14 * dots), int(20 * dots), int(8 * dots));
  EXPECT_GT(blackIn(page, sale), sale.width() * sale.height() * 3 / 4);
  // The turned text stands upright around its centre (36, 14.5) mm: 5 wide, 12 high.
  const QRect upright(int(33.5 * dots) + 2, int(8.5 * dots) + 2, int(5 * dots) - 4, int(12 * dots) - 4);
  EXPECT_GT(blackIn(page, upright), 20);
  EXPECT_EQ(blackIn(page, QRect(int(30 * dots) + 2, int(12.5 * dots), 8, 8)), 0);
}
