#pragma once

#include "shell/tips.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace shell {
class LowerDialogTips;
}

namespace visual_check {

// Shows the app's confirmation tip (type "confirm") with the record and answers once:
// true on Confirm, false on Cancel, and false when the dialog goes unanswered
// (another tip took its place) or cannot be shown.
QCoro::Task<bool> askTipConfirmation(shell::TipRecord record);

// The tip of a login that failed with an error ("0x001", failure icon).
void showLoginErrorTip();

// Lets a bottom notice show its outcome and close by itself; the notice lives until
// it has closed, whoever started it.
void finishNotice(std::shared_ptr<shell::LowerDialogTips> notice, bool success);

}  // namespace visual_check
