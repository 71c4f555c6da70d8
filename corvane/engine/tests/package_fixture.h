#pragma once
// A test with the fixture driver package (its INF files and Corvane.ddz) at hand:
// copied into the program's folder of the simulated system, or into any folder. Base is
// the test's fixture (EngineFixture or one derived from it).

#include <filesystem>
#include <string>

#include "engine_fixture.h"
#include "platform/win_strings.h"

namespace engine_test {

inline constexpr const char16_t *kPackageFolder = u"C:\\Program Files (x86)\\Tavrine\\Corvane";

template <class Base>
class PackageFixtureOf : public Base {
 protected:
  // Copies every file of the fixture package (or only the named one) into the folder.
  void InstallPackage(const std::u16string &folder = kPackageFolder, const std::string &only = "") {
    for (const auto &entry : std::filesystem::directory_iterator(CORVANE_TEST_PACKAGE)) {
      const std::string name = entry.path().filename().string();
      if (only.empty() || name == only) {
        this->InstallHostProgram(folder + u"\\" + win::W(name), entry.path().string());
      }
    }
  }
};

using PackageFixture = PackageFixtureOf<EngineFixture>;

}  // namespace engine_test
