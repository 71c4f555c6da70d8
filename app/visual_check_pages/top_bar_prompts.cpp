/*
 * Turns the app's callback dialogs into something a coroutine can await, and finishes bottom
 * notices without making the caller wait. A question's buttons and the destruction of its dialog
 * all feed one shared outcome.
 */
#include "visual_check_pages/top_bar_prompts.h"

#include "i18n/app_localization.h"
#include "shell/lower_dialog_tips.h"
#include "shell/show_dialog_tips.h"
#include "visual_check/shared_outcome.h"

#include <QWidget>

namespace visual_check {

QCoro::Task<bool> askTipConfirmation(shell::TipRecord record) {
  SharedOutcome<bool> answer;
  // The first answer counts: Confirm is followed by the dialog's destruction, which reports no and
  // must not overwrite the yes.
  auto decide = [answer](bool yes) mutable {
    if (!answer.done())
      answer.set(yes);
  };
  QWidget *dialog = shell::ShowDialogTips(
                        std::move(record), QStringLiteral("confirm"), [decide]() mutable { decide(true); },
                        [decide]() mutable { decide(false); })
                        .showDialog();
  if (dialog)
    QObject::connect(dialog, &QObject::destroyed, [decide]() mutable { decide(false); });
  else
    decide(false);
  co_return co_await answer;
}

void showLoginErrorTip() {
  shell::ShowDialogTips(
      shell::TipRecord{{"showMessage", i18n::tr(QStringLiteral("visualCheckLoginError")).toStdString()},
                       {"iconType", false},
                       {"code", "0x001"}},
      QStringLiteral("tips"))
      .show();
}

namespace {
// The shared pointer sits in this coroutine's frame, which keeps the notice alive until it is
// done.
QCoro::Task<> noticeDone(std::shared_ptr<shell::LowerDialogTips> notice, bool success) {
  co_await notice->operationDone(success);
}
}  // namespace

void finishNotice(std::shared_ptr<shell::LowerDialogTips> notice, bool success) {
  noticeDone(std::move(notice), success);
}

}  // namespace visual_check
