/*
 * Exercises the symbology tab of the barcode panel against a real editor controller. A test adds a
 * barcode, which becomes the selected shape, builds the panel, and then fires the callbacks of the
 * tab's controls by key or clicks its buttons. Results are read back from the shape, from the
 * controls and from the size of the undo stack. The fixture's controller and panel are shared by
 * the helpers, and the event queue is flushed after each action because the tab updates itself
 * through it. Controls are looked up anew by key, since an update may replace them.
 */
#include "mobile_label_editor_pages/panels/barcode_symbology_tab.h"
#include "barcode_readback/barcode_readback.h"
#include "link/globals.h"
#include "mobile_label_editor/codes/gs1_ai.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"
#include "mobile_label_editor_pages/panels/barcode_properties_panel.h"
#include "mobile_label_editor_pages/panels/gs1_ai_builder_sheet.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/panels/number_input_widget.h"
#include "mobile_label_editor_pages/panels/source_editor_blocks.h"
#include "mobile_label_editor_pages/rendering/mobile_barcode_widget.h"
#include "mobile_pages/mobile_bottom_sheet.h"
#include "panels/panel_gallery.h"
#include "shell/widgets/switch_widget.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

using ui_widgets::SwitchWidget;

// The editor on a 100 × 60 mm label at 203 dpi and the barcode panel on its barcode tab.
class SymbologyTab : public PanelGallery {
 public:
  // The global printer series is copied before tphDpi is overwritten, because the change would
  // otherwise leak into tests that run later in the same process.
  SymbologyTab() : controller(editor()) {
    savedSeries = globals::printerSeries;
    globals::printerSeries["tphDpi"] = 0;
    controller.document().setLabelWidth(100);
    controller.document().setLabelHeight(60);
  }
  // An open sheet is dismissed and the queue drained before the saved series goes back, so work
  // still pending from the test runs under the test's own settings.
  ~SymbologyTab() override {
    if (MobileBottomSheet *sheet = MobileBottomSheet::shown()) {
      sheet->dismiss();
    }
    flush();
    globals::printerSeries = savedSeries;
  }

  // Relies on the insert selecting the new barcode: the selected index is what finds the shape to
  // return. The reference is writable, so tests can set fields behind the controller's back, but
  // they fetch the shape again after an undo. A blocked insert is reported with EXPECT because
  // ASSERT cannot be used in a function that returns a value.
  MobileShape &add(const QString &type) {
    const MobileBarcodeInsertResult result = controller.codes().addBarcodeShape(type);
    EXPECT_NE(result.outcome, MobileBarcodeInsertOutcome::blocked) << type.toStdString();
    return *writableShapesOf(controller.document())[std::size_t(controller.editing().selectedShapeIndex())];
  }
  // The first flush lets the panel settle in its layout before a tab is chosen, the second lets
  // the chosen tab's content appear. The default index 1 is the barcode tab; with another index
  // tab() gives null, and the lookups built on it cannot be used.
  void build(int tab = 1) {
    panel = new BarcodePropertiesPanel;
    column->addWidget(panel, 1);
    flush();
    panel->selectTab(tab);
    flush();
  }
  BarcodeSymbologyTab *tab() const { return qobject_cast<BarcodeSymbologyTab *>(panel->content()); }
  LabelEditorDropdown *menu(const QString &key) const { return tab()->control<LabelEditorDropdown>(key); }
  NumberInputWidget *field(const QString &key) const { return tab()->control<NumberInputWidget>(key); }
  SwitchWidget *toggle(const QString &key) const { return tab()->control<SwitchWidget>(key); }
  SwitchWidget *mirror(bool horizontal) const {
    return tab()->findChild<SwitchWidget *>(horizontal ? QStringLiteral("barcodeMirrorHorizontal")
                                                       : QStringLiteral("barcodeMirrorVertical"));
  }
  // Calls the menu's change callback with an index, without opening its list. The ASSERT leaves
  // only this helper when the key has no menu; the calling test goes on with the failure recorded.
  void choose(const QString &key, int index) {
    LabelEditorDropdown *m = menu(key);
    ASSERT_NE(m, nullptr) << key.toStdString();
    m->params().onChanged(index);
    flush();
  }
  // Passes the value straight to the field's callback, so the field's own input limits are not in
  // the way. That is how a value such as 45 reaches the tab's handler and shows whether the
  // handler itself clamps.
  void enter(const QString &key, double value) {
    NumberInputWidget *f = field(key);
    ASSERT_NE(f, nullptr) << key.toStdString();
    f->params().onChanged(value);
    flush();
  }
  void tap(SwitchWidget *s) {
    ASSERT_NE(s, nullptr);
    s->onTap();
    flush();
  }

