#pragma once

// The phone start-up against simulated printers; the program's module list, which the
// start-up installs, puts the phone settings screens on their routes.
#include "mobile_pages/tests/support/phone_sims_startup.h"

using PhoneWithSimsStartup = PhoneSimsStartupTest;
