/*
 * Checks what applying a content snapshot, a JSON map, does to a label document and to the codes
 * and RFID data beside it. The tests put known state into a controller, apply a map or call a
 * setter, and read the state back, so that both what is replaced and what is kept show up. Values
 * of a wrong type can end the apply with MobileJsonTypeError; those tests look at what was already
 * taken over and at the applying flag. The printer series is global, so the resolution test sets
 * it itself before each reading.
 */
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_snapshot_fixture.h"

#include "mobile_label_editor/mobile_json_read.h"

#include <cmath>
#include <limits>

namespace {
using Json = nlohmann::ordered_json;

class MobileSnapshotContent : public MobileSnapshotFixture {
 protected:
  // A shared variable wraps an inner linker. The constant inside lets a test tell apart two copies
  // that carry the same name.
  static Json sharedVariable(const char *name, const char *constData) {
    return Json{{"type", "sharedVariable"},
                {"name", name},
                {"internalLinker", Json{{"type", "const"}, {"constData", constData}}}};
  }
  // The start block is "2" in each row made here, so a test can see whether a block came from the
  // row or from rfidStartBlock.
  static Json rfidRow(const char *bank, const char *data) {
    return Json{{"memoryBank", bank}, {"data", data}, {"dataFormat", "ASCII"}, {"startBlock", "2"}};
  }
  // A null linker or one of another type gives a marker text, so a comparison fails with a
  // readable message instead of dereferencing null.
  static QString constDataOf(const MobileConstDataLinkerPtr &linker) {
    auto constant = std::dynamic_pointer_cast<const MobileConstLinker>(linker);
    return constant ? constant->constData : QStringLiteral("<not a constant>");
  }
};
}  // namespace

