/*
 * Checks how the phone shell's controller signals tab changes, how a disconnected printer reaches
 * it, and what notices answer when no phone screen is there. The parts meet in the service
 * locator: registration fills it, and the hand-over test looks up both ends there. That test
 * depends on its order, registering first, handing over next and removing the controller last.
 */
#include "mobile/mobile_controller.h"
#include "core/service_locator.h"
#include "mobile/mobile_registration.h"
#include "mobile/phone_notices.h"
#include "testing/log_capture.h"
#include "transport/phone_shell_handover.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The locator is shared by the whole process, so it is emptied on both sides of a test; a
// controller left over from another test would otherwise be found by type.
class MobileShellController : public ::testing::Test {
 protected:
  void SetUp() override { core::ServiceLocator::instance().clear(); }
  void TearDown() override { core::ServiceLocator::instance().clear(); }
  LogCapture log;
};

TEST_F(MobileShellController, AccountTabSwitchNotifiesOnceAndOnlyOnAChange) {
  MobileController controller;
  QSignalSpy changed(&controller, &MobileController::changed);
  EXPECT_EQ(controller.currentTab(), MobileTab::dashboard);
  controller.showAccountTab();
  // The repeated call is deliberate: the tab is already the account tab, so the signal count has
  // to stay at 1.
  controller.showAccountTab();
  EXPECT_EQ(controller.currentTab(), MobileTab::account);
  EXPECT_EQ(changed.count(), 1);
  controller.setCurrentTab(MobileTab::dashboard);
  EXPECT_EQ(changed.count(), 2);
}

TEST_F(MobileShellController, PhoneRegistrationIsFoundByTypeAndTakesTheHandOver) {
  mobile_registration::registerPhoneControllers();
  // Borrowed from the locator, so the pointer must not be used after the controller is removed at
  // the end of the test.
  auto *controller = core::ServiceLocator::instance().tryFind<MobileController>();
  ASSERT_NE(controller, nullptr);
  mobile_registration::registerPhoneControllers();  // a second call changes nothing
  EXPECT_EQ(core::ServiceLocator::instance().tryFind<MobileController>(), controller);

  QSignalSpy changed(controller, &MobileController::changed);
  auto *handover = core::ServiceLocator::instance().tryFind<PhoneShellHandover>();
  ASSERT_NE(handover, nullptr);
  const nlohmann::ordered_json entry{{"IP", "10.0.0.5"}, {"uid", "abc123"}, {"name", "ZT-410"}};
  handover->takeDisconnectedPrinter(entry);
  EXPECT_EQ(controller->lastDisconnectedPrinter(), entry);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_TRUE(
      log.contains(QStringLiteral("[MobileController] disconnected printer handed over: ZT-410-10.0.0.5")))
      << log.text().toStdString();

  // A controller removed after registration: the hand-over fails instead of reaching it.
  core::ServiceLocator::instance().remove<MobileController>();
  // The entry is the one accepted before, so the missing controller is the sole cause of the
  // exception.
  EXPECT_THROW(handover->takeDisconnectedPrinter(entry), std::runtime_error);
}

// Without the phone pages nothing is shown and nothing is confirmed.
TEST_F(MobileShellController, NoticesWithoutPhoneScreensLogAndNeverConfirm) {
  PhoneNotices &notices = phoneNotices();
  notices.showError(QStringLiteral("reconnect failed"));
  EXPECT_TRUE(log.contains(QStringLiteral("[PhoneNotices] no phone screen for the error: reconnect failed")));
  auto confirming = notices.confirm({QStringLiteral("go on?")});
  auto warning = notices.showWarningDialog(QStringLiteral("ok"), QStringLiteral("careful"), [] {});
  // Both results start at the value that must not come back, so the checks also fail if the
  // coroutine never stores an answer.
  MobileDialogResult confirmed = MobileDialogResult::confirm;
  MobileDialogResult result = MobileDialogResult::confirm;
  // Everything is passed as a parameter because a coroutine keeps its parameters in its frame,
  // while captures would die with the temporary lambda. No event loop runs before the checks, so
  // both tasks have to finish without waiting.
  [](QCoro::Task<MobileDialogResult> c, QCoro::Task<MobileDialogResult> w, MobileDialogResult &confirmed,
     MobileDialogResult &result) -> QCoro::Task<> {
    confirmed = co_await std::move(c);
    result = co_await std::move(w);
  }(std::move(confirming), std::move(warning), confirmed, result);
  EXPECT_EQ(confirmed, MobileDialogResult::abandoned);
  EXPECT_EQ(result, MobileDialogResult::abandoned);
}

}  // namespace
