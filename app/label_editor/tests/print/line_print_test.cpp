// The line element: a start point and a vector, its bounds, its panel values, its
// stored keys, its print picture and its hit test.
#include "support/editor_fixture.h"
#include "support/print_support.h"

#include "label_editor/elements/non_code/line_widget.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kLineK = canvas_units::perMm;

class LinePrint : public EditorFixture {
 protected:
  LinePrint() {
    // The editor is given the address of the member, so a test switches resolution just by setting
    // profile.index before it prints.
    editor.setPrinterProfile(&profile);
    LabelSettingsManager *settings = editor.settingsManager();
    // With margin and offsets at zero, the expected dot positions follow from the line's own
    // millimetres alone.
    settings->paperLeftMargin = 0;
    settings->offsetLeft = 0;
    settings->offsetTop = 0;
  }
  // A line from (x0, y0) to (x1, y1) mm of the label, thickness in mm.
  LineWidgetController *addLine(double x0, double y0, double x1, double y1, double thickness) {
    // The running count gives each line its own id, so several can live in one editor.
    auto line = std::make_shared<LineWidgetController>(&editor, QStringLiteral("line%1").arg(++count));
    editor.addLabelItem(line, line->returnCopyValues());
    // Element positions are canvas coordinates, so the label's own position is added to the start
    // point. The vector to the end needs no such shift.
    const QPointF label = editor.settingsManager()->getLabelPosition();
    line->setXPos(label.x() + x0 * kLineK);
    line->setYPos(label.y() + y0 * kLineK);
    // The end is stored relative to the start, so width and height are signed: a line running left
    // or up has negative values.
    line->setWidthValue((x1 - x0) * kLineK);
    line->setHeightValue((y1 - y0) * kLineK);
    line->updateBorder(thickness * kLineK, false);
    // The pointer does not own the line; it is good only as long as the editor holds the item.
    return line.get();
  }
  QByteArray command(LineWidgetController *line) { return finishOnClock(clock, line->generateCommand()); }

  // Index 0 prints at 203 dpi and index 1 at 300, as the cases below name them.
  FixedPrinterProfile profile{0};
  int count = 0;
};

TEST_F(LinePrint, NewLineIsHorizontalAndHalfAMillimetreThick) {
  LineWidgetController line(&editor, QStringLiteral("fresh"));
  // The width is in canvas units and the text in millimetres, so 200.0025 reads as 28.11. A height
  // of 0 means the vector is level; the thickness is the separate border value.
  EXPECT_DOUBLE_EQ(line.width(), 200.0024999843752);
  EXPECT_EQ(line.height(), 0);
  EXPECT_EQ(line.lengthTextController()->text(), "28.11");
  EXPECT_EQ(line.borderTextController()->text(), "0.5");
  EXPECT_EQ(line.lineRotationTextController()->text(), "0");
  EXPECT_EQ(line.name(), "Line");
  EXPECT_EQ(line.icon(), "assets/pages/lab_editor/icon_biasline.svg");
}

// Sizes round up and places drop their fraction. At 203 dpi, 20 mm are 159.8 dots, hence 160, and
// x = 10 mm is 79.9, hence 79. The picture starts half a thickness above the line: 9.75 mm is
// 77.9, hence 77. On the left edge, -0.5 mm is -3.996 dots and is cut towards zero to -3, so
// negative places are allowed.
TEST_F(LinePrint, PicturesAndPlaces) {
  const struct {
    const char *what;
    double x0, y0, x1, y1, thickness;
    int dpiIndex;
    QSize size;
    long long x, y;
  } cases[] = {
      {"horizontal 203", 10, 10, 30, 10, 0.5, 0, {160, 4}, 79, 77},
      {"horizontal 300", 10, 10, 30, 10, 0.5, 1, {237, 6}, 118, 115},
      {"vertical at the left edge", 0, 5, 0, 25, 1, 0, {8, 160}, -3, 39},
  };
  for (const auto &c : cases) {
    profile.index = c.dpiIndex;
    const std::optional<PrintedGraphic> graphic =
        findGraphic(command(addLine(c.x0, c.y0, c.x1, c.y1, c.thickness)));
    ASSERT_TRUE(graphic) << c.what;
    EXPECT_EQ(graphic->image().size(), c.size) << c.what;
    EXPECT_EQ(graphic->x, c.x) << c.what;
    EXPECT_EQ(graphic->y, c.y) << c.what;
    EXPECT_EQ(graphic->name, "G0000000") << c.what;
  }
}

