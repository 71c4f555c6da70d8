/*
 * Exercises the maintenance details page, its interval and record forms and the printer user login
 * in front of them, against a simulated printer. A test loads the printer with connectLoaded,
 * opens the page with open, presses its buttons and then reads back the widgets or the simulator's
 * own state. The page stands in the first overlay slot of controllers and its form in the second,
 * so shown() speaks of the page and shown1() of the form. Fades are run through with step, while
 * answers from the printer are awaited with pumpUntil.
 */
#include "support/maintenance_page_fixture.h"

#include "maintenance/ui/maintenance_action_button.h"
#include "maintenance/ui/maintenance_details_page.h"
#include "maintenance/ui/maintenance_forms.h"

#include "cloud/auth_controller.h"
#include "i18n/app_localization.h"
#include "maintenance/ui/maintenance_ui_install.h"
#include "printer_files/ui/users_login.h"
#include "printer_files/user_login_controller.h"
#include "printer_files/users_controller.h"
#include "printer_sim/sim_accounts.h"
#include "shell/widgets/button_custom.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using maintenance_ui::MaintenanceDetailsPage;
using maintenance_ui::MaintenanceIntervalOverlay;
using maintenance_ui::MaintenanceRecordOverlay;
using nlohmann::ordered_json;
using printer_files_ui::UsersLogin;

const QString kDetailsAdminPassword = QStringLiteral("Adm1n-Secret-42");

// The folder is created on each call, which does nothing when it exists, because saving an image
// does not create missing folders.
QString detailsPngPath(const QString &name) {
  QDir().mkpath(QStringLiteral("/tmp/maintenance_details_png"));
  return QStringLiteral("/tmp/maintenance_details_png/") + name + QStringLiteral(".png");
}

// The details page of a loaded printer in its own overlay holder, with the printer's
// users and the login controller registered as the program registers them.
class DetailsPageTest : public maintenance_page_test::MaintenancePageTest {
 protected:
  // The base fixture goes first; then leftover controllers are removed before fresh ones are put,
  // so no signed-in user or login state carries over from an earlier test. The locator owns the
  // objects, and login and auth only borrow the addresses.
  void SetUp() override {
    MaintenancePageTest::SetUp();
    auto &locator = core::ServiceLocator::instance();
    locator.remove<UsersController>({}, true);
    locator.remove<UserLoginController>({}, true);
    locator.remove<AuthController>({}, true);
    locator.put<UsersController>(std::make_unique<UsersController>());
    login = &locator.put<UserLoginController>(std::make_unique<UserLoginController>());
    auth = &locator.put<AuthController>(std::make_unique<AuthController>());
  }
  // Order matters here: the form is hidden before the page under it, then the pending deferred
  // deletions are delivered at once instead of waiting for an event loop. Only after that do the
  // controllers go, in the reverse order of SetUp, so that widgets queued for deletion do not
  // outlive them.
  void TearDown() override {
    controllers.hideOverlay1();
    controllers.hideOverlay();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto &locator = core::ServiceLocator::instance();
    locator.remove<AuthController>({}, true);
    locator.remove<UserLoginController>({}, true);
    locator.remove<UsersController>({}, true);
    MaintenancePageTest::TearDown();
  }

  // A printer with wear parts and accounts, its data loaded.
  void connectLoaded() {
    connectPrinter(printer_sim::withPrinterAccounts(
        maintenance_sim::maintenancePersona(GetParam(), QStringLiteral("QV-420"),
                                            maintenance_sim::LogFile::entries),
        true, kDetailsAdminPassword));
    // The globals take the place of what a connected program would hold; property and info are
    // copied from the simulator, so a later change in the simulator does not show up in them by
    // itself.
    globals::label.model = QStringLiteral("QV-420");
    globals::label.name = QStringLiteral("printer-1");
    globals::allProperty = sim->state().allProperty();
    globals::allInfo = sim->state().allInfo();
    globals::isConnected = true;
    // Tasks are loaded first, then the log, each within its own limit. A fatal assertion returns
    // only from the function it stands in, so a failure here ends this helper while the calling
    // test runs on.
    ASSERT_TRUE(run(controller->updateMaintenanceData(), 5000));
    ASSERT_TRUE(run(controller->retrieveMaintenanceLog(), 5000));
  }

