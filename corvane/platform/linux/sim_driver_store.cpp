// The driver store of the simulated system.
#include "platform/linux/sim_driver_store.h"

#include <vector>

#include "platform/linux/sim_cert_store.h"
#include "platform/linux/sim_devices.h"
#include "platform/linux/sim_spooler.h"
#include "platform/win_strings.h"

namespace win::sim {
namespace driver_store {

std::u16string Folder(const std::u16string &path) {
  std::size_t slash = path.find_last_of(u'\\');
  return slash == std::u16string::npos ? std::u16string(u".") : path.substr(0, slash);
}

std::u16string FileName(const std::u16string &path) {
  std::size_t slash = path.find_last_of(u'\\');
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

bool ReadBytes(IFiles &files, IKernel &kernel, const std::u16string &path, std::vector<BYTE> &bytes) {
  HANDLE in =
      files.CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE) {
    return false;
  }
  bytes.clear();
  BYTE chunk[4096];
  DWORD got = 0;
  while (files.ReadFile(in, chunk, sizeof chunk, &got) && got > 0) {
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  kernel.CloseHandle(in);
  return true;
}

// Copies a folder's files and, below it, its sub-folders (a package keeps its driver
// files in per-processor folders); false when a copy fails.
bool CopyTree(IFiles &files, const std::u16string &from, const std::u16string &to) {
  MakeSpoolFolders(files, to);
  bool copied = true;
  std::vector<std::u16string> folders;
  WIN32_FIND_DATAW found;
  HANDLE find = files.FindFirstFileW((from + u"\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) {
    return true;
  }
  do {
    std::u16string name = found.cFileName;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (name != u"." && name != u"..") {
        folders.push_back(name);
      }
    } else {
      copied = files.CopyFileW((from + u"\\" + name).c_str(), (to + u"\\" + name).c_str(), FALSE) && copied;
    }
  } while (files.FindNextFileW(find, &found));
  files.FindClose(find);
  for (const auto &folder : folders) {
    copied = CopyTree(files, from + u"\\" + folder, to + u"\\" + folder) && copied;
  }
  return copied;
}

// Deletes a folder's files, its sub-folders and then the folder.
void RemoveTree(IFiles &files, const std::u16string &folder) {
  std::vector<std::u16string> folders;
  WIN32_FIND_DATAW found;
  HANDLE find = files.FindFirstFileW((folder + u"\\*").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::u16string name = found.cFileName;
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        files.DeleteFileW((folder + u"\\" + name).c_str());
      } else if (name != u"." && name != u"..") {
        folders.push_back(name);
      }
    } while (files.FindNextFileW(find, &found));
    files.FindClose(find);
  }
  for (const auto &name : folders) {
    RemoveTree(files, folder + u"\\" + name);
  }
  files.RemoveDirectoryW(folder.c_str());
}

// Native paths for the system's own work, whatever the calling thread asked for.
class Native {
 public:
  Native() : flag_(SimContext::RedirectionDisabled()), was_(flag_) { flag_ = true; }
  ~Native() { flag_ = was_; }
  Native(const Native &) = delete;
  Native &operator=(const Native &) = delete;

 private:
  bool &flag_;
  bool was_;
};

}  // namespace driver_store

void DriverStore::Prepare(SimContext &ctx) {
  ctx.db.Exec(
      "CREATE TABLE IF NOT EXISTS driver_packages(folded BLOB PRIMARY KEY, published BLOB NOT NULL, original "
      "BLOB NOT NULL, store_inf BLOB NOT NULL, arch BLOB NOT NULL)");
}

std::u16string DriverStore::InfFolder() const {
  return Utf8ToUtf16(ctx_.machine.windowsDirectory) + u"\\INF";
}

