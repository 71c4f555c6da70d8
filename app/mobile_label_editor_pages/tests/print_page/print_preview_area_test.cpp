// The to-scale preview at the top of the print screen: the scale, the red frames
// around what reaches out of the label, the page pill, swipes and the zoom chip, the shapes drawn
// as they print (outlines, turned rectangles, the printed size of texts and codes) and each
// page's record, also from a start record.
#include "mobile_label_editor_pages/print/mobile_print_preview_area.h"
#include "print_page_fixtures.h"

#include "barcode_readback/barcode_readback.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/print_and_preview_controller.h"
#include "label_editor/editor/widget_manager.h"
#include "label_editor/elements/two_dimensional/barcode2d_controller.h"
#include "label_editor/repositories/excel_repository.h"
#include "link/globals.h"
#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor/data/mobile_excel_cache.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/panels/number_input_widget.h"
#include "mobile_label_editor_pages/print/mobile_print_parameter_rows.h"
#include "mobile_label_editor_pages/print/mobile_print_preview_page.h"
#include "mobile_label_editor_pages/print/mobile_print_row.h"
#include "mobile_pages/phone_shell.h"
#include "print_screen_window_fixture.h"
#include "testing/printer_globals_reset.h"
#include "testing/task_wait.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Checks the print preview from its formulas up to the pixels on screen. The plain tests call
// static functions of MobilePrintPreviewArea and need no window. Most fixture tests put shapes
// into the document, call open() to get the page, act through its widgets or handlers and usually
// flush() before reading the result; one paints the canvas content straight into a picture
// instead. The last test compares a code on screen with the picture the print sends, using the ink
// and reading helpers further down.
constexpr double kUnitsPerMm = MobilePrintPreviewAdapter::kCanvasUnitsPerMm;

// Adds a maker of text shapes to the window fixture. The shape is only returned; a test passes it
// to setShapes() itself, before open().
class PrintPreviewArea : public PrintScreenWindowFixture {
 protected:
  // The default position (25, 15) is the middle of the 50 × 30 mm label.
  std::shared_ptr<MobileShape> text(QString content, double x = 25, double y = 15) {
    auto shape = std::make_shared<MobileShape>(MobileShapeType::text, x, y, 20, 6);
    shape->textContent = std::move(content);
    return shape;
  }
};

// Whether a node of the tree is turned by degrees.
bool turnedBy(const CanvasNode &node, double degrees) {
  // Compares the node's own angle, not the sum along its parents: a child turned by 30 inside a
  // parent turned by 10 matches 30.
  if (std::abs(node.rotationDeg - degrees) < 1e-9)
    return true;
  // Empty child pointers are skipped, and a node without children gives false, which ends the
  // recursion.
  return std::any_of(node.children.begin(), node.children.end(),
                     [degrees](const auto &child) { return child && turnedBy(*child, degrees); });
}

// Dark pixels along row y of the picture.
int darkRun(const QImage &picture, int y, int from, int to) {
  // Dark means a grey value below 128. Pure yellow comes to about 215, so a yellow fill is not
  // counted, only a black outline on it would be.
  int dark = 0;
  // The range excludes its end, so the picture's width can be passed as the last argument.
  for (int x = from; x < to; ++x)
    if (qGray(picture.pixel(x, y)) < 128)
      ++dark;
  return dark;
}

}  // namespace

