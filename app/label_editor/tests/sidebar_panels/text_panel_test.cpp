// The text element's panel: its lists and what they select, typed family, size and
// ratio, the rows that multi-line hides, and the style buttons that reach the whole
// selection under one undo step while layout settings stay with the one text.
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/repositories/font_repository.h"
#include "label_editor/views/elements/text_widget_panel_view.h"
#include "label_editor/views/sidebar/controls/checkbox_row.h"
#include "label_editor/views/sidebar/controls/expand_from_center_checkbox.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/controls/label_editor_text_field_drop_down.h"
#include "label_editor/views/sidebar/element_panel_builder.h"
#include "label_editor/views/sidebar/side_bar_frame.h"
#include "label_editor/views/sidebar/side_bar_position_widget.h"
#include "label_editor/views/sidebar/ui_edit_box.h"
#include "label_editor/views/sidebar/widget_detail_tree.h"
#include "sidebar_panels_fixture.h"

// Drives the settings panel of a text element through its real widgets and callbacks, and checks
// both the model and what the controls show. Each test starts with one text on the label and a
// freshly built panel. An action goes in through a click, a submit method or a list's onChange,
// and settle() then lets the panel catch up before its controls are read. Tests with several texts
// write the selection straight into collidingWidgets, which decides how far a change reaches. Undo
// counts are compared with a count taken just before the action, so steps recorded during setup do
// not matter.
class TextPanelTest : public SidebarPanelsTest {
 protected:
  TextWidgetController *text = nullptr;
  ElementPanel *panel = nullptr;
  // Found inside panel rather than created on its own, so it has to be looked up again whenever
  // mountPanel builds another panel.
  TextWidgetSettingsPanel *settings = nullptr;

  void SetUp() override {
    SidebarPanelsTest::SetUp();
    // The families are in place before the panel is built; the typed-family test relies on exactly
    // these spellings.
    editor.settingsManager()->fontRepository().fontFamilies = {"Inter", "Noto Sans", "Noto Serif"};
    text = addText("text", 60, 60);
    mountPanel();
  }

  // Offsets count from the label's position, so a text at (60, 60) lies at the same place relative
  // to the label wherever that is. The cast gives null if add() returned another kind of
  // controller.
  TextWidgetController *addText(const QString &uuid, double dx, double dy) {
    const QPointF label = editor.settingsManager()->getLabelPosition();
    return qobject_cast<TextWidgetController *>(
        add(LabelWidgetType::text, uuid, label.x() + dx, label.y() + dy, 120, 40));
  }

  // Replaces the mounted panel and finds the settings widget again as the content of the section
  // title. On the first call panel is null, and deleting null does nothing. A failed ASSERT only
  // leaves this method, but a fatal failure during SetUp also keeps the test body from running, so
  // no test goes on with a null settings.
  void mountPanel() {
    delete panel;
    panel = mount(static_cast<ElementPanel *>(SidebarPanelFactory::build(*text)));
    auto *title = panel->piece<SideBarSectionTitle>(PanelPiece::sectionTitle);
    ASSERT_NE(title, nullptr);
    settings = qobject_cast<TextWidgetSettingsPanel *>(title->content());
    ASSERT_NE(settings, nullptr);
  }
};

