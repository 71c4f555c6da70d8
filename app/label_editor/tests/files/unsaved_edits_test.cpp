// Every way of changing an opened document leaves its tab unsaved, so that closing the
// window asks and the auto-save writes the change: the keyboard's nudges and lock, the
// left bar's toggles and reorder, the sidebar's typed content, the chips' links.
#include "file_flows_fixture.h"

#include "label_editor/editor/tab_manager.h"
#include "label_editor/elements/non_code/line_widget.h"
#include "label_editor/models/data_link/const_data_link_information.h"
#include "label_editor/utils/alignment_editor.h"
#include "label_editor/utils/key_events.h"
#include "label_editor/views/elements/line_widget_panel_view.h"
#include "label_editor/views/leftbar/label_item_object_list.h"
#include "label_editor/views/sidebar/side_bar_data_area.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <cmath>
#include <functional>

namespace {

// KeyEvents keeps its held keys and its text probe in static state shared by all tests, so both
// are reset before and after each one.
class UnsavedEdits : public FileFlowsFixture {
 protected:
  UnsavedEdits() {
    KeyEvents::clearHeldKeys();
    // Answering false tells the key handler that no text field is taking the keys, so shortcuts go
    // to the canvas whatever has the focus.
    KeyEvents::setTextInputProbe([] { return false; });
  }
  ~UnsavedEdits() override {
    KeyEvents::setTextInputProbe({});
    KeyEvents::clearHeldKeys();
  }

  // A text entry holding one constant "ABC", made in a scratch editor.
  Json constantTextEntry(const QString &uuid, double x, double y) {
    // The scratch editor ends with this method. Only the JSON copy leaves it, so the editor under
    // test sees nothing of the element but what the file holds.
    LabelEditorController scratch;
    auto element = std::make_shared<TextWidgetController>(&scratch, uuid);
    scratch.addLabelItem(element, element->returnCopyValues());
    // Removes whatever links a new text element brings, one at a time from the front, so that
    // "ABC" is its only content and the first link is the constant.
    while (!element->dataLinkers().empty())
      element->removeLinkFromList(element->dataLinkers().front().get());
    auto constant = std::make_shared<ConstDataLinkInformation>(QStringLiteral("ABC"));
    // The owner and the linker are set before the constant joins the list, so the element does not
    // get a half-connected link.
    constant->setOwnerElement(element.get());
    constant->setDataLinker(scratch.dataLinker());
    element->appendDataLinker(constant);
    element->setXPos(x);
    element->setYPos(y);
    return element->returnCopyValues();
  }

