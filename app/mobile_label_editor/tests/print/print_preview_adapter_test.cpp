// The phone label as desktop elements: the build, the desktop state it borrows and puts
// back, the element kinds with their options, and which codes print natively.
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"

#include "barcode_readback/barcode_readback.h"
#include "core/manual_clock.h"
#include "i18n/app_localization.h"
#include "label_editor/deprecated/editor_widgets/text_widget.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/non_code/media_widget.h"
#include "label_editor/elements/non_code/unfill_box.h"
#include "label_editor/elements/one_dimensional/barcode1d_controller.h"
#include "label_editor/elements/rfid/rfid_widget_controller.h"
#include "label_editor/elements/two_dimensional/barcode2d_controller.h"
#include "label_editor/models/printer_profile.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "testing/printer_globals_reset.h"
#include "testing/task_wait.h"

#include <nlohmann/json.hpp>

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

class AdapterPrinterProfile : public PrinterProfile {
 public:
  int dpiIndex() const override { return index; }
  // Index 0 goes with about 8 dots a millimetre: the 50 mm label below becomes q400 in the printer
  // job.
  int index = 0;
};

// Runs a task to its end, moving the test clock 1 ms whenever it waits on it.
template <class T>
T runOnClock(core::ManualClock &clock, QCoro::Task<T> task) {
  // The task is held here until take() hands over its result. An exception inside the task comes
  // out of that call, which the failure tests rely on.
  RunningTask<T> running(std::move(task));
  // Pending events run first, and time moves only when the task is still waiting, so a wait ends
  // at its exact millisecond. The round limit ends the loop for a task that never finishes, after
  // at most 1000 seconds of test time.
  for (int round = 0; !running.done() && round < 1000000; ++round) {
    QCoreApplication::processEvents();
    if (!running.done())
      clock.advance(1);
  }
  return running.take();
}

class PrintPreviewAdapter : public ::testing::Test {
 protected:
  // A plain single label of 50 x 30 mm with a gap of 2 mm and no margin. The dot figures and
  // positions in the tests below follow from these sizes.
  PrintPreviewAdapter() {
    testing_support::resetPrinterGlobals();
    editor.setPrinterProfile(&profile);
    document.document().setLabelWidth(50);
    document.document().setLabelHeight(30);
    document.document().setPaperWidth(50);
    document.document().setPaperLeftMargin(0);
    document.document().setColsGaps(0);
    document.document().setRowsGaps(2);
  }
  ~PrintPreviewAdapter() override {
    // Runs also after a failed assertion, so the next test does not meet a build that was never
    // given back. The profile pointer is taken out of the editor after it.
    MobilePrintPreviewAdapter::restoreDesktopSettings();
    editor.setPrinterProfile(nullptr);
    testing_support::resetPrinterGlobals();
  }

  LabelEditorController &build(bool forExport = false) {
    return MobilePrintPreviewAdapter::buildDesktopControllerFromMobile(document, forExport, &editor);
  }
  // The only element of the build as the wanted kind. An empty editor or an element of another
  // kind gives null, so callers check the pointer before they use it.
  template <class T>
  T *only() {
    EXPECT_EQ(editor.labelItemsDisplay().size(), 1);
    return editor.labelItemsDisplay().isEmpty() ? nullptr
                                                : dynamic_cast<T *>(editor.labelItemsDisplay().front().get());
  }
  // x and y are the centre of the shape in millimetres, not its corner. The list is read, extended
  // and set again, and the returned pointer is the shape in the document, so changes made to it
  // before build() count.
  MobileShapePtr add(MobileShapeType type, double x, double y, double w, double h) {
    auto shape = std::make_shared<MobileShape>(type, x, y, w, h);
    MobileShapeList shapes = document.document().shapes();
    shapes.push_back(shape);
    document.document().setShapes(shapes);
    return shape;
  }
  // The bytes of this one element without the job around them. It goes through runOnClock()
  // because the command is an asynchronous task.
  QByteArray command(WidgetSpecificController &element) {
    return runOnClock(clock, element.generateCommand());
  }

  // The clock is declared before its scope and before the editor, so that both find it running and
  // it outlives them.
  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  AdapterPrinterProfile profile;
  LabelEditorController editor;
  MobileLabelContentEditorController document;
  // Expected positions are written in millimetres and multiplied by this to get canvas units.
  const double S = MobilePrintPreviewAdapter::kCanvasUnitsPerMm;
};

}  // namespace

TEST_F(PrintPreviewAdapter, AnEmptyDocumentGivesAnEmptyEditorWithThePhoneSettings) {
  // Zero columns and a negative gap are values a build has to correct: they arrive in the desktop
  // settings as 1 and 0.
  document.document().setNumCols(0);
  document.document().setColsGaps(-3);
  document.document().setPrintDirection(1);
  LabelEditorController &built = build();
  // The build fills the editor it was given and returns that same object, so the tests can read
  // either.
  EXPECT_EQ(&built, &editor);
  EXPECT_TRUE(editor.labelItems().isEmpty());
  EXPECT_TRUE(editor.labelItemsDisplay().isEmpty());
  const LabelSettingsManager &m = *editor.settingsManager();
  EXPECT_EQ(m.labelWidth, 50);
  EXPECT_EQ(m.labelHeight, 30);
  EXPECT_EQ(m.numCols, 1);
  EXPECT_EQ(m.colsGaps, 0);
  EXPECT_EQ(m.offsetLeft, 0);
  EXPECT_EQ(editor.printDirection, 1);
}

