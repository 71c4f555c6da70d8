// The overlay toolbar and its menu on the phone window.

#include "i18n/app_localization.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor_pages/canvas_view_options_sheet.h"
#include "mobile_label_editor_pages/mobile_canvas_area.h"
#include "mobile_label_editor_pages/mobile_canvas_overlay_toolbar.h"
#include "support/editor_page_fixture.h"

#include <QMenu>
#include <QTest>

namespace {
using A = MobileCanvasOverlayAction;

class EditorToolbar : public EditorPageFixture {
 protected:
  MobileCanvasOverlayToolbar *toolbar() const { return page->canvasArea()->overlayToolbar(); }
  // Opens the menu afresh (a choice closes it) and finds the item.
  QAction *menuItem(A action) {
    // An open menu is closed first, so the items found reflect the state after the last action and
    // not the one at an earlier opening.
    closeMenu();
    toolbar()->openMenu();
    flush();
    QMenu *menu = toolbar()->menu();
    if (!menu) {
      return nullptr;
    }
    for (QAction *item : menu->actions()) {
      // Items are matched by object name, which does not depend on the language, while the visible
      // text of lock changes with its state.
      if (item->objectName() == mobileCanvasOverlayActionText(action)) {
        return item;
      }
    }
    return nullptr;
  }
  void closeMenu() {
    // There may be no menu at this point, so closing is harmless when none was opened. The flush
    // lets the closing finish before anything new is opened.
    if (toolbar()->menu()) {
      toolbar()->menu()->close();
    }
    flush();
  }
};

TEST_F(EditorToolbar, OnThePhoneSixButtonsAndAMenuWithViewAndLock) {
  open(104, 75);
  // The eight actions are split in two lists: six have a button of their own and two go to the
  // menu. With no scrolling needed, the whole toolbar fits the width.
  const auto &layout = toolbar()->layoutResult();
  EXPECT_EQ(layout.visibleActions,
            (QList<A>{A::undo, A::redo, A::multiSelect, A::position, A::layers, A::rotate}));
  EXPECT_EQ(layout.overflowActions, (QList<A>{A::view, A::lock}));
  EXPECT_FALSE(layout.scrolls());
  // Translation keys in the order of the visible actions; the loop pairs the two lists by index.
  const QStringList names = {"undo",
                             "redo",
                             "mobileLabelEditorMultiSelect",
                             "position",
                             "mobileLabelEditorComponentList",
                             "mobileLabelEditorRotateView90"};
  for (int i = 0; i < layout.visibleActions.size(); ++i) {
    auto *button = toolbar()->button(layout.visibleActions[i]);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->accessibleName(), i18n::tr(names[i])) << i;
    EXPECT_EQ(button->toolTip(), button->accessibleName());
  }
  EXPECT_EQ(toolbar()->button(A::rotate)->objectName(), "canvas_rotate_90_button");
  ASSERT_NE(toolbar()->menuButton(), nullptr);
  EXPECT_EQ(toolbar()->menuButton()->objectName(), "canvas_overlay_more_button");
  EXPECT_EQ(toolbar()->menuButton()->accessibleName(), i18n::tr("mobileLabelEditorMoreSettings"));
  // Each call opens the menu anew and leaves it open, so the count and the screenshot further down
  // see the menu of the last call.
  ASSERT_NE(menuItem(A::view), nullptr);
  EXPECT_EQ(menuItem(A::view)->text(), i18n::tr("mobileLabelEditorCanvasView"));
  EXPECT_EQ(menuItem(A::lock)->text(), i18n::tr("lock"));
  EXPECT_EQ(toolbar()->menu()->actions().size(), 2);
  saveScreenWithPopup("editor_overflow_menu_open", toolbar()->menu());
  closeMenu();
}

TEST_F(EditorToolbar, LockInTheMenuHighlightsItAndReadsUnlock) {
  open(104, 75);
  // The menu button lights up on behalf of the actions it hides, so it starts unlit while the
  // canvas is unlocked.
  EXPECT_FALSE(toolbar()->menuButton()->isSelected());
  menuItem(A::lock)->trigger();
  flush();
  EXPECT_TRUE(controller->editing().isCanvasLocked());
  EXPECT_TRUE(toolbar()->menuButton()->isSelected());
  // Triggering closed the old menu; a new one has to be opened to read the changed text and the
  // check mark.
  QAction *lock = menuItem(A::lock);
  EXPECT_EQ(lock->text(), i18n::tr("unlock"));
  EXPECT_TRUE(lock->isChecked());
  EXPECT_TRUE(toolbar()->_canvasOverlayActionIcon(A::lock).endsWith("builtin_lock_closed.svg"));
  closeMenu();
  // A panel whose action is inline does not light the menu button.
  controller->editing().toggleCanvasLock();
  // The lock was released just before, so a lit menu button could only come from the position
  // panel, whose own button is in the bar.
  controller->editing().togglePositionMode();
  flush();
  EXPECT_TRUE(toolbar()->button(A::position)->isSelected());
  EXPECT_FALSE(toolbar()->menuButton()->isSelected());
}

