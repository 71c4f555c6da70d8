/*
 * Checks how a shape derives the data and settings of its codes, and how its options travel
 * through JSON. Text passes through links first and the character template second, while the
 * symbology's normalised name decides which width, guard bar and add-on fields apply. The advanced
 * options are read in the order they are written, with defaults for missing keys and an exception
 * for a number or flag of the wrong kind. The anchor option is read leniently and does not throw
 * for a wrong kind.
 */
#include "mobile_label_editor/codes/mobile_barcode_type_name.h"
#include "mobile_label_editor/mobile_json_read.h"
#include "mobile_label_editor/mobile_shape.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {
using Json = nlohmann::ordered_json;

// The type is passed on as spelled, so tests can also give names such as "code-39" that still need
// normalising.
MobileShape barcode(const char *type) {
  return MobileShape(MobileShapeType::barcode, 0, 0, 30, 10, {.barcodeType = QString::fromLatin1(type)});
}
}  // namespace

TEST(MobileShapeData, LinksReplaceTheGivenTextButNotTheStoredCodeData) {
  MobileShape shape = barcode("CODE128");
  shape.enableCharTemplate = true;
  shape.charTemplate = QStringLiteral("[*]");
  // The template's * stands for the data, so "typed" becomes "[typed]".
  EXPECT_EQ(shape.processedDataAt(QStringLiteral("typed"), 0), QStringLiteral("[typed]"));

  shape.dataLinkers = {std::make_shared<MobileConstLinker>(QStringLiteral("A")),
                       std::make_shared<MobileConstLinker>(QStringLiteral("B"))};
  // The links' values are joined in list order and take the place of "typed" before the template
  // is applied. Constant links give the same text at index 3 as at any other.
  EXPECT_EQ(shape.processedDataAt(QStringLiteral("typed"), 3), QStringLiteral("[AB]"));
  // The display data is the links' text without the template's brackets.
  EXPECT_EQ(shape.linkerDisplayData(), QStringLiteral("AB"));
  // The code data ignores the links: the shape's default barcodeData and qrData are used, though
  // the template still wraps them.
  EXPECT_EQ(shape.effectiveBarcodeData(), QStringLiteral("[12345678]"));
  EXPECT_EQ(shape.effectiveQrData(), QStringLiteral("[1234567890]"));

  shape.dataLinkers.clear();
  shape.textContent = QStringLiteral("stored");
  // With no links left, the display data falls back to the stored text, whatever the index.
  EXPECT_EQ(shape.linkerDisplayDataAt(5), QStringLiteral("stored"));
}

TEST(MobileShapeCodes, ModuleWidthGuardBarsAndAddOnPerSymbology) {
  struct Case {
    const char *type;
    int xDimension;
    double guardBarHeight;
    int addOn;
  };
  // The widths set below all differ, so a result names the field it came from: 14 for both ITF
  // spellings, and 9, the general multiplier, for CODABAR, EAN and UPC A, which have no width
  // field of their own here. A type without guard bars or add-on answers 5 and 0.
  const Case cases[] = {
      {"CODE128", 11, 5, 0},         {"code-39", 12, 5, 0}, {"CODE93", 13, 5, 0},   {"ITF", 14, 5, 0},
      {"INTERLEAVED2OF5", 14, 5, 0}, {"ITF14", 15, 5, 0},   {"MATRIX25", 16, 5, 0}, {"ISBN", 17, 7.5, 5},
      {"CODABAR", 9, 5, 0},          {"EAN13", 9, 6.5, 2},  {"EAN8", 9, 5.5, 0},    {"UPC A", 9, 4, 5},
  };
  for (const auto &c : cases) {
    MobileShape shape = barcode(c.type);
    shape.multiplier = 9;
    shape.code128Size = 11;
    shape.code39Size = 12;
    shape.code93Size = 13;
    shape.itfSize = 14;
    shape.itf14Size = 15;
    shape.matrix25Size = 16;
    shape.isbnSize = 17;
    shape.isbnGuardBarHeight = 7.5;
    shape.isbnAddDigitSupplement = 5;
    shape.ean13GuardBarHeight = 6.5;
    shape.ean13AddDigitSupplement = 2;
    shape.ean8GuardBarHeight = 5.5;
    shape.upcaGuardBarHeight = 4;
    shape.upcaAddDigitSupplement = 5;
    EXPECT_EQ(shape.effectiveBarcodeXDimension(), c.xDimension) << c.type;
    EXPECT_EQ(shape.effectiveEanUpcGuardBarHeight(), c.guardBarHeight) << c.type;
    EXPECT_EQ(shape.effectiveEanUpcAddDigitSupplement(), c.addOn) << c.type;
  }
}

TEST(MobileShapeCodes, SymbologyNamesAreNormalised) {
  using mobile_barcode_type_name::normalizeMobileBarcodeType;
  EXPECT_EQ(normalizeMobileBarcodeType(QStringLiteral("Code-128")), QStringLiteral("CODE128"));
  // Beyond dropping hyphens and spaces and raising the case, this spelling is mapped to another
  // name.
  EXPECT_EQ(normalizeMobileBarcodeType(QStringLiteral("codebar")), QStringLiteral("CODABAR"));
  EXPECT_EQ(normalizeMobileBarcodeType(QStringLiteral("upc a")), QStringLiteral("UPCA"));
  EXPECT_EQ(normalizeMobileBarcodeType(QString()), QString());
  EXPECT_EQ(barcode("ean-13").normalizedBarcodeType(), QStringLiteral("EAN13"));
}

