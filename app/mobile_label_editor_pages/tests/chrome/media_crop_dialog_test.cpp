/*
 * Checks crop dragging at two levels: the rectangle arithmetic alone, in fractions of the picture,
 * and a shown dialog fed synthetic touches. The dialog tests share a fixture that holds the dialog
 * in a guarded pointer and can force a known area size, so pixel positions convert to fractions by
 * hand. A touch goes start, update, end; the rectangle can be read at any point, while the answer
 * and result are read after a footer action. One test opens the dialog through its awaitable
 * function instead and finds it among the window's children.
 */
#include "chrome/dialog_screen.h"
#include "mobile_label_editor_pages/chrome/mobile_media_crop_dialog.h"
#include "mobile_pages/tests/support/phone_window_fixture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

using media_crop_dialog::CropDragMode;

QByteArray cropDialogPng() {
  // At 400 x 200 the picture is drawn unscaled in the fixture's area: one pixel is 1/400 = 0.0025
  // of the width and 1/200 = 0.005 of the height.
  QImage image(400, 200, QImage::Format_RGB32);
  image.fill(QColor(0xF2, 0xC9, 0x4C));
  QPainter painter(&image);
  painter.fillRect(QRect(100, 50, 200, 100), QColor(0x2F, 0x80, 0xED));
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// The dialog on a 2:1 picture in a 400 x 400 area: the picture lies at (0, 100) 400 x 200.
class CropDialog : public PhoneWindowFixture {
 protected:
  // Does not delete an earlier dialog. A test that opens a second one deletes the first itself,
  // otherwise the pointer just moves on to the new one.
  MobileMediaCropDialog *open(std::optional<MediaCropRect> initial, QByteArray bytes = cropDialogPng()) {
    dialog = new MobileMediaCropDialog(bytes, initial, window.get());
    dialog->resize(400, 560);
    dialog->show();
    flush();
    // Replaces the size the layout gave the area; the flush after it lets the new geometry settle
    // before a test reads the picture's rectangle.
    dialog->area()->setFixedSize(400, 400);
    flush();
    return dialog;
  }
  // Calls the pan handlers directly, so no gesture recognition stands between the given points and
  // the crop.
  void drag(QPointF from, QPointF to) {
    dialog->area()->_onPanStart(from);
    dialog->area()->_onPanUpdate(to);
    dialog->area()->_onPanEnd();
  }
  // Runs before the base fixture is torn down, so the dialog goes ahead of its window. If a test
  // has already deleted it, the guarded pointer is null and this does nothing.
  ~CropDialog() override { delete dialog; }

  QPointer<MobileMediaCropDialog> dialog;
};

void expectCrop(const MediaCropRect &got, const MediaCropRect &want, const char *what) {
  EXPECT_NEAR(got.left, want.left, 1e-9) << what;
  EXPECT_NEAR(got.top, want.top, 1e-9) << what;
  EXPECT_NEAR(got.right, want.right, 1e-9) << what;
  EXPECT_NEAR(got.bottom, want.bottom, 1e-9) << what;
}

}  // namespace