TEST_F(EditorToolbar, ANarrowToolbarPutsThePanelsInTheMenu) {
  open(104, 75);
  // At a width of 340 only four buttons stay inline, and position and layers move ahead of view
  // and lock in the menu.
  toolbar()->resize(340, toolbar()->height());
  flush();
  EXPECT_EQ(toolbar()->layoutResult().overflowActions, (QList<A>{A::position, A::layers, A::view, A::lock}));
  // An action that has moved to the menu has no button at all, not a hidden one, so callers must
  // expect null.
  EXPECT_EQ(toolbar()->button(A::position), nullptr);
  menuItem(A::layers)->trigger();
  flush();
  // Mode 2 is the component list. Its action now sits in the menu, so the menu button shows the
  // selection for it.
  EXPECT_EQ(controller->editing().panelMode(), 2);
  EXPECT_TRUE(toolbar()->menuButton()->isSelected());
  EXPECT_TRUE(menuItem(A::layers)->isChecked());
  closeMenu();
}

TEST_F(EditorToolbar, UndoInlineNeedsAStackButTheMenuAlwaysOffersIt) {
  open(104, 75);
  EXPECT_FALSE(toolbar()->button(A::undo)->isEnabled());
  EXPECT_FALSE(toolbar()->button(A::redo)->isEnabled());
  // The state is pushed before the change, so the stack holds the width 104 and undo returns from
  // 90 to it. Pushing after the change would store 90.
  controller->document().pushUndoState();
  controller->document().setLabelWidth(90);
  flush();
  EXPECT_TRUE(toolbar()->button(A::undo)->isEnabled());
  QTest::mouseClick(toolbar()->button(A::undo), Qt::LeftButton);
  flush();
  EXPECT_EQ(controller->document().labelWidth(), 104);
  EXPECT_TRUE(toolbar()->button(A::redo)->isEnabled());
  EXPECT_FALSE(toolbar()->button(A::undo)->isEnabled());
  // From the menu (a narrow bar has none for undo: activate it directly as the menu does).
  toolbar()->_activateCanvasOverlayAction(A::undo);
  // The one undo step is already used up, so the activation has nothing to take back: the width
  // stays 104 and the redo step survives.
  flush();
  EXPECT_EQ(controller->document().labelWidth(), 104);
  EXPECT_TRUE(controller->document().canRedo());
}

TEST_F(EditorToolbar, ButtonsRunTheirToggles) {
  open(104, 75);
  controller->document().setShapes({shape(MobileShapeType::rect, 10, 10, 5, 5)});
  flush();
  QTest::mouseClick(toolbar()->button(A::multiSelect), Qt::LeftButton);
  EXPECT_TRUE(controller->editing().isMultiSelectMode());
  EXPECT_TRUE(toolbar()->button(A::multiSelect)->isSelected());
  // Position and multi-select exclude each other: turning on the first ends the second. With a
  // single shape on the label, the panel also ends up with shape 0 selected.
  QTest::mouseClick(toolbar()->button(A::position), Qt::LeftButton);
  EXPECT_FALSE(controller->editing().isMultiSelectMode());
  EXPECT_EQ(controller->editing().panelMode(), 1);
  EXPECT_EQ(controller->editing().selectedShapeIndex(), 0);
  QTest::mouseClick(toolbar()->button(A::rotate), Qt::LeftButton);
  // One tap is one quarter turn of the view.
  EXPECT_EQ(controller->editing().canvasViewQuarterTurns(), 1);
  // View opens the options sheet over the page.
  menuItem(A::view)->trigger();
  flush();
  auto *sheet = page->findChild<CanvasViewOptionsSheet *>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->hasFocusTarget());
  // Closed here so that the sheet does not stay over the page when the fixture is torn down.
  sheet->close();
  flush();
}
}  // namespace
