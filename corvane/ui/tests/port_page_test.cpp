// The port page: the spooler's ports with their types in the page's order, the port
// chosen, new ports, configuration through the monitor and the default TCP/IP number.
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "analysis/registry_key.h"
#include "package_fixture.h"
#include "ui/framework/list_ctrl.h"
#include "ui/wizard/connection_type_page.h"
#include "ui/wizard/model_info_exchange.h"
#include "ui/wizard/model_page.h"
#include "ui/wizard/port_number.h"
#include "ui/wizard/port_page.h"
#include "wizard_fixture.h"

namespace app_test {
namespace {

using PortPage = CInstallPage_Connection;

constexpr const char *kMonitors = "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors";
constexpr const char *kLocalPorts = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Ports";

class PortPageTest : public engine_test::PackageFixtureOf<WizardFixture> {
 public:
  static void SetString(const std::string &path, const char *name, const char *value) {
    RegistryKey key(2);
    ASSERT_TRUE(key.Create(win::HKEY_LOCAL_MACHINE, OString(path.c_str())));
    key.SetString(OString(name), OString(value));
  }
  static void SetNumber(const std::string &path, const char *name, std::uint32_t value) {
    RegistryKey key(2);
    ASSERT_TRUE(key.Create(win::HKEY_LOCAL_MACHINE, OString(path.c_str())));
    key.SetDword(OString(name), value);
  }
  static void AddStandardPort(const std::string &port, const char *host, const char *address, int protocol,
                              int number) {
    const std::string path = std::string(kMonitors) + "\\Standard TCP/IP Port\\Ports\\" + port;
    SetString(path, "HostName", host);
    SetString(path, "IPAddress", address);
    SetNumber(path, "Protocol", static_cast<std::uint32_t>(protocol));
    SetNumber(path, "PortNumber", static_cast<std::uint32_t>(number));
  }
  // Through connection type (Network), the model page (Zantor's first model) to this page.
  void OpenPortPage(const std::function<void()> &prepare = {}) {
    InstallPackage();
    if (prepare) {
      prepare();
    }
    StartWizard(Quoted());
    ASSERT_TRUE(WaitFor([&] { return Shows(CInstallPage_ConnectionType::kUsb); }));
    ASSERT_TRUE(ui_->Check(CInstallPage_ConnectionType::kNetwork));
    ASSERT_TRUE(PressSoon("next"));
    ASSERT_TRUE(WaitFor([&] { return Shows(CInstallPage_Model::kModels); }));
    ASSERT_TRUE(ui_->SelectRow(CInstallPage_Model::kManufacturers, 1));
    ASSERT_TRUE(PressSoon("next"));
    ASSERT_TRUE(WaitPastComponents(PortPage::kPorts));
  }
  std::vector<std::pair<std::u16string, std::u16string>> Rows() {
    CListCtrl list;
    list.Attach(ui_->Find(PortPage::kPorts));
    std::vector<std::pair<std::u16string, std::u16string>> rows;
    for (int i = 0; i < list.GetItemCount(); ++i) {
      rows.emplace_back(list.GetItemText(i, 0), list.GetItemText(i, 1));
    }
    list.Detach();
    return rows;
  }
  PortPage &Page() { return *static_cast<PortPage *>(Wizard().FindPage(PortPage::kDialog)); }
};

// What the fixture's machine has beside its own ports (LPT1:, COM1:, FILE: and more).
void AddTestPorts() {
  PortPageTest::SetString(kLocalPorts, "COM12:", "19200,e,7,2");
  PortPageTest::SetString(kLocalPorts, "LPT2:", "");  // no parallel port device: not listed
  PortPageTest::SetString(kLocalPorts, "TS002", "");
  PortPageTest::SetString(kLocalPorts, "TS001", "");
  PortPageTest::SetString(kLocalPorts, "nul:", "");
  PortPageTest::AddStandardPort("IP_10.0.0.5", "", "10.0.0.5", 1, 9100);
  PortPageTest::AddStandardPort("IP_LPR", "lpr.example", "10.0.0.6", 2, 515);
}

TEST_F(PortPageTest, ListsThePortsWithTheirTypesInThePagesOrder) {
  OpenPortPage([&] {
    AddTestPorts();
    ASSERT_EQ(0, Winsim("devices plug 'ACPI\\PNP0401' --class Ports --port LPT1 --desc 'Printer Port'"))
        << winsimOutput_;
  });
  const std::vector<std::pair<std::u16string, std::u16string>> expected{
      {u"LPT1:", u"Parallel Port"},
      // Each serial port with its own settings; by name within the tier.
      {u"COM12:", u"Serial Port (19200:7E2)"},
      {u"COM1:", u"Serial Port (9600:8N1)"},
      {u"FILE:", u"Local Port"},
      {u"TS001", u"Local Port"},
      {u"TS002", u"Local Port"},
      // No HostName: the address; protocol 2: LPR.
      {u"IP_10.0.0.5", u"Standard TCP/IP Port (10.0.0.5:9100)"},
      {u"IP_LPR", u"Standard TCP/IP Port (lpr.example:LPR)"},
      {u"nul:", u"Local Port"},
  };
  EXPECT_EQ(expected, Rows());
  // The setting's default port is there and selected.
  EXPECT_EQ(OString("LPT1:"), Page().GetSelectedPort());
  Screenshot("port_page");
  ASSERT_TRUE(PressSoon("next"));
  ASSERT_TRUE(WaitFor([&] { return Wizard().GetActivePage()->GetTemplateId() != PortPage::kDialog; }));
  EXPECT_EQ(OString("LPT1:"), Wizard().portName);
}

TEST_F(PortPageTest, TheNameColumnSharesTheListAndTheTypesFollow) {
  OpenPortPage();
  CListCtrl list;
  list.Attach(ui_->Find(PortPage::kPorts));
  win::RECT client{};
  win::user().GetClientRect(list.GetSafeHwnd(), &client);
  const int first = list.GetColumnWidth(0);
  EXPECT_GE(first, client.right / 4);
  EXPECT_LE(first, client.right / 2);
  EXPECT_EQ(client.right - first, list.GetColumnWidth(1));
  list.Detach();
}

// A port of the firm's monitor, as its configuration dialog leaves it.
void AddFirmPort(const std::u16string &port, const std::u16string &address, std::uint32_t number) {
  std::u16string monitor = u"Tavrine Scientific Port", environment = u"Windows x64", dll = u"tvport.dll";
  win::MONITOR_INFO_2W info{monitor.data(), environment.data(), dll.data()};
  ASSERT_TRUE(win::spooler().AddMonitorW(nullptr, 2, reinterpret_cast<win::BYTE *>(&info)));
  win::PRINTER_DEFAULTSW defaults{nullptr, nullptr, win::SERVER_ACCESS_ADMINISTER};
  win::HANDLE xcv = nullptr;
  ASSERT_TRUE(win::spooler().OpenPrinterW((u",XcvMonitor " + monitor).c_str(), &xcv, &defaults));
  std::vector<win::BYTE> block(2112, 0);
  std::memcpy(block.data(), port.c_str(), port.size() * 2);
  std::memcpy(block.data() + 1044, address.c_str(), address.size() * 2);
  const std::uint32_t numbers[2] = {number, 1};  // the port number, then raw printing
  std::memcpy(block.data() + 2088, numbers, sizeof numbers);
  win::DWORD needed = 0, status = 1;
  for (const char16_t *command : {u"AddPort", u"SetConfig"}) {
    EXPECT_TRUE(win::spooler().XcvDataW(xcv, command, block.data(), 2112, nullptr, 0, &needed, &status));
    EXPECT_EQ(0u, status) << win::Utf16ToUtf8(command);
  }
  win::spooler().ClosePrinter(xcv);
}

TEST_F(PortPageTest, ATcpIpPortIsOfferedTheModelsDefaultNumber) {
  struct Case {
    const char *name;
    bool firmsPort;  // else a Standard TCP/IP port
    int portNumber;
    const char *answer;  // null: no question
    std::uint32_t after;
  };
  const Case cases[] = {
      // The fixture's model table gives the ZT410 port 9101.
      {"the default already", false, 9101, nullptr, 9101},
      {"another number, Yes", false, 515, "IDYES", 9101},
      {"another number, No", false, 515, "IDNO", 515},
      {"a number above the default, Yes", false, 9200, "IDYES", 9101},
      // The firm's monitor changes only the number in the port's configuration.
      {"the firm's port, Yes", true, 9200, "IDYES", 9101},
      {"the firm's port, No", true, 515, "IDNO", 515},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EndWizard();
    MakeAppSystem(AppMachine());
    const char *port = c.firmsPort ? "TVS_10.0.0.9" : "IP_10.0.0.9";
    OpenPortPage([&] {
      ASSERT_EQ(0, Winsim("install-tools")) << winsimOutput_;
      if (c.firmsPort) {
        WriteHost(u"C:\\Windows\\System32\\tvport.dll", "MZ monitor");
        AddFirmPort(u"TVS_10.0.0.9", u"10.0.0.9", static_cast<std::uint32_t>(c.portNumber));
      } else {
        AddStandardPort(port, "", "10.0.0.9", 1, c.portNumber);
      }
      if (c.answer) {
        ASSERT_EQ(0, Winsim(std::string("answers add 'for the model' ") + c.answer)) << winsimOutput_;
      }
    });
    EXPECT_EQ(9101, Page().GetDefaultPortNumber());
    const auto rows = Rows();
    const auto at =
        std::find_if(rows.begin(), rows.end(), [&](const auto &r) { return r.first == win::W(port); });
    ASSERT_NE(rows.end(), at);
    ASSERT_TRUE(ui_->SelectRow(PortPage::kPorts, static_cast<int>(at - rows.begin())));
    ASSERT_TRUE(PressSoon("next"));
    ASSERT_TRUE(WaitFor([&] { return Wizard().GetActivePage()->GetTemplateId() != PortPage::kDialog; }));
    EXPECT_EQ(OString(port), Wizard().portName);
    const auto boxes = Boxes();
    ASSERT_EQ(c.answer ? 1u : 0u, boxes.size());
    if (c.answer) {
      EXPECT_EQ("The current TCP/IP port number for the model 'ZT410' is '" + std::to_string(c.portNumber) +
                    "'.\r\nDo you want to use the default port number '9101'?",
                boxes[0].text);
    }
    // The script host changes the standard port by itself, the page does not wait for it.
    const std::string path =
        std::string(kMonitors) +
        (c.firmsPort ? "\\Tavrine Scientific Port\\Ports\\" : "\\Standard TCP/IP Port\\Ports\\") + port;
    auto value = [&](const char *name) {
      RegistryKey key(2);
      key.Open(win::HKEY_LOCAL_MACHINE, OString(path.c_str()));
      return key.QueryDword(OString(name), 0);
    };
    if (c.after != static_cast<std::uint32_t>(c.portNumber)) {
      EXPECT_TRUE(WaitFor([&] { return value("PortNumber") == c.after; })) << value("PortNumber");
    } else {
      EXPECT_EQ(c.after, value("PortNumber"));
    }
    if (c.firmsPort) {
      RegistryKey key(2);
      key.Open(win::HKEY_LOCAL_MACHINE, OString(path.c_str()));
      EXPECT_EQ(OString("10.0.0.9"), key.QueryString(OString("IPAddress"), OString("")));
      EXPECT_EQ(1u, value("Protocol"));
    }
  }
}

TEST(PortCommandLines, PortNamesAreQuotedAndAQuoteIsRefused) {
  OString command;
  // A name that ends its quotes would make the rest of it a command.
  EXPECT_FALSE(BuildPrnportCommand(OString("x\" & calc & \""), 9100, command));
  EXPECT_FALSE(BuildPortHelperCommand('c', nullptr, OString("IP_\"1"), command));
  ASSERT_TRUE(BuildPortHelperCommand('c', reinterpret_cast<win::HWND>(std::uintptr_t{0xBEEF}),
                                     OString("IP_10.0.0.5 & calc"), command));
  EXPECT_EQ(OString("Wendlor64.exe -c 0000BEEF \"IP_10.0.0.5 & calc\""), command);
}

TEST_F(PortPageTest, ThePrnportLineStartsTheScriptHostItselfWithThePortQuoted) {
  OString command;
  ASSERT_TRUE(BuildPrnportCommand(OString("IP_10.0.0.5 & calc"), 9100, command));
  EXPECT_EQ(OString("\"C:\\Windows\\System32\\cscript.exe\" "
                    "\"C:\\Windows\\System32\\Printing_Admin_Scripts\\en-US\\Prnport.vbs\" -t -r "
                    "\"IP_10.0.0.5 & calc\" -n 9100"),
            command);
}

TEST_F(PortPageTest, CreatePortSelectsTheNewPortAndKeepsTheSelectionOtherwise) {
  struct Case {
    const char *name;
    const char *dialog;  // the monitor's dialog as the user answers it
    const char16_t *selected;
  };
  const Case cases[] = {
      {"a port added",
       R"({"answer": "IDOK", "name": "IP_10.0.0.77", "address": "10.0.0.77", "portNumber": 9100})",
       u"IP_10.0.0.77"},
      {"cancelled", R"({"answer": "IDCANCEL"})", u"LPT1:"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EndWizard();
    win::sim::MachineDescription machine = AppMachine();
    machine.architecture = "x86";  // the monitors' own dialogs, no port helper
    MakeAppSystem(machine);
    OpenPortPage([&] {
      ASSERT_EQ(0, Winsim("devices plug 'ACPI\\PNP0401' --class Ports --port LPT1 --desc 'Printer Port'"))
          << winsimOutput_;
      std::ofstream(sim_->root() + "/ui/port-dialogs.jsonl") << c.dialog << "\n";
    });
    ASSERT_EQ(OString("LPT1:"), Page().GetSelectedPort());
    ASSERT_TRUE(ui_->Click(PortPage::kCreatePort));
    ASSERT_TRUE(WaitFor([&] { return Shows(CNewPort::kMonitors); }));
    CListCtrl monitors;
    monitors.Attach(ui_->Find(CNewPort::kMonitors));
    std::vector<std::u16string> names;
    for (int i = 0; i < monitors.GetItemCount(); ++i) {
      names.push_back(monitors.GetItemText(i, 0));
    }
    const win::HWND dialog = win::user().GetParent(monitors.GetSafeHwnd());
    monitors.Detach();
    const auto standard = std::find(names.begin(), names.end(), u"Standard TCP/IP Port");
    ASSERT_NE(names.end(), standard);
    Screenshot("create_port_dialog", CNewPort::kMonitors);
    ASSERT_TRUE(ui_->SelectRow(CNewPort::kMonitors, static_cast<int>(standard - names.begin())));
    ASSERT_TRUE(ui_->Click(CNewPort::kNewPort));
    // The dialog stays for another port; Close ends it.
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(sim_->root() + "/ui/port-dialogs.log"); }));
    win::user().PostMessageW(dialog, win::WM_COMMAND, 2, 0);
    ASSERT_TRUE(WaitFor([&] { return !Shows(CNewPort::kMonitors); }));
    ASSERT_TRUE(WaitFor([&] { return Page().GetSelectedPort() == OString(c.selected); }))
        << win::Utf16ToUtf8(Page().GetSelectedPort().GetWide());
  }
}

