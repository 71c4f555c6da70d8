// The canvas layer: what a build holds, when a shape's view is built again, and what
// the views' gestures do to the document.

#include "link/globals.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_editor_screen.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/rendering/mobile_sheet_widget.h"
#include "mobile_label_editor_pages/rendering/canvas_node.h"
#include "mobile_label_editor_pages/rendering/mobile_canvas_content.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Holds a controller, the canvas layer built from it and the last built tree. Tests change the
// document, call build(), and then send touches to root, so a change shows up only after another
// build.
class CanvasContent : public testing::Test {
 protected:
  using Controller = MobileLabelContentEditorController;
  // Ten pixels per millimetre: the 60 x 40 mm label is 600 x 400 px, and a drag step of 10 px is 1
  // mm.
  static constexpr double kScale = 10;

  // The printer series is shared by the whole process. It is saved first and put back in the
  // destructor, so neither an earlier nor a later test affects the sizes that depend on it.
  CanvasContent() {
    savedSeries = globals::printerSeries;
    globals::printerSeries = nlohmann::ordered_json::object();
    globals::printerSeries["tphDpi"] = 1;
    controller.setFrameScheduler(frames);
    controller.document().setLabelWidth(60);
    controller.document().setLabelHeight(40);
  }
  ~CanvasContent() override { globals::printerSeries = savedSeries; }

  static MobileShapePtr shape(MobileShapeType type, double x, double y, double width, double height) {
    return std::make_shared<MobileShape>(type, x, y, width, height);
  }
  // Replaces root and returns it. A test that wants to compare with the former tree, or touch it,
  // must hold its own pointer.
  std::shared_ptr<CanvasNode> build(double scale = kScale) { return root = content.build(scale); }
  // The keys of the layer's children, in paint order.
  QStringList childKeys() const {
    QStringList keys;
    for (const auto &child : root->children) {
      keys << child->key;
    }
    return keys;
  }
  // What a touch at a label point meets: the node that would take a tap.
  const CanvasNode *tapTargetAt(QPointF mm) const {
    // The entries are searched in the order the hit test gives them and the first node with a tap
    // handler wins, so a node without one does not hide what lies behind it. The returned pointer
    // is owned by the tree and must not outlive it.
    for (const auto &entry : CanvasNode::hitTestRoot(root, mm * kScale)) {
      if (entry.node->onTap) {
        return entry.node.get();
      }
    }
    return nullptr;
  }
  // Down and up at the same point, so no movement can turn the touch into a drag.
  void tapAt(QPointF mm) {
    CanvasGestureRecognizer recognizer;
    recognizer.down(root, mm * kScale, mm * kScale);
    recognizer.up(mm * kScale, mm * kScale);
  }
  // A pan on the layer from a label point: root steps in px (the global point moves alike).
  void panAt(QPointF mm, const std::vector<QPointF> &steps, const std::function<void()> &between = {}) {
    CanvasGestureRecognizer recognizer;
    recognizer.slop = 0.001;
    QPointF at = mm * kScale;
    recognizer.down(root, at, at);
    for (const QPointF &step : steps) {
      at += step;
      recognizer.move(at, at);
      if (between) {
        between();
      }
    }
    recognizer.up(at, at);
  }

  nlohmann::ordered_json savedSeries;
  // Declared before content, which is constructed from it. Members are built in this order and
  // destroyed in reverse, so the layer goes before its controller.
  Controller controller;
  std::shared_ptr<ManualFrameScheduler> frames = std::make_shared<ManualFrameScheduler>();
  MobileCanvasContent content{controller};
  std::shared_ptr<CanvasNode> root;
};

// With nothing to show, the layer has no size either and so takes no touches. The legacy text
// alone is enough to give it the full label size.
TEST_F(CanvasContent, EmptyLayerAndTheLegacyTextAlone) {
  build();
  EXPECT_TRUE(root->children.empty());
  EXPECT_TRUE(root->size.isEmpty());
  controller.document().setTextXMm(5);
  controller.document().setTextYMm(5);
  controller.document().setTextWidthMm(20);
  controller.document().setTextHeightMm(8);
  controller.document().setTextContent(QStringLiteral("Legacy"));
  build();
  EXPECT_EQ(childKeys(), QStringList{QStringLiteral("mobile_canvas_text_layer")});
  EXPECT_EQ(root->size, QSizeF(600, 400));
}