// Here dx and dy are already fractions. A move keeps the 0.4 x 0.4 size: dx 0.9 is cut to 0.4, the
// room between the right side at 0.6 and the border at 1.0. A side stops 0.01 before its opposite:
// left 0.2 + 0.9 is held at 0.6 - 0.01 = 0.59.
TEST(CropDrag, EachModeMovesOnlyItsSidesAndStopsAtTheBorderAndTheMinimum) {
  const MediaCropRect start{0.2, 0.3, 0.6, 0.7};
  const struct {
    CropDragMode mode;
    double dx, dy;
    MediaCropRect want;
    const char *what;
  } cases[] = {
      {CropDragMode::moveAll, 0.1, -0.1, {0.3, 0.2, 0.7, 0.6}, "move"},
      {CropDragMode::moveAll, 0.9, 0.9, {0.6, 0.6, 1.0, 1.0}, "move stops at the border, same size"},
      {CropDragMode::cornerTL, -0.5, -0.5, {0, 0, 0.6, 0.7}, "top-left out of the picture"},
      {CropDragMode::cornerTR, 0.1, 0.1, {0.2, 0.4, 0.7, 0.7}, "top-right"},
      {CropDragMode::cornerBL, -0.1, 0.5, {0.1, 0.3, 0.6, 1.0}, "bottom-left"},
      {CropDragMode::cornerBR, 0.9, 0.9, {0.2, 0.3, 1.0, 1.0}, "bottom-right"},
      {CropDragMode::edgeLeft, 0.9, 0.4, {0.59, 0.3, 0.6, 0.7}, "left past the right"},
      {CropDragMode::edgeRight, -0.9, 0, {0.2, 0.3, 0.21, 0.7}, "right past the left"},
      {CropDragMode::edgeTop, 0.3, 0.1, {0.2, 0.4, 0.6, 0.7}, "top"},
      {CropDragMode::edgeBottom, 0, -0.9, {0.2, 0.3, 0.6, 0.31}, "bottom past the top"},
  };
  for (const auto &c : cases) {
    expectCrop(mobile_media_crop::draggedCrop(c.mode, start, c.dx, c.dy), c.want, c.what);
  }
  // A start thinner than 0.01 at the right border: the right side has no range and stays.
  const MediaCropRect thin{0.995, 0.2, 1.0, 0.5};
  // The lowest right side allowed would be 0.995 + 0.01 = 1.005, above the upper limit 1.0. Such
  // reversed bounds must not reach a plain std::clamp, whose behaviour is then undefined.
  expectCrop(mobile_media_crop::draggedCrop(CropDragMode::edgeRight, thin, -0.3, 0), thin, "empty range");
  expectCrop(mobile_media_crop::draggedCrop(CropDragMode::cornerBR, thin, -0.3, 0.1), {0.995, 0.2, 1.0, 0.6},
             "the other side of the corner still moves");
}

// The probes lie close to the limits and mostly outside the crop. (81, 131) is 19 px left of and
// 19 px above the corner (100, 150), about 26.9 px away in a straight line; (82, 200) is 18 px
// left of the left edge.
TEST_F(CropDialog, TouchesTakeCornersWithin28AndEdgesWithin20) {
  open(MediaCropRect{0.25, 0.25, 0.75, 0.75});  // on screen (100, 150) - (300, 250)
  // Asserted, because the touch points below are worked out from this rectangle.
  ASSERT_EQ(dialog->area()->imgRect(), QRectF(0, 100, 400, 200));
  const struct {
    QPointF at;
    CropDragMode mode;
  } cases[] = {
      {{81, 131}, CropDragMode::cornerTL},  {{319, 131}, CropDragMode::cornerTR},
      {{100, 270}, CropDragMode::cornerBL}, {{310, 260}, CropDragMode::cornerBR},
      {{82, 200}, CropDragMode::edgeLeft},  {{318, 200}, CropDragMode::edgeRight},
      {{200, 131}, CropDragMode::edgeTop},  {{200, 269}, CropDragMode::edgeBottom},
      {{200, 200}, CropDragMode::moveAll},
  };
  for (const auto &c : cases) {
    dialog->area()->_onPanStart(c.at);
    EXPECT_EQ(dialog->area()->dragMode(), c.mode) << c.at.x() << "," << c.at.y();
    // A start and end with no update between them leave the crop unchanged, so the next probe
    // meets the same rectangle.
    dialog->area()->_onPanEnd();
  }
  // One synthetic drag: the right edge 40 px (0.1) further.
  drag({300, 200}, {340, 210});
  // The 10 px down would be 0.05 of the height, but an edge follows one axis, so top and bottom
  // stay.
  expectCrop(*dialog->rect(), {0.25, 0.25, 0.85, 0.75}, "edge drag");
  EXPECT_EQ(dialog->footerLabel()->text(), QStringLiteral("25.0%, 25.0%  →  85.0%, 75.0%"));
  saveDialogScreen(*window, *dialog, QStringLiteral("crop_dialog_with_crop"));
  // Outside the reaches: a new crop starts at the touch.
  dialog->area()->_onPanStart({60, 200});
  EXPECT_EQ(dialog->area()->dragMode(), CropDragMode::newCrop);
  // The touch is 40 px left of the crop, beyond the edge's reach. 60 / 400 = 0.15 and, as the
  // picture begins at y = 100, (200 - 100) / 200 = 0.5; all four sides start from that point.
  expectCrop(*dialog->rect(), {0.15, 0.5, 0.15, 0.5}, "zero-size start");
}

