// Installing a printer driver from a driver package: the spooler reads the package's
// INF as Windows does for a printer driver (the [Manufacturer] section and its models
// decorated for the environment, the model's install section with DriverFile, DataFile,
// ConfigFile, HelpFile and CopyFiles, [Version] DriverVer and Provider, %strings%),
// copies the files into the driver folder and registers the driver.
#include <algorithm>
#include <cstdio>
#include <map>

#include "platform/linux/sim_spooler.h"
#include "platform/win_strings.h"

namespace win::sim {
namespace spooler_inf {

using Lines = std::vector<std::u16string>;

std::u16string Trim(const std::u16string &text) {
  std::size_t start = text.find_first_not_of(u" \t\r");
  if (start == std::u16string::npos) {
    return std::u16string();
  }
  return text.substr(start, text.find_last_not_of(u" \t\r") - start + 1);
}

// The sections of an INF text (names folded), each line without its comment.
std::map<std::u16string, Lines> Sections(const std::u16string &text) {
  std::map<std::u16string, Lines> sections;
  Lines *current = nullptr;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(u'\n', start);
    std::u16string line =
        text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
    start = end == std::u16string::npos ? text.size() : end + 1;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == u'"') {
        quoted = !quoted;
      } else if (line[i] == u';' && !quoted) {
        line.resize(i);
        break;
      }
    }
    line = Trim(line);
    if (line.empty()) {
      continue;
    }
    if (line.front() == u'[' && line.find(u']') != std::u16string::npos) {
      current = &sections[FoldCase(Trim(line.substr(1, line.find(u']') - 1)))];
    } else if (current) {
      current->push_back(line);
    }
  }
  return sections;
}

std::vector<std::u16string> Fields(const std::u16string &text) {
  std::vector<std::u16string> fields;
  std::u16string field;
  bool quoted = false;
  for (char16_t c : text) {
    if (c == u'"') {
      quoted = !quoted;
    } else if (c == u',' && !quoted) {
      fields.push_back(Trim(field));
      field.clear();
    } else {
      field.push_back(c);
    }
  }
  fields.push_back(Trim(field));
  return fields;
}

class Inf {
 public:
  explicit Inf(const std::u16string &text) : sections_(Sections(text)) {
    for (const auto &line : Section(u"Strings")) {
      std::size_t eq = line.find(u'=');
      if (eq != std::u16string::npos) {
        strings_[FoldCase(Trim(line.substr(0, eq)))] = Unquote(Trim(line.substr(eq + 1)));
      }
    }
  }

  const Lines &Section(const std::u16string &name) const {
    static const Lines none;
    auto found = sections_.find(FoldCase(name));
    return found == sections_.end() ? none : found->second;
  }
  bool Has(const std::u16string &name) const { return sections_.count(FoldCase(name)) > 0; }

  // key = value lines; the value with %strings% put in.
  std::u16string Value(const std::u16string &section, const std::u16string &key) const {
    for (const auto &line : Section(section)) {
      std::size_t eq = line.find(u'=');
      if (eq != std::u16string::npos && FoldCase(Trim(line.substr(0, eq))) == FoldCase(key)) {
        return Expand(Trim(line.substr(eq + 1)));
      }
    }
    return std::u16string();
  }
  std::vector<std::u16string> Values(const std::u16string &section, const std::u16string &key) const {
    std::vector<std::u16string> values;
    for (const auto &line : Section(section)) {
      std::size_t eq = line.find(u'=');
      if (eq != std::u16string::npos && FoldCase(Trim(line.substr(0, eq))) == FoldCase(key)) {
        for (const auto &field : Fields(Expand(line.substr(eq + 1)))) {
          if (!field.empty()) {
            values.push_back(field);
          }
        }
      }
    }
    return values;
  }

