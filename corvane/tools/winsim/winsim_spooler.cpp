// winsim spooler: the simulated system's printers, drivers, monitors, ports and jobs,
// through its spooler as a program would see them.
#include <cstring>
#include <vector>

#include "platform/linux/sim_spooler.h"
#include "platform/linux/sim_system.h"
#include "platform/win_strings.h"
#include "tools/winsim/winsim_commands.h"

namespace winsim {
namespace {

using win::BYTE;
using win::DWORD;

const char kSpoolerUsage[] =
    "usage: winsim spooler list printers|drivers|monitors|ports|jobs\n"
    "       winsim spooler add-printer NAME PORT DRIVER [--share S] [--location L]\n"
    "       winsim spooler add-driver NAME [--env E] [--version N] [--files "
    "DRIVER,DATA,CONFIG[,HELP[,MORE...]]]\n"
    "       winsim spooler add-job PRINTER [DOCUMENT]\n"
    "       winsim spooler port-config PORT\n"
    "       winsim spooler default [NAME]\n";

std::string N(const win::WCHAR *text) {
  return text ? win::Utf16ToUtf8(text) : std::string();
}

std::string Hex(DWORD value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
  return text;
}

// The size query and then the call; false with the error printed when the call fails.
template <typename Call>
bool SpoolerQuery(Call call, std::vector<BYTE> &buffer, DWORD &count, std::ostream &err) {
  DWORD needed = 0;
  count = 0;
  if (!call(nullptr, 0, &needed, &count)) {
    DWORD error = win::kernel().GetLastError();
    if (error != win::ERROR_INSUFFICIENT_BUFFER) {
      err << "winsim: the spooler answers error " << error << "\n";
      return false;
    }
    buffer.resize(needed);
    if (!call(buffer.data(), needed, &needed, &count)) {
      err << "winsim: the spooler answers error " << win::kernel().GetLastError() << "\n";
      return false;
    }
  }
  return true;
}

std::vector<std::u16string> SplitList(const std::string &text) {
  std::vector<std::u16string> items;
  std::size_t start = 0;
  while (start <= text.size() && !text.empty()) {
    std::size_t comma = text.find(',', start);
    items.push_back(
        win::Utf8ToUtf16(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (comma == std::string::npos) {
      break;
    }
    start = comma + 1;
  }
  return items;
}

int ListSpooler(const std::string &what, std::ostream &out, std::ostream &err) {
  win::ISpooler &spooler = win::spooler();
  std::vector<BYTE> buffer;
  DWORD count = 0;
  if (what == "printers") {
    if (!SpoolerQuery(
            [&](BYTE *b, DWORD n, DWORD *needed, DWORD *returned) {
              return spooler.EnumPrintersW(win::PRINTER_ENUM_LOCAL | win::PRINTER_ENUM_CONNECTIONS, nullptr,
                                           2, b, n, needed, returned);
            },
            buffer, count, err)) {
      return 1;
    }
    for (DWORD i = 0; i < count; ++i) {
      const auto &p = reinterpret_cast<const win::PRINTER_INFO_2W *>(buffer.data())[i];
      out << N(p.pPrinterName) << "\tport=" << N(p.pPortName) << "\tdriver=" << N(p.pDriverName)
          << "\tshare=" << N(p.pShareName) << "\tlocation=" << N(p.pLocation)
          << "\tattributes=" << Hex(p.Attributes) << "\tjobs=" << p.cJobs << "\n";
    }
    return 0;
  }
  if (what == "drivers") {
    for (const char16_t *environment : {u"Windows x64", u"Windows NT x86"}) {
      std::u16string env = environment;
      if (!SpoolerQuery(
              [&](BYTE *b, DWORD n, DWORD *needed, DWORD *returned) {
                return spooler.EnumPrinterDriversW(nullptr, env.data(), 3, b, n, needed, returned);
              },
              buffer, count, err)) {
        return 1;
      }
      for (DWORD i = 0; i < count; ++i) {
        const auto &d = reinterpret_cast<const win::DRIVER_INFO_3W *>(buffer.data())[i];
        out << N(d.pName) << "\tenvironment=" << N(d.pEnvironment) << "\tversion=" << d.cVersion
            << "\tdriver=" << N(d.pDriverPath) << "\n";
      }
    }
    return 0;
  }
  if (what == "monitors") {
    if (!SpoolerQuery(
            [&](BYTE *b, DWORD n, DWORD *needed, DWORD *returned) {
              return spooler.EnumMonitorsW(nullptr, 2, b, n, needed, returned);
            },
            buffer, count, err)) {
      return 1;
    }
    for (DWORD i = 0; i < count; ++i) {
      const auto &m = reinterpret_cast<const win::MONITOR_INFO_2W *>(buffer.data())[i];
      out << N(m.pName) << "\t" << N(m.pDLLName) << "\n";
    }
    return 0;
  }
  if (what == "ports") {
    if (!SpoolerQuery([&](BYTE *b, DWORD n, DWORD *needed,
                          DWORD *returned) { return spooler.EnumPortsW(nullptr, 2, b, n, needed, returned); },
                      buffer, count, err)) {
      return 1;
    }
    for (DWORD i = 0; i < count; ++i) {
      const auto &p = reinterpret_cast<const win::PORT_INFO_2W *>(buffer.data())[i];
      out << N(p.pPortName) << "\t" << N(p.pMonitorName) << "\n";
    }
    return 0;
  }
  if (what == "jobs") {
    std::vector<BYTE> printers;
    DWORD printerCount = 0;
    if (!SpoolerQuery(
            [&](BYTE *b, DWORD n, DWORD *needed, DWORD *returned) {
              return spooler.EnumPrintersW(win::PRINTER_ENUM_LOCAL, nullptr, 1, b, n, needed, returned);
            },
            printers, printerCount, err)) {
      return 1;
    }
    for (DWORD i = 0; i < printerCount; ++i) {
      const auto &p = reinterpret_cast<const win::PRINTER_INFO_1W *>(printers.data())[i];
      win::HANDLE h = nullptr;
      if (!spooler.OpenPrinterW(p.pName, &h, nullptr)) {
        continue;
      }
      if (SpoolerQuery(
              [&](BYTE *b, DWORD n, DWORD *needed, DWORD *returned) {
                return spooler.EnumJobsW(h, 0, 0xFFFFFFFF, 1, b, n, needed, returned);
              },
              buffer, count, err)) {
        for (DWORD j = 0; j < count; ++j) {
          const auto &job = reinterpret_cast<const win::JOB_INFO_1W *>(buffer.data())[j];
          out << N(p.pName) << "\t" << job.JobId << "\t" << N(job.pDocument) << "\n";
        }
      }
      spooler.ClosePrinter(h);
    }
    return 0;
  }
  err << kSpoolerUsage;
  return 2;
}

int AddPrinter(Args args, std::ostream &out, std::ostream &err) {
  std::u16string share = win::Utf8ToUtf16(TakeOption(args, "--share"));
  std::u16string location = win::Utf8ToUtf16(TakeOption(args, "--location"));
  if (args.size() != 3) {
    err << kSpoolerUsage;
    return 2;
  }
  std::u16string name = win::Utf8ToUtf16(args[0]), port = win::Utf8ToUtf16(args[1]),
                 driver = win::Utf8ToUtf16(args[2]), processor = u"WinPrint";
  win::PRINTER_INFO_2W info{};
  info.pPrinterName = name.data();
  info.pPortName = port.data();
  info.pDriverName = driver.data();
  info.pPrintProcessor = processor.data();
  info.pLocation = location.data();
  info.pShareName = share.data();
  info.Attributes = win::PRINTER_ATTRIBUTE_LOCAL | win::PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST |
                    win::PRINTER_ATTRIBUTE_RAW_ONLY | (share.empty() ? 0 : win::PRINTER_ATTRIBUTE_SHARED);
  win::HANDLE h = win::spooler().AddPrinterW(nullptr, 2, reinterpret_cast<BYTE *>(&info));
  if (!h) {
    err << "winsim: cannot add the printer " << args[0] << ": error " << win::kernel().GetLastError() << "\n";
    return 1;
  }
  win::spooler().ClosePrinter(h);
  out << "added the printer " << args[0] << "\n";
  return 0;
}

int AddDriver(Args args, win::sim::SimSpooler &spooler, std::ostream &out, std::ostream &err) {
  win::sim::SpoolDriver driver;
  driver.environment = win::Utf8ToUtf16(TakeOption(args, "--env", "Windows x64"));
  driver.version = static_cast<DWORD>(std::atoi(TakeOption(args, "--version", "3").c_str()));
  std::vector<std::u16string> files = SplitList(TakeOption(args, "--files"));
  if (args.size() != 1 || driver.version == 0) {
    err << kSpoolerUsage;
    return 2;
  }
  driver.name = win::Utf8ToUtf16(args[0]);
  std::u16string *named[] = {&driver.driverPath, &driver.dataFile, &driver.configFile, &driver.helpFile};
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (i < 4) {
      *named[i] = files[i];
    } else {
      driver.dependentFiles.push_back(files[i]);
    }
  }
  if (!spooler.AddDriver(driver)) {
    err << "winsim: cannot add the driver " << args[0] << ": error " << win::kernel().GetLastError() << "\n";
    return 1;
  }
  out << "added the driver " << args[0] << "\n";
  return 0;
}

int PortConfig(const std::string &port, std::ostream &out, std::ostream &err) {
  std::u16string channel = u",XcvPort " + win::Utf8ToUtf16(port);
  win::PRINTER_DEFAULTSW defaults{nullptr, nullptr, win::SERVER_ACCESS_ADMINISTER};
  win::HANDLE h = nullptr;
  if (!win::spooler().OpenPrinterW(channel.c_str(), &h, &defaults)) {
    err << "winsim: no port " << port << " (error " << win::kernel().GetLastError() << ")\n";
    return 1;
  }
  std::vector<BYTE> block(win::sim::kFirmConfigBytes, 0);
  DWORD needed = 0, status = 0;
  bool ok = win::spooler().XcvDataW(h, u"GetConfig", nullptr, 0, block.data(), win::sim::kFirmConfigBytes,
                                    &needed, &status);
  win::spooler().ClosePrinter(h);
  if (!ok || status != 0) {
    err << "winsim: the port " << port << " has no configuration of "
        << win::Utf16ToUtf8(win::sim::kFirmMonitor) << " (status " << status << ")\n";
    return 1;
  }
  auto text = [&](std::size_t offset) {
    std::u16string t;
    for (std::size_t i = offset; i + 1 < offset + 1044; i += 2) {
      char16_t c = static_cast<char16_t>(block[i] | (block[i + 1] << 8));
      if (!c) {
        break;
      }
      t.push_back(c);
    }
    return win::Utf16ToUtf8(t);
  };
  auto number = [&](std::size_t offset) {
    DWORD v = 0;
    std::memcpy(&v, block.data() + offset, 4);
    return v;
  };
  out << "name=" << text(0) << "\naddress=" << text(1044) << "\nport number=" << number(2088)
      << "\nprotocol=" << number(2092) << "\nat 2096=" << number(2096) << "\nat 2100=" << number(2100)
      << "\ntls=" << number(2104) << "\nat 2108=" << number(2108) << "\n";
  return 0;
}

int DefaultPrinter(const Args &args, std::ostream &out, std::ostream &err) {
  if (args.size() == 1) {
    std::u16string name = win::Utf8ToUtf16(args[0]);
    if (!win::spooler().SetDefaultPrinterW(name.c_str())) {
      err << "winsim: cannot make " << args[0] << " the default printer: error "
          << win::kernel().GetLastError() << "\n";
      return 1;
    }
  }
  win::WCHAR name[win::MAX_PATH] = {};
  DWORD chars = win::MAX_PATH;
  if (!win::spooler().GetDefaultPrinterW(name, &chars)) {
    out << "no default printer\n";
    return args.empty() ? 0 : 1;
  }
  out << N(name) << "\n";
  return 0;
}

}  // namespace

std::string TakeOption(Args &args, const std::string &name, const std::string &fallback) {
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == name) {
      std::string value = args[i + 1];
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
      return value;
    }
  }
  return fallback;
}

