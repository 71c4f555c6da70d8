#include "tools/winsim/winsim_commands.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "foundation/oevent_log.h"
#include "foundation/oregistry.h"
#include "platform/linux/sim_answers.h"
#include "platform/linux/sim_system.h"
#include "platform/linux/sim_version_resource.h"
#include "platform/win_strings.h"
#include "tools/winsim/winsim_reg_text.h"

namespace winsim {
namespace {

std::string Narrow(const OString &s) {
  return win::Utf16ToUtf8(s.GetWide());
}
OString Wide(const std::string &s) {
  return OString(win::Utf8ToUtf16(s).c_str());
}

std::shared_ptr<win::sim::SimSystem> OpenSystem(const std::string &root) {
  auto system = win::sim::SimSystem::Open(root);
  win::setSystem(system);
  return system;
}

// Registry text as a file holds it: UTF-16LE with a byte-order mark, or UTF-8.
void ReadTextLines(const std::string &path, OStringArray &lines) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + path);
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::u16string text;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    }
  } else {
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) {
      bytes.erase(0, 3);
    }
    text = win::Utf8ToUtf16(bytes);
  }
  std::u16string line;
  for (char16_t c : text) {
    if (c == u'\n') {
      lines.Add(OString(line.c_str()));
      line.clear();
    } else if (c != u'\r') {
      line.push_back(c);
    }
  }
  if (!line.empty()) {
    lines.Add(OString(line.c_str()));
  }
}

OString AliasOf(const std::string &key) {
  return key.rfind("HKEY_", 0) == 0 ? RegPathToAliasPath(Wide(key)) : Wide(key);
}

void ListKeys(ORegistry &reg, const OString &path, std::ostream &out) {
  OString resolved = path, name;
  if (!reg.ResolvePath(resolved, name)) {
    return;
  }
  OStringArray values;
  reg.EnumValues(resolved, values);
  out << Narrow(AliasPathToRegPath(resolved)) << "  (" << (values.GetSize() < 0 ? 0 : values.GetSize())
      << " values)\n";
  OStringArray keys;
  reg.EnumKeys(resolved, keys);
  for (int i = 0; i < keys.GetSize(); ++i) {
    ListKeys(reg, resolved + u"/" + EscapeRegistryName(keys[i]), out);
  }
}

void ListFiles(win::IFiles &files, const std::u16string &dir, std::ostream &out) {
  win::WIN32_FIND_DATAW data;
  win::HANDLE find = files.FindFirstFileW((dir + u"\\*").c_str(), &data);
  if (find == win::INVALID_HANDLE_VALUE) {
    return;
  }
  std::vector<std::u16string> subdirs;
  do {
    std::u16string name = data.cFileName;
    if (name == u"." || name == u"..") {
      continue;
    }
    std::u16string path = dir + u"\\" + name;
    if (data.dwFileAttributes & win::FILE_ATTRIBUTE_DIRECTORY) {
      out << win::Utf16ToUtf8(path) << "\\\n";
      if (!(data.dwFileAttributes & win::FILE_ATTRIBUTE_REPARSE_POINT)) {
        subdirs.push_back(path);
      }
    } else {
      out << win::Utf16ToUtf8(path) << "  " << data.nFileSizeLow << " bytes\n";
    }
  } while (files.FindNextFileW(find, &data));
  files.FindClose(find);
  for (const auto &sub : subdirs) {
    ListFiles(files, sub, out);
  }
}

bool ParseVersion(const std::string &text, win::DWORD &ms, win::DWORD &ls) {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (std::sscanf(text.c_str(), "%u.%u.%u.%u", &a, &b, &c, &d) < 1 || a > 0xFFFF || b > 0xFFFF ||
      c > 0xFFFF || d > 0xFFFF) {
    return false;
  }
  ms = (a << 16) | b;
  ls = (c << 16) | d;
  return true;
}

}  // namespace

