// Segments and data-source kinds of the selected text or code, its data re-derived from
// them, and the shared variables the segments refer to.
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor/data/mobile_date_time_linker.h"
#include "mobile_label_editor/data/mobile_excel_cache.h"
#include "mobile_label_editor/data/mobile_serial_linker.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include <nlohmann/json.hpp>

#include <functional>

#include <gtest/gtest.h>

namespace {
using Controller = MobileLabelContentEditorController;

// Each test puts shapes into the document, changes their segments through `codes()` and then reads
// both the segments and the data derived from them. The shapes are shared with the document, so a
// test sees changes through its own pointer or reference until an undo or the next `select()` puts
// other shapes in place.
class MobileCodeSources : public testing::Test {
 protected:
  // The cache is reached through static calls and so outlives a fixture. Clearing it before and
  // after keeps a sheet loaded by one test from counting as loaded in another.
  void SetUp() override { MobileExcelCache::clear(); }
  void TearDown() override { MobileExcelCache::clear(); }

  // One selected shape of the kind with these segments (the last one selected).
  MobileShape &select(MobileShapeType kind, MobileDataLinkerList segments = {}) {
    auto shape = std::make_shared<MobileShape>(kind, 20, 10, 30, 10);
    shape->dataLinkers = std::move(segments);
    // The document has to keep the shape alive from here on, because the local pointer ends with
    // this function and the caller gets a plain reference.
    controller.document().setShapes({shape});
    controller.editing().setSelectedShapeIndex(0);
    // With three segments this selects index 2; with none, the -1 is raised to 0.
    controller.codes().setSelectedLinkerIndex(std::max(0, int(shape->dataLinkers.size()) - 1));
    // Comes last, so that the undo counts in the tests start at zero and hold only the steps of
    // the call under test.
    controller.document().clearUndoStack();
    return *shape;
  }
  // Static, so that the lambdas without a capture in the table of the last test can call it too.
  static MobileDataLinkerPtr constant(const char *text) {
    return std::make_shared<MobileConstLinker>(QString::fromUtf8(text));
  }
  static std::string segments(const MobileShape &shape) {
    // The ordered variant writes keys in the order they were added, while the plain json type
    // sorts them. The expected strings start with `type`, so they depend on this.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto &linker : shape.dataLinkers) {
      list.push_back(linker->toJson());
    }
    return list.dump();
  }

  Controller controller;
};
}  // namespace

TEST_F(MobileCodeSources, AddingATextSegmentKeepsTheTextAsTheFirstOne) {
  MobileShape &plain = select(MobileShapeType::text);
  plain.textContent = QStringLiteral("ABC");
  controller.codes().addConstSegmentToSelectedText();
  // A text without segments first turns its content into a constant segment; otherwise `ABC` would
  // have no segment beside the new empty one. The new segment becomes the selected one, and both
  // additions together are one undo step.
  EXPECT_EQ(segments(plain), R"([{"type":"const","constData":"ABC"},{"type":"const","constData":""}])");
  EXPECT_EQ(controller.codes().selectedLinkerIndex(), 1);
  EXPECT_EQ(controller.document().undoStack().size(), 1u);

  MobileShape &linked = select(MobileShapeType::text, {constant("X")});
  linked.textContent = QStringLiteral("X");
  controller.codes().addConstSegmentToSelectedText();
  // This text already has its segment, so `X` isn't put in front a second time.
  EXPECT_EQ(segments(linked), R"([{"type":"const","constData":"X"},{"type":"const","constData":""}])");

  MobileShape &serial = select(MobileShapeType::text);
  serial.textContent = QStringLiteral("ABC");
  // A text can be serial through its own fields, without a segment. Adding a segment has to carry
  // these over into the first one, or the numbering would be lost.
  serial.isSerial = true;
  serial.serialStep = 5;
  serial.serialIncrement = false;
  controller.codes().addConstSegmentToSelectedText();
  ASSERT_EQ(serial.dataLinkers.size(), 2u);
  const auto first = serial.dataLinkers[0]->toJson();
  EXPECT_EQ(first["type"], "serial");
  EXPECT_EQ(first["serialData"], "ABC");
  EXPECT_EQ(first["step"], 5);
  // `serialIncrement` false on the shape appears as `stepMode` 1 in the segment, and the step of 5
  // goes along.
  EXPECT_EQ(first["stepMode"], 1);

  // Removing the selected last segment selects the new last.
  controller.codes().setSelectedLinkerIndex(1);
  controller.codes().removeLinkerFromSelectedShape(1);
  EXPECT_EQ(controller.codes().selectedLinkerIndex(), 0);
}

