/*
 * Feeds hand-built snapshots to applyContentSnapshot and checks what the shapes, the label fields
 * and the barcode resolution hold afterwards. Most tests walk a table of rows and give each row a
 * new controller, so the state left by one row cannot reach the next. The entries come from
 * withShapes, which stamps schema version 3, so a test of the older-version migrations has to
 * overwrite that number. Some tests also write a snapshot back to check the written form. The last
 * test calls the single-value readers directly, without a controller.
 */
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_snapshot_fixture.h"

#include "mobile_label_editor/mobile_json_read.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {
using Json = nlohmann::ordered_json;

class MobileSnapshotEdgeCases : public MobileSnapshotFixture {};

// One barcode entry with a key set; the shape that comes back.
struct ShapeKeyCase {
  // Goes into SCOPED_TRACE, so a failed check inside the shared loop names its row.
  const char *name;
  Json entry;
  // Gets the one shape the entry became. The rows pass lambdas taking auto &, which binds to const
  // MobileShape here, so a check cannot alter the shape.
  std::function<void(const MobileShape &)> expect;
};

// The key may belong to another kind: rows below put tableRows, qrSize or cropRect on a barcode
// and still expect the value to be read, so these keys are read whatever the kind is.
Json barcodeEntryWith(const char *key, Json value) {
  Json entry = {{"type", 3}};
  entry[key] = std::move(value);
  return entry;
}
}  // namespace

TEST_F(MobileSnapshotEdgeCases, AnEntryWithOnlyItsKindTakesTheReadDefaults) {
  controller.document().applyContentSnapshot(withShapes({Json{{"type", 3}}}));
  // ASSERT rather than EXPECT, because the next line indexes element 0 and must not run on an
  // empty list.
  ASSERT_EQ(controller.document().shapes().size(), 1u);
  const MobileShape &s = *controller.document().shapes()[0];
  EXPECT_EQ(s.type, MobileShapeType::barcode);
  EXPECT_EQ(s.barcodeType, QStringLiteral("CODE128"));
  EXPECT_EQ(s.barcodeData, QStringLiteral("12345678"));
  // The box is read as 0 wide, then widened to its bars (79 modules of 3 dots at 300 dpi)
  // with its left edge kept.
  EXPECT_DOUBLE_EQ(s.width, 79 * 3 * 25.4 / 300);
  // x is the middle of the box: 237 dots at 300 dpi are 20.066 mm, so a left edge kept at 0 puts x
  // at 10.033.
  EXPECT_DOUBLE_EQ(s.x, s.width / 2);
  EXPECT_EQ(s.y, 0.0);
  EXPECT_EQ(s.height, 0.0);
  EXPECT_EQ(s.multiplier, 3);
  // The reader's defaults, not the record's.
  EXPECT_EQ(s.barcodeFontSize, 2.2);
  // The keys below were absent from the entry too, so each line pins one default that saved labels
  // without the key depend on.
  EXPECT_FALSE(s.dataMatrixSquareOnly);
  EXPECT_FALSE(s.qrVersionNumber.has_value());
  EXPECT_TRUE(s.isVisible);
  EXPECT_FALSE(s.locked);
}

TEST_F(MobileSnapshotEdgeCases, EntriesWithoutAValidKindAreSkippedAndTheirNeighboursRead) {
  // Two of the seven entries are good. A kind must be a JSON integer that names a shape kind: 10
  // and -1 are outside the range, while "3" and 3.0 have a fitting value in the wrong JSON type. A
  // bad kind drops just its own entry and throws nothing, unlike the strict keys in the next test.
  controller.document().applyContentSnapshot(withShapes(
      {Json{{"type", 0}, {"textContent", "a"}}, Json{{"type", 10}}, Json{{"type", -1}}, Json{{"type", "3"}},
       Json{{"type", 3.0}}, Json("not a map"), Json{{"type", 2}, {"width", 4.5}}}));
  ASSERT_EQ(controller.document().shapes().size(), 2u);
  EXPECT_EQ(controller.document().shapes()[0]->textContent, QStringLiteral("a"));
  // Seventh in the input but second in the list: skipped entries leave no gaps, so positions in
  // the snapshot and in shapes() can differ.
  EXPECT_EQ(controller.document().shapes()[1]->type, MobileShapeType::rect);
  EXPECT_EQ(controller.document().shapes()[1]->width, 4.5);
}

