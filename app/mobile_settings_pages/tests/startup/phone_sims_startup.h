#pragma once

// The phone start-up against simulated printers (PhoneSimsStartupTest) with the phone
// settings screens' start-up linked in.
#include "mobile_pages/tests/support/phone_sims_startup.h"

class PhoneWithSimsStartup : public PhoneSimsStartupTest {
 protected:
  using PhoneSimsStartupTest::PhoneSimsStartupTest;
  void startPhone() {
    PhoneSimsStartupTest::startPhone();
  }
};
