/*
 * Follows the render object from layout to pixels: the size it takes under constraints, when a new
 * configuration asks for a repaint, what it draws, and how a failing encoder ends a paint.
 * Painting depends on the size set before, so the paint tests call performResize first and then
 * paint onto a QImage whose pixels they probe. Two of them also put the symbol on white with a
 * margin and decode it with the read-back harness, which shows that the drawing is a readable
 * symbol and not just dark in the right places.
 */
#include "label_editor/deprecated/barcodes/src/painter.h"
#include "label_editor/deprecated/barcodes/src/qrcode.h"
#include "legacy_barcodes/legacy_barcodes_support.h"
#include "testing/log_capture.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

// A namespace of the file's own keeps the older code's names from reaching the
// files compiled after it in one batch.
namespace legacy_painter_test {
using namespace deprecated;

namespace {

// Stands for a side without a limit in the layout constraints.
constexpr double kLegacyUnbounded = std::numeric_limits<double>::infinity();

// With no limit the size is 200 x 100. One limit keeps that 2:1 shape, so height 40 gives width 80
// and width 120 gives height 60. Two limits are taken as they are, even when 30 x 70 breaks the
// shape.
TEST(LegacyRenderBarcode, SizeComesFromTheConstraints) {
  struct Case {
    double maxWidth, maxHeight;
    QSizeF size;
  };
  const RenderBarcode render("A", Barcode::qrCode(BarcodeQRCorrectionLevel::low), {}, false, {}, 5);
  for (const auto &c :
       {Case{kLegacyUnbounded, kLegacyUnbounded, {200, 100}}, Case{kLegacyUnbounded, 40, {80, 40}},
        Case{120, kLegacyUnbounded, {120, 60}}, Case{30, 70, {30, 70}}}) {
    // render is const: the dry layout returns a size without storing one, while performResize
    // below stores it for size().
    EXPECT_EQ(render.computeDryLayout({.maxWidth = c.maxWidth, .maxHeight = c.maxHeight}), c.size);
    // No encoder is given, as the size depends on the constraints alone and resizing must not
    // touch the barcode.
    RenderBarcode resized("A", nullptr, {}, false, {}, 5);
    resized.performResize({.maxWidth = c.maxWidth, .maxHeight = c.maxHeight});
    EXPECT_EQ(resized.size(), c.size);
  }
}

struct LegacyPainterRebuild {
  const char *name;
  // Changes the painter's configuration from the one the render object was made of.
  QString data;
  // True passes a second encoder built with the same arguments. It still counts as a change, so a
  // painter that is to avoid repaints has to keep the same encoder object.
  bool newEncoder;
  QFont style;
  bool repaints;
};

void PrintTo(const LegacyPainterRebuild &c, std::ostream *os) {
  *os << c.name;
}

class LegacyBarcodePainterUpdate : public ::testing::TestWithParam<LegacyPainterRebuild> {};

// Each case differs from the first painter in at most one property, so a missing comparison in
// updateRenderObject shows up as the one case that fails to repaint.
TEST_P(LegacyBarcodePainterUpdate, RepaintsOnlyForAChange) {
  const auto &c = GetParam();
  const std::shared_ptr<const Barcode> encoder = Barcode::qrCode(BarcodeQRCorrectionLevel::low);
  QFont style;
  style.setPixelSize(12);
  const auto render = BarcodePainter("data", encoder, Qt::black, false, style, 5).createRenderObject();
  EXPECT_EQ(render->barPaint(), (BarcodeBarPaint{.color = Qt::black, .antiAlias = true}));
  EXPECT_FALSE(render->drawText());
  EXPECT_DOUBLE_EQ(render->textPadding(), 5);
  int repaints = 0;
  // Set after the render object is made, so the counter sees the update alone.
  render->setOnNeedsPaint([&] { ++repaints; });

  const std::shared_ptr<const Barcode> next =
      c.newEncoder ? std::shared_ptr<const Barcode>(Barcode::qrCode(BarcodeQRCorrectionLevel::low)) : encoder;
  BarcodePainter(c.data, next, Qt::black, false, c.style, 5).updateRenderObject(*render);
  // A change asks for exactly one repaint, not one for each property that is assigned.
  EXPECT_EQ(repaints, c.repaints ? 1 : 0);
  EXPECT_EQ(render->data(), c.data);
  EXPECT_EQ(render->barcode(), next);
  EXPECT_EQ(render->style(), c.style);
  // A rebuilt render object draws without anti-aliasing.
  EXPECT_EQ(render->barPaint().antiAlias, !c.repaints);
  EXPECT_EQ(render->barPaint().color, QColor(Qt::black));
}

// The cases must give the same pixel size as the first painter's style, 12, to count as unchanged;
// the default font would differ.
QFont legacyPixelFont(int size) {
  QFont font;
  font.setPixelSize(size);
  return font;
}

INSTANTIATE_TEST_SUITE_P(
    Rebuilds, LegacyBarcodePainterUpdate,
    ::testing::Values(LegacyPainterRebuild{"Equal", "data", false, legacyPixelFont(12), false},
                      LegacyPainterRebuild{"NewEqualEncoder", "data", true, legacyPixelFont(12), true},
                      LegacyPainterRebuild{"OtherData", "other", false, legacyPixelFont(12), true},
                      LegacyPainterRebuild{"OtherStyle", "data", false, legacyPixelFont(20), true}),
    [](const auto &info) { return info.param.name; });

QImage legacyPaint(const RenderBarcode &render, QSize image, QPointF offset) {
  QImage out(image, QImage::Format_ARGB32_Premultiplied);
  // A transparent ground lets the tests tell pixels the painter left alone, alpha 0, from those it
  // drew, white ones included.
  out.fill(Qt::transparent);
  QPainter painter(&out);
  render.paint(painter, offset);
  return out;
}

TEST(LegacyRenderBarcode, PaintsDarkModulesOnlyInsideTheLayout) {
  RenderBarcode render("HELLO", Barcode::qrCode(BarcodeQRCorrectionLevel::medium, 1), {}, false, {}, 5);
  // The square symbol takes the smaller side, 105, which makes 5 pixels per module, and is centred
  // in the width: (210 - 105) / 2 = 52.5.
  render.performResize({.maxWidth = 210, .maxHeight = 105});
  const QImage image = legacyPaint(render, {230, 125}, {10, 10});
  // The 21 x 21 symbol is drawn 105 x 105 from x 10 + 52.5: nothing outside, no background.
  int dark = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      // The symbol spans x 62.5 to 167.5, so columns 62 and 167 are half covered and count as
      // inside. In height it falls on whole pixels, 10 to 114.
      const bool inside = x >= 62 && x < 168 && y >= 10 && y < 115;
      if (!inside) {
        ASSERT_EQ(pixel.alpha(), 0) << x << "," << y;
      } else if (pixel.alpha() == 255) {
        // Partly covered edge pixels have a lower alpha and are left out, so the colour check sees
        // full black only.
        ++dark;
        ASSERT_EQ(pixel.rgb() & 0xffffff, 0u);
      }
    }
  }
  // The bound is a quarter of the symbol's area. It only rules out an almost empty drawing; the
  // decoding below checks the pattern.
  EXPECT_GT(dark, 105 * 105 / 4);
  // The 40 white pixels on each side make 8 modules, more than the 4 of quiet zone that a QR code
  // needs to be found.
  QImage onWhite(image.size() + QSize(80, 80), QImage::Format_RGB32);
  onWhite.fill(Qt::white);
  QPainter(&onWhite).drawImage(40, 40, image);
  const auto got = barcode_readback::read(onWhite);
  EXPECT_EQ(got.format, "QRCode");
  EXPECT_EQ(got.text, "HELLO");
}

