// Opening desktop label documents: the picker, the checks, the trusted phone snapshot,
// the rollback of a failed load and the unsupported elements.
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_znte_fixture.h"

#include "label_editor/repositories/label_file_repository.h"

#include <QSignalSpy>

namespace {
using Json = nlohmann::ordered_json;

// Drives loadFromZnte from the picker's answer to the final label state, for loads that succeed,
// fail or are cancelled. Failure tests first give the label recognisable values and then check
// that these survive, some also which log line was written. A successful load goes one of two
// ways: the standard content is converted, or an attached phone snapshot is opened if the content
// hasn't changed since it was attached. ZnteTrusted builds documents whose two halves hold
// different text, so the text on the phone tells which way was taken.
class ZnteLoad : public ZnteLoadFixture {};

TEST_F(ZnteLoad, CancelledPickerChangesNothingAndAsksForOneKind) {
  controller.document().setLabelWidth(60);
  controller.document().setHasUnsavedChanges(true);
  // The fixture's picker has no answer yet, which counts as cancelled. The unsaved flag has to
  // stay set, or the label would pass for saved.
  EXPECT_FALSE(load());
  ASSERT_EQ(picker->asked.size(), 1);
  EXPECT_EQ(picker->asked.front(), QStringList{QStringLiteral("znte")});
  EXPECT_EQ(controller.document().labelWidth(), 60);
  EXPECT_TRUE(controller.document().hasUnsavedChanges());
  // An answer that holds a default QString instead of a path ends the load in the same way.
  picker->answer = QString();
  EXPECT_FALSE(load());
  EXPECT_FALSE(controller.document().lastDocumentJson());
}

TEST_F(ZnteLoad, ConvertsLabelSettingsAndMarksTheLabelUnchanged) {
  // Set beforehand so that the false at the end proves that the load cleared it.
  controller.document().setHasUnsavedChanges(true);
  Json setting = {{"labelWidth", 70.0},
                  {"labelHeight", 30.0},
                  {"printDirection", 1},
                  {"numCols", 2.9},
                  {"numRows", 3},
                  {"colsGaps", 1.5},
                  {"paperShape", 2},
                  {"paperCornerRadius", 3.5},
                  {"isContinuousPaper", true},
                  {"printCopies", 3}};
  ASSERT_TRUE(loadDocument(document(setting, {})));
  EXPECT_EQ(controller.document().labelWidth(), 70.0);
  EXPECT_EQ(controller.document().labelHeight(), 30.0);
  EXPECT_EQ(controller.document().printDirection(), 1);
  // Counts are cut, not rounded: 2.9 columns become 2.
  EXPECT_EQ(controller.document().numCols(), 2);
  EXPECT_EQ(controller.document().numRows(), 3);
  EXPECT_EQ(controller.document().colsGaps(), 1.5);
  EXPECT_EQ(controller.document().labelShape(), 2);
  EXPECT_EQ(controller.document().labelCornerRadius(), 3.5);
  EXPECT_TRUE(controller.document().isContinuousPaper());
  EXPECT_EQ(controller.document().printCopies(), 3);
  EXPECT_EQ(controller.document().printSpeed(), 4);     // missing: the default
  EXPECT_EQ(controller.document().printDensity(), 10);  // missing: the default
  EXPECT_FALSE(controller.document().hasUnsavedChanges());
  // The document as read is kept beside the converted label. The ASSERT has to come before the
  // optional is dereferenced.
  ASSERT_TRUE(controller.document().lastDocumentJson());
  EXPECT_EQ(controller.document().lastDocumentJson()->at("labelsetting").at("labelWidth"), 70.0);
}

TEST_F(ZnteLoad, LabelWidthGivenAsTextFailsAndRestoresTheLabel) {
  // Each part of the state gets a value that can be told from the file's: another width, a rect
  // where the file has a text, the unsaved flag and an unsupported element. The flag is set after
  // the width and the shapes, so that it is surely true when the load starts.
  controller.document().setLabelWidth(55);
  controller.document().setShapes({std::make_shared<MobileShape>(MobileShapeType::rect, 5, 5, 4, 4)});
  controller.document().setHasUnsavedChanges(true);
  controller.document().setUnsupportedDocumentWidgets({Json{{"uuid", "kept"}}});
  testing::internal::CaptureStderr();
  // A width given as text isn't parsed, so the load fails on the value and logs an "error" line;
  // the structure check logs a "rejected" line instead.
  EXPECT_FALSE(loadDocument(document({{"labelWidth", "50"}}, {entry("t", {{"widgetType", "Text"}})})));
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("loadFromZnte error: "), std::string::npos) << log;
  EXPECT_EQ(controller.document().labelWidth(), 55);
  ASSERT_EQ(controller.document().shapes().size(), 1u);
  EXPECT_EQ(controller.document().shapes().front()->type, MobileShapeType::rect);
  EXPECT_TRUE(controller.document().hasUnsavedChanges());
  ASSERT_EQ(controller.document().unsupportedDocumentWidgets().size(), 1u);
  EXPECT_EQ(controller.document().unsupportedDocumentWidgets().front().at("uuid"), "kept");
  // The applying state has to end on the failure path too, not just after a full load.
  EXPECT_FALSE(controller.document().isApplyingState());
}

