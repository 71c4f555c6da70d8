// The image element on the canvas: its picture stretched to the box, inverted and
// cropped, the built-in picture while it holds none, the broken-picture placeholder
// with its one warning, and the corner drag that keeps a locked ratio. Pictures go to
// $ZANTOR_SCREENS_DIR (default /tmp/label_canvas_screens).
#include "canvas/canvas_support.h"

#include "label_editor/canvas/element_view_factory.h"
#include "label_editor/canvas/elements/media_widget_view.h"
#include "label_editor/elements/non_code/media_widget.h"
#include "testing/log_capture.h"

#include <QBuffer>
#include <QPainter>

namespace media_view_test {

// A picture of four coloured quarters: red, green / blue, black.
QImage quarters(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.fillRect(0, 0, w / 2, h / 2, Qt::red);
  painter.fillRect(w / 2, 0, w - w / 2, h / 2, Qt::green);
  painter.fillRect(0, h / 2, w / 2, h - h / 2, Qt::blue);
  painter.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, Qt::black);
  return image;
}

QString quartersBase64(int w, int h) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  quarters(w, h).save(&buffer, "PNG");
  return QString::fromLatin1(bytes.toBase64());
}

class MediaViewTest : public CanvasFixture {
 protected:
  MediaWidgetController *addMedia(const QString &id, QPointF offset, double w, double h,
                                  const QString &base64 = {}) {
    auto media = std::make_shared<MediaWidgetController>(&editor, id);
    editor.addLabelItem(media, storedEntry(id));
    media->setImageData(base64);
    place(media.get(), offset, w, h, 0);
    return media.get();
  }
  // A selected 200 x 100 element whose ratio 2 is locked, its handles shown.
  MediaWidgetController *selectedRatioLocked(const QString &screen) {
    MediaWidgetController *m = addMedia("m", QPointF(40, 40), 200, 100, quartersBase64(40, 20));
    m->setRatioValue(2.0);
    m->setIsRatioed(true);
    click(atOffset(QPointF(100, 50)));
    grabScreen(screen);
    return m;
  }
  // The colour at a point of the element's box, in fractions of its size.
  QRgb colourAt(const QImage &screen, const MediaWidgetController &m, double fx, double fy) const {
    return screen.pixel(at(QPointF(m.xPos() + fx * m.width(), m.yPos() + fy * m.height())));
  }
};

TEST_F(MediaViewTest, PictureInvertedCroppedAndBuiltIn) {
  MediaWidgetController *plain = addMedia("plain", QPointF(20, 20), 200, 100, quartersBase64(40, 40));
  MediaWidgetController *inverted = addMedia("inv", QPointF(260, 20), 200, 100, quartersBase64(40, 40));
  inverted->setImageInvertColorsValue(true);
  MediaWidgetController *cropped = addMedia("crop", QPointF(20, 160), 200, 100, quartersBase64(40, 40));
  cropped->setCropRectValue(MediaCropRect{0.5, 0, 1, 0.5});  // the green quarter
  MediaWidgetController *builtIn = addMedia("builtin", QPointF(260, 160), 200, 130);
  for (MediaWidgetController *m : {plain, inverted, cropped, builtIn})
    ASSERT_TRUE(itemOf<MediaWidget>(m));
  const QImage screen = grabScreen("media_pictures");
  // The picture is stretched to the box: each quarter fills a quarter of it.
  EXPECT_EQ(colourAt(screen, *plain, 0.25, 0.25), qRgb(255, 0, 0));
  EXPECT_EQ(colourAt(screen, *plain, 0.75, 0.25), qRgb(0, 255, 0));
  EXPECT_EQ(colourAt(screen, *plain, 0.25, 0.75), qRgb(0, 0, 255));
  EXPECT_EQ(colourAt(screen, *plain, 0.75, 0.75), qRgb(0, 0, 0));
  EXPECT_EQ(colourAt(screen, *inverted, 0.25, 0.25), qRgb(0, 255, 255));
  EXPECT_EQ(colourAt(screen, *inverted, 0.75, 0.75), qRgb(255, 255, 255));
  EXPECT_EQ(colourAt(screen, *cropped, 0.1, 0.1), qRgb(0, 255, 0));
  EXPECT_EQ(colourAt(screen, *cropped, 0.9, 0.9), qRgb(0, 255, 0));
  EXPECT_TRUE(itemOf<MediaWidget>(builtIn)->placeholderKey().isEmpty());
  EXPECT_EQ(itemOf<MediaWidget>(builtIn)->shownPicture().size(),
            QImage(MediaWidgetController::kBuiltInPicture).size());
  // A picture larger than the canvas needs is decoded within 2048 pixels, ratio kept.
  MediaWidgetController *wide = addMedia("wide", QPointF(20, 320), 400, 40, quartersBase64(3000, 100));
  grabScreen("media_pictures_wide");
  EXPECT_EQ(itemOf<MediaWidget>(wide)->shownPicture().size(), QSize(2048, 68));
  // A change of the element reaches the view.
  plain->setImageInvertColorsValue(true);
  plain->notifyListeners();
  EXPECT_EQ(colourAt(grabScreen("media_pictures_changed"), *plain, 0.25, 0.25), qRgb(0, 255, 255));
}

