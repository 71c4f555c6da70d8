/*
 * Drives a live text data panel against the gallery's controller and checks which way text travels
 * between the panel's field, the selected element, its data segments and the pending text. Typing
 * writes into the model, a new selection refills both the field and the pending text, and an
 * element replaced under the same index refills the field only. A test usually fills the document,
 * selects an element and opens the panel, then acts and flushes before it checks. Spreadsheet
 * segments look into a static cache, which the fixture clears around each test.
 */
#include "mobile_label_editor_pages/panels/text_data_config_panel.h"
#include "data_panels/data_panels_support.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/data/mobile_serial_linker.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_editor_screen.h"
#include "mobile_label_editor_pages/panels/excel_source_config.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/panels/linker_chip_strip.h"
#include "mobile_label_editor_pages/scan/scan_fill_button.h"
#include "panels/panel_gallery.h"

#include <QLabel>
#include <QPushButton>

namespace {

// The text panel over the registered controller; a selected text element of its own.
class TextDataSource : public PanelGallery {
 protected:
  // The cache is static, so a workbook put there by one test would still be found by the next; it
  // is emptied on both sides of a test.
  TextDataSource() : controller(editor()) { MobileExcelCache::clear(); }
  ~TextDataSource() override { MobileExcelCache::clear(); }

  // Content and segments are set independently and need not agree. Without segments the element's
  // text lives in textContent alone.
  MobileShapePtr text(const QString &content, MobileDataLinkerList segments = {}) {
    auto shape = std::make_shared<MobileShape>(MobileShapeType::text, 10, 10, 30, 8);
    shape->textContent = content;
    shape->dataLinkers = std::move(segments);
    return shape;
  }
  // The list goes in before the index, because the index refers to the new list. It works with or
  // without an open panel, so a test can switch elements under a panel that stays open.
  void selectOnly(const MobileShapeList &shapes, int index) {
    controller.document().setShapes(shapes);
    controller.editing().setSelectedShapeIndex(index);
    flush();
  }
  // Each call adds a new row and points panel at it, so a test that opens repeatedly has to remove
  // the previous panel itself.
  TextDataConfigPanel *open() {
    panel = addRow(QString(), new TextDataConfigPanel);
    column->setStretchFactor(panel, 1);
    flush();
    return panel;
  }
  // Needs open() first, since panel is null until then. The entries chosen in these tests are 0
  // for a constant, 1 for a serial, 3 for an input and 5 for a spreadsheet.
  void choose(int index) {
    runInBackground(panel->handleDataSourceMenuTap(index));
    flush();
  }
  // The placeholder keeps a segment of another kind apart from a constant whose text is empty, and
  // lets a failed check print something instead of dereferencing null.
  static QString constText(const MobileConstDataLinkerPtr &linker) {
    auto c = std::dynamic_pointer_cast<const MobileConstLinker>(linker);
    return c ? c->constData : QStringLiteral("<not a constant>");
  }

  MobileLabelContentEditorController &controller;
  TextDataConfigPanel *panel = nullptr;
};

}  // namespace

TEST_F(TextDataSource, WithoutSegmentsTypingChangesTheTextAndMakesNoSegment) {
  auto shape = text(QStringLiteral("Hello"));
  selectOnly({shape}, 0);
  open();
  EXPECT_EQ(panel->textController().text(), QStringLiteral("Hello"));
  panel->textController().setText(QStringLiteral("Hello world"));
  EXPECT_EQ(shape->textContent, QStringLiteral("Hello world"));
  EXPECT_TRUE(shape->dataLinkers.empty());
  // The pending text is a value of its own beside the element's text, so typing has to update
  // both.
  EXPECT_EQ(controller.editing().pendingTextContent(), QStringLiteral("Hello world"));
  auto *hint = panel->findChild<QLabel *>(QStringLiteral("textDataSourceHint"));
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->text().startsWith(QStringLiteral("Tap + to add")));
  EXPECT_TRUE(hint->text().endsWith(QChar(0x2026)))
      << "one line cut with an ellipsis: " << hint->text().toStdString();
  // The accessible name keeps the full sentence although the visible text is cut to fit.
  EXPECT_EQ(hint->accessibleName(),
            QStringLiteral("Tap + to add data segments. Multiple segments are combined in order."));
  auto *scan = panel->findChild<ScanFillButton *>(QStringLiteral("textDataSourceScan"));
  ASSERT_NE(scan, nullptr) << "the constant view's scan button";
  saveScreen(QStringLiteral("text_data_config_panel_one_text"));
}

