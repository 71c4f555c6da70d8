// The human-readable text section of the linear codes: rows shown with the text, the
// typed size and family, the offset list and its typed values in canvas units, the
// offset field's edit rule, and which changes reach the whole selection.
#include "label_editor/views/sidebar/text_field_details.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/elements/one_dimensional/barcode1d_controller.h"
#include "label_editor/repositories/font_repository.h"
#include "label_editor/views/sidebar/controls/checkbox_row.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/controls/label_editor_text_field_drop_down.h"
#include "label_editor/views/sidebar/element_panel_builder.h"
#include "sidebar_panels_fixture.h"

#include <QLabel>

// Exercises the readable-text section on a Code 128 element: its rows, the typed size, family and
// offset, and how far a change spreads. The section writes size, family, alignment and the
// switches to the code, but hands a new vertical offset to a callback given at construction. The
// shared setup passes one that only records values in offsets, so tests can read exactly what was
// sent; the selection test passes one that stores the value in the code. The last test uses
// factory-built panels, where the wiring is the panel's own.
class TextFieldDetailsTest : public SidebarPanelsTest {
 protected:
  Barcode1DController *code = nullptr;
  TextFieldDetails *details = nullptr;
  // Filled by the callback from mountDetails(), in the order sent and in canvas units; the code's
  // own offset is not touched by it.
  std::vector<double> offsets;

  void SetUp() override {
    SidebarPanelsTest::SetUp();
    // Fixes the known families before the section is built, so the family test does not depend on
    // the fonts of the machine.
    editor.settingsManager()->fontRepository().fontFamilies = {"Arial", "Inter", "Noto Sans"};
    code = addCode("code", LabelWidgetType::code128, 60);
    details = mountDetails(code, true, true);
  }

  // Places a code 40 units right of the label's position and dy below it; different dy values keep
  // several codes apart. Gives null if the element is not a linear code.
  Barcode1DController *addCode(const QString &uuid, LabelWidgetType kind, double dy) {
    const QPointF label = editor.settingsManager()->getLabelPosition();
    return qobject_cast<Barcode1DController *>(add(kind, uuid, label.x() + 40, label.y() + dy, 200, 80));
  }

  // align and above decide whether the alignment list and the text-above row are created at all;
  // without them the getters return null.
  TextFieldDetails *mountDetails(Barcode1DController *element, bool align, bool above) {
    return mount(new TextFieldDetails(element, align, above, element->hrtVerticalOffsetController(),
                                      [this](double offset) { offsets.push_back(offset); }));
  }
};

TEST_F(TextFieldDetailsTest, OnlyTheTitleAndTheSwitchShowWhileTheTextIsHidden) {
  EXPECT_EQ(details->title()->text(), "Text Details:");
  // The click further down toggles, so the test must start with the text shown.
  ASSERT_TRUE(code->showHumanReadableText());
  EXPECT_TRUE(details->detailsShown());
  EXPECT_EQ(TextFieldDetails::fontSizes().size(), 13);
  EXPECT_EQ(TextFieldDetails::verticalOffsets().size(), 15);
  EXPECT_EQ(details->fontSizeList()->options().leadingText, "Font Size  ");
  EXPECT_EQ(details->offsetList()->options().leadingText, "Text Offset  ");
  EXPECT_EQ(details->offsetList()->options().trailingText, " mm");
  EXPECT_EQ(details->offsetList()->options().textControllerHintText, "0.0");
  EXPECT_EQ(details->alignmentList()->items().front(), "Text Align Left");
  saveScreen(QStringLiteral("text_details_on"), details);

  click(details->showTextRow());
  settle();
  EXPECT_FALSE(code->showHumanReadableText());
  // isVisibleTo() asks about the row within the section, so the answer does not depend on whether
  // the window itself is on screen.
  EXPECT_FALSE(details->familyField()->isVisibleTo(details));
  EXPECT_FALSE(details->fontSizeList()->isVisibleTo(details));
  EXPECT_FALSE(details->reverseRow()->isVisibleTo(details));
  EXPECT_TRUE(details->showTextRow()->isVisibleTo(details));
  saveScreen(QStringLiteral("text_details_off"), details);
  click(details->showTextRow());
  settle();
  EXPECT_TRUE(details->offsetList()->isVisibleTo(details));
}

