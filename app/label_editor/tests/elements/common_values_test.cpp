/*
 * Checks how an element's shared values are written to ordered JSON and read back, on elements
 * that are mostly built straight on the fixture's editor without being added to its label. Writing
 * is pinned down to key order and number format, because both end up in stored documents. Reading
 * goes through applyCommonValues, which throws on a wrong type or an out-of-range number, or
 * through updateAllValues, which also takes the values of a stored entry. The remaining tests
 * cover rebuilding the data links and creating elements by kind through the factory.
 */
#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/models/data_link/const_data_link_information.h"
#include "support/editor_fixture.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// Order matters here: the JSON type keeps insertion order, and the test compares position by
// position. A key added to the written values needs its entry at the same place in this list.
const char *const kCommonKeys[] = {
    "uuid",
    "icon",
    "widgetType",
    "name",
    "description",
    "fontFamily",
    "fontSize",
    "charTemplate",
    "pageIndex",
    "height",
    "width",
    "xPos",
    "yPos",
    "border",
    "rotation",
    "displayWidth",
    "displayHeight",
    "displayXPos",
    "displayYPos",
    "displayData",
    "isGrouped",
    "isLocked",
    "isVisible",
    "textBackReverse",
    "enableCharTemplate",
    "isMirrorHorizontal",
    "isMirrorVertical",
    "expandFromCenter",
    "filterMode",
    "filterCustomChars",
    "trimLeftSpaces",
    "trimRightSpaces",
    "discardLeftEnabled",
    "discardLeftCount",
    "discardRightEnabled",
    "discardRightCount",
    "keepLeftEnabled",
    "keepLeftCount",
    "keepRightEnabled",
    "keepRightCount",
    "minCharCountEnabled",
    "minCharCount",
    "padDirection",
    "padChars",
    "maxCharCountEnabled",
    "maxCharCount",
    "maxTruncateSide",
    "selectedAngle",
    "groupWith",
    "leastOffset",
    "dataLinkers",
    "textAlign",
};

class CommonValuesTest : public EditorFixture {};

TEST_F(CommonValuesTest, NewElementWritesTheFiftyTwoKeysInOrder) {
  // The element is never added to the label, yet it already carries its defaults and a numbered
  // description; with no earlier text element the number is 1.
  TestTextElement element(&editor, "u1");
  const Json values = element.buildCommonCopyValues();
  // The size is asserted first because the loop indexes kCommonKeys with the same counter; a
  // surplus key would read past the end of the array.
  ASSERT_EQ(values.size(), std::size(kCommonKeys));
  int i = 0;
  for (auto it = values.begin(); it != values.end(); ++it, ++i)
    EXPECT_EQ(it.key(), kCommonKeys[i]) << "at " << i;
  // The JSON library compares 100 and 100.0 as equal, so only the dumped text shows that sizes are
  // written as floating-point numbers.
  const std::string text = values.dump();
  EXPECT_NE(text.find("\"height\":100.0"), std::string::npos);
  EXPECT_NE(text.find("\"border\":1.0"), std::string::npos);
  EXPECT_NE(text.find("\"leastOffset\":[0.0,0.0]"), std::string::npos);
  EXPECT_EQ(values.at("widgetType"), "Text");
  EXPECT_EQ(values.at("name"), "Text");
  EXPECT_EQ(values.at("description"), "Text Widget 1");
  EXPECT_EQ(values.at("fontFamily"), "Inter");
  EXPECT_EQ(values.at("fontSize"), "16");
  EXPECT_EQ(values.at("textAlign"), 2);
  EXPECT_EQ(values.at("displayData"), "12345678");
  EXPECT_TRUE(values.at("pageIndex").is_number_integer());
  EXPECT_EQ(values.at("dataLinkers").size(), 1u);
  EXPECT_EQ(values.at("dataLinkers")[0].at("constData"), "12345678");
}

TEST_F(CommonValuesTest, NewElementIsCentredOrStaysWhereItStartedWhenCentringIsRefused) {
  TestTextElement centred(&editor, "u1");
  // The canvas is 10000 units wide and a new element 100, which puts its corner at 4950.
  EXPECT_DOUBLE_EQ(centred.xPos(), (10000.0 - 100) / 2);
  EXPECT_DOUBLE_EQ(centred.yPos(), (10000.0 - 100) / 2);

  // Off screen the design area is the label itself; a 10 mm label cannot centre a
  // 100-unit element.
  LabelEditorController offScreen;
  // 10 mm is about 71 units, so centring would need a corner near (71 - 100) / 2 = -14, outside
  // the area. The element then keeps its starting corner of 100, 100.
  offScreen.settingsManager()->labelWidth = 10;
  TestTextElement refused(&offScreen, "u2");
  EXPECT_EQ(refused.xPos(), 100.0);
  EXPECT_EQ(refused.yPos(), 100.0);
}