int Create(const std::string &root, const Args &args, std::ostream &out, std::ostream &err) {
  win::sim::MachineDescription machine;
  if (args.empty()) {
    // A Windows of the default description has its print spooler, running.
    win::sim::ServiceDescription spooler;
    spooler.name = "Spooler";
    spooler.state = 4;  // SERVICE_RUNNING
    machine.services.push_back(spooler);
  } else {
    std::ifstream in(args[0]);
    if (!in) {
      err << "winsim: cannot read " << args[0] << "\n";
      return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    machine = win::sim::ParseMachineDescription(text.str());
  }
  auto system = win::sim::SimSystem::Create(root, machine);
  out << "simulated Windows " << machine.majorVersion << "." << machine.minorVersion << " build "
      << machine.buildNumber << " (" << machine.architecture << ") at " << system->root() << "\n";
  return 0;
}

int Import(const std::string &root, const Args &args, std::ostream &out, std::ostream &err) {
  if (args.empty()) {
    err << "winsim: import needs a registry text file\n";
    return 2;
  }
  // Every file is read and checked before anything is written: a fault anywhere
  // changes nothing.
  std::vector<OStringArray> texts(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) {
    ReadTextLines(args[i], texts[i]);
    std::string fault;
    if (!CheckRegistryText(texts[i], fault)) {
      err << "winsim: " << args[i] << ", " << fault << "; nothing imported\n";
      return 1;
    }
  }
  auto system = OpenSystem(root);
  ORegistry reg;
  for (std::size_t i = 0; i < args.size(); ++i) {
    reg.ImportText(texts[i], 0);
    out << "imported " << args[i] << " (" << texts[i].GetSize() << " lines)\n";
  }
  return 0;
}

int Export(const std::string &root, const Args &args, std::ostream &out, std::ostream &err) {
  if (args.size() != 1) {
    err << "winsim: export needs one key\n";
    return 2;
  }
  auto system = OpenSystem(root);
  ORegistry reg;
  OStringArray lines;
  if (!reg.ExportText(AliasOf(args[0]), lines, 0)) {
    err << "winsim: not a key path: " << args[0] << "\n";
    return 1;
  }
  for (int i = 0; i < lines.GetSize(); ++i) {
    out << Narrow(lines[i]) << "\n";
  }
  return 0;
}

int List(const std::string &root, const Args &args, std::ostream &out, std::ostream &err) {
  auto system = OpenSystem(root);
  std::string what = args.empty() ? "registry" : args[0];
  if (what == "registry") {
    ORegistry reg;
    if (args.size() > 1) {
      ListKeys(reg, AliasOf(args[1]), out);
    } else {
      ListKeys(reg, OString("2:SOFTWARE"), out);
      ListKeys(reg, OString("2:SYSTEM"), out);
      ListKeys(reg, OString("3:") + Wide(system->machine().userSid), out);
    }
    return 0;
  }
  if (what == "files") {
    std::u16string dir = args.size() > 1 ? win::Utf8ToUtf16(args[1]) : u"C:";
    while (!dir.empty() && dir.back() == u'\\') {
      dir.pop_back();
    }
    void *old = nullptr;
    bool native = system->machine().IsWow64() && system->files().Wow64DisableWow64FsRedirection(&old);
    ListFiles(system->files(), dir, out);
    if (native) {
      system->files().Wow64RevertWow64FsRedirection(old);
    }
    return 0;
  }
  err << "winsim: list registry or list files\n";
  return 2;
}

int Restart(const std::string &root, const Args &, std::ostream &out, std::ostream &err) {
  auto system = OpenSystem(root);
  auto report = system->Restart();
  out << "restart: " << report.moved << " moved, " << report.deleted << " deleted, " << report.failures.size()
      << " failed\n";
  for (const auto &failure : report.failures) {
    err << "  " << failure << "\n";
  }
  return report.failures.empty() ? 0 : 1;
}

int Log(const std::string &root, const Args &args, std::ostream &, std::ostream &err) {
  if (args.size() != 4) {
    err << "winsim: log SOURCE MASK COUNT TEXT\n";
    return 2;
  }
  auto system = OpenSystem(root);
  std::uint32_t mask = static_cast<std::uint32_t>(std::stoul(args[1], nullptr, 0));
  int count = std::stoi(args[2]);
  OEventLog log(Wide(args[0]));
  for (int i = 0; i < count; ++i) {
    log.Log(Wide(args[3] + " " + std::to_string(i)), mask);
  }
  return 0;
}

namespace {

// Writes a file of the simulated drives (Windows path in UTF-8).
int WriteSimFile(win::sim::SimSystem &system, const std::string &windowsPath,
                 const std::vector<win::BYTE> &image, std::ostream &out, std::ostream &err) {
  std::u16string path = win::Utf8ToUtf16(windowsPath);
  win::HANDLE file = system.files().CreateFileW(path.c_str(), win::GENERIC_WRITE, 0, nullptr,
                                                win::CREATE_ALWAYS, win::FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == win::INVALID_HANDLE_VALUE) {
    err << "winsim: cannot write " << windowsPath << " (error " << system.kernel().GetLastError() << ")\n";
    return 1;
  }
  win::DWORD written = 0;
  system.files().WriteFile(file, image.data(), static_cast<win::DWORD>(image.size()), &written);
  system.kernel().CloseHandle(file);
  out << "wrote " << windowsPath << " (" << written << " bytes)\n";
  return 0;
}

}  // namespace

int MakeVersionedFile(const std::string &root, const Args &args, std::ostream &out, std::ostream &err) {
  win::sim::VersionResourceSpec spec;
  if (args.size() < 2 || !ParseVersion(args[1], spec.fixed.dwFileVersionMS, spec.fixed.dwFileVersionLS)) {
    err << "winsim: mkversion PATH A.B.C.D [NAME=VALUE]...\n";
    return 2;
  }
  spec.fixed.dwProductVersionMS = spec.fixed.dwFileVersionMS;
  spec.fixed.dwProductVersionLS = spec.fixed.dwFileVersionLS;
  std::vector<std::pair<std::string, std::string>> strings;
  for (std::size_t i = 2; i < args.size(); ++i) {
    std::size_t eq = args[i].find('=');
    if (eq == std::string::npos) {
      err << "winsim: NAME=VALUE expected: " << args[i] << "\n";
      return 2;
    }
    strings.emplace_back(args[i].substr(0, eq), args[i].substr(eq + 1));
  }
  spec.stringTables.emplace_back("000004B0", strings);
  spec.translations = {0x04B00000};
  auto system = OpenSystem(root);
  std::vector<win::BYTE> image = win::sim::BuildPeWithVersion(spec);
  return WriteSimFile(*system, args[0], image, out, err);
}

int MakeStringLibrary(const std::string &root, const Args &args, std::ostream &out, std::ostream &err) {
  std::vector<std::pair<win::UINT, std::string>> strings;
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::size_t eq = args[i].find('=');
    char *end = nullptr;
    unsigned long id = eq == std::string::npos ? 0 : std::strtoul(args[i].substr(0, eq).c_str(), &end, 10);
    if (eq == std::string::npos || eq == 0 || !end || *end != 0 || id > 0xFFFF) {
      err << "winsim: ID=TEXT expected: " << args[i] << "\n";
      return 2;
    }
    strings.emplace_back(static_cast<win::UINT>(id), args[i].substr(eq + 1));
  }
  if (strings.empty()) {
    err << "winsim: mkstrings PATH ID=TEXT...\n";
    return 2;
  }
  auto system = OpenSystem(root);
  std::vector<win::BYTE> image = win::sim::BuildPeWithResources(win::sim::BuildStringTable(strings));
  return WriteSimFile(*system, args[0], image, out, err);
}

