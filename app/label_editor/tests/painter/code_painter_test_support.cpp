/*
 * Supplies the steps of a picture test: build a request, have zint generate its vector output,
 * render a painter into an image and compare that image with a stored PNG. Failures are reported
 * through gtest inside the helpers, so a caller carries on after a failed one unless it checks for
 * itself. No state is kept here between calls.
 */
#include "painter/code_painter_test_support.h"

#include "testing/source_dir.h"
#include "zint/barcode_generation_service.h"
#include "zint/zint_numbers.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

namespace code_painter_test {

std::shared_ptr<const zint::VectorOutput> vectorOf(const ZintRequest &request) {
  const auto result = BarcodeGenerationService::instance().generate(request);
  // EXPECT rather than ASSERT, because ASSERT needs a void function. After a failure the caller
  // still gets a non-null pointer, to an empty output.
  EXPECT_TRUE(result.success && result.vectorOutput)
      << request.toString().toStdString() << " " << result.toString().toStdString();
  return std::make_shared<const zint::VectorOutput>(result.vectorOutput.value_or(zint::VectorOutput{}));
}

ZintRequest eanElementRequest(int symbology, const QString &data) {
  return {.symbology = symbology,
          .data = data,
          .showText = true,
          .inputMode = zint_numbers::DataMode,
          .outputOptions = zint_numbers::NoQuietZones | zint_numbers::EanUpcGuardWhitespace,
          .guardDescent = 5.0};
}

QImage paintToImage(const CodeVectorPainter &painter, const QSize &box, const QColor &background,
                    int margin) {
  QImage image(box + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
  image.fill(background);
  QPainter canvas(&image);
  canvas.setRenderHint(QPainter::Antialiasing);
  // Shifts the origin so the painter still draws from (0, 0): a 100 x 50 box with margin 10 lands
  // in the middle of a 120 x 70 image.
  canvas.translate(margin, margin);
  painter.paint(canvas, QSizeF(box));
  canvas.end();
  return image;
}

void expectMatchesGolden(const QImage &image, const QString &name) {
  const QString path =
      testing_support::sourceDir() + "/app/label_editor/tests/painter/golden/" + name + ".png";
  // Only the value 1 rewrites the picture; unset or non-numeric reads as 0 and compares.
  if (qEnvironmentVariableIntValue("ZANTOR_UPDATE_GOLDEN") == 1) {
    ASSERT_TRUE(image.save(path)) << path.toStdString();
    return;
  }
  QImage golden(path);
  ASSERT_FALSE(golden.isNull()) << "no golden picture " << path.toStdString();
  golden = golden.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage got = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  ASSERT_EQ(got.size(), golden.size()) << name.toStdString();
  int differing = 0;
  for (int y = 0; y < got.height(); ++y) {
    for (int x = 0; x < got.width(); ++x) {
      const QColor a = got.pixelColor(x, y), b = golden.pixelColor(x, y);
      // The channel that differs most decides, so a change in alpha alone counts too.
      const int diff = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                 std::abs(a.blue() - b.blue()), std::abs(a.alpha() - b.alpha())});
      differing += diff > 96 ? 1 : 0;
    }
  }
  // A few edge pixels of the glyphs may fall the other way.
  EXPECT_LE(differing, got.width() * got.height() / 500 + 4)
      << name.toStdString() << " differs from " << path.toStdString();
  if (differing > got.width() * got.height() / 500 + 4) {
    image.save(QDir::tempPath() + "/" + name + "-got.png");
  }
}

BarcodeHrtGlyphMetrics exampleGlyph(const QString &text, double fontSize) {
  return {.width = 0.6 * fontSize * text.size(), .baseline = 0.8 * fontSize};
}

}  // namespace code_painter_test

void barcode_readback::PrintTo(const Decoded &decoded, std::ostream *out) {
  *out << (decoded.valid ? "" : "(invalid) ") << decoded.format.toStdString() << " \""
       << decoded.text.toStdString() << "\" " << decoded.symbologyIdentifier.toStdString();
}