  std::u16string Expand(const std::u16string &text) const {
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      std::size_t close = text[i] == u'%' ? text.find(u'%', i + 1) : std::u16string::npos;
      if (close == std::u16string::npos) {
        out.push_back(text[i]);
        continue;
      }
      auto found = strings_.find(FoldCase(text.substr(i + 1, close - i - 1)));
      out += found == strings_.end() ? text.substr(i, close - i + 1) : found->second;
      i = close;
    }
    return out;
  }

  static std::u16string Unquote(const std::u16string &text) {
    return text.size() >= 2 && text.front() == u'"' && text.back() == u'"' ? text.substr(1, text.size() - 2)
                                                                           : text;
  }

 private:
  std::map<std::u16string, Lines> sections_;
  std::map<std::u16string, std::u16string> strings_;
};

// "mm/dd/yyyy,a.b.c.d": the version as Windows stores it (16 bits a part).
ULONGLONG DriverVersion(const std::u16string &driverVer) {
  std::size_t comma = driverVer.find(u',');
  if (comma == std::u16string::npos) {
    return 0;
  }
  std::string version = Utf16ToUtf8(Trim(driverVer.substr(comma + 1)));
  unsigned parts[4] = {0, 0, 0, 0};
  std::sscanf(version.c_str(), "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]);
  return (ULONGLONG(parts[0] & 0xFFFF) << 48) | (ULONGLONG(parts[1] & 0xFFFF) << 32) |
         (ULONGLONG(parts[2] & 0xFFFF) << 16) | ULONGLONG(parts[3] & 0xFFFF);
}

// The section of that name decorated for the environment when the INF has one.
std::u16string Decorated(const Inf &inf, const std::u16string &section, const std::u16string &decoration) {
  for (const std::u16string &suffix : {decoration, std::u16string(u"NT")}) {
    if (inf.Has(section + u"." + suffix)) {
      return section + u"." + suffix;
    }
  }
  return section;
}

}  // namespace spooler_inf