TEST_F(MobileCodeSources, SwitchingTheKindOfACodesSegment) {
  MobileShape &barcode = select(MobileShapeType::barcode, {constant("0042")});
  barcode.barcodeData = QStringLiteral("0042");
  // The type numbers belong to the setter: here 1 makes a serial and 4 a constant, while the
  // constant of `set2dDataSourceType` further down is 0.
  controller.codes().setBarcodeDataSourceType(1);
  ASSERT_EQ(barcode.dataLinkers.size(), 1u);
  // Kept to compare the object itself: a new serial with the same content would pass a check of
  // the JSON but would have dropped the settings of the old one.
  const MobileDataLinkerPtr serial = barcode.dataLinkers[0];
  EXPECT_EQ(serial->toJson()["serialData"], "0042");
  EXPECT_EQ(controller.codes().getBarcodeDataSourceTypeForShape(barcode), 1);
  EXPECT_TRUE(barcode.isSerial);
  EXPECT_EQ(barcode.barcodeData, QStringLiteral("0042"));
  controller.codes().setBarcodeDataSourceType(1);
  EXPECT_EQ(barcode.dataLinkers[0], serial) << "the same kind again changes nothing";

  controller.codes().setBarcodeDataSourceType(4);
  EXPECT_EQ(segments(barcode), R"([{"type":"const","constData":"0042"}])");
  // The serial flag of the shape follows its segment both ways, while the data `0042` survives the
  // change to a serial and back.
  EXPECT_FALSE(barcode.isSerial);

  // An imported CSV column is replaced by a fresh spreadsheet source; an ordinary one stays.
  auto csv = std::make_shared<MobileExcelLinker>();
  csv->filePath = QStringLiteral("/docs/CSV_1.CSV");
  csv->sheetName = QStringLiteral("CSV");
  MobileShape &imported = select(MobileShapeType::barcode, {csv});
  controller.codes().setBarcodeDataSourceType(5);
  ASSERT_NE(imported.dataLinkers[0], csv);
  // The fresh source has no file yet; the path of the imported CSV must not carry over.
  EXPECT_EQ(imported.dataLinkers[0]->toJson()["filePath"], "");
  auto sheet = std::make_shared<MobileExcelLinker>();
  sheet->filePath = QStringLiteral("/docs/parts.xlsx");
  MobileShape &ordinary = select(MobileShapeType::barcode, {sheet});
  controller.codes().setBarcodeDataSourceType(5);
  EXPECT_EQ(ordinary.dataLinkers[0], sheet);
  // Choosing the kind the segment already has leaves no undo step. The last `select()` emptied the
  // stack, so this speaks for the ordinary spreadsheet only.
  EXPECT_TRUE(controller.document().undoStack().empty());

  struct Case {
    const char *name;
    MobileShapeType kind;
    int type;
    const char *seed;
  };
  // The seed depends on the code: QR and PDF417 get ten digits, Data Matrix and barcode eight.
  const Case emptyCodes[] = {
      {"QR", MobileShapeType::qrCode, 3, "1234567890"},
      {"Data Matrix", MobileShapeType::dataMatrix, 3, "12345678"},
      {"PDF417", MobileShapeType::pdf417, 3, "1234567890"},
      {"barcode", MobileShapeType::barcode, 3, "12345678"},
  };
  for (const auto &c : emptyCodes) {
    MobileShape &code = select(c.kind);
    // All three data fields are emptied, so that the default value can't come from data the shape
    // was created with.
    code.qrData.clear();
    code.dataMatrixData.clear();
    code.barcodeData.clear();
    if (c.kind == MobileShapeType::barcode) {
      controller.codes().setBarcodeDataSourceType(c.type);
    } else {
      controller.codes().set2dDataSourceType(c.type);
    }
    ASSERT_EQ(code.dataLinkers.size(), 1u) << c.name;
    EXPECT_EQ(code.dataLinkers[0]->toJson()["defaultValue"], c.seed) << c.name;
  }

  // Beside another segment a date gives way to the common seed.
  MobileShape &mixed =
      select(MobileShapeType::qrCode, {constant("A"), MobileDateTimeLinker::withUiLocaleDefaults()});
  // `select()` picked the last segment, so the date at index 1 is replaced and the `A` before it
  // stays. The seed has eight digits here, not the ten that a QR code gets when it has no segment.
  controller.codes().set2dDataSourceType(0);
  EXPECT_EQ(mixed.dataLinkers[1]->toJson().dump(), R"({"type":"const","constData":"12345678"})");
}

