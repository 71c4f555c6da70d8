// The account window against the fake cloud with a signed-in user: the balance row, the
// saving of a row, and log out hiding the window before its question.
#include "cloud_pages/account_info.h"
#include "cloud/auth_controller.h"
#include "cloud_pages/account_confirm.h"
#include "cloud_pages/account_parts.h"
#include "cloud_pages/account_toast.h"
#include "cloud_pages/account_windows.h"
#include "cloud_pages/cloud_pages_install.h"
#include "core/memory_preferences.h"
#include "core/service_locator.h"
#include "core/text_model.h"
#include "i18n/app_localization.h"
#include "printers_page/about_software.h"
#include "shell/overlay_controllers.h"
#include "support/account_fixture.h"
#include "testing/event_pump.h"
#include "testing/task_wait.h"

#include <QLabel>
#include <QPointer>

namespace {

using cloud_pages::AccountInfo;

// The quota behind these rows is 300000: used is 300000 minus the balance, and the share is the
// balance over 300000. A balance of 400000 therefore gives -100000 used and 133.33%. The share of
// -5 must read 0.00% without a minus sign, and that of 1 is too small to show in two decimals.
TEST(AccountTokenRow, ShowsUsedRemainingAndTheShareOfTheQuota) {
  const std::pair<qint64, const char *> cases[] = {
      {150000, "150000 Used/150000 Remaining (50.00%)"},
      {400000, "-100000 Used/400000 Remaining (133.33%)"},
      {0, "300000 Used/0 Remaining (0.00%)"},
      {-5, "300005 Used/-5 Remaining (0.00%)"},
      {1, "299999 Used/1 Remaining (0.00%)"},
  };
  for (const auto &[tokens, text] : cases) {
    EXPECT_EQ(AccountInfo::tokenRowText(tokens), QString::fromUtf8(text)) << tokens;
  }
}

// "Used" is a word of the user's language like "Remaining" beside it.
TEST(AccountTokenRow, ReadsInTheUsersLanguage) {
  auto &locator = core::ServiceLocator::instance();
  auto &localization = static_cast<i18n::AppLocalization &>(
      locator.put<Localization>(std::make_unique<i18n::AppLocalization>()));
  core::MemoryPreferences prefs;
  core::ScopedPreferences scoped(prefs);
  // The language switch is a task, so the event loop has to run until it is done before any text
  // is read.
  RunningTask<void> switching(localization.setLanguage(2));
  ASSERT_TRUE(
      testing_support::processEventsUntil([&] { return switching.done(); }, 5000, QEventLoop::AllEvents));
  EXPECT_EQ(AccountInfo::tokenRowText(0), QStringLiteral("300000 Využito/0 Zbývá (0.00%)"));
  // The locator is shared by the whole process, so the localization is taken out again; otherwise
  // it would still be registered for the tests that follow.
  locator.remove<Localization>();
}

// Opens the account window in an overlay slot, with or without a signed-in user. A test that needs
// a user calls signIn before open. The overlays own the window, so the pointer from open ends with
// the window, at the latest when the next open replaces the controllers.
class InfoWindow : public AccountFixture {
 public:
  void signIn(qint64 omiToken = 0) {
    cloud_sim::SimAccount ann{QStringLiteral("ann2@x.org"), QStringLiteral("secret-pw2")};
    ann.name = QStringLiteral("Ann");
    ann.omiToken = omiToken;
    sim.addUser(ann);
    RunningTask<AuthResult> in(auth().login(ann.email, ann.password));
    ASSERT_TRUE(until([&] { return in.done(); }));
    ASSERT_TRUE(auth().isLoggedIn());
  }
  AccountInfo *open() {
    overlays = std::make_unique<shell::OverlayControllers>();
    auto owned = std::make_unique<AccountInfo>(*overlays, auth());
    // The raw pointer is taken before the move, because the overlays own the window from then on.
    AccountInfo *info = owned.get();
    overlays->showOverlay(std::move(owned));
    settle();
    return info;
  }
  void save(AccountInfo *info, const QString &key) {
    // Saving is a task that waits for the cloud's answer, so the loop runs until it has ended,
    // whether the save succeeded or was refused.
    RunningTask<void> saving(info->handleSave(key));
    ASSERT_TRUE(until([&] { return saving.done(); }));
    settle();
  }
  std::unique_ptr<shell::OverlayControllers> overlays;
};

TEST_F(InfoWindow, TheBalanceIsLoadedIntoItsRow) {
  signIn(150000);
  AccountInfo *info = open();
  // The window opens before its balance has arrived and counts 0 until then. A value other than 0
  // marks the end of loading, which is why the test user has a balance.
  ASSERT_TRUE(until([&] { return info->remainingTokens() != 0; })) << info->tokenRow().toStdString();
  EXPECT_EQ(info->tokenRow(), QStringLiteral("150000 Used/150000 Remaining (50.00%)"));
  EXPECT_EQ(info->findChild<QLabel *>(QStringLiteral("tokenRow"))->text(), info->tokenRow());
}

TEST_F(InfoWindow, WithoutAUserEveryValueIsNotAvailableAndNoBalanceIsAsked) {
  AccountInfo *info = open();
  for (const char *key : {"name", "email", "phone", "organization", "address", "region"}) {
    EXPECT_EQ(info->shownValue(QString::fromLatin1(key)), QStringLiteral("N/A")) << key;
  }
  // The count stays at 0 without a user, and the row then shows the whole quota as used.
  EXPECT_EQ(info->tokenRow(), QStringLiteral("300000 Used/0 Remaining (0.00%)"));
  EXPECT_EQ(countOf("GET /api/profile/omi-token"), 0);
}

// One edit of one row: key picks the row, typed goes into its field, and patch is the exact body
// the cloud must receive.
struct SaveCase {
  const char *name;
  const char *key;
  const char *typed;
  const char *patch;  // nullptr: nothing sent
};

TEST_F(InfoWindow, ASaveSendsOnlyARealChangeAsTyped) {
  signIn();
  // The typed text is compared with the stored one untrimmed. A phone that was never set equals
  // the empty text, so nothing is sent, while two blanks differ from it and go out as they are.
  // All cases run in one window, so the blanks stay stored for the rest of the test.
  const SaveCase cases[] = {
      {"unchanged name", "name", "Ann", nullptr},
      {"empty stored, empty typed", "phone", "", nullptr},
      {"blanks over nothing", "phone", "  ", R"({"phone_number":"  "})"},
      {"new organization", "organization", "Org B", R"({"organization":"Org B"})"},
  };
  AccountInfo *info = open();
  for (const SaveCase &c : cases) {
    SCOPED_TRACE(c.name);
    const QString key = QString::fromLatin1(c.key);
    // The fake cloud keeps the requests of the earlier cases, so each case compares with the count
    // at its own start.
    const int before = countOf("PATCH /auth/user");
    info->setEditing(key, true);
    info->fieldText(key).setText(QString::fromUtf8(c.typed));
    save(info, key);
    EXPECT_FALSE(info->isEditing(key));
    const auto patches = sim.requestsTo(QStringLiteral("/auth/user"));
    if (!c.patch) {
      EXPECT_EQ(countOf("PATCH /auth/user"), before);
    } else {
      ASSERT_EQ(countOf("PATCH /auth/user"), before + 1);
      // Comparing the whole body also shows that the other fields of the profile are not sent
      // along.
      EXPECT_EQ(patches.last().body, QByteArray(c.patch));
      EXPECT_EQ(info->shownValue(key), QString::fromUtf8(c.typed));
    }
  }
}

TEST_F(InfoWindow, AFailedSaveShowsARedToastAndKeepsTheTypedText) {
  signIn();
  AccountInfo *info = open();
  // The cloud refuses the save with an error code made up for this test, so the toast's text is
  // only required not to be empty.
  sim.addFault(QStringLiteral("PATCH /auth/user"),
               {cloud_sim::RouteFault::Kind::Status, 400, R"({"error":"unheard_of"})"});
  info->setEditing(QStringLiteral("region"), true);
  info->fieldText(QStringLiteral("region")).setText(QStringLiteral("North"));
  save(info, QStringLiteral("region"));
  auto *toast = window->findChild<cloud_pages::AccountToast *>();
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->colour(), QColor::fromRgba(cloud_pages::AccountToast::kErrorRed));
  EXPECT_FALSE(toast->text().isEmpty());
  EXPECT_EQ(toast->geometry().top(), 50);
  // QRect::right() is left + width - 1, so one more is taken off to get the true gap of 50 between
  // the toast and the window's edge.
  EXPECT_EQ(window->width() - toast->geometry().right() - 1, 50);
  // The shown value comes from the stored profile, which the refused save did not change; the
  // typed text lives on in the field's model.
  EXPECT_EQ(info->shownValue(QStringLiteral("region")), QStringLiteral("N/A"));
  EXPECT_EQ(info->fieldText(QStringLiteral("region")).text(), QStringLiteral("North"));
  // The next edit starts from the typed text; cancel puts the stored value back.
  info->setEditing(QStringLiteral("region"), true);
  EXPECT_EQ(info->fieldText(QStringLiteral("region")).text(), QStringLiteral("North"));
  info->cancelEdit(QStringLiteral("region"));
  EXPECT_EQ(info->fieldText(QStringLiteral("region")).text(), QString());
  // The toast outlives the window and goes after 3 s.
  info->close();
  advance(500);
  EXPECT_FALSE(overlays->shown());
  EXPECT_NE(window->findChild<cloud_pages::AccountToast *>(), nullptr);
  // Together with the 500 ms above this makes 3100 ms, just past the toast's 3 s.
  advance(2600);
  EXPECT_EQ(window->findChild<cloud_pages::AccountToast *>(), nullptr);
}