TEST_F(CommonValuesTest, PositionsAreRestoredRelativeToTheLabel) {
  // Display positions are millimetres from this corner, while xPos and yPos are canvas units.
  editor.settingsManager()->laidOutLabelPosition = QPointF(4900, 4950);
  TestTextElement element(&editor, "u1");
  element.applyCommonValues({{"width", -50.0}, {"displayXPos", 10}});
  // 10 mm is 71.15 units from the label's left edge. With a negative width the box extends left of
  // its anchor, so the anchor lies another 50 units to the right, at 5021.15.
  EXPECT_DOUBLE_EQ(element.xPos(), 4900 + 71.15384615384615 + 50);
  element.applyCommonValues({{"width", 50.0}, {"xPos", 300.0}, {"displayXPos", 10}});
  // When both are present displayXPos wins: the stored 300 is ignored.
  EXPECT_DOUBLE_EQ(element.xPos(), 4900 + 71.15384615384615);
  // Without a display position the canvas value is taken as it is.
  element.applyCommonValues({{"yPos", 300.0}});
  EXPECT_EQ(element.yPos(), 300.0);
  element.applyCommonValues({{"height", -20.0}, {"displayYPos", 1.5}});
  // The vertical axis follows the same rule: 4950 + 10.67 for 1.5 mm + 20 for the negative height
  // gives about 4980.67.
  EXPECT_DOUBLE_EQ(element.yPos(), 4950 + 1.5 * 7.115384615384615 + 20);
  EXPECT_NEAR(element.displayYPos(), 1.5, 1e-9);
}

TEST_F(CommonValuesTest, RestoreRulesForSingleKeys) {
  TestTextElement element(&editor, "u1");
  // Left is set first because it differs from the default of 2; a bad value that fell back to the
  // default would otherwise go unnoticed.
  element.applyCommonValues({{"textAlign", 0}});
  for (int bad : {7, -1}) {
    element.applyCommonValues({{"textAlign", bad}});
    EXPECT_EQ(element.textAlign(), TextAlign::left);
  }
  element.applyCommonValues({{"fontSize", "abc"}});
  EXPECT_EQ(element.fontSize(), "16");
  // A number is turned into text, whereas a valid string is kept exactly as stored, surrounding
  // spaces included.
  element.applyCommonValues({{"fontSize", 12}});
  EXPECT_EQ(element.fontSize(), "12");
  element.applyCommonValues({{"fontSize", " 9.5 "}});
  EXPECT_EQ(element.fontSize(), " 9.5 ");
  // A null leaves its field alone and does not stop the restore: the height in the same object is
  // still applied.
  element.applyCommonValues({{"name", nullptr}, {"height", 50}});
  EXPECT_EQ(element.name(), "Text");
  EXPECT_EQ(element.height(), 50.0);
  element.applyCommonValues({{"groupWith", {"a", "b"}}, {"leastOffset", {1, 2.5}}, {"isGrouped", true}});
  EXPECT_TRUE(element.isGroupe());
  EXPECT_EQ(element.copyMyself(), QStringList({"a", "b"}));
  EXPECT_EQ(element.leastOffset(), (std::vector<double>{1.0, 2.5}));
}

TEST_F(CommonValuesTest, AWrongTypeEndsTheRestoreAndKeepsWhatCameBefore) {
  TestTextElement element(&editor, "u1");
  // Nothing is rolled back on a throw. The name is already "N" when isLocked fails, and filterMode
  // is not reached, so it stays 0.
  EXPECT_THROW(element.applyCommonValues({{"name", "N"}, {"isLocked", "yes"}, {"filterMode", 2}}),
               std::invalid_argument);
  EXPECT_EQ(element.name(), "N");
  EXPECT_FALSE(element.isLocked());
  EXPECT_EQ(element.dataPipelineConfig().filterMode, 0);
  // The JSON type counts, not the value: 2.0 is a whole number but stored as floating point, and
  // is refused.
  EXPECT_THROW(element.applyCommonValues({{"pageIndex", 2.0}}), std::invalid_argument);
  EXPECT_THROW(element.applyCommonValues({{"width", "wide"}}), std::invalid_argument);
}

// Sizes and positions far outside any label would overflow the integer pixel
// sizes and positions they become: the document is refused when it is read.
TEST_F(CommonValuesTest, ASizeOrPositionOutsideTheLabelRangeIsRefused) {
  struct Case {
    const char *key;
    double value;
    bool refused;
  };
  // 2e9 would still fit a 32-bit integer and is refused all the same, while a width of 500000 and
  // a negative position of -5000 pass. The limit is therefore far wider than a label but well
  // below the integer range.
  const Case cases[] = {
      {"width", 1e300, true},          {"height", -1e300, true},
      {"displayXPos", 1e300, true},    {"yPos", 2e9, true},
      {"border", 1e300, true},         {"width", 500000.0, false},
      {"displayYPos", -5000.0, false},
  };
  for (const Case &c : cases) {
    TestTextElement element(&editor, "u1");
    const Json values = {{c.key, c.value}};
    if (c.refused)
      EXPECT_THROW(element.applyCommonValues(values), std::invalid_argument) << c.key << " " << c.value;
    else
      EXPECT_NO_THROW(element.applyCommonValues(values)) << c.key << " " << c.value;
  }
  // A box logs the refusal and keeps its own values.
  for (const char *key : {"cornerRadius", "imageScale", "scaleX"}) {
    const auto box = ElementFactory::create(LabelWidgetType(LabelWidgetType::unfilledBox), &editor, "b1");
    // Taken before the update, so that the comparison below shows the refused key still has its
    // earlier value.
    const Json before = box->returnCopyValues().at("values");
    LogCapture log;
    box->updateAllValues({{key, 1e300}});
    EXPECT_TRUE(log.contains(QStringLiteral("\"%1\" is outside the label's range").arg(key))) << key;
    EXPECT_EQ(box->returnCopyValues().at("values").at(key), before.at(key)) << key;
  }
}