  // Presses the keys together (the last one the action key) through the editor's
  // shortcut handler, then lets them go.
  void pressTogether(std::initializer_list<Qt::Key> keys) {
    QKeyEvent *last = nullptr;
    // Each event sits in its own heap block, so `last` stays valid when the vector grows.
    std::vector<std::unique_ptr<QKeyEvent>> presses;
    for (Qt::Key key : keys) {
      presses.push_back(std::make_unique<QKeyEvent>(QEvent::KeyPress, key, Qt::NoModifier));
      // The events carry Qt::NoModifier, so the handler can learn of a held Shift or Control only
      // from the tracked keys. They must therefore be tracked before the handler runs.
      KeyEvents::trackKeyEvent(*presses.back());
      last = presses.back().get();
    }
    EXPECT_TRUE(KeyEvents().handleGlobalKeyEvent(*last, editor));
    // Without the releases, a Shift or Control would still count as held in the next press.
    for (Qt::Key key : keys)
      KeyEvents::trackKeyEvent(QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
  }

  // A line entry 100 x 0 canvas units at the point, made in a scratch editor.
  Json lineEntry(const QString &uuid, double x, double y) {
    LabelEditorController scratch;
    auto line = std::make_shared<LineWidgetController>(&scratch, uuid);
    scratch.addLabelItem(line, line->returnCopyValues());
    line->setXPos(x);
    line->setYPos(y);
    line->setWidthValue(100);
    // A height of 0 makes the line horizontal, so its length is simply its width of 100.
    line->setHeightValue(0);
    return line->returnCopyValues();
  }

  // Looks the element up at each call. Each case opens the document again, so a pointer kept from
  // an earlier case would not belong to the current one.
  WidgetSpecificController *element(const QString &uuid) { return editor.widgetManager()->element(uuid); }
};

TEST_F(UnsavedEdits, EveryChangeLeavesTheTabUnsavedAndReachesTheFile) {
  using Element = WidgetSpecificController;
  // `change` acts on the editor under test, `kept` on a second editor that has only read the saved
  // file. A change that stays in memory therefore fails the second check.
  struct Case {
    const char *name;
    std::function<void()> change;
    // What the reopened file must show.
    std::function<bool(LabelEditorController &)> kept;
  };
  // Gives an empty string when there is no element, no link, or a first link that is not a
  // constant, so a lost text fails the comparison instead of crashing.
  const auto constantOf = [](Element *e) {
    const auto *c = e && !e->dataLinkers().empty()
                        ? qobject_cast<const ConstDataLinkInformation *>(e->dataLinkers().front().get())
                        : nullptr;
    return c ? c->constData() : QString();
  };
  const auto at = [](LabelEditorController &e, const char *uuid) {
    return e.widgetManager()->element(QString::fromLatin1(uuid));
  };
  // The elements start as t1 at (4000, 4100), t2 at (4200, 4300) and l1 at (4000, 4500), with t1
  // selected. The expected values below count from there: one step to the right gives x = 4001.
  const Case cases[] = {
      {"an arrow key nudge", [this] { pressTogether({Qt::Key_Right}); },
       [at](LabelEditorController &e) { return at(e, "t1")->xPos() == 4001.0; }},
      {"a Shift+arrow nudge",
       [this] {
         // Shift makes the step 5 units instead of 1: 4100 becomes 4105.
         pressTogether({Qt::Key_Shift, Qt::Key_Down});
       },
       [at](LabelEditorController &e) { return at(e, "t1")->yPos() == 4105.0; }},
      {"Control+L locks",
       [this] {
         pressTogether({Qt::Key_Control, Qt::Key_L});
       },
       [at](LabelEditorController &e) { return at(e, "t1")->isLocked(); }},
      {"the left bar's eye hides",
       [this] {
         LabelItemObjectList list(editor);
         // The list is not shown, so it gets a size by hand; the rows need one for the eye and the
         // lock to have a place to click.
         list.resize(240, 400);
         LabelItemRow *row = list.rowFor(QStringLiteral("t1"));
         // A failed ASSERT leaves only this lambda, not the test. The checks after change() still
         // run and then report a tab without unsaved changes.
         ASSERT_NE(row, nullptr);
         QTest::mouseClick(row, Qt::LeftButton, {}, row->eyeRect().center());
       },
       [at](LabelEditorController &e) { return !at(e, "t1")->isVisible(); }},
      {"the left bar's lock",
       [this] {
         LabelItemObjectList list(editor);
         list.resize(240, 400);
         LabelItemRow *row = list.rowFor(QStringLiteral("t1"));
         ASSERT_NE(row, nullptr);
         QTest::mouseClick(row, Qt::LeftButton, {}, row->lockRect().center());
       },
       [at](LabelEditorController &e) { return at(e, "t1")->isLocked(); }},
      {"the left bar's reorder",
       [this] {
         LabelItemObjectList list(editor);
         // The target 2 is a gap counted before t1 is taken out. From t1, t2, l1 the order becomes
         // t2, t1, l1, so t1 ends at index 1.
         list.reorder(0, 2);
       },
       [](LabelEditorController &e) {
         // value(1) gives a null pointer for a shorter list, which the first half of the condition
         // catches.
         return e.widgetManager()->labelItemsDisplay.value(1) &&
                e.widgetManager()->labelItemsDisplay.value(1)->uuid() == QLatin1String("t1");
       }},
      {"text typed in the sidebar",
       [this] {
         SideBarDataArea area(*element(QStringLiteral("t1")), false);
         area.resize(280, 300);
         area.show();
         // The area offers either a one-line or a multi-line field; the case types into whichever
         // is there.
         if (QLineEdit *line = area.contentLine()) {
           line->setFocus();
           // Moves the cursor to the end and drops a selection, so that "D" is appended to "ABC"
           // and does not replace it.
           line->end(false);
           QTest::keyClicks(line, "D");
         } else {
           ASSERT_NE(area.contentText(), nullptr);
           area.contentText()->moveCursor(QTextCursor::End);
           QTest::keyClicks(area.contentText(), "D");
         }
       },
       [constantOf, at](LabelEditorController &e) { return constantOf(at(e, "t1")) == "ABCD"; }},
      {"a link switched off",
       [this] { element(QStringLiteral("t1"))->dataLinkers().front()->changeIsLinked(false); },
       [at](LabelEditorController &e) { return !at(e, "t1")->dataLinkers().front()->isLinked(); }},
      {"a link removed", [this] { element(QStringLiteral("t1"))->dataLinkers().front()->removeLinker(); },
       [at](LabelEditorController &e) { return at(e, "t1")->dataLinkers().empty(); }},
      {"a line's length typed in its panel",
       [this] {
         line_widget::SideBarPositionWidget panel(
             static_cast<LineWidgetController *>(element(QStringLiteral("l1"))), &editor);
         // The panel takes millimetres while the element keeps canvas units, so 20 must come back
         // as 20 * perMm. The small tolerance allows for rounding on the way through the file.
         panel.commitBox(line_widget::SideBarPositionWidget::lengthBox, QStringLiteral("20"));
       },
       [at](LabelEditorController &e) {
         return std::abs(static_cast<LineWidgetController *>(at(e, "l1"))->length() -
                         20 * canvas_units::perMm) < 1e-6;
       }},
      {"aligned to the label's left", [this] { editor.alignmentEditor()->widgetAlignmentLeft(); },
       [at](LabelEditorController &e) {
         return std::abs(at(e, "t1")->xPos() - e.settingsManager()->getLabelPosition().x()) < 1e-6;
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // All cases use the same path. The file is written anew each time, and the previous tab is
    // closed by then, so no case inherits the last one's edit.
    const QString file = path(QStringLiteral("edits.znte"));
    writeDocument(file, document({{"labelWidth", 70.0}, {"labelHeight", 30.0}, {"tphDpi", 0}},
                                 {constantTextEntry(QStringLiteral("t1"), 4000, 4100),
                                  constantTextEntry(QStringLiteral("t2"), 4200, 4300),
                                  lineEntry(QStringLiteral("l1"), 4000, 4500)}));
    run(files()->openFileDirectly(file));
    ASSERT_NE(element(QStringLiteral("t1")), nullptr);
    editor.setCurrentWidgetController(element(QStringLiteral("t1")));
    ASSERT_NE(tabs()->activeTab(), nullptr);
    // Opening and selecting must not count as edits; otherwise the checks after change() would
    // pass without any change.
    ASSERT_FALSE(tabs()->activeTab()->hasUnsavedChanges);
    ASSERT_FALSE(tabs()->hasAnyUnsavedChanges());

    c.change();
    EXPECT_TRUE(tabs()->activeTab()->hasUnsavedChanges);
    EXPECT_EQ(editor.fileSaveState(), "Changes Not Saved");
    // Closing the window asks about the document.
    EXPECT_TRUE(tabs()->hasAnyUnsavedChanges());

    // The auto-save writes the change; the file opened anew shows it.
    testing_support::stepClock(clock, 5000);
    // 5000 ms of manual time is enough for the auto-save to run; no explicit save is called here.
    EXPECT_EQ(editor.fileSaveState(), "Changes Saved");
    EXPECT_FALSE(tabs()->activeTab()->hasUnsavedChanges);
    LabelEditorController reopened;
    reopened.setPrinterProfile(&profile);
    // No design area lays out this second editor, so it takes the sizes of the first. Positions
    // that depend on the label's place can then be compared.
    reopened.settingsManager()->laidOutDesignAreaSize = editor.settingsManager()->laidOutDesignAreaSize;
    reopened.settingsManager()->laidOutLabelPosition = editor.settingsManager()->laidOutLabelPosition;
    ASSERT_TRUE(run(reopened.computerFiles()->retrieveStateFromFile(file)));
    ASSERT_NE(reopened.widgetManager()->element(QStringLiteral("t1")), nullptr);
    EXPECT_TRUE(c.kept(reopened));

    // The next case opens the file afresh in a tab of its own.
    ASSERT_TRUE(run(tabs()->closeTab(tabs()->activeIndex())));
  }
}

TEST_F(UnsavedEdits, AfterATabSwitchTheSaveStateIsTheDocumentsOwn) {
  const Json labelSetting = {{"labelWidth", 70.0}, {"labelHeight", 30.0}, {"tphDpi", 0}};
  const QString a = path(QStringLiteral("a.znte"));
  const QString b = path(QStringLiteral("b.znte"));
  writeDocument(a, document(labelSetting, {constantTextEntry(QStringLiteral("t1"), 4000, 4100)}));
  writeDocument(b, document(labelSetting, {constantTextEntry(QStringLiteral("t2"), 4000, 4100)}));
  run(files()->openFileDirectly(a));
  // The second file opens in a tab of its own and becomes the active one, so the switch to tab 0
  // really changes the document.
  run(files()->openFileDirectly(b));
  ASSERT_EQ(tabs()->tabs().size(), 2);
  run(tabs()->switchTab(0));
  EXPECT_EQ(editor.fileSaveState(), "Changes Saved");

  editor.setCurrentWidgetController(element(QStringLiteral("t1")));
  pressTogether({Qt::Key_Left});
  EXPECT_EQ(editor.fileSaveState(), "Changes Not Saved");
  run(tabs()->switchTab(1));
  EXPECT_EQ(editor.fileSaveState(), "Changes Saved");
  run(tabs()->switchTab(0));
  // The edit in the first tab is still unsaved after the round trip: the switch neither saved it
  // nor took over the state of the second tab.
  EXPECT_EQ(editor.fileSaveState(), "Changes Not Saved");
  // A new document was never saved: no state (the left bar shows "Unsaved*").
  tabs()->addTab();
  run(tabs()->switchTab(2));
  // Leaving the new tab and coming back makes the state come from the switch, with no "Changes
  // Saved" left over from the second document.
  run(tabs()->switchTab(1));
  run(tabs()->switchTab(2));
  EXPECT_EQ(editor.fileSaveState(), "");
}

}  // namespace