HRESULT SimSpooler::InstallPrinterDriverFromPackageW(LPCWSTR server, LPCWSTR infPath, LPCWSTR driverName,
                                                     LPCWSTR environment, DWORD) {
  using spooler_inf::Inf;
  if (!HasDriverPackageFunctions()) {
    return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
  }
  if ((server && *server) || !infPath || !driverName || !*driverName) {
    return E_INVALIDARG;
  }
  if (!Alive()) {
    return HRESULT_FROM_WIN32(ERROR_RPC_S_SERVER_UNAVAILABLE);
  }
  std::u16string env;
  if (!ValidEnvironment(environment, env)) {
    return HRESULT_FROM_WIN32(ERROR_INVALID_ENVIRONMENT);
  }
  if (!ctx_.machine.administrator) {
    return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
  }
  IFiles &files = ctx_.system->files();
  HANDLE in = files.CreateFileW(infPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE) {
    return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  }
  std::string bytes;
  char chunk[4096];
  DWORD got = 0;
  while (files.ReadFile(in, chunk, sizeof chunk, &got) && got > 0) {
    bytes.append(chunk, got);
  }
  ctx_.system->kernel().CloseHandle(in);
  std::u16string text;
  if (bytes.size() >= 2 && static_cast<BYTE>(bytes[0]) == 0xFF && static_cast<BYTE>(bytes[1]) == 0xFE) {
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      text.push_back(
          static_cast<char16_t>(static_cast<BYTE>(bytes[i]) | (static_cast<BYTE>(bytes[i + 1]) << 8)));
    }
  } else {
    text = FromUtf8(bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? bytes.substr(3) : bytes);
  }
  Inf inf(text);
  std::u16string decoration = env == u"Windows x64" ? u"NTamd64" : u"NTx86";

  // The model of that name among the manufacturers' models for this environment.
  std::u16string install, hardwareId, manufacturer;
  for (const auto &line : inf.Section(u"Manufacturer")) {
    std::size_t eq = line.find(u'=');
    if (eq == std::u16string::npos || !install.empty()) {
      continue;
    }
    auto fields = spooler_inf::Fields(line.substr(eq + 1));
    std::u16string models = fields[0];
    bool decorated = false;
    for (std::size_t i = 1; i < fields.size(); ++i) {
      decorated = decorated || FoldCase(fields[i]).rfind(FoldCase(decoration), 0) == 0;
    }
    if (fields.size() > 1 && !decorated) {
      continue;  // the manufacturer has no models for this environment
    }
    std::u16string section = decorated ? models + u"." + decoration : models;
    for (const auto &model : inf.Section(section)) {
      std::size_t modelEq = model.find(u'=');
      if (modelEq == std::u16string::npos) {
        continue;
      }
      std::u16string name = Inf::Unquote(inf.Expand(spooler_inf::Trim(model.substr(0, modelEq))));
      if (FoldCase(name) != FoldCase(driverName)) {
        continue;
      }
      auto right = spooler_inf::Fields(inf.Expand(model.substr(modelEq + 1)));
      install = right[0];
      hardwareId = right.size() > 1 ? right[1] : std::u16string();
      manufacturer = Inf::Unquote(inf.Expand(spooler_inf::Trim(line.substr(0, eq))));
      break;
    }
  }
  if (install.empty()) {
    return HRESULT_FROM_WIN32(ERROR_UNKNOWN_PRINTER_DRIVER);
  }
  install = spooler_inf::Decorated(inf, install, decoration);

  SpoolDriver driver;
  driver.environment = env;
  driver.name = driverName;
  driver.driverPath = inf.Value(install, u"DriverFile");
  driver.dataFile = inf.Value(install, u"DataFile");
  driver.configFile = inf.Value(install, u"ConfigFile");
  driver.helpFile = inf.Value(install, u"HelpFile");
  driver.infPath = infPath;
  driver.hardwareId = hardwareId;
  driver.manufacturer = manufacturer;
  driver.provider = Inf::Unquote(inf.Value(u"Version", u"Provider"));
  driver.driverVersion = spooler_inf::DriverVersion(inf.Value(u"Version", u"DriverVer"));
  if (driver.driverPath.empty()) {
    return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
  }
  // Every file of the install section: the named ones and those of its CopyFiles lists.
  std::vector<std::u16string> all;
  auto add = [&](const std::u16string &file) {
    if (!file.empty() &&
        std::none_of(all.begin(), all.end(), [&](const auto &f) { return FoldCase(f) == FoldCase(file); })) {
      all.push_back(file);
    }
  };
  for (const auto *file : {&driver.driverPath, &driver.dataFile, &driver.configFile, &driver.helpFile}) {
    add(*file);
  }
  for (const auto &list : inf.Values(install, u"CopyFiles")) {
    if (list.front() == u'@') {
      add(list.substr(1));
      continue;
    }
    for (const auto &entry : inf.Section(list)) {
      add(spooler_inf::Fields(inf.Expand(entry))[0]);
    }
  }
  for (const auto &file : all) {
    bool named = false;
    for (const auto *n : {&driver.driverPath, &driver.dataFile, &driver.configFile, &driver.helpFile}) {
      named = named || FoldCase(*n) == FoldCase(file);
    }
    if (!named) {
      driver.dependentFiles.push_back(file);
    }
  }

  // The files go from the package's folder into the driver folder, as the spooler (a
  // native service) sees them.
  std::u16string package(infPath);
  package.resize(package.find_last_of(u'\\') == std::u16string::npos ? 0 : package.find_last_of(u'\\'));
  std::u16string folder = DriverFolder(env, driver.version);
  bool &disabled = SimContext::RedirectionDisabled();
  bool wasDisabled = disabled;
  disabled = true;
  MakeSpoolFolders(files, folder);
  DWORD failure = ERROR_SUCCESS;
  for (const auto &file : all) {
    std::u16string from = (package.empty() ? std::u16string() : package + u"\\") + file;
    if (!files.CopyFileW(from.c_str(), (folder + u"\\" + file).c_str(), FALSE)) {
      failure = ctx_.system->kernel().GetLastError();
      break;
    }
  }
  disabled = wasDisabled;
  if (failure != ERROR_SUCCESS) {
    return HRESULT_FROM_WIN32(failure);
  }
  return AddDriver(driver) ? S_OK : HRESULT_FROM_WIN32(LastError());
}

}  // namespace win::sim