TEST_F(InfoWindow, LogOutHidesTheWindowBeforeItsQuestionAlsoWhenCancelled) {
  // The cancelled round comes first and leaves the user signed in, so the second round goes on
  // with the same session and signIn runs once.
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
    if (!auth().isLoggedIn()) {
      signIn();
    }
    AccountInfo *info = open();
    QPointer<AccountInfo> alive(info);
    info->handleLogout();
    settle();
    // The window is already gone here, before the question has an answer, so cancelling does not
    // bring it back.
    EXPECT_FALSE(overlays->shown());
    auto *question = window->findChild<cloud_pages::AccountConfirm *>();
    ASSERT_NE(question, nullptr);
    (confirm ? question->confirmButton() : question->cancelButton())->press();
    settle();
    if (confirm) {
      ASSERT_TRUE(until([&] { return !auth().isLoggedIn(); }));
      // The count covers both rounds, so 1 also shows that the cancelled round sent no logout.
      EXPECT_EQ(countOf("POST /auth/logout"), 1);
    } else {
      EXPECT_TRUE(auth().isLoggedIn());
    }
    advance(500);
    EXPECT_EQ(window->findChild<cloud_pages::AccountConfirm *>(), nullptr);
  }
}

TEST_F(InfoWindow, TheAboutWindowsProfileActionOpensIt) {
  cloud_pages::install();  // the about window's account hooks, as at start
  signIn(123456);
  AboutSoftware::open();
  advance(500);
  AboutSoftware *about = window->findChild<AboutSoftware *>();
  ASSERT_NE(about, nullptr);
  about->showMyProfile();
  advance(500);
  AccountInfo *info = window->findChild<AccountInfo *>();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->shownValue(QStringLiteral("name")), QStringLiteral("Ann"));
  EXPECT_EQ(info->cardRect().width(), AccountInfo::kWidth);
  info->setEditing(QStringLiteral("phone"), true);
  // The balance arrives while the phone row is being edited. Waiting for it gives the picture
  // below a settled token row.
  ASSERT_TRUE(until([&] { return info->remainingTokens() == 123456; }));
  grab(QStringLiteral("account_info_editing"));
}

}  // namespace
