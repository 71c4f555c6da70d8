// A second process for the tests, running on the simulated system of CORVANE_SYSROOT:
//   append <mutex> <file> <count> <tag>  appends count lines under the named mutex, each
//                                        written in two pieces (so only the mutex keeps
//                                        lines whole)
//   hold <mutex>                         takes the mutex and ends without releasing it
//   args <file>                          writes its arguments, one a line, to the file
//   exit <code>                          ends with that exit code
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/win_strings.h"
#include "platform/win_system.h"

int main(int argc, char **argv) {
  if (argc < 2) {
    return 2;
  }
  std::string command = argv[1];
  if (command == "exit" && argc == 3) {
    return std::atoi(argv[2]);
  }
  if (command == "args" && argc >= 3) {
    FILE *f = std::fopen(argv[2], "w");
    for (int i = 3; i < argc; ++i) {
      std::fprintf(f, "%s\n", argv[i]);
    }
    std::fclose(f);
    return 0;
  }
  auto &kernel = win::kernel();
  if (command == "hold" && argc == 3) {
    win::HANDLE m = kernel.CreateMutexW(nullptr, win::FALSE, win::W(argv[2]).c_str());
    return kernel.WaitForSingleObject(m, win::INFINITE) == win::WAIT_OBJECT_0 ? 0 : 3;
  }
  if (command == "append" && argc == 6) {
    win::HANDLE m = kernel.CreateMutexW(nullptr, win::FALSE, win::W(argv[2]).c_str());
    int count = std::atoi(argv[4]);
    for (int i = 0; i < count; ++i) {
      if (kernel.WaitForSingleObject(m, 10000) != win::WAIT_OBJECT_0) {
        return 4;
      }
      FILE *f = std::fopen(argv[3], "a");
      std::fprintf(f, "%s %d ", argv[5], i);
      std::fflush(f);
      std::fprintf(f, "end\n");
      std::fclose(f);
      kernel.ReleaseMutex(m);
    }
    kernel.CloseHandle(m);
    return 0;
  }
  return 2;
}
