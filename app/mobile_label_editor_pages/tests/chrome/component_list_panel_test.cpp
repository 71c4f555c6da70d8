/*
 * Drives the phone editor's component list through its widgets and checks both what the rows show
 * and what reaches the document, the selection and the undo stack. Most tests fill the document,
 * call the fixture's open to build the panel, and then type, click or drag. Rows run from the top
 * layer down while shape indices count from the bottom, so row 0 usually stands for the last
 * shape. The fixture's helpers read the panel pointer that open sets, so they need open first. The
 * naming rule is checked by itself, on hand-filled items without a window.
 */
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor_pages/chrome/mobile_component_list_panel.h"
#include "mobile_label_editor_pages/chrome/mobile_component_list_row.h"
#include "panels/panel_gallery.h"
#include "shell/widgets/design_units.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Builds a 10 by 6 shape. The name field is written only for a non-empty name, so an unnamed shape
// keeps the field's default and the list has to name it by kind.
MobileShapePtr listShape(MobileShapeType type, double x = 20, double y = 15, const QString &name = {}) {
  MobileShapeFields fields;
  if (!name.isEmpty()) {
    fields.znteName = name;
  }
  return std::make_shared<MobileShape>(type, x, y, 10, 6, fields);
}

// The component list in the phone window over an editor with a 50 x 30 label.
class ComponentList : public PanelGallery {
 protected:
  // Panel mode 2 is the starting point the button tests rely on: they check that some taps leave
  // it at 2 and that others switch it to 1 or 3.
  ComponentList() : controller(editor()) {
    controller.document().setLabelWidth(50);
    controller.document().setLabelHeight(30);
    controller.editing().setPanelMode(2);
  }
  // The layout takes the panel over once it is added. The flush comes before returning because
  // callers read row sizes and visibility straight away.
  MobileComponentListPanel *open() {
    list = new MobileComponentListPanel;
    column->addWidget(list, 1);
    flush();
    return list;
  }
  // Reads the text from the row widgets rather than from the records behind them, so a row widget
  // left stale by a refresh shows up as a wrong name. The order is top row first.
  QStringList names() const {
    QStringList shown;
    for (int i = 0; i < int(list->shownRows().size()); ++i) {
      shown << list->rowWidget(i)->shownName();
    }
    return shown;
  }
  // Yields null when no button has that object name, so a caller that clicks the result must know
  // the row exists.
  QToolButton *button(const QString &key) const { return list->findChild<QToolButton *>(key); }
  // Puts the old single text layer among the shapes. The index is the number of shapes beneath it:
  // 0 places it under all of them, and 1 over three shapes places it between the first and the
  // second.
  void addLegacyText(int layerIndex) {
    controller.document().setHasTextWidget(true);
    controller.document().setTextContent(QStringLiteral("legacy"));
    controller.document().setTextXMm(5);
    controller.document().setTextYMm(5);
    controller.document().setTextLayerIndex(layerIndex);
  }
  // A drag of the row at from by rows rows (down positive) on its handle.
  void dragHandle(int from, int rows) {
    QWidget *handle = list->rowWidget(from)->handle;
    // One step is a row's height plus the gap between rows, scaled by the design units of this
    // panel. Dragging three rows therefore moves the pointer by three times this pitch at whatever
    // scale the window has.
    const int pitch = list->rowWidget(0)->height() + 6 * ui_widgets::DesignUnits::of(list).h(1);
    const QPoint start = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    const QPoint end = start + QPoint(0, rows * pitch);
    // The move is built by hand so that it reports the left button as held down, which is what
    // distinguishes a drag from a hover. The button that caused the event is none, as in Qt's own
    // move events.
    QMouseEvent move(QEvent::MouseMove, QPointF(end), handle->mapToGlobal(QPointF(end)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, end);
    flush();
  }

  MobileLabelContentEditorController &controller;
  // Null until open has run.
  MobileComponentListPanel *list = nullptr;
};

}  // namespace