TEST_F(PortPageTest, AModelWithItsOwnMonitorOffersOnlyThatOne) {
  OpenPortPage();
  // What the model page would have chosen; a refresh of the page applies its rule.
  Wizard().modelName = OString("Canon IX-R7000");
  win::user().PostMessageW(Page().GetSafeHwnd(), PortPage::WM_CONFIGUREPORT_DONE, 1, 0);
  ASSERT_TRUE(WaitFor([&] { return ui_->Click(PortPage::kCreatePort); }));
  ASSERT_TRUE(WaitFor([&] { return Shows(CNewPort::kMonitors); }));
  CListCtrl monitors;
  monitors.Attach(ui_->Find(CNewPort::kMonitors));
  // The monitor is not installed here: an empty list.
  EXPECT_EQ(0, monitors.GetItemCount());
  const win::HWND dialog = win::user().GetParent(monitors.GetSafeHwnd());
  monitors.Detach();
  win::user().PostMessageW(dialog, win::WM_COMMAND, 2, 0);
  ASSERT_TRUE(WaitFor([&] { return !Shows(CNewPort::kMonitors); }));
}

TEST_F(PortPageTest, ConfigurePortWarnsOnlyWhenThePortCannotBeConfigured) {
  struct Case {
    const char *name;
    int row;  // LPT1: first (a local port), the TCP/IP port later
    bool warned;
  };
  for (const Case &c : {Case{"a local port", 0, true}, Case{"cancelled by the user", -1, false}}) {
    SCOPED_TRACE(c.name);
    EndWizard();
    win::sim::MachineDescription machine = AppMachine();
    machine.architecture = "x86";
    MakeAppSystem(machine);
    OpenPortPage([&] {
      AddStandardPort("IP_10.0.0.5", "", "10.0.0.5", 1, 9100);
      std::ofstream(sim_->root() + "/ui/port-dialogs.jsonl") << R"({"answer": "IDCANCEL"})"
                                                             << "\n";
    });
    const auto rows = Rows();
    int row = c.row;
    if (row < 0) {
      row = static_cast<int>(
          std::find_if(rows.begin(), rows.end(), [](const auto &r) { return r.first == u"IP_10.0.0.5"; }) -
          rows.begin());
    }
    ASSERT_TRUE(ui_->SelectRow(PortPage::kPorts, row));
    ASSERT_TRUE(ui_->Click(PortPage::kConfigurePort));
    if (c.warned) {
      ASSERT_TRUE(WaitFor([&] { return !Boxes().empty(); }));
      EXPECT_EQ("This port does not support configuration.", Boxes()[0].text);
      EXPECT_EQ("Configure Port", Boxes()[0].caption);
    } else {
      // A second click comes after the page's report of the first in its queue.
      ASSERT_TRUE(WaitFor([&] { return ui_->Click(PortPage::kConfigurePort); }));
      ASSERT_TRUE(WaitFor([&] {
        const std::string log = ReadHostFile(sim_->root() + "/ui/port-dialogs.log");
        return std::count(log.begin(), log.end(), '\n') >= 2;
      }));
      EXPECT_TRUE(Boxes().empty());
    }
  }
}

