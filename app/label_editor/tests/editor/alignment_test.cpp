// Alignment with the label and with each other, and even spacing, on real box elements
// (they accept negative sizes and any place in the design area).
#include "editor_ops_fixture.h"

#include "label_editor/elements/non_code/unfill_box.h"
#include "label_editor/utils/alignment_editor.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

namespace alignment_test {

constexpr double s = canvas_units::perMm;

class AlignmentTest : public EditorOpsTest {
 protected:
  // A box with its anchor and size in millimetres from the label's corner.
  FillBoxesController *box(const QString &uuid, double xMm, double yMm, double wMm, double hMm,
                           double rotation = 0) {
    auto element = std::make_shared<FillBoxesController>(&editor, uuid);
    editor.addLabelItem(element, element->returnCopyValues());
    element->setXPos(lx() + xMm * s);
    element->setYPos(ly() + yMm * s);
    element->setWidthValue(wMm * s);
    element->setHeightValue(hMm * s);
    element->setRotationValue(rotation);
    return element.get();
  }
  double lx() { return editor.settingsManager()->getLabelPosition().x(); }
  double ly() { return editor.settingsManager()->getLabelPosition().y(); }
  // The anchor in millimetres from the label's corner.
  double xMm(const WidgetSpecificController *e) { return (e->xPos() - lx()) / s; }
  double yMm(const WidgetSpecificController *e) { return (e->yPos() - ly()) / s; }
  void select(const QStringList &ids, WidgetSpecificController *current) {
    registry().collidingWidgets = ids;
    editor.setCurrentWidgetController(current);
  }
  AlignmentEditor &aligner() { return *editor.alignmentEditor(); }
};

// The box of an element (mm, from the label's corner) as the user sees it lie.
struct Box {
  double left, right, top, bottom;
};
Box turnedBox(double X, double Y, double W, double H, int degrees) {
  switch (degrees) {
    case 90:
      return {X - H, X, Y, Y + W};
    case 180:
      return {X - W, X, Y - H, Y};
    case 270:
      return {X, X + H, Y - W, Y};
    default:
      return {X, X + W, Y, Y + H};
  }
}
Box boxOf(const WidgetSpecificController &e) {
  return turnedBox(e.displayXPos(), e.displayYPos(), e.displayWidthMM(), e.displayHeightMM(),
                   int(e.rotation()));
}

TEST_F(AlignmentTest, OneElementAgainstTheLabel) {
  // Turned a quarter, 20 x 10 mm: the box's left edge is the anchor less the height.
  FillBoxesController *turned = box("turned", 30, 20, 20, 10, 90);
  select({}, turned);
  aligner().widgetAlignmentLeft();
  EXPECT_NEAR(turned->xPos(), lx() + 10 * s, 1e-9);
  EXPECT_NEAR(boxOf(*turned).left, 0, 1e-9);
  EXPECT_NEAR(yMm(turned), 20, 1e-9);

  // A negative height (mid-flip): y becomes Ly - h, the box's top on the label's top.
  FillBoxesController *flipped = box("flipped", 30, 40, 10, -8);
  select({}, flipped);
  aligner().widgetAlignmentTop();
  EXPECT_NEAR(flipped->yPos(), ly() + 8 * s, 1e-9);
  EXPECT_NEAR(boxOf(*flipped).top, 0, 1e-9);
}

TEST_F(AlignmentTest, TwoElementsLeftOfTheLabelMeetAtTheLargerRightEdge) {
  FillBoxesController *a = box("a", -60, 10, 10, 5);  // right edge -50 mm
  FillBoxesController *b = box("b", -40, 30, 15, 5);  // right edge -25 mm
  select({"a", "b"}, a);
  aligner().widgetAlignmentRight();
  EXPECT_NEAR(boxOf(*a).right, -25, 1e-9);
  EXPECT_NEAR(boxOf(*b).right, -25, 1e-9);
  EXPECT_NEAR(yMm(a), 10, 1e-9);
}

TEST_F(AlignmentTest, SpacingThreeKeepsTheOuterOnesAndSharesTheGap) {
  FillBoxesController *first = box("first", 0, 10, 10, 5);
  FillBoxesController *middle = box("middle", 5, 20, 4, 5);
  FillBoxesController *last = box("last", 30, 30, 10, 5);
  // Selection order differs from the order along the axis.
  select({"last", "middle", "first"}, first);
  history().clear();
  aligner().widgetAlignmentHorizontalSpaced();
  // Span 40, sum 24, gap 8: the middle starts 8 mm after the first one's right edge.
  EXPECT_NEAR(xMm(first), 0, 1e-9);
  EXPECT_NEAR(xMm(middle), 18, 1e-9);
  EXPECT_NEAR(xMm(last), 30, 1e-9);
  EXPECT_NEAR(yMm(middle), 20, 1e-9);
  EXPECT_EQ(undoTypes(), QStringList{"multiUpdate"});
}

TEST_F(AlignmentTest, SpacingOverlapsEvenlyWhenTheElementsAreWiderThanTheSpan) {
  box("a", 0, 10, 10, 5);
  FillBoxesController *b = box("b", 3, 10, 10, 5);
  box("c", 4, 10, 10, 5);
  select({"a", "b", "c"}, b);
  aligner().widgetAlignmentHorizontalSpaced();
  // Span 14, sum 30: gap -8, the middle starts 8 mm before the first one ends.
  EXPECT_NEAR(xMm(b), 2, 1e-9);
}

TEST_F(AlignmentTest, SpacingVerticallyUsesTheTurnedBoxes) {
  FillBoxesController *top = box("top", 10, 0, 10, 5);
  // Turned 270°: its box runs from Y - W to Y, so its Y is its bottom edge.
  FillBoxesController *middle = box("middle", 30, 12, 6, 4, 270);
  FillBoxesController *bottom = box("bottom", 50, 40, 10, 5);
  select({"top", "middle", "bottom"}, top);
  aligner().widgetAlignmentVerticalSpaced();
  // Span 45, sum 5 + 6 + 5: gap 14.5; the middle's box starts at 19.5.
  EXPECT_NEAR(boxOf(*middle).top, 19.5, 1e-9);
  EXPECT_NEAR(yMm(middle), 25.5, 1e-9);
  EXPECT_NEAR(yMm(bottom), 40, 1e-9);
  EXPECT_NEAR(xMm(middle), 30, 1e-9);
}

TEST_F(AlignmentTest, FewerThanThreeSelectedSpaceNothingAndRecordNothing) {
  box("a", 0, 10, 10, 5);
  FillBoxesController *b = box("b", 30, 10, 10, 5);
  select({"a", "b"}, b);
  history().clear();
  aligner().widgetAlignmentHorizontalSpaced();
  aligner().widgetAlignmentVerticalSpaced();
  EXPECT_TRUE(history().undoList().isEmpty());
  EXPECT_NEAR(xMm(b), 30, 1e-9);
}

TEST_F(AlignmentTest, EachAlignmentOfTwoIsOneStepThatOneUndoTakesBack) {
  using Operation = void (AlignmentEditor::*)();
  const std::array<std::pair<const char *, Operation>, 6> operations{{
      {"left", &AlignmentEditor::widgetAlignmentLeft},
      {"right", &AlignmentEditor::widgetAlignmentRight},
      {"top", &AlignmentEditor::widgetAlignmentTop},
      {"bottom", &AlignmentEditor::widgetAlignmentBottom},
      {"horizontal centre", &AlignmentEditor::widgetAlignmentHorizontalCenter},
      {"vertical centre", &AlignmentEditor::widgetAlignmentVerticalCenter},
  }};
  FillBoxesController *a = box("a", 5, 10, 10, 5);
  FillBoxesController *b = box("b", 30, 40, 20, 8);
  for (const auto &[name, operation] : operations) {
    select({"a", "b"}, a);
    history().clear();
    (aligner().*operation)();
    EXPECT_EQ(undoTypes(), QStringList{"multiUpdate"}) << name;
    history().undo();
    registry().collidingWidgets = {"a", "b"};
    EXPECT_NEAR(xMm(registry().element("a")), 5, 1e-9) << name;
    EXPECT_NEAR(yMm(registry().element("a")), 10, 1e-9) << name;
    EXPECT_NEAR(xMm(registry().element("b")), 30, 1e-9) << name;
    EXPECT_NEAR(yMm(registry().element("b")), 40, 1e-9) << name;
  }
  (void)b;
}

TEST_F(AlignmentTest, NothingSelectedAndNoCurrentElementDoesAndRecordsNothing) {
  FillBoxesController *a = box("a", 5, 10, 10, 5);
  select({}, nullptr);
  history().clear();
  aligner().widgetAlignmentLeft();
  aligner().widgetAlignmentHorizontalCenter();
  EXPECT_TRUE(history().undoList().isEmpty());
  EXPECT_NEAR(xMm(a), 5, 1e-9);
}

TEST_F(AlignmentTest, AnEdgeAlignmentOfOneCarriesTheOtherSelectedAlong) {
  // The selection holds one element that is not the current one.
  FillBoxesController *current = box("current", 20, 10, 10, 5);
  FillBoxesController *other = box("other", 40, 30, 10, 5);
  select({"other"}, current);
  aligner().widgetAlignmentLeft();
  EXPECT_NEAR(xMm(current), 0, 1e-9);
  EXPECT_NEAR(xMm(other), 20, 1e-9);
  // A centre alignment moves the current one alone.
  aligner().widgetAlignmentHorizontalCenter();
  EXPECT_NEAR(xMm(current), 52 - 5, 1e-9);
  EXPECT_NEAR(xMm(other), 20, 1e-9);
}

TEST_F(AlignmentTest, ALockedElementStaysButItsBoxDecidesTheTarget) {
  FillBoxesController *locked = box("locked", 3, 10, 10, 5);
  FillBoxesController *free = box("free", 30, 20, 10, 5);
  locked->updateIsLocked(true, false);
  select({"free", "locked"}, free);
  aligner().widgetAlignmentLeft();
  EXPECT_NEAR(xMm(locked), 3, 1e-9);
  EXPECT_NEAR(xMm(free), 3, 1e-9);
  // The step holds both, so an undo puts the free one back.
  history().undo();
  EXPECT_NEAR(xMm(registry().element("free")), 30, 1e-9);
}

TEST_F(AlignmentTest, SpacingPlacesTheNextElementAfterALockedOneWhereItStayed) {
  FillBoxesController *a = box("a", 0, 10, 10, 5);
  FillBoxesController *b = box("b", 12, 10, 6, 5);
  FillBoxesController *c = box("c", 20, 10, 4, 5);
  FillBoxesController *d = box("d", 50, 10, 10, 5);
  b->updateIsLocked(true, false);
  select({"a", "b", "c", "d"}, a);
  aligner().widgetAlignmentHorizontalSpaced();
  // Span 60, sum 30: gap 10. b would start at 20 but is locked at 12..18, so c starts
  // at 28.
  EXPECT_NEAR(xMm(b), 12, 1e-9);
  EXPECT_NEAR(xMm(c), 28, 1e-9);
  EXPECT_NEAR(xMm(d), 50, 1e-9);
}

// Every operation, turn and sign of the moved axis's size, alone against the label and
// with a second element. The expected place comes from the boxes: the aligned edge (or
// centre) of the element's box lies on the target. A negative size on the moved axis is
// measured on the unturned box; a lone element centred on the label uses the turned
// box of its raw, signed values.
enum class Op { left, right, top, bottom, hCentre, vCentre };
struct AlignCase {
  Op op;
  int degrees;
  bool negative;
  bool multi;
};

void PrintTo(const AlignCase &c, std::ostream *os) {
  *os << "op " << int(c.op) << ", " << c.degrees << " degrees" << (c.negative ? ", negative" : "")
      << (c.multi ? ", several" : "");
}

std::string caseName(const AlignCase &c) {
  static const char *names[] = {"left", "right", "top", "bottom", "hCentre", "vCentre"};
  return std::string(names[int(c.op)]) + " " + std::to_string(c.degrees) + (c.negative ? " negative" : "") +
         (c.multi ? " with another" : " on the label");
}

bool horizontalOp(Op op) {
  return op == Op::left || op == Op::right || op == Op::hCentre;
}
double measure(Op op, const Box &b) {
  switch (op) {
    case Op::left:
      return b.left;
    case Op::right:
      return b.right;
    case Op::top:
      return b.top;
    case Op::bottom:
      return b.bottom;
    case Op::hCentre:
      return (b.left + b.right) / 2;
    case Op::vCentre:
      return (b.top + b.bottom) / 2;
  }
  return 0;
}

class AlignmentTableTest : public AlignmentTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(AlignmentTableTest, TheAlignedEdgeLiesOnTheTarget) {
  const AlignCase c = GetParam();
  const double wSign = horizontalOp(c.op) && c.negative ? -1 : 1;
  const double hSign = !horizontalOp(c.op) && c.negative ? -1 : 1;
  FillBoxesController *e = box("e", 40, 35, 12 * wSign, 7 * hSign, c.degrees);
  FillBoxesController *other = c.multi ? box("other", 25, 20, 16, 9) : nullptr;

