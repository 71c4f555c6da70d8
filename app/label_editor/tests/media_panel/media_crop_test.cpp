// The crop dialog: the picture fitted into its area, the hit test, every drag mode
// measured from the start of the drag with its clamps, the footer, the answers, and
// bytes that do not decode.
#include "media_panel_fixture.h"

#include "label_editor/views/elements/media_crop_dialog.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

namespace media_panel_test {

using namespace media_crop_dialog;

// Opens the dialog on a picture of 400 x 200 unless a test passes other bytes. The dialog puts its
// result into answer, which it shares with the fixture, so the result can be read after the dialog
// has closed.
class MediaCropTest : public MediaPanelFixture {
 protected:
  std::unique_ptr<MediaCropDialog> openDialog(std::optional<MediaCropRect> initial,
                                              QByteArray bytes = mediaFileBytes(filledPicture(400, 200))) {
    auto dialog = std::make_unique<MediaCropDialog>(bytes, initial, answer);
    dialog->show();
    // Lets the show and layout events run, so the area has its size before a test reads imgRect to
    // place its points.
    for (int i = 0; i < 3; ++i)
      QCoreApplication::processEvents();
    return dialog;
  }
  std::shared_ptr<std::optional<MediaCropRect>> answer = std::make_shared<std::optional<MediaCropRect>>();
};

// Compares with a tolerance, because the sides come out of sums and of a trip through screen
// coordinates.
void expectCrop(const MediaCropRect &got, const MediaCropRect &want) {
  EXPECT_NEAR(got.left, want.left, 1e-9);
  EXPECT_NEAR(got.top, want.top, 1e-9);
  EXPECT_NEAR(got.right, want.right, 1e-9);
  EXPECT_NEAR(got.bottom, want.bottom, 1e-9);
}

TEST(MediaCropGeometry, ThePictureIsFittedAndCentred) {
  // The smaller of the two scales is used and the spare room is split evenly: min(800/400,
  // 600/200) = 2 gives 800 x 400 with 100 above. For the tall picture min(8, 3) = 3 gives 300 x
  // 600 with 250 at the left.
  EXPECT_EQ(computeImgRect({400, 200}, {800, 600}), QRectF(0, 100, 800, 400));
  EXPECT_EQ(computeImgRect({100, 200}, {800, 600}), QRectF(250, 0, 300, 600));
  EXPECT_EQ(computeImgRect({}, {800, 600}), QRectF());
  const QRectF r(100, 50, 400, 200);
  // Fractions of the picture plus its offset: x = 100 + 0.25 x 400 = 200, y = 50 + 0.5 x 200 =
  // 150. toNorm goes the other way and holds points outside the picture at 0 or 1.
  EXPECT_EQ(normToScreen({0.25, 0.5, 0.75, 1.0}, r), QRectF(200, 150, 200, 100));
  EXPECT_EQ(toNorm({300, 100}, r), QPointF(0.5, 0.25));
  EXPECT_EQ(toNorm({-50, 900}, r), QPointF(0, 1));
}

TEST(MediaCropGeometry, HitTestTakesCornersBeforeEdgesBeforeTheInside) {
  const QRectF r(0, 0, 1000, 1000);
  const MediaCropRect crop{0.2, 0.2, 0.6, 0.6};  // 200..600 on screen
  struct Case {
    QPointF point;
    std::optional<MediaCropRect> crop;
    CropDragMode mode;
  };
  // At 1000 px a fraction of 0.001 is one pixel. The second crop is 0.004 wide, too thin to be
  // grabbed, so a new one starts. Corners reach further than edges: 11 px below the bottom left
  // corner still hits it, while 10 px above the top edge misses.
  const Case cases[] = {
      {{400, 400}, std::nullopt, CropDragMode::newCrop},
      {{400, 400}, MediaCropRect{0.2, 0.2, 0.204, 0.6}, CropDragMode::newCrop},
      // 10 px from the corner and within 8 px of both edges: the corner.
      {{206, 208}, crop, CropDragMode::cornerTL},
      {{608, 194}, crop, CropDragMode::cornerTR},
      {{200, 611}, crop, CropDragMode::cornerBL},
      {{605, 605}, crop, CropDragMode::cornerBR},
      {{193, 400}, crop, CropDragMode::edgeLeft},
      {{607, 400}, crop, CropDragMode::edgeRight},
      {{400, 195}, crop, CropDragMode::edgeTop},
      {{400, 608}, crop, CropDragMode::edgeBottom},
      {{400, 400}, crop, CropDragMode::moveAll},
      {{100, 100}, crop, CropDragMode::newCrop},
      {{400, 190}, crop, CropDragMode::newCrop},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.point.x() * 10000 + c.point.y());
    EXPECT_EQ(hitTest(c.point, r, c.crop), c.mode);
  }
}