// Yields one bar, then fails as the data demands.
class LegacyFailingBarcode : public Barcode {
 public:
  explicit LegacyFailingBarcode(bool barcodeError) : _barcodeError(barcodeError) {}
  QString name() const override { return "FAILING"; }
  std::set<int> charSet() const override { return {}; }
  QCoro::Generator<BarcodeElementValue> makeBytes(QByteArray, BarcodeMakeOptions options) const override {
    BarcodeBar bar;
    bar.black = true;
    bar.width = 4;
    bar.height = options.height;
    // The bar is handed out before the throw, so the painter has already received it when the
    // error comes on the next step.
    co_yield bar;
    if (_barcodeError) {
      throw BarcodeException("broken half way");
    }
    throw std::logic_error("not a rule of the data");
  }

 private:
  bool _barcodeError;
};

// A BarcodeException is a rule of the data: paint ends early, keeps what it drew and logs the
// message. Other exceptions leave paint and reach the caller.
TEST(LegacyRenderBarcode, BarcodeExceptionStopsThePaintAndIsReported) {
  LogCapture log;
  RenderBarcode render("x", std::make_shared<LegacyFailingBarcode>(true), {}, false, {}, 5);
  render.performResize({.maxWidth = 20, .maxHeight = 10});
  const QImage image = legacyPaint(render, {20, 10}, {0, 0});
  // The one bar is 4 wide, so x 1 is drawn and x 10 stays clear.
  EXPECT_EQ(image.pixelColor(1, 5).alpha(), 255);
  EXPECT_EQ(image.pixelColor(10, 5).alpha(), 0);
  EXPECT_TRUE(log.contains("BarcodeException: broken half way")) << log.text().toStdString();

  RenderBarcode other("x", std::make_shared<LegacyFailingBarcode>(false), {}, false, {}, 5);
  other.performResize({.maxWidth = 20, .maxHeight = 10});
  EXPECT_THROW(legacyPaint(other, {20, 10}, {0, 0}), std::logic_error);
}

