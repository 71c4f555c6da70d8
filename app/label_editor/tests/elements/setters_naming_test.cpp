#include "label_editor/models/data_link/const_data_link_information.h"
#include "support/editor_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QSignalSpy>

#include <functional>

namespace {

class SettersTest : public EditorFixture {};

TEST_F(SettersTest, MirrorAndExpandDoNothingWhenUnchanged) {
  TestTextElement *element = addText("e1");
  const auto undoBefore = editor.undoRedoController()->undoList().size();
  QSignalSpy changed(element, &WidgetSpecificController::changed);
  element->setIsMirrorHorizontal(false);
  element->setIsMirrorVertical(false);
  element->setExpandFromCenter(false);
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(editor.undoRedoController()->undoList().size(), undoBefore);
  element->setIsMirrorHorizontal(true);
  EXPECT_EQ(changed.count(), 1);
  ASSERT_EQ(editor.undoRedoController()->undoList().size(), undoBefore + 1);
  const UndoEntry &entry = editor.undoRedoController()->undoList().first();
  EXPECT_EQ(entry.type(), "update");
  EXPECT_EQ(entry.data.at("values").at("isMirrorHorizontal"), false);
}

TEST_F(SettersTest, CountsAreNeverNegativeAndReEvaluateTheData) {
  TestTextElement *element = addText("e1");
  const int updates = element->updateDataCalls;
  const auto undoBefore = editor.undoRedoController()->undoList().size();
  element->updateKeepLeftCount(-3);
  EXPECT_EQ(element->dataPipelineConfig().keepLeftCount, 0);
  EXPECT_EQ(element->keepLeftCountController()->text(), "0");
  element->updateMaxCharCount(4);
  EXPECT_EQ(element->maxCharCountController()->text(), "4");
  element->updateMaxCharCountEnabled(true);
  EXPECT_EQ(element->displayData(), "1234");
  EXPECT_EQ(element->updateDataCalls, updates + 3);
  EXPECT_EQ(editor.undoRedoController()->undoList().size(), undoBefore + 3);
  element->updateFilterMode(2);
  EXPECT_EQ(element->filterCustomCharsController()->text(),
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  element->updateFilterMode(7);
  EXPECT_EQ(element->filterCustomCharsController()->text(), "ALL");
  element->updateFilterCustomChars("12");
  element->updateFilterMode(4);
  EXPECT_EQ(element->filterCustomCharsController()->text(), "12");
  EXPECT_EQ(element->displayData(), "12");
}

TEST_F(SettersTest, FontSizeOnlyWithinOneToFiveHundred) {
  TestTextElement *element = addText("e1");
  const auto undoBefore = editor.undoRedoController()->undoList().size();
  for (const char *bad : {"abc", "0.5", "600", "", "inf"})
    element->updateFontSize(bad);
  EXPECT_EQ(element->fontSize(), "16");
  EXPECT_EQ(editor.undoRedoController()->undoList().size(), undoBefore);
  element->updateFontSize(" 12.6");
  EXPECT_EQ(element->fontSize(), " 12.6");
  EXPECT_EQ(element->fontSizeTextController()->text(), "13");
  EXPECT_EQ(LabelEditorConfig::fontSizeDisplayText("2.5"), "3");
  EXPECT_EQ(LabelEditorConfig::fontSizeDisplayText("-2.5"), "-3");
  EXPECT_EQ(LabelEditorConfig::fontSizeDisplayText("x"), "1");
  EXPECT_TRUE(LabelEditorConfig::parseFontSize("500"));
  EXPECT_FALSE(LabelEditorConfig::parseFontSize("500.01"));
}

TEST_F(SettersTest, HidingLeavesTheSelection) {
  TestTextElement *element = addText("e1");
  int unhighlighted = 0;
  element->unHighLightWidget = [&unhighlighted] { ++unhighlighted; };
  editor.widgetManager()->addCollidingWidget("e1");
  element->updateIsVisible(false);
  EXPECT_FALSE(editor.widgetManager()->collidingWidgets.contains("e1"));
  EXPECT_EQ(unhighlighted, 1);
  EXPECT_FALSE(element->isVisible());
}

TEST_F(SettersTest, ReorderingLinksClampsTheTarget) {
  TestTextElement *element = addText("e1");
  editor.dataLinker()->addLinker(element, std::make_shared<ConstDataLinkInformation>("B"));
  editor.dataLinker()->addLinker(element, std::make_shared<ConstDataLinkInformation>("C"));
  static_cast<ConstDataLinkInformation *>(element->dataLinkers()[0].get())->updateConstData("A");
  EXPECT_EQ(element->displayData(), "ABC");
  element->reorderDataLinker(0, 10);
  EXPECT_EQ(element->displayData(), "BCA");
  element->reorderDataLinker(2, -4);
  EXPECT_EQ(element->displayData(), "ABC");
  const auto undoBefore = editor.undoRedoController()->undoList().size();
  element->reorderDataLinker(5, 0);
  element->reorderDataLinker(1, 1);
  EXPECT_EQ(editor.undoRedoController()->undoList().size(), undoBefore);
  element->removeDataLinker(element->dataLinkers()[1].get());
  EXPECT_EQ(element->displayData(), "AC");
}

TEST_F(SettersTest, CharTemplateAppliesOnlyWhenOnAndNotEmpty) {
  TestTextElement *element = addText("e1");
  element->updateCharTemplate("??-*");
  EXPECT_EQ(element->displayCharTemplateData(), "12345678");
  element->updateEnableCharTemplate(true);
  EXPECT_EQ(element->displayCharTemplateData(), "12-345678");
  EXPECT_EQ(element->applyCharTemplateToText("ab"), "ab-");
  element->updateCharTemplate("");
  EXPECT_EQ(element->displayCharTemplateData(), "12345678");
}

TEST_F(SettersTest, PanelFieldsFollowTheElement) {
  TestTextElement *element = addText("e1", 1000, 1000, 71.15384615384615 * 20, 71.15384615384615);
  EXPECT_EQ(element->widthTextController()->text(), "200");
  EXPECT_EQ(element->heightTextController()->text(), "10");
  element->updateRotation(90);
  EXPECT_EQ(element->widthTextController()->text(), "10");
  EXPECT_EQ(element->heightTextController()->text(), "200");
  EXPECT_EQ(element->rotateTextController()->text(), "90");
  element->updateBorder(7.115384615384615 * 0.5);
  EXPECT_EQ(element->borderTextController()->text(), "0.5");
  element->fontFamilyTextController()->setText("Typed but not confirmed");
  element->onFontFamilyFocusLost();
  EXPECT_EQ(element->fontFamilyTextController()->text(), "Inter");
}

TEST(FormatValueTest, TwoDecimalsWithoutTrailingZeros) {
  const struct {
    std::optional<double> value;
    const char *text;
  } rows[] = {{0.004, "0"}, {1.10, "1.1"},       {100, "100"},   {12.5, "12.5"}, {2.256, "2.26"},
              {3, "3"},     {std::nullopt, "0"}, {-1.5, "-1.5"}, {10.0, "10"}};
  for (const auto &row : rows)
    EXPECT_EQ(WidgetSpecificController::formatValue(row.value), row.text);
}

class NamingTest : public EditorFixture {};

TEST_F(NamingTest, DescriptionNumberFollowsTheHighestOfTheSameClass) {
  const char *descriptions[] = {"Text Widget 2", "Text Widget 7", "Note"};
  int i = 0;
  for (const char *description : descriptions)
    addText(QStringLiteral("t%1").arg(i++))->updateDescription(description, false);
  auto code = std::make_shared<TestCode128Element>(&editor, "c1");
  code->updateDescription("Code128 Widget 30", false);
  editor.addLabelItem(code, nlohmann::ordered_json{{"values", nlohmann::ordered_json::object()}});

  TestTextElement fresh(&editor, "new");
  EXPECT_EQ(fresh.description(), "Text Widget 8");
  fresh.initializeDescriptionIndex("Label");
  EXPECT_EQ(fresh.description(), "Label 8");

  LabelEditorController empty;
  TestTextElement alone(&empty, "alone");
  EXPECT_EQ(alone.description(), "Text Widget 1");
}

// Each element keeps the number its description ends in; the number must follow every
// later change of the description, whichever way it is made.
TEST_F(NamingTest, ANewElementSeesEveryLaterChangeOfAnEarlierDescription) {
  using Json = nlohmann::ordered_json;
  struct Change {
    const char *how;
    std::function<void(WidgetSpecificController &, const QString &)> apply;
  };
  const Change changes[] = {
      {"typed", [](WidgetSpecificController &e, const QString &d) { e.updateDescription(d, false); }},
      {"restored",
       [](WidgetSpecificController &e, const QString &d) {
         e.updateAllValues(Json{{"description", d.toStdString()}});
       }},
  };
  const struct {
    const char *description;
    const char *next;
  } texts[] = {{"Text Widget 11", "Text Widget 12"},
               {"  Price   40  ", "Text Widget 41"},
               {"Note", "Text Widget 1"},
               {"Text Widget 2", "Text Widget 3"},
               {"", "Text Widget 1"}};
  for (const Change &change : changes) {
    LabelEditorController own;
    auto first = std::make_shared<TestTextElement>(&own, QStringLiteral("first"));
    own.addLabelItem(first, Json{{"values", {{"description", "Text Widget 5"}}}});
    for (const auto &text : texts) {
      SCOPED_TRACE(std::string(change.how) + " \"" + text.description + "\"");
      // Read before the change, so that a number kept from the old text would show.
      TestTextElement before(&own, QStringLiteral("before"));
      change.apply(*first, QString::fromUtf8(text.description));
      TestTextElement after(&own, QStringLiteral("after"));
      EXPECT_EQ(after.description(), QString::fromUtf8(text.next));
    }
  }
  // Renumbering counts the element's own earlier number.
  editor.addLabelItem(std::make_shared<TestTextElement>(&editor, QStringLiteral("t")),
                      Json{{"values", {{"description", "Text Widget 3"}}}});
  WidgetSpecificController *shown = editor.widgetManager()->element(QStringLiteral("t"));
  TestTextElement reader(&editor, QStringLiteral("reader"));
  shown->initializeDescriptionIndex(QStringLiteral("Label"));
  EXPECT_EQ(shown->description(), "Label 4");
  TestTextElement next(&editor, QStringLiteral("next"));
  EXPECT_EQ(next.description(), "Text Widget 5");
}

TEST_F(NamingTest, BaseNameFollowsTheInterfaceLanguage) {
  TestCode128Element numbered(&editor, "c1");
  EXPECT_EQ(numbered.name(), "Code128");
  numbered.updateDescription("Code128 Widget 3", false);
  TestCode128Element logo(&editor, "c2");
  logo.updateDescription("Logo", false);
  {
    ScopedInterfaceLanguage chinese(true);
    numbered.updateWidgetBaseName();
    logo.updateWidgetBaseName();
  }
  EXPECT_EQ(numbered.name(), QString::fromUtf8("Code128码"));
  EXPECT_EQ(numbered.description(), QString::fromUtf8("Code128码 3"));
  EXPECT_EQ(logo.description(), QString::fromUtf8("Code128码"));
  EXPECT_EQ(numbered.nameTextController()->text(), QString::fromUtf8("Code128码"));
}

}  // namespace