TEST_F(MobileSnapshotEdgeCases, AStrictKeyOfAnotherKindFailsTheWholeApply) {
  // Strict means the JSON type counts, not the value: 2.0 is whole but still a real, so tableRows
  // refuses it, whereas the integer 1000 is accepted and bounded in the next test. One wrong
  // element inside a list, such as the "x" after 0.5, is enough to fail.
  const std::pair<const char *, Json> cases[] = {
      {"tableRows", 2.0},
      {"x", "12"},
      {"locked", "true"},
      {"textContent", 5},
      {"thickness", true},
      {"qrSize", 1e12},
      {"tableRowFractions", Json::array({0.5, "x"})},
      {"tableMerges", Json::array({Json::array({0, "1"})})},
      {"imageProcessingMode", "1"},
  };
  for (const auto &[key, value] : cases) {
    SCOPED_TRACE(key);
    MobileLabelContentEditorController fresh;
    // A shape of a different kind from the entry's is put in first. If the failed apply had
    // installed anything, the list would hold a text instead of this rect.
    fresh.document().setShapes({std::make_shared<MobileShape>(MobileShapeType::rect, 1, 1, 1, 1)});
    Json entry = {{"type", 0}};
    entry[key] = value;
    EXPECT_THROW(fresh.document().applyContentSnapshot(withShapes({entry})), MobileJsonTypeError);
    // The flag has to be cleared on the exception path as well, or the document would go on
    // reporting an apply that has already ended.
    EXPECT_FALSE(fresh.document().isApplyingState());
    ASSERT_EQ(fresh.document().shapes().size(), 1u);
    EXPECT_EQ(fresh.document().shapes()[0]->type, MobileShapeType::rect);
  }
}

