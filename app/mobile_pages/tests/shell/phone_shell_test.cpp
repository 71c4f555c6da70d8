/*
 * Checks how the phone shell chooses and stacks its pages: the controller's tab decides the bottom
 * page, named routes are pushed above it, and back keys or pop() take them off again. Pages come
 * from builders registered in phone_shell_parts, which shells read from one shared place, so the
 * fixture clears it before each test and a test registers what it needs. The captured log shows
 * what the shell reports when no builder is registered.
 */
#include "mobile_pages/phone_shell.h"
#include "shell/my_app.h"
#include "support/phone_window_fixture.h"
#include "testing/log_capture.h"

#include <QLabel>
#include <QTest>

namespace {

class PhoneShellPages : public PhoneWindowFixture {
 protected:
  // Without this, a page registered by an earlier test could stand in for one that these tests
  // expect to be missing.
  PhoneShellPages() { phone_shell_parts::clear(); }
  LogCapture log;
};

TEST_F(PhoneShellPages, TabPagesFollowTheControllerAndAMissingOneIsEmptyAndLogged) {
  MobileController controller;
  phone_shell_parts::setTabPage(MobileTab::dashboard, [] { return new QLabel(QStringLiteral("dashboard")); });
  auto *shell = new PhoneShell(&controller);
  window->setCentralWidget(shell);
  auto *page = qobject_cast<QLabel *>(shell->currentPage());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->text(), "dashboard");
  ASSERT_TRUE(shell->pushNamed(QStringLiteral("/details")) == false);

  // No builder is registered for the account tab, so the shell shows a placeholder page and logs
  // the gap.
  controller.showAccountTab();
  EXPECT_EQ(shell->shownTab(), MobileTab::account);
  EXPECT_EQ(shell->currentPage()->objectName(), "emptyPhonePage");
  EXPECT_TRUE(log.contains(QStringLiteral("[PhoneShell] no page for the account tab in this build")));
}

TEST_F(PhoneShellPages, RoutesPushAndPopAboveTheTabPage) {
  phone_shell_parts::setRoute(QStringLiteral("/details"),
                              [] { return new QLabel(QStringLiteral("details")); });
  // This shell has no controller and is never shown, so its pushes and pops need no
  // finishSlides(). Depth counts the tab's page: 1 at first, 2 after the push, 1 after the pop.
  PhoneShell shell(nullptr);
  EXPECT_EQ(shell.depth(), 1);
  EXPECT_FALSE(shell.pushNamed(QStringLiteral("/maintenance")));
  EXPECT_TRUE(log.contains(QStringLiteral("[PhoneShell] no page for the route /maintenance")));
  EXPECT_EQ(shell.depth(), 1);
  ASSERT_TRUE(shell.pushNamed(QStringLiteral("/details")));
  EXPECT_EQ(shell.depth(), 2);
  EXPECT_EQ(shell.currentPage()->property("phoneRoute").toString(), "/details");
  EXPECT_TRUE(shell.pop());
  EXPECT_FALSE(shell.pop());  // the tab's page stays
  EXPECT_EQ(shell.depth(), 1);
}

TEST_F(PhoneShellPages, TheEmptyPhoneShellAsShown) {
  // The palette belongs to the whole application, so it is put back at the end for the tests that
  // follow.
  const QPalette previous = QApplication::palette();
  MyApp::applyDarkTheme();  // as the start-up does
  MobileController controller;
  window->setCentralWidget(new PhoneShell(&controller));
  flush();
  saveScreen("phone_shell_empty");
  QApplication::setPalette(previous);
}

}  // namespace

namespace {

// A page that refuses to be popped until it is told it may.
class GuardedPage final : public QLabel, public PhonePopGuard {
 public:
  GuardedPage() : QLabel(QStringLiteral("guarded")) {}
  bool mayPop = false;
  int refused = 0;
  bool canPopNow() const override { return mayPop; }
  void popRefused() override { ++refused; }
};

// The back keys pop one page, as a pop does: a guarded page is asked instead, and the
// tab's own page stays where it is.
TEST_F(PhoneShellPages, TheBackKeysPopOnePageAndAskAGuardedOne) {
  phone_shell_parts::setTabPage(MobileTab::dashboard, [] { return new QLabel(QStringLiteral("home")); });
  phone_shell_parts::setRoute(QStringLiteral("/details"),
                              [] { return new QLabel(QStringLiteral("details")); });
  GuardedPage *guarded = nullptr;
  // Each push builds a new GuardedPage and points guarded at it, so every key in the loop starts
  // with mayPop false and refused at 0.
  phone_shell_parts::setRoute(QStringLiteral("/guarded"), [&guarded] { return guarded = new GuardedPage; });
  MobileController controller;
  auto *shell = new PhoneShell(&controller);
  window->setCentralWidget(shell);
  flush();
  struct Key {
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  };
  const Key keys[] = {{"Escape", Qt::Key_Escape, Qt::NoModifier},
                      {"Alt+Left", Qt::Key_Left, Qt::AltModifier},
                      {"system back", Qt::Key_Back, Qt::NoModifier}};
  for (const Key &k : keys) {
    SCOPED_TRACE(k.name);
    ASSERT_TRUE(shell->pushNamed(QStringLiteral("/details")));
    finishSlides();
    QTest::keyClick(shell->currentPage(), k.key, k.modifiers);
    finishSlides();
    EXPECT_EQ(shell->depth(), 1);

    ASSERT_TRUE(shell->pushNamed(QStringLiteral("/guarded")));
    finishSlides();
    // The first press finds canPopNow() false: the depth stays 2 and popRefused() raises refused
    // from 0 to 1. Once mayPop is set, the same key pops the page.
    QTest::keyClick(shell->currentPage(), k.key, k.modifiers);
    EXPECT_EQ(shell->depth(), 2) << "the guarded page stays";
    EXPECT_EQ(guarded->refused, 1);
    guarded->mayPop = true;
    QTest::keyClick(shell->currentPage(), k.key, k.modifiers);
    // The popped page may be deleted from here on, so guarded is not used again until the next
    // push replaces it.
    finishSlides();
    EXPECT_EQ(shell->depth(), 1);

    QTest::keyClick(shell->currentPage(), k.key, k.modifiers);
    EXPECT_EQ(shell->depth(), 1) << "the tab's page stays";
    flush();
  }
}

// A push's arguments reach the page it builds; a push without them gives it null.
TEST_F(PhoneShellPages, APushsArgumentsReachThePageItBuilds) {
  // Starts as a string, so a builder that never ran cannot be mistaken for one that was given
  // null.
  nlohmann::ordered_json seen = "unset";
  phone_shell_parts::setRoute(QStringLiteral("/details"), [&seen](const nlohmann::ordered_json &arguments) {
    seen = arguments;
    return new QLabel(QStringLiteral("details"));
  });
  MobileController controller;
  PhoneShell shell(&controller);
  // The controller passes the route on to the shell built on it, so the shell has to exist before
  // this call.
  ASSERT_TRUE(controller.openRoute(QStringLiteral("/details"), {{"IP", "127.0.0.7"}}));
  EXPECT_EQ(seen, (nlohmann::ordered_json{{"IP", "127.0.0.7"}}));
  // The first page is still open here; null shows that its arguments are not carried over to the
  // second push.
  ASSERT_TRUE(shell.pushNamed(QStringLiteral("/details")));
  EXPECT_TRUE(seen.is_null());
}

}  // namespace
