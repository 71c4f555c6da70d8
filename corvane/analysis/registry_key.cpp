#include "analysis/registry_key.h"

#include <vector>

#include "platform/win_system.h"

namespace {

constexpr win::DWORD kRegistryBufferBytes = 4096;
constexpr win::DWORD kRegistryNameChars = 4096;

// Deletes one key without subkeys in the view.
bool RegistryKeyDeleteOne(win::HKEY root, const OString &path, int view) {
  win::IRegistry &reg = win::registry();
  if (view == 1 || view == 2) {
    return reg.RegDeleteKeyExW(root, path.GetWide(), RegistryKey::ViewFlag(view), 0) == win::ERROR_SUCCESS;
  }
  return reg.RegDeleteKeyW(root, path.GetWide()) == win::ERROR_SUCCESS;
}

void RegistryKeyEnum(win::HKEY key, bool values, OStringArray &names) {
  if (!key) {
    return;
  }
  win::IRegistry &reg = win::registry();
  std::vector<char16_t> name(kRegistryNameChars, 0);
  for (win::DWORD i = 0;; ++i) {
    win::DWORD chars = kRegistryNameChars;
    win::LONG rc = values
                       ? reg.RegEnumValueW(key, i, name.data(), &chars, nullptr, nullptr, nullptr, nullptr)
                       : reg.RegEnumKeyExW(key, i, name.data(), &chars, nullptr, nullptr, nullptr, nullptr);
    if (rc != win::ERROR_SUCCESS) {
      break;
    }
    OString text;
    text.SetWide(name.data(), chars);
    names.Add(text);
  }
}

}  // namespace

RegistryKey::RegistryKey(int view) : viewFlag_(ViewFlag(view)) {}

RegistryKey::RegistryKey(win::HKEY root, const OString &path, int view) : viewFlag_(ViewFlag(view)) {
  Open(root, path);
}

RegistryKey::~RegistryKey() {
  Close();
}

std::uint32_t RegistryKey::ViewFlag(int view) {
  switch (view) {
    case 1:
      return win::KEY_WOW64_32KEY;
    case 2:
      return win::KEY_WOW64_64KEY;
    default:
      return 0;
  }
}

void RegistryKey::SetView(int view) {
  viewFlag_ = ViewFlag(view);
}

bool RegistryKey::Open(win::HKEY root, const OString &path) {
  Close();
  win::IRegistry &reg = win::registry();
  if (reg.RegOpenKeyExW(root, path.GetWide(), 0, win::KEY_ALL_ACCESS | viewFlag_, &handle_) ==
      win::ERROR_SUCCESS) {
    return true;
  }
  handle_ = nullptr;
  if (reg.RegOpenKeyExW(root, path.GetWide(), 0, win::KEY_READ | viewFlag_, &handle_) == win::ERROR_SUCCESS) {
    return true;
  }
  handle_ = nullptr;
  return false;
}

bool RegistryKey::Create(win::HKEY root, const OString &path) {
  Close();
  if (win::registry().RegCreateKeyExW(root, path.GetWide(), 0, nullptr, win::REG_OPTION_NON_VOLATILE,
                                      win::KEY_ALL_ACCESS | viewFlag_, nullptr, &handle_,
                                      nullptr) == win::ERROR_SUCCESS) {
    return true;
  }
  handle_ = nullptr;
  return false;
}

long RegistryKey::Close() {
  if (!handle_) {
    return 0;
  }
  long rc = win::registry().RegCloseKey(handle_);
  handle_ = nullptr;
  return rc;
}

std::uint32_t RegistryKey::QueryDword(const OString &name, std::uint32_t defaultValue) const {
  if (!handle_) {
    return defaultValue;
  }
  // Room for more than 4 bytes, so that a longer value is seen as such and refused.
  win::BYTE data[8] = {};
  win::DWORD size = sizeof(data);
  if (win::registry().RegQueryValueExW(handle_, name.GetWide(), nullptr, nullptr, data, &size) !=
          win::ERROR_SUCCESS ||
      size != 4) {
    return defaultValue;
  }
  return std::uint32_t(data[0]) | (std::uint32_t(data[1]) << 8) | (std::uint32_t(data[2]) << 16) |
         (std::uint32_t(data[3]) << 24);
}

