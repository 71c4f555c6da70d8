// The twelve linear codes' panels: the shared frame, each symbology's section and the
// controls that come and go with the code's fields.
#include "label_editor/elements/one_dimensional/codabar.h"
#include "label_editor/elements/one_dimensional/code128.h"
#include "label_editor/elements/one_dimensional/code39.h"
#include "label_editor/elements/one_dimensional/ean_upc.h"
#include "label_editor/elements/one_dimensional/itf14.h"
#include "label_editor/elements/one_dimensional/two_of_five.h"
#include "label_editor/views/elements/auto_fit_button.h"
#include "label_editor/views/sidebar/barcode_dimension_row.h"
#include "label_editor/views/sidebar/barcode_radio_group.h"
#include "label_editor/views/sidebar/controls/checkbox_row.h"
#include "label_editor/views/sidebar/controls/encoding_radio.h"
#include "label_editor/views/sidebar/controls/expand_from_center_checkbox.h"
#include "label_editor/views/sidebar/side_bar_data_area.h"
#include "label_editor/views/sidebar/side_bar_position_widget.h"
#include "label_editor/views/sidebar/text_field_details.h"
#include "label_editor/views/sidebar/ui_edit_box.h"
#include "linear_panels_fixture.h"

#include <QLabel>

namespace linear_panel_sections_test {

// Puts linear codes on a label, builds their sidebar panels and checks both directions: a
// control's tap must reach the code's field, and a field's change must show in the section's rows.
// A test usually starts with show, which fills the shared panel and section pointers; choose, tick
// and pick then find their row through section, so these pointers must be set first. A change can
// rebuild the section and replace its widgets, which is why rows are looked up by name again after
// each action instead of being kept. A test that shows a second code deletes the first panel
// before it.
class LinearPanelSectionsTest : public linear_panels::LinearPanelsTest {
 protected:
  // Stale after a test's delete panel, until the next show sets it again.
  ElementPanel *panel = nullptr;
  // Taken from the content of the panel's section title; sectionOf gives null when that content is
  // no Barcode1DPanel.
  Barcode1DPanel *section = nullptr;

  // Code and kind must name the same symbology, since the cast gives null for any other class. The
  // checks are EXPECT because gtest's ASSERT macros return without a value and so do not compile
  // in a function that returns a pointer.
  template <class Code>
  Code *show(LabelWidgetType kind) {
    auto *code = qobject_cast<Code *>(addCode(kind));
    EXPECT_NE(code, nullptr);
    panel = panelOf(code);
    section = sectionOf(panel);
    EXPECT_NE(section, nullptr);
    return code;
  }

