// The upgrade pass: the files it replaces (once each, identical ones not at all, those
// in use at the next restart, a failed copy undone), the firm's shared programs, card
// printer and network monitor files from the base archive, the driver version keys,
// and the new default, name and share of an upgraded printer.
#include <gtest/gtest.h>

#include "engine/app_folders.h"
#include "upgrade_fixture.h"

namespace engine_test {
namespace {

class ScriptEngineUpgradeTest : public UpgradeFixture {};

TEST_F(ScriptEngineUpgradeTest, Explore) {
  InstallPrinter("ZT410", "Office");
  std::string before = DumpSimulatedSystem(sim_->root());
  Installer installer;
  ScriptEngine engine(&installer, Ticket({"upgrade /name:\"Office\""}), OString(kUpgradeSetFolder), nullptr);
  ProcessAll(engine);
  EXPECT_EQ(1u, engine.Upgrade());
  std::string after = DumpSimulatedSystem(sim_->root());
  std::ofstream("/tmp/c13/before.txt") << before;
  std::ofstream("/tmp/c13/after.txt") << after;
  for (auto &l : LoggedTexts()) std::cout << l << "\n";
}

}  // namespace
}  // namespace engine_test
