// The viewer of a picture the user attached: its box within limits, the file decoded at
// most 2000 wide, zoom and pan, closing, and a file that is no picture.
#include "assistant_pages/omi_user_image_preview_overlay.h"
#include "i18n/app_localization.h"
#include "shell/overlay_controllers.h"
#include "support/media_fixture.h"
#include "testing/saved_screens.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QTest>

namespace {

// Fixture that shows one attached picture at a time in the overlay slot. open() sizes the window,
// shows the viewer and lets the file load; closed() lets the closing delay pass and looks whether
// the slot is empty. Calling open() again puts a new viewer in the slot, so a pointer from an
// earlier call must not be used afterwards.
class UserPictureViewer : public MediaFixture {
 protected:
  DesktopUserImagePreviewOverlay *open(const QString &name, QSize window = {1280, 800}) {
    // The window gets its size before the viewer exists, so the box is laid out for the size under
    // test.
    host->resize(window);
    controller->overlayControllers->showOverlay1(
        std::make_unique<DesktopUserImagePreviewOverlay>(files.filePath(name)));
    drain();
    return qobject_cast<DesktopUserImagePreviewOverlay *>(controller->overlayControllers->entry1());
  }
  // Also serves as the negative check: it lets the whole delay pass, so a close that had begun by
  // mistake would show. It moves the clock even when the viewer stays open.
  bool closed() {
    advance(DesktopUserImagePreviewOverlay::CloseDelayMs);
    return controller->overlayControllers->entry1() == nullptr;
  }
  // Encodes a plain picture of the wanted size as PNG in memory, so a test can have sizes that the
  // fixture's own files lack.
  void writePicture(const QString &name, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0x3A, 0x7B, 0xD5));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    writeFile(name, bytes);
  }
};

TEST_F(UserPictureViewer, TheBoxStaysWithinItsLimits) {
  // The box is the window less 80 each way, held to 560 to 1000 wide and 360 to 760 high. A 1280 x
  // 800 window gives 1200 x 720, cut to 1000 x 720; 700 x 500 gives 620 x 420 untouched; 500 x 300
  // gives 420 x 220, raised to 560 x 360, larger than the window itself.
  const struct {
    QSize window;
    QSize box;
  } cases[] = {
      {{1280, 800}, {1000, 720}},
      {{1920, 1080}, {1000, 760}},
      {{700, 500}, {620, 420}},
      {{500, 300}, {560, 360}},
  };
  for (const auto &c : cases) {
    DesktopUserImagePreviewOverlay *viewer = open(QStringLiteral("photo.png"), c.window);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->boxRect().size(), c.box) << c.window.width() << "x" << c.window.height();
    EXPECT_EQ(viewer->closeButton()->pos(), viewer->boxRect().topLeft() + QPoint(10, 10));
  }
}

TEST_F(UserPictureViewer, DecodesAtMostTwoThousandWide) {
  writePicture(QStringLiteral("large.png"), {3000, 1500});
  // 3000 x 1500 is reduced to 2000 wide and keeps its 2:1 shape, hence 1000 high. The 600 x 400
  // picture is below the limit and must not be enlarged.
  const struct {
    const char *name;
    QSize decoded;
  } cases[] = {{"large.png", {2000, 1000}}, {"photo.png", {600, 400}}};
  for (const auto &c : cases) {
    DesktopUserImagePreviewOverlay *viewer = open(QLatin1String(c.name));
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->picture().size(), c.decoded) << c.name;
    EXPECT_EQ(viewer->errorText(), nullptr);
  }
}

