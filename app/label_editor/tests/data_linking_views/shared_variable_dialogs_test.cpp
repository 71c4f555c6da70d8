// Shared variables in the dialogs: the data-link dialog's shared-variable panel (a new
// variable or an existing one, and Confirm's check), and the variable's own settings
// dialog (its name, its source, Confirm's copies into the elements, Cancel).
#include "data_linking_views/data_linking_fixture.h"
#include "data_linking_views/field_typing.h"
#include "label_editor/models/data_link/date_data_link_information.h"
#include "label_editor/models/data_link/serial_data_link_information.h"
#include "label_editor/models/data_link/shared_variable_link_information.h"
#include "label_editor/views/data_linking/data_linker_overlay.h"
#include "label_editor/views/data_linking/data_linker_pieces.h"
#include "label_editor/views/data_linking/link_type_panels.h"
#include "label_editor/views/data_linking/shared_data_linker_overlay.h"
#include "label_editor/views/data_linking/shared_variable_setting_dialog.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "shell/widgets/button_custom.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// Drives the two shared-variable dialogs as a user would, with time moved on by hand through
// step() and queued work run by settle(). variable() puts entries into the document's list, while
// bound() gives an element a link that shares nothing with such an entry but its name. The open
// helpers return the dialog or its panel, the tests type and click in it, and handleConfirm() or
// handleCancel() then starts a fade, so a closed dialog is only gone after finish(). What is
// checked is which objects are shared, which are copies, and which stay untouched after a refusal.
class SharedVariableDialogsTest : public DataLinkingViewsTest {
 protected:
  // The base set-up has to run first. openAdd() and openEdit() talk only to the linker and then
  // expect a DataLinkerOverlay as the overlay entry, which relies on the presenter installed here.
  void SetUp() override {
    DataLinkingViewsTest::SetUp();
    DataLinkerOverlay::installPresenter();
  }

  // The list keeps the very object that is returned, so a test can hold the pointer and see a
  // rename or a changed source on it directly. It has no owner element.
  std::shared_ptr<SharedVariableLinkInformation> variable(const QString &name, const QString &constant) {
    auto made = std::make_shared<SharedVariableLinkInformation>();
    made->setInternalLinkerInformation(std::make_shared<ConstDataLinkInformation>(constant));
    made->updateSharedVariableName(name);
    made->setDataLinker(&linker());
    linker().addSharedLinker(made);
    return made;
  }

  // An element's link bound to the variable of that name, with its own copy of a source.
  std::shared_ptr<SharedVariableLinkInformation> bound(WidgetSpecificController *owner, const QString &name,
                                                       const QString &constant) {
    auto made = std::make_shared<SharedVariableLinkInformation>();
    made->setInternalLinkerInformation(std::make_shared<ConstDataLinkInformation>(constant));
    made->updateSharedVariableName(name);
    made->setOwnerElement(owner);
    made->setDataLinker(&linker());
    owner->appendDataLinker(made);
    // The element is refreshed by hand because the link was appended directly, without going
    // through a dialog.
    owner->updateData(false);
    return made;
  }

  // The cast gives null both when no overlay is open and when the entry is of another kind, so a
  // null result here is how the tests recognise a closed dialog.
  DataLinkerOverlay *linkDialog() { return qobject_cast<DataLinkerOverlay *>(overlays().entry()); }
  SharedVariableSettingDialog *settingDialog() {
    return qobject_cast<SharedVariableSettingDialog *>(overlays().entry());
  }

  // The short step after the first settle lets timed work of the opening run before the panel is
  // looked up. A null result means that the dialog or its shared panel did not appear, so callers
  // assert on it before using it.
  SharedDataLinkerOverlay *openAdd() {
    linker().showDataLinker(element, false, 6);
    settle();
    step(5);
    settle();
    return linkDialog() ? linkDialog()->sharedPanel() : nullptr;
  }
  // Opens the same dialog on a link the element already has. In this mode the panel may not create
  // variables and has to keep the name the link came with.
  SharedDataLinkerOverlay *openEdit(const std::shared_ptr<LinkInformation> &link) {
    linker().openExisitingLinker(link, element);
    settle();
    step(5);
    settle();
    return linkDialog() ? linkDialog()->sharedPanel() : nullptr;
  }