TEST(PrintPreviewScale, TheLabelFitsTheWidthAndAShareOfTheScreenHeight) {
  struct Case {
    // The available width and the screen height are in pixels, the label's width and height in
    // millimetres, the scale in pixels per millimetre.
    double available, screen, width, height, scale;
  };
  // In the third row 28 % of 200 is 56, raised to 96, and 96 / 50 = 1.92 is less than the 3.2 the
  // width allows. In the fourth 28 % of 2000 is 560, cut to 260, and 260 / 100 = 2.6.
  const Case cases[] = {
      {320, 800, 100, 50, 3.2},   // min(3.2, 224 / 50)
      {320, 800, 50, 100, 2.24},  // the height limits: 28 % of 800
      {320, 200, 100, 50, 1.92},  // at least 96 high
      {320, 2000, 10, 100, 2.6},  // at most 260 high
  };
  for (const Case &c : cases)
    EXPECT_NEAR(MobilePrintPreviewArea::scaleFor(c.available, c.screen, c.width, c.height), c.scale, 1e-9)
        << c.available << " " << c.screen << " " << c.width << "x" << c.height;
  // At 3.2 the 100 mm label fills the 320 pixels exactly and stands 160 high, under the limit of
  // 224.
  EXPECT_NEAR(100 * MobilePrintPreviewArea::scaleFor(320, 800, 100, 50), 320, 1e-9);
  EXPECT_NEAR(50 * MobilePrintPreviewArea::scaleFor(320, 800, 100, 50), 160, 1e-9);
}

TEST(PrintPreviewText, ASingleLineIsNarrowedByItsAspectRatioAndKeepsItsMargin) {
  MobileShape shape(MobileShapeType::text, 25, 15, 20, 6);
  const QString words = QStringLiteral("LOT 2026-12");
  const QSizeF full = MobilePrintPreviewArea::_measureTextPrintSizeMm(false, shape, words);
  shape.textAspectRatio = 0.5;
  const QSizeF half = MobilePrintPreviewArea::_measureTextPrintSizeMm(false, shape, words);
  ASSERT_GT(full.width(), 1);
  // The margin of 2 canvas units is not narrowed with the text, so it is taken off before the
  // ratio and added again: a full width of 102 units becomes 52, not 51. The sizes are in
  // millimetres and are converted first.
  EXPECT_NEAR(half.width() * kUnitsPerMm, (full.width() * kUnitsPerMm - 2) * 0.5 + 2, 1e-6);
  EXPECT_NEAR(half.height(), full.height(), 1e-9);
  // Multi-line text is wrapped at the width and never narrowed.
  const QSizeF wrapped =
      MobilePrintPreviewArea::_measureTextPrintSizeMm(true, shape, words, std::nullopt, 5.0);
  // The wrap width of 5 mm breaks the words over several lines, which makes the text higher but no
  // wider.
  EXPECT_GT(wrapped.height(), full.height());
  EXPECT_LE(wrapped.width(), full.width());
  // A box grows to the text, its centre moving with the growth by the alignment.
  shape.textAspectRatio = 1;
  // A box of 2 mm is too narrow for the words, so it has to grow.
  shape.width = 2;
  shape.textAlign = MobileTextAlign::left;
  const auto left = MobilePrintPreviewArea::textBoxOf(shape, words);
  EXPECT_NEAR(left.widthMm, full.width(), 1e-9);
  // Left-aligned text keeps its left edge at 24: for a text 20 mm wide the box grows by 18 and the
  // centre moves by 9 to 34.
  EXPECT_NEAR(left.centerXMm, 25 + (full.width() - 2) / 2, 1e-9);
  shape.textAlign = MobileTextAlign::end;
  // With end alignment the right edge stays at 26 instead, so the same growth would move the
  // centre to 16.
  EXPECT_NEAR(MobilePrintPreviewArea::textBoxOf(shape, words).centerXMm, 25 - (full.width() - 2) / 2, 1e-9);
  shape.textAlign = MobileTextAlign::center;
  EXPECT_NEAR(MobilePrintPreviewArea::textBoxOf(shape, words).centerXMm, 25, 1e-9);
}