TEST_F(UserPictureViewer, ZoomsOneToSixAndPansEightyBeyondTheEdge) {
  DesktopUserImagePreviewOverlay *viewer = open(QStringLiteral("photo.png"));
  ASSERT_NE(viewer, nullptr);
  // Both ends of the range are tried: 10 is cut to 6 and 0.2 raised to 1. The low end comes last
  // because the pan check below needs zoom 1.
  viewer->setZoom(10, viewer->boxRect().center());
  EXPECT_DOUBLE_EQ(viewer->zoom(), 6);
  viewer->setZoom(0.2, viewer->boxRect().center());
  EXPECT_DOUBLE_EQ(viewer->zoom(), 1);
  const QPoint centre = viewer->boxRect().center();
  QTest::mousePress(viewer, Qt::LeftButton, {}, centre);
  // Built by hand so that it carries the left button as held down, which marks the move as a drag.
  // 900 down is far more than the pan allows, so the limit decides the result.
  QMouseEvent move(QEvent::MouseMove, QPointF(centre + QPoint(0, 900)), viewer->mapToGlobal(QPointF(centre)),
                   Qt::LeftButton, Qt::LeftButton, {});
  QCoreApplication::sendEvent(viewer, &move);
  QTest::mouseRelease(viewer, Qt::LeftButton, {}, centre + QPoint(0, 900));
  // At zoom 1 the 600 x 400 picture fills the box's height: only the margin is left.
  EXPECT_DOUBLE_EQ(viewer->pan().y(), 80);
  // The button was released 900 below the centre, while the 720 high box ends 360 below it. A drag
  // that ends beside the box must not count as a press there.
  EXPECT_FALSE(closed());
}

TEST_F(UserPictureViewer, EscapeTheCloseButtonOrAPressBesideTheBoxCloseIt) {
  // Each action takes the viewer as an argument because every pass opens a new one.
  const struct {
    const char *how;
    std::function<void(DesktopUserImagePreviewOverlay *)> act;
  } cases[] = {
      {"Escape", [](DesktopUserImagePreviewOverlay *v) { QTest::keyClick(v, Qt::Key_Escape); }},
      {"close button",
       [](DesktopUserImagePreviewOverlay *v) { QTest::mouseClick(v->closeButton(), Qt::LeftButton); }},
      {"beside the box",
       [](DesktopUserImagePreviewOverlay *v) {
         QTest::mouseClick(v, Qt::LeftButton, {}, v->boxRect().topLeft() - QPoint(20, 20));
       }},
  };
  for (const auto &c : cases) {
    DesktopUserImagePreviewOverlay *viewer = open(QStringLiteral("photo.png"));
    ASSERT_NE(viewer, nullptr);
    // Another key and a click inside the box come first and must leave the viewer open, so that
    // the closing afterwards is due to the action under test.
    QTest::keyClick(viewer, Qt::Key_A);
    QTest::mouseClick(viewer, Qt::LeftButton, {}, viewer->boxRect().center());
    EXPECT_FALSE(closed()) << c.how;
    c.act(viewer);
    EXPECT_TRUE(closed()) << c.how;
  }
}

TEST_F(UserPictureViewer, AFileThatIsNoPictureSaysSoInLightGrey) {
  for (const char *name : {"notes.txt", "clip.mp4", "no-such-file.png"}) {
    DesktopUserImagePreviewOverlay *viewer = open(QLatin1String(name));
    ASSERT_NE(viewer, nullptr);
    // Asserted, because the lines below use the label. A picture that loaded has no such label at
    // all.
    ASSERT_NE(viewer->errorText(), nullptr) << name;
    EXPECT_EQ(viewer->errorText()->text(), i18n::tr(QStringLiteral("imageErrorCorrupt")));
    EXPECT_EQ(viewer->errorText()->palette().color(QPalette::WindowText), QColor(Qt::lightGray));
    EXPECT_TRUE(viewer->picture().isNull());
    // The two rectangles can be compared directly only while the label's geometry and the box are
    // both in the viewer's coordinates.
    EXPECT_TRUE(viewer->boxRect().contains(viewer->errorText()->geometry()));
  }
}

TEST_F(UserPictureViewer, Screens) {
  ASSERT_NE(open(QStringLiteral("photo.png")), nullptr);
  testing_support::saveScreenImage(host->grab().toImage(), QStringLiteral("user_picture_viewer"));
  // Takes the slot from the picture's viewer, so the second image shows the error alone.
  ASSERT_NE(open(QStringLiteral("notes.txt")), nullptr);
  testing_support::saveScreenImage(host->grab().toImage(), QStringLiteral("user_picture_viewer_corrupt"));
}

}  // namespace