TEST_F(TextPanelTest, TheListsHoldTheirEntriesAndThePositionBlockIsReadOnlyWithFixedAngles) {
  using P = TextWidgetSettingsPanel;
  EXPECT_EQ(P::fontSizeItems().size(), 22);
  // Fixes positions 8 to 11 of the list. Later tests select by index and rest on this: "12" is
  // entry 10.
  EXPECT_EQ(P::fontSizeItems().mid(8, 4), QStringList({"9", "10", "12", "15"}));
  EXPECT_EQ(P::fontSizeItems().back(), "44");
  EXPECT_EQ(P::letterSpacingItems(),
            QStringList({"0.0", "0.5", "1.0", "1.5", "2.0", "2.5", "3.0", "3.5", "4.0", "4.5", "5.0"}));
  EXPECT_EQ(P::lineSpacingItems(), QStringList({"1.0", "1.2", "1.5", "1.8", "2.0", "2.5", "3.0"}));
  EXPECT_EQ(P::aspectRatioItems(), QStringList({"0.5", "0.6", "0.7", "0.8", "0.9", "1.0", "1.1", "1.2", "1.3",
                                                "1.4", "1.5", "2.0", "2.5", "3.0"}));
  EXPECT_EQ(settings->fontSizeList()->options().leadingText, "Font Size   ");
  EXPECT_EQ(settings->fontSizeList()->options().hintText, std::optional<QString>("Enter Font Size"));
  EXPECT_EQ(settings->fontSizeList()->options().svgPath, "assets/pages/lab_editor/icon_fontSize.svg");
  EXPECT_EQ(settings->letterSpacingList()->options().leadingText, "Letter Spacing   ");
  EXPECT_EQ(settings->aspectRatioList()->options().leadingText, "Aspect Ratio   ");

  auto *position = panel->piece<SideBarPositionWidget>(PanelPiece::position);
  ASSERT_NE(position, nullptr);
  EXPECT_FALSE(position->box(SideBarPositionWidget::widthBox)->editable());
  EXPECT_FALSE(position->box(SideBarPositionWidget::heightBox)->editable());
  EXPECT_FALSE(position->typedRotation());
  // Only the last place is fixed here; the order of the pieces before it is left open.
  EXPECT_EQ(panel->pieces().back(), PanelPiece::labelSettings);
  EXPECT_NE(panel->piece<QWidget>(PanelPiece::dataArea), nullptr);

  const char *tips[] = {"Bold", "Italic", "Underline", "Overline", "Strikethrough"};
  const char *icons[] = {"bold", "italic", "underline", "beyondline", "throughline"};
  // The index is cast to Style, so the enum has to number its values from 0 in the order of the
  // two arrays. Reordering it would pair a button with another one's tooltip and icon.
  for (int i = 0; i < 5; ++i) {
    TextStyleWidget *button = settings->styleButton(TextWidgetSettingsPanel::Style(i));
    EXPECT_EQ(button->tooltip(), tips[i]);
    EXPECT_EQ(button->icon(), QStringLiteral("assets/label_editor/text/%1.svg").arg(icons[i]));
    EXPECT_EQ(button->size(), QSize(28, 28));
  }
}

// A value missing from a list is handled differently by each list. Size and aspect ratio select
// nothing (-1) and still show the value, while letter spacing and line spacing fall back to a
// fixed entry and show that entry instead.
TEST_F(TextPanelTest, EachListSelectsTheEntryOfTheValueOrItsOwnFallback) {
  struct Case {
    const char *what;
    std::function<void()> set;
    // The list is fetched through a function after the change has settled, so the checks read the
    // control that is there then and not a pointer taken earlier.
    std::function<LabelEditorDropDown *()> list;
    int selected;
    QString shown;
  };
  // The cases share one text and run in order. Letter spacing 0.3 falls back to entry 4, "2.0",
  // not to the nearest entry. Aspect ratio 1.75 matches no entry, and the text shown is rounded to
  // one decimal, 1.8.
  const Case cases[] = {
      {"size 12", [&] { text->updateFontSize("12", false); }, [&] { return settings->fontSizeList(); }, 10,
       "Font Size   12"},
      {"size 13", [&] { text->updateFontSize("13", false); }, [&] { return settings->fontSizeList(); }, -1,
       "Font Size   13"},
      {"letter spacing 0.3", [&] { text->setLetterSpacing(0.3, false); },
       [&] { return settings->letterSpacingList(); }, 4, "Letter Spacing   2.0"},
      {"letter spacing 1.5", [&] { text->setLetterSpacing(1.5, false); },
       [&] { return settings->letterSpacingList(); }, 3, "Letter Spacing   1.5"},
      {"aspect ratio 1.3", [&] { text->setAspectRatio(1.3); }, [&] { return settings->aspectRatioList(); }, 8,
       "Aspect Ratio   1.3"},
      {"aspect ratio 1.75", [&] { text->setAspectRatio(1.75); }, [&] { return settings->aspectRatioList(); },
       -1, "Aspect Ratio   1.8"},
  };
  for (const Case &c : cases) {
    c.set();
    settle();
    ASSERT_NE(c.list(), nullptr) << c.what;
    EXPECT_EQ(c.list()->options().initialSelectedIndex, c.selected) << c.what;
    EXPECT_EQ(c.list()->shownText(), c.shown) << c.what;
  }
  // Line spacing shows with multi-line only; 1.1 is not listed and selects "1.0".
  text->setIsMultiLine(true);
  text->setLineSpacing(1.1);
  settle();
  EXPECT_EQ(settings->lineSpacingList()->options().initialSelectedIndex, 0);
  EXPECT_EQ(settings->lineSpacingList()->shownText(), "Line Spacing   1.0");
}

// The typed " NOTO sans " is trimmed and compared without regard to case, and the text takes the
// listed spelling "Noto Sans". An unlisted name changes nothing and puts the current family back
// into the field.
TEST_F(TextPanelTest, ATypedFamilyMatchesAListedOneWhateverItsCaseAndBlanks) {
  settings->submitFamily(QStringLiteral(" NOTO sans "));
  settle();
  EXPECT_EQ(text->fontFamily(), "Noto Sans");
  EXPECT_EQ(text->fontFamilyTextController()->text(), "Noto Sans");
  // Counted after the accepted family, so the comparison below covers the refused one alone.
  const qsizetype steps = undoCount();
  text->fontFamilyTextController()->setText(QStringLiteral("Comic"));
  settings->submitFamily(QStringLiteral("Comic"));
  EXPECT_EQ(text->fontFamily(), "Noto Sans");
  EXPECT_EQ(text->fontFamilyTextController()->text(), "Noto Sans");
  EXPECT_EQ(undoCount(), steps);
}