TEST(MobileShapeOptionsJson, WrittenInOrderAndReadBack) {
  MobileShape source = barcode("CODE128");
  source.filterMode = 4;
  source.filterCustomChars = QStringLiteral("ab");
  source.keepRightEnabled = true;
  source.keepRightCount = 3;
  source.padChars = QStringLiteral("0");
  source.maxTruncateSide = 1;
  const Json written = source.advancedDataOptionsToJson();
  // Options left at their defaults are written too, and ordered_json keeps the order of insertion,
  // so the text fixes both the set of keys and their order.
  EXPECT_EQ(
      written.dump(),
      R"({"filterMode":4,"filterCustomChars":"ab","trimLeftSpaces":false,"trimRightSpaces":false,)"
      R"("discardLeftEnabled":false,"discardLeftCount":0,"discardRightEnabled":false,"discardRightCount":0,)"
      R"("keepLeftEnabled":false,"keepLeftCount":0,"keepRightEnabled":true,"keepRightCount":3,)"
      R"("minCharCountEnabled":false,"minCharCount":0,"padDirection":0,"padChars":"0",)"
      R"("maxCharCountEnabled":false,"maxCharCount":0,"maxTruncateSide":1})");

  MobileShape copy = barcode("CODE128");
  copy.readAdvancedDataOptionsFromJson(written);
  EXPECT_EQ(copy.advancedDataOptionsToJson(), written);

  // The direct copy has to carry the same options as the trip through JSON; an option added to the
  // writer belongs in the reader and in this copy as well.
  MobileShape copied = barcode("CODE128");
  copied.copyAdvancedDataOptionsFrom(source);
  EXPECT_EQ(copied.advancedDataOptionsToJson(), written);
}

TEST(MobileShapeOptionsJson, MissingValuesTakeDefaultsAndOtherValuesTheirTextForm) {
  MobileShape shape = barcode("CODE128");
  shape.keepLeftEnabled = true;
  shape.keepLeftCount = 4;
  // Reading replaces all the options instead of merging: the absent keepLeft keys reset true and 4
  // to false and 0. Text options are tolerant, so the number 5 becomes "5" and null becomes empty.
  shape.readAdvancedDataOptionsFromJson(Json::parse(R"({"padChars":5,"filterCustomChars":null})"));
  EXPECT_EQ(shape.padChars, QStringLiteral("5"));
  EXPECT_EQ(shape.filterCustomChars, QString());
  EXPECT_FALSE(shape.keepLeftEnabled);
  EXPECT_EQ(shape.keepLeftCount, 0);
}

TEST(MobileShapeOptionsJson, AValueOfTheWrongKindStopsTheReadAfterTheOptionsBeforeIt) {
  MobileShape shape = barcode("CODE128");
  shape.minCharCount = 9;
  const Json map =
      Json::parse(R"({"filterMode":2,"trimLeftSpaces":true,"discardLeftCount":"3","minCharCount":1})");
  // The read is not rolled back. filterMode and trimLeftSpaces come before the string "3" and are
  // already set; minCharCount comes after it and keeps 9 instead of taking 1.
  EXPECT_THROW(shape.readAdvancedDataOptionsFromJson(map), MobileJsonTypeError);
  EXPECT_EQ(shape.filterMode, 2);
  EXPECT_TRUE(shape.trimLeftSpaces);
  EXPECT_EQ(shape.minCharCount, 9);

  // A real where an integer belongs, and an integer beyond 32 bits, are other kinds.
  EXPECT_THROW(shape.readAdvancedDataOptionsFromJson(Json::parse(R"({"filterMode":2.0})")),
               MobileJsonTypeError);
  // 4294967296 is 2 to the power of 32; cut down to 32 bits it would pass as a valid 0.
  EXPECT_THROW(shape.readAdvancedDataOptionsFromJson(Json::parse(R"({"filterMode":4294967296})")),
               MobileJsonTypeError);
  EXPECT_THROW(shape.readAdvancedDataOptionsFromJson(Json::parse(R"({"trimLeftSpaces":1})")),
               MobileJsonTypeError);
}

TEST(MobileShapeOptionsJson, AnchorOptionIsTrueOnlyForTheValueTrue) {
  MobileShape shape = barcode("CODE128");
  shape.expandFromCenter = true;
  EXPECT_EQ(shape.anchorOptionsToJson().dump(), R"({"expandFromCenter":true})");
  // The text "true" is neither converted nor refused with an exception; it simply reads as false.
  shape.readAnchorOptionsFromJson(Json::parse(R"({"expandFromCenter":"true"})"));
  EXPECT_FALSE(shape.expandFromCenter);
  shape.readAnchorOptionsFromJson(Json::parse(R"({"expandFromCenter":true})"));
  EXPECT_TRUE(shape.expandFromCenter);
  // An absent key resets the option rather than leaving the earlier true in place.
  shape.readAnchorOptionsFromJson(Json::parse(R"({})"));
  EXPECT_FALSE(shape.expandFromCenter);

  MobileShape other = barcode("CODE128");
  other.expandFromCenter = true;
  shape.copyAnchorOptionsFrom(other);
  EXPECT_TRUE(shape.expandFromCenter);
}