TEST(ComponentListNames, KindsBarcodeTypesAndNumbers) {
  const struct {
    // No type stands for the legacy text layer, which is not a shape.
    std::optional<MobileShapeType> type;
    // Case does not matter, as code128 and CODE39 show. A type without a name of its own, such as
    // MSI, falls back to Barcode.
    const char *barcodeType;
    int ordinal;
    // The number appears only when there is more than one of the kind: ordinal 1 of 3 gives
    // Rectangle 1, while ordinal 1 of 1 gives plain Line.
    int count;
    const char *name;
  } cases[] = {
      {std::nullopt, "", 1, 1, "Text"},
      {MobileShapeType::text, "", 2, 2, "Text 2"},
      {MobileShapeType::line, "", 1, 1, "Line"},
      {MobileShapeType::rect, "", 1, 3, "Rectangle 1"},
      {MobileShapeType::qrCode, "", 1, 1, "QR Code"},
      {MobileShapeType::dataMatrix, "", 1, 1, "Data Matrix"},
      {MobileShapeType::pdf417, "", 1, 1, "PDF417"},
      {MobileShapeType::hanxinCode, "", 2, 2, "Hanxin 2"},
      {MobileShapeType::image, "", 1, 1, "Image"},
      {MobileShapeType::sheet, "", 1, 1, "Table"},
      {MobileShapeType::barcode, "code128", 1, 1, "Code 128"},
      {MobileShapeType::barcode, "CODE39", 1, 1, "Code 39"},
      {MobileShapeType::barcode, "CODE93", 1, 1, "Code 93"},
      {MobileShapeType::barcode, "INTERLEAVED2OF5", 1, 1, "ITF"},
      {MobileShapeType::barcode, "ITF14", 1, 1, "ITF"},
      {MobileShapeType::barcode, "EAN8", 1, 1, "EAN8"},
      {MobileShapeType::barcode, "EAN13", 1, 1, "EAN13"},
      {MobileShapeType::barcode, "UPCA", 1, 1, "UPCA"},
      {MobileShapeType::barcode, "UPCE", 1, 1, "UPCE"},
      {MobileShapeType::barcode, "CODEBAR", 1, 1, "Codabar"},
      {MobileShapeType::barcode, "MSI", 1, 1, "Barcode"},
      {MobileShapeType::barcode, "", 1, 2, "Barcode 1"},
  };
  for (const auto &c : cases) {
    ComponentItem item;
    item.type = c.type;
    // -2 is the index the editor also uses for a selected legacy text layer; shapes count from 0.
    item.index = c.type ? 0 : -2;
    // An empty string in the table leaves the field unset, so the last case covers a barcode whose
    // type is not known at all.
    if (c.type == MobileShapeType::barcode && *c.barcodeType) {
      item.barcodeType = QString::fromLatin1(c.barcodeType);
    }
    item.ordinal = c.ordinal;
    item.typeCount = c.count;
    EXPECT_EQ(component_list_rows::componentName(item), QString::fromLatin1(c.name)) << c.name;
  }
  // A given name wins over kind and number and is shown trimmed. The count of 2 shows that no
  // number is added to it.
  ComponentItem named;
  named.type = MobileShapeType::image;
  named.name = QStringLiteral(" Logo ");
  named.typeCount = 2;
  EXPECT_EQ(component_list_rows::componentName(named), QStringLiteral("Logo"));
  named.name = QStringLiteral("   ");  // blanks only: the kind's name and number again
  named.ordinal = 2;
  EXPECT_EQ(component_list_rows::componentName(named), QStringLiteral("Image 2"));
}

TEST_F(ComponentList, AnEmptyDocumentShowsOnlyNoComponents) {
  open();
  EXPECT_TRUE(list->emptyText()->isVisible());
  EXPECT_EQ(list->emptyText()->text(), QStringLiteral("No components"));
  // The header is hidden only because the document itself is empty; a search without matches keeps
  // it.
  EXPECT_FALSE(list->header()->isVisible());
  EXPECT_TRUE(list->shownRows().empty());
  saveScreen(QStringLiteral("component_list_empty"));
}

TEST_F(ComponentList, TheLegacyLayerAloneIsOneRowWithoutShapeButtons) {
  addLegacyText(0);
  open();
  ASSERT_EQ(list->shownRows().size(), 1u);
  EXPECT_EQ(names(), QStringList{QStringLiteral("Text")});
  ComponentListRow *row = list->rowWidget(0);
  EXPECT_EQ(row->objectName(), QStringLiteral("component_text"));
  // isVisibleTo asks whether the button would show if the row did, so the answer does not depend
  // on the window being on screen.
  EXPECT_FALSE(row->visibility->isVisibleTo(row));
  EXPECT_FALSE(row->lock->isVisibleTo(row));
  EXPECT_FALSE(row->properties->isVisibleTo(row));
  // The layer can still be restacked among shapes, so its drag handle stays.
  EXPECT_TRUE(row->handle->isVisibleTo(row));
}