// Under WOW64 the port helper configures the port: it reads the chosen model from the
// page's memory and reports the outcome to the page, which warns unless the user cancelled.
TEST_F(PortPageTest, UnderWow64ThePortHelperConfiguresThePortForTheChosenModel) {
  OpenPortPage([&] {
    ASSERT_EQ(0, Winsim("install-tools 'C:\\Program Files (x86)\\Tavrine\\Corvane'"));
    AddStandardPort("IP_10.0.0.5", "", "10.0.0.5", 1, 9100);
    // The user cancels the first dialog; the monitor refuses the second one.
    std::ofstream(sim_->root() + "/ui/port-dialogs.jsonl") << R"({"answer": "IDCANCEL"})"
                                                           << "\n"
                                                           << R"({"error": 5})"
                                                           << "\n";
  });
  const auto rows = Rows();
  const auto port =
      std::find_if(rows.begin(), rows.end(), [](const auto &r) { return r.first == u"IP_10.0.0.5"; });
  ASSERT_NE(rows.end(), port);
  ASSERT_TRUE(ui_->SelectRow(PortPage::kPorts, static_cast<int>(port - rows.begin())));
  char arguments[64];
  std::snprintf(arguments, sizeof arguments, "-c %08X IP_10.0.0.5",
                static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(Page().GetSafeHwnd())));
  struct Case {
    const char *model;
    int tls;       // the byte the helper read
    int exitCode;  // what the helper reported to the page
  };
  const Case cases[] = {{"ZT410", 0, 1223}, {"ZT420", 1, 5}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case &c = cases[i];
    SCOPED_TRACE(c.model);
    Wizard().modelName = OString(c.model);
    // The click comes after the page's handling of the previous report in its queue.
    ASSERT_TRUE(WaitFor([&] { return ui_->Click(PortPage::kConfigurePort); }));
    std::vector<nlohmann::json> runs;
    ASSERT_TRUE(WaitFor([&] {
      runs.clear();
      std::istringstream log(ReadHostFile(sim_->root() + "/ui/wendlor64.log"));
      for (std::string line; std::getline(log, line);) {
        runs.push_back(nlohmann::json::parse(line));
      }
      return runs.size() > i;
    }));
    EXPECT_EQ(arguments, runs[i]["arguments"]);
    EXPECT_EQ(c.model, runs[i].value("model", std::string())) << runs[i].dump();
    EXPECT_EQ(c.tls, runs[i].value("tls", -1));
    EXPECT_EQ(c.exitCode, runs[i]["exitCode"]);
  }
  // Only the refusal is reported to the user: a cancel says nothing.
  ASSERT_TRUE(WaitFor([&] { return !Boxes().empty(); }));
  const auto boxes = Boxes();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("This port does not support configuration.", boxes[0].text);
  EXPECT_EQ("Configure Port", boxes[0].caption);
  // The page has let the memory go.
  ASSERT_TRUE(WaitFor([&] {
    win::HANDLE gone = win::kernel().OpenFileMappingW(win::FILE_MAP_ALL_ACCESS, win::FALSE, u"ShareMemory");
    if (gone) {
      win::kernel().CloseHandle(gone);
    }
    return gone == nullptr;
  }));
}

