// How the 2D elements size themselves from the symbol and follow resizes at whole dots
// per module.
#include "two_dimensional_codes/code2d_fixture.h"

#include "label_editor/editor/undo_redo_controller.h"

#include <gtest/gtest.h>

namespace code2d_sizing_test {

using Json = nlohmann::ordered_json;

class Code2DSizingTest : public Code2DFixture {};

TEST_F(Code2DSizingTest, ANewQrCodeEncodesAfterItsFirstFrameAsVersion1) {
  auto qr = make(LabelWidgetType::qrCode);
  // Before the first frame: nothing encoded, the waiting text.
  EXPECT_FALSE(qr->hasEncoded());
  EXPECT_EQ(qr->placeholderText(), "Generating QR Code...");
  qr->regenerateBarcode();
  ASSERT_TRUE(qr->cachedVector());
  // 6 x 21 x 25.4 / 203 x 7.115...: 112.18 units (15.77 mm) square.
  EXPECT_NEAR(qr->width(), 112.18, 0.005);
  EXPECT_NEAR(qr->height(), 112.18, 0.005);
  EXPECT_NEAR(qr->displayWidthMM(), 15.77, 0.005);
  ASSERT_EQ(qr->leastOffset().size(), 2u);
  EXPECT_NEAR(qr->leastOffset()[0], 18.70, 0.005);
  EXPECT_NEAR(qr->leastOffset()[1], 18.70, 0.005);
}

TEST_F(Code2DSizingTest, EachKindTakesTheSymbolsSizeAtItsModuleSize) {
  struct SizeCase {
    LabelWidgetType kind;
    int columns;
    int rows;
    double heightRatio;
  };
  // "12345678": QR version 1, Han Xin version 1 (23 modules), Data Matrix 12 x 12.
  const SizeCase cases[] = {
      {LabelWidgetType::qrCode, 21, 21, 1},
      {LabelWidgetType::hanxinCode, 23, 23, 1},
      {LabelWidgetType::dataMatrix, 12, 12, 1},
  };
  for (const SizeCase &c : cases) {
    SCOPED_TRACE(c.kind.widgetType().toStdString());
    auto element = encoded(c.kind);
    EXPECT_NEAR(element->leastOffset()[0], c.columns * dot(), 1e-9);
    EXPECT_NEAR(element->leastOffset()[1], c.rows * dot(), 1e-9);
    EXPECT_NEAR(element->width(), element->xDimension() * c.columns * dot(), 1e-9);
    EXPECT_NEAR(element->height(), element->xDimension() * c.rows * dot() * c.heightRatio, 1e-9);
  }
}

TEST_F(Code2DSizingTest, Pdf417RowsAreHeightRatioModulesHigh) {
  auto pdf = encoded<PDF417Controller>(LabelWidgetType::pdf417);
  pdf->updateRows(10);
  ASSERT_TRUE(pdf->cachedVector());
  EXPECT_EQ(pdf->heightRatio(), 3.0);
  EXPECT_EQ(pdf->xDimension(), 4);
  // 4 x 10 x 3 dots at 203 dpi.
  EXPECT_NEAR(pdf->height() / dot(), 120, 1e-9);
  EXPECT_NEAR(pdf->leastOffset()[1], 10 * dot(), 1e-9);
  pdf->updateHeightRatio(2.0);
  EXPECT_NEAR(pdf->height() / dot(), 80, 1e-9);
}

// A drag adds to the box; the module size is the width over the one-dot width, rounded
// half away from zero and kept in 1..99; the encoding then sets the exact size.
TEST_F(Code2DSizingTest, DragsSetWholeModules) {
  struct DragCase {
    const char *name;
    LabelWidgetType kind;
    double widthInDots;  // the drag, in one-dot widths of the symbol
    int expected;
  };
  const DragCase cases[] = {
      {"DataMatrixGrow0.6", LabelWidgetType::dataMatrix, 0.6, 13},
      {"DataMatrixGrow0.5", LabelWidgetType::dataMatrix, 0.5, 13},
      {"DataMatrixShrink0.4", LabelWidgetType::dataMatrix, -0.4, 12},
      {"DataMatrixToZero", LabelWidgetType::dataMatrix, -11.7, 1},
      {"DataMatrixPast99", LabelWidgetType::dataMatrix, 95, 99},
      {"QrGrow0.6", LabelWidgetType::qrCode, 0.6, 7},
      {"QrToZero", LabelWidgetType::qrCode, -5.7, 1},
      {"HanXinPast99", LabelWidgetType::hanxinCode, 100, 99},
      {"Pdf417Grow1.5", LabelWidgetType::pdf417, 1.5, 6},
  };
  for (const DragCase &c : cases) {
    SCOPED_TRACE(c.name);
    auto element = encoded(c.kind);
    const double unit = element->leastOffset()[0];
    element->addToDimensions(c.widthInDots * unit, c.widthInDots * unit, 0);
    EXPECT_EQ(element->xDimension(), c.expected);
    EXPECT_NEAR(element->width(), c.expected * unit, 1e-9);
  }
}

TEST_F(Code2DSizingTest, SquareCodesKeepBothSidesEqual) {
  auto qr = encoded(LabelWidgetType::qrCode);
  const double side = qr->width();
  // One side changed: both take it.
  qr->updateDimensions(side + 20, side);
  EXPECT_DOUBLE_EQ(qr->width(), side + 20);
  EXPECT_DOUBLE_EQ(qr->height(), side + 20);
  // Both changed: each its own.
  qr->updateDimensions(150, 160);
  EXPECT_DOUBLE_EQ(qr->width(), 150);
  EXPECT_DOUBLE_EQ(qr->height(), 160);
  // A drag of the height alone makes the box square on the larger side.
  auto hx = encoded(LabelWidgetType::hanxinCode);
  const double unit = hx->leastOffset()[0];
  hx->addToDimensions(0, 2.2 * unit, 0);
  EXPECT_EQ(hx->xDimension(), 8);
  EXPECT_NEAR(hx->width(), 8 * unit, 1e-9);
  EXPECT_NEAR(hx->height(), 8 * unit, 1e-9);
}

TEST_F(Code2DSizingTest, AResizeOffTheDesignAreaIsRefused) {
  auto dm = encoded(LabelWidgetType::dataMatrix);
  dm->setXPos(10000 - dm->width() - 1);
  const double width = dm->width();
  dm->addToDimensions(dm->leastOffset()[0] * 3, 0, 0);
  EXPECT_EQ(dm->xDimension(), 12);
  EXPECT_EQ(dm->width(), width);
  // A one-side change of a square code is tested as the square it makes.
  auto qr = encoded(LabelWidgetType::qrCode);
  qr->setYPos(10000 - qr->height() - 5);
  const double side = qr->width();
  qr->updateDimensions(side + 20, side);
  EXPECT_EQ(qr->width(), side);
  EXPECT_EQ(qr->height(), side);
}

TEST_F(Code2DSizingTest, AFailedEncodingKeepsSizeAndLeastOffset) {
  auto qr = encoded<QRCodeController>(LabelWidgetType::qrCode);
  const double side = qr->width();
  const std::vector<double> offset = qr->leastOffset();
  qr->updateEncodingMode(1);
  EXPECT_FALSE(qr->cachedVector());
  EXPECT_EQ(qr->cachedError(), "Error 252: Data does not start with an AI");
  EXPECT_EQ(qr->width(), side);
  EXPECT_EQ(qr->leastOffset(), offset);
  // Corrected: the symbol back at its new size.
  qr->updateEncodingMode(0);
  qr->updateVersionNumber(2);
  ASSERT_TRUE(qr->cachedVector());
  EXPECT_FALSE(qr->cachedError());
  EXPECT_NEAR(qr->width(), 6 * 25 * dot(), 1e-9);
  // A version too small for the data fails the same way.
  qr->updateAllValues(
      code2dWithData("123456789012345678901234567890123456789012345678901", {{"versionNumber", 1}}));
  EXPECT_TRUE(qr->cachedError());
  EXPECT_NEAR(qr->width(), 6 * 25 * dot(), 1e-9);
}

TEST_F(Code2DSizingTest, ModuleSizeSetterAndItsUndoFlag) {
  auto dm = encoded<DataMatrixController>(LabelWidgetType::dataMatrix, QStringLiteral("dm"));
  editor.addLabelItem(dm);
  const qsizetype before = editor.undoRedoController()->undoList().size();
  dm->updateXDimension(5, false);
  EXPECT_EQ(editor.undoRedoController()->undoList().size(), before);
  EXPECT_NEAR(dm->width(), 5 * 12 * dot(), 1e-9);
  EXPECT_EQ(dm->xDimensionTextController()->text(), "5");
  dm->updateXDimension(7);
  EXPECT_EQ(editor.undoRedoController()->undoList().size(), before + 1);
  EXPECT_NEAR(dm->width(), 7 * 12 * dot(), 1e-9);
}

TEST_F(Code2DSizingTest, TheResolutionChangesTheOneDotSize) {
  profile.index = 1;
  auto qr = encoded(LabelWidgetType::qrCode);
  EXPECT_NEAR(qr->leastOffset()[0], 21 * 25.4 / 300 * canvas_units::perMm, 1e-9);
  EXPECT_EQ(editor.tphDpi(), 300);
}

}  // namespace code2d_sizing_test