TEST(PrintPreviewData, EachPageShowsItsRecordFromTheStartRecord) {
  // The workbook cache is shared by the whole process, so it is emptied before and after.
  MobileExcelCache::clear();
  MobileShape shape(MobileShapeType::text, 25, 15, 20, 6);
  shape.textContent = QStringLiteral("OWN");
  // Without linkers the shape shows its own text on any page.
  EXPECT_EQ(MobilePrintPreviewArea::_pageDataFor(shape, 3, 1), QStringLiteral("OWN"));
  // The linkers' values are joined in list order and replace the shape's own text "OWN".
  shape.dataLinkers = {print_page_fixtures::lotsSpreadsheet(10),
                       std::make_shared<MobileConstLinker>(QStringLiteral("-X"))};
  struct Case {
    // The record shown is start + page - 1: page 2 from start record 3 shows record 4, "R4-X".
    int page, start;
    const char *shown;
  };
  for (const Case &c : {Case{1, 1, "R1-X"}, Case{2, 1, "R2-X"}, Case{1, 3, "R3-X"}, Case{2, 3, "R4-X"}})
    EXPECT_EQ(MobilePrintPreviewArea::_pageDataFor(shape, c.page, c.start), QString::fromLatin1(c.shown))
        << "page " << c.page << " from record " << c.start;
  MobileExcelCache::clear();
}

