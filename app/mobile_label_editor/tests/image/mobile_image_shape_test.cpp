/*
 * Checks how the controller's editing part changes image shapes: cropping, switching PDF pages,
 * fitting the height to the picture, replacing a picture and adding one. The tests put a shape
 * into the document, call controller.editing(), then read the shape back together with the size of
 * the undo stack, because whether a change is an undo step belongs to the behaviour fixed here.
 * Where the ratio is kept, the height is the width divided by the aspect ratio. Calls that return
 * a coroutine are run to their end with QCoro::waitFor before their result is checked.
 */
#include "mobile_image_fixture.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"

#include <QSemaphore>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {
class MobileImageShape : public MobileImageFixture {};
}  // namespace

// Crop edges are fractions of the picture and are pulled into 0 to 1: x from -0.2 to 0.5 becomes 0
// to 0.5, and y from 0.1 to 1.3 becomes 0.1 to 1. A rectangle without area after that is stored as
// no crop: x from 1.2 to 1.5 collapses to 1 to 1. A NaN edge clears the crop as well.
TEST_F(MobileImageShape, TheCropIsClampedOrCleared) {
  imageShape();
  struct Case {
    const char *name;
    std::optional<QRectF> asked;
    std::optional<QRectF> stored;
  };
  const Case cases[] = {
      {"clamped", QRectF(QPointF(-0.2, 0.1), QPointF(0.5, 1.3)), QRectF(QPointF(0, 0.1), QPointF(0.5, 1))},
      {"no width", QRectF(QPointF(0.5, 0), QPointF(0.5, 1)), std::nullopt},
      {"none", std::nullopt, std::nullopt},
      {"zero", QRectF(), std::nullopt},
      {"outside after clamping", QRectF(QPointF(1.2, 0), QPointF(1.5, 1)), std::nullopt},
      {"NaN", QRectF(QPointF(std::nan(""), 0), QPointF(0.5, 1)), std::nullopt},
      {"inside", QRectF(QPointF(0.25, 0.25), QPointF(0.75, 0.5)),
       QRectF(QPointF(0.25, 0.25), QPointF(0.75, 0.5))},
  };
  std::size_t steps = controller.document().undoStack().size();
  for (const Case &c : cases) {
    // Starts from a crop that no case expects, so that a cleared crop can be told from one that
    // the call never touched.
    writableShapesOf(controller.document())[0]->cropRect = QRectF(0, 0, 0.3, 0.3);
    controller.editing().updateSelectedImageCropRect(c.asked);
    EXPECT_EQ(controller.document().shapes()[0]->cropRect, c.stored) << c.name;
    // Clearing the crop is one undo step just as setting it is, even when the asked rectangle was
    // unusable.
    EXPECT_EQ(controller.document().undoStack().size(), ++steps) << c.name;
  }
  // Index -1 selects nothing, and a crop without a selected shape records no step.
  controller.editing().setSelectedShapeIndex(-1);
  controller.editing().updateSelectedImageCropRect(QRectF(0, 0, 1, 1));
  EXPECT_EQ(controller.document().undoStack().size(), steps);
}

// Page indexes count from 0. Index 0 is the page already shown, 2 and -1 lie outside the two
// pages, and none of the three may leave an undo step. Page 1 is 30 by 10 pixels, so the ratio
// becomes 3 and the 30 mm wide shape 30 / 3 = 10 mm high.
TEST_F(MobileImageShape, AnotherPageKeepsTheCropAndTheShownPageIsNoStep) {
  const MobileShapePtr shape = imageShape(30, 30);
  shape->pdfPages = {solidPng(10, 10), solidPng(30, 10)};
  shape->imageBytes = shape->pdfPages[0];
  shape->imageAspectRatio = 1;
  shape->cropRect = QRectF(0.1, 0.2, 0.3, 0.4);
  controller.editing().selectShapePdfPage(0, 0);
  controller.editing().selectShapePdfPage(0, 2);
  controller.editing().selectShapePdfPage(0, -1);
  EXPECT_TRUE(controller.document().undoStack().empty());

  controller.editing().selectShapePdfPage(0, 1);
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
  EXPECT_EQ(shape->currentPdfPageIndex, 1);
  EXPECT_EQ(shape->imageBytes, shape->pdfPages[1]);
  EXPECT_TRUE(shape->imageBytes->isSharedWith(shape->pdfPages[1])) << "the page's buffer, not a copy";
  EXPECT_NEAR(shape->imageAspectRatio, 3, 1e-9);
  EXPECT_NEAR(shape->height, 10, 1e-9);
  EXPECT_EQ(shape->cropRect, QRectF(0.1, 0.2, 0.3, 0.4));
}

TEST_F(MobileImageShape, TheHeightFollowsThePictureOnlyWhenAsked) {
  struct Case {
    const char *name;
    double ratio;
    bool keep;
    double height;
  };
  // Ratio 3 gives 30 / 3 = 10. Ratio 0 has no usable height, since it would divide by zero, so 20
  // stays. The last case asks for 20.005, which is 0.005 mm away from 20 and too little to move
  // the height.
  const Case cases[] = {
      {"3:1", 3, true, 10},
      {"ratio 0", 0, true, 20},
      {"keep off", 3, false, 20},
      {"within 0.01 mm", 30 / 20.005, true, 20},
  };
  for (const Case &c : cases) {
    MobileShape shape(MobileShapeType::image, 0, 0, 30, 20);
    shape.imageAspectRatio = c.ratio;
    shape.keepImageAspectRatio = c.keep;
    MobileLabelEditing::snapImageShapeToAspectRatio(shape);
    EXPECT_NEAR(shape.height, c.height, 1e-9) << c.name;
    EXPECT_DOUBLE_EQ(shape.width, 30) << c.name;
  }
}