  // The target, from the boxes before the move.
  const LabelSettingsManager &settings = *editor.settingsManager();
  double target = 0;
  if (c.multi) {
    const Box a = boxOf(*e);
    const Box b = boxOf(*other);
    const Box all{std::min(a.left, b.left), std::max(a.right, b.right), std::min(a.top, b.top),
                  std::max(a.bottom, b.bottom)};
    target = measure(c.op, all);
    select({"e", "other"}, e);
  } else {
    target = measure(c.op, Box{0, settings.labelWidth, 0, settings.labelHeight});
    select({}, e);
  }

  switch (c.op) {
    case Op::left:
      aligner().widgetAlignmentLeft();
      break;
    case Op::right:
      aligner().widgetAlignmentRight();
      break;
    case Op::top:
      aligner().widgetAlignmentTop();
      break;
    case Op::bottom:
      aligner().widgetAlignmentBottom();
      break;
    case Op::hCentre:
      aligner().widgetAlignmentHorizontalCenter();
      break;
    case Op::vCentre:
      aligner().widgetAlignmentVerticalCenter();
      break;
  }

  const bool centre = c.op == Op::hCentre || c.op == Op::vCentre;
  Box after{};
  if (!c.multi && centre)
    after = turnedBox(xMm(e), yMm(e), e->width() / s, e->height() / s, c.degrees);
  else if (c.negative)
    after = turnedBox(e->displayXPos(), e->displayYPos(), e->displayWidthMM(), e->displayHeightMM(), 0);
  else
    after = boxOf(*e);
  EXPECT_NEAR(measure(c.op, after), target, 1e-9) << caseName(c);
  // The other coordinate keeps its value.
  if (horizontalOp(c.op))
    EXPECT_NEAR(yMm(e), 35, 1e-9) << caseName(c);
  else
    EXPECT_NEAR(xMm(e), 40, 1e-9) << caseName(c);
}

std::vector<AlignCase> allAlignCases() {
  std::vector<AlignCase> cases;
  for (Op op : {Op::left, Op::right, Op::top, Op::bottom, Op::hCentre, Op::vCentre})
    for (int degrees : {0, 90, 180, 270})
      for (bool negative : {false, true})
        for (bool multi : {false, true})
          cases.push_back({op, degrees, negative, multi});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryOperationTurnAndSign, AlignmentTableTest, ::testing::ValuesIn(allAlignCases()),
                         [](const ::testing::TestParamInfo<AlignCase> &info) {
                           std::string name = caseName(info.param);
                           for (char &ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch)))
                               ch = '_';
                           return name;
                         });

TEST_F(AlignmentTest, AnOddTurnMovesNothingAtTheEdgesAndCentresLikeAnUnturnedOne) {
  FillBoxesController *e = box("e", 40, 35, 12, 7, 45);
  select({}, e);
  aligner().widgetAlignmentLeft();
  aligner().widgetAlignmentBottom();
  EXPECT_NEAR(xMm(e), 40, 1e-9);
  EXPECT_NEAR(yMm(e), 35, 1e-9);
  aligner().widgetAlignmentHorizontalCenter();
  EXPECT_NEAR(xMm(e), 52 - 6, 1e-9);
}

}  // namespace alignment_test
