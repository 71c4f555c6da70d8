// Editing the label's content on the phone window: typing in the keyboard sheet,
// inserting through the tools' panels, the selection's function buttons, paste and
// the multi-selection actions.

#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/text/mobile_text_sheet_options.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_app_bar.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_bottom_toolbar.h"
#include "mobile_label_editor_pages/chrome/mobile_keyboard_editing_sheet.h"
#include "mobile_label_editor_pages/chrome/mobile_multi_select_panels.h"
#include "mobile_label_editor_pages/mobile_canvas_area.h"
#include "mobile_label_editor_pages/panels/shape_properties_panel.h"
#include "mobile_label_editor_pages/rendering/canvas_with_function_buttons.h"
#include "shell/widgets/design_units.h"
#include "support/editor_page_fixture.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

namespace {
// The helpers press the page's own buttons and step a frame after each press, so that panels and
// buttons are up to date before the next check.
class EditorContentEdit : public EditorPageFixture {
 protected:
  // The clipboard is reached through the class and outlives a single editor, so it is emptied
  // before and after each test; otherwise a paste could insert a shape copied in another test.
  EditorContentEdit() { MobileLabelEditing::shapeClipboard().reset(); }
  ~EditorContentEdit() override { MobileLabelEditing::shapeClipboard().reset(); }

  // A button of the panel the tool row hosts now, by its name.
  QToolButton *panelButton(const QString &name) const {
    QWidget *panel = page->bottomToolbar()->hostedPanel();
    // Looks only inside the panel hosted at this moment, so the right tool must be chosen first.
    // With no panel, or no such button, the result is null and tap() reports it.
    return panel ? panel->findChild<QToolButton *>(name) : nullptr;
  }
  // The shape tool's add button on the line (0) or rectangle (1) tab.
  void addShape(int tab) {
    auto *panel = qobject_cast<ShapePropertiesPanel *>(page->bottomToolbar()->hostedPanel());
    ASSERT_NE(panel, nullptr);
    panel->selectTab(tab);
    frame();
    tap(panelButton(QStringLiteral("shapeAddButton")));
  }
  MobileMultiSelectAlignPanel *batch() const {
    // Null while the tool row hosts another panel, which the tests use to tell whether the batch
    // actions are showing.
    return qobject_cast<MobileMultiSelectAlignPanel *>(page->bottomToolbar()->hostedPanel());
  }
  MobileKeyboardEditingSheet *sheet() const { return page->findChild<MobileKeyboardEditingSheet *>(); }
  CanvasWithFunctionButtons *functions() const { return page->canvasArea()->functionButtons(); }
  void tap(QAbstractButton *button) {
    // A mouse click sent to a hidden or disabled button would simply have no effect, so these
    // checks name the button at fault. A failed ASSERT leaves only this helper, not the test that
    // called it.
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    frame();
  }
  void chooseTool(int index) { tap(page->bottomToolbar()->toolButton(index)); }
  // The sheet opened for the selected text shape, the way its content field opens it.
  void openSheetForSelectedText() {
    MobileTextSheetOptions options;
    // Needs a selected text shape, as the pointer is used unchecked.
    options.initialText = controller->editing().selectedTextShape()->textContent;
    // Each change in the field goes straight into the shape, so the label shows the new text
    // before the sheet is confirmed.
    options.onChanged = [c = controller](const QString &text) {
      c->editing().updateSelectedTextShapeContent(text);
    };
    controller->editing().openTextSheet(MobileKeyboardType::multiline, options);
    frame();
  }
};
}  // namespace

