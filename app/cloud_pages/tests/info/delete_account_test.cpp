// The deletion dialog above the account window against the fake cloud: the requests of
// a deletion, a refused code, and what may close the dialog while a deletion runs.
#include "cloud/auth_controller.h"
#include "cloud_pages/account_info.h"
#include "cloud_pages/account_parts.h"
#include "cloud_pages/account_toast.h"
#include "cloud_pages/delete_account_window.h"
#include "cloud_pages/login_editor_text.h"
#include "core/text_model.h"
#include "shell/overlay_controllers.h"
#include "support/account_fixture.h"
#include "testing/task_wait.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <nlohmann/json.hpp>

namespace {

using cloud_pages::AccountInfo;
using cloud_pages::DeleteAccountWindow;

// Signs in, shows the account window and opens the deletion dialog from it, which lands in the
// second slot, entry1. The account window is held by a QPointer because a completed deletion
// destroys it while the test still looks at it.
class DeleteDialog : public AccountFixture {
 public:
  DeleteAccountWindow *open() {
    RunningTask<AuthResult> in(auth().login(QString::fromLatin1(kEmail), QString::fromLatin1(kPassword)));
    EXPECT_TRUE(until([&] { return in.done(); }));
    overlays = std::make_unique<shell::OverlayControllers>();
    auto owned = std::make_unique<AccountInfo>(*overlays, auth());
    info = owned.get();
    overlays->showOverlay(std::move(owned));
    settle();
    info->handleDeleteAccount();
    settle();
    // The result is null when the second slot is empty or holds another kind of window.
    return qobject_cast<DeleteAccountWindow *>(overlays->entry1());
  }
  // Asks for a code the way a user does, by a tap on the suffix, and returns when the sending has
  // ended. The tests call it after the danger button has led to step 1, where the code is entered.
  void requestCode(DeleteAccountWindow *dialog) {
    dialog->codeField()->tapSuffix();
    ASSERT_TRUE(until([&] { return !dialog->isSending(); }));
    settle();
  }
  // The purpose has to be the one the dialog sends with its request, "critical", to find the right
  // code.
  QString mailedCode() { return sim.lastCode(QString::fromLatin1(kEmail), QStringLiteral("critical")); }

  std::unique_ptr<shell::OverlayControllers> overlays;
  QPointer<AccountInfo> info;
};

TEST_F(DeleteDialog, ADeletionSendsTheseRequestsAndClosesBothWindows) {
  DeleteAccountWindow *dialog = open();
  ASSERT_NE(dialog, nullptr);
  QPointer<DeleteAccountWindow> alive(dialog);
  EXPECT_EQ(dialog->step(), 0);
  grab(QStringLiteral("delete_warning"));
  dialog->dangerButton()->press();
  EXPECT_EQ(dialog->step(), 1);
  EXPECT_FALSE(dialog->dangerButton()->isUsable());  // no code sent yet
  EXPECT_EQ(dialog->emailText().text(), QString::fromLatin1(kEmail));
  // Marks the place in the request list, so that the sign-in and the opening of the windows stay
  // out of the comparison below.
  const int before = sim.requests().size();
  requestCode(dialog);
  EXPECT_TRUE(dialog->codeSent());
  EXPECT_EQ(dialog->codeField()->suffix(), QStringLiteral("60s Retry"));
  advance(3000);
  EXPECT_EQ(dialog->codeField()->suffix(), QStringLiteral("57s Retry"));
  // The blanks around the code must not reach the cloud: the verify request below is compared with
  // the bare code.
  dialog->codeText().setText(QStringLiteral(" ") + mailedCode() + QStringLiteral(" "));
  grab(QStringLiteral("delete_verify_countdown"));
  // Copied while the account still exists, for the comparison after the deletion.
  const QString code = mailedCode();
  dialog->dangerButton()->press();
  ASSERT_TRUE(until([&] { return !auth().isLoggedIn(); }));
  settle();
  // The account window goes at once with a green toast; the dialog 280 ms later.
  EXPECT_TRUE(info.isNull());
  auto *toast = window->findChild<cloud_pages::AccountToast *>();
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->text(), QStringLiteral("Account deleted"));
  EXPECT_EQ(toast->colour(), QColor::fromRgba(cloud_pages::AccountToast::kSuccessGreen));
  EXPECT_TRUE(alive);
  advance(290);
  EXPECT_FALSE(alive);
  EXPECT_FALSE(sim.user(QString::fromLatin1(kEmail)));
  // With the 290 ms above this makes 3090 ms, past the 3 s a toast stays.
  advance(2800);
  EXPECT_EQ(window->findChild<cloud_pages::AccountToast *>(), nullptr);