  // Shows the dialog directly instead of through the presenter. The variable's inner source is
  // made the current linker first, since that source, not the variable around it, is what the type
  // panels edit.
  SharedVariableSettingDialog *openSetting(const std::shared_ptr<SharedVariableLinkInformation> &v) {
    linker().setCurrentLinker(v->internalLinkerInformation());
    overlays().showOverlay(std::make_unique<SharedVariableSettingDialog>(overlays(), linker(), v));
    settle();
    step(5);
    settle();
    return settingDialog();
  }

  // Runs a closing fade to its end. Before this call a confirmed or cancelled dialog is still the
  // overlay entry and only reports closing().
  void finish() {
    step(700);
    settle();
  }

  // The dialog faded in, then its picture.
  void picture(const QString &name) {
    step(600);
    settle();
    saveScreen(name);
  }

  // Compares two sources by content. Together with a pointer comparison it tells a true copy
  // (equal text, different object) from a shared object; a null link gives "null" instead of a
  // crash.
  static std::string json(const LinkInformation *link) { return link ? link->toJson().dump() : "null"; }
};

// ---- the data-link dialog's panel ----

TEST_F(SharedVariableDialogsTest, AddWithoutVariablesNamesANewOne) {
  // With no variable to choose from, the panel starts in create-new mode by itself, so no option
  // has to be clicked here.
  SharedDataLinkerOverlay *panel = openAdd();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->createNew());
  EXPECT_TRUE(linkDialog()->newSharedDatalink());
  EXPECT_EQ(panel->caption()->text(), "共享数据链接名称:");
  EXPECT_TRUE(panel->nameField()->isVisible());
  EXPECT_FALSE(panel->namePicker()->isVisible());
  EXPECT_EQ(panel->nameField()->placeholderText(), "输入新建共享数据链接的名称");
  picture(QStringLiteral("data_link_dialog_shared_create_new"));

  // An empty name is refused with its message under the field.
  linkDialog()->handleConfirm();
  settle();
  // A refused Confirm must not start the fade; an error label alone would not prove that the
  // dialog stays.
  EXPECT_FALSE(linkDialog()->closing());
  EXPECT_EQ(panel->errorLabel()->text(), "请输入共享数据链接名称");
  EXPECT_TRUE(panel->errorLabel()->isVisible());
  picture(QStringLiteral("data_link_dialog_shared_message"));

  // A name of blanks is a name: it passes, and the document keeps its own copy.
  typeInto(panel->nameField(), QStringLiteral("  "));
  // Typing writes straight into the link, and the two blanks arrive untrimmed. The variable's own
  // settings dialog is stricter: there a name of blanks counts as empty.
  EXPECT_EQ(panel->currentLinker()->sharedVariableName(), "  ");
  // The raw pointer is taken before Confirm because the panel cannot be asked once the dialog has
  // closed. It stays valid afterwards because the element then holds this same link.
  auto *link = panel->currentLinker();
  linkDialog()->handleConfirm();
  finish();
  ASSERT_EQ(linker().sharedLinkers.size(), 1u);
  // The document's entry must be a different object from the element's link, otherwise editing one
  // would silently edit the other.
  EXPECT_NE(linker().sharedLinkers.front().get(), link);
  EXPECT_EQ(linker().sharedLinkers.front()->sharedVariableName(), "  ");
  ASSERT_EQ(element->dataLinkers().size(), 1u);
  EXPECT_EQ(element->dataLinkers().front().get(), link);
  // Later edits of the element's link leave the document's entry alone.
  static_cast<SharedVariableLinkInformation *>(link)->updateSharedVariableName(QStringLiteral("changed"));
  EXPECT_EQ(linker().sharedLinkers.front()->sharedVariableName(), "  ");
  EXPECT_EQ(linker().sharedLinkers.size(), 1u);
}