TEST_F(CanvasContent, LegacyLayerPlaceCountsVisibleViewsOnly) {
  auto hidden = shape(MobileShapeType::rect, 20, 20, 5, 5);
  hidden->isVisible = false;
  controller.document().setShapes(
      {shape(MobileShapeType::rect, 10, 10, 5, 5), hidden, shape(MobileShapeType::rect, 30, 20, 5, 5)});
  controller.document().setTextXMm(2);
  controller.document().setTextYMm(2);
  controller.document().setTextWidthMm(10);
  controller.document().setTextHeightMm(5);
  controller.document().setHasTextWidget(true);
  // The index counts visible views and is clamped to 0..2. If the hidden shape counted, index 2
  // would put the text in front of the last view, at place 1 instead of 2.
  const struct {
    int layerIndex;
    int place;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {99, 2}, {-4, 0}};
  for (const auto &k : cases) {
    controller.document().setTextLayerIndex(k.layerIndex);
    build();
    ASSERT_EQ(root->children.size(), 3u) << k.layerIndex;
    EXPECT_EQ(childKeys().indexOf(QStringLiteral("mobile_canvas_text_layer")), k.place) << k.layerIndex;
  }
}

TEST_F(CanvasContent, OnlyChangedViewsAreBuiltAgain) {
  controller.document().setShapes({shape(MobileShapeType::rect, 10, 10, 5, 5),
                                   shape(MobileShapeType::rect, 20, 10, 5, 5),
                                   shape(MobileShapeType::line, 30, 10, 8, 0.5)});
  build();
  EXPECT_EQ(content.shapeBuildCount(), 3);
  // Holding the node keeps it alive, so equal pointers below mean the same node and not a new one
  // at a reused address.
  const auto third = root->children[2];
  build();
  EXPECT_EQ(content.shapeBuildCount(), 3);
  EXPECT_EQ(root->children[2], third) << "an unchanged shape hands back its very node";
  controller.editing().setSelectedShapeIndex(0);
  build();
  // Selection is part of what a view is built from, so the newly selected shape is built again
  // while the other two come from the cache.
  EXPECT_EQ(content.shapeBuildCount(), 4);
  controller.editing().setSelectedShapeIndex(1);
  build();
  EXPECT_EQ(content.shapeBuildCount(), 6) << "the one unselected and the one selected";
  EXPECT_EQ(root->children[2], third);
  build(20);
  EXPECT_EQ(content.shapeBuildCount(), 9) << "a zoom builds every view";
  // Undo puts copies in place: every view is new, the old entries go.
  controller.document().pushUndoState();
  // Writing to the shape directly tells the document nothing, so refreshShapes has to follow. One
  // shape changed at an unchanged scale, hence a single build more, from 9 to 10.
  controller.document().shapes()[0]->x = 12;
  controller.document().refreshShapes();
  build(20);
  EXPECT_EQ(content.shapeBuildCount(), 10);
  controller.document().undo();
  build(20);
  EXPECT_EQ(content.shapeBuildCount(), 13);
  // Entries of the shapes that undo replaced must be dropped. Kept, they would make six here and
  // grow with each undo.
  EXPECT_EQ(content.cacheSize(), 3);
}

TEST_F(CanvasContent, SteppingThePreviewRecordRebuildsEveryView) {
  auto pages = shape(MobileShapeType::image, 30, 20, 10, 10);
  // Three pages give the preview several records to step through without a data source. The ASSERT
  // below makes sure the index really moved, as the build count would otherwise prove nothing.
  pages->pdfPages = {QByteArray("1"), QByteArray("2"), QByteArray("3")};
  controller.document().setShapes({shape(MobileShapeType::rect, 10, 10, 5, 5), pages});
  build();
  const int built = content.shapeBuildCount();
  controller.codes().setPreviewRecordIndex(1);
  ASSERT_EQ(controller.codes().previewRecordIndex(), 1);
  build();
  // The plain rectangle is rebuilt as well, although nothing in it depends on a record.
  EXPECT_EQ(content.shapeBuildCount(), built + 2);
}