TEST_F(TextDataSource, WithoutATextShapeTheHintAsksForOneAndAddIsOff) {
  // No element exists in this test, so the field can only have taken "next" from the pending text.
  controller.editing().setPendingTextContent(QStringLiteral("next"));
  open();
  auto *hint = panel->findChild<QLabel *>(QStringLiteral("textDataSourceHint"));
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->text(), QStringLiteral("Please select a component"));
  EXPECT_FALSE(panel->addButton()->isEnabled());
  EXPECT_EQ(panel->textController().text(), QStringLiteral("next"));
  saveScreen(QStringLiteral("text_data_config_panel_no_shape"));
}

// Adding to a text without segments yields two: the first takes over the existing text, as a
// serial if isSerial is set and otherwise not, and the second is a new empty constant that becomes
// the selected one.
TEST_F(TextDataSource, TheFirstAddKeepsTheTextAsAConstantOrASerial) {
  const struct {
    bool legacySerial;
    bool serialFirst;
  } cases[] = {{false, false}, {true, true}};
  for (const auto &c : cases) {
    auto shape = text(QStringLiteral("ABC"));
    shape->isSerial = c.legacySerial;
    selectOnly({shape}, 0);
    open();
    panel->addLinker();
    ASSERT_EQ(shape->dataLinkers.size(), 2u);
    EXPECT_EQ(std::dynamic_pointer_cast<const MobileSerialLinker>(shape->dataLinkers[0]) != nullptr,
              c.serialFirst);
    EXPECT_EQ(constText(shape->dataLinkers[1]), QString());
    EXPECT_EQ(controller.codes().selectedLinkerIndex(), 1);
    // The combined text is still "ABC", because the added segment contributes an empty string. The
    // field is empty at the same time, since it shows the selected segment and not the whole text.
    EXPECT_EQ(shape->textContent, QStringLiteral("ABC"));
    EXPECT_EQ(panel->textController().text(), QString());
    // The next round opens a panel of its own, so this one has to leave the column and be deleted
    // while panel still points at it.
    column->removeWidget(panel);
    delete panel;
    // The add left the index at 1, and the next element starts without segments.
    controller.codes().setSelectedLinkerIndex(0);
  }
}

TEST_F(TextDataSource, KindChangesSeedFromTheSegmentOrTheText) {
  // The cached path and sheet name must equal those of the pasted segment below, as they are what
  // ties the two together.
  cacheWorkbook(QStringLiteral("/imports/clipboard_1700000000.csv"),
                {{QStringLiteral("Clipboard"), {numberedColumn(QStringLiteral("Pasted"), 2)}}});
  auto pasted = std::make_shared<MobileExcelLinker>();
  pasted->filePath = QStringLiteral("/imports/clipboard_1700000000.csv");
  pasted->sheetName = QStringLiteral("Clipboard");

  // constant on constant: nothing
  auto constant = std::make_shared<MobileConstLinker>(QStringLiteral("A1"));
  auto one = text(QStringLiteral("A1"), {constant});
  selectOnly({one}, 0);
  open();
  choose(0);
  // Compares pointers, so it proves that the very same segment object stayed in place, not just an
  // equal one.
  EXPECT_EQ(one->dataLinkers[0], constant);
  // constant A1 to serial: serial A1
  choose(1);
  auto serial = std::dynamic_pointer_cast<const MobileSerialLinker>(one->dataLinkers[0]);
  ASSERT_NE(serial, nullptr);
  EXPECT_EQ(serial->serialData, QStringLiteral("A1"));

  // spreadsheet on a pasted-lines segment: an empty spreadsheet segment
  auto fromPaste = text(QStringLiteral("r1"), {pasted});
  selectOnly({fromPaste}, 0);
  // A pasted-lines segment is a MobileExcelLinker too, yet the menu reports entry 6 for it.
  // Choosing entry 5 is therefore a real change of kind and must replace the object.
  EXPECT_EQ(panel->currentMenuIndex(), 6);
  choose(5);
  auto sheet = std::dynamic_pointer_cast<const MobileExcelLinker>(fromPaste->dataLinkers[0]);
  ASSERT_NE(sheet, nullptr);
  EXPECT_NE(sheet, pasted);
  EXPECT_TRUE(sheet->filePath.isEmpty());

  // an empty seed: the text with at most one segment, "12345678" with more
  const struct {
    int segments;
    QString seed;
  } seeds[] = {{1, QStringLiteral("TXT")}, {2, QStringLiteral("12345678")}};
  // The segments are empty constants, so they offer no seed themselves. With one segment the
  // input's default comes from textContent, "TXT"; with two, that text is not used and the default
  // is "12345678".
  for (const auto &s : seeds) {
    MobileDataLinkerList list;
    for (int i = 0; i < s.segments; ++i) {
      list.push_back(std::make_shared<MobileConstLinker>());
    }
    auto shape = text(QStringLiteral("TXT"), list);
    // The panel opened at the start of the test stays in use, so each round also relies on it
    // following the replaced element.
    selectOnly({shape}, 0);
    choose(3);
    auto input = std::dynamic_pointer_cast<const MobileInputLinker>(shape->dataLinkers[0]);
    ASSERT_NE(input, nullptr) << s.segments;
    EXPECT_EQ(input->defaultValue, s.seed) << s.segments;
  }
}