  MobileLabelContentEditorController &controller;
  // Null until build() runs; the table-driven tests use that to build the panel on their first
  // pass only.
  BarcodePropertiesPanel *panel = nullptr;
  nlohmann::ordered_json savedSeries;
};

}  // namespace

TEST_F(SymbologyTab, ChoosingASymbologyWritesItsTypeNameAndItsRowsShowAtOnce) {
  MobileShape &code = add(QStringLiteral("CODE128"));
  build();
  EXPECT_NE(tab()->row(QStringLiteral("encodingMode")), nullptr);
  EXPECT_NE(tab()->row(QStringLiteral("mobileBarcodeCodeSet")), nullptr);
  // Menu positions matter here: 5 is EAN13, and 9, used further down, is ITF14. The two Code 128
  // rows checked above let the later check for a missing encodingMode row mean that it went away.
  choose(QStringLiteral("mobileBarcodeType"), 5);
  EXPECT_EQ(code.barcodeType, QStringLiteral("EAN13"));
  EXPECT_EQ(panel->symbologyIndex(), 5);
  for (const char *key : {"addDigitSupplement", "guardBarHeight", "mobileQrSizeX"}) {
    EXPECT_NE(tab()->row(QString::fromLatin1(key)), nullptr) << key;
  }
  EXPECT_EQ(tab()->row(QStringLiteral("encodingMode")), nullptr);
  EXPECT_EQ(menu(QStringLiteral("mobileBarcodeType"))->shownText(), QStringLiteral("EAN13"));
  saveScreen(QStringLiteral("barcode_symbology_tab_ean13"));
}

// The sizes are held to 1 to 30 and the ITF-14 border to 0 to 16, so 0 becomes 1 for a size but
// stays 0 for the border. A half rounds up: 4.5 is stored as 5.
TEST_F(SymbologyTab, WholeNumberFieldsRoundAndClampWhatTheyReport) {
  const struct {
    const char *type;
    const char *key;
    double typed;
    int stored;
    // A pointer to member lets one loop check a different size or border field for each symbology.
    int MobileShape::*field;
  } cases[] = {
      {"CODE128", "mobileQrSizeX", 45, 30, &MobileShape::code128Size},
      {"CODE128", "mobileQrSizeX", 0, 1, &MobileShape::code128Size},
      {"CODE128", "mobileQrSizeX", 4.5, 5, &MobileShape::code128Size},
      {"CODE39", "mobileQrSizeX", 7, 7, &MobileShape::code39Size},
      {"ITF14", "mobileBarcodeBorderWidth", 17, 16, &MobileShape::itf14BorderWidth},
      {"ITF14", "mobileBarcodeBorderWidth", 0, 0, &MobileShape::itf14BorderWidth},
      {"ISBN", "mobileQrSizeX", 31, 30, &MobileShape::isbnSize},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.key + " " + std::to_string(c.typed));
    MobileShape &code = add(QString::fromLatin1(c.type));
    if (!panel) {
      build();
    }
    // Each pass adds and selects another barcode, so a panel built on an earlier pass is rebuilt
    // to show the new one.
    panel->rebuild();
    flush();
    NumberInputWidget *f = field(QString::fromLatin1(c.key));
    ASSERT_NE(f, nullptr);
    // A decimal point cannot be typed into them.
    EXPECT_TRUE(f->params().isInteger);
    enter(QString::fromLatin1(c.key), c.typed);
    EXPECT_EQ(code.*c.field, c.stored);
    // The field is looked up again and must show the corrected number, not the one entered: after
    // 45 it reads 30.
    EXPECT_EQ(field(QString::fromLatin1(c.key))->params().value, c.stored);
  }
}

