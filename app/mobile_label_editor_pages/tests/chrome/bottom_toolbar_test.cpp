// The tool row and its panel host on the editing screen, and the two multi-select panels.

#include "i18n/app_localization.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"
#include "mobile_label_editor_pages/chrome/mobile_component_list_panel.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_bottom_toolbar.h"
#include "mobile_label_editor_pages/chrome/mobile_multi_select_panels.h"
#include "mobile_label_editor_pages/panels/barcode_properties_panel.h"
#include "mobile_label_editor_pages/panels/mobile_component_properties_panel.h"
#include "mobile_label_editor_pages/panels/mobile_position_panel.h"
#include "mobile_label_editor_pages/panels/qr_code_properties_panel.h"
#include "mobile_label_editor_pages/panels/rfid_properties_panel.h"
#include "mobile_label_editor_pages/panels/text_properties_panel.h"
#include "mobile_pages/show_printer_dialog.h"
#include "support/editor_page_fixture.h"

#include <QAccessible>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace {

// Drives the editing screen through taps and controller changes. The helpers that act end with
// frame(), so the checks after them see the updated screen.
class BottomToolbar : public EditorPageFixture {
 protected:
  MobileEditorBottomToolbar *toolbar() const { return page->bottomToolbar(); }
  QWidget *hosted() const { return toolbar()->hostedPanel(); }
  template <class P>
  P *hostedAs() const {
    // Gives null when another kind of panel is hosted, so it serves both to fetch a panel and to
    // test which one is shown.
    return qobject_cast<P *>(hosted());
  }
  void tapTool(int index) {
    QTest::mouseClick(toolbar()->toolButton(index), Qt::LeftButton);
    frame();
  }
  void tap(QAbstractButton *button) {
    // A failed ASSERT leaves only this helper, not the test that called it; the test goes on with
    // the tap missing.
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    frame();
  }
  // Four boxes side by side; lockedIndex (if any) locked.
  void fourBoxes(int lockedIndex = -1) {
    MobileShapeList list;
    for (int i = 0; i < 4; ++i) {
      // The boxes start at 12, 32, 52 and 72 on the same height, so a move of one shows against
      // its neighbours.
      auto box = shape(MobileShapeType::rect, 12 + 20 * i, 30, 10, 10);
      // The default of -1 equals no index, which leaves all four unlocked.
      box->locked = i == lockedIndex;
      list.push_back(box);
    }
    controller->document().setShapes(list);
    frame();
  }
  void multiSelect(const MobileIndexSet &indices) {
    // The mode can only be toggled, so a call while it is on would switch it off; the check lets
    // tests call this repeatedly.
    if (!controller->editing().isMultiSelectMode()) {
      controller->editing().toggleMultiSelectMode();
    }
    controller->editing().setMultiSelectedIndices(indices);
    frame();
  }
  // Null while the hint panel is hosted, which is the case for fewer than two selected components.
  MobileMultiSelectAlignPanel *batch() const { return hostedAs<MobileMultiSelectAlignPanel>(); }
  QString toast() const {
    // Empty once the toast has gone, so a text left over from it cannot satisfy a check.
    return ToastManager::instance().isShown() ? ToastManager::instance().text() : QString();
  }
};

struct ToolTapCase {
  const char *name;
  // 0 stands for the tool's own panel.
  int startMode;  // 1 position panel, 2 component list
  int tappedTool;
  // True just for the rows that tap tool 1, the tool that is active at the start of each pass.
  bool selectionKept;
};

