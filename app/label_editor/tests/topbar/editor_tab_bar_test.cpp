#include "topbar/tabs_fixture.h"

#include "label_editor/views/topbar/editor_tab_bar.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

namespace {

using editor_tab_bar::DraggableTabItem;

class EditorTabBarTest : public TabsFixture {
 protected:
  EditorTabBarTest() {
    bar = std::make_unique<EditorTabBar>(&editor);
    bar->resize(700, 36);
    bar->show();
    QCoreApplication::processEvents();
  }
  ~EditorTabBarTest() override {
    if (QMenu *menu = bar->contextMenu())
      menu->close();
    bar.reset();
    QCoreApplication::processEvents();
  }

  void settle(qint64 ms = 400) {
    testing_support::stepClock(clock, ms);
    QCoreApplication::processEvents();
  }
  DraggableTabItem *item(int index) { return bar->tabItems().value(index); }
  QAction *menuEntry(const QString &value) {
    if (QMenu *menu = bar->contextMenu())
      for (QAction *action : menu->actions())
        if (action->data().toString() == value)
          return action;
    return nullptr;
  }
  void rightClick(DraggableTabItem *tab) {
    QTest::mouseClick(tab, Qt::RightButton, {}, tab->rect().center());
    QCoreApplication::processEvents();
  }
  void choose(const QString &value) {
    QAction *action = menuEntry(value);
    ASSERT_NE(action, nullptr) << value.toStdString();
    QMenu *menu = bar->contextMenu();
    const QPoint at = menu->actionGeometry(action).center();
    QTest::mouseMove(menu, at);
    QTest::mouseClick(menu, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
  }

  std::unique_ptr<EditorTabBar> bar;
};

TEST_F(EditorTabBarTest, ATabFollowsTheTabManagerAndAClickSwitches) {
  untitledWith(1, "a");
  untitledWith(2, "b");
  settle();
  ASSERT_EQ(bar->tabItems().size(), 2);
  EXPECT_TRUE(item(1)->isActive());
  QTest::mouseClick(item(0), Qt::LeftButton, {}, QPoint(20, 18));
  settle();
  EXPECT_EQ(tabs()->activeIndex(), 0);
  EXPECT_EQ(elementCount(), 1);
  EXPECT_TRUE(item(0)->isActive());
  // Width stays within 80..200 px for any title.
  for (DraggableTabItem *tab : bar->tabItems()) {
    EXPECT_GE(tab->width(), DraggableTabItem::minWidth);
    EXPECT_LE(tab->width(), DraggableTabItem::maxWidth);
  }
}

TEST_F(EditorTabBarTest, WithOneTabCloseOtherTabsIsGreyed) {
  tabs()->addTab();
  settle();
  rightClick(item(0));
  ASSERT_NE(bar->contextMenu(), nullptr);
  QStringList texts;
  for (QAction *action : bar->contextMenu()->actions())
    if (!action->isSeparator())
      texts << action->text();
  EXPECT_EQ(texts, (QStringList{"Close", "Close Other Tabs", "Close All Tabs", "Save"}));
  EXPECT_FALSE(menuEntry("closeOthers")->isEnabled());
  choose("closeOthers");
  settle();
  EXPECT_EQ(tabs()->tabs().size(), 1);
  if (QMenu *menu = bar->contextMenu())
    menu->close();

  tabs()->addTab();
  settle();
  rightClick(item(1));
  EXPECT_TRUE(menuEntry("closeOthers")->isEnabled());
  choose("closeOthers");
  settle();
  ASSERT_EQ(tabs()->tabs().size(), 1);
  EXPECT_EQ(tabs()->tabs()[0].title, "Untitled 2");
}

TEST_F(EditorTabBarTest, TheUnsavedDotIsShownOnlyForADirtyTabWithAFile) {
  const QString file = documentWith("doc.znte", {"a"});
  run(files()->openFileDirectly(file));
  editor.markDocumentDirty();
  tabs()->addTab();
  tabs()->markUnsaved();
  settle();
  EXPECT_TRUE(item(0)->showsUnsavedDot());
  EXPECT_FALSE(item(1)->showsUnsavedDot());  // untitled, dirty: the file icon
  EXPECT_TRUE(item(1)->tab().hasUnsavedChanges);
  EXPECT_EQ(item(0)->tab().title, "doc.znte");
}

TEST_F(EditorTabBarTest, TheCloseCrossShowsWhileHoveredOrActive) {
  tabs()->addTab();
  tabs()->addTab();
  settle();
  DraggableTabItem *inactive = item(0);
  EXPECT_TRUE(item(1)->showsCloseButton());
  EXPECT_FALSE(inactive->showsCloseButton());
  QTest::mouseMove(inactive, inactive->rect().center());
  QCoreApplication::processEvents();
  EXPECT_TRUE(inactive->isHovered());
  EXPECT_TRUE(inactive->showsCloseButton());
  QTest::mouseMove(bar->addButton(), bar->addButton()->rect().center());
  QCoreApplication::processEvents();
  EXPECT_FALSE(inactive->isHovered());
  EXPECT_FALSE(inactive->showsCloseButton());
  // A click on the cross closes that tab.
  QTest::mouseMove(inactive, inactive->closeButtonRect().center());
  QTest::mouseClick(inactive, Qt::LeftButton, {}, inactive->closeButtonRect().center());
  settle();
  EXPECT_EQ(titles(), QStringList{"Untitled 2"});
}

TEST_F(EditorTabBarTest, AMiddleClickClosesAndAClosingTabIgnoresClicks) {
  for (int i = 0; i < 3; ++i)
    tabs()->addTab();
  settle();
  QTest::mouseClick(item(0), Qt::MiddleButton, {}, QPoint(20, 18));
  QCoreApplication::processEvents();
  ASSERT_TRUE(tabs()->tabs()[0].isClosing);
  EXPECT_GT(item(0)->slideOffset(), -0.01);
  QTest::mouseClick(item(0), Qt::LeftButton, {}, QPoint(20, 18));
  settle();
  EXPECT_EQ(titles(), (QStringList{"Untitled 2", "Untitled 3"}));
  EXPECT_EQ(tabs()->activeIndex(), 1);
}

TEST_F(EditorTabBarTest, ArrowsAppearOnOverflowAndOnlyTheLeftOneAtTheEnd) {
  tabs()->addTab();
  settle();
  EXPECT_FALSE(bar->leftArrow()->isVisible());
  EXPECT_FALSE(bar->rightArrow()->isVisible());
  for (int i = 0; i < 7; ++i)
    tabs()->addTab();
  settle();
  EXPECT_FALSE(bar->canScrollLeft());
  ASSERT_TRUE(bar->canScrollRight());
  EXPECT_TRUE(bar->rightArrow()->isVisible());
  // Each arrow click moves the strip 150 px over 200 ms.
  const int start = bar->scrollOffset();
  QTest::mouseClick(bar->rightArrow(), Qt::LeftButton);
  settle(100);
  EXPECT_GT(bar->scrollOffset(), start);
  settle(200);
  EXPECT_EQ(bar->scrollOffset(), std::min(start + EditorTabBar::scrollStep, bar->maxScrollOffset()));
  for (int i = 0; i < 10 && bar->canScrollRight(); ++i) {
    QTest::mouseClick(bar->rightArrow(), Qt::LeftButton);
    settle();
  }
  EXPECT_EQ(bar->scrollOffset(), bar->maxScrollOffset());
  EXPECT_TRUE(bar->leftArrow()->isVisible());
  EXPECT_FALSE(bar->rightArrow()->isVisible());
  // Within 1 px of the end counts as the end.
  bar->scrollLeft();
  settle();
  EXPECT_TRUE(bar->canScrollRight());
  bar->scrollRight();
  settle();
  const int end = bar->maxScrollOffset();
  bar->scrollLeft();
  settle();
  bar->scrollRight();
  settle();
  EXPECT_EQ(bar->scrollOffset(), end);
  EXPECT_FALSE(bar->canScrollRight());
}

TEST_F(EditorTabBarTest, SaveOnAnInactiveTabSwitchesToItFirstThenSavesIt) {
  const QString file = documentWith("doc.znte", {"a"});
  run(files()->openFileDirectly(file));
  addText("b", 4500, 4500);
  editor.markDocumentDirty();
  tabs()->addTab();
  settle();
  rightClick(item(0));
  choose("save");
  settle(1000);
  EXPECT_EQ(tabs()->activeIndex(), 0);
  EXPECT_EQ(files()->currentFilePath, file);
  EXPECT_EQ(readDocument(file)["widgetobjects"].size(), 2u);
  EXPECT_FALSE(tabs()->activeTab()->hasUnsavedChanges);
  EXPECT_EQ(tabs()->tabs().size(), 2);
}

TEST_F(EditorTabBarTest, DraggingTheThirdTabOntoTheFirstPutsItFirst) {
  for (int i = 0; i < 3; ++i)
    tabs()->addTab();
  run(tabs()->switchTab(1));
  settle();
  const QString active = tabs()->activeTabId();
  const QString dragged = tabs()->tabs()[2].id;
  DraggableTabItem *third = item(2);
  DraggableTabItem *first = item(0);
  // While the drag runs the first tab is the drop target and a chip follows the pointer.
  const QPoint start = third->rect().center();
  QTest::mousePress(third, Qt::LeftButton, {}, start);
  const QPoint over = third->mapFromGlobal(first->mapToGlobal(first->rect().center()));
  QMouseEvent move(QEvent::MouseMove, over, third->mapToGlobal(over), Qt::NoButton, Qt::LeftButton, {});
  QCoreApplication::sendEvent(third, &move);
  EXPECT_TRUE(first->isDropTarget());
  EXPECT_TRUE(third->isDragged());
  ASSERT_NE(bar->floatingChip(), nullptr);
  EXPECT_EQ(bar->floatingChip()->height(), editor_tab_bar::FloatingTabChip::chipHeight + 4);
  QTest::mouseRelease(third, Qt::LeftButton, {}, over);
  settle();
  EXPECT_EQ(tabs()->tabs()[0].id, dragged);
  EXPECT_EQ(tabs()->activeTabId(), active);
  EXPECT_FALSE(first->isDropTarget());
  EXPECT_EQ(bar->floatingChip(), nullptr);
  EXPECT_EQ(item(0)->tab().id, dragged);
}

TEST_F(EditorTabBarTest, ATabDroppedOnItselfChangesNothing) {
  for (int i = 0; i < 3; ++i)
    tabs()->addTab();
  settle();
  const QStringList before = titles();
  DraggableTabItem *second = item(1);
  QTest::mousePress(second, Qt::LeftButton, {}, QPoint(10, 18));
  QMouseEvent move(QEvent::MouseMove, QPoint(40, 18), second->mapToGlobal(QPoint(40, 18)), Qt::NoButton,
                   Qt::LeftButton, {});
  QCoreApplication::sendEvent(second, &move);
  EXPECT_FALSE(second->isDropTarget());
  QTest::mouseRelease(second, Qt::LeftButton, {}, QPoint(40, 18));
  settle();
  EXPECT_EQ(titles(), before);
  EXPECT_EQ(tabs()->activeIndex(), 2);  // the drag was no click
}

TEST_F(EditorTabBarTest, ThePlusButtonAddsATabAndTheBarGivesDialogsAContext) {
  QTest::mouseClick(bar->addButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(titles(), QStringList{"Untitled"});
  EXPECT_EQ(tabs()->dialogContext(), bar.get());
  bar.reset();
  EXPECT_EQ(tabs()->dialogContext(), nullptr);
  bar = std::make_unique<EditorTabBar>(&editor);
}

}  // namespace
