#include <gtest/gtest.h>

#include "analysis/registry_key.h"
#include "engine/installer.h"
#include "engine/printer_queue.h"
#include "engine/script_engine.h"
#include "engine_fixture.h"
#include "spooler_in_front.h"

namespace engine_test {
namespace {

// Counts the spooler's driver-folder answers and hands every other call to the system.
class CountingSpooler : public win::ISpooler {
 public:
  explicit CountingSpooler(win::ISpooler &inner) : inner_(inner) {}
  win::BOOL GetPrinterDriverDirectoryW(win::LPWSTR server, win::LPWSTR environment, win::DWORD level,
                                       win::BYTE *buffer, win::DWORD bytes, win::DWORD *needed) override {
    ++calls;
    lastEnvironment = environment ? environment : u"(null)";
    return inner_.GetPrinterDriverDirectoryW(server, environment, level, buffer, bytes, needed);
  }
  int calls = 0;
  std::u16string lastEnvironment;

 private:
  win::ISpooler &inner_;
};

using CountingSystem = SpoolerInFrontSystem<CountingSpooler>;

class PrinterQueueTest : public EngineFixture {
 protected:
  void AddPrinter(const std::string &name, const std::string &port) {
    ASSERT_EQ(0, Winsim("spooler add-printer '" + name + "' '" + port + "' 'Tavrine ZT410'"))
        << winsimOutput_;
  }
  void AddDriver() { ASSERT_EQ(0, Winsim("spooler add-driver 'Tavrine ZT410'")) << winsimOutput_; }
  Installer installer_;
};

TEST_F(PrinterQueueTest, TheDriverFolderIsAskedOnceUntilAReset) {
  auto counting = std::make_shared<CountingSystem>(sim_->shared());
  win::ScopedSystem scope(counting);
  OString first = installer_.GetPrinterDriverDirectory();
  EXPECT_EQ("C:\\Windows\\System32\\spool\\drivers\\x64", Narrow(first));
  EXPECT_EQ(first, installer_.GetPrinterDriverDirectory());
  EXPECT_EQ(1, counting->inFront().calls);
  EXPECT_EQ(u"Windows x64", counting->inFront().lastEnvironment);
  installer_.Reset();
  installer_.GetPrinterDriverDirectory();
  EXPECT_EQ(2, counting->inFront().calls);
}

TEST_F(PrinterQueueTest, ThirtyTwoBitSystemsAskForTheirOwnEnvironment) {
  win::sim::MachineDescription machine;
  machine.architecture = "x86";
  MakeSystem(machine);
  auto counting = std::make_shared<CountingSystem>(sim_->shared());
  win::ScopedSystem scope(counting);
  installer_.GetPrinterDriverDirectory();
  EXPECT_EQ(u"Windows NT x86", counting->inFront().lastEnvironment);
}

TEST_F(PrinterQueueTest, FilesAreComparedByteForByte) {
  std::string block(1025, 'a');
  std::string other = block;
  other.back() = 'b';
  WriteHost(u"C:\\Work\\empty1", "");
  WriteHost(u"C:\\Work\\empty2", "");
  WriteHost(u"C:\\Work\\a", block);
  WriteHost(u"C:\\Work\\same", block);
  WriteHost(u"C:\\Work\\last", other);
  WriteHost(u"C:\\Work\\short", block.substr(1));
  const struct {
    const char16_t *a;
    const char16_t *b;
    bool identical;
  } cases[] = {
      {u"C:\\Work\\empty1", u"C:\\Work\\empty2", true},   {u"C:\\Work\\a", u"C:\\Work\\same", true},
      {u"C:\\Work\\a", u"C:\\Work\\last", false},         {u"C:\\Work\\a", u"C:\\Work\\short", false},
      {u"C:\\Work\\empty1", u"C:\\Work\\missing", false}, {u"C:\\Work\\missing", u"C:\\Work\\empty1", false},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(c.identical, FilesAreIdentical(OString(c.a), OString(c.b)))
        << Narrow(OString(c.a)) << " " << Narrow(OString(c.b));
  }
}

TEST_F(PrinterQueueTest, PrintersOnAPortAndTheDefaultPrinter) {
  AddDriver();
  AddPrinter("Zeta", "COM1:");
  AddPrinter("Office", "LPT1:");
  AddPrinter("Alpha", "COM1:");
  OStringArray names;
  GetPrinterNames(names);
  ASSERT_EQ(3, names.GetSize());
  // The first of the two on the port in the spooler's own order.
  std::string first;
  for (int i = 0; i < names.GetSize() && first.empty(); ++i) {
    if (Narrow(names[i]) != "Office") {
      first = Narrow(names[i]);
    }
  }
  OString driver, printer;
  ASSERT_TRUE(installer_.FindPrinterOnPort(OString(u"COM1:"), driver, printer));
  EXPECT_EQ(first, Narrow(printer));
  EXPECT_EQ("Tavrine ZT410", Narrow(driver));
  EXPECT_FALSE(installer_.FindPrinterOnPort(OString(u"com1:"), driver, printer));
  EXPECT_FALSE(installer_.FindPrinterOnPort(OString(u"FILE:"), driver, printer));

  SetDefaultPrinterName(OString(u"Alpha"));
  EXPECT_EQ("Alpha", Narrow(GetDefaultPrinterName()));
}

TEST_F(PrinterQueueTest, BeforeWindows2000TheDefaultPrinterIsWrittenToTheProfile) {
  win::sim::MachineDescription machine;
  machine.majorVersion = 4;
  machine.minorVersion = 0;
  MakeSystem(machine);
  win::IProfile &profile = win::profile();
  profile.WriteProfileStringW(u"Devices", u"Labels", u"winspool,USB001");
  SetDefaultPrinterName(OString(u"Labels"));
  char16_t device[200] = {};
  profile.GetProfileStringW(u"Windows", u"Device", u"", device, 200);
  EXPECT_EQ("Labels,winspool,USB001", Narrow(OString(device)));
  SetDefaultPrinterName(OString(u"Unknown"));
  profile.GetProfileStringW(u"Windows", u"Device", u"", device, 200);
  EXPECT_EQ("Unknown,,,,", Narrow(OString(device)));
  std::ifstream messages(sim_->root() + "/ui/messages.log");
  std::string all((std::istreambuf_iterator<char>(messages)), std::istreambuf_iterator<char>());
  EXPECT_NE(std::string::npos, all.find("26")) << all;  // WM_WININICHANGE
}

TEST_F(PrinterQueueTest, ResetPrinterPropertiesRenamesSharesAndAddsAttributes) {
  AddDriver();
  AddPrinter("Labels", "FILE:");
  win::ISpooler &spooler = win::spooler();
  win::PRINTER_DEFAULTSW defaults;
  defaults.DesiredAccess = win::PRINTER_ALL_ACCESS;
  win::HANDLE handle = nullptr;
  ASSERT_TRUE(spooler.OpenPrinterW(u"Labels", &handle, &defaults));
  installer_.ResetPrinterProperties(handle, OString(u"Labels New"), OString(u"LBL"),
                                    win::PRINTER_ATTRIBUTE_DIRECT);
  spooler.ClosePrinter(handle);
  ASSERT_TRUE(spooler.OpenPrinterW(u"Labels New", &handle, &defaults));
  win::DWORD needed = 0;
  spooler.GetPrinterW(handle, 2, nullptr, 0, &needed);
  std::vector<win::BYTE> buffer(needed);
  ASSERT_TRUE(spooler.GetPrinterW(handle, 2, buffer.data(), needed, &needed));
  auto *info = reinterpret_cast<win::PRINTER_INFO_2W *>(buffer.data());
  EXPECT_EQ("LBL", Narrow(OString(info->pShareName)));
  EXPECT_TRUE(info->Attributes & win::PRINTER_ATTRIBUTE_SHARED);
  EXPECT_TRUE(info->Attributes & win::PRINTER_ATTRIBUTE_DIRECT);
  // Both texts empty: only the attributes change.
  installer_.ResetPrinterProperties(handle, OString(u""), OString(u""), win::PRINTER_ATTRIBUTE_HIDDEN);
  spooler.GetPrinterW(handle, 2, nullptr, 0, &needed);
  buffer.assign(needed, 0);
  ASSERT_TRUE(spooler.GetPrinterW(handle, 2, buffer.data(), needed, &needed));
  info = reinterpret_cast<win::PRINTER_INFO_2W *>(buffer.data());
  EXPECT_EQ("Labels New", Narrow(OString(info->pPrinterName)));
  EXPECT_TRUE(info->Attributes & win::PRINTER_ATTRIBUTE_HIDDEN);
  spooler.ClosePrinter(handle);
}

// The text of the last error leaves the error as it was, also when the system has no
// text for it: the failure logged with its text is then reported with its own code.
TEST_F(PrinterQueueTest, LastErrorTexts) {
  win::kernel().SetLastError(win::ERROR_FILE_NOT_FOUND);
  EXPECT_NE("", Narrow(GetLastErrorText()));
  EXPECT_EQ(win::ERROR_FILE_NOT_FOUND, win::kernel().GetLastError());
  win::kernel().SetLastError(0x7FFF0001);
  EXPECT_EQ("", Narrow(GetLastErrorText()));
  EXPECT_EQ(0x7FFF0001u, win::kernel().GetLastError());
}

TEST_F(PrinterQueueTest, PortAndTlsCommands) {
  ScriptEngine engine(&installer_, Script(), OString(u"C:\\Drivers"), nullptr);
  ASSERT_TRUE(
      engine.CreateTcpPort(OString(u"createtcpport /name:\"IP_10.0.0.5\" /hostname:\"labels.local\" "
                                   u"/ipaddress:\"10.0.0.5\" /portnumber:\"9100\" "
                                   u"/protocol:\"1\"")));
  RegistryKey key(
      win::HKEY_LOCAL_MACHINE,
      OString(
          u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\IP_10.0.0.5"));
  ASSERT_TRUE(key.IsOpen());
  OStringArray names;
  key.EnumValueNames(names);
  std::vector<std::string> order;
  for (int i = 0; i < names.GetSize(); ++i) {
    order.push_back(Narrow(names[i]));
  }
  EXPECT_EQ((std::vector<std::string>{"HostName", "IPAddress", "PortNumber", "Protocol", "HWAddress",
                                      "SNMP Enabled", "SNMP Index", "SNMP Community", "Version"}),
            order);
  EXPECT_EQ("labels.local", Narrow(key.QueryString(OString(u"HostName"), OString(u"?"))));
  EXPECT_EQ("10.0.0.5", Narrow(key.QueryString(OString(u"IPAddress"), OString(u"?"))));
  EXPECT_EQ(9100u, key.QueryDword(OString(u"PortNumber"), 0));
  EXPECT_EQ(1u, key.QueryDword(OString(u"Protocol"), 0));
  EXPECT_EQ("", Narrow(key.QueryString(OString(u"HWAddress"), OString(u"?"))));
  EXPECT_EQ(0u, key.QueryDword(OString(u"SNMP Enabled"), 7));
  EXPECT_EQ(1u, key.QueryDword(OString(u"SNMP Index"), 7));
  EXPECT_EQ("public", Narrow(key.QueryString(OString(u"SNMP Community"), OString(u"?"))));
  EXPECT_EQ(1u, key.QueryDword(OString(u"Version"), 7));

  AddDriver();
  AddPrinter("Labels", "LPT1:");
  EXPECT_TRUE(engine.ConfigTls(OString(u"configtls /name:\"Labels\" /disabletlscert:\"1\"")));
  EXPECT_FALSE(engine.ConfigTls(OString(u"configtls /name:\"Nobody\" /disabletlscert:\"1\"")));
  win::PRINTER_DEFAULTSW defaults;
  win::HANDLE handle = nullptr;
  ASSERT_TRUE(win::spooler().OpenPrinterW(u"Labels", &handle, &defaults));
  win::DWORD type = 0, value = 0, needed = 0;
  char16_t name[] = u"DisableTLSCert";
  ASSERT_EQ(win::ERROR_SUCCESS, win::spooler().GetPrinterDataW(
                                    handle, name, &type, reinterpret_cast<win::BYTE *>(&value), 4, &needed));
  EXPECT_EQ(win::REG_DWORD, type);
  EXPECT_EQ(1u, value);
  win::spooler().ClosePrinter(handle);
}

}  // namespace
}  // namespace engine_test
