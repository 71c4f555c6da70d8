// The data area of an element panel with its chips and add menu.
#include "data_linking_views/data_linking_fixture.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/models/data_link/excel_link_information.h"
#include "label_editor/models/data_link/input_data_link_information.h"
#include "label_editor/models/data_link/serial_data_link_information.h"
#include "label_editor/models/data_link/shared_variable_link_information.h"
#include "label_editor/views/data_linking/char_template_dialog.h"
#include "label_editor/views/data_linking/data_linker_overlay.h"
#include "label_editor/views/sidebar/data_linker_chip.h"
#include "label_editor/views/sidebar/data_linker_chip_flow.h"
#include "label_editor/views/sidebar/element_panel_builder.h"
#include "label_editor/views/sidebar/side_bar_data_area.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QWidgetAction>

namespace {

// The area reads its links from the element, so a test can set them before mounting, or change
// them on a mounted area and call settle() before it looks again. chips() asks the flow anew at
// each call; a chip pointer kept across a change is the same chip only where a test asserts it.
class DataAreaTest : public DataLinkingViewsTest {
 protected:
  // Null until mountArea() has run. chips() dereferences it without a check, so mounting comes
  // first.
  SideBarDataArea *area = nullptr;

  // The stretch at the end takes up the spare height of the 420 high window, so the area is not
  // pulled tall. The static_cast relies on the window having a QVBoxLayout. Another call in the
  // same test adds another stretch and overwrites the pointer, which is why the undo test deletes
  // its area between two rounds.
  SideBarDataArea *mountArea(bool advanced = true) {
    window->resize(280, 420);
    area = mount(new SideBarDataArea(*element, advanced));
    static_cast<QVBoxLayout *>(window->layout())->addStretch(1);
    settle();
    return area;
  }
  QList<DataLinkerChip *> chips() const { return area->chipFlow()->chips(); }
};

// The fixture has removed the link the element came with, so this is the state with zero links. It
// does not count as a single constant: the content is the read-only label, present but with an
// empty text, and not the input line.
TEST_F(DataAreaTest, WithoutLinksOnlyTheAddButton) {
  mountArea();
  EXPECT_FALSE(area->isSingleConst());
  ASSERT_NE(area->readOnlyContent(), nullptr);
  EXPECT_EQ(area->readOnlyContent()->text(), "");
  EXPECT_TRUE(chips().isEmpty());
  EXPECT_NE(area->chipFlow()->addButton(), nullptr);
  EXPECT_FALSE(area->chipFlow()->usesExcelData());
}

TEST_F(DataAreaTest, SingleConstantFieldTypesWithoutUndo) {
  auto c = constant(QStringLiteral("ABCD"));
  mountArea();
  auto *field = area->contentLine();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text(), "ABCD");
  EXPECT_EQ(field->placeholderText(), "输入文本内容...");
  saveScreen(QStringLiteral("data_area_single_constant"));
  // Taken after mounting and before the first key, so the comparison below is about the typing
  // alone.
  const qsizetype before = undoCount();
  field->setFocus();
  // Puts the cursor behind "ABCD" without selecting anything; the keys are therefore appended and
  // give "ABCDEF" instead of replacing the text.
  field->end(false);
  QTest::keyClicks(field, "EF");
  settle();
  EXPECT_EQ(c->constData(), "ABCDEF");
  EXPECT_EQ(element->displayData(), "ABCDEF");
  EXPECT_EQ(undoCount(), before);
  EXPECT_EQ(area->contentLine(), field);  // the focused field survives every keystroke
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_FALSE(field->hasFocus());
}

// What decides for the input line is that the only link is a constant, not that it is switched on.
// The field goes on showing the link's own "ABCD" while the element, which leaves out links that
// are off, displays nothing.
TEST_F(DataAreaTest, SwitchedOffSingleConstantKeepsTheField) {
  auto c = constant(QStringLiteral("ABCD"));
  c->changeIsLinked(false);
  mountArea();
  ASSERT_NE(area->contentLine(), nullptr);
  EXPECT_EQ(area->contentLine()->text(), "ABCD");
  EXPECT_EQ(element->displayData(), "");
}