TEST(MediaCropGeometry, EveryDragModeMovesItsSidesWithinTheirClamps) {
  const MediaCropRect s{0.2, 0.3, 0.6, 0.7};
  struct Case {
    CropDragMode mode;
    double dx, dy;
    MediaCropRect want;
  };
  // The offsets are fractions of the picture. An edge follows its own axis only: edgeLeft with
  // 0.1, 0.5 moves the left side to 0.3 and leaves the rest. The 0.01 minimum applies in both
  // directions, so cornerTR with -1, 1 ends at right 0.2 + 0.01 and top 0.7 - 0.01.
  const Case cases[] = {
      {CropDragMode::moveAll, 0.1, -0.1, {0.3, 0.2, 0.7, 0.6}},
      // A crop 0.4 wide moved far right stops at 0.6..1.0.
      {CropDragMode::moveAll, 5, 5, {0.6, 0.6, 1.0, 1.0}},
      {CropDragMode::moveAll, -5, -5, {0, 0, 0.4, 0.4}},
      {CropDragMode::cornerTL, -0.1, -0.1, {0.1, 0.2, 0.6, 0.7}},
      // Past the opposite corner: stops 0.01 before it.
      {CropDragMode::cornerTL, 1, 1, {0.59, 0.69, 0.6, 0.7}},
      {CropDragMode::cornerTR, 0.1, -0.1, {0.2, 0.2, 0.7, 0.7}},
      {CropDragMode::cornerTR, -1, 1, {0.2, 0.69, 0.21, 0.7}},
      {CropDragMode::cornerBL, -1, 1, {0, 0.3, 0.6, 1.0}},
      {CropDragMode::cornerBR, 0.1, 0.1, {0.2, 0.3, 0.7, 0.8}},
      {CropDragMode::cornerBR, -1, -1, {0.2, 0.3, 0.21, 0.31}},
      {CropDragMode::edgeLeft, 0.1, 0.5, {0.3, 0.3, 0.6, 0.7}},
      {CropDragMode::edgeRight, 0.5, 0.5, {0.2, 0.3, 1.0, 0.7}},
      {CropDragMode::edgeTop, 0.5, -0.5, {0.2, 0, 0.6, 0.7}},
      {CropDragMode::edgeBottom, 0.5, -1, {0.2, 0.3, 0.6, 0.31}},
      {CropDragMode::none, 0.5, 0.5, s},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(int(c.mode));
    expectCrop(draggedCrop(c.mode, s, c.dx, c.dy), c.want);
  }
}

TEST(MediaCropGeometry, ASideWithoutRoomStaysBetweenTheEdgeAndItsOppositeSide) {
  // The right side lies below 0.01: the left side cannot keep 0.01 to it.
  const MediaCropRect thin{0.0, 0.0, 0.005, 0.5};
  // The limits for the left side cross here, as 0.005 - 0.01 is below 0. The checks ask for the
  // order of the sides, not for an exact place.
  const MediaCropRect left = draggedCrop(CropDragMode::edgeLeft, thin, 0.3, 0);
  EXPECT_GE(left.left, 0);
  EXPECT_LE(left.left, left.right);
  // The top lies above 0.99: the bottom cannot keep 0.01 below it.
  const MediaCropRect low{0.2, 0.995, 0.6, 1.0};
  const MediaCropRect bottom = draggedCrop(CropDragMode::edgeBottom, low, 0, -0.5);
  EXPECT_LE(bottom.bottom, 1);
  EXPECT_LE(bottom.top, bottom.bottom);
}

