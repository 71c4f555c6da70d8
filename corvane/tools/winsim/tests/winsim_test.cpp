/*
 * Runs the winsim program as a separate process on the fixture's simulated system and checks its
 * exit code, its printed text and the state it leaves behind. The tests prepare that state through
 * the system's own interfaces or through earlier winsim commands, then look at it from the other
 * side, so they also show that both processes work on the same registry, services and spooler.
 * Winsim() overwrites printed_ on each run, so output has to be checked or copied before the next
 * command. The steps inside a test build on each other and cannot be reordered freely.
 */
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "foundation/tests/test_paths.h"
#include "platform/linux/sim_spooler.h"
#include "tools/winsim/tests/winsim_fixture.h"

namespace win::sim::testing {
namespace {

class WinsimTest : public WinsimFixture {
 protected:
  // Creates the RunOnce key if it is missing, else opens it. The ASSERT leaves just this helper on
  // failure, not the calling test.
  void SetRunOnce(const char16_t *name, const std::u16string &command) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, system_->registry().RegCreateKeyExW(
                                 HKEY_CURRENT_USER, u"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce",
                                 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    // The size is in bytes and includes the terminating zero: a command of 10 characters is stored
    // as 22 bytes.
    system_->registry().RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(command.c_str()),
                                       static_cast<DWORD>((command.size() + 1) * 2));
    system_->registry().RegCloseKey(key);
  }
  bool RunOnceExists(const char16_t *name) {
    HKEY key = nullptr;
    // A key that does not exist means the value does not either.
    if (system_->registry().RegOpenKeyExW(HKEY_CURRENT_USER,
                                          u"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", 0,
                                          KEY_READ, &key) != ERROR_SUCCESS) {
      return false;
    }
    // Asks for neither type nor data, so the result depends on the value's presence alone.
    bool exists =
        system_->registry().RegQueryValueExW(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    system_->registry().RegCloseKey(key);
    return exists;
  }
};

TEST_F(WinsimTest, LogonRunsEachRunOnceCommandOnceAfterDeletingItsValue) {
  InstallProgram(u"C:\\Tools\\Helper.exe", corvane_test::TestHelperProgram());
  std::string seen = root_ + "/seen.txt";
  SetRunOnce(u"CorvaneResume", u"C:\\Tools\\Helper.exe runonce CorvaneResume " + W(seen));
  // A '!' value stays until its command has ended.
  SetRunOnce(u"!Late", u"C:\\Tools\\Helper.exe runonce !Late " + W(seen));
  SetRunOnce(u"Broken", u"C:\\Tools\\Missing.exe");
  // The failure of one command shows in the exit code but does not keep the others from running.
  EXPECT_EQ(1, Winsim("logon"));  // one command could not start
  // The helper notes whether its value was still there while it ran. "present" is from !Late and
  // "absent" from CorvaneResume, whose value was deleted first; so !Late ran first although it was
  // set second.
  EXPECT_EQ("present\nabsent\n", ReadHost(seen));
  EXPECT_NE(std::string::npos, printed_.find("Broken: C:\\Tools\\Missing.exe -> cannot start (error 2)"));
  EXPECT_NE(std::string::npos, printed_.find("CorvaneResume: C:\\Tools\\Helper.exe runonce"));
  // The value of the command that could not start is gone too, so it is not tried again at the
  // next logon.
  for (const char16_t *name : {u"CorvaneResume", u"!Late", u"Broken"}) {
    EXPECT_FALSE(RunOnceExists(name)) << Utf16ToUtf8(name);
  }
  // Nothing is left to run, hence 0 this time, and the file has no new lines.
  EXPECT_EQ(0, Winsim("logon"));
  EXPECT_EQ("present\nabsent\n", ReadHost(seen));  // nothing ran twice
}

TEST_F(WinsimTest, ServicesAreListedAndSetAndAnswersQueued) {
  MachineDescription machine;
  machine.services = {{.name = "Spooler", .state = 4, .stopMs = 600000}, {.name = "Orvello", .state = 1}};
  MakeSystem(machine);
  EXPECT_EQ(0, Winsim("services list"));
  // Listed by name: Orvello comes first although the machine names Spooler first.
  EXPECT_EQ("Orvello SERVICE_STOPPED (1)\nSpooler SERVICE_RUNNING (4)\n", printed_);
  // The service is found whatever the case of its name, and the state may be a word or, as in the
  // next command, a number.
  EXPECT_EQ(0, Winsim("services set spooler stop_pending"));
  EXPECT_EQ(0, Winsim("services set Orvello 4"));
  EXPECT_EQ(0, Winsim("services list"));
  EXPECT_EQ("Orvello SERVICE_RUNNING (4)\nSpooler SERVICE_STOP_PENDING (3)\n", printed_);
  // Exit code 1 is for a request that fails, here an unknown service; 2 is for an argument that is
  // not accepted, here a state of 9.
  EXPECT_EQ(1, Winsim("services set Nothing 1"));
  EXPECT_EQ(2, Winsim("services set Spooler 9"));

  EXPECT_EQ(0, Winsim("answers add 'remove the printer' IDNO"));
  EXPECT_EQ(2, Winsim("answers add text IDMAYBE"));
  // This text does not contain the queued "remove the printer", so the box gets IDYES and the
  // queued answer waits for the next one, which does contain it.
  EXPECT_EQ(IDYES, system_->systemInfo().MessageBoxW(nullptr, u"Keep the port?", u"Corvane", MB_YESNO));
  EXPECT_EQ(IDNO, system_->systemInfo().MessageBoxW(nullptr, u"Do you want to remove the printer ZT410?",
                                                    u"Corvane", MB_YESNO | MB_ICONWARNING));
}

// What a new user types: a root relative to the shell's folder, a system without a
// machine file, and a program started on it.
TEST_F(WinsimTest, ANewSystemOnARelativeRootRunsProgramsAndHasItsSpooler) {
  const std::string user = root_ + "/user";
  std::filesystem::create_directories(user);
  const std::string winsim = corvane_test::WinsimProgram();
  // Unlike Winsim(), changes to the user's folder in the same shell first, so that "sys" is
  // resolved there. The output file has an absolute path and is not affected by the cd. A command
  // ended by a signal gives -1.
  const auto shell = [&](const std::string &command) {
    const std::string out = root_ + "/shell.out";
    const int status = std::system(("cd '" + user + "' && " + command + " > '" + out + "' 2>&1").c_str());
    printed_ = ReadHost(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  ASSERT_EQ(0, shell(winsim + " --root sys create")) << printed_;
  // The relative root is reported as a full path.
  EXPECT_NE(std::string::npos, printed_.find(user + "/sys")) << printed_;
  ASSERT_EQ(0, shell(winsim + " --root sys services list")) << printed_;
  // A system created without a description of its services still has a running spooler.
  EXPECT_EQ("Spooler SERVICE_RUNNING (4)\n", printed_);
  ASSERT_EQ(0, shell(winsim + " --root sys install-tools")) << printed_;
  // The single quotes hand the whole command line to winsim as one argument and keep the shell
  // from changing the backslashes.
  const std::string run = " run 'C:\\Windows\\System32\\cmd.exe /C certutil -store TrustedPublisher'";
  EXPECT_EQ(0, shell(winsim + " --root sys" + run)) << printed_;
  EXPECT_NE(std::string::npos, printed_.find("exit 0")) << printed_;
  // The same command with the root taken from the environment instead of --root, again relative.
  EXPECT_EQ(0, shell("CORVANE_SYSROOT=sys " + winsim + run)) << printed_;
  EXPECT_NE(std::string::npos, printed_.find("exit 0")) << printed_;
}

TEST_F(WinsimTest, AProgramThatCannotStartGivesItsOwnError) {
  const std::string host = system_->HostPath(u"C:\\Tools\\broken.exe");
  std::filesystem::create_directories(std::filesystem::path(host).parent_path());
  // The file exists, but the interpreter it names does not, so the host refuses to start it with
  // "no such file".
  std::ofstream(host) << "#!/no/such/interpreter\n";
  // The file must be executable, or starting it would fail for lack of permission instead.
  std::filesystem::permissions(host, std::filesystem::perms::owner_all);
  EXPECT_NE(0, Winsim("run 'C:\\Tools\\broken.exe'"));
  EXPECT_NE(std::string::npos, printed_.find("(error 2)")) << printed_;
  char16_t text[256] = {};
  // The message for a system error number comes with the line end that Windows puts after it.
  EXPECT_NE(0u, system_->systemInfo().FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 1060, 0, text, 256,
                                                     nullptr));
  EXPECT_EQ(u"The specified service does not exist as an installed service.\r\n", std::u16string(text));
}

TEST_F(WinsimTest, MalformedRegistryTextIsRefusedWithItsLineAndChangesNothing) {
  const std::string header = "Windows Registry Editor Version 5.00\r\n\r\n";
  const struct {
    const char *name;
    std::string text;
    const char *line;  // "" when the text is imported
  } cases[] = {
      {"well formed",
       header + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Good]\r\n\"a\"=\"x\"\r\n\"b\"=hex:00,01,\\\r\n  02\r\n"
                "\"c\"=dword:00000010\r\n@=\"d\"\r\n",
       ""},
      {"a binary file", std::string("MZ\x90\0\x03\0\0\0", 8) + "\r\n", "line 1:"},
      {"no header", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Bad]\r\n", "line 1:"},
      {"key without its bracket", header + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Bad\r\n\"a\"=\"x\"\r\n",
       "line 3:"},
      {"bytes that are not hex", header + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Bad]\r\n\"b\"=hex:zz,01\r\n",
       "line 4:"},
      {"text without its quote", header + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Bad]\r\n\"a\"=\"x\r\n", "line 4:"},
      {"value before a key", header + "\"a\"=\"x\"\r\n", "line 3:"},
      {"unknown type", header + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Bad]\r\n\"a\"=qword:1\r\n", "line 4:"},
  };
  // Each round exports the branch again, because the well-formed case adds a key that later rounds
  // must find unchanged.
  for (const auto &c : cases) {
    ASSERT_EQ(0, Winsim("export 'HKEY_LOCAL_MACHINE\\SOFTWARE'"));
    const std::string before = printed_;
    const std::string file = root_ + "/import.reg";
    // Binary mode writes the CR LF pairs and the zero bytes of the cases exactly as given.
    std::ofstream(file, std::ios::binary) << c.text;
    const int code = Winsim("import '" + file + "'");
    if (!*c.line) {
      EXPECT_EQ(0, code) << c.name << printed_;
      ASSERT_EQ(0, Winsim("export 'HKEY_LOCAL_MACHINE\\SOFTWARE\\Good'"));
      // The value was split over two lines with a backslash; the export shows its bytes joined as
      // 00,01,02.
      EXPECT_NE(std::string::npos, printed_.find("\"b\"=hex:00,01,02")) << printed_;
      continue;
    }
    EXPECT_EQ(1, code) << c.name << printed_;
    EXPECT_NE(std::string::npos, printed_.find(c.line)) << c.name << printed_;
    ASSERT_EQ(0, Winsim("export 'HKEY_LOCAL_MACHINE\\SOFTWARE'"));
    // In several cases a valid key line comes before the bad line, so equality here shows that the
    // key was not created before the error was found.
    EXPECT_EQ(before, printed_) << c.name;
  }
}