  QStringList seen;
  for (const auto &r : sim.requests().mid(before)) {
    seen << r.method + QLatin1Char(' ') + r.path + QLatin1Char(' ') + QString::fromUtf8(r.body);
  }
  // At least three, since other requests may follow the deletion; the first three are compared in
  // order.
  ASSERT_GE(seen.size(), 3) << seen.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(seen[0], QStringLiteral(R"(POST /auth/otp/send {"email":"ann@x.org","purpose":"critical"})"));
  EXPECT_EQ(seen[1],
            QStringLiteral(R"(POST /auth/otp/verify {"email":"ann@x.org","purpose":"critical","code":"%1"})")
                .arg(code));
  // The token inside is issued by the cloud and unknown to the test, so only the start of the body
  // is compared.
  EXPECT_TRUE(seen[2].startsWith(QStringLiteral(R"(DELETE /auth/account {"action_token":")")))
      << seen[2].toStdString();
  EXPECT_FALSE(sim.requests()[before].header("Authorization").isEmpty());
}

TEST_F(DeleteDialog, ARefusedCodeEmptiesTheFieldAndTheCountdownGoesOn) {
  DeleteAccountWindow *dialog = open();
  dialog->dangerButton()->press();
  requestCode(dialog);
  // The mailed code could happen to be 000000. In that case 111111 is typed, so the code is wrong
  // either way.
  dialog->codeText().setText(mailedCode() == QStringLiteral("000000") ? QStringLiteral("111111")
                                                                      : QStringLiteral("000000"));
  dialog->dangerButton()->press();
  ASSERT_TRUE(until([&] { return !dialog->isDeleting(); }));
  settle();
  ASSERT_TRUE(dialog->errorText());
  EXPECT_FALSE(dialog->errorText()->isEmpty());
  EXPECT_TRUE(dialog->codeText().text().isEmpty());
  EXPECT_EQ(dialog->step(), 1);
  EXPECT_TRUE(auth().isLoggedIn());
  EXPECT_EQ(overlays->entry1(), dialog);
  // The refusal neither stops nor restarts the countdown. A full 60000 ms from here covers
  // whatever is left of its 60 s, after which a new code can be requested.
  advance(60000);
  EXPECT_EQ(dialog->codeField()->suffix(), QStringLiteral("Get Code"));
}

TEST_F(DeleteDialog, AVerificationWithoutActionTokenDeletesNothing) {
  DeleteAccountWindow *dialog = open();
  dialog->dangerButton()->press();
  requestCode(dialog);
  // The cloud answers with status 200 but gives no action token. The status alone must not count
  // as a verification, as the DELETE request has to carry that token.
  sim.addFault(QStringLiteral("POST /auth/otp/verify"),
               {cloud_sim::RouteFault::Kind::Status, 200, R"({"ok":true})"});
  dialog->codeText().setText(mailedCode());
  dialog->dangerButton()->press();
  ASSERT_TRUE(until([&] { return !dialog->isDeleting(); }));
  EXPECT_EQ(dialog->errorText(), std::optional<QString>(QStringLiteral("Verification failed")));
  EXPECT_EQ(countOf("DELETE /auth/account"), 0);
  EXPECT_TRUE(auth().isLoggedIn());
}

TEST_F(DeleteDialog, EnterDeletesEvenBeforeACodeWasRequested) {
  DeleteAccountWindow *dialog = open();
  dialog->dangerButton()->press();
  // Enter starts the deletion through the field and so gets past the danger button, which is not
  // usable before a code was sent. An empty field is refused with a text; any typed code is sent
  // for verification.
  QTest::keyClick(dialog->codeField()->field(), Qt::Key_Return);
  settle();
  EXPECT_EQ(dialog->errorText(), std::optional<QString>(QStringLiteral("Please input verification code")));
  dialog->codeText().setText(QStringLiteral("123456"));
  QTest::keyClick(dialog->codeField()->field(), Qt::Key_Return);
  // The count reaches 1 as soon as the request arrives, so the wait also needs the end of the
  // deletion.
  ASSERT_TRUE(until([&] { return countOf("POST /auth/otp/verify") == 1 && !dialog->isDeleting(); }));
}

TEST_F(DeleteDialog, NothingClosesItWhileADeletionRuns) {
  DeleteAccountWindow *dialog = open();
  dialog->dangerButton()->press();
  requestCode(dialog);
  // The answer is held back for 5000 ms of the test's clock, which keeps the deletion running
  // while the close button, the backdrop and the cancel button are tried.
  sim.addFault(QStringLiteral("POST /auth/otp/verify"), {cloud_sim::RouteFault::Kind::Delay, 200, {}, 5000});
  dialog->codeText().setText(mailedCode());
  dialog->dangerButton()->press();
  ASSERT_TRUE(until([&] { return countOf("POST /auth/otp/verify") == 1; }));
  EXPECT_TRUE(dialog->isDeleting());
  settle();
  grab(QStringLiteral("delete_verify_deleting"));
  dialog->pressClose();
  QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3));
  dialog->cancelButton()->press();
  // A dialog that had begun to close would be gone after 600 ms, as its closing takes 280 ms, and
  // the held answer is not due yet.
  advance(600);
  EXPECT_EQ(overlays->entry1(), dialog);
  EXPECT_TRUE(dialog->visibleFlag());
  // Lets the held answer through; the deletion then goes on to its end, undisturbed by the three
  // attempts to close.
  clock().advance(5000);
  ASSERT_TRUE(until([&] { return !auth().isLoggedIn(); }));
}

}  // namespace