TEST_F(MediaViewTest, UndecodableBytesShowThePlaceholderAndWarnOnce) {
  LogCapture log;
  MediaWidgetController *broken =
      addMedia("broken", QPointF(20, 20), 200, 120, QString::fromLatin1(QByteArray("no picture").toBase64()));
  grabScreen("media_broken");
  QApplication::processEvents();
  const QImage screen = grabScreen("media_broken");
  MediaWidget *view = itemOf<MediaWidget>(broken);
  EXPECT_EQ(view->placeholderKey(), QStringLiteral("media-broken-image"));
  EXPECT_EQ(qGray(colourAt(screen, *broken, 0.05, 0.05)), qGray(qRgb(0xEE, 0xEE, 0xEE)));
  // The icon in the middle is grey.
  bool iconDrawn = false;
  for (double fx = 0.3; fx < 0.7; fx += 0.01)
    iconDrawn = iconDrawn || qGray(colourAt(screen, *broken, fx, 0.5)) < 0xC0;
  EXPECT_TRUE(iconDrawn);
  const QString warning =
      QStringLiteral("[MediaWidget] 图像字节无法解码，画布显示损坏占位（uuid=broken, 来源=<base64>）: ");
  EXPECT_EQ(log.text().count(warning), 1);
  // Other bytes that decode end the placeholder; new broken bytes warn again.
  broken->setImageData(quartersBase64(10, 10));
  broken->notifyListeners();
  grabScreen("media_broken_mended");
  EXPECT_TRUE(view->placeholderKey().isEmpty());
  broken->setImageData(QString::fromLatin1(QByteArray("still no picture").toBase64()));
  broken->notifyListeners();
  grabScreen("media_broken_again");
  QApplication::processEvents();
  EXPECT_EQ(log.text().count(warning), 2);
}

TEST(MediaCornerDrag, SizesFromTheDrag) {
  struct Row {
    QPoint direction;
    QPointF movement;
    double locked;
    QSizeF size;
  };
  // Start box 200 x 100: with a locked ratio the factor is
  // 1 + (sx dx 200 + sy dy 100) / 50000.
  const Row rows[] = {
      {{1, 1}, {50, 0}, 2.0, {240, 120}},   {{1, 1}, {0, 100}, 2.0, {240, 120}},
      {{-1, -1}, {50, 25}, 2.0, {150, 75}}, {{1, -1}, {20, -10}, 2.0, {220, 110}},
      {{1, 1}, {50, 0}, 0.0, {250, 100}},   {{-1, 1}, {50, 30}, 0.0, {150, 130}},
  };
  for (const Row &row : rows) {
    const QSizeF size = MediaWidget::draggedSize(QSizeF(200, 100), row.direction, row.movement, row.locked);
    EXPECT_NEAR(size.width(), row.size.width(), 1e-9);
    EXPECT_NEAR(size.height(), row.size.height(), 1e-9);
  }
}

TEST_F(MediaViewTest, ACornerDragKeepsTheLockedRatio) {
  MediaWidgetController *m = selectedRatioLocked("media_selected");
  MediaWidget *view = itemOf<MediaWidget>(m);
  HandleItem *corner = view->cornerHandle(2);  // bottom-right
  ASSERT_TRUE(corner);
  dragFrom(this->view->mapFromScene(corner->mapToScene(corner->boundingRect().center())), QPoint(50, 0));
  EXPECT_NEAR(m->width() / m->height(), 2.0, 1e-6);
  EXPECT_NEAR(m->width(), 240, 1.0);
  grabScreen("media_dragged");
}

TEST_F(MediaViewTest, ASideDragMovesThatSideAlone) {
  MediaWidgetController *m = selectedRatioLocked("media_sides");
  MediaWidget *item = itemOf<MediaWidget>(m);
  const QPointF anchor(m->xPos(), m->yPos());
  // The right side by 30, then the left side by 20 towards the inside.
  HandleItem *right = item->sideHandle(1);
  ASSERT_TRUE(right);
  dragFrom(view->mapFromScene(right->mapToScene(right->boundingRect().center())), QPoint(30, 0));
  EXPECT_NEAR(m->width(), 230, 1.0);
  EXPECT_NEAR(m->height(), 100, 1e-9);
  EXPECT_NEAR(m->xPos(), anchor.x(), 1e-9);
  HandleItem *left = item->sideHandle(0);
  dragFrom(view->mapFromScene(left->mapToScene(left->boundingRect().center())), QPoint(20, 0));
  EXPECT_NEAR(m->width(), 210, 1.0);
  EXPECT_NEAR(m->xPos(), anchor.x() + 20, 1.0);
  grabScreen("media_sides_dragged");
}

}  // namespace media_view_test