// Sizes are judged when the file is read, as the label setup judges them: a side below
// 2 mm, above what the editor draws or not finite is not taken; the label keeps its own.
TEST_F(ZnteLoad, ALabelSideTheSetupWouldRefuseKeepsThePresentOne) {
  // Each side is judged by itself, and a refused one doesn't fail the load: 50 x -5 gives 50 x 35.
  // The limits themselves are allowed, as 2 and 10000 in the last case are both taken.
  const struct {
    double width, height;
    double keptWidth, keptHeight;
  } cases[] = {
      {1e308, -5, 55, 35}, {50, -5, 50, 35}, {1, 30, 55, 30}, {20000, 30, 55, 30}, {2, 10000, 2, 10000}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    // Set again for each case, since the previous load may have changed the size.
    controller.document().setLabelWidth(55);
    controller.document().setLabelHeight(35);
    EXPECT_TRUE(loadDocument(document({{"labelWidth", c.width}, {"labelHeight", c.height}}, {})));
    EXPECT_EQ(controller.document().labelWidth(), c.keptWidth);
    EXPECT_EQ(controller.document().labelHeight(), c.keptHeight);
  }
}

TEST_F(ZnteLoad, UnreadableDocumentsFailWithoutChange) {
  controller.document().setLabelWidth(55);
  // The texts differ in kind: a cut-off object, valid JSON with an array at the top, a byte that
  // can't occur in UTF-8, and 600 nested arrays.
  const struct {
    const char *name;
    std::string text;
  } cases[] = {
      {"not JSON", "{\"name\":"},
      {"not a map", "[1,2]"},
      {"not UTF-8", std::string("{\"name\":\"\xff\"}")},
      {"too deep", std::string(600, '[') + std::string(600, ']')},
  };
  for (const auto &c : cases) {
    const QString path = folder.filePath(QStringLiteral("bad.znte"));
    writeText(path, c.text);
    picker->answer = path;
    EXPECT_FALSE(load()) << c.name;
    EXPECT_EQ(controller.document().labelWidth(), 55) << c.name;
  }
  // No file is written under this name, so the read itself fails; load still answers with false
  // and lets no exception out.
  picker->answer = folder.filePath(QStringLiteral("missing.znte"));
  EXPECT_FALSE(load());
}

TEST_F(ZnteLoad, StructureCheckRejectsWithItsLine) {
  Json doc = document(Json::object(), {});
  // The fixture writes version 1.0, so the version is all that sets this document apart from one
  // that loads.
  doc["version"] = "2.0";
  testing::internal::CaptureStderr();
  EXPECT_FALSE(loadDocument(doc));
  EXPECT_NE(
      testing::internal::GetCapturedStderr().find("loadFromZnte rejected: invalid serialized structure"),
      std::string::npos);
}

