#pragma once

// The test programs put the application's default locale back after every test: a
// test that switches the interface language sets it, and number and date texts of
// the tests after it must not depend on that.
namespace testing_support {

// Called by the shared gtest mains before the tests run.
void installDefaultLocaleReset();

}  // namespace testing_support
