#pragma once
// InstallationManager: the elements an analysis of the system found, owned and stored
// under their keys, and the analysis that finds them.

#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>

#include "analysis/installation_element.h"
#include "platform/win_registry.h"
#include "platform/win_spooler.h"

class AutomationElement;
class DirectoryElement;
class DriverElement;
class FileElement;
class FileElementINF;
class MonitorElement;
class PortElement;
class PrinterElement;
class SettingsElement;
class StatusMonitorElement;

// Whether the path is one of the shared system files in the system directory (another
// maker's copy that the firm's removal must never take).
bool IsProtectedSystemFile(const OString &path);

class InstallationManager {
 public:
  InstallationManager();
  ~InstallationManager();
  InstallationManager(const InstallationManager &) = delete;
  InstallationManager &operator=(const InstallationManager &) = delete;

  // Destroys every element and empties the map.
  void Clear();
  int GetCount() const { return static_cast<int>(elements_.size()); }

  // The map's own lookup: the element stored under exactly this key, or null.
  InstallationElement *GetElement(const OString &key) const;
  // Appends the keys of the elements of exactly this kind, in no particular order.
  void GetElementKeys(const OString &kindWord, OStringArray &keys) const;
  // The first element of the kind whose name equals the name ignoring case; null when none.
  InstallationElement *FindElement(const OString &name, const OString &kindWord) const;
  // Appends the keys of the printers whose driver element has the family code (case
  // ignored); a printer whose driver key names no element is skipped.
  void GetPrintersUsing(const OString &familyCode, OStringArray &keys) const;
  // Whether an element whose key is not among the excluded keys lists the item.
  bool IsReferencedByOthers(const OString &item, const OStringArray &excludedKeys) const;
  // Whether a printer uses this driver on this port (both ignoring case).
  bool FindPrinter(const OString &driverName, const OString &portName) const;

  // The folder of the firm's driver packages (the native Program Files folder followed
  // by "\Tavrine\Printer Drivers\Packages" unless the analysis found another).
  const OString &GetPackageFolder() const { return packageFolder_; }
  void SetPackageFolder(const OString &folder) { packageFolder_ = folder; }

  // Find or make: the element of the kind with the name when there is one (returned
  // unchanged), else a new one stored under its key. Null when the name is taken by an
  // element of another class (a plain file where an INF package is asked for).
  PrinterElement *AddPrinterElement(const OString &name, const win::PRINTER_INFO_2W *record = nullptr);
  DriverElement *AddDriverElement(const OString &name);
  // None for a shared system file in the system directory.
  FileElement *AddFileElement(const OString &path);
  // Only a printer INF that names the firm's language monitor.
  FileElementINF *AddInfPackage(const OString &path);
  DirectoryElement *AddDirectoryElement(const OString &path);

  PortElement *AddPortElement(const OString &portName, const OString &monitorName);
  MonitorElement *AddMonitorElement(const OString &monitorName);
  // Made only while a Run key entry starts the printer's status monitor.
  StatusMonitorElement *AddStatusMonitorElement(const OString &name);
  AutomationElement *AddAutomationElement(const OString &componentName);
  SettingsElement *AddDevmodeSettings(const OString &printerName);

  // Rebuilds the map from what is installed: printers first (with their drivers, ports,
  // status monitors and saved settings), then what no printer brought in. An exception
  // ends the run, logged under the analysis's own context; the map keeps what was built.
  void Analyze();
  void ScanPrinters();
  void ScanDrivers();
  void ScanPorts();
  void ScanStatusMonitors();
  void ScanMonitors();
  void ScanComponents();
  void ScanUserDevmodes();
  // Before Vista: the printer INF files of the Windows INF folder.
  void ScanInfFiles();
  // The files of a printer's package folder (those of other print languages are not the
  // driver's), and of the common folder beside it, whose parent becomes the package folder.
  void ScanPackageFolder(const OString &folder, const OString &printLanguage, DriverElement &driver);
  void ScanCommonFolder(const OString &packagePath, DriverElement &driver);
  void ScanDevmodeKey(const OString &path);

  // The names the status monitor entries of the Run keys (and their subkeys, as
  // \\server\printer) start monitors for.
  void CollectStatusMonitorNames(OStringArray &names) const;
  void CollectRunEntries(win::HKEY root, const OString &path, OStringArray &names) const;
  bool HasStatusMonitorEntry(const OString &name) const;
  bool HasStatusMonitorRunEntry(win::HKEY root, const OString &path, const OString &text) const;

  // The files of the firm's drivers in the system directory and the spooler's driver
  // folders (by name), each folder made of them alone, the barcode font and the package
  // folder's files.
  void ScanFiles();
  void GetDriverFolders(OStringArray &folders) const;
  // Subfolders whose names are longer than one character.
  void AddSubfolders(const OString &folder, OStringArray &folders) const;
  // Both lists sorted ignoring case; the entries that match become file elements, and the
  // folder a directory element when it is made of them alone (or empty).
  void MatchFolderFiles(const OString &folder, const OStringArray &entries, const OStringArray &names);
  bool IsSpoolDriverFolder(const OString &folder) const;
  void AddFolderTree(const OString &folder);
  void AddBarcodeFont();

  // A driver record's file path in the system directory (a bare name is put there).
  OString ResolveSystemPath(const OString &path) const;

 private:
  void AddDriverFiles(const OString &driverName, DriverElement &driver, bool native);
  void AddCompanionFiles(const OString &path, InstallationElement &element,
                         std::initializer_list<const char *> names);
  void AddDriverInfFile(DriverElement &driver);
  // The firm's drivers that printers use list the key.
  void LinkFirmDrivers(const OString &key);

  // The element of the kind with the name (null when it is of another class), or the one
  // make() gives, stored under its key.
  template <class Element, class Make>
  Element *FindOrAdd(const OString &name, const char *kindWord, Make make) {
    if (InstallationElement *found = FindElement(name, OString(kindWord))) {
      return dynamic_cast<Element *>(found);
    }
    return Store(make());
  }
  // Stores the element under its key, in place of one stored there before.
  template <class Element>
  Element *Store(std::unique_ptr<Element> made) {
    Element *element = made.get();
    elements_[std::u16string(element->GetKey().GetWide())] = std::move(made);
    return element;
  }

  std::unordered_map<std::u16string, std::unique_ptr<InstallationElement>> elements_;
  OString packageFolder_;
};