TEST_F(SymbologyTab, TheGuardBarTakesZeroToTwentyInHalfMillimetresAndInchesInInchMode) {
  MobileShape &code = add(QStringLiteral("EAN13"));
  build();
  // Both ends of the range and a value in between pass through unchanged; 7.5 would be lost if
  // this field rounded to whole numbers like the size fields.
  for (const double mm : {0.0, 20.0, 7.5}) {
    enter(QStringLiteral("guardBarHeight"), mm);
    EXPECT_DOUBLE_EQ(code.ean13GuardBarHeight, mm);
  }
  NumberInputWidget *f = field(QStringLiteral("guardBarHeight"));
  EXPECT_EQ(f->params().step, 0.5);
  EXPECT_EQ(f->params().min, 0);
  EXPECT_EQ(f->params().max, 20);

  EditorUnitPreference::instance().setUnit(EditorUnit::inch);
  flush();
  ASSERT_NE(tab()->row(QStringLiteral("guardBarHeight")), nullptr);
  EXPECT_TRUE(tab()
                  ->row(QStringLiteral("guardBarHeight"))
                  ->findChild<QLabel *>()
                  ->text()
                  .contains(QStringLiteral("(in)")));
  enter(QStringLiteral("guardBarHeight"), 2.54);  // reported in mm: 0.1 in
  // The plus button starts from the 0.1 in just entered and goes to 0.125 in, which is 3.175 mm on
  // the shape. The check allows a small tolerance because the value is converted between units on
  // the way.
  QTest::mouseClick(field(QStringLiteral("guardBarHeight"))->plusButton(), Qt::LeftButton);
  flush();
  // One step is 0.025 in, and the shape keeps mm.
  EXPECT_NEAR(code.ean13GuardBarHeight, 0.125 * 25.4, 1e-6);
}

TEST_F(SymbologyTab, TheGs1RowsShowOnlyInGs1Mode) {
  add(QStringLiteral("CODE128"));
  build();
  // Mode 1 comes twice, so the rows are seen to return after mode 2 has removed them, not just to
  // appear once.
  for (const int mode : {0, 1, 2, 1}) {
    SCOPED_TRACE(mode);
    choose(QStringLiteral("encodingMode"), mode);
    EXPECT_EQ(tab()->row(QStringLiteral("gs1ParensMode")) != nullptr, mode == 1);
    EXPECT_EQ(tab()->gs1BuilderButton() != nullptr, mode == 1);
  }
  // The parentheses switch has no mirror: it shows the barcode's own flag.
  tap(toggle(QStringLiteral("gs1ParensMode")));
  EXPECT_TRUE(controller.document().shapes()[0]->code128Gs1Parens);
  EXPECT_TRUE(toggle(QStringLiteral("gs1ParensMode"))->value());
  saveScreen(QStringLiteral("barcode_symbology_tab_code128_gs1"));
}

TEST_F(SymbologyTab, WithNothingSelectedTheChoicesAreThePanelsAndTheMirrorsAreOffAndInert) {
  add(QStringLiteral("CODE128"));
  controller.editing().setSelectedShapeIndex(-1);
  // The count is taken after the add and the deselection, so it leaves out any step they recorded
  // and the later comparison covers the panel's actions alone.
  const std::size_t undo = controller.document().undoStack().size();
  build();
  ASSERT_NE(mirror(true), nullptr);
  EXPECT_FALSE(mirror(true)->value());
  EXPECT_FALSE(mirror(false)->value());
  EXPECT_FALSE(toggle(QStringLiteral("expandFromCenter"))->value());
  // With no barcode to flip, a tap must leave the switches off; a switch that turned on by itself
  // would show a state no shape has.
  tap(mirror(true));
  tap(mirror(false));
  tap(toggle(QStringLiteral("expandFromCenter")));
  EXPECT_FALSE(mirror(true)->value());
  EXPECT_FALSE(toggle(QStringLiteral("expandFromCenter"))->value());
  // Without a selection the choices are kept by the panel: the border field shows 9, while the
  // existing barcode stays CODE128 and the undo stack does not grow.
  choose(QStringLiteral("mobileBarcodeType"), 9);
  enter(QStringLiteral("mobileBarcodeBorderWidth"), 9);
  EXPECT_EQ(field(QStringLiteral("mobileBarcodeBorderWidth"))->params().value, 9);
  EXPECT_EQ(controller.document().undoStack().size(), undo);
  EXPECT_EQ(controller.document().shapes()[0]->barcodeType, QStringLiteral("CODE128"));
  // The next barcode added is of the chosen symbology.
  QCoro::Task<> adding = panel->_addBarcode();
  // Adding is a coroutine, so the queue is run before the new shape is looked for at the end of
  // the list.
  flush();
  EXPECT_EQ(controller.document().shapes().back()->barcodeType, QStringLiteral("ITF14"));
}