TEST_F(BottomToolbar, ATapOnAToolOpensItsPanelAndClearsTheSelectionOnlyWhenTheToolChanged) {
  const ToolTapCase cases[] = {
      {"active tool from the position panel", 1, 1, true},
      {"active tool from the component list", 2, 1, true},
      {"another tool from the position panel", 1, 6, false},
      {"another tool from its own panel", 0, 0, false},
  };
  open(104, 75);
  for (const ToolTapCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Everything is set up again in each pass, because the one before may have left another tool
    // active and the selection empty.
    fourBoxes();
    controller->editing().setActiveToolIndex(1);
    controller->editing().setSelectedShapeIndex(2);
    controller->editing().setPanelMode(c.startMode);
    frame();
    // The position panel belongs to no tool, so the active one loses its light there; it keeps it
    // under the component list and its own panel.
    EXPECT_EQ(toolbar()->isToolHighlighted(1), c.startMode != 1);
    tapTool(c.tappedTool);
    EXPECT_EQ(controller->editing().activeToolIndex(), c.tappedTool);
    EXPECT_EQ(controller->editing().panelMode(), 0);
    // In the third row the tool goes from 1 to 6, so the selected index goes from 2 to -1; in the
    // first it stays on 1 and 2 is kept.
    EXPECT_EQ(controller->editing().selectedShapeIndex(), c.selectionKept ? 2 : -1);
    EXPECT_TRUE(toolbar()->isToolHighlighted(c.tappedTool));
    EXPECT_EQ(controller->document().shapes().size(), 4u) << "a tool adds nothing by itself";
  }
}

TEST_F(BottomToolbar, RfidOnALabelWithoutDataGetsTheDefaultOnceAndItsPanel) {
  open(104, 75);
  // The default is expected only for a label without data, so that state is checked first.
  ASSERT_TRUE(controller->codes().rfidRawData().isEmpty());
  tapTool(5);
  EXPECT_EQ(controller->codes().rfidRawData(), QStringLiteral("123ABC"));
  ASSERT_EQ(controller->codes().rfidDataLinkers().size(), 1u);
  // Filling in the default counts as an edit of the label, although the user has typed nothing.
  EXPECT_TRUE(controller->document().hasUnsavedChanges());
  ASSERT_NE(hostedAs<RfidPropertiesPanel>(), nullptr);
  // Going to another tool and back makes a second visit, which now finds data and one linker in
  // place.
  tapTool(0);
  tapTool(5);
  EXPECT_EQ(controller->codes().rfidDataLinkers().size(), 1u) << "tapping again adds nothing";
  EXPECT_EQ(controller->codes().rfidRawData(), QStringLiteral("123ABC"));
}

TEST_F(BottomToolbar, EachToolShowsItsPanel) {
  open(104, 75);
  for (int tool = 0; tool < MobileEditorBottomToolbar::kToolCount; ++tool) {
    SCOPED_TRACE(tool);
    tapTool(tool);
    ASSERT_NE(hosted(), nullptr);
    // The key is made of panel mode, tool and selected index, with -1 for no selection: tool 3
    // gives "settings_0_3_-1".
    EXPECT_EQ(toolbar()->panelKey(), QStringLiteral("settings_0_%1_-1").arg(tool));
    ASSERT_NE(toolbar()->hostedAffordance(), nullptr);
    EXPECT_EQ(toolbar()->hostedAffordance()->objectName(), toolbar()->panelKey());
    EXPECT_NE(hosted()->objectName(), QStringLiteral("mobileEditorToolNotImplemented"));
    // Comparing both sides checks presence and absence at once: the barcode panel must appear for
    // tool 2 and for no other.
    EXPECT_EQ(hostedAs<BarcodePropertiesPanel>() != nullptr, tool == 2);
    EXPECT_EQ(hostedAs<QrCodePropertiesPanel>() != nullptr, tool == 3);
    for (int other = 0; other < MobileEditorBottomToolbar::kToolCount; ++other) {
      // Exactly one tool may be lit, so the ones not tapped are checked as well.
      EXPECT_EQ(toolbar()->isToolHighlighted(other), other == tool);
    }
    // The row scrolls the active tool into view.
    QToolButton *active = toolbar()->toolButton(tool);
    // The button's place is taken in window coordinates, where the row's scrolling is included;
    // contains() then demands that the whole button is visible, not just a part.
    const QRect onScreen(active->mapTo(window.get(), QPoint(0, 0)), active->size());
    EXPECT_TRUE(window->rect().contains(onScreen)) << onScreen.x() << "+" << onScreen.width();
    // Read by tool index, so the order has to match the tool row and there must be a name for each
    // tool.
    static const char *const names[] = {"text", "shape", "barcode", "qr_code", "image", "rfid", "table"};
    saveScreen(QStringLiteral("editor_tool_row_") + QString::fromLatin1(names[tool]));
  }
  EXPECT_EQ(toolbar()->toolButton(5)->text(), QStringLiteral("RFID"));
  EXPECT_EQ(toolbar()->toolButton(0)->text(), i18n::tr("text"));
}

