// The box of a linear barcode follows its symbol: module size, resolution, drags,
// the label's edges and the text's room.
#include "label_editor/models/data_link/const_data_link_information.h"
#include "support/linear_barcode_fixture.h"

#include <QSignalSpy>

#include <nlohmann/json.hpp>

#include <cmath>

namespace linear_sizing_test {

using Json = nlohmann::ordered_json;

class LinearSizingTest : public LinearBarcodeFixture {
 protected:
  // Canvas units of n modules at one dot per module.
  static double modulesWide(double modules, int dpi) { return modules * 25.4 / dpi * canvas_units::perMm; }

  // Sets the element's constant data and tells it the data changed.
  static void setData(Barcode1DController *element, const QString &data) {
    auto link = std::dynamic_pointer_cast<ConstDataLinkInformation>(element->dataLinkers().front());
    ASSERT_TRUE(link);
    link->updateConstData(data);
    element->updateData(false);
  }
};

// A new Code 128 of "12345678" is 79 modules at 3 dots each, at 300 dpi.
TEST_F(LinearSizingTest, ANewCode128IsItsModulesAtThreeDots) {
  auto *element = add(LabelWidgetType::code128, "c1");
  ASSERT_TRUE(element->cachedVector());
  ASSERT_EQ(element->leastOffset().size(), 2u);
  EXPECT_NEAR(element->leastOffset()[0], 47.59, 0.005);
  EXPECT_DOUBLE_EQ(element->leastOffset()[1], 0.0);
  EXPECT_DOUBLE_EQ(element->leastOffset()[0], modulesWide(79, 300));
  EXPECT_NEAR(element->width(), 142.77, 0.01);
  EXPECT_DOUBLE_EQ(element->minAllowedWidth(), element->leastOffset()[0]);
  EXPECT_DOUBLE_EQ(element->imageScale(), 300 / (25.4 * canvas_units::perMm));
  EXPECT_GT(element->hrtTextWidth(), 0);
  EXPECT_LT(element->hrtTextWidth(), element->width());
}

// Another resolution re-derives the width; imageScale keeps its value.
TEST_F(LinearSizingTest, AResolutionChangeRederivesTheWidthOnly) {
  auto *element = add(LabelWidgetType::code128, "c1");
  const double scale = element->imageScale();
  profile.index = 0;
  element->updateXDimension(3, false);
  EXPECT_DOUBLE_EQ(element->leastOffset()[0], modulesWide(79, 203));
  EXPECT_DOUBLE_EQ(element->width(), modulesWide(79 * 3, 203));
  EXPECT_DOUBLE_EQ(element->imageScale(), scale);
  profile.index = 2;
  element->updateXDimension(3, false);
  EXPECT_DOUBLE_EQ(element->leastOffset()[0], modulesWide(79, 600));
  EXPECT_DOUBLE_EQ(element->width(), element->componentWidthForXDim(3));
  EXPECT_DOUBLE_EQ(element->imageScale(), scale);
  EXPECT_EQ(element->returnCopyValues()["values"]["imageScale"], scale);
}

// Dragging the right edge picks the nearest whole module size in 1..30 and snaps the
// box to the symbol's width at it.
TEST_F(LinearSizingTest, ARightEdgeDragRoundsToAWholeModuleSize) {
  auto *element = add(LabelWidgetType::code128, "c1");
  element->updatePosition(1000, 1000, false);
  const double unit = element->leastOffset()[0];
  struct DragCase {
    double dw;
    int xDimension;
  };
  // From 3 modules: +0.63 unit rounds to 4, +0.5 rounds away from zero, a large
  // shrink stops at 1, a large stretch at 30.
  const DragCase cases[] = {{0.63 * unit, 4}, {0.5 * unit, 5},  {-0.49 * unit, 5},
                            {-100 * unit, 1}, {100 * unit, 30}, {0, 30}};
  for (const DragCase &c : cases) {
    element->addToDimensions(c.dw, 0);
    EXPECT_EQ(element->xDimension(), c.xDimension) << c.dw;
    EXPECT_DOUBLE_EQ(element->width(), std::max(unit * c.xDimension, element->hrtTextWidth()));
    EXPECT_EQ(element->xDimensionController()->text(), QString::number(c.xDimension));
  }
  // A drag below the text's room is refused outright.
  const double height = element->height();
  element->addToDimensions(-unit * 10, -(height - 20));
  EXPECT_DOUBLE_EQ(element->height(), height);
  EXPECT_EQ(element->xDimension(), 30);
}

// A module size whose box would leave the label is refused with a notification.
TEST_F(LinearSizingTest, UpdateXDimensionOffTheLabelIsRefused) {
  auto *element = add(LabelWidgetType::code128, "c1");
  const double unit = element->leastOffset()[0];
  element->updatePosition(element->getDesignAreaWidth() - unit * 5, 1000, false);
  const auto undoBefore = editor.undoRedoController()->undoList().size();
  QSignalSpy changed(element, &WidgetSpecificController::changed);
  element->updateXDimension(6);
  EXPECT_EQ(element->xDimension(), 3);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(editor.undoRedoController()->undoList().size(), undoBefore);
  element->updateXDimension(4);
  EXPECT_EQ(element->xDimension(), 4);
  EXPECT_DOUBLE_EQ(element->width(), unit * 4);
  EXPECT_EQ(editor.undoRedoController()->undoList().size(), undoBefore + 1);
}

// A symbol that grows past the label's right edge moves left until it fits; with
// expandFromCenter on it grows about its centre.
TEST_F(LinearSizingTest, GrowingSymbolsRetreatLeftOrKeepTheirCentre) {
  auto *element = add(LabelWidgetType::code128, "c1");
  const double area = element->getDesignAreaWidth();
  element->updatePosition(area - element->width() - 1, 1000, false);
  setData(element, "12345678ABCDEFGH");
  const double grown = element->componentWidthForXDim(3);
  EXPECT_GT(grown, 142.78);
  EXPECT_DOUBLE_EQ(element->width(), grown);
  EXPECT_DOUBLE_EQ(element->xPos(), area - grown);

  auto *left = add(LabelWidgetType::code128, "c2");
  left->updatePosition(1000, 1200, false);
  setData(left, "12345678ABCDEFGH");
  EXPECT_DOUBLE_EQ(left->xPos(), 1000);

  auto *centred = add(LabelWidgetType::code128, "c3");
  centred->updatePosition(1000, 1400, false);
  centred->setExpandFromCenter(true);
  const double centre = centred->xPos() + centred->width() / 2;
  setData(centred, "12345678ABCDEFGH");
  EXPECT_DOUBLE_EQ(centred->width(), grown);
  EXPECT_NEAR(centred->xPos() + centred->width() / 2, centre, 1e-9);
  EXPECT_FALSE(centred->keepCenterOnRegenerate());
}

// The text's room: 2.5 without text, font size x 1.4 + the positive offset + 10 with it.
TEST_F(LinearSizingTest, MinimumHeightAndTheTextOffset) {
  auto *element = add(LabelWidgetType::code128, "c1");
  EXPECT_DOUBLE_EQ(element->minAllowedHeight(), 32.4);
  element->updateShowHumanReadableText(false);
  EXPECT_DOUBLE_EQ(element->minAllowedHeight(), 2.5);
  element->updateShowHumanReadableText(true);

  struct OffsetCase {
    double offset;
    double grows;
  };
  // From 0: a negative offset leaves the height, -3 to 4 adds 4, 4 to 2 takes 2,
  // 2 to 5 adds 3.
  const OffsetCase cases[] = {{-3, 0}, {4, 4}, {2, -2}, {5, 3}};
  for (const OffsetCase &c : cases) {
    const double height = element->height();
    element->updateHrtVerticalOffset(c.offset);
    EXPECT_DOUBLE_EQ(element->height(), height + c.grows) << c.offset;
  }
  EXPECT_DOUBLE_EQ(element->minAllowedHeight(), 16 * 1.4 + 5 + 10);
  EXPECT_EQ(element->hrtVerticalOffsetMmText(), QString::number(5 / canvas_units::perMm, 'f', 1));
  EXPECT_EQ(element->hrtVerticalOffsetController()->text(), "0.7");

  // Without text the offset changes no height.
  element->updateShowHumanReadableText(false);
  const double height = element->height();
  element->updateHrtVerticalOffset(9);
  EXPECT_DOUBLE_EQ(element->height(), height);

  // A size below the room is refused; the fields show the model's values again.
  element->updateShowHumanReadableText(true);
  element->updateDimensions(element->width(), 20);
  EXPECT_DOUBLE_EQ(element->height(), height);
}

// The EAN/UPC family lays its digits out under the bars, so the text never widens it.
TEST_F(LinearSizingTest, SegmentedTextTakesNoWidth) {
  for (const LabelWidgetType kind :
       {LabelWidgetType(LabelWidgetType::ean8), LabelWidgetType(LabelWidgetType::ean13),
        LabelWidgetType(LabelWidgetType::upca), LabelWidgetType(LabelWidgetType::upce),
        LabelWidgetType(LabelWidgetType::isbn)}) {
    SCOPED_TRACE(kind.widgetType().toStdString());
    auto *element = add(kind, kind.widgetType());
    EXPECT_TRUE(element->usesSegmentedHrt());
    EXPECT_DOUBLE_EQ(element->hrtTextWidth(), 0);
    element->updateXDimension(1);
    EXPECT_DOUBLE_EQ(element->width(), element->leastOffset()[0]);
  }
  // A hidden text takes no width either: a one-dot Code 128 is then narrower than
  // its digits.
  auto *code128 = add(LabelWidgetType::code128, "c1");
  code128->updateXDimension(1);
  ASSERT_GT(code128->hrtTextWidth(), code128->leastOffset()[0]);
  EXPECT_DOUBLE_EQ(code128->width(), code128->hrtTextWidth());
  code128->updateShowHumanReadableText(false);
  EXPECT_DOUBLE_EQ(code128->hrtTextWidth(), 0);
  EXPECT_DOUBLE_EQ(code128->width(), code128->leastOffset()[0]);
}

// The box holds the whole vector zint draws, quiet zones and boxes included, at whole
// dots per module: every module prints exactly x-dimension dots wide.
TEST_F(LinearSizingTest, EveryModuleIsWholeDotsWide) {
  struct ModuleCase {
    LabelWidgetType kind;
    int symbolWidth;  // the result's width, without what zint draws around it
  };
  const ModuleCase cases[] = {{LabelWidgetType::ean13, 95}, {LabelWidgetType::itf14, 135},
                              {LabelWidgetType::upca, 95},  {LabelWidgetType::upce, 51},
                              {LabelWidgetType::isbn, 95},  {LabelWidgetType::code128, 79}};
  for (const ModuleCase &c : cases) {
    SCOPED_TRACE(c.kind.widgetType().toStdString());
    auto *element = add(c.kind, c.kind.widgetType());
    const auto &vector = element->cachedVector();
    ASSERT_TRUE(vector);
    double module = vector->width;
    for (const auto &rect : vector->rectangles)
      module = std::min(module, rect.width);
    const double modules = vector->width / module;
    EXPECT_NEAR(modules, std::round(modules), 1e-9);
    EXPECT_GE(std::lround(modules), c.symbolWidth);
    EXPECT_DOUBLE_EQ(element->leastOffset()[0], modulesWide(std::round(modules), 300));
    // Painted into the box, one module is exactly 3 dots.
    const double dotsPerModule = element->width() / modules / (25.4 / 300 * canvas_units::perMm);
    EXPECT_NEAR(dotsPerModule, 3.0, 1e-9);
  }
}

}  // namespace linear_sizing_test

