// The pure sizing rules of linear barcodes: box widths at whole modules, the snap, bars
// and their offset, heights, the text-size and font-family rules.
#include "mobile_label_editor/codes/mobile_barcode_size_policy.h"
#include "mobile_label_editor/codes/barcode_hrt_layout_policy.h"
#include "mobile_label_editor/codes/barcode_hrt_offset.h"
#include "mobile_label_editor/codes/mobile_barcode_font_policy.h"
#include "mobile_label_editor/codes/mobile_barcode_geometry.h"
#include "mobile_label_editor/codes/mobile_barcode_hrt_font_policy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
using Size = MobileBarcodeSizePolicy;
// NaN compares false with everything, so a plain minimum or maximum may let it through, depending
// on argument order. The cases using it pin the value that each rule falls back to.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// The least length in millimetres, about 0.3514, that widths fall back to when the input is too
// small or not finite. The 52.0 / 37.0 in the heights test is four times this value.
constexpr double kLeast = 13.0 / 37.0;
}  // namespace

// The multiplier is the requested width divided by the unit width, rounded and then held within 1
// to 30. Here a unit is about 6.689 mm, so 2.5 units round up to 3 and 2.49 units round down to 2.
TEST(MobileBarcodeSizePolicy, SnapPicksTheNearestWholeMultiplierWithinOneToThirty) {
  const double unit = 79 * 25.4 / 300;  // CODE128 "12345678" at 300 dpi
  const struct {
    // Requested width in unit widths. The 1e300 entry is far beyond what an int can hold, yet has
    // to end at 30 like the milder 31.
    double units;
    int multiplier;
  } cases[] = {{2.5, 3}, {2.49, 2}, {0.4, 1}, {-4, 1}, {31, 30}, {1e300, 30}, {3, 3}};
  for (const auto &c : cases) {
    const MobileBarcodeSnappedWidth snapped = Size::snapWidthMm(0, c.units * unit, unit);
    ASSERT_TRUE(snapped.multiplier.has_value()) << c.units;
    EXPECT_EQ(*snapped.multiplier, c.multiplier) << c.units;
    EXPECT_DOUBLE_EQ(snapped.widthMm, c.multiplier * unit) << c.units;
  }
  // Text wider than the bars widens the box, not the multiplier.
  const MobileBarcodeSnappedWidth wide = Size::snapWidthMm(30, 2 * unit, unit);
  // The request of 2 units is about 13.38 mm. The 30 mm minimum raises the box only, so the
  // multiplier still describes the bars.
  EXPECT_EQ(wide.multiplier, 2);
  EXPECT_DOUBLE_EQ(wide.widthMm, 30);
  // Without a unit width the request stands (at least the text and the least length).
  const struct {
    double requested;
    double minimum;
    double width;
  } loose[] = {{12, 0, 12}, {12, 15, 15}, {kNaN, 0, kLeast}, {kInf, 0, kLeast}, {0.1, kNaN, kLeast}};
  for (const auto &l : loose) {
    // The minimum is passed before the requested width, the reverse of the field order in the
    // table. A unit width of 0 leaves the multiplier empty, and NaN or infinity on either side is
    // dropped instead of spreading into the width.
    const MobileBarcodeSnappedWidth snapped = Size::snapWidthMm(l.minimum, l.requested, 0);
    EXPECT_FALSE(snapped.multiplier.has_value()) << l.requested;
    EXPECT_DOUBLE_EQ(snapped.widthMm, l.width) << l.requested;
  }
}

