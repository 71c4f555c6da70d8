// The undo of a failed install takes back only what its own run was to make: a printer
// or driver that another program added meanwhile stays.
#include <gtest/gtest.h>

#include "engine/installer.h"
#include "engine/installer_undo.h"
#include "engine_fixture.h"
#include "printer_record.h"

namespace engine_test {
namespace {

class InstallUndoScopeTest : public EngineFixture {
 protected:
  void SetUp() override {
    win::sim::MachineDescription machine;
    machine.services.push_back({.name = "Spooler", .state = 4});
    MakeSystem(machine);
  }
  bool HasDriver(const std::string &name) {
    Winsim("spooler list drivers");
    return winsimOutput_.find(name + "\tenvironment=") != std::string::npos;
  }
};

TEST_F(InstallUndoScopeTest, TheUndoTakesAwayOnlyWhatItsRunWasToMake) {
  ASSERT_EQ(0, Winsim("spooler add-driver Old")) << winsimOutput_;
  Installer installer;
  InstallUndo &undo = installer.GetUndo();
  undo.Capture();
  OStringArray printers, drivers, none;
  printers.Add(OString("Mine"));
  drivers.Add(OString("Mine Driver"));
  undo.WillAdd(printers, drivers, none, none);
  // The run makes its printer and driver; another program makes its own meanwhile.
  for (const char *name : {"Mine Driver", "Other Driver"}) {
    ASSERT_EQ(0, Winsim(std::string("spooler add-driver '") + name + "'")) << winsimOutput_;
  }
  ASSERT_EQ(0, Winsim("spooler add-printer Mine LPT1: 'Mine Driver'")) << winsimOutput_;
  ASSERT_EQ(0, Winsim("spooler add-printer Other FILE: 'Other Driver'")) << winsimOutput_;
  undo.Undo(installer);
  EXPECT_FALSE(QueryPrinter(u"Mine").found);
  EXPECT_FALSE(HasDriver("Mine Driver"));
  EXPECT_TRUE(QueryPrinter(u"Other").found);
  EXPECT_TRUE(HasDriver("Other Driver"));
  EXPECT_TRUE(HasDriver("Old"));
}

}  // namespace
}  // namespace engine_test