  // Hands the page to the overlay holder, which owns it, and returns a borrowed pointer to the
  // holder's current entry. The result is null when that entry is not a details page, and it must
  // not be used after the overlay has gone.
  MaintenanceDetailsPage *open(QList<Task> tasks, int index, bool preventative) {
    (void)controllers.showOverlay(
        std::make_unique<MaintenanceDetailsPage>(std::move(tasks), index, controllers, preventative));
    step(400);  // the fade-in runs out
    return qobject_cast<MaintenanceDetailsPage *>(controllers.entry());
  }
  // Finds the form in the second overlay slot. Null means either that no form is shown or that it
  // is of another type, so the tests can use the call as a wait condition as well as a lookup.
  template <class Form>
  Form *form() const {
    return controllers.shown1() ? qobject_cast<Form *>(controllers.entry1()) : nullptr;
  }
  // The login dialog is looked up among the window's children rather than in controllers. Hidden
  // dialogs are passed over, so one that was closed but still exists counts as absent.
  UsersLogin *usersLogin() const {
    for (UsersLogin *d : window->findChildren<UsersLogin *>()) {
      if (d->isVisible()) {
        return d;
      }
    }
    return nullptr;
  }
  // Clearing comes first because key clicks insert at the cursor and would add to the old text.
  // Real key events also pass through the field's validator and edit signals, which setText would
  // bypass.
  void type(QLineEdit *field, const QString &text) {
    field->clear();
    QTest::keyClicks(field, text);
  }
  void save(const QString &name) { EXPECT_TRUE(grabWindow().save(detailsPngPath(name))); }
  // Reads the simulator's table, not the controller's copy, so it proves what reached the printer.
  // The index counts rows of the printer's whole table, and only the first part of the row is
  // returned, by value.
  ordered_json printerPart(int task) const { return sim->state().maintenanceTasks()[task]["partList"][0]; }
  // Parsing runs without exceptions: bad text gives a discarded value and a missing file gives
  // null. Neither is an object, which is why the tests check is_object() before they index the
  // result.
  ordered_json printerLog() const {
    const auto file = sim->state().file(0, maintenance_sim::kLogName);
    return file ? ordered_json::parse(file->content.toStdString(), nullptr, false) : ordered_json();
  }

  // Holds the page and its forms. Message tips live in a different holder, the one from
  // ShowDialogTips, so both have to be asked when a test wants to know what is on screen.
  shell::OverlayControllers controllers;
  // Borrowed from the locator, like auth below; both pointers dangle once TearDown has removed the
  // controllers.
  UserLoginController *login = nullptr;
  AuthController *auth = nullptr;
};

TEST_P(DetailsPageTest, StepsStayInsideTheTable) {
  connectLoaded();
  const QList<Task> tasks = controller->routineTasks();
  ASSERT_EQ(tasks.size(), 2);
  // The index handed to the page is initial and the one it must settle on is shown. They differ
  // where the list is shorter than the index: 9 in a list of two ends at 1, the last row, and the
  // position text reads 2/2.
  struct Case {
    const char *name;
    QList<Task> tasks;
    int initial;
    int shown;
    bool previous, next;
    const char *position;
  };
  const Case cases[] = {
      {"first", tasks, 0, 0, false, true, "Task 1/2"},
      {"last", tasks, 1, 1, true, false, "Task 2/2"},
      {"past the end (the list shrank)", tasks, 9, 1, true, false, "Task 2/2"},
      {"a table of one", {tasks[0]}, 0, 0, false, false, "Task 1/1"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    MaintenanceDetailsPage *page = open(c.tasks, c.initial, false);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->currentIndex(), c.shown);
    ASSERT_TRUE(page->view());
    EXPECT_EQ(page->view()->position, QString::fromLatin1(c.position));
    // isVisibleTo asks whether the button would show if the page did, so the answer does not
    // depend on the state of the window around it.
    EXPECT_EQ(page->previousButton()->isVisibleTo(page), c.previous);
    EXPECT_EQ(page->nextButton()->isVisibleTo(page), c.next);
  }
  MaintenanceDetailsPage *page = open(tasks, 0, false);
  QTest::mouseClick(page->nextButton(), Qt::LeftButton);
  EXPECT_EQ(page->currentIndex(), 1);
  EXPECT_EQ(page->view()->title, task_type::description(tasks[1].taskType));
  // Called directly because the next button is hidden on the last task and could not be clicked.
  // The index must stay at 1 instead of running past the list.
  page->goNext();  // no step past the last task
  EXPECT_EQ(page->currentIndex(), 1);
  QTest::mouseClick(page->previousButton(), Qt::LeftButton);
  EXPECT_EQ(page->currentIndex(), 0);

  // With no tasks there is no row to clamp to: the view stays empty and the card shrinks to its
  // title band.
  MaintenanceDetailsPage *empty = open({}, 0, false);
  EXPECT_FALSE(empty->view());
  EXPECT_NEAR(empty->cardRect().height(), MaintenanceDetailsPage::TitleBand, 0.01);
}

