// A silent install from the command line, end to end on the simulated Windows: the
// driver registered the classic way around a stopped spooler, the printer on its port,
// and the post-install program told about it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "app_fixture.h"
#include "foundation/tests/test_paths.h"
#include "package_fixture.h"
#include "platform/linux/sim_cert_store.h"
#include "platform/linux/sim_driver_store.h"
#include "platform/win_spooler.h"
#include "printer_record.h"

namespace app_test {
namespace {

// One simulated Windows version. The name only labels failure messages; the other fields go into
// the machine description.
struct SilentRelease {
  const char *name;
  win::DWORD major, minor;
  const char *architecture;
};

class SilentInstallTest : public engine_test::PackageFixtureOf<AppFixture> {
 protected:
  // Starts from the fixture's default machine and overrides only version and architecture. The
  // system is made before the package is put on it, and each call makes another one, so a loop can
  // go through several releases.
  void MakeRelease(const SilentRelease &release) {
    win::sim::MachineDescription machine = AppMachine();
    machine.majorVersion = release.major;
    machine.minorVersion = release.minor;
    machine.architecture = release.architecture;
    MakeAppSystem(machine);
    InstallPackage();
  }
  int IndexOf(const std::vector<std::string> &log, const std::string &text, int after = -1) {
    for (std::size_t i = static_cast<std::size_t>(after + 1); i < log.size(); ++i) {
      if (log[i].find(text) != std::string::npos) {
        return static_cast<int>(i);
      }
    }
    return -1;
  }
};

TEST_F(SilentInstallTest, ThePrinterIsInstalledTheClassicWayOnWindows2000AndVista) {
  for (const SilentRelease &release :
       {SilentRelease{"Windows 2000", 5, 0, "x86"}, SilentRelease{"Windows Vista", 6, 0, "x64"}}) {
    MakeRelease(release);
    RunApp(Quoted() + " install /model:\"ZT410\" /port:\"LPT1\"");
    const engine_test::PrinterRecord queue = engine_test::QueryPrinter(u"ZT410");
    // The command line says LPT1, but the queue must carry the port name with its colon.
    EXPECT_EQ("LPT1:", queue.port) << release.name;
    EXPECT_EQ("ZT410", queue.driver) << release.name;
    EXPECT_EQ("WinPrint", queue.processor) << release.name;
    // Masking first means that all three bits of 0x1240 (0x1000, 0x200 and 0x40) must be set,
    // while other attributes may vary.
    EXPECT_EQ(0x1240u, queue.attributes & 0x1240u) << release.name;
    const auto log = AppLog();
    const int stopped = IndexOf(log, "Installer::StopSpooler: Print Spooler stopped.");
    const int registered = IndexOf(log, "Installer_Driver::Install: Driver installed.", stopped);
    const int started = IndexOf(log, "Installer::StartSpooler: Print Spooler started.", registered);
    EXPECT_GE(stopped, 0) << release.name;
    EXPECT_GT(registered, stopped) << release.name;
    EXPECT_GT(started, registered) << release.name << testing::PrintToString(log);
    EXPECT_GE(IndexOf(log, "Installer::Install: Installation successful - 1 printers installed."), 0)
        << release.name;
    // The streamed operand is evaluated only on failure, when there is at least one box, so the
    // index 0 is valid.
    EXPECT_TRUE(Boxes().empty()) << release.name << Boxes()[0].text;
  }
}

TEST_F(SilentInstallTest, OnWindows10TheSignedPackageIsTrustedThenInstalledFromTheDriverStore) {
  MakeRelease({"Windows 10", 10, 0, "x64"});
  ASSERT_EQ(0, Winsim("install-tools")) << winsimOutput_;
  // The certificate must be in place beside the program before the run that reads it.
  InstallHostProgram(u"C:\\Program Files (x86)\\Tavrine\\Corvane\\TavrinePublisher.cer",
                     std::string(corvane_test::TestCertificatesDir()) + "/TavrinePublisher.cer");
  RunApp(Quoted() + " install /model:\"ZT410\" /port:\"LPT1\"");
  const engine_test::PrinterRecord queue = engine_test::QueryPrinter(u"ZT410");
  EXPECT_EQ("LPT1:", queue.port);
  EXPECT_EQ("ZT410", queue.driver);
  // The store refuses an untrusted publisher's package: the certificate went in first.
  EXPECT_EQ(1u, win::sim::CertificateStore(system().Context()).Certificates("TrustedPublisher").size());
  ASSERT_EQ(1u, win::sim::DriverStore(system().Context()).Packages().size());
  const auto log = AppLog();
  // Below 0 means not found: this route must leave the spooler running.
  EXPECT_LT(IndexOf(log, "Installer::StopSpooler"), 0) << testing::PrintToString(log);
  EXPECT_GE(IndexOf(log, "Installer::Install: Installation successful - 1 printers installed."), 0)
      << testing::PrintToString(log);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(SilentInstallTest, ThePostInstallProgramRunsAfterASuccessfulInstall) {
  MakeRelease({"Windows Vista", 6, 0, "x64"});
  const std::string envFile = sim_->root() + "/env.txt";
  const std::string script = sim_->root() + "/recorder.sh";
  // The temporary stream is destroyed at the end of the statement, so the script is fully written
  // and closed before it is run.
  std::ofstream(script) << "#!/bin/sh\nenv > '" << envFile << "'\n";
  ::chmod(script.c_str(), 0755);
  InstallHostProgram(u"C:\\Tools\\post.exe", script);
  RunApp(Quoted() +
         " install /model:\"ZT410\" /port:\"LPT1\" /postinstall:\"C:\\Tools\\post.exe\" "
         "/deviceid:\"USBPRINT\\ZantorZT410A1\"");
  // If the program never ran, the file is missing, the string stays empty and each search below
  // fails.
  std::ifstream in(envFile);
  const std::string env((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The closing newline makes the whole value count: LPT1: with a colon would not match.
  for (const char *entry : {"PRINTER_MODEL=ZT410\n", "PRINTER_NAME=ZT410\n", "PRINTER_PORT=LPT1\n",
                            "PRINTER_PNPID=USBPRINT\\ZantorZT410A1\n"}) {
    EXPECT_NE(std::string::npos, env.find(entry)) << entry << env;
  }
}

}  // namespace
}  // namespace app_test