TEST_F(LinePrint, ThinLinePrintsOneDot) {
  profile.index = 1;
  // 0.05 mm at 300 dpi is only 0.6 of a dot, yet the line must not vanish.
  const std::optional<PrintedGraphic> graphic = findGraphic(command(addLine(10, 10, 30, 10, 0.05)));
  ASSERT_TRUE(graphic);
  const QImage image = graphic->image();
  // Makes sure column 100, where the black rows are counted, lies inside the picture.
  ASSERT_EQ(image.width(), 237);
  int blackRows = 0;
  for (int y = 0; y < image.height(); ++y)
    blackRows += qGray(image.pixel(100, y)) < 128 ? 1 : 0;
  EXPECT_EQ(blackRows, 1) << image.height();
}

TEST_F(LinePrint, SecondColumnShiftsOnlyX) {
  LineWidgetController *line = addLine(10, 10, 30, 10, 0.5);
  line->setPrintColumnIndex(1);
  line->setPrintElementIndex(4);
  const std::optional<PrintedGraphic> graphic = findGraphic(command(line));
  ASSERT_TRUE(graphic);
  // One column further is 107 mm, label width plus gap: 117 mm * 203 / 25.4 = 935.1, cut to 935.
  // The row stays at 77, and the name carries column 01 and element 004.
  EXPECT_EQ(graphic->x, static_cast<long long>((10 + 107) * 203 / 25.4));
  EXPECT_EQ(graphic->y, 77);
  EXPECT_EQ(graphic->name, "G0100400");
}

TEST_F(LinePrint, ZeroLengthPrintsNothing) {
  // The thickness alone does not make a dot: a vector of zero length yields no command at all.
  EXPECT_EQ(command(addLine(10, 10, 10, 10, 0.5)), QByteArray());
}

TEST_F(LinePrint, RotationAndLengthKeepTheStartPoint) {
  // Dividing by the scale makes the vector exactly 100 canvas units long, whatever the scale is.
  LineWidgetController *line = addLine(10, 10, 10 + 100 / kLineK, 10, 0.5);
  const double x = line->xPos();
  line->updateLineRotation(270);
  // The cosine of 270 degrees is not quite zero in doubles, so a tiny negative width remains. Code
  // that asks whether a line is vertical cannot compare the width with 0.
  EXPECT_NEAR(line->width(), -1.8e-14, 1e-15);
  EXPECT_DOUBLE_EQ(line->height(), -100);
  // The angle shown is worked out from the vector, so it lies between -180 and 180 and 270 reads
  // as -90.
  EXPECT_EQ(line->lineRotationTextController()->text(), "-90");
  line->updateLineRotation(180);
  EXPECT_EQ(line->lineRotationTextController()->text(), "180");
  EXPECT_EQ(line->xPos(), x);

  line->setWidthValue(30);
  line->setHeightValue(-40);
  // The vector (30, -40) is 50 long, so a length of 100 doubles both parts and keeps the direction
  // and signs.
  line->updateLineLength(100);
  EXPECT_DOUBLE_EQ(line->width(), 60);
  EXPECT_DOUBLE_EQ(line->height(), -80);
  EXPECT_EQ(line->xPos(), x);

  // No direction to keep: the line stays as it is instead of taking NaN.
  line->setWidthValue(0);
  line->setHeightValue(0);
  line->updateLineLength(50);
  EXPECT_EQ(line->width(), 0);
  EXPECT_EQ(line->height(), 0);
}

