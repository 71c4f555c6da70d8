/*
 * Checks the snapshot that createContentSnapshot writes: which keys appear and in what order, that
 * later edits do not alter it, and that applying it to another controller rebuilds the same label.
 * buildFullLabel supplies a label with content in nearly every area, and dumpOf turns the shapes
 * into text so that two labels can be compared at once. The spreadsheet cache is shared by all
 * controllers, so a test must clear it before it can show that an entry came from a snapshot.
 */
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"
#include "mobile_snapshot_fixture.h"

#include "mobile_label_editor/shape/mobile_shape_dump.h"

#include <QDebug>

namespace {
using Json = nlohmann::ordered_json;

const char *const kSheetPath = "/data/parts.xlsx";

// Column A holds two values and actualRowCounts says 2 for the same sheet; keep the two in step
// when changing the data. filePath is the same in every copy, so tests that add several entries
// tell them apart by key.
Json sheetCacheEntry() {
  return Json{{"sheetCount", 1},
              {"allSheetsData", Json{{"S", Json{{"A", Json::array({"1", "2"})}}}}},
              {"sheetNames", Json::array({"S"})},
              {"lastModified", "2026-01-01T10:00:00.000"},
              {"actualRowCounts", Json{{"S", 2}}},
              {"filePath", kSheetPath}};
}

class MobileSnapshotWriter : public MobileSnapshotFixture {
 protected:
  // A label with every kind, links of every carried form, RFID content, a picture,
  // PDF pages and a table with merges.
  void buildFullLabel(MobileLabelContentEditorController &c) {
    // The key is the file name of kSheetPath without folder and extension; lookups by path depend
    // on that match.
    MobileExcelCache::injectFromDesktopJson(Json{{"parts", sheetCacheEntry()}});
    // The blanks are deliberate: the written name is expected to be "Parts".
    c.document().setLabelName(QStringLiteral("  Parts  "));
    c.document().setLabelWidth(60);
    c.document().setHasTextWidget(true);
    c.document().setTextContent(QStringLiteral("layer"));
    // This one object is put in the registry, in the text's links and in the RFID links, so the
    // round trip can check that sharing survives and does not turn into three copies.
    auto variable = std::make_shared<MobileSharedVariableLinker>(
        QStringLiteral("lot"), std::make_shared<MobileConstLinker>(QStringLiteral("L-7")));
    c.codes().setSharedLinkers({variable});
    MobileShapeList shapes;
    // The position in the list equals the kind number, which the indexes below rely on: shapes[3]
    // is the barcode, shapes[8] the image and shapes[9] the table.
    for (int kind = 0; kind < mobile_shape_type::kCount; ++kind) {
      MobileShapeType type;
      mobile_shape_type::fromIndex(kind, type);
      MobileShapeFields f;
      f.sourceZnteUuid = QStringLiteral("uuid-%1").arg(kind);
      f.znteName = QStringLiteral("name %1").arg(kind);
      f.groupWith = {QStringLiteral("g1"), QStringLiteral("g2")};
      f.textContent = QStringLiteral("text %1").arg(kind);
      f.rotation = 90.0 * (kind % 2);
      f.qrVersionNumber = kind == 4 ? std::optional<int>(3) : std::nullopt;
      f.barcodeFontSize = 2.5;
      auto shape = std::make_shared<MobileShape>(type, 10.0 + kind, 20.0, 15.0, 8.0, f,
                                                 MobileShapeFill{.isFilled = kind == 2});
      shapes.push_back(shape);
    }
    MobileShape &text = *shapes[0];
    text.dataLinkers = {
        std::make_shared<MobileConstLinker>(QStringLiteral("c")), variable,
        MobileDataLinker::fromJson(Json{{"type", "serial"}, {"serialData", "0001"}, {"step", 2}})};
    text.textArcRadius = 20;
    text.textArcAngle = 45;
    text.filterMode = 2;
    text.padChars = QStringLiteral("0");
    MobileShape &barcode = *shapes[3];
    barcode.dataLinkers = {MobileDataLinker::fromJson(
        Json{{"type", "excel"}, {"filePath", kSheetPath}, {"sheetName", "S"}, {"columnIndex", 0}})};
    barcode.isSerial = true;
    barcode.serialStep = 3;
    MobileShape &image = *shapes[8];
    image.imagePath = QStringLiteral("/pictures/a.png");
    // The explicit length covers all 18 bytes. The first is not ASCII, so the picture survives
    // JSON only in an encoded form.
    image.imageBytes = QByteArray("\x89PNG picture bytes", 18);
    image.cropRect = QRectF(0.25, 0.125, 0.5, 0.5);
    MobileShape &sheet = *shapes[9];
    sheet.tableRows = 3;
    sheet.tableCols = 4;
    // One fraction for each of the four columns, adding up to 1; the three row fractions below do
    // the same.
    sheet.tableColumnFractions = {0.1, 0.2, 0.3, 0.4};
    sheet.tableRowFractions = {0.5, 0.25, 0.25};
    sheet.tableMerges = {{0, 0, 1, 2}};
    auto pdf = std::make_shared<MobileShape>(MobileShapeType::image, 40, 40, 20, 30);
    pdf->pdfPages = {QByteArray("page A"), QByteArray("page B")};
    pdf->currentPdfPageIndex = 1;
    // Takes the current page's own bytes, which is the state in which the writer leaves the
    // picture null and keeps just the pages.
    pdf->imageBytes = pdf->pdfPages[1];
    pdf->pdfFilePath = QStringLiteral("/docs/manual.pdf");
    pdf->selectedPdfPageIndices = {0, 1};
    // Comes after the ten kinds and so gets index 10, which the tests use to reach it.
    shapes.push_back(pdf);
    c.document().setShapes(shapes);
    c.codes().restoreRfidDataLinkers({variable});
    {
      // A copy of the settings is edited and handed back as a whole, so the fields not touched
      // here keep their values.
      MobileRfidSettings rfid = c.codes().rfidSettings();
      rfid.memoryBank = QStringLiteral("USER");
      rfid.accessNewPassword = QStringLiteral("12345678");
      rfid.tidBlockBtn = {false, true, false};
      c.codes().restoreRfidSettings(std::move(rfid));
    }
    c.codes().setSourceZnteRfidUuid(QStringLiteral("rfid-1"));
    // Comes last, when the links and the settings are both in place; the written rfidDataList is
    // then expected to hold "L-7", the constant behind the variable.
    c.codes().resyncRfidMirror();
  }