TEST_F(DataAreaTest, SecondLinkTurnsTheFieldIntoReadOnlyAndBack) {
  auto c = constant(QStringLiteral("AB"));
  mountArea();
  ASSERT_NE(area->contentLine(), nullptr);
  // The link is added while the area is mounted. settle() has to run before the area is read
  // again, since the switch from input line to read-only label follows the change of the link
  // list.
  auto serial = link(std::make_shared<SerialDataLinkInformation>());
  settle();
  EXPECT_EQ(area->contentLine(), nullptr);
  ASSERT_NE(area->readOnlyContent(), nullptr);
  EXPECT_EQ(area->readOnlyContent()->text(), element->displayData());
  EXPECT_EQ(chips().size(), 2);
  // Changed while the input line is gone: when the serial link is removed and the line returns, it
  // has to show the link's present "XY" and not the "AB" it held before.
  c->updateConstData(QStringLiteral("XY"));
  serial->removeLinker();
  settle();
  ASSERT_NE(area->contentLine(), nullptr);
  EXPECT_EQ(area->contentLine()->text(), "XY");
}

TEST_F(DataAreaTest, AddMenuEntriesAndTheConstantEntry) {
  mountArea();
  const auto entries = AddChipButton::menuEntries();
  // The order counts as well as the number, as the entries are compared by position. The first of
  // each pair is the key that choose() takes, the second the text shown.
  ASSERT_EQ(entries.size(), 6);
  EXPECT_EQ(entries[0], qMakePair(QStringLiteral("const"), QStringLiteral("Constant Data")));
  EXPECT_EQ(entries[1], qMakePair(QStringLiteral("excel"), QStringLiteral("Excel")));
  EXPECT_EQ(entries[5], qMakePair(QStringLiteral("shared"), QStringLiteral("Shared Variable")));
  const qsizetype before = undoCount();
  // A constant needs no dialog: the link is on the element at once with the default "12345678",
  // and the area turns to its input line. No undo step is recorded.
  area->chipFlow()->addButton()->choose(QStringLiteral("const"));
  settle();
  ASSERT_EQ(element->dataLinkers().size(), 1u);
  EXPECT_EQ(element->displayData(), "12345678");
  EXPECT_EQ(undoCount(), before);
  ASSERT_NE(area->contentLine(), nullptr);
  // An input link takes the other way: the dialog opens in add mode, and the fresh link is the
  // linker's current one while it is being filled in.
  area->chipFlow()->addButton()->choose(QStringLiteral("input"));
  settle();
  auto *dialog = qobject_cast<DataLinkerOverlay *>(overlays().entry());
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->isEdit());
  EXPECT_NE(qobject_cast<InputDataLinkInformation *>(linker().currentLinker().get()), nullptr);
}

