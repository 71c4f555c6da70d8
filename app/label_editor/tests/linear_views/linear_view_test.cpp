// The canvas views of the linear barcodes: one per kind, the capture keys, the first
// frame's encoding, corner drags in whole modules, and pictures of the twelve kinds
// and their text settings. Pictures go to $ZANTOR_SCREENS_DIR (default
// /tmp/label_canvas_screens).
#include "canvas/canvas_support.h"

#include "label_editor/canvas/elements/barcode1d_view.h"
#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/one_dimensional/barcode1d_controller.h"
#include "support/print_support.h"

namespace linear_view_test {

// Drives real elements through an editor and a canvas view, then judges the result by counting
// dark pixels in screen grabs and by asking the view items for their state. The tests share one
// sequence: add elements, grab once so the first frame is painted, run the pending events, then
// grab the picture that is checked. The order of the kinds below matters, since the zoomed picture
// picks its element by index.
const LabelWidgetType::Value kLinearViewKinds[] = {
    LabelWidgetType::code128, LabelWidgetType::code39,  LabelWidgetType::code93,   LabelWidgetType::itf,
    LabelWidgetType::itf14,   LabelWidgetType::ean8,    LabelWidgetType::ean13,    LabelWidgetType::upca,
    LabelWidgetType::upce,    LabelWidgetType::codabar, LabelWidgetType::matrix25, LabelWidgetType::isbn};

class LinearViewTest : public CanvasFixture {
 protected:
  LinearViewTest() { editor.setPrinterProfile(&profile); }
  // The profile is a member of this class, so it is destroyed before the base fixture and its
  // editor. The view goes first, then the editor drops its pointer, which would otherwise dangle
  // during the base teardown.
  ~LinearViewTest() override {
    view.reset();
    editor.setPrinterProfile(nullptr);
  }

  // Null data leaves the element with the content the factory gave it; otherwise a single constant
  // linker replaces it. The offset is relative to the label's origin. The width is passed back as
  // it stands, and only the height is set, to 60. The caller gets a plain pointer, which relies on
  // the editor holding the element.
  Barcode1DController *addCode(LabelWidgetType kind, const QString &id, QPointF offset,
                               const char *data = nullptr) {
    auto element = std::dynamic_pointer_cast<Barcode1DController>(ElementFactory::create(kind, &editor, id));
    if (data)
      element->updateAllValues(nlohmann::ordered_json{
          {"dataLinkers", nlohmann::ordered_json::array({{{"linkerType", "Const"}, {"constData", data}}})}});
    element->setXPos(origin.x() + offset.x());
    element->setYPos(origin.y() + offset.y());
    element->updateDimensions(element->width(), 60, false);
    editor.addLabelItem(element, storedEntry(id));
    return element.get();
  }

  // Counts pixels darker than grey 80 in the element's box, leaving out a rim of two pixels per
  // side so that an outline there is not counted. A mid-grey panel adds nothing, while bars, text
  // and a reversed background do.
  int darkPixelsIn(const QImage &image, const Barcode1DController &code) const {
    const QRect box(at(QPointF(code.xPos(), code.yPos())),
                    at(QPointF(code.xPos() + code.width(), code.yPos() + code.height())));
    int dark = 0;
    for (int y = box.top() + 2; y < box.bottom() - 1; ++y)
      for (int x = box.left() + 2; x < box.right() - 1; ++x)
        dark += qGray(image.pixel(x, y)) < 80;
    return dark;
  }