DWORD DriverStore::Stage(const std::u16string &infPath, const std::u16string &archIn, DriverPackage &out) {
  using namespace driver_store;
  IFiles &files = ctx_.system->files();
  std::u16string arch = archIn.empty() ? (ctx_.machine.Is64BitWindows() ? u"amd64" : u"x86") : archIn;
  if (files.GetFileAttributesW(infPath.c_str()) == INVALID_FILE_ATTRIBUTES) {
    return ERROR_FILE_NOT_FOUND;
  }
  std::u16string folder = Folder(infPath);
  std::u16string file = FileName(infPath);
  // The publisher's certificate beside the INF signs the package.
  std::vector<BYTE> certificate;
  if (ReadBytes(files, ctx_.system->kernel(), folder + u"\\TavrinePublisher.cer", certificate)) {
    CertificateFacts facts;
    std::vector<BYTE> der;
    bool trusted = DecodeCertificate(certificate, facts, der) &&
                   CertificateStore(ctx_).Contains("TrustedPublisher", facts.thumbprint);
    if (!trusted && ctx_.machine.untrustedPublisherAnswer != "install") {
      return ERROR_AUTHENTICODE_PUBLISHER_NOT_TRUSTED;
    }
  }
  if (!ctx_.machine.administrator) {
    return ERROR_ACCESS_DENIED;
  }
  // The store's folder: the INF's name, the architecture and a number of its source.
  std::u16string store =
      Utf8ToUtf16(ctx_.machine.windowsDirectory) + u"\\System32\\DriverStore\\FileRepository\\" + file +
      u"_" + arch + u"_" +
      Utf8ToUtf16(std::to_string(std::hash<std::u16string>()(FoldCase(folder)) % 0xFFFFFFFF));
  Native native;
  if (!CopyTree(files, folder, store)) {
    return ERROR_ACCESS_DENIED;
  }
  std::u16string storeInf = store + u"\\" + file;
  // The published name: the one this package had, else the lowest free oemN.inf.
  std::u16string published;
  for (const auto &package : Packages()) {
    if (FoldCase(package.storeInf) == FoldCase(storeInf)) {
      published = package.published;
    }
  }
  for (int n = 0; published.empty(); ++n) {
    std::u16string candidate = u"oem" + Utf8ToUtf16(std::to_string(n)) + u".inf";
    if (files.GetFileAttributesW((InfFolder() + u"\\" + candidate).c_str()) == INVALID_FILE_ATTRIBUTES) {
      published = candidate;
    }
  }
  std::u16string target = InfFolder() + u"\\" + published;
  MakeSpoolFolders(files, InfFolder());
  if (!files.CopyFileW(infPath.c_str(), target.c_str(), FALSE)) {
    return ERROR_ACCESS_DENIED;
  }
  // The precompiled form beside it, as Windows keeps one.
  std::u16string pnf = target.substr(0, target.size() - 3) + u"pnf";
  HANDLE h = files.CreateFileW(pnf.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    const char mark[] = "PNF";
    DWORD written = 0;
    files.WriteFile(h, mark, 3, &written);
    ctx_.system->kernel().CloseHandle(h);
  }
  {
    std::lock_guard<std::recursive_mutex> lock(ctx_.db.mutex());
    Stmt s(ctx_.db,
           "INSERT OR REPLACE INTO driver_packages(folded, published, original, store_inf, arch) VALUES(?, "
           "?, ?, "
           "?, ?)");
    s.Bind(1, FoldCase(published)).Bind(2, published).Bind(3, infPath).Bind(4, storeInf).Bind(5, arch);
    s.Step();
  }
  out = DriverPackage{published, infPath, storeInf, arch};
  return ERROR_SUCCESS;
}

std::vector<DriverPackage> DriverStore::Packages() {
  std::lock_guard<std::recursive_mutex> lock(ctx_.db.mutex());
  Stmt s(ctx_.db, "SELECT published, original, store_inf, arch FROM driver_packages ORDER BY rowid");
  std::vector<DriverPackage> packages;
  while (s.Step()) {
    packages.push_back(DriverPackage{s.Text16(0), s.Text16(1), s.Text16(2), s.Text16(3)});
  }
  return packages;
}

bool DriverStore::Find(const std::u16string &published, DriverPackage &out) {
  std::u16string name = FoldCase(driver_store::FileName(published));
  for (const auto &package : Packages()) {
    if (FoldCase(package.published) == name) {
      out = package;
      return true;
    }
  }
  return false;
}

DWORD DriverStore::Remove(const std::u16string &published, bool force) {
  using namespace driver_store;
  DriverPackage package;
  if (!Find(published, package)) {
    return ERROR_FILE_NOT_FOUND;
  }
  if (!ctx_.machine.administrator) {
    return ERROR_ACCESS_DENIED;
  }
  DeviceManager devices(ctx_);
  std::vector<DeviceNode> users;
  for (const auto &node : devices.Nodes()) {
    if (FoldCase(node.driverInf) == FoldCase(package.published)) {
      users.push_back(node);
    }
  }
  if (!users.empty() && !force) {
    return ERROR_INF_IN_USE_BY_DEVICES;
  }
  for (auto node : users) {
    node.driverInf.clear();
    devices.Update(node);
  }
  IFiles &files = ctx_.system->files();
  Native native;
  std::u16string target = InfFolder() + u"\\" + package.published;
  files.DeleteFileW(target.c_str());
  files.DeleteFileW((target.substr(0, target.size() - 3) + u"pnf").c_str());
  std::u16string store = Folder(package.storeInf);
  RemoveTree(files, store);
  std::lock_guard<std::recursive_mutex> lock(ctx_.db.mutex());
  Stmt s(ctx_.db, "DELETE FROM driver_packages WHERE folded = ?");
  s.Bind(1, FoldCase(package.published));
  s.Step();
  return ERROR_SUCCESS;
}

}  // namespace win::sim
