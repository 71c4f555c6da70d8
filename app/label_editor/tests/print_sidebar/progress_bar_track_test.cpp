// The progress row's bar copied from tracks made once per size: it must leave exactly
// the pixels drawing the bar leaves, for every done width of every bar size, and fall
// back to drawing wherever copying could not match.
#include "label_editor/views/printing/progress_bar_track.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QColor kRowBackground(0x2B, 0x2B, 0x2B);

// An image of the bar's surroundings: the bar stands at (3, 2), so the copies are
// placed off the device's origin as they are in a window.
QImage surroundings(int barWidth, qreal ratio, const QColor &fill) {
  const QSize size(barWidth + 7, 9);
  QImage image(QSize(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio))),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(fill);
  return image;
}

QRect barIn(int barWidth) {
  return QRect(3, 2, barWidth, 4);
}

// The bar of done part `done` painted twice into copies of the same surroundings:
// drawn as it is without the tracks, and through the track (under the same scale).
struct BothWays {
  QImage drawn;
  QImage fromTrack;
};
BothWays paintBothWays(ProgressBarTrack &track, const QImage &around, int barWidth, int done,
                       const QColor &background, qreal scale = 1) {
  BothWays both{around, around};  // each detaches when painted
  {
    QPainter painter(&both.drawn);
    painter.scale(scale, scale);
    ProgressBarTrack::drawPlain(painter, barIn(barWidth), done, background);
  }
  {
    QPainter painter(&both.fromTrack);
    painter.scale(scale, scale);
    track.draw(painter, barIn(barWidth), done);
  }
  return both;
}

struct BarSize {
  int width;
  qreal ratio;
};

void PrintTo(const BarSize &c, std::ostream *os) {
  *os << c.width << " wide, " << c.ratio;
}

class TrackSizes : public testing::TestWithParam<BarSize> {};

TEST_P(TrackSizes, EveryDoneWidthLooksAsDrawingTheBarDrawsIt) {
  const auto [width, ratio] = GetParam();
  ProgressBarTrack track;
  track.setBackground(kRowBackground);
  int copied = 0;
  for (int done = 0; done <= width; ++done) {
    const BothWays both =
        paintBothWays(track, surroundings(width, ratio, kRowBackground), width, done, kRowBackground);
    copied += track.lastDrawCopied() ? 1 : 0;
    ASSERT_EQ(both.fromTrack, both.drawn) << "width " << width << " at " << ratio << ", done " << done;
  }
  // Only a done part whose rounded right end reaches either rounded end of the track is
  // drawn: every other width is a copy.
  EXPECT_EQ(copied, width >= 8 ? width + 1 - 4 - 2 : 0) << "width " << width;
}

INSTANTIATE_TEST_SUITE_P(ProgressBarTrack, TrackSizes,
                         testing::Values(BarSize{7, 1}, BarSize{8, 1}, BarSize{9, 1}, BarSize{40, 1},
                                         BarSize{263, 1}, BarSize{301, 1}, BarSize{8, 2}, BarSize{263, 2},
                                         BarSize{120, 3}));

// Where a copy could differ from drawing, the bar is drawn: over a see-through
// background (what is under it shows through its rounded ends), at a fractional ratio
// (its ends fall between device pixels) and under a scaling painter.
TEST(ProgressBarTrack, IsDrawnWhereACopyCouldDiffer) {
  const struct {
    const char *name;
    QColor background;
    qreal ratio;
    qreal scale;
  } cases[] = {
      {"see-through", QColor(), 1, 1},
      {"half see-through", QColor(0x2B, 0x2B, 0x2B, 0x80), 1, 1},
      {"fractional ratio", kRowBackground, 1.5, 1},
      {"scaling painter", kRowBackground, 1, 1.25},
  };
  constexpr int kWidth = 120;
  const QColor under(0x30, 0x60, 0x90);
  for (const auto &c : cases) {
    ProgressBarTrack track;
    track.setBackground(c.background);
    for (const int done : {0, 37, kWidth}) {
      const BothWays both =
          paintBothWays(track, surroundings(kWidth * 2, c.ratio, under), kWidth, done, c.background, c.scale);
      EXPECT_FALSE(track.lastDrawCopied()) << c.name << ", done " << done;
      EXPECT_EQ(both.fromTrack, both.drawn) << c.name << ", done " << done;
    }
  }
}

// A new size or background makes the tracks again: a copy never shows the old ones.
TEST(ProgressBarTrack, ANewSizeOrBackgroundIsTheOneCopied) {
  ProgressBarTrack track;
  track.setBackground(kRowBackground);
  const auto expectLikeDrawn = [&](int width, const QColor &background, int done) {
    const BothWays both = paintBothWays(track, surroundings(width, 1, background), width, done, background);
    EXPECT_TRUE(track.lastDrawCopied()) << width;
    EXPECT_EQ(both.fromTrack, both.drawn) << width << " " << background.name().toStdString();
  };
  expectLikeDrawn(200, kRowBackground, 90);
  expectLikeDrawn(160, kRowBackground, 90);
  const QColor lighter(0x3A, 0x3A, 0x3A);
  track.setBackground(lighter);
  expectLikeDrawn(160, lighter, 90);
}

}  // namespace