// Covers the duplicate check, which belongs to create-new mode only, and shows that its message
// does not survive a change of mode.
TEST_F(SharedVariableDialogsTest, AnExistingNameIsRefusedForANewVariable) {
  variable(QStringLiteral("Lot"), QStringLiteral("L1"));
  SharedDataLinkerOverlay *panel = openAdd();
  ASSERT_NE(panel, nullptr);
  // As a variable exists, the panel opens in use-existing mode, so the create option has to be
  // chosen first.
  click(panel->createNewOption());
  ASSERT_TRUE(panel->createNew());
  typeInto(panel->nameField(), QStringLiteral("Lot"));
  linkDialog()->handleConfirm();
  settle();
  EXPECT_EQ(panel->errorLabel()->text(), "共享数据链接名称已存在");
  // Refusal leaves nothing half done: the list still has its one entry and the element has no
  // link.
  EXPECT_EQ(linker().sharedLinkers.size(), 1u);
  EXPECT_TRUE(element->dataLinkers().empty());
  // Switching options clears the message.
  click(panel->useExistingOption());
  EXPECT_FALSE(panel->createNew());
  EXPECT_FALSE(panel->errorLabel()->isVisible());
  // The message is stored on the link as well as shown in the label, so both must be cleared; a
  // leftover on the link would outlive the hidden label.
  EXPECT_FALSE(panel->currentLinker()->errorMessage());
  // "lot " differs from "Lot" character for character.
  click(panel->createNewOption());
  typeInto(panel->nameField(), QStringLiteral("Lot "));
  linkDialog()->handleConfirm();
  finish();
  // This check compares names as typed, so "Lot" and "Lot " end up as two variables. The settings
  // dialog trims before it compares.
  EXPECT_EQ(linker().sharedLinkers.size(), 2u);
}

// Choosing a variable copies its source into the link under construction, and this test follows
// one link through several choices.
TEST_F(SharedVariableDialogsTest, AddWithVariablesAdoptsTheFirstAsACopy) {
  auto first = variable(QStringLiteral("First"), QStringLiteral("F"));
  auto second = variable(QStringLiteral("Second"), QStringLiteral("S"));
  SharedDataLinkerOverlay *panel = openAdd();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->createNew());
  EXPECT_EQ(panel->caption()->text(), "选择已有共享数据:");
  EXPECT_TRUE(panel->namePicker()->isVisible());
  // The same link object is used for the whole session. Each choice below rewrites its name and
  // inner source in place, so this pointer keeps showing the current state.
  SharedVariableLinkInformation *link = panel->currentLinker();
  EXPECT_EQ(link->sharedVariableName(), "First");
  // Different objects with equal JSON: the source was cloned. A shared source would let an edit on
  // this element change the variable itself.
  EXPECT_NE(link->internalLinkerInformation(), first->internalLinkerInformation());
  EXPECT_EQ(json(link->internalLinkerInformation().get()), json(first->internalLinkerInformation().get()));
  // The clone must belong to the element being linked, although the variable's own source was made
  // without an owner.
  EXPECT_EQ(link->internalLinkerInformation()->ownerElement(), element);
  picture(QStringLiteral("data_link_dialog_shared_use_existing"));

  // The index counts from 0 in the order of the document's list, so 1 is "Second".
  panel->chooseExisting(1);
  EXPECT_EQ(link->sharedVariableName(), "Second");
  EXPECT_EQ(json(link->internalLinkerInformation().get()), json(second->internalLinkerInformation().get()));
  EXPECT_EQ(panel->namePicker()->shownText(), "Second");
  // Outside edit mode the option always goes back to the first variable.
  click(panel->useExistingOption());
  EXPECT_EQ(link->sharedVariableName(), "First");
  EXPECT_EQ(json(link->internalLinkerInformation().get()), json(first->internalLinkerInformation().get()));
  // Using an existing one adds no variable.
  linkDialog()->handleConfirm();
  finish();
  // The list still holds just First and Second, while the element has gained exactly one link.
  EXPECT_EQ(linker().sharedLinkers.size(), 2u);
  ASSERT_EQ(element->dataLinkers().size(), 1u);
}

