// Tables and pictures on the phone window: the table insert button, texts in cells, the
// PDF page picker, an image shape showing a chosen page with a crop.

#include "label_editor/elements/support/media_pdf_renderer.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/image/mobile_file_picker.h"
#include "mobile_label_editor/image/mobile_pdf_page_picker.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_bottom_toolbar.h"
#include "mobile_label_editor_pages/chrome/mobile_media_pdf_import_dialog.h"
#include "support/editor_page_fixture.h"

#include <QFont>
#include <QPageSize>
#include <QPdfWriter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>

namespace {

// Answers every pick with one set path.
class FixedPathPicker final : public MobileFilePicker {
 public:
  // Read at the moment of each pick, so a test can set it after the picker has been installed.
  QString path;
  // Ignores the requested file types and opens no window. It answers with a path even when that is
  // empty, so it never plays a cancelled pick.
  QCoro::Task<std::optional<QString>> pickFile(QStringList) override {
    const QString given = path;
    co_return given;
  }
};

// Documents with a set number of pages and no pictures (the dialog only counts pages).
class CountingPdfRenderer final : public MediaPdfRenderer {
 public:
  int pages = 4;
  bool available() const override { return true; }
  // Defined below CountedPdfDocument, because make_shared needs the complete class.
  QCoro::Task<std::shared_ptr<MediaPdfDocument>> open(const QString &) override;
};
class CountedPdfDocument final : public MediaPdfDocument {
 public:
  explicit CountedPdfDocument(int pages) : _pages(pages) {}
  int pageCount() const override { return _pages; }
  QSizeF pageSize(int) const override { return {72, 72}; }
  // Gives no picture for any page, so a dialog working on this document has to manage with the
  // page count and sizes alone.
  QCoro::Task<std::optional<QByteArray>> renderPng(int, QSize) override { co_return std::nullopt; }
  void close() override {}

 private:
  int _pages;
};
inline QCoro::Task<std::shared_ptr<MediaPdfDocument>> CountingPdfRenderer::open(const QString &) {
  co_return std::make_shared<CountedPdfDocument>(pages);
}

// Shows the page picker in the background; done and out are set when it closes.
QCoro::Task<> askForPages(QPointer<QWidget> parent, QString pdf, QList<int> initial, bool *done,
                          std::optional<QList<int>> *out) {
  *out = co_await showMobileMediaPdfImportDialog(parent, pdf, initial);
  *done = true;
}

// Installs a file picker that answers at once and offers helpers that work through real clicks on
// the panels. The pickers and the renderer are process-wide, so the destructor clears them. PDF
// work is done on other threads, and tests wait for it with settle instead of reading results
// directly.
class EditorTableImage : public EditorPageFixture {
 protected:
  EditorTableImage() {
    MobilePdfPagePicker::setCurrent(nullptr);
    // The picker member has its initializer further down but is already built when the constructor
    // body runs. The fixture keeps a shared pointer to it, so setting picker->path changes the
    // next answer.
    MobileFilePicker::setCurrent(picker);
  }
  ~EditorTableImage() override {
    for (QWidget *w : QApplication::topLevelWidgets()) {
      if (auto *d = qobject_cast<MobileMediaPdfImportDialog *>(w)) {
        d->reject();
      }
    }
    MobilePdfPagePicker::setCurrent(nullptr);
    MobileFilePicker::setCurrent(nullptr);
    MediaPdfRenderer::setInstance(nullptr);
  }