TEST_F(BottomToolbar, AChangedKeyStartsAFreshPanelAtItsTopTheSameKeyKeepsIt) {
  open(104, 75);
  fourBoxes();
  controller->editing().setActiveToolIndex(0);
  controller->editing().setSelectedShapeIndex(1);
  frame();
  EXPECT_EQ(hosted()->objectName(), QStringLiteral("text_1"));
  // A QPointer turns null when the panel is deleted, which is how the steps below tell a replaced
  // panel from a kept one.
  QPointer<QWidget> first = hosted();
  QAbstractScrollArea *scroll = toolbar()->hostedAffordance()->child();
  // Moved to the end so that the value 0 expected after the first change can only come from a
  // fresh panel, provided the panel is long enough to scroll.
  scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
  controller->document().refreshShapes();  // the same key: the panel goes on where it was
  frame();
  // The same object is expected, not just the same kind of panel: a refresh must not rebuild it
  // and lose the user's place.
  EXPECT_EQ(hosted(), first);

  // One change to the editing state and the key it must lead to.
  struct Step {
    const char *what;
    std::function<void()> change;
    QString key;
  };
  // The steps build on each other, so their order matters. Each alters one part of the key: 0_0_2,
  // then 1_0_2, 1_6_2 and 3_6_2.
  const Step steps[] = {
      {"selection", [&] { controller->editing().setSelectedShapeIndex(2); },
       QStringLiteral("settings_0_0_2")},
      {"mode", [&] { controller->editing().setPanelMode(1); }, QStringLiteral("settings_1_0_2")},
      {"tool", [&] { controller->editing().setActiveToolIndex(6); }, QStringLiteral("settings_1_6_2")},
      {"component properties", [&] { controller->editing().setPanelMode(3); },
       QStringLiteral("settings_3_6_2")},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.what);
    QPointer<QWidget> before = hosted();
    step.change();
    frame();
    EXPECT_EQ(toolbar()->panelKey(), step.key);
    // The old panel must be deleted by the end of the frame, not merely hidden.
    EXPECT_FALSE(before) << "the old panel went";
    ASSERT_NE(toolbar()->hostedAffordance(), nullptr);
    EXPECT_EQ(toolbar()->hostedAffordance()->child()->verticalScrollBar()->value(), 0);
  }
  EXPECT_NE(hostedAs<MobileComponentPropertiesPanel>(), nullptr);

  // The component list is shown as it is, and keeps no key of the selection.
  controller->editing().setPanelMode(2);
  frame();
  QPointer<QWidget> list = hosted();
  EXPECT_NE(hostedAs<MobileComponentListPanel>(), nullptr);
  // The list is hosted without the scrolling wrapper that the keyed panels get.
  EXPECT_EQ(toolbar()->hostedAffordance(), nullptr);
  controller->editing().setSelectedShapeIndex(0);
  frame();
  // A selection change replaces a keyed panel but must leave this very list in place.
  EXPECT_EQ(hosted(), list);
  // Component properties for a selection that is gone: the list.
  controller->editing().setSelectedShapeIndex(-1);
  controller->editing().setPanelMode(3);
  frame();
  // Mode 3 has nothing to show without a selection; the host falls back to the list and reuses the
  // widget it already has.
  EXPECT_EQ(hosted(), list);
}