// The width is the larger of the paper and margin + columns x width + gaps between columns. Two
// columns of 50 with gap 3 and margin 2 need 2 + 100 + 3 = 105, so paper of 100 grows and 120
// stays. Zero columns count as one, 2 + 50 = 52, and negative sizes count as 0, so three columns
// of 10 need 30.
TEST_F(PrintPreviewAdapter, PaperWidthHoldsEveryColumn) {
  struct Case {
    int columns;
    double gap, width, margin, paper, expected;
  };
  for (const Case c : {Case{2, 3, 50, 2, 100, 105}, Case{2, 3, 50, 2, 120, 120}, Case{0, 3, 50, 2, 10, 52},
                       Case{3, -1, 10, -4, 0, 30}, Case{1, 0, -5, 0, -1, 0}})
    EXPECT_DOUBLE_EQ(
        MobilePrintPreviewAdapter::effectivePaperWidthMm(c.columns, c.gap, c.width, c.margin, c.paper),
        c.expected)
        << c.columns << " " << c.paper;
}

TEST_F(PrintPreviewAdapter, ASecondBuildWaitsForTheRestore) {
  // The first build is left standing on purpose: the desktop state is kept once, and a second
  // build on top of it would save the phone's values as the desktop's.
  build();
  try {
    build();
    FAIL() << "a second build went through";
  } catch (const MobilePrintPreviewStateError &error) {
    // The expected text comes from the same translation lookup, so the check does not depend on
    // the language in use.
    EXPECT_EQ(QString::fromUtf8(error.what()), i18n::tr(QStringLiteral("mobileEditorPreviewInitializing")));
  }
  MobilePrintPreviewAdapter::restoreDesktopSettings();
  EXPECT_NO_THROW(build());
}

TEST_F(PrintPreviewAdapter, BuildAndRestoreLeaveTheDesktopAsItWas) {
  LabelSettingsManager &m = *editor.settingsManager();
  // These values differ from the phone's 50 x 30 mm label, so a setting that is not put back shows
  // in the comparison at the end.
  m.updateLabelWidth(80);
  m.updateLabelHeight(60);
  m.updateColNum(2);
  m.applyLoadedColGap(4);
  m.updatePrintAmount(7);
  editor.printDirection = 1;
  // The test keeps its own pointer to the box, to tell the same object from an equal copy after
  // the restore.
  auto box = std::make_shared<FillBoxesController>(&editor, QStringLiteral("desk-box"));
  editor.addAWidget(box);
  // The RFID fields lie outside the settings manager, so its JSON does not cover them and they are
  // compared one by one.
  editor.rfidDataLinking()->dataTextControllers[0].setText(QStringLiteral("E2801160"));
  editor.rfidDataLinking()->killPwdBtn = {false, true, false};
  // Taken after the last desktop change and before the build, so it holds just what the restore
  // has to bring back.
  const nlohmann::ordered_json before = m.toJson();

  document.document().setPrintDirection(0);
  add(MobileShapeType::rect, 10, 10, 5, 5);
  document.codes().restoreRfidText(QStringLiteral("AABB"));
  build();
  EXPECT_EQ(editor.labelItems().size(), 2);  // the box and the RFID element
  // The desktop's own elements are set aside during the build. If they stayed, they would print
  // along with the phone's.
  EXPECT_FALSE(editor.labelItems().contains(QStringLiteral("desk-box")));
  EXPECT_EQ(editor.printDirection, 0);
  MobilePrintPreviewAdapter::restoreDesktopSettings();

  EXPECT_EQ(m.toJson(), before);
  ASSERT_EQ(editor.labelItems().keys(), QStringList{QStringLiteral("desk-box")});
  ASSERT_EQ(editor.labelItemsDisplay().size(), 1);
  // The same object returns, so pointers held elsewhere in the desktop stay valid.
  EXPECT_EQ(editor.labelItemsDisplay().front().get(), box.get());
  EXPECT_EQ(editor.printDirection, 1);
  EXPECT_EQ(editor.rfidDataLinking()->dataTextControllers[0].text(), QStringLiteral("E2801160"));
  EXPECT_EQ(editor.rfidDataLinking()->killPwdBtn, (RfidLockList{false, true, false}));
  EXPECT_FALSE(MobilePrintPreviewAdapter::isBuilt());
}

