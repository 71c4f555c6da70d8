#pragma once
// A test with the fixture driver package (its INF files and Corvane.ddz) at hand:
// copied into the program's folder of the simulated system, or into any folder. Base is
// the test's fixture (EngineFixture or one derived from it).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine_fixture.h"
#include "foundation/tests/test_paths.h"
#include "platform/win_strings.h"

namespace engine_test {

inline constexpr const char16_t *kPackageFolder = u"C:\\Program Files (x86)\\Tavrine\\Corvane";

// The text with the first `from` replaced by `to`; a fixture INF that lacks `from` fails
// the test (the change would not be made).
inline std::string Replaced(std::string text, const std::string &from, const std::string &to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) {
    ADD_FAILURE() << "the fixture INF lacks " << from;
    return text;
  }
  return text.replace(at, from.size(), to);
}

template <class Base>
class PackageFixtureOf : public Base {
 protected:
  // Copies every file of the fixture package, its sub-folders included (or only the
  // named top-level file), into the folder.
  void InstallPackage(const std::u16string &folder = kPackageFolder, const std::string &only = "") {
    const std::filesystem::path base(corvane_test::TestPackageDir());
    for (const auto &entry : std::filesystem::recursive_directory_iterator(base)) {
      if (entry.is_directory()) {
        continue;
      }
      std::string name = std::filesystem::relative(entry.path(), base).string();
      if (!only.empty() && name != only) {
        continue;
      }
      for (char &c : name) {
        if (c == '/') {
          c = '\\';
        }
      }
      this->InstallHostProgram(folder + u"\\" + win::W(name), entry.path().string());
    }
  }
};

using PackageFixture = PackageFixtureOf<EngineFixture>;

}  // namespace engine_test
