/*
 * Checks the PNG picture taken of a label, and when the print button is greyed or refuses. The
 * capture tests lay out one label, run the document's capture task frame by frame until it is
 * done, and compare the decoded pictures by pixels or by their share of ink. Selection, guides and
 * zoom are changed between captures, and none of them may alter the drawing. The print test
 * changes the document's content and reads the app bar's state and the toast's text.
 */
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor_pages/tests/support/editor_page_fixture.h"

#include "i18n/app_localization.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_app_bar.h"
#include "mobile_pages/toast_manager.h"

#include <QToolButton>

namespace {
// Black pixels of a picture: where the label's ink is.
int capturedInkOf(const QImage &image) {
  // Only dark pixels count (lightness runs from 0 to 255), so the pale pixels of smoothed edges
  // are left out.
  int ink = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      ink += image.pixelColor(x, y).lightness() < 100 ? 1 : 0;
    }
  }
  return ink;
}
}  // namespace

class EditorCapture : public EditorPageFixture {
 protected:
  // The label of a text, a box, a line and a code (placed by their centres).
  void openLabel() {
    open(60, 40);
    auto text = shape(MobileShapeType::text, 19, 8, 30, 8);
    text->textContent = QStringLiteral("Shelf 4");
    auto code = shape(MobileShapeType::barcode, 19, 26, 30, 12);
    code->barcodeData = QStringLiteral("A-1042");
    // The box is the second shape, so index 1 selects it in the tests. It spans x 38 to 56 and y 6
    // to 18.
    controller->document().setShapes({text, shape(MobileShapeType::rect, 47, 12, 18, 12),
                                      shape(MobileShapeType::line, 47, 28, 18, 0.5), code});
    flush();
  }
  std::optional<QByteArray> capture(double width) {
    auto task = start(controller->document().captureLabelPng(width));
    // The capture needs frames to go on, so they are stepped here, 20 at most: a capture that
    // never ends fails the check and gives nullopt instead of hanging the test.
    for (int i = 0; i < 20 && !task.done(); ++i) {
      frame();
    }
    EXPECT_TRUE(task.done());
    return task.done() ? task.get() : std::nullopt;
  }
  MobileEditorAppBar *appBar() const { return page->findChild<MobileEditorAppBar *>(); }
};

TEST_F(EditorCapture, ThePictureShowsNeitherSelectionNorGuides) {
  openLabel();
  const auto plain = capture(320);
  ASSERT_TRUE(plain);
  const QImage plainImage = QImage::fromData(*plain, "PNG");
  EXPECT_EQ(plainImage.width(), 320);
  // Without this, two blank pictures would pass the comparison at the end.
  EXPECT_GT(capturedInkOf(plainImage), 100);

  controller->editing().setSelectedShapeIndex(1);
  controller->editing().setSnappingLines({QLineF(0, 10, 60, 10), QLineF(30, 0, 30, 40)});
  frame();
  // The guides are drawn on the card while they are up: the capture must take them away.
  const auto &g = page->canvasArea()->geometryNow();
  // Drawn at the same 320 px width, the card with its guides must differ from the plain picture.
  // QImage also counts pictures of different formats as unequal, hence the conversion.
  EXPECT_NE(page->canvasArea()->renderLabelCard(320 / g.cardSize.width()),
            plainImage.convertToFormat(QImage::Format_ARGB32_Premultiplied));
  const auto selected = capture(320);
  ASSERT_TRUE(selected);
  // The capture clears the selection and does not bring it back.
  EXPECT_EQ(controller->editing().selectedShapeIndex(), -1);
  EXPECT_EQ(QImage::fromData(*selected, "PNG"), plainImage);
  if (!qEnvironmentVariableIsEmpty("ZANTOR_SCREENS_DIR")) {
    testing_support::saveScreenImage(plainImage, QStringLiteral("label_capture_320"));
  }
}

TEST_F(EditorCapture, TheThumbnailIsTheWholeLabelWhateverTheZoom) {
  openLabel();
  const auto plain = capture(320);
  ASSERT_TRUE(plain);
  const QImage unzoomed = QImage::fromData(*plain, "PNG");
  for (const double zoom : {2.0, 5.0}) {
    SCOPED_TRACE(zoom);
    controller->editing().setCanvasViewScale(zoom);
    frame();
    frame();
    const auto picture = capture(320);
    ASSERT_TRUE(picture);
    const QImage zoomed = QImage::fromData(*picture, "PNG");
    EXPECT_NEAR(double(zoomed.width()) / zoomed.height(), double(unzoomed.width()) / unzoomed.height(), 0.02);
    // The same drawing at its own size, a few edge pixels aside.
    const auto inkShare = [](const QImage &image) {
      return double(capturedInkOf(image)) / (double(image.width()) * image.height());
    };
    EXPECT_NEAR(inkShare(zoomed), inkShare(unzoomed), inkShare(unzoomed) / 10);
  }
}

TEST_F(EditorCapture, ThePrintButtonIsGreyWithoutContentAndRefusesWithToasts) {
  open(60, 40);
  ASSERT_NE(appBar(), nullptr);
  QToolButton *print = appBar()->printButton();
  ASSERT_NE(print, nullptr);
  EXPECT_FALSE(appBar()->printShownEnabled());
  advance(500);
  saveScreen("editor_print_greyed");
  // click() does nothing on a disabled button, so the toast proves that the grey print button is
  // still enabled and explains itself.
  print->click();
  EXPECT_EQ(ToastManager::instance().text(), i18n::tr(QStringLiteral("mobileLabelEditorNoContent")));

  auto hidden = shape(MobileShapeType::rect, 10, 10, 10, 10);
  // A shape that is not visible doesn't count as content, so the button stays grey.
  hidden->isVisible = false;
  controller->document().setShapes({hidden});
  EXPECT_FALSE(appBar()->printShownEnabled());
  controller->document().setShapes({shape(MobileShapeType::rect, 10, 10, 10, 10)});
  EXPECT_TRUE(appBar()->printShownEnabled());

  controller->document().setUnsupportedDocumentWidgets({nlohmann::ordered_json::parse(
      R"({"type": 30, "values": {"widgetType": "Weather", "name": "Forecast"}})")});
  print->click();
  EXPECT_EQ(ToastManager::instance().text(),
            i18n::tr(QStringLiteral("mobileEditorZntePrintBlocked"),
                     {{QStringLiteral("components"), QStringLiteral("Weather (Forecast)")}}));
  // The comparison above would also hold if both texts had lost the component's name, so the name
  // is looked for by itself.
  EXPECT_TRUE(ToastManager::instance().text().contains(QStringLiteral("Weather (Forecast)")));
  advance(500);
  saveScreen("editor_print_blocked");
}
