#pragma once

#include "mobile_pages/phone_shell.h"

#include <QWidget>

// Ends the page slides of every phone shell in root at once, for a case about a page
// rather than about reaching it: called right after the push or pop that showed the
// page, it finds the page in its place without moving the clock (the slides themselves
// are tested with the shell).
inline void finishPageSlides(QWidget *root) {
  if (auto *shell = qobject_cast<PhoneShell *>(root)) {
    shell->finishTransition();
  }
  for (PhoneShell *shell : root->findChildren<PhoneShell *>()) {
    shell->finishTransition();
  }
}