TEST_F(MobileSnapshotEdgeCases, ShapeKeysTakeTheirRulesAndBounds) {
  // The multiplier rows show the tolerant rules together: text is trimmed and may be hexadecimal
  // (" 0x0A " gives 10), a real loses its fraction (4.9 gives 4), and the result is held within 1
  // to 30. The value 1e12 does not fit an int, yet it must end at the upper bound 30 and not wrap
  // to some other number.
  const ShapeKeyCase cases[] = {
      {"multiplier text", barcodeEntryWith("multiplier", "7"), [](auto &s) { EXPECT_EQ(s.multiplier, 7); }},
      {"multiplier high", barcodeEntryWith("multiplier", 99), [](auto &s) { EXPECT_EQ(s.multiplier, 30); }},
      {"multiplier zero", barcodeEntryWith("multiplier", 0), [](auto &s) { EXPECT_EQ(s.multiplier, 1); }},
      {"multiplier hex", barcodeEntryWith("multiplier", " 0x0A "), [](auto &s) { EXPECT_EQ(s.multiplier, 10); }},
      {"multiplier real", barcodeEntryWith("multiplier", 4.9), [](auto &s) { EXPECT_EQ(s.multiplier, 4); }},
      {"multiplier beyond 32 bits", barcodeEntryWith("multiplier", 1e12),
       [](auto &s) { EXPECT_EQ(s.multiplier, 30); }},
      {"font size NaN", barcodeEntryWith("barcodeFontSize", "NaN"),
       [](auto &s) { EXPECT_EQ(s.barcodeFontSize, 999); }},
      {"font size text", barcodeEntryWith("barcodeFontSize", " 3.5 "),
       [](auto &s) { EXPECT_EQ(s.barcodeFontSize, 3.5); }},
      {"text distance", barcodeEntryWith("barcodeTextDistance", -80),
       [](auto &s) { EXPECT_EQ(s.barcodeTextDistance, -50); }},
      {"guard bars -0.0", barcodeEntryWith("ean13GuardBarHeight", -0.0),
       [](auto &s) { EXPECT_FALSE(std::signbit(s.ean13GuardBarHeight)); }},
      {"itf14 border", barcodeEntryWith("itf14BorderType", 2), [](auto &s) { EXPECT_EQ(s.itf14BorderType, 1); }},
      {"add-on 3", barcodeEntryWith("ean13AddDigitSupplement", 3),
       [](auto &s) { EXPECT_EQ(s.ean13AddDigitSupplement, 0); }},
      {"add-on 5", barcodeEntryWith("ean13AddDigitSupplement", 5),
       [](auto &s) { EXPECT_EQ(s.ean13AddDigitSupplement, 5); }},
      {"barcode data number", barcodeEntryWith("barcodeData", 42),
       [](auto &s) { EXPECT_EQ(s.barcodeData, QStringLiteral("42")); }},
      {"table rows bounded", barcodeEntryWith("tableRows", 1000), [](auto &s) { EXPECT_EQ(s.tableRows, 50); }},
      {"table cols bounded", barcodeEntryWith("tableCols", -4), [](auto &s) { EXPECT_EQ(s.tableCols, 1); }},
      {"qr size bounded", barcodeEntryWith("qrSize", 5000), [](auto &s) { EXPECT_EQ(s.qrSize, 99); }},
      {"matrix size bounded", barcodeEntryWith("dataMatrixXDimension", 0),
       [](auto &s) { EXPECT_EQ(s.dataMatrixXDimension, 1); }},
      {"uuid with blanks", barcodeEntryWith("sourceZnteUuid", " id "),
       [](auto &s) { EXPECT_EQ(s.sourceZnteUuid, QStringLiteral(" id ")); }},
      {"uuid of blanks", barcodeEntryWith("sourceZnteUuid", "   "),
       [](auto &s) { EXPECT_FALSE(s.sourceZnteUuid.has_value()); }},
      {"group list", barcodeEntryWith("groupWith", Json::array({" a", "a", "", 7, "b"})),
       [](auto &s) { EXPECT_EQ(s.groupWith, (QStringList{"a", "b"})); }},
      {"filled, no colour", barcodeEntryWith("isFilled", true),
       [](auto &s) { EXPECT_EQ(s.fillColorValue, 0xFF000000u); }},
      {"unfilled, no colour", barcodeEntryWith("isFilled", false),
       [](auto &s) { EXPECT_EQ(s.fillColorValue, 0x00000000u); }},
      {"colour 0 wins", Json{{"type", 2}, {"isFilled", true}, {"fillColorValue", 0}},
       [](auto &s) { EXPECT_EQ(s.fillColorValue, 0x00000000u); }},
      {"colour signed", barcodeEntryWith("fillColorValue", -16777216),
       [](auto &s) { EXPECT_EQ(s.fillColorValue, 0xFF000000u); }},
      {"crop without area", barcodeEntryWith("cropRect", Json::array({0.1, 0.1, 0, 0.5})),
       [](auto &s) { EXPECT_FALSE(s.cropRect.has_value()); }},
      {"crop of three", barcodeEntryWith("cropRect", Json::array({0.1, 0.1, 0.5})),
       [](auto &s) { EXPECT_FALSE(s.cropRect.has_value()); }},
      {"crop", barcodeEntryWith("cropRect", Json::array({0.1, 0.1, 0.5, 0.5})),
       [](auto &s) {
         // A failed ASSERT returns from this lambda only, which is enough to keep the lines below
         // from dereferencing an empty optional.
         ASSERT_TRUE(s.cropRect.has_value());
         EXPECT_DOUBLE_EQ(s.cropRect->left(), 0.1);
         EXPECT_DOUBLE_EQ(s.cropRect->top(), 0.1);
         // The four numbers are left, top, width and height, not two corners: 0.1 + 0.5 gives a
         // right edge of 0.6.
         EXPECT_DOUBLE_EQ(s.cropRect->right(), 0.6);
         EXPECT_DOUBLE_EQ(s.cropRect->bottom(), 0.6);
       }},
      {"bad base64", barcodeEntryWith("imageBase64", "@@@"), [](auto &s) { EXPECT_FALSE(s.imageBytes); }},
      {"text align out of range", Json{{"type", 0}, {"textAlign", 6}},
       [](auto &s) { EXPECT_EQ(s.textAlign, MobileTextAlign::center); }},
      {"legacy arc radius", Json{{"type", 0}, {"textArcRadius", -12.0}},
       [](auto &s) {
         // With no textArcAngle key the entry is in the older form. The radius -12 loses its sign,
         // the angle is filled in as 180, and the arc runs counterclockwise and faces inward.
         EXPECT_EQ(s.textArcRadius, 12.0);
         EXPECT_EQ(s.textArcAngle, 180.0);
         EXPECT_FALSE(s.textArcClockwise);
         EXPECT_TRUE(s.textArcFacingInward);
       }},
      {"current arc form", Json{{"type", 0}, {"textArcRadius", -12.0}, {"textArcAngle", 370.0}},
       [](auto &s) {
         // The radius is again -12, but the presence of textArcAngle selects the current form, and
         // both direction flags come out the other way round. The angle is brought into one turn:
         // 370 - 360 = 10.
         EXPECT_EQ(s.textArcRadius, 12.0);
         EXPECT_DOUBLE_EQ(s.textArcAngle, 10.0);
         EXPECT_TRUE(s.textArcClockwise);
         EXPECT_FALSE(s.textArcFacingInward);
       }},
      {"selected pages", barcodeEntryWith("selectedPdfPageIndices", Json::array({2, "3", 1.5, 0})),
       [](auto &s) { EXPECT_EQ(s.selectedPdfPageIndices, (std::vector<int>{2, 0})); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    MobileLabelContentEditorController fresh;
    fresh.document().applyContentSnapshot(withShapes({c.entry}));
    // Stops before c.expect, which would otherwise be given an element that does not exist if the
    // entry had been skipped.
    ASSERT_EQ(fresh.document().shapes().size(), 1u);
    c.expect(*fresh.document().shapes()[0]);
  }
}

TEST_F(MobileSnapshotEdgeCases, PdfPagesStandInForAMissingPictureAndAreNotWrittenTwice) {
  const QByteArray pages[] = {QByteArray("page zero"), QByteArray("page one"), QByteArray("page two")};
  // One index past the last of the three pages and one below the first; both must fall back to
  // page 0.
  for (const int index : {5, -1}) {
    SCOPED_TRACE(index);
    // The picture key is present but null, and that has to count as a missing picture just as an
    // absent key does.
    Json entry = {{"type", 8}, {"imageBase64", nullptr}, {"currentPdfPageIndex", index}};
    entry["pdfPages"] = Json::array();
    for (const auto &page : pages) {
      entry["pdfPages"].push_back(page.toBase64().toStdString());
    }
    MobileLabelContentEditorController fresh;
    fresh.document().applyContentSnapshot(withShapes({entry}));
    // Refers into a shape owned by fresh, so it is valid only while that controller keeps its
    // list; writing a snapshot below does not replace it.
    const MobileShape &s = *fresh.document().shapes()[0];
    EXPECT_EQ(s.currentPdfPageIndex, 0);
    ASSERT_TRUE(s.imageBytes);
    EXPECT_EQ(*s.imageBytes, pages[0]);
    // The picture is one of the pages already written under pdfPages, so its own key is written as
    // null and the bytes are stored once.
    EXPECT_TRUE(fresh.document().createContentSnapshot()["shapes"][0]["imageBase64"].is_null());
  }
  // One page that does not decode drops them all.
  MobileLabelContentEditorController broken;
  broken.document().applyContentSnapshot(
      withShapes({Json{{"type", 8}, {"pdfPages", Json::array({"cGFnZQ==", "%%"})}}}));
  // With the whole page list dropped, there is no page left to stand in, so the picture stays
  // unset too.
  EXPECT_TRUE(broken.document().shapes()[0]->pdfPages.empty());
  EXPECT_FALSE(broken.document().shapes()[0]->imageBytes);
}

TEST_F(MobileSnapshotEdgeCases, TopLevelSizesAreReadTolerantlyAndNeverBecomeNonFinite) {
  // The same value is fed to labelWidth and textXMm, but expected applies to the width alone; for
  // textXMm the test asks only that it is finite.
  struct Case {
    Json value;
    double expected;
  };
  // Numeric text is accepted, and whatever gives no finite number falls back to 104. That includes
  // "Infinity", which znteDouble itself reads as a valid infinity, so the finite check has to
  // happen after the reader.
  const Case cases[] = {{"50", 50.0},         {true, 104.0},  {"NaN", 104.0}, {"Infinity", 104.0},
                        {"-Infinity", 104.0}, {"abc", 104.0}, {61.5, 61.5}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.value.dump());
    MobileLabelContentEditorController fresh;
    fresh.document().applyContentSnapshot(
        Json{{"snapshotSchemaVersion", 3}, {"labelWidth", c.value}, {"textXMm", c.value}});
    EXPECT_EQ(fresh.document().labelWidth(), c.expected);
    EXPECT_TRUE(std::isfinite(fresh.document().textXMm()));
    // Written again, the size is a number a strict reader takes.
    EXPECT_TRUE(fresh.document().createContentSnapshot()["labelWidth"].is_number_float());
  }
}

// Version 1 moves the levels of kind 4 down by one with a floor at 0, so 0, 1, 4 become 0, 0, 3.
// Versions 2 and 7 leave them alone. The version's JSON type matters: the text "3" is treated like
// version 1, while the real 2.9 acts like 2.
TEST_F(MobileSnapshotEdgeCases, TheVersionSelectsTheMigrations) {
  struct Case {
    Json version;
    std::vector<int> qrLevels;
    int hanXinLevel;
  };
  const Case cases[] = {
      {1, {0, 0, 3}, 4}, {2, {0, 1, 4}, 4}, {7, {0, 1, 4}, 4}, {"3", {0, 0, 3}, 4}, {2.9, {0, 1, 4}, 4}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.version.dump());
    MobileLabelContentEditorController fresh;
    Json snapshot = withShapes(
        {Json{{"type", 4}, {"qrErrorCorrectLevel", 0}}, Json{{"type", 4}, {"qrErrorCorrectLevel", 1}},
         Json{{"type", 4}, {"qrErrorCorrectLevel", 4}}, Json{{"type", 7}, {"qrErrorCorrectLevel", 4}}});
    // Replaces the 3 set by withShapes; without this line every row would test the same version.
    snapshot["snapshotSchemaVersion"] = c.version;
    fresh.document().applyContentSnapshot(snapshot);
    ASSERT_EQ(fresh.document().shapes().size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(fresh.document().shapes()[i]->qrErrorCorrectLevel, c.qrLevels[i]) << i;
    }
    // The kind 7 entry carries the same key at level 4 and keeps it in every row, so the shift
    // must not be applied by key alone.
    EXPECT_EQ(fresh.document().shapes()[3]->qrErrorCorrectLevel, c.hanXinLevel);
  }
}

