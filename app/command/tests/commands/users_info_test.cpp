/*
 * Checks the data object of user commands and the test that tells QV printers from old ones. The
 * second depends on the process-wide configuration, which a fixture replaces for each test and
 * clears afterwards.
 */
#include "command/cmd_info.h"
#include "command/cmd_users.h"

#include "core/app_config.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::ordered_json;

TEST(UserCommandData, FunFirstThenFieldsInOrder) {
  const ordered_json data = sdk_func::userCommandData(
      "changePassword", {{"userName", "a"}, {"userOldPassword", "o"}, {"userNewPassword", "n"}});
  // Comparing the dumped text also checks the key order, which comparing single values would miss.
  EXPECT_EQ(data.dump(),
            R"({"fun":"changePassword","userName":"a","userOldPassword":"o","userNewPassword":"n"})");
}

class OldPrintersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the configuration is built, which takes the names from the environment. They
    // stand in one text without separators.
    qputenv("ZANTOR_OLD_PRINTERS", "ZT410 Series 203dpiZT410 series(203dpi)GK888tLP2844");
    core::AppConfig::setCurrent(std::make_shared<const core::AppConfig>(core::AppConfig::Sources{}));
  }
  void TearDown() override {
    qunsetenv("ZANTOR_OLD_PRINTERS");
    core::AppConfig::setCurrent(nullptr);
  }
};

// The model is looked for inside the joined text, not compared name by name, so a fragment such as
// "GK8" already counts as old.
TEST_F(OldPrintersTest, SubstringOfTheJoinedNamesIsAnOldPrinter) {
  const struct {
    const char *model;
    bool qv;
  } cases[] = {
      {"", false},                           // an empty text occurs in any text
      {"GK888t", false},                     // a whole name
      {"GK8", false},                        // the first letters of one
      {"dpi)GK8", false},                    // across two joined names
      {"QV-420", true},   {"gk888t", true},  // case matters
  };
  for (const auto &c : cases) {
    EXPECT_EQ(sdk_func::isQvPrinter(QString::fromUtf8(c.model)), c.qv) << c.model;
  }
}

}  // namespace