TEST_F(PrintPreviewAdapter, IdsSurviveUnlessDuplicatedAndExportWritesThemBack) {
  auto first = add(MobileShapeType::rect, 10, 10, 5, 5);
  auto second = add(MobileShapeType::rect, 20, 10, 5, 5);
  auto unique = add(MobileShapeType::rect, 30, 10, 5, 5);
  first->sourceZnteUuid = QStringLiteral("same");
  second->sourceZnteUuid = QStringLiteral("same");
  unique->sourceZnteUuid = QStringLiteral("mine");
  document.codes().restoreRfidText(QStringLiteral("AABB"));
  document.codes().setSourceZnteRfidUuid(QStringLiteral("tag"));
  // The shapes are read again after this export build, since it writes the ids it gave back into
  // them.
  build(true);
  const QStringList ids = editor.labelItems().keys();
  // Three rectangles and the RFID element. If two elements shared an id, one would replace the
  // other in this map and the count would be lower.
  ASSERT_EQ(ids.size(), 4);
  // The RFID element is allocated and registered first.
  EXPECT_EQ(ids.front(), QStringLiteral("tag"));
  EXPECT_TRUE(dynamic_cast<RfidWidgetController *>(editor.labelItems().value(ids.front()).get()));
  // Neither of the two keeps the shared id: both get a new one, so the result does not depend on
  // which shape comes first.
  EXPECT_FALSE(ids.contains(QStringLiteral("same")));
  EXPECT_EQ(document.codes().sourceZnteRfidUuid(), QStringLiteral("tag"));
  EXPECT_EQ(unique->sourceZnteUuid, QStringLiteral("mine"));
  EXPECT_TRUE(ids.contains(QStringLiteral("mine")));
  // The id is an optional field, and the new value read from it here is the key under which the
  // desktop element was registered.
  EXPECT_TRUE(ids.contains(*first->sourceZnteUuid));
  EXPECT_TRUE(ids.contains(*second->sourceZnteUuid));
  EXPECT_NE(first->sourceZnteUuid, second->sourceZnteUuid);

  QSet<QString> used{QStringLiteral("a")};
  int calls = 0;
  // Gives a blank, then "a", then "b". The blank and the id already in use are both refused, so
  // the third call provides the result.
  const auto generator = [&calls] {
    return ++calls < 3 ? (calls == 1 ? QStringLiteral(" ") : QStringLiteral("a")) : QStringLiteral("b");
  };
  EXPECT_EQ(MobilePrintPreviewAdapter::allocateZnteUuidForTesting(generator, QStringLiteral("a"), used),
            QStringLiteral("b"));
  EXPECT_EQ(calls, 3);
  // Only "x" occurs twice as a usable id. The shape without an id and the two blank ids do not
  // count as duplicates.
  EXPECT_EQ(MobilePrintPreviewAdapter::duplicateZnteUuidsForTesting(
                {QStringLiteral("x"), std::nullopt, QStringLiteral(" "), QStringLiteral(" "),
                 QStringLiteral("x"), QStringLiteral("x ")}),
            QSet<QString>{QStringLiteral("x")});
}

TEST_F(PrintPreviewAdapter, AFailedShapeRestoresAndNamesItsKind) {
  editor.addAWidget(std::make_shared<FillBoxesController>(&editor, QStringLiteral("desk-box")));
  add(MobileShapeType::rect, 10, 10, 5, 5);
  auto odd = add(MobileShapeType::rect, 10, 10, 5, 5);
  // A number outside the known kinds, so no conversion exists for this shape.
  odd->type = static_cast<MobileShapeType>(42);
  auto image = add(MobileShapeType::image, 10, 10, 5, 5);
  image->imagePath = QStringLiteral("/nonexistent/zantor/picture.png");
  auto unknownCode = add(MobileShapeType::barcode, 10, 10, 20, 8);
  unknownCode->barcodeType = QStringLiteral("POSTNET");
  try {
    build();
    FAIL() << "the build went through";
  } catch (const MobilePrintPreviewBuildException &error) {
    // The build goes on after the first bad shape and reports all of them at once, in layer order:
    // the odd kind first, then the image. The valid rectangle adds nothing.
    ASSERT_EQ(error.failures().size(), 2) << error.what();  // the unknown linear type is no failure
    // The reason reads "unsupported component type". The second failure instead begins with the
    // kind's name and carries the path that could not be read.
    EXPECT_TRUE(error.failures()[0].endsWith(QStringLiteral(": 不支持的组件类型")));
    EXPECT_TRUE(error.failures()[1].startsWith(QStringLiteral("MobileShapeType.image: ")));
    EXPECT_TRUE(error.failures()[1].contains(QStringLiteral("/nonexistent/zantor/picture.png")));
    EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(QStringLiteral("移动端预览组件转换失败：")));
    EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("；")));
  }
  // The failed build has already put the desktop back, without a call to restoreDesktopSettings()
  // by the test.
  EXPECT_FALSE(MobilePrintPreviewAdapter::isBuilt());
  EXPECT_EQ(editor.labelItems().keys(), QStringList{QStringLiteral("desk-box")});
}