// The tool row is moved by a press and drag, as a finger moves it: starting on a tool,
// the drag opens no panel; a plain click still opens the tool's.
TEST_F(BottomToolbar, APressAndDragScrollsTheToolRowWithoutOpeningTheToolUnderIt) {
  open(104, 75);
  auto *row = toolbar()->findChild<QScrollArea *>(QStringLiteral("mobileEditorToolRowScroll"));
  ASSERT_NE(row, nullptr);
  QScrollBar *bar = row->horizontalScrollBar();
  // The drag below is 60 px long. With less room the bar would stop at its end and the exact check
  // on 60 would fail.
  ASSERT_GT(bar->maximum(), 60) << "the tools reach past the screen";
  ASSERT_EQ(bar->value(), 0);
  const int toolBefore = controller->editing().activeToolIndex();
  QToolButton *tool = toolbar()->toolButton(2);
  // The finger's path on the screen: the tool under it moves with the row.
  const QPoint start = tool->mapToGlobal(tool->rect().center());
  // The finger's point is fixed on the screen while the button travels with the row, so it is
  // converted anew for each event. Fixed offsets within the button would add the row's own
  // movement to the finger's.
  const auto at = [&](QWidget *w, int dx) { return w->mapFromGlobal(start + QPoint(dx, 0)); };
  QTest::mousePress(tool, Qt::LeftButton, {}, at(tool, 0));
  // The path grows in small steps, as a finger's does, instead of jumping to its end.
  for (const int dx : {-5, -20, -40, -60}) {
    QTest::mouseMove(tool, at(tool, dx));
  }
  QTest::mouseRelease(tool, Qt::LeftButton, {}, at(tool, -60));
  frame();
  // The row follows one to one: 60 px to the left raise the bar by 60, the first small step
  // included.
  EXPECT_EQ(bar->value(), 60);
  EXPECT_EQ(controller->editing().activeToolIndex(), toolBefore) << "the dragged-over tool opened nothing";
  // The press began on this button, so it must not stay pressed once the drag has taken over.
  EXPECT_FALSE(tool->isDown());
  // Dragged back from the row's own background.
  QTest::mousePress(row->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
  // From 4 to 34 is 30 px to the right, which takes the bar from 60 back to 30.
  QTest::mouseMove(row->viewport(), QPoint(34, 4));
  QTest::mouseRelease(row->viewport(), Qt::LeftButton, {}, QPoint(34, 4));
  EXPECT_EQ(bar->value(), 30);
  // A click without a drag is the tool's.
  tapTool(2);
  EXPECT_EQ(controller->editing().activeToolIndex(), 2);
  EXPECT_EQ(bar->value(), 30);
}

TEST_F(BottomToolbar, MultiSelectLightsNoToolAndAnotherToolEmptiesTheSelectionButStays) {
  open(104, 75);
  fourBoxes();
  controller->editing().setActiveToolIndex(1);
  // Two components are the fewest that bring up the batch panel.
  multiSelect({0, 1});
  for (int tool = 0; tool < MobileEditorBottomToolbar::kToolCount; ++tool) {
    EXPECT_FALSE(toolbar()->isToolHighlighted(tool)) << tool;
  }
  // The key carries neither tool nor indices in this mode, unlike the keys for a single selection.
  EXPECT_EQ(toolbar()->panelKey(), QStringLiteral("multiSelectSettings"));
  ASSERT_NE(batch(), nullptr);
  tapTool(4);
  // The tap empties the selection without leaving the mode, so the host changes to the hint panel
  // instead of the tool's own.
  EXPECT_TRUE(controller->editing().isMultiSelectMode());
  EXPECT_TRUE(controller->editing().multiSelectedIndices().empty());
  EXPECT_EQ(toolbar()->panelKey(), QStringLiteral("multiSelectHintSettings"));
  EXPECT_NE(hostedAs<MobileMultiSelectHintPanel>(), nullptr);
}

TEST_F(BottomToolbar, TheHintFollowsTheCountAndSelectAllGoesOnceAllAreSelected) {
  open(104, 75);
  fourBoxes();
  multiSelect({});
  auto *hint = hostedAs<MobileMultiSelectHintPanel>();
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->hint()->text(), i18n::tr("mobileLabelEditorMultiSelectHintEmpty"));
  EXPECT_EQ(hint->countLine()->text(), QStringLiteral("0 component(s) selected"));
  saveScreen(QStringLiteral("editor_multi_select_hint"));
  multiSelect({2});
  // Read through the pointer taken at a count of 0, so the panel has to update itself in place
  // when the count becomes 1.
  EXPECT_EQ(hint->hint()->text(), i18n::tr("mobileLabelEditorMultiSelectHintOne"));
  EXPECT_EQ(hint->countLine()->text(), QStringLiteral("1 component(s) selected"));
  EXPECT_TRUE(hint->selectAllButton()->isVisible());

  // A label of one component: all selected with one, in the hint panel.
  controller->document().setShapes({shape(MobileShapeType::rect, 20, 20, 10, 10)});
  multiSelect({0});
  // Fetched again, as the panel from before need not have outlived the change of shapes.
  hint = hostedAs<MobileMultiSelectHintPanel>();
  ASSERT_NE(hint, nullptr);
  // One component of one is selected, so there is nothing left to add.
  EXPECT_FALSE(hint->selectAllButton()->isVisible());

  fourBoxes();
  multiSelect({0, 1});
  ASSERT_NE(batch(), nullptr);
  // With two of four selected there is still something to add, so the button exists.
  EXPECT_NE(batch()->actionButton(QStringLiteral("selectAll")), nullptr);
  tap(batch()->actionButton(QStringLiteral("selectAll")));
  EXPECT_EQ(controller->editing().multiSelectedIndices().size(), 4u);
  // batch() is asked anew after the tap. Here the button is missing altogether once all are
  // selected, while the hint panel only hides its own.
  EXPECT_EQ(batch()->actionButton(QStringLiteral("selectAll")), nullptr);
  EXPECT_EQ(batch()->countLine()->text(), QStringLiteral("4 component(s) selected"));

  tap(batch()->actionButton(QStringLiteral("mobileLabelEditorCancelMultiSelect")));
  EXPECT_FALSE(controller->editing().isMultiSelectMode());
  EXPECT_TRUE(controller->editing().multiSelectedIndices().empty());
}