TEST_F(EditorContentEdit, TypedTextIsOneUndoStepAndEscapeRestoresIt) {
  open(104, 75);
  controller->editing().setPendingTextContent(QStringLiteral("AB"));
  chooseTool(0);
  tap(panelButton(QStringLiteral("textAddButton")));
  ASSERT_NE(controller->editing().selectedTextShape(), nullptr);
  // Taken after the insert, so that the insert's own steps are not counted.
  const std::size_t steps = controller->document().undoStack().size();
  const double widthBefore = controller->editing().selectedTextShape()->width;

  openSheetForSelectedText();
  ASSERT_TRUE(sheet()->isVisible());
  QTest::keyClicks(sheet()->field(), QStringLiteral("abc"));
  EXPECT_EQ(controller->editing().selectedTextShape()->textContent, QStringLiteral("ABabc"));
  EXPECT_GT(controller->editing().selectedTextShape()->width, widthBefore);  // it sized itself
  frame();
  saveScreen(QStringLiteral("editor_text_sheet_open"));
  tap(sheet()->confirmButton());
  EXPECT_FALSE(controller->editing().isTextSheetOpen());
  // Three keystrokes make one step together, so the single undo below goes from ABabc back to AB.
  EXPECT_EQ(controller->document().undoStack().size(), steps + 1);
  controller->document().undo();
  EXPECT_EQ(controller->editing().selectedTextShape()->textContent, QStringLiteral("AB"));

  // Copies of both stacks, taken after the undo. Escape must leave them exactly as they were,
  // which a comparison of sizes alone would not show.
  const auto undoBefore = controller->document().undoStack();
  const auto redoBefore = controller->document().redoStack();
  openSheetForSelectedText();
  QTest::keyClicks(sheet()->field(), QStringLiteral("xyz"));
  QTest::keyClick(sheet()->field(), Qt::Key_Escape);
  frame();
  EXPECT_FALSE(controller->editing().isTextSheetOpen());
  EXPECT_EQ(controller->editing().selectedTextShape()->textContent, QStringLiteral("AB"));
  EXPECT_EQ(controller->document().undoStack(), undoBefore);
  EXPECT_EQ(controller->document().redoStack(), redoBefore);
  EXPECT_EQ(shell->currentPage(), page);  // Escape closed the sheet, not the editor
}

TEST_F(EditorContentEdit, InsertsCascadeAndTheFunctionButtonsSitAboveTheSelection) {
  open(104, 75);
  chooseTool(1);
  addShape(0);
  controller->editing().resetCanvasView();
  frame();
  addShape(1);
  chooseTool(1);
  addShape(1);
  ASSERT_EQ(controller->document().shapes().size(), 3u);
  // The first shape lands in the middle of the label, 104 / 2 = 52, and each further one 5 mm to
  // the right, so that inserts don't cover each other.
  EXPECT_EQ(controller->document().shapes()[0]->x, 52);
  EXPECT_EQ(controller->document().shapes()[1]->x, 57);
  EXPECT_EQ(controller->document().shapes()[2]->x, 62);
  EXPECT_EQ(controller->editing().selectedShapeIndex(), 2);
  frame();
  ASSERT_TRUE(functions()->isVisible());
  const QRectF buttons = functions()->toolbarRect();
  EXPECT_TRUE(functions()->safeRect().contains(buttons));
  // Above the selected box: its bottom edge over the box's top edge on screen.
  const QPointF boxTop = page->canvasArea()->cardTransform().map(
      QPointF(controller->document().shapes()[2]->x, controller->document().shapes()[2]->y - 10) *
      page->canvasArea()->geometryNow().scale);
  // Screen y grows downwards, so a smaller value means that the buttons end above the box.
  EXPECT_LT(buttons.bottom(), boxTop.y());
  saveScreen(QStringLiteral("editor_inserted_with_function_buttons"));

  tap(functions()->rotateButton());
  EXPECT_EQ(controller->document().shapes()[2]->rotation, 90);
  // Copy adds a duplicate at once and also fills the clipboard, which the paste then uses: 3
  // shapes become 4, then 5, and the delete leaves 4.
  tap(functions()->copyButton());
  EXPECT_EQ(controller->document().shapes().size(), 4u);
  page->appBar()->_onMenuSelected(QStringLiteral("paste"));
  frame();
  EXPECT_EQ(controller->document().shapes().size(), 5u);
  tap(functions()->deleteButton());
  EXPECT_EQ(controller->document().shapes().size(), 4u);

  // A second finger on the canvas only hides the buttons. The selection stays, so they return
  // without a new tap.
  controller->editing().setIsMultiTouchActive(true);
  EXPECT_FALSE(functions()->isVisible());
  controller->editing().setIsMultiTouchActive(false);
  EXPECT_TRUE(functions()->isVisible());
  controller->editing().clearSelection();
  frame();
  EXPECT_FALSE(functions()->isVisible());
}