TEST_F(PrintPreviewAdapter, AnEmptyTextPrintsThePlaceholder) {
  auto text = add(MobileShapeType::text, 20, 10, 20, 6);
  // Without this the shape would keep its initial text. The element then shows the placeholder
  // "Text" instead of nothing.
  text->textContent.clear();
  build();
  auto *element = only<deprecated::TextWidgetController>();
  ASSERT_TRUE(element);
  EXPECT_EQ(element->displayData(), QStringLiteral("Text"));
  EXPECT_TRUE(bool(element->printImageOverride));
  // The adapter remembers which element came from which phone shape, looked up by the shape's
  // address.
  EXPECT_EQ(MobilePrintPreviewAdapter::desktopTextOfShape(text.get()).get(), element);
}

// Which codes the printer draws itself: a new printer, compatibility off, not mirrored.
TEST_F(PrintPreviewAdapter, NativeOrPicture) {
  struct Case {
    const char *name;
    std::function<void(MobileShape &)> setUp;
    bool forExport;
    bool native;
  };
  // Returns a set-up step for the table. It captures by copy because it runs long after this call
  // has ended.
  const auto code128 = [](bool text, double rotation) {
    return [=](MobileShape &s) {
      s.type = MobileShapeType::barcode;
      s.barcodeType = QStringLiteral("CODE128");
      s.showHumanReadableText = text;
      s.rotation = rotation;
    };
  };
  // Each row starts from a flat 12 x 12 mm QR code and changes it. A full turn of 360 degrees
  // counts as flat, whereas 90 degrees makes the QR code a picture. An export build never sets the
  // native flag in these rows, even for codes that a print build draws natively.
  const std::vector<Case> cases{
      {"qr flat", [](MobileShape &) {}, false, true},
      {"qr turned", [](MobileShape &s) { s.rotation = 90; }, false, false},
      {"qr full turn", [](MobileShape &s) { s.rotation = 360; }, false, true},
      {"qr mode 1", [](MobileShape &s) { s.qrEncodingMode = 1; }, false, false},
      {"qr mirrored", [](MobileShape &s) { s.isBarcodeMirrorHorizontal = true; }, false, false},
      {"qr export", [](MobileShape &) {}, true, false},
      {"datamatrix", [](MobileShape &s) { s.type = MobileShapeType::dataMatrix; }, false, true},
      {"datamatrix dmre",
       [](MobileShape &s) {
         s.type = MobileShapeType::dataMatrix;
         s.dataMatrixDmre = true;
       },
       false, false},
      {"pdf417", [](MobileShape &s) { s.type = MobileShapeType::pdf417; }, false, false},
      {"code128 text flat", code128(true, 0), false, true},
      {"code128 text turned", code128(true, 90), false, false},
      // Bars narrower than the box sit off its edge: turned, they print as a picture.
      {"code128 bare turned, bars fill the box", code128(false, 90), false, true},
      {"code128 bare turned, wide box",
       [=](MobileShape &s) {
         // Takes over the bare, turned code and only widens its box to 60 mm, so the bars no
         // longer fill it.
         code128(false, 90)(s);
         s.width = 60;
       },
       false, false},
      {"code128 export", code128(false, 0), true, false},
      {"code93",
       [](MobileShape &s) {
         s.type = MobileShapeType::barcode;
         s.barcodeType = QStringLiteral("CODE93");
       },
       false, false},
      {"code39 mod43",
       [](MobileShape &s) {
         s.type = MobileShapeType::barcode;
         s.barcodeType = QStringLiteral("Code-39");
         s.code39Mod43Check = true;
       },
       false, false},
  };
  for (const Case &c : cases) {
    auto shape = std::make_shared<MobileShape>(MobileShapeType::qrCode, 25, 15, 12, 12);
    c.setUp(*shape);
    // A width still at 12 means that the row set none of its own, so the 60 mm box of the wide row
    // is left alone.
    if (shape->type == MobileShapeType::barcode && shape->width == 12)
      shape->width = 5, shape->height = 10;  // narrower than the bars: they fill it
    document.document().setShapes({shape});
    build(c.forExport);
    WidgetSpecificController *element = editor.labelItemsDisplay().front().get();
    // One of the two casts below fits, since a row gives either a linear or a square code. A row
    // whose element fits neither would count as not native.
    bool native = false;
    if (auto *linear = dynamic_cast<Barcode1DController *>(element)) {
      native = linear->mobileUseNativeCommand;
      // The mark for phone elements is set in export builds too, independently of the native flag.
      EXPECT_TRUE(linear->isMobilePrintElement);
    }
    if (auto *square = dynamic_cast<Barcode2DController *>(element)) {
      native = square->mobileUseNativeCommand;
      EXPECT_TRUE(square->isMobilePrintElement);
    }
    EXPECT_EQ(native, c.native) << c.name;
    // The next row builds again, which would throw without this restore.
    MobilePrintPreviewAdapter::restoreDesktopSettings();
  }
  // An old printer and compatibility mode print pictures.
  for (bool *flag : {&globals::isOldPrinter, &globals::compatibilityMode}) {
    // Clears the flag set in the round before, so each of the two is shown to be enough alone.
    testing_support::resetPrinterGlobals();
    *flag = true;
    document.document().setShapes({std::make_shared<MobileShape>(MobileShapeType::qrCode, 25, 15, 12, 12)});
    build();
    EXPECT_FALSE(
        static_cast<Barcode2DController *>(editor.labelItemsDisplay().front().get())->mobileUseNativeCommand);
    MobilePrintPreviewAdapter::restoreDesktopSettings();
  }
}