// Moves chips first by calling the flow directly and then through drag events, so both ways are
// held to the same result. The order runs abc, then bca, then abc again.
TEST_F(DataAreaTest, ReorderByDropAndItsRefusals) {
  auto a = constant("a");
  auto b = constant("b");
  auto c = constant("c");
  mountArea();
  DataLinkerChip *chipOfA = chips().at(0);
  // The hover serves as a mark. A chip rebuilt during the reorder would have another address and
  // would have lost it.
  chipOfA->setHovered(true);
  DataLinkerChipFlow *flow = area->chipFlow();
  EXPECT_FALSE(flow->acceptsDrop(1, 1));
  const qsizetype before = undoCount();
  // Moves index 0 to index 2: "a" leaves the front, "b" and "c" close up, and the display reads
  // "bca". The move is one undo step.
  flow->dropOn(0, 2);
  settle();
  EXPECT_EQ(element->displayData(), "bca");
  EXPECT_EQ(undoCount(), before + 1);
  EXPECT_EQ(chips().at(2), chipOfA);  // the same chip, its hover kept
  EXPECT_TRUE(chipOfA->isHovered());
  // A drop on the chip's own place changes nothing, so the count stays at the one step of the move
  // before.
  flow->dropOn(2, 2);
  EXPECT_EQ(undoCount(), before + 1);

  // Through the drag events: the chip at 2 over the chip at 0, then dropped.
  QMimeData mime;
  // The payload is the index of the dragged chip as decimal text, under the MIME type the chips
  // look for. After the first move index 2 is "a", so dropping it on index 0 turns "bca" back into
  // "abc".
  mime.setData(QStringLiteral("application/x-zantor-link-index"), "2");
  DataLinkerChip *target = chips().at(0);
  // The events are built and sent by hand because QDrag::exec() would block the test until a real
  // drag ended.
  QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &mime, Qt::LeftButton, {});
  QApplication::sendEvent(target, &enter);
  EXPECT_TRUE(enter.isAccepted());
  // The drop border fades over DropBorderMs. Stepping by that whole time brings the level to 1.0
  // here, and to 0.0 once the drop is done.
  step(DataLinkerChip::DropBorderMs);
  EXPECT_DOUBLE_EQ(target->dropHighlightLevel(), 1.0);
  QDropEvent drop(QPointF(5, 5), Qt::MoveAction, &mime, Qt::LeftButton, {});
  QApplication::sendEvent(target, &drop);
  settle();
  EXPECT_EQ(element->displayData(), "abc");
  step(DataLinkerChip::DropBorderMs);
  EXPECT_DOUBLE_EQ(target->dropHighlightLevel(), 0.0);
  // A chip over itself is refused.
  mime.setData(QStringLiteral("application/x-zantor-link-index"), "1");
  QDragEnterEvent self(QPoint(5, 5), Qt::MoveAction, &mime, Qt::LeftButton, {});
  QApplication::sendEvent(chips().at(1), &self);
  EXPECT_FALSE(self.isAccepted());
}

// The table checks the choice by element kind, which is a static question and needs no mounted
// area. The second half passes the flag to the constructor itself and checks that the button is
// there and opens the template dialog.
TEST_F(DataAreaTest, AdvancedOptionsByKind) {
  struct Case {
    LabelWidgetType kind;
    bool shown;
  };
  const Case cases[] = {{LabelWidgetType::text, true},   {LabelWidgetType::code128, true},
                        {LabelWidgetType::qrCode, true}, {LabelWidgetType::ean13, false},
                        {LabelWidgetType::ean8, false},  {LabelWidgetType::upca, false},
                        {LabelWidgetType::upce, false},  {LabelWidgetType::isbn, false}};
  for (const Case &c : cases) {
    // Made outside the editor's elements, so the fixture's element and its links are left alone.
    auto made = std::make_shared<TestElement>(&editor, QStringLiteral("k"), c.kind);
    EXPECT_EQ(SideBarDataArea::showsAdvancedOptionsFor(*made), c.shown) << c.kind.widgetType().toStdString();
  }
  mountArea(true);
  ASSERT_NE(area->advancedOptionsButton(), nullptr);
  click(area->advancedOptionsButton());
  EXPECT_NE(qobject_cast<CharTemplateDialog *>(overlays().entry()), nullptr);
}

// Two things have to hold: the link is switched on, and its data comes from a spreadsheet, either
// directly or through the link inside a shared variable.
TEST_F(DataAreaTest, RecordNavigatorOnlyForLinkedSpreadsheetData) {
  auto excel = link(std::make_shared<ExcelLinkInformation>());
  excel->changeIsLinked(false);
  EXPECT_FALSE(DataLinkerChipFlow::usesExcelData(*excel));
  auto shared = std::make_shared<SharedVariableLinkInformation>();
  shared->setInternalLinkerInformation(std::make_shared<ExcelLinkInformation>());
  EXPECT_TRUE(DataLinkerChipFlow::usesExcelData(*shared));
  // The Excel link inside is still on; switching off the shared link around it is enough for the
  // answer to be no.
  shared->setIsLinked(false);
  EXPECT_FALSE(DataLinkerChipFlow::usesExcelData(*shared));
}

