// The 2D code commands: each kind's options with their ranges and undo marks, the QR
// box kept in whole modules, a code changed into another kind, and new codes that read
// back at the module size they are given.
#include "barcode_readback/barcode_readback.h"
#include "link/globals.h"
#include "mobile_label_editor/codes/mobile_qr_encoding.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor/data/mobile_serial_linker.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"
#include "zint/barcode_generation_service.h"

#include <nlohmann/json.hpp>

#include <QVariant>

#include <gtest/gtest.h>

#include <functional>

namespace {
using Controller = MobileLabelContentEditorController;
using Kind = MobileShapeType;

constexpr int kDpi = 300;
// The printed length of a run of modules, each the given number of printer dots wide. For example,
// 21 modules at 6 dots are 126 dots, or 10.668 mm at 300 dpi.
double mmOf(double modules, int dots) {
  return modules * dots * 25.4 / kDpi;
}

// A controller on a 104 × 75 mm label, the printer at 300 dpi, counting the
// notifications of its shapes.
class Mobile2dCodeCommands : public testing::Test {
 protected:
  // The printer series is a process-wide global, so it is saved before being replaced and the
  // destructor puts it back. Without that, tests running later in the same process would see this
  // printer. The notification counter is connected last, so nothing done while setting up is
  // counted.
  Mobile2dCodeCommands() {
    savedSeries = globals::printerSeries;
    globals::printerSeries = nlohmann::ordered_json::object();
    globals::printerSeries["tphDpi"] = 1;
    label(104, 75);
    QObject::connect(&controller.document(), &MobileLabelDocument::shapesChanged, [this] { ++notified; });
  }
  ~Mobile2dCodeCommands() override { globals::printerSeries = savedSeries; }

  void label(double width, double height) {
    controller.document().setLabelWidth(width);
    controller.document().setLabelHeight(height);
  }
  // One code of each kind (5 × 5 mm, off whole modules) and a text, nothing selected.
  void placeOneOfEach() {
    // The order matters: later tests address these shapes by index, with QR at 0, Data Matrix at
    // 1, PDF417 at 2, Han Xin at 3 and the text at 4. Placing and selecting them adds no undo
    // step, which is why tests can expect an empty stack afterwards.
    MobileShapeList shapes;
    for (const Kind kind : {Kind::qrCode, Kind::dataMatrix, Kind::pdf417, Kind::hanxinCode, Kind::text}) {
      shapes.push_back(std::make_shared<MobileShape>(kind, 30, 20, 5, 5));
    }
    controller.document().setShapes(shapes);
    controller.editing().setSelectedShapeIndex(-1);
  }
  // Selects the first shape of the kind and returns the document's own object, not a copy, so an
  // edit made in place by a command can be read through the returned pointer. Gives null and
  // leaves the selection alone when no shape has that kind.
  MobileShapePtr select(Kind kind) {
    const MobileShapeList shapes = writableShapesOf(controller.document());
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      if (shapes[i]->type == kind) {
        controller.editing().setSelectedShapeIndex(int(i));
        return shapes[i];
      }
    }
    return nullptr;
  }
  MobileShapePtr selected() const {
    // With nothing selected the index is -1, which turns into a huge unsigned number, and at()
    // then throws instead of reading outside the list.
    return writableShapesOf(controller.document()).at(std::size_t(controller.editing().selectedShapeIndex()));
  }
  std::size_t undoSteps() const { return controller.document().undoStack().size(); }

  nlohmann::ordered_json savedSeries;
  // Declared before the controller and therefore destroyed after it, so a signal sent while the
  // controller is being torn down still finds a live counter.
  int notified = 0;
  Controller controller;
};

// One command, the field it writes as read back, and what a call does.
struct CommandCase {
  const char *name;
  Kind kind;
  // Takes the controller as an argument rather than capturing it, because the table is built once
  // and outlives the controller of any single test.
  std::function<void(Controller &)> call;
  std::function<QVariant(const MobileShape &)> field;
  // The value after clamping, which often differs from the one passed to the command.
  QVariant stored;
  bool undo;            // QR: one step when the value changes
  bool wholeQrModules;  // QR: the box refitted to whole modules
};

// An unset version becomes an invalid QVariant, so it cannot pass for version 0. The QR and Han
// Xin version rows both use this.
QVariant version(const MobileShape &s) {
  return s.qrVersionNumber ? QVariant(*s.qrVersionNumber) : QVariant();
}