  FixedPrinterProfile profile{0};
};

TEST_F(LinearViewTest, TheTwelveKindsAtZoomOneAndThree) {
  std::vector<Barcode1DController *> codes;
  int i = 0;
  for (const LabelWidgetType::Value kind : kLinearViewKinds) {
    // Two columns 380 apart and rows 95 apart: i = 7 lands in column 1, row 3, at offset (390,
    // 295).
    codes.push_back(
        addCode(kind, QStringLiteral("k%1").arg(i), QPointF(10 + (i % 2) * 380, 10 + (i / 2) * 95)));
    ++i;
  }
  // This grab only triggers the first paint, which schedules the encoding; the events then run it.
  // Without both steps the next picture could be taken before the bars exist.
  view->grab();
  QApplication::processEvents();
  const QImage one = grabScreen("linear_twelve_zoom1");
  for (Barcode1DController *code : codes) {
    SCOPED_TRACE(code->labelWidgetType().widgetType().toStdString());
    auto *item = itemOf<Barcode1DView>(code);
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->firstFrameEncodingScheduled());
    ASSERT_TRUE(code->cachedVector());
    EXPECT_GT(darkPixelsIn(one, *code), 200);
    EXPECT_EQ(item->captureKey(), code->widgetKey());
    const bool textCapture = code->labelWidgetType() == LabelWidgetType::code128 ||
                             code->labelWidgetType() == LabelWidgetType::code39;
    // Only Code 128 and Code 39 have a separate key for their text; for the other kinds it must be
    // empty.
    EXPECT_EQ(item->hrtCaptureKey().isEmpty(), !textCapture);
  }
  show(3.0);
  // Index 6 is the EAN-13 element.
  view->centreOnCanvas(QPointF(codes[6]->xPos() + 60, codes[6]->yPos() + 30));
  QApplication::processEvents();
  grabScreen("linear_twelve_zoom3");
}

// In the print preview a view carries no key.
TEST_F(LinearViewTest, NoKeysInThePreview) {
  Barcode1DController *code = addCode(LabelWidgetType::code128, "c", QPointF(20, 20));
  const Barcode1DView preview(code, true);
  // Code 128 has both keys on the canvas, so empty ones here come from the preview flag alone.
  EXPECT_TRUE(preview.captureKey().isEmpty());
  EXPECT_TRUE(preview.hrtCaptureKey().isEmpty());
}

TEST_F(LinearViewTest, TextSettingsAndARefusedEncoding) {
  Barcode1DController *below = addCode(LabelWidgetType::code128, "below", QPointF(10, 10));
  Barcode1DController *above = addCode(LabelWidgetType::code39, "above", QPointF(10, 100));
  above->updateTextAboveBarcode(true);
  Barcode1DController *reversed = addCode(LabelWidgetType::code93, "reverse", QPointF(10, 190));
  reversed->updateTextBackReverse(true, false);
  Barcode1DController *justified = addCode(LabelWidgetType::codabar, "justify", QPointF(10, 280));
  justified->updateTextAlign(TextAlign::justify, false);
  justified->updateDimensions(justified->width() + 80, 60, false);
  // Codabar data needs a start and a stop letter from A to D; "A1" has no stop, so it cannot be
  // encoded.
  Barcode1DController *refused = addCode(LabelWidgetType::codabar, "refused", QPointF(10, 370), "A1");
  Barcode1DController *ean = addCode(LabelWidgetType::ean13, "ean", QPointF(10, 460));
  ean->updateTextAboveBarcode(true);
  view->grab();
  QApplication::processEvents();
  const QImage image = grabScreen("linear_text_settings");
  ASSERT_FALSE(refused->cachedVector());
  EXPECT_TRUE(refused->cachedError());
  // The refused one: the grey panel, no bars.
  EXPECT_LT(darkPixelsIn(image, *refused), 400);
  EXPECT_GT(darkPixelsIn(image, *below), 500);
  // Reversed: mostly dark.
  EXPECT_GT(darkPixelsIn(image, *reversed), darkPixelsIn(image, *below));
}

// A corner dragged to the right grows the bars by whole modules.
TEST_F(LinearViewTest, CornerDragInWholeModules) {
  Barcode1DController *code = addCode(LabelWidgetType::code128, "c", QPointF(40, 40));
  code->updateShowHumanReadableText(false, false);
  view->grab();
  QApplication::processEvents();
  code->requestFocus();
  grabScreen("linear_selected");
  auto *item = itemOf<Barcode1DView>(code);
  ASSERT_TRUE(item && item->cornerHandle(2));
  // Both values are read before the drag, which changes the module size they are compared with.
  const int before = code->xDimension();
  const double unit = code->unitWidth();
  const QPoint corner = at(QPointF(code->xPos() + code->width(), code->yPos() + code->height()));
  // Mouse positions are whole pixels, so two modules are rounded up: a unit of 10.4 would give 21,
  // not 20, which would fall short of the second step.
  dragFrom(corner, QPoint(int(std::ceil(unit * 2)), 0));
  EXPECT_EQ(code->xDimension(), before + 2);
  EXPECT_NEAR(code->width(), unit * (before + 2), 1e-6);
}

}  // namespace linear_view_test
