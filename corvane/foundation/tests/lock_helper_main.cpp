// A second process for the lock tests: takes a named OMutex of a simulated system.
//   lock_helper <root> <name> count <times> <counter file>  adds 1 to the counter file
//       <times> times, each read-modify-write under the mutex
//   lock_helper <root> <name> die                          takes the mutex and ends
//       without releasing it

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "foundation/olock.h"
#include "platform/linux/sim_system.h"
#include "platform/win_system.h"

int main(int argc, char **argv) {
  if (argc < 4) {
    return 2;
  }
  win::setSystem(win::sim::SimSystem::Open(argv[1]));
  OMutex mutex(OString(argv[2]), 10000);
  const std::string mode = argv[3];
  if (mode == "die") {
    mutex.Lock();
    _exit(0);
  }
  if (mode == "count" && argc == 6) {
    const int times = std::atoi(argv[4]);
    for (int i = 0; i < times; ++i) {
      OScopedLock lock(mutex);
      long value = 0;
      {
        std::ifstream in(argv[5]);
        in >> value;
      }
      std::ofstream out(argv[5], std::ios::trunc);
      out << value + 1;
    }
    return 0;
  }
  return 2;
}