TEST_F(ZnteLoad, FileReaderRefusesFilesOverItsLimitBeforeReading) {
  const QString path = folder.filePath(QStringLiteral("big.znte"));
  writeText(path, std::string(100, ' '));
  // The limit is inclusive: the 100 bytes throw at 99 and are read at 100. The reader reports a
  // refusal by exception, where loadFromZnte returns false.
  EXPECT_THROW(LabelFileRepository::readFileAsString(path, 99), LabelFileReadError);
  EXPECT_EQ(LabelFileRepository::readFileAsString(path, 100).size(), 100);
  EXPECT_EQ(LabelFileRepository::readFileAsString(path).size(), 100);
  EXPECT_EQ(MobileLabelDocument::kMaxZnteFileBytes, 256LL * 1024 * 1024);
}

TEST_F(ZnteLoad, UnknownElementsAreKeptAndReportedNonMapsDropped) {
  // The bare 7 isn't a map, so it is neither kept nor reported. The two unknown kinds stay in file
  // order.
  Json doc = document(Json::object(), {entry("t", {{"widgetType", "Text"}, {"data", "hi"}}),
                                       entry("w", {{"widgetType", "Weather"}, {"name", "sky"}}), Json(7),
                                       entry("w2", {{"widgetType", "Clock"}})});
  doc["zVendor"] = {{"kept", true}};
  ASSERT_TRUE(loadDocument(doc));
  ASSERT_EQ(controller.document().shapes().size(), 1u);
  ASSERT_EQ(controller.document().unsupportedDocumentWidgets().size(), 2u);
  EXPECT_EQ(controller.document().unsupportedDocumentWidgets()[0].at("uuid"), "w");
  EXPECT_EQ(controller.document().unsupportedDocumentWidgets()[1].at("uuid"), "w2");
  // The name follows in brackets where the entry has one; Clock has none and stands alone.
  EXPECT_EQ(controller.document().unsupportedZnteWidgetDetails(), "Weather (sky), Clock");
  ASSERT_EQ(notices->infos.size(), 1);
  EXPECT_TRUE(notices->infos.front().contains("Weather (sky), Clock"))
      << notices->infos.front().toStdString();
  EXPECT_EQ(notices->durations.front(), 6000);
  // An unknown key at the top level isn't lost either; it stays in the kept document.
  EXPECT_TRUE(controller.document().lastDocumentJson()->contains("zVendor"));
}

TEST_F(ZnteLoad, SharedVariableByNameIsOneRegisteredInstance) {
  const Json link = {{"linkerType", "SharedVariable"},
                     {"sharedVariableName", "lot"},
                     {"internalLinkerInformation", {{"linkerType", "Const"}, {"constData", "L-7"}}}};
  Json doc = document(Json::object(), {entry("a", {{"widgetType", "Text"}, {"dataLinkers", {link}}}),
                                       entry("b", {{"widgetType", "Code128"}, {"dataLinkers", {link}}})});
  // The same variable comes in three places, twice in elements and once in the shared list. They
  // must fall together by name into one registered object that both shapes point to.
  doc["dataLinking"] = {{"sharedLinkers", {link}}};
  ASSERT_TRUE(loadDocument(doc));
  ASSERT_EQ(controller.codes().sharedLinkers().size(), 1u);
  ASSERT_EQ(controller.document().shapes().size(), 2u);
  const auto &registered = controller.codes().sharedLinkers().front();
  EXPECT_EQ(controller.document().shapes()[0]->dataLinkers.at(0), registered);
  EXPECT_EQ(controller.document().shapes()[1]->dataLinkers.at(0), registered);
  // The shown text comes from the link inside the shared variable, as the entries store no data of
  // their own.
  EXPECT_EQ(controller.document().shapes()[0]->textContent, "L-7");
  EXPECT_EQ(controller.document().shapes()[1]->barcodeData, "L-7");
}