TEST_F(EditorContentEdit, AFingerOnAFunctionButtonPressesItAndATinyViewportHidesThem) {
  static QPointingDevice *finger = QTest::createTouchDevice();
  open(104, 75);
  chooseTool(1);
  addShape(1);
  frame();
  ASSERT_TRUE(functions()->isVisible());
  MobileCanvasArea *area = page->canvasArea();
  // The button's geometry is relative to the widget that holds the buttons, so that widget's
  // position is added to get a point in the canvas area.
  const QPoint at = functions()->rotateButton()->geometry().center() + functions()->pos();
  // The touch goes to the canvas area, not to the button, so the area has to pass it on. Each
  // sequence is sent when its statement ends, which makes press and release two separate events.
  QTest::touchEvent(area, finger).press(0, at, area);
  QTest::touchEvent(area, finger).release(0, at, area);
  frame();
  EXPECT_EQ(controller->document().shapes()[0]->rotation, 90);  // the canvas did not take the tap
  EXPECT_EQ(controller->editing().selectedShapeIndex(), 0);

  const auto &g = area->geometryNow();
  const QSizeF viewport(g.screenWidth, g.areaHeight);
  const double u = ui_widgets::DesignUnits::of(area).w(1);
  // A narrow safe rectangle shrinks the buttons; one 3 u wide or less has no room.
  functions()->place(g.scale, g.quarterTurns, viewport, QRectF(0, 0, 60, 20), g.cardTopLeft());
  EXPECT_TRUE(functions()->isVisible());
  // Three gaps of 1 u lie between four buttons that share the rest: with u at about 1.08 px, (60 -
  // 3.25) / 4 gives about 14.2 px. At a width of 3 u nothing is left for them.
  EXPECT_NEAR(functions()->buttonSize(), (60 - 3 * u) / 4, 1e-9);
  functions()->place(g.scale, g.quarterTurns, viewport, QRectF(0, 0, 3 * u, 20), g.cardTopLeft());
  EXPECT_FALSE(functions()->isVisible());
}

TEST_F(EditorContentEdit, TheMultiSelectRowDistributesGroupsAndDeletes) {
  open(104, 75);
  // Uneven on purpose: the gaps start at 8, 6 and 34 mm and the centres at four different heights,
  // so neither check below could pass without the two buttons.
  controller->document().setShapes(
      {shape(MobileShapeType::rect, 12, 30, 12, 12), shape(MobileShapeType::rect, 30, 40, 8, 8),
       shape(MobileShapeType::rect, 45, 28, 10, 10), shape(MobileShapeType::rect, 90, 35, 12, 12)});
  controller->editing().toggleMultiSelectMode();
  frame();
  EXPECT_EQ(batch(), nullptr) << "the hint panel shows until two are selected";
  tap(panelButton(QStringLiteral("multiSelect_selectAll")));
  EXPECT_EQ(controller->editing().validSelectedShapeCount(), 4);
  ASSERT_NE(batch(), nullptr);
  // This one brings the centres to the same height; the next evens out the horizontal gaps.
  tap(batch()->alignButton(4));
  tap(batch()->distributeButton(0));
  // Every gap between neighbours the same.
  double gaps[3];
  for (int i = 0; i < 3; ++i) {
    const MobileShape &a = *controller->document().shapes()[std::size_t(i)];
    const MobileShape &b = *controller->document().shapes()[std::size_t(i + 1)];
    // x is the centre, so a gap runs from one right edge to the next left edge. This relies on the
    // list running from left to right.
    gaps[i] = (b.x - b.width / 2) - (a.x + a.width / 2);
    EXPECT_NEAR(a.y, b.y, 1e-9);
  }
  EXPECT_NEAR(gaps[0], gaps[1], 1e-9);
  EXPECT_NEAR(gaps[1], gaps[2], 1e-9);
  saveScreen(QStringLiteral("editor_multi_select_distributed"));

  // The row offers group or ungroup depending on the selection, so the buttons are looked up again
  // for each press and not kept.
  tap(batch()->actionButton(QStringLiteral("group")));
  EXPECT_TRUE(controller->document().shapes()[0]->isGrouped);
  EXPECT_EQ(batch()->actionButton(QStringLiteral("group")), nullptr) << "grouped ones cannot group again";
  tap(batch()->actionButton(QStringLiteral("ungroup")));
  EXPECT_FALSE(controller->document().shapes()[0]->isGrouped);
  tap(batch()->actionButton(QStringLiteral("delete")));
  ASSERT_NE(ShowMobileDialogTips::shownDialog(), nullptr) << "four unlocked components: asked first";
  // The deletion waits for the answer, so the shapes go only after the confirm and a further
  // frame.
  ShowMobileDialogTips::dismissCurrentDialog(MobileDialogResult::confirm);
  frame();
  EXPECT_TRUE(controller->document().shapes().empty());
}
