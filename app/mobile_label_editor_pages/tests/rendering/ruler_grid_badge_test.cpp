// The canvas decorations: what a ruler draws for a label and a selection, the
// precision grid's spacing, and the RFID badge.

#include "link/globals.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor_pages/rendering/mobile_precision_grid_painter.h"
#include "mobile_label_editor_pages/rendering/mobile_rfid_indicator.h"
#include "mobile_label_editor_pages/rendering/mobile_ruler_painter.h"

#include <QImage>
#include <QPainter>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Ruler = MobileRulerPainter;

// A horizontal ruler 600 x 30 px with the label's 0 mm 10 px in.
Ruler ruler(double extent, double scale = 5, EditorUnit unit = EditorUnit::mm) {
  Ruler r;
  r.orientation = Ruler::Orientation::horizontal;
  r.scale = scale;
  // With the default scale a value of v mm lies at 10 + v * 5 px, so 104 mm ends at 530 px and
  // still fits on the 600 px ruler. The scale stays in pixels per millimetre when the unit is
  // inches.
  r.origin = 10;
  r.extent = extent;
  r.unit = unit;
  return r;
}
const QSizeF kRulerSize(600, 30);

// Gathers the texts of the ticks in tick order and skips ticks without one. The extent's label and
// the band's labels are separate parts of the layout, so they do not appear in this list.
QStringList labelsOf(const Ruler::Layout &layout) {
  QStringList out;
  for (const auto &tick : layout.ticks) {
    if (tick.label) {
      out << tick.label->text;
    }
  }
  return out;
}