// A port's configuration done with the page's window asks for the chosen model: the page
// publishes its name and TLS byte in "ShareMemory" until the sender has read them.
TEST_F(PortPageTest, TheModelInformationIsPublishedForThePortsConfiguration) {
  OpenPortPage();
  const win::HWND page = Wizard().GetActivePage()->GetSafeHwnd();
  struct Case {
    const char *name;
    std::u16string model;
    std::u16string published;  // the name read back
    int tls;
  };
  const Case cases[] = {
      {"a model that supports TLS", u"ZT420", u"ZT420", 1},
      {"one that does not", u"ZT410", u"ZT410", 0},
      {"a name over 260 characters is cut", std::u16string(300, u'M'), std::u16string(260, u'M'), 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Wizard().modelName = OString(c.model.c_str());
    ASSERT_EQ(1, win::user().SendMessageW(page, ModelInfoExchange::WM_MODELINFO_REQUEST, 0, 0));
    win::HANDLE mapping =
        win::kernel().OpenFileMappingW(win::FILE_MAP_ALL_ACCESS, win::FALSE, u"ShareMemory");
    ASSERT_NE(nullptr, mapping);
    const auto *view = static_cast<const win::BYTE *>(
        win::kernel().MapViewOfFile(mapping, win::FILE_MAP_ALL_ACCESS, 0, 0, ModelInfoExchange::kBlockBytes));
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(c.published, std::u16string(reinterpret_cast<const char16_t *>(view)));
    EXPECT_EQ(c.tls, view[ModelInfoExchange::kTlsOffset]);
    win::kernel().UnmapViewOfFile(view);
    win::kernel().CloseHandle(mapping);
    EXPECT_EQ(1, win::user().SendMessageW(page, ModelInfoExchange::WM_MODELINFO_RELEASE, 0, 0));
  }
  // Released, the memory is gone.
  ASSERT_TRUE(WaitFor([&] {
    win::HANDLE gone = win::kernel().OpenFileMappingW(win::FILE_MAP_ALL_ACCESS, win::FALSE, u"ShareMemory");
    if (gone) {
      win::kernel().CloseHandle(gone);
    }
    return gone == nullptr;
  }));
  // Memory of that name too small for the block: the answer is 0 at once.
  win::HANDLE small = win::kernel().CreateFileMappingW(win::INVALID_HANDLE_VALUE, nullptr,
                                                       win::PAGE_READWRITE, 0, 16, u"ShareMemory");
  ASSERT_NE(nullptr, small);
  EXPECT_EQ(0, win::user().SendMessageW(page, ModelInfoExchange::WM_MODELINFO_REQUEST, 0, 0));
  win::kernel().CloseHandle(small);
}

}  // namespace
}  // namespace app_test