TEST_F(PrintPreviewAdapter, ATurnedPictureCodeMovesToItsTurnedBox) {
  auto qr = add(MobileShapeType::qrCode, 25, 15, 12, 8);
  // A turned QR code prints as a picture, and the turn is then drawn into that picture.
  qr->rotation = 90;
  build();
  auto *element = only<Barcode2DController>();
  ASSERT_TRUE(element);
  // The label does not begin at the canvas origin, so its position is added to each expected
  // coordinate. It is a copy, still usable after the restore below.
  const QPointF origin = editor.settingsManager()->getLabelPosition();
  // The element itself lies flat. A turn left here would be applied a second time to a picture
  // that is already turned.
  EXPECT_EQ(element->rotation(), 0);
  // The element keeps the unturned 12 x 8 size. Only its corner moves to that of the turned box.
  EXPECT_NEAR(element->width(), 12 * S, 1e-9);
  EXPECT_NEAR(element->height(), 8 * S, 1e-9);
  // The turned box is 8 wide and 12 high around the same centre.
  EXPECT_NEAR(element->xPos(), (25 - 4) * S + origin.x(), 1e-6);
  // The top is 15 - 12 / 2 = 9 mm and the left, checked above, 25 - 8 / 2 = 21 mm.
  EXPECT_NEAR(element->yPos(), (15 - 6) * S + origin.y(), 1e-6);
  MobilePrintPreviewAdapter::restoreDesktopSettings();
  build(true);  // an export keeps the turn, where the desktop label lies
  EXPECT_EQ(only<Barcode2DController>()->rotation(), 90);
  // Here the corner is that of the unturned box, 25 - 12 / 2 = 19 mm from the left, and the turn
  // stays a property of the element.
  EXPECT_NEAR(only<Barcode2DController>()->xPos(), (25 - 6) * S + origin.x(), 1e-6);
}

TEST_F(PrintPreviewAdapter, MasksAsTheNativeLinePrintsThem) {
  struct Case {
    int phone;
    const char *line;
  };
  // A phone mode above 0 goes out one lower, so 3 becomes s2, and 0 goes out as s8. Mode 9 would
  // also come to 8 and be taken for mode 0, so it is held at 7.
  for (const Case c : {Case{0, ",s8,"}, Case{3, ",s2,"}, Case{9, ",s7,"}}) {
    auto qr = std::make_shared<MobileShape>(MobileShapeType::qrCode, 25, 15, 12, 12);
    qr->qrMaskMode = c.phone;
    document.document().setShapes({qr});
    build();
    auto *element = only<Barcode2DController>();
    // The mask field is looked for in a native line, so a code that turned into a picture has to
    // stop the test here.
    ASSERT_TRUE(element && element->mobileUseNativeCommand);
    const QByteArray line = command(*element);
    EXPECT_TRUE(line.startsWith('b')) << line.left(60).toStdString();
    EXPECT_TRUE(line.contains(c.line)) << c.phone << ": " << line.left(60).toStdString();
    MobilePrintPreviewAdapter::restoreDesktopSettings();
  }
  auto hanxin = std::make_shared<MobileShape>(MobileShapeType::hanxinCode, 25, 15, 12, 12);
  // The same phone value is held at 3 for Han Xin, whose mask patterns are fewer than those of a
  // QR code.
  hanxin->qrMaskMode = 9;
  document.document().setShapes({hanxin});
  build();
  EXPECT_EQ(only<Barcode2DController>()->returnCopyValues()["values"]["maskPattern"], 3);
}

TEST_F(PrintPreviewAdapter, UnsafeOrRefusedDataNeverGoesIntoANativeLine) {
  auto qr = add(MobileShapeType::qrCode, 25, 15, 12, 12);
  // In a native line the data stands between quotes on one line, so a quote or a line break in it
  // would end the data early.
  qr->qrData = QStringLiteral("say \"hi\"\nthere");
  build();
  auto *element = only<Barcode2DController>();
  // The flag follows from the code's options at build time. The data is judged only when the
  // command is made, so the flag stays true although the command below is a picture.
  ASSERT_TRUE(element->mobileUseNativeCommand);
  const QByteArray picture = command(*element);
  EXPECT_FALSE(picture.startsWith('b'));
  // The first bytes of a PNG file. The hex escape ends before the P, which is no hex digit.
  EXPECT_TRUE(picture.contains("\x89PNG"));
  MobilePrintPreviewAdapter::restoreDesktopSettings();

  auto code39 = std::make_shared<MobileShape>(MobileShapeType::barcode, 25, 15, 30, 10);
  code39->barcodeType = QStringLiteral("CODE39");
  // The exclamation mark is not in the Code 39 character set, so encoding fails.
  code39->barcodeData = QStringLiteral("A!B");
  document.document().setShapes({code39});
  build();
  auto *linear = only<Barcode1DController>();
  // As above, the native flag says nothing about the data. The refusal is kept in cachedError()
  // instead, and the whole job then throws.
  ASSERT_TRUE(linear->mobileUseNativeCommand);
  EXPECT_TRUE(linear->cachedError().has_value());
  // No native line for a symbol zint refused: the picture path stops the job.
  EXPECT_ANY_THROW(runOnClock(clock, editor.generateGlobalCommand(1)));
}

