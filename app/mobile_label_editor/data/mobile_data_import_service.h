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
