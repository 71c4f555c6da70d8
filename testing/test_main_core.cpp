#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QLibraryInfo>

#include "testing/all_skipped_marker.h"
#include "testing/closed_update_server.h"
#include "testing/default_locale_reset.h"
#include "testing/missing_text_keys.h"
#include "testing/user_folders_isolation.h"

int main(int argc, char **argv) {
  testing_support::isolateUserFolders();
  testing_support::useClosedUpdateServer();
  QCoreApplication app(argc, argv);
  // A GUI program reads Qt's library paths at start, when it loads its platform
  // plugin. A console test otherwise reads them first from one of Qt's own exit
  // handlers, after the default locale the lookup needs is gone, and that can
  // corrupt the heap at exit. Read them here, as the program does.
  QLibraryInfo::path(QLibraryInfo::PluginsPath);
  ::testing::InitGoogleTest(&argc, argv);
  testing_support::installMissingTextKeyTrap();
  testing_support::installDefaultLocaleReset();
  testing_support::installAllSkippedMarker();
  return RUN_ALL_TESTS();
}
