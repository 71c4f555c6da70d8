#include <gtest/gtest.h>

#include <regex>

#include "analysis/registry_key.h"
#include "engine/installer.h"
#include "engine/script_engine.h"
#include "engine/script_run.h"
#include "engine_fixture.h"
#include "foundation/tests/test_paths.h"

namespace engine_test {
namespace {

const char16_t kRunOnce[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

Script MakeTicket(std::initializer_list<const char16_t *> lines) {
  Script ticket;
  for (const char16_t *line : lines) {
    ticket.AddLine(OString(line));
  }
  return ticket;
}

class ScriptEngineTest : public EngineFixture {
 protected:
  OString RunOnceValue() {
    RegistryKey key(win::HKEY_CURRENT_USER, OString(kRunOnce), 2);
    return key.QueryString(OString(u"Corvane"), OString(u"(none)"));
  }
  Installer installer_;
};

TEST_F(ScriptEngineTest, ProcessLineResultsAndMarks) {
  struct Step {
    std::uint32_t result;
    const char *mark;  // the line as it stands afterwards
  };
  const struct {
    const char *name;
    std::vector<const char16_t *> lines;
    std::vector<Step> steps;
  } cases[] = {
      {"empty ticket", {}, {{0x8000, nullptr}, {0x8000, nullptr}}},
      {"last line done", {u";install /name:\"A\""}, {{0x3, ";install /name:\"A\""}, {0x8000, nullptr}}},
      {"no command word",
       {u"INSTALL /model:\"X\"", u";remove /printer:\"B\""},
       {{0x0, "!INSTALL /model:\"X\""}, {0x3, ";remove /printer:\"B\""}, {0x8000, nullptr}}},
      // Nothing is waiting for it: the settings line runs at once (and fails here, since
      // no saved settings exist).
      {"devmode at once", {u"upgradedevmode /name:\"A\""}, {{0x4 | 0x8000, "!upgradedevmode /name:\"A\""}}},
      {"devmode after upgrade",
       {u"upgrade /name:\"A\"", u"upgradedevmode /name:\"A\""},
       {{0x41, ";upgrade /name:\"A\""}, {0x41 | 0x8000, ";upgradedevmode /name:\"A\""}}},
      {"devmode after install",
       {u"install /name:\"A\" /model:\"M\"", u"upgradedevmode /name:\"A\""},
       {{0x21, ";install /name:\"A\" /model:\"M\""}, {0x21 | 0x8000, ";upgradedevmode /name:\"A\""}}},
      {"failed earlier, retried", {u"!upgrade /name:\"A\""}, {{0x41 | 0x8000, ";upgrade /name:\"A\""}}},
      {"create port",
       {u"createtcpport /name:\"IP_1\" /ipaddress:\"10.0.0.1\""},
       {{0x9 | 0x8000, ";createtcpport /name:\"IP_1\" /ipaddress:\"10.0.0.1\""}}},
      {"create port without name",
       {u"createtcpport /ipaddress:\"10.0.0.1\""},
       {{0x4 | 0x8000, "!createtcpport /ipaddress:\"10.0.0.1\""}}},
      {"removal fails", {u"remove /port:\"Old\"", u"install /name:\"A\""}, {{0x14, "!remove /port:\"Old\""}}},
      {"removal fails again",
       {u"!remove /port:\"Old\""},
       {{0x9000, "!remove /port:\"Old\""}, {0x9000, nullptr}}},
      {"plug and play update fails",
       {u"upgradepnp /printer:\"A\""},
       {{0x1000 | 0x8000, "!upgradepnp /printer:\"A\""}}},
      {"missing printer for TLS",
       {u"configtls /name:\"Nobody\" /disabletlscert:1"},
       {{0x4 | 0x8000, "!configtls /name:\"Nobody\" /disabletlscert:1"}}},
  };
  for (const auto &c : cases) {
    Script ticket;
    for (const char16_t *line : c.lines) {
      ticket.AddLine(OString(line));
    }
    ScriptEngine engine(&installer_, ticket, OString(u"C:\\Drivers"), nullptr);
    int index = 0;
    for (const Step &step : c.steps) {
      int before = engine.GetCurrentIndex();
      EXPECT_EQ(step.result, engine.ProcessLine()) << c.name << " step " << index;
      if (step.mark) {
        EXPECT_EQ(step.mark, Narrow(engine[before])) << c.name << " step " << index;
      }
      ++index;
    }
  }
}

TEST_F(ScriptEngineTest, DeferredAndCollectedLinesAndThePostInstallFlag) {
  ScriptEngine engine(&installer_,
                      MakeTicket({u";install /name:\"A\" /postinstall:\"C:\\p.exe\"", u"!upgrade /name:\"B\"",
                                  u"upgradedevmode /name:\"B\""}),
                      OString(u""), nullptr);
  EXPECT_FALSE(engine.GetPostInstallFlag());
  engine.ProcessLine();
  EXPECT_TRUE(engine.GetPostInstallFlag());
  engine.ProcessLine();
  engine.ProcessLine();
  ASSERT_EQ(1, engine.GetUpgradeLines().GetSize());
  EXPECT_EQ("upgrade /name:\"B\"", Narrow(engine.GetUpgradeLines()[0]));
  ASSERT_EQ(1, engine.GetDeferredLines().GetSize());
  EXPECT_EQ("upgradedevmode /name:\"B\"", Narrow(engine.GetDeferredLines()[0]));
}

TEST_F(ScriptEngineTest, DetailLogLinesOnlyWithTheirMask) {
  for (std::uint32_t mask : {0xE0000000u, 0xF0000000u}) {
    MakeSystem(win::sim::MachineDescription(), mask);
    ScriptEngine engine(&installer_, MakeTicket({u"remove /port:\"Old\""}), OString(u"C:\\Drivers"), nullptr);
    engine.ProcessLine();
    bool detail = mask & 0x10000000;
    EXPECT_EQ(detail, Logged("ScriptEngine::ProcessLine: Processing line: remove /port:\"Old\"")) << mask;
    EXPECT_EQ(detail, Logged("ScriptEngine::ProcessLine: Processed line: remove /port:\"Old\"")) << mask;
    EXPECT_EQ(detail,
              Logged("ScriptEngine::ProcessLine returning ProcessLine_RebootNow because Remove failed"))
        << mask;
  }
}

TEST_F(ScriptEngineTest, DiagnosticModeSavesTheTicketBesideTheProgram) {
  {
    RegistryKey settings(0);
    ASSERT_TRUE(settings.Create(win::HKEY_CURRENT_USER, OString(u"Software\\Tavrine Scientific\\Corvane")));
    settings.SetDword(OString(u"diagnosticMODE"), 1);
  }
  InstallProgramStrings();  // the program file, in its folder
  Script ticket = MakeTicket({u"install /name:\"A\"", u"!remove /port:\"P\""});
  ScriptEngine engine(&installer_, ticket, OString(u"C:\\Drivers"), nullptr);
  EXPECT_TRUE(engine.IsDiagnosticMode());
  EXPECT_EQ("C:\\Program Files (x86)\\Tavrine\\Corvane\\Corvane.log", Narrow(engine.GetLogPath()));
  engine.LogTicket();
  // The manual clock stands at tick 1000.
  const char *ticketFile = "C:\\Program Files (x86)\\Tavrine\\Corvane\\CorvaneTicket_1000.ticket";
  EXPECT_EQ(ticketFile, Narrow(engine.GetTicketFilePath()));
  Script saved;
  ASSERT_TRUE(saved.LoadFromFile(engine.GetTicketFilePath()));
  ASSERT_EQ(2, saved.GetCount());
  EXPECT_EQ("!remove /port:\"P\"", Narrow(saved[1]));
  EXPECT_TRUE(Logged(std::string("ScriptEngine::LogTicket: Processing script ticket: ") + ticketFile));
  EXPECT_TRUE(
      Logged("Script::LogTicketDetails: Processing script ticket. Commands in ticket:\r\n"
             "install /name:\"A\"\r\n!remove /port:\"P\"\r\n"));

  // A malformed value (two bytes) reads as off.
  {
    RegistryKey settings(win::HKEY_CURRENT_USER, OString(u"Software\\Tavrine Scientific\\Corvane"));
    win::BYTE two[2] = {1, 0};
    settings.SetBinary(OString(u"DiagnosticMode"), two, 2);
  }
  ScriptEngine quiet(&installer_, ticket, OString(u"C:\\Drivers"), nullptr);
  EXPECT_FALSE(quiet.IsDiagnosticMode());
  EXPECT_EQ("", Narrow(quiet.GetLogPath()));
}

TEST_F(ScriptEngineTest, NoTicketFileWithoutDiagnosticModeOrDetails) {
  MakeSystem(win::sim::MachineDescription(), 0xF0000000);
  ScriptEngine engine(&installer_, MakeTicket({u"install /name:\"A\""}), OString(u"C:\\Drivers"), nullptr);
  engine.LogTicket();
  EXPECT_EQ("", Narrow(engine.GetTicketFilePath()));
  EXPECT_FALSE(Logged("Processing script ticket"));
}

TEST_F(ScriptEngineTest, APortCommandEndsTheRunWithTheRestartAndTheResumeValue) {
  ScriptEngine engine(&installer_, MakeTicket({u"createtcpport /name:\"IP_1\" /ipaddress:\"10.0.0.1\""}),
                      OString(u"C:\\Drivers"), nullptr);
  EXPECT_EQ(TicketRunOutcome::kRestart, RunTicket(engine, false));
  EXPECT_TRUE(Logged("ScriptEngine::ProcessLine_Reboot setting reboot flag"));
  EXPECT_TRUE(Logged("reboot flag set or delayMovedFiles > 0, turning on Restart Page"));
  EXPECT_NE(std::string::npos, Narrow(RunOnceValue()).find(" @C:\\ProgramData\\Tavrine\\Corvane\\Temp\\CV"));
}

TEST_F(ScriptEngineTest, ARunWithoutRestartStartsTheServicesAgain) {
  bool restarted = false;
  ScriptEngine engine(&installer_, MakeTicket({u"upgrade /name:\"A\"", u"install /name:\"B\""}),
                      OString(u"C:\\Drivers"), nullptr);
  engine.SetServiceRestarter([&restarted] { restarted = true; });
  std::vector<std::uint32_t> results;
  EXPECT_EQ(TicketRunOutcome::kFinished,
            RunTicket(engine, false, [&results](std::uint32_t r) { results.push_back(r); }));
  EXPECT_EQ((std::vector<std::uint32_t>{0x41, 0x21 | 0x8000}), results);
  EXPECT_TRUE(restarted);
  EXPECT_EQ("(none)", Narrow(RunOnceValue()));
}

TEST_F(ScriptEngineTest, ATerminatingLineEndsTheRunWithoutThePasses) {
  bool restarted = false;
  ScriptEngine engine(
      &installer_, MakeTicket({u"upgrade /name:\"A\"", u"upgradepnp /printer:\"A\"", u"install /name:\"B\""}),
      OString(u"C:\\Drivers"), nullptr);
  engine.SetServiceRestarter([&restarted] { restarted = true; });
  std::vector<std::uint32_t> results;
  EXPECT_EQ(TicketRunOutcome::kTerminated,
            RunTicket(engine, false, [&results](std::uint32_t r) { results.push_back(r); }));
  EXPECT_EQ((std::vector<std::uint32_t>{0x41, 0x1000}), results);
  EXPECT_TRUE(restarted);
  EXPECT_EQ("install /name:\"B\"", Narrow(engine[2]));  // never reached
  EXPECT_EQ("(none)", Narrow(RunOnceValue()));
}

TEST_F(ScriptEngineTest, AFailedRemovalIsResumedAfterTheRestartAndEndsTheRunTheSecondTime) {
  const auto &machine = system().machine();
  InstallHostProgram(win::W(machine.programPath), corvane_test::ResumeHelperProgram());
  ScriptEngine engine(
      &installer_,
      MakeTicket({u"remove /port:\"Old\"", u"install /name:\"ZT410\" /model:\"ZT410\" /port:\"USB001\""}),
      OString(u"C:\\Drivers"), nullptr);
  std::vector<std::uint32_t> results;
  EXPECT_EQ(TicketRunOutcome::kRestart,
            RunTicket(engine, false, [&results](std::uint32_t r) { results.push_back(r); }));
  EXPECT_EQ((std::vector<std::uint32_t>{0x14}), results);
  EXPECT_TRUE(Logged("ScriptEngine::ProcessLine_RebootNow turning on Restart Page after processing line"));

  // The program path is quoted; the file after "@" is not.
  std::string command = Narrow(RunOnceValue());
  std::smatch match;
  ASSERT_TRUE(std::regex_match(
      command, match,
      std::regex(
          R"re("C:\\Program Files \(x86\)\\Tavrine\\Corvane\\Corvane\.exe" @(C:\\ProgramData\\Tavrine\\Corvane\\Temp\\CV[0-9A-F]+\.tmp))re")))
      << command;
  std::u16string ticketFile = win::W(match[1].str());
  Script saved;
  ASSERT_TRUE(saved.LoadFromFile(OString(ticketFile.c_str())));
  ASSERT_EQ(2, saved.GetCount());
  EXPECT_EQ("!remove /port:\"Old\"", Narrow(saved[0]));
  EXPECT_EQ("install /name:\"ZT410\" /model:\"ZT410\" /port:\"USB001\"", Narrow(saved[1]));

  ASSERT_EQ(0, Winsim("restart")) << winsimOutput_;
  ASSERT_EQ(0, Winsim("logon")) << winsimOutput_;
  std::string report = ReadHost(ticketFile + u".report");
  EXPECT_EQ(
      "\xEF\xBB\xBF"
      "9000\nterminated\n!remove /port:\"Old\"\n"
      "install /name:\"ZT410\" /model:\"ZT410\" /port:\"USB001\"\n\r\n",
      report);
  EXPECT_EQ("(none)", Narrow(RunOnceValue()));
}

TEST_F(ScriptEngineTest, ResumeValueNeedsATicket) {
  ScriptEngine engine(&installer_, Script(), OString(u"C:\\Drivers"), nullptr);
  EXPECT_FALSE(engine.ScheduleResume());
  EXPECT_EQ("(none)", Narrow(RunOnceValue()));
}

TEST_F(ScriptEngineTest, ResumeFileGoesToTheSystemTempFolderWithoutCommonAppData) {
  win::sim::MachineDescription machine;
  machine.commonAppData = "";
  MakeSystem(machine);
  ScriptEngine engine(&installer_, MakeTicket({u"remove /port:\"A\""}), OString(u"C:\\Drivers"), nullptr);
  ASSERT_TRUE(engine.ScheduleResume());
  EXPECT_NE(std::string::npos, Narrow(RunOnceValue()).find("\" @C:\\Users\\Tester\\AppData\\Local\\Temp\\CV"))
      << Narrow(RunOnceValue());
}

}  // namespace
}  // namespace engine_test