TEST_F(PrintPreviewAdapter, AnUnfilledRectangleIsTheNativeBoxLine) {
  document.document().setLabelWidth(50);
  document.document().setLabelHeight(30);
  document.document().setPaperWidth(50);
  document.document().setRowsGaps(2);
  // The box reaches from 20 - 15 = 5 mm to 35 mm across and from 12 - 10 = 2 mm to 22 mm down.
  auto rect = add(MobileShapeType::rect, 20, 12, 30, 20);
  rect->thickness = 0.5;
  build();
  const QByteArray bytes = runOnClock(clock, editor.generateGlobalCommand(1));
  const QByteArray text = bytes;
  // At 8 dots a millimetre the 50 mm label gives q400, its 30 mm height Q240, and the 2 mm gap the
  // 16 after it.
  for (const char *header : {"q400\r\n", "Q240,16\r\n", "S4\r\n", "H10.0\r\n", "ZB\r\n", "R0,0\r\n"})
    EXPECT_TRUE(text.contains(header)) << header << " in " << text.toStdString();
  EXPECT_TRUE(text.contains("\r\nX39,15,3,279,175\r\n")) << text.toStdString();
  EXPECT_TRUE(text.endsWith("W1,1\r\n")) << text.right(20).toStdString();
}

TEST_F(PrintPreviewAdapter, ATurnedRectanglePrintsAsItsTurnedPicture) {
  auto rect = add(MobileShapeType::rect, 25, 15, 20, 10);
  rect->thickness = 0.5;
  rect->rotation = 30;
  build();
  auto *box = only<FillBoxesController>();
  // The native box line holds only two corners and a thickness, so it has no room for a turn. The
  // override supplies a picture instead.
  ASSERT_TRUE(box && box->printImageOverride);
  // The turn of 30 degrees is already in the picture, so the element must not carry it as well.
  EXPECT_EQ(box->rotation(), 0);
  const QByteArray bytes = command(*box);
  EXPECT_FALSE(bytes.startsWith('X'));
  EXPECT_TRUE(bytes.contains("\x89PNG"));
  MobilePrintPreviewAdapter::restoreDesktopSettings();
  build(true);
  // An export keeps the box as a turned box without a picture, as it does with a turned code.
  EXPECT_EQ(only<FillBoxesController>()->rotation(), 30);
  EXPECT_FALSE(only<FillBoxesController>()->printImageOverride);
}

TEST_F(PrintPreviewAdapter, PdfPagesFromTheCurrentOneInAPrintBuild) {
  auto image = add(MobileShapeType::image, 25, 15, 20, 10);
  // The page contents are only handed on, never decoded, so any distinct bytes will do.
  image->pdfPages = {QByteArray("p0"), QByteArray("p1"), QByteArray("p2"), QByteArray("p3")};
  image->currentPdfPageIndex = 1;
  build();
  auto *media = only<MediaWidgetController>();
  ASSERT_TRUE(media);
  // Pages before the current one are left out: from index 1 of four pages p1, p2 and p3 remain,
  // and the index starts again at 0. The first label therefore shows p1.
  EXPECT_EQ(media->pdfPages().size(), 3);
  EXPECT_EQ(media->currentPdfPageIndex(), 0);
  EXPECT_EQ(media->imageData2base64(), QString::fromLatin1(QByteArray("p1").toBase64()));
  EXPECT_EQ(MobilePrintPreviewAdapter::desktopMediaOfShape(image.get()).get(), media);
  MobilePrintPreviewAdapter::restoreDesktopSettings();
  build(true);
  // The export drops nothing and keeps the index, so the saved label still has the page before the
  // current one.
  EXPECT_EQ(only<MediaWidgetController>()->pdfPages().size(), 4);
  EXPECT_EQ(only<MediaWidgetController>()->currentPdfPageIndex(), 1);
}