TEST_F(MobileCodeSources, ADataChangeIsOneUndoStepThatBringsBackTheOldSources) {
  MobileShape &barcode = select(MobileShapeType::barcode, {constant("0042")});
  barcode.barcodeData = QStringLiteral("0042");
  controller.codes().updateBarcodeDataLinker(constant("77"));
  EXPECT_EQ(barcode.barcodeData, QStringLiteral("77"));
  ASSERT_EQ(controller.document().undoStack().size(), 1u);
  controller.document().undo();
  // The shape is looked up again, because `barcode` refers to the object from before the undo,
  // which the document need not hold any more.
  const MobileShape &restored = *controller.document().shapes()[0];
  EXPECT_EQ(restored.barcodeData, QStringLiteral("0042"));
  EXPECT_EQ(segments(restored), R"([{"type":"const","constData":"0042"}])");

  // The serial's own settings change in place; a constant segment refuses.
  auto counter = std::make_shared<MobileSerialLinker>();
  counter->serialData = QStringLiteral("0001");
  MobileShape &serial = select(MobileShapeType::barcode, {counter});
  // The callback sets values freely and the limits are applied afterwards: a step of 20000 arrives
  // on the shape as 9999, and `stepMode` 1 as no increment. The data is derived anew as well, with
  // the leading zeros of `0001` kept.
  EXPECT_TRUE(controller.codes().mutateSelectedBarcodeSerialLinker([](MobileSerialLinker &s) {
    s.step = 20000;
    s.stepMode = 1;
  }));
  EXPECT_EQ(serial.serialStep, 9999);
  EXPECT_FALSE(serial.serialIncrement);
  EXPECT_EQ(serial.barcodeData, QStringLiteral("0001"));
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
  select(MobileShapeType::barcode, {constant("1")});
  // A constant has no serial settings to change, so the call reports false and must not leave an
  // empty undo step behind.
  EXPECT_FALSE(controller.codes().mutateSelectedBarcodeSerialLinker([](MobileSerialLinker &) {}));
  EXPECT_TRUE(controller.document().undoStack().empty());
}

// A spreadsheet that is not loaded yet reads as empty and never wipes what a code holds.
TEST_F(MobileCodeSources, AnUnloadedSpreadsheetKeepsTheStoredData) {
  auto sheet = std::make_shared<MobileExcelLinker>();
  sheet->filePath = QStringLiteral("/docs/parts.xlsx");
  sheet->sheetName = QStringLiteral("S1");
  for (const MobileShapeType kind :
       {MobileShapeType::barcode, MobileShapeType::qrCode, MobileShapeType::text}) {
    MobileShape &shape = select(kind, {constant("OLD")});
    // The kinds keep their data in different fields, so all three are filled and one loop body
    // serves barcode, QR code and text.
    shape.barcodeData = shape.qrData = shape.textContent = QStringLiteral("OLD");
    if (kind == MobileShapeType::barcode) {
      controller.codes().updateBarcodeDataLinker(sheet);
    } else if (kind == MobileShapeType::qrCode) {
      controller.codes().update2dDataLinker(sheet);
    } else {
      controller.codes().replaceLinkerInSelectedShape(0, sheet);
      // The text is also re-derived on purpose, since that is the moment when an empty reading
      // could overwrite `OLD`.
      controller.document().resyncShapeDataFromLinkers(shape);
    }
    EXPECT_EQ(MobileLabelCodesAndData::fallbackDataForShape(shape), QStringLiteral("OLD")) << int(kind);
    // Putting in the constant `77` in the test before changed the data and recorded a step; here
    // the data stays as it was and the stack stays empty.
    EXPECT_TRUE(controller.document().undoStack().empty()) << int(kind);
  }
}

