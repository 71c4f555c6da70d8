/*
 * Saves the default locale when a test starts and restores it when the test ends, so a changed
 * default does not reach the next test.
 */
#include "testing/default_locale_reset.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

class DefaultLocaleResetListener : public ::testing::EmptyTestEventListener {
 public:
  // A default-constructed QLocale is a copy of the current default.
  void OnTestStart(const ::testing::TestInfo &) override { _atStart = QLocale(); }
  void OnTestEnd(const ::testing::TestInfo &) override { QLocale::setDefault(_atStart); }

 private:
  QLocale _atStart;
};

}  // namespace

namespace testing_support {

void installDefaultLocaleReset() {
  ::testing::UnitTest::GetInstance()->listeners().Append(new DefaultLocaleResetListener);
}

}  // namespace testing_support