TEST_F(MobileSnapshotEdgeCases, TheResolutionIndexSetsTheBarcodeDpi) {
  // Index 0 on the printer means 203 dpi, so rows without a usable index are expected to give 203.
  // The fixture puts the saved series back afterwards.
  globals::printerSeries["tphDpi"] = 0;
  struct Case {
    Json index;
    int dpi;
  };
  // The stored value is an index (0, 1, 2 for 203, 300, 600 dpi) and not the resolution itself,
  // which is why 300 is not accepted as 300 dpi.
  const Case cases[] = {{2, 600}, {"1", 300}, {300, 203}, {nullptr, 203}, {0, 203}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.index.dump());
    MobileLabelContentEditorController fresh;
    Json snapshot = Json::object();
    // In this table null means that the key is left out, not that a JSON null is stored.
    if (!c.index.is_null()) {
      snapshot["sourceTphDpi"] = c.index;
    }
    fresh.document().applyContentSnapshot(snapshot);
    EXPECT_EQ(fresh.codes().barcodeGeometryDpi(), c.dpi);
  }
  // Writing goes the other way, from dpi to index. The label's 203 gives 0 although the printer
  // says 2; 250 matches no index, so the printer's 2 is written instead.
  controller.codes().setBarcodeGeometryDpi(203);
  globals::printerSeries["tphDpi"] = 2;
  EXPECT_EQ(controller.document().createContentSnapshot()["sourceTphDpi"], 0);
  controller.codes().setBarcodeGeometryDpi(250);
  EXPECT_EQ(controller.document().createContentSnapshot()["sourceTphDpi"], 2);
}

