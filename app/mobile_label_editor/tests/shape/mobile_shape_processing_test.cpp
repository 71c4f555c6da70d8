#include "mobile_label_editor/mobile_shape.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
struct ProcessingCase {
  const char *name;
  std::function<void(MobileShape &)> setUp;
  QString input;
  QString expected;
};

MobileShape plainText() {
  return MobileShape(MobileShapeType::text, 0, 0, 10, 5);
}

const ProcessingCase kProcessingCases[] = {
    {"custom filter keeps only its characters, none of them special",
     [](MobileShape &s) {
       s.filterMode = 4;
       s.filterCustomChars = QStringLiteral("-.");
     },
     QStringLiteral("a-b.c"), QStringLiteral("-.")},
    {"custom filter with an empty set changes nothing", [](MobileShape &s) { s.filterMode = 4; },
     QStringLiteral("a-b.c"), QStringLiteral("a-b.c")},
    {"custom filter with regex-like characters",
     [](MobileShape &s) {
       s.filterMode = 4;
       s.filterCustomChars = QStringLiteral("]^\\");
     },
     QStringLiteral("a]b^c\\d[e"), QStringLiteral("]^\\")},
    {"digits only", [](MobileShape &s) { s.filterMode = 1; }, QStringLiteral("a1-B2 é"),
     QStringLiteral("12")},
    {"ASCII letters only", [](MobileShape &s) { s.filterMode = 2; }, QStringLiteral("a1-B2 é"),
     QStringLiteral("aB")},
    {"letters and digits", [](MobileShape &s) { s.filterMode = 3; }, QStringLiteral("a1-B2 é"),
     QStringLiteral("a1B2")},
    {"unknown filter mode changes nothing", [](MobileShape &s) { s.filterMode = 7; }, QStringLiteral("a1-"),
     QStringLiteral("a1-")},
    {"trim takes Unicode white space",
     [](MobileShape &s) {
       s.trimLeftSpaces = true;
       s.trimRightSpaces = true;
     },
     QStringLiteral("\u3000\t ab c \n"), QStringLiteral("ab c")},
    {"trim left only", [](MobileShape &s) { s.trimLeftSpaces = true; }, QStringLiteral("  ab  "),
     QStringLiteral("ab  ")},
    {"discard more than the length on the left empties",
     [](MobileShape &s) {
       s.discardLeftEnabled = true;
       s.discardLeftCount = 5;
     },
     QStringLiteral("abc"), QString()},
    {"discard right",
     [](MobileShape &s) {
       s.discardRightEnabled = true;
       s.discardRightCount = 2;
     },
     QStringLiteral("abcde"), QStringLiteral("abc")},
    {"discard switched off keeps the text", [](MobileShape &s) { s.discardLeftCount = 2; },
     QStringLiteral("abc"), QStringLiteral("abc")},
    {"keep more than the length on the left keeps all",
     [](MobileShape &s) {
       s.keepLeftEnabled = true;
       s.keepLeftCount = 5;
     },
     QStringLiteral("abc"), QStringLiteral("abc")},
    {"keep right",
     [](MobileShape &s) {
       s.keepRightEnabled = true;
       s.keepRightCount = 2;
     },
     QStringLiteral("abcde"), QStringLiteral("de")},
    {"negative counts do nothing",
     [](MobileShape &s) {
       s.discardLeftEnabled = true;
       s.discardLeftCount = -3;
       s.keepLeftEnabled = true;
       s.keepLeftCount = -1;
     },
     QStringLiteral("abc"), QStringLiteral("abc")},
    {"pad at the start cycling the pad characters",
     [](MobileShape &s) {
       s.minCharCountEnabled = true;
       s.minCharCount = 5;
       s.padChars = QStringLiteral("xy");
     },
     QStringLiteral("ab"), QStringLiteral("xyxab")},
    {"pad at the end",
     [](MobileShape &s) {
       s.minCharCountEnabled = true;
       s.minCharCount = 5;
       s.padChars = QStringLiteral("xy");
       s.padDirection = 1;
     },
     QStringLiteral("ab"), QStringLiteral("abxyx")},
    {"pad to 6 with spaces, then cut to 4",
     [](MobileShape &s) {
       s.minCharCountEnabled = true;
       s.minCharCount = 6;
       s.maxCharCountEnabled = true;
       s.maxCharCount = 4;
     },
     QStringLiteral("ab"), QStringLiteral("    ")},
    {"maximum keeps the last characters",
     [](MobileShape &s) {
       s.maxCharCountEnabled = true;
       s.maxCharCount = 3;
       s.maxTruncateSide = 1;
     },
     QStringLiteral("abcdef"), QStringLiteral("def")},
    {"stages run filter, truncate, count",
     [](MobileShape &s) {
       s.filterMode = 1;
       s.discardLeftEnabled = true;
       s.discardLeftCount = 1;
       s.minCharCountEnabled = true;
       s.minCharCount = 4;
       s.padChars = QStringLiteral("0");
     },
     QStringLiteral("a1b2c3"), QStringLiteral("0023")},
    {"template ?? takes one character each",
     [](MobileShape &s) {
       s.enableCharTemplate = true;
       s.charTemplate = QStringLiteral("??-??");
     },
     QStringLiteral("1234"), QStringLiteral("12-34")},
    {"template drops what it does not consume",
     [](MobileShape &s) {
       s.enableCharTemplate = true;
       s.charTemplate = QStringLiteral("??-??");
     },
     QStringLiteral("12345"), QStringLiteral("12-34")},
    {"template with too little data",
     [](MobileShape &s) {
       s.enableCharTemplate = true;
       s.charTemplate = QStringLiteral("??-??");
     },
     QStringLiteral("12"), QStringLiteral("12-")},
    {"template * takes the rest",
     [](MobileShape &s) {
       s.enableCharTemplate = true;
       s.charTemplate = QStringLiteral("No.*");
     },
     QStringLiteral("77"), QStringLiteral("No.77")},
    {"template * on an empty text",
     [](MobileShape &s) {
       s.enableCharTemplate = true;
       s.charTemplate = QStringLiteral("No.*");
     },
     QString(), QStringLiteral("No.")},
    {"template without ? or * is itself",
     [](MobileShape &s) {
       s.enableCharTemplate = true;
       s.charTemplate = QStringLiteral("ABC");
     },
     QStringLiteral("123"), QStringLiteral("ABC")},
    {"template switched off", [](MobileShape &s) { s.charTemplate = QStringLiteral("??-??"); },
     QStringLiteral("1234"), QStringLiteral("1234")},
};

class MobileShapeProcessing : public testing::TestWithParam<ProcessingCase> {};
}  // namespace

TEST_P(MobileShapeProcessing, DisplayDataOfTheOptions) {
  MobileShape shape = plainText();
  GetParam().setUp(shape);
  EXPECT_EQ(shape.displayCharTemplateDataFor(GetParam().input), GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Table, MobileShapeProcessing, testing::ValuesIn(kProcessingCases));

TEST(MobileShapeProcessingStages, ApplyDataProcessingLeavesTheTemplateOut) {
  MobileShape shape = plainText();
  shape.enableCharTemplate = true;
  shape.charTemplate = QStringLiteral("?-?");
  shape.keepLeftEnabled = true;
  shape.keepLeftCount = 2;
  EXPECT_EQ(shape.applyDataProcessing(QStringLiteral("1234")), QStringLiteral("12"));
  EXPECT_EQ(shape.displayCharTemplateDataFor(QStringLiteral("1234")), QStringLiteral("1-2"));
}