// The card at the two window sizes the desktop runs at: its title band is drawn above
// the card's contents, the close dot sits on the card, and the contents start below
// the band.
TEST_P(DetailsPageTest, TheCardIsWholeAtEitherWindowSize) {
  connectLoaded();
  for (const QSize size : {QSize(1280, 720), QSize(1590, 990)}) {
    SCOPED_TRACE(size.width());
    window->resize(size);
    // The resize has to be laid out before the page is opened, since the card's place is measured
    // from the window's new size.
    step(50);
    MaintenanceDetailsPage *page = open(controller->routineTasks(), 0, false);
    ASSERT_TRUE(page);
    step(100);
    const QRect card = page->cardRect().toRect();
    const QWidget *cardWidget = page->cardWidget();
    ASSERT_TRUE(cardWidget);
    EXPECT_EQ(cardWidget->geometry(), card) << "the card's widgets stand where the card is drawn";
    // The button's geometry is relative to the card widget while card is in page coordinates, so
    // it is shifted by the card's position before the two are compared.
    const QRect close = page->closeButton()->geometry().translated(cardWidget->pos());
    EXPECT_TRUE(card.contains(close)) << "the close dot lies on the card";
    // mapTo gives the content area's top left corner in page coordinates, the same system that
    // card uses.
    EXPECT_GE(page->contentArea()->mapTo(page, QPoint()).y(),
              card.top() + int(MaintenanceDetailsPage::TitleBand))
        << "the contents start below the title band";
    EXPECT_TRUE(page->rect().contains(card));
    save(QStringLiteral("details_%1x%2").arg(size.width()).arg(size.height()));
    // The old page is hidden and given time to fade before the next size, so that the next round
    // does not start with it still on screen.
    controllers.hideOverlay();
    step(600);
  }
}

TEST_P(DetailsPageTest, ThePageShowsTheTaskInAlarmAndOutOfIt) {
  connectLoaded();
  MaintenanceDetailsPage *page = open(controller->routineTasks(), 0, false);
  ASSERT_TRUE(page && page->view());
  // A copy, so the figures stay readable whatever the page does to its own view afterwards.
  const MaintenanceDetailsPage::View alarm = *page->view();
  EXPECT_EQ(alarm.status, QStringLiteral("Maintenance Due Soon"));
  EXPECT_EQ(alarm.mark, maintenance_details::StateMark::blue);
  // The length alone would still leave something: 1250.5 - 1000.0 = 250.5 M printed since the last
  // service, so 49.5 of the 300 M remain. In alarm the page says "now" in place of that rest.
  EXPECT_EQ(alarm.next, QStringLiteral("now"));
  EXPECT_EQ(alarm.interval, QStringLiteral("300.0 M"));
  EXPECT_EQ(alarm.totalPrintLength, QStringLiteral("Total Print Length : 1250.5 M"));
  EXPECT_EQ(alarm.previous, QStringLiteral("1000.0M"));
  // The card may take nine tenths of the window's height at most; the extra half pixel allows for
  // rounding.
  EXPECT_LE(page->cardRect().height(), window->height() * 0.9 + 0.5);
  EXPECT_EQ(page->cardRect().width(), 430);
  // The part's own picture is among the program's resources and is drawn.
  EXPECT_EQ(page->drawnPicture(), controller->routineTasks()[0].parts[0].imgPath);
  EXPECT_NE(page->drawnPicture(), MaintenanceDetailsPage::FallbackPicture);
  save(QStringLiteral("details_alarm"));

  // The switch has to be on before the second page is opened, because the interval text names the
  // days only then: "150000.0 M or 1825.0 Day" instead of the length alone.
  controller->setTimeIntervalEnabled(true);
  MaintenanceDetailsPage *fine = open(controller->preventativeTasks(), 0, true);
  ASSERT_TRUE(fine && fine->view());
  EXPECT_EQ(fine->view()->mark, maintenance_details::StateMark::none);
  // Only the beginning is compared; the remaining length that follows is left open.
  EXPECT_TRUE(fine->view()->status.startsWith(QLatin1String("Printed Length:1250.5M/Remaining Length:")));
  EXPECT_EQ(fine->view()->interval, QStringLiteral("150000.0 M or 1825.0 Day"));
  EXPECT_EQ(fine->view()->tutorial, QStringLiteral("Replacement Tutorial"));
  save(QStringLiteral("details_not_in_alarm"));
}

