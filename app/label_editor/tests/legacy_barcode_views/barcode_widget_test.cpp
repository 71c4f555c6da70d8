#include "barcode_readback/barcode_readback.h"
#include "label_editor/deprecated/barcodes/src/qrcode.h"
#include "label_editor/views/deprecated/barcodes/widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

// A namespace of the file's own keeps the older code's names from reaching the
// files compiled after it in one batch.
namespace legacy_barcode_widget_test {
using namespace deprecated;

namespace {

// The element the phone editor shows for refused data: the error's text in red.
struct BarcodeWidgetErrors {
  int calls = 0;
  QString lastError;
  QWidget *lastContext = nullptr;

  BarcodeErrorBuilder builder() {
    return [this](QWidget *context, const QString &error) {
      ++calls;
      lastError = error;
      lastContext = context;
      auto *label = new QLabel(error);
      label->setWordWrap(true);
      label->setStyleSheet("color: #d03030; font-size: 11px;");
      return label;
    };
  }
};

QImage barcodeWidgetOnWhite(QWidget &widget, int margin) {
  const QImage grab = widget.grab().toImage();
  QImage out(grab.size() + QSize(2 * margin, 2 * margin), QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter(&out).drawImage(margin, margin, grab);
  return out;
}

TEST(BarcodeWidget, ShowsTheQrSymbolInItsBox) {
  BarcodeWidgetErrors errors;
  BarcodeWidget widget(Barcode::qrCode(BarcodeQRCorrectionLevel::medium), "https://example.com/item/123", 160,
                       120, errors.builder());
  widget.show();
  EXPECT_EQ(widget.size(), QSize(160, 120));
  ASSERT_NE(widget.renderObject(), nullptr);
  EXPECT_EQ(widget.errorElement(), nullptr);
  EXPECT_EQ(errors.calls, 0);

  const QImage grab = widget.grab().toImage();
  // Square and centred: the symbol spans the full height, columns 20 to 140.
  bool darkLeftOfSymbol = false;
  for (int y = 0; y < grab.height(); ++y) {
    for (int x = 0; x < 19; ++x) {
      darkLeftOfSymbol |= qGray(grab.pixel(x, y)) < 128 && qAlpha(grab.pixel(x, y)) > 128;
    }
  }
  EXPECT_FALSE(darkLeftOfSymbol);
  const auto got = barcode_readback::read(barcodeWidgetOnWhite(widget, 30));
  EXPECT_EQ(got.format, "QRCode");
  EXPECT_EQ(got.text, "https://example.com/item/123");
}

TEST(BarcodeWidget, RefusedDataShowsTheErrorElement) {
  BarcodeWidgetErrors errors;
  BarcodeWidget widget(Barcode::qrCode(BarcodeQRCorrectionLevel::low), QString(2954, 'a'), 160, 120,
                       errors.builder());
  EXPECT_EQ(errors.calls, 1);
  EXPECT_EQ(errors.lastContext, &widget);
  EXPECT_TRUE(errors.lastError.startsWith("BarcodeException: Unable to encode \"[97, 97, "))
      << errors.lastError.toStdString();
  EXPECT_TRUE(errors.lastError.endsWith("\", maximum length is 2953 for QR-Code Barcode"));
  EXPECT_EQ(widget.renderObject(), nullptr);
  ASSERT_NE(widget.errorElement(), nullptr);
  EXPECT_EQ(widget.errorElement()->parentWidget(), &widget);
  EXPECT_EQ(widget.size(), QSize(160, 120));

  // Valid data brings the symbol back and the error element goes.
  widget.setData("back");
  ASSERT_NE(widget.renderObject(), nullptr);
  EXPECT_EQ(widget.errorElement(), nullptr);
  EXPECT_EQ(widget.findChildren<QLabel *>().size(), 0);
  EXPECT_EQ(barcode_readback::read(barcodeWidgetOnWhite(widget, 30)).text, "back");
}

TEST(BarcodeWidget, RebuildKeepsTheRenderObjectAndRepaintsOnlyForAChange) {
  BarcodeWidgetErrors errors;
  BarcodeWidget widget(Barcode::qrCode(BarcodeQRCorrectionLevel::low), "same", 100, 100, errors.builder());
  RenderBarcode *render = widget.renderObject();
  ASSERT_NE(render, nullptr);
  int repaints = 0;
  render->setOnNeedsPaint([&] { ++repaints; });

  widget.build();
  EXPECT_EQ(widget.renderObject(), render);
  EXPECT_EQ(repaints, 0);
  EXPECT_TRUE(render->barPaint().antiAlias);

  // A new encoder object, however equal, is another encoder.
  widget.setBarcode(Barcode::qrCode(BarcodeQRCorrectionLevel::low));
  EXPECT_EQ(widget.renderObject(), render);
  EXPECT_EQ(repaints, 1);
  EXPECT_FALSE(render->barPaint().antiAlias);

  widget.setData("other");
  EXPECT_EQ(repaints, 2);
  EXPECT_EQ(render->data(), "other");

  // The surrounding font is the style: a parent's new font reaches the render object.
  QWidget parent;
  widget.setParent(&parent);
  QFont font = parent.font();
  font.setPixelSize(31);
  parent.setFont(font);
  EXPECT_EQ(render->style().pixelSize(), 31);
  EXPECT_EQ(repaints, 3);
  widget.setParent(nullptr);
}

// Both screens side by side, saved for a look: the symbol, and the error element.
TEST(BarcodeWidget, ScreenWithSymbolAndError) {
  BarcodeWidgetErrors errors;
  QWidget screen;
  screen.setStyleSheet("background: #f4f4f4;");
  auto *row = new QHBoxLayout(&screen);
  row->addWidget(new BarcodeWidget(Barcode::qrCode(BarcodeQRCorrectionLevel::high), "ZANTOR-0042", 150, 150,
                                   errors.builder()));
  row->addWidget(new BarcodeWidget(Barcode::qrCode(BarcodeQRCorrectionLevel::low), QString(2954, 'a'), 150,
                                   150, errors.builder()));
  screen.resize(340, 170);
  screen.show();
  const QImage image = screen.grab().toImage();
  ASSERT_FALSE(image.isNull());
  const QString path = qEnvironmentVariable("TMPDIR", "/tmp") + "/legacy_barcode_widget.png";
  EXPECT_TRUE(image.save(path));
  EXPECT_EQ(errors.calls, 1);
}

}  // namespace

}  // namespace legacy_barcode_widget_test
