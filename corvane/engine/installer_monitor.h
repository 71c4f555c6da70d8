#pragma once
// Installer_Monitor: a language monitor that a driver names ("TVT Language Monitor"
// with its DLL), and the owning list of them.

#include <memory>
#include <vector>

#include "engine/installer_file_list.h"
#include "foundation/ostring.h"

class Installer;

class Installer_Monitor {
 public:
  explicit Installer_Monitor(Installer *owner) : owner_(owner) {}
  // Name, file and owner, with copies of the file entries; the copy's current folders
  // start empty.
  Installer_Monitor(const Installer_Monitor &other);
  Installer_Monitor &operator=(const Installer_Monitor &) = delete;

  // "Name,file.dll" (double quotes dropped): the DLL comes from the source folder and
  // goes to the system folder.
  void Parse(const OString &sourceFolder, const OString &text);

  const OString &GetName() const { return name_; }
  const OString &GetFile() const { return file_; }
  Installer *GetOwner() const { return owner_; }
  const Installer_FileList &GetFiles() const { return files_; }
  // Copies the DLL to the system folder and writes the spooler's monitor key, once
  // per run.
  bool Register();

 private:
  OString name_;
  OString file_;
  Installer *owner_ = nullptr;
  Installer_FileList files_;
};

class Installer_MonitorList {
 public:
  // False, adding nothing, when a monitor of that name (ignoring case) is listed; the
  // caller keeps a monitor that was not added.
  bool AddUnique(std::unique_ptr<Installer_Monitor> &monitor);
  void Add(std::unique_ptr<Installer_Monitor> monitor) { monitors_.push_back(std::move(monitor)); }
  // The first monitor of exactly that name.
  Installer_Monitor *FindByName(const OString &name) const;
  int GetSize() const { return static_cast<int>(monitors_.size()); }
  Installer_Monitor *GetAt(int index) const { return monitors_[static_cast<std::size_t>(index)].get(); }
  void DeleteAll() { monitors_.clear(); }

 private:
  std::vector<std::unique_ptr<Installer_Monitor>> monitors_;
};