TEST_F(ComponentList, RowsRunTopFirstWithNumbersFromTheBottom) {
  controller.document().setShapes({listShape(MobileShapeType::text),
                                   listShape(MobileShapeType::image, 20, 15, QStringLiteral(" Logo ")),
                                   listShape(MobileShapeType::text), listShape(MobileShapeType::image)});
  addLegacyText(0);
  open();
  // Numbers count shapes of one kind from the bottom. The named image still takes number 1, which
  // makes the other one Image 2, and the legacy layer is left out of the count, so the two text
  // shapes are 1 and 2 beside a plain Text.
  EXPECT_EQ(names(), (QStringList{QStringLiteral("Image 2"), QStringLiteral("Text 2"), QStringLiteral("Logo"),
                                  QStringLiteral("Text 1"), QStringLiteral("Text")}));
  // Object names carry the shape's index, not the row's: the top row belongs to shape 3.
  EXPECT_EQ(list->rowWidget(0)->objectName(), QStringLiteral("component_3_0"));
  EXPECT_NE(list->findChild<QToolButton *>(QStringLiteral("component_visibility_3")), nullptr);
  EXPECT_NE(list->findChild<QToolButton *>(QStringLiteral("component_properties_0")), nullptr);
  // A legacy layer index past the shapes puts it on top.
  controller.document().setTextLayerIndex(99);
  // Read without a flush, so the rows must follow the document's change at once.
  EXPECT_EQ(names().first(), QStringLiteral("Text"));
}

TEST_F(ComponentList, SearchByNameOrBarcodeTypeAndTheFourFilters) {
  MobileShapePtr code = listShape(MobileShapeType::barcode);
  code->barcodeType = QStringLiteral("CODE128");
  MobileShapePtr outside = listShape(MobileShapeType::rect, 60, 15);  // right of the 50 mm label
  MobileShapePtr hiddenOutside = listShape(MobileShapeType::rect, 60, 25);
  hiddenOutside->isVisible = false;
  MobileShapePtr locked = listShape(MobileShapeType::line);
  locked->locked = true;
  MobileShapePtr serial = listShape(MobileShapeType::text);
  serial->isSerial = true;
  controller.document().setShapes({code, outside, hiddenOutside, locked, serial});
  open();
  ASSERT_EQ(list->shownRows().size(), 5u);
  // The marker exists for both rectangles beyond the right edge but shows only for the visible
  // one, since a hidden shape is not reported as out of bounds.
  EXPECT_TRUE(list->findChild<QToolButton *>(QStringLiteral("component_out_of_bounds_1"))->isVisibleTo(list));
  EXPECT_FALSE(
      list->findChild<QToolButton *>(QStringLiteral("component_out_of_bounds_2"))->isVisibleTo(list));

  // Queries are trimmed and ignore case, and match either the barcode type (code128) or the shown
  // name (CODE 128). Going by the results, the chips are out of bounds, hidden, locked and serial,
  // in that order. Expected names are listed top row first, hence Rectangle 2 before Rectangle 1.
  const struct {
    const char *query;
    int chip;  // -1: none
    QStringList shown;
  } cases[] = {
      {"code128", -1, {QStringLiteral("Code 128")}},
      {"CODE 128", -1, {QStringLiteral("Code 128")}},
      {"  rect ", -1, {QStringLiteral("Rectangle 2"), QStringLiteral("Rectangle 1")}},
      {"", 0, {QStringLiteral("Rectangle 1")}},  // the hidden one outside is not marked
      {"", 1, {QStringLiteral("Rectangle 2")}},
      {"", 2, {QStringLiteral("Line")}},
      {"", 3, {QStringLiteral("Text")}},
      {"line", 3, {}},  // AND-ed
  };
  for (const auto &c : cases) {
    list->searchField()->setText(QString::fromLatin1(c.query));
    if (c.chip >= 0) {
      QTest::mouseClick(list->chip(c.chip), Qt::LeftButton);
    }
    EXPECT_EQ(names(), c.shown) << c.query << " chip " << c.chip;
    EXPECT_TRUE(list->isFiltering());
    // The case with no match has no row 0 to ask.
    if (!list->shownRows().empty()) {
      EXPECT_FALSE(list->rowWidget(0)->handle->isVisibleTo(list->rowWidget(0)));  // no drags while filtering
    }
    if (c.chip >= 0) {
      // A second click switches the chip off again, so the next case starts with no chip set. The
      // query needs no reset because each case overwrites it.
      QTest::mouseClick(list->chip(c.chip), Qt::LeftButton);
    }
  }
  // Nothing matches: the header stays with an em dash and 0.
  list->searchField()->setText(QStringLiteral("nothing like it"));
  EXPECT_TRUE(list->header()->isVisible());
  EXPECT_EQ(list->positionLabel()->text(), QStringLiteral("— / 0"));
  EXPECT_TRUE(list->clearButton()->isVisible());
  QTest::mouseClick(list->clearButton(), Qt::LeftButton);
  EXPECT_EQ(list->shownRows().size(), 5u);
  EXPECT_FALSE(list->clearButton()->isVisible());
}

