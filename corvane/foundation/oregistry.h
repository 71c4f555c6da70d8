#pragma once
// ORegistry: registry access by alias paths ("PRINT:Printers\", "CRASHDUMP:Type"): a
// root number or alias name, ':', then names separated by '/' (or '\'), the last one
// naming a value where a value is meant. Keys are opened and closed per operation.

#include <cstdint>

#include "foundation/ostring.h"
#include "foundation/ostring_array.h"
#include "platform/win_types.h"

class ORegistry {
 public:
  // extraAccess is OR'ed into the rights of every open (KEY_WOW64_64KEY selects the
  // 64-bit view of a 32-bit program).
  explicit ORegistry(std::uint32_t extraAccess = 0);
  virtual ~ORegistry();
  ORegistry(const ORegistry &) = delete;
  ORegistry &operator=(const ORegistry &) = delete;

  // Replaces a leading alias name by its alias path.
  virtual void ExpandAlias(OString &path);
  // Opens (or with create, creates) the key of an expanded alias path; null on failure.
  // The caller closes the key.
  virtual win::HKEY OpenKey(const OString &keyPath, bool create);
  // Joins the name to the key path and splits the value name off; false when the path
  // names no root.
  bool ResolvePath(OString &keyPath, OString &name);

  // Values: results as the Windows registry gives them, in bytes; see each.
  // Bytes read; -2 not resolved, -3 key not opened, -4 value larger than size, -1 other.
  int GetValue(const OString &name, void *buffer, int size);
  bool GetValueInfo(const OString &name, std::uint32_t *size, std::uint32_t *type);
  std::uint32_t GetValueSize(const OString &name);  // 0xFFFFFFFF when missing
  OString GetString(const OString &name, const OString &defaultText);
  // The size written, -1 on failure; missing keys are created.
  int SetValue(const OString &name, const void *data, int size, int type);
  int SetBinary(const OString &name, const void *data, int size);

  // Listings, sorted; the number of names or -1 (output untouched).
  int EnumKeys(const OString &path, OStringArray &names);
  int EnumValues(const OString &path, OStringArray &names);
  int EnumKeysMatching(const OString &path, OStringArray &names);
  int EnumValuesMatching(const OString &path, OStringArray &names);
  bool IsKey(const OString &name);
  // Deletes a value, or a key with its whole tree.
  bool Delete(const OString &name);
  bool DeleteMatching(const OString &name);

  // Registry text (the saved printer settings' form of a key tree).
  bool ExportText(const OString &keyPath, OStringArray &lines, std::uint32_t flags);
  bool ImportText(const OStringArray &lines, std::uint32_t flags);

  const OString &GetBaseKeyPath() const { return baseKeyPath_; }

 private:
  int EnumNames(const OString &path, OStringArray &names, bool keys);
  int EnumMatching(const OString &path, OStringArray &names, bool keys);
  void ExportKey(const OString &resolved, OStringArray &lines, std::uint32_t flags);
  void ImportValue(const OString &text);

  OString baseKeyPath_;
  std::uint32_t extraAccess_;
};

// Root split of an expanded alias path: "2:SOFTWARE/A" gives HKEY_LOCAL_MACHINE and
// "SOFTWARE\A"; only the roots 0 to 3 are accepted.
bool SplitRootPath(const OString &aliasPath, win::HKEY &root, OString &subKey);
// '%' -> "%25", '/' -> "%2F", ':' -> "%3A", and back ("%xx" of any code).
OString EscapeRegistryName(const OString &text);
OString UnescapeRegistryName(const OString &text);
// 'HKEY_LOCAL_MACHINE\SOFTWARE\A/B' <-> '2:SOFTWARE/A%2FB'.
OString RegPathToAliasPath(const OString &regPath);
OString AliasPathToRegPath(const OString &aliasPath);
