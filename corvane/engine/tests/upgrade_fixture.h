#pragma once
// A Windows 10 (x64) system with the fixture package and, beside it, the upgrade driver
// set (version 6.6): printers installed from the package by the engine, then upgraded
// or reinstalled from the set; the delayed file operations read back.

#include <filesystem>
#include <string>
#include <vector>

#include "device_removal_fixture.h"
#include "engine/installer.h"
#include "engine/script_engine.h"
#include "system_dump.h"

namespace engine_test {

inline constexpr const char16_t *kUpgradeSetFolder = u"C:\\Updates\\Driver 6.6";
inline constexpr const char16_t *kDriverFolder3 = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";

class UpgradeFixture : public DeviceRemovalFixture {
 protected:
  void SetUp() override { MakeUpgradeSystem(WindowsRelease{}, 32); }

  void MakeUpgradeSystem(const WindowsRelease &release, int programBits) {
    win::sim::MachineDescription machine;
    machine.majorVersion = release.major;
    machine.minorVersion = release.minor;
    machine.architecture = release.architecture;
    machine.programBits = programBits;
    win::sim::ServiceDescription spooler;
    spooler.name = "Spooler";
    spooler.state = 4;
    machine.services.push_back(spooler);
    MakeSystem(machine);
    InstallProgramStrings();
    InstallPackage();
    InstallUpgradeSet();
  }

  // Copies the upgrade driver set into the folder.
  void InstallUpgradeSet(const std::u16string &folder = kUpgradeSetFolder) {
    const std::filesystem::path base =
        std::filesystem::path(corvane_test::TestPackageDir()).parent_path() / "upgrade";
    for (const auto &entry : std::filesystem::recursive_directory_iterator(base)) {
      if (entry.is_directory()) {
        continue;
      }
      std::string name = std::filesystem::relative(entry.path(), base).string();
      for (char &c : name) {
        if (c == '/') {
          c = '\\';
        }
      }
      InstallHostProgram(folder + u"\\" + win::W(name), entry.path().string());
    }
  }

  static Script Ticket(std::initializer_list<std::string> lines) {
    Script ticket;
    for (const auto &line : lines) {
      ticket.AddLine(OString(line.c_str()));
    }
    return ticket;
  }
  static void ProcessAll(ScriptEngine &engine) {
    while (!(engine.ProcessLine() & ProcessLine_EndOfTicket)) {
    }
  }

  // Installs a printer of the model from the folder through the engine.
  void InstallPrinter(const std::string &model, const std::string &name,
                      const std::u16string &folder = kPackageFolder) {
    Installer installer;
    ScriptEngine engine(&installer,
                        Ticket({"install /model:\"" + model + "\" /name:\"" + name + "\" /port:\"LPT1\""}),
                        OString(folder.c_str()), nullptr);
    ProcessAll(engine);
    ASSERT_EQ(std::uint32_t(ProcessLine_Success), engine.Install(false)) << name;
  }

  // The pairs of PendingFileRenameOperations, each "source -> target" ("" deletes).
  std::vector<std::string> PendingRenames() {
    RegistryValue value =
        ReadValue(u"SYSTEM\\CurrentControlSet\\Control\\Session Manager", u"PendingFileRenameOperations");
    std::vector<std::string> texts;
    std::u16string all(reinterpret_cast<const char16_t *>(value.bytes.data()), value.bytes.size() / 2);
    std::vector<std::string> strings;
    std::size_t at = 0;
    while (at < all.size()) {
      std::size_t end = all.find(u'\0', at);
      if (end == std::u16string::npos) {
        end = all.size();
      }
      strings.push_back(win::Utf16ToUtf8(all.substr(at, end - at)));
      at = end + 1;
    }
    for (std::size_t i = 0; i + 1 < strings.size(); i += 2) {
      texts.push_back(strings[i] + " -> " + strings[i + 1]);
    }
    return texts;
  }
};

}  // namespace engine_test