TEST_F(WinsimTest, SpoolerCommandsWorkOnTheSystemsSharedState) {
  MachineDescription machine;
  machine.services = {{.name = "Spooler", .state = 4}};
  MakeSystem(machine);
  EXPECT_EQ(0, Winsim("spooler add-driver ZT410 --files ZT410.DLL,ZT410.GPD,ZT410UI.DLL"));
  EXPECT_EQ(0, Winsim("spooler add-printer 'Zantor ZT410' LPT1: ZT410 --share labels --location Dock"));
  // The same name a second time is refused with 1802, the Windows error for a printer that already
  // exists.
  EXPECT_EQ(1, Winsim("spooler add-printer 'Zantor ZT410' LPT1: ZT410"));
  EXPECT_NE(std::string::npos, printed_.find("error 1802")) << printed_;
  EXPECT_EQ(0, Winsim("spooler list printers"));
  EXPECT_EQ(
      "Zantor ZT410\tport=LPT1:\tdriver=ZT410\tshare=labels\tlocation=Dock\tattributes=0x1248\tjobs=0\n",
      printed_);
  EXPECT_EQ(0, Winsim("spooler list drivers"));
  EXPECT_EQ(
      "ZT410\tenvironment=Windows "
      "x64\tversion=3\tdriver=C:\\Windows\\System32\\spool\\drivers\\x64\\3\\ZT410."
      "DLL\n",
      printed_);
  // Setting the default also prints the name of the new default printer.
  EXPECT_EQ(0, Winsim("spooler default 'Zantor ZT410'"));
  EXPECT_EQ("Zantor ZT410\n", printed_);
  EXPECT_EQ(0, Winsim("spooler add-job 'Zantor ZT410' label-1"));
  // Two jobs, so that deleting one below can be told from emptying the queue.
  EXPECT_EQ(0, Winsim("spooler add-job 'Zantor ZT410' label-2"));
  EXPECT_EQ(1, Winsim("spooler add-job Missing"));

  // This process sees what winsim did, and winsim what this process does.
  ISpooler &spooler = system_->spooler();
  HANDLE printer = nullptr;
  ASSERT_TRUE(spooler.OpenPrinterW(u"Zantor ZT410", &printer, nullptr));
  DWORD needed = 0, returned = 0;
  std::vector<BYTE> jobs(4096);
  // Asks for up to ten jobs at level 1 with a buffer large enough for two, so no first call for
  // the size is needed.
  ASSERT_TRUE(spooler.EnumJobsW(printer, 0, 10, 1, jobs.data(), 4096, &needed, &returned));
  ASSERT_EQ(2u, returned);
  // Deletes the first job in the queue, label-1; the listing by winsim must then hold label-2
  // alone.
  EXPECT_TRUE(spooler.SetJobW(printer, reinterpret_cast<JOB_INFO_1W *>(jobs.data())[0].JobId, 0, nullptr,
                              JOB_CONTROL_DELETE));
  spooler.ClosePrinter(printer);
  EXPECT_EQ(0, Winsim("spooler list jobs"));
  EXPECT_NE(std::string::npos, printed_.find("\tlabel-2\n")) << printed_;
  EXPECT_EQ(std::string::npos, printed_.find("label-1")) << printed_;

  // A port of the firm's monitor made here, read back by winsim.
  std::string host = system_->HostPath(u"C:\\Windows\\Sysnative\\tvport.dll");
  // Puts a file in place for the monitor's DLL before AddMonitorW is called with its name.
  std::ofstream(host) << "MZ";
  // Variables and not literals, because the structure takes pointers to writable text.
  std::u16string monitor = kFirmMonitor, env = u"Windows x64", dll = u"tvport.dll";
  MONITOR_INFO_2W info{monitor.data(), env.data(), dll.data()};
  ASSERT_TRUE(spooler.AddMonitorW(nullptr, 2, reinterpret_cast<BYTE *>(&info)))
      << system_->kernel().GetLastError();
  // Adding and configuring a port goes through a handle opened with administrative access to the
  // server.
  PRINTER_DEFAULTSW admin{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
  HANDLE xcv = nullptr;
  ASSERT_TRUE(spooler.OpenPrinterW(u",XcvMonitor Tavrine Scientific Port", &xcv, &admin));
  // Zero-filled, so the texts copied in without their terminators are still terminated.
  std::vector<BYTE> block(kFirmConfigBytes, 0);
  std::u16string port = u"TVS_1", address = u"192.168.7.20";
  std::memcpy(block.data(), port.c_str(), port.size() * 2);
  std::memcpy(block.data() + 1044, address.c_str(), address.size() * 2);
  const DWORD numbers[] = {9100, 2, 1, 0, 1, 0};
  // Six numbers of 4 bytes from 2088 on: 9100 at 2088, 2 at 2092, 1 at 2096, 0 at 2100, 1 at 2104
  // and 0 at 2108. The port-config output below shows them in this order.
  std::memcpy(block.data() + 2088, numbers, sizeof numbers);
  // Starts at 1, so the 0 expected later must have been written by the calls.
  DWORD status = 1;
  // AddPort gets the first 522 bytes, which hold the port's name; SetConfig then gets the whole
  // block for the port that now exists.
  EXPECT_TRUE(spooler.XcvDataW(xcv, u"AddPort", block.data(), 522, nullptr, 0, &needed, &status));
  EXPECT_TRUE(
      spooler.XcvDataW(xcv, u"SetConfig", block.data(), kFirmConfigBytes, nullptr, 0, &needed, &status));
  EXPECT_EQ(0u, status);
  spooler.ClosePrinter(xcv);
  EXPECT_EQ(0, Winsim("spooler port-config TVS_1"));
  EXPECT_EQ(
      "name=TVS_1\naddress=192.168.7.20\nport number=9100\nprotocol=2\nat 2096=1\nat 2100=0\ntls=1\nat "
      "2108=0\n",
      printed_);

  EXPECT_EQ(0, Winsim("services set Spooler stopped"));
  // With its service stopped the spooler cannot be reached: 1722 is the Windows error for an
  // unavailable RPC server.
  EXPECT_EQ(1, Winsim("spooler list printers"));
  EXPECT_NE(std::string::npos, printed_.find("error 1722")) << printed_;
}

}  // namespace
}  // namespace win::sim::testing
