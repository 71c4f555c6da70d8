#pragma once

// The window's tip as the tests read it.
#include "shell/dialog_tips.h"
#include "shell/show_dialog_tips.h"

#include <QString>

namespace shown_tips {

// The message of the tip or question on screen; empty without one.
inline QString text() {
  auto *entry = shell::ShowDialogTips::overlayControllers().entry();
  if (auto *tip = qobject_cast<shell::DialogTips *>(entry))
    return tip->showMessage();
  if (auto *ask = qobject_cast<shell::DialogTipsWithCancel *>(entry))
    return ask->showMessage();
  return {};
}

inline shell::DialogTipsWithCancel *question() {
  return qobject_cast<shell::DialogTipsWithCancel *>(shell::ShowDialogTips::overlayControllers().entry());
}

}  // namespace shown_tips