TEST_F(ZnteLoad, LaterOfTwoRfidElementsWins) {
  // The first element's USER bank and AA data must be gone after the load; a setting the second
  // one lacks, like startBlock, takes its default.
  const Json first = {{"widgetType", "RFID"}, {"memoryBank", "USER"}, {"data", "AA"}};
  const Json second = {{"widgetType", "RFID"},         {"memoryBank", "TID"},
                       {"dataFormat", "ASCII"},        {"accessNewPassword", "11112222"},
                       {"isModifyKillPassword", true}, {"epcBlockBtn", {false, true}},
                       {"displayData", "BEEF"}};
  ASSERT_TRUE(loadDocument(document(Json::object(), {entry(" r1 ", first), entry(" r2 ", second)})));
  // RFID elements become settings of the label, not shapes. The uuid is trimmed, so " r2 " is kept
  // as "r2".
  EXPECT_TRUE(controller.document().shapes().empty());
  EXPECT_EQ(controller.codes().sourceZnteRfidUuid(), QStringLiteral("r2"));
  EXPECT_EQ(controller.codes().rfidSettings().memoryBank, "TID");
  EXPECT_EQ(controller.codes().rfidSettings().dataFormat, "ASCII");
  EXPECT_EQ(controller.codes().rfidSettings().startBlock, "0");
  EXPECT_EQ(controller.codes().rfidSettings().accessNewPassword, "11112222");  // decrypted from the file
  EXPECT_TRUE(controller.codes().rfidSettings().isModifyKillPassword);
  // The two stored choices are filled up to three with false.
  EXPECT_EQ(controller.codes().rfidSettings().epcBlockBtn, (MobileRfidOptionChoice{false, true, false}));
  EXPECT_EQ(controller.codes().rfidRawData(), "BEEF");
}

// A document saved by the phone: its snapshot attached over its standard content.
class ZnteTrusted : public ZnteLoad {
 protected:
  // Snapshot and standard content disagree: "phone text" against "desktop text", with the arc
  // angle and the RFID values in the snapshot alone. The phone controller is local, so nothing of
  // it reaches the controller under test except through the document.
  Json phoneDocument(const Json &extraSnapshotKeys) {
    MobileLabelContentEditorController phone;
    phone.document().setLabelWidth(40);
    auto text = std::make_shared<MobileShape>(MobileShapeType::text, 20, 10, 30, 6);
    text->textContent = QStringLiteral("phone text");
    text->textArcAngle = 90;
    phone.document().setShapes({text});
    phone.codes().restoreRfidDataLinkers({std::make_shared<MobileConstLinker>(QStringLiteral("C0FFEE"))});
    {
      // The settings are copied, changed and restored as a whole, so the ones not named here keep
      // their defaults.
      MobileRfidSettings rfid = phone.codes().rfidSettings();
      rfid.memoryBank = QStringLiteral("USER");
      phone.codes().restoreRfidSettings(std::move(rfid));
    }
    Json snapshot = phone.document().createContentSnapshot();
    // Taken out so that each test decides whether the snapshot carries a dpi. The loop below puts
    // back what the test passes in and replaces keys of the same name.
    snapshot.erase("sourceTphDpi");
    for (auto it = extraSnapshotKeys.begin(); it != extraSnapshotKeys.end(); ++it) {
      snapshot[it.key()] = it.value();
    }
    Json doc = document({{"labelWidth", 40.0}, {"labelHeight", 20.0}},
                        {entry("t1", {{"widgetType", "Text"}, {"data", "desktop text"}}),
                         entry("x1", {{"widgetType", "Weather"}})});
    // Attaching comes last, when the content is complete. A later change to the content makes the
    // snapshot stale, and the document then opens by conversion.
    SerializationManager::attachMobileSnapshot(doc, snapshot);
    return doc;
  }
};

