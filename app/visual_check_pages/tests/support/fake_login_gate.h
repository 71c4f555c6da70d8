#pragma once

#include "shell/menu_page_controller.h"

#include <qcoro/qcorotask.h>

#include <stdexcept>

// The administrator login of a test, answered as the test says; it counts the asks
// and keeps the lock wait it was given.
class FakeLoginGate : public AdminLoginGate {
 public:
  enum class Answer { loggedIn, refused, throws } answer = Answer::loggedIn;
  int asked = 0;
  int lockWaitMs = -1;
  QCoro::Task<bool> showAdminLogin(int wait) override {
    ++asked;
    lockWaitMs = wait;
    if (answer == Answer::throws)
      throw std::runtime_error("login link lost");
    co_return answer == Answer::loggedIn;
  }
};