TEST_F(PrintPreviewArea, OutlinesAndFillsAreDrawnAsTheyPrint) {
  // A fill with alpha 0 is transparent and leaves the outline to be drawn; a filled box ignores
  // its thickness, here 0.5 mm.
  struct Case {
    const char *name;
    int kind;
    QRgb fill;
    double thickness;
    int darkPixelsAcross;
  };
  // At scale 3 a 0.1 mm line is 0.3 units: drawn 1 unit wide; a filled box has none.
  const Case cases[] = {
      {"transparent rectangle, 0.1 mm", 0, 0x00000000, 0.1, 2},
      {"filled rectangle", 0, 0xFFFFFF00, 0.5, 0},
      {"transparent ellipse", 2, 0x00000000, 0.1, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Centred at 10 mm and 10 mm wide, the box spans 5 to 15 mm, which is 15 to 45 at scale 3.
    auto rect = std::make_shared<MobileShape>(MobileShapeType::rect, 10, 10, 10, 10);
    rect->rectShapeType = c.kind;
    rect->fillColorValue = c.fill;
    rect->thickness = c.thickness;
    document.document().setShapes({rect});
    MobileCanvasContent content(document);
    // Switches the content to preview drawing and has to come before build().
    content.setPreview(MobileCanvasContent::Preview{});
    const std::shared_ptr<CanvasNode> root = content.build(3);
    // The 50 × 30 mm label at scale 3 gives 150 × 90 pixels. A new QImage has undefined contents,
    // hence the white fill before painting.
    QImage picture(150, 90, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    root->paint(p);
    // Painting is finished before pixels are read from the picture.
    p.end();
    // Row 30 crosses the middle of the 30 × 30 unit box at 15..45.
    const int dark = darkRun(picture, 30, 0, 150);
    // The two dark pixels are the left and the right edge, one pixel each.
    EXPECT_EQ(dark, c.darkPixelsAcross);
    if (c.fill != 0) {
      // The centre of the box must show the fill itself; otherwise a box that was not drawn at all
      // would also count no dark pixels.
      EXPECT_EQ(picture.pixel(30, 30), qRgb(255, 255, 0));
    }
  }
}

TEST_F(PrintPreviewArea, TurnedShapesAndShapesOutsideTheLabel) {
  auto turned = std::make_shared<MobileShape>(MobileShapeType::rect, 25, 15, 12, 6);
  turned->rotation = 30;
  // Reaches from 43 to 53 mm, 3 mm past the right edge of the label at 50.
  auto outside = std::make_shared<MobileShape>(MobileShapeType::rect, 48, 15, 10, 8);
  document.document().setShapes({turned, outside, text(QStringLiteral("LOT 42"), 25, 6)});
  MobilePrintPreviewPage *page = open();
  ASSERT_NE(page, nullptr);
  MobilePrintPreviewArea *area = page->previewArea();
  const std::shared_ptr<CanvasNode> drawing = area->content();
  ASSERT_TRUE(drawing);
  EXPECT_TRUE(turnedBy(*drawing, 30)) << "turned as the canvas and the print draw it";
  // The number in the name is the shape's place in the list: shape 0 lies inside, although it is
  // turned, and gets no frame.
  EXPECT_EQ(drawing->find(QStringLiteral("editor_out_of_bounds_0")), nullptr);
  const CanvasNode *frame = drawing->find(QStringLiteral("editor_out_of_bounds_1"));
  ASSERT_NE(frame, nullptr);
  EXPECT_NEAR(frame->offset.x(), 43 * area->scale(), 1e-6);
  // The frame covers the whole 10 mm of the shape and is not cut at the label's edge.
  EXPECT_NEAR(frame->size.width(), 10 * area->scale(), 1e-6);
  // The frame is only a mark and must not catch clicks or drags.
  EXPECT_TRUE(frame->ignoresPointer);
  EXPECT_NEAR(area->labelSize().width(), 50 * area->scale(), 1e-9);
  EXPECT_NEAR(area->labelSize().height(), 30 * area->scale(), 1e-9);
  saveScreen(QStringLiteral("print_preview_out_of_bounds"));
}

TEST_F(PrintPreviewArea, PagesTurnByPillAndFlingOnlyWhenThereAreSeveralAndNoZoom) {
  auto code = text(QStringLiteral("X"));
  code->dataLinkers = {print_page_fixtures::lotsSpreadsheet(5)};
  document.document().setShapes({code});
  MobilePrintPreviewPage *page = open();
  ASSERT_NE(page, nullptr);
  MobilePrintPreviewArea *area = page->previewArea();
  // A spreadsheet opens with one label: one page, no pill, swipes do nothing.
  EXPECT_EQ(area->totalPages(), 1);
  EXPECT_FALSE(area->pagePill()->isVisible());
  // endSwipe() returns false when the fling turned no page.
  EXPECT_FALSE(area->endSwipe(-900));
  EXPECT_EQ(page->previewPage(), 1);

  // Five labels make five pages; the quantity goes in through the field's change callback, as
  // typed input would.
  page->parameterRows()->quantity()->params().onChanged(5);
  flush();
  EXPECT_EQ(area->pageText()->text(), QStringLiteral("1 / 5"));
  EXPECT_FALSE(area->previousButton()->isEnabled());
  page->_changePreviewPage(+1);
  flush();
  EXPECT_EQ(page->previewPage(), 2);
  EXPECT_TRUE(area->pagePill()->isVisible());
  EXPECT_EQ(area->pageText()->text(), QStringLiteral("2 / 5"));
  EXPECT_TRUE(area->previousButton()->isEnabled());
  // Page 2 from start record 1 shows the second record.
  EXPECT_EQ(MobilePrintPreviewArea::_pageDataFor(*code, area->safePage(), 1), QStringLiteral("R2"));
  saveScreen(QStringLiteral("print_preview_page_2_of_5"));

  struct Case {
    double velocity;
    int page;
  };
  // The flings follow one another from page 2. A negative velocity goes forward: -159 is just too
  // slow, -160 turns to page 3, 200 and 900 go back to 2 and 1, and the last 900 finds no page
  // before the first.
  for (const Case &c : {Case{-159, 2}, Case{-160, 3}, Case{200, 2}, Case{900, 1}, Case{900, 1}}) {
    area->endSwipe(c.velocity);
    flush();
    EXPECT_EQ(page->previewPage(), c.page) << "fling " << c.velocity;
  }
  EXPECT_FALSE(area->previousButton()->isEnabled());
  QTest::mouseClick(area->nextButton(), Qt::LeftButton);
  EXPECT_EQ(page->previewPage(), 2);

  // Zoomed, a fling pans instead; the chip shows the zoom and resets it.
  area->setZoom(1.5);
  flush();
  // The same fling would turn the page at zoom 1.
  EXPECT_FALSE(area->endSwipe(-900));
  EXPECT_EQ(page->previewPage(), 2);
  EXPECT_TRUE(area->zoomChip()->isVisible());
  EXPECT_EQ(area->zoomText(), QStringLiteral("150%"));
  saveScreen(QStringLiteral("print_preview_zoom_chip"));
  area->setZoom(1.005);
  EXPECT_FALSE(area->zoomChip()->isVisible()) << "within a hundredth of 1";
  // Zoom 9 is cut to the maximum of 5, which also brings the chip back for the click that follows.
  area->setZoom(9);
  EXPECT_EQ(area->_currentZoomScale(), 5);
  QTest::mouseClick(area->zoomChip(), Qt::LeftButton);
  EXPECT_EQ(area->_currentZoomScale(), 1);
  EXPECT_FALSE(area->zoomChip()->isVisible());
}

TEST_F(PrintPreviewArea, APageChangeReadsTheReviewCacheUnderAFreshFingerprint) {
  document.document().setShapes({text(QStringLiteral("A"))});
  MobilePrintPreviewPage *page = open();
  ASSERT_NE(page, nullptr);
  // Three pages, prepared again for them.
  page->parameterRows()->quantity()->params().onChanged(3);
  // The wait is limited to 500 steps, so a preparation that never becomes ready fails the test
  // instead of hanging it.
  for (int i = 0; i < 500 && page->preparation().status() != PrintPreparationStatus::ready; ++i)
    advance(16);
  // A copy of the shown report with one added issue serves as a marker: seeing the issue later
  // proves that the report came from the cache.
  PrintQualityReport reviewed = page->shownReport();
  reviewed.issues.push_back(PrintQualityIssue{PrintQualityIssueCode::clipped, PrintQualitySeverity::warning,
                                              0, QStringLiteral("CODE128"), QString(), std::nullopt});
  page->reviewCache().store(2, reviewed);
  page->reviewCache().store(3, reviewed);
  // Kept to show that a page change starts a new generation, and that a refused change does not.
  const int generation = page->verificationGate().generation();
  page->_changePreviewPage(+1);
  EXPECT_EQ(page->previewPage(), 2);
  // Page 2 shows the marked report, so it was read from the cache and not made afresh.
  EXPECT_EQ(page->shownReport().issues.size(), 1u) << "the same state keeps its reviews";
  EXPECT_GT(page->verificationGate().generation(), generation);
  // The label changed since: its reviews are gone and page 3 shows the full report.
  writableShapesOf(document.document()).front()->textContent = QStringLiteral("B");
  page->_changePreviewPage(+1);
  EXPECT_EQ(page->previewPage(), 3);
  EXPECT_TRUE(page->shownReport().issues.empty());
  // Page 3 had a stored review as well; after the edit it is dropped from the cache, not merely
  // passed over.
  EXPECT_FALSE(page->reviewCache().read(3).has_value());
  // Past the last page nothing happens.
  const int before = page->verificationGate().generation();
  page->_changePreviewPage(+1);
  EXPECT_EQ(page->previewPage(), 3);
  // An unchanged generation shows that the refused step did not start another verification.
  EXPECT_EQ(page->verificationGate().generation(), before);
}

TEST_F(PrintPreviewArea, TheParameterRowsAndTheExhaustedNotice) {
  auto code = text(QStringLiteral("X"));
  code->dataLinkers = {print_page_fixtures::lotsSpreadsheet(10)};
  document.document().setShapes({code});
  MobilePrintPreviewPage *page = open();
  ASSERT_NE(page, nullptr);
  MobilePrintParameterRows *rows = page->parameterRows();
  EXPECT_EQ(rows->printMode()->items(),
            (QStringList{QStringLiteral("Thermal"), QStringLiteral("Thermal Transfer")}));
  EXPECT_EQ(rows->speed()->items().size(), 7);
  EXPECT_EQ(rows->speed()->shownText(), QStringLiteral("4"));
  EXPECT_TRUE(rows->startRecordRow()->isVisible());
  // The count leaves out the header, so eleven cells are announced as 10 records.
  EXPECT_EQ(rows->startRecordRow()->label()->text(), QStringLiteral("Start record (of 10):"));
  EXPECT_FALSE(rows->exhaustedNotice()->isVisible());
  saveScreen(QStringLiteral("print_preview_parameter_rows"));
  // A typed start record goes through the field's own change callback.
  rows->startRecord()->params().onChanged(10);
  flush();
  EXPECT_EQ(page->parameters().startRecord(), 10);
  // Record 10 of 10 is the last one, which is the state the notice reports.
  EXPECT_TRUE(rows->exhaustedNotice()->isVisible());
  EXPECT_EQ(rows->exhaustedNotice()->text(),
            QStringLiteral("All 10 records have been printed. Set the start record back to 1 to reprint."));
  EXPECT_EQ(document.document().excelStartRecord(), 10);
  auto *scroll = page->findChild<QScrollArea *>(QStringLiteral("printPreviewScroll"));
  ASSERT_NE(scroll, nullptr);
  // Scrolled into view first, so that the saved picture contains the notice.
  scroll->ensureWidgetVisible(rows->exhaustedNotice());
  saveScreen(QStringLiteral("print_preview_start_record_exhausted"));
}

namespace {

// The dark pixels' bounding box.
QRect inkOf(const QImage &picture) {
  // With one byte per pixel the scan line can be read by x directly.
  const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
  // Starts as a null rectangle; uniting it with the first dark pixel gives just that pixel. A
  // picture without ink therefore returns a null rectangle, which callers test with isEmpty().
  QRect box;
  for (int y = 0; y < gray.height(); ++y) {
    const uchar *line = gray.constScanLine(y);
    for (int x = 0; x < gray.width(); ++x)
      if (line[x] < 128)
        box |= QRect(x, y, 1, 1);
  }
  return box;
}

// What a reader reads in the picture: the ink with a white margin, enlarged without
// smoothing.
QString readCode(const QImage &picture) {
  // Cropping to the ink first makes the result independent of where the code lies in the picture.
  const QRect ink = inkOf(picture);
  if (ink.isEmpty())
    return {};
  // The 40 extra pixels give 20 white ones on each side, the quiet zone a reader needs to find the
  // code.
  QImage framed(ink.width() + 40, ink.height() + 40, QImage::Format_Grayscale8);
  framed.fill(255);
  QPainter p(&framed);
  p.drawImage(QPoint(20, 20), picture.copy(ink).convertToFormat(QImage::Format_Grayscale8));
  p.end();
  // A whole factor of 4 without smoothing keeps the module edges sharp.
  const barcode_readback::Decoded decoded =
      barcode_readback::read(framed.scaled(framed.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation));
  // An unreadable picture gives an empty string, which fails the comparison with the record.
  return decoded.valid ? decoded.text : QString();
}

// Steps through the alphabet by 7, giving A, H, O, V, C and so on. As 7 and 26 share no factor,
// all 26 letters come up before the sequence repeats.
std::string longRecord(int length) {
  std::string record;
  for (int i = 0; i < length; ++i)
    record += char('A' + (i * 7) % 26);
  return record;
}

}  // namespace

// The preview page draws each 2D code where and as large as its label prints it: a record
// too long for the designed module takes smaller whole modules from the box's top left on
// the page as on the label, never the symbol stretched over the box.
TEST_F(PrintPreviewArea, EachCodeIsDrawnWhereAndAsLargeAsItPrints) {
  struct Case {
    const char *name;
    MobileShapeType type;
    // The record length in characters. The box stays the same for all rows, so a longer record
    // forces smaller modules.
    int length;
  };
  const Case cases[] = {
      {"QR Code, a short record", MobileShapeType::qrCode, 3},
      {"QR Code, a shrunk record", MobileShapeType::qrCode, 300},
      {"Data Matrix, a shrunk record", MobileShapeType::dataMatrix, 150},
      {"PDF417, a shrunk record", MobileShapeType::pdf417, 100},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string record = longRecord(c.length);
    // The box is 12.7 mm wide around (20, 15), so its top left is at (13.65, 8.65).
    auto code = std::make_shared<MobileShape>(c.type, 20, 15, 12.7, 12.7);
    // Both data fields get the record, so the same lines serve all three code types.
    code->qrData = code->dataMatrixData = QString::fromStdString(record);
    code->dataMatrixSquareOnly = true;
    document.document().setShapes({code});
    MobilePrintPreviewPage *page = open();
    ASSERT_TRUE(page && page->printController());
    auto *area = page->findChild<MobilePrintPreviewArea *>();
    ASSERT_TRUE(area);

    // The printed label's code: the picture the print sends, from the box's top left.
    LabelEditorController *editor = page->printController()->editor();
    ASSERT_EQ(editor->widgetManager()->labelItemsDisplay.size(), 1);
    auto *element =
        dynamic_cast<Barcode2DController *>(editor->widgetManager()->labelItemsDisplay.front().get());
    ASSERT_TRUE(element && element->printImageOverride);
    // An inch has 25.4 mm, so this turns the print head's dots per inch into dots per millimetre.
    const double dotsPerMm = editor->tphDpi() / 25.4;
    // The same picture as a PNG (a compatibility printer is sent it as PCX).
    globals::isOldPrinter = false;
    RunningTask<QByteArray> picture(element->printImageOverride(1 / element->oneDot()));
    // Each turn lets the task go on a little; the limit keeps a stuck task from hanging the test.
    for (int i = 0; i < 1000 && !picture.done(); ++i)
      advance(1);
    // Set back before the assertion, so a picture that never arrives does not leave the flag
    // changed.
    globals::isOldPrinter = true;
    ASSERT_TRUE(picture.done());
    const QImage printed = QImage::fromData(picture.take());
    ASSERT_FALSE(printed.isNull());
    const QRect printedInk = inkOf(printed);
    // The printed picture must be readable itself, or agreeing with it would prove little.
    EXPECT_EQ(readCode(printed).toStdString(), record);
    // The ink's place in dots is converted to millimetres and added to the box's top left, which
    // gives its place on the label.
    const QRectF printedMm(QPointF(20 - 12.7 / 2, 15 - 12.7 / 2) + QPointF(printedInk.topLeft()) / dotsPerMm,
                           QSizeF(printedInk.size()) / dotsPerMm);

    // The page on screen: the same place and size, to a screen pixel.
    const QImage shown = area->grab().toImage();
    // Screen pixels per millimetre: the grabbed picture is in device pixels, so the display's
    // pixel ratio is included.
    const double scale = area->scale() * shown.devicePixelRatio();
    // The label card is centred in the area, so its corner lies at half of the space left over.
    const QPointF card((area->width() - area->labelSize().width()) / 2 * shown.devicePixelRatio(),
                       (area->height() - area->labelSize().height()) / 2 * shown.devicePixelRatio());
    // Searched in the code's box and 1 mm around it (the card's corners show the page
    // behind them).
    const QRect around =
        QRectF(card + QPointF(20 - 12.7 / 2 - 1, 15 - 12.7 / 2 - 1) * scale, QSizeF(14.7, 14.7) * scale)
            .toAlignedRect();
    // The ink is found within the cut-out, whose corner is (0, 0), and is moved back to the
    // coordinates of the whole picture.
    const QRect shownInk = inkOf(shown.copy(around)).translated(around.topLeft());
    ASSERT_FALSE(shownInk.isEmpty());
    // The tolerance is one and a half screen pixels, expressed in millimetres.
    EXPECT_NEAR((shownInk.left() - card.x()) / scale, printedMm.left(), 1.5 / scale);
    EXPECT_NEAR((shownInk.top() - card.y()) / scale, printedMm.top(), 1.5 / scale);
    EXPECT_NEAR(shownInk.width() / scale, printedMm.width(), 1.5 / scale);
    EXPECT_NEAR(shownInk.height() / scale, printedMm.height(), 1.5 / scale);
    // The page is closed and its slide finished before the next row opens another one, so each row
    // looks at its own page.
    shell->pop();
    finishSlides();
    flush();
  }
}