TEST(MediaCropGeometry, CursorsAndFooter) {
  EXPECT_EQ(cursorFor(CropDragMode::none), Qt::CrossCursor);
  EXPECT_EQ(cursorFor(CropDragMode::newCrop), Qt::CrossCursor);
  EXPECT_EQ(cursorFor(CropDragMode::moveAll), Qt::SizeAllCursor);
  EXPECT_EQ(cursorFor(CropDragMode::cornerBR), Qt::SizeFDiagCursor);
  EXPECT_EQ(cursorFor(CropDragMode::cornerTR), Qt::SizeBDiagCursor);
  EXPECT_EQ(cursorFor(CropDragMode::edgeLeft), Qt::SizeHorCursor);
  EXPECT_EQ(cursorFor(CropDragMode::edgeBottom), Qt::SizeVerCursor);
  EXPECT_EQ(footerText(MediaCropRect{0.125, 0.2, 0.8, 0.9}), "12.5%, 20.0%  →  80.0%, 90.0%");
  EXPECT_EQ(footerText(std::nullopt), "");
}

TEST_F(MediaCropTest, DragsOnTheAreaMakeTheWorkingCrop) {
  auto dialog = openDialog(std::nullopt);
  ImageCropArea *area = dialog->area();
  const QRectF r = area->imgRect();
  // With an empty rectangle the points below would fall on one spot and the drags would have no
  // length.
  ASSERT_FALSE(r.isEmpty());
  const auto at = [&r](double x, double y) { return r.topLeft() + QPointF(x * r.width(), y * r.height()); };

  // Up and to the left of the start: the sides lie at the end point.
  area->_onPanStart(at(0.8, 0.9));
  // The press alone makes a crop of no size at the start point, and the dialog has it before the
  // first move.
  expectCrop(*dialog->workingCrop(), {0.8, 0.9, 0.8, 0.9});
  area->_onPanUpdate(at(0.2, 0.3));
  area->_onPanEnd();
  expectCrop(*dialog->workingCrop(), {0.2, 0.3, 0.8, 0.9});
  EXPECT_EQ(dialog->footerLabel()->text(), "20.0%, 30.0%  →  80.0%, 90.0%");

  // Measured from the start of the drag, whatever came between.
  area->_onPanStart(at(0.5, 0.6));
  // The point 0.5, 0.6 lies inside the crop 0.2..0.8 x 0.3..0.9 left by the first drag, so the
  // drags in this test depend on their order.
  EXPECT_EQ(area->activeMode(), CropDragMode::moveAll);
  area->_onPanUpdate(at(0.55, 0.6));
  // Now 0.1 from the start, so the left side goes from 0.2 to 0.3. Adding each offset to the crop
  // already moved would give 0.05 + 0.1 and end at 0.35.
  area->_onPanUpdate(at(0.6, 0.6));
  area->_onPanEnd();
  expectCrop(*dialog->workingCrop(), {0.3, 0.3, 0.9, 0.9});
  EXPECT_EQ(area->activeMode(), CropDragMode::none);

  // Beyond the picture's edges: clamped to it.
  area->_onPanStart(r.topLeft() - QPointF(40, 40));
  // The press above lies outside the picture and away from the crop, so it starts a new one, from
  // the corner 0, 0 that its point is clamped to.
  area->_onPanUpdate(r.bottomRight() + QPointF(40, 40));
  area->_onPanEnd();
  expectCrop(*dialog->workingCrop(), {0, 0, 1, 1});
}

