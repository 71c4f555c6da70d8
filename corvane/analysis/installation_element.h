#pragma once
// InstallationElement: one thing the firm's drivers put on a system that the installer
// can remove (a printer, driver, port, monitor, status monitor, file, directory or
// component), with the keys of the other elements it uses. InstallationManager owns the
// elements an analysis found, stored under their keys.

#include <memory>
#include <string>
#include <unordered_map>

#include "foundation/ostring.h"
#include "foundation/ostring_array.h"

class DirectoryElement;
class DriverElement;
class FileElement;
class FileElementINF;
class PrinterElement;

class InstallationElement {
 public:
  explicit InstallationElement(const OString &kindWord);
  virtual ~InstallationElement();
  InstallationElement(const InstallationElement &) = delete;
  InstallationElement &operator=(const InstallationElement &) = delete;

  // The name, and the key "<kind>#<name>" (lower-cased whole for the kind "file").
  void SetName(const OString &name);
  const OString &GetKind() const { return kindWord_; }
  const OString &GetKey() const { return elementKey_; }
  const OString &GetName() const { return elementName_; }

  // Related items are keys of other elements, each held once; both compare exactly.
  void AddRelatedItem(const OString &item);
  bool ContainsItem(const OString &item) const;
  const OStringArray &GetRelatedItems() const { return relatedItems_; }

  // Each kind's own work; the base does nothing and reports false.
  virtual bool Install();
  // True when the element is gone from the system.
  virtual bool Remove();

 private:
  OString kindWord_;
  OString elementKey_;
  OString elementName_;
  OStringArray relatedItems_;
};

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
  PrinterElement *AddPrinterElement(const OString &name);
  DriverElement *AddDriverElement(const OString &name);
  FileElement *AddFileElement(const OString &path);
  FileElementINF *AddInfPackage(const OString &path);
  DirectoryElement *AddDirectoryElement(const OString &path);

 private:
  template <class Element, class Make>
  Element *FindOrAdd(const OString &name, const char *kindWord, Make make);

  std::unordered_map<std::u16string, std::unique_ptr<InstallationElement>> elements_;
  OString packageFolder_;
};