TEST_F(CanvasContent, OffLabelMarksForVisibleShapesByIndex) {
  auto hiddenOutside = shape(MobileShapeType::rect, -10, 10, 5, 5);
  hiddenOutside->isVisible = false;
  controller.document().setShapes({shape(MobileShapeType::rect, 10, 10, 5, 5), hiddenOutside,
                                   shape(MobileShapeType::rect, 58, 20, 10, 5)});
  build();
  const QStringList keys = childKeys();
  // The key carries the shape's index in the document, hidden shapes included: the third shape
  // gets 2 although it is the second visible one. The hidden shape at x = -10 gets no mark.
  EXPECT_EQ(keys.filter(QStringLiteral("editor_out_of_bounds_")),
            QStringList{QStringLiteral("editor_out_of_bounds_2")});
  const CanvasNode *mark = root->find(QStringLiteral("editor_out_of_bounds_2"));
  ASSERT_TRUE(mark);
  // A shape's x and y are its centre. The box is centred at (58, 20) and measures 10 x 5 mm, so it
  // starts at (53, 17.5) mm, which is (530, 175) px, and reaches 63 mm on a label of 60.
  EXPECT_EQ(mark->offset, QPointF(530, 175));
  EXPECT_EQ(mark->size, QSizeF(100, 50));
  // The mark lies over the shape, so it has to let touches through, or the shape could not be
  // dragged back.
  EXPECT_TRUE(mark->ignoresPointer);
}

TEST_F(CanvasContent, SizesNotAboveZeroAreDrawnWithDefaultsAndKeptAsStored) {
  auto box = shape(MobileShapeType::rect, 10, 10, 0, -2);
  box->thickness = 0;
  auto picture = shape(MobileShapeType::image, 40, 20, -1, 0);
  controller.document().setShapes({box, picture});
  build();
  const auto bodySize = [this](int child) {
    return root->children[std::size_t(child)]->find(QStringLiteral("mobile_shape_body"))->size;
  };
  // The defaults are 1 mm for a rectangle's sides and 30 mm for a picture's, 10 and 300 px here.
  // The stored values stay as they are, because drawing must not change the document.
  EXPECT_EQ(bodySize(0), QSizeF(10, 10));
  EXPECT_EQ(bodySize(1), QSizeF(300, 300));
  EXPECT_EQ(box->width, 0);
  EXPECT_EQ(box->height, -2);
  EXPECT_EQ(box->thickness, 0);
}

TEST_F(CanvasContent, ThinLineStillHasATouchBand) {
  auto line = shape(MobileShapeType::line, 30, 20, 20, 0.1);
  line->thickness = 0.1;
  controller.document().setShapes({line});
  build();
  // The line is 1 px thick and its band 16 px, so 8 px or 0.8 mm on either side: a touch 0.7 mm
  // off still hits and one 1 mm off misses. Once selected the band grows to 48 px.
  EXPECT_EQ(root->find(QStringLiteral("mobile_line_band"))->size, QSizeF(200, 16));
  EXPECT_TRUE(tapTargetAt(QPointF(30, 20.7)));
  EXPECT_FALSE(tapTargetAt(QPointF(30, 21)));
  controller.editing().setSelectedShapeIndex(0);
  build();
  EXPECT_EQ(root->find(QStringLiteral("mobile_line_band"))->size, QSizeF(200, 48));
}

TEST_F(CanvasContent, RectanglesTakeTouchesWhereTheyAreDrawn) {
  auto open = shape(MobileShapeType::rect, 15, 20, 20, 10);
  open->thickness = 0.2;
  auto filled = shape(MobileShapeType::rect, 45, 20, 20, 10);
  filled->fillColorValue = 0xFF000000u;
  auto ellipse = shape(MobileShapeType::rect, 45, 35, 10, 6);
  ellipse->rectShapeType = 2;
  ellipse->fillColorValue = 0xFFFF0000u;
  controller.document().setShapes({open, filled, ellipse});
  build();
  // The open box spans x 5 to 25 and y 15 to 25, so (15, 20) is its centre and (5.2, 20) lies on
  // the left border. The inside lets a touch through to what is underneath.
  EXPECT_FALSE(tapTargetAt(QPointF(15, 20))) << "an unfilled rectangle's inside";
  EXPECT_TRUE(tapTargetAt(QPointF(5.2, 20))) << "its border";
  EXPECT_TRUE(tapTargetAt(QPointF(45, 20)));
  // The point is inside the ellipse's box, x 40 to 50 and y 32 to 38, but outside the curve: (4.7
  // / 5)² + (2.7 / 3)² is about 1.69, above 1.
  EXPECT_FALSE(tapTargetAt(QPointF(40.3, 32.3))) << "the ellipse's box corner";
  EXPECT_TRUE(tapTargetAt(QPointF(45, 35)));
  // A turned rectangle is tested in its own axes.
  open->rotation = 90;
  controller.document().refreshShapes();
  build();
  // After the quarter turn the box spans x 10 to 20 and y 10 to 30, so its border is now at y =
  // 10, and the former border point lies outside.
  EXPECT_TRUE(tapTargetAt(QPointF(15, 10.2))) << "the turned border";
  EXPECT_FALSE(tapTargetAt(QPointF(5.2, 20)));
}