TEST_F(DataAreaTest, ChipTextsAndLabels) {
  struct Case {
    QString constant;
    QString shown;
  };
  // Up to 20 characters are shown whole; a longer text is cut to 18 with three dots behind. So 20
  // letters stay and 21 become "a" to "r" plus the dots. In the last case 17 letters are followed
  // by a character of two UTF-16 units, and a cut at 18 would fall between them, so it moves back
  // to 17. A line break is shown as an arrow with a blank on each side.
  const Case cases[] = {
      {"line one\nline two", "line one ↵ line two"},
      {"abcdefghijklmnopqrst", "abcdefghijklmnopqrst"},
      {"abcdefghijklmnopqrstu", "abcdefghijklmnopqr..."},
      // A cut never splits a surrogate pair (mend).
      {QStringLiteral("abcdefghijklmnopq") + QString::fromUcs4(U"\U0001F600") + "xyz",
       "abcdefghijklmnopq..."},
  };
  for (const Case &c : cases) {
    ConstDataLinkInformation link(c.constant);
    EXPECT_EQ(chipDataDisplayText(link), c.shown) << c.constant.toStdString();
    EXPECT_EQ(getChipLabel(link), c.shown);
  }
  SerialDataLinkInformation serial;
  // Eleven characters, one more than the label of a serial link shows: ten are kept, followed by
  // two dots. Constants have no kind in front of the value, serial links do.
  serial.changeSerialData(QStringLiteral("12345678901"));
  EXPECT_EQ(getChipLabel(serial), "Serial Data: 1234567890..");

  ExcelLinkInformation unattached;
  // The link has no cell yet and takes the file from the linker's shared path. The label uses the
  // name without folder and ending, "stock", and a question mark for the column still to be
  // chosen.
  linker().sharedExcelFilePath = QStringLiteral("/data/stock.xlsx");
  unattached.setDataLinker(&linker());
  EXPECT_EQ(getChipLabel(unattached), "Excel: stock:?");
  // The longer name "warehouse_stock" is cut to six characters and two dots.
  linker().sharedExcelFilePath = QStringLiteral("/data/warehouse_stock.xlsx");
  auto cache = std::make_shared<ExcelCacheData>();
  ExcelSheetColumns columns;
  // The label shows the column's first entry, "SKU", and not its key "Column_0". It finds it
  // through the cache, which is stored under the same path the linker holds as the shared file.
  columns.insert(QStringLiteral("Column_0"), {QStringLiteral("SKU"), QStringLiteral("A1")});
  cache->allSheetsData.insert(QStringLiteral("Sheet1"), columns);
  cache->sheetNames = {QStringLiteral("Sheet1")};
  linker().setExcelCache(linker().sharedExcelFilePath, cache);
  unattached.setCellSelection(CellSelection{0, 0, QStringLiteral("Column_0"), QStringLiteral("Sheet1")});
  EXPECT_EQ(getChipLabel(unattached), "Excel: wareho..:SKU");

  InputDataLinkInformation input;
  // The label of an input link names the variable, not the value it holds.
  input.changevarName(QStringLiteral("lot"));
  EXPECT_EQ(getChipLabel(input), "Input Data: lot");
}