TEST_P(DetailsPageTest, TheCloseButtonFadesThePageOut) {
  connectLoaded();
  MaintenanceDetailsPage *page = open(controller->routineTasks(), 0, false);
  // Two different signals are told apart here. The page's own flag falls with the click, while the
  // holder reports the page as shown until the fade is over, which must happen between 200 and 400
  // ms after the click.
  EXPECT_TRUE(page->isShownFlag());
  QTest::mouseClick(page->closeButton(), Qt::LeftButton);
  EXPECT_FALSE(page->isShownFlag());
  step(200);
  EXPECT_TRUE(controllers.shown());  // still fading
  step(200);
  EXPECT_FALSE(controllers.shown());
}

TEST_P(DetailsPageTest, TheTutorialAsksTheAssistantAboutTheTask) {
  connectLoaded();
  QStringList questions;
  // The opener is replaced by one that notes the question, so nothing is launched. It captures a
  // local list by reference and must therefore be reset before this test returns.
  maintenance_ui::omi_desktop_launcher::setOpener([&](const QString &q) { questions << q; });
  MaintenanceDetailsPage *page = open(controller->preventativeTasks(), 1, true);
  page->tutorialButton()->press();
  maintenance_ui::omi_desktop_launcher::setOpener({});
  // The page was opened at index 1, the belt task. Comparing whole lists also proves that the
  // press asked exactly once.
  EXPECT_EQ(questions, QStringList{task_type::description(TaskType::replaceBelt)});
  EXPECT_EQ(tipCode(), QString());
}

TEST_P(DetailsPageTest, WithoutTheLinkTheActionsCloseThePage) {
  connectLoaded();
  MaintenanceDetailsPage *page = open(controller->routineTasks(), 0, false);
  // The link is cut only after the page is open, so the press itself has to notice it.
  globals::isConnected = false;
  page->tutorialButton()->press();
  EXPECT_EQ(tipCode(), QStringLiteral("0x013"));
  EXPECT_TRUE(controllers.shown());  // the tutorial leaves the page open
  // The first tip is cleared so that the entry read further down can only come from the record
  // button.
  shell::ShowDialogTips::overlayControllers().hideOverlay();

  page->recordButton()->press();
  step(50);
  EXPECT_FALSE(controllers.shown1());
  auto *tip =
      qobject_cast<shell::DialogTipsWithCancel *>(shell::ShowDialogTips::overlayControllers().entry());
  ASSERT_TRUE(tip);
  // Dismissing this tip is what takes the page away, and 50 ms are enough for it. The close
  // button's fade would still be running at that point.
  QTest::mouseClick(tip->cancelButton(), Qt::LeftButton);
  step(50);
  EXPECT_FALSE(controllers.shown());  // hidden at once, no fade
}

