// The table's printer lines: bars when not turned, segments between turned points.
#include "tables/sheet_fixture.h"

#include <QRect>
#include <QtMath>

#include <algorithm>

#include <gtest/gtest.h>

namespace sheet_command_test {

QByteArray sheetLines(std::initializer_list<const char *> lines) {
  QByteArray out;
  for (const char *line : lines)
    out += QByteArray(line) + "\r\n";
  return out;
}

class SheetCommand : public SheetFixture {};

// 2 x 2, 40 x 20 mm at (10, 5) mm, the default line width.
TEST_F(SheetCommand, TheWorkedExamples) {
  const struct {
    const char *what;
    int dpiIndex;
    nlohmann::ordered_json values;
    double rotation;
    QByteArray lines;
  } cases[] = {
      {"plain, 203 dpi",
       0,
       {},
       0,
       sheetLines({"LO78,38,4,164", "LO398,38,4,164", "LO80,38,320,4", "LO80,198,320,4", "LO238,40,4,160",
                   "LO80,118,320,4"})},
      {"top row merged",
       0,
       {{"merges", {{0, 0, 1, 2}}}},
       0,
       sheetLines({"LO78,38,4,164", "LO398,38,4,164", "LO80,38,320,4", "LO80,198,320,4", "LO238,120,4,80",
                   "LO80,118,320,4"})},
      {"turned 90",
       0,
       {},
       90,
       sheetLines({"LS82,40,4,-82,40", "LS82,360,4,-82,360", "LS80,40,4,80,360", "LS-80,40,4,-80,360",
                   "LS80,200,4,-80,200", "LS0,40,4,0,360"})},
      {"column shares a quarter and three, 300 dpi",
       1,
       {{"columnFractions", {0.25, 0.75}}},
       0,
       sheetLines({"LO115,56,6,242", "LO587,56,6,242", "LO118,56,472,6", "LO118,292,472,6", "LO233,59,6,236",
                   "LO118,174,472,6"})},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    profile.index = c.dpiIndex;
    SheetWidgetController *sheet = addSheet(2, 2, 10, 5, 40, 20, c.values);
    sheet->setRotationValue(c.rotation);
    EXPECT_EQ(command(sheet), c.lines);
    EXPECT_EQ(editor.tphDpiIndex(), c.dpiIndex);
  }
}

TEST_F(SheetCommand, FrameOnlyTablesAndThinLines) {
  const QByteArray frame = sheetLines({"LO78,38,4,164", "LO398,38,4,164", "LO80,38,320,4", "LO80,198,320,4"});
  EXPECT_EQ(command(addSheet(1, 1)), frame);
  EXPECT_EQ(command(addSheet(2, 2, 10, 5, 40, 20, {{"merges", {{0, 0, 2, 2}}}})), frame);
  EXPECT_EQ(command(addSheet(3, 4, 10, 5, 40, 20, {{"merges", {{0, 0, 3, 4}}}})), frame);
  // Half a dot is 0.0625 mm, 0.445 canvas units at 203 dpi: below it the line is 1 dot
  // and centred with no offset.
  SheetWidgetController *thin = addSheet(1, 1);
  thin->updateBorder(0.4, false);
  EXPECT_EQ(command(thin),
            sheetLines({"LO80,40,1,161", "LO400,40,1,161", "LO80,40,320,1", "LO80,200,320,1"}));
  // The line widths of the three resolutions.
  const int thickness[] = {4, 6, 12};
  for (int index = 0; index < 3; ++index) {
    profile.index = index;
    EXPECT_TRUE(command(addSheet(1, 1)).startsWith(QByteArray("LO")));
    const QList<QByteArray> fields = command(addSheet(1, 1)).split('\r').front().split(',');
    EXPECT_EQ(fields[2].toInt(), thickness[index]) << index;
  }
}

// The frame's four corners are square on the label, as on the canvas: every dot of the
// frame's outline is under one of the bars printed.
TEST_F(SheetCommand, TheFramesCornersMeetSquare) {
  const struct {
    const char *what;
    int dpiIndex;
    double border;  // 0: the default line
    nlohmann::ordered_json values;
  } cases[] = {
      {"default line, 203 dpi", 0, 0, {}},
      {"thin line", 0, 0.4, {}},
      {"300 dpi, merged", 1, 0, {{"merges", {{0, 0, 2, 2}}}}},
      {"600 dpi, mirrored", 2, 0, {{"scaleX", -1}}},
      {"odd line of 5 dots", 0, 0.625 * canvas_units::perMm, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    profile.index = c.dpiIndex;
    SheetWidgetController *sheet = addSheet(2, 2, 10, 5, 40, 20, c.values);
    if (c.border > 0)
      sheet->updateBorder(c.border, false);
    QList<QRect> bars;
    for (const QByteArray &line : command(sheet).split('\n')) {
      if (!line.startsWith("LO"))
        continue;
      const QList<QByteArray> f = line.mid(2).trimmed().split(',');
      ASSERT_EQ(f.size(), 4) << line.toStdString();
      bars << QRect(f[0].toInt(), f[1].toInt(), f[2].toInt(), f[3].toInt());
    }
    ASSERT_GE(bars.size(), 4);
    QRect frame;
    for (const QRect &bar : bars)
      frame = frame.united(bar);
    const int t = bars.front().width();
    const auto covered = [&](QPoint dot) {
      return std::any_of(bars.cbegin(), bars.cend(), [&](const QRect &bar) { return bar.contains(dot); });
    };
    // The t x t square of each corner of the frame's outline.
    for (const QPoint corner :
         {frame.topLeft(), frame.topRight() - QPoint(t - 1, 0), frame.bottomLeft() - QPoint(0, t - 1),
          frame.bottomRight() - QPoint(t - 1, t - 1)}) {
      for (int dx = 0; dx < t; ++dx)
        for (int dy = 0; dy < t; ++dy)
          EXPECT_TRUE(covered(corner + QPoint(dx, dy)))
              << "dot " << (corner.x() + dx) << "," << (corner.y() + dy);
    }
  }
}

TEST_F(SheetCommand, AnyRotationButExactlyZeroUsesSegments) {
  for (const double rotation : {0.5, -0.5, 180.0, 270.0, 360.0}) {
    SheetWidgetController *sheet = addSheet();
    sheet->setRotationValue(rotation);
    const QByteArray lines = command(sheet);
    EXPECT_TRUE(lines.startsWith("LS")) << rotation;
    EXPECT_FALSE(lines.contains("LO")) << rotation;
    EXPECT_EQ(lines.count("\r\n"), 6) << rotation;
  }
  // 180: the table turns about its top-left corner.
  SheetWidgetController *half = addSheet(1, 1, 50, 30, 40, 20);
  half->setRotationValue(180);
  EXPECT_EQ(command(half),
            sheetLines({"LS400,242,4,400,78", "LS80,242,4,80,78", "LS400,240,4,80,240", "LS400,80,4,80,80"}));
}

// A negative width (or height) is drawn mirrored about the table's x (y): the printer
// lines lay the columns (rows) out as the canvas shows them.
TEST_F(SheetCommand, MirroredTablesPrintAsDrawn) {
  // 2 x 3, 60 mm wide extending left from x = 70 mm: the first two columns of the top
  // row are merged and lie at the right end.
  SheetWidgetController *sheet = addSheet(2, 3, 70, 5, 60, 20, {{"scaleX", -1}, {"merges", {{0, 0, 1, 2}}}});
  ASSERT_LT(sheet->width(), 0);
  EXPECT_EQ(command(sheet), sheetLines({"LO78,38,4,164", "LO558,38,4,164", "LO80,38,480,4", "LO80,198,480,4",
                                        "LO238,40,4,160", "LO398,120,4,80", "LO80,118,480,4"}));
  // Uneven rows of a table extending upwards from y = 25 mm: the first row, a quarter
  // of the height, is the lowest.
  SheetWidgetController *up =
      addSheet(2, 1, 10, 25, 40, 20, {{"scaleY", -1}, {"rowFractions", {0.25, 0.75}}});
  EXPECT_EQ(command(up), sheetLines({"LO78,38,4,164", "LO398,38,4,164", "LO80,38,320,4", "LO80,198,320,4",
                                     "LO80,158,320,4"}));
  // Turned and mirrored: the frame's ends are the corners the canvas draws, origin +
  // the scaled-then-turned corner.
  SheetWidgetController *turned = addSheet(1, 1, 50, 20, 40, 20, {{"scaleX", -1}});
  turned->setRotationValue(30);
  const double a = qDegreesToRadians(30.0);
  const auto corner = [&](double qx, double qy) {
    const double sx = -1, sy = 1;
    const double x = 50 + sx * qx * std::cos(a) - sy * qy * std::sin(a);
    const double y = 20 + sx * qx * std::sin(a) + sy * qy * std::cos(a);
    return QByteArray::number(qRound(x * 203 / 25.4)) + ',' + QByteArray::number(qRound(y * 203 / 25.4));
  };
  const QList<QByteArray> lines = command(turned).split('\n');
  const double half = 2 * 25.4 / 203;  // the frame's side lines run on by half a line
  EXPECT_EQ(lines[0], "LS" + corner(0, -half) + ",4," + corner(0, 20 + half) + "\r");
  EXPECT_EQ(lines[1], "LS" + corner(40, -half) + ",4," + corner(40, 20 + half) + "\r");
}

TEST_F(SheetCommand, TheLabelColumnAndOffsetsMoveTheAnchor) {
  LabelSettingsManager *settings = editor.settingsManager();
  settings->offsetLeft = 1;
  settings->offsetTop = 2;
  settings->paperLeftMargin = 3;
  SheetWidgetController *sheet = addSheet(1, 1, 10, 5, 40, 20);
  sheet->setPrintColumnIndex(1);
  const double x0 = 10 + 1 + 3 + settings->labelWidth + settings->colsGaps;
  const QList<QByteArray> first = command(sheet).split('\r').front().split(',');
  EXPECT_EQ(first[0], "LO" + QByteArray::number(qRound(x0 * 203 / 25.4) - 2));
  // The frame's side line starts half a line (2 dots) above the table.
  EXPECT_EQ(first[1], QByteArray::number(qRound(7 * 203 / 25.4) - 2));
}

TEST_F(SheetCommand, ATableBeyondAnyLabelStopsThePrint) {
  SheetWidgetController *sheet = addSheet(1, 1);
  sheet->setWidthValue(1e300);
  EXPECT_THROW(command(sheet), ElementPrintError);
}

}  // namespace sheet_command_test