TEST_F(MediaCropTest, ScreenWithACrop) {
  QImage picture(400, 260, QImage::Format_RGB32);
  QPainter p(&picture);
  QLinearGradient sky(0, 0, 400, 260);
  sky.setColorAt(0, QColor(0x4A, 0x90, 0xE2));
  sky.setColorAt(1, QColor(0xF5, 0xA6, 0x23));
  p.fillRect(picture.rect(), sky);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(200, 130), 70, 70);
  // The painter has to let go of the picture before it is encoded below.
  p.end();
  auto dialog = openDialog(MediaCropRect{0.125, 0.2, 0.8, 0.9}, mediaFileBytes(picture));
  EXPECT_EQ(dialog->footerLabel()->text(), "12.5%, 20.0%  →  80.0%, 90.0%");
  saveScreen("media_crop_dialog", dialog.get());
}

TEST_F(MediaCropTest, TheAnswers) {
  struct Case {
    const char *name;
    std::optional<MediaCropRect> initial;
    std::function<void(MediaCropDialog &)> act;
    std::optional<MediaCropRect> answer;
  };
  const MediaCropRect crop{0.125, 0.2, 0.8, 0.9};
  // Cancel answers nullopt and reset the zero rectangle, so the caller can tell leaving the crop
  // alone from removing it.
  const std::vector<Case> cases = {
      {"confirm", crop, [](MediaCropDialog &d) { d.confirmButton()->click(); }, crop},
      {"cancel", crop, [](MediaCropDialog &d) { d.cancelButton()->click(); }, std::nullopt},
      {"reset", crop, [](MediaCropDialog &d) { d.resetButton()->click(); }, MediaCropRect{}},
      // A new crop thinner than 0.005: confirm closes without one.
      {"thin crop", std::nullopt,
       [](MediaCropDialog &d) {
         const QRectF r = d.area()->imgRect();
         d.area()->_onPanStart(r.topLeft() + QPointF(0.5 * r.width(), 0.1 * r.height()));
         // The width 0.503 - 0.5 = 0.003 is under the limit, though the crop is 0.8 high. The
         // button stays enabled: the thin crop is turned down on confirming.
         d.area()->_onPanUpdate(r.topLeft() + QPointF(0.503 * r.width(), 0.9 * r.height()));
         d.area()->_onPanEnd();
         EXPECT_TRUE(d.confirmButton()->isEnabled());
         d.confirmButton()->click();
       },
       std::nullopt},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    *answer = MediaCropRect{9, 9, 9, 9};
    // The 9s are a value no case expects, so an answer of nullopt comes from the dialog and is not
    // a leftover.
    auto dialog = openDialog(c.initial);
    c.act(*dialog);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(*answer, c.answer);
  }
}

TEST_F(MediaCropTest, TheZeroRectangleOpensWithoutACrop) {
  auto dialog = openDialog(MediaCropRect{});
  EXPECT_FALSE(dialog->workingCrop().has_value());
  EXPECT_FALSE(dialog->area()->crop().has_value());
  EXPECT_EQ(dialog->footerLabel()->text(), "");
  // Without a crop there is nothing to confirm, but reset stays available.
  EXPECT_FALSE(dialog->confirmButton()->isEnabled());
  EXPECT_TRUE(dialog->resetButton()->isEnabled());
}

TEST_F(MediaCropTest, BytesThatDoNotDecodeLeaveTheAreaEmpty) {
  for (const char *button : {"cancel", "reset"}) {
    auto dialog = openDialog(MediaCropRect{0.1, 0.1, 0.5, 0.5}, "not a picture");
    EXPECT_TRUE(dialog->area()->picture().isNull());
    EXPECT_EQ(dialog->area()->imgRect(), QRectF());
    // With no picture there is nothing to measure the point against, so the press changes nothing
    // and the crop handed in stays.
    dialog->area()->_onPanStart({10, 10});
    expectCrop(*dialog->workingCrop(), {0.1, 0.1, 0.5, 0.5});
    (QString(button) == "cancel" ? dialog->cancelButton() : dialog->resetButton())->click();
    EXPECT_FALSE(dialog->isVisible());
  }
}

}  // namespace media_panel_test
