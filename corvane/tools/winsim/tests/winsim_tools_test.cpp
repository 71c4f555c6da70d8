#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "foundation/tests/test_paths.h"
#include "platform/linux/sim_devices.h"
#include "platform/linux/sim_driver_store.h"
#include "platform/linux/sim_spooler.h"
#include "tools/winsim/tests/winsim_fixture.h"

namespace win::sim::testing {
namespace {

constexpr const char *kToolsInf =
    "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Printer\r\nProvider=%Firm%\r\n"
    "DriverVer=03/01/2024,2.1.7.0\r\n\r\n"
    "[Manufacturer]\r\nZantor=Zantor,NTamd64\r\n\r\n"
    "[Zantor.NTamd64]\r\n\"ZT410\" = ZT410.Install, USBPRINT\\ZantorZT410A1\r\n\r\n"
    "[ZT410.Install]\r\nDriverFile=ZT410.DLL\r\nDataFile=ZT410.GPD\r\nConfigFile=ZT410UI.DLL\r\n\r\n"
    "[Strings]\r\nFirm=\"Tavrine Scientific\"\r\n";

// Windows' own programs (corvane-wintools, put in place by winsim install-tools) started
// through the simulated system as the installer starts them.
class WinsimToolsTest : public WinsimFixture {
 protected:
  void SetUp() override {
    WinsimFixture::SetUp();
    MachineDescription machine;
    machine.services = {{.name = "Spooler", .state = SERVICE_RUNNING}};
    machine.pnpQueueDelayMs = 3000;
    MakeSystem(machine);
    clock_ = std::make_shared<ManualClock>();
    system_->SetClock(clock_);
    ASSERT_EQ(0, Winsim("install-tools 'C:\\Package'"));
    // The installer, a 32-bit program, reaches the system's own programs with redirection off.
    ASSERT_TRUE(files().Wow64DisableWow64FsRedirection(&redirection_));
    std::string folder = system_->HostPath(u"C:\\Package");
    std::ofstream(folder + "/Zantor.inf", std::ios::binary) << kToolsInf;
    for (const char *file : {"ZT410.DLL", "ZT410.GPD", "ZT410UI.DLL"}) {
      std::ofstream(folder + "/" + file, std::ios::binary) << "MZ " << file;
    }
  }

  // Starts a program of the system and waits for it; its exit code, with what it wrote
  // to a file through cmd's redirection when asked.
  DWORD Start(const std::u16string &commandLine, const std::u16string &folder = u"C:\\Package") {
    std::u16string line = commandLine;
    STARTUPINFOW startup{};
    PROCESS_INFORMATION process{};
    if (!kernel().CreateProcessW(nullptr, line.data(), FALSE, 0, nullptr, folder.c_str(), &startup,
                                 &process)) {
      ADD_FAILURE() << "cannot start " << Utf16ToUtf8(commandLine) << ": " << kernel().GetLastError();
      return 0xFFFFFFFF;
    }
    clock_->SetAutoAdvance(true);
    kernel().WaitForSingleObject(process.hProcess, INFINITE);
    clock_->SetAutoAdvance(false);
    DWORD code = 0;
    kernel().GetExitCodeProcess(process.hProcess, &code);
    kernel().CloseHandle(process.hProcess);
    kernel().CloseHandle(process.hThread);
    return code;
  }

  std::string Dump() { return ReadHost(system_->HostPath(u"C:\\dump.txt")); }

  std::vector<std::pair<std::u16string, std::u16string>> Printers() {
    DWORD needed = 0, count = 0;
    spooler().EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
    std::vector<BYTE> buffer(needed + 1);
    spooler().EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed, &needed, &count);
    std::vector<std::pair<std::u16string, std::u16string>> printers;
    for (DWORD i = 0; i < count; ++i) {
      const auto &p = reinterpret_cast<const PRINTER_INFO_2W *>(buffer.data())[i];
      printers.emplace_back(p.pPrinterName, p.pPortName);
    }
    return printers;
  }

  void TearDown() override {
    files().Wow64RevertWow64FsRedirection(redirection_);
    WinsimFixture::TearDown();
  }