TEST_F(ComponentList, RowButtonsAlsoSelectTheirComponent) {
  // The second rectangle lies right of the 50 mm label so that its out-of-bounds marker can be
  // clicked further down.
  controller.document().setShapes(
      {listShape(MobileShapeType::rect), listShape(MobileShapeType::rect, 70, 15)});
  open();
  QTest::mouseClick(button(QStringLiteral("component_visibility_0")), Qt::LeftButton);
  EXPECT_EQ(controller.editing().selectedShapeIndex(), 0);
  EXPECT_FALSE(controller.document().shapes()[0]->isVisible);
  // Hiding and locking leave the list open; the marker and the properties button below lead to
  // other panels.
  EXPECT_EQ(controller.editing().panelMode(), 2);
  QTest::mouseClick(button(QStringLiteral("component_lock_1")), Qt::LeftButton);
  EXPECT_EQ(controller.editing().selectedShapeIndex(), 1);
  EXPECT_TRUE(controller.document().shapes()[1]->locked);
  EXPECT_TRUE(controller.editing().isSelectedShapeLocked());
  // One step for hiding and one for locking. The selection changes that came with them add none.
  EXPECT_EQ(controller.document().undoStack().size(), 2u);
  EXPECT_TRUE(list->rowWidget(0)->isSelectedRow());  // shape 1 is the top row

  QTest::mouseClick(button(QStringLiteral("component_out_of_bounds_1")), Qt::LeftButton);
  EXPECT_EQ(controller.editing().panelMode(), 1);
  // The marker has switched the mode to 1, so it is put back before the properties button is tried
  // from the list.
  controller.editing().setPanelMode(2);
  QTest::mouseClick(button(QStringLiteral("component_properties_0")), Qt::LeftButton);
  EXPECT_EQ(controller.editing().selectedShapeIndex(), 0);
  EXPECT_EQ(controller.editing().panelMode(), 3);
}

TEST_F(ComponentList, TheLayerLineStepsThroughTheShownRows) {
  controller.document().setShapes(
      {listShape(MobileShapeType::rect), listShape(MobileShapeType::line), listShape(MobileShapeType::text)});
  open();
  EXPECT_EQ(list->positionLabel()->text(), QStringLiteral("— / 3"));
  // Without a selection there is no row to step from, so both buttons are off and the position is
  // a dash.
  EXPECT_FALSE(list->previousButton()->isEnabled());
  EXPECT_FALSE(list->nextButton()->isEnabled());
  QTest::mouseClick(list->rowWidget(0), Qt::LeftButton);  // a tap selects, the list stays
  EXPECT_EQ(controller.editing().selectedShapeIndex(), 2);
  EXPECT_EQ(controller.editing().panelMode(), 2);
  EXPECT_EQ(list->positionLabel()->text(), QStringLiteral("1 / 3"));
  // Next goes down the rows, which lowers the shape index: 2 at the top, then 1, then 0 at the
  // bottom, where the button goes off.
  QTest::mouseClick(list->nextButton(), Qt::LeftButton);
  EXPECT_EQ(controller.editing().selectedShapeIndex(), 1);
  EXPECT_EQ(list->positionLabel()->text(), QStringLiteral("2 / 3"));
  QTest::mouseClick(list->nextButton(), Qt::LeftButton);
  EXPECT_FALSE(list->nextButton()->isEnabled());
  QTest::mouseClick(list->previousButton(), Qt::LeftButton);
  EXPECT_EQ(controller.editing().selectedShapeIndex(), 1);
}