// Two events refill the field in different ways: a changed index also updates the pending text,
// while a new object under an unchanged index must leave it alone.
TEST_F(TextDataSource, SelectionRefillsTheFieldAndUndoSwapsRefillWithoutWriting) {
  auto first = text(QStringLiteral("one"));
  auto second = text(QStringLiteral("two"));
  selectOnly({first, second}, 0);
  open();
  controller.editing().setSelectedShapeIndex(1);
  flush();
  EXPECT_EQ(panel->textController().text(), QStringLiteral("two"));
  EXPECT_EQ(controller.editing().pendingTextContent(), QStringLiteral("two"));

  // Objects replaced (as undo does): the field follows, nothing is written back.
  controller.editing().setPendingTextContent(QStringLiteral("kept"));
  auto restored = text(QStringLiteral("restored"));
  // The selected index is still 1, so the panel has to notice that another object now sits there.
  // "kept" is a marker that any write-back would overwrite.
  controller.document().setShapes({first, restored});
  flush();
  EXPECT_EQ(panel->textController().text(), QStringLiteral("restored"));
  EXPECT_EQ(controller.editing().pendingTextContent(), QStringLiteral("kept"));
}

// The manual scheduler lets the test decide when a frame is being built and when queued callbacks
// run, so the delay of the refill can be seen step by step.
TEST_F(TextDataSource, ASwapDuringAFrameRefillsOnlyAfterIt) {
  auto frames = std::make_shared<ManualFrameScheduler>();
  controller.setFrameScheduler(frames);
  auto first = text(QStringLiteral("one"));
  selectOnly({first}, 0);
  open();
  controller.editing().setPendingTextContent(QStringLiteral("kept"));

  // Set before the swap, so that the panel meets the new object while a frame is being built and
  // has to queue its check.
  frames->buildingFrame = true;
  controller.document().setShapes({text(QStringLiteral("swapped"))});
  controller.document().refreshShapes();  // a second refresh in the same frame queues no second check
  flush();
  EXPECT_EQ(panel->textController().text(), QStringLiteral("one")) << "not inside the frame";
  EXPECT_EQ(frames->pendingCount(), 1);
  // A frame must also be requested, or the queued check could wait for a frame that nothing else
  // causes.
  EXPECT_GE(frames->framesRequested, 1);

  frames->pump();  // still inside a frame: the check waits once more
  EXPECT_EQ(panel->textController().text(), QStringLiteral("one"));
  // The callback ran and queued itself again, so the count is one and not zero.
  EXPECT_EQ(frames->pendingCount(), 1);

  frames->buildingFrame = false;
  frames->pump();
  EXPECT_EQ(panel->textController().text(), QStringLiteral("swapped"));
  EXPECT_EQ(controller.editing().pendingTextContent(), QStringLiteral("kept")) << "a swap never writes back";

  // Typing inside a frame still goes into the model at once.
  frames->buildingFrame = true;
  panel->textController().setText(QStringLiteral("typed"));
  EXPECT_EQ(controller.document().shapes()[0]->textContent, QStringLiteral("typed"));
  // Typing takes a direct path to the element and queues no check, unlike the swap above.
  EXPECT_EQ(frames->pendingCount(), 0);
  // The manual scheduler runs callbacks only when pumped, and nothing pumps it after this point.
  controller.setFrameScheduler(nullptr);
}