namespace {

const char *const kServiceStateNames[] = {
    "SERVICE_STOPPED",          "SERVICE_START_PENDING", "SERVICE_STOP_PENDING", "SERVICE_RUNNING",
    "SERVICE_CONTINUE_PENDING", "SERVICE_PAUSE_PENDING", "SERVICE_PAUSED"};

// A state by number (1 to 7) or name ("SERVICE_RUNNING" or "running"); 0 when neither.
win::DWORD ServiceStateOf(const std::string &text) {
  for (win::DWORD state = 1; state <= 7; ++state) {
    std::string name = kServiceStateNames[state - 1];
    std::string shortName = name.substr(8);
    for (auto &c : shortName) {
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (text == std::to_string(state) || text == name || text == shortName) {
      return state;
    }
  }
  return 0;
}

struct RunOnceEntry {
  std::u16string name;
  std::u16string command;
};

// Starts the command line and waits for it; false (with the error) when it cannot be
// started.
bool StartAndWait(win::IKernel &kernel, const std::u16string &commandLine, win::DWORD &exitCode) {
  win::PROCESS_INFORMATION pi;
  if (!kernel.CreateProcessW(nullptr, commandLine.c_str(), win::FALSE, 0, nullptr, nullptr, nullptr, &pi)) {
    return false;
  }
  kernel.WaitForSingleObject(pi.hProcess, win::INFINITE);
  exitCode = 0;
  kernel.GetExitCodeProcess(pi.hProcess, &exitCode);
  kernel.CloseHandle(pi.hProcess);
  kernel.CloseHandle(pi.hThread);
  return true;
}

}  // namespace

int Run(const std::string &root, const Args &args, std::ostream &out, std::ostream &err) {
  if (args.size() != 1) {
    err << "usage: winsim run \"COMMAND LINE\"\n";
    return 2;
  }
  auto system = OpenSystem(root);
  win::IKernel &kernel = system->kernel();
  win::DWORD code = 0;
  if (!StartAndWait(kernel, win::Utf8ToUtf16(args[0]), code)) {
    err << "winsim: cannot start " << args[0] << " (error " << kernel.GetLastError() << ")\n";
    return 1;
  }
  out << "exit " << code << "\n";
  return static_cast<int>(code & 0xFF);
}

int Logon(const std::string &root, const Args &args, std::ostream &out, std::ostream &err) {
  if (!args.empty()) {
    err << "usage: winsim logon\n";
    return 2;
  }
  auto system = OpenSystem(root);
  win::IRegistry &reg = system->registry();
  win::HKEY key = nullptr;
  if (reg.RegOpenKeyExW(win::HKEY_CURRENT_USER, u"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", 0,
                        win::KEY_ALL_ACCESS, &key) != win::ERROR_SUCCESS) {
    out << "nothing to run\n";
    return 0;
  }
  std::vector<RunOnceEntry> entries;
  for (win::DWORD i = 0;; ++i) {
    char16_t name[win::REG_MAX_VALUE_NAME + 1];
    win::DWORD nameChars = win::REG_MAX_VALUE_NAME + 1, type = 0, size = 0;
    if (reg.RegEnumValueW(key, i, name, &nameChars, nullptr, &type, nullptr, &size) != win::ERROR_SUCCESS) {
      break;
    }
    if (type != win::REG_SZ && type != win::REG_EXPAND_SZ) {
      continue;
    }
    std::u16string value(size / 2 + 1, u'\0');
    win::DWORD valueSize = static_cast<win::DWORD>(value.size() * 2);
    if (reg.RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<win::BYTE *>(value.data()),
                             &valueSize) == win::ERROR_SUCCESS) {
      value.resize(std::u16string(value.c_str()).size());
      entries.push_back({std::u16string(name, nameChars), value});
    }
  }
  std::sort(entries.begin(), entries.end(), [](const RunOnceEntry &a, const RunOnceEntry &b) {
    return win::FoldCase(a.name) < win::FoldCase(b.name);
  });
  int failures = 0;
  win::IKernel &kernel = system->kernel();
  for (const auto &entry : entries) {
    bool afterwards = !entry.name.empty() && entry.name[0] == u'!';
    if (!afterwards) {
      reg.RegDeleteValueW(key, entry.name.c_str());
    }
    out << win::Utf16ToUtf8(entry.name) << ": " << win::Utf16ToUtf8(entry.command);
    win::DWORD code = 0;
    if (!StartAndWait(kernel, entry.command, code)) {
      out << " -> cannot start (error " << kernel.GetLastError() << ")\n";
      ++failures;
    } else {
      out << " -> exit " << code << "\n";
    }
    if (afterwards) {
      reg.RegDeleteValueW(key, entry.name.c_str());
    }
  }
  reg.RegCloseKey(key);
  return failures ? 1 : 0;
}

