// The phone editor's picker over the desktop dialogs: a file that only the added
// extension named is replaced only when the user says so.
#include "mobile_label_editor_pages/desktop_mobile_file_picker.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "mobile/phone_notices.h"
#include "testing/task_wait.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// confirm records the message and returns the preset answer with no co_await in between, so it
// never waits for a user and the test can check asking.done() without running the event loop.
class AnsweringNotices final : public PhoneNotices {
 public:
  MobileDialogResult answer = MobileDialogResult::cancel;
  QStringList asked;
  void showInfo(const QString &, int) override {}
  void showError(const QString &, int) override {}
  void showSuccess(const QString &, int) override {}
  void showProgress(const QString &) override {}
  void dismiss() override {}
  QCoro::Task<MobileDialogResult> confirm(ConfirmRequest request) override {
    asked.append(request.message);
    co_return answer;
  }
  QCoro::Task<MobileDialogResult> showWarningDialog(QString, QString, Action, Action, ShouldShow) override {
    co_return MobileDialogResult::cancel;
  }
};

TEST(DesktopFilePicker, AReplaceIsAskedWithTheFileNameAndTakenOnlyOnConfirm) {
  auto &locator = core::ServiceLocator::instance();
  // The locator takes over the unique_ptr, so this pointer is only borrowed: it serves to set
  // answers and read questions until the remove at the end.
  auto *notices = static_cast<AnsweringNotices *>(
      &locator.put<PhoneNotices>(std::unique_ptr<PhoneNotices>(new AnsweringNotices)));
  // The dialog has three outcomes and just confirm may replace the file; middle has to count as a
  // refusal, like cancel.
  const struct {
    MobileDialogResult answer;
    bool replaced;
  } cases[] = {{MobileDialogResult::confirm, true},
               {MobileDialogResult::cancel, false},
               {MobileDialogResult::middle, false}};
  DesktopMobileFilePicker picker;
  for (const auto &c : cases) {
    notices->answer = c.answer;
    // Emptied each round, so that a size of 1 below means one question for this case; without it
    // the second round would count 2.
    notices->asked.clear();
    RunningTask<bool> asking(picker.confirmReplace(QStringLiteral("/labels/Shelf.znte")));
    ASSERT_TRUE(asking.done());
    EXPECT_EQ(asking.take(), c.replaced);
    ASSERT_EQ(notices->asked.size(), 1);
    EXPECT_EQ(notices->asked.first(),
              i18n::tr(QStringLiteral("fileExistsOverwrite")) + QStringLiteral("\nShelf.znte"));
  }
  locator.remove<PhoneNotices>();
}

}  // namespace
