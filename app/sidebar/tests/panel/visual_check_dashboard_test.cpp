// The mini dashboard's figures and its two charts, painted into images.
#include "support/sidebar_fixture.h"

#include "sidebar/visual_check_dashboard.h"
#include "visual_check/visual_check_controller.h"

#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

namespace vcd = visual_check_dashboard;

// Feeds results to the controller and checks the figures as text, the chart geometry as numbers
// and the painted charts by single pixels.
class MiniDashboard : public SidebarFixture {
 protected:
  // The second argument of recordVerifyResult is true for a failed result. The good ones go in
  // first, which matters for the trend but not for the totals.
  void record(int ok, int ng) {
    for (int i = 0; i < ok; ++i)
      visualCheck->recordVerifyResult(QString(), false);
    for (int i = 0; i < ng; ++i)
      visualCheck->recordVerifyResult(QString(), true);
  }
  // Takes the values without their labels, in card order: OK, NG, total, pass rate, speed.
  QStringList values(const VisualCheckDashboard &board) const {
    QStringList v;
    for (const auto &card : board.figures().cards)
      v << card.second;
    return v;
  }
  // Shows the dashboard alone, as wide as the sidebar, and saves the screen.
  VisualCheckDashboard *showDashboard(const QString &screen) {
    // The window takes ownership through setCentralWidget, and the layout makes the board a child
    // of this widget. The returned pointer is therefore not to be deleted by the test.
    auto *holderWidget = new QWidget;
    auto *column = new QVBoxLayout(holderWidget);
    column->setContentsMargins(0, 0, 0, 0);
    auto *board = new VisualCheckDashboard;
    board->setFixedWidth(239);
    column->addWidget(board, 0, Qt::AlignLeft | Qt::AlignTop);
    column->addStretch(1);
    // 260 leaves room for the fixed width of 239, so the board is shown uncut.
    window->resize(260, 720);
    window->setCentralWidget(holderWidget);
    flush();
    saveScreen(screen);
    return board;
  }
  static QImage canvas(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    // A new QImage has undefined content. Filling it with opaque black lets an untouched pixel
    // compare equal to Qt::black.
    image.fill(Qt::black);
    return image;
  }
};

TEST_F(MiniDashboard, NoResultsShowZerosADashAndAGreyRing) {
  VisualCheckDashboard *board = showDashboard(QStringLiteral("mini_dashboard_empty"));
  // Without results there is no total to divide by, so the pass rate is a dash and not 0%.
  EXPECT_EQ(values(*board), (QStringList{"0", "0", "0", "--", "0/min"}));
  EXPECT_EQ(board->figures().product, QStringLiteral("Not set"));
  EXPECT_FALSE(board->figures().productSet);
  const QList<vcd::RingSegment> ring = vcd::ringSegments(0, 0);
  // Zero results still give one full grey circle, so the chart keeps its shape.
  ASSERT_EQ(ring.size(), 1);
  EXPECT_EQ(ring[0].colour, QColor::fromRgba(0xFF3C3C3C));
  EXPECT_DOUBLE_EQ(ring[0].sweep, 2 * M_PI);
  // The trend: only the dashed top line and the grey bottom line.
  QImage image = canvas(100, 40);
  QPainter painter(&image);
  vcd::paintTrend(painter, QRectF(0, 0, 100, 40), {});
  // Painting has to be finished before the pixels are read.
  painter.end();
  // The bottom line lies on the edge: its visible half is grey (0xFF3C3C3C blended).
  const QColor bottom = image.pixelColor(1, 39);
  EXPECT_TRUE(bottom.red() == bottom.green() && bottom.green() == bottom.blue() && bottom.red() >= 0x20)
      << bottom.name().toStdString();
  // Multiplying red by 0x010101 repeats it in all three channels, 0x3C giving 0x3C3C3C, so
  // equality means the pixel is grey whatever its brightness.
  EXPECT_EQ(image.pixelColor(2, 0).rgb() & 0xFFFFFF, image.pixelColor(2, 0).red() * 0x010101u);  // dash, grey
  EXPECT_EQ(image.pixelColor(5, 0), QColor(Qt::black));  // the gap between dashes
  EXPECT_EQ(image.pixelColor(50, 20), QColor(Qt::black));
}

