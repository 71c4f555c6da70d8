#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

// A limit of a batch import passed; code is "csv_file_too_large" or "csv_too_many_rows".
class MobileImportLimitException : public std::runtime_error {
 public:
  explicit MobileImportLimitException(const QString &code)
      : std::runtime_error(code.toStdString()), _code(code) {}
  const QString &code() const { return _code; }

 private:
  QString _code;
};

// Text that is no CSV: neither UTF-8 nor GBK, or a quote left open
// ("unterminated_csv_quote").
class MobileCsvFormatException : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The rows of a CSV text, every row as wide as the widest.
class MobileCsvParseResult {
 public:
  explicit MobileCsvParseResult(std::vector<QStringList> rows) : _rows(std::move(rows)) {}
  const std::vector<QStringList> &rows() const { return _rows; }
  int columnCount() const { return _rows.empty() ? 0 : int(_rows.front().size()); }

 private:
  std::vector<QStringList> _rows;
};

// Reads the CSV files and pasted text of a batch import: UTF-8, else GBK; the delimiter
// comma, semicolon or tab, whichever the first lines use most outside quotes; quoted
// fields with doubled quotes; CR dropped, LF ending a row.
class MobileCsvParser {
 public:
  static constexpr qint64 kMaxBytes = 10'485'760;
  static constexpr int kMaxRows = 100'000;
  // Lines the delimiter is chosen from.
  static constexpr int kDelimiterSampleLines = 20;

  static MobileCsvParseResult parse(const QByteArray &bytes);
  static QChar _detectDelimiter(const QString &text);
  static std::vector<QStringList> _parseRows(const QString &text, QChar delimiter);
};

// One text of a batch laid out on the label: its box's top-left corner and size, mm.
struct MobileBatchTextItem {
  QString value;
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  bool operator==(const MobileBatchTextItem &) const = default;
};

struct MobileBatchTextLayoutResult {
  std::vector<MobileBatchTextItem> items;
  // Non-empty values that found no place (all of them counted, not only the first 100).
  int omittedCount = 0;
};

// Lays pasted lines out as texts in columns down the label: items 6 mm high every
// 8 mm, a new column one item width and 2 mm to the right starting 1 mm from the top,
// at most 100 items; what does not fit is left out.
class MobileBatchTextLayout {
 public:
  static constexpr int kMaxItems = 100;
  static constexpr double kItemHeight = 6;
  static constexpr double kVerticalStep = 8;
  static constexpr double kColumnGap = 2;
  static constexpr double kColumnTop = 1;
  static constexpr double kMinItemWidth = 10;
  static constexpr double kMaxItemWidth = 35;
  static constexpr double kDefaultStart = 1;

  // The item width a label of this width takes.
  static double itemWidthFor(double labelWidth);
  static MobileBatchTextLayoutResult layout(const QStringList &values, double itemWidth, double labelWidth,
                                            double labelHeight, double startLeft, double startTop);
};