TEST(MobileRuler, AMillimetreLabelOf104) {
  const Ruler r = ruler(104);
  const auto layout = r.layout(kRulerSize);
  // Both ends count, so 0 to 104 makes 105 ticks. The assertion also protects the direct indexing
  // below, where a tick's index serves as its place in the list.
  ASSERT_EQ(layout.ticks.size(), 105u);
  EXPECT_EQ(layout.ticks.front().index, 0);
  EXPECT_EQ(layout.ticks.back().index, 104);
  EXPECT_EQ(labelsOf(layout),
            (QStringList{"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}));
  struct Length {
    int index;
    double px;
  };
  // A multiple of ten gets 8 px, another multiple of five 6 px and the rest 4 px. The last tick,
  // 104, gets no extra length for standing at the label's end.
  for (const Length l :
       {Length{0, 8}, Length{5, 6}, Length{15, 6}, Length{10, 8}, Length{3, 4}, Length{104, 4}}) {
    EXPECT_EQ(layout.ticks[std::size_t(l.index)].length, l.px) << l.index;
    EXPECT_EQ(layout.ticks[std::size_t(l.index)].position, 10 + l.index * 5.0);
  }
  // A long tick's label stands above its end, centred on it.
  const auto &ten = layout.ticks[10];
  EXPECT_NEAR(ten.label->box.center().x(), 60, 1e-9);
  // Counted up from the ruler's bottom edge at 30: 8 px of tick and a 2 px gap put the text's
  // lower edge at 20.
  EXPECT_NEAR(ten.label->box.bottom(), 30 - 8 - 2, 1e-9);
  ASSERT_TRUE(layout.extent);
  EXPECT_EQ(layout.extent->label.text, QStringLiteral("104"));
  EXPECT_EQ(layout.extent->position, 10 + 104 * 5.0);
  EXPECT_EQ(layout.extent->background.width(), layout.extent->label.box.width() + 2);
  // The helper sets no highlight, and without one the layout carries no band.
  EXPECT_FALSE(layout.band);
}

TEST(MobileRuler, ZoomedOutTheOriginLabelGivesWayToTheExtent) {
  // 0 and 104 lie 10.4 px apart, closer than half their widths and 4 px.
  const auto layout = ruler(104, 0.1).layout(kRulerSize);
  ASSERT_FALSE(layout.ticks.empty());
  // The tick at 0 stays in the list and just its text is dropped, so the label's end value remains
  // readable at this zoom.
  EXPECT_FALSE(layout.ticks.front().label);
  ASSERT_TRUE(layout.extent);
  EXPECT_EQ(layout.extent->label.text, QStringLiteral("104"));
  // Further apart, both stay.
  EXPECT_TRUE(ruler(104, 5).layout(kRulerSize).ticks.front().label);
}

TEST(MobileRuler, InInchesTicksEveryTenthOfAnInch) {
  const auto layout = ruler(104, 5, EditorUnit::inch).layout(kRulerSize);
  // 104 mm hold 40.9 tenths of an inch. The 40 whole ones and the tick at 0 make 41.
  ASSERT_EQ(layout.ticks.size(), 41u);
  // A tenth of an inch is 2.54 mm or 12.7 px here, so tick 40 lies at 518 px, short of the label's
  // end at 530.
  EXPECT_NEAR(layout.ticks.back().position, 10 + 40 * 2.54 * 5, 1e-9);
  EXPECT_EQ(labelsOf(layout), (QStringList{"0", "1", "2", "3", "4"}));
  ASSERT_TRUE(layout.extent);
  // 104 / 25.4 is 4.0945, shown with three decimals, while the ticks carry whole inches.
  EXPECT_EQ(layout.extent->label.text, QStringLiteral("4.094"));
}

TEST(MobileRuler, ExtentsWithoutARealLength) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char *name;
    double extent;
    std::size_t ticks;
    bool extentLabel;
  };
  // Zero is a real position and keeps its tick, whereas a negative or non-finite extent gives an
  // empty layout. None of the four has an end worth labelling.
  const std::vector<Case> cases = {
      {"zero: the tick 0 alone", 0, 1, false},
      {"not a number", std::nan(""), 0, false},
      {"endless", inf, 0, false},
      {"negative", -5, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const auto layout = ruler(c.extent).layout(kRulerSize);
    EXPECT_EQ(layout.ticks.size(), c.ticks);
    EXPECT_EQ(bool(layout.extent), c.extentLabel);
  }
  const auto zero = ruler(0).layout(kRulerSize);
  // With no extent label beside it, the 0 has nothing to give way to and keeps its text.
  ASSERT_TRUE(zero.ticks.front().label);
  EXPECT_EQ(zero.ticks.front().label->text, QStringLiteral("0"));
  // A huge extent visits only what lies on the ruler: (600 - 10) / 5 + 1 ticks.
  const auto huge = ruler(1e13).layout(kRulerSize);
  // Building a tick for each millimetre of the label would mean 10^13 entries, so the count has to
  // be bounded by the ruler's length before the ticks are made.
  EXPECT_EQ(huge.ticks.size(), 119u);
  EXPECT_FALSE(huge.extent);  // its end lies far beyond
}

TEST(MobileRuler, TheSelectionBandReadsWholeStepsOutwards) {
  struct Case {
    const char *name;
    double start, end;
    EditorUnit unit;
    bool band;
    const char *from;
    const char *to;
  };
  // The start is rounded down and the end up, so the labels enclose the selection. In inches 10 mm
  // is 0.39 and reads 0.3, and 30 mm is 1.18 and reads 1.2. At 5 px per mm a start of 200 mm lies
  // at 1010 px, past the ruler's 600.
  const std::vector<Case> cases = {
      {"millimetres", 12.6, 30.2, EditorUnit::mm, true, "12", "31"},
      {"inches", 10, 30, EditorUnit::inch, true, "0.3", "1.2"},
      {"empty", 20, 20, EditorUnit::mm, false, "", ""},
      {"reversed values", 30, 20, EditorUnit::mm, false, "", ""},
      {"wholly beyond the ruler", 200, 300, EditorUnit::mm, false, "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Ruler r = ruler(400, 5, c.unit);
    // The highlight is given in millimetres whatever the unit. The unit changes the label texts,
    // while the band's pixel ends below use the same formula for both.
    r.highlightStart = c.start;
    r.highlightEnd = c.end;
    const auto layout = r.layout(kRulerSize);
    ASSERT_EQ(bool(layout.band), c.band);
    if (c.band) {
      EXPECT_NEAR(layout.band->lo, 10 + c.start * 5, 1e-9);
      EXPECT_NEAR(layout.band->hi, 10 + c.end * 5, 1e-9);
      EXPECT_EQ(layout.band->startLabel.text, QString::fromLatin1(c.from));
      EXPECT_EQ(layout.band->endLabel.text, QString::fromLatin1(c.to));
      EXPECT_EQ(layout.band->startLabel.box.top(), 2);
    }
  }
  // A band cut by the ruler's end keeps its values on the ruler.
  Ruler r = ruler(400);
  r.highlightStart = 100;
  r.highlightEnd = 150;
  const auto layout = r.layout(kRulerSize);
  ASSERT_TRUE(layout.band);
  // 150 mm would lie at 760 px, so the band is cut at 600, and its end label has to shift inwards
  // to stay readable.
  EXPECT_EQ(layout.band->hi, 600);
  EXPECT_LE(layout.band->endLabel.box.right(), 600 + 1e-9);
}

TEST(MobileRuler, TurnedTheRulerCountsFromTheFarEnd) {
  Ruler r = ruler(60);
  r.reversed = true;
  const auto layout = r.layout(kRulerSize);
  ASSERT_EQ(layout.ticks.size(), 61u);
  EXPECT_EQ(layout.ticks.front().index, 0);
  // Reversed, tick i lies at 10 + (60 - i) * 5: tick 0 at 310 px, tick 10 at 260 px and the end,
  // 60, at 10 px.
  EXPECT_EQ(layout.ticks.front().position, 10 + 60 * 5.0);  // 0 mm at the far right
  EXPECT_EQ(layout.ticks[10].position, 10 + 50 * 5.0);      // numbers grow to the left
  ASSERT_TRUE(layout.extent);
  EXPECT_EQ(layout.extent->position, 10);  // the end line at the label's left edge
}

TEST(MobileRuler, AVerticalRulerPutsTicksAlongYFromItsRightEdge) {
  Ruler r = ruler(40);
  r.orientation = Ruler::Orientation::vertical;
  const auto layout = r.layout(QSizeF(30, 300));
  ASSERT_EQ(layout.ticks.size(), 41u);
  const auto &ten = layout.ticks[10];
  EXPECT_EQ(ten.position, 60);
  ASSERT_TRUE(ten.label);
  EXPECT_NEAR(ten.label->box.center().y(), 60, 1e-9);
  // The same 8 px tick and 2 px gap as on the horizontal ruler, now measured leftwards from the
  // right edge at x = 30.
  EXPECT_NEAR(ten.label->box.right(), 30 - 8 - 2, 1e-9);
}

TEST(MobileRuler, RepaintsOnAnyChangedValue) {
  Ruler a = ruler(104);
  a.highlightStart = 1;
  a.highlightEnd = 2;
  Ruler b = a;
  EXPECT_FALSE(b.shouldRepaint(a));
  b.highlightEnd = 2.5;
  EXPECT_TRUE(b.shouldRepaint(a));
  b = a;
  b.unit = EditorUnit::inch;
  EXPECT_TRUE(b.shouldRepaint(a));
  b = a;
  b.extent = std::nan("");
  Ruler c = b;
  // NaN differs from itself, so a plain comparison of the fields would ask for a repaint on each
  // update even though nothing changed.
  EXPECT_FALSE(c.shouldRepaint(b));
}

TEST(MobilePrecisionGrid, SpacingCoarsensWhileLinesComeCloserThan8Px) {
  struct Case {
    double spacing, scale, visual;
  };
  for (const Case c : {Case{0.5, 3, 5}, Case{1, 10, 1}, Case{1, 1, 10}, Case{0.1, 1, 8}, Case{2, 0, 0},
                       Case{std::nan(""), 1, 0}, Case{1, std::numeric_limits<double>::infinity(), 0}}) {
    EXPECT_DOUBLE_EQ(MobilePrecisionGridPainter::visualSpacingMm(c.spacing, c.scale), c.visual)
        << c.spacing << " mm at " << c.scale << " px/mm";
  }
  // After 12 coarsenings a tiny spacing is still far below a pixel: no lines.
  EXPECT_EQ((MobilePrecisionGridPainter{1, 1e-9}.lineStepPx()), 0);
  // Ten pixels need no coarsening. The extra parentheses keep the preprocessor from splitting the
  // braced list at its comma into two macro arguments.
  EXPECT_EQ((MobilePrecisionGridPainter{10, 1}.lineStepPx()), 10);
}

TEST(MobilePrecisionGrid, LinesFromOneStepOnNeverOnTheEdges) {
  const auto linesIn = [](const MobilePrecisionGridPainter &grid, QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it must be cleared before alpha can tell painted
    // from unpainted.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    grid.paint(painter, QSizeF(size));
    painter.end();
    QList<int> columns;
    for (int x = 0; x < size.width(); ++x) {
      // A column counts when it is painted in both rows, here 20 and 1. A line running across one
      // of these rows alone therefore does not make all columns count.
      if (qAlpha(image.pixel(x, size.height() / 2 + 3)) > 0 && qAlpha(image.pixel(x, 1)) > 0) {
        columns << x;
      }
    }
    return columns;
  };
  // 10 px apart on a 50 px wide card: at 10, 20, 30, 40 (a 1 px pen on x covers x-0.5..x+0.5).
  const QList<int> columns = linesIn(MobilePrecisionGridPainter{10, 1}, QSize(50, 35));
  ASSERT_FALSE(columns.isEmpty());
  EXPECT_FALSE(columns.contains(0));
  EXPECT_FALSE(columns.contains(49));
  // Four lines, each centred on a pixel boundary, can touch two columns each, which gives at most
  // eight.
  EXPECT_LE(columns.size(), 8);
  EXPECT_TRUE(linesIn(MobilePrecisionGridPainter{1, 1e-9}, QSize(50, 35)).isEmpty());
}

class RfidBadge : public testing::Test {
 protected:
  RfidBadge() {
    // The printer settings are a process-wide global, so they are saved before being replaced and
    // put back in the destructor; otherwise later tests would run with this object.
    savedSeries = globals::printerSeries;
    globals::printerSeries = nlohmann::ordered_json::object();
    globals::printerSeries["tphDpi"] = 1;
  }
  ~RfidBadge() override { globals::printerSeries = savedSeries; }
  void setData(const QString &text) {
    controller.codes().restoreRfidText(text);
    controller.codes().bumpRfidRevision();
  }
  nlohmann::ordered_json savedSeries;
  // Must stay above the badge: members are built in this order and destroyed in reverse, and the
  // badge is constructed from the controller.
  MobileLabelContentEditorController controller;
  MobileRfidIndicator badge{controller};
};

TEST_F(RfidBadge, ShowsTheTrimmedDataAndNothingForSpaces) {
  EXPECT_FALSE(badge.isShown());
  EXPECT_TRUE(badge.size(300).isEmpty());
  setData(QStringLiteral("   "));
  EXPECT_FALSE(badge.isShown());
  setData(QStringLiteral(" E2801160 "));
  // The outer spaces are trimmed before the fixed prefix is added, which is also why three spaces
  // count as no data.
  EXPECT_EQ(badge.text(), QStringLiteral("RFID E2801160"));
  const QSizeF size = badge.size(300);
  EXPECT_GT(size.width(), MobileRfidIndicator::kIconPx + MobileRfidIndicator::kGapPx);
  EXPECT_LT(size.width(), 300);  // as narrow as its content
  EXPECT_GE(size.height(), MobileRfidIndicator::kIconPx);
  // Too long for its row: one line ending in an ellipsis.
  setData(QString(80, QLatin1Char('A')));
  // The argument is the greatest width allowed. Long data takes exactly that width, while the
  // short text above stays narrower than its 300.
  EXPECT_EQ(badge.size(200).width(), 200);
  EXPECT_TRUE(badge.shownText(200).endsWith(QChar(0x2026)));
}

TEST_F(RfidBadge, ATapOpensTheRfidToolWithNothingSelected) {
  controller.document().setShapes({std::make_shared<MobileShape>(MobileShapeType::rect, 10, 10, 5, 5),
                                   std::make_shared<MobileShape>(MobileShapeType::rect, 20, 10, 5, 5)});
  // Multi-selection, single selection and panel mode start at values other than those expected
  // afterwards, so the checks pass only if opening the RFID panel resets each of them.
  controller.editing().setIsMultiSelectMode(true);
  controller.editing().setMultiSelectedIndices({0, 1});
  controller.editing().setSelectedShapeIndex(1);
  controller.editing().setPanelMode(2);
  badge.openRfidPanel();
  EXPECT_EQ(controller.editing().panelMode(), 0);
  EXPECT_TRUE(controller.editing().multiSelectedIndices().empty());
  EXPECT_EQ(controller.editing().selectedShapeIndex(), -1);
  EXPECT_EQ(controller.editing().activeToolIndex(), MobileRfidIndicator::kRfidToolIndex);
}

}  // namespace