  static QString dumpOf(const MobileLabelContentEditorController &c) {
    // One dump per shape in list order, so a difference in order or in number shows up as well as
    // one in a field.
    QString text;
    for (const auto &shape : writableShapesOf(c.document())) {
      text += mobile_shape_dump::dump(*shape) + QLatin1Char('\n');
    }
    return text;
  }
};
}  // namespace

TEST_F(MobileSnapshotWriter, AFreshLabelLeavesOutItsOptionalKeys) {
  controller.document().setLabelName(QStringLiteral("Untitled Label"));
  controller.document().setShapes({std::make_shared<MobileShape>(
      MobileShapeType::text, 0, 0, 1, 1, MobileShapeFields{.sourceZnteUuid = QStringLiteral("  ")})});
  const Json snapshot = controller.document().createContentSnapshot();
  // The two keys checked next are the optional ones at this level; the full label below has both
  // and reaches 61. A key added to the writer changes these totals.
  EXPECT_EQ(snapshot.size(), 59u);
  EXPECT_FALSE(snapshot.contains("excelDataCache"));
  EXPECT_FALSE(snapshot.contains("sourceZnteRfidUuid"));
  // The default name is written as empty text, not as the words shown.
  EXPECT_EQ(snapshot["labelName"], "");
  EXPECT_EQ(snapshot.begin().key(), "snapshotSchemaVersion");
  EXPECT_EQ(snapshot["snapshotSchemaVersion"], 3);
  const Json &shape = snapshot["shapes"][0];
  EXPECT_EQ(shape.size(), 143u);
  // The uuid was set to two blanks, which counts as unset. These four account for the step from
  // 143 keys to the 147 of the full label.
  for (const char *key : {"sourceZnteUuid", "znteName", "znteDescription", "boundTableId"}) {
    EXPECT_FALSE(shape.contains(key)) << key;
  }
  // Whole widths stay reals; nulls are written.
  EXPECT_TRUE(snapshot["labelWidth"].is_number_float());
  EXPECT_TRUE(shape["width"].is_number_float());
  EXPECT_TRUE(shape["cropRect"].is_null());
  EXPECT_TRUE(shape["imageBase64"].is_null());
}

