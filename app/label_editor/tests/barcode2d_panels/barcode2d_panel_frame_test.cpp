// The frame of the four 2D panels and the controls of each kind's section: their
// order, entries, labels, and which entry each shows for the element's values.
#include "barcode2d_panels_fixture.h"
#include "label_editor/elements/two_dimensional/data_matrix.h"
#include "label_editor/elements/two_dimensional/hanxin_code.h"
#include "label_editor/elements/two_dimensional/pdf417_code.h"
#include "label_editor/elements/two_dimensional/qr_code.h"
#include "label_editor/views/elements/auto_fit_button.h"
#include "label_editor/views/sidebar/side_bar_data_area.h"
#include "label_editor/views/sidebar/side_bar_frame.h"
#include "label_editor/views/sidebar/side_bar_position_widget.h"
#include "label_editor/views/sidebar/ui_edit_box.h"

#include <QLabel>

namespace {

// Probes the encoding values 0, 1 and 2 in turn and skips a value that has no button. A section
// without encoding buttons therefore gives an empty list, which is what the Han Xin row below
// expects, and the captions come out in the order of their values.
QStringList encodingCaptions(Barcode2DPanel *section) {
  QStringList captions;
  for (int value = 0; value < 3; ++value)
    if (EncodingRadio *radio = section->encodingButton(value))
      captions << radio->caption();
  return captions;
}

}  // namespace

using Barcode2DPanelFrameTest = Barcode2DPanelsTest;

// Builds a panel per kind and compares it with one shared frame and one row of expectations. The
// rows differ in their choices, encoding captions, check boxes and whether the size may be typed;
// everything else in the loop has to hold for the four kinds alike.
TEST_F(Barcode2DPanelFrameTest, EachKindStacksTheSharedFrameAroundItsOwnControls) {
  using P = PanelPiece;
  // Compared as a whole vector, so a missing, extra or swapped piece fails as well as a wrong one.
  // The kind's own section is no piece of its own here: it is reached through the section title's
  // content.
  const std::vector<PanelPiece> frame{P::space,        P::header, P::rule,     P::position, P::rule,
                                      P::sectionTitle, P::rule,   P::dataArea, P::rule,     P::labelSettings};
  struct Row {
    LabelWidgetType kind;
    QStringList choices;
    QStringList encoding;
    // Keys of the check boxes the section must have. An empty list also means that "squareOnly"
    // must be absent.
    QStringList checks;
    // Whether the width and height boxes accept typing. Data Matrix is the one kind here where
    // they do.
    bool sizeEditable;
  };
  const Row rows[] = {
      {LabelWidgetType::qrCode,
       {"qrVersion", "dimension", "correctionLevel", "maskPattern"},
       {"Standard", "GS1", "HIBC"},
       {},
       false},
      {LabelWidgetType::dataMatrix,
       {"dataMatrixSymbolSize", "dimension"},
       {"Standard", "GS1", "HIBC"},
       {"squareOnly", "dmre"},
       true},
      {LabelWidgetType::pdf417,
       {"correctionLevel", "column", "row", "row_height_ratio", "dimension"},
       {"Standard", "HIBC", "Compact"},
       {},
       false},
      {LabelWidgetType::hanxinCode,
       {"version", "dimension", "correctionLevel", "maskPattern"},
       {},
       {},
       false},
  };
  for (const Row &row : rows) {
    const std::string name = row.kind.widgetType().toStdString();
    // The kind's name serves as the uuid, so the elements that pile up on the label through the
    // loop stay distinct.
    ElementPanel *panel = panelOf(code(row.kind, row.kind.widgetType()));
    ASSERT_NE(panel, nullptr) << name;
    EXPECT_EQ(panel->pieces(), frame) << name;
    EXPECT_EQ(panel->piece<SideBarHeader>(P::header)->icon(), "assets/pages/lab_editor/icon_code2d.svg");
    auto *position = panel->piece<SideBarPositionWidget>(P::position);
    EXPECT_EQ(position->box(SideBarPositionWidget::widthBox)->editable(), row.sizeEditable) << name;
    EXPECT_EQ(position->box(SideBarPositionWidget::heightBox)->editable(), row.sizeEditable) << name;
    EXPECT_FALSE(position->typedRotation()) << name;
    EXPECT_EQ(position->angleList()->items(), (QStringList{"0°", "90°", "180°", "270°"})) << name;
    auto *title = panel->piece<SideBarSectionTitle>(P::sectionTitle);
    EXPECT_FALSE(title->collapsible()) << name;
    EXPECT_EQ(title->titleLabel()->text(), "Additional Parameters:") << name;
    Barcode2DPanel *section = sectionOf(panel);
    ASSERT_NE(section, nullptr) << name;
    // The title cannot be collapsed, yet it must still hold the section as its content, and it
    // must be the very widget that the search through the panel finds.
    EXPECT_EQ(title->content(), section) << name;
    EXPECT_NE(panel->piece<SideBarDataArea>(P::dataArea)->advancedOptionsButton(), nullptr) << name;
    // The order of the keys counts here, not just their presence: it is the order in which the
    // fields are stacked.
    EXPECT_EQ(section->choiceOrder(), row.choices) << name;
    EXPECT_EQ(encodingCaptions(section), row.encoding) << name;
    for (const QString &key : row.checks)
      EXPECT_NE(section->check(key), nullptr) << name << key.toStdString();
    // Tests both directions at once: Data Matrix must have the box, and for the three kinds with
    // no checks the lookup must give null.
    EXPECT_EQ(section->check("squareOnly") != nullptr, !row.checks.isEmpty()) << name;
    // The module size field has the auto-fit button of the element beside it.
    ASSERT_NE(section->autoFitButton(), nullptr) << name;
    // Sharing a parent widget is what shows that the button sits in the same row as the module
    // size field.
    EXPECT_EQ(section->autoFitButton()->parentWidget(), section->choice("dimension")->parentWidget()) << name;
    // Every round mounts a panel of its own in the window, so this one is taken out before the
    // next is built.
    delete panel;
  }
}

