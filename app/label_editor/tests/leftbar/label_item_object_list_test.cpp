// The left bar's element list: rows top layer first and kept by uuid, hidden and
// locked rows, single and Control/Shift selection with groups, the layer drag and its
// rule, with real clicks and drags on the offscreen platform.
#include "topbar/chrome_fixture.h"

#include "label_editor/editor/undo_redo_controller.h"
#include "label_editor/elements/element_factory.h"
#include "label_editor/views/leftbar/label_item_object_list.h"
#include "shell/widgets/icon_asset.h"

#include <QMouseEvent>

namespace {

// Each test gets one open tab and the list mounted alone beside a live editor, with no canvas.
// Tests change the editor or send mouse events to rows, then call settle() where they need the
// rows rebuilt, and compare rows, layers and recorded highlights by uuid.
class LabelItemObjectListTest : public ChromeFixture {
 protected:
  LabelItemObjectListTest() {
    tabs()->addTab();
    settle();
    window->resize(300, 500);
    list = mount(new LabelItemObjectList(editor));
    list->setFixedWidth(175);
    // The stretch takes the spare height of the window, so the list keeps just the height of its
    // rows and the tests can measure it in multiples of the row height.
    static_cast<QVBoxLayout *>(window->layout())->addStretch(1);
    settle();
  }

  // Elements that take the focus and show their highlight as the canvas would.
  WidgetSpecificController *element(const QString &uuid) {
    WidgetSpecificController *made = addText(uuid);
    made->updateDescription(QStringLiteral("Text ") + uuid, false);
    // With no canvas to grant the focus, the hook runs the focus change itself, so a click on a
    // row can make its element current. The captured pointer is the object that holds the hook.
    made->requestFocus = [made] { made->onFocusChange(); };
    // Records the uuid instead of drawing, so a test can tell which elements were asked to
    // highlight. Entries pile up until a test clears the list.
    made->highLightWidget = [this, uuid] { highlighted << uuid; };
    made->unHighLightWidget = [this, uuid] { unhighlighted << uuid; };
    return made;
  }
  // Reads the rows from the top of the list down.
  QStringList rowUuids() {
    QStringList out;
    for (int i = 0; i < list->rowCount(); ++i)
      out << list->row(i)->uuid();
    return out;
  }
  // Reads the layers from the bottom up, the reverse of a settled list: layers a, b, c stand as
  // rows c, b, a.
  QStringList layers() {
    QStringList out;
    for (const auto &e : editor.labelItemsDisplay())
      out << e->uuid();
    return out;
  }
  void clickRow(const QString &uuid, Qt::KeyboardModifiers modifiers = {}) {
    LabelItemRow *row = list->rowFor(uuid);
    ASSERT_NE(row, nullptr);
    // The point lies clear of the eye and lock boxes; a click on those would toggle the element
    // instead of choosing the row.
    click(row, Qt::LeftButton, QPoint(40, 10), modifiers);
  }
  void send(QWidget *target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    // Qt wants the button that changed, which for a move is none, apart from the buttons held
    // after the event: left for the press and the moves, none for the release.
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, {});
    QCoreApplication::sendEvent(target, &event);
  }
  // Drags the row from its middle to y in list coordinates.
  void dragRow(const QString &uuid, int listY) {
    LabelItemRow *row = list->rowFor(uuid);
    ASSERT_NE(row, nullptr);
    const QPoint start(60, 10);
    send(row, QEvent::MouseButtonPress, start, Qt::LeftButton);
    // A first step of 12 px, above Qt's default drag start distance of 10, comes before the jump
    // to the end, as a hand would start a drag.
    send(row, QEvent::MouseMove, start + QPoint(0, 12), Qt::LeftButton);
    // Every event goes to the dragged row, so the end point is given in the row's coordinates and
    // may lie far outside its box.
    const QPoint end = row->mapFrom(list, QPoint(60, listY));
    send(row, QEvent::MouseMove, end, Qt::LeftButton);
    // The slot can only be read before the release, which sets it back to -1. A failed expectation
    // does not return, so the release below is still sent and the drag ends.
    EXPECT_GE(list->dropSlot(), 0);
    send(row, QEvent::MouseButtonRelease, end, Qt::NoButton);
    settle();
  }
  // Tests compare this with a count taken just before the action, so entries left by their setup
  // do not matter.
  qsizetype undoCount() { return editor.undoRedoController()->undoList().size(); }

