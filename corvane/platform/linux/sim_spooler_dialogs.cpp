// The port dialogs of the monitors (AddPortW, ConfigurePortW) need a user: here they act
// from scripted answers in ui/port-dialogs.jsonl, one JSON object a line, taken in order:
//   {"answer": "IDOK" or "IDCANCEL", "name": port (AddPortW), "address": "10.0.0.5",
//    "portNumber": 9100, "protocol": 1, "tls": 0}
// IDOK on the firm's monitor adds or changes the port's configuration (the fields
// given); on "Standard TCP/IP Port" it writes the port's key. No answer left, or
// IDCANCEL, ends the dialog as a user's Cancel does (ERROR_CANCELLED); {"error": N}
// fails it with error N, as a monitor that refuses the dialog does. Each dialog is
// recorded in ui/port-dialogs.log.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/linux/sim_spooler.h"
#include "platform/win_strings.h"

namespace win::sim {
namespace spooler_dialogs {

using Json = nlohmann::json;

// The first answer of the queue, taken out of it under the queue's lock; null when none.
Json TakeAnswer(const std::string &root) {
  MakeDirs(root + "/ui");
  int lock = ::open((root + "/ui/port-dialogs.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lock >= 0) {
    ::flock(lock, LOCK_EX);
  }
  std::string path = root + "/ui/port-dialogs.jsonl";
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) {
      lines.push_back(line);
    }
  }
  in.close();
  Json answer;
  if (!lines.empty()) {
    answer = Json::parse(lines.front(), nullptr, false);
    std::string rest;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      rest += lines[i] + "\n";
    }
    std::string temp = path + ".tmp" + std::to_string(::getpid());
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      out << rest;
    }
    std::rename(temp.c_str(), path.c_str());
  }
  if (lock >= 0) {
    ::close(lock);
  }
  return answer.is_object() ? answer : Json();
}

void PutText(std::vector<BYTE> &block, std::size_t offset, const std::u16string &text) {
  std::fill(block.begin() + static_cast<long>(offset), block.begin() + static_cast<long>(offset) + 1044, 0);
  std::size_t n = std::min<std::size_t>(text.size(), 521);
  std::memcpy(block.data() + offset, text.data(), n * 2);
}

void PutNumber(std::vector<BYTE> &block, std::size_t offset, DWORD value) {
  std::memcpy(block.data() + offset, &value, 4);
}

}  // namespace spooler_dialogs

BOOL SimSpooler::PortDialog(const std::u16string &monitor, const std::u16string &existingPort) {
  using spooler_dialogs::Json;
  Json answer = spooler_dialogs::TakeAnswer(ctx_.root);
  const bool refused = answer.is_object() && answer.contains("error") && answer["error"].is_number_unsigned();
  std::string said = refused              ? "error " + std::to_string(answer["error"].get<DWORD>())
                     : answer.is_object() ? answer.value("answer", std::string("IDCANCEL"))
                                          : std::string("none");
  AppendShared(
      ctx_.root + "/ui/port-dialogs.log",
      Json({{"monitor", Utf16ToUtf8(monitor)}, {"port", Utf16ToUtf8(existingPort)}, {"answer", said}})
              .dump() +
          "\n");
  if (refused) {
    return Fail(answer["error"].get<DWORD>());
  }
  if (said != "IDOK") {
    return Fail(ERROR_CANCELLED);
  }
  std::u16string port = existingPort.empty() ? FromUtf8(answer.value("name", std::string())) : existingPort;
  if (port.empty() || port.find(u'\\') != std::u16string::npos) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  IRegistry &reg = ctx_.system->registry();
  std::u16string ports = std::u16string(kPrintKey) + u"\\Monitors\\" + monitor + u"\\Ports\\";
  if (existingPort.empty()) {
    for (const auto &p : Ports()) {
      if (FoldCase(p.name) == FoldCase(port)) {
        return Fail(ERROR_ALREADY_EXISTS);
      }
    }
  }
  SpoolKey key(reg, HKEY_LOCAL_MACHINE, ports + port, true);
  if (!key.ok()) {
    return Fail(ERROR_ACCESS_DENIED);
  }
  std::u16string address = FromUtf8(answer.value("address", std::string()));
  if (FoldCase(monitor) == FoldCase(kFirmMonitor)) {
    std::vector<BYTE> block = key.Binary(u"Configuration");
    block.resize(kFirmConfigBytes, 0);
    spooler_dialogs::PutText(block, 0, port);
    if (answer.contains("address")) {
      spooler_dialogs::PutText(block, 1044, address);
    }
    const std::pair<const char *, std::size_t> numbers[] = {
        {"portNumber", 2088}, {"protocol", 2092}, {"tls", 2104}};
    for (const auto &[name, offset] : numbers) {
      if (answer.contains(name)) {
        spooler_dialogs::PutNumber(block, offset, answer[name].get<DWORD>());
      }
    }
    if (existingPort.empty()) {
      spooler_dialogs::PutNumber(block, 2096, 1);
    }
    key.SetBinary(u"Configuration", block);
    DWORD value = 0;
    key.SetString(u"IPAddress", address.empty() ? key.String(u"IPAddress") : address);
    for (const auto &[name, offset] : numbers) {
      std::memcpy(&value, block.data() + offset, 4);
      key.SetDword(offset == 2088 ? u"PortNumber" : offset == 2092 ? u"Protocol" : u"TLS", value);
    }
  } else {
    key.SetString(u"HostName", address);
    key.SetString(u"IPAddress", address);
    key.SetDword(u"PortNumber", answer.value("portNumber", DWORD(9100)));
    key.SetDword(u"Protocol", answer.value("protocol", DWORD(1)));
    key.SetString(u"HWAddress", u"");
    key.SetDword(u"SNMP Enabled", 0);
    key.SetDword(u"SNMP Index", 1);
    key.SetString(u"SNMP Community", u"public");
    key.SetDword(u"Version", 1);
  }
  LastError() = ERROR_SUCCESS;
  return TRUE;
}

BOOL SimSpooler::AddPortW(LPWSTR server, void *, LPWSTR monitorName) {
  ChangeScope change(ctx_);
  if (server && *server) {
    return Fail(ERROR_INVALID_NAME);
  }
  if (!Alive()) {
    return FALSE;
  }
  std::u16string name = monitorName ? monitorName : u"";
  for (const auto &[monitor, dll] : Monitors()) {
    if (FoldCase(monitor) == FoldCase(name)) {
      if (FoldCase(monitor) != FoldCase(kFirmMonitor) &&
          FoldCase(monitor) != FoldCase(u"Standard TCP/IP Port")) {
        return Fail(ERROR_NOT_SUPPORTED);  // the local and USB monitors add no ports by dialog
      }
      return PortDialog(monitor, std::u16string());
    }
  }
  return Fail(ERROR_INVALID_PARAMETER);
}

BOOL SimSpooler::ConfigurePortW(LPWSTR server, void *, LPWSTR portName) {
  if (server && *server) {
    return Fail(ERROR_INVALID_NAME);
  }
  if (!Alive()) {
    return FALSE;
  }
  std::u16string name = portName ? portName : u"";
  for (const auto &port : Ports()) {
    if (FoldCase(port.name) == FoldCase(name)) {
      if (FoldCase(port.monitor) != FoldCase(kFirmMonitor) &&
          FoldCase(port.monitor) != FoldCase(u"Standard TCP/IP Port")) {
        return Fail(ERROR_NOT_SUPPORTED);
      }
      return PortDialog(port.monitor, port.name);
    }
  }
  return Fail(ERROR_UNKNOWN_PORT);
}

}  // namespace win::sim