TEST_F(MobileSnapshotWriter, AFullLabelWritesEveryKeyInOrder) {
  buildFullLabel(controller);
  // buildFullLabel already sets the uuid and the name; these two lines add the remaining optional
  // shape keys.
  writableShapesOf(controller.document())[0]->znteDescription = QStringLiteral("d");
  writableShapesOf(controller.document())[0]->boundTableId = QStringLiteral("t");
  const Json snapshot = controller.document().createContentSnapshot();
  EXPECT_EQ(snapshot.size(), 61u);
  ASSERT_TRUE(snapshot.contains("excelDataCache"));
  EXPECT_EQ(snapshot["excelDataCache"].begin().key(), "parts");
  EXPECT_EQ(snapshot["labelName"], "Parts");
  // First and last keys can be pinned because ordered_json keeps keys in insertion order.
  EXPECT_EQ(std::prev(snapshot.end()).key(), "rfidKillPwdBtn");
  const Json &text = snapshot["shapes"][0];
  EXPECT_EQ(text.size(), 147u);
  EXPECT_EQ(std::prev(text.end()).key(), "serialIncrement");
  EXPECT_EQ(snapshot["shapes"][8]["cropRect"], Json::array({0.25, 0.125, 0.5, 0.5}));
  EXPECT_TRUE(snapshot["shapes"][10]["imageBase64"].is_null());
  EXPECT_EQ(snapshot["shapes"][10]["pdfPages"].size(), 2u);
  EXPECT_EQ(snapshot["rfidDataList"][0]["data"], "L-7");
  EXPECT_EQ(snapshot["sourceZnteRfidUuid"], "rfid-1");
}

TEST_F(MobileSnapshotWriter, EditsAfterWritingDoNotReachTheMap) {
  buildFullLabel(controller);
  const Json snapshot = controller.document().createContentSnapshot();
  // The text is taken before any edit. The edits below reach into lists, nested lists, RFID
  // settings and a linker held by pointer, the places where a map that shared data with the
  // document would change along with it.
  const std::string before = snapshot.dump();
  MobileShape &text = *writableShapesOf(controller.document())[0];
  text.x = 99;
  text.groupWith.append(QStringLiteral("g3"));
  writableShapesOf(controller.document())[9]->tableColumnFractions[0] = 0.9;
  writableShapesOf(controller.document())[9]->tableMerges[0][0] = 2;
  writableShapesOf(controller.document())[10]->selectedPdfPageIndices.push_back(7);
  {
    MobileRfidSettings rfid = controller.codes().rfidSettings();
    rfid.dataList[0].data = QStringLiteral("changed");
    rfid.epcBlockBtn[0] = false;
    controller.codes().restoreRfidSettings(std::move(rfid));
  }
  heldCast<MobileConstLinker>(text.dataLinkers[0])->constData = QStringLiteral("changed");
  EXPECT_EQ(snapshot.dump(), before);
}