TEST_P(DetailsPageTest, IntervalOnARoutineTaskChecksEachFieldAndWritesEveryPart) {
  connectLoaded();
  // Must come before the form is opened, as the form has a day field only while time intervals are
  // on.
  controller->setTimeIntervalEnabled(true);
  MaintenanceDetailsPage *page = open(controller->routineTasks(), 0, false);
  page->intervalButton()->press();
  step(600);
  EXPECT_FALSE(usersLogin());  // a routine task needs no login
  auto *overlay = form<MaintenanceIntervalOverlay>();
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->lengthField()->text(), QStringLiteral("300.0"));
  ASSERT_TRUE(overlay->timeField());
  EXPECT_EQ(overlay->timeField()->text(), QStringLiteral("90"));

  // Both entries are wrong in their own way: letters are no length, and 1.5 is no whole number of
  // days. One confirm has to mark both fields, not stop at the first.
  type(overlay->lengthField(), QStringLiteral("abc"));
  type(overlay->timeField(), QStringLiteral("1.5"));
  QTest::mouseClick(overlay->confirmButton(), Qt::LeftButton);
  EXPECT_TRUE(overlay->lengthError());
  EXPECT_TRUE(overlay->timeError());
  step(100);
  save(QStringLiteral("interval_overlay_both_errors"));
  // Editing the length clears only its own error.
  QTest::keyClicks(overlay->lengthField(), QStringLiteral("x"));
  EXPECT_FALSE(overlay->lengthError());
  EXPECT_TRUE(overlay->timeError());

  // The blanks around the number are accepted and dropped, so 250.0 reaches the printer.
  type(overlay->lengthField(), QStringLiteral(" 250 "));
  type(overlay->timeField(), QStringLiteral("10"));
  QTest::mouseClick(overlay->confirmButton(), Qt::LeftButton);
  EXPECT_FALSE(controllers.shown1());  // removed at once
  EXPECT_TRUE(controllers.shown());    // the page stays
  // The form closes before the printer has the values, hence the wait on the simulator. The day
  // interval is read right after the length has arrived: 10 days, stored in seconds.
  pumpUntil([&] { return printerPart(0)["intervalLen"] == 250.0; }, 5000);
  EXPECT_EQ(printerPart(0)["intervalDate"], 10 * maintenance_sim::kDay);
}

TEST_P(DetailsPageTest, AHiddenDayFieldKeepsTheDayIntervalAndTheNewLength) {
  connectLoaded();
  // The precondition of the whole test: with time intervals off the form has no day field, and
  // timeField() is null rather than a hidden widget.
  ASSERT_FALSE(controller->isTimeIntervalEnabled());
  MaintenanceDetailsPage *page = open(controller->routineTasks(), 0, false);
  page->intervalButton()->press();
  step(600);
  auto *overlay = form<MaintenanceIntervalOverlay>();
  ASSERT_TRUE(overlay);
  EXPECT_FALSE(overlay->timeField());
  type(overlay->lengthField(), QStringLiteral("250"));
  QTest::mouseClick(overlay->confirmButton(), Qt::LeftButton);
  // The write and the reload after it run out.
  pumpUntil([&] { return printerPart(0)["intervalLen"] == 250.0; }, 5000);
  // Seeing the new length in the simulator only proves the write. The command flag has to clear,
  // and the reload has to pass, before the controller's own copy can be compared.
  pumpUntil([&] { return !sdk_func::isSdkCommandRunning; }, 5000);
  step(500);
  // The 90 days were never on screen, yet they go back to the printer with the new length; a write
  // that left them out or sent 0 would show here.
  EXPECT_EQ(printerPart(0)["intervalDate"], 90 * maintenance_sim::kDay);
  EXPECT_EQ(printerPart(0)["intervalLen"], 250.0);
  ASSERT_FALSE(controller->routineTasks().isEmpty());
  // Read from the controller this time, which shows that the reload brought the new length back
  // and did not restore 300.
  EXPECT_DOUBLE_EQ(controller->routineTasks()[0].parts[0].intervalLen, 250.0);
}

TEST_P(DetailsPageTest, APreventativeTaskAsksForThePrinterUserFirst) {
  connectLoaded();
  MaintenanceDetailsPage *page = open(controller->preventativeTasks(), 0, true);
  page->intervalButton()->press();
  pumpUntil([&] { return usersLogin() != nullptr; });
  UsersLogin *dialog = usersLogin();
  ASSERT_TRUE(dialog);
  // While the login is asked for, the interval form must not be open behind it.
  EXPECT_FALSE(controllers.shown1());
  // Sign Out: nothing opens, the page stays.
  QTest::mouseClick(dialog->secondButton(), Qt::LeftButton);
  step(600);
  EXPECT_FALSE(usersLogin());
  EXPECT_FALSE(controllers.shown1());
  EXPECT_TRUE(controllers.shown());
}