OString RegistryKey::QueryString(const OString &name, const OString &defaultValue) const {
  if (!handle_) {
    return defaultValue;
  }
  std::vector<char16_t> buffer(kRegistryBufferBytes / 2 + 1, 0);
  win::DWORD size = kRegistryBufferBytes;
  if (win::registry().RegQueryValueExW(handle_, name.GetWide(), nullptr, nullptr,
                                       reinterpret_cast<win::BYTE *>(buffer.data()),
                                       &size) != win::ERROR_SUCCESS) {
    return defaultValue;
  }
  buffer[size / 2] = 0;
  return OString(buffer.data());
}

bool RegistryKey::SetBinary(const OString &name, const void *bytes, std::uint32_t size) {
  return handle_ &&
         win::registry().RegSetValueExW(handle_, name.GetWide(), 0, win::REG_BINARY,
                                        static_cast<const win::BYTE *>(bytes), size) == win::ERROR_SUCCESS;
}

bool RegistryKey::SetDword(const OString &name, std::uint32_t value) {
  win::BYTE data[4] = {static_cast<win::BYTE>(value), static_cast<win::BYTE>(value >> 8),
                       static_cast<win::BYTE>(value >> 16), static_cast<win::BYTE>(value >> 24)};
  return handle_ && win::registry().RegSetValueExW(handle_, name.GetWide(), 0, win::REG_DWORD, data, 4) ==
                        win::ERROR_SUCCESS;
}

bool RegistryKey::SetString(const OString &name, const OString &text) {
  const char16_t *wide = text.GetWide();
  win::DWORD bytes = static_cast<win::DWORD>((text.GetLength() + 1) * 2);
  return handle_ && win::registry().RegSetValueExW(handle_, name.GetWide(), 0, win::REG_SZ,
                                                   reinterpret_cast<const win::BYTE *>(wide),
                                                   bytes) == win::ERROR_SUCCESS;
}

bool RegistryKey::DeleteValue(const OString &name) {
  return handle_ && win::registry().RegDeleteValueW(handle_, name.GetWide()) == win::ERROR_SUCCESS;
}

void RegistryKey::EnumSubKeys(OStringArray &names) const {
  RegistryKeyEnum(handle_, false, names);
}

void RegistryKey::EnumValueNames(OStringArray &names) const {
  RegistryKeyEnum(handle_, true, names);
}

bool RegistryKey::DeleteIfNoSubkeys(win::HKEY root, const OString &path, int view) {
  SetView(view);
  if (!Open(root, path)) {
    return true;
  }
  OStringArray subkeys;
  EnumSubKeys(subkeys);
  if (subkeys.GetSize() > 0) {
    return false;
  }
  return RegistryKeyDeleteOne(root, path, view);
}

bool RegistryKeyExists(win::HKEY root, const OString &path, int view) {
  RegistryKey key(view);
  return key.Open(root, path);
}

bool RegistryHasValue(win::HKEY root, const OString &path, const OString &valueName, int view) {
  RegistryKey key(view);
  if (!key.Open(root, path)) {
    return false;
  }
  OStringArray names;
  key.EnumValueNames(names);
  for (int i = 0; i < names.GetSize(); ++i) {
    if (names[i].CompareNoCase(valueName) == 0) {
      return true;
    }
  }
  return false;
}

bool DeleteRegistryKeyTree(win::HKEY root, const OString &path, int view) {
  OStringArray subkeys;
  {
    RegistryKey key(view);
    if (key.Open(root, path)) {
      key.EnumSubKeys(subkeys);
    }
  }
  for (int i = 0; i < subkeys.GetSize(); ++i) {
    DeleteRegistryKeyTree(root, path + "\\" + subkeys[i], view);
  }
  return RegistryKeyDeleteOne(root, path, view);
}