  // Returns null when no panel is open or the name is unknown; tap turns that into a test failure.
  QToolButton *panelButton(const QString &name) const {
    QWidget *panel = page->bottomToolbar()->hostedPanel();
    return panel ? panel->findChild<QToolButton *>(name) : nullptr;
  }
  // Clicks like a user, so a hidden button is a failure and not a silent activation. The frame
  // afterwards lets the page react before the next step.
  void tap(QAbstractButton *button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    frame();
  }
  void chooseTool(int index) { tap(page->bottomToolbar()->toolButton(index)); }
  // Runs the event loop until pred holds (the PDF worker answers through it).
  static bool settle(const std::function<bool()> &pred) {
    // Each round gives the workers a short time and then delivers the events they posted; without
    // processEvents their answers would never arrive. After at most 400 rounds the condition is
    // evaluated once more, so the last round counts too.
    for (int i = 0; i < 400 && !pred(); ++i) {
      QtMediaPdfRenderer::waitForWorker(50);
      QThreadPool::globalInstance()->waitForDone(50);  // pictures are decoded there
      QCoreApplication::processEvents();
    }
    return pred();
  }
  MobileMediaPdfImportDialog *dialog() const { return window->findChild<MobileMediaPdfImportDialog *>(); }
  // The position of 0, 0 is only a start: syncBoundCellTexts moves the text into its cell. The
  // table is found by id, so the test has to give its table the same "table-1".
  MobileShapePtr boundText(const QString &text, int row, int col) {
    MobileShapeFields fields;
    fields.textContent = text;
    fields.textFontSize = 2.2486486486486488;
    fields.boundTableId = QStringLiteral("table-1");
    fields.boundCellRow = row;
    fields.boundCellCol = col;
    return std::make_shared<MobileShape>(MobileShapeType::text, 0, 0, 9, 4, std::move(fields));
  }
  // A PDF of three A6 pages, each with its number in large type and a frame.
  QString writePdf() {
    const QString path = folder.filePath(QStringLiteral("three.pdf"));
    QPdfWriter writer(path);
    // At 72 dots per inch one painter unit is one point, so with no margins the 297 x 420
    // rectangle below covers an A6 page of 105 x 148 mm.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A6));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    for (int n = 1; n <= 3; ++n) {
      // The writer starts on its first page, so a new one is begun only from the second number on;
      // otherwise the file would open with an empty page.
      if (n > 1) {
        writer.newPage();
      }
      const QRectF page(0, 0, 297, 420);
      painter.setPen(QPen(Qt::black, 6));
      painter.drawRect(page.adjusted(12, 12, -12, -12));
      QFont font(QStringLiteral("Noto Sans"));
      font.setPixelSize(120);
      font.setBold(true);
      painter.setFont(font);
      painter.drawText(page, Qt::AlignCenter, QString::number(n));
      // The bar is 60 wide on page 1, 120 on page 2 and 180 on page 3, which tells the pages apart
      // even without reading the number.
      painter.fillRect(QRectF(40, 40, 60 * n, 30), Qt::black);
    }
    // Ending the painter completes the PDF, so this has to come before anyone opens the path.
    painter.end();
    return path;
  }

  std::shared_ptr<FixedPathPicker> picker = std::make_shared<FixedPathPicker>();
  QTemporaryDir folder;
};

}  // namespace

TEST_F(EditorTableImage, TheTableButtonInsertsAThreeByThreeAndTextsSitInTheirCells) {
  open(104, 75);
  chooseTool(6);
  tap(panelButton(QStringLiteral("tableAddButton")));
  ASSERT_EQ(controller->document().shapes().size(), 1u);
  const MobileShapePtr table = writableShapesOf(controller->document())[0];
  EXPECT_EQ(table->type, MobileShapeType::sheet);
  EXPECT_EQ(table->tableRows, 3);
  EXPECT_EQ(table->tableCols, 3);
  // The new table must be selected, since applySelectedTableMerges below works on the selection.
  EXPECT_EQ(controller->editing().selectedShapeIndex(), 0);

  table->sourceZnteUuid = QStringLiteral("table-1");
  // One merge starting at row 0, column 0, one row high and two columns wide. That is why no text
  // is bound to row 0, column 1 below.
  controller->editing().applySelectedTableMerges({{0, 0, 1, 2}});
  // The numbers are shares, not millimetres: 2:1:1 of a 40 mm width gives columns of 20, 10 and
  // 10, and 1:1:1 of a 30 mm height gives rows of 10.
  controller->editing().applyTableTrackFractions({2, 1, 1}, {1, 1, 1}, table);
  MobileShapeList list = writableShapesOf(controller->document());
  for (const auto &[text, row, col] :
       std::vector<std::tuple<QString, int, int>>{{QStringLiteral("Name"), 0, 0},
                                                  {QStringLiteral("Qty"), 0, 2},
                                                  {QStringLiteral("Bolt"), 1, 0},
                                                  {QStringLiteral("12"), 1, 1},
                                                  {QStringLiteral("M6"), 1, 2},
                                                  {QStringLiteral("Nut"), 2, 0},
                                                  {QStringLiteral("40"), 2, 2}}) {
    // The table is entry 0 of the list, so the first text, "Name", becomes list[1].
    list.push_back(boundText(text, row, col));
  }
  controller->document().setShapes(list);
  controller->editing().syncBoundCellTexts(*table);
  // "Name" sits on the merge's centre: the first two columns of 20 and 10 mm.
  EXPECT_NEAR(list[1]->x, 32 + 15, 1e-9);
  // The table is centred on the 104 x 75 label, so its top is 37.5 - 15 = 22.5 and the middle of
  // the first row lies at 27.5. In the same way its left edge is 52 - 20 = 32, which puts the
  // merge's centre at 47.
  EXPECT_NEAR(list[1]->y, 22.5 + 5, 1e-9);
  controller->editing().setSelectedShapeIndex(0);
  frame();
  saveScreen(QStringLiteral("editor_table_3x3_merge_texts"));
}

