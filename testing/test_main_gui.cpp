/*
 * Runs tests that need a QApplication. The environment is prepared before the application is
 * built, because Qt picks its platform plugin then, and the test hooks are installed before the
 * tests run.
 */
#include <gtest/gtest.h>
#include <QApplication>

#include "testing/all_skipped_marker.h"
#include "testing/closed_update_server.h"
#include "testing/default_locale_reset.h"
#include "testing/missing_text_keys.h"
#include "testing/user_folders_isolation.h"

int main(int argc, char **argv) {
  testing_support::isolateUserFolders();
  // Widget tests never need a screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    // A platform already chosen in the environment is kept.
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  testing_support::useClosedUpdateServer();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  testing_support::installMissingTextKeyTrap();
  testing_support::installDefaultLocaleReset();
  testing_support::installAllSkippedMarker();
  return RUN_ALL_TESTS();
}
