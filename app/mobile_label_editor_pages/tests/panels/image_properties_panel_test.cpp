/*
 * Drives the image settings panel against a real editor controller and checks both the panel's
 * rows and the document's shapes and undo steps. The fixture puts state into the document and
 * selection, build() creates the panel from it, and the tests then call the panel's actions or
 * click its buttons. Pictures are decoded on the thread pool and rebuilds are queued, so a check
 * of the panel's controls has to come after flush() or settle(), while stored values can be read
 * at once. The page picker is one current object shared by the whole process, so a test that
 * replaces it relies on the fixture to take it away again.
 */
#include "mobile_label_editor_pages/panels/image_properties_panel.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/image/mobile_pdf_page_picker.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"
#include "panels/panel_gallery.h"
#include "shell/widgets/switch_widget.h"

#include <QBuffer>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>

namespace {

// Paints a coloured block on white and returns it as PNG bytes, so a crop or a mirror has visible
// edges. The sizes use whole-number division: 200 x 100 gives a block at (25, 12) that is 150 x
// 75. The painter has to end before the image is saved.
QByteArray imagePanelPng(int width, int height, QColor colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.fillRect(QRect(width / 8, height / 8, width * 3 / 4, height * 3 / 4), colour);
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Records the pages it was asked to preselect and answers nothing (cancelled).
class RecordingPagePicker final : public MobilePdfPagePicker {
 public:
  QList<int> asked;
  // Counted apart from the pages, because an empty list alone could not tell "asked with no pages"
  // from "never asked".
  int calls = 0;
  QCoro::Task<std::optional<QList<int>>> choosePages(QString, QList<int> initial) override {
    ++calls;
    asked = initial;
    co_return std::nullopt;
  }
};

// A 60 x 40 mm label and the image panel; image() adds a 30 x 20 mm image of a 2:1 picture.
class ImagePanel : public PanelGallery {
 protected:
  // Starts with nothing selected, so a test that needs the image rows has to select a shape
  // itself, as image() does.
  ImagePanel() : controller(editor()) {
    controller.document().setLabelWidth(60);
    controller.document().setLabelHeight(40);
    controller.editing().setSelectedShapeIndex(-1);
  }
  // The current picker outlives a single test. Without this reset the next test would still reach
  // the recorder of the one before.
  ~ImagePanel() override { MobilePdfPagePicker::setCurrent(nullptr); }
  // Adds the panel to the gallery column and runs the pending events. Tests set up the document
  // and the selection first, because the panel shows what it finds when it is built.
  ImagePropertiesPanel *build() {
    panel = new ImagePropertiesPanel;
    column->addWidget(panel, 1);
    flush();
    return panel;
  }
  // The frame is 30 x 20 mm while the picture is 2:1, so the two disagree on purpose: turning the
  // ratio on must change the height from 20 to 15, which a frame that already fitted would hide.
  // The returned reference is to the shape the document now holds; the local pointer ends here, so
  // it must not be used once the document has let the shape go.
  MobileShape &image() {
    auto shape = std::make_shared<MobileShape>(MobileShapeType::image, 15, 10, 30, 20);
    shape->imageBytes = imagePanelPng(200, 100, QColor(0x20, 0x20, 0x20));
    shape->imageAspectRatio = 2;
    shape->keepImageAspectRatio = false;
    controller.document().setShapes({shape});
    controller.editing().setSelectedShapeIndex(0);
    return *shape;
  }
  // Lets the controller's background decoding and queued rebuilds finish.
  void settle() {
    // One round is not enough: a finished decode posts its result to this thread, and handling
    // that can start another decode or queue a rebuild. Each round first empties the pool, then
    // delivers what it posted.
    for (int i = 0; i < 50; ++i) {
      QThreadPool::globalInstance()->waitForDone();
      flush();
    }
  }
  // A missing button gives an empty text, so a comparison with the expected label fails in the
  // test instead of crashing on a null pointer.
  QString buttonText(const char *name) const {
    const auto *button = panel->content()->findChild<QToolButton *>(QLatin1String(name));
    return button ? button->text() : QString();
  }

  MobileLabelContentEditorController &controller;
  ImagePropertiesPanel *panel = nullptr;
  QTemporaryDir dir;
};

}  // namespace

TEST_F(ImagePanel, APickedPictureIsShownAndTheAddButtonMakesA30mmImageAndClearsThePick) {
  const QString path = dir.filePath(QStringLiteral("logo.png"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The picture is 400 x 200, so an image 30 mm wide must come out 30 * 200 / 400 = 15 mm high.
  file.write(imagePanelPng(400, 200, QColor(0x2F, 0x80, 0xED)));
  // Closing writes the buffered bytes to disk, which has to happen before the panel reads the
  // picture through its path.
  file.close();
  controller.editing().setPickedImagePath(path);
  controller.editing().setPickedImageName(QStringLiteral("logo.png"));
  build();
  settle();
  ASSERT_NE(panel->row(QStringLiteral("pickInfo")), nullptr);
  QStringList texts;
  for (const QLabel *label : panel->row(QStringLiteral("pickInfo"))->findChildren<QLabel *>()) {
    texts << label->toolTip();  // the whole line; the shown text may be cut
  }
  // value() gives an empty string for a missing label, so a row with too few labels fails here
  // without an out-of-range access.
  EXPECT_EQ(texts.value(0), QStringLiteral("logo.png"));
  EXPECT_EQ(texts.value(1), path);
  EXPECT_EQ(panel->row(QStringLiteral("keepAspectRatio")), nullptr) << "no image selected";
  saveScreen(QStringLiteral("image_panel_pick"));

  // Adding has two stages. The pick is gone when add() returns, which is checked before any event
  // runs, and the shape is looked for only after settle().
  panel->add();
  EXPECT_FALSE(controller.editing().pickedImagePath().has_value()) << "the pick is cleared at once";
  EXPECT_TRUE(controller.editing().pickedImageName().isEmpty());
  settle();
  ASSERT_EQ(controller.document().shapes().size(), 1u);
  const MobileShape &added = *writableShapesOf(controller.document())[0];
  EXPECT_EQ(added.type, MobileShapeType::image);
  EXPECT_NEAR(added.width, 30, 1e-6);
  EXPECT_NEAR(added.height, 15, 0.01);
  EXPECT_EQ(panel->row(QStringLiteral("pickInfo")), nullptr);
  EXPECT_NE(panel->row(QStringLiteral("keepAspectRatio")), nullptr) << "the new image is selected";
  EXPECT_NE(panel->row(QStringLiteral("crop")), nullptr);
  saveScreen(QStringLiteral("image_panel_picture"));
}

TEST_F(ImagePanel, SwitchesRecordOneUndoStepEachAndKeepRatioSnapsOnlyWhenTurnedOn) {
  MobileShape &shape = image();
  build();
  panel->toggleKeepAspectRatio();  // on: 30 mm of a 2:1 picture
  EXPECT_TRUE(shape.keepImageAspectRatio);
  EXPECT_NEAR(shape.height, 15, 1e-9);
  // Written straight into the shape, so it leaves no undo step. Any height other than 15 would do:
  // if turning the ratio off snapped the size too, 18 would not survive.
  shape.height = 18;
  panel->toggleKeepAspectRatio();  // off: no size changes
  EXPECT_EQ(shape.height, 18);
  EXPECT_EQ(controller.document().undoStack().size(), 2u);

  panel->toggleInvertColors();
  // The argument picks the axis: true is horizontal, false is vertical. With the inversion this
  // makes three steps on top of the two ratio switches, hence 5.
  panel->toggleMirror(true);
  panel->toggleMirror(false);
  EXPECT_TRUE(shape.imageInvertColors);
  EXPECT_TRUE(shape.isImageMirrorHorizontal);
  EXPECT_TRUE(shape.isImageMirrorVertical);
  EXPECT_EQ(controller.document().undoStack().size(), 5u);

  // The effect: the other segment once, the current one and no value never.
  panel->chooseProcessingMode(1);
  panel->chooseProcessingMode(1);
  panel->chooseProcessingMode(std::nullopt);
  // A mode that no segment stands for is ignored like the repeated one and the empty one, so the
  // four calls add one step, 5 to 6.
  panel->chooseProcessingMode(7);
  EXPECT_EQ(shape.imageProcessingMode, 1);
  EXPECT_EQ(controller.document().undoStack().size(), 6u);
  controller.document().undo();
  // Read through the document again, so the check does not depend on undo keeping the same shape
  // object.
  EXPECT_EQ(controller.document().shapes()[0]->imageProcessingMode, 0);
}

TEST_F(ImagePanel, TheCropRowFollowsTheCropAndTheDialogsAnswer) {
  image();
  build();
  EXPECT_EQ(buttonText("imageCropButton"), QStringLiteral("Crop"));
  EXPECT_EQ(panel->content()->findChild<QToolButton *>(QStringLiteral("imageCropReset")), nullptr);
  ASSERT_TRUE(panel->cropSourceBytes().has_value());

  // The answer has three meanings: a rectangle sets the crop, no value means the dialog was
  // cancelled, and an empty rectangle removes the crop. Mixing up the last two would make a cancel
  // wipe the crop.
  const struct {
    std::optional<QRectF> answer;
    std::optional<QRectF> stored;
    const char *button;
  } cases[] = {
      {QRectF(QPointF(0.1, 0.2), QPointF(0.9, 0.8)), QRectF(QPointF(0.1, 0.2), QPointF(0.9, 0.8)),
       "Adjust Crop"},
      {std::nullopt, QRectF(QPointF(0.1, 0.2), QPointF(0.9, 0.8)), "Adjust Crop"},  // cancelled
      {QRectF(), std::nullopt, "Crop"},                                             // reset
  };
  // The cases share one shape and build on each other: the cancelled case expects the rectangle
  // that the first case stored, so their order matters.
  for (const auto &c : cases) {
    panel->applyCropAnswer(c.answer);
    flush();
    EXPECT_EQ(controller.document().shapes()[0]->cropRect, c.stored);
    EXPECT_EQ(buttonText("imageCropButton"), QLatin1String(c.button));
  }
  // The two steps are the first crop and its removal.
  EXPECT_EQ(controller.document().undoStack().size(), 2u) << "the cancelled answer records nothing";

  // Given as two corners, not as a corner and a size: this keeps x from 0.25 to 1, the right three
  // quarters of the picture at full height.
  panel->applyCropAnswer(QRectF(QPointF(0.25, 0), QPointF(1, 1)));
  flush();
  ASSERT_NE(panel->content()->findChild<QToolButton *>(QStringLiteral("imageCropReset")), nullptr);
  saveScreen(QStringLiteral("image_panel_cropped"));
  panel->resetCrop();
  flush();
  EXPECT_FALSE(controller.document().shapes()[0]->cropRect.has_value());
  EXPECT_EQ(buttonText("imageCropButton"), QStringLiteral("Crop"));
  EXPECT_EQ(panel->content()->findChild<QToolButton *>(QStringLiteral("imageCropReset")), nullptr);
}

TEST_F(ImagePanel, AnImageWithoutAPictureHasNoCropRowAndNoCropSource) {
  auto shape = std::make_shared<MobileShape>(MobileShapeType::image, 15, 10, 30, 20);
  // The file is never created in the temporary directory and the shape carries no bytes, so the
  // path is the only trace of a picture.
  shape->imagePath = dir.filePath(QStringLiteral("gone.png"));
  controller.document().setShapes({shape});
  controller.editing().setSelectedShapeIndex(0);
  build();
  EXPECT_NE(panel->row(QStringLiteral("crop")), nullptr) << "a path is enough to show the row";
  EXPECT_FALSE(panel->cropSourceBytes().has_value()) << "the file cannot be read: the dialog does not open";
  // This changes the shape behind the controller's back, so the panel is rebuilt by hand to see
  // it.
  shape->imagePath.reset();
  panel->rebuild();
  EXPECT_EQ(panel->row(QStringLiteral("crop")), nullptr);
}

TEST_F(ImagePanel, ThePageStripNumbersByPositionSwitchesPagesKeepingTheCropAndReselects) {
  MobileShape &shape = image();
  const QString pdf = dir.filePath(QStringLiteral("pages.pdf"));
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // A bare header line is enough, since the pages shown come from the bytes in pdfPages and the
  // picker is replaced by a recorder.
  file.write("%PDF-1.4\n");
  file.close();
  shape.pdfPages = {imagePanelPng(210, 297, Qt::darkGray), imagePanelPng(297, 210, Qt::black)};
  shape.imageBytes = shape.pdfPages[0];
  shape.pdfFilePath = pdf;
  // These are page indices within the PDF, while the cells are named by their position among the
  // imported pages. Two pages therefore give imagePdfPage0 and imagePdfPage1, and never a cell
  // named after 3 or 5.
  shape.selectedPdfPageIndices = {3, 5};
  shape.cropRect = QRectF(QPointF(0.1, 0.1), QPointF(0.6, 0.6));
  build();
  ASSERT_NE(panel->row(QStringLiteral("pdfPages")), nullptr);
  QWidget *second =
      panel->row(QStringLiteral("pdfPages"))->findChild<QWidget *>(QStringLiteral("imagePdfPage1"));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(panel->row(QStringLiteral("pdfPages"))->findChild<QWidget *>(QStringLiteral("imagePdfPage2")),
            nullptr);
  ASSERT_NE(panel->content()->findChild<QToolButton *>(QStringLiteral("imageReimportPdf")), nullptr);
  saveScreen(QStringLiteral("image_panel_pdf_strip"));

  QTest::mouseClick(second, Qt::LeftButton);
  settle();
  EXPECT_EQ(controller.document().shapes()[0]->currentPdfPageIndex, 1);
  EXPECT_EQ(controller.document().shapes()[0]->cropRect, QRectF(QPointF(0.1, 0.1), QPointF(0.6, 0.6)));
  // Switching the page is one undo step, and it carries the crop over unchanged.
  EXPECT_EQ(controller.document().undoStack().size(), 1u);

  auto picker = std::make_shared<RecordingPagePicker>();
  MobilePdfPagePicker::setCurrent(picker);
  panel->content()->findChild<QToolButton *>(QStringLiteral("imageReimportPdf"))->click();
  settle();
  EXPECT_EQ(picker->calls, 1);
  // The picker is offered the PDF's own indices, not the strip positions 0 and 1, so the earlier
  // choice comes up preselected.
  EXPECT_EQ(picker->asked, (QList<int>{3, 5}));
  EXPECT_EQ(controller.document().shapes()[0]->pdfPages.size(), 2u) << "cancelled: nothing changes";
}

TEST_F(ImagePanel, ThumbnailsDecodeAtTheCellWidthAndABombDecodesToNothing) {
  const QImage small = ImagePdfPageStrip::decodeThumbnail(imagePanelPng(640, 480, Qt::black), 128);
  // The height follows the picture's ratio: 480 * 128 / 640 = 96.
  EXPECT_EQ(small.size(), QSize(128, 96));
  EXPECT_TRUE(ImagePdfPageStrip::decodeThumbnail(QByteArray("not a picture"), 64).isNull());
  // A PNG header claiming 60000 x 60000 pixels decodes to nothing.
  QByteArray header = imagePanelPng(1, 1, Qt::black);
  // In a PNG the width and height are two four-byte big-endian numbers at offset 16, after the
  // 8-byte signature and the length and type of the first chunk. 0xEA60 is 60000.
  header.replace(16, 8, QByteArray::fromHex("0000ea600000ea60"));
  EXPECT_TRUE(ImagePdfPageStrip::decodeThumbnail(header, 0).isNull());
}

TEST_F(ImagePanel, RebuiltControlsMoveFromWhatTheyShowedToTheNewValue) {
  image();
  build();
  // The controls are looked up anew on each call, because a rebuild replaces them and a kept
  // pointer would dangle.
  const auto segments = [&] {
    return dynamic_cast<ImageEffectSegments *>(
        panel->content()->findChild<QFrame *>(QStringLiteral("imageEffectSegments")));
  };
  const auto pill = [&] {
    return dynamic_cast<ImageSwitchPill *>(
        panel->content()->findChild<QToolButton *>(QStringLiteral("imageInvertPill")));
  };
  const auto mirror = [&] {
    return panel->content()->findChild<ui_widgets::SwitchWidget *>(QStringLiteral("imageMirrorVertical"));
  };
  ASSERT_NE(segments(), nullptr);
  ASSERT_NE(pill(), nullptr);
  ASSERT_NE(mirror(), nullptr);
  EXPECT_EQ(segments()->highlight(), 0);
  EXPECT_FALSE(segments()->isSliding()) << "built where it stands";
  EXPECT_FALSE(pill()->isFading());
  EXPECT_EQ(mirror()->knobLeft(), mirror()->knobLeftFor(false));

  // Dither, inversion on and the vertical mirror on: stored at once, each control moves.
  panel->chooseProcessingMode(1);
  panel->toggleInvertColors();
  panel->toggleMirror(false);
  settle();
  EXPECT_EQ(controller.document().shapes()[0]->imageProcessingMode, 1);
  EXPECT_TRUE(controller.document().shapes()[0]->imageInvertColors);
  EXPECT_EQ(pill()->text(), QStringLiteral("ON"));
  // The new mode is stored, yet the rebuilt control still stands at the old place: settle() runs
  // events but does not move the animations on, advance() does.
  EXPECT_EQ(segments()->highlight(), 0);
  EXPECT_EQ(pill()->highlight(), 0);
  // Halfway through, each control must lie strictly between its two ends, which rules out both a
  // jump and a movement that has not begun.
  advance(ImageEffectSegments::kSlideMs / 2);
  EXPECT_GT(segments()->highlight(), 0);
  EXPECT_LT(segments()->highlight(), 1);
  EXPECT_GT(pill()->highlight(), 0);
  EXPECT_LT(pill()->highlight(), 1);
  EXPECT_GT(mirror()->knobLeft(), mirror()->knobLeftFor(false));
  EXPECT_LT(mirror()->knobLeft(), mirror()->knobLeftFor(true));
  advance(ImageEffectSegments::kSlideMs / 2);
  EXPECT_EQ(segments()->highlight(), 1);
  EXPECT_EQ(pill()->highlight(), 1);
  EXPECT_EQ(mirror()->knobLeft(), mirror()->knobLeftFor(true));
  EXPECT_FALSE(segments()->isSliding());
  EXPECT_FALSE(pill()->isFading());

  // Another image: its controls stand at its own values, nothing moves.
  auto other = std::make_shared<MobileShape>(MobileShapeType::image, 5, 5, 10, 10);
  // These values are the opposite of what the first image now holds, so a control that wrongly
  // slid over from the old selection would be caught between two values.
  other->imageProcessingMode = 0;
  other->imageInvertColors = false;
  controller.document().setShapes({writableShapesOf(controller.document())[0], other});
  controller.editing().setSelectedShapeIndex(1);
  settle();
  EXPECT_EQ(segments()->highlight(), 0);
  EXPECT_FALSE(segments()->isSliding());
  EXPECT_EQ(pill()->highlight(), 0);
  EXPECT_FALSE(pill()->isFading());
  EXPECT_EQ(mirror()->knobLeft(), mirror()->knobLeftFor(false));
}

TEST_F(ImagePanel, OnA360WidePhoneThePageStripFitsThePanel) {
  // The width is set before the panel is built, so the first layout already uses the narrow
  // window.
  window->resize(360, 740);
  MobileShape &shape = image();
  for (int i = 0; i < 3; ++i) {
    shape.pdfPages.push_back(imagePanelPng(210, 297, i == 1 ? Qt::black : Qt::darkGray));
  }
  shape.imageBytes = shape.pdfPages[0];
  shape.pdfFilePath = dir.filePath(QStringLiteral("gone.pdf"));
  // The crop brings in the reset button as well, so the rows take their full height.
  shape.cropRect = QRectF(QPointF(0.1, 0.1), QPointF(0.6, 0.6));
  build();
  settle();
  // Every row of a cropped PDF image, the strip's cells with their numbers last, shows
  // in the panel without a scroll.
  auto *body = panel->content()->findChild<QScrollArea *>(QStringLiteral("imagePanelBody"));
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->verticalScrollBar()->value(), 0);
  const QRect viewport(QPoint(), body->viewport()->size());
  for (int i = 0; i < 3; ++i) {
    auto *cell = panel->content()->findChild<QWidget *>(QStringLiteral("imagePdfPage%1").arg(i));
    ASSERT_NE(cell, nullptr);
    // The cell's corner is mapped into the viewport's coordinates and the whole box must lie
    // inside, so a cell cut off at the bottom fails too.
    const QRect box(cell->mapTo(body->viewport(), QPoint()), cell->size());
    EXPECT_TRUE(viewport.contains(box)) << "page " << i;
  }
  EXPECT_NE(panel->content()->findChild<QToolButton *>(QStringLiteral("imageReimportPdf")), nullptr);
  saveScreen(QStringLiteral("image_panel_pdf_strip_360"));
}