TEST(MobileBarcodeSizePolicy, ComponentBarsAndOffset) {
  const double unit = 79 * 25.4 / 300;
  // Multiplier 3 times 79 modules at 300 dpi: 3 * 79 * 25.4 / 300 = 20.066 mm.
  EXPECT_NEAR(Size::componentWidthMm(3, 0, unit), 20.066, 1e-9);
  EXPECT_DOUBLE_EQ(Size::componentWidthMm(40, 0, 1), 30);  // clamped multiplier
  EXPECT_DOUBLE_EQ(Size::componentWidthMm(0, 0, 1), 1);
  // The fourth argument is the width used when the unit width is unusable. If that is not a number
  // either, the least length remains.
  EXPECT_DOUBLE_EQ(Size::componentWidthMm(3, 0, kNaN, 7), 7);
  EXPECT_DOUBLE_EQ(Size::componentWidthMm(3, 0, 0, kNaN), kLeast);
  // 1 * 0.01 mm is below the least length, so the floor applies to a valid product too.
  EXPECT_DOUBLE_EQ(Size::componentWidthMm(1, 0, 0.01), kLeast);
  EXPECT_DOUBLE_EQ(Size::minimumWidthMm(12, 5), 12);
  EXPECT_DOUBLE_EQ(Size::minimumWidthMm(2, 5), 5);

  // Text 30 mm wide over bars of 2 × 5 mm: the bars sit 10 mm in from each side.
  const double box = Size::componentWidthMm(2, 30, 5);
  EXPECT_DOUBLE_EQ(Size::barsWidthMm(2, box, 5), 10);
  // Half of what the bars leave free: (30 - 10) / 2 = 10.
  EXPECT_DOUBLE_EQ(Size::barsOffsetXMm(10, box), 10);
  EXPECT_DOUBLE_EQ(Size::barsWidthMm(2, box, 0), 30);       // no unit: the whole box
  EXPECT_DOUBLE_EQ(Size::barsWidthMm(2, kNaN, 5), kLeast);  // no box: the least length
  // Bars wider than their box start at its edge; centring them would give -1.
  EXPECT_EQ(Size::barsOffsetXMm(12, 10), 0);
  EXPECT_EQ(Size::barsOffsetXMm(kNaN, 10), 0);
}

TEST(MobileBarcodeSizePolicy, HeightsMakeRoomForTheTextLineAndItsDistance) {
  // With text the height is 1.4 times the text height plus 52 / 37 plus the distance: 2.2486 * 1.4
  // + 1.4054 = 4.5535. Without text the least length is enough.
  EXPECT_NEAR(Size::minimumHeightMm(true, true, 2.2486, 0), 4.5535, 1e-4);
  EXPECT_NEAR(Size::minimumHeightMm(false, true, 2.2486, 0), 0.3514, 5e-5);
  EXPECT_NEAR(Size::minimumHeightMm(true, true, 2.2486, 1), 5.5535, 1e-4);
  EXPECT_NEAR(Size::minimumHeightMm(true, false, 2.2486, 1), 4.5535, 1e-4);  // no distance kept
  // A NaN text height and a negative distance both count as 0, which leaves just the fixed part.
  EXPECT_DOUBLE_EQ(Size::minimumHeightMm(true, true, kNaN, -2), 52.0 / 37.0);
  EXPECT_DOUBLE_EQ(Size::insertionHeightMm(false, true, 2, 1), 3);
  // A new barcode follows the same pattern with 3 mm as its fixed part: 2.8 + 3 + 1 = 6.8.
  EXPECT_DOUBLE_EQ(Size::insertionHeightMm(true, true, 2, 1), 2 * 1.4 + 3 + 1);
  EXPECT_DOUBLE_EQ(Size::insertionHeightMm(true, false, -1, 1), 3);

  // A negative distance counts as 0 before the difference is taken, so going from -1 to 2 adds 2
  // and not 3.
  EXPECT_DOUBLE_EQ(BarcodeHrtOffset::heightDeltaMm(-1, 2), 2);
  EXPECT_DOUBLE_EQ(BarcodeHrtOffset::heightDeltaMm(3, 1), -2);
}

// Lower case, hyphens, spaces and the CODEBAR spelling must be recognised by both rules. In this
// table the types with a fixed text layout also support the offset, while the two matrix codes
// have neither.
TEST(MobileBarcodeSizePolicy, TypeNamesOfTheTextRules) {
  const struct {
    const char *type;
    bool offset;
    bool fixedText;
  } cases[] = {{"CODE128", true, false},    {"code-39", true, false}, {"Interleaved 2of5", true, false},
               {"CODEBAR", true, false},    {"ITF14", true, false},   {"EAN-13", true, true},
               {"upc a", true, true},       {"ISBN", true, true},     {"QR", false, false},
               {"DATAMATRIX", false, false}};
  for (const auto &c : cases) {
    EXPECT_EQ(BarcodeHrtOffset::supports(QString::fromUtf8(c.type)), c.offset) << c.type;
    EXPECT_EQ(BarcodeHrtLayoutPolicy::usesFixedTextLayout(QString::fromUtf8(c.type)), c.fixedText) << c.type;
  }
}