// Checks the contents of the lists first, then the label and hint of the fields, and last that
// typed entries are wired to the element's own controllers.
TEST_F(Barcode2DPanelFrameTest, ListsLabelsAndHints) {
  // The concrete class is requested because the options and text controllers compared below belong
  // to the single kinds, not to the common base.
  auto *qr = code<QRCodeController>(LabelWidgetType::qrCode, "qr");
  auto *matrix = code<DataMatrixController>(LabelWidgetType::dataMatrix, "dm");
  auto *pdf = code<PDF417Controller>(LabelWidgetType::pdf417, "pdf");
  auto *hanxin = code<HanxinCodeController>(LabelWidgetType::hanxinCode, "hx");
  Barcode2DPanel *qrSection = sectionOf(qr);
  Barcode2DPanel *matrixSection = sectionOf(matrix);
  Barcode2DPanel *pdfSection = sectionOf(pdf);
  Barcode2DPanel *hanxinSection = sectionOf(hanxin);

  const QStringList versions = qrSection->choice("qrVersion")->items();
  // Stops the test on a wrong size, since the fixed indexes up to 40 below would otherwise reach
  // past the end. "Auto" takes index 0, so a version's index equals its number.
  ASSERT_EQ(versions.size(), 41);
  EXPECT_EQ(versions.front(), "Auto");
  // The side of a QR symbol is 17 + 4 * version modules: 21 for version 1, 25 for version 2 and
  // 177 for version 40.
  EXPECT_EQ(versions[1], "1 (21*21)");
  EXPECT_EQ(versions[2], "2 (25*25)");
  EXPECT_EQ(versions[40], "40 (177*177)");
  EXPECT_EQ(qrSection->choice("correctionLevel")->items(), (QStringList{"L", "M", "Q", "H"}));
  EXPECT_EQ(qrSection->choice("maskPattern")->items(),
            (QStringList{"Auto", "0", "1", "2", "3", "4", "5", "6", "7"}));
  const QStringList modules = qrSection->choice("dimension")->items();
  // This list has no "Auto", so module size n stands at index n - 1, and size 99 at index 98.
  ASSERT_EQ(modules.size(), 99);
  EXPECT_EQ(modules.front(), "1");
  EXPECT_EQ(modules.back(), "99");

  // Where the element supplies the options, the list is compared with them and not with literals:
  // the panel must pass them on unchanged and in order.
  EXPECT_EQ(matrixSection->choice("dataMatrixSymbolSize")->items(), matrix->versionOptions());
  EXPECT_EQ(pdfSection->choice("correctionLevel")->items(), pdf->secureLevelOptions());
  EXPECT_EQ(pdfSection->choice("column")->items(), pdf->colsOptions());
  EXPECT_EQ(pdfSection->choice("row")->items(), pdf->rowsOptions());
  EXPECT_EQ(pdfSection->choice("row_height_ratio")->items(), (QStringList{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(pdfSection->choice("dimension")->items(), pdf->xDimensionOptions());

  const QStringList hanxinVersions = hanxinSection->choice("version")->items();
  // "Auto" and the versions 1 to 84 make 85 entries, so here too the index equals the version.
  ASSERT_EQ(hanxinVersions.size(), 85);
  EXPECT_EQ(hanxinVersions.front(), "Auto");
  EXPECT_EQ(hanxinVersions.back(), "84");
  // Unlike the QR list this one starts with "Auto", which moves L from index 0 to index 1.
  EXPECT_EQ(hanxinSection->choice("correctionLevel")->items(),
            (QStringList{"Auto", "L (8%)", "M (15%)", "Q (23%)", "H (30%)"}));
  EXPECT_EQ(hanxinSection->choice("maskPattern")->items(), (QStringList{"Auto", "0", "1", "2", "3"}));

  // A label is the key's text and three blanks, its hint the text alone; a typed
  // entry's hint too.
  struct Label {
    Barcode2DPanel *section;
    const char *key;
    const char *text;
    // True where the field also takes a typed value, which shows in its options carrying a text
    // controller.
    bool typed;
  };
  const Label labels[] = {
      {qrSection, "qrVersion", "QR Version", true},
      {matrixSection, "dataMatrixSymbolSize", "Symbol Size", true},
      {qrSection, "dimension", "Dimension(X)", true},
      {qrSection, "correctionLevel", "Correction Level", false},
      {qrSection, "maskPattern", "Mask Pattern", false},
      {pdfSection, "column", "Col", true},
      {pdfSection, "row", "Row", true},
      {pdfSection, "row_height_ratio", "Row Height Ratio", false},
      {hanxinSection, "version", "Version", true},
  };
  for (const Label &label : labels) {
    LabelEditorDropDown *list = label.section->choice(label.key);
    ASSERT_NE(list, nullptr) << label.key;
    EXPECT_EQ(list->options().leadingText, QString::fromUtf8(label.text) + "   ") << label.key;
    // A missing hint reads as an empty string and fails, because no expected text in the table is
    // empty.
    EXPECT_EQ(list->options().hintText.value_or(QString()), QString::fromUtf8(label.text)) << label.key;
    // Looks at presence alone; which controller it is gets compared at the end of the test.
    EXPECT_EQ(bool(list->options().textController), label.typed) << label.key;
    if (label.typed) {
      EXPECT_EQ(list->options().textControllerHintText, QString::fromUtf8(label.text)) << label.key;
    }
  }
  // The heading has no accessor, so it is looked up as the QLabel that findChild returns from the
  // parent of the first radio button.
  EXPECT_EQ(qrSection->encodingButton(0)->parentWidget()->findChild<QLabel *>()->text(), "Encoding Mode");
  EXPECT_EQ(matrixSection->check("squareOnly")->caption(), "Square Only");
  EXPECT_EQ(matrixSection->check("dmre")->caption(), "DMRE");
  // The typed entries edit the element's own text fields.
  EXPECT_EQ(qrSection->choice("qrVersion")->options().textController, qr->versionTextController());
  // These compare pointers, not texts: the field and the element must share one controller, so
  // that what is typed reaches the element without being copied.
  EXPECT_EQ(qrSection->choice("dimension")->options().textController, qr->xDimensionTextController());
  EXPECT_EQ(matrixSection->choice("dataMatrixSymbolSize")->options().textController,
            matrix->versionTextController());
  EXPECT_EQ(pdfSection->choice("column")->options().textController, pdf->colsController());
  EXPECT_EQ(pdfSection->choice("row")->options().textController, pdf->rowsController());
  EXPECT_EQ(hanxinSection->choice("version")->options().textController, hanxin->versionTextController());
}

// The fields show what the element holds, the three fields without a typed entry
// whose "Auto" would misstate a stored level or mask among them.
TEST_F(Barcode2DPanelFrameTest, EachFieldShowsTheElementsValue) {
  struct Row {
    LabelWidgetType kind;
    // Laid over the element's defaults before the panel is built. An empty value leaves the
    // defaults, so such a row tests what a new element shows.
    nlohmann::ordered_json values;
    const char *key;
    // Index of the selected entry in the list, or -1 when none matches.
    int entry;
    // The whole text of the closed field: label, three blanks, value. For a version it is the bare
    // number, "5", and not the longer list entry with the module count.
    const char *shown;
  };
  // The way from stored value to entry differs by field. QR stores the mask's index, so 3 shows
  // "2", while Han Xin stores the mask itself, so 2 selects entry 3. PDF417 rows start at 3 on
  // entry 1, so 90 is entry 90 - 2 = 88. A height ratio of 2.5 shows as 2, on entry 1.
  const Row rows[] = {
      {LabelWidgetType::qrCode, {}, "qrVersion", 0, "QR Version   Auto"},
      {LabelWidgetType::qrCode, {{"versionNumber", 5}}, "qrVersion", 5, "QR Version   5"},
      {LabelWidgetType::qrCode, {{"x_dimension", 7}}, "dimension", 6, "Dimension(X)   7"},
      {LabelWidgetType::qrCode, {{"correctLevel", 2}}, "correctionLevel", 2, "Correction Level   Q"},
      // A stored level above H encodes as H.
      {LabelWidgetType::qrCode, {{"correctLevel", 7}}, "correctionLevel", 3, "Correction Level   H"},
      {LabelWidgetType::qrCode, {{"maskPattern", 3}}, "maskPattern", 3, "Mask Pattern   2"},
      {LabelWidgetType::qrCode, {{"maskPattern", -1}}, "maskPattern", 0, "Mask Pattern   Auto"},
      {LabelWidgetType::dataMatrix, {{"versionNumber", 5}}, "dataMatrixSymbolSize", 5, "Symbol Size   5"},
      {LabelWidgetType::dataMatrix, {}, "dimension", 11, "Dimension(X)   12"},
      {LabelWidgetType::pdf417, {{"secureLevel", 4}}, "correctionLevel", 4, "Correction Level   3"},
      {LabelWidgetType::pdf417, {}, "correctionLevel", 0, "Correction Level   Auto"},
      {LabelWidgetType::pdf417, {{"cols", 30}}, "column", 30, "Col   30"},
      {LabelWidgetType::pdf417, {}, "column", 0, "Col   Auto"},
      {LabelWidgetType::pdf417, {{"rows", 3}}, "row", 1, "Row   3"},
      {LabelWidgetType::pdf417, {{"rows", 90}}, "row", 88, "Row   90"},
      {LabelWidgetType::pdf417, {{"height_ratio", 2.5}}, "row_height_ratio", 1, "Row Height Ratio   2"},
      {LabelWidgetType::pdf417, {}, "row_height_ratio", 2, "Row Height Ratio   3"},
      // A ratio the list does not hold shows no entry.
      {LabelWidgetType::pdf417, {{"height_ratio", 0.5}}, "row_height_ratio", -1, "Row Height Ratio   "},
      {LabelWidgetType::pdf417, {}, "dimension", 3, "Dimension(X)   4"},
      {LabelWidgetType::hanxinCode, {{"versionNumber", 84}}, "version", 84, "Version   84"},
      {LabelWidgetType::hanxinCode,
       {{"correctLevel", 3}},
       "correctionLevel",
       3,
       "Correction Level   Q (23%)"},
      {LabelWidgetType::hanxinCode, {{"maskPattern", 2}}, "maskPattern", 3, "Mask Pattern   2"},
      {LabelWidgetType::hanxinCode, {}, "maskPattern", 0, "Mask Pattern   Auto"},
  };
  int n = 0;
  for (const Row &row : rows) {
    const std::string name = row.key + std::string(" ") + row.values.dump();
    // The running number gives every row's element its own uuid, as several rows use the same kind
    // on one label.
    auto *element = code(row.kind, QStringLiteral("code%1").arg(n++));
    ASSERT_NE(element, nullptr);
    if (!row.values.empty()) {
      // Starts from the element's full set of values and replaces the row's keys in it, so
      // updateAllValues receives a complete set and the remaining values stay as they were.
      nlohmann::ordered_json values = element->returnCopyValues()["values"];
      for (const auto &[key, value] : row.values.items())
        values[key] = value;
      element->updateAllValues(values);
    }
    // Built after the values are in, so the index and text checked below come from the first build
    // and not from a later refresh.
    ElementPanel *panel = panelOf(element);
    LabelEditorDropDown *list = sectionOf(panel)->choice(row.key);
    ASSERT_NE(list, nullptr) << name;
    EXPECT_EQ(list->options().initialSelectedIndex, row.entry) << name;
    EXPECT_EQ(list->shownText(), QString::fromUtf8(row.shown)) << name;
    delete panel;
  }
}

// Follows the two boxes through their states: square only on, square only off, and a fixed symbol
// size. The steps build on each other, so their order matters.
TEST_F(Barcode2DPanelFrameTest, TheShapeBoxesOfDataMatrix) {
  auto *matrix = code<DataMatrixController>(LabelWidgetType::dataMatrix);
  Barcode2DPanel *section = sectionOf(matrix);
  // New: square only, which leaves no room for the rectangular extension.
  EXPECT_TRUE(section->check("squareOnly")->value());
  EXPECT_TRUE(section->check("squareOnly")->rowEnabled());
  EXPECT_FALSE(section->check("dmre")->rowEnabled());
  // A tap on the greyed box changes nothing.
  const qsizetype undos = undoCount();
  // Both the element and the undo list are checked afterwards, since a refused click must not
  // leave an empty undo step either.
  click(section->check("dmre"));
  EXPECT_FALSE(matrix->enableDmre());
  EXPECT_EQ(undoCount(), undos);

  click(section->check("squareOnly"));
  EXPECT_FALSE(matrix->forceSquare());
  // The element changes with the click itself, but the boxes are read after the pending events
  // have run, when the panel has caught up.
  settle();
  EXPECT_FALSE(section->check("squareOnly")->value());
  EXPECT_TRUE(section->check("dmre")->rowEnabled());
  click(section->check("dmre"));
  EXPECT_TRUE(matrix->enableDmre());
  settle();
  EXPECT_TRUE(section->check("dmre")->value());

  // A fixed size is a shape already: both boxes grey, and back with "Auto".
  pick(section, "dataMatrixSymbolSize", 5);
  // Entry 5 is version 5, because "Auto" occupies entry 0.
  EXPECT_EQ(matrix->versionNumber(), 5);
  EXPECT_FALSE(section->check("squareOnly")->rowEnabled());
  EXPECT_FALSE(section->check("dmre")->rowEnabled());
  // Greying does not clear the choice: the box stays ticked while the fixed size is in force.
  EXPECT_TRUE(section->check("dmre")->value());
  pick(section, "dataMatrixSymbolSize", 0);
  EXPECT_TRUE(section->check("squareOnly")->rowEnabled());
  // This box comes back enabled because square only is still off from the click above; with it on,
  // the box would stay grey as at the start.
  EXPECT_TRUE(section->check("dmre")->rowEnabled());
}

// A Data Matrix's typed size goes to the common resize: one undo step and no new
// encoding, so it holds until the next encoding sizes the element from the symbol.
TEST_F(Barcode2DPanelFrameTest, ATypedDataMatrixSizeResizesWithoutEncoding) {
  auto *matrix = code<DataMatrixController>(LabelWidgetType::dataMatrix);
  ElementPanel *panel = panelOf(matrix);
  auto *position = panel->piece<SideBarPositionWidget>(PanelPiece::position);
  // Holds the symbol's size in modules: after an encoding the width is the module size times the
  // first entry, as the last check shows. It must stay the same through a plain resize.
  const std::vector<double> unit = matrix->leastOffset();
  const double height = matrix->height();
  const qsizetype undos = undoCount();
  // Created once the element is encoded and its panel built, so the count starts at zero for the
  // typing alone.
  Code2DActivity activity(matrix);
  UIEditBox *width = position->box(SideBarPositionWidget::widthBox);
  width->field()->setFocus();
  settle();
  width->field()->selectAll();
  QTest::keyClick(width->field(), Qt::Key_Backspace);
  QTest::keyClicks(width->field(), "20");
  // No Enter is pressed; leaving the field is what commits the typed size.
  width->field()->clearFocus();
  settle();
  // The box takes millimetres while the element holds canvas units, hence the factor.
  EXPECT_DOUBLE_EQ(matrix->width(), 20 * canvas_units::perMm);
  // The height keeps its old value: typing a width does not pull the other side along.
  EXPECT_DOUBLE_EQ(matrix->height(), height);
  EXPECT_EQ(undoCount(), undos + 1);
  EXPECT_EQ(activity.encodes, 0);
  EXPECT_EQ(matrix->leastOffset(), unit);
  // The next encoding takes the symbol's size again.
  matrix->updateXDimension(matrix->xDimension());
  // The module size passed in is the current one, so its value does not change; the call still
  // encodes, and the typed 20 mm gives way to the symbol's own width.
  EXPECT_DOUBLE_EQ(matrix->width(), matrix->xDimension() * unit[0]);
}