TEST_F(DataAreaTest, ChipMenuTogglesAndDeletesWithoutUndo) {
  constant("a");
  auto serial = link(std::make_shared<SerialDataLinkInformation>());
  auto input = link(std::make_shared<InputDataLinkInformation>());
  mountArea();
  // Kept over both toggles: the opacity below is read from this very chip.
  DataLinkerChip *chip = chips().at(0);
  chip->showContextMenu(area->mapToGlobal(QPoint(20, 20)));
  settle();
  ASSERT_NE(chip->contextMenu(), nullptr);
  const QList<QAction *> actions = chip->contextMenu()->actions();
  // Toggle, separator, delete. The rest of the test picks the actions by these positions.
  ASSERT_EQ(actions.size(), 3);
  EXPECT_EQ(actions[0]->text(), "不选择");
  EXPECT_TRUE(actions[1]->isSeparator());
  EXPECT_EQ(actions[2]->text(), "删除");
  // The delete entry is drawn in red (a row of its own), the toggle in the menu's colour.
  auto *deleteRow = qobject_cast<QWidgetAction *>(actions[2]);
  ASSERT_NE(deleteRow, nullptr);
  const auto labels = deleteRow->defaultWidget()->findChildren<QLabel *>();
  ASSERT_FALSE(labels.isEmpty());
  EXPECT_EQ(labels.last()->text(), "删除");
  EXPECT_EQ(labels.last()->palette().color(QPalette::WindowText), QColor(0xFFFF4D4F));
  EXPECT_EQ(qobject_cast<QWidgetAction *>(actions[0]), nullptr);
  saveScreen(QStringLiteral("data_area_chip_menu"), chip->contextMenu());
  actions[0]->trigger();
  // Lets the chip's fade finish, so the opacity is read at its end value of 0.5 and not on the way
  // there.
  step(200);
  settle();
  EXPECT_FALSE(element->dataLinkers().front()->isLinked());
  EXPECT_DOUBLE_EQ(chip->opacityLevel(), 0.5);
  // The constant that is off adds nothing; the display is the serial value followed by the input
  // value.
  EXPECT_EQ(element->displayData(), serial->getLinkData(0) + input->getLinkData(0));
  saveScreen(QStringLiteral("data_area_three_chips_one_off"));
  // The menu is opened again and fetched again, since its first entry names the opposite of the
  // link's present state, and that has changed.
  chip->showContextMenu(area->mapToGlobal(QPoint(20, 20)));
  EXPECT_EQ(chip->contextMenu()->actions()[0]->text(), "选择");
  chip->contextMenu()->actions()[0]->trigger();
  step(200);
  EXPECT_TRUE(element->dataLinkers().front()->isLinked());

  // Covers the two ways to delete below, the menu entry and the close icon: three links go down to
  // two and then to one, without an undo step.
  const qsizetype before = undoCount();
  chip->showContextMenu(area->mapToGlobal(QPoint(20, 20)));
  chip->contextMenu()->actions()[2]->trigger();
  settle();
  EXPECT_EQ(element->dataLinkers().size(), 2u);
  EXPECT_EQ(chips().size(), 2);
  // Hovered first, as it would be with the pointer on its way to the close icon.
  chips().at(0)->setHovered(true);
  click(chips().at(0)->closeIcon());
  EXPECT_EQ(element->dataLinkers().size(), 1u);
  EXPECT_EQ(undoCount(), before);
}

TEST_F(DataAreaTest, SerialValueEditsInPlaceAndOtherChipsOpenTheDialog) {
  auto serial = link(std::make_shared<SerialDataLinkInformation>());
  // Longer than the ten characters the label shows, so the checks below tell whether the field
  // holds the full value or the cut one.
  serial->changeSerialData(QStringLiteral("12345678901"));
  auto input = link(std::make_shared<InputDataLinkInformation>());
  mountArea();
  DataLinkerChip *chip = chips().at(0);
  click(chip->valueLabel());
  ASSERT_TRUE(chip->isEditing());
  ASSERT_NE(chip->editField(), nullptr);
  EXPECT_EQ(chip->editField()->text(), "12345678901");
  // The whole value is selected when editing starts, so the first key replaces it and "77" is all
  // that remains.
  EXPECT_EQ(chip->editField()->selectedText(), "12345678901");
  QTest::keyClicks(chip->editField(), "77");
  settle();
  // Already stored while the field still has the focus: the keys write into the link directly, and
  // losing the focus only ends the editing.
  EXPECT_EQ(serial->serialData(), "77");
  EXPECT_FALSE(overlays().shown());
  chip->editField()->clearFocus();
  settle();
  EXPECT_FALSE(chip->isEditing());
  EXPECT_EQ(serial->serialData(), "77");

  click(chips().at(1));  // an input chip opens the dialog on its link
  auto *dialog = qobject_cast<DataLinkerOverlay *>(overlays().entry());
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isEdit());
  EXPECT_EQ(linker().currentLinker(), input);
  dialog->handleCancel();
  // The closing dialog has to be gone before the next click. Otherwise the last check could find
  // the old dialog still in the overlay entry.
  step(700);
  settle();
  click(chips().at(0)->iconWidget());  // a serial chip opens it from its icon
  EXPECT_NE(qobject_cast<DataLinkerOverlay *>(overlays().entry()), nullptr);
}