// Most rows pass a value outside the range to show where it lands: QR size 120 is stored as 99 and
// size 0 as 1. PDF417 rows have a gap in their range: 1 and 2 are raised to 3, the fewest rows the
// symbology allows, but -5 becomes 0. PDF417 and Han Xin keep their data, module size and level in
// the same qr fields as a QR code, while Data Matrix has fields of its own.
const std::vector<CommandCase> &commandCases() {
  using C = Controller;
  static const std::vector<CommandCase> cases = {
      {"QR data", Kind::qrCode, [](C &c) { c.codes().updateSelectedQrCodeData("HELLO 2D"); },
       [](const MobileShape &s) { return QVariant(s.qrData); }, "HELLO 2D", true, true},
      {"QR size 120", Kind::qrCode, [](C &c) { c.codes().updateSelectedQrCodeSize(120); },
       [](const MobileShape &s) { return QVariant(s.qrSize); }, 99, true, true},
      {"QR size 0", Kind::qrCode, [](C &c) { c.codes().updateSelectedQrCodeSize(0); },
       [](const MobileShape &s) { return QVariant(s.qrSize); }, 1, true, true},
      {"QR version 41", Kind::qrCode, [](C &c) { c.codes().updateSelectedQrCodeVersion(41); }, version, 40,
       true, true},
      {"QR level 7", Kind::qrCode, [](C &c) { c.codes().updateSelectedQrCodeErrorLevel(7); },
       [](const MobileShape &s) { return QVariant(s.qrErrorCorrectLevel); }, 3, true, true},
      {"QR mask 9", Kind::qrCode, [](C &c) { c.codes().updateSelectedQrCodeMaskMode(9); },
       [](const MobileShape &s) { return QVariant(s.qrMaskMode); }, 8, true, false},
      {"QR encoding 5", Kind::qrCode, [](C &c) { c.codes().updateSelectedQrCodeEncodingMode(5); },
       [](const MobileShape &s) { return QVariant(s.qrEncodingMode); }, 2, true, false},
      {"DM data", Kind::dataMatrix, [](C &c) { c.codes().updateSelectedDataMatrixData("ABC"); },
       [](const MobileShape &s) { return QVariant(s.dataMatrixData); }, "ABC", false, false},
      {"DM module 0", Kind::dataMatrix, [](C &c) { c.codes().updateSelectedDataMatrixXDimension(0); },
       [](const MobileShape &s) { return QVariant(s.dataMatrixXDimension); }, 1, false, false},
      {"DM module 20", Kind::dataMatrix, [](C &c) { c.codes().updateSelectedDataMatrixXDimension(20); },
       [](const MobileShape &s) { return QVariant(s.dataMatrixXDimension); }, 20, false, false},
      {"DM size 60", Kind::dataMatrix, [](C &c) { c.codes().updateSelectedDataMatrixSize(60); },
       [](const MobileShape &s) { return QVariant(s.dataMatrixSize); }, 48, false, false},
      {"DM encoding 3", Kind::dataMatrix, [](C &c) { c.codes().updateSelectedDataMatrixEncodingMode(3); },
       [](const MobileShape &s) { return QVariant(s.dataMatrixEncodingMode); }, 2, false, false},
      {"DM square only off", Kind::dataMatrix,
       [](C &c) { c.codes().updateSelectedDataMatrixSquareOnly(false); },
       [](const MobileShape &s) { return QVariant(s.dataMatrixSquareOnly); }, false, false, false},
      {"DM DMRE on", Kind::dataMatrix, [](C &c) { c.codes().updateSelectedDataMatrixDmre(true); },
       [](const MobileShape &s) { return QVariant(s.dataMatrixDmre); }, true, false, false},
      {"PDF417 data", Kind::pdf417, [](C &c) { c.codes().updateSelectedPdf417Data("PDF 1"); },
       [](const MobileShape &s) { return QVariant(s.qrData); }, "PDF 1", false, false},
      {"PDF417 module 100", Kind::pdf417, [](C &c) { c.codes().updateSelectedPdf417Size(100); },
       [](const MobileShape &s) { return QVariant(s.qrSize); }, 99, false, false},
      {"PDF417 ratio 0", Kind::pdf417, [](C &c) { c.codes().updateSelectedPdf417RowHeightRatio(0); },
       [](const MobileShape &s) { return QVariant(s.pdf417RowHeightRatio); }, 1, false, false},
      {"PDF417 ratio 9", Kind::pdf417, [](C &c) { c.codes().updateSelectedPdf417RowHeightRatio(9); },
       [](const MobileShape &s) { return QVariant(s.pdf417RowHeightRatio); }, 5, false, false},
      {"PDF417 rows 2", Kind::pdf417, [](C &c) { c.codes().updateSelectedPdf417Rows(2); },
       [](const MobileShape &s) { return QVariant(s.pdf417Rows); }, 3, false, false},
      {"PDF417 rows 1", Kind::pdf417, [](C &c) { c.codes().updateSelectedPdf417Rows(1); },
       [](const MobileShape &s) { return QVariant(s.pdf417Rows); }, 3, false, false},
      {"PDF417 rows -5", Kind::pdf417, [](C &c) { c.codes().updateSelectedPdf417Rows(-5); },
       [](const MobileShape &s) { return QVariant(s.pdf417Rows); }, 0, false, false},
      {"PDF417 rows 95", Kind::pdf417, [](C &c) { c.codes().updateSelectedPdf417Rows(95); },
       [](const MobileShape &s) { return QVariant(s.pdf417Rows); }, 90, false, false},
      {"PDF417 columns 45", Kind::pdf417, [](C &c) { c.codes().updateSelectedPdf417Columns(45); },
       [](const MobileShape &s) { return QVariant(s.pdf417Columns); }, 30, false, false},
      {"PDF417 columns -3", Kind::pdf417, [](C &c) { c.codes().updateSelectedPdf417Columns(-3); },
       [](const MobileShape &s) { return QVariant(s.pdf417Columns); }, 0, false, false},
      {"PDF417 level 12", Kind::pdf417, [](C &c) { c.codes().updateSelectedPdf417ErrorLevel(12); },
       [](const MobileShape &s) { return QVariant(s.qrErrorCorrectLevel); }, 9, false, false},
      {"PDF417 encoding 7", Kind::pdf417, [](C &c) { c.codes().updateSelectedPdf417EncodingMode(7); },
       [](const MobileShape &s) { return QVariant(s.qrEncodingMode); }, 2, false, false},
      {"Han Xin data", Kind::hanxinCode, [](C &c) { c.codes().updateSelectedHanxinCodeData("汉信 1"); },
       [](const MobileShape &s) { return QVariant(s.qrData); }, "汉信 1", false, false},
      {"Han Xin module 0", Kind::hanxinCode, [](C &c) { c.codes().updateSelectedHanxinCodeSize(0); },
       [](const MobileShape &s) { return QVariant(s.qrSize); }, 1, false, false},
      {"Han Xin version 90", Kind::hanxinCode, [](C &c) { c.codes().updateSelectedHanxinCodeVersion(90); },
       version, 84, false, false},
      {"Han Xin level 5", Kind::hanxinCode, [](C &c) { c.codes().updateSelectedHanxinCodeErrorLevel(5); },
       [](const MobileShape &s) { return QVariant(s.qrErrorCorrectLevel); }, 4, false, false},
      {"Han Xin mask 6", Kind::hanxinCode, [](C &c) { c.codes().updateSelectedHanxinCodeMaskMode(6); },
       [](const MobileShape &s) { return QVariant(s.qrMaskMode); }, 4, false, false},
  };
  return cases;
}
}  // namespace

