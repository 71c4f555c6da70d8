// The left bar's shared-variable list: its rows, creating a variable, its settings
// dialog from a click or the menu, renaming in place and deleting, with real clicks
// and keys on the offscreen platform and the test clock.
#include "label_editor/views/leftbar/shared_variable_list.h"
#include "label_editor/editor/data_linker.h"
#include "label_editor/models/data_link/const_data_link_information.h"
#include "label_editor/models/data_link/date_data_link_information.h"
#include "label_editor/models/data_link/excel_link_information.h"
#include "label_editor/models/data_link/input_data_link_information.h"
#include "label_editor/models/data_link/mysql_link_information.h"
#include "label_editor/models/data_link/serial_data_link_information.h"
#include "label_editor/models/data_link/shared_variable_link_information.h"
#include "label_editor/views/data_linking/shared_variable_setting_dialog.h"
#include "label_editor/views/editor_overlays.h"
#include "label_editor/views/leftbar/shared_variable_menu.h"
#include "shell/widgets/ui_style.h"
#include "sidebar_panels/sidebar_panels_fixture.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// Mounts the list above a plain text field. Variables live in the editor's data linker, dialogs
// and menus among its overlays, and animations run on the test clock, so tests move time on with
// step() and then settle() before they look at the result.
class SharedVariableListTest : public SidebarPanelsTest {
 protected:
  SharedVariableList *list = nullptr;
  QLineEdit *elsewhere = nullptr;

  void SetUp() override {
    SidebarPanelsTest::SetUp();
    window->resize(400, 760);
    list = mount(new SharedVariableList(editor));
    list->setFixedWidth(175);
    // Somewhere else for the focus to go, which is how a test ends a rename by clicking away.
    elsewhere = mount(new QLineEdit());
    static_cast<QVBoxLayout *>(window->layout())->addStretch(1);
    settle();
  }

  // An open dialog or menu is closed and given 500 ms of test time before the base class takes the
  // window and editor down, so no closing animation is left running into that.
  void TearDown() override {
    overlays().hideOverlay();
    step(500);
    settle();
    SidebarPanelsTest::TearDown();
  }

  shell::OverlayControllers &overlays() { return editor_overlays::of(editor); }
  DataLinker &linker() { return *editor.dataLinker(); }
  // Null when nothing is open or when the overlay is something else, so tests also use it to see
  // that the dialog has gone.
  SharedVariableSettingDialog *dialog() {
    return qobject_cast<SharedVariableSettingDialog *>(overlays().entry());
  }

  // Adds a variable as the document would hold it. Without an inner link it keeps the one it was
  // made with. The name is set before the linker gets it, so the row is built with its final name.
  std::shared_ptr<SharedVariableLinkInformation> variable(const QString &name,
                                                          std::shared_ptr<LinkInformation> inner = nullptr) {
    auto made = std::make_shared<SharedVariableLinkInformation>();
    if (inner)
      made->setInternalLinkerInformation(std::move(inner));
    made->updateSharedVariableName(name);
    made->setDataLinker(&linker());
    linker().addSharedLinker(made);
    settle();
    return made;
  }

  // An element link bound to a variable of that name.
  std::shared_ptr<SharedVariableLinkInformation> bind(WidgetSpecificController *element,
                                                      const QString &name) {
    // This is an object of its own, tied to the variable by nothing but the name and not added to
    // the shared list. Renaming or deleting a variable therefore has to visit the elements' links
    // as well.
    auto link = std::make_shared<SharedVariableLinkInformation>();
    link->updateSharedVariableName(name);
    link->setDataLinker(&linker());
    link->setOwnerElement(element);
    element->appendDataLinker(link);
    return link;
  }

  // In the linker's order, which is also the order of the rows.
  QStringList names() {
    QStringList out;
    for (const auto &v : linker().sharedLinkers)
      out.append(v->sharedVariableName());
    return out;
  }

  void closeDialog() {
    ASSERT_NE(dialog(), nullptr);
    // Cancelling only starts the fade; the dialog stays the current overlay until the whole fade
    // time has passed.
    dialog()->handleCancel();
    step(SharedVariableSettingDialog::FadeMs);
    settle();
  }