TEST_F(MiniDashboard, ThreeOkOneNgIsSeventyFivePercent) {
  // Resets the counters before recording, so that 3 + 1 = 4 results give 3 / 4 = 75.00%.
  visualCheck->resetProductionStats(QStringLiteral("Bottle cap"), QStringLiteral("PO-1182"));
  record(3, 1);
  VisualCheckDashboard *board = showDashboard(QStringLiteral("mini_dashboard_3ok_1ng"));
  EXPECT_EQ(values(*board), (QStringList{"3", "1", "4", "75.00%", "4/min"}));
  EXPECT_EQ(board->figures().cards[2].first, QStringLiteral("Production Total:"));
  EXPECT_EQ(board->figures().cards[3].first, QStringLiteral("Pass Rate:"));
  EXPECT_EQ(board->figures().orderNumber, QStringLiteral("PO-1182"));
  const QList<vcd::RingSegment> ring = vcd::ringSegments(3, 1);
  ASSERT_EQ(ring.size(), 2);
  // The ring starts at the top, -π/2. Three of four results sweep 3/4 of 2π = 3π/2 and end at π,
  // where the NG part takes over for the last π/2.
  EXPECT_DOUBLE_EQ(ring[0].start, -M_PI / 2);
  EXPECT_DOUBLE_EQ(ring[0].sweep, 3 * M_PI / 2);
  EXPECT_EQ(ring[0].colour, QColor::fromRgba(0xFFCDDC39));
  EXPECT_DOUBLE_EQ(ring[1].start, M_PI);
  EXPECT_DOUBLE_EQ(ring[1].sweep, M_PI / 2);
  // Painted: right (3 o'clock) and bottom are OK, the upper-left quarter is NG, the
  // centre is empty.
  QImage image = canvas(120, 120);
  QPainter painter(&image);
  vcd::paintRing(painter, QRectF(0, 0, 120, 120), 3, 1);
  painter.end();
  // Halfway between the outer radius 60 and the inner 36, so 48, well away from the blended edges.
  // The NG probe at (-34, -34) from the centre lies on the same circle, as 34 times √2 is about
  // 48.
  const int mid = (60 + 36) / 2;  // on the ring's middle circle
  EXPECT_EQ(image.pixelColor(60 + mid, 60).rgb(), QColor::fromRgba(0xFFCDDC39).rgb());
  EXPECT_EQ(image.pixelColor(60, 60 + mid).rgb(), QColor::fromRgba(0xFFCDDC39).rgb());
  EXPECT_EQ(image.pixelColor(60 - 34, 60 - 34).rgb(), QColor::fromRgba(0xFFF44336).rgb());
  EXPECT_EQ(image.pixelColor(60, 60), QColor(Qt::black));
}

TEST_F(MiniDashboard, OnlyNgIsAFullRedRing) {
  const QList<vcd::RingSegment> ring = vcd::ringSegments(0, 2);
  // A count of zero adds no segment, so there is no empty green one before the red.
  ASSERT_EQ(ring.size(), 1);
  EXPECT_EQ(ring[0].colour, QColor::fromRgba(0xFFF44336));
  EXPECT_DOUBLE_EQ(ring[0].start, -M_PI / 2);
  EXPECT_DOUBLE_EQ(ring[0].sweep, 2 * M_PI);
}

TEST_F(MiniDashboard, OneResultIsADotAtTheRightEdge) {
  const QList<double> history{80.0};
  // The height is the pass rate turned upside down: 40 - 80 / 100 * 40 = 8. A single point sits at
  // x 0, while the dot marking the newest value is drawn at the right edge.
  EXPECT_EQ(vcd::trendPoints(history, 100, 40), (QList<QPointF>{QPointF(0, 8)}));
  EXPECT_EQ(vcd::trendDot(history, 100, 40), QPointF(100, 8));
  // Ten pixels wider than the chart, so the dot centred on x 100 is not clipped by the image.
  QImage image = canvas(110, 40);
  QPainter painter(&image);
  vcd::paintTrend(painter, QRectF(0, 0, 100, 40), history);
  painter.end();
  EXPECT_EQ(image.pixelColor(99, 8).rgb(), QColor::fromRgba(0xFFC2E31A).rgb());
  EXPECT_EQ(image.pixelColor(50, 8), QColor(Qt::black));  // no line from a single point
}

TEST_F(MiniDashboard, TheTrendKeepsAHundredPointsAndMovesLeft) {
  // One result more than the trend holds: the oldest sample drops out and the remaining hundred
  // spread over a width of 99, one unit apart.
  for (int i = 0; i < 100; ++i)
    visualCheck->recordVerifyResult(QString(), false);
  visualCheck->recordVerifyResult(QString(), true);
  const QList<QPointF> points = vcd::trendPoints(visualCheck->passRateSamples, 99, 50);
  ASSERT_EQ(points.size(), 100);
  EXPECT_DOUBLE_EQ(points.first().x(), 0);
  EXPECT_DOUBLE_EQ(points.last().x(), 99);
  // The rate counts all 101 results, not just the hundred kept samples: 100 / 101 is about 99.01%,
  // which puts the point near y 0.495.
  EXPECT_NEAR(points.last().y(), 50 - 100.0 / 101 * 50, 1e-9);
}

TEST_F(MiniDashboard, ATwentyPointTrend) {
  visualCheck->resetProductionStats(QStringLiteral("Label roll 40x30"), QString());
  // Four of the twenty fail, so 16 / 20 = 80.00%. They are spread out to make the saved curve rise
  // and fall.
  const bool results[] = {true, true,  false, true, true, true, false, true,  true, true,
                          true, false, true,  true, true, true, true,  false, true, true};
  for (bool passed : results)
    visualCheck->recordVerifyResult(QString(), !passed);
  VisualCheckDashboard *board = showDashboard(QStringLiteral("mini_dashboard_trend_20"));
  EXPECT_EQ(board->figures().history.size(), 20);
  EXPECT_EQ(values(*board)[3], QStringLiteral("80.00%"));
}

}  // namespace
