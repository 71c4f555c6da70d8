// The users page on screen against a printer with accounts: the permission sections,
// the top bar, the search, the account dialogs and a whole round of account work.
#include "../support/users_window_fixture.h"

#include "printer_files/ui/permission_sections.h"
#include "printer_files/ui/user_account_dialogs.h"
#include "printer_files/ui/user_selector.h"
#include "printer_files/ui/users_page.h"

#include "command/cmd_users.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/buttons_close.h"
#include "shell/widgets/extended_function_button.h"
#include "shell/widgets/file_item_widget.h"
#include "shell/widgets/title.h"
#include "shell/widgets/topbar_text.h"

#include <QScrollArea>

namespace {

using nlohmann::ordered_json;
using printer_files_ui::AddNewUser;
using printer_files_ui::ChangeUserPWD;
using printer_files_ui::ResetUserPWD;
using printer_files_ui::SingleSelector;
using printer_files_ui::UserPermissionSection;
using printer_files_ui::UsersPages;
using printer_files_ui::UsersTopbar;

// Shows the users page in a 1600 by 900 window over a printer with accounts. Tests start with
// connectAndOpen(), or set globals first and call openPage() themselves when the page must see
// them while it is built.
class UsersPageTest : public users_ui_test::UsersWindowTest {
 protected:
  void SetUp() override {
    UsersWindowTest::SetUp();
    // The option database comes from the printer's own sig.db.
    core::ServiceLocator::instance().find<PrinterPageHooks>().getSigDBData = [this]() -> QCoro::Task<bool> {
      // Counts the fetches, so that a test can tell whether opening the page asked for the option
      // database more than once.
      ++databaseFetches;
      loadOptionDatabase();
      co_return true;
    };
    // Replaces the 1280 by 720 size from the base class, so it has to come after the base SetUp().
    window->resize(1600, 900);
    // Remembered and not assumed, because tests here switch the flag and the teardown must restore
    // what it found.
    _nonChinese = globals::isNonChineseLanguage;
    globals::isNonChineseLanguage = true;
  }
  void TearDown() override {
    // The page is a child of the window and is also held by a unique_ptr. Deleting it first takes
    // it off the window; otherwise the window would delete it and the pointer would do so a second
    // time.
    page.reset();
    globals::isConnected = false;
    globals::isNonChineseLanguage = _nonChinese;
    // One test sets this key to make the RFID section appear; left in place it would show that
    // section in the tests after it.
    globals::printerSeries.erase("rfidModuleType");
    globals::setProperty = ordered_json::object();
    UsersWindowTest::TearDown();
  }
  void openPage() {
    // The previous page is destroyed before a new one is built, and the clock moves on a little so
    // that its leftovers are handled. This makes the function usable for reopening the page within
    // a test.
    page.reset();
    settle(10);
    page = std::make_unique<UsersPages>();
    window->setCentralWidget(nullptr);
    // The page becomes a plain child and not the central widget, so its size is set by hand and no
    // layout changes it. The width is 1600 - 240 = 1360.
    page->setParent(window.get());
    page->setGeometry(0, 0, 1600 - 240, 900);
    page->show();
    // The page loads its data asynchronously; before this it may have no sections or rows to act
    // on.
    pumpUntil([&] { return page->loaded(); });
    settle(500);
  }
  void connectAndOpen() {
    connectAccountsPrinter();
    globals::isConnected = true;
    openPage();
  }
  UserPermissionSection *section(UsersController::Group group) const {
    return page->controlPage()->section(group);
  }
  ui_widgets::ExtendedFunctionBtn *button(UsersTopbar::Button which) const {
    return page->topbar()->button(which);
  }
  void click(QWidget *widget, QPoint at = {}) {
    // With no point given, the click lands in the widget's centre. QPoint(0, 0) counts as null
    // too, so the exact top left corner cannot be requested this way.
    QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
    QCoreApplication::processEvents();
  }
  ui_widgets::FileItemWidgets *row(const QString &name) const {
    // The search covers the list section alone and skips hidden rows, so a name found elsewhere on
    // the page, such as in the search results, does not count.
    for (auto *r : page->selector()->section()->findChildren<ui_widgets::FileItemWidgets *>()) {
      if (r->isVisible() && r->shownName() == name) {
        return r;
      }
    }
    return nullptr;
  }
  QStringList rowNames() const {
    QStringList names;
    for (auto *r : page->selector()->section()->findChildren<ui_widgets::FileItemWidgets *>()) {
      if (r->isVisible()) {
        names << r->shownName();
      }
    }
    return names;
  }
  void selectRow(const QString &name) {
    ASSERT_TRUE(row(name)) << name.toStdString();
    click(row(name));
    // The selection takes effect some time after the click, so the helper waits for the controller
    // to name the user. If the row is missing, the helper returns early with a failure and the
    // test continues.
    pumpUntil([&] { return users->selectedUser == name; }, 1000);
    settle(10);
  }
  void grab(const QString &name) { grabAs(QStringLiteral("/tmp/u2_") + name + QStringLiteral(".png")); }