namespace {

// The key's access list, read through a key opened for READ_CONTROL; empty when the key
// cannot be read or has no list.
std::vector<win::BYTE> RegistryKeyDescriptor(win::HKEY root, const OString &path, win::DWORD viewFlag) {
  win::IRegistry &reg = win::registry();
  win::HKEY key = nullptr;
  if (reg.RegOpenKeyExW(root, path.GetWide(), 0, win::READ_CONTROL | viewFlag, &key) != win::ERROR_SUCCESS) {
    return {};
  }
  std::vector<win::BYTE> descriptor;
  win::DWORD size = 0;
  if (reg.RegGetKeySecurity(key, win::DACL_SECURITY_INFORMATION, nullptr, &size) ==
          win::ERROR_INSUFFICIENT_BUFFER &&
      size > 0) {
    descriptor.resize(size);
    if (reg.RegGetKeySecurity(key, win::DACL_SECURITY_INFORMATION, descriptor.data(), &size) !=
        win::ERROR_SUCCESS) {
      descriptor.clear();
    }
  }
  reg.RegCloseKey(key);
  return descriptor;
}

// Whether the list already holds an explicit entry with the first requested entry's
// access for the SID.
bool RegistryAclGrants(win::PACL dacl, win::PSID sid, const win::EXPLICIT_ACCESS_W &wanted) {
  win::ISecurity &security = win::security();
  win::ULONG count = 0;
  win::EXPLICIT_ACCESS_W *list = nullptr;
  if (security.GetExplicitEntriesFromAclW(dacl, &count, &list) != win::ERROR_SUCCESS) {
    return false;
  }
  bool found = false;
  for (win::ULONG i = 0; i < count && !found; ++i) {
    found = list[i].grfAccessPermissions == wanted.grfAccessPermissions &&
            list[i].Trustee.TrusteeForm == win::TRUSTEE_IS_SID &&
            security.EqualSid(list[i].Trustee.ptstrName, sid);
  }
  if (list) {
    security.LocalFree(list);
  }
  return found;
}

}  // namespace

void GrantRegistryTreeAccess(win::HKEY root, const OString &path, int view, win::PSID sid,
                             const win::EXPLICIT_ACCESS_W *entries, win::ULONG count, bool recurse) {
  win::ISecurity &security = win::security();
  // Only the 64-bit view is asked for by flag; the others use the process's default.
  const win::DWORD viewFlag = view == 2 ? win::KEY_WOW64_64KEY : 0;
  std::vector<win::BYTE> descriptor = RegistryKeyDescriptor(root, path, viewFlag);
  win::BOOL present = win::FALSE;
  win::BOOL defaulted = win::FALSE;
  win::PACL dacl = nullptr;
  if (descriptor.empty() ||
      !security.GetSecurityDescriptorDacl(descriptor.data(), &present, &dacl, &defaulted) || !present ||
      !dacl) {
    return;
  }
  const bool granted = count > 0 && dacl->AceCount > 0 && RegistryAclGrants(dacl, sid, entries[0]);
  if (!granted) {
    win::PACL merged = nullptr;
    if (security.SetEntriesInAclW(count, entries, dacl, &merged) != win::ERROR_SUCCESS) {
      return;
    }
    win::SECURITY_DESCRIPTOR absolute;
    if (security.InitializeSecurityDescriptor(&absolute, win::SECURITY_DESCRIPTOR_REVISION) &&
        security.SetSecurityDescriptorDacl(&absolute, win::TRUE, merged, win::FALSE)) {
      win::IRegistry &reg = win::registry();
      win::HKEY key = nullptr;
      // A key that cannot be opened to change its list keeps the old one.
      if (reg.RegOpenKeyExW(root, path.GetWide(), 0, win::WRITE_DAC | viewFlag, &key) == win::ERROR_SUCCESS) {
        reg.RegSetKeySecurity(key, win::DACL_SECURITY_INFORMATION, &absolute);
        reg.RegCloseKey(key);
      }
    }
    security.LocalFree(merged);
  }
  if (!recurse) {
    return;
  }
  OStringArray subkeys;
  {
    RegistryKey key(view);
    if (key.Open(root, path)) {
      key.EnumSubKeys(subkeys);
    }
  }
  for (int i = 0; i < subkeys.GetSize(); ++i) {
    GrantRegistryTreeAccess(root, path + "\\" + subkeys[i], view, sid, entries, count, true);
  }
}