TEST_F(MobileSnapshotWriter, ALabelRoundTripsThroughItsSnapshotAndThroughJsonText) {
  buildFullLabel(controller);
  const Json first = controller.document().createContentSnapshot();
  // Writing must not alter the document, so a second snapshot is identical to the first.
  EXPECT_EQ(controller.document().createContentSnapshot().dump(), first.dump());

  MobileLabelContentEditorController again;
  again.document().applyContentSnapshot(first);
  EXPECT_EQ(dumpOf(again), dumpOf(controller));
  EXPECT_EQ(again.document().createContentSnapshot().dump(2), first.dump(2));

  MobileLabelContentEditorController throughText;
  // Going through text proves that the number types survive: a width of 60 has to be written as
  // 60.0, or it would come back as an integer.
  throughText.document().applyContentSnapshot(Json::parse(first.dump()));
  EXPECT_EQ(dumpOf(throughText), dumpOf(controller));
  EXPECT_EQ(throughText.document().createContentSnapshot().dump(2), first.dump(2));
  // The PDF-backed picture is its page again, one buffer.
  const MobileShape &pdf = *writableShapesOf(throughText.document())[10];
  // Both sides are pointers, so this compares addresses: the picture must share the page's buffer,
  // and equal bytes in a second copy would fail.
  EXPECT_EQ(pdf.imageBytes->constData(), pdf.pdfPages[1].constData());
  // Shapes and the RFID content hold the one registered variable.
  EXPECT_EQ(throughText.document().shapes()[0]->dataLinkers[1], throughText.codes().sharedLinkers()[0]);
  EXPECT_EQ(throughText.codes().rfidDataLinkers()[0], throughText.codes().sharedLinkers()[0]);
}

TEST_F(MobileSnapshotWriter, TheSpreadsheetCacheTravelsWithTheSnapshot) {
  buildFullLabel(controller);
  const Json snapshot = controller.document().createContentSnapshot();
  // Empties the cache filled by buildFullLabel, so an entry found later can only have come from
  // the snapshot.
  MobileExcelCache::clear();
  MobileLabelContentEditorController elsewhere;
  elsewhere.document().applyContentSnapshot(snapshot);
  EXPECT_TRUE(MobileExcelCache::contains(QString::fromLatin1(kSheetPath)));
  EXPECT_EQ(elsewhere.codes().linkedSpreadsheetPaths(), QStringList{QString::fromLatin1(kSheetPath)});
}

TEST(MobileExcelCacheStore, KeepsTheNewestSixteenAndSkipsWhatDoesNotParse) {
  // This test has no fixture, so it clears the shared cache itself here and again at the end.
  MobileExcelCache::clear();
  Json entries = Json::object();
  for (int i = 0; i < 18; ++i) {
    entries["file" + std::to_string(i)] = sheetCacheEntry();
  }
  // The two bad entries come after the good ones and must take up no room; if they counted towards
  // the sixteen, file2 and file3 would be pushed out.
  entries["broken"] = Json{{"sheetCount", "one"}};
  entries["notAMap"] = 3;
  MobileExcelCache::injectFromDesktopJson(entries);
  const QStringList keys = MobileExcelCache::keys();
  ASSERT_EQ(keys.size(), 16);
  // Eighteen good entries against a limit of sixteen drop the two oldest, file0 and file1.
  EXPECT_EQ(keys.front(), QStringLiteral("file2"));
  EXPECT_EQ(keys.back(), QStringLiteral("file17"));
  // Input that is not a map is ignored and does not empty the cache.
  MobileExcelCache::injectFromDesktopJson(Json::array({1}));
  EXPECT_EQ(MobileExcelCache::keys().size(), 16);
  const Json exported = MobileExcelCache::exportJsonForPaths(
      {QStringLiteral("/x/file5.xlsx"), QString(), QStringLiteral("/x/absent.xlsx")});
  // Only file5 is exported, under its bare file name; the empty path and the one not in the cache
  // are left out without an error.
  ASSERT_EQ(exported.size(), 1u);
  EXPECT_EQ(exported["file5"]["sheetCount"], 1);
  MobileExcelCache::clear();
}
