/*
 * Runs tickets of remove lines on a simulated Windows and checks what ProcessLine returns, how it
 * marks the ticket and what is left on the system. A remove line acts while it is processed, so
 * the tests look at printers, drivers, files and registry right after the call. The engine carries
 * state from line to line: the drivers removed, the files left for a restart and whether the
 * spooler was restarted. A result joins Success or Failed with RebootNow where a restart is asked
 * for, and with EndOfTicket on the last line.
 */
#include <gtest/gtest.h>

#include <functional>
#include "engine/engine_log.h"
#include "engine/installer.h"
#include "engine/script_engine.h"
#include "engine/script_run.h"

#include "analysis/printer_names.h"
#include "analysis/registry_key.h"
#include "device_removal_fixture.h"
#include "platform/win_setupapi.h"
#include "system_dump.h"

namespace engine_test {
namespace script_engine_remove_test {

// The spooler's own names for its environments. A driver of one name can be present in each of
// them, so the tests list the drivers per environment.
constexpr const char16_t *kX64 = u"Windows x64";
constexpr const char16_t *kX86 = u"Windows NT x86";

Script Ticket(std::initializer_list<const char16_t *> lines) {
  Script ticket;
  for (const char16_t *line : lines) {
    ticket.AddLine(OString(line));
  }
  return ticket;
}

class ScriptEngineRemoveTest : public DeviceRemovalFixture {
 protected:
  // Gives 0 when no service called Spooler is listed. That is none of the SERVICE_ states, which
  // start at 1, so a missing service fails a comparison instead of passing for a stopped one.
  win::DWORD SpoolerState() {
    for (const auto &[name, state] : system().Services()) {
      if (name == u"Spooler") {
        return state;
      }
    }
    return 0;
  }
  // One installer serves all engines of a test. It is also the handle by which a test stops the
  // spooler itself.
  Installer installer_;
};

TEST_F(ScriptEngineRemoveTest, ARemovedDriverIsListedForTheDriverPackageThatFollows) {
  const std::u16string inf = u"C:\\Windows\\INF\\oem12.inf";
  // Three drivers share the same files, but one alone names the package's INF. Removing ZT410 must
  // clear it from both environments and leave Other, which still uses those files.
  AddDriver(u"ZT410", kX64, u"tvdzt4.gpd", u"tvuzt4.dll", inf);
  AddDriver(u"ZT410", kX86, u"tvdzt4.gpd", u"tvuzt4.dll");
  AddDriver(u"Other", kX64, u"tvdzt4.gpd", u"tvuzt4.dll");
  WriteHost(inf, "[Version]\r\nClass=Printer\r\n");
  ScriptEngine engine(&installer_,
                      Ticket({u"remove /driver:\"ZT410\"", u"remove /file:\"C:\\Windows\\INF\\oem12.inf\""}),
                      OString(u"C:\\Drivers"), nullptr);
  // Compared without EndOfTicket, because the file line is still to come.
  EXPECT_EQ(ProcessLine_Success, engine.ProcessLine());
  ASSERT_EQ(1, engine.GetRemovedDrivers().GetSize());
  // The list holds names in lower case, "zt410" for the "ZT410" of the ticket, so a lookup in it
  // has to ignore case or lower its own name first.
  EXPECT_EQ("zt410", Narrow(engine.GetRemovedDrivers()[0]));
  EXPECT_EQ(std::vector<std::string>{"Other"}, Drivers(kX64));
  EXPECT_TRUE(Drivers(kX86).empty());
  EXPECT_FALSE(engine.SpoolerRestarted());

  // With its driver gone the package is no longer in use, and leaves.
  installer_.StopSpooler();
  // The spooler was stopped just before, and a driver package is removed through it on this
  // release. The line therefore has to start it again, which the check for SERVICE_RUNNING below
  // confirms.
  EXPECT_EQ(ProcessLine_Success | ProcessLine_EndOfTicket, engine.ProcessLine());
  EXPECT_FALSE(Exists(inf));
  EXPECT_EQ(win::SERVICE_RUNNING, SpoolerState());
  // The list outlives its line, and removing a package adds nothing to it.
  EXPECT_EQ(1, engine.GetRemovedDrivers().GetSize());
  // A line that is done gets a leading ";", where a failed one gets "!".
  EXPECT_EQ(";remove /driver:\"ZT410\"", Narrow(engine[0]));
  EXPECT_EQ(0, engine.GetDelayedFiles());
}

TEST_F(ScriptEngineRemoveTest, FileLinesChooseBetweenDriverPackageAndPlainFile) {
  const struct {
    const char *name;
    WindowsRelease windows;
    const char16_t *line;
    const char16_t *path;
    // Whether the file is still there afterwards. This is separate from the result: a package that
    // stays because it is in use still gives Success.
    bool stays;
    win::DWORD spooler;  // its state afterwards
    // Null where no log text is checked.
    const char *logged;
  } cases[] = {
      // On Vista and later the package goes through the spooler, which keeps one in use.
      {"INF in capitals, Windows 10", WindowsRelease{}, u"remove /file:\"C:\\Windows\\INF\\OEM12.INF\"",
       u"C:\\Windows\\INF\\OEM12.INF", true, win::SERVICE_RUNNING,
       "FileElementINF::RemoveDriverPackage: DeletePrinterDriverPackage of: C:\\Windows\\INF\\OEM12.INF "
       "failed "
       "with 0x80070BC7"},
      {"INF on XP", kWindowsXP, u"remove /file:\"C:\\Windows\\INF\\OEM12.INF\"",
       u"C:\\Windows\\INF\\OEM12.INF", false, win::SERVICE_STOPPED,
       "FileElementINF::_UninstallOEMInf: Calling SetupUninstallOEMInfA on: C:\\Windows\\INF\\OEM12.INF"},
      // ".inf" anywhere after the first character makes a driver package.
      {"name holding .inf", WindowsRelease{}, u"remove /file:\"C:\\Program Files\\Tavrine\\tvtool.inf.txt\"",
       u"C:\\Program Files\\Tavrine\\tvtool.inf.txt", true, win::SERVICE_RUNNING,
       "FileElementINF::RemoveDriverPackage: DeletePrinterDriverPackage of: C:\\Program "
       "Files\\Tavrine\\tvtool.inf.txt "
       "failed with 0x80070BC7"},
      {"plain file", WindowsRelease{}, u"remove /file:\"C:\\Program Files\\Tavrine\\tvtool.dll\"",
       u"C:\\Program Files\\Tavrine\\tvtool.dll", false, win::SERVICE_STOPPED, nullptr},
  };
  for (const auto &c : cases) {
    MakeWindows(c.windows);
    WriteHost(c.path, "[Version]\r\n");
    // The driver names the case's path as its INF, which is what puts the package in use. It goes
    // into the environment of the release's architecture, x64 or otherwise x86.
    AddDriver(u"ZT410", c.windows.architecture == std::string("x64") ? kX64 : kX86, u"tvdzt4.gpd",
              u"tvuzt4.dll", c.path);
    ScriptEngine engine(&installer_, Ticket({c.line}), OString(u"C:\\Drivers"), nullptr);
    EXPECT_EQ(ProcessLine_Success | ProcessLine_EndOfTicket, engine.ProcessLine()) << c.name;
    EXPECT_EQ(c.stays, Exists(c.path)) << c.name;
    if (c.logged) {
      EXPECT_TRUE(Logged(c.logged)) << c.name << testing::PrintToString(LoggedTexts());
    }
    // The spooler's state tells the roads apart: both packages on Windows 10 need it running,
    // while the INF on XP and the plain file leave it stopped.
    EXPECT_EQ(c.spooler, SpoolerState()) << c.name;
  }
}

TEST_F(ScriptEngineRemoveTest, AFileLeftForTheRestartEndsTheRunWithOne) {
  const std::u16string path = u"C:\\Program Files\\Tavrine\\tvtool.exe";
  WriteHost(path, "x");
  // The open handle keeps the file from being deleted at once, so the engine has to leave it for
  // the restart.
  win::HANDLE held = HoldOpen(path);
  ASSERT_NE(win::INVALID_HANDLE_VALUE, held);
  ScriptEngine engine(&installer_, Ticket({u"remove /file:\"C:\\Program Files\\Tavrine\\tvtool.exe\""}),
                      OString(u"C:\\Drivers"), nullptr);
  // The file still exists at this point. One delayed file is enough to turn the run's outcome into
  // a restart, although no line has failed.
  EXPECT_EQ(TicketRunOutcome::kRestart, RunTicket(engine, true));
  EXPECT_EQ(1, engine.GetDelayedFiles());
  EXPECT_TRUE(
      Logged("ScriptEngine::RemoveFile: file element C:\\Program Files\\Tavrine\\tvtool.exe is marked for "
             "delay move. Incrementing delayMovedFiles"));
  // The handle must be closed before the restart, which then carries out the scheduled removal.
  win::kernel().CloseHandle(held);
  system().Restart();
  EXPECT_FALSE(Exists(path));

  // Without the rights to schedule it the file stays, and the line fails.
  WriteHost(path, "x");
  held = HoldOpen(path);
  // Scheduling a move for the next restart needs administrator rights on Windows. With the file
  // held open and the rights gone, neither way of removing it is left.
  DropAdministratorRights();
  ScriptEngine refused(&installer_, Ticket({u"remove /file:\"C:\\Program Files\\Tavrine\\tvtool.exe\""}),
                       OString(u"C:\\Drivers"), nullptr);
  EXPECT_EQ(ProcessLine_RebootNow | ProcessLine_Failed | ProcessLine_EndOfTicket, refused.ProcessLine());
  EXPECT_EQ("!remove /file:\"C:\\Program Files\\Tavrine\\tvtool.exe\"", Narrow(refused[0]));
  // A file that could not be scheduled is not counted; otherwise the run would expect the restart
  // to remove it.
  EXPECT_EQ(0, refused.GetDelayedFiles());
  win::kernel().CloseHandle(held);
}

TEST_F(ScriptEngineRemoveTest, ADriverAPrinterStillUsesFailsAfterOneSpoolerRestart) {
  AddDriver(u"ZT410", kX64, u"tvdzt4.gpd", u"tvuzt4.dll");
  AddLocalPrinter(u"Front desk", u"ZT410");
  // The same line stands twice so that the second failure meets an engine that has already
  // restarted the spooler once.
  ScriptEngine engine(&installer_, Ticket({u"remove /driver:\"ZT410\"", u"remove /driver:\"ZT410\""}),
                      OString(u"C:\\Drivers"), nullptr);
  // The printer added above keeps the driver in use, so it fails even after the spooler's restart.
  // A driver that stays must not enter the list of removed ones.
  EXPECT_EQ(ProcessLine_RebootNow | ProcessLine_Failed, engine.ProcessLine());
  EXPECT_TRUE(engine.SpoolerRestarted());
  EXPECT_TRUE(engine.GetRemovedDrivers().GetSize() == 0);
  EXPECT_TRUE(
      Logged("DriverElement::Remove: DeletePrinterDriver of: ZT410 failed with ERROR_PRINTER_DRIVER_IN_USE, "
             "returning false"));
  EXPECT_EQ(std::vector<std::string>{"ZT410"}, Drivers(kX64));
  EXPECT_TRUE(Logged("Installer::StopSpooler"));
  // The restart happens once per run.
  const auto stops = LinesWith("Installer::StopSpooler").size();
  // The result is of no interest here; what matters is the number of stops in the log. It has to
  // stay equal although this line fails for the same reason as the first.
  engine.ProcessLine();
  EXPECT_EQ(stops, LinesWith("Installer::StopSpooler").size());
}

TEST_F(ScriptEngineRemoveTest, PrinterPortComponentAndStatusMonitorLinesRemoveTheirItem) {
  // Ends in a backslash because the port's name is appended to it, both in the set-up and in the
  // checks.
  const std::string portKey =
      "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Tavrine Scientific Port\\Ports\\";
  const std::string devmodes = "Printers\\DevModePerUser";
  const std::string run = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
  // The names come in the order GetPrinterNames gives them. Office is added before Archive, yet
  // the checks expect Archive first, so they do not follow the order of creation.
  const auto printers = [] {
    std::vector<std::string> names;
    OStringArray found;
    GetPrinterNames(found);
    for (int i = 0; i < found.GetSize(); ++i) {
      names.push_back(Narrow(found[i]));
    }
    return names;
  };
  const struct {
    const char16_t *line;
    std::uint32_t result;
    // Runs right after the case's line, on the system that line has changed. The lambdas capture
    // by reference, so they must not outlive the strings above.
    std::function<void()> check;
  } cases[] = {
      {u"remove /printer:\"Office\"", ProcessLine_Success,
       [&] { EXPECT_EQ(std::vector<std::string>{"Archive"}, printers()); }},
      // A printer that is not there counts as removed: the line succeeds.
      {u"remove /printer:\"Nobody\"", ProcessLine_Success,
       [&] {
         EXPECT_EQ((std::vector<std::string>{"Archive", "Office"}), printers());
       }},
      {u"remove /port:\"TVS_10.0.0.7\" /mname:\"Tavrine Scientific Port\"", ProcessLine_Success,
       [&] {
         EXPECT_FALSE(
             RegistryKeyExists(win::HKEY_LOCAL_MACHINE, OString((portKey + "TVS_10.0.0.7").c_str()), 0));
       }},
      // The monitor's name is read to the end of the line when its quote is not closed.
      {u"remove /port:\"TVS_10.0.0.7\" /mname:\"Tavrine Scientific Port", ProcessLine_Success,
       [&] {
         EXPECT_FALSE(
             RegistryKeyExists(win::HKEY_LOCAL_MACHINE, OString((portKey + "TVS_10.0.0.7").c_str()), 0));
       }},
      {u"remove /port:\"TVS_10.0.0.9\" /mname:\"Tavrine Scientific Port\"",
       ProcessLine_RebootNow | ProcessLine_Failed,
       [&] {
         // The line names a port that was not set up. The one that was must survive the failure.
         EXPECT_TRUE(
             RegistryKeyExists(win::HKEY_LOCAL_MACHINE, OString((portKey + "TVS_10.0.0.7").c_str()), 0));
       }},
      {u"remove /component:\"Devmode: Office\"", ProcessLine_Success,
       [&] { EXPECT_EQ(std::vector<std::string>{"Archive"}, ValueNames(win::HKEY_CURRENT_USER, devmodes)); }},
      {u"remove /component:\"Tavrine Driver Settings [6.6 - Current]\"", ProcessLine_Success,
       [&] {
         EXPECT_FALSE(
             RegistryKeyExists(win::HKEY_LOCAL_MACHINE, OString("SOFTWARE\\Tavrine Scientific\\Drivers"), 2));
         // Removing the driver settings clears the key under Drivers and leaves the per-user
         // device modes, which have component lines of their own.
         EXPECT_EQ((std::vector<std::string>{"Archive", "Office"}),
                   ValueNames(win::HKEY_CURRENT_USER, devmodes));
       }},
      // The automation library is not installed: there is nothing to unregister.
      {u"remove /component:\"Tavrine Driver Automation\"", ProcessLine_Success,
       [&] {
         // The line succeeds with nothing to do, and must not touch the driver settings, the other
         // component in this table.
         EXPECT_TRUE(
             RegistryKeyExists(win::HKEY_LOCAL_MACHINE, OString("SOFTWARE\\Tavrine Scientific\\Drivers"), 2));
       }},
      // The monitor's key goes with its ports; a monitor that is not registered fails.
      {u"remove /monitor:\"Tavrine Scientific Port\"", ProcessLine_Success,
       [&] {
         EXPECT_FALSE(RegistryKeyExists(
             win::HKEY_LOCAL_MACHINE,
             OString("SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Tavrine Scientific Port"), 0));
       }},
      {u"remove /monitor:\"TTN Network Port\"", ProcessLine_RebootNow | ProcessLine_Failed, [] {}},
      {u"remove /statusmonitor:\"Office\"", ProcessLine_Success,
       [&] {
         // The entry for Archive has the same form and differs by its printer's name, so its
         // survival shows that the line picks the entry by printer.
         EXPECT_EQ(std::vector<std::string>{"Archive Monitor"}, ValueNames(win::HKEY_CURRENT_USER, run, 2));
       }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(win::Utf16ToUtf8(c.line));
    // Every case gets a new system with the full set of items, because the line before it has
    // removed something. The driver has to be added before the printers that use it.
    MakeWindows(WindowsRelease{});
    AddDriver(u"ZT410", kX64, u"tvdzt4.gpd", u"tvuzt4.dll");
    AddLocalPrinter(u"Office", u"ZT410");
    AddLocalPrinter(u"Archive", u"ZT410");
    SetString(win::HKEY_LOCAL_MACHINE, portKey + "TVS_10.0.0.7", "HostName", "10.0.0.7");
    SetString(win::HKEY_CURRENT_USER, devmodes, "Office", "x");
    SetString(win::HKEY_CURRENT_USER, devmodes, "Archive", "x");
    SetString(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Tavrine Scientific\\Drivers\\ZT410", "Speed", "4", 2);
    SetString(win::HKEY_CURRENT_USER, run, "Office Monitor",
              "RUNDLL32 C:\\Gone\\m.dll,StatusMonitor \"Office\"", 2);
    SetString(win::HKEY_CURRENT_USER, run, "Archive Monitor",
              "RUNDLL32 C:\\Gone\\m.dll,StatusMonitor \"Archive\"", 2);
    ScriptEngine engine(&installer_, Ticket({c.line}), OString(u"C:\\Drivers"), nullptr);
    // The table leaves out EndOfTicket, which is joined here because each ticket has a single
    // line.
    EXPECT_EQ(c.result | ProcessLine_EndOfTicket, engine.ProcessLine());
    c.check();
  }
}

TEST_F(ScriptEngineRemoveTest, APrinterThatCannotBeDeletedEndsTheRunWithARestart) {
  AddDriver(u"ZT410", kX64, u"tvdzt4.gpd", u"tvuzt4.dll");
  AddLocalPrinter(u"Office", u"ZT410");
  // Fatal, because without the denial the printer would simply be removed and the checks below
  // would test nothing of this case.
  ASSERT_TRUE(Spooler().SetDeniedDelete(u"Office", true));
  ScriptEngine engine(&installer_, Ticket({u"remove /printer:\"Office\""}), OString(u"C:\\Drivers"), nullptr);
  // The failed line asks for a restart itself; unlike the file held open above, nothing was
  // scheduled for it. The "!" on the line tells the two cases apart.
  EXPECT_EQ(TicketRunOutcome::kRestart, RunTicket(engine, true));
  EXPECT_EQ("!remove /printer:\"Office\"", Narrow(engine[0]));
  EXPECT_TRUE(Logged("PrinterElement::Remove: OpenPrinter returned Error: 0x00000005"));
}

TEST_F(ScriptEngineRemoveTest, FolderLinesAndLinesWithoutAnythingToRemove) {
  // One folder with a file and one tree without: the directory line below has to treat them
  // differently.
  WriteHost(u"C:\\Program Files\\Tavrine\\Printer Drivers\\Packages\\ZT400\\keep.inf", "x");
  std::filesystem::create_directories(sim_->root() +
                                      "/drives/c/Program Files/Tavrine/Printer Drivers/Old/x64");
  const struct {
    const char16_t *line;
    std::uint32_t result;
  } cases[] = {
      {u"remove /directory:\"C:\\Program Files\\Tavrine\\Printer Drivers\"", ProcessLine_Success},
      {u"remove /file:\"\"", ProcessLine_RebootNow | ProcessLine_Failed},
      {u"remove /driver:\"\" /directory:\"\"", ProcessLine_RebootNow | ProcessLine_Failed},
      // A driver that is already gone counts as removed.
      {u"remove /driver:\"Gone\"", ProcessLine_Success},
  };
  // The cases share one system, without a MakeWindows between them. The checks after the loop
  // therefore look at what the first line did, and the later ones must leave that as it is.
  for (const auto &c : cases) {
    ScriptEngine engine(&installer_, Ticket({c.line}), OString(u"C:\\Drivers"), nullptr);
    EXPECT_EQ(c.result | ProcessLine_EndOfTicket, engine.ProcessLine()) << win::Utf16ToUtf8(c.line);
  }
  // The empty tree goes with its subfolder, while a folder that holds a file stays, along with the
  // folders above it. The line succeeds although its own folder is still there.
  EXPECT_FALSE(Exists(u"C:\\Program Files\\Tavrine\\Printer Drivers\\Old"));
  EXPECT_TRUE(Exists(u"C:\\Program Files\\Tavrine\\Printer Drivers\\Packages\\ZT400\\keep.inf"));
}

// Remove lines name their paths as text: only the folders of the firm's drivers and
// packages may lose anything, whatever a line says.
TEST_F(ScriptEngineRemoveTest, RemovalPathsStayInTheDriversOwnFolders) {
  // Each case starts with all of these, the firm's files beside others. TavrineTools begins with
  // the firm's name, so comparing the start of the path is not enough: the folder's name has to
  // match as a whole.
  const char16_t *const kFiles[] = {
      u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\tvdzt4.dll",
      u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\kept.dll",
      u"C:\\Windows\\System32\\tvnetmon.dll",
      u"C:\\Windows\\System32\\kernel32.dll",
      u"C:\\Windows\\System32\\usbmon.dll",
      u"C:\\Windows\\Fonts\\tbarfont.ttf",
      u"C:\\Windows\\Fonts\\arial.ttf",
      u"C:\\Windows\\INF\\ntprint.inf",
      u"C:\\Program Files\\Tavrine\\Printer Drivers\\Packages\\ZT400\\tvdzt4.gpd",
      u"C:\\Program Files\\TavrineTools\\tool.exe",
      u"C:\\Program Files\\Other\\tool.exe",
      u"C:\\Users\\Ann\\Documents\\thesis.docx",
  };
  // These hold no files. Directory lines remove empty trees, so a folder such as C:\Windows\Temp
  // would go if its line were accepted, and the refusal is what keeps it.
  const char16_t *const kFolders[] = {
      u"C:\\Windows\\System32\\spool\\drivers\\x64\\TVZT4\\empty",
      u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\empty",
      u"C:\\Windows\\System32\\spool\\drivers\\color\\empty",
      u"C:\\Windows\\System32\\DriverStore\\FileRepository\\tvzt4.inf_amd64_1f2e\\x64",
      u"C:\\Windows\\Temp\\empty",
      u"C:\\Windows\\INF\\empty",
      u"C:\\ProgramData\\Tavrine\\Drivers\\Temp",
      u"C:\\ProgramData\\Other\\empty",
      u"C:\\Program Files (x86)\\Tavrine\\Corvane\\Temp",
      u"C:\\Users\\Ann\\AppData\\Local\\Temp\\empty",
  };
  // A path is judged by where it leads. Six steps up from Windows\System32\spool\drivers\x64\3
  // reach the drive, so that line names a document under C:\Users; five steps up from x64\TVZT4
  // stop at C:\Windows and give C:\Windows\Temp. Both are refused although their text begins in a
  // driver folder.
  const struct {
    const char16_t *line;
    const char16_t *gone;  // what the accepted line removes; null when the line is refused
  } cases[] = {
      // What the wizard writes for the firm's files and folders.
      {u"remove /file:\"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\tvdzt4.dll\"",
       u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\tvdzt4.dll"},
      {u"remove /file:\"C:\\Windows\\System32\\tvnetmon.dll\"", u"C:\\Windows\\System32\\tvnetmon.dll"},
      {u"remove /file:\"C:\\Windows\\Fonts\\tbarfont.ttf\"", u"C:\\Windows\\Fonts\\tbarfont.ttf"},
      {u"remove /file:\"C:\\Program Files\\Tavrine\\Printer Drivers\\Packages\\ZT400\\tvdzt4.gpd\"",
       u"C:\\Program Files\\Tavrine\\Printer Drivers\\Packages\\ZT400\\tvdzt4.gpd"},
      {u"remove /directory:\"C:\\Windows\\System32\\spool\\drivers\\x64\\TVZT4\"",
       u"C:\\Windows\\System32\\spool\\drivers\\x64\\TVZT4"},
      {u"remove /directory:\"C:\\Windows\\System32\\DriverStore\\FileRepository\\tvzt4.inf_amd64_1f2e\"",
       u"C:\\Windows\\System32\\DriverStore\\FileRepository\\tvzt4.inf_amd64_1f2e"},
      {u"remove /directory:\"C:\\ProgramData\\Tavrine\\Drivers\"", u"C:\\ProgramData\\Tavrine\\Drivers"},
      {u"remove /directory:\"C:\\Program Files (x86)\\Tavrine\\Corvane\\Temp\"",
       u"C:\\Program Files (x86)\\Tavrine\\Corvane\\Temp"},
      // A ".." that stays inside the firm's folder, and forward slashes.
      {u"remove /file:\"C:/Program Files/Tavrine/Printer Drivers/Old/../Packages/ZT400/tvdzt4.gpd\"",
       u"C:\\Program Files\\Tavrine\\Printer Drivers\\Packages\\ZT400\\tvdzt4.gpd"},
      // The drive, Windows' own folders and files, other makers' folders.
      {u"remove /directory:\"C:\\\"", nullptr},
      {u"remove /directory:\"C:\"", nullptr},
      {u"remove /directory:\"C:\\Windows\"", nullptr},
      {u"remove /directory:\"C:\\Windows\\Temp\"", nullptr},
      {u"remove /directory:\"C:\\Windows\\INF\"", nullptr},
      {u"remove /directory:\"C:\\Windows\\System32\\spool\\drivers\\x64\\3\"", nullptr},
      {u"remove /directory:\"C:\\Windows\\System32\\spool\\drivers\\x64\"", nullptr},
      {u"remove /directory:\"C:\\Windows\\System32\\spool\\drivers\\color\"", nullptr},
      {u"remove /directory:\"C:\\Windows\\System32\\DriverStore\\FileRepository\"", nullptr},
      {u"remove /directory:\"C:\\ProgramData\"", nullptr},
      {u"remove /directory:\"C:\\Program Files\"", nullptr},
      {u"remove /directory:\"C:\\Users\\Ann\\AppData\\Local\\Temp\"", nullptr},
      {u"remove /file:\"C:\\Windows\\System32\\kernel32.dll\"", nullptr},
      {u"remove /file:\"C:\\Windows\\System32\\usbmon.dll\"", nullptr},
      {u"remove /file:\"C:\\Windows\\Fonts\\arial.ttf\"", nullptr},
      {u"remove /file:\"C:\\Windows\\INF\\ntprint.inf\"", nullptr},
      {u"remove /file:\"C:\\Program Files\\TavrineTools\\tool.exe\"", nullptr},
      // Climbing out of the driver's folders.
      {u"remove /file:\"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\..\\..\\..\\..\\..\\..\\Users\\Ann\\"
       u"Documents\\thesis.docx\"",
       nullptr},
      {u"remove /file:\"C:\\Program Files\\Tavrine\\..\\Other\\tool.exe\"", nullptr},
      {u"remove /directory:\"C:\\Windows\\System32\\spool\\drivers\\x64\\TVZT4\\..\\..\\..\\..\\..\\Temp\"",
       nullptr},
      {u"remove /file:\"C:\\..\\Users\\Ann\\Documents\\thesis.docx\"", nullptr},
      // Relative, share, device and stream paths.
      {u"remove /file:\"Users\\Ann\\Documents\\thesis.docx\"", nullptr},
      {u"remove /file:\"\\Users\\Ann\\Documents\\thesis.docx\"", nullptr},
      {u"remove /file:\"C:Users\\Ann\\Documents\\thesis.docx\"", nullptr},
      {u"remove /file:\"\\\\server\\share\\tvdzt4.dll\"", nullptr},
      {u"remove /directory:\"\\\\server\\share\"", nullptr},
      {u"remove /file:\"\\\\?\\C:\\Users\\Ann\\Documents\\thesis.docx\"", nullptr},
      {u"remove /file:\"\\\\.\\C:\\Users\\Ann\\Documents\\thesis.docx\"", nullptr},
      {u"remove /file:\"C:\\Program Files\\Tavrine\\NUL\"", nullptr},
      {u"remove /file:\"C:\\Program Files\\Tavrine\\Printer Drivers\\Packages\\ZT400\\tvdzt4.gpd:data\"",
       nullptr},
      {u"remove /file:\"C:\\Program Files\\Tavrine\\Printer Drivers\\Packages\\ZT400\\*.gpd\"", nullptr},
  };
  for (const auto &c : cases) {
    // Serves as the label of the checks and, with "!" in front, as the text expected of a refused
    // line.
    const std::string name = win::Utf16ToUtf8(c.line);
    MakeWindows(WindowsRelease{});
    for (const char16_t *file : kFiles) {
      WriteHost(file, "x");
    }
    for (const char16_t *folder : kFolders) {
      std::filesystem::create_directories(HostPathOfNew(folder));
    }
    // Has to come before the snapshot: the refusal writes to the log, and a source first made by
    // it would count as a change.
    engine_log::Write("RemovalPathsStayInTheDriversOwnFolders", "start",
                      OEventLog::kError);  // the log's source
    const std::string before = DumpSimulatedSystem(sim_->root());
    ScriptEngine engine(&installer_, Ticket({c.line}), OString(u"C:\\Drivers"), nullptr);
    const std::uint32_t result = engine.ProcessLine();
    if (c.gone) {
      EXPECT_EQ(ProcessLine_Success | ProcessLine_EndOfTicket, result) << name;
      // For the line with "Old/.." the two parts cancel out, so the file under Packages\ZT400 is
      // gone, although no folder Old was made for this test.
      EXPECT_FALSE(Exists(c.gone)) << name;
      // Shows that the dump does notice a removal. Without this, the equal dumps expected of the
      // refused lines would prove little.
      EXPECT_NE(before, DumpSimulatedSystem(sim_->root())) << name;
      continue;
    }
    // Refused: the line fails without asking for a restart, says why, and nothing changed.
    EXPECT_EQ(ProcessLine_Failed | ProcessLine_EndOfTicket, result) << name;
    EXPECT_EQ("!" + name, Narrow(engine[0])) << name;
    // Compares the whole system and not just the named path, so a line that removed something else
    // on the way to its refusal fails too.
    EXPECT_EQ(before, DumpSimulatedSystem(sim_->root())) << name;
    // Exactly one message: the path is refused once, and MakeWindows has given this case a log
    // without the entries of the earlier ones.
    EXPECT_EQ(1u, LinesWith("is not one of the driver's and is not removed.").size())
        << name << testing::PrintToString(LoggedTexts());
  }
}

}  // namespace script_engine_remove_test
}  // namespace engine_test