  // The menu opens on the press; the release follows as a person's would, so that no
  // button stays held for the tests after (a held right button spoils their drags).
  void rightClick(int row) {
    QTest::mousePress(list->row(row), Qt::RightButton, {}, QPoint(40, 14));
    settle();
    QTest::mouseRelease(list->row(row), Qt::RightButton, {}, QPoint(40, 14));
    settle();
  }

  // Entries count from the top: 0 renames, 1 opens the settings, 2 deletes.
  void pickFromMenu(int entry) {
    SharedVariableMenu *menu = list->menu();
    ASSERT_NE(menu, nullptr);
    click(menu, menu->rowRect(entry).center());
  }

  // Right click, "Rename", and the field taking the focus after its wait.
  void startRenaming(int row) {
    rightClick(row);
    pickFromMenu(0);
    // The field does not come with the menu choice but after a wait, so the clock has to move on
    // before it can be found.
    step(SharedVariableList::RenameAfterMs);
    settle();
    ASSERT_NE(list->renameField(), nullptr);
  }
};

TEST_F(SharedVariableListTest, EmptyListAndTheNewButton) {
  EXPECT_EQ(list->rowCount(), 0);
  EXPECT_TRUE(list->emptyText()->isVisible());
  EXPECT_EQ(list->emptyText()->text(), "No shared variables");
  variable(QStringLiteral("A"));
  EXPECT_EQ(list->rowCount(), 1);
  EXPECT_FALSE(list->emptyText()->isVisible());
  EXPECT_EQ(list->row(0)->height(), SharedVariableRow::Height);
}

// The number is searched for, not counted. With 1 and 3 left, the count plus one would give 3 a
// second time; the first free number is 2.
TEST_F(SharedVariableListTest, CreatingNamesTheFirstFreeNumberAfterADelete) {
  for (int i = 0; i < 3; ++i) {
    click(list->newButton());
    // Each new variable opens its settings, which must be closed before the button can be clicked
    // again.
    closeDialog();
  }
  EXPECT_EQ(names(), QStringList({"Shared Variable 1", "Shared Variable 2", "Shared Variable 3"}));
  // Each new one wraps a constant.
  for (const auto &v : linker().sharedLinkers)
    EXPECT_EQ(v->internalLinkerInformation()->linkerType(), LinkerType::Const);
  list->onDelete(linker().sharedLinkers[1]);
  settle();
  EXPECT_EQ(list->rowCount(), 2);
  click(list->newButton());
  closeDialog();
  // The freed number is used again, but the new variable still goes to the end, so the list reads
  // 1, 3, 2.
  EXPECT_EQ(names(), QStringList({"Shared Variable 1", "Shared Variable 3", "Shared Variable 2"}));
}

TEST_F(SharedVariableListTest, ANewVariableOpensItsSettingsAndStaysHighlightedUntilTheyClose) {
  click(list->newButton());
  ASSERT_EQ(list->rowCount(), 1);
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->sharedVariable(), linker().sharedLinkers.front().get());
  // The linker's current link is the one inside the variable, not the variable itself, because
  // that is what the settings edit.
  EXPECT_EQ(linker().currentLinker(), linker().sharedLinkers.front()->internalLinkerInformation());
  EXPECT_EQ(list->selectedIndex(), 0);
  EXPECT_TRUE(list->row(0)->highlighted());
  step(SharedVariableSettingDialog::FadeMs - 1);
  settle();
  EXPECT_TRUE(list->row(0)->highlighted());
  dialog()->handleCancel();
  // Stops one millisecond short of the closing fade: the highlight has to last until the dialog is
  // really gone, not only until it is cancelled.
  step(SharedVariableSettingDialog::FadeMs - 1);
  settle();
  EXPECT_TRUE(list->row(0)->highlighted());
  step(1);
  settle();
  EXPECT_EQ(dialog(), nullptr);
  // Asks whether an index is held at all. Row 0 would still count as a selection, so this is not
  // the same as comparing with 0.
  EXPECT_FALSE(list->selectedIndex());
  EXPECT_FALSE(list->row(0)->highlighted());
  EXPECT_FALSE(linker().currentLinker());
}

