/*
 * Checks two pure conversions with tables of input and expected output. One turns a status code
 * into two text keys, one per table, and the other turns an upload progress line into a fraction,
 * a display text and a flag for the finished last step. The rows are independent, and a trace of
 * the input names the one that failed.
 */
#include "transport/printer_status_texts.h"
#include "transport/upgrade_progress.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct StatusRow {
  int code;
  const char *usb;
  const char *statusPort;
};

// Codes 1 to 5 differ between the tables: 4 is "printing" in the first and "error" in the second.
// Unlisted codes such as 9 or -1 give "error" in the first table but an empty key in the second,
// while 8 and 3003 are empty in both.
TEST(PrinterStatusTexts, BothTablesByCode) {
  const std::vector<StatusRow> rows = {
      {0, "ready", "ready"},
      {1, "error", "printing"},
      {2, "error", "pause"},
      {3, "error", "deleting"},
      {4, "printing", "error"},
      {5, "deleting", "printerInit"},
      {6, "upgrading", "upgrading"},
      {7, "sleeping", "sleeping"},
      {8, "", ""},
      {13, "DEF_ERR_RFID_WRITE_FAILED", ""},
      {109, "DEF_ERR_RFID_WRITE_FAILED", ""},
      {23, "DEF_LANG_CALIBRATING", ""},
      {24, "DEF_LANG_CALIBRATING", ""},
      {82, "DEF_ERR_MOVEDETECT_FIND_RIBBON_FAILED", ""},
      {83, "mediaDetectionError", ""},
      {86, "DEF_ERR_CUTTING_FAILED", ""},
      {87, "headOpen", ""},
      {88, "pause", ""},
      {213, "ribbonOut", ""},
      {3003, "", ""},
      {-1, "error", ""},
      {9, "error", ""},
      {99999, "error", ""},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.code);
    EXPECT_EQ(printer_status::exportStatusKey(row.code), row.usb);
    EXPECT_EQ(printer_status::exportStatusExKey(row.code), row.statusPort);
  }
}

// The text drops the fraction of a percent: 57.5 gives the value 0.575 but "57%". The flag needs
// both 100 percent and equal step numbers, so "100,3/4" leaves it false.
struct ProgressRow {
  const char *line;
  bool parses;
  double value;
  const char *text;
  bool lastStepComplete;
};

TEST(UploadProgress, LinesOfTheStatusPort) {
  const std::vector<ProgressRow> rows = {
      {"42,3/5", true, 0.42, "3/5 - 42%", false},
      {"29,app.bin,2/4", true, 0.29, "2/4 - 29%", false},  // the file name between is dropped
      {"100,3/3", true, 1.0, "3/3 - 100%", true},
      {"100,fw.pkg,3/3", true, 1.0, "3/3 - 100%", true},
      {"100,3/4", true, 1.0, "3/4 - 100%", false},
      {"57.5,1/2", true, 0.575, "1/2 - 57%", false},
      {"42", false, 0, "", false},      // no comma
      {"42,a,b", false, 0, "", false},  // three parts, no step to fold them
      {"", false, 0, "", false},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.line);
    const auto parsed = parseUploadProgress(QString::fromUtf8(row.line));
    ASSERT_EQ(parsed.has_value(), row.parses);
    if (parsed) {
      EXPECT_DOUBLE_EQ(parsed->value, row.value);
      EXPECT_EQ(parsed->text, row.text);
      EXPECT_EQ(parsed->lastStepComplete, row.lastStepComplete);
    }
  }
}

TEST(UploadProgress, ABadPercentageIsAParseError) {
  QString error;
  EXPECT_FALSE(parseUploadProgress(QStringLiteral("abc,1/2"), &error));
  EXPECT_FALSE(error.isEmpty());
  // Emptied so that the message of the first call cannot pass for one from the second.
  error.clear();
  EXPECT_FALSE(parseUploadProgress(QStringLiteral("42"), &error));
  EXPECT_TRUE(error.isEmpty());  // not a progress line at all
}

}  // namespace