TEST_F(SymbologyTab, TheAutoFitTargetOutlivesATabSwitchButNotThePanel) {
  add(QStringLiteral("CODE128"));
  build();
  enter(QStringLiteral("autoFitWidth"), 42);
  // Leaving the tab and coming back discards its controls, so the 42 can only survive if it is
  // held outside them.
  panel->selectTab(2);
  flush();
  panel->selectTab(1);
  flush();
  EXPECT_EQ(field(QStringLiteral("autoFitWidth"))->params().value, 42);
  // Deleting the panel drops the entered target with it: the next panel starts at 30 again,
  // although the controller and the barcode are the same.
  delete panel;
  build();
  EXPECT_EQ(field(QStringLiteral("autoFitWidth"))->params().value, 30);
}

// Each case adds a barcode of its type, performs one action and compares the growth of the undo
// stack with the expected steps. The same key can differ by symbology: mobileQrSizeX records a
// step for EAN13 and CODABAR but none for CODE128.
TEST_F(SymbologyTab, OnlyTheGeneralControlsRecordAnUndoStep) {
  using Act = std::function<void(SymbologyTab &)>;
  const struct {
    const char *name;
    const char *type;
    int steps;
    Act act;
  } cases[] = {
      {"symbology", "CODE128", 1, [](SymbologyTab &t) { t.choose(QStringLiteral("mobileBarcodeType"), 1); }},
      {"ean size", "EAN13", 1, [](SymbologyTab &t) { t.enter(QStringLiteral("mobileQrSizeX"), 4); }},
      {"codabar size", "CODABAR", 1, [](SymbologyTab &t) { t.enter(QStringLiteral("mobileQrSizeX"), 4); }},
      {"auto fit", "CODE128", 1,
       [](SymbologyTab &t) {
         QTest::mouseClick(t.tab()->findChild<QPushButton *>(QStringLiteral("barcodeAutoFitButton")),
                           Qt::LeftButton);
         t.flush();
       }},
      {"mirror horizontal", "CODE128", 1, [](SymbologyTab &t) { t.tap(t.mirror(true)); }},
      {"mirror vertical", "CODE128", 1, [](SymbologyTab &t) { t.tap(t.mirror(false)); }},
      {"expand", "CODE128", 1, [](SymbologyTab &t) { t.tap(t.toggle(QStringLiteral("expandFromCenter"))); }},
      {"code 128 size", "CODE128", 0, [](SymbologyTab &t) { t.enter(QStringLiteral("mobileQrSizeX"), 5); }},
      {"encoding mode", "CODE128", 0, [](SymbologyTab &t) { t.choose(QStringLiteral("encodingMode"), 2); }},
      {"code set", "CODE128", 0,
       [](SymbologyTab &t) { t.choose(QStringLiteral("mobileBarcodeCodeSet"), 2); }},
      {"code 39 check", "CODE39", 0, [](SymbologyTab &t) { t.tap(t.toggle(QStringLiteral("mod43Check"))); }},
      {"supplement", "EAN13", 0, [](SymbologyTab &t) { t.choose(QStringLiteral("addDigitSupplement"), 2); }},
      {"guard bar", "EAN13", 0, [](SymbologyTab &t) { t.enter(QStringLiteral("guardBarHeight"), 3); }},
      {"codabar start", "CODABAR", 0, [](SymbologyTab &t) { t.choose(QStringLiteral("startChar"), 3); }},
      {"itf14 border", "ITF14", 0,
       [](SymbologyTab &t) { t.choose(QStringLiteral("mobileBarcodeBorderType"), 1); }},
      {"matrix check", "MATRIX25", 0,
       [](SymbologyTab &t) { t.tap(t.toggle(QStringLiteral("mobileBarcodeModulo10Check"))); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    add(QString::fromLatin1(c.type));
    if (!panel) {
      build();
    }
    panel->rebuild();
    flush();
    // Counted after the add and the rebuild, so only the step from the action itself is measured.
    const std::size_t undo = controller.document().undoStack().size();
    c.act(*this);
    EXPECT_EQ(controller.document().undoStack().size(), undo + std::size_t(c.steps));
  }
  // Each option reached the barcode: the supplement as 5 digits, the start char as D.
  EXPECT_EQ(controller.document().shapes()[11]->ean13AddDigitSupplement, 5);
  EXPECT_EQ(controller.document().shapes()[13]->codabarStartChar, 3);
  EXPECT_EQ(controller.document().shapes()[14]->itf14BorderType, 1);
}

TEST_F(SymbologyTab, AResponsiveRowStacksBelowItsWidthRule) {
  auto *control = new QWidget;
  control->setMinimumHeight(20);
  QWidget *row =
      BarcodeSymbologyTab::_buildResponsiveSettingRow(control, QStringLiteral("Digit Supplement:"), 200);
  // Placed in the shown window by hand, so each resize lays it out at once.
  row->setParent(panel);
  row->show();
  QLabel *label = row->findChild<QLabel *>();
  ASSERT_NE(label, nullptr);
  // The label, the 16-unit gap and the control.
  const int threshold =
      label->sizeHint().width() + qRound(source_editor_blocks::blockUnits().w(16)) + control->maximumWidth();
  // The widths sit on both sides of the limit: exactly at the threshold the row still fits side by
  // side, one pixel less stacks it.
  for (const int width : {threshold + 40, threshold, threshold - 1, 150}) {
    SCOPED_TRACE(width);
    // The height is asked for at each width, because a stacked row needs more of it than one with
    // label and control side by side.
    row->resize(width, row->heightForWidth(width));
    const bool stacked = width < threshold;
    // Stacked means the control begins below the label's last pixel row; side by side, the two
    // overlap vertically.
    EXPECT_EQ(control->geometry().top() > label->geometry().bottom(), stacked);
    // QRect counts its right edge inclusively, so a control flush with the right side of a
    // 150-pixel row ends at 149.
    EXPECT_EQ(control->geometry().right(), width - 1);  // right-aligned either way
  }
  delete row;
}

TEST_F(SymbologyTab, TheStackedRowsOfANarrowItf14AndCodabarPanel) {
  add(QStringLiteral("CODABAR"));
  build();
  // A narrow panel: the responsive rows put their labels above the controls.
  QWidget *startRow = tab()->row(QStringLiteral("startChar"));
  // What the panel needs around a row is measured instead of assumed. The fixed width then leaves
  // a row just 40 pixels more than its control, too little for the gap and the label beside it.
  const int margins = panel->width() - startRow->width();
  const int controlWidth = startRow->findChild<LabelEditorDropdown *>()->width();
  panel->setFixedWidth(margins + controlWidth + 40);
  flush();
  EXPECT_LT(tab()->row(QStringLiteral("startChar"))->findChild<QLabel *>()->geometry().bottom(),
            tab()->row(QStringLiteral("startChar"))->findChild<LabelEditorDropdown *>()->geometry().top());
  saveScreen(QStringLiteral("barcode_symbology_tab_codabar"));
  // ITF-14's rows are plain rows: at the full width.
  panel->setMinimumWidth(0);
  panel->setMaximumWidth(QWIDGETSIZE_MAX);
  choose(QStringLiteral("mobileBarcodeType"), 9);
  EXPECT_NE(tab()->row(QStringLiteral("mobileBarcodeBorderType")), nullptr);
  saveScreen(QStringLiteral("barcode_symbology_tab_itf14"));
}

TEST_F(SymbologyTab, TheGs1AssistantPutsTheBuiltStringIntoTheConstantSegment) {
  controller.editing().setPendingBarcodeData(QStringLiteral("(01)09501101530003"));
  MobileShape &code = add(QStringLiteral("CODE128"));
  controller.codes().updateSelectedCode128EncodingMode(1);
  controller.codes().updateSelectedCode128Gs1Parens(true);
  // The data is kept twice, in the constant segment and in barcodeData. Both start with the same
  // string so that the checks after confirm() can tell whether each was updated.
  code.dataLinkers = {std::make_shared<MobileConstLinker>(QStringLiteral("(01)09501101530003"))};
  code.barcodeData = QStringLiteral("(01)09501101530003");
  build();
  ASSERT_NE(tab()->gs1BuilderButton(), nullptr);
  QTest::mouseClick(static_cast<QPushButton *>(tab()->gs1BuilderButton()), Qt::LeftButton);
  flush();
  MobileBottomSheet *sheet = MobileBottomSheet::shown();
  ASSERT_NE(sheet, nullptr);
  auto *builder = sheet->findChild<Gs1AiBuilderSheet *>();
  ASSERT_NE(builder, nullptr);
  // The sheet opens with the existing string already split up: one element, identifier 01, gives
  // one row, so the row added next has index 1.
  ASSERT_EQ(builder->rowCount(), 1);
  EXPECT_EQ(builder->rowAi(0), QStringLiteral("01"));
  builder->addRow();
  // chooseAi() takes a position in the catalog, not the identifier's digits, hence the lookup of
  // 17 followed by indexOf().
  builder->chooseAi(1, Gs1AiCatalog::indexOf(Gs1AiCatalog::lookup(QStringLiteral("17"))));
  builder->setValue(1, QStringLiteral("251231"));
  builder->confirm();
  flush();

  const QString built = QStringLiteral("(01)09501101530003(17)251231");
  ASSERT_EQ(code.dataLinkers.size(), 1u);
  auto *constant = dynamic_cast<MobileConstLinker *>(code.dataLinkers[0].get());
  ASSERT_NE(constant, nullptr);
  EXPECT_EQ(constant->constData, built);
  EXPECT_EQ(code.barcodeData, built);

  // The barcode as the canvas paints it reads as GS1-128 with both elements.
  MobileBarcodeWidget view;
  view.data = code.effectiveBarcodeData();
  view.barcodeType = code.barcodeType;
  // The minimum of 60 by 14 mm keeps the bars large enough to be read back, whatever size the new
  // barcode was given.
  view.widthMm = std::max(code.width, 60.0);
  view.heightMm = std::max(code.height, 14.0);
  view.scale = 8;
  view.barcodeFontFamily = QStringLiteral("Inter");
  view.barcodeFontSize = code.barcodeFontSize;
  view.showHumanReadableText = code.showHumanReadableText;
  view.options = MobileBarcodeZintOptions::ofShape(code);
  // The extra 160 pixels leave 80 on each side once the painter is shifted by 80, a white quiet
  // zone around the code. At the minimum size and 8 pixels per mm the image is 640 by 272.
  QImage image((QSizeF(view.widthMm, view.heightMm) * view.scale).toSize() + QSize(160, 160),
               QImage::Format_ARGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.translate(80, 80);
    mobile_barcode_rendering::paint(painter, view);
  }
  const auto decoded = barcode_readback::read(image);
  ASSERT_TRUE(decoded.valid);
  // The identifier ]C1 stands for Code 128 with FNC1 in first position, which is what marks
  // GS1-128; an ordinary Code 128 reads as ]C0.
  EXPECT_EQ(decoded.symbologyIdentifier, QStringLiteral("]C1"));
  // Only the element values are searched for, so the test does not depend on how the reader writes
  // the identifiers around them.
  EXPECT_TRUE(decoded.text.contains(QStringLiteral("09501101530003"))) << decoded.text.toStdString();
  EXPECT_TRUE(decoded.text.contains(QStringLiteral("251231"))) << decoded.text.toStdString();
}

// The assistant's string is one undo step: its undo gives back the data the barcode had,
// in its constant segment and in what it shows.
TEST_F(SymbologyTab, AnUndoAfterTheGs1AssistantGivesBackTheDataBeforeIt) {
  const QString before = QStringLiteral("(01)09501101530003");
  controller.editing().setPendingBarcodeData(before);
  MobileShape &code = add(QStringLiteral("CODE128"));
  controller.codes().updateSelectedCode128EncodingMode(1);
  controller.codes().updateSelectedCode128Gs1Parens(true);
  code.dataLinkers = {std::make_shared<MobileConstLinker>(before)};
  code.barcodeData = before;
  build();
  QTest::mouseClick(static_cast<QPushButton *>(tab()->gs1BuilderButton()), Qt::LeftButton);
  flush();
  auto *builder = MobileBottomSheet::shown()->findChild<Gs1AiBuilderSheet *>();
  ASSERT_NE(builder, nullptr);
  builder->addRow();
  builder->chooseAi(1, Gs1AiCatalog::indexOf(Gs1AiCatalog::lookup(QStringLiteral("17"))));
  builder->setValue(1, QStringLiteral("251231"));
  builder->confirm();
  flush();
  // Confirms that the assistant changed the data; otherwise the undo would take back some earlier
  // step and the checks below would say nothing about it.
  ASSERT_EQ(controller.document().shapes()[0]->barcodeData, QStringLiteral("(01)09501101530003(17)251231"));

  controller.document().undo();
  flush();
  // The shape is read from the document again, because an undo may put another object in its place
  // and leave the earlier reference stale.
  const MobileShape &restored = *controller.document().shapes()[0];
  EXPECT_EQ(restored.barcodeData, before);
  ASSERT_EQ(restored.dataLinkers.size(), 1u);
  EXPECT_EQ(restored.dataLinkers[0]->getDisplayData(0), before) << "the segment the undo gives back";
}

TEST_F(SymbologyTab, AClosedAssistantChangesNothing) {
  MobileShape &code = add(QStringLiteral("CODE128"));
  controller.codes().updateSelectedCode128EncodingMode(1);
  // The data is remembered before the sheet opens, so a change made on opening would be noticed as
  // well as one made by cancel().
  const QString data = code.barcodeData;
  build();
  QTest::mouseClick(static_cast<QPushButton *>(tab()->gs1BuilderButton()), Qt::LeftButton);
  flush();
  ASSERT_NE(MobileBottomSheet::shown(), nullptr);
  MobileBottomSheet::shown()->findChild<Gs1AiBuilderSheet *>()->cancel();
  flush();
  EXPECT_EQ(code.barcodeData, data);
}

TEST_F(SymbologyTab, AMirrorSwitchFlipsTheBarcodeAndUndoRestoresIt) {
  MobileShape &code = add(QStringLiteral("CODE128"));
  build();
  tap(mirror(true));
  EXPECT_TRUE(code.isBarcodeMirrorHorizontal);
  EXPECT_FALSE(code.isBarcodeMirrorVertical);
  EXPECT_TRUE(mirror(true)->value());
  tap(mirror(false));
  EXPECT_TRUE(code.isBarcodeMirrorVertical);
  // Two taps are two undo steps, so a single undo takes back the vertical flip and leaves the
  // horizontal one in place.
  controller.document().undo();
  flush();
  const MobileShape &restored =
      *writableShapesOf(controller.document())[std::size_t(controller.editing().selectedShapeIndex())];
  EXPECT_TRUE(restored.isBarcodeMirrorHorizontal);
  EXPECT_FALSE(restored.isBarcodeMirrorVertical);
  // The switch has to follow the undo too, although nobody tapped it.
  EXPECT_FALSE(mirror(false)->value());
}

TEST_F(SymbologyTab, TheSupplementMenuShowsTwoAndFiveDigitsAndNothingElse) {
  MobileShape &code = add(QStringLiteral("ISBN"));
  build();
  const struct {
    int stored;
    int shown;
  } cases[] = {{0, 0}, {2, 1}, {5, 2}, {3, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.stored);
    code.isbnAddDigitSupplement = c.stored;
    // The count was written directly to the shape, so the panel is rebuilt to pick it up.
    panel->rebuild();
    flush();
    EXPECT_EQ(menu(QStringLiteral("addDigitSupplement"))->selectedIndex(), c.shown);
  }
  // The other direction turns a position back into digits: position 1 stores 2, and position 0
  // removes the supplement.
  choose(QStringLiteral("addDigitSupplement"), 1);
  EXPECT_EQ(code.isbnAddDigitSupplement, 2);
  choose(QStringLiteral("addDigitSupplement"), 0);
  EXPECT_EQ(code.isbnAddDigitSupplement, 0);
}