TEST_F(BottomToolbar, CountedAndLayerActionsReportForTwoSeconds) {
  open(104, 75);
  fourBoxes();
  for (const auto &box : writableShapesOf(controller->document())) {
    // All boxes start hidden, so hiding two of them changes nothing and has to be reported that
    // way.
    box->isVisible = false;
  }
  multiSelect({0, 1});
  tap(batch()->actionButton(QStringLiteral("mobileLabelEditorBatchHide")));
  EXPECT_EQ(toast(), QStringLiteral("Hide: No changes needed for the current selection"));
  advance(1900);
  EXPECT_TRUE(ToastManager::instance().isShown());
  // 1900 + 1100 makes 3000 ms: past the 2 s and the fade, yet well before a toast of 5 s would
  // end.
  advance(1100);
  EXPECT_FALSE(ToastManager::instance().isShown()) << "2 s and its fade, not the default 5 s";

  tap(batch()->actionButton(QStringLiteral("mobileLabelEditorBatchShow")));
  // The same two boxes are now really changed, so the message carries their count.
  EXPECT_EQ(toast(), QStringLiteral("Show: Updated 2 component(s)"));
  EXPECT_TRUE(controller->document().shapes()[0]->isVisible);

  multiSelect({2, 3});  // the topmost two already
  // Later shapes lie on top, so indices 2 and 3 of four are in front already.
  tap(batch()->actionButton(QStringLiteral("mobileLabelEditorBringFront")));
  EXPECT_EQ(toast(), QStringLiteral("Bring to front: No changes needed for the current selection"));
  // Sending the same two to the back does change the order, which gives the counted message.
  tap(batch()->actionButton(QStringLiteral("mobileLabelEditorSendBack")));
  EXPECT_EQ(toast(), QStringLiteral("Send to back: Updated 2 component(s)"));

  tap(batch()->actionButton(QStringLiteral("mobileLabelEditorBatchLock")));
  EXPECT_EQ(toast(), QStringLiteral("Lock: Updated 2 component(s)"));
}

