// One label appended to a day workbook of 30 000 rows, beside its floor in the same
// run: the reader's read of that workbook plus libxlsxwriter's write of the same rows,
// put on the disk as the log must be (a file beside the day's, fsync, moved over it),
// taken in turns. The fsync is work the append cannot leave out (a power cut must not
// take the log), and it waits for whatever else the disk is writing (4 ms to a second
// seen): a floor without it let other programs' disk traffic slow the append alone.
// Prints both medians and the median of the rounds' ratios, bound at 1.5, which stands
// for the goal of under a second an append (one label a second must not pile up the
// queue). A measuring program: it runs on the system clock on purpose.
//
//   production_workbook_bench [--runs N] [--rows N]   (5 runs, 30000 rows unless told)

#include "core/sdk_log.h"
#include "label_editor/repositories/xlsx_reader.h"
#include "testing/bench_timing.h"
#include "visual_check/production_log_workbook.h"
#include "visual_check/visual_check_controller.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace wb = production_log_workbook;

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  int runs = 5;
  int rowCount = 30000;
  const QStringList args = app.arguments();
  for (qsizetype i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == QLatin1String("--runs"))
      runs = std::max(1, args[i + 1].toInt());
    if (args[i] == QLatin1String("--rows"))
      rowCount = std::max(1, args[i + 1].toInt());
  }
  QTemporaryDir dir;
  sdk_func::setLogDirectory(dir.filePath(QStringLiteral("log")));
  sdk_func::setConsoleSink(nullptr);

  VisualCheckController controller;
  controller.currentProductName = QStringLiteral("Cap 30 mm");
  controller.currentProductOrder = QStringLiteral("WO-2024-0105");
  controller.logStoragePath = dir.filePath(QStringLiteral("logs"));
  controller.logStorageEnabled = true;
  controller.recordVerifyResult(QStringLiteral("6901234567892 | LOT-77"), false);
  controller.flushPendingLogWrites();
  const QString path = controller.productionLog.first().excelFile;

  // The day so far: as many rows as labels of a long shift.
  wb::Book book = wb::readBook(path);
  wb::Rows &rows = wb::logSheet(book);
  const QStringList sample = rows.last();
  while (rows.size() <= rowCount) {
    QStringList row = sample;
    row[0] = QString::number(rows.size());
    row[6] = QStringLiteral("2024-01-05 09:%1:%2")
                 .arg(rows.size() / 60 % 60, 2, 10, QLatin1Char('0'))
                 .arg(rows.size() % 60, 2, 10, QLatin1Char('0'));
    rows.append(row);
  }
  wb::atomicWriteBytes(path, wb::encodeBook(book));
  const QString floorPath = dir.filePath(QStringLiteral("floor.xlsx"));

  auto floorRun = [&] {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const xlsx_reader::Workbook read = xlsx_reader::read(file.readAll());
    (void)read;
    wb::atomicWriteBytes(floorPath, wb::encodeBook(book));
  };
  auto appendRun = [&] {
    controller.recordVerifyResult(QStringLiteral("6901234567892 | LOT-77"), false);
    controller.flushPendingLogWrites();
  };
  // The append and its floor in turns, the median of the rounds' own ratios judged.
  const testing_support::PairedTiming timed = testing_support::timePaired(appendRun, floorRun, 0, runs);
  const bool written = controller.productionLog.last().excelRow.has_value();
  std::printf(
      "rows %d, runs %d: read+write+fsync %.1f ms, append %.1f ms, ratio %.2f (median of the rounds)\n",
      rowCount, runs, timed.floorMs(), timed.subjectMs(), timed.ratioMedian);
  sdk_func::setLogDirectory({});
  if (!written) {
    std::printf("the append was not written\n");
    return 1;
  }
  testing_support::reportSpeedBound(
      testing_support::pairedBound("production_workbook_bench: append against read + write", timed, 1.5));
  return 0;
}