TEST_F(DataAreaTest, AConstantOfAMultiLineTextIsEditedOverSeveralLines) {
  auto *text = qobject_cast<TextWidgetController *>(element);
  ASSERT_NE(text, nullptr);
  text->setIsMultiLine(true);
  auto c = constant(QStringLiteral("one"));
  // With the constant alone the area would offer its own content line. The second link makes the
  // content read-only, so the constant is edited in its chip.
  link(std::make_shared<InputDataLinkInformation>());
  mountArea();
  DataLinkerChip *chip = chips().at(0);
  click(chip->valueLabel());
  ASSERT_NE(chip->editText(), nullptr);
  EXPECT_EQ(chip->editField(), nullptr);
  EXPECT_EQ(chip->editText()->textCursor().selectedText(), "one");
  // Drops the selection and goes to the end; without it Return would replace "one" instead of
  // starting a second line.
  QTest::keyClick(chip->editText(), Qt::Key_End);
  QTest::keyClick(chip->editText(), Qt::Key_Return);
  QTest::keyClicks(chip->editText(), "two");
  settle();
  EXPECT_EQ(c->constData(), "one\ntwo");
  EXPECT_TRUE(chip->isEditing());  // Enter broke the line
  chip->editText()->clearFocus();
  settle();
  EXPECT_FALSE(chip->isEditing());
  EXPECT_EQ(c->constData(), "one\ntwo");
}

// An undo or redo gives the element new data links while its panel stays; the content field
// shows what the step gave back even while it has the focus (the toolbar's buttons leave the
// focus where it was), so the next keystroke edits the restored text, not the one undone.
// Every kind whose panel carries the data area shares the field.
TEST_F(DataAreaTest, TheFocusedContentFieldShowsWhatAnUndoOrRedoGivesBack) {
  const struct {
    const char *name;
    LabelWidgetType kind;
  } kinds[] = {
      {"text", LabelWidgetType::text},
      {"linear barcode", LabelWidgetType::code128},
      {"QR code", LabelWidgetType::qrCode},
      {"RFID", LabelWidgetType::rfid},
  };
  int made = 0;
  for (const auto &kind : kinds) {
    SCOPED_TRACE(kind.name);
    // Replaces the fixture's element, so clearLinks(), constant() and mountArea() below work on
    // the new one. The counter gives each round an id of its own, k1 to k4.
    element = add(kind.kind, QStringLiteral("k%1").arg(++made));
    ASSERT_NE(element, nullptr);
    clearLinks();
    constant(QStringLiteral("ABCD"));
    mountArea();
    QLineEdit *field = area->contentLine();
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(field->text(), "ABCD");
    element->updateData(true);  // a step holding "ABCD"
    field->setFocus();
    field->end(false);
    QTest::keyClicks(field, "EF");  // typing records no step of its own
    settle();
    ASSERT_EQ(element->displayData(), "ABCDEF");
    ASSERT_TRUE(field->hasFocus());

    // The undo leaves "ABCDEF", which no step of its own had recorded, and must keep it for the
    // redo.
    editor.undoRedoController()->undo();
    settle();
    ASSERT_EQ(element->displayData(), "ABCD");
    EXPECT_EQ(area->contentLine()->text(), "ABCD") << "after the undo";
    area->contentLine()->end(false);
    // The "G" records no step either, so the redo stays possible. It gives back "ABCDEF", the text
    // left by the undo, and the "ABCDG" typed in between is gone.
    QTest::keyClicks(area->contentLine(), "G");
    settle();
    EXPECT_EQ(element->displayData(), "ABCDG") << "the keystroke edits the restored text";

    editor.undoRedoController()->redo();
    settle();
    EXPECT_EQ(element->displayData(), "ABCDEF");
    EXPECT_EQ(area->contentLine()->text(), "ABCDEF") << "after the redo";
    area->contentLine()->clearFocus();
    // Takes the panel out of the window before the next kind mounts its own; otherwise the old one
    // would stay beside it.
    delete area;
    area = nullptr;
  }
}

TEST_F(DataAreaTest, TextPanelCarriesTheDataArea) {
  constant("x");
  // Goes through the builder instead of mountArea(), so this checks that the panel of a text
  // element really includes the area, found by its piece key and type.
  auto *panel = qobject_cast<ElementPanel *>(mount(ElementPanelBuilder::build(*element)));
  ASSERT_NE(panel, nullptr);
  EXPECT_NE(panel->piece<SideBarDataArea>(PanelPiece::dataArea), nullptr);
}

}  // namespace
