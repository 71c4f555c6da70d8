#include <gtest/gtest.h>
#include <QCoreApplication>

#include "testing/missing_text_keys.h"

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  testing_support::installMissingTextKeyTrap();
  return RUN_ALL_TESTS();
}
