// The detail overlay's values worked out from a printer entry.
#include "dashboard/printer_detail_rows.h"

#include <gtest/gtest.h>

namespace detail_rows_test {

using Json = nlohmann::ordered_json;
using namespace printer_detail_rows;

// A row is found by its translation key or by its plain label, so callers can pass either one. The
// first match in list order wins.
QString rowValue(const QList<DetailRow> &rows, const QString &label) {
  for (const DetailRow &row : rows) {
    if (row.labelKey == label || row.plainLabel == label) {
      return row.value;
    }
  }
  // The failure is recorded here because the empty text returned below could equal an expected
  // empty value and let a missing row pass.
  ADD_FAILURE() << "no row " << label.toStdString();
  return {};
}

TEST(DetailRows, CsvFieldKeepsPartsAsTheyStand) {
  struct Case {
    Json value;
    int index;
    const char *expected;
  };
  // An index past the last part or below zero gives "--", as does a null value. An empty text
  // still has one part, so index 0 gives an empty text and not "--". The blank in " 5,6" is kept,
  // and the number 42 is read as the text "42".
  const Case cases[] = {
      {"1,2", 0, "1"}, {"1,2", 1, "2"}, {"1,2", 2, "--"}, {" 5,6", 0, " 5"}, {Json(), 0, "--"},
      {"", 0, ""},     {"a,,b", 1, ""}, {42, 0, "42"},    {"1,2", -1, "--"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(csvField(c.value, c.index), QString::fromUtf8(c.expected)) << c.value.dump() << " " << c.index;
  }
}

TEST(DetailRows, MainCardSizesAndMissingValues) {
  struct Case {
    const char *name;
    Json entry;
    const char *flash;
    const char *ram;
    const char *maxFile;
  };
  // A size text beats the number beside it: "7.3 GB" is shown and the 8 ignored. Without the text
  // the number gets its unit, 8 becoming "8 GB". An empty text still counts as given, so emptyText
  // ends as "--" and does not fall back to 8.
  const Case cases[] = {
      {"textWins",
       Json{{"flashSize_str", "7.3 GB"}, {"flashSize", 8}, {"ramSize_str", "512 MB"}, {"maxFileSize", 64}},
       "7.3 GB", "512 MB", "64 KB"},
      {"numberOnly", Json{{"flashSize", 8}, {"ramSize", 1}}, "8 GB", "1 GB", "--"},
      {"neither", Json::object(), "--", "--", "--"},
      {"emptyText", Json{{"flashSize_str", ""}, {"flashSize", 8}}, "--", "--", "--"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QList<DetailRow> rows = mainCardRows(c.entry);
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rowValue(rows, "flashSize"), QString::fromUtf8(c.flash));
    EXPECT_EQ(rowValue(rows, "ramSize"), QString::fromUtf8(c.ram));
    EXPECT_EQ(rowValue(rows, "maxFileSize"), QString::fromUtf8(c.maxFile));
  }
  const QList<DetailRow> rows =
      mainCardRows(Json{{"MACAddress", "00:11"}, {"deviceSN", "SN1"}, {"codePage", 850}});
  EXPECT_EQ(rowValue(rows, "DEF_LANG_DEVICE_NAME"), "--");
  EXPECT_EQ(rowValue(rows, "macAddress"), "00:11");
  EXPECT_EQ(rowValue(rows, "DEF_LANG_DEVICE_SERIAL_NUMBER"), "SN1");
  EXPECT_EQ(rowValue(rows, "codePage"), "850");
}

TEST(DetailRows, SecondCardFieldsOfTheCalibrationFigures) {
  struct Case {
    const char *name;
    Json entry;
    std::map<QString, QString> expected;
  };
  // The parts go to rows by position: "7,8,9" fills AC, BC and LD, and "1,2" fills Gv and Mv but
  // leaves L at "--". A lone "40" gives "40%~--%", while an absent leveledge gives a plain "--".
  const Case cases[] = {
      {"bothEdges", Json{{"leveledge", "40,60"}}, {{"DL", "40%~60%"}}},
      {"oneEdge", Json{{"leveledge", "40"}}, {{"DL", "40%~--%"}}},
      {"noEdge", Json::object(), {{"DL", "--"}, {"LH", "--"}, {"TR", "--"}, {"AC", "--"}}},
      {"reference", Json{{"referenceAD", "1,2"}}, {{"Gv", "1"}, {"Mv", "2"}, {"L", "--"}}},
      {"leadingBlank", Json{{"LHGH", " 5,6"}}, {{"LH", " 5"}, {"GH", "6"}}},
      {"printValues",
       Json{{"printValue", "7,8,9"}, {"adjustpara", "3,4"}},
       {{"AC", "7"}, {"BC", "8"}, {"LD", "9"}, {"TR", "3"}, {"TG", "4"}}},
      {"versions",
       Json{{"appQvVersion", "1.7.0.25"}, {"UIVersion", "2"}, {"trevaVersion", "T1"}, {"printNumber", 12}},
       {{"DEF_LANG_QV_APP_VERSION", "1.7.0.25"},
        {"uiVersion", "2"},
        {"DEF_LANG_TREVA_VERSION", "T1"},
        {"printerNumber", "12"},
        {"mediaType", "--"}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The script version is an argument and not part of the entry, so it must appear in every case
    // alike.
    const QList<DetailRow> rows = secondCardRows(c.entry, QStringLiteral("1.6.0"));
    ASSERT_EQ(rows.size(), 23);
    for (const auto &[label, value] : c.expected) {
      EXPECT_EQ(rowValue(rows, label), value) << label.toStdString();
    }
    EXPECT_EQ(rowValue(rows, "qvScriptVersion"), "1.6.0");
  }
  EXPECT_EQ(rowValue(secondCardRows(Json::object(), QString()), "qvScriptVersion"), "--");
}

TEST(DetailRows, ErrorTextsFromTheFirstMatchingRow) {
  // Each \\n here is a backslash followed by the letter n, not a line break, and is expected back
  // as one blank. Two rows carry id 1001 to show that the later one is ignored.
  const QList<Json> table{
      Json{{"id", 1001},
           {"home_en", "Print head\\nopen"},
           {"home_zh", "打印头\\n打开"},
           {"info_en", "Close it"}},
      Json{{"id", 1001}, {"home_en", "Second row"}},
      Json{{"id", 1002}, {"home_en", "Paper out"}, {"info_zh", "装纸"}},
  };
  ErrorTexts texts = errorTextsOf(1001, table, QStringLiteral("home_en"), QStringLiteral("info_en"));
  EXPECT_EQ(texts.name, "Print head open");
  EXPECT_EQ(texts.description, "Close it");
  texts = errorTextsOf(1001, table, QStringLiteral("home_zh"), QStringLiteral("info_zh"));
  EXPECT_EQ(texts.name, "打印头 打开");
  EXPECT_EQ(texts.description, "Close it");  // no Chinese description: the English one
  // Row 1002 has no home_es, so the name falls back to home_en.
  texts = errorTextsOf(1002, table, QStringLiteral("home_es"), QStringLiteral("info_zh"));
  EXPECT_EQ(texts.name, "Paper out");
  EXPECT_EQ(texts.description, "装纸");
  texts = errorTextsOf(7, table, QStringLiteral("home_en"), QStringLiteral("info_en"));
  EXPECT_TRUE(texts.name.isEmpty());
  EXPECT_TRUE(texts.description.isEmpty());
}

TEST(DetailRows, StateCodeAndResolution) {
  auto name = [](int status) { return QStringLiteral("state%1").arg(status); };
  EXPECT_EQ(statusTextOf(Json{{"currentStatus", "Ready"}, {"status", 3}}, name), "Ready");
  EXPECT_EQ(statusTextOf(Json{{"currentStatus", ""}, {"status", 3}}, name), "state3");
  // With neither field the text is empty; a missing status is not taken as 0, which would give
  // "state0".
  EXPECT_EQ(statusTextOf(Json::object(), name), "");
  EXPECT_EQ(errorCodeOf(Json{{"errorCode", 1001}}), 1001);
  EXPECT_EQ(errorCodeOf(Json{{"errorCode", "1002"}}), 1002);
  EXPECT_EQ(errorCodeOf(Json{{"errorCode", "x"}}), 0);
  EXPECT_EQ(errorCodeOf(Json::object()), 0);
  EXPECT_EQ(resolutionText(0), "203 dpi");
  EXPECT_EQ(resolutionText(1), "300 dpi");
  EXPECT_EQ(resolutionText(2), "600 dpi");
  EXPECT_EQ(resolutionText(7), "600 dpi");
}

}  // namespace detail_rows_test