// The fingerprint decides whether a cached view is used again. A field missing from it would leave
// an old picture on the canvas after a change, and a needless one would cost rebuilds; both
// directions are checked.
TEST_F(CanvasContent, FingerprintFollowsListedFieldsOnly) {
  using Change = std::function<void(MobileShape &)>;
  struct Case {
    const char *name;
    Change change;
    bool changes;
  };
// The field's name becomes the case's name, so a failure says which field it was. The value given
// must differ from what the shape starts with, or the fingerprint rightly stays the same.
#define SET(field, value)                                  \
  {                                                        \
#field, [](MobileShape & s) { s.field = value; }, true \
  }
#define FLIP(field)                                           \
  {                                                           \
#field, [](MobileShape & s) { s.field = !s.field; }, true \
  }
// Changes a field the view does not depend on and expects the same fingerprint. A field moved into
// the fingerprint has to move to the other macro here.
#define UNLISTED(field, value)                                              \
  {                                                                         \
#field " (not listed)", [](MobileShape & s) { s.field = value; }, false \
  }
  // prepare runs before the first fingerprint is taken. For the picture it sets bytes equal to
  // those the case assigns later, so that case passes because the buffer differs and not the
  // content.
  const struct {
    MobileShapeType type;
    Change prepare;
    std::vector<Case> cases;
  } kinds[] = {
      {MobileShapeType::rect,
       {},
       {SET(x, 21), SET(y, 22), SET(width, 11), SET(height, 6), SET(rotation, 30), FLIP(locked),
        SET(thickness, 2), SET(rectShapeType, 1), SET(cornerRadius, 2), SET(fillColorValue, 0xFF112233u),
        UNLISTED(textContent, "x"), UNLISTED(isTextBold, true)}},
      {MobileShapeType::line,
       {},
       {SET(width, 12), SET(thickness, 2), UNLISTED(fillColorValue, 0xFF000000u), UNLISTED(cornerRadius, 3)}},
      {MobileShapeType::text,
       {},
       {SET(textContent, "Hello"),
        SET(textFontFamily, "Inter"),
        SET(textFontSize, 5),
        SET(textAlign, MobileTextAlign::left),
        FLIP(isTextBold),
        FLIP(isTextItalic),
        FLIP(isTextUnderline),
        FLIP(isTextOverline),
        FLIP(isTextStrikethrough),
        SET(textColorSchemeIndex, 2),
        FLIP(isTextMirrorHorizontal),
        FLIP(isTextMirrorVertical),
        FLIP(isTextSideways),
        SET(textArcRadius, 9),
        SET(textLetterSpacing, 1),
        SET(textLineSpacing, 2),
        SET(textAspectRatio, 0.5),
        FLIP(isMultiLine),
        UNLISTED(textArcAngle, 40),
        UNLISTED(textArcSweep, 90),
        UNLISTED(textArcClockwise, false)}},
      {MobileShapeType::barcode,
       [](MobileShape &s) { s.barcodeType = QStringLiteral("EAN13"); },
       {SET(barcodeData, "590123412345"),
        SET(barcodeType, "CODE39"),
        SET(multiplier, 4),
        FLIP(showHumanReadableText),
        SET(barcodeFontFamily, "Inter"),
        SET(barcodeFontSize, 3),
        SET(barcodeTextDistance, 1),
        SET(barcodeTextPosition, 1),
        SET(barcodeTextAlign, 2),
        FLIP(barcodeTextReverse),
        FLIP(isBarcodeMirrorHorizontal),
        FLIP(isBarcodeMirrorVertical),
        SET(code128EncodingMode, 1),
        SET(code128CodeSet, 2),
        FLIP(code128Gs1Parens),
        FLIP(code39Mod43Check),
        FLIP(code39ShowStartStopChar),
        FLIP(code93ShowCheck),
        FLIP(itfMod10Check),
        SET(itf14BorderType, 1),
        SET(itf14BorderWidth, 7),
        FLIP(matrix25Mod10Check),
        SET(ean13AddDigitSupplement, 2),
        SET(ean13GuardBarHeight, 7),
        FLIP(codabarMod16Check),
        FLIP(codabarShowStartStopChar),
        SET(codabarStartChar, 1),
        SET(codabarStopChar, 2),
        UNLISTED(itfRatio, 3),
        UNLISTED(ean8AddDigitSupplement, 2),
        UNLISTED(qrSize, 9)}},
      {MobileShapeType::qrCode,
       {},
       {SET(qrData, "other"), SET(qrVersionNumber, std::nullopt), SET(qrErrorCorrectLevel, 2),
        SET(qrEncodingMode, 1), SET(qrMaskMode, 3), SET(qrSize, 9), UNLISTED(qrMultiplier, 9),
        UNLISTED(barcodeData, "x")}},
      {MobileShapeType::dataMatrix,
       {},
       {SET(dataMatrixData, "other"), SET(dataMatrixXDimension, 9), SET(dataMatrixEncodingMode, 1),
        SET(dataMatrixSize, 4), FLIP(dataMatrixSquareOnly), FLIP(dataMatrixDmre), UNLISTED(qrSize, 9)}},
      {MobileShapeType::pdf417,
       {},
       {SET(qrData, "other"), SET(qrEncodingMode, 1), SET(qrErrorCorrectLevel, 2), SET(pdf417Columns, 4),
        SET(pdf417Rows, 9), SET(qrSize, 9), SET(pdf417RowHeightRatio, 5), UNLISTED(qrMaskMode, 2),
        UNLISTED(barcodeData, "x")}},
      {MobileShapeType::hanxinCode,
       {},
       {SET(qrData, "other"), SET(qrVersionNumber, 3), SET(qrErrorCorrectLevel, 2), SET(qrSize, 9),
        SET(qrMaskMode, 2), UNLISTED(qrEncodingMode, 1), UNLISTED(barcodeData, "x")}},
      {MobileShapeType::image,
       [](MobileShape &s) { s.imageBytes = QByteArray("bytes"); },
       {SET(imagePath, "/tmp/a.png"), SET(imageBytes, QByteArray("bytes")), SET(cropRect, QRectF(0, 0, 1, 1)),
        FLIP(keepImageAspectRatio), SET(imageAspectRatio, 2), FLIP(imageInvertColors),
        SET(imageProcessingMode, 1), FLIP(isImageMirrorHorizontal), FLIP(isImageMirrorVertical),
        SET(currentPdfPageIndex, 1), UNLISTED(pdfFilePath, "/tmp/a.pdf")}},
      {MobileShapeType::sheet,
       {},
       {SET(tableRows, 4), SET(tableCols, 3), SET(tableColumnFractions, (std::vector<double>{1, 3})),
        SET(tableRowFractions, (std::vector<double>{1, 3})),
        SET(tableMerges, (mobile_sheet_widget::SheetMerges{{0, 0, 1, 2}})), UNLISTED(boundCellRow, 1)}},
  };
#undef SET
#undef FLIP
#undef UNLISTED
  for (const auto &kind : kinds) {
    for (const auto &k : kind.cases) {
      // A new shape for each case, so that an earlier change cannot hide or cause a later
      // difference.
      MobileShape s(kind.type, 20, 20, 10, 5);
      // Kinds without preparation hold an empty function, and calling that would throw.
      if (kind.prepare) {
        kind.prepare(s);
      }
      const QString before = content.fingerprint(s, 0, false, kScale);
      k.change(s);
      EXPECT_EQ(content.fingerprint(s, 0, false, kScale) != before, k.changes)
          << mobile_shape_type::toText(kind.type).toStdString() << " " << k.name;
    }
  }
  // Index, selection and scale come from the build.
  MobileShape box(MobileShapeType::rect, 20, 20, 10, 5);
  // These three values are arguments and not fields of the shape, yet they change the view: the
  // index goes into its actions, the selection into its handles and the scale into its sizes.
  const QString base = content.fingerprint(box, 0, false, kScale);
  EXPECT_NE(content.fingerprint(box, 1, false, kScale), base);
  EXPECT_NE(content.fingerprint(box, 0, true, kScale), base);
  EXPECT_NE(content.fingerprint(box, 0, false, 11), base);
  // The text's empty preview adds the translated placeholder.
  MobileShape empty(MobileShapeType::text, 20, 20, 10, 5);
  EXPECT_TRUE(content.fingerprint(empty, 0, false, kScale).contains(QStringLiteral("|Text|")));
  // Doubles in their shortest round-trip form, joined by "|".
  MobileShape line(MobileShapeType::line, 0.1, 20, 10, 5);
  EXPECT_TRUE(content.fingerprint(line, 3, true, 2.5)
                  .startsWith(QStringLiteral("3|true|2.5|MobileShapeType.line|0.1|20|")));
}