// The phone's ITF-14 drawn in its box: the bars fill the bearer frame, which keeps the
// box's size, and a reader decodes the symbol.
TEST(LegacyRenderBarcode, Itf14FillsItsFrameAndReadsBack) {
  for (const QSize box : {QSize(900, 240), QSize(300, 90)}) {
    SCOPED_TRACE(box.width());
    RenderBarcode render("1234567890128", Barcode::itf14(), {}, false, {}, 5);
    render.performResize({.maxWidth = double(box.width()), .maxHeight = double(box.height())});
    QImage onWhite(box + QSize(80, 80), QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    {
      // The inner scope ends the painter before the image's pixels are read.
      QPainter painter(&onWhite);
      render.paint(painter, {40, 40});
    }
    // The frame: the top bearer spans the box.
    EXPECT_EQ(qGray(onWhite.pixel(41, 41)), 0);
    EXPECT_EQ(qGray(onWhite.pixel(40 + box.width() - 2, 41)), 0);
    // One pixel beyond the box is still white, so the frame does not grow past it.
    EXPECT_EQ(qGray(onWhite.pixel(40 + box.width() + 1, 41)), 255);
    // The bars reach from the left quiet zone to the right one: b + 0.07 W on each side.
    const int y = 40 + box.height() / 2;
    // The bearer takes 0.015 W and the quiet zone 0.07 W: 13.5 + 63 = 76.5 pixels for the box 900
    // wide, 25.5 for the one 300 wide.
    const double quiet = 0.085 * box.width();
    int first = -1, last = -1;
    // The scan skips the side bearers, which would otherwise be taken for the first and last bar.
    // For width 900 it runs from x 54 to 925, as the bearers cover 40 to 53.5 and 926.5 to 940.
    for (int x = 40 + int(0.015 * box.width()) + 1; x < 40 + box.width() - int(0.015 * box.width()) - 1;
         ++x) {
      if (qGray(onWhite.pixel(x, y)) < 128) {
        last = x;
        if (first < 0)
          first = x;
      }
    }
    // The bar edges fall on fractions of a pixel, so the first and last dark pixel may be off by
    // about one.
    EXPECT_NEAR(first - 40, quiet, 1.5);
    EXPECT_NEAR(40 + box.width() - 1 - last, quiet, 1.5);
    const auto got = barcode_readback::read(onWhite);
    EXPECT_EQ(got.format, "ITF");
    // The thirteen digits given come back with their check digit, 6, as the fourteenth.
    EXPECT_EQ(got.text, "12345678901286");
  }
}

}  // namespace

}  // namespace legacy_painter_test