TEST_F(Mobile2dCodeCommands, EachCommandClampsStoresAndMarksUndoByItsKind) {
  for (const CommandCase &c : commandCases()) {
    SCOPED_TRACE(c.name);
    // Fresh shapes for each row, so a value stored by an earlier row cannot make a later command
    // look like a repeat.
    placeOneOfEach();
    const MobileShapePtr code = select(c.kind);
    // The controller and its undo stack live through the whole table, so steps are counted as a
    // difference from here and not from zero.
    const std::size_t steps = undoSteps();
    notified = 0;
    c.call(controller);
    // Reads through the pointer taken before the call, so this also requires the command to edit
    // the shape in place rather than replace it.
    EXPECT_EQ(c.field(*code), c.stored);
    EXPECT_EQ(undoSteps(), steps + (c.undo ? 1 : 0));
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(code->x, 30);  // the centre never moves
    EXPECT_EQ(code->y, 20);
    if (c.wholeQrModules) {
      // Computed from the stored dots, not the requested ones. For "HELLO 2D" the symbol is
      // version 1: 21 modules at 6 dots make a box of 10.668 mm instead of the 5 mm it had. For
      // size 120 the box follows the clamped 99 dots.
      const double side = mmOf(controller.codes().qrModuleCountForShape(*code), code->qrSize);
      EXPECT_NEAR(code->width, side, 1e-9);
      EXPECT_NEAR(code->height, side, 1e-9);
    } else {
      EXPECT_EQ(code->width, 5);  // the box waits for the next drag or resolution change
      EXPECT_EQ(code->height, 5);
    }

    // Again with the same value: a QR command does nothing, the others store and notify.
    notified = 0;
    // Sameness is judged after clamping: a second request for size 120 gives 99 again, which is
    // what the QR already holds, so it must neither add a step nor notify.
    c.call(controller);
    EXPECT_EQ(c.field(*code), c.stored);
    EXPECT_EQ(undoSteps(), steps + (c.undo ? 1 : 0));
    EXPECT_EQ(notified, c.undo ? 0 : 1);
  }
}

TEST_F(Mobile2dCodeCommands, ACommandLeavesEveryOtherKindAndAnEmptySelectionAlone) {
  for (const CommandCase &c : commandCases()) {
    SCOPED_TRACE(c.name);
    for (const Kind other : {Kind::qrCode, Kind::dataMatrix, Kind::pdf417, Kind::hanxinCode, Kind::text}) {
      if (other == c.kind) {
        continue;
      }
      placeOneOfEach();
      select(other);
      // The field is recorded for all five shapes, not just the selected one, because several
      // kinds share it. A Han Xin size command that ignored the kind would change the qrSize of a
      // selected QR code, and one that ignored the selection would change some other shape.
      std::vector<QVariant> before;
      for (const auto &shape : writableShapesOf(controller.document())) {
        before.push_back(c.field(*shape));
      }
      notified = 0;
      c.call(controller);
      for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(c.field(*controller.document().shapes()[i]), before[i]) << "shape " << i;
      }
      EXPECT_EQ(notified, 0);
      // The stack has to be empty outright, since no call in this test is expected to reach a
      // shape it may edit.
      EXPECT_TRUE(controller.document().undoStack().empty());
    }
    placeOneOfEach();
    // There are five shapes, so index 7 lies past the end. Commands have to check the index
    // against the list, not just for -1.
    controller.editing().setSelectedShapeIndex(7);  // names no shape
    notified = 0;
    c.call(controller);
    EXPECT_EQ(notified, 0);
  }
}