TEST_F(TextDataSource, SelectingATextWithAConstantLeavesTheDocumentUnchanged) {
  auto plain = text(QStringLiteral("x"));
  auto linked = text(QStringLiteral("LOT"), {std::make_shared<MobileConstLinker>(QStringLiteral("LOT"))});
  selectOnly({plain, linked}, 0);
  open();
  int refreshes = 0;
  // Connected after the set-up, so the refreshes caused by filling the document and opening the
  // panel are not counted.
  QObject::connect(&controller.document(), &MobileLabelDocument::shapesChanged, panel, [&] { ++refreshes; });
  // Cleared just before the selection, so a set flag later can only come from the selection
  // itself.
  controller.document().setHasUnsavedChanges(false);
  controller.editing().setSelectedShapeIndex(1);
  flush();
  EXPECT_EQ(panel->textController().text(), QStringLiteral("LOT"));
  EXPECT_EQ(controller.editing().pendingTextContent(), QStringLiteral("LOT"));
  EXPECT_EQ(refreshes, 0);
  EXPECT_FALSE(controller.document().hasUnsavedChanges());
  ASSERT_NE(panel->strip(), nullptr);
  EXPECT_EQ(panel->findChild<QPushButton *>(QStringLiteral("textLinkerChipClose")), nullptr)
      << "a single segment cannot be removed";
  saveScreen(QStringLiteral("text_data_config_panel_one_segment"));

  panel->textController().setText(QStringLiteral("LOT2"));  // typing still writes
  EXPECT_EQ(constText(linked->dataLinkers[0]), QStringLiteral("LOT2"));
  EXPECT_EQ(linked->textContent, QStringLiteral("LOT2"));
  // The check asks for at least one refresh and leaves open how many signals a single edit sends.
  EXPECT_GE(refreshes, 1);
}

// The path is not in the cache, so once the constant is removed the only segment left has no value
// to offer. The element then keeps its old text instead of becoming empty.
TEST_F(TextDataSource, AnUnloadedSpreadsheetKeepsThePreviousText) {
  auto sheet = std::make_shared<MobileExcelLinker>();
  sheet->filePath = QStringLiteral("/imports/missing.xlsx");
  auto shape = text(QStringLiteral("previous"), {std::make_shared<MobileConstLinker>(QString()), sheet});
  selectOnly({shape}, 0);
  open();
  panel->removeLinker(0);
  ASSERT_EQ(shape->dataLinkers.size(), 1u);
  EXPECT_EQ(shape->textContent, QStringLiteral("previous"));
}

// Index 3 fits the element with four segments but not the one with two. There it is clamped to the
// last segment, 1, and the corrected value is also stored in the controller, so the field shows
// "q".
TEST_F(TextDataSource, ALeftoverSegmentIndexIsClampedAndCorrectedOnSelection) {
  auto longer = text(QStringLiteral("x"), {std::make_shared<MobileConstLinker>(QStringLiteral("a")),
                                           std::make_shared<MobileConstLinker>(QStringLiteral("b")),
                                           std::make_shared<MobileConstLinker>(QStringLiteral("c")),
                                           std::make_shared<MobileConstLinker>(QStringLiteral("d"))});
  auto shorter = text(QStringLiteral("y"), {std::make_shared<MobileConstLinker>(QStringLiteral("p")),
                                            std::make_shared<MobileConstLinker>(QStringLiteral("q"))});
  selectOnly({longer, shorter}, 0);
  controller.codes().setSelectedLinkerIndex(3);
  open();
  controller.document().setShapes({shorter, longer});  // another panel's index on a shorter element
  // The index was already 0, so going through -1 makes the second call a real change of selection.
  controller.editing().setSelectedShapeIndex(-1);
  controller.editing().setSelectedShapeIndex(0);
  flush();
  EXPECT_EQ(controller.codes().selectedLinkerIndex(), 1);
  EXPECT_EQ(panel->linkerIndex(), 1);
  EXPECT_EQ(panel->textController().text(), QStringLiteral("q"));
}

TEST_F(TextDataSource, ThreeSegmentsWithTheSelectedChipInViewAndTheMenuOpen) {
  auto serial = std::make_shared<MobileSerialLinker>();
  serial->serialData = QStringLiteral("000123");
  auto shape =
      text(QStringLiteral("x"), {std::make_shared<MobileConstLinker>(QStringLiteral("Batch number ")), serial,
                                 std::make_shared<MobileConstLinker>(QStringLiteral(" made in Berlin"))});
  selectOnly({shape}, 0);
  controller.codes().setSelectedLinkerIndex(2);
  open();
  flush();
  ASSERT_NE(panel->strip(), nullptr);
  QWidget *chip = panel->strip()->chip(2);
  ASSERT_NE(chip, nullptr);
  // Subtracting the scroll offset turns the chip's right edge into a position within the visible
  // part of the strip; it must not pass the viewport's width.
  EXPECT_LE(chip->x() + chip->width() - panel->strip()->scrollOffset(), panel->strip()->viewport()->width());
  EXPECT_EQ(panel->textController().text(), QStringLiteral(" made in Berlin"));
  saveScreen(QStringLiteral("text_data_config_panel_segments"));
  panel->menu()->showDropdown();
  flush();
  saveScreen(QStringLiteral("text_data_config_panel_menu"));
  panel->menu()->closeDropdown();
}
