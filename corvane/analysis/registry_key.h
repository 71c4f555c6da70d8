#pragma once
// RegistryKey: the owner of one open registry key, opened in a chosen view so that the
// 32-bit program also reaches the 64-bit registry; and free operations on key paths.
// Views: 0 the process's default, 1 the 32-bit view, 2 the 64-bit view.

#include <cstdint>

#include "foundation/ostring.h"
#include "foundation/ostring_array.h"
#include "platform/win_security.h"
#include "platform/win_types.h"

class RegistryKey {
 public:
  explicit RegistryKey(int view = 0);
  RegistryKey(win::HKEY root, const OString &path, int view = 0);
  ~RegistryKey();
  RegistryKey(const RegistryKey &) = delete;
  RegistryKey &operator=(const RegistryKey &) = delete;

  // The access flag of a view number (0, KEY_WOW64_32KEY or KEY_WOW64_64KEY).
  static std::uint32_t ViewFlag(int view);

  void SetView(int view);
  // Full access first, then read access.
  bool Open(win::HKEY root, const OString &path);
  bool Create(win::HKEY root, const OString &path);
  long Close();
  bool IsOpen() const { return handle_ != nullptr; }
  win::HKEY Handle() const { return handle_; }

  // The value when it is exactly 4 bytes long (whatever its type), else the default.
  std::uint32_t QueryDword(const OString &name, std::uint32_t defaultValue) const;
  // The text up to its first null when the value fits 4096 bytes, else the default.
  OString QueryString(const OString &name, const OString &defaultValue) const;
  bool SetBinary(const OString &name, const void *bytes, std::uint32_t size);
  bool SetDword(const OString &name, std::uint32_t value);
  bool SetString(const OString &name, const OString &text);
  bool DeleteValue(const OString &name);
  void EnumSubKeys(OStringArray &names) const;
  void EnumValueNames(OStringArray &names) const;

  // Opens the path into this object; true when it is missing (nothing to delete), false
  // when it has subkeys, else whether deleting it worked.
  bool DeleteIfNoSubkeys(win::HKEY root, const OString &path, int view);

 private:
  win::HKEY handle_ = nullptr;
  std::uint32_t viewFlag_ = 0;
};

bool RegistryKeyExists(win::HKEY root, const OString &path, int view);
// Whether the key holds a value of that name, letter case ignored.
bool RegistryHasValue(win::HKEY root, const OString &path, const OString &valueName, int view);
// Deletes the key with all its subkeys, depth first; the result is that of the last
// deletion (the key itself).
bool DeleteRegistryKeyTree(win::HKEY root, const OString &path, int view);
// Merges the entries into the access list of the key (unless it already holds an
// explicit entry of the first entry's access for the SID) and, with recurse, of every
// key below it. A key whose list cannot be read is left alone, and so are its subkeys.
void GrantRegistryTreeAccess(win::HKEY root, const OString &path, int view, win::PSID sid,
                             const win::EXPLICIT_ACCESS_W *entries, win::ULONG count, bool recurse);
