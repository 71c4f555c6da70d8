#pragma once

// The real start-up in-process (offscreen, on the test clock) in the phone layout.
#include "mobile_pages/phone_shell.h"
#include "mobile_pages/tests/support/finish_page_slides.h"
#include "shell/tests/support/in_process_startup.h"

class PhoneStartupTest : public InProcessStartupTest {
 protected:
  using InProcessStartupTest::InProcessStartupTest;
  void TearDown() override {
    qunsetenv("ZANTOR_LAYOUT");
    InProcessStartupTest::TearDown();
  }

  // Runs the program's start-up in the phone layout until its shell is in the window.
  void startPhone() {
    app_modules::install();
    qputenv("ZANTOR_LAYOUT", "phone");
    app_entry::AppStart start;
    start.mainWindow = window.get();
    start.channel = &channel;
    running = std::make_unique<QCoro::Task<>>(app_main::main(start));
    clock().advance(0);
    ASSERT_TRUE(runUntil([this] { return shell() != nullptr; })) << "the phone shell did not appear";
  }
  PhoneShell *shell() const { return qobject_cast<PhoneShell *>(window->centralWidget()); }
  // The pushed or popped page in its place (finishPageSlides).
  void finishSlides() { finishPageSlides(window.get()); }
};