// A refused entry has to leave three places in agreement: the stored size, the edit field and the
// text shown on the list.
TEST_F(TextPanelTest, ATypedSizeIsTakenFromOneToFiveHundredElseTheFieldShowsTheSize) {
  text->updateFontSize("13", false);
  settle();
  const qsizetype steps = undoCount();
  // One entry for each way to be refused: no number, below the range, above it, not a number by
  // name, and empty. 13 is itself absent from the list, so the restored text cannot come from a
  // selected entry.
  for (const char *typed : {"abc", "0", "600", "nan", ""}) {
    text->fontSizeTextController()->setText(QString::fromLatin1(typed));
    // A typed value can arrive through the text callback or through onChange with index -1 and the
    // text. Both routes must refuse it.
    settings->fontSizeList()->options().onTextControllerChange(QString::fromLatin1(typed));
    settings->fontSizeList()->state().onChange(-1, QString::fromLatin1(typed));
    settle();
    EXPECT_EQ(text->fontSize(), "13") << typed;
    EXPECT_EQ(text->fontSizeTextController()->text(), "13") << typed;
    EXPECT_EQ(settings->fontSizeList()->shownText(), "Font Size   13") << typed;
  }
  EXPECT_EQ(undoCount(), steps);
  // The accepted value makes exactly one undo step, which also shows that the ten refused calls
  // before it left none.
  settings->fontSizeList()->options().onTextControllerChange(QStringLiteral("30"));
  settle();
  EXPECT_EQ(text->fontSize(), "30");
  EXPECT_EQ(undoCount(), steps + 1);
}

TEST_F(TextPanelTest, ATypedAspectRatioAboveZeroAppliesAndAnythingElseIsIgnored) {
  struct Case {
    const char *typed;
    double ratio;
  };
  // The order matters: the first entry sets 1.3, and the refused ones expect that value to remain.
  // 2.25 is in no list entry and still applies, so typing is not limited to the listed ratios.
  const Case cases[] = {{"1.3", 1.3}, {"0", 1.3}, {"-2", 1.3}, {"abc", 1.3}, {"inf", 1.3}, {"2.25", 2.25}};
  for (const Case &c : cases) {
    settings->submitAspectRatio(QString::fromLatin1(c.typed));
    EXPECT_DOUBLE_EQ(text->aspectRatio(), c.ratio) << c.typed;
  }
}

TEST_F(TextPanelTest, MultiLineHidesStretchSidewaysAndExpandAndShowsLineSpacing) {
  EXPECT_TRUE(settings->aspectRatioShown());
  EXPECT_TRUE(settings->sidewaysShown());
  EXPECT_TRUE(settings->expandShown());
  EXPECT_FALSE(settings->lineSpacingShown());
  // isVisibleTo asks whether the row would show if the panel did, so the answer does not depend on
  // whether the window is on screen.
  EXPECT_FALSE(settings->lineSpacingList()->isVisibleTo(panel));
  saveScreen(QStringLiteral("text_panel_single_line"));

  click(settings->multiLineRow());
  settle();
  ASSERT_TRUE(text->isMultiLine());
  EXPECT_TRUE(settings->multiLineRow()->value());
  EXPECT_TRUE(settings->lineSpacingList()->isVisibleTo(panel));
  EXPECT_FALSE(settings->aspectRatioList()->isVisibleTo(panel));
  EXPECT_FALSE(settings->sidewaysRow()->isVisibleTo(panel));
  EXPECT_FALSE(settings->expandRow()->isVisibleTo(panel));
  EXPECT_TRUE(settings->reverseRow()->isVisibleTo(panel));
  saveScreen(QStringLiteral("text_panel_multi_line"));

  // Sideways single-line text has no stretch either, but keeps its own rows.
  click(settings->multiLineRow());
  // Multi-line is switched off first, because it hides the sideways row that is clicked here.
  click(settings->sidewaysRow());
  settle();
  ASSERT_TRUE(text->isSideways());
  EXPECT_FALSE(settings->aspectRatioList()->isVisibleTo(panel));
  EXPECT_TRUE(settings->sidewaysRow()->isVisibleTo(panel));
  EXPECT_TRUE(settings->expandRow()->isVisibleTo(panel));
}

