#pragma once
// A simulated system for the test, with winsim run on it as a second process.

#include <cstdlib>
#include <string>

#include "foundation/tests/test_paths.h"
#include "platform/tests/sim_fixture.h"

namespace win::sim::testing {

class WinsimFixture : public SimFixture {
 protected:
  // Runs winsim on this system; its exit code, with what it printed in printed_.
  int Winsim(const std::string &arguments) {
    std::string out = root_ + "/winsim.out";
    int status = std::system((std::string(corvane_test::WinsimProgram()) + " --root " + root_ + " " +
                              arguments + " > " + out + " 2>&1")
                                 .c_str());
    printed_ = ReadHost(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string printed_;
};

}  // namespace win::sim::testing