TEST_F(SharedVariableListTest, ARowClickOpensThatVariablesSettings) {
  variable(QStringLiteral("A"));
  // The second row is used, so that a list which always took the first variable would fail.
  auto b = variable(QStringLiteral("B"), std::make_shared<SerialDataLinkInformation>());
  click(list->row(1));
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->sharedVariable(), b.get());
  EXPECT_EQ(linker().currentLinker(), b->internalLinkerInformation());
  EXPECT_EQ(list->selectedIndex(), 1);
  closeDialog();
  EXPECT_FALSE(list->selectedIndex());
}

// The text comes from the kind of link inside the variable. A kind without a text of its own, here
// MySQL, reads "Not Set".
TEST_F(SharedVariableListTest, TypeTextFollowsTheInnerLink) {
  struct Row {
    std::shared_ptr<LinkInformation> inner;
    const char *text;
  };
  const Row rows[] = {
      {std::make_shared<ExcelLinkInformation>(), "Excel"},
      {std::make_shared<SerialDataLinkInformation>(), "Serial"},
      {std::make_shared<DateDataLinkInformation>(), "Date Time"},
      {std::make_shared<InputDataLinkInformation>(), "Input Variable"},
      {std::make_shared<ConstDataLinkInformation>(), "Constant Data"},
      {std::make_shared<MySQLLinkInformation>(), "Not Set"},
  };
  int n = 0;
  for (const Row &row : rows) {
    // The counter gives every variable its own name, V1 to V6, since names have to be unique.
    auto v = variable(QStringLiteral("V%1").arg(++n), row.inner);
    EXPECT_EQ(SharedVariableList::typeText(*v), row.text);
  }
  // The first row was made from the Excel link, so this checks that the row shows the same text as
  // the static function gives.
  EXPECT_EQ(list->row(0)->typeText(), "Excel");
}

TEST_F(SharedVariableListTest, RenameTrimsAndRenamesEveryElementsLinks) {
  auto lot = variable(QStringLiteral("Lot"));
  variable(QStringLiteral("Other"));
  WidgetSpecificController *a = add(LabelWidgetType::text, QStringLiteral("a"));
  WidgetSpecificController *b = add(LabelWidgetType::text, QStringLiteral("b"), 1400);
  auto aLot = bind(a, QStringLiteral("Lot"));
  // A second link on the same element, which has to keep its name: links are matched by name, not
  // by the element they are on.
  auto aOther = bind(a, QStringLiteral("Other"));
  auto bLot = bind(b, QStringLiteral("Lot"));
  // Variables and links are set up by now, so a document found dirty later was made so by the
  // rename.
  editor.markDocumentSaved();
  const qsizetype undo = undoCount();

  startRenaming(0);
  QLineEdit *field = list->renameField();
  EXPECT_EQ(list->renamingIndex(), 0);
  EXPECT_TRUE(field->hasFocus());
  EXPECT_EQ(field->selectedText(), "Lot");  // the whole text, ready to be typed over
  // The keys replace the selected text, and the two spaces at each end are cut off on Return,
  // leaving "Batch".
  QTest::keyClicks(field, QStringLiteral("  Batch  "));
  QTest::keyClick(field, Qt::Key_Return);
  settle();

  EXPECT_EQ(list->renameField(), nullptr);
  EXPECT_EQ(lot->sharedVariableName(), "Batch");
  EXPECT_EQ(aLot->sharedVariableName(), "Batch");
  EXPECT_EQ(bLot->sharedVariableName(), "Batch");
  EXPECT_EQ(aOther->sharedVariableName(), "Other");
  // Saved with the document, though not an undo step.
  EXPECT_TRUE(editor.isDocumentDirty());
  EXPECT_EQ(undoCount(), undo);
}

// The field can end in two ways besides Return: Escape drops the typed text, while losing the
// focus keeps it as Return does.
TEST_F(SharedVariableListTest, EscapeKeepsTheNameAndClickingElsewhereCommits) {
  auto v = variable(QStringLiteral("Lot"));
  startRenaming(0);
  QTest::keyClicks(list->renameField(), QStringLiteral("Typed"));
  QTest::keyClick(list->renameField(), Qt::Key_Escape);
  settle();
  EXPECT_EQ(list->renameField(), nullptr);
  EXPECT_EQ(v->sharedVariableName(), "Lot");

  // The first round left the name at "Lot", so a commit in this one is what changes it.
  startRenaming(0);
  QTest::keyClicks(list->renameField(), QStringLiteral("Typed"));
  click(elsewhere);
  settle();
  EXPECT_EQ(list->renameField(), nullptr);
  EXPECT_EQ(v->sharedVariableName(), "Typed");
}