TEST_F(BottomToolbar, BatchDeleteAsksAboutTheUnlockedOnesOnly) {
  open(104, 75);
  fourBoxes(/*lockedIndex=*/3);
  multiSelect({3});
  controller->editing().setMultiSelectedIndices({3});
  // Only the locked one, in a panel made for it (the host shows the hint for one).
  MobileMultiSelectAlignPanel lockedOnly(*controller);
  // Called directly, since the hosted panel for a single component has no delete button to tap.
  lockedOnly._confirmBatchDelete();
  // Gives a dialog time to appear, so that finding none means none was asked for, not that it is
  // late.
  advance(400);
  EXPECT_EQ(ShowMobileDialogTips::shownDialog(), nullptr) << "nothing to ask";
  EXPECT_EQ(controller->document().shapes().size(), 4u);

  multiSelect({0, 1, 2, 3});
  tap(batch()->actionButton(QStringLiteral("delete")));
  advance(400);
  auto *dialog = qobject_cast<ShowPrinterDialog *>(ShowMobileDialogTips::shownDialog());
  ASSERT_NE(dialog, nullptr);
  // Four are selected and the one at index 3 is locked, so the question speaks of 3.
  EXPECT_EQ(dialog->content().message, QStringLiteral("Delete 3 unlocked components?"));
  EXPECT_EQ(dialog->content().title, i18n::tr("delete"));
  // Stands in for the user's confirming tap.
  ShowMobileDialogTips::dismissCurrentDialog(MobileDialogResult::confirm);
  frame();
  ASSERT_EQ(controller->document().shapes().size(), 1u);
  // Of four, three are deleted; the count alone would not show that the one left is the locked
  // one.
  EXPECT_TRUE(controller->document().shapes()[0]->locked);
}