int Services(const std::string &root, const Args &args, std::ostream &out, std::ostream &err) {
  if (args.size() == 1 && args[0] == "list") {
    auto system = OpenSystem(root);
    for (const auto &[name, state] : system->Services()) {
      out << win::Utf16ToUtf8(name) << " " << (state >= 1 && state <= 7 ? kServiceStateNames[state - 1] : "?")
          << " (" << state << ")\n";
    }
    return 0;
  }
  if (args.size() == 3 && args[0] == "set") {
    win::DWORD state = ServiceStateOf(args[2]);
    if (!state) {
      err << "winsim: no service state " << args[2] << "\n";
      return 2;
    }
    auto system = OpenSystem(root);
    if (!system->SetServiceState(win::Utf8ToUtf16(args[1]), state)) {
      err << "winsim: no service " << args[1] << "\n";
      return 1;
    }
    out << args[1] << " " << kServiceStateNames[state - 1] << "\n";
    return 0;
  }
  err << "usage: winsim services list | set NAME STATE\n";
  return 2;
}

int Disk(const std::string &root, const Args &args, std::ostream &out, std::ostream &err) {
  if (args.size() == 3 && args[0] == "budget") {
    long long bytes = -1;
    if (args[2] != "none") {
      try {
        std::size_t used = 0;
        bytes = std::stoll(args[2], &used);
        if (used != args[2].size() || bytes < 0) {
          throw std::invalid_argument(args[2]);
        }
      } catch (const std::logic_error &) {
        err << "winsim: no byte count " << args[2] << "\n";
        return 2;
      }
    }
    auto system = OpenSystem(root);
    if (!system->SetDiskBudget(win::Utf8ToUtf16(args[1]), bytes)) {
      err << "winsim: cannot limit " << args[1] << "\n";
      return 1;
    }
    out << args[1] << (bytes < 0 ? " not limited" : " holds at most " + args[2] + " bytes") << "\n";
    return 0;
  }
  err << "usage: winsim disk budget FOLDER BYTES|none\n";
  return 2;
}