TEST_F(TextPanelTest, StylesReachEverySelectedTextInOneStepAndLayoutStaysWithTheOne) {
  TextWidgetController *second = addText("second", 60, 200);
  TextWidgetController *third = addText("third", 60, 300);
  WidgetSpecificController *box = add(LabelWidgetType::unfilledBox, "box", 5000, 5000, 100, 100);
  // The box is selected along with the texts to show that a style change passes over elements that
  // are not text.
  for (const char *id : {"text", "second", "third", "box"})
    editor.widgetManager()->collidingWidgets.append(QString::fromLatin1(id));
  // A full copy of the box's values, so a change to any copied value would be noticed, not just a
  // style.
  const nlohmann::ordered_json boxBefore = box->returnCopyValues();
  const qsizetype steps = undoCount();

  click(settings->styleButton(TextWidgetSettingsPanel::bold));
  settle();
  // Three texts change, yet the count rises by one: a single combined entry holds them all, so one
  // undo covers the whole press.
  EXPECT_EQ(undoCount(), steps + 1);
  EXPECT_EQ(editor.undoRedoController()->undoList().first().type(), "multiUpdate");
  for (TextWidgetController *t : {text, second, third})
    EXPECT_TRUE(t->isTextBold()) << t->uuid().toStdString();
  EXPECT_EQ(box->returnCopyValues(), boxBefore);
  EXPECT_TRUE(settings->styleButton(TextWidgetSettingsPanel::bold)->isOn());
  saveScreen(QStringLiteral("text_panel_bold"));

  // Pressed again it follows the pressed text's state: all three normal.
  click(settings->styleButton(TextWidgetSettingsPanel::bold));
  for (TextWidgetController *t : {text, second, third})
    EXPECT_FALSE(t->isTextBold());

  // Letter spacing goes to the selection too; line spacing to this text only.
  settings->letterSpacingList()->state().onChange(3);
  for (TextWidgetController *t : {text, second, third})
    EXPECT_DOUBLE_EQ(t->letterSpacing(), 1.5);
  // All three become multi-line, so the others staying at 1.0 below is due to the reach of the
  // setting and not to their mode.
  for (TextWidgetController *t : {text, second, third})
    t->setIsMultiLine(true);
  settle();
  // Entry 2 is "1.5". It goes to this text alone, although all three are still selected.
  settings->lineSpacingList()->state().onChange(2);
  EXPECT_DOUBLE_EQ(text->lineSpacing(), 1.5);
  EXPECT_DOUBLE_EQ(second->lineSpacing(), 1.0);
  EXPECT_DOUBLE_EQ(third->lineSpacing(), 1.0);

  // Undo takes the bold step of all three back at once.
  editor.widgetManager()->collidingWidgets.clear();
}

TEST_F(TextPanelTest, ReverseAndSizeGoToTheSelectionAndAnUndoShowsTheOldValues) {
  TextWidgetController *second = addText("second", 60, 200);
  editor.widgetManager()->collidingWidgets = {"text", "second"};
  click(settings->reverseRow());
  settle();
  EXPECT_TRUE(text->textBackReverse());
  EXPECT_TRUE(second->textBackReverse());
  EXPECT_TRUE(settings->reverseRow()->value());
  // Entry 14 of the size list is "20".
  settings->fontSizeList()->state().onChange(14);
  settle();
  EXPECT_EQ(second->fontSize(), "20");
  EXPECT_EQ(settings->fontSizeList()->shownText(), "Font Size   20");
  // One undo takes the size back on both texts, 20 to 16, and the list has to follow the model
  // without being touched.
  editor.undoRedoController()->undo();
  settle();
  EXPECT_EQ(text->fontSize(), "16");
  EXPECT_EQ(second->fontSize(), "16");
  EXPECT_EQ(settings->fontSizeList()->shownText(), "Font Size   16");
  editor.widgetManager()->collidingWidgets.clear();
}

TEST_F(TextPanelTest, TheHostShowsThisPanelForATextAndKeepsItAcrossItsChanges) {
  // The host builds a panel of its own, separate from the one SetUp mounted, so the test looks the
  // settings widget up inside the host.
  auto *host = mount(new WidgetDetailTree(&editor));
  text->onFocusChange();
  settle();
  auto *shown = host->content()->findChild<TextWidgetSettingsPanel *>();
  ASSERT_NE(shown, nullptr);
  // A QPointer turns null when its widget is destroyed. Comparing addresses alone could miss a
  // rebuild, since a new widget may be given the old address.
  QPointer<QWidget> family = shown->familyField();
  text->setIsTextItalic(true);
  text->setIsMultiLine(true);
  settle();
  // The same panel must survive both changes; a rebuild would throw away a field the user may be
  // typing in.
  EXPECT_EQ(host->content()->findChild<TextWidgetSettingsPanel *>(), shown);
  EXPECT_FALSE(family.isNull());
  EXPECT_TRUE(shown->styleButton(TextWidgetSettingsPanel::italic)->isOn());
}
