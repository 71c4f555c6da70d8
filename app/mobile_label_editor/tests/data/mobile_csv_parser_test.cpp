// CSV files and pasted text of a batch import: encodings, delimiters, quotes, line ends
// and the limits.
#include "mobile_label_editor/data/mobile_data_import_service.h"

#include <gtest/gtest.h>

#include <variant>

namespace {

using Rows = std::vector<QStringList>;

// One text with its outcome. A failure is written as parsed() returns it, with the prefix "limit:"
// or "format:" before the code.
struct CsvCase {
  const char *name;
  QByteArray bytes;
  std::variant<Rows, const char *> expected;  // the rows, or the code of the failure
  char delimiter = 0;                         // checked when set
};

// The rows, or "limit:<code>" / "format:<message>".
std::variant<Rows, std::string> parsed(const QByteArray &bytes) {
  try {
    return MobileCsvParser::parse(bytes).rows();
  } catch (const MobileImportLimitException &limit) {
    return "limit:" + limit.code().toStdString();
  } catch (const MobileCsvFormatException &format) {
    return std::string("format:") + format.what();
  }
}

// Makes a mismatch readable: the rows {a, b} and {c} print as "[a|b] [c] ", and a failure prints
// as its code.
std::string describe(const std::variant<Rows, std::string> &result) {
  if (const auto *failure = std::get_if<std::string>(&result)) {
    return *failure;
  }
  std::string text;
  for (const QStringList &row : std::get<Rows>(result)) {
    text += "[" + row.join(QLatin1Char('|')).toStdString() + "] ";
  }
  return text;
}

}  // namespace

TEST(MobileCsvParser, RowsOfTheTextsItMeets) {
  // Rows shorter than the widest one are filled with empty cells, so "c" under "name;price"
  // becomes {"c", ""}. A quote opens a quoted cell only at the start of a field, and a tie between
  // delimiters goes to the comma, as in "a,b;c" with one of each.
  const CsvCase cases[] = {
      {"semicolons with a BOM, quotes and CR LF", "\xEF\xBB\xBFname;price\r\n\"a;b\";\"1\"\"2\"\r\nc\r\n",
       Rows{{"name", "price"}, {"a;b", "1\"2"}, {"c", ""}}, ';'},
      {"equal commas and semicolons: comma", "a,b;c\n", Rows{{"a", "b;c"}}, ','},
      {"tabs", "a\tb\tc\n1\t2\t3", Rows{{"a", "b", "c"}, {"1", "2", "3"}}, '\t'},
      {"no delimiter: one cell a line", "alpha\nbeta\n", Rows{{"alpha"}, {"beta"}}, ','},
      {"commas inside quotes do not count", "\"a,b,c\";x;y\n", Rows{{"a,b,c", "x", "y"}}, ';'},
      {"doubled quotes", "\"a,\"\"b\"\"\"\n", Rows{{"a,\"b\""}}},
      {"a quote inside an unquoted field stays", "ab\"c,d\n", Rows{{"ab\"c", "d"}}},
      {"text after a closing quote joins the cell", "\"ab\"cd,e\n", Rows{{"abcd", "e"}}},
      {"line breaks inside quotes stay", "\"a\r\nb\",c\n", Rows{{"a\r\nb", "c"}}},
      {"a lone CR joins two lines", "a\rb\n", Rows{{"ab"}}},
      {"3, 1, 0 and 2 fields: four rows of three cells", "a,b,c\nd\n\ne,f\n",
       Rows{{"a", "b", "c"}, {"d", "", ""}, {"", "", ""}, {"e", "f", ""}}},
      {"a final delimiter makes an empty last cell", "a,\n", Rows{{"a", ""}}},
      {"no final LF", "a,b", Rows{{"a", "b"}}},
      {"one LF: one row of one empty cell", "\n", Rows{{""}}},
      {"a BOM only: no rows", "\xEF\xBB\xBF", Rows{}},
      {"nothing: no rows", "", Rows{}},
      {"GBK when UTF-8 refuses", "\xC4\xE3\xBA\xC3\x2C\x31\x0A", Rows{{"你好", "1"}}},
      {"neither UTF-8 nor GBK", "\xFF\xFF,1\n", "format:csv_not_utf8_or_gbk"},
      {"an open quote", "a,\"b\nc\n", "format:unterminated_csv_quote"},
  };
  for (const CsvCase &c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = parsed(c.bytes);
    if (const auto *rows = std::get_if<Rows>(&c.expected)) {
      EXPECT_EQ(result, (std::variant<Rows, std::string>(*rows))) << describe(result);
    } else {
      // The expected code is wrapped in std::string so that the variant holds the same alternative
      // as the result and the texts are compared, not pointers.
      EXPECT_EQ(result, (std::variant<Rows, std::string>(std::string(std::get<const char *>(c.expected)))))
          << describe(result);
    }
    if (c.delimiter) {
      EXPECT_EQ(MobileCsvParser::_detectDelimiter(QString::fromUtf8(c.bytes)), QLatin1Char(c.delimiter));
    }
  }
}