TEST_F(CanvasContent, NewPictureBufferRebuildsTheSameBufferDoesNot) {
  auto picture = shape(MobileShapeType::image, 30, 20, 10, 10);
  picture->imageBytes = QByteArray("not a picture");
  controller.document().setShapes({picture});
  build();
  const int built = content.shapeBuildCount();
  // Copying a QByteArray shares its buffer, so the picture is the same although a new object was
  // assigned.
  picture->imageBytes = QByteArray(*picture->imageBytes);  // shares the data
  controller.document().refreshShapes();
  build();
  EXPECT_EQ(content.shapeBuildCount(), built);
  // The new buffer is allocated before the assignment releases the old one, so the two addresses
  // cannot coincide. Comparing buffers spares a comparison of the full picture data, at the price
  // of this one rebuild.
  picture->imageBytes = QByteArray("not a picture");  // same content, another buffer
  controller.document().refreshShapes();
  build();
  EXPECT_EQ(content.shapeBuildCount(), built + 1);
}

TEST_F(CanvasContent, TapsSelectOrToggleAndMovesUnderAHundredthAreDropped) {
  auto a = shape(MobileShapeType::rect, 15, 20, 10, 10);
  a->fillColorValue = 0xFF000000u;
  auto b = shape(MobileShapeType::rect, 45, 20, 10, 10);
  b->fillColorValue = 0xFF000000u;
  controller.document().setShapes({a, b});
  build();
  tapAt(QPointF(45, 20));
  EXPECT_EQ(controller.editing().selectedShapeIndex(), 1);
  controller.editing().toggleMultiSelectMode();
  build();
  tapAt(QPointF(15, 20));
  // Entering the mode keeps the selected shape 1 in the set, so tapping shape 0 gives both.
  EXPECT_EQ(controller.editing().multiSelectedIndices(), (MobileIndexSet{0, 1}));
  controller.editing().toggleMultiSelectMode();
  controller.editing().setSelectedShapeIndex(0);
  build();
  // A corner pulled 0.05 px: the size grows by 0.005 mm, the anchored top-left moves
  // under 0.01 mm and is not sent.
  panAt(QPointF(20, 25), {QPointF(0.05, 0)});
  // At 10 px per mm, 0.05 px is 0.005 mm. Keeping the top-left fixed would shift the centre by
  // half of that, 0.0025 mm, so only the size is stored and x remains exactly 15.
  EXPECT_NEAR(a->width, 10.005, 1e-9);
  EXPECT_EQ(a->x, 15) << "no position update";
  build();
  panAt(QPointF(20.005, 25), {QPointF(5, 0)});
  // 5 px add 0.5 mm to the stored 10.005. The centre now has to move by 0.25 mm, which is above
  // the threshold, so this time a position is sent as well.
  EXPECT_NEAR(a->width, 10.505, 1e-9);
  EXPECT_NEAR(a->x - a->width / 2, 15 - 10.005 / 2, 1e-9) << "the top-left stays";
}