// Each phone symbology name and its element with the options the phone set.
TEST_F(PrintPreviewAdapter, BarcodeNamesAndOptions) {
  struct Case {
    const char *phoneName;
    LabelWidgetType kind;
    std::function<void(MobileShape &)> setUp;
    nlohmann::ordered_json expected;
  };
  using J = nlohmann::ordered_json;
  const std::vector<Case> cases{
      {"CODE128", LabelWidgetType::code128,
       [](MobileShape &s) {
         // Numbers out of range are moved to the nearest end of it: mode 5 becomes 2 and code set
         // -2 becomes 0.
         s.code128EncodingMode = 5;
         s.code128CodeSet = -2;
         s.code128Gs1Parens = true;
       },
       J{{"encodingMode", 2}, {"codeSetMode", 0}, {"gs1ParensMode", true}}},
      {"code 39", LabelWidgetType::code39,
       [](MobileShape &s) {
         s.code39Mod43Check = true;
         s.code39ShowStartStopChar = true;
       },
       J{{"mod43Check", true}, {"showStartStopChar", true}}},
      {"CODE93", LabelWidgetType::code93, [](MobileShape &s) { s.code93ShowCheck = true; },
       J{{"showCheckDigit", true}}},
      {"ITF", LabelWidgetType::itf, [](MobileShape &s) { s.itfMod10Check = true; }, J{{"mod10Check", true}}},
      {"INTERLEAVED2OF5", LabelWidgetType::itf, [](MobileShape &) {}, J{{"mod10Check", false}}},
      {"ITF-14", LabelWidgetType::itf14,
       [](MobileShape &s) {
         // The border type is held at 1 and the width at 16.
         s.itf14BorderType = 7;
         s.itf14BorderWidth = 40;
       },
       J{{"borderType", 1}, {"borderWidth", 16}}},
      {"MATRIX25", LabelWidgetType::matrix25, [](MobileShape &s) { s.matrix25Mod10Check = true; },
       J{{"mod10Check", true}}},
      {"ISBN", LabelWidgetType::isbn,
       [](MobileShape &s) {
         s.barcodeData = QStringLiteral("9780306406157");
         // The supplement is no range to be clamped: 3 falls back to 0, no extra digits, while 2
         // and 5 pass in the EAN rows below. The guard bar height is held at 20.
         s.isbnAddDigitSupplement = 3;
         s.isbnGuardBarHeight = 30;
       },
       J{{"addDigitSupplement", 0}, {"guardBarHeight", 20.0}}},
      {"EAN8", LabelWidgetType::ean8,
       [](MobileShape &s) {
         s.barcodeData = QStringLiteral("1234567");
         s.ean8AddDigitSupplement = 2;
       },
       J{{"addDigitSupplement", 2}}},
      {"EAN13", LabelWidgetType::ean13,
       [](MobileShape &s) {
         s.barcodeData = QStringLiteral("590123412345");
         s.ean13AddDigitSupplement = 5;
         // A negative height becomes 0. The text position 1 set next has no effect on EAN13, but
         // puts the text above the bars for Codabar in the last row.
         s.ean13GuardBarHeight = -1;
         s.barcodeTextPosition = 1;
       },
       J{{"addDigitSupplement", 5}, {"guardBarHeight", 0.0}, {"textAboveBarcode", false}}},
      {"UPCA", LabelWidgetType::upca, [](MobileShape &s) { s.barcodeData = QStringLiteral("03600029145"); },
       J{{"addDigitSupplement", 0}}},
      {"UPCE", LabelWidgetType::upce, [](MobileShape &s) { s.barcodeData = QStringLiteral("0123456"); },
       J{{"addDigitSupplement", 0}}},
      {"CODEBAR", LabelWidgetType::codabar,
       [](MobileShape &s) {
         s.barcodeData = QStringLiteral("A12345B");
         s.codabarMod16Check = true;
         // The start and stop characters are indexes from 0 to 3, so 9 becomes 3 and -1 becomes 0.
         s.codabarStartChar = 9;
         s.codabarStopChar = -1;
         s.barcodeTextPosition = 1;
       },
       J{{"mod16Check", true}, {"startChar", 3}, {"stopChar", 0}, {"textAboveBarcode", true}}},
  };
  for (const Case &c : cases) {
    auto shape = std::make_shared<MobileShape>(MobileShapeType::barcode, 25, 15, 40, 12);
    shape->barcodeType = QString::fromLatin1(c.phoneName);
    // The phone's name for its system font, which is no desktop font family. The element gets
    // Inter in its place.
    shape->barcodeFontFamily = QStringLiteral("系统字体");
    shape->barcodeFontSize = 300;  // above the largest font size
    // Runs after the common values, so a row can replace them.
    c.setUp(*shape);
    document.document().setShapes({shape});
    build();
    auto *element = only<Barcode1DController>();
    ASSERT_TRUE(element) << c.phoneName;
    EXPECT_EQ(element->labelWidgetType(), c.kind) << c.phoneName;
    // The options are read from the element's copy values, and only the keys named in the row are
    // compared.
    const nlohmann::ordered_json values = element->returnCopyValues()["values"];
    for (const auto &[key, value] : c.expected.items())
      EXPECT_EQ(values[key], value) << c.phoneName << " " << key;
    EXPECT_EQ(element->fontFamily(), QStringLiteral("Inter"));
    // A phone size above the largest one is stored as the text "999", not as the nearest real
    // size.
    EXPECT_EQ(element->fontSize(), QStringLiteral("999"));
    EXPECT_TRUE(element->mobileCenterBars);
    EXPECT_TRUE(bool(element->printImageOverride) && bool(element->hrtImageProvider));
    MobilePrintPreviewAdapter::restoreDesktopSettings();
  }
}