int Answers(const std::string &root, const Args &args, std::ostream &out, std::ostream &err) {
  if (args.size() == 3 && args[0] == "folder") {
    OpenSystem(root);
    if (!win::sim::QueueFolderAnswer(root, args[1], args[2])) {
      err << "winsim: cannot write the answers of " << root << "\n";
      return 1;
    }
    out << "the next folder picker with \"" << args[1] << "\" picks " << args[2] << "\n";
    return 0;
  }
  if (args.size() != 3 || args[0] != "add") {
    err << "usage: winsim answers add TEXT ANSWER   (ANSWER: IDOK, IDCANCEL, IDYES, IDNO, IDRETRY, ...)\n"
        << "       winsim answers folder TEXT FOLDER\n";
    return 2;
  }
  int answer = win::sim::MessageBoxAnswerNumber(args[2]);
  if (!answer) {
    err << "winsim: no message box answer " << args[2] << "\n";
    return 2;
  }
  OpenSystem(root);
  if (!win::sim::QueueMessageBoxAnswer(root, args[1], answer)) {
    err << "winsim: cannot write the answers of " << root << "\n";
    return 1;
  }
  out << "the next box with \"" << args[1] << "\" is answered " << win::sim::MessageBoxAnswerName(answer)
      << "\n";
  return 0;
}

}  // namespace winsim