TEST(MobileZnteReaders, TextsAndNumbersByTheirRules) {
  EXPECT_EQ(MobileLabelDocument::znteInt(Json(" -0x1F "), 9), -31);
  EXPECT_EQ(MobileLabelDocument::znteInt(Json("+12"), 9), 12);
  // Text has to be a whole integer, so "1.5" yields the fallback 9, whereas the JSON number -2.7
  // on the next line is cut towards zero to -2.
  EXPECT_EQ(MobileLabelDocument::znteInt(Json("1.5"), 9), 9);
  EXPECT_EQ(MobileLabelDocument::znteInt(Json(-2.7), 9), -2);
  // Too many digits saturate at the int limit; they neither wrap nor yield the fallback.
  EXPECT_EQ(MobileLabelDocument::znteInt(Json("99999999999999999999"), 9), std::numeric_limits<int>::max());
  EXPECT_EQ(MobileLabelDocument::znteInt(Json(true), 9), 9);
  // Non-finite values pass through this reader, so a caller that needs a finite number has to
  // check for itself.
  EXPECT_TRUE(std::isnan(MobileLabelDocument::znteDouble(Json(" NaN "), 1)));
  EXPECT_EQ(MobileLabelDocument::znteDouble(Json("-Infinity"), 1), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(MobileLabelDocument::znteDouble(Json("1e3"), 1), 1000.0);
  // Hexadecimal text works for znteInt only; here it gives the fallback.
  EXPECT_EQ(MobileLabelDocument::znteDouble(Json("0x10"), 1), 1.0);
  EXPECT_EQ(MobileLabelDocument::znteDouble(Json(nullptr), 1), 1.0);
  EXPECT_FALSE(MobileLabelDocument::znteBool(Json("true"), false));
  EXPECT_TRUE(MobileLabelDocument::znteBool(Json(nullptr), true));
  EXPECT_EQ(MobileLabelDocument::znteStringList(Json("a")), QStringList());
}