TEST_F(ComponentList, ADragKeepsTheSelectionOnItsShapeAndMovesTheLegacyLayer) {
  const MobileShapePtr a = listShape(MobileShapeType::rect);
  const MobileShapePtr b = listShape(MobileShapeType::line);
  const MobileShapePtr c = listShape(MobileShapeType::text);
  controller.document().setShapes({a, b, c});
  addLegacyText(1);                               // rows: c, b, Text, a
  controller.editing().setSelectedShapeIndex(2);  // c
  // Indices 0 and 2 are the rectangle and the text shape, so the check after the drag must find
  // the same two shapes under new indices.
  controller.editing().setMultiSelectedIndices({0, 2});
  open();
  ASSERT_EQ(names(), (QStringList{QStringLiteral("Text"), QStringLiteral("Line"), QStringLiteral("Text"),
                                  QStringLiteral("Rectangle")}));
  dragHandle(0, 3);  // c to the bottom
  // The rows become Line, Text, Rectangle, Text from the top. Read from the bottom, the shapes are
  // c, a, b with the legacy layer between a and b, so its index goes from 1 to 2. The selected
  // shape moves from 2 to 0 and the multi-selection from 0 and 2 to 0 and 1.
  EXPECT_EQ(controller.document().shapes(), (MobileConstShapeList{c, a, b}));
  EXPECT_EQ(controller.editing().selectedShapeIndex(), 0);
  EXPECT_EQ(controller.editing().multiSelectedIndices(), (MobileIndexSet{0, 1}));
  EXPECT_EQ(controller.document().textLayerIndex(), 2);
  EXPECT_EQ(controller.document().undoStack().size(), 1u);

  // The legacy layer to the top; its selection stays on it.
  controller.editing().selectTextWidget();
  // The legacy layer is now row 1, and moving it to row 0 puts it above all three shapes.
  list->_reorderLayers(1, 0);
  EXPECT_EQ(controller.document().textLayerIndex(), 3);
  EXPECT_EQ(controller.editing().selectedShapeIndex(), -2);
  // A drop in place still records a step; positions outside the list none.
  list->_reorderLayers(2, 2);
  EXPECT_EQ(controller.document().undoStack().size(), 3u);
  // There are four rows, so source 4 and target 6 both lie past the end.
  list->_reorderLayers(4, 0);
  list->_reorderLayers(0, 6);
  EXPECT_EQ(controller.document().undoStack().size(), 3u);
}

TEST_F(ComponentList, WhileFilteringADropChangesNothingAndALongPressStartsADrag) {
  const MobileShapePtr a = listShape(MobileShapeType::rect);
  const MobileShapePtr b = listShape(MobileShapeType::line);
  controller.document().setShapes({a, b});
  open();
  // The letter occurs in both Rectangle and Line, so both rows stay shown and the drop is refused
  // because of the filter, not because a row is missing.
  list->searchField()->setText(QStringLiteral("e"));
  list->_reorderLayers(0, 2);
  EXPECT_EQ(controller.document().shapes(), (MobileConstShapeList{a, b}));
  EXPECT_TRUE(controller.document().undoStack().empty());
  // Ends the filtering, without which the long press below could not reorder anything.
  list->searchField()->clear();

  // A press held on the row's name becomes a drag.
  ComponentListRow *top = list->rowWidget(0);
  const QPoint start(top->width() / 2, top->height() / 2);
  QTest::mousePress(top, Qt::LeftButton, {}, start);
  // The hold must be complete before the pointer moves; that is what turns a press outside the
  // handle into a drag.
  advance(MobileComponentListPanel::kLongPressMs);
  // One row height and 8 pixels more carries the top row past the one beneath it.
  const QPoint end = start + QPoint(0, top->height() + 8);
  QMouseEvent move(QEvent::MouseMove, QPointF(end), top->mapToGlobal(QPointF(end)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(top, &move);
  QTest::mouseRelease(top, Qt::LeftButton, {}, end);
  flush();
  EXPECT_EQ(controller.document().shapes(), (MobileConstShapeList{b, a}));
  EXPECT_EQ(controller.editing().selectedShapeIndex(), -1);  // a drag is no tap
}

TEST_F(ComponentList, Screens) {
  MobileShapePtr code = listShape(MobileShapeType::barcode);
  code->barcodeType = QStringLiteral("EAN13");
  MobileShapePtr logo = listShape(MobileShapeType::image, 70, 10, QStringLiteral("Logo"));
  MobileShapePtr hidden = listShape(MobileShapeType::rect);
  hidden->isVisible = false;
  MobileShapePtr locked = listShape(MobileShapeType::qrCode);
  locked->locked = true;
  // The mix covers a named image outside the label, a hidden shape, a locked one and two texts
  // that need numbers, so one picture shows the row's different states.
  controller.document().setShapes({listShape(MobileShapeType::text), code, logo, hidden, locked,
                                   listShape(MobileShapeType::sheet), listShape(MobileShapeType::text)});
  addLegacyText(0);
  controller.editing().setSelectedShapeIndex(1);
  open();
  saveScreen(QStringLiteral("component_list"));
  list->searchField()->setText(QStringLiteral("text"));
  saveScreen(QStringLiteral("component_list_search"));
  list->searchField()->clear();
  for (int i = 0; i < 4; ++i) {
    QTest::mouseClick(list->chip(i), Qt::LeftButton);
  }
  // The chips combine with AND, and no shape here is out of bounds, hidden, locked and serial at
  // once.
  EXPECT_TRUE(list->shownRows().empty());
  saveScreen(QStringLiteral("component_list_four_chips"));
}
