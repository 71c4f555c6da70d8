// The canvas views of the 2D codes: the waiting text before the first frame, the
// symbol, the encoder's error, the capture key and the corner handles. Pictures go to
// $ZANTOR_SCREENS_DIR (default /tmp/label_canvas_screens).
#include "canvas/canvas_support.h"

#include "label_editor/canvas/element_view_factory.h"
#include "label_editor/canvas/elements/code2d_view.h"
#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/two_dimensional/data_matrix.h"
#include "label_editor/elements/two_dimensional/qr_code.h"
#include "support/print_support.h"

namespace code2d_view_test {

class Code2DViewTest : public CanvasFixture {
 protected:
  Code2DViewTest() { editor.setPrinterProfile(&profile); }
  ~Code2DViewTest() override {
    view.reset();
    editor.setPrinterProfile(nullptr);
  }

  // A new element of the kind on the canvas at the offset, not encoded yet.
  Barcode2DController *addCode(LabelWidgetType kind, const QString &id, QPointF offset) {
    auto element = std::dynamic_pointer_cast<Barcode2DController>(ElementFactory::create(kind, &editor, id));
    element->setXPos(origin.x() + offset.x());
    element->setYPos(origin.y() + offset.y());
    element->setWidthValue(100);
    element->setHeightValue(100);
    editor.addLabelItem(element);
    return element.get();
  }

  // The canvas drawn once, then the events after that frame (the first encodings).
  void firstFrame() {
    view->grab();
    QApplication::processEvents();
  }

  // Dark pixels of a picture inside the element's box.
  int darkPixelsIn(const QImage &image, const Barcode2DController &code) const {
    const QRect box(at(QPointF(code.xPos(), code.yPos())),
                    at(QPointF(code.xPos() + code.width(), code.yPos() + code.height())));
    int dark = 0;
    for (int y = box.top() + 1; y < box.bottom(); ++y)
      for (int x = box.left() + 1; x < box.right(); ++x)
        dark += qGray(image.pixel(x, y)) < 80;
    return dark;
  }

