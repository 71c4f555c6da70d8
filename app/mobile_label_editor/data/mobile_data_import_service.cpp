/*
 * Turns the bytes of a CSV import into a rectangular table and, separately, lays lines of text out
 * as boxes on a label. parse checks the size, decodes, drops one byte order mark, picks the
 * delimiter, splits the rows and pads them to equal width. Exceeded limits and malformed text end
 * it with an exception, never with a partial table. The layout instead leaves out what does not
 * fit and reports how many values that were.
 */
#include "mobile_label_editor/data/mobile_data_import_service.h"

#include "core/gbk_decoder.h"
#include "label_editor/repositories/xlsx_reader.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace {

const QString kTooManyRows = QStringLiteral("csv_too_many_rows");

QString decodeText(const QByteArray &bytes) {
  // The byte order mark is kept here and dropped once by the caller.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
  QString text = utf8.decode(bytes);
  // The error state is known only after decode has run. One invalid sequence sends the whole input
  // to GBK, so the two encodings are never mixed.
  if (!utf8.hasError()) {
    return text;
  }
  if (auto gbk = core::decodeGbkStrict(bytes)) {
    return *std::move(gbk);
  }
  throw MobileCsvFormatException("csv_not_utf8_or_gbk");
}

// The padded table would exceed the cells the workbook reader allows: refused as soon
// as that is known, before the rest is read or anything is padded.
void checkCells(qsizetype width, size_t rowCount) {
  // Both factors are widened first, so the product is formed in 64 bits. Padding counts too: 1000
  // rows with a widest row of 30 make 30000 cells.
  if (qint64(width) * qint64(rowCount) > xlsx_reader::ReaderLimits{}.maxCells) {
    throw MobileImportLimitException(kTooManyRows);
  }
}

void appendRow(std::vector<QStringList> &rows, QStringList &row, qsizetype &widest) {
  // Measured before the move, after which the size of row can no longer be relied on.
  widest = std::max(widest, row.size());
  rows.push_back(std::move(row));
  row = QStringList();
  if (rows.size() > size_t(MobileCsvParser::kMaxRows)) {
    throw MobileImportLimitException(kTooManyRows);
  }
  checkCells(widest, rows.size());
}

}  // namespace

QChar MobileCsvParser::_detectDelimiter(const QString &text) {
  const std::array<QChar, 3> candidates{QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')};
  std::array<int, 3> counts{};
  int lines = 0;
  bool quoted = false;
  for (qsizetype i = 0; i < text.size() && lines < kDelimiterSampleLines; ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('"')) {
      if (quoted && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
        ++i;
      } else {
        quoted = !quoted;
      }
      continue;
    }
    if (quoted) {
      continue;
    }
    for (size_t k = 0; k < candidates.size(); ++k) {
      if (c == candidates[k]) {
        ++counts[k];
      }
    }
    if (c == QLatin1Char('\n')) {
      ++lines;
    }
  }
  size_t best = 0;
  for (size_t k = 1; k < counts.size(); ++k) {
    // Strictly greater, so a tie keeps the earlier candidate, and a text with none of the three
    // gets the comma.
    if (counts[k] > counts[best]) {
      best = k;
    }
  }
  return candidates[best];
}

std::vector<QStringList> MobileCsvParser::_parseRows(const QString &text, QChar delimiter) {
  std::vector<QStringList> rows;
  QStringList row;
  QString field;
  qsizetype widest = 0;
  bool quoted = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      if (c == QLatin1Char('"')) {
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
          field += c;
          ++i;
        } else {
          quoted = false;
        }
      } else {
        field += c;
      }
      continue;
    }
    // A quote opens a quoted field only at its start; in a"b it is an ordinary character.
    if (c == QLatin1Char('"') && field.isEmpty()) {
      quoted = true;
    } else if (c == delimiter) {
      row.append(std::exchange(field, QString()));
    } else if (c == QLatin1Char('\n')) {
      row.append(std::exchange(field, QString()));
      appendRow(rows, row, widest);
    } else if (c != QLatin1Char('\r')) {
      field += c;
    }
  }
  if (quoted) {
    throw MobileCsvFormatException("unterminated_csv_quote");
  }
  // Catches a last row without a line feed. After "a\n" both are empty and no extra row appears,
  // while "a," still gets its empty second field.
  if (!field.isEmpty() || !row.isEmpty()) {
    row.append(field);
    appendRow(rows, row, widest);
  }
  return rows;
}

MobileCsvParseResult MobileCsvParser::parse(const QByteArray &bytes) {
  if (bytes.size() > kMaxBytes) {
    throw MobileImportLimitException(QStringLiteral("csv_file_too_large"));
  }
  QString text = decodeText(bytes);
  // Left in place, the mark would join the first field, and a quote behind it would no longer open
  // that field.
  if (text.startsWith(QChar(0xFEFF))) {
    text.remove(0, 1);
  }
  std::vector<QStringList> rows = _parseRows(text, _detectDelimiter(text));
  qsizetype width = 0;
  for (const QStringList &row : rows) {
    width = std::max(width, row.size());
  }
  checkCells(width, rows.size());
  for (QStringList &row : rows) {
    while (row.size() < width) {
      row.append(QString());
    }
  }
  return MobileCsvParseResult(std::move(rows));
}

double MobileBatchTextLayout::itemWidthFor(double labelWidth) {
  return std::clamp(labelWidth, kMinItemWidth, kMaxItemWidth);
}

MobileBatchTextLayoutResult MobileBatchTextLayout::layout(const QStringList &values, double itemWidth,
                                                          double labelWidth, double labelHeight,
                                                          double startLeft, double startTop) {
  MobileBatchTextLayoutResult result;
  int nonEmpty = 0;
  double left = std::clamp(startLeft, 0.0, std::max(0.0, labelWidth));
  double top = std::clamp(startTop, 0.0, std::max(0.0, labelHeight));
  bool full = false;
  for (const QString &raw : values) {
    const QString value = raw.trimmed();
    if (value.isEmpty()) {
      continue;
    }
    ++nonEmpty;
    // The loop goes on when nothing more can be placed, so that later values are still counted:
    // 130 values with room for 100 give 30 omitted.
    if (full || nonEmpty > kMaxItems) {
      continue;
    }
    // On a label 20 mm high, starting at 1, items take tops 1 and 9. The next would end at 17 + 6
    // = 23, so it opens a new column.
    if (top + kItemHeight > labelHeight) {
      top = kColumnTop;
      left += itemWidth + kColumnGap;
    }
    // Checked again after the move: the new column may pass the right edge, and a label under 7 mm
    // high has no room even at the column top.
    if (left + itemWidth > labelWidth || top + kItemHeight > labelHeight) {
      full = true;
      continue;
    }
    result.items.push_back(MobileBatchTextItem{value, left, top, itemWidth, kItemHeight});
    top += kVerticalStep;
  }
  result.omittedCount = nonEmpty - int(result.items.size());
  return result;
}