TEST_F(LinePrint, BoundsTestTheStartAgainstTopLeftAndTheEndAgainstBottomRight) {
  LineWidgetController *line = addLine(10, 10, 30, 10, 0.5);
  line->setXPos(500);
  line->setYPos(60);
  // The move to y 44 is refused as a whole, and the start stays at 60.
  line->updateStartPoint(0, -16);  // start at y 44
  EXPECT_EQ(line->yPos(), 60);
  // The end may go to y 30, higher than the start was allowed, because it is held only against the
  // bottom right limits.
  line->updateEndPoint(0, -30);  // end at y 30: allowed
  EXPECT_EQ(line->height(), -30);
  // The start at 10050 is past the right edge, but only the end at 9950 is tested on that side.
  // The next case has its end at 10050 and is out.
  EXPECT_FALSE(line->outOfBounds(10050, 100, -100, 0));  // points left from beyond the right edge
  EXPECT_TRUE(line->outOfBounds(9950, 100, 100, 0));
}

TEST_F(LinePrint, StartPointMovesTheSelectionButTheEndPointDoesNot) {
  LineWidgetController *line = addLine(10, 10, 30, 10, 0.5);
  TestTextElement *a = addText(QStringLiteral("a"));
  TestTextElement *b = addText(QStringLiteral("b"));
  // The selection holds the line itself as well as the two texts, so a drag of the start carries
  // all three.
  editor.widgetManager()->collidingWidgets = {line->uuid(), a->uuid(), b->uuid()};
  line->updateStartPoint(10, 0);
  EXPECT_EQ(a->xPos(), 1010);
  EXPECT_EQ(b->xPos(), 1010);
  line->updateEndPoint(10, 0);
  // Still 1010 rather than 1020: moving the end changes only the line's vector.
  EXPECT_EQ(a->xPos(), 1010);
}

TEST_F(LinePrint, StoredKeysAreWrittenButTheStartPointIsRestoredFromMillimetres) {
  LineWidgetController *line = addLine(10, 10, 30, 10, 0.5);
  const nlohmann::ordered_json stored = line->returnCopyValues()["values"];
  EXPECT_NEAR(stored["length"].get<double>(), 20, 1e-9);
  EXPECT_NEAR(stored["displayX1Pos"].get<double>(), 30, 1e-9);
  EXPECT_NEAR(stored["displayY1Pos"].get<double>(), 10, 1e-9);
  EXPECT_DOUBLE_EQ(stored["lineRotation"].get<double>(), 0);

  nlohmann::ordered_json values = stored;
  values["displayXPos"] = 5;
  values["displayYPos"] = 7;
  // The width is taken in canvas units, whereas the two display positions above are millimetres.
  values["width"] = -50.0;
  values["lineRotation"] = 45.0;
  line->updateAllValues(values);
  EXPECT_NEAR(line->displayXPos(), 5, 1e-9);
  EXPECT_NEAR(line->displayYPos(), 7, 1e-9);
  EXPECT_EQ(line->width(), -50);
  // The stored angle of 45 and the old length are not applied, otherwise the height would no
  // longer be 0. The vector comes from width and height alone.
  EXPECT_EQ(line->height(), 0);
}

// The cases fit a reach of half the thickness plus 2 units: 4 for a thickness of 4. The ends are
// round, so (103, 2) is sqrt(9 + 4) = 3.6 from the end point and hits.
TEST(LinePainterTest, HitBandAroundTheSegment) {
  const LinePainter segment{QPointF(0, 0), QPointF(100, 0), 4};
  const struct {
    QPointF p;
    bool hit;
  } cases[] = {
      {{50, 3.9}, true}, {{50, 4.1}, false}, {{-3.9, 0}, true}, {{-4.1, 0}, false}, {{103, 2}, true}};
  for (const auto &c : cases)
    EXPECT_EQ(segment.hitTest(c.p), c.hit) << c.p.x() << "," << c.p.y();
  // A segment without length has no direction to project on, so the distance to its single point
  // counts, with a reach of 1 + 2 = 3.
  const LinePainter dot{QPointF(10, 10), QPointF(10, 10), 2};
  EXPECT_TRUE(dot.hitTest(QPointF(12.9, 10)));
  EXPECT_FALSE(dot.hitTest(QPointF(13.1, 10)));
}

}  // namespace
