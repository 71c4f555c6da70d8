// libFuzzer entry of one of the driver installer's readers (ZANTOR_FUZZ_DRIVER_INF_FILE
// or _COMMAND_LINE), on a simulated Windows system of its own; built with clang only
// (ZANTOR_FUZZ). ZANTOR_FUZZ_SEEDS=folder writes the driver's seeds there and ends.
#include "foundation/tests/sim_root.h"
#include "installer_fuzz_driver.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#if defined(ZANTOR_FUZZ_DRIVER_INF_FILE)
#define FUZZ_SEEDS decoder_fuzz::infFileSeeds
#define FUZZ_RUN decoder_fuzz::infFile
#elif defined(ZANTOR_FUZZ_DRIVER_COMMAND_LINE)
#define FUZZ_SEEDS decoder_fuzz::commandLineSeeds
#define FUZZ_RUN decoder_fuzz::commandLine
#else
#error "no ZANTOR_FUZZ_DRIVER_* given"
#endif

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  static corvane_test::SimRoot system;
  if (const char *folder = std::getenv("ZANTOR_FUZZ_SEEDS"); folder && *folder) {
    std::filesystem::create_directories(folder);
    int n = 0;
    for (const std::string &seed : FUZZ_SEEDS()) {
      std::ofstream(std::filesystem::path(folder) / ("seed-" + std::to_string(++n)), std::ios::binary)
          << seed;
    }
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  FUZZ_RUN(std::string(reinterpret_cast<const char *>(data), size));
  return 0;
}