TEST_F(CanvasContent, DragsReachTheControllerWithOneUndoStateEach) {
  auto box = shape(MobileShapeType::rect, 15, 20, 10, 10);
  box->fillColorValue = 0xFF000000u;
  auto line = shape(MobileShapeType::line, 40, 20, 20, 0.5);
  line->thickness = 0.5;
  controller.document().setShapes({box, line});
  build();
  // Taken before the first gesture, so that the counts below are one per drag however many steps
  // it had.
  const std::size_t undoBefore = controller.document().undoStack().size();
  // A body drag selects, records one undo state and moves by each step.
  panAt(QPointF(15, 20), {QPointF(10, 0), QPointF(10, 5)}, [this] { build(); });
  EXPECT_EQ(controller.editing().selectedShapeIndex(), 0);
  EXPECT_EQ(controller.document().undoStack().size(), undoBefore + 1);
  // The steps add up to 20 px, or 2 mm, from 15 to 17. The wide tolerance leaves room for snapping
  // to a guide.
  EXPECT_NEAR(box->x, 17, 0.5);
  EXPECT_TRUE(controller.editing().snappingLines().isEmpty()) << "the end clears the guides";
  // The line's end dragged down by its length: 45 degrees, through the controller.
  controller.editing().setSelectedShapeIndex(1);
  build();
  panAt(QPointF(50, 20), {QPointF(0, 200)});
  // The left end stays at (30, 20) while the right end goes from (50, 20) to (50, 40). That is 20
  // mm across and 20 mm down, hence 45 degrees and a length of 20 x √2, about 28.28 mm.
  EXPECT_NEAR(line->rotation, 45, 1e-6);
  EXPECT_NEAR(line->width, 20 * std::sqrt(2.0), 1e-6);
  EXPECT_EQ(controller.document().undoStack().size(), undoBefore + 2);
}