TEST_F(CropDialog, ASyntheticDragOfEachModeMovesItsSidesFromTheStartRectangle) {
  // The crop (0.25 .. 0.75) lies at (100, 150) - (300, 250); 40 px across and 20 px down
  // are 0.1 of the picture each way.
  const struct {
    QPointF from;
    QPointF by;
    MediaCropRect want;
    const char *what;
  } cases[] = {
      {{200, 200}, {40, 20}, {0.35, 0.35, 0.85, 0.85}, "move"},
      {{100, 150}, {40, 20}, {0.35, 0.35, 0.75, 0.75}, "top-left"},
      {{300, 150}, {40, 20}, {0.25, 0.35, 0.85, 0.75}, "top-right"},
      {{100, 250}, {40, 20}, {0.35, 0.25, 0.75, 0.85}, "bottom-left"},
      {{300, 250}, {40, 20}, {0.25, 0.25, 0.85, 0.85}, "bottom-right"},
      {{100, 200}, {40, 20}, {0.35, 0.25, 0.75, 0.75}, "left edge"},
      {{300, 200}, {40, 20}, {0.25, 0.25, 0.85, 0.75}, "right edge"},
      {{200, 150}, {40, 20}, {0.25, 0.35, 0.75, 0.75}, "top edge"},
      {{200, 250}, {40, 20}, {0.25, 0.25, 0.75, 0.85}, "bottom edge"},
      {{20, 120}, {40, 20}, {0.05, 0.1, 0.15, 0.2}, "new crop"},
      {{300, 250}, {400, 400}, {0.25, 0.25, 1, 1}, "a corner stops at the picture's border"},
      {{200, 200}, {-400, 0}, {0, 0.25, 0.5, 0.75}, "a move stops at the border, same size"},
      {{100, 200}, {400, 0}, {0.74, 0.25, 0.75, 0.75}, "the left edge stops 0.01 before the right"},
  };
  for (const auto &c : cases) {
    // A new dialog for each case, since the previous drag has changed the crop. Deleting clears
    // the guarded pointer.
    delete dialog;
    open(MediaCropRect{0.25, 0.25, 0.75, 0.75});
    MobileImageCropArea *area = dialog->area();
    area->_onPanStart(c.from);
    // The halfway update would expose adding up: if the next one built on its result, 40 px would
    // count as 20 + 40 = 60 px, or 0.15 instead of 0.1.
    area->_onPanUpdate(c.from + c.by / 2);
    area->_onPanUpdate(c.from + c.by);  // from the start rectangle, not the last update's
    area->_onPanEnd();
    ASSERT_TRUE(dialog->rect().has_value()) << c.what;
    expectCrop(*dialog->rect(), c.want, c.what);
    EXPECT_EQ(area->dragMode(), CropDragMode::none) << c.what;
  }
}