TEST_F(BottomToolbar, TheBatchPanelsButtonsAreFingerSizedAndNamedAndDistributeNeedsTwo) {
  open(104, 75);
  fourBoxes();
  // Box 1 between them stays unselected, to show later that a move leaves it alone.
  multiSelect({0, 2});
  ASSERT_NE(batch(), nullptr);
  // Keys of the buttons expected for this selection; "selectAll" is among them because two of the
  // four are not selected.
  const QStringList always = {"mobileLabelEditorBatchDuplicate",
                              "mobileLabelEditorBatchLock",
                              "mobileLabelEditorBatchUnlock",
                              "mobileLabelEditorBatchShow",
                              "mobileLabelEditorBatchHide",
                              "mobileLabelEditorBringFront",
                              "mobileLabelEditorSendBack",
                              "delete",
                              "selectAll",
                              "mobileLabelEditorCancelMultiSelect",
                              "group"};
  for (const QString &key : always) {
    QToolButton *b = batch()->actionButton(key);
    ASSERT_NE(b, nullptr) << key.toStdString();
    EXPECT_GE(b->width(), 44) << key.toStdString();
    EXPECT_GE(b->height(), 44) << key.toStdString();
    // The accessible name must be the translated text of the same key that finds the button.
    EXPECT_EQ(b->accessibleName(), i18n::tr(key));
    EXPECT_TRUE(b->isEnabled());
  }
  // Nothing selected is a group, so there is no button for dissolving one.
  EXPECT_EQ(batch()->actionButton(QStringLiteral("ungroup")), nullptr);
  // Listed by align type, the horizontal three first and then the vertical three; types 1 and 4
  // share one text.
  const char *const tips[] = {"leftAlign", "centerAlign", "rightAlign",
                              "topAlign",  "centerAlign", "bottomAlign"};
  for (int type = 0; type < 6; ++type) {
    EXPECT_EQ(batch()->alignButton(type)->toolTip(), i18n::tr(tips[type]));
  }
  EXPECT_TRUE(batch()->distributeButton(0)->isEnabled());
  EXPECT_EQ(batch()->distributeButton(1)->toolTip(), QStringLiteral("Space -V"));
  // All boxes have the same y, so this one value serves for the moved box and for the one that
  // must stay.
  const double before = writableShapesOf(controller->document())[0]->y;
  tap(batch()->moveButton(QStringLiteral("down")));
  // One tap moves by 1.
  EXPECT_NEAR(controller->document().shapes()[0]->y, before + 1, 1e-9);
  EXPECT_NEAR(controller->document().shapes()[1]->y, before, 1e-9) << "only the selected ones move";

  // With one component the distribute buttons say why they do nothing.
  controller->editing().setMultiSelectedIndices({1});
  auto *alone = new MobileMultiSelectAlignPanel(*controller);
  alone->setAttribute(Qt::WA_DeleteOnClose);
  QToolButton *distribute = alone->distributeButton(0);
  EXPECT_FALSE(distribute->isEnabled());
  EXPECT_EQ(distribute->toolTip(), QStringLiteral("Space -H (requires at least 2 components)"));
  const double x = writableShapesOf(controller->document())[1]->x;
  // Qt ignores click() on a disabled button, so x must stay exactly the same; a plain comparison
  // will do as nothing is recalculated.
  distribute->click();
  EXPECT_EQ(controller->document().shapes()[1]->x, x);
  // It was made without a parent, so nothing else would delete it at the end of the test.
  delete alone;
}

TEST_F(BottomToolbar, ScreenOfTheBatchPanelWithADisabledDistribution) {
  // The test only saves pictures and checks nothing, so it is skipped unless the variable is set.
  if (qEnvironmentVariableIsEmpty("ZANTOR_SCREENS_DIR")) {
    GTEST_SKIP() << "screens only";
  }
  open(104, 75);
  fourBoxes();
  multiSelect({0, 2});
  saveScreen(QStringLiteral("editor_multi_select_batch_panel"));
  // The batch panel on its own for one component, in the host's place.
  controller->editing().setMultiSelectedIndices({1});
  frame();
  QWidget *host = toolbar()->findChild<QWidget *>(QStringLiteral("mobileEditorPanelHost"));
  auto *alone = new MobileMultiSelectAlignPanel(*controller, host);
  alone->setAttribute(Qt::WA_StyledBackground);
  alone->setStyleSheet(QStringLiteral("#multiSelectAlignPanel { background: #1E1E1E; }"));
  // At least as tall as the host, so nothing beneath shows through, and taller when its content
  // needs it.
  alone->setGeometry(0, 0, host->width(), std::max(host->height(), alone->sizeHint().height()));
  // Lines up the bottom edges: a panel 500 tall in a host of 300 goes to -200, which cuts off its
  // top.
  alone->move(0, host->height() - alone->height());  // scrolled to the distribution and the actions
  alone->show();
  // Lifts it above the panel the host already shows.
  alone->raise();
  frame();
  saveScreen(QStringLiteral("editor_multi_select_batch_panel_distribute_disabled"));
  // Deleted by hand so that it does not stay in the host after the picture is taken.
  delete alone;
}

}  // namespace