TEST_F(SharedVariableDialogsTest, EditingALinkOfAnUnknownNameKeepsAndShowsThatName) {
  variable(QStringLiteral("First"), QStringLiteral("F"));
  // No variable is called "Gone", as can happen when a link outlives its variable. Falling back to
  // the first entry would rebind the element to other data just by opening the dialog.
  auto orphan = bound(element, QStringLiteral("Gone"), QStringLiteral("old"));
  SharedDataLinkerOverlay *panel = openEdit(orphan);
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->createNew());
  EXPECT_TRUE(panel->createNewOption()->dimmed());
  EXPECT_EQ(orphan->sharedVariableName(), "Gone");
  // The field shows the link's own name, not the list's first entry.
  EXPECT_EQ(panel->namePicker()->shownText(), "Gone");
  picture(QStringLiteral("data_link_dialog_shared_edit"));
  // The create option does nothing in edit mode; use-existing changes no link.
  click(panel->createNewOption());
  // Clicking a dimmed option must leave the mode as it was, not merely look disabled.
  EXPECT_FALSE(panel->createNew());
  click(panel->useExistingOption());
  EXPECT_EQ(orphan->sharedVariableName(), "Gone");
  // The inner source is checked as well as the name, because adopting "First" would have turned
  // "old" into "F".
  EXPECT_EQ(static_cast<ConstDataLinkInformation *>(orphan->internalLinkerInformation().get())->constData(),
            "old");
  linkDialog()->handleConfirm();
  finish();
  EXPECT_EQ(linkDialog(), nullptr);
  // Confirm keeps the same link object in the element: an edit does not replace it by a copy, and
  // it adds no variable for the unknown name.
  EXPECT_EQ(element->dataLinkers().front(), orphan);
  EXPECT_EQ(linker().sharedLinkers.size(), 1u);
}

// Without variables, adding falls back to create-new mode, but editing may not create, so only an
// empty choice is left and Confirm has to refuse.
TEST_F(SharedVariableDialogsTest, EditingWithoutVariablesCannotConfirm) {
  auto link = bound(element, QStringLiteral("Gone"), QStringLiteral("old"));
  SharedDataLinkerOverlay *panel = openEdit(link);
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->createNew());
  EXPECT_TRUE(panel->emptyBox()->isVisible());
  // The box and the error label use texts that differ only in their last word, so each is compared
  // in full.
  EXPECT_EQ(panel->emptyBox()->text(), "暂无可用的共享配置");
  linkDialog()->handleConfirm();
  settle();
  // The link does have a name, "Gone", yet that is not enough: with an empty list there is nothing
  // it could be confirmed against.
  EXPECT_FALSE(linkDialog()->closing());
  EXPECT_EQ(panel->errorLabel()->text(), "暂无可用的共享数据");
}

TEST_F(SharedVariableDialogsTest, AnEmptyNameInUseExistingModeAsksForAChoice) {
  variable(QStringLiteral("First"), QStringLiteral("F"));
  SharedDataLinkerOverlay *panel = openAdd();
  ASSERT_NE(panel, nullptr);
  // The panel has already adopted "First", so the name is emptied on the link itself. The picker
  // offers no way to reach this state in the test.
  panel->currentLinker()->updateSharedVariableName(QString());
  linkDialog()->handleConfirm();
  settle();
  EXPECT_EQ(panel->errorLabel()->text(), "请选择共享数据链接");
  // The link stays out of the element until a confirm succeeds.
  EXPECT_TRUE(element->dataLinkers().empty());
}

// ---- the setting dialog ----