  LabelItemObjectList *list = nullptr;
  QStringList highlighted;
  QStringList unhighlighted;
};

TEST_F(LabelItemObjectListTest, RowsRunFromTheTopLayerAndAreKeptByUuid) {
  element("a");
  element("b");
  element("c");
  settle();
  EXPECT_EQ(rowUuids(), (QStringList{"c", "b", "a"}));
  // Kept to compare after the next insertion: the same pointer proves that the row widget was
  // reused.
  LabelItemRow *rowA = list->rowFor("a");
  EXPECT_EQ(rowA->height(), LabelItemRow::Height);
  // Rows c and b lie above it without a gap, so the third row starts at twice the row height.
  EXPECT_EQ(rowA->y(), 2 * LabelItemRow::Height);
  element("d");
  settle();
  EXPECT_EQ(rowUuids(), (QStringList{"d", "c", "b", "a"}));
  EXPECT_EQ(list->rowFor("a"), rowA) << "an existing row is moved, never made anew";
  EXPECT_EQ(list->height(), 4 * LabelItemRow::Height);
  // Takes out a row from the middle, so the rows around it must close up and the uuid must stop
  // resolving.
  editor.removeAWidget(editor.widgetManager()->element("c"));
  settle();
  EXPECT_EQ(rowUuids(), (QStringList{"d", "b", "a"}));
  EXPECT_EQ(list->rowFor("c"), nullptr);
}

TEST_F(LabelItemObjectListTest, AHiddenRowIgnoresClicksButItsEyeStillWorks) {
  WidgetSpecificController *a = element("a");
  element("b");
  // Starts with no current element, so that the null found after the click shows the row chose
  // nothing.
  editor.clearSelection();
  a->updateIsVisible(false);
  settle();
  clickRow("a");
  EXPECT_EQ(editor.currentWidgetController(), nullptr);
  // Counted after the element was hidden, so that only the two clicks on the eye and the lock add
  // to it, one entry each.
  const qsizetype before = undoCount();
  LabelItemRow *row = list->rowFor("a");
  click(row, Qt::LeftButton, row->eyeRect().center());
  EXPECT_TRUE(a->isVisible());
  EXPECT_EQ(undoCount(), before + 1);
  click(row, Qt::LeftButton, row->lockRect().center());
  EXPECT_TRUE(a->isLocked());
  EXPECT_EQ(undoCount(), before + 2);
  // Puts a back to hidden while it is still locked and makes b current, so one picture shows all
  // three states.
  a->updateIsVisible(false);
  editor.setCurrentWidgetController(editor.widgetManager()->element("b"));
  settle();
  saveScreen(QStringLiteral("element_list_selected_hidden_locked"), list);
}

TEST_F(LabelItemObjectListTest, ShiftClickAddsASecondRowAndASecondShiftClickTakesOnlyItOut) {
  element("a");
  element("b");
  element("c");
  clickRow("a");
  EXPECT_EQ(editor.currentWidgetController(), editor.widgetManager()->element("a"));
  EXPECT_TRUE(list->rowFor("a")->highlighted());
  clickRow("b", Qt::ShiftModifier);
  // The uuids stand in the order they were chosen, with the element that was current before the
  // Shift click first.
  EXPECT_EQ(editor.collidingWidgets(), (QStringList{"a", "b"}));
  EXPECT_TRUE(list->rowFor("a")->highlighted());
  EXPECT_TRUE(list->rowFor("b")->highlighted());
  EXPECT_FALSE(list->rowFor("c")->highlighted());
  clickRow("b", Qt::ShiftModifier);
  // Back at one element the list still names it; it is not emptied as a plain click empties it.
  EXPECT_EQ(editor.collidingWidgets(), QStringList{"a"});
  EXPECT_TRUE(unhighlighted.contains("b"));
  EXPECT_FALSE(list->rowFor("b")->highlighted());
  // The element taken out is no longer current, so the next toggle leaves it out.
  EXPECT_EQ(editor.currentWidgetController(), editor.widgetManager()->element("a"));
  // Control toggles as Shift does; a plain click goes back to one element.
  clickRow("c", Qt::ControlModifier);
  EXPECT_EQ(editor.collidingWidgets(), (QStringList{"a", "c"}));
  clickRow("b");
  // A single choice lives in the current element alone, so a plain click leaves the multiple
  // selection empty.
  EXPECT_TRUE(editor.collidingWidgets().isEmpty());
  EXPECT_EQ(editor.currentWidgetController(), editor.widgetManager()->element("b"));
}

