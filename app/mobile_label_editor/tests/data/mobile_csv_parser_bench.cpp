// A 10 MiB CSV file of 100 000 rows parsed against its floor, one run: the strict UTF-8
// decode and one pass splitting at line feeds and the delimiter, without quotes.
#include "mobile_label_editor/data/mobile_data_import_service.h"

#include "testing/bench_timing.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Builds rows of equal length: 10 MiB over 100 000 rows gives 104 bytes a row, so the text ends
// slightly under the requested size. The second cell is quoted and holds a comma, which makes the
// parser do its quote handling on each row.
QByteArray csvOf(qsizetype bytes, int rows) {
  QByteArray csv;
  csv.reserve(bytes);
  const qsizetype perRow = bytes / rows;
  for (int r = 0; r < rows; ++r) {
    QByteArray row = "SKU-" + QByteArray::number(r) + ",\"Item, size " + QByteArray::number(r % 50) + "\"," +
                     QByteArray::number(r % 997) + ".50,";
    // The last cell fills the row up to its share; the 1 subtracted is the line feed added below.
    // At least one x is kept, so a small share makes rows longer than planned, and the final cut
    // bounds the total.
    row += QByteArray(std::max<qsizetype>(1, perRow - row.size() - 1), 'x');
    csv += row + '\n';
  }
  return csv.left(bytes);
}

// Does the least work a CSV reader can do: decode, scan once, copy the cells. The quoted comma
// splits here too, so its cells differ from the parser's, and text after the last line feed is not
// counted as a row.
size_t splitFloor(const QByteArray &bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8.decode(bytes);
  std::vector<QStringList> rows;
  QStringList row;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char(',') || c == QLatin1Char('\n')) {
      row.append(text.mid(start, i - start));
      start = i + 1;
      if (c == QLatin1Char('\n')) {
        rows.push_back(std::move(row));
        row = QStringList();
      }
    }
  }
  return rows.size();
}

}  // namespace

TEST(MobileCsvParserBench, ParsesNearADecodeAndSplit) {
  const QByteArray bytes = csvOf(MobileCsvParser::kMaxBytes, MobileCsvParser::kMaxRows);
  size_t parsedRows = 0;
  size_t floorRows = 0;
  const auto [parseNs, floorNs, pairedRatio] = testing_support::timedInTurns(
      3, [&] { parsedRows = MobileCsvParser::parse(bytes).rows().size(); },
      [&] { floorRows = splitFloor(bytes); });
  // Checking the row count shows that the parser really read the whole table while it was being
  // timed.
  EXPECT_EQ(parsedRows, size_t(MobileCsvParser::kMaxRows));
  EXPECT_GT(floorRows, 0u);
  const double ratio = pairedRatio;
  std::printf("CSV %lld bytes: parse %.1f ms, decode and split %.1f ms, ratio %.2f\n",
              qlonglong(bytes.size()), parseNs / 1e6, floorNs / 1e6, ratio);
  testing_support::reportSpeedBound(
      {.name = "MobileCsvParserBench: 10 MiB CSV parse against decode and split",
       .figure = parseNs / 1e6,
       .floor = floorNs / 1e6,
       .bound = 3.0,
       .ratio = pairedRatio});
}