TEST_F(Mobile2dCodeCommands, QrVersionFortyIs177ModulesAndTheSameVersionIsNoStep) {
  placeOneOfEach();
  const MobileShapePtr qr = select(Kind::qrCode);
  // Written straight into the shape, which adds no undo step, so the single step counted below
  // belongs to the version command.
  qr->qrData = QStringLiteral("12345678");
  controller.codes().updateSelectedQrCodeVersion(41);
  // A QR code has 17 + 4 × version modules a side, so 177 shows that the request for 41 was
  // encoded as version 40.
  ASSERT_EQ(controller.codes().qrModuleCountForShape(*qr), 177);
  EXPECT_NEAR(qr->width, 89.916, 1e-9);  // 177 modules at 6 dots, 300 dpi
  EXPECT_NEAR(qr->height, 89.916, 1e-9);
  EXPECT_EQ(undoSteps(), 1u);
  controller.codes().updateSelectedQrCodeVersion(40);
  controller.codes().updateSelectedQrCodeVersion(55);  // clamped to the same 40
  EXPECT_EQ(undoSteps(), 1u);

  // Undo puts back the version and the box it had.
  controller.document().undo();
  // Read from the document again, since the pointer taken earlier need not be the shape that undo
  // put in place. The version must be 0 and not unset: an empty optional would not compare equal
  // to 0.
  EXPECT_EQ(controller.document().shapes()[0]->qrVersionNumber, 0);
  EXPECT_EQ(controller.document().shapes()[0]->width, 5);
}

TEST_F(Mobile2dCodeCommands, EditsWithoutAnUndoStepAreUndoneWithTheStepBeforeThem) {
  // The insert is the one undo step here. The two edits that follow change the shape without a
  // step of their own, so a single undo takes away the code together with both edits.
  controller.codes().addDataMatrixShape();
  controller.codes().updateSelectedDataMatrixXDimension(20);
  controller.codes().updateSelectedDataMatrixData(QStringLiteral("LOT 7"));
  EXPECT_EQ(undoSteps(), 1u);
  controller.document().undo();
  EXPECT_TRUE(controller.document().shapes().empty());
  // Redo has to bring back the state as it was at the moment of the undo. Going back to the state
  // right after the insert would lose the module size 20 and the new data.
  controller.document().redo();
  ASSERT_EQ(controller.document().shapes().size(), 1u);
  EXPECT_EQ(controller.document().shapes()[0]->dataMatrixXDimension,
            20);  // the later edits come back with it
  EXPECT_EQ(controller.document().shapes()[0]->dataMatrixData, "LOT 7");
}