  // A tap on a radio option of a group row, then the rebuild.
  void choose(const QString &group, int value) {
    // Looked up on each call, as the rebuild after an earlier tap may have replaced the group.
    auto *radios = section->rowAs<BarcodeRadioGroup>(group);
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_NE(radios, nullptr) << group.toStdString();
    // The option is found by its value, not its position: for the digit supplement 5 means the
    // third option, "5-digit".
    click(radios->option(value));
  }
  // One tap on the box. The tests tap a given box once and expect its field to be true afterwards.
  void tick(const QString &check) {
    auto *row = section->rowAs<CheckboxRow>(check);
    ASSERT_NE(row, nullptr) << check.toStdString();
    click(row);
  }
  // Picks a list's item as a tap on it does, then lets the panel rebuild.
  void pick(const QString &list, int index) {
    // Fits rows that are themselves a drop-down. The dimension list sits inside a
    // BarcodeDimensionRow and is reached through that row's dropDown().
    auto *dropDown = section->rowAs<LabelEditorDropDown>(list);
    ASSERT_NE(dropDown, nullptr) << list.toStdString();
    // Calls the list's callback directly, without opening the list. The index counts from 0 within
    // items(). After settle the pointer may be gone, so it is not used again.
    dropDown->state().onChange(index);
    settle();
  }
};

// Every linear kind stacks the same eleven blocks (after the panel's top space) with the
// barcode icon, a position block of fixed width and quarter turns, and its section.
TEST_F(LinearPanelSectionsTest, EveryLinearKindHasTheSharedFrame) {
  using P = PanelPiece;
  // The whole sequence is compared, so an extra, missing or swapped block fails, the rules between
  // the blocks included.
  const std::vector<PanelPiece> frame{P::space, P::header,       P::rule, P::position,
                                      P::rule,  P::sectionTitle, P::rule, P::humanReadableText,
                                      P::rule,  P::dataArea,     P::rule, P::labelSettings};
  // Walks the header's own list of kinds, so a kind added there is checked here too.
  for (const LabelWidgetType kind : SideBarHeader::linearKindOrder()) {
    const std::string name = kind.widgetType().toStdString();
    // The kind's name serves as the element's id. The elements stay on the label through the loop,
    // and addCode's default id would be "code" for each of them.
    Barcode1DController *code = addCode(kind, kind.widgetType());
    ASSERT_NE(code, nullptr) << name;
    ElementPanel *built = panelOf(code);
    ASSERT_NE(built, nullptr) << name;
    EXPECT_EQ(built->pieces(), frame) << name;
    auto *header = built->piece<SideBarHeader>(P::header);
    ASSERT_NE(header, nullptr) << name;
    EXPECT_EQ(header->icon(), "assets/pages/lab_editor/icon_code1d.svg") << name;
    auto *position = built->piece<SideBarPositionWidget>(P::position);
    ASSERT_NE(position, nullptr) << name;
    EXPECT_FALSE(position->box(SideBarPositionWidget::widthBox)->editable()) << name;
    EXPECT_TRUE(position->box(SideBarPositionWidget::heightBox)->editable()) << name;
    EXPECT_FALSE(position->typedRotation()) << name;
    ASSERT_NE(position->angleList(), nullptr) << name;
    EXPECT_EQ(position->angleList()->items(), QStringList({"0°", "90°", "180°", "270°"})) << name;
    auto *title = built->piece<SideBarSectionTitle>(P::sectionTitle);
    ASSERT_NE(title, nullptr) << name;
    EXPECT_FALSE(title->collapsible()) << name;
    EXPECT_TRUE(title->expanded()) << name;
    // The title is the same text for each kind, whatever rows its section holds.
    EXPECT_EQ(title->titleLabel()->text(), "Additional Parameters:") << name;
    EXPECT_NE(sectionOf(built), nullptr) << name;
    EXPECT_NE(built->piece<TextFieldDetails>(P::humanReadableText), nullptr) << name;
    EXPECT_NE(built->piece<SideBarDataArea>(P::dataArea), nullptr) << name;
    // Removes the panel only, so that the next kind's panel is mounted without this one; the
    // element stays.
    delete built;
  }
}

// The section of each symbology, top to bottom, with its fields at their defaults.
TEST_F(LinearPanelSectionsTest, EachSymbologyShowsItsSection) {
  // One symbology and the names of its rows in the order they are stacked.
  struct Row {
    LabelWidgetType kind;
    QStringList rows;
  };
  // Both rows belong to each symbology's section, with expandFromCenter always last.
  const QString dim = QStringLiteral("dimension"), expand = QStringLiteral("expandFromCenter");
  // The five EAN/UPC kinds share one list: the supplement comes first and the guard bars sit
  // between the two common rows.
  const QStringList ean{"addDigitSupplement", dim, "guardBarHeight", expand};
  // Rows that depend on a field appear as the defaults give them: codeSetMode because Code 128
  // starts in encoding mode 0, and Code 39's showStartStopChar because its text starts out shown.
  // The table is written by hand, so a new kind needs its own entry.
  const Row rows[] = {
      {LabelWidgetType::code128, {"encodingMode", "codeSetMode", dim, expand}},
      {LabelWidgetType::codabar, {"checkDigit", "showStartStopChar", "startChar", "stopChar", dim, expand}},
      {LabelWidgetType::code39, {"mod43Check", "showStartStopChar", dim, expand}},
      {LabelWidgetType::code93, {"showCheckDigits", dim, expand}},
      {LabelWidgetType::itf, {"checkDigit", dim, expand}},
      {LabelWidgetType::matrix25, {"checkDigit", dim, expand}},
      {LabelWidgetType::ean13, ean},
      {LabelWidgetType::ean8, ean},
      {LabelWidgetType::isbn, ean},
      {LabelWidgetType::upca, ean},
      {LabelWidgetType::upce, ean},
      {LabelWidgetType::itf14, {"border", "borderWidth", dim, expand}},
  };
  for (const Row &row : rows) {
    const std::string name = row.kind.widgetType().toStdString();
    Barcode1DController *code = addCode(row.kind, row.kind.widgetType());
    // The section is mounted on its own, without the panel around it, so the fixture's panel and
    // section pointers stay unset in this test.
    auto *own = mount(new Barcode1DPanel(code));
    EXPECT_EQ(own->rowNames(), row.rows) << name;
    // Every check box is enabled and captioned by its key's text.
    for (const Barcode1DSectionRow &r : own->rows())
      if (auto *check = qobject_cast<CheckboxRow *>(r.widget)) {
        EXPECT_TRUE(check->rowEnabled()) << name;
        EXPECT_FALSE(check->caption().isEmpty()) << name;
      }
    auto *dimension = own->rowAs<BarcodeDimensionRow>(dim);
    // Stops the test before the next line would use a null row.
    ASSERT_NE(dimension, nullptr) << name;
    EXPECT_NE(dimension->autoFitButton(), nullptr) << name;
    delete own;
  }
}

// The texts the sections show, in English.
TEST_F(LinearPanelSectionsTest, TheSectionsShowTheirTexts) {
  // The returned code is not needed, since only the section's texts are read.
  show<Code128Controller>(LabelWidgetType::code128);
  auto *encoding = section->rowAs<BarcodeRadioGroup>("encodingMode");
  ASSERT_NE(encoding, nullptr);
  EXPECT_EQ(encoding->caption()->text(), "Encoding Mode");
  QStringList captions;
  for (EncodingRadio *radio : encoding->options())
    captions.append(radio->caption());
  EXPECT_EQ(captions, QStringList({"Standard", "GS1", "HIBC"}));
  auto *sets = section->rowAs<LabelEditorDropDown>("codeSetMode");
  ASSERT_NE(sets, nullptr);
  EXPECT_EQ(sets->items(), QStringList({"Auto", "Code Set A", "Code Set B", "Code Set C"}));
  EXPECT_EQ(sets->options().svgPath, "assets/pages/lab_editor/icon_text.svg");
  // No text controller: a code set can be picked but not typed.
  EXPECT_EQ(sets->options().textController, nullptr);
  EXPECT_EQ(sets->shownText(), "Auto");
  LabelEditorDropDown *dimension = section->rowAs<BarcodeDimensionRow>("dimension")->dropDown();
  EXPECT_EQ(dimension->items(), Barcode1DController::xDimensionOptions());
  // The sizes start at 1, so an entry's index is one less than its size: index 6 is size 7.
  EXPECT_EQ(dimension->items().size(), 30);
  EXPECT_EQ(dimension->options().leadingText, "Dimension(X)   ");
  EXPECT_EQ(dimension->options().textControllerHintText, "Dimension(X)");
  // The shown text is the leading text, with its trailing spaces, followed by the value:
  // "Dimension(X)   " and "3".
  EXPECT_EQ(dimension->shownText(), "Dimension(X)   3");
  EXPECT_EQ(section->rowAs<ExpandFromCenterCheckbox>("expandFromCenter")->row()->caption(),
            "Expand from Center");
  // Clears the window before the next show overwrites the pointer.
  delete panel;

  show<CodebarController>(LabelWidgetType::codabar);
  EXPECT_EQ(section->rowAs<CheckboxRow>("checkDigit")->caption(), "Check Digit");
  EXPECT_EQ(section->rowAs<CheckboxRow>("showStartStopChar")->caption(), "Show Start/Stop Char");
  // The letter shown is the entry at the field's index, so "A" means a start character of 0.
  EXPECT_EQ(section->rowAs<LabelEditorDropDown>("startChar")->shownText(), "Start Char:   A");
  EXPECT_EQ(section->rowAs<LabelEditorDropDown>("stopChar")->items(), QStringList({"A", "B", "C", "D"}));
  EXPECT_EQ(section->rowAs<LabelEditorDropDown>("stopChar")->options().leadingText, "Stop Char:   ");
  delete panel;

  show<CodeEan13Controller>(LabelWidgetType::ean13);
  QStringList supplements;
  // Joins caption and value because the values are not the positions: 0, 2 and 5 rather than 0, 1
  // and 2. These are the numbers that choose takes.
  for (EncodingRadio *radio : section->rowAs<BarcodeRadioGroup>("addDigitSupplement")->options())
    supplements.append(radio->caption() + "=" + QString::number(radio->optionValue()));
  EXPECT_EQ(supplements, QStringList({"None=0", "2-digit=2", "5-digit=5"}));
  EXPECT_EQ(section->rowAs<BarcodeRadioGroup>("addDigitSupplement")->caption()->text(), "Digit Supplement");
  auto *guard = section->rowAs<LabelEditorDropDown>("guardBarHeight");
  // From 0.0 to 20.0 in 21 entries, so an entry's index equals its whole-number height.
  EXPECT_EQ(guard->items().size(), 21);
  EXPECT_EQ(guard->items().front(), "0.0");
  EXPECT_EQ(guard->items().back(), "20.0");
  EXPECT_EQ(guard->options().leadingText, "Guard Bar Descent:   ");
  EXPECT_EQ(guard->options().textControllerHintText, "Guard Bar Descent");
  // The value comes without the decimals that the list's entries carry: "5", not "5.0".
  EXPECT_EQ(guard->shownText(), "Guard Bar Descent:   5");
  delete panel;

  show<CodeItf14Controller>(LabelWidgetType::itf14);
  QStringList borders;
  for (EncodingRadio *radio : section->rowAs<BarcodeRadioGroup>("border")->options())
    borders.append(radio->caption());
  EXPECT_EQ(borders, QStringList({"Bounding Box", "Top & Bottom Border"}));
  auto *width = section->rowAs<LabelEditorDropDown>("borderWidth");
  // Widths from 0 to 16 make 17 entries, so here too the index is the value itself.
  EXPECT_EQ(width->items().size(), 17);
  EXPECT_EQ(width->items().back(), "16");
  EXPECT_EQ(width->options().leadingText, "Border W   ");
  EXPECT_EQ(width->options().textControllerHintText, "0-16");
  EXPECT_EQ(width->shownText(), "Border W   5");
}

// Code 128: the code set while standard, the parentheses switch while GS1, neither for
// HIBC; a hidden code set keeps its value and shows again.
TEST_F(LinearPanelSectionsTest, Code128FollowsItsEncodingMode) {
  auto *code = show<Code128Controller>(LabelWidgetType::code128);
  // The items are Auto, A, B, C, so index 2 is "Code Set B", and the index is what the field
  // stores. A value other than the default lets the later steps tell a kept value from a reset
  // one.
  pick("codeSetMode", 2);
  EXPECT_EQ(code->codeSetMode(), 2);
  EXPECT_EQ(section->rowAs<LabelEditorDropDown>("codeSetMode")->shownText(), "Code Set B");
  saveScreen(QStringLiteral("barcode1d_code128_standard"));

  // Mode 1 is GS1. The code set row goes, and the parentheses switch comes in below the dimension
  // instead of taking its place.
  choose("encodingMode", 1);
  EXPECT_EQ(code->encodingMode(), 1);
  EXPECT_EQ(section->rowNames(),
            QStringList({"encodingMode", "dimension", "gs1ParensMode", "expandFromCenter"}));
  EXPECT_EQ(section->rowAs<CheckboxRow>("gs1ParensMode")->caption(), "GS1 Parentheses Mode");
  EXPECT_TRUE(section->rowAs<BarcodeRadioGroup>("encodingMode")->option(1)->chosen());
  // The row is gone, but the field behind it still holds the 2 picked above.
  EXPECT_EQ(code->codeSetMode(), 2);
  tick("gs1ParensMode");
  EXPECT_TRUE(code->gs1ParensMode());
  EXPECT_TRUE(section->rowAs<CheckboxRow>("gs1ParensMode")->value());
  saveScreen(QStringLiteral("barcode1d_code128_gs1"));

  // Mode 2 is HIBC, which leaves just the rows common to the three modes.
  choose("encodingMode", 2);
  EXPECT_EQ(section->rowNames(), QStringList({"encodingMode", "dimension", "expandFromCenter"}));
  saveScreen(QStringLiteral("barcode1d_code128_hibc"));

  // Back in mode 0 the new code set row has to read the kept 2 from the code, since the old widget
  // no longer exists.
  choose("encodingMode", 0);
  EXPECT_EQ(section->rowAs<LabelEditorDropDown>("codeSetMode")->shownText(), "Code Set B");
  EXPECT_TRUE(code->gs1ParensMode()) << "the hidden switch keeps its value";
}

// The chosen option tapped again is stored again: one undo entry and a re-encode.
TEST_F(LinearPanelSectionsTest, TappingTheChosenOptionAgainStoresItAgain) {
  // Needs the element that counts its encodings, which show cannot make, so panel and section are
  // set by hand.
  auto *code = addCounted<Code128Controller>();
  panel = panelOf(code);
  section = sectionOf(panel);
  ASSERT_NE(section, nullptr);
  // Leaves the default mode first, so that the second tap lands on an option already chosen.
  choose("encodingMode", 1);
  const qsizetype steps = undoCount();
  // The first tap may have encoded as well; from here only the second one is counted.
  code->encodes = 0;
  choose("encodingMode", 1);
  EXPECT_EQ(code->encodingMode(), 1);
  EXPECT_EQ(undoCount(), steps + 1);
  EXPECT_EQ(code->encodes, 1);
}

// Picking module size item 7 (index 6) sets 7; the list shows it.
TEST_F(LinearPanelSectionsTest, PickingAModuleSizeSetsTheItemsSize) {
  auto *code = show<Code93Controller>(LabelWidgetType::code93);
  LabelEditorDropDown *dimension = section->rowAs<BarcodeDimensionRow>("dimension")->dropDown();
  // Calls the list's callback directly, as pick does, because this list is nested in its row.
  dimension->state().onChange(6);
  settle();
  EXPECT_EQ(code->xDimension(), 7);
  EXPECT_EQ(section->rowAs<BarcodeDimensionRow>("dimension")->dropDown()->shownText(), "Dimension(X)   7");
  // The way back from value to entry: size 7 selects index 6.
  EXPECT_EQ(section->rowAs<BarcodeDimensionRow>("dimension")->dropDown()->options().initialSelectedIndex, 6);
}

// Codabar: "C" as start is 2; the start/stop switch notifies without a re-encode; the
// check digit shows ticked after the resize that follows its re-encode.
TEST_F(LinearPanelSectionsTest, CodabarsLettersAndSwitches) {
  auto *code = show<CodebarController>(LabelWidgetType::codabar);
  // Letters are stored by position, A as 0 to D as 3, so index 2 is "C" and the stop character's 3
  // below is "D".
  pick("startChar", 2);
  EXPECT_EQ(code->startChar(), 2);
  EXPECT_EQ(section->rowAs<LabelEditorDropDown>("startChar")->shownText(), "Start Char:   C");
  pick("stopChar", 3);
  EXPECT_EQ(code->stopChar(), 3);

  // The symbol before both ticks. The start/stop switch must leave it equal, while the check digit
  // must change it.
  const auto vector = code->cachedVector();
  const qsizetype steps = undoCount();
  tick("showStartStopChar");
  EXPECT_TRUE(code->showStartStopChar());
  // The switch can still be undone, even though nothing is encoded.
  EXPECT_EQ(undoCount(), steps + 1);
  EXPECT_EQ(code->cachedVector(), vector) << "no re-encode";
  EXPECT_TRUE(section->rowAs<CheckboxRow>("showStartStopChar")->value());

  tick("checkDigit");
  EXPECT_TRUE(code->mod16Check());
  EXPECT_NE(code->cachedVector(), vector);
  EXPECT_TRUE(section->rowAs<CheckboxRow>("checkDigit")->value());
}

// Code 39's start/stop switch shows only with the text; hidden it keeps its value.
TEST_F(LinearPanelSectionsTest, Code39ShowsTheStartStopSwitchOnlyWithTheText) {
  auto *code = show<Code39Controller>(LabelWidgetType::code39);
  // Must come while the text is shown, as the row does not exist otherwise.
  tick("showStartStopChar");
  ASSERT_TRUE(code->showStartStopChar());
  tick("mod43Check");
  EXPECT_TRUE(code->mod43Check());
  code->updateShowHumanReadableText(false);
  // The section follows the field only once the pending rebuild has run; without this the old rows
  // would be read.
  settle();
  EXPECT_EQ(section->rowNames(), QStringList({"mod43Check", "dimension", "expandFromCenter"}));
  EXPECT_TRUE(code->showStartStopChar());
  code->updateShowHumanReadableText(true);
  settle();
  ASSERT_NE(section->rowAs<CheckboxRow>("showStartStopChar"), nullptr);
  EXPECT_TRUE(section->rowAs<CheckboxRow>("showStartStopChar")->value());
}

// EAN-13: "5-digit" is 5; the guard item 12.0 stores 12 and the entry shows "12". UPC-A
// takes its own setter.
TEST_F(LinearPanelSectionsTest, TheEanFamilysSupplementAndGuardBars) {
  auto *code = show<CodeEan13Controller>(LabelWidgetType::ean13);
  // 5 is the option's value; the group has only three options.
  choose("addDigitSupplement", 5);
  EXPECT_EQ(code->addDigitSupplement(), 5);
  EXPECT_TRUE(section->rowAs<BarcodeRadioGroup>("addDigitSupplement")->option(5)->chosen());
  // Index 12 is the entry "12.0", as the list starts at 0.0. The code's text controller then drops
  // the decimals and holds "12".
  pick("guardBarHeight", 12);
  EXPECT_EQ(code->guardBarHeight(), 12.0);
  EXPECT_EQ(code->guardBarDescentController()->text(), "12");
  EXPECT_EQ(section->rowAs<LabelEditorDropDown>("guardBarHeight")->shownText(), "Guard Bar Descent:   12");
  delete panel;

  auto *upcA = show<CodeUpcAController>(LabelWidgetType::upca);
  choose("addDigitSupplement", 2);
  EXPECT_EQ(upcA->addDigitSupplement(), 2);
}

// ITF-14: the border type and the width item 16.
TEST_F(LinearPanelSectionsTest, Itf14sBorder) {
  auto *code = show<CodeItf14Controller>(LabelWidgetType::itf14);
  // Value 1 is "Top & Bottom Border", the second of the two options.
  choose("border", 1);
  EXPECT_EQ(code->borderType(), 1);
  // The last entry, so the upper end of the range is stored as it is.
  pick("borderWidth", 16);
  EXPECT_EQ(code->borderWidth(), 16);
  EXPECT_EQ(section->rowAs<LabelEditorDropDown>("borderWidth")->shownText(), "Border W   16");
}

// The EAN family's panels show no text alignment, no text above and no advanced
// options; the other seven show all three.
TEST_F(LinearPanelSectionsTest, TheEanFamilyHidesAlignmentTextAboveAndAdvancedOptions) {
  for (const LabelWidgetType kind : SideBarHeader::linearKindOrder()) {
    // A further kind of this family has to be added here, or it is expected to show all three
    // controls.
    const bool ean = kind == LabelWidgetType::ean13 || kind == LabelWidgetType::ean8 ||
                     kind == LabelWidgetType::isbn || kind == LabelWidgetType::upca ||
                     kind == LabelWidgetType::upce;
    const std::string name = kind.widgetType().toStdString();
    Barcode1DController *code = addCode(kind, kind.widgetType());
    ElementPanel *built = panelOf(code);
    auto *details = built->piece<TextFieldDetails>(PanelPiece::humanReadableText);
    auto *data = built->piece<SideBarDataArea>(PanelPiece::dataArea);
    ASSERT_NE(details, nullptr) << name;
    ASSERT_NE(data, nullptr) << name;
    // The accessors give null for a control that is not shown, so one comparison covers both
    // cases: present for the seven, absent for the EAN family.
    EXPECT_EQ(details->alignmentList() != nullptr, !ean) << name;
    EXPECT_EQ(details->textAboveRow() != nullptr, !ean) << name;
    EXPECT_EQ(data->advancedOptionsButton() != nullptr, !ean) << name;
    delete built;
  }
}

// A change made elsewhere (the canvas, undo) shows in the section at once.
TEST_F(LinearPanelSectionsTest, TheSectionFollowsChangesMadeElsewhere) {
  auto *code = show<Code128Controller>(LabelWidgetType::code128);
  // Sets the field on the code itself, past the radio group, as a change from outside the panel
  // would.
  code->updateEncodingMode(2);
  settle();
  EXPECT_EQ(section->rowNames(), QStringList({"encodingMode", "dimension", "expandFromCenter"}));
  // One step back restores mode 0, and the code set row returns with it.
  editor.undoRedoController()->undo();
  settle();
  EXPECT_EQ(code->encodingMode(), 0);
  EXPECT_EQ(section->rowNames(),
            QStringList({"encodingMode", "codeSetMode", "dimension", "expandFromCenter"}));
  code->updateXDimension(5);
  settle();
  EXPECT_EQ(section->rowAs<BarcodeDimensionRow>("dimension")->dropDown()->shownText(), "Dimension(X)   5");
}

// An open list is not replaced under the pointer: the section is built anew once it
// closed.
TEST_F(LinearPanelSectionsTest, AnOpenListWaitsForTheRebuild) {
  auto *code = show<Code128Controller>(LabelWidgetType::code128);
  // A QPointer turns null when its widget is destroyed, which lets the test tell a drop-down that
  // was kept from one that was replaced.
  QPointer<LabelEditorDropDown> sets = section->rowAs<LabelEditorDropDown>("codeSetMode");
  LabelEditorDropDownHelper *list = open(sets);
  ASSERT_NE(list, nullptr);
  // A change that would normally rebuild the section, made while the list is open.
  code->updateXDimension(4);
  settle();
  // Still the same widget after settling, so the open list keeps the field it belongs to.
  EXPECT_EQ(section->rowAs<LabelEditorDropDown>("codeSetMode"), sets);
  list->choose(3);
  // Runs the closing time and the deferred deletions; until those are processed the old drop-down
  // would still exist.
  closeLists();
  EXPECT_EQ(code->codeSetMode(), 3);
  EXPECT_TRUE(sets.isNull()) << "built anew after the list closed";
  EXPECT_EQ(section->rowAs<LabelEditorDropDown>("codeSetMode")->shownText(), "Code Set C");
  // The rebuild held back earlier is not lost: the size 4 set while the list was open shows
  // together with the picked code set.
  EXPECT_EQ(section->rowAs<BarcodeDimensionRow>("dimension")->dropDown()->shownText(), "Dimension(X)   4");
}

}  // namespace linear_panel_sections_test