TEST_F(SharedVariableListTest, ABlankOrTakenNameIsRefusedAndTheOldNameStays) {
  auto v = variable(QStringLiteral("Lot"));
  variable(QStringLiteral("Other"));
  WidgetSpecificController *a = add(LabelWidgetType::text, QStringLiteral("a"));
  auto aLot = bind(a, QStringLiteral("Lot"));
  // The three inputs are blank after trimming, taken as typed, and taken only after trimming, so
  // the comparison must use the trimmed name.
  for (const QString &typed : {QStringLiteral("   "), QStringLiteral("Other"), QStringLiteral(" Other ")}) {
    // Marked anew in every round, so each refusal is shown by itself to leave the document
    // unchanged.
    editor.markDocumentSaved();
    startRenaming(0);
    QTest::keyClicks(list->renameField(), typed);
    QTest::keyClick(list->renameField(), Qt::Key_Return);
    settle();
    // A refused name still closes the field; it does not stay open for another try.
    EXPECT_EQ(list->renameField(), nullptr) << typed.toStdString();
    EXPECT_EQ(v->sharedVariableName(), "Lot") << typed.toStdString();
    EXPECT_EQ(aLot->sharedVariableName(), "Lot");
    EXPECT_FALSE(editor.isDocumentDirty());
  }
  // The name still leads to the second variable, so no refused rename has produced a twin.
  EXPECT_EQ(linker().getSharedLinker(QStringLiteral("Other")), linker().sharedLinkers[1]);
}

TEST_F(SharedVariableListTest, ClicksAreIgnoredWhileARowIsRenamed) {
  variable(QStringLiteral("A"));
  variable(QStringLiteral("B"));
  startRenaming(0);
  // The handlers are called directly, because a real click could take the focus from the field and
  // so end the rename before the check.
  list->onClick(linker().sharedLinkers[1], 1);
  list->onRightClick(linker().sharedLinkers[1], 1, list->mapToGlobal(QPoint(10, 40)));
  settle();
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(list->menu(), nullptr);
  EXPECT_EQ(list->renamingIndex(), 0);
  // Ends the rename without a commit, so no open field is left for the teardown.
  list->cancelRename();
}

TEST_F(SharedVariableListTest, TheMenuOffersRenameSettingAndARedDelete) {
  variable(QStringLiteral("A"));
  variable(QStringLiteral("B"));
  rightClick(1);
  SharedVariableMenu *menu = list->menu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(list->selectedIndex(), 1);
  EXPECT_EQ(menu->rowText(0), "Rename");
  EXPECT_EQ(menu->rowText(1), "Setting");
  EXPECT_EQ(menu->rowText(2), "Delete");
  EXPECT_EQ(menu->rowColour(2), QColor::fromRgba(ui_widgets::colors::deleteRed));
  // Only the last entry stands out, so the first must not share its colour.
  EXPECT_NE(menu->rowColour(0), menu->rowColour(2));
  // At the pointer: the row's press point in window coordinates.
  const QPoint pointer = list->row(1)->mapTo(window.get(), QPoint(40, 14));
  // The rectangle is in window coordinates, so the row's press point is mapped to the window
  // before the two are compared.
  EXPECT_EQ(menu->menuRect().topLeft(), pointer);
  // Opens in 120 ms.
  EXPECT_LT(menu->openLevel(), 1);
  step(SharedVariableMenu::OpenMs);
  EXPECT_EQ(menu->openLevel(), 1);

  // A press beside it: no choice, the highlight goes; removed 80 ms on.
  click(menu, QPoint(5, 5));
  // The point (5, 5) is outside the menu's rectangle. Closing starts and the highlight goes at
  // once, but the menu object lives on until its closing time has passed.
  EXPECT_TRUE(menu->closing());
  EXPECT_FALSE(list->selectedIndex());
  step(SharedVariableMenu::CloseMs);
  settle();
  EXPECT_EQ(list->menu(), nullptr);
}