TEST_F(Mobile2dCodeCommands, AddedCodesTakeTheirKindsDefaultsFittedToTheLabel) {
  struct Case {
    const char *name;
    std::function<void(Controller &)> add;
    double labelW, labelH;
    Kind kind;
    double width, height;
    int dots;  // qrSize, or dataMatrixXDimension for a Data Matrix
    const char *data;
  };
  // The default sizes are whole modules rounded to two decimals: a QR of 21 modules at 6 dots is
  // 10.668 mm, entered as 10.67, and a Han Xin of 23 modules is 11.684 mm, entered as 11.68. A
  // code wider than 80 % of the label shrinks in proportion, and the dots per module shrink by the
  // same factor, rounded down but never below 1.
  const Case cases[] = {
      {"QR", [](Controller &c) { c.codes().addQrCodeShape(); }, 104, 75, Kind::qrCode, 10.67, 10.67, 6,
       "12345678"},
      {"Data Matrix", [](Controller &c) { c.codes().addDataMatrixShape(); }, 104, 75, Kind::dataMatrix, 12.19,
       12.19, 12, "123456"},
      {"PDF417", [](Controller &c) { c.codes().addPdf417Shape(); }, 104, 75, Kind::pdf417, 34.88, 7.11, 4,
       "PDF417"},
      {"Han Xin", [](Controller &c) { c.codes().addHanxinCodeShape(); }, 104, 75, Kind::hanxinCode, 11.68,
       11.68, 6, "123456"},
      // 80 % of 6.66875 mm is half the default width: 5.335 / 10.67 × 6 = 3.
      {"QR on a narrow label", [](Controller &c) { c.codes().addQrCodeShape(); }, 6.66875, 40, Kind::qrCode,
       5.335, 5.335, 3, "12345678"},
      // 16 / 34.88 × 4 = 1.83: rounded down.
      {"PDF417 on a 20 mm label", [](Controller &c) { c.codes().addPdf417Shape(); }, 20, 40, Kind::pdf417, 16,
       7.11 * 16 / 34.88, 1, "PDF417"},
      // Below one dot: at least 1.
      {"Data Matrix on a 1 mm label", [](Controller &c) { c.codes().addDataMatrixShape(); }, 1, 1,
       Kind::dataMatrix, 0.8, 0.8, 1, "123456"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    controller.document().setShapes({});
    // Cleared for each row, so that the insert has to account for exactly one step. Emptying the
    // list likewise makes every row a first insert, which lands on the centre of the label.
    controller.document().clearUndoStack();
    label(c.labelW, c.labelH);
    c.add(controller);
    ASSERT_EQ(controller.document().shapes().size(), 1u);
    const MobileShape &code = *writableShapesOf(controller.document())[0];
    EXPECT_EQ(code.type, c.kind);
    EXPECT_NEAR(code.width, c.width, 1e-9);
    EXPECT_NEAR(code.height, c.height, 1e-9);
    EXPECT_EQ(code.x, c.labelW / 2);  // the first insert centre
    EXPECT_EQ(code.y, c.labelH / 2);
    EXPECT_EQ(c.kind == Kind::dataMatrix ? code.dataMatrixXDimension : code.qrSize, c.dots);
    EXPECT_EQ(c.kind == Kind::dataMatrix ? code.dataMatrixData : code.qrData, QString::fromUtf8(c.data));
    EXPECT_EQ(code.qrVersionNumber, 0);
    EXPECT_EQ(code.qrErrorCorrectLevel, 0);
    EXPECT_EQ(code.qrEncodingMode, 0);
    EXPECT_EQ(code.qrMaskMode, 0);
    // Stays at 6 even in the rows where the module size was scaled down to 3 or 1 dots.
    EXPECT_EQ(code.qrMultiplier, 6);
    EXPECT_EQ(code.dataMatrixSize, 0);
    EXPECT_TRUE(code.dataMatrixSquareOnly);
    EXPECT_EQ(code.pdf417Rows, 0);
    EXPECT_EQ(code.pdf417Columns, 0);
    EXPECT_EQ(code.pdf417RowHeightRatio, 3);
    EXPECT_EQ(controller.editing().selectedShapeIndex(), 0);
    EXPECT_EQ(undoSteps(), 1u);
  }

  // The next one goes to the next step of the cascade, on top of the z-order.
  label(104, 75);
  controller.codes().addHanxinCodeShape();
  EXPECT_EQ(controller.document().shapes().back()->x, 57);
  EXPECT_EQ(controller.editing().selectedShapeIndex(), 1);
  // Takes back the Han Xin code alone; the Data Matrix below it stays.
  controller.document().undo();
  EXPECT_EQ(controller.document().shapes().size(), 1u);
}

TEST_F(Mobile2dCodeCommands, AKindChangeTakesTheDefaultSizeClampedToTheLabel) {
  struct Case {
    const char *name;
    double labelW, labelH;
    Kind from;
    // The number of the wanted kind: 0 is QR, 1 Data Matrix, 2 PDF417 and 3 Han Xin.
    int to;
    double width, height;
  };
  // The shortest side a changed code may get, about 0.351 mm. It wins over the label: on the 0.2
  // mm label the code ends up larger than the label itself.
  constexpr double kMin = 13.0 / 37.0;
  // Unlike an insert, a kind change may fill the whole label, and each side is limited separately.
  // On a label 5 mm high the PDF417 becomes 34.88 × 5 mm, without its width shrinking in
  // proportion, and on the 9 mm label the Han Xin gets the full 9 mm instead of 80 % of it.
  const Case cases[] = {
      {"QR into PDF417, 8 mm high", 50, 8, Kind::qrCode, 2, 34.88, 7.11},
      {"QR into PDF417, 5 mm high", 50, 5, Kind::qrCode, 2, 34.88, 5},
      {"PDF417 into Data Matrix", 104, 75, Kind::pdf417, 1, 12.19, 12.19},
      {"Data Matrix into Han Xin on a 9 mm label", 9, 9, Kind::dataMatrix, 3, 9, 9},
      {"Han Xin into QR on a 0.2 mm label", 0.2, 0.2, Kind::hanxinCode, 0, kMin, kMin},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    label(c.labelW, c.labelH);
    // The centre is close to the corner on purpose. A PDF417 34.88 mm wide around x = 3 starts at
    // -14.44 mm, so any attempt to pull it back into the label would change x.
    controller.document().setShapes({std::make_shared<MobileShape>(c.from, 3, 2, 4, 4)});
    controller.editing().setSelectedShapeIndex(0);
    controller.codes().changeSelected2dCodeType(c.to);
    // Fetched after the change, because a kind change puts a new shape into the list and the one
    // created above keeps its old type.
    const MobileShape &code = *writableShapesOf(controller.document())[0];
    EXPECT_NE(code.type, c.from);
    EXPECT_NEAR(code.width, c.width, 1e-12);
    EXPECT_NEAR(code.height, c.height, 1e-12);
    EXPECT_EQ(code.x, 3);  // at the old centre, not moved into the label
    EXPECT_EQ(code.y, 2);
  }
}

TEST_F(Mobile2dCodeCommands, AKindChangeToNoKindOrTheSameKindDoesNothing) {
  placeOneOfEach();
  // None of these numbers names a kind, so the Data Matrix has to stay what it is.
  for (const int kind : {4, -1, 99}) {
    select(Kind::dataMatrix);
    controller.codes().changeSelected2dCodeType(kind);
  }
  select(Kind::pdf417);
  // 2 is the kind the shape already has. Rebuilding it anyway would reset its box and add an undo
  // step.
  controller.codes().changeSelected2dCodeType(2);
  select(Kind::text);
  // The number is valid this time, but a text is not a 2D code and must not be turned into one.
  controller.codes().changeSelected2dCodeType(0);
  EXPECT_TRUE(controller.document().undoStack().empty());
  EXPECT_EQ(controller.document().shapes()[1]->type, Kind::dataMatrix);
  EXPECT_EQ(controller.document().shapes()[2]->type, Kind::pdf417);
  EXPECT_EQ(controller.document().shapes()[4]->type, Kind::text);
}

TEST_F(Mobile2dCodeCommands, AHiddenGroupedDataMatrixBecomesAVisibleUngroupedQrWithItsDataAndSources) {
  // Neighbours below and above the code, there to show that the new shape takes over the old layer
  // instead of moving to the top.
  auto under = std::make_shared<MobileShape>(Kind::rect, 10, 10, 5, 5);
  auto over = std::make_shared<MobileShape>(Kind::text, 10, 10, 5, 5);
  MobileShapeFields fields;
  // The two data fields differ so the test can tell which one is used: the QR must take the Data
  // Matrix text and not the leftover "old qr".
  fields.dataMatrixData = QStringLiteral("ABC");
  fields.qrData = QStringLiteral("old qr");
  fields.isVisible = false;
  fields.isGrouped = true;
  fields.groupWith = {QStringLiteral("g1")};
  fields.sourceZnteUuid = QStringLiteral("uuid-dm");
  fields.znteName = QStringLiteral("lot code");
  fields.znteDescription = QStringLiteral("the lot");
  fields.boundTableId = QStringLiteral("table-1");
  fields.boundCellRow = 2;
  fields.locked = true;
  fields.rotation = 90;
  fields.barcodeType = QStringLiteral("EAN13");
  fields.textFontFamily = QStringLiteral("Inter");
  fields.enableCharTemplate = true;
  fields.charTemplate = QStringLiteral("**");
  fields.dataMatrixXDimension = 9;
  fields.dataMatrixSize = 12;
  fields.qrSize = 4;
  fields.pdf417Rows = 7;
  MobileShapeFill fill;
  // Neither zero nor the default colour, so a colour that was carried over can be told apart from
  // one that was reset.
  fill.fillColorValue = 0x80FF0000u;
  auto dm = std::make_shared<MobileShape>(Kind::dataMatrix, 40, 25, 8, 8, fields, fill);
  dm->filterMode = 3;
  dm->expandFromCenter = true;
  dm->dataLinkers = {std::make_shared<MobileConstLinker>(QStringLiteral("A")),
                     std::make_shared<MobileSerialLinker>()};
  dm->isSerial = true;
  dm->serialStep = 4;
  dm->serialIncrement = false;
  dm->imagePath = QStringLiteral("/tmp/x.png");
  // Keeps the linkers themselves and not clones of them. Comparing the lists later therefore
  // checks that the new code works with the very same linker objects.
  const MobileDataLinkerList links = dm->dataLinkers;
  controller.document().setShapes({under, dm, over});
  controller.editing().setSelectedShapeIndex(1);

  controller.codes().changeSelected2dCodeType(0);

  ASSERT_EQ(controller.document().shapes().size(), 3u);
  const MobileShapePtr qr = writableShapesOf(controller.document())[1];  // the same layer
  // The kind change builds a new shape, so pointers held from before it no longer refer to what
  // the document shows.
  EXPECT_NE(qr, dm);
  EXPECT_EQ(controller.document().shapes()[0], under);
  EXPECT_EQ(controller.document().shapes()[2], over);
  EXPECT_EQ(qr->type, Kind::qrCode);
  EXPECT_EQ(qr->qrData, "ABC");
  EXPECT_EQ(qr->dataMatrixData, "ABC");
  // Refitting at the carried-over 4 dots would give 21 modules, or 7.112 mm, so this tells the two
  // sizes apart. The exact comparison is intended.
  EXPECT_EQ(qr->width, 10.67);  // the default size, not snapped to whole modules
  EXPECT_EQ(qr->height, 10.67);
  EXPECT_EQ(qr->x, 40);
  EXPECT_EQ(qr->y, 25);
  EXPECT_EQ(qr->dataLinkers, links);
  EXPECT_TRUE(qr->isSerial);
  EXPECT_EQ(qr->serialStep, 4);
  EXPECT_FALSE(qr->serialIncrement);
  // What ties it to the document, a group and a cell starts afresh; it shows.
  EXPECT_TRUE(qr->isVisible);
  EXPECT_FALSE(qr->isGrouped);
  EXPECT_TRUE(qr->groupWith.isEmpty());
  EXPECT_FALSE(qr->sourceZnteUuid);
  EXPECT_FALSE(qr->znteName);
  EXPECT_FALSE(qr->znteDescription);
  EXPECT_FALSE(qr->boundTableId);
  EXPECT_EQ(qr->boundCellRow, 0);
  EXPECT_FALSE(qr->imagePath);
  // Filled, in the default colour.
  EXPECT_EQ(qr->fillColorValue, 0xFF000000u);
  // Everything else carries over, 2D options included, the module size not recomputed.
  EXPECT_TRUE(qr->locked);
  EXPECT_EQ(qr->rotation, 90);
  EXPECT_EQ(qr->barcodeType, "EAN13");
  EXPECT_EQ(qr->textFontFamily, "Inter");
  EXPECT_TRUE(qr->enableCharTemplate);
  EXPECT_EQ(qr->charTemplate, "**");
  EXPECT_EQ(qr->dataMatrixXDimension, 9);
  EXPECT_EQ(qr->dataMatrixSize, 12);
  EXPECT_EQ(qr->qrSize, 4);
  EXPECT_EQ(qr->pdf417Rows, 7);
  EXPECT_EQ(qr->filterMode, 3);
  EXPECT_TRUE(qr->expandFromCenter);
  // The new shape sits at the old index and stays selected, so the next command applies to it.
  EXPECT_EQ(controller.editing().selectedShapeIndex(), 1);
  EXPECT_EQ(undoSteps(), 1u);

  // The panel shows the new box (sides exchanged at 90°).
  EXPECT_NEAR(controller.editing().positionPanelWidth(), 10.67, 1e-9);

  // An unfilled code stays unfilled; undo brings back the hidden Data Matrix.
  controller.codes().changeSelected2dCodeType(1);
  writableShapesOf(controller.document())[1]->fillColorValue = 0;
  controller.codes().changeSelected2dCodeType(3);
  EXPECT_EQ(controller.document().shapes()[1]->fillColorValue, 0u);
  // Three kind changes were made, to QR, to Data Matrix and to Han Xin, so it takes three undos to
  // get back to the shape at the start. The one made by the first change brings back the fields
  // that change had cleared.
  controller.document().undo();
  controller.document().undo();
  controller.document().undo();
  const MobileShape &back = *writableShapesOf(controller.document())[1];
  EXPECT_EQ(back.type, Kind::dataMatrix);
  EXPECT_FALSE(back.isVisible);
  EXPECT_EQ(back.sourceZnteUuid, QStringLiteral("uuid-dm"));
  EXPECT_EQ(back.dataMatrixData, "ABC");
}

TEST_F(Mobile2dCodeCommands, APdf417OfLevelFiveBecomesAQrThatEncodesAtLevelH) {
  const QString data = QStringLiteral("https://example.com/label?id=42");
  auto pdf = std::make_shared<MobileShape>(Kind::pdf417, 40, 30, 30, 8);
  // A PDF417 keeps its text in qrData, the field a QR code reads as well.
  pdf->qrData = data;
  pdf->qrErrorCorrectLevel = 5;
  controller.document().setShapes({pdf});
  controller.editing().setSelectedShapeIndex(0);
  controller.codes().changeSelected2dCodeType(0);
  const MobileShapePtr qr = writableShapesOf(controller.document())[0];
  EXPECT_EQ(qr->qrErrorCorrectLevel, 5);  // kept as it was
  // PDF417 has more correction levels than the four of QR. The stored 5 is left alone and mapped
  // to the highest QR level just when the code is encoded, so both the module count and the
  // drawing have to go through this mapping.
  EXPECT_EQ(MobileQrEncoding::correctionOption(qr->qrErrorCorrectLevel), 4);
  // 31 bytes: version 4 (33 modules) at level H, where level L needs version 2.
  EXPECT_EQ(controller.codes().qrModuleCountForShape(*qr), 33);
  // The same text at level 0 takes version 2, which has 17 + 4 × 2 = 25 modules. A count of 25 for
  // the converted shape would mean that its level was ignored.
  EXPECT_EQ(controller.codes().qrModuleCount(data, 0, 0, 0, 0), 25);
  const auto levelFive = MobileQrEncoding::encodeVector(data, 0, 5, 0, std::nullopt);
  const auto levelH = MobileQrEncoding::encodeVector(data, 0, 3, 0, std::nullopt);
  // Both results are dereferenced below, so the test has to stop here if either encoding failed.
  ASSERT_TRUE(levelFive && levelH);
  // Equal pictures show that levels 5 and 3 lead to the same symbol, which the module count alone
  // could not prove, since two levels can share a version.
  EXPECT_EQ(barcode_readback::render(*levelFive, 2, 3), barcode_readback::render(*levelH, 2, 3));
  EXPECT_EQ(barcode_readback::readVector(*levelFive, 2).text, data);
}

TEST_F(Mobile2dCodeCommands, AddedCodesReadBackAtTheirModuleSizeAfterTheirOptionsChange) {
  struct Case {
    const char *name;
    std::function<void(Controller &)> add;
    std::function<void(Controller &)> tune;
    QString format;
  };
  // Han Xin has no row here; its symbol size is checked in the last test instead.
  const Case cases[] = {
      {"QR", [](Controller &c) { c.codes().addQrCodeShape(); },
       [](Controller &c) {
         c.codes().updateSelectedQrCodeData(QStringLiteral("LOT 2026-12-19 / 42"));
         c.codes().updateSelectedQrCodeVersion(5);
         c.codes().updateSelectedQrCodeErrorLevel(2);
         c.codes().updateSelectedQrCodeMaskMode(3);
         c.codes().updateSelectedQrCodeSize(4);
       },
       QStringLiteral("QRCode")},
      {"Data Matrix", [](Controller &c) { c.codes().addDataMatrixShape(); },
       [](Controller &c) {
         c.codes().updateSelectedDataMatrixData(QStringLiteral("LOT 2026-12-19"));
         c.codes().updateSelectedDataMatrixSize(26);  // a rectangular size
         c.codes().updateSelectedDataMatrixXDimension(5);
       },
       QStringLiteral("DataMatrix")},
      {"PDF417", [](Controller &c) { c.codes().addPdf417Shape(); },
       [](Controller &c) {
         c.codes().updateSelectedPdf417Data(QStringLiteral("PDF417 label 42"));
         c.codes().updateSelectedPdf417Columns(3);
         c.codes().updateSelectedPdf417Rows(2);
         c.codes().updateSelectedPdf417ErrorLevel(4);
         c.codes().updateSelectedPdf417Size(3);
       },
       QStringLiteral("PDF417")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each code is read back twice: with the defaults it was added with, then newly added and with
    // its options changed.
    for (const bool tuned : {false, true}) {
      SCOPED_TRACE(tuned ? "tuned" : "as added");
      controller.document().setShapes({});
      c.add(controller);
      if (tuned) {
        c.tune(controller);
      }
      // An insert selects the new code, so this is the shape that the tune commands have just
      // edited.
      const MobileShape &code = *selected();
      std::shared_ptr<const zint::VectorOutput> vector;
      int dots = 0;
      if (code.type == Kind::qrCode) {
        dots = code.qrSize;
        // A QR code is encoded by its own encoder from the shape's options, while the other kinds
        // go through a barcode request and the generation service further down.
        vector =
            MobileQrEncoding::encodeVector(code.effectiveQrData(), code.qrEncodingMode,
                                           code.qrErrorCorrectLevel, code.qrMaskMode, code.qrVersionNumber);
        ASSERT_TRUE(vector);
        // The box is the drawn symbol at the printer's dots.
        if (tuned) {
          // The vector has two units per module, hence the halved width. Version 5 has 37 modules,
          // which at 4 dots are 148 dots or about 12.531 mm. A code as added is left out because
          // its box is the rounded 10.67 mm and misses 10.668 mm by more than the tolerance.
          EXPECT_NEAR(code.width, mmOf(vector->width / 2, dots), 1e-9);
        }
        EXPECT_EQ(barcode_readback::readVector(*vector, 2, dots).text, code.qrData);
        continue;
      }
      const auto request = controller.codes().matrixBarcodeRequestForShape(code);
      ASSERT_TRUE(request);
      // The request carries the module size in dots as its scale. It has to be the field of the
      // shape's own kind, and the picture is then drawn at that size, so a code that cannot be
      // read at its real resolution fails here.
      dots = *request->scale;
      EXPECT_EQ(dots, code.type == Kind::dataMatrix ? code.dataMatrixXDimension : code.qrSize);
      const zint::BarcodeResult result = BarcodeGenerationService::instance().generate(*request);
      ASSERT_TRUE(result.vectorOutput);
      const QImage picture = barcode_readback::render(*result.vectorOutput, 2.0 * dots, dots, 4);
      const barcode_readback::Decoded read = barcode_readback::read(picture);
      EXPECT_EQ(read.format, c.format);
      EXPECT_EQ(read.text, code.type == Kind::dataMatrix ? code.dataMatrixData : code.qrData);
    }
  }
}

TEST_F(Mobile2dCodeCommands, HanXinVersionsHaveTwentyOnePlusTwoModulesPerVersion) {
  controller.codes().addHanxinCodeShape();
  const MobileShapePtr hanxin = selected();
  const auto automatic = controller.codes().matrixBarcodeGeometryForShape(*hanxin);
  // A new code has version 0, which leaves the choice to the encoder: it takes the smallest
  // version that holds the data.
  ASSERT_TRUE(automatic);
  EXPECT_EQ(automatic->heightModules, 23);  // "123456" fits version 1
  for (const int v : {1, 2, 7, 20, 41, 84}) {
    SCOPED_TRACE(v);
    // Edits the selected code in place, so the pointer taken at the start shows each new version.
    controller.codes().updateSelectedHanxinCodeVersion(v);
    const auto request = controller.codes().matrixBarcodeRequestForShape(*hanxin);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->option2, v);
    const zint::BarcodeResult zint = BarcodeGenerationService::instance().generate(*request);
    // The size is checked twice, once on the symbol that was really generated and once on the
    // geometry the editor computes, so the two cannot drift apart. Version 20 gives 61 modules and
    // version 84, the largest, gives 189.
    EXPECT_EQ(zint.rows, 21 + 2 * v);
    EXPECT_EQ(zint.width, 21 + 2 * v);
    const auto geometry = controller.codes().matrixBarcodeGeometryForShape(*hanxin);
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->heightModules, 21 + 2 * v);
    EXPECT_EQ(geometry->widthModules, 21 + 2 * v);
  }
}