TEST_F(SharedVariableDialogsTest, ConfirmRenamesAndGivesEveryBoundLinkItsOwnCopy) {
  // Two elements are set up with links to "Lot", next to a link to another variable and a plain
  // constant, to see exactly how far a confirm reaches.
  auto lot = variable(QStringLiteral("Lot"), QStringLiteral("L1"));
  variable(QStringLiteral("Other"), QStringLiteral("O1"));
  WidgetSpecificController *second = add(LabelWidgetType::text, QStringLiteral("t2"), 1500);
  // A new element may arrive with links of its own. Taking the front one until none is left avoids
  // walking a list while it shrinks.
  while (!second->dataLinkers().empty())
    second->removeLinkFromList(second->dataLinkers().front().get());
  // The copies start with "stale", which differs from the variable's "L1", so the final match can
  // only come from Confirm writing to them.
  auto aLot = bound(element, QStringLiteral("Lot"), QStringLiteral("stale"));
  auto aOther = bound(element, QStringLiteral("Other"), QStringLiteral("O-copy"));
  // The constant's data has the same text as the variable's name, which catches a rename that
  // matches text instead of links bound to that variable.
  auto aConst = constant(QStringLiteral("Lot"));
  auto bLot = bound(second, QStringLiteral("Lot"), QStringLiteral("stale"));
  // Setting all this up changed the document. Resetting the flag here makes the last check of this
  // test speak for Confirm alone.
  editor.markDocumentSaved();

  SharedVariableSettingDialog *d = openSetting(lot);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->nameField()->text(), "Lot");
  EXPECT_EQ(d->typePicker()->shownText(), "Constant Data");
  auto *panel = qobject_cast<ConstDataType *>(d->typePanel());
  ASSERT_NE(panel, nullptr);
  typeInto(panel->field(), QStringLiteral("NEW"));
  // The blanks around the name are dropped on Confirm, so " Batch " becomes "Batch" for the
  // variable and for both bound links.
  typeInto(d->nameField(), QStringLiteral(" Batch "));
  EXPECT_FALSE(d->nameError());
  d->handleConfirm();
  // One millisecond before the fade ends the dialog must still be there, and one later it must be
  // gone; this pins the closing time exactly.
  step(SharedVariableSettingDialog::FadeMs - 1);
  settle();
  EXPECT_NE(settingDialog(), nullptr);
  step(1);
  settle();
  EXPECT_EQ(settingDialog(), nullptr);
  // Closing also releases the current linker, so nothing keeps pointing at the source that was
  // being edited.
  EXPECT_FALSE(linker().currentLinker());

  EXPECT_EQ(lot->sharedVariableName(), "Batch");
  EXPECT_EQ(aLot->sharedVariableName(), "Batch");
  EXPECT_EQ(bLot->sharedVariableName(), "Batch");
  const std::string source = json(lot->internalLinkerInformation().get());
  EXPECT_EQ(json(aLot->internalLinkerInformation().get()), source);
  EXPECT_EQ(json(bLot->internalLinkerInformation().get()), source);
  // Equal JSON is not enough. Each bound link needs its own source object, distinct from the
  // variable's and from the other element's.
  EXPECT_NE(aLot->internalLinkerInformation(), lot->internalLinkerInformation());
  EXPECT_NE(bLot->internalLinkerInformation(), aLot->internalLinkerInformation());
  EXPECT_EQ(aLot->getLinkData(0), "NEW");
  // Another variable's links and links of other kinds are left alone.
  EXPECT_EQ(aOther->sharedVariableName(), "Other");
  EXPECT_EQ(static_cast<ConstDataLinkInformation *>(aOther->internalLinkerInformation().get())->constData(),
            "O-copy");
  EXPECT_EQ(aConst->constData(), "Lot");
  EXPECT_TRUE(editor.isDocumentDirty());
}

// The same field is retyped row after row, so the table also shows that a message disappears again
// once the name is acceptable.
TEST_F(SharedVariableDialogsTest, TheNameCheck) {
  auto lot = variable(QStringLiteral("Lot"), QStringLiteral("L1"));
  variable(QStringLiteral("Other"), QStringLiteral("O1"));
  SharedVariableSettingDialog *d = openSetting(lot);
  ASSERT_NE(d, nullptr);
  struct Row {
    const char *typed;
    // An absent value means that the name is accepted, in which case the label is hidden and
    // Confirm is enabled.
    std::optional<QString> message;
  };
  // Names are trimmed before the comparison: " Other " collides with "Other", and three blanks
  // count as empty. The variable's own name, with or without blanks around it, is no collision.
  const Row rows[] = {
      {" Other ", QStringLiteral("共享变量名称已存在")},
      {"Other", QStringLiteral("共享变量名称已存在")},
      {"Lot", std::nullopt},
      {"  Lot  ", std::nullopt},
      {"   ", QStringLiteral("共享变量名称不能为空")},
      {"", QStringLiteral("共享变量名称不能为空")},
      {"Fresh", std::nullopt},
  };
  for (const Row &row : rows) {
    typeInto(d->nameField(), QString::fromUtf8(row.typed));
    EXPECT_EQ(d->nameError(), row.message) << row.typed;
    EXPECT_EQ(d->nameErrorLabel()->isVisible(), row.message.has_value()) << row.typed;
    // The enabled parameter is optional, and a missing value is read as disabled, so a button that
    // was never set up cannot pass for an enabled one.
    EXPECT_EQ(d->confirmButton()->params().enabled.value_or(false), !row.message) << row.typed;
  }
}