TEST_F(CropDialog, WithoutACropConfirmWaitsForADrawnOneAndATinyOneAnswersNothing) {
  open(MediaCropRect{});  // the empty rectangle is no crop
  EXPECT_FALSE(dialog->rect().has_value());
  EXPECT_TRUE(dialog->footerLabel()->text().isEmpty());
  EXPECT_FALSE(dialog->confirmButton()->isEnabled());
  // Started outside the picture (above it): the points are clamped into it.
  drag({-20, 40}, {200, 200});
  // The start (-20, 40) becomes (0, 100), the picture's top left; the end (200, 200) is half of
  // the width and (200 - 100) / 200, half of the height.
  expectCrop(*dialog->rect(), {0, 0, 0.5, 0.5}, "new crop clamped");
  EXPECT_TRUE(dialog->confirmButton()->isEnabled());
  // One pixel is 0.0025 across and 0.005 down, both under 0.01. The minimum that holds for
  // resizing does not stop a new crop from being this small.
  drag({300, 250}, {301, 251});  // outside the crop: a new, tiny one
  EXPECT_TRUE(dialog->confirmButton()->isEnabled());
  // The size is judged here and not by the button's state: the dialog closes as rejected and gives
  // no answer.
  dialog->_confirmPressed();
  EXPECT_FALSE(dialog->answer().has_value());
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(CropDialog, ResetAnswersTheEmptyRectangleAndAnUndecodablePictureStillCloses) {
  open(std::nullopt);
  // Reset gives an answer that is present but all zero, whereas cancel gives none; a caller has to
  // keep the two apart.
  dialog->_resetPressed();
  ASSERT_TRUE(dialog->answer().has_value());
  EXPECT_TRUE(dialog->answer()->isAllZero());
  delete dialog;

  open(MediaCropRect{0.1, 0.1, 0.9, 0.9}, QByteArray("not a picture"));
  EXPECT_TRUE(dialog->area()->image().isNull());
  EXPECT_TRUE(dialog->area()->imgRect().isEmpty());
  // With an empty picture rectangle there is no width or height to divide pixels by, so the crop
  // passed in has to survive the drag.
  drag({10, 10}, {200, 200});  // ignored without a picture
  expectCrop(*dialog->rect(), {0.1, 0.1, 0.9, 0.9}, "drag ignored");
  dialog->_confirmPressed();
  ASSERT_TRUE(dialog->answer().has_value());
  expectCrop(*dialog->answer(), {0.1, 0.1, 0.9, 0.9}, "confirmed as opened");
  delete dialog;

  open(std::nullopt, QByteArray("not a picture"));
  dialog->_cancelPressed();
  EXPECT_FALSE(dialog->answer().has_value());
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(CropDialog, TheDialogFitsThePhoneWithItsCropDrawn) {
  // Built without open(), so that the area keeps the size the dialog's own layout gives it.
  dialog = new MobileMediaCropDialog(cropDialogPng(), MediaCropRect{0.2, 0.15, 0.8, 0.85}, window.get());
  dialog->resize(351, 590);
  dialog->show();
  flush();
  const QRectF picture = dialog->area()->imgRect();
  // The tolerance leaves room for rounding to whole pixels: 327 x 164, for example, is 1.994.
  EXPECT_NEAR(picture.width() / picture.height(), 2.0, 0.02);
  EXPECT_EQ(dialog->footerLabel()->text(), QStringLiteral("20.0%, 15.0%  →  80.0%, 85.0%"));
  saveDialogScreen(*window, *dialog, QStringLiteral("crop_dialog_phone"));
}

TEST_F(CropDialog, OnA360WidePhoneThePercentagesTakeALineAboveTheButtons) {
  window->resize(360, 740);
  flush();
  // The outer optional says whether the awaiting code has finished, the inner one whether the
  // dialog gave a rectangle.
  std::optional<std::optional<QRectF>> answer;
  auto ask = [&]() -> QCoro::Task<> {
    // QRectF takes a width and height, the dialog shows sides: 0.2 + 0.6 = 0.8 and 0.15 + 0.7 =
    // 0.85.
    answer = co_await showMobileMediaCropDialog(window.get(), cropDialogPng(), QRectF(0.2, 0.15, 0.6, 0.7));
  };
  // The coroutine runs at once up to its wait for the dialog. It writes to a local by reference,
  // so the dialog has to be closed before the test returns.
  ask();
  flush();
  auto *shown = window->findChild<MobileMediaCropDialog *>();
  ASSERT_NE(shown, nullptr);
  EXPECT_LE(shown->width(), 360);
  EXPECT_FALSE(shown->footerInOneRow());
  QLabel *text = shown->footerLabel();
  const QRect textBox(text->mapTo(shown, QPoint()), text->size());
  EXPECT_EQ(text->text(), QStringLiteral("20.0%, 15.0%  →  80.0%, 85.0%"));
  EXPECT_LE(text->fontMetrics().horizontalAdvance(text->text()), text->width()) << "one line, not cut";
  EXPECT_LE(text->height(), text->fontMetrics().height() * 3 / 2) << "no wrapped second line";
  for (QPushButton *button : {shown->cancelButton(), shown->resetButton(), shown->confirmButton()}) {
    const QRect box(button->mapTo(shown, QPoint()), button->size());
    EXPECT_TRUE(QRect(QPoint(), shown->size()).contains(box)) << button->text().toStdString();
    EXPECT_GE(box.top(), textBox.bottom()) << "below the percentages";
    EXPECT_GE(button->width(), button->sizeHint().width()) << "the whole caption";
  }
  saveDialogScreen(*window, *shown, QStringLiteral("crop_dialog_360"));

  // Where there is room, the percentages and the buttons share the row again.
  shown->resize(640, 600);
  flush();
  EXPECT_TRUE(shown->footerInOneRow());
  shown->cancelButton()->click();
  flush();
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(answer->has_value());
}
