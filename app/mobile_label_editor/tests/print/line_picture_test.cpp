// The phone line's print picture: its size from the box at the printer's dots per mm,
// its dark pixels inside the stroked line, and no picture for a line without extent or
// thickness.
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"

#include "link/globals_compat.h"
#include "testing/printer_globals_reset.h"
#include "testing/task_wait.h"

#include <QImage>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class LinePicture : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::resetPrinterGlobals(); }
  void TearDown() override { testing_support::resetPrinterGlobals(); }
};

QImage linePictureOf(const QByteArray &bytes) {
  return QImage::fromData(bytes, "PNG");
}

}  // namespace

TEST_F(LinePicture, AHorizontalLineFillsItsBox) {
  // A line from (10, 10) to (30, 10) mm, 0.5 mm thick: its box is 20.5 x 0.5 mm at
  // (9.75, 9.75); at 203 dpi that is 164 x 4 dots, every one dark.
  const double d = 203 / 25.4;
  const QByteArray bytes =
      finish(MobilePrintPreviewAdapter::renderLinePicture({0.25, 0.25}, {20.25, 0.25}, d, 20.5, 0.5, 0.5));
  const QImage picture = linePictureOf(bytes);
  ASSERT_EQ(picture.size(), QSize(164, 4));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 164; ++x)
      ASSERT_LT(qGray(picture.pixel(x, y)), 128) << x << "," << y;
  }
}

TEST_F(LinePicture, ATurnedLinesDarkPixelsLieInsideItsStroke) {
  const double d = 300 / 25.4;
  const double a = 30 * M_PI / 180;
  const double length = 20, thickness = 1;
  // The box of the turned line's four outer corners, as the adapter makes it.
  const double t = thickness / 2;
  const QPointF along(std::cos(a), std::sin(a));
  const QPointF across(-along.y(), along.x());
  const QPointF start(0, 0), end = along * length;
  const QPointF corners[] = {start - along * t + across * t, start - along * t - across * t,
                             end + along * t + across * t, end + along * t - across * t};
  double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
  for (const QPointF &c : corners) {
    minX = std::min(minX, c.x()), maxX = std::max(maxX, c.x());
    minY = std::min(minY, c.y()), maxY = std::max(maxY, c.y());
  }
  const QPointF origin(minX, minY);
  const QByteArray bytes = finish(MobilePrintPreviewAdapter::renderLinePicture(
      start - origin, end - origin, d, maxX - minX, maxY - minY, thickness));
  const QImage picture = linePictureOf(bytes);
  ASSERT_FALSE(picture.isNull());
  QPainterPath centre;
  centre.moveTo((start - origin) * d);
  centre.lineTo((end - origin) * d);
  QPainterPathStroker stroker;
  stroker.setCapStyle(Qt::SquareCap);
  stroker.setWidth(thickness * d + 2);  // one pixel of slack each side for the pixel grid
  const QPainterPath outline = stroker.createStroke(centre);
  int dark = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (qGray(picture.pixel(x, y)) >= 128)
        continue;
      ++dark;
      ASSERT_TRUE(outline.contains(QPointF(x + 0.5, y + 0.5))) << x << "," << y;
    }
  }
  // About length x thickness in dots.
  EXPECT_GT(dark, int(0.8 * length * thickness * d * d));
}

TEST_F(LinePicture, NoExtentOrNoThicknessGivesNoPicture) {
  const double d = 203 / 25.4;
  struct Case {
    double w, h, thickness;
  };
  for (const Case c : {Case{20, 1, 0}, Case{20, 1, -1}, Case{0, 1, 1}, Case{20, 0, 1}, Case{NAN, 1, 1}}) {
    EXPECT_TRUE(
        finish(MobilePrintPreviewAdapter::renderLinePicture({0, 0}, {c.w, 0}, d, c.w, c.h, c.thickness))
            .isEmpty())
        << c.w << " " << c.h << " " << c.thickness;
  }
}

TEST_F(LinePicture, InCompatibilityModeTheLineIsAPcx) {
  globals::compatibilityMode = true;
  const QByteArray bytes =
      finish(MobilePrintPreviewAdapter::renderLinePicture({0.5, 0.5}, {9.5, 0.5}, 8, 10, 1, 1));
  ASSERT_GE(bytes.size(), 128);
  EXPECT_EQ(int(uchar(bytes[0])), 10);
  EXPECT_EQ(int(uchar(bytes[3])), 1);
}