TEST_F(CanvasContent, ACornerDragOnATextScalesItsFontThroughTheResizeState) {
  auto text = shape(MobileShapeType::text, 20, 20, 16, 6);
  text->textContent = QStringLiteral("Scale");
  text->textFontSize = 2;
  controller.document().setShapes({text});
  controller.editing().setSelectedShapeIndex(0);
  build();
  const std::size_t undoBefore = controller.document().undoStack().size();
  // The bottom-right corner, out by half the box twice: the box and font double.
  const QPointF corner(28, 23);
  panAt(corner, {QPointF(80, 30), QPointF(80, 30)}, [this] { build(); });
  EXPECT_NEAR(text->width, 32, 0.3);
  // The two steps make the box 1.5 and then 2 times its first size. From the start font that is 3
  // and then 4; multiplying the font already changed would give 3 x 2 = 6.
  EXPECT_NEAR(text->textFontSize, 4, 0.1) << "from the start font, not step by step";
  EXPECT_EQ(controller.document().undoStack().size(), undoBefore + 1) << "one undo state";
  // Left set, this state would make a later resize go on from the old start font.
  EXPECT_FALSE(controller.editing().isTextShapeResizing()) << "the end ends the resize state";
}

TEST_F(CanvasContent, ABarcodeHandleStopsAtTheLeastHeightForItsText) {
  // Four whole modules of "12345678" at 300 dpi, so the resize keeps the width.
  auto code = shape(MobileShapeType::barcode, 30, 20, 79 * 4 * 25.4 / 300, 10);
  code->barcodeType = QStringLiteral("CODE128");
  code->barcodeData = QStringLiteral("12345678");
  code->showHumanReadableText = true;
  code->barcodeFontSize = 2;
  code->barcodeTextDistance = 1;
  controller.document().setShapes({code});
  controller.editing().setSelectedShapeIndex(0);
  build();
  // The bottom side handle pushed far up: max(13/37, 2 x 1.4 + 1 + 52/37) = 5.2054 mm.
  panAt(QPointF(30, 25), {QPointF(0, -40), QPointF(0, -40)}, [this] { build(); });
  // Two steps of 40 px would take 8 mm off and leave 2 mm, less than the text needs, so the height
  // stops at the limit.
  EXPECT_NEAR(code->height, 2 * 1.4 + 1 + 52.0 / 37.0, 1e-3);
  code->showHumanReadableText = false;
  // The resize moved the centre along with the height. Both are put back so that the handle is at
  // (30, 25) again for the second drag.
  code->height = 10;
  code->y = 20;
  controller.document().refreshShapes();
  build();
  panAt(QPointF(30, 25), {QPointF(0, -50), QPointF(0, -50)}, [this] { build(); });
  // Without text the limit is the bars' own least height, about 0.35 mm. The drag of 100 px, or 10
  // mm, would otherwise bring the height to 0.
  EXPECT_NEAR(code->height, 13.0 / 37.0, 1e-3) << "text hidden";
}

TEST_F(CanvasContent, InMultiSelectModeGesturesDoNotChangeTheSelection) {
  auto a = shape(MobileShapeType::rect, 15, 20, 10, 10);
  a->fillColorValue = 0xFF000000u;
  auto table = shape(MobileShapeType::sheet, 45, 20, 20, 20);
  controller.document().setShapes({a, table});
  controller.editing().toggleMultiSelectMode();
  const MobileIndexSet before = controller.editing().multiSelectedIndices();
  build();
  const std::size_t undo = controller.document().undoStack().size();
  // A drag records its undo state and moves, selecting nothing new.
  panAt(QPointF(15, 20), {QPointF(10, 0)});
  // Outside this mode a body drag selects its shape. Here that would destroy the set the user has
  // put together, so the drag moves and records without selecting.
  EXPECT_EQ(controller.editing().multiSelectedIndices(), before);
  EXPECT_EQ(controller.document().undoStack().size(), undo + 1);
  // A table tapped on one of its lines toggles it like any shape.
  build();
  // A table that is not selected takes touches on its lines, so the tap is aimed 0.1 mm beside the
  // one through its middle, clear of the cells' insides.
  tapAt(QPointF(45.1, 14));
  EXPECT_TRUE(controller.editing().multiSelectedIndices().count(1));
  // Rebuilt between the taps, so that the second goes to the view in its selected state and still
  // takes the table out of the set.
  build();
  tapAt(QPointF(45.1, 14));
  EXPECT_FALSE(controller.editing().multiSelectedIndices().count(1));
}