TEST_P(DetailsPageTest, ARecordAfterThePrinterLoginCarriesThatUser) {
  connectLoaded();
  MaintenanceDetailsPage *page = open(controller->preventativeTasks(), 0, true);
  page->recordButton()->press();
  pumpUntil([&] { return usersLogin() != nullptr; });
  UsersLogin *dialog = usersLogin();
  ASSERT_TRUE(dialog);
  // The dialog gets time to settle before keys are sent to it.
  step(300);
  type(dialog->passwordField(), kDetailsAdminPassword);
  QTest::mouseClick(dialog->loginButton(), Qt::LeftButton);
  // The form appears only after the login has gone through, so the wait is for the form and not
  // for the dialog to close.
  pumpUntil([&] { return form<MaintenanceRecordOverlay>() != nullptr; }, 6000);
  auto *overlay = form<MaintenanceRecordOverlay>();
  ASSERT_TRUE(overlay);
  EXPECT_TRUE(login->passStatus());
  EXPECT_EQ(overlay->operatorNameField()->text(), QStringLiteral("admin"));
  // After a printer login the name comes from that user and is locked, so the record cannot be
  // signed with another name.
  EXPECT_TRUE(overlay->operatorNameField()->isReadOnly());
  EXPECT_EQ(overlay->operatorNameField()->cursor().shape(), Qt::ForbiddenCursor);
  ASSERT_TRUE(overlay->emailField());
  EXPECT_EQ(overlay->emailField()->text(), QString());
  step(2500);  // the login's bottom panel goes
  save(QStringLiteral("record_overlay_read_only_operator"));

  type(overlay->contactInfoField(), QStringLiteral("555"));
  QTest::mouseClick(overlay->confirmButton(), Qt::LeftButton);
  EXPECT_FALSE(controllers.shown1());
  // The log and the page are read only after the result has been reported, because the form closes
  // before the printer has answered.
  pumpUntil([&] { return !ui->results.isEmpty(); }, 8000);
  ASSERT_EQ(ui->results.size(), 1);
  EXPECT_TRUE(ui->results[0].success);
  const ordered_json log = printerLog();
  ASSERT_TRUE(log.is_object());
  // New records go to the end of the log. The reference points into the local copy, which has to
  // stay alive while it is used.
  const ordered_json &last = log["log"].back();
  EXPECT_EQ(last["operatorName"], "admin");
  EXPECT_EQ(last["contactInfo"], "555 / ");  // no account: the e-mail part is empty
  // This is the printer's own number for the task, not its index in the page's list, which was 0.
  EXPECT_EQ(last["taskEnum"], 5);
  // The page shows the part's new service point.
  ASSERT_TRUE(page->view());
  // The service point has moved from its old value to the total print length, 1250.5 M, so the
  // next interval counts from there.
  EXPECT_EQ(page->view()->previous, QStringLiteral("1250.5M"));
}

TEST_P(DetailsPageTest, ASignedInCloudAccountSkipsThePrinterLogin) {
  connectLoaded();
  // Signing in before the press is what spares the user the printer login; the form then opens
  // directly.
  auth->setSignedIn(AppUser{QStringLiteral(""), QStringLiteral("ann@x.org"), QString()});
  MaintenanceDetailsPage *page = open(controller->preventativeTasks(), 0, true);
  page->recordButton()->press();
  step(600);
  EXPECT_FALSE(usersLogin());
  auto *overlay = form<MaintenanceRecordOverlay>();
  ASSERT_TRUE(overlay);
  // Unlike the name from a printer login, this one can be edited. The account only fills in the
  // e-mail address.
  EXPECT_FALSE(overlay->operatorNameField()->isReadOnly());
  ASSERT_TRUE(overlay->emailField());
  EXPECT_EQ(overlay->emailField()->text(), QStringLiteral("ann@x.org"));

  // A blank name is refused; editing clears the error.
  type(overlay->operatorNameField(), QStringLiteral("   "));
  QTest::mouseClick(overlay->confirmButton(), Qt::LeftButton);
  EXPECT_TRUE(overlay->nameErrorShown());
  EXPECT_TRUE(controllers.shown1());
  QTest::keyClicks(overlay->operatorNameField(), QStringLiteral("b"));
  EXPECT_FALSE(overlay->nameErrorShown());

  type(overlay->operatorNameField(), QStringLiteral("bob"));
  QTest::mouseClick(overlay->confirmButton(), Qt::LeftButton);
  pumpUntil([&] { return !ui->results.isEmpty(); }, 8000);
  const ordered_json log = printerLog();
  ASSERT_TRUE(log.is_object());
  EXPECT_EQ(log["log"].back()["operatorName"], "bob");
  EXPECT_EQ(log["log"].back()["contactInfo"], " / ann@x.org");
}