int Spooler(const std::string &root, const Args &args, std::ostream &out, std::ostream &err) {
  if (args.empty()) {
    err << kSpoolerUsage;
    return 2;
  }
  auto system = win::sim::SimSystem::Open(root);
  win::setSystem(system);
  auto &spooler = dynamic_cast<win::sim::SimSpooler &>(system->spooler());
  const std::string &command = args[0];
  Args rest(args.begin() + 1, args.end());
  if (command == "list" && rest.size() == 1) {
    return ListSpooler(rest[0], out, err);
  }
  if (command == "add-printer") {
    return AddPrinter(rest, out, err);
  }
  if (command == "add-driver") {
    return AddDriver(rest, spooler, out, err);
  }
  if (command == "add-job" && (rest.size() == 1 || rest.size() == 2)) {
    std::u16string document = win::Utf8ToUtf16(rest.size() == 2 ? rest[1] : "Document");
    DWORD id = spooler.AddJob(win::Utf8ToUtf16(rest[0]), document);
    if (!id) {
      err << "winsim: no printer " << rest[0] << "\n";
      return 1;
    }
    out << "job " << id << " on " << rest[0] << "\n";
    return 0;
  }
  if (command == "port-config" && rest.size() == 1) {
    return PortConfig(rest[0], out, err);
  }
  if (command == "default" && rest.size() <= 1) {
    return DefaultPrinter(rest, out, err);
  }
  err << kSpoolerUsage;
  return 2;
}

}  // namespace winsim
