// Installing a printer driver from a driver package: the spooler reads the package's
// INF as Windows does for a printer driver (the [Manufacturer] section and its models
// decorated for the environment, the model's install section with DriverFile, DataFile,
// ConfigFile, HelpFile and CopyFiles, [Version] DriverVer and Provider, %strings%),
// copies the files into the driver folder (a loaded file of a driver in use moved aside
// into Old\<n>) and registers the driver.
#include <algorithm>
#include <cstdio>
#include <map>

#include "platform/linux/sim_inf.h"
#include "platform/linux/sim_spooler.h"
#include "platform/win_strings.h"

namespace win::sim {
namespace spooler_inf {

// The sub-folder of the package (with a closing backslash) that holds a file for the
// environment: its disk in [SourceDisksFiles(.arch)] and that disk's path in
// [SourceDisksNames(.arch)]; "" for the package's own folder.
std::u16string SourceFolder(const inf::Inf &inf, const std::u16string &env, const std::u16string &file) {
  const std::u16string arch = env == u"Windows x64" ? u".amd64" : u".x86";
  auto lookup = [&](const std::u16string &section, const std::u16string &key) {
    std::u16string value = inf.Value(section + arch, key);
    return value.empty() ? inf.Value(section, key) : value;
  };
  std::u16string disk = lookup(u"SourceDisksFiles", file);
  if (disk.empty()) {
    return {};
  }
  disk = inf::Fields(disk)[0];
  std::vector<std::u16string> fields = inf::Fields(lookup(u"SourceDisksNames", disk));
  std::u16string path = fields.size() > 3 ? fields[3] : std::u16string();
  while (!path.empty() && path.front() == u'\\') {
    path.erase(0, 1);
  }
  while (!path.empty() && path.back() == u'\\') {
    path.pop_back();
  }
  return path.empty() ? path : path + u"\\";
}

// The bytes of a file as the spooler reads it; false when it cannot be read.
bool ReadBytes(IFiles &files, IKernel &kernel, const std::u16string &path, std::string &bytes) {
  HANDLE in = files.CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE) {
    return false;
  }
  bytes.clear();
  char chunk[4096];
  DWORD got = 0;
  while (files.ReadFile(in, chunk, sizeof chunk, &got) && got > 0) {
    bytes.append(chunk, got);
  }
  kernel.CloseHandle(in);
  return true;
}

// One file of the package into the driver folder, as the spooler does it: a file that is
// already there with the same bytes stays; one the spooler has loaded (a driver a printer
// uses) is moved aside into the folder's Old\<n> and the new one takes its place.
DWORD CopyDriverFile(IFiles &files, IKernel &kernel, const std::u16string &from, const std::u16string &folder,
                     const std::u16string &name) {
  const std::u16string to = folder + u"\\" + name;
  std::string have, want;
  if (ReadBytes(files, kernel, to, have) && ReadBytes(files, kernel, from, want) && have == want) {
    return ERROR_SUCCESS;
  }
  if (files.CopyFileW(from.c_str(), to.c_str(), FALSE)) {
    return ERROR_SUCCESS;
  }
  DWORD error = kernel.GetLastError();
  if (error != ERROR_SHARING_VIOLATION) {
    return error;
  }
  const std::u16string old = folder + u"\\Old";
  files.CreateDirectoryW(old.c_str(), nullptr);
  for (int n = 1; n < 1000; ++n) {
    const std::u16string aside = old + u"\\" + FromUtf8(std::to_string(n));
    const std::u16string target = aside + u"\\" + name;
    if (files.GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
      continue;
    }
    files.CreateDirectoryW(aside.c_str(), nullptr);
    if (!files.MoveFileExW(to.c_str(), target.c_str(), 0)) {
      return kernel.GetLastError();
    }
    return files.CopyFileW(from.c_str(), to.c_str(), FALSE) ? ERROR_SUCCESS : kernel.GetLastError();
  }
  return error;
}

}  // namespace spooler_inf

HRESULT SimSpooler::InstallPrinterDriverFromPackageW(LPCWSTR server, LPCWSTR infPath, LPCWSTR driverName,
                                                     LPCWSTR environment, DWORD) {
  ChangeScope change(ctx_);
  using inf::Inf;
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
  std::u16string text;
  if (!inf::ReadText(files, ctx_.system->kernel(), infPath, text)) {
    return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  }
  Inf inf(text);
  std::u16string decoration = env == u"Windows x64" ? u"NTamd64" : u"NTx86";

  // The model of that name among the manufacturers' models for this environment.
  std::u16string install, hardwareId, manufacturer;
  for (const auto &model : inf::Models(inf, decoration)) {
    if (FoldCase(model.name) == FoldCase(driverName)) {
      install = model.install;
      hardwareId = model.hardwareIds.empty() ? std::u16string() : model.hardwareIds[0];
      manufacturer = model.manufacturer;
      break;
    }
  }
  if (install.empty()) {
    return HRESULT_FROM_WIN32(ERROR_UNKNOWN_PRINTER_DRIVER);
  }
  install = inf::Decorated(inf, install, decoration);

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
  driver.driverVersion = inf::DriverVersion(inf.Value(u"Version", u"DriverVer"));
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
      add(inf::Fields(inf.Expand(entry))[0]);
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
    std::u16string from = (package.empty() ? std::u16string() : package + u"\\") +
                          spooler_inf::SourceFolder(inf, env, file) + file;
    failure = spooler_inf::CopyDriverFile(files, ctx_.system->kernel(), from, folder, file);
    if (failure != ERROR_SUCCESS) {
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
