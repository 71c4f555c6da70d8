#include "label_editor/services/data_pipeline_service.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct PipelineRow {
  const char *what;
  QString input;
  std::function<void(DataPipelineConfig &)> configure;
  QString expected;
};

TEST(DataPipelineServiceTest, ProcessesInItsFixedOrder) {
  const std::vector<PipelineRow> rows = {
      {"digits", "A1-b2 3", [](auto &c) { c.filterMode = 1; }, "123"},
      {"letters", "A1-b2 3", [](auto &c) { c.filterMode = 2; }, "Ab"},
      {"letters and digits", "A1-b2 3", [](auto &c) { c.filterMode = 3; }, "A1b23"},
      {"unknown mode", "A1-b2 3", [](auto &c) { c.filterMode = 9; }, "A1-b2 3"},
      {"own characters", "1.5-2,0",
       [](auto &c) {
         c.filterMode = 4;
         c.filterCustomChars = "-.";
       },
       ".-"},
      {"own characters taken literally", "a]b\\c^d",
       [](auto &c) {
         c.filterMode = 4;
         c.filterCustomChars = "]\\^";
       },
       "]\\^"},
      {"own characters empty", "1.5-2,0", [](auto &c) { c.filterMode = 4; }, "1.5-2,0"},
      {"trim both", "  a b  ",
       [](auto &c) {
         c.trimLeftSpaces = true;
         c.trimRightSpaces = true;
       },
       "a b"},
      {"discard all", "abc",
       [](auto &c) {
         c.discardLeftEnabled = true;
         c.discardLeftCount = 3;
       },
       ""},
      {"keep all", "abc",
       [](auto &c) {
         c.keepLeftEnabled = true;
         c.keepLeftCount = 3;
       },
       "abc"},
      {"discard then keep", "abcd",
       [](auto &c) {
         c.discardLeftEnabled = true;
         c.discardLeftCount = 1;
         c.keepRightEnabled = true;
         c.keepRightCount = 2;
       },
       "cd"},
      {"discard right", "abcd",
       [](auto &c) {
         c.discardRightEnabled = true;
         c.discardRightCount = 1;
       },
       "abc"},
      {"count zero disables", "abcd",
       [](auto &c) {
         c.discardLeftEnabled = true;
         c.discardLeftCount = 0;
       },
       "abcd"},
      {"pad before", "abc",
       [](auto &c) {
         c.minCharCountEnabled = true;
         c.minCharCount = 6;
         c.padChars = "xy";
       },
       "xyxabc"},
      {"pad after", "abc",
       [](auto &c) {
         c.minCharCountEnabled = true;
         c.minCharCount = 6;
         c.padChars = "xy";
         c.padDirection = 1;
       },
       "abcxyx"},
      {"pad with blanks", "abc",
       [](auto &c) {
         c.minCharCountEnabled = true;
         c.minCharCount = 6;
       },
       "   abc"},
      {"pad then cut", "ab",
       [](auto &c) {
         c.minCharCountEnabled = true;
         c.minCharCount = 5;
         c.maxCharCountEnabled = true;
         c.maxCharCount = 3;
       },
       "   "},
      {"cut keeping the end", "123456",
       [](auto &c) {
         c.maxCharCountEnabled = true;
         c.maxCharCount = 4;
         c.maxTruncateSide = 1;
       },
       "3456"},
      {"cut keeping the start", "123456",
       [](auto &c) {
         c.maxCharCountEnabled = true;
         c.maxCharCount = 4;
       },
       "1234"},
      {"padding of an empty text", "",
       [](auto &c) {
         c.minCharCountEnabled = true;
         c.minCharCount = 2;
         c.padChars = "0";
       },
       "00"},
      {"a character outside the BMP counts as two", QString::fromUtf8("😀ab"),
       [](auto &c) {
         c.keepRightEnabled = true;
         c.keepRightCount = 3;
       },
       QString::fromUtf8("😀ab").mid(1)},
  };
  for (const PipelineRow &row : rows) {
    SCOPED_TRACE(row.what);
    DataPipelineConfig config;
    row.configure(config);
    EXPECT_EQ(DataPipelineService::process(row.input, config), row.expected);
  }
}

TEST(DataPipelineServiceTest, TrimsExactlyTheScriptWhitespace) {
  DataPipelineConfig config;
  config.trimLeftSpaces = true;
  config.trimRightSpaces = true;
  const QString nel = QString(QChar(0x0085));
  const QString bom = QString(QChar(0xFEFF));
  EXPECT_EQ(DataPipelineService::process(nel + "a" + nel, config), nel + "a" + nel);
  EXPECT_EQ(DataPipelineService::process(bom + "a" + bom, config), "a");
  const QString spaces = QString(QChar(0x00A0)) + QChar(0x2003) + QChar(0x2028) + QChar(0x3000) +
                         QChar(0x000B) + QChar(0x000C) + QChar(0x1680) + QChar(0x202F);
  EXPECT_EQ(DataPipelineService::process(spaces + "x" + spaces, config), "x");
  EXPECT_FALSE(DataPipelineService::isScriptWhitespace(QChar(0x200B)));
}

TEST(DataPipelineServiceTest, CharacterTemplates) {
  const struct {
    QString text, charTemplate, expected;
  } rows[] = {
      {"1234", "??-??", "12-34"}, {"1", "??-??", "1-"}, {"xyz", "A*", "Axyz"},       {"", "?", ""},
      {"abc", "##", "##"},        {"abc", "", "abc"},   {"abcdef", "?*?", "abcdef"},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.charTemplate.toStdString());
    EXPECT_EQ(DataPipelineService::applyCharTemplate(row.text, row.charTemplate), row.expected);
  }
}

}  // namespace