// Warming the image pictures: each in layer order, the page index put back also when one
// fails, whose error is passed on.
TEST_F(PrintPreviewAdapter, ImagePicturesAreWarmedAndTheirPagesPutBack) {
  add(MobileShapeType::image, 10, 10, 8, 8)->imageBytes = QByteArray("first");
  add(MobileShapeType::image, 30, 10, 8, 8)->imageBytes = QByteArray("second");
  build();
  ASSERT_EQ(editor.labelItemsDisplay().size(), 2);
  std::vector<QString> calls;
  for (const auto &element : editor.labelItemsDisplay()) {
    // The elements start at page 0, so a different index is needed to see that warming puts it
    // back.
    element->updatePageIndex(2);
    // The name is copied into the override below, since this variable is gone when the override
    // runs.
    const QString name = element.get() == editor.labelItemsDisplay().front().get() ? QStringLiteral("first")
                                                                                   : QStringLiteral("second");
    // Replaces the adapter's own picture with one that records its call. The task reads its
    // captures from the function stored in the element, so the element has to keep that function
    // until the task has ended.
    element->printImageOverride = [&calls, name](double) -> QCoro::Task<QByteArray> {
      calls.push_back(name);
      // Thrown inside the task, so the error reaches whoever waits for the picture and not the
      // line that asks for it.
      if (name == QLatin1String("second"))
        throw std::runtime_error("the second picture is broken");
      co_return QByteArray("picture");
    };
  }
  try {
    runOnClock(clock, MobilePrintPreviewAdapter::prewarmStaticImagePrintData(editor));
    FAIL() << "the failure was swallowed";
  } catch (const std::runtime_error &error) {
    EXPECT_STREQ(error.what(), "the second picture is broken");
  }
  // The first picture was asked for before the failing one, so the pictures follow the layers.
  EXPECT_EQ(calls, (std::vector<QString>{QStringLiteral("first"), QStringLiteral("second")}));
  for (const auto &element : editor.labelItemsDisplay())
    EXPECT_EQ(element->pageIndex(), 2);
}

// A long record's 2D code in its shape's box: whole dots a module in the picture as in
// the native line, the largest that fits the box, and a picture a reader reads.
TEST_F(PrintPreviewAdapter, ALongRecordsCodeTakesWholeDotsAModuleInsideItsBox) {
  // 300 capital letters in steps of seven, A, H, O, V, C and so on. Since 7 and 26 share no
  // factor, all the letters occur before the row repeats, so there are no long runs of one letter.
  std::string record;
  for (int i = 0; i < 300; ++i)
    record += char('A' + (i * 7) % 26);
  for (const MobileShapeType type : {MobileShapeType::pdf417, MobileShapeType::qrCode}) {
    SCOPED_TRACE(type == MobileShapeType::pdf417 ? "PDF417" : "QR Code");
    auto shape = std::make_shared<MobileShape>(type, 25, 15, 24, 24);
    shape->qrData = QString::fromStdString(record);
    document.document().setShapes({shape});
    build();
    auto *code = only<Barcode2DController>();
    ASSERT_TRUE(code);
    // Without an encoded symbol the sizes read below would have no meaning.
    ASSERT_TRUE(code->cachedVector());
    const double dot = code->oneDot();
    const QSizeF symbol = code->symbolSize();
    // leastOffset()[0] is the symbol's width at one dot a module, so this quotient is the number
    // of dots a module takes.
    const double module = symbol.width() / code->leastOffset()[0];
    EXPECT_NEAR(module, std::round(module), 1e-9) << "not whole dots a module";
    EXPECT_EQ(int(std::round(module)), code->printedModule());
    // The small allowance covers rounding in the floating-point sizes, not a symbol that is really
    // too large.
    EXPECT_LE(symbol.width(), 24 * S + 1e-6);
    EXPECT_LE(symbol.height(), 24 * S + 1e-6);
    // One more dot a module widens the symbol by leastOffset()[0] once. If that still fitted into
    // the 24 mm, the chosen module would not be the largest.
    EXPECT_GT(symbol.width() + code->leastOffset()[0], 24 * S) << "a larger module would fit";
    ASSERT_TRUE(code->printImageOverride);
    // The scale of 1 / dot gives one pixel for each printer dot, so the reader below sees the code
    // as it is printed.
    const QByteArray png = runOnClock(clock, code->printImageOverride(1 / dot));
    // One byte a pixel, which lets the rows be copied below as plain bytes.
    const QImage picture = QImage::fromData(png).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(picture.isNull());
    // A white border of 20 pixels on each side, as a reader needs a quiet zone around the symbol.
    QImage framed(picture.width() + 40, picture.height() + 40, QImage::Format_Grayscale8);
    framed.fill(255);
    // Copied row by row because image rows can have padding at their end. The offset of 20 in both
    // directions centres the picture in the frame.
    for (int y = 0; y < picture.height(); ++y)
      std::copy_n(picture.constScanLine(y), picture.width(), framed.scanLine(y + 20) + 20);
    // Enlarged four times without smoothing, so the module edges stay sharp for the reader.
    const barcode_readback::Decoded read = barcode_readback::read(
        framed.scaled(framed.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    EXPECT_EQ(read.text.toStdString(), record);
    MobilePrintPreviewAdapter::restoreDesktopSettings();
  }
}
