// The RFID badge on the canvas: centred under the label and following it, its colours
// idle, hovered and highlighted, a tap that focuses it, no drag, and nothing drawn in a
// print preview or while hidden. Pictures go to $ZANTOR_SCREENS_DIR (default
// /tmp/label_canvas_screens).
#include "canvas/canvas_support.h"

#include "label_editor/canvas/elements/rfid_widget.h"
#include "label_editor/elements/rfid/rfid_widget_controller.h"
#include "label_editor/models/data_link/const_data_link_information.h"

#include <QDir>
#include <QImage>

namespace {

class RfidBadgeTest : public CanvasFixture {
 protected:
  RfidWidgetController *addRfid() {
    auto rfid = std::make_shared<RfidWidgetController>(&editor, QStringLiteral("rfid"));
    editor.addLabelItem(rfid, rfid->returnCopyValues());
    QApplication::processEvents();
    return rfid.get();
  }
  QRgb pixelAt(const QImage &image, QPointF canvasPoint) const {
    return image.pixel(at(canvasPoint) * image.devicePixelRatio()) | 0xFF000000;
  }
  // The middle of the icon's filled chip.
  static QPointF iconChip(const RfidWidget *badge) { return badge->rowRect().topLeft() + QPointF(16, 20); }
  // Pixels of the border's blue along the row's top edge (drawn smooth, so near it).
  int borderPixels(const QImage &image, const RfidWidget *badge) const {
    const QRectF row = badge->rowRect();
    int count = 0;
    for (double x = row.left() + 6; x < row.right() - 6; x += 1) {
      for (double dy : {-0.5, 0.0, 0.5}) {
        const QColor c = QColor::fromRgb(pixelAt(image, QPointF(x, row.top() + dy)));
        if (c.blue() > c.red() + 60 && c.blue() > c.green() + 20) {
          ++count;
          break;
        }
      }
    }
    return count;
  }
};

TEST_F(RfidBadgeTest, CentredUnderTheLabelInItsIdleColour) {
  RfidWidgetController *rfid = addRfid();
  auto *badge = itemOf<RfidWidget>(rfid);
  ASSERT_TRUE(badge);
  const LabelSettingsManager *settings = editor.settingsManager();
  const QPointF label = settings->getLabelPosition();
  EXPECT_NEAR(rfid->xPos(), label.x() + settings->labelWidth * canvas_units::perMm / 2 - 90, 1e-9);
  EXPECT_NEAR(rfid->yPos(), label.y() + settings->labelHeight * canvas_units::perMm, 1e-9);
  EXPECT_EQ(badge->badgeText(), "RFID 123ABC");
  // The row is centred in the 180-unit box.
  EXPECT_NEAR(badge->rowRect().center().x(), rfid->xPos() + 90, 1e-6);
  EXPECT_EQ(badge->rowRect().top(), rfid->yPos() + 5);

  const QImage image = grabScreen("rfid_badge_idle");
  EXPECT_EQ(pixelAt(image, iconChip(badge)), rfid_badge_colors::idle);
  EXPECT_EQ(borderPixels(image, badge), 0);

  // Without data only "RFID"; the label grows and the badge follows.
  qobject_cast<ConstDataLinkInformation *>(rfid->dataLinkers().front().get())->updateConstData("");
  rfid->updateData(false);
  EXPECT_EQ(badge->badgeText(), "RFID");
  editor.settingsManager()->labelHeight = 60;
  emit editor.settingsManager()->changed();
  QApplication::processEvents();
  EXPECT_NEAR(rfid->yPos(), editor.settingsManager()->getLabelPosition().y() + 60 * canvas_units::perMm,
              1e-9);
  EXPECT_TRUE(badge->boundingRect().contains(badge->rowRect()));
}

TEST_F(RfidBadgeTest, HoverTapAndHighlight) {
  RfidWidgetController *rfid = addRfid();
  auto *badge = itemOf<RfidWidget>(rfid);
  ASSERT_TRUE(badge);
  const QPoint chip = at(iconChip(badge));
  QTest::mouseMove(view->viewport(), chip);
  QApplication::processEvents();
  EXPECT_TRUE(badge->isHovered());
  EXPECT_EQ(pixelAt(grabScreen("rfid_badge_hovered"), iconChip(badge)), rfid_badge_colors::active);
  QTest::mouseMove(view->viewport(), at(iconChip(badge) + QPointF(0, -200)));
  QApplication::processEvents();
  EXPECT_FALSE(badge->isHovered());

  // A tap clears the selection and makes the element current, highlighted.
  editor.widgetManager()->collidingWidgets = {"other"};
  const QPointF before(rfid->xPos(), rfid->yPos());
  click(chip);
  EXPECT_TRUE(editor.widgetManager()->collidingWidgets.isEmpty());
  EXPECT_EQ(editor.currentWidgetController(), rfid);
  EXPECT_TRUE(badge->isHighlighted());
  const QImage highlighted = grabScreen("rfid_badge_highlighted");
  EXPECT_EQ(pixelAt(highlighted, iconChip(badge)), rfid_badge_colors::active);
  EXPECT_GT(borderPixels(highlighted, badge), 20);

  // It cannot be dragged.
  dragFrom(chip, QPoint(60, -40));
  EXPECT_EQ(QPointF(rfid->xPos(), rfid->yPos()), before);

  rfid->unHighLightWidget();
  EXPECT_FALSE(badge->isHighlighted());
  EXPECT_EQ(borderPixels(grabScreen("rfid_badge_unhighlighted"), badge), 0);
}

TEST_F(RfidBadgeTest, NothingWhileHiddenOrInAPreview) {
  RfidWidgetController *rfid = addRfid();
  auto *badge = itemOf<RfidWidget>(rfid);
  ASSERT_TRUE(badge);
  rfid->updateIsVisible(false, false);
  QApplication::processEvents();
  EXPECT_TRUE(badge->boundingRect().isEmpty());
  rfid->highLightWidget();
  EXPECT_FALSE(badge->isHighlighted());
  rfid->updateIsVisible(true, false);
  QApplication::processEvents();
  EXPECT_FALSE(badge->boundingRect().isEmpty());

  LabelCanvasView preview(&editor, PreviewScope{true});
  preview.resize(900, 700);
  preview.show();
  preview.centreOnCanvas(QPointF(5000, 5000));
  QApplication::processEvents();
  auto *previewBadge = dynamic_cast<RfidWidget *>(preview.itemFor(rfid));
  ASSERT_TRUE(previewBadge);
  EXPECT_TRUE(previewBadge->boundingRect().isEmpty());
  const QImage image = preview.grab().toImage();
  image.save(screensDir() + "/rfid_badge_preview.png");
  const QPoint chip = preview.mapFromScene(iconChip(badge)) * image.devicePixelRatio();
  EXPECT_NE(image.pixel(chip) | 0xFF000000, rfid_badge_colors::idle);
  // The preview's badge takes no focus.
  previewBadge->focused();
  EXPECT_FALSE(previewBadge->isHighlighted());
}

}  // namespace