  std::shared_ptr<ManualClock> clock_;
  void *redirection_ = nullptr;
};

TEST_F(WinsimToolsTest, PnputilInstallMakesTheQueueOfThePluggedPrinterAfterTheDelay) {
  ASSERT_EQ(0, Winsim("devices plug 'USBPRINT\\ZantorZT410A1'")) << printed_;
  ASSERT_EQ(0u, Start(u"C:\\Windows\\System32\\cmd.exe /C pnputil -i -a Zantor.inf > \"C:\\dump.txt\""));
  EXPECT_NE(std::string::npos, Dump().find("Published name :            oem0.inf")) << Dump();
  EXPECT_NE(std::string::npos, Dump().find("Successfully installed the driver on a device")) << Dump();
  EXPECT_TRUE(Printers().empty());  // the delay starts when a program first looks
  clock_->Advance(2999);
  EXPECT_TRUE(Printers().empty());
  clock_->Advance(1);
  ASSERT_EQ(1u, Printers().size());
  EXPECT_EQ(u"ZT410", Printers()[0].first);
  EXPECT_EQ(u"USB001", Printers()[0].second);
  EXPECT_EQ(0, Winsim("devices list"));
  EXPECT_NE(
      std::string::npos,
      printed_.find(
          "present\tclass=Printer\tids=USBPRINT\\ZantorZT410A1\tdesc=ZT410\tport=USB001\tdriver=oem0.inf"))
      << printed_;

  // The package is in use by the device: only a forced delete removes it.
  EXPECT_EQ(1u, Start(u"C:\\Windows\\System32\\cmd.exe /C pnputil -d oem0.inf > \"C:\\dump.txt\""));
  EXPECT_NE(std::string::npos, Dump().find("presently installed")) << Dump();
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, files().GetFileAttributesW(u"C:\\Windows\\INF\\oem0.inf"));
  EXPECT_EQ(0u, Start(u"C:\\Windows\\System32\\pnputil.exe -f -d oem0.inf"));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, files().GetFileAttributesW(u"C:\\Windows\\INF\\oem0.inf"));
}

TEST_F(WinsimToolsTest, PublisherCertificateIsVerifiedAddedAndFoundBySerial) {
  std::filesystem::copy_file(std::string(corvane_test::PlatformTestDataDir()) + "/TavrinePublisher.cer",
                             system_->HostPath(u"C:\\Package") + "/TavrinePublisher.cer");
  // Signed by a publisher the machine does not trust: the package is refused.
  EXPECT_EQ(1u, Start(u"C:\\Windows\\System32\\pnputil.exe -a Zantor.inf"));
  std::u16string cmd = u"C:\\Windows\\System32\\cmd.exe";
  EXPECT_EQ(0u, Start(cmd + u" /C certutil -verify -silent \"C:\\Package\\TavrinePublisher.cer\""));
  EXPECT_NE(0u, Start(cmd + u" /C certutil -verify -silent \"C:\\Package\\Zantor.inf\""));
  EXPECT_NE(0u, Start(cmd + u" /C certutil -store \"TrustedPublisher\" 01020304 > \"C:\\dump.txt\""));
  EXPECT_EQ(
      0u, Start(cmd + u" /C certutil -addstore \"TrustedPublisher\" \"C:\\Package\\TavrinePublisher.cer\""));
  // Windows prints serials most significant byte first.
  EXPECT_EQ(0u, Start(cmd + u" /C certutil -store \"TrustedPublisher\" 01020304 > \"C:\\dump.txt\""));
  EXPECT_NE(std::string::npos, Dump().find("Serial Number: 01020304")) << Dump();
  EXPECT_NE(std::string::npos, Dump().find("CN=Tavrine Scientific")) << Dump();
  EXPECT_NE(0u, Start(cmd + u" /C certutil -store \"TrustedPublisher\" 04030201 > \"C:\\dump.txt\""));
  EXPECT_EQ(std::string::npos, Dump().find("Serial Number:")) << Dump();
  // Trusted now, the package goes into the store.
  EXPECT_EQ(0u, Start(u"C:\\Windows\\System32\\pnputil.exe -a Zantor.inf"));
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, files().GetFileAttributesW(u"C:\\Windows\\INF\\oem0.inf"));
  // And taken out again by its serial as certutil prints it.
  EXPECT_NE(0u, Start(cmd + u" /C certutil -delstore \"TrustedPublisher\" 04030201"));
  EXPECT_EQ(0u, Start(cmd + u" /C certutil -delstore \"TrustedPublisher\" 01020304"));
  EXPECT_NE(0u, Start(cmd + u" /C certutil -store \"TrustedPublisher\" 01020304 > \"C:\\dump.txt\""));
}

