#pragma once
// InstallationElement: one thing the firm's drivers put on a system that the installer
// can remove (a printer, driver, port, monitor, status monitor, file, directory or
// component), with the keys of the other elements it uses.

#include "foundation/ostring.h"
#include "foundation/ostring_array.h"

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