  FixedPrinterProfile profile{0};
};

TEST_F(Code2DViewTest, WaitingTextBeforeTheFirstFrameThenTheSymbol) {
  Barcode2DController *qr = addCode(LabelWidgetType::qrCode, "qr", QPointF(40, 40));
  ASSERT_TRUE(dynamic_cast<Code2DView *>(view->itemFor(qr)));
  const QImage waiting = view->grab().toImage();
  waiting.save(screensDir() + "/code2d_qr_waiting.png");
  EXPECT_FALSE(qr->hasEncoded());
  EXPECT_EQ(darkPixelsIn(waiting, *qr), 0);
  // After the first frame the symbol is encoded and drawn at its size.
  QApplication::processEvents();
  ASSERT_TRUE(qr->cachedVector());
  EXPECT_NEAR(qr->width(), 112.18, 0.005);
  const QImage drawn = grabScreen("code2d_qr_drawn");
  EXPECT_GT(darkPixelsIn(drawn, *qr), 2000);
}

TEST_F(Code2DViewTest, TheFourKindsAndARefusedData) {
  struct Placed {
    LabelWidgetType kind;
    const char *id;
    QPointF offset;
  };
  const Placed placed[] = {{LabelWidgetType::qrCode, "qr", {30, 30}},
                           {LabelWidgetType::dataMatrix, "dm", {190, 30}},
                           {LabelWidgetType::pdf417, "pdf", {30, 190}},
                           {LabelWidgetType::hanxinCode, "hx", {350, 30}}};
  std::vector<Barcode2DController *> codes;
  for (const Placed &p : placed)
    codes.push_back(addCode(p.kind, QString::fromLatin1(p.id), p.offset));
  // Each kind has its own view class.
  EXPECT_TRUE(dynamic_cast<QRCode *>(view->itemFor(codes[0])));
  EXPECT_TRUE(dynamic_cast<DataMatrixCode *>(view->itemFor(codes[1])));
  EXPECT_TRUE(dynamic_cast<PDF417 *>(view->itemFor(codes[2])));
  EXPECT_TRUE(dynamic_cast<HanxinCode *>(view->itemFor(codes[3])));
  auto *refused = static_cast<QRCodeController *>(addCode(LabelWidgetType::qrCode, "gs1", QPointF(520, 30)));
  firstFrame();
  const double side = refused->width();
  EXPECT_NEAR(side, 112.18, 0.005);
  refused->updateEncodingMode(1);
  const QImage image = grabScreen("code2d_four_kinds_and_error");
  for (Barcode2DController *code : codes) {
    SCOPED_TRACE(code->name().toStdString());
    ASSERT_TRUE(code->cachedVector());
    EXPECT_GT(darkPixelsIn(image, *code), 500);
  }
  EXPECT_EQ(refused->cachedError(), "Error 252: Data does not start with an AI");
  EXPECT_FALSE(refused->cachedVector());
  EXPECT_EQ(refused->width(), side);
  // The grey area: light but not white, no symbol.
  const QPoint inside = at(QPointF(refused->xPos() + 12, refused->yPos() + 12));
  EXPECT_LT(qGray(image.pixel(inside)), 255);
  EXPECT_GT(qGray(image.pixel(inside)), 200);
  EXPECT_LT(darkPixelsIn(image, *refused), 600);
  // Corrected: the symbol is back.
  refused->updateEncodingMode(0);
  EXPECT_GT(darkPixelsIn(grabScreen("code2d_error_corrected"), *refused), 2000);
}

TEST_F(Code2DViewTest, ThePreviewViewCarriesNoCaptureKey) {
  Barcode2DController *qr = addCode(LabelWidgetType::qrCode, "qr", QPointF(40, 40));
  auto *onCanvas = dynamic_cast<Code2DView *>(view->itemFor(qr));
  ASSERT_TRUE(onCanvas);
  EXPECT_EQ(onCanvas->captureKey(), qr->widgetKey());
  std::unique_ptr<ElementItem> preview(ElementViewFactory::create(qr, true));
  auto *inPreview = dynamic_cast<Code2DView *>(preview.get());
  ASSERT_TRUE(inPreview);
  EXPECT_TRUE(inPreview->captureKey().isEmpty());
}

TEST_F(Code2DViewTest, CornerDragsSetWholeModules) {
  struct DragRuleCase {
    double width, height, unitWidth, unitHeight;
    bool square;
    int expected;
  };
  const DragRuleCase cases[] = {
      {12.6, 10, 1, 1, false, 13}, {12.4, 20, 1, 1, false, 12}, {10, 14.5, 1, 1, true, 15},
      {0.2, 0.1, 1, 1, true, 1},   {-5, -5, 1, 1, false, 1},    {500, 10, 2, 2, false, 99},
      {10, 10, 0, 0, false, 1},
  };
  for (const DragRuleCase &c : cases)
    EXPECT_EQ(Code2DView::moduleSizeForDrag(c.width, c.height, c.unitWidth, c.unitHeight, c.square),
              c.expected)
        << c.width << " x " << c.height;

  // Dragging the bottom-right corner of a Data Matrix by three one-dot widths.
  auto *dm = static_cast<DataMatrixController *>(addCode(LabelWidgetType::dataMatrix, "dm", QPointF(40, 40)));
  firstFrame();
  ASSERT_TRUE(dm->cachedVector());
  dm->requestFocus();
  grabScreen("code2d_dm_selected");
  auto *item = dynamic_cast<Code2DView *>(view->itemFor(dm));
  ASSERT_TRUE(item && item->cornerHandle(2));
  const double unit = dm->leastOffset()[0];
  const QPoint corner = at(QPointF(dm->xPos() + dm->width(), dm->yPos() + dm->height()));
  press(corner);
  moveBy(QPoint(int(std::round(3 * unit)), 0));
  release();
  EXPECT_EQ(dm->xDimension(), 15);
  EXPECT_NEAR(dm->width(), 15 * unit, 1e-9);
  EXPECT_NEAR(dm->height(), 15 * dm->leastOffset()[1], 1e-9);
  grabScreen("code2d_dm_dragged");
}

}  // namespace code2d_view_test