TEST_F(WinsimToolsTest, TheDriverStoreKeepsTheFilesTheInfNames) {
  std::string folder = system_->HostPath(u"C:\\Package");
  std::filesystem::create_directories(folder + "/Extra");
  std::ofstream(folder + "/readme.txt") << "not the driver's";
  std::ofstream(folder + "/Extra/tool.dll") << "MZ tool";
  ASSERT_EQ(0u, Start(u"C:\\Windows\\System32\\pnputil.exe -a Zantor.inf"));
  std::vector<DriverPackage> packages = DriverStore(system_->Context()).Packages();
  ASSERT_EQ(1u, packages.size());
  const std::u16string store = packages[0].storeInf.substr(0, packages[0].storeInf.rfind(u'\\'));
  for (const char16_t *file : {u"\\Zantor.inf", u"\\ZT410.DLL", u"\\ZT410.GPD", u"\\ZT410UI.DLL"}) {
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, files().GetFileAttributesW((store + file).c_str()))
        << Utf16ToUtf8(file);
  }
  for (const char16_t *other : {u"\\readme.txt", u"\\Extra", u"\\Wendlor64.exe"}) {
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, files().GetFileAttributesW((store + other).c_str()))
        << Utf16ToUtf8(other);
  }
}

TEST_F(WinsimToolsTest, HelperProgramsDoTheirWorkInTheSystem) {
  SpoolKey(registry(), HKEY_LOCAL_MACHINE,
           u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\IP_10.0.0.5",
           true)
      .SetDword(u"PortNumber", 9100);
  SpoolKey run(registry(), HKEY_CURRENT_USER, u"Software\\Microsoft\\Windows\\CurrentVersion\\Run", true);
  run.SetString(u"ZT410 Monitor", u"RUNDLL32 C:\\Mon\\mon.dll,StatusMonitor \"ZT410\"");
  run.SetString(u"Office Monitor", u"RUNDLL32 C:\\Mon\\mon.dll,StatusMonitor \"Office\"");
  ASSERT_EQ(0, Winsim("devices plug 'USBPRINT\\ZantorZT410A1'"));
  ASSERT_EQ(
      0,
      Winsim("devices phantom 'SWD\\PRINTENUM\\{ABC}' --instance 'SWD\\PRINTENUM\\{ABC}' --class Printer"));

  EXPECT_EQ(0u,
            Start(u"cmd.exe /c Cscript %WINDIR%\\System32\\Printing_Admin_Scripts\\en-US\\Prnport.vbs -t -r "
                  u"IP_10.0.0.5 -n 515"));
  EXPECT_EQ(
      515u,
      SpoolKey(registry(), HKEY_LOCAL_MACHINE,
               u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\IP_10.0."
               u"0.5",
               false)
          .Dword(u"PortNumber"));
  EXPECT_EQ(0u, Start(u"RUNDLL32 C:\\Mon\\mon.dll,StatusMonitor  close \"ZT410\""));
  EXPECT_FALSE(run.Has(u"ZT410 Monitor"));
  EXPECT_TRUE(run.Has(u"Office Monitor"));
  EXPECT_EQ(3u, Start(u"regsvr32 \"C:\\Missing\\auto.dll\" -u -s"));
  EXPECT_NE(std::string::npos, ReadHost(root_ + "/ui/regsvr32.log").find("\"unregister\": true"));

  // The port helper's driver update: its exit code is the whole Windows error.
  EXPECT_EQ(
      ERROR_NO_SUCH_DEVINST,
      Start(u"C:\\Package\\Wendlor64.exe -u 0001A2B4 \"USBPRINT\\ZantorZT999\" \"C:\\Package\\Zantor.inf\""));
  EXPECT_EQ(0u,
            Start(u"C:\\Package\\Wendlor64.exe -u 0001A2B4 \"USBPRINT\\ZantorZT999,USBPRINT\\ZantorZT410A1\" "
                  u"\"C:\\Package\\Zantor.inf\""));
  // Configure Port through the helper: the dialog is cancelled (no answer scripted), and
  // the page's window hears of it.
  EXPECT_EQ(ERROR_CANCELLED, Start(u"C:\\Package\\Wendlor64.exe -c 0001A2B4 \"IP_10.0.0.5\""));
  EXPECT_NE(std::string::npos,
            ReadHost(root_ + "/ui/messages.log").find("\"message\":48642,\"wParam\":0,\"lParam\":1223"))
      << ReadHost(root_ + "/ui/messages.log");
  DeviceManager devices(system_->Context());
  DeviceNode updated;
  ASSERT_TRUE(devices.FindInstance(devices.Nodes()[0].instanceId, updated));
  EXPECT_EQ(u"ZT410", updated.description);
  ASSERT_EQ(2u, devices.Nodes().size());
  EXPECT_EQ(0u, Start(u"C:\\Package\\Wendlor64.exe -p"));
  ASSERT_EQ(1u, devices.Nodes().size());  // the phantom went
  EXPECT_EQ(0u, Start(u"C:\\Package\\Wendlor64.exe -r USB001"));
  EXPECT_TRUE(devices.Nodes().empty());
}

}  // namespace
}  // namespace win::sim::testing