TEST_F(CommonValuesTest, LinksAreRebuiltSkippingUnsupportedEntries) {
  LogCapture log;
  TestTextElement element(&editor, "u1");
  // Only the first and last entries can become links, giving "A" + "B". The MySQL kind, the bare
  // number and the object without a kind are passed over without ending the list.
  const Json links = Json::array({Json{{"linkerType", "Const"}, {"constData", "A"}},
                                  Json{{"linkerType", "MySQL"}}, Json(3), Json{{"constData", "no kind"}},
                                  Json{{"linkerType", "InputVariable"}, {"defaultValue", "B"}}});
  element.applyCommonValues({{"dataLinkers", links}});
  ASSERT_EQ(element.dataLinkers().size(), 2u);
  EXPECT_EQ(element.displayData(), "AB");
  for (const auto &link : element.dataLinkers()) {
    // Rebuilt links must point back to their element and to the editor's linker, just as links
    // added by hand would.
    EXPECT_EQ(link->ownerElement(), &element);
    EXPECT_EQ(link->dataLinker(), editor.dataLinker());
  }

  // A broken entry is logged; the links before it stay and the restore goes on.
  const Json broken =
      Json::array({Json{{"linkerType", "Const"}, {"constData", "C"}}, Json{{"linkerType", "Nope"}},
                   Json{{"linkerType", "Const"}, {"constData", "D"}}});
  // Unlike MySQL, an unknown kind ends the list: "C" is kept, "D" is never read. The new list also
  // replaces the earlier "A" and "B" instead of extending them.
  element.applyCommonValues({{"dataLinkers", broken}, {"charTemplate", "after"}});
  EXPECT_EQ(element.displayData(), "C");
  EXPECT_EQ(element.charTemplate(), "after");
  EXPECT_TRUE(log.contains("Error deserializing dataLinkers: "));
  EXPECT_TRUE(log.contains("Unknown linkerType: LinkerType.MySQL"));
}

TEST_F(CommonValuesTest, StoredEntryRoundTrips) {
  TestTextElement source(&editor, "u1");
  // Values away from the defaults are chosen, since a key lost on the way would otherwise still
  // compare equal.
  source.updateFilterMode(3);
  source.updateMinCharCountEnabled(true);
  source.updateMinCharCount(10);
  source.updatePadChars("0");
  source.updateRotation(90);
  source.setIsMirrorVertical(true);
  const Json stored = source.returnCopyValues();
  TestTextElement copy(&editor, "u2");
  copy.updateAllValues(stored.at("values"));
  Json a = copy.buildCommonCopyValues();
  Json b = stored.at("values");
  // The uuid has to differ because a restored element keeps its own id. Links and description are
  // left out as well, so the equality below says nothing about them.
  a.erase("uuid");
  b.erase("uuid");
  a.erase("dataLinkers");
  b.erase("dataLinkers");
  a.erase("description");
  b.erase("description");
  EXPECT_EQ(a, b);
  EXPECT_EQ(copy.uuid(), "u2");
}

TEST(LabelWidgetTypeFieldTest, AssignedOnce) {
  LabelEditorController editor;
  TestTextElement element(&editor, "u1");
  // The kind is already set once the element is constructed, so even the first call from outside
  // throws.
  EXPECT_THROW(element.setLabelWidgetType(LabelWidgetType::line), std::logic_error);
  EXPECT_EQ(element.labelWidgetType(), LabelWidgetType(LabelWidgetType::text));
}

}  // namespace

// Stored documents and the insert menu make elements by kind: every kind whose class is
// in the build comes out as that kind, with the id asked for.
TEST_F(CommonValuesTest, TheFactoryMakesEveryBuiltKindWithItsId) {
  for (const LabelWidgetType kind :
       {LabelWidgetType(LabelWidgetType::unfilledBox), LabelWidgetType(LabelWidgetType::line),
        LabelWidgetType(LabelWidgetType::text)}) {
    SCOPED_TRACE(kind.index());
    // Both checks are fatal because the lines after them dereference the created element.
    ASSERT_TRUE(ElementFactory::hasClass(kind));
    const auto made = ElementFactory::create(kind, &editor, QStringLiteral("id-%1").arg(kind.index()));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->labelWidgetType(), kind);
    EXPECT_EQ(made->uuid(), QStringLiteral("id-%1").arg(kind.index()));
  }
}
