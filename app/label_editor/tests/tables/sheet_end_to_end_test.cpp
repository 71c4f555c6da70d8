// Tables printed through the simulated printer, and the printer's own reading of the
// bar and segment lines.
#include "tables/sheet_fixture.h"

#include "label_editor/editor/print_job_view_model.h"
#include "label_editor/services/print_transport_service.h"
#include "printer_sim/label_interpreter.h"
#include "printer_sim/printer_simulator.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace sheet_end_to_end_test {

// Every bar line of a command stream as a rectangle of dots.
std::vector<QRect> sheetBars(const QByteArray &stream) {
  static const QRegularExpression bar(QStringLiteral("^LO(-?\\d+),(-?\\d+),(\\d+),(\\d+)$"));
  std::vector<QRect> bars;
  for (const QByteArray &line : stream.split('\n')) {
    const QRegularExpressionMatch m = bar.match(QString::fromLatin1(line.trimmed()));
    if (m.hasMatch())
      bars.emplace_back(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                        m.captured(4).toInt());
  }
  return bars;
}

class SheetPrintJob : public SheetFixture {
 protected:
  void SetUp() override {
    setUpSimulatorLabel(editor, 1);
    QString error;
    sim = startPrintPortPrinter(&error);
    ASSERT_TRUE(sim) << error.toStdString();
  }
  void TearDown() override {
    if (sim)
      sim->stop();
  }

  // Prints the label; the one page the simulator printed, written to the folder. Null
  // page (and test failures) when the job failed or the printer read errors.
  QImage printPage(const QString &folder) {
    PrintJobViewModel job(&editor, &transport);
    EXPECT_TRUE(runPrintJobOnSimulator(job, *sim, clock)) << job.lastError().toStdString();
    EXPECT_TRUE(waitForPrintedLabels(*sim, 1));
    const printer_sim::InterpretedJob printed = sim->state().printedLabels();
    EXPECT_TRUE(printed.errors.isEmpty()) << printed.errors.join("; ").toStdString();
    EXPECT_EQ(printed.labels.size(), 1u);
    if (printed.labels.size() != 1)
      return {};
    printer_sim::writeLabelPages(printed.labels, folder);
    return printed.labels.front().page;
  }

  std::unique_ptr<printer_sim::PrinterSimulator> sim;
  PrintTransportService transport;
};

// The page's black dots are exactly the union of the table's bars: every line is
// where the bars put it and nothing else is drawn.
TEST_F(SheetPrintJob, ThePageIsTheUnionOfTheBars) {
  SheetWidgetController *sheet =
      addSheet(3, 4, 3, 3, 34, 24, {{"columnFractions", {1, 2, 3, 4}}, {"merges", {{0, 1, 2, 2}}}});
  const QImage page = printPage(QStringLiteral("/tmp/b8_sheet_page"));
  ASSERT_FALSE(page.isNull());
  ASSERT_FALSE(sim->state().rawJobs().empty());
  const QByteArray raw = sim->state().rawJobs().back();
  const std::vector<QRect> bars = sheetBars(raw);
  // Four frame sides, three pieces of column lines (one cut short by the merge) and
  // three of row lines (one cut in two).
  EXPECT_EQ(bars.size(), 4u + 3u + 3u) << raw.toStdString();
  EXPECT_TRUE(raw.contains(command(sheet)));

  long long wrong = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) {
      const bool inBar =
          std::any_of(bars.begin(), bars.end(), [x, y](const QRect &r) { return r.contains(x, y); });
      const bool black = page.pixelIndex(x, y) == 1;
      if (inBar != black && ++wrong <= 5)
        ADD_FAILURE() << "dot " << x << "," << y
                      << (black ? " black outside the bars" : " white inside a bar");
    }
  EXPECT_EQ(wrong, 0);
  // The merged cells' inner lines are not printed: the centre of the merge is white
  // across the line between its columns.
  const int mergeCentreX = qRound((3 + 34 * 0.3) * 203 / 25.4);
  const int mergeCentreY = qRound((3 + 24 / 3.0) * 203 / 25.4);
  for (int dy = -3; dy <= 3; ++dy)
    EXPECT_EQ(page.pixelIndex(mergeCentreX, mergeCentreY + dy), 0);
}