// A refused size must leave the stored text alone and also replace what was typed in the field.
TEST_F(TextFieldDetailsTest, TypedSizesAreTakenAsTypedOrTheFieldShowsTheSizeAsAWholeNumber) {
  code->updateFontSize("12.5", false);
  settle();
  // 12.5 is not among the listed sizes, so no item is selected.
  EXPECT_EQ(details->fontSizeList()->options().initialSelectedIndex, -1);
  // "0" and "600" are numbers outside the accepted range, and "1e2" is refused although it could
  // be read as 100. After each one the field shows 13, which is 12.5 rounded, while the code still
  // holds "12.5".
  for (const char *typed : {"abc", "0", "600", "nan", "1e2"}) {
    details->submitFontSize(QString::fromLatin1(typed));
    settle();
    EXPECT_EQ(code->fontSize(), "12.5") << typed;
    EXPECT_EQ(code->fontSizeTextController()->text(), "13") << typed;
  }
  details->submitFontSize(QStringLiteral(" 12.5 "));
  // The size is kept as text exactly as typed, blanks included, so code that reads fontSize() as a
  // number has to cope with them.
  EXPECT_EQ(code->fontSize(), " 12.5 ");
  details->fontSizeList()->state().onChange(4);
  settle();
  EXPECT_EQ(code->fontSize(), "16");
  EXPECT_EQ(details->fontSizeList()->options().initialSelectedIndex, 4);
}

// The match ignores case but stores the spelling of the list. "Wingdings" is not among the three
// families set up, so it leaves no undo entry either.
TEST_F(TextFieldDetailsTest, ATypedFamilyTakesTheListedSpellingAndAnUnknownOneChangesNothing) {
  details->submitFamily(QStringLiteral("arial"));
  EXPECT_EQ(code->fontFamily(), "Arial");
  const qsizetype steps = undoCount();
  details->submitFamily(QStringLiteral("Wingdings"));
  EXPECT_EQ(code->fontFamily(), "Arial");
  EXPECT_EQ(undoCount(), steps);
}

TEST_F(TextFieldDetailsTest, OffsetsGoOutInCanvasUnitsAndTheFieldRefusesEditsThatBreakItsShape) {
  // Index 3 stands for -0.5 mm: -0.5 × 7.1154 gives the -3.5577 expected below, and the typed 1.2
  // gives 8.5385.
  details->offsetList()->state().onChange(3);
  details->submitOffset(QStringLiteral("1.2"));
  for (const char *none : {"", "-", "."})
    details->submitOffset(QString::fromLatin1(none));
  // Two values for five submissions: the empty text, "-" and "." are unfinished numbers and must
  // not reach the callback, not even as 0.
  ASSERT_EQ(offsets.size(), 2u);
  EXPECT_DOUBLE_EQ(offsets[0], -3.5576923076923075);
  EXPECT_DOUBLE_EQ(offsets[1], 8.538461538461538);
  struct Edit {
    const char *old;
    const char *next;
    const char *kept;
  };
  // filterOffset() gives the new text if it fits and the old one if not. A lone "-" and "-1." pass
  // because they lie on the way to a number; a second decimal, a second point or a letter is
  // refused. The number of digits before the point is not held to two.
  const Edit edits[] = {{"1.2", "1.25", "1.2"}, {"", "-", "-"},   {"-1", "-1.", "-1."},
                        {"1.", "1..", "1."},    {"2", "2a", "2"}, {"12", "123", "123"}};
  for (const Edit &e : edits)
    EXPECT_EQ(TextFieldDetails::filterOffset(QString::fromLatin1(e.old), QString::fromLatin1(e.next)), e.kept)
        << e.next;
}

// Both sections stay mounted, so the controls missing in the EAN one are compared with those of
// the Code 128 one at the same time.
TEST_F(TextFieldDetailsTest, TheEanFamilyShowsNeitherAlignmentNorTextAbove) {
  Barcode1DController *ean = addCode("ean", LabelWidgetType::ean13, 200);
  TextFieldDetails *eanDetails = mountDetails(ean, false, false);
  EXPECT_EQ(eanDetails->alignmentList(), nullptr);
  EXPECT_EQ(eanDetails->textAboveRow(), nullptr);
  EXPECT_NE(details->alignmentList(), nullptr);
  EXPECT_NE(details->textAboveRow(), nullptr);
  saveScreen(QStringLiteral("text_details_ean13_on"), eanDetails);
  click(eanDetails->showTextRow());
  settle();
  saveScreen(QStringLiteral("text_details_ean13_off"), eanDetails);
  // The alignment and the text above change this code only, one step each.
  const qsizetype steps = undoCount();
  // Index 2 is right alignment; together with the click below it must add exactly two undo
  // entries.
  details->alignmentList()->state().onChange(2);
  click(details->textAboveRow());
  EXPECT_EQ(code->textAlign(), TextAlign::right);
  EXPECT_TRUE(code->textAboveBarcode());
  EXPECT_EQ(undoCount(), steps + 2);
}