TEST_F(EditorTableImage, ThePagePickerTicksTheGivenPagesAndNeedsOneToConfirm) {
  open(104, 75);
  auto counting = std::make_shared<CountingPdfRenderer>();
  MediaPdfRenderer::setInstance(counting);
  bool finished = false;
  std::optional<QList<int>> chosen;
  // The file need not exist, because CountingPdfRenderer never looks at the path.
  const QString path = QStringLiteral("any.pdf");
  // The returned task is not kept: a QCoro task starts at once and goes on by itself after the
  // dialog closes. It then writes to finished and chosen, so both must live until that has
  // happened.
  askForPages(window.get(), path, QList<int>{2, 4}, &finished, &chosen);
  ASSERT_TRUE(settle([&] { return dialog() && dialog()->isVisible() && !dialog()->isLoading(); }));
  EXPECT_EQ(dialog()->pageCount(), 4);
  EXPECT_EQ(dialog()->selectedPages(), (QList<int>{2, 4}));
  EXPECT_TRUE(dialog()->confirmButton()->isEnabled());
  saveScreenWithPopup(QStringLiteral("pdf_page_picker"), dialog());
  // Rows count from 0 and pages from 1, so rows 1 and 3 are the ticked pages 2 and 4.
  for (int row : {1, 3}) {
    dialog()->setSelected(row, false);
  }
  EXPECT_FALSE(dialog()->confirmButton()->isEnabled()) << "confirming needs one page";
  // Row 2 is ticked before row 0, yet the answer expected below is pages 1, 3: the result follows
  // page order, not the order of ticking.
  dialog()->setSelected(2, true);
  dialog()->setSelected(0, true);
  QTest::mouseClick(dialog()->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(settle([&] { return finished; }));
  EXPECT_EQ(chosen, (QList<int>{1, 3}));

  // Reset, or the wait for the second dialog's end would succeed at once. chosen still holds the
  // first answer, so finding it empty later shows that cancelling wrote it.
  finished = false;
  askForPages(window.get(), path, QList<int>(), &finished, &chosen);
  ASSERT_TRUE(settle([&] { return dialog() && dialog()->isVisible() && !dialog()->isLoading(); }));
  EXPECT_EQ(dialog()->selectedPages(), (QList<int>{1, 2, 3, 4})) << "every page when none is given";
  QTest::mouseClick(dialog()->cancelButton(), Qt::LeftButton);
  ASSERT_TRUE(settle([&] { return finished; }));
  EXPECT_EQ(chosen, std::nullopt);
}

TEST_F(EditorTableImage, APdfPickedThroughTheImageToolShowsItsSecondPageCropped) {
  open(104, 75);
  picker->path = writePdf();
  chooseTool(4);
  tap(panelButton(QStringLiteral("imageImportPdf")));
  ASSERT_TRUE(settle([&] { return dialog() && dialog()->isVisible() && !dialog()->isLoading(); }));
  // Confirmed without touching a tick, which takes all pages and so leads to the three images
  // awaited next.
  QTest::mouseClick(dialog()->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(settle([&] { return controller->editing().pickedPdfPageImages().size() == 3; }));
  EXPECT_EQ(controller->editing().pickedPdfPath(), picker->path)
      << "a file the user keeps is used where it is";

  tap(panelButton(QStringLiteral("imageAddButton")));
  // The shape is awaited, since it need not be in the document yet when the tap returns.
  ASSERT_TRUE(settle([&] { return controller->document().shapes().size() == 1; }));
  const MobileShapePtr image = writableShapesOf(controller->document())[0];
  EXPECT_EQ(image->pdfPages.size(), 3u);
  EXPECT_NEAR(image->width / image->height, 297.0 / 420, 0.01) << "the height follows the page";
  // The page index counts from 0, so 1 is the second page.
  controller->editing().selectShapePdfPage(0, 1);
  // The rectangle is given by two corners, not by a corner and a size: from 0.1 to 0.9 across and
  // 0.05 to 0.7 down, so 0.8 wide and 0.65 high.
  controller->editing().updateSelectedImageCropRect(QRectF(QPointF(0.1, 0.05), QPointF(0.9, 0.7)));
  EXPECT_EQ(image->currentPdfPageIndex, 1);
  frame();
  saveScreen(QStringLiteral("editor_image_pdf_page_2_cropped"));
}