// A turned table prints segments the simulator draws inside the turned box.
TEST_F(SheetPrintJob, ATurnedTablePrintsItsSegments) {
  SheetWidgetController *sheet = addSheet(2, 2, 26, 3, 24, 20);
  sheet->setRotationValue(90);
  const QImage page = printPage(QStringLiteral("/tmp/b8_sheet_turned_page"));
  ASSERT_FALSE(page.isNull());
  // Turned about its top-left, the table covers x 6..26 mm, y 3..27 mm.
  const auto dot = [](double mm) { return qRound(mm * 203 / 25.4); };
  const QRect box(QPoint(dot(6) - 3, dot(3) - 3), QPoint(dot(26) + 3, dot(27) + 3));
  long long inside = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (page.pixelIndex(x, y) == 1) {
        EXPECT_TRUE(box.contains(x, y)) << x << "," << y;
        ++inside;
      }
  EXPECT_GT(inside, 0);
  // The inner lines cross at the box's centre; the cells' centres are white.
  EXPECT_EQ(page.pixelIndex(dot(16), dot(15)), 1);
  EXPECT_EQ(page.pixelIndex(dot(11), dot(9)), 0);
  EXPECT_EQ(page.pixelIndex(dot(21), dot(21)), 0);
}

// The printer's reading of bar and segment lines: what it draws, what it refuses.
TEST(SheetInterpreter, BarAndSegmentLines) {
  const struct {
    const char *line;
    QRect drawn;  // null: nothing; with `error` set the line is refused
    bool error;
  } rows[] = {
      {"LO10,20,30,4", QRect(10, 20, 30, 4), false},
      {"LO-5,-5,10,10", QRect(0, 0, 5, 5), false},
      {"LO10,20,0,4", QRect(), false},
      {"LS0,10,4,20,10", QRect(0, 8, 20, 4), false},    // along a row, flat ends
      {"LS10,30,4,10,0", QRect(8, 0, 4, 30), false},    // up a column
      {"LS-40,10,4,20,10", QRect(0, 8, 20, 4), false},  // clipped to the page
      {"LO10,20,30", QRect(), true},
      {"LO10,20,-30,4", QRect(), true},
      {"LO10,20,30,4,5", QRect(), true},
      {"LOa,20,30,4", QRect(), true},
      {"LO 10,20,30,4", QRect(), true},
      {"LO1234567890,20,30,4", QRect(), true},
      {"LS0,10,0,20,10", QRect(), true},
      {"LS0,10,4,20", QRect(), true},
      {"LS0,10,-4,20,10", QRect(), true},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.line);
    const QByteArray job = QByteArray("N\r\nq200\r\nQ100,24\r\n") + row.line + "\r\nW1,1\r\n";
    const printer_sim::InterpretedJob printed = printer_sim::interpretLabels(job);
    ASSERT_EQ(printed.labels.size(), 1u);
    EXPECT_EQ(printed.errors.isEmpty(), !row.error) << printed.errors.join("; ").toStdString();
    const QImage &page = printed.labels[0].page;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x)
        if ((page.pixelIndex(x, y) == 1) != row.drawn.contains(x, y)) {
          ADD_FAILURE() << "dot " << x << "," << y;
          y = page.height();
          break;
        }
  }
  // A segment at an angle: dots within half its thickness of the line.
  const printer_sim::InterpretedJob diagonal =
      printer_sim::interpretLabels("N\r\nq200\r\nQ100,24\r\nLS10,10,6,60,60\r\nW1,1\r\n");
  ASSERT_EQ(diagonal.labels.size(), 1u);
  const QImage &page = diagonal.labels[0].page;
  EXPECT_EQ(page.pixelIndex(35, 35), 1);
  EXPECT_EQ(page.pixelIndex(37, 33), 1);
  EXPECT_EQ(page.pixelIndex(40, 30), 0);
  EXPECT_EQ(page.pixelIndex(70, 70), 0);
}

}  // namespace sheet_end_to_end_test