TEST_F(TextFieldDetailsTest, SizeReachesEverySelectedCodeAndTextWhileTheOffsetStaysWithThisCode) {
  Barcode1DController *second = addCode("second", LabelWidgetType::code39, 200);
  const QPointF label = editor.settingsManager()->getLabelPosition();
  auto *text = qobject_cast<TextWidgetController *>(
      add(LabelWidgetType::text, "text", label.x() + 40, label.y() + 320, 120, 40));
  // The selection is set directly as uuids, without a drag over the design area.
  editor.widgetManager()->collidingWidgets = {"code", "second", "text"};
  // Unlike mountDetails(), this callback stores the offset in the code, so the test can see which
  // codes it reaches.
  TextFieldDetails *wired =
      mount(new TextFieldDetails(code, true, true, code->hrtVerticalOffsetController(),
                                 [this](double offset) { code->updateHrtVerticalOffset(offset); }));
  const qsizetype steps = undoCount();
  // Index 6 is size 20. Three elements change, yet they share one undo entry, so a single undo
  // covers the whole group.
  wired->fontSizeList()->state().onChange(6);
  EXPECT_EQ(undoCount(), steps + 1);
  for (WidgetSpecificController *e :
       {static_cast<WidgetSpecificController *>(code), static_cast<WidgetSpecificController *>(second),
        static_cast<WidgetSpecificController *>(text)})
    EXPECT_EQ(e->fontSize(), "20") << e->uuid().toStdString();
  const double otherOffset = second->hrtVerticalOffset();
  // Index 10 is 1.0 mm. The second code is still selected here, and its offset must stay at the
  // value read just before.
  wired->offsetList()->state().onChange(10);
  EXPECT_DOUBLE_EQ(code->hrtVerticalOffset(), 1.0 * canvas_units::perMm);
  EXPECT_DOUBLE_EQ(second->hrtVerticalOffset(), otherOffset);
  editor.widgetManager()->collidingWidgets.clear();
}

TEST_F(TextFieldDetailsTest, EveryLinearPanelCarriesTheSectionWithTheFlagsOfItsKind) {
  struct Row {
    LabelWidgetType kind;
    bool full;
  };
  // full stands for both optional controls together: the kinds marked false get neither the
  // alignment list nor the text-above row.
  const Row rows[] = {{LabelWidgetType::code128, true}, {LabelWidgetType::codabar, true},
                      {LabelWidgetType::itf14, true},   {LabelWidgetType::ean13, false},
                      {LabelWidgetType::upce, false},   {LabelWidgetType::isbn, false}};
  for (const Row &row : rows) {
    WidgetSpecificController *element = add(row.kind, row.kind.widgetType());
    ASSERT_NE(element, nullptr) << row.kind.widgetType().toStdString();
    std::unique_ptr<QWidget> built(SidebarPanelFactory::build(*element));
    auto *panel = qobject_cast<ElementPanel *>(built.get());
    ASSERT_NE(panel, nullptr);
    auto *section = panel->piece<TextFieldDetails>(PanelPiece::humanReadableText);
    ASSERT_NE(section, nullptr) << row.kind.widgetType().toStdString();
    EXPECT_EQ(section->alignmentList() != nullptr, row.full) << row.kind.widgetType().toStdString();
    EXPECT_EQ(section->textAboveRow() != nullptr, row.full) << row.kind.widgetType().toStdString();
  }
  // The offset picked in a panel reaches its code.
  WidgetSpecificController *element = add(LabelWidgetType::code93, "c93");
  std::unique_ptr<QWidget> built(SidebarPanelFactory::build(*element));
  auto *section =
      static_cast<ElementPanel *>(built.get())->piece<TextFieldDetails>(PanelPiece::humanReadableText);
  // No callback is given here; the panel from the factory has to pass the offset on itself. Index
  // 9 is 0.5 mm, about 3.56 canvas units.
  section->offsetList()->state().onChange(9);
  EXPECT_DOUBLE_EQ(qobject_cast<Barcode1DController *>(element)->hrtVerticalOffset(),
                   0.5 * canvas_units::perMm);
}