TEST_F(SharedVariableDialogsTest, AClearedNameBlocksConfirmAndTheBackdropOnlyShowsIt) {
  auto lot = variable(QStringLiteral("Lot"), QStringLiteral("L1"));
  SharedVariableSettingDialog *d = openSetting(lot);
  ASSERT_NE(d, nullptr);
  // Lets the opening fade finish, so that the click and the picture below meet the dialog in its
  // final state.
  step(SharedVariableSettingDialog::FadeMs);
  typeInto(d->nameField(), QString());
  EXPECT_EQ(d->nameErrorLabel()->text(), "共享变量名称不能为空");
  EXPECT_FALSE(d->confirmButton()->params().enabled.value_or(false));
  saveScreen(QStringLiteral("shared_variable_setting_name_error"));
  // A tap on the backdrop, Enter from anywhere: the message, and the dialog stays.
  click(d, QPoint(20, 20));
  // The key goes to the window rather than to a field, so it has to be handled whatever has the
  // focus.
  QTest::keyClick(window.get(), Qt::Key_Return);
  settle();
  // Waits a whole fade: if either attempt had started to close the dialog, it would be gone by now
  // and the next assertion would stop the test.
  step(SharedVariableSettingDialog::FadeMs);
  settle();
  ASSERT_EQ(settingDialog(), d);
  EXPECT_FALSE(d->closing());
  EXPECT_EQ(d->nameError(), QStringLiteral("共享变量名称不能为空"));
  // The cleared text stays in the dialog; the variable keeps its name until a confirm succeeds.
  EXPECT_EQ(lot->sharedVariableName(), "Lot");
}

// Two kinds of edit need two kinds of undoing. Another type replaces the source object, while
// typing changes the object in place, so Cancel has to restore both the pointer and the contents.
TEST_F(SharedVariableDialogsTest, CancelPutsBackTheSourceItOpenedWith) {
  enum class Edit { otherType, editedConstant };
  for (const Edit edit : {Edit::otherType, Edit::editedConstant}) {
    SCOPED_TRACE(int(edit));
    // Every pass gets its own name, V0 and then V1, because the variable of the first pass is
    // still in the list during the second.
    auto v = variable(QStringLiteral("V%1").arg(int(edit)), QStringLiteral("orig"));
    auto aCopy = bound(element, v->sharedVariableName(), QStringLiteral("orig"));
    // Holding the shared pointer keeps the original source alive after the variable has switched
    // to another one, and allows the identity check at the end.
    const auto original = v->internalLinkerInformation();
    SharedVariableSettingDialog *d = openSetting(v);
    ASSERT_NE(d, nullptr);
    if (edit == Edit::otherType) {
      // Entry 1 of the type list is "Serial".
      d->typePicker()->state().onChange(1);
      settle();
      EXPECT_EQ(v->internalLinkerInformation()->linkerType(), LinkerType::Serial);
      // The variable's source and the current linker must switch together, otherwise the panel
      // would edit a source the variable no longer uses.
      EXPECT_EQ(linker().currentLinker(), v->internalLinkerInformation());
    } else {
      auto *panel = qobject_cast<ConstDataType *>(d->typePanel());
      ASSERT_NE(panel, nullptr);
      typeInto(panel->field(), QStringLiteral("edited"));
      // The typed text is in the original source at once, before any confirm. Cancel therefore
      // cannot simply drop the dialog.
      EXPECT_EQ(static_cast<ConstDataLinkInformation *>(original.get())->constData(), "edited");
    }
    typeInto(d->nameField(), QStringLiteral("Renamed"));
    // Escape from wherever the focus is.
    QTest::keyClick(d->nameField(), Qt::Key_Escape);
    settle();
    EXPECT_TRUE(d->closing());
    finish();
    EXPECT_EQ(settingDialog(), nullptr);
    EXPECT_EQ(v->internalLinkerInformation(), original);
    EXPECT_EQ(static_cast<ConstDataLinkInformation *>(original.get())->constData(), "orig");
    // The name typed before Escape never left the field.
    EXPECT_EQ(v->sharedVariableName(), QStringLiteral("V%1").arg(int(edit)));
    // The element's copy was neither edited during the session nor rewritten by the cancel.
    EXPECT_EQ(aCopy->getLinkData(0), "orig");
    EXPECT_FALSE(linker().currentLinker());
  }
}