TEST_F(MobileCodeSources, SharedVariablesStayOneObjectPerName) {
  auto a = std::make_shared<MobileSharedVariableLinker>(QStringLiteral("A"), constant("1"));
  auto b = std::make_shared<MobileSharedVariableLinker>(QStringLiteral("B"), constant("2"));
  controller.codes().addSharedLinker(a);
  controller.codes().addSharedLinker(b);
  auto first = std::make_shared<MobileShape>(MobileShapeType::text, 10, 10, 20, 5);
  // Both shapes hold the same object, not copies, which is what lets one change of the variable
  // show in both.
  first->dataLinkers = {a};
  auto second = std::make_shared<MobileShape>(MobileShapeType::barcode, 10, 20, 20, 5);
  second->dataLinkers = {a};
  controller.document().setShapes({first, second});
  controller.document().clearUndoStack();

  // The refusal covers the whole call: with `B` already registered, neither the name nor the
  // source may change, and no step is recorded.
  controller.codes().updateSharedLinkerDefinition(a, constant("1"), QStringLiteral("B"));
  EXPECT_TRUE(controller.document().undoStack().empty()) << "a taken name is refused";
  EXPECT_EQ(first->dataLinkers[0], a);

  controller.codes().updateSharedLinkerDefinition(a, constant("9"), QStringLiteral("C"));
  // Looked up by name rather than taken from `a`, because the slots have to hold whichever object
  // is registered after the renaming.
  const auto c = controller.codes().findSharedLinker(QStringLiteral("C"));
  ASSERT_TRUE(c);
  EXPECT_FALSE(controller.codes().findSharedLinker(QStringLiteral("A")));
  EXPECT_EQ(first->dataLinkers[0], c);
  EXPECT_EQ(second->dataLinkers[0], c);
  EXPECT_EQ(first->textContent, QStringLiteral("9"));
  EXPECT_EQ(second->barcodeData, QStringLiteral("9"));
  // Two shapes and the variable changed, yet one undo takes it all back.
  EXPECT_EQ(controller.document().undoStack().size(), 1u);

  controller.codes().removeSharedLinker(c);
  // Removing the variable leaves each slot with a constant of its own, equal in content. If both
  // shapes went on sharing one object, the edit to `x` below would also change the barcode.
  EXPECT_NE(first->dataLinkers[0], second->dataLinkers[0]);
  EXPECT_EQ(first->dataLinkers[0]->toJson(), second->dataLinkers[0]->toJson());
  heldCast<MobileConstLinker>(first->dataLinkers[0])->constData = QStringLiteral("x");
  EXPECT_EQ(second->dataLinkers[0]->getDisplayData(0), QStringLiteral("9"));
}

// Undo and redo bring back copies of the variables; every slot, the RFID content's too,
// ends up holding the one registered object of its name again.
TEST_F(MobileCodeSources, UndoAndRedoKeepOneObjectPerName) {
  auto site = std::make_shared<MobileSharedVariableLinker>(QStringLiteral("site"), constant("Brno"));
  controller.codes().addSharedLinker(site);
  auto first = std::make_shared<MobileShape>(MobileShapeType::text, 10, 10, 20, 5);
  auto second = std::make_shared<MobileShape>(MobileShapeType::text, 10, 20, 20, 5);
  first->dataLinkers = {site};
  second->dataLinkers = {constant("at "), site};
  controller.document().setShapes({first, second});
  controller.codes().restoreRfidDataLinkers({site});
  // Brings the RFID row `dataList[0]` in line with the restored segments, so that the later checks
  // start from `Brno` there too.
  controller.codes().resyncRfidMirror();
  controller.document().clearUndoStack();

  // The name stays the same and only the source changes, so undo and redo switch between two
  // states of one variable.
  controller.codes().updateSharedLinkerDefinition(site, constant("Praha"), QStringLiteral("site"));
  EXPECT_EQ(controller.codes().rfidRawData(), QStringLiteral("Praha"));
  // Undo has to run first, since redo needs an undone step: the first pass expects `Brno`, the
  // second `Praha`.
  for (const bool undo : {true, false}) {
    // Reset in each pass, so that the check at the end speaks for this undo or redo and not for
    // the edit before the loop.
    controller.document().setHasUnsavedChanges(false);
    const int revision = controller.codes().rfidRevision();
    undo ? controller.document().undo() : controller.document().redo();
    // Asked for again after each step, because `site` may no longer be the registered object once
    // a stored state is back.
    const auto registered = controller.codes().findSharedLinker(QStringLiteral("site"));
    ASSERT_TRUE(registered);
    // The restored variable takes the place of the registered one; adding it beside the old one
    // would give two objects named `site`.
    EXPECT_EQ(controller.codes().sharedLinkers().size(), 1u);
    EXPECT_EQ(controller.document().shapes()[0]->dataLinkers[0], registered);
    EXPECT_EQ(controller.document().shapes()[1]->dataLinkers[1], registered);
    EXPECT_EQ(controller.codes().rfidDataLinkers()[0], registered);
    const QString city = undo ? QStringLiteral("Brno") : QStringLiteral("Praha");
    EXPECT_EQ(controller.codes().rfidRawData(), city);
    EXPECT_EQ(controller.codes().rfidSettings().dataList[0].data, city);
    // The revision has to grow on undo as well as on redo, as the RFID content changes both times;
    // it never goes back to an earlier number.
    EXPECT_GT(controller.codes().rfidRevision(), revision);
    EXPECT_FALSE(controller.document().hasUnsavedChanges()) << "re-deriving is no edit";
  }
}