namespace linear_sizing_test {

// With the width auto-fit on, a data change picks the module size nearest to the
// target width, within the fit's bounds; the same data again changes nothing.
TEST_F(LinearSizingTest, AutoFitPicksTheModuleSizeForTheTargetWidth) {
  auto *element = add(LabelWidgetType::code128, "c1");
  element->updatePosition(1000, 1000, false);
  element->updateAllValues({{"autoFitWidth", true}, {"autoFitTargetWidthMM", 20}, {"autoFitMaxXDim", 6}});
  struct FitCase {
    const char *data;
    int xDimension;
  };
  // "1234" is 57 modules: 20 mm / 57 dots at 300 dpi rounds to 4; "12" (46 modules)
  // to 5; a long text reaches the lower bound 1.
  const FitCase cases[] = {{"1234", 4}, {"12345678", 3}, {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1}, {"12", 5}};
  for (const FitCase &c : cases) {
    setData(element, c.data);
    EXPECT_EQ(element->xDimension(), c.xDimension) << c.data;
    EXPECT_DOUBLE_EQ(element->width(), element->componentWidthForXDim(c.xDimension));
  }
  // The same data again: no new fit, even after a manual module size.
  element->updateXDimension(2, false);
  setData(element, "12");
  EXPECT_EQ(element->xDimension(), 2);
  // A wide target stops at the upper bound.
  element->updateAllValues({{"autoFitTargetWidthMM", 60}});
  setData(element, "1234");
  EXPECT_EQ(element->xDimension(), 6);

  auto *off = add(LabelWidgetType::code128, "c2");
  off->updatePosition(1000, 1400, false);
  setData(off, "1234");
  EXPECT_EQ(off->xDimension(), 3);
}

// A font size that is no number in 1..500 is ignored, with no undo entry.
TEST_F(LinearSizingTest, AnUnreadableFontSizeIsIgnored) {
  auto *element = add(LabelWidgetType::code39, "c1");
  const auto undoBefore = editor.undoRedoController()->undoList().size();
  for (const char *text : {"abc", "0", "501", "", "nan"}) {
    element->updateFontSize(text);
    EXPECT_EQ(element->fontSize(), "16") << text;
  }
  EXPECT_EQ(editor.undoRedoController()->undoList().size(), undoBefore);
  element->updateFontSize("24");
  EXPECT_EQ(element->fontSize(), "24");
  EXPECT_DOUBLE_EQ(element->minAllowedHeight(), 24 * 1.4 + 10);
  EXPECT_EQ(editor.undoRedoController()->undoList().size(), undoBefore + 1);
}

}  // namespace linear_sizing_test