TEST_F(SharedVariableDialogsTest, ASerialSourceAndTheKindsPanels) {
  auto v = variable(QStringLiteral("Lot"), QStringLiteral("L1"));
  // The constant from the helper is replaced before opening, because the dialog picks its initial
  // type from the source it finds.
  v->setInternalLinkerInformation(std::make_shared<SerialDataLinkInformation>());
  SharedVariableSettingDialog *d = openSetting(v);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->typePicker()->shownText(), "Serial");
  EXPECT_EQ(SharedVariableSettingDialog::initialSelectedIndex(v->internalLinkerInformation().get()), 1);
  step(SharedVariableSettingDialog::FadeMs);
  saveScreen(QStringLiteral("shared_variable_setting_serial"));
  // Kinds whose panel this dialog has: the constant's and the input's.
  d->typePicker()->state().onChange(4);
  settle();
  EXPECT_NE(qobject_cast<ConstDataType *>(d->typePanel()), nullptr);
  // The callback is invoked with an index into the list checked below: 3 is "Input Variable", and
  // the 4 used before it is "Constant Data".
  d->typePicker()->state().onChange(3);
  settle();
  EXPECT_NE(qobject_cast<InputDataType *>(d->typePanel()), nullptr);
  EXPECT_EQ(SharedVariableSettingDialog::typeNames(),
            QStringList({"Excel", "Serial", "Date Time", "Input Variable", "Constant Data"}));
}

// Checks where the panel stands and how tall it may be, once per combination of window height and
// source kind.
TEST_F(SharedVariableDialogsTest, PlacementByKindAndWindowHeight) {
  struct Row {
    int windowHeight;
    bool date;
    int top;  // -1: centred
  };
  // Heights 700 and 701 sit on both sides of the limit: up to 700 the panel starts at 50, above
  // that at 240. A date source ignores both and is centred.
  const Row rows[] = {{900, false, 240}, {700, false, 50}, {701, false, 240}, {900, true, -1}};
  for (const Row &row : rows) {
    window->resize(900, row.windowHeight);
    settle();
    auto v = std::make_shared<SharedVariableLinkInformation>();
    if (row.date)
      v->setInternalLinkerInformation(std::make_shared<DateDataLinkInformation>());
    v->updateSharedVariableName(QStringLiteral("P"));
    v->setDataLinker(&linker());
    SharedVariableSettingDialog *d = openSetting(v);
    ASSERT_NE(d, nullptr);
    // The geometry is read only after the fade, when the panel has reached its resting place.
    step(SharedVariableSettingDialog::FadeMs);
    settle();
    const QRect box = d->panel()->geometry();
    EXPECT_EQ(box.x(), SharedVariableSettingDialog::PanelLeft);
    if (row.top < 0) {
      // A centred panel keeps 32 pixels of the window free, so at height 900 it may be 868 tall.
      EXPECT_LE(box.height(), row.windowHeight - 32);
      // One pixel of tolerance covers the rounding when the free space is odd.
      EXPECT_NEAR(box.top(), (row.windowHeight - box.height()) / 2.0, 1);
    } else {
      EXPECT_EQ(box.y(), row.top) << row.windowHeight;
      // The larger top gap costs height. At 900 the limit is 900 - 66 - 190 = 644 and at 701 it is
      // 445, while at 700 nothing extra is taken off and it is 634.
      const int extra = row.windowHeight > 700 ? 190 : 0;
      EXPECT_LE(box.height(), row.windowHeight - 66 - extra);
    }
    // Closing slides it down by 20 where it stands below the top gap.
    d->handleCancel();
    step(SharedVariableSettingDialog::FadeMs - 1);
    // With one millisecond of the fade left, the slide is almost complete, so more than 15 of its
    // 20 pixels must show. Only the rows at 240 qualify.
    if (row.top > 50) {
      EXPECT_GT(d->panel()->y(), row.top + 15);
    }
    // The closing dialog has to leave the overlay host before the next row opens its own.
    finish();
  }
}

TEST_F(SharedVariableDialogsTest, EnterConfirmsFromAnywhere) {
  auto v = variable(QStringLiteral("Lot"), QStringLiteral("L1"));
  SharedVariableSettingDialog *d = openSetting(v);
  ASSERT_NE(d, nullptr);
  d->nameField()->setText(QStringLiteral("Keyed"));
  QTest::keyClick(window.get(), Qt::Key_Return);
  settle();
  EXPECT_TRUE(d->closing());
  // The name reaches the variable as soon as Enter is handled, while the dialog is still fading
  // out.
  EXPECT_EQ(v->sharedVariableName(), "Keyed");
  finish();
  EXPECT_EQ(settingDialog(), nullptr);
}

}  // namespace