TEST(MobileBarcodeHrtFontPolicy, LogicalSizesMetricsAndTheAdaptiveDefault) {
  const struct {
    // Label height in millimetres against text size in logical units, of which about 7.115 make a
    // millimetre. A 5 mm label gets text of 1.4 mm, or 9.96 units; zero, negative and NaN heights
    // give the smallest size, 1.
    double labelHeight;
    double logical;
  } defaults[] = {{75, 16}, {5, 1.4 * 185 / 26}, {3.2, 1.067307692}, {0, 1}, {kNaN, 1}, {-5, 1}};
  for (const auto &d : defaults) {
    EXPECT_NEAR(MobileBarcodeHrtFontPolicy::adaptiveDefaultLogicalSize(d.labelHeight), d.logical, 1e-6)
        << d.labelHeight;
  }
  EXPECT_NEAR(MobileBarcodeHrtFontPolicy::adaptiveDefaultLogicalSize(5), 9.96, 0.005);
  EXPECT_NEAR(16 / MobileBarcodeHrtFontPolicy::kLogicalUnitsPerMm, 2.2486, 5e-5);
  EXPECT_EQ(MobileBarcodeHrtFontPolicy::normalizeLogicalSize(kNaN), 1);
  EXPECT_EQ(MobileBarcodeHrtFontPolicy::normalizeLogicalSize(0.2), 1);
  // Logical sizes are kept within 1 to 300.
  EXPECT_EQ(MobileBarcodeHrtFontPolicy::normalizeLogicalSize(400), 300);

  const MobileBarcodeHrtMetrics atPrinter = MobileBarcodeHrtFontPolicy::metrics(300, 16);
  EXPECT_NEAR(atPrinter.heightMm, 2.2486, 5e-5);
  EXPECT_NEAR(atPrinter.dots, 2.2486486 * 300 / 25.4, 1e-4);
  // A resolution of 0 is replaced by 203 dpi, giving about 17.97 dots where 300 dpi gives 26.56.
  EXPECT_NEAR(MobileBarcodeHrtFontPolicy::metrics(0, 16).dots, 2.2486486 * 203 / 25.4, 1e-4);
}

TEST(MobileBarcodeFontPolicy, MenuAndCanonicalNames) {
  // Names are compared trimmed and without regard to case, and the first spelling met is kept: "
  // inter " folds into "Inter", the empty name is dropped, and the current family adds no second
  // "noto sans".
  const QStringList menu = MobileBarcodeFontPolicy::menuFamilies(
      {QStringLiteral("Inter"), QStringLiteral(" inter "), QString(), QStringLiteral("noto sans")},
      QStringLiteral("NOTO SANS"));
  EXPECT_EQ(menu,
            (QStringList{QStringLiteral("系统字体"), QStringLiteral("Inter"), QStringLiteral("noto sans")}));
  EXPECT_EQ(MobileBarcodeFontPolicy::selectedIndex(QStringLiteral(" NOTO sans"), menu), 2);
  // An unknown family selects entry 0, the system font that heads the menu.
  EXPECT_EQ(MobileBarcodeFontPolicy::selectedIndex(QStringLiteral("Unknown"), menu), 0);
  // A current family not available is listed last, as written.
  EXPECT_EQ(MobileBarcodeFontPolicy::menuFamilies({QStringLiteral("Inter")}, QStringLiteral(" Mono ")).last(),
            QStringLiteral("Mono"));
  const QStringList &known = MobileBarcodeFontPolicy::knownFamilies();
  EXPECT_EQ(known.size(), 13);
  EXPECT_EQ(MobileBarcodeFontPolicy::canonicalFamily(QStringLiteral("  "), known),
            QStringLiteral("系统字体"));
  // A recognised name takes its canonical spelling whatever case it is written in; an unrecognised
  // one is only trimmed, and a blank one becomes the system font.
  EXPECT_EQ(MobileBarcodeFontPolicy::canonicalFamily(QStringLiteral("NOTO SERIF-bold"), known),
            QStringLiteral("noto serif-Bold"));
  EXPECT_EQ(MobileBarcodeFontPolicy::canonicalFamily(QStringLiteral(" Other "), known),
            QStringLiteral("Other"));
}

TEST(MobileBarcodeGeometryWidth, ModulesTimesDotsAtTheResolution) {
  EXPECT_NEAR(mobile_barcode_geometry::mobileBarcodeWidthMm(300, 3, 79), 20.066, 1e-9);
  // The multiplier 31 is held at 30, the same limit as in the size policy.
  EXPECT_NEAR(mobile_barcode_geometry::mobileBarcodeWidthMm(203, 31, 10), 10 * 30 * 25.4 / 203, 1e-9);
  // Unusable input gives a width of 0 here, not the least length that the size policy returns.
  EXPECT_EQ(mobile_barcode_geometry::mobileBarcodeWidthMm(0, 3, 79), 0);
  EXPECT_EQ(mobile_barcode_geometry::mobileBarcodeWidthMm(300, 3, kNaN), 0);
  EXPECT_EQ(mobile_barcode_geometry::mobileBarcodeWidthMm(300, 3, -1), 0);
}
