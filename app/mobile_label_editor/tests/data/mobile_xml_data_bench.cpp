// An XML data file of 100 000 records of 5 fields, parsed against its floor (a bare
// token walk of the same bytes by the same reader that builds no cell), the median of
// warm runs in one process; and the event loop kept running while the cache loads it.
#include "label_editor/repositories/excel_repository.h"
#include "mobile_label_editor/data/mobile_excel_cache.h"
#include "mobile_label_editor/data/mobile_excel_parsers.h"

#include "testing/bench_timing.h"

#include <qcoro/qcorotask.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

constexpr int kRecords = 100'000;

QByteArray recordsXml() {
  QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<products>\n";
  xml.reserve(kRecords * 110);
  for (int i = 0; i < kRecords; ++i) {
    const QByteArray n = QByteArray::number(i);
    xml += "  <product><sku>SKU-" + n + "</sku><name>Item " + n + "</name><price>" +
           QByteArray::number(i % 997) + ".50</price><lot>L" + n + "</lot><qty>" +
           QByteArray::number(i % 13) + "</qty></product>\n";
  }
  xml += "</products>\n";
  return xml;
}

constexpr int kTimedRuns = 5;
// Loads of the file whose event-loop lateness is judged, each beside the reference work.
constexpr int kLoadRounds = 3;

qint64 tokenWalk(const QByteArray &bytes) {
  QXmlStreamReader reader(bytes);
  qint64 tokens = 0;
  while (!reader.atEnd()) {
    reader.readNext();
    ++tokens;
  }
  return reader.hasError() ? -1 : tokens;
}

}  // namespace

TEST(MobileXmlDataBench, ParsesNearATokenWalkAndTheEventLoopKeepsRunning) {
  const QByteArray bytes = recordsXml();
  qint64 tokens = 0;
  qint64 cells = 0;
  const auto [parseNs, floorNs, parsePaired] = testing_support::timedInTurns(
      kTimedRuns,
      [&] {
        const ExcelParseResult result = mobile_excel_parsers::parseXmlDataBytes(bytes);
        cells = qint64(result.allSheetsData.sheet(QStringLiteral("products"))->keys.size()) *
                result.actualRowCounts.value(QStringLiteral("products"));
      },
      [&] { tokens = tokenWalk(bytes); });
  EXPECT_EQ(cells, qint64(kRecords + 1) * 5);
  EXPECT_GT(tokens, 0);
  const double ratio = double(parseNs) / double(floorNs);
  std::printf("XML data file %lld bytes: parse %.1f ms, token walk %.1f ms, ratio %.2f (target 2)\n",
              qlonglong(bytes.size()), parseNs / 1e6, floorNs / 1e6, ratio);

  // The load parses in a worker: a 16 ms timer of the event loop keeps its pace.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("products.xml"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  file.close();
  QElapsedTimer sinceTick;
  qint64 worstLateMs = 0;
  int ticks = 0;
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    worstLateMs = std::max(worstLateMs, sinceTick.elapsed() - 16);
    sinceTick.restart();
    ++ticks;
  });
  // Each round one load from an empty cache, the reference work timed right after it.
  const testing_support::WaitRounds loads = testing_support::waitRounds(kLoadRounds, [&] {
    MobileExcelCache::clear();
    worstLateMs = 0;
    ticks = 0;
    sinceTick.start();
    timer.start(16);
    const auto data = QCoro::waitFor(MobileExcelCache::load(path));
    timer.stop();
    EXPECT_TRUE(data);
    std::printf("during the load: %d ticks, the latest %lld ms late\n", ticks, qlonglong(worstLateMs));
    return double(worstLateMs);
  });
  MobileExcelCache::clear();
  testing_support::reportSpeedBound(
      {.name = "MobileXmlDataBench: 100000-record parse against a bare token walk",
       .figure = parseNs / 1e6,
       .floor = floorNs / 1e6,
       .bound = 2.0,
       .ratio = parsePaired});
  testing_support::reportSpeedBound(testing_support::pairedWaitBound(
      "MobileXmlDataBench: event-loop tick late during the load against the reference work", loads, 50));
}