// A new picture drops what belonged to the old one: the PDF pages, the PDF path and the crop. The
// 40 by 10 picture has ratio 4, so the height becomes 30 / 4 = 7.5. Unlike a page switch or a
// crop, the pick is not an undo step.
TEST_F(MobileImageShape, APickedPictureReplacesTheSelectedShapesPicture) {
  const MobileShapePtr shape = imageShape(30, 30);
  shape->pdfPages = {solidPng(4, 4)};
  shape->pdfFilePath = QStringLiteral("old.pdf");
  shape->cropRect = QRectF(0, 0, 0.5, 0.5);
  // The name has no suffix, yet the path kept after the pick ends in .png, and the cached file
  // itself is gone by then.
  const QString picked = cached(QStringLiteral("wide"), solidPng(40, 10));
  QCoro::waitFor(controller.editing().handlePickedImagePath(picked));
  ASSERT_TRUE(controller.editing().pickedImagePath().has_value());
  EXPECT_TRUE(controller.editing().pickedImagePath()->endsWith(QStringLiteral(".png")));
  EXPECT_EQ(shape->imagePath, controller.editing().pickedImagePath());
  EXPECT_TRUE(shape->pdfPages.empty());
  EXPECT_TRUE(shape->pdfFilePath.isEmpty());
  EXPECT_FALSE(shape->cropRect.has_value());
  EXPECT_NEAR(shape->height, 7.5, 1e-9);
  EXPECT_FALSE(QFileInfo::exists(picked));
  EXPECT_TRUE(controller.document().undoStack().empty());

  // Ratio 0.25 would make the shape 30 / 0.25 = 120 mm high. With the switch off the new ratio is
  // still stored, but the height is not touched.
  shape->keepImageAspectRatio = false;
  QCoro::waitFor(controller.editing().setImagePathForShape(
      0, write(root.filePath(QStringLiteral("tall.png")), solidPng(10, 40))));
  EXPECT_NEAR(shape->imageAspectRatio, 0.25, 1e-9);
  EXPECT_NEAR(shape->height, 7.5, 1e-9) << "keep-ratio off: the height stays";

  // Bytes that do not decode give ratio 0, the value for which the height is left as it is.
  QCoro::waitFor(controller.editing().setImagePathForShape(
      0, write(root.filePath(QStringLiteral("bad.png")), "not a picture")));
  EXPECT_TRUE(shape->imageBytes.has_value()) << "the bytes are read even when they do not decode";
  EXPECT_EQ(shape->imageAspectRatio, 0);
}

// The first picked page, 20 by 10, sets the ratio: 30 / 2 = 15 mm high. Adding uses up the pick,
// so its pages and path are empty afterwards, and the new shape is selected.
TEST_F(MobileImageShape, AddingFromThePickStateAndAClosedEditorAddsNothing) {
  controller.editing().setPickedPdfPageImages({solidPng(20, 10), solidPng(10, 10)});
  controller.editing().setPickedPdfPageIndices({1, 2});
  controller.editing().setPickedPdfPath(QStringLiteral("doc.pdf"));
  QCoro::waitFor(controller.editing().addImageShapeFromPickState());
  ASSERT_EQ(controller.document().shapes().size(), 1u);
  const MobileShape &added = *writableShapesOf(controller.document())[0];
  EXPECT_EQ(added.pdfPages.size(), 2u);
  EXPECT_EQ(added.pdfFilePath, QStringLiteral("doc.pdf"));
  EXPECT_NEAR(added.width, 30, 1e-9);
  EXPECT_NEAR(added.height, 15, 1e-9);
  EXPECT_EQ(added.x, 52);
  EXPECT_TRUE(controller.editing().pickedPdfPageImages().isEmpty());
  EXPECT_TRUE(controller.editing().pickedPdfPath().isEmpty());
  EXPECT_EQ(controller.editing().selectedShapeIndex(), 0);

  // A missing file still adds a shape, 30 mm high and without bytes; it is the closed editor that
  // adds none.
  QCoro::waitFor(controller.editing().addImageShape(root.filePath(QStringLiteral("missing.png"))));
  ASSERT_EQ(controller.document().shapes().size(), 2u);
  EXPECT_FALSE(controller.document().shapes()[1]->imageBytes.has_value());
  EXPECT_NEAR(controller.document().shapes()[1]->height, 30, 1e-9);

  {
    // The picture is measured on the thread pool: keep the pool busy so that the close
    // certainly comes while the add is waiting for it.
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    // With a single thread held by the blocker, the measuring job has to queue behind it.
    pool->setMaxThreadCount(1);
    QSemaphore held;
    QFuture<void> blocker = QtConcurrent::run([&held] { held.acquire(); });
    auto adding = controller.editing().addImageShape(std::nullopt, {}, {solidPng(10, 10)}, {1});
    controller.onClose();
    // The release must come before the wait below: the add needs the pool thread, and waiting
    // first would never end.
    held.release();
    QCoro::waitFor(std::move(adding));
    // The blocker refers to the semaphore on this stack frame, so it has to finish before the
    // block is left. The pool is shared by the whole process, hence the thread count is put back.
    blocker.waitForFinished();
    pool->setMaxThreadCount(threads);
  }
  EXPECT_EQ(controller.document().shapes().size(), 2u);
}