TEST_F(ZnteTrusted, UnchangedPhoneDocumentOpensFromItsSnapshot) {
  ASSERT_TRUE(loadDocument(phoneDocument({{"sourceTphDpi", 1}})));
  ASSERT_EQ(controller.document().shapes().size(), 1u);
  EXPECT_EQ(controller.document().shapes().front()->textContent, "phone text");
  EXPECT_EQ(controller.document().shapes().front()->textArcAngle, 90);
  EXPECT_EQ(controller.codes().rfidSettings().memoryBank, "USER");
  EXPECT_EQ(controller.codes().rfidRawData(), "C0FFEE");
  EXPECT_EQ(controller.document().labelWidth(), 40.0);
  // The Weather element is in the standard content alone, so that content is searched for
  // unsupported elements even when the shapes come from the snapshot.
  ASSERT_EQ(controller.document().unsupportedDocumentWidgets().size(), 1u);
  EXPECT_FALSE(controller.document().hasUnsavedChanges());
}

TEST_F(ZnteTrusted, DesktopEditOpensByConversion) {
  Json doc = phoneDocument({{"sourceTphDpi", 1}});
  // The text changes and the snapshot isn't attached again, so it no longer fits the content and
  // "phone text" must not appear.
  doc["widgetobjects"][0]["values"]["data"] = "edited on desktop";
  ASSERT_TRUE(loadDocument(doc));
  ASSERT_EQ(controller.document().shapes().size(), 1u);
  EXPECT_EQ(controller.document().shapes().front()->textContent, "edited on desktop");
}

// The printer prints at 300 dpi; the notice tells of a label designed for another.
TEST_F(ZnteTrusted, DpiFromSnapshotElseLabelSettingElseNone) {
  // The dpi notice is recognised by its duration of 4000 ms. With no dpi in either place there is
  // nothing to compare, so none is shown.
  ASSERT_TRUE(loadDocument(phoneDocument(Json::object())));  // neither given
  EXPECT_FALSE(notices->durations.contains(4000));
  EXPECT_EQ(controller.codes().barcodeGeometryDpi(), 300);

  ASSERT_TRUE(loadDocument(phoneDocument({{"sourceTphDpi", 0}})));
  EXPECT_EQ(notices->durations.count(4000), 1);
  EXPECT_EQ(controller.codes().barcodeGeometryDpi(), 300);  // re-fitted to the printer

  Json doc = phoneDocument(Json::object());
  doc["labelsetting"]["tphDpi"] = 2;
  // The new tphDpi changes the content, so the snapshot is attached again. Otherwise the document
  // would open by conversion, and the step from the snapshot's dpi to the label setting's wouldn't
  // be reached; the check for "phone text" below guards this.
  SerializationManager::attachMobileSnapshot(doc, doc.at("mobileSnapshot"));
  // Durations add up over the loads of a test; without clearing, the notice of the second load
  // would be counted too.
  notices->durations.clear();
  ASSERT_TRUE(loadDocument(doc));
  ASSERT_TRUE(controller.document().shapes().size() == 1 &&
              controller.document().shapes().front()->textContent == "phone text");
  EXPECT_EQ(notices->durations.count(4000), 1);  // designed for 600 dpi, printing at 300
}

TEST_F(ZnteTrusted, SnapshotWithoutShapesListIsRejected) {
  Json doc = phoneDocument(Json::object());
  Json snapshot = doc.at("mobileSnapshot");
  snapshot["shapes"] = "none";
  // Attached again so that the snapshot counts as unchanged and the load gets as far as its
  // shapes. A trusted but malformed snapshot fails the whole load; the standard content isn't
  // converted in its place, though it is intact.
  SerializationManager::attachMobileSnapshot(doc, snapshot);
  controller.document().setLabelWidth(33);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(loadDocument(doc));
  EXPECT_NE(
      testing::internal::GetCapturedStderr().find("loadFromZnte rejected: invalid trusted mobileSnapshot"),
      std::string::npos);
  EXPECT_EQ(controller.document().labelWidth(), 33);
}
}  // namespace