TEST(MobileCsvParser, TheDelimiterIsChosenFromTheFirstTwentyLines) {
  QByteArray text;
  for (int i = 0; i < 20; ++i) {
    text += "a,b\n";
  }
  text += "c;d;e;f;g;h;i;j;k;l;m;n;o;p;q;r;s;t;u;v;w;x;y;z;1;2;3;4;5;6;7;8;9;0;A;B;C;D;E;F;G\n";
  EXPECT_EQ(MobileCsvParser::_detectDelimiter(QString::fromLatin1(text)), QLatin1Char(','));
}

TEST(MobileCsvParser, LimitsOfSizeRowsAndCells) {
  // 10 MiB pass, one byte more fails before anything is read.
  QByteArray atLimit(MobileCsvParser::kMaxBytes, 'x');
  // The leading line feed ends an empty first row and the remaining x characters form the second,
  // which gives the two rows expected.
  atLimit[0] = '\n';
  EXPECT_EQ(std::get<Rows>(parsed(atLimit)).size(), 2u);
  EXPECT_EQ(parsed(atLimit + "x"),
            (std::variant<Rows, std::string>(std::string("limit:csv_file_too_large"))));

  // Each line feed ends a row of one empty cell, so this text has exactly the permitted number of
  // rows. One more line feed exceeds it, and so does a single x, because an unfinished last line
  // is a row as well.
  const QByteArray rows(MobileCsvParser::kMaxRows, '\n');
  EXPECT_EQ(std::get<Rows>(parsed(rows)).size(), size_t(MobileCsvParser::kMaxRows));
  EXPECT_EQ(parsed(rows + "\n"), (std::variant<Rows, std::string>(std::string("limit:csv_too_many_rows"))));
  EXPECT_EQ(parsed(rows + "x"), (std::variant<Rows, std::string>(std::string("limit:csv_too_many_rows"))));

  // One wide line and many short ones would pad to 5 × 10^11 cells: refused unpadded.
  QByteArray wide(5'000'000, ',');
  wide += QByteArray(99'999, '\n');
  EXPECT_EQ(parsed(wide), (std::variant<Rows, std::string>(std::string("limit:csv_too_many_rows"))));
  // Within the cap the table is padded.
  QByteArray fits(199, ',');
  fits += QByteArray(100'000, '\n');
  const Rows padded = std::get<Rows>(parsed(fits));
  // An assertion rather than an expectation, since back() below needs a table that is not empty.
  ASSERT_EQ(padded.size(), 100'000u);
  // The last line was a lone line feed with a single empty cell, so a width of 200 proves the
  // padding reached the end.
  EXPECT_EQ(padded.back().size(), 200);
}