// A variable's new source reaches every user at once, whichever way it is changed: a
// text, a code and the RFID content (its mirror row too), in one undo step.
TEST_F(MobileCodeSources, ANewSourceReachesEveryUserOfTheVariable) {
  using Change = std::function<void(Controller &, const MobileSharedVariableLinkerPtr &)>;
  // Both ways of changing the source run through the same checks. The lambdas take the controller
  // as a parameter because each case works on its own.
  const struct {
    const char *name;
    Change change;
  } cases[] = {
      {"its definition edited",
       [](Controller &c, const MobileSharedVariableLinkerPtr &v) {
         c.codes().updateSharedLinkerDefinition(v, constant("Praha"), QStringLiteral("site"));
       }},
      {"its source changed",
       [](Controller &c, const MobileSharedVariableLinkerPtr &v) {
         // This way gets the variable by reference and no name, and reports whether it changed
         // anything.
         EXPECT_TRUE(c.codes().changeSharedVariableSource(*v, constant("Praha")));
       }},
  };
  for (const auto &test : cases) {
    SCOPED_TRACE(test.name);
    // A controller per case, so that the variable and undo step of the first case can't affect the
    // count of steps in the second.
    Controller fresh;
    auto site = std::make_shared<MobileSharedVariableLinker>(QStringLiteral("site"), constant("Brno"));
    fresh.codes().addSharedLinker(site);
    auto text = std::make_shared<MobileShape>(MobileShapeType::text, 10, 10, 20, 5);
    text->dataLinkers = {constant("at "), site};
    // The derived texts are written by hand to match the segments, which gives undo an `at Brno`
    // to come back to.
    text->textContent = QStringLiteral("at Brno");
    auto code = std::make_shared<MobileShape>(MobileShapeType::barcode, 10, 20, 20, 5);
    code->dataLinkers = {site};
    code->barcodeData = QStringLiteral("Brno");
    fresh.document().setShapes({text, code});
    fresh.codes().restoreRfidDataLinkers({site});
    fresh.codes().resyncRfidMirror();
    fresh.document().clearUndoStack();
    const int revision = fresh.codes().rfidRevision();

    test.change(fresh, site);
    const auto &shapes = fresh.document().shapes();
    // The text joins its segments in order, `at ` and then `Praha`, while the barcode holds the
    // variable alone.
    EXPECT_EQ(shapes[0]->textContent, QStringLiteral("at Praha"));
    EXPECT_EQ(shapes[1]->barcodeData, QStringLiteral("Praha"));
    EXPECT_EQ(fresh.codes().rfidRawData(), QStringLiteral("Praha"));
    EXPECT_EQ(fresh.codes().rfidSettings().dataList[0].data, QStringLiteral("Praha"));
    EXPECT_GT(fresh.codes().rfidRevision(), revision);
    // Text, barcode, RFID data and mirror row all changed, but they must share one step; otherwise
    // a single undo would leave some users on `Praha`.
    EXPECT_EQ(fresh.document().undoStack().size(), 1u);

    fresh.document().undo();
    // The shapes are fetched anew after the undo, and the mirror row is checked too, since it is
    // stored apart from the segments.
    EXPECT_EQ(fresh.document().shapes()[0]->textContent, QStringLiteral("at Brno"));
    EXPECT_EQ(fresh.codes().rfidSettings().dataList[0].data, QStringLiteral("Brno"));
  }
}