TEST_F(LabelItemObjectListTest, AGroupedRowSelectsItsWholeGroup) {
  const QStringList group{"a", "b", "c"};
  for (const QString &uuid : group) {
    WidgetSpecificController *made = element(uuid);
    made->setIsGrouped(true);
    // Every member carries the full list, its own uuid included, so the group can be found from
    // whichever row is clicked.
    made->setGroupWith(group);
  }
  element("free");
  // Forgets what was recorded while the elements were made, so the checks see only what the click
  // highlights.
  highlighted.clear();
  clickRow("b");
  EXPECT_EQ(editor.currentWidgetController(), editor.widgetManager()->element("b"));
  for (const QString &uuid : group)
    EXPECT_TRUE(highlighted.contains(uuid)) << uuid.toStdString();
  EXPECT_FALSE(highlighted.contains("free"));
  // Toggling a member in and out takes the group along.
  clickRow("free");
  clickRow("a", Qt::ShiftModifier);
  // One click on a brings in all three members after the element chosen first, in the order of the
  // group's list.
  EXPECT_EQ(editor.collidingWidgets(), (QStringList{"free", "a", "b", "c"}));
  // Leaves through another member than the one that brought the group in; all three go and only
  // the free element stays.
  clickRow("c", Qt::ShiftModifier);
  EXPECT_EQ(editor.collidingWidgets(), QStringList{"free"});
}

TEST_F(LabelItemObjectListTest, AClickFindsItsElementByUuidAfterTheLayersChanged) {
  element("a");
  element("b");
  element("c");
  editor.clearSelection();
  // The order changes behind the list's back: the rows still stand where they were.
  editor.widgetManager()->labelItemsDisplay.move(2, 0);
  // The rows still read c, b, a while the layers are now c, a, b. A lookup by position would take
  // the middle row for the middle layer and choose a.
  clickRow("b");
  EXPECT_EQ(editor.currentWidgetController(), editor.widgetManager()->element("b"));
  // A row whose element has gone does nothing.
  list->onClick(QStringLiteral("gone"), false);
  // An unknown uuid must not clear the choice either, so b is still current.
  EXPECT_EQ(editor.currentWidgetController(), editor.widgetManager()->element("b"));
}

TEST_F(LabelItemObjectListTest, DraggingTheTopRowBelowTheLastMakesItTheBottomLayerAndTheTabUnsaved) {
  element("a");
  element("b");
  element("c");
  // Adding the elements counts as a change, so the mark is reset and checked before the drag; only
  // then can the drag be what sets it.
  tabs()->setActiveTabUnsaved(false);
  settle();
  ASSERT_FALSE(tabs()->activeTab()->hasUnsavedChanges);
  const qsizetype before = undoCount();
  // Lets go 15 px below the last row, outside the list, which still counts as the slot after that
  // row.
  dragRow("c", list->height() + 15);
  // The layer moves from index 2 to index 0, so a, b, c becomes c, a, b, which the rows show from
  // the top as b, a, c.
  EXPECT_EQ(layers(), (QStringList{"c", "a", "b"}));
  EXPECT_EQ(rowUuids(), (QStringList{"b", "a", "c"}));
  EXPECT_EQ(list->rowFor("c")->y(), 2 * LabelItemRow::Height);
  EXPECT_EQ(undoCount(), before) << "no undo entry";
  EXPECT_TRUE(tabs()->activeTab()->hasUnsavedChanges);
  EXPECT_EQ(list->dropSlot(), -1);
}

