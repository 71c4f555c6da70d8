// The driver store of the simulated system.
#include "platform/linux/sim_driver_store.h"

#include <map>
#include <set>
#include <vector>

#include "platform/linux/sim_cert_store.h"
#include "platform/linux/sim_devices.h"
#include "platform/linux/sim_inf.h"
#include "platform/linux/sim_spooler.h"
#include "platform/win_strings.h"

namespace win::sim {
namespace driver_store {

// C:\pkg\a.inf gives C:\pkg; a bare file name gives ".", the current folder.
std::u16string Folder(const std::u16string &path) {
  std::size_t slash = path.find_last_of(u'\\');
  return slash == std::u16string::npos ? std::u16string(u".") : path.substr(0, slash);
}

std::u16string FileName(const std::u16string &path) {
  std::size_t slash = path.find_last_of(u'\\');
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// False means that the file could not be opened; an empty file gives true and no bytes. What bytes
// held before is dropped only after a successful open.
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

// What Windows copies into the store: the INF, its catalog and every file of
// [SourceDisksFiles] for the architecture, each from the path its disk has in
// [SourceDisksNames] (kept below the store folder as below the package folder). Other
// files and folders of the package stay out. ERROR_SUCCESS or the error of the copy.
DWORD CopyPackage(IFiles &files, IKernel &kernel, const std::u16string &infPath, const std::u16string &arch,
                  const std::u16string &to) {
  const std::u16string from = infPath.substr(0, infPath.find_last_of(u'\\'));
  const std::u16string name = infPath.substr(infPath.find_last_of(u'\\') + 1);
  std::u16string text;
  if (!inf::ReadText(files, kernel, infPath.c_str(), text)) {
    return ERROR_FILE_NOT_FOUND;
  }
  const inf::Inf package(text);
  // Sections may exist per architecture, as in SourceDisksFiles.amd64, beside the plain one.
  const std::u16string suffix = u"." + arch;
  // The disk lists by key, each read once: a package of many files is read in time
  // proportional to its length.
  std::map<std::u16string, std::map<std::u16string, std::u16string>> indexes;
  // Builds a section's index at the first request and keeps it. The returned reference stays valid
  // while further sections are added, because a std::map does not move its elements.
  auto indexOf = [&](const std::u16string &section) -> const std::map<std::u16string, std::u16string> & {
    auto at = indexes.find(section);
    if (at == indexes.end()) {
      std::map<std::u16string, std::u16string> index;
      for (const std::u16string &line : package.Section(section)) {
        const std::size_t equals = line.find(u'=');
        if (equals != std::u16string::npos) {
          // Keys are trimmed and folded, so they match in any case. emplace keeps the first of two
          // lines with the same key.
          index.emplace(FoldCase(inf::Trim(line.substr(0, equals))), line.substr(equals + 1));
        }
      }
      at = indexes.emplace(section, std::move(index)).first;
    }
    return at->second;
  };
  // The section with the architecture's suffix goes first; a key that is missing or empty there
  // falls back to the plain section. An empty result means that neither has a value.
  auto lookup = [&](const std::u16string &section, const std::u16string &key) {
    for (const std::u16string &name : {section + suffix, section}) {
      const auto &index = indexOf(name);
      const auto found = index.find(FoldCase(key));
      if (found != index.end()) {
        std::u16string value = package.Expand(inf::Trim(found->second));
        if (!value.empty()) {
          return value;
        }
      }
    }
    return std::u16string();
  };
  // The INF must stay at index 0: the copy loop compares with wanted[0] to tell the one file that
  // may not be missing from the others.
  std::vector<std::u16string> wanted{name};
  // The architecture's own catalog, for example CatalogFile.NTamd64, outranks the general one; at
  // most one is taken.
  for (const std::u16string &catalog :
       {package.Value(u"Version", u"CatalogFile.NT" + arch), package.Value(u"Version", u"CatalogFile")}) {
    if (!catalog.empty()) {
      wanted.push_back(catalog);
      break;
    }
  }
  // The files the install sections copy (CopyFiles lists and single "@file" entries, the
  // driver's named files) and those [SourceDisksFiles] lists.
  std::vector<std::u16string> names;
  for (const std::u16string &section : package.SectionNames()) {
    for (const char16_t *key : {u"DriverFile", u"DataFile", u"ConfigFile", u"HelpFile"}) {
      for (const std::u16string &file : package.Values(section, key)) {
        names.push_back(file);
      }
    }
    for (const std::u16string &list : package.Values(section, u"CopyFiles")) {
      // An entry with "@" is itself a file name; without it, the entry names a section whose lines
      // list the files.
      if (!list.empty() && list[0] == u'@') {
        names.push_back(list.substr(1));
        continue;
      }
      for (const std::u16string &line : package.Section(list)) {
        const std::vector<std::u16string> fields = inf::Fields(line);
        // "destination, source": the package holds the source name.
        if (!fields.empty()) {
          // "new.dll, old.dll" yields old.dll; a line with one field, or with an empty second one,
          // yields the first field.
          names.push_back(fields.size() > 1 && !fields[1].empty() ? fields[1] : fields[0]);
        }
      }
    }
  }
  for (const std::u16string &section : {u"SourceDisksFiles" + suffix, std::u16string(u"SourceDisksFiles")}) {
    for (const std::u16string &line : package.Section(section)) {
      const std::size_t equals = line.find(u'=');
      if (equals != std::u16string::npos) {
        names.push_back(inf::Trim(line.substr(0, equals)));
      }
    }
  }
  std::set<std::u16string> seen;
  for (const std::u16string &file : names) {
    if (file.empty() || file.find_first_of(u"\\/:") != std::u16string::npos) {
      continue;  // a name only: the store keeps the package's own layout
    }
    // Compared folded, so A.SYS and a.sys count as one file; the spelling met first is the one
    // used.
    if (!seen.insert(FoldCase(file)).second) {
      continue;  // listed by a CopyFiles list and by the disk list: copied once
    }
    // Joins the disk's folder (fourth field of its line) and the file's sub-folder (second field
    // of its line). With a.sys = 1,bin and disk 1 having the path \x64, path becomes \x64\bin,
    // then x64\bin, and x64\bin\a.sys is wanted. When both lookups give nothing, the file is
    // sought beside the INF.
    const std::vector<std::u16string> fields = inf::Fields(lookup(u"SourceDisksFiles", file));
    std::vector<std::u16string> disk =
        inf::Fields(lookup(u"SourceDisksNames", fields.empty() ? u"" : fields[0]));
    std::u16string path = disk.size() > 3 ? disk[3] : std::u16string();
    if (fields.size() > 1 && !fields[1].empty()) {
      path += u"\\" + fields[1];
    }
    // Outer backslashes go because one is put on either side of path when the full names are
    // built; otherwise they would be doubled.
    while (!path.empty() && path.front() == u'\\') {
      path.erase(0, 1);
    }
    while (!path.empty() && path.back() == u'\\') {
      path.pop_back();
    }
    wanted.push_back(path.empty() ? file : path + u"\\" + file);
  }
  // Made only after the INF was read, so an unreadable INF returns before any folder exists.
  MakeSpoolFolders(files, to);
  for (const std::u16string &file : wanted) {
    const std::u16string source = from + u"\\" + file;
    if (files.GetFileAttributesW(source.c_str()) == INVALID_FILE_ATTRIBUTES) {
      if (file == wanted[0]) {
        return ERROR_FILE_NOT_FOUND;
      }
      continue;  // a file of another architecture's list, or one the package lacks
    }
    // A file in a sub-folder needs that folder in the store before it can be copied.
    const std::size_t slash = file.find_last_of(u'\\');
    if (slash != std::u16string::npos) {
      MakeSpoolFolders(files, to + u"\\" + file.substr(0, slash));
    }
    // FALSE allows overwriting, so staging a package again refreshes its files. A failure returns
    // at once with earlier copies in place; clearing them up is left to Stage.
    if (!files.CopyFileW(source.c_str(), (to + u"\\" + file).c_str(), FALSE)) {
      return ERROR_ACCESS_DENIED;
    }
  }
  return ERROR_SUCCESS;
}

// Deletes a folder's files, its sub-folders and then the folder.
void RemoveTree(IFiles &files, const std::u16string &folder) {
  // Sub-folders are only noted while the search is open and entered after FindClose, so the
  // recursion does not pile up open search handles. "." and ".." must be left out, or it would
  // never end. The folder itself goes last because RemoveDirectoryW takes only an empty one.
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
  // flag_ refers to the flag itself and was_ keeps its former value, so nested scopes each put
  // back what they found. flag_ must be declared before was_, which is initialized from it.
  Native() : flag_(SimContext::RedirectionDisabled()), was_(flag_) { flag_ = true; }
  ~Native() { flag_ = was_; }
  // A copy would put the old value back a second time, at the wrong moment.
  Native(const Native &) = delete;
  Native &operator=(const Native &) = delete;

 private:
  bool &flag_;
  bool was_;
};

}  // namespace driver_store

// The folded published name is the key, so two packages cannot share a name that differs only in
// case. Calling this again leaves an existing table as it is.
void DriverStore::Prepare(SimContext &ctx) {
  ctx.db.Exec(
      "CREATE TABLE IF NOT EXISTS driver_packages(folded BLOB PRIMARY KEY, published BLOB NOT NULL, original "
      "BLOB NOT NULL, store_inf BLOB NOT NULL, arch BLOB NOT NULL)");
}

std::u16string DriverStore::InfFolder() const {
  return Utf8ToUtf16(ctx_.machine.windowsDirectory) + u"\\INF";
}

// Runs the checks first (INF present, publisher, administrator), then copies to the store,
// publishes the INF and its .pnf and records the row last. A package whose copy failed is
// therefore not newly recorded, and out is set only on success.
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
    // A certificate that cannot be decoded counts as not trusted; its thumbprint is looked up only
    // after decoding worked.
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
  // In force until Stage returns: the store lies below System32, which Windows redirects for
  // 32-bit programs.
  Native native;
  // Must be asked before the copy, which creates the folder. A failed attempt to stage again must
  // not delete the folder of the package staged earlier.
  const bool storeExisted = files.GetFileAttributesW(store.c_str()) != INVALID_FILE_ATTRIBUTES;
  if (const DWORD error = CopyPackage(files, ctx_.system->kernel(), infPath, arch, store)) {
    // Windows leaves no half-made package folder behind.
    if (!storeExisted) {
      RemoveTree(files, store);
    }
    return error;
  }
  std::u16string storeInf = store + u"\\" + file;
  // The published name: the one this package had, else the lowest free oemN.inf.
  std::u16string published;
  // The store path depends only on the INF's name, the architecture and the folded source folder,
  // so staging again from the same place gives the same storeInf and finds its old record here.
  for (const auto &package : Packages()) {
    if (FoldCase(package.storeInf) == FoldCase(storeInf)) {
      published = package.published;
    }
  }
  // Free means that no such file is in the INF folder; the table is not asked. With oem0.inf and
  // oem1.inf present, oem2.inf is chosen. The loop is skipped when a name was found above.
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
  // The .pnf is optional: when it cannot be created, staging goes on.
  HANDLE h = files.CreateFileW(pnf.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    const char mark[] = "PNF";
    DWORD written = 0;
    files.WriteFile(h, mark, 3, &written);
    ctx_.system->kernel().CloseHandle(h);
  }
  {
    // REPLACE drops the row with the same folded name, so a package staged again keeps one row.
    // The new row gets a new rowid and moves to the end of the order Packages returns.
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

// Returns copies, so callers can loop over them, and change the table meanwhile, without holding
// the lock. Columns are read from 0, while Bind counts from 1.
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
  // Takes a bare name or a full path, in any case: C:\Windows\INF\OEM2.INF finds oem2.inf. out
  // stays untouched when nothing matches.
  std::u16string name = FoldCase(driver_store::FileName(published));
  for (const auto &package : Packages()) {
    if (FoldCase(package.published) == name) {
      out = package;
      return true;
    }
  }
  return false;
}

// Refusals come before any change: unknown package, no administrator, devices still using it. The
// row is deleted last, so a removal cut short leaves the package listed and Remove can be called
// again.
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
  // With force, the devices are detached first, so that no node names an INF that is gone. node is
  // a copy; Update is what hands the change on.
  for (auto node : users) {
    node.driverInf.clear();
    devices.Update(node);
  }
  IFiles &files = ctx_.system->files();
  Native native;
  std::u16string target = InfFolder() + u"\\" + package.published;
  files.DeleteFileW(target.c_str());
  files.DeleteFileW((target.substr(0, target.size() - 3) + u"pnf").c_str());
  // The folder comes from the recorded INF path and is not computed again, so the source folder is
  // not needed.
  std::u16string store = Folder(package.storeInf);
  RemoveTree(files, store);
  std::lock_guard<std::recursive_mutex> lock(ctx_.db.mutex());
  Stmt s(ctx_.db, "DELETE FROM driver_packages WHERE folded = ?");
  s.Bind(1, FoldCase(package.published));
  s.Step();
  return ERROR_SUCCESS;
}

}  // namespace win::sim