TEST_F(CanvasContent, LockedShapesOfferNoGestureButATapStillSelects) {
  auto box = shape(MobileShapeType::rect, 15, 20, 10, 10);
  box->fillColorValue = 0xFF000000u;
  box->locked = true;
  auto line = shape(MobileShapeType::line, 40, 20, 20, 0.5);
  line->locked = true;
  controller.document().setShapes({box, line});
  build();
  const std::size_t undo = controller.document().undoStack().size();
  // Neither a move nor an undo state may come of this, since an undo entry without a change would
  // make the user's next undo do nothing.
  panAt(QPointF(15, 20), {QPointF(20, 0)});
  EXPECT_EQ(box->x, 15);
  EXPECT_EQ(controller.document().undoStack().size(), undo);
  tapAt(QPointF(15, 20));
  EXPECT_EQ(controller.editing().selectedShapeIndex(), 0);
  // The locked line's band takes the touch and does nothing with it.
  build();
  panAt(QPointF(40, 20), {QPointF(0, 30)});
  // The line is the second shape, so the selection still being 0 shows that the touch did not
  // select it either.
  EXPECT_EQ(line->y, 20);
  EXPECT_EQ(controller.editing().selectedShapeIndex(), 0);
}

TEST_F(CanvasContent, ActionsOfADeletedShapeDoNothing) {
  auto box = shape(MobileShapeType::rect, 15, 20, 10, 10);
  box->fillColorValue = 0xFF000000u;
  controller.document().setShapes({box});
  build();
  // Keeps the old tree and its callbacks alive after the next build, as happens when a touch
  // arrives before the canvas has been redrawn.
  const auto old = root;
  // Kept for comparison alone and not followed, since the shape may be gone by then.
  const MobileShape *address = box.get();
  controller.document().setShapes({});
  // Drops the test's own reference, so that the shape can be freed and the next one may get its
  // address.
  box.reset();
  // A new, equal shape, often where the deleted one lived: a miss, never its old view.
  auto again = shape(MobileShapeType::rect, 15, 20, 10, 10);
  again->fillColorValue = 0xFF000000u;
  const int built = content.shapeBuildCount();
  controller.document().setShapes({again});
  // The touch goes to the old view while the document already has another shape at index 0. An
  // action that trusted the index would select that shape, so it must check the shape itself.
  root = old;
  tapAt(QPointF(15, 20));
  EXPECT_EQ(controller.editing().selectedShapeIndex(), -1) << "the old view's tap found its shape gone";
  build();
  // A cache that went by address alone could hand back the old view when the address is reused;
  // the extra build shows that it does not.
  EXPECT_EQ(content.shapeBuildCount(), built + 1)
      << (again.get() == address ? "same address" : "new address");
  tapAt(QPointF(15, 20));
  EXPECT_EQ(controller.editing().selectedShapeIndex(), 0);
}

TEST_F(CanvasContent, TableTapsPickTheCellTextOnceSelected) {
  auto table = shape(MobileShapeType::sheet, 30, 20, 30, 30);
  table->tableRows = 3;
  table->tableCols = 3;
  // The block covers rows 0 and 1 of columns 0 and 1. The text is bound to row 1, inside the block
  // but not at its owner cell (0, 0), so finding it needs the merge.
  table->tableMerges = {{0, 0, 2, 2}};
  table->sourceZnteUuid = QStringLiteral("t1");
  auto cellText = shape(MobileShapeType::text, 25, 15, 8, 4);
  cellText->boundTableId = QStringLiteral("t1");
  cellText->boundCellRow = 1;
  cellText->boundCellCol = 0;
  controller.document().setShapes({table, cellText});
  build();
  // Unselected, the table is hit on its lines only; a tap there selects it.
  EXPECT_FALSE(tapTargetAt(QPointF(40, 30)));
  // The table spans x 15 to 45 in columns of 10 mm, so 35.1 is on the line before the last column,
  // while (40, 30) above is the middle of a cell.
  tapAt(QPointF(35.1, 30));
  EXPECT_EQ(controller.editing().selectedShapeIndex(), 0);
  // Selected: a tap on a line inside the merged block's owner cell selects its text.
  build();
  // The point is on the left border at y = 12, in row 0, which belongs to the merged block. The
  // lookup goes from the block's owner to the text bound to row 1.
  tapAt(QPointF(15.1, 12));
  EXPECT_EQ(controller.editing().selectedShapeIndex(), 1);
}

}  // namespace