// The shell's result panel, with the texts it was given.
class ShownMaintenanceUi final : public maintenance_ui::ShellMaintenanceUi {
 public:
  void showResult(const QString &message, bool success) override {
    shown << message;
    ShellMaintenanceUi::showResult(message, success);
  }
  QStringList shown;
};

// A reset the printer refuses says so in the bottom panel: the task, a blank and the
// reset failure, in English and in Chinese.
TEST_P(DetailsPageTest, ARefusedRecordSaysTheResetFailed) {
  connectLoaded();
  auth->setSignedIn(AppUser{QStringLiteral(""), QStringLiteral("ann@x.org"), QString()});
  auto &locator = core::ServiceLocator::instance();
  for (const char *language : {"en", "zh"}) {
    SCOPED_TRACE(language);
    locator.put<Localization>(
        std::make_unique<i18n::AppLocalization>(QLocale(QString::fromLatin1(language))));
    // The cast holds because the object put here is of that very type. A new one is registered for
    // each language, so its list starts empty and must contain exactly one message at the end of
    // the round.
    auto &shownUi = static_cast<ShownMaintenanceUi &>(
        locator.put<MaintenanceUiHooks>(std::make_unique<ShownMaintenanceUi>()));
    const QList<Task> tasks = controller->preventativeTasks();
    MaintenanceDetailsPage *page = open(tasks, 0, true);
    page->recordButton()->press();
    step(600);
    auto *overlay = form<MaintenanceRecordOverlay>();
    ASSERT_TRUE(overlay);
    type(overlay->operatorNameField(), QStringLiteral("bob"));
    // Armed only now, after the data is loaded and the form is open, so that the failure strikes
    // the write and not an earlier request.
    armFault("maintenance", 500);
    QTest::mouseClick(overlay->confirmButton(), Qt::LeftButton);
    pumpUntil([&] { return !shownUi.shown.isEmpty(); }, 8000);
    ASSERT_EQ(shownUi.shown.size(), 1);
    // The expected text is built under the same language as the panel, so one comparison serves
    // both rounds.
    EXPECT_EQ(shownUi.shown[0], task_type::description(tasks[0].taskType) + QLatin1Char(' ') +
                                    i18n::tr(QStringLiteral("resetFail")));
    EXPECT_FALSE(shownUi.shown[0].contains(i18n::tr(QStringLiteral("updateFailed"))));
    step(400);
    save(QStringLiteral("record_refused_") + QString::fromLatin1(language));
    // The panel gets time to leave before the page is hidden and the next language begins.
    step(3000);
    controllers.hideOverlay();
    step(600);
  }
  // Takes the Chinese tables out again, so that they do not carry over into the next test.
  locator.remove<Localization>({}, true);
}

TEST_P(DetailsPageTest, TheFormsLeaveWithAndWithoutTheFade) {
  connectLoaded();
  MaintenanceDetailsPage *page = open(controller->routineTasks(), 0, false);
  page->intervalButton()->press();
  step(600);
  auto *overlay = form<MaintenanceIntervalOverlay>();
  ASSERT_TRUE(overlay);
  EXPECT_TRUE(overlay->isShownFlag());
  // The two ways out differ: cancel removes the form at once, whereas the close button below fades
  // it, leaving it shown after 300 ms and gone after 600. The page stays open in both cases.
  QTest::mouseClick(overlay->cancelButton(), Qt::LeftButton);
  EXPECT_FALSE(controllers.shown1());

  page->recordButton()->press();
  step(600);
  ASSERT_TRUE(form<MaintenanceRecordOverlay>());
  QTest::mouseClick(form<MaintenanceRecordOverlay>()->closeButton(), Qt::LeftButton);
  step(300);
  EXPECT_TRUE(controllers.shown1());  // fading
  step(300);
  EXPECT_FALSE(controllers.shown1());
  EXPECT_TRUE(controllers.shown());
}

// Each test runs once per value; the value reaches the simulated printer through GetParam() in
// connectLoaded.
INSTANTIATE_TEST_SUITE_P(Channels, DetailsPageTest, ::testing::Values(false, true));

}  // namespace