// Both numbers count layers from the bottom, and the slot is counted before the layer is taken
// out. Moving up therefore lands one index lower than the slot, while moving down lands on it.
TEST_F(LabelItemObjectListTest, TheLayerRuleInsertsBeforeTheDropSlot) {
  struct Case {
    int from, to;
    QStringList layers;
    bool dirty;
  };
  // For 0 to 2, taking out a leaves b, c, d and slot 2 becomes index 1, giving b, a, c, d. For 2
  // to 1, c goes in at index 1 as it stands, giving a, c, b, d.
  const Case cases[] = {
      {0, 4, {"b", "c", "d", "a"}, true},  // bottom to the top
      {3, 0, {"d", "a", "b", "c"}, true},  // top to the bottom
      {0, 2, {"b", "a", "c", "d"}, true},  {2, 1, {"a", "c", "b", "d"}, true},
      {1, 1, {"a", "b", "c", "d"}, false},  // onto itself
      {1, 2, {"a", "b", "c", "d"}, false},  // just below itself
      {4, 0, {"a", "b", "c", "d"}, false},  // no such layer
  };
  for (const char *uuid : {"a", "b", "c", "d"})
    element(QString::fromLatin1(uuid));
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    // Back to a, b, c, d.
    auto &display = editor.widgetManager()->labelItemsDisplay;
    // The elements were added in alphabetical order, so sorting by uuid restores the starting
    // layers whatever the last case did.
    std::sort(display.begin(), display.end(),
              [](const auto &x, const auto &y) { return x->uuid() < y->uuid(); });
    // The sort changed the layers directly, so the listeners are told by hand. The unsaved mark is
    // cleared only afterwards, to leave the reorder as its one possible cause.
    editor.widgetManager()->notifyListeners();
    tabs()->setActiveTabUnsaved(false);
    list->reorder(c.from, c.to);
    EXPECT_EQ(layers(), c.layers);
    EXPECT_EQ(tabs()->activeTab()->hasUnsavedChanges, c.dirty);
  }
}

// Every kind's row shows its icon: the asset exists, and the icon's box holds pixels
// that stand out from the row's background left of it.
TEST_F(LabelItemObjectListTest, EveryKindsRowShowsItsIcon) {
  QStringList made;
  for (LabelWidgetType kind : LabelWidgetType::values()) {
    const QString uuid = QStringLiteral("kind%1").arg(kind.index());
    // A kind may have no element to make; it is skipped, and the list of made uuids holds only
    // those that do have a row.
    std::shared_ptr<WidgetSpecificController> element = ElementFactory::create(kind, &editor, uuid);
    if (!element)
      continue;
    element->updateDescription(kind.widgetType(), false);
    editor.addLabelItem(element);
    made << uuid;
  }
  settle(100);
  // Since missing kinds are skipped without a word, this one is asserted by name, or its absence
  // would pass unnoticed.
  ASSERT_TRUE(made.contains(QStringLiteral("kind%1").arg(LabelWidgetType(LabelWidgetType::sheet).index())))
      << "the table has a class";
  // Rows are pictured unselected, so a highlight does not mix into the comparison with the
  // background.
  editor.clearSelection();
  settle();
  const qreal side = LabelItemRow::IconWidth * LabelItemRow::IconScale;
  // The top is rounded down and the size up, so the box still covers an icon whose scaled edges
  // fall between pixels.
  const QRect iconBox(LabelItemRow::Indent, qFloor((LabelItemRow::Height - side) / 2), qCeil(side),
                      qCeil(side));
  for (const QString &uuid : made) {
    WidgetSpecificController *element = editor.widgetManager()->element(uuid);
    ASSERT_NE(element, nullptr);
    SCOPED_TRACE(element->description().toStdString() + " " + element->icon().toStdString());
    EXPECT_FALSE(ui_widgets::resolveAsset(element->icon()).isEmpty()) << "no such icon";
    LabelItemRow *row = list->rowFor(uuid);
    ASSERT_NE(row, nullptr);
    const QImage picture = row->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The box is in logical pixels but the picture is in device pixels: at a ratio of 2, column 4
    // is read at 8.
    const qreal ratio = picture.devicePixelRatio();
    const int background = qGray(picture.pixel(qRound(4 * ratio), qRound(LabelItemRow::Height / 2 * ratio)));
    // Counts the logical pixels in the box whose grey differs from the background by more than 24
    // of 255, lighter or darker, so faint smoothing does not count.
    int lit = 0;
    for (int y = iconBox.top(); y <= iconBox.bottom(); ++y)
      for (int x = iconBox.left(); x <= iconBox.right(); ++x)
        if (std::abs(qGray(picture.pixel(qRound(x * ratio), qRound(y * ratio))) - background) > 24)
          ++lit;
    EXPECT_GE(lit, 6) << "the icon's box is empty";
  }
  saveScreen(QStringLiteral("element_list_every_kind"), list);
}

}  // namespace