TEST_F(MobileSnapshotContent, PrintSettingsTakeTheirDefaultsAndBounds) {
  // defaults is passed as the second argument of applyContentSnapshot. It matters for a missing
  // speed or darkness: false keeps the current value, true puts back 4 and 10. A missing
  // separation becomes 1 either way.
  struct Case {
    const char *name;
    Json map;
    bool defaults;
    double speed;
    double darkness;
    int separation;
  };
  // The controller starts at speed 4, darkness 10; a kept value shows as 2 and 20.
  const Case cases[] = {
      {"missing, kept", Json::object(), false, 2, 20, 1},
      {"missing, defaults", Json::object(), true, 4, 10, 1},
      {"3.2", Json{{"printSpeed", 3.2}}, false, 4, 20, 1},
      {"0.3", Json{{"printSpeed", 0.3}}, false, 0.5, 20, 1},
      {"7", Json{{"printSpeed", 7}}, false, 6, 20, 1},
      {"text speed", Json{{"printSpeed", "5"}}, false, 4, 20, 1},
      {"12.34", Json{{"printDensity", 12.34}}, false, 2, 12.3, 1},
      {"45", Json{{"printDensity", 45}}, false, 2, 30, 1},
      {"separation 9", Json{{"labelSeparateType", 9}}, false, 2, 20, 4},
      {"separation text", Json{{"labelSeparateType", "0"}}, false, 2, 20, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from values unlike the defaults, so a reset can be told from a value that
    // was kept.
    MobileLabelContentEditorController fresh;
    fresh.document().setPrintSpeed(2);
    fresh.document().setPrintDensity(20);
    fresh.document().setLabelSeparateType(3);
    fresh.document().setExcelStartRecord(8);
    // Given numbers are brought into range: speed 0.3 becomes 0.5 and 7 becomes 6, darkness 45
    // becomes 30 and 12.34 becomes 12.3, separation 9 becomes 4. Text in place of a number does
    // not throw here: speed "5" gives the default 4, not the kept 2.
    fresh.document().applyContentSnapshot(c.map, c.defaults);
    EXPECT_EQ(fresh.document().printSpeed(), c.speed);
    EXPECT_EQ(fresh.document().printDensity(), c.darkness);
    EXPECT_EQ(fresh.document().labelSeparateType(), c.separation);
    EXPECT_EQ(fresh.document().excelStartRecord(), 1);
  }
  controller.document().applyContentSnapshot(
      Json{{"excelStartRecord", 0}, {"printAmount", -2}, {"offsetTop", 1.5}});
  // The record and the amount are raised to at least 1, while the offset is taken as given.
  EXPECT_EQ(controller.document().excelStartRecord(), 1);
  EXPECT_EQ(controller.document().printAmount(), 1);
  EXPECT_EQ(controller.document().offsetTop(), 1.5);
}

TEST_F(MobileSnapshotContent, UpdatePrintSettingsBoundsEachGivenSetting) {
  controller.document().setPrintSpeed(5);
  // Given values are bounded: separation -3 becomes 0, copies 0 become 1 and print mode 5 becomes
  // 1. A speed that is not a number is passed over, so the 5 set before stays. With markDirty
  // false the document does not count as changed.
  controller.document().updatePrintSettings(
      -7, /*labelSeparateType=*/-3, {}, {}, {}, /*printCopies=*/0, {}, /*printMode=*/5,
      /*printSpeed=*/std::numeric_limits<double>::quiet_NaN(), /*markDirty=*/false);
  EXPECT_EQ(controller.document().printMode(), 1);
  EXPECT_EQ(controller.document().labelSeparateType(), 0);
  EXPECT_EQ(controller.document().printCopies(), 1);
  EXPECT_EQ(controller.document().excelStartRecord(), 1);
  EXPECT_EQ(controller.document().printSpeed(), 5);
  EXPECT_FALSE(controller.document().hasUnsavedChanges());
  // markDirty is left out here, and the call then marks the document as changed; darkness 31 is
  // capped at 30.
  controller.document().updatePrintSettings(2, {}, {}, {}, {}, {}, /*printDensity=*/31.0);
  EXPECT_EQ(controller.document().printDensity(), 30);
  EXPECT_TRUE(controller.document().hasUnsavedChanges());
}

TEST_F(MobileSnapshotContent, RfidRowsSettingsAndLinkers) {
  // Two rows are not a data list: the rows stay; the missing bank is the first row's.
  controller.codes().restoreRfidDataLinkers({std::make_shared<MobileConstLinker>(QStringLiteral("old"))});
  controller.document().applyContentSnapshot(
      Json{{"rfidDataList", Json::array({rfidRow("USER", "AB"), rfidRow("EPC", "")})}});
  // USER would show here if the list of two rows had been read.
  EXPECT_EQ(controller.codes().rfidSettings().memoryBank, QStringLiteral("EPC"));
  // The old linker is gone; the first row's data (empty) gives none.
  EXPECT_TRUE(controller.codes().rfidDataLinkers().empty());

  MobileLabelContentEditorController three;
  three.codes().restoreRfidDataLinkers({std::make_shared<MobileConstLinker>(QStringLiteral("old"))});
  // Taken after the old linker is restored, so the checks below count the apply alone: however
  // many RFID parts it sets, it makes one revision step and sends updated() once.
  const int revision = three.codes().rfidRevision();
  int updates = 0;
  QObject::connect(&three, qOverload<>(&MobileLabelContentEditorController::updated), [&] { ++updates; });
  three.document().applyContentSnapshot(Json{
      {"rfidDataList", Json::array({rfidRow("USER", "C0FFEE"), rfidRow("TID", "x"), rfidRow("EPC", "y")})},
      {"rfidStartBlock", 4}});
  EXPECT_EQ(three.codes().rfidSettings().memoryBank, QStringLiteral("USER"));
  EXPECT_EQ(three.codes().rfidSettings().dataFormat, QStringLiteral("ASCII"));
  // The separate rfidStartBlock wins over the "2" in the first row, and its number is stored as
  // text.
  EXPECT_EQ(three.codes().rfidSettings().startBlock, QStringLiteral("4"));
  // The first row's data becomes one constant linker, which replaces "old".
  ASSERT_EQ(three.codes().rfidDataLinkers().size(), 1u);
  EXPECT_EQ(constDataOf(three.codes().rfidDataLinkers()[0]), QStringLiteral("C0FFEE"));
  // The mirror: row 0 from the settings and the data; rows 1 and 2 fresh.
  EXPECT_EQ(three.codes().rfidSettings().dataList[0], (MobileRfidDataRow{"USER", "C0FFEE", "ASCII", "4"}));
  EXPECT_EQ(three.codes().rfidSettings().dataList[1], MobileRfidDataRow{});
  EXPECT_EQ(three.codes().rfidSettings().dataList[2], MobileRfidDataRow{});
  EXPECT_EQ(three.codes().rfidRawData(), QStringLiteral("C0FFEE"));
  EXPECT_EQ(three.codes().rfidRevision(), revision + 1);
  EXPECT_EQ(updates, 1);

  // Three elements of which one is not a map fail; so does a non-boolean option.
  MobileLabelContentEditorController bad;
  EXPECT_THROW(bad.document().applyContentSnapshot(
                   Json{{"rfidDataList", Json::array({rfidRow("EPC", ""), 3, rfidRow("EPC", "")})}}),
               MobileJsonTypeError);
  // The number 1 is not accepted as a boolean.
  EXPECT_THROW(bad.document().applyContentSnapshot(Json{{"rfidTidBlockBtn", Json::array({true, 1, false})}}),
               MobileJsonTypeError);
  EXPECT_THROW(bad.document().applyContentSnapshot(Json{{"rfidKillPassword", 12}}), MobileJsonTypeError);
  // The flag must come down even when an exception ends the apply; left set, later changes such as
  // clearRfid() would not mark the document as changed.
  EXPECT_FALSE(bad.document().isApplyingState());
}

TEST_F(MobileSnapshotContent, SharedVariablesAreJoinedByName) {
  // One name means one object. "lot" is registered by sharedLinkers, so the copies in the shape
  // and in the RFID sources give way to it. "new" is first met in the first shape; that copy is
  // registered, and the second shape uses it instead of its own.
  Json snapshot = withShapes({
      Json{{"type", 0},
           {"dataLinkers", Json::array({sharedVariable("lot", "other inner"), sharedVariable("new", "n"),
                                        sharedVariable("", "anonymous"), "not a map"})}},
      Json{{"type", 0}, {"dataLinkers", Json::array({sharedVariable("new", "second copy")})}},
  });
  // The plain constant and the number 5 are passed over without an error, so this list registers
  // "lot" alone.
  snapshot["sharedLinkers"] = Json::array({sharedVariable("lot", "registered"), Json{{"type", "const"}}, 5});
  snapshot["rfidDataLinkers"] = Json::array({sharedVariable("lot", "rfid copy")});
  controller.document().applyContentSnapshot(snapshot);
  const auto &shared = controller.codes().sharedLinkers();
  ASSERT_EQ(shared.size(), 2u);
  EXPECT_EQ(shared[0]->name, QStringLiteral("lot"));
  EXPECT_EQ(constDataOf(shared[0]->internalLinker), QStringLiteral("registered"));
  EXPECT_EQ(shared[1]->name, QStringLiteral("new"));
  const auto &first = controller.document().shapes()[0]->dataLinkers;
  // Four elements were given; the text "not a map" is dropped.
  ASSERT_EQ(first.size(), 3u);
  // Comparing shared pointers compares addresses, so this proves the very same object is used, not
  // an equal copy. A later change to the variable is then seen by each of its users.
  EXPECT_EQ(first[0], shared[0]);
  EXPECT_EQ(first[1], shared[1]);
  // An unnamed variable is used as read, never registered.
  auto anonymous = std::dynamic_pointer_cast<const MobileSharedVariableLinker>(first[2]);
  ASSERT_TRUE(anonymous);
  EXPECT_EQ(constDataOf(anonymous->internalLinker), QStringLiteral("anonymous"));
  EXPECT_EQ(controller.document().shapes()[1]->dataLinkers[0], shared[1]);
  EXPECT_EQ(controller.codes().rfidDataLinkers()[0], shared[0]);
}

TEST_F(MobileSnapshotContent, WithoutShapesTheShapesStayAndTheVariablesAndRfidLinkersAreReplaced) {
  const auto kept = std::make_shared<MobileShape>(MobileShapeType::rect, 1, 2, 3, 4);
  controller.document().setShapes({kept});
  controller.codes().setSharedLinkers(
      {std::make_shared<MobileSharedVariableLinker>(QStringLiteral("v"), nullptr)});
  controller.codes().restoreRfidDataLinkers({std::make_shared<MobileConstLinker>(QStringLiteral("old"))});
  {
    MobileRfidSettings rfid = controller.codes().rfidSettings();
    // The snapshot brings neither RFID rows nor RFID linkers, so once "old" is dropped the new
    // source is built from this data, already held in row 0.
    rfid.dataList[0].data = QStringLiteral("AB12");
    controller.codes().restoreRfidSettings(std::move(rfid));
  }
  controller.document().applyContentSnapshot(Json{{"snapshotSchemaVersion", 3}});
  ASSERT_EQ(controller.document().shapes().size(), 1u);
  EXPECT_EQ(controller.document().shapes()[0], kept);
  EXPECT_TRUE(controller.codes().sharedLinkers().empty());
  ASSERT_EQ(controller.codes().rfidDataLinkers().size(), 1u);
  EXPECT_EQ(constDataOf(controller.codes().rfidDataLinkers()[0]), QStringLiteral("AB12"));
}

TEST_F(MobileSnapshotContent, TheEmptyMapKeepsTheLabelAndResetsThePrintSettings) {
  controller.document().setLabelWidth(50);
  controller.document().setTextContent(QStringLiteral("layer"));
  controller.document().setLabelSeparateType(3);
  controller.document().setPrintSpeed(2);
  controller.document().setPrintDensity(20);
  controller.document().setExcelStartRecord(5);
  auto text = std::make_shared<MobileShape>(MobileShapeType::text, 10, 10, 100, 100,
                                            MobileShapeFields{.textContent = QStringLiteral("Hi")});
  controller.document().setShapes({text});
  // Without the second argument speed and darkness go back to 4 and 10, as with defaults set to
  // true. A map without snapshotSchemaVersion is handled as version 1.
  controller.document().applyContentSnapshot(Json::object());
  EXPECT_EQ(controller.document().labelWidth(), 50);
  EXPECT_EQ(controller.document().textContent(), QStringLiteral("layer"));
  EXPECT_EQ(controller.document().labelSeparateType(), 1);
  EXPECT_EQ(controller.document().printSpeed(), 4);
  EXPECT_EQ(controller.document().printDensity(), 10);
  EXPECT_EQ(controller.document().excelStartRecord(), 1);
  ASSERT_EQ(controller.document().shapes()[0], text);
  // Version 1: the current texts are measured again (a short text, far from 100 mm).
  EXPECT_LT(text->width, 100);
  EXPECT_LT(text->height, 100);
}

TEST_F(MobileSnapshotContent, AFailingThirdEntryKeepsWhatWasReadBeforeIt) {
  const auto kept = std::make_shared<MobileShape>(MobileShapeType::rect, 1, 2, 3, 4);
  controller.document().setShapes({kept});
  // The third entry fails because its x is text. By then the first two entries have been read and
  // their variables "a" and "b" registered, which is why three variables remain although none of
  // the shapes is taken over.
  Json snapshot = withShapes({Json{{"type", 0}, {"dataLinkers", Json::array({sharedVariable("a", "1")})}},
                              Json{{"type", 0}, {"dataLinkers", Json::array({sharedVariable("b", "2")})}},
                              Json{{"type", 0}, {"x", "12"}}});
  // These are in place before the shapes are read, so their new values stay in spite of the
  // failure.
  snapshot["labelWidth"] = 61.0;
  snapshot["printSpeed"] = 2;
  snapshot["textContent"] = "new layer";
  snapshot["sharedLinkers"] = Json::array({sharedVariable("registered", "0")});
  int shapeNotices = 0;
  QObject::connect(&controller.document(), &MobileLabelDocument::shapesChanged, [&] { ++shapeNotices; });
  EXPECT_THROW(controller.document().applyContentSnapshot(snapshot), MobileJsonTypeError);
  EXPECT_FALSE(controller.document().isApplyingState());
  // The shape list is replaced as a whole or not at all: the old shape is still there and no
  // shapesChanged was sent.
  ASSERT_EQ(controller.document().shapes().size(), 1u);
  EXPECT_EQ(controller.document().shapes()[0], kept);
  EXPECT_EQ(shapeNotices, 0);
  EXPECT_EQ(controller.document().labelWidth(), 61.0);
  EXPECT_EQ(controller.document().printSpeed(), 2);
  EXPECT_EQ(controller.document().textContent(), QStringLiteral("new layer"));
  ASSERT_EQ(controller.codes().sharedLinkers().size(), 3u);
  EXPECT_EQ(controller.codes().sharedLinkers()[1]->name, QStringLiteral("a"));
  EXPECT_EQ(controller.codes().sharedLinkers()[2]->name, QStringLiteral("b"));
}

// The RFID sources are one list, as the shapes are: a source that fails to read leaves the
// list as it was, not cut short at the failing source.
TEST_F(MobileSnapshotContent, AFailingRfidSourceLeavesTheSourcesAsTheyWere) {
  controller.codes().restoreRfidDataLinkers({std::make_shared<MobileConstLinker>(QStringLiteral("old"))});
  // The first source reads well; the second fails because its constData is a number.
  const Json snapshot{{"rfidDataLinkers", Json::array({Json{{"type", "const"}, {"constData", "new"}},
                                                       Json{{"type", "const"}, {"constData", 5}}})}};
  EXPECT_THROW(controller.document().applyContentSnapshot(snapshot), MobileJsonTypeError);
  ASSERT_EQ(controller.codes().rfidDataLinkers().size(), 1u);
  EXPECT_EQ(constDataOf(controller.codes().rfidDataLinkers()[0]), QStringLiteral("old"));
}

TEST_F(MobileSnapshotContent, ChangesDuringTheApplySeeTheFlagSet) {
  std::vector<bool> flags;
  QObject::connect(&controller.document(), &MobileLabelDocument::labelWidthChanged,
                   [&] { flags.push_back(controller.document().isApplyingState()); });
  QObject::connect(&controller.document(), &MobileLabelDocument::shapesChanged,
                   [&] { flags.push_back(controller.document().isApplyingState()); });
  Json snapshot = withShapes({Json{{"type", 2}}});
  snapshot["labelWidth"] = 40.0;
  controller.document().applyContentSnapshot(snapshot);
  // Each notice records the flag as it stood at that moment. Exactly two values are expected, so
  // an extra notice during the apply would fail the test as well.
  EXPECT_EQ(flags, (std::vector<bool>{true, true}));
  EXPECT_FALSE(controller.document().isApplyingState());
}

TEST_F(MobileSnapshotContent, LinearBarcodesNarrowerThanTheirDataAreWidenedFromTheLeftEdge) {
  // 10 mm per module at 600 dpi, the resolution the document was made for; three modules.
  controller.codes().setBarcodeGeometryResolver([](const MobileBarcodeZintSettings &) {
    return MobileBarcodeGeometry{10 * 600 / 25.4, {}};
  });
  // Set beforehand to show that the apply does not clear it.
  controller.document().setHasUnsavedChanges(true);
  Json snapshot = withShapes({Json{{"type", 3}, {"x", 20.0}, {"width", 10.0}},
                              Json{{"type", 3}, {"x", 50.0}, {"width", 40.0}},
                              Json{{"type", 4}, {"x", 5.0}, {"width", 1.0}}});
  // Code 2 is 600 dpi. It turns the resolver's dots back into millimetres; another resolution
  // would give another width.
  snapshot["sourceTphDpi"] = 2;
  controller.document().applyContentSnapshot(snapshot);
  // The data needs 3 × 10 = 30 mm and the shape has 10. Its left edge is at 20 - 5 = 15, so the
  // new centre is 15 + 30 / 2 = 30.
  EXPECT_DOUBLE_EQ(controller.document().shapes()[0]->width, 30.0);
  EXPECT_DOUBLE_EQ(controller.document().shapes()[0]->x, 30.0);
  // 40 mm is already more than the 30 needed, so the width is left alone.
  EXPECT_EQ(controller.document().shapes()[1]->width, 40.0);
  // Type 4 is not a linear barcode, so it stays at 1 mm.
  EXPECT_EQ(controller.document().shapes()[2]->width, 1.0);
  EXPECT_TRUE(controller.document().hasUnsavedChanges());
}

TEST_F(MobileSnapshotContent, BarcodeResolutionFunctions) {
  globals::printerSeries["tphDpi"] = 2;
  EXPECT_EQ(controller.codes().getPrinterDpiForBarcode(), 600);
  globals::printerSeries = Json::object();
  // Without a tphDpi in the series the resolution falls back to 300.
  EXPECT_EQ(controller.codes().getPrinterDpiForBarcode(), 300);
  controller.codes().setBarcodeGeometryDpi(300);
  // The result tells whether codes were refitted, not whether the resolution was recorded. Here
  // 300 is the recorded resolution already, so there is nothing to do.
  EXPECT_FALSE(controller.codes().synchronizeBarcodesForDpi(300));
  EXPECT_FALSE(controller.codes().synchronizeBarcodesForDpi(250));
  // No code to refit: false, the resolution still recorded.
  EXPECT_FALSE(controller.codes().synchronizeBarcodesForDpi(203));
  EXPECT_EQ(controller.codes().barcodeGeometryDpi(), 203);
}

TEST_F(MobileSnapshotContent, TheRfidMirrorWaitsForASpreadsheetStillLoading) {
  {
    MobileRfidSettings rfid = controller.codes().rfidSettings();
    // Rows 0 and 1 both hold data, so overwriting the first or resetting the second would show.
    rfid.dataList[0] = MobileRfidDataRow{"USER", "kept", "ASCII", "1"};
    rfid.dataList[1].data = QStringLiteral("row one");
    controller.codes().restoreRfidSettings(std::move(rfid));
  }
  auto sheet = MobileDataLinker::fromJson(Json{{"type", "excel"}, {"filePath", "/absent/codes.xlsx"}});
  // The spreadsheet sits inside a shared variable, so the resync has to look through the wrapper
  // to find that the data is not there yet. Mirroring too early would replace "kept" with an empty
  // value.
  controller.codes().restoreRfidDataLinkers(
      {std::make_shared<MobileSharedVariableLinker>(QStringLiteral("codes"), std::move(sheet))});
  const int revision = controller.codes().rfidRevision();
  controller.codes().resyncRfidMirror(/*markDirty=*/true);
  EXPECT_EQ(controller.codes().rfidSettings().dataList[0].data, QStringLiteral("kept"));
  EXPECT_EQ(controller.codes().rfidSettings().dataList[1].data, QStringLiteral("row one"));
  // The revision rises and the document is marked as changed even though the rows were left as
  // they are.
  EXPECT_EQ(controller.codes().rfidRevision(), revision + 1);
  EXPECT_TRUE(controller.document().hasUnsavedChanges());
  // A constant source: the rows follow it.
  controller.codes().restoreRfidDataLinkers({std::make_shared<MobileConstLinker>(QStringLiteral("AA"))});
  {
    MobileRfidSettings rfid = controller.codes().rfidSettings();
    // Cut to one row to show that the resync restores three, filling the missing ones with fresh
    // rows.
    rfid.dataList.resize(1);
    controller.codes().restoreRfidSettings(std::move(rfid));
  }
  controller.codes().resyncRfidMirror();
  ASSERT_EQ(controller.codes().rfidSettings().dataList.size(), 3u);
  EXPECT_EQ(controller.codes().rfidSettings().dataList[0].data, QStringLiteral("AA"));
  EXPECT_EQ(controller.codes().rfidSettings().dataList[1], MobileRfidDataRow{});
}

TEST_F(MobileSnapshotContent, ClearingTheRfidContentResetsEverySetting) {
  controller.codes().restoreRfidDataLinkers({std::make_shared<MobileConstLinker>(QStringLiteral("AA"))});
  {
    MobileRfidSettings rfid = controller.codes().rfidSettings();
    rfid.memoryBank = QStringLiteral("USER");
    rfid.killPassword = QStringLiteral("secret");
    rfid.isModifyKillPassword = true;
    rfid.userBlockBtn = {false, false, true};
    controller.codes().restoreRfidSettings(std::move(rfid));
  }
  controller.codes().setSourceZnteRfidUuid(QStringLiteral("r"));
  // Brings "AA" into row 0 first, so that the clearing has mirrored data to remove.
  controller.codes().resyncRfidMirror();
  controller.document().setIsApplyingState(true);
  controller.codes().clearRfid();
  controller.document().setIsApplyingState(false);
  EXPECT_TRUE(controller.codes().rfidDataLinkers().empty());
  EXPECT_TRUE(controller.codes().rfidShape()->textContent.isEmpty());
  EXPECT_FALSE(controller.codes().sourceZnteRfidUuid().has_value());
  EXPECT_EQ(controller.codes().rfidSettings().memoryBank, QStringLiteral("EPC"));
  EXPECT_TRUE(controller.codes().rfidSettings().killPassword.isEmpty());
  EXPECT_FALSE(controller.codes().rfidSettings().isModifyKillPassword);
  EXPECT_EQ(controller.codes().rfidSettings().userBlockBtn, kRfidOptionDefault);
  EXPECT_EQ(controller.codes().rfidSettings().dataList[0], MobileRfidDataRow{});
  // Cleared while a state is applied: not a change of the document.
  EXPECT_FALSE(controller.document().hasUnsavedChanges());
  // Returns the revision from before the step: 2 here, and 3 when read afterwards.
  EXPECT_EQ(controller.codes().bumpRfidRevision(), 2);
  EXPECT_EQ(controller.codes().rfidRevision(), 3);
}