  // Owned here in addition to being the window's child, which is safe as long as this pointer is
  // reset before the window closes.
  std::unique_ptr<UsersPages> page;
  int databaseFetches = 0;
  bool _nonChinese = false;
};

TEST_P(UsersPageTest, TheSectionsHaveTheirTitlesIconsAndHeights) {
  connectAndOpen();
  struct Expected {
    UsersController::Group group;
    const char *title;
    int height;
  };
  // Heights apply to the non-Chinese layout that the fixture turns on; the second half of the test
  // repeats the last one for the other layout.
  const Expected expected[] = {{UsersController::General, "General", 140},
                               {UsersController::Communication, "Communication", 130},
                               {UsersController::Management, "Management", 130},
                               {UsersController::Advanced, "Advanced", 240}};
  for (const Expected &e : expected) {
    EXPECT_EQ(section(e.group)->height(), e.height) << e.title;
    EXPECT_EQ(section(e.group)->width(), 1037 + 50) << e.title;
    // One selector for each option in the controller's group, so that no option is dropped or
    // shown twice.
    EXPECT_EQ(section(e.group)->selectors().size(), users->groups[e.group].options.size()) << e.title;
  }
  EXPECT_EQ(databaseFetches, 1);
  // Without an RFID module there is no RFID section.
  EXPECT_FALSE(section(UsersController::RFID)->isVisible());
  grab(QStringLiteral("advanced_240"));

  // The advanced section is 240 high in one language layout and 200 in the other. The helper
  // function gives the new value at once, while the section takes it when the page is built again.
  globals::isNonChineseLanguage = false;
  EXPECT_EQ(printer_files_ui::permissionSectionHeight(UsersController::Advanced), 200);
  openPage();
  EXPECT_EQ(section(UsersController::Advanced)->height(), 200);
  page->controlPage()->scrollArea()->ensureWidgetVisible(section(UsersController::Advanced));
  settle(10);
  grab(QStringLiteral("advanced_200"));
}

TEST_P(UsersPageTest, AnOptionTogglesByItsLabelOrItsBoxAndTheSectionLightsUpWhileChanged) {
  connectAndOpen();
  UserPermissionSection *general = section(UsersController::General);
  ASSERT_GE(general->selectors().size(), 2);
  EXPECT_FALSE(general->isHighlighted());
  // The starting value comes from the printer's data, so it is read and compared against instead
  // of being taken as on or off.
  const bool first = users->generalPermission[0];

  click(general->selectors()[0]);  // the label
  EXPECT_EQ(users->generalPermission[0], !first);
  EXPECT_TRUE(users->isGeneralChanged);
  EXPECT_TRUE(general->isHighlighted());
  // The highlight belongs to the whole section: a neighbour that was not touched and the
  // select-all box light up as well, while the other sections stay plain.
  EXPECT_TRUE(general->selectors()[1]->isHighlight());
  EXPECT_TRUE(general->selectAll()->isHighlight());
  EXPECT_TRUE(general->title()->chipColor() == QColor::fromRgba(0xFF516685));
  EXPECT_FALSE(section(UsersController::Communication)->isHighlighted());
  EXPECT_TRUE(button(UsersTopbar::ChangePermissions)->isUsable());

  SingleSelector *box = general->selectors()[0];
  // Clicks inside the check box itself, whereas the earlier click hit the centre of the selector.
  // Both must toggle.
  click(box, box->checkBoxRect().center());  // the box: back as read
  EXPECT_EQ(users->generalPermission[0], first);
  EXPECT_FALSE(general->isHighlighted());
  // The change flag compares with the values read from the printer, so toggling twice counts as no
  // change and the send button goes off again.
  EXPECT_FALSE(users->isChanged);
  EXPECT_FALSE(button(UsersTopbar::ChangePermissions)->isUsable());
}

// A printer's option table without language columns (the demo printer's): each box
// still says what it grants, by the option's name.
TEST_P(UsersPageTest, AnOptionWithoutLanguageColumnsShowsItsName) {
  connectAndOpen();
  ASSERT_FALSE(users->option_general.isEmpty());
  // The replacement has a name but no translated columns, so the label has to fall back to the
  // name.
  users->option_general[0] = ordered_json{{"printer_model", "QV-420"}, {"group", 0}, {"name", "Print"}};
  emit users->changed();  // the sections redraw from the controller
  ASSERT_FALSE(section(UsersController::General)->selectors().isEmpty());
  EXPECT_EQ(section(UsersController::General)->selectors()[0]->shownLabel(), QStringLiteral("Print"));
}

// In a 1280 px window the permission boxes fit the page: their options wrap into more
// rows and "Select All" stays inside its box, below them.
TEST_P(UsersPageTest, ThePermissionBoxesFitAWindowOf1280) {
  connectAndOpen();
  // The page is now 1280 - 240 = 1040 wide, less than the 1037 + 50 = 1087 a section takes in the
  // large window, so the boxes must shrink to fit.
  page->setGeometry(0, 0, 1280 - 240, 720);
  settle(100);
  for (int g = 0; g < UsersController::GroupCount; ++g) {
    const UserPermissionSection *box = section(UsersController::Group(g));
    // A section that is not on screen, such as RFID without its module, has no layout worth
    // measuring.
    if (!box->isVisible()) {
      continue;
    }
    // Adds the group number to the failures in this round, since the checks are the same for each
    // group.
    SCOPED_TRACE(g);
    // The box is given in the section's own coordinates with fractions. It is rounded outwards to
    // whole pixels and moved by the section's position before it is compared with the page width.
    const QRect shownBox = box->boxRect().toAlignedRect().translated(box->pos());
    EXPECT_LE(shownBox.right(), page->controlPage()->width()) << "the box runs past the page";
    const QRect all = box->selectAll()->geometry();
    EXPECT_TRUE(box->boxRect().contains(QRectF(all)));
    for (const SingleSelector *selector : box->selectors()) {
      EXPECT_TRUE(box->boxRect().contains(QRectF(selector->geometry())));
      // Wrapped options must not run into the select-all box, which has its place below them.
      EXPECT_FALSE(selector->geometry().intersects(all));
    }
  }
  grab(QStringLiteral("permissions_1280"));
}

TEST_P(UsersPageTest, SelectAllFollowsTheOptionsAndSetsThemAll) {
  connectAndOpen();
  UserPermissionSection *comm = section(UsersController::Communication);
  // Ticks just the options that are still off, so that the section ends up full whatever the
  // printer's data started with.
  for (SingleSelector *selector : comm->selectors()) {
    if (!selector->value()) {
      click(selector);
    }
  }
  EXPECT_TRUE(comm->selectAll()->value());
  // Select-all was turned on by the single options, so this first click clears them and the next
  // one sets them again.
  click(comm->selectAll());  // ticked: clears every option
  EXPECT_EQ(users->communicationPermission, QList<bool>(comm->selectors().size(), false));
  EXPECT_FALSE(comm->selectAll()->value());
  click(comm->selectAll());
  EXPECT_EQ(users->communicationPermission, QList<bool>(comm->selectors().size(), true));
  for (const auto &option : users->option_communication) {
    // An option's id is its index in the full authority list that is sent to the printer, so this
    // checks that ticks in the section arrive at the right places there.
    EXPECT_EQ(users->editedAuthorityList[option["id"].get<std::size_t>()], true);
  }
}

TEST_P(UsersPageTest, LabelsLoseTheirLineFeedsAndTheRfidSectionShowsOnlyOptionsWithFlags) {
  connectAccountsPrinter();
  globals::isConnected = true;
  // Has to be set before the page opens, because the section's visibility is checked right after
  // loading.
  globals::printerSeries["rfidModuleType"] = 1;
  openPage();
  bool sawLineFeed = false;
  for (int g = 0; g < UsersController::GroupCount; ++g) {
    for (SingleSelector *selector : section(UsersController::Group(g))->selectors()) {
      EXPECT_FALSE(selector->shownLabel().contains(QLatin1Char('\n')));
    }
    for (const auto &option : users->groups[g].options) {
      // Records that at least one raw label does contain a line feed. Without that, the check on
      // the shown labels would pass even if nothing were removed.
      sawLineFeed = sawLineFeed || users->optionLabel(option).contains(QLatin1Char('\n'));
    }
  }
  EXPECT_TRUE(sawLineFeed);
  UserPermissionSection *rfid = section(UsersController::RFID);
  EXPECT_TRUE(rfid->isVisible());
  ASSERT_GE(users->option_RFID.size(), 3);
  // Two flags against at least three options: the section shows two selectors, one per flag, and
  // leaves the options without a flag out.
  users->updatePermission(UsersController::RFID, QList<bool>{true, false});
  EXPECT_EQ(rfid->selectors().size(), 2);
}

TEST_P(UsersPageTest, TheAccountButtonsFollowTheSelectionTheEditsAndTheConnection) {
  connectAndOpen();
  // Entry 0 is selected on opening.
  EXPECT_EQ(users->usersSelected.value(0), true);
  EXPECT_TRUE(button(UsersTopbar::ChangeAdminPassword)->isUsable());
  EXPECT_FALSE(button(UsersTopbar::DeleteUser)->isUsable());
  EXPECT_FALSE(button(UsersTopbar::ChangePassword)->isUsable());
  // The reset button is hidden, not merely disabled, while no single user is selected.
  EXPECT_TRUE(button(UsersTopbar::ResetPassword)->isHidden());
  EXPECT_FALSE(button(UsersTopbar::ChangePermissions)->isUsable());
  EXPECT_EQ(page->topbar()->caption()->shownSubtitle(), QStringLiteral("Currently Logged in As admin"));
  // The switch shows the accounts-enabled flag and moves only with it.
  users->updateIsEnableAccount(true);
  EXPECT_TRUE(page->topbar()->accountSwitch()->isOn());
  users->updateIsEnableAccount(false);
  EXPECT_FALSE(page->topbar()->accountSwitch()->isOn());

  selectRow(QStringLiteral("op1"));
  EXPECT_TRUE(button(UsersTopbar::DeleteUser)->isUsable());
  EXPECT_TRUE(button(UsersTopbar::ChangePassword)->isUsable());
  EXPECT_FALSE(button(UsersTopbar::ResetPassword)->isHidden());
  // Makes an edit for op1, which the rest of the test relies on: each later refusal to send has
  // another cause than a lack of changes.
  click(section(UsersController::General)->selectors()[0]);
  EXPECT_TRUE(button(UsersTopbar::ChangePermissions)->isUsable());

  globals::isConnected = false;
  // The flag is a plain global, so the buttons notice the lost connection at the next refresh from
  // the controller.
  users->updateUserSelected(true);  // any refresh
  EXPECT_FALSE(button(UsersTopbar::ChangePermissions)->isUsable());
  globals::isConnected = true;
  // With no entry selected the edits have no owner: no send.
  users->updateUsersDataNew(users->userNameList);
  EXPECT_TRUE(users->isChanged);
  EXPECT_FALSE(button(UsersTopbar::ChangePermissions)->isUsable());
  EXPECT_TRUE(button(UsersTopbar::ResetPassword)->isHidden());
  grab(QStringLiteral("page_changed_general"));
}

TEST_P(UsersPageTest, TheSearchCardFindsEntriesAnyCaseAndChoosingOneSelectsIt) {
  connectAndOpen();
  QLineEdit *search = page->selector()->searchField();
  type(search, QStringLiteral("OP"));
  settle(10);
  ASSERT_TRUE(page->selector()->resultCard());
  QStringList shown;
  for (QWidget *r : page->selector()->resultRows()) {
    shown << r->objectName();
  }
  // The capital query matches inside words and in any case: "Basic operator" contains "op" in its
  // second word.
  EXPECT_EQ(shown, (QStringList{"Basic operator", "op1", "op2"}));
  EXPECT_EQ(page->selector()->resultCard()->height(), 75);
  grab(QStringLiteral("search_card"));

  QWidget *op2 = page->selector()->resultRows()[2];
  click(op2);
  // The click starts the selection and the controller finishes it later, so the flags are read
  // after the wait.
  pumpUntil([&] { return users->selectedUser == QLatin1String("op2"); }, 1000);
  settle(10);
  // Result 2 is also entry 2 in the list of five, and it is now the single one selected.
  EXPECT_EQ(users->usersSelected, (QList<bool>{false, false, true, false, false}));
  EXPECT_TRUE(search->text().isEmpty());
  EXPECT_EQ(page->selector()->resultCard(), nullptr);

  type(search, QStringLiteral("basic"));
  settle(10);
  ASSERT_EQ(page->selector()->resultRows().size(), 1);
  click(page->selector()->resultRows()[0]);
  // Choosing the basic group clears the user flag, which is the sign to wait for here, as this
  // entry is not a user account.
  pumpUntil([&] { return !users->isUserSelected; }, 20000);
  settle(10);
  EXPECT_EQ(users->usersSelected.value(0), true);
  search->clear();
  settle(10);
  EXPECT_EQ(page->selector()->resultCard(), nullptr);
}

TEST_P(UsersPageTest, EnterRunsOnlyTheInputsThatSendAndTheDialogsCloseAsTheyShould) {
  connectAndOpen();
  // New account: Enter in the password does nothing.
  click(page->selector()->newUserButton());
  settle(200);
  AddNewUser *add = shown<AddNewUser>();
  ASSERT_TRUE(add);
  EXPECT_TRUE(add->nameField()->hasFocus());
  EXPECT_EQ(add->cardRect().width(), 550);
  type(add->nameField(), QStringLiteral("op7"));
  type(add->passwordField(), QStringLiteral("pw7"));
  grab(QStringLiteral("dialog_add"));
  // The password field must not submit the form; the command count of 0 below shows that nothing
  // reached the printer.
  QTest::keyClick(add->passwordField(), Qt::Key_Return);
  settle(300);
  EXPECT_EQ(commandCount(QStringLiteral("user")), 0);
  // The close button: gone 450 ms after the press, with no fade.
  click(add->closeButton());
  // Stops 1 ms before the 450 ms limit, with the dialog still there and its shown flag still set.
  // The next 2 ms take the clock to 451 and the dialog is gone.
  settle(449);
  EXPECT_EQ(shown<AddNewUser>(), add);
  EXPECT_TRUE(add->isShownFlag());
  settle(2);
  EXPECT_EQ(shown<AddNewUser>(), nullptr);

  // Change password: Enter in the previous one does nothing, in the new one it sends.
  click(button(UsersTopbar::ChangeAdminPassword));
  settle(200);
  ChangeUserPWD *change = shown<ChangeUserPWD>();
  ASSERT_TRUE(change);
  EXPECT_EQ(change->userName(), QStringLiteral("admin"));
  EXPECT_EQ(change->title(), QStringLiteral("admin--Change password"));
  EXPECT_TRUE(change->oldPasswordField()->hasFocus());
  type(change->oldPasswordField(), users_sim::kAdminPassword);
  type(change->newPasswordField(), QStringLiteral("next-admin"));
  grab(QStringLiteral("dialog_change"));
  // The new password is filled in already, so the old field's Enter is ignored because of the
  // field and not because of missing input.
  QTest::keyClick(change->oldPasswordField(), Qt::Key_Return);
  settle(300);
  EXPECT_EQ(commandCount(QStringLiteral("user")), 0);
  QTest::keyClick(change->newPasswordField(), Qt::Key_Return);
  pumpUntil([&] { return shown<ChangeUserPWD>() == nullptr; }, 6000);
  EXPECT_EQ(commandCount(QStringLiteral("user")), 1);
  // Logging in with the new password shows that the printer really took it, beyond the dialog
  // having closed.
  EXPECT_FALSE(
      run(sdk_func::UserLogin(QStringLiteral("admin"), QStringLiteral("next-admin")), 6000).isFalse());

  // Reset: Enter sends; a click beside the card fades the dialog out first.
  selectRow(QStringLiteral("op2"));
  click(button(UsersTopbar::ResetPassword));
  settle(200);
  ResetUserPWD *reset = shown<ResetUserPWD>();
  ASSERT_TRUE(reset);
  EXPECT_EQ(reset->title(), QStringLiteral("op2--Reset password"));
  EXPECT_TRUE(reset->passwordField()->hasFocus());
  grab(QStringLiteral("dialog_reset"));
  // The dialog widget covers more than its card, and (10, 10) lies beside the card. The shown flag
  // falls at once, but the widget stays until the fade is over.
  click(reset, QPoint(10, 10));
  EXPECT_FALSE(reset->isShownFlag());
  settle(460);
  EXPECT_EQ(shown<ResetUserPWD>(), nullptr);
  click(button(UsersTopbar::ResetPassword));
  settle(200);
  reset = shown<ResetUserPWD>();
  ASSERT_TRUE(reset);
  // Earlier steps have sent commands of this kind already, so the count is compared with a fresh
  // starting value.
  const int before = commandCount(QStringLiteral("user"));
  type(reset->passwordField(), QStringLiteral("op2-new"));
  QTest::keyClick(reset->passwordField(), Qt::Key_Return);
  pumpUntil([&] { return shown<ResetUserPWD>() == nullptr; }, 6000);
  EXPECT_EQ(commandCount(QStringLiteral("user")), before + 1);
}

TEST_P(UsersPageTest, ARoundOfAccountWorkOnThePage) {
  connectAndOpen();
  // The new account takes the basic group's permissions: without the first four.
  for (int id = 0; id < 4; ++id) {
    // Makes the basic group differ from a full set of permissions, so that the new account has
    // general options left to tick later on.
    globals::allProperty["basicAuthorityList"][id] = false;
  }
  // Add op3: listed, nothing selected, the settings read again behind it.
  click(page->selector()->newUserButton());
  settle(200);
  AddNewUser *add = shown<AddNewUser>();
  ASSERT_TRUE(add);
  type(add->nameField(), QStringLiteral("op3"));
  type(add->passwordField(), QStringLiteral("pw3"));
  // Noted before the account is added, to show that adding it triggers exactly one fresh reading
  // of the settings.
  const int readsBefore = commandCount(QStringLiteral("getAllProperty"));
  click(add->actionButton());
  pumpUntil([&] { return shown<AddNewUser>() == nullptr; }, 6000);
  settle(100);
  EXPECT_TRUE(rowNames().contains(QStringLiteral("op3")));
  // The list has grown by op3, and the flags are as many as the entries with none set: adding an
  // account does not select it.
  EXPECT_EQ(users->usersSelected, QList<bool>(users->usersData.size(), false));
  pumpUntil([&] { return commandCount(QStringLiteral("getAllProperty")) > readsBefore; }, 1000);
  EXPECT_EQ(commandCount(QStringLiteral("getAllProperty")), readsBefore + 1);

  // Select op3, tick two general options, send.
  selectRow(QStringLiteral("op3"));
  UserPermissionSection *general = section(UsersController::General);
  QList<int> ticked;
  // Picks the first two options that are off and remembers their positions, because they are
  // checked again after the page is reopened.
  for (int i = 0; i < general->selectors().size() && ticked.size() < 2; ++i) {
    if (!general->selectors()[i]->value()) {
      click(general->selectors()[i]);
      ticked << i;
    }
  }
  ASSERT_EQ(ticked.size(), 2);
  EXPECT_TRUE(general->isHighlighted());
  EXPECT_FALSE(section(UsersController::Advanced)->isHighlighted());
  grab(QStringLiteral("page_changed_section"));
  // A copy of what is about to be sent. The controller's own list may change once the account is
  // read again.
  const ordered_json edited = users->editedAuthorityList;
  click(button(UsersTopbar::ChangePermissions));
  // Both signs are awaited: the controller has dropped its change flag, and the button has
  // followed it.
  pumpUntil([&] { return !users->isChanged && !button(UsersTopbar::ChangePermissions)->isUsable(); }, 6000);
  settle(1500);
  ordered_json stored;
  for (const auto &account : sim->state().users()) {
    if (account.userName == QLatin1String("op3")) {
      stored = account.accountAuthorityList;
    }
  }
  // Compares the account stored in the simulator with the whole list, so a permission altered by
  // mistake would show up as well as a missing one.
  EXPECT_EQ(stored, edited);

  // Opened again, op3 shows them.
  openPage();
  selectRow(QStringLiteral("op3"));
  for (int i : ticked) {
    EXPECT_TRUE(section(UsersController::General)->selectors()[i]->value()) << i;
  }

  // Reset op3's password; the user login takes the new one.
  click(button(UsersTopbar::ResetPassword));
  settle(200);
  ResetUserPWD *reset = shown<ResetUserPWD>();
  ASSERT_TRUE(reset);
  type(reset->passwordField(), QStringLiteral("pw3-new"));
  // This time by the button, where the earlier test sent the same dialog with Enter.
  click(reset->actionButton());
  pumpUntil([&] { return shown<ResetUserPWD>() == nullptr; }, 6000);
  // The user login's own step: the old password no longer passes, the new one does.
  EXPECT_FALSE(run(login->userDialogLogin(QStringLiteral("op3"), QStringLiteral("pw3")), 6000));
  EXPECT_TRUE(run(login->userDialogLogin(QStringLiteral("op3"), QStringLiteral("pw3-new")), 6000));

  // Delete op3: gone from the list and the printer.
  click(button(UsersTopbar::DeleteUser));
  // Waits for the controller's list to lose the name; the rows and the printer's accounts are
  // checked afterwards.
  pumpUntil([&] { return !users->usersData.contains(QStringLiteral("op3")); }, 6000);
  settle(100);
  EXPECT_FALSE(rowNames().contains(QStringLiteral("op3")));
  for (const auto &account : sim->state().users()) {
    EXPECT_NE(account.userName, QStringLiteral("op3"));
  }
  // With its user gone the delete button has nothing to act on and is off.
  EXPECT_FALSE(button(UsersTopbar::DeleteUser)->isUsable());
}

// Bool() supplies false and true, and the name function turns them into "plain" and "encrypted" in
// the test names.
INSTANTIATE_TEST_SUITE_P(Channels, UsersPageTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "encrypted" : "plain"; });

}  // namespace