// Closing a menu normally drops the highlight. Choosing the settings sets a flag that holds it
// until the dialog has closed, and the flag is cleared along with it.
TEST_F(SharedVariableListTest, SettingFromTheMenuKeepsTheHighlightWhileItsDialogIsOpen) {
  variable(QStringLiteral("A"));
  auto b = variable(QStringLiteral("B"));
  rightClick(1);
  pickFromMenu(1);
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->sharedVariable(), b.get());
  EXPECT_TRUE(list->settingFromMenu());
  EXPECT_EQ(list->selectedIndex(), 1);
  // Lets the menu finish closing while the dialog is open, the moment at which the highlight could
  // get lost.
  step(SharedVariableMenu::CloseMs);
  settle();
  EXPECT_EQ(list->selectedIndex(), 1);
  closeDialog();
  EXPECT_FALSE(list->settingFromMenu());
  EXPECT_FALSE(list->selectedIndex());
}

TEST_F(SharedVariableListTest, DeleteFromTheMenuUnlinksBothElementsThenRemovesTheVariable) {
  variable(QStringLiteral("Keep"));
  variable(QStringLiteral("Gone"));
  WidgetSpecificController *a = add(LabelWidgetType::text, QStringLiteral("a"));
  WidgetSpecificController *b = add(LabelWidgetType::text, QStringLiteral("b"), 1400);
  // The counts are taken before binding, so the checks hold whether or not a new element starts
  // with links of its own.
  const size_t aLinks = a->dataLinkers().size();
  const size_t bLinks = b->dataLinkers().size();
  auto aKeep = bind(a, QStringLiteral("Keep"));
  bind(a, QStringLiteral("Gone"));
  bind(b, QStringLiteral("Gone"));
  editor.markDocumentSaved();

  rightClick(1);
  pickFromMenu(2);
  settle();
  // Two links were added to a and one was removed, which leaves one more than at the start. The
  // pointer check below shows it is the right one.
  EXPECT_EQ(a->dataLinkers().size(), aLinks + 1);
  EXPECT_EQ(a->dataLinkers().back(), aKeep);
  EXPECT_EQ(b->dataLinkers().size(), bLinks);
  EXPECT_EQ(names(), QStringList({"Keep"}));
  EXPECT_EQ(list->rowCount(), 1);
  // Deleting changes what is saved, so the document marked as saved above must be dirty again.
  EXPECT_TRUE(editor.isDocumentDirty());
  EXPECT_FALSE(list->selectedIndex());
}

// The list's pictures ($ZANTOR_SCREENS_DIR): empty, three kinds with one highlighted
// (its menu open), and the rename field.
TEST_F(SharedVariableListTest, Screens) {
  saveScreen(QStringLiteral("shared_variable_list_empty"), list);
  variable(QStringLiteral("Lot number"), std::make_shared<SerialDataLinkInformation>());
  variable(QStringLiteral("Made on"), std::make_shared<DateDataLinkInformation>());
  variable(QStringLiteral("A name much too long for the narrow column"),
           std::make_shared<ExcelLinkInformation>());
  rightClick(1);
  step(SharedVariableMenu::OpenMs);
  saveScreen(QStringLiteral("shared_variable_list_menu"));
  click(list->menu(), list->menu()->rowRect(1).center());
  // First the menu's closing and then the dialog's fade run out, so the picture is taken with both
  // at rest.
  step(SharedVariableMenu::CloseMs);
  step(SharedVariableSettingDialog::FadeMs);
  EXPECT_TRUE(list->row(1)->highlighted());
  EXPECT_FALSE(list->row(0)->highlighted());
  // The list alone: the dialog lies over the window, not over the list's own picture.
  saveScreen(QStringLiteral("shared_variable_list_three_kinds_one_highlighted"), list);
  closeDialog();
  startRenaming(0);
  // Typing replaces the selected name, so the picture shows the field with new text in it. The
  // rename is then cancelled and the variable keeps its name.
  QTest::keyClicks(list->renameField(), QStringLiteral("Lot no."));
  saveScreen(QStringLiteral("shared_variable_list_rename_field"), list);
  list->cancelRename();
}

}  // namespace
