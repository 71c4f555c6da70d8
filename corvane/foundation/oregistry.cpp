#include "foundation/oregistry.h"

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "foundation/olock.h"
#include "foundation/oregistry_path.h"
#include "platform/win_system.h"

using oregistry_path::Make;
using oregistry_path::ReplaceAll;
using oregistry_path::Text;

namespace oregistry_path {

std::u16string ReplaceAll(std::u16string text, std::u16string_view from, std::u16string_view to) {
  if (from.empty()) {
    return text;
  }
  std::u16string out;
  std::size_t at = 0;
  for (;;) {
    std::size_t hit = text.find(from, at);
    if (hit == std::u16string::npos) {
      out.append(text, at, std::u16string::npos);
      return out;
    }
    out.append(text, at, hit - at);
    out.append(to);
    at = hit + from.size();
  }
}

}  // namespace oregistry_path

namespace {

// The aliases, in the order they are added; built by the first ORegistry.
const std::pair<const char16_t *, const char16_t *> kAliases[] = {
    {u"CLASSES_ROOT", u"0:"},
    {u"CURRENT_USER", u"1:"},
    {u"USER", u"1:SOFTWARE/Tavrine Scientific/Drivers"},
    {u"USERSETTINGS", u"1:SOFTWARE/Tavrine Scientific/Drivers/Printers/[PRINTER]/Settings"},
    {u"USERSTOCK", u"1:SOFTWARE/Tavrine Scientific/Drivers/Paper Sizes/[PRINTER]"},
    {u"USERPAPERSIZES",
     u"1:SOFTWARE/Tavrine Scientific/Drivers/Printers/[PRINTER]/PrinterDriverData/Paper Sizes"},
    {u"LOCAL_MACHINE", u"2:"},
    {u"CONTROL", u"2:SYSTEM/CurrentControlSet/Control"},
    {u"PRINT", u"2:SYSTEM/CurrentControlSet/Control/Print"},
    {u"MONITOR", u"2:SYSTEM/CurrentControlSet/Control/Print/Monitors/Tavrine Network Monitor"},
    {u"PNPDATA", u"2:SYSTEM/CurrentControlSet/Control/Print/Printers/[PRINTER]/PnPData"},
    {u"DATA", u"2:SYSTEM/CurrentControlSet/Control/Print/Printers/[PRINTER]/PrinterDriverData"},
    {u"CACHE", u"2:SYSTEM/CurrentControlSet/Control/Print/Printers/[PRINTER]/PrinterDriverData/Cache"},
    {u"DEBUG", u"2:SYSTEM/CurrentControlSet/Control/Print/Printers/[PRINTER]/PrinterDriverData/Development"},
    {u"FONTS",
     u"2:SYSTEM/CurrentControlSet/Control/Print/Printers/[PRINTER]/PrinterDriverData/Downloaded Fonts"},
    {u"MODEL", u"2:SYSTEM/CurrentControlSet/Control/Print/Printers/[PRINTER]/PrinterDriverData/Model"},
    {u"PAPERSIZES",
     u"2:SYSTEM/CurrentControlSet/Control/Print/Printers/[PRINTER]/PrinterDriverData/Paper Sizes"},
    {u"PRESETS", u"2:SYSTEM/CurrentControlSet/Control/Print/Printers/[PRINTER]/PrinterDriverData/Presets"},
    {u"SECURITY", u"2:SYSTEM/CurrentControlSet/Control/Print/Printers/[PRINTER]/PrinterDriverData/Security"},
    {u"SETTINGS", u"2:SYSTEM/CurrentControlSet/Control/Print/Printers/[PRINTER]/PrinterDriverData/Settings"},
    {u"ENUM", u"2:SYSTEM/CurrentControlSet/Enum"},
    {u"LOCAL", u"2:SOFTWARE/Tavrine Scientific/Drivers"},
    {u"CRASHDUMP", u"2:SOFTWARE/Tavrine Scientific/Drivers/Debug/CrashDump"},
    {u"STOCK", u"2:SOFTWARE/Tavrine Scientific/Drivers/Paper Sizes"},
    {u"GLOBAL", u"2:SOFTWARE/Tavrine Scientific/Drivers/GlobalSettings"},
    {u"NETWORK", u"2:SOFTWARE/Tavrine Scientific/Drivers/Network/@[SERVER]"},
    {u"PARAMETERSET", u"2:SOFTWARE/Tavrine Scientific/Drivers/Parameter Sets"},
    {u"USERS", u"3:"},
};

struct AliasTable {
  std::map<std::u16string, std::u16string> entries;
  std::atomic<bool> built{false};
};

AliasTable &Aliases() {
  static AliasTable table;
  return table;
}

OCriticalSection &AliasLock() {
  static OCriticalSection lock;
  return lock;
}

constexpr win::REGSAM kReadWrite = 0x2001F;
constexpr win::REGSAM kRead = 0x20019;

// The four replacements that path resolution makes on a key path or a name.
std::u16string Normalize(std::u16string text) {
  text = ReplaceAll(text, u"%%", u"%25");
  text = ReplaceAll(text, u"//", u"%2F");
  text = ReplaceAll(text, u"::", u"%3A");
  return ReplaceAll(text, u"\\", u"/");
}

struct KeyCloser {
  win::HKEY key;
  ~KeyCloser() {
    if (key) {
      win::registry().RegCloseKey(key);
    }
  }
};

}  // namespace

ORegistry::ORegistry(std::uint32_t extraAccess) : extraAccess_(extraAccess) {
  AliasTable &table = Aliases();
  if (!table.built.load()) {
    OScopedLock lock(AliasLock());
    if (!table.built.load()) {
      for (const auto &[name, path] : kAliases) {
        table.entries.emplace(name, path);
      }
      table.built.store(true);
    }
  }
}

ORegistry::~ORegistry() = default;

void ORegistry::ExpandAlias(OString &path) {
  std::u16string text = Text(path);
  std::size_t colon = text.find(u':');
  if (colon == std::u16string::npos) {
    return;
  }
  OString name = Make(text.substr(0, colon));
  name.MakeUpper();
  const auto &entries = Aliases().entries;
  auto it = entries.find(Text(name));
  if (it == entries.end()) {
    return;
  }
  std::u16string rest = text.substr(colon + 1);
  std::u16string expanded = it->second;
  if (!rest.empty() && expanded.back() != u':' && expanded.back() != u'/') {
    expanded.push_back(u'/');
  }
  path = Make(expanded + rest);
}

bool ORegistry::ResolvePath(OString &keyPath, OString &name) {
  std::u16string key = Normalize(Text(keyPath));
  std::u16string value = Text(name);
  if (!value.empty()) {
    value = Normalize(value);
  }
  std::u16string combined;
  std::size_t colon = value.find(u':');
  if (colon != std::u16string::npos && colon != 0) {
    combined = value;
  } else {
    combined = key;
    while (!combined.empty() && combined.back() == u'/') {
      combined.pop_back();
    }
    if (!value.empty()) {
      if (!combined.empty() && combined.back() != u':') {
        combined.push_back(u'/');
      }
      combined += value;
    }
  }
  std::size_t last = combined.find_last_of(u":/");
  if (last == std::u16string::npos) {
    return false;
  }
  if (value.empty()) {
    keyPath = Make(combined);
  } else {
    keyPath = Make(combined.substr(0, combined[last] == u':' ? last + 1 : last));
    name = UnescapeRegistryName(Make(combined.substr(last + 1)));
  }
  ExpandAlias(keyPath);
  return true;
}

bool SplitRootPath(const OString &aliasPath, win::HKEY &root, OString &subKey) {
  root = nullptr;
  std::u16string text = Text(aliasPath);
  std::size_t colon = text.find(u':');
  if (colon == std::u16string::npos || colon < 1) {
    return false;
  }
  // Only the four root numbers name a root: an unknown alias is no root at all (it
  // must not land in HKEY_CLASSES_ROOT, as reading it as the number 0 would).
  static const win::HKEY kRoots[] = {win::HKEY_CLASSES_ROOT, win::HKEY_CURRENT_USER, win::HKEY_LOCAL_MACHINE,
                                     win::HKEY_USERS};
  if (colon == 1 && text[0] >= u'0' && text[0] <= u'3') {
    root = kRoots[text[0] - u'0'];
  }
  std::u16string sub = ReplaceAll(text.substr(colon + 1), u"/", u"\\");
  sub = Text(UnescapeRegistryName(Make(sub)));
  while (!sub.empty() && sub.back() == u'\\') {
    sub.pop_back();
  }
  subKey = Make(sub);
  return root != nullptr && !sub.empty();
}

win::HKEY ORegistry::OpenKey(const OString &keyPath, bool create) {
  win::HKEY root = nullptr;
  OString sub;
  if (!SplitRootPath(keyPath, root, sub)) {
    return nullptr;
  }
  win::IRegistry &reg = win::registry();
  win::HKEY key = nullptr;
  if (reg.RegOpenKeyExW(root, sub.GetWide(), 0, extraAccess_ | kReadWrite, &key) == win::ERROR_SUCCESS) {
    return key;
  }
  if (reg.RegOpenKeyExW(root, sub.GetWide(), 0, extraAccess_ | kRead, &key) == win::ERROR_SUCCESS) {
    return key;
  }
  if (create &&
      reg.RegCreateKeyExW(root, sub.GetWide(), 0, nullptr, win::REG_OPTION_NON_VOLATILE,
                          extraAccess_ | kReadWrite, nullptr, &key, nullptr) == win::ERROR_SUCCESS) {
    return key;
  }
  return nullptr;
}

OString EscapeRegistryName(const OString &text) {
  std::u16string s = ReplaceAll(Text(text), u"%", u"%25");
  s = ReplaceAll(s, u"/", u"%2F");
  return Make(ReplaceAll(s, u":", u"%3A"));
}

OString UnescapeRegistryName(const OString &text) {
  std::u16string s = Text(text);
  std::u16string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != u'%') {
      out.push_back(s[i]);
      continue;
    }
    if (i + 2 >= s.size()) {
      out.append(s, i, std::u16string::npos);  // fewer than two characters follow: stop
      break;
    }
    unsigned byte = ((oregistry_path::HexValue(s[i + 1]) << 4) + oregistry_path::HexValue(s[i + 2])) & 0xFF;
    if (byte < 0x80) {
      out.push_back(static_cast<char16_t>(byte));
    } else {
      char narrow = static_cast<char>(byte);
      char16_t wide = 0;
      if (win::text().MultiByteToWideChar(win::CP_ACP, 0, &narrow, 1, &wide, 1) == 1) {
        out.push_back(wide);
      }
    }
    i += 2;
  }
  return Make(out);
}

OString RegPathToAliasPath(const OString &regPath) {
  std::u16string s = Text(EscapeRegistryName(regPath));
  s = ReplaceAll(s, u"HKEY_CLASSES_ROOT\\", u"0:");
  s = ReplaceAll(s, u"HKEY_CURRENT_USER\\", u"1:");
  s = ReplaceAll(s, u"HKEY_LOCAL_MACHINE\\", u"2:");
  s = ReplaceAll(s, u"HKEY_USERS\\", u"3:");
  return Make(ReplaceAll(s, u"\\", u"/"));
}

OString AliasPathToRegPath(const OString &aliasPath) {
  std::u16string s = Text(aliasPath);
  s = ReplaceAll(s, u"0:", u"HKEY_CLASSES_ROOT/");
  s = ReplaceAll(s, u"1:", u"HKEY_CURRENT_USER/");
  s = ReplaceAll(s, u"2:", u"HKEY_LOCAL_MACHINE/");
  s = ReplaceAll(s, u"3:", u"HKEY_USERS/");
  s = ReplaceAll(s, u"/", u"\\");
  return UnescapeRegistryName(Make(s));
}

int ORegistry::GetValue(const OString &nameIn, void *buffer, int size) {
  OString key = baseKeyPath_, name = nameIn;
  if (!ResolvePath(key, name)) {
    return -2;
  }
  KeyCloser k{OpenKey(key, false)};
  if (!k.key) {
    return -3;
  }
  if (size < 0) {
    return -1;
  }
  std::vector<win::BYTE> temp(static_cast<std::size_t>(size) + 1);
  win::DWORD bytes = static_cast<win::DWORD>(size);
  win::LONG rc =
      win::registry().RegQueryValueExW(k.key, name.GetWide(), nullptr, nullptr, temp.data(), &bytes);
  if (rc == win::ERROR_MORE_DATA) {
    return -4;
  }
  if (rc != win::ERROR_SUCCESS) {
    return -1;
  }
  if (bytes) {
    std::memcpy(buffer, temp.data(), bytes);
  }
  return static_cast<int>(bytes);
}

bool ORegistry::GetValueInfo(const OString &nameIn, std::uint32_t *size, std::uint32_t *type) {
  OString key = baseKeyPath_, name = nameIn;
  if (!ResolvePath(key, name)) {
    return false;
  }
  KeyCloser k{OpenKey(key, false)};
  win::DWORD bytes = 0, kind = 0;
  if (!k.key || win::registry().RegQueryValueExW(k.key, name.GetWide(), nullptr, &kind, nullptr, &bytes) !=
                    win::ERROR_SUCCESS) {
    return false;
  }
  if (size) {
    *size = bytes;
  }
  if (type) {
    *type = kind;
  }
  return true;
}

std::uint32_t ORegistry::GetValueSize(const OString &name) {
  std::uint32_t size = 0;
  return GetValueInfo(name, &size, nullptr) ? size : 0xFFFFFFFFu;
}

OString ORegistry::GetString(const OString &name, const OString &defaultText) {
  std::vector<char16_t> small(8192 / 2, 0);
  int n = GetValue(name, small.data(), 8190);
  if (n > 0) {
    return OString(small.data());
  }
  if (n == -4) {
    std::vector<char16_t> large(131072 / 2, 0);
    if (GetValue(name, large.data(), 131070) > 0) {
      return OString(large.data());
    }
  }
  return defaultText;
}

int ORegistry::SetValue(const OString &nameIn, const void *data, int size, int type) {
  OString key = baseKeyPath_, name = nameIn;
  if (!ResolvePath(key, name) || size < 0) {
    return -1;
  }
  KeyCloser k{OpenKey(key, true)};
  if (!k.key || win::registry().RegSetValueExW(k.key, name.GetWide(), 0, static_cast<win::DWORD>(type),
                                               static_cast<const win::BYTE *>(data),
                                               static_cast<win::DWORD>(size)) != win::ERROR_SUCCESS) {
    return -1;
  }
  return size;
}

int ORegistry::SetBinary(const OString &name, const void *data, int size) {
  return SetValue(name, data, size, static_cast<int>(win::REG_BINARY));
}

int ORegistry::EnumNames(const OString &path, OStringArray &names, bool keys) {
  OString key = path, name;
  if (!ResolvePath(key, name)) {
    return -1;
  }
  KeyCloser k{OpenKey(key, false)};
  if (!k.key) {
    return -1;
  }
  names.RemoveAll();
  win::IRegistry &reg = win::registry();
  char16_t buffer[261];
  for (win::DWORD i = 0;; ++i) {
    win::DWORD chars = 261;
    win::LONG rc = keys ? reg.RegEnumKeyW(k.key, i, buffer, 261)
                        : reg.RegEnumValueW(k.key, i, buffer, &chars, nullptr, nullptr, nullptr, nullptr);
    if (rc != win::ERROR_SUCCESS) {
      break;
    }
    names.Add(OString(buffer));
  }
  names.Sort();
  return names.GetSize();
}

int ORegistry::EnumKeys(const OString &path, OStringArray &names) {
  return EnumNames(path, names, true);
}
int ORegistry::EnumValues(const OString &path, OStringArray &names) {
  return EnumNames(path, names, false);
}

int ORegistry::EnumMatching(const OString &path, OStringArray &names, bool keys) {
  OString parent = baseKeyPath_, last = path;
  if (!ResolvePath(parent, last)) {
    return -1;
  }
  if (FindWildcardChar(last.GetNarrow()) < 0) {
    return EnumNames(path, names, keys);
  }
  std::u16string literal = ReplaceAll(ReplaceAll(Text(parent), u"*", u"%2A"), u"?", u"%3F");
  OStringArray all;
  if (EnumNames(Make(literal), all, keys) < 0) {
    return -1;
  }
  names.RemoveAll();
  for (int i = 0; i < all.GetSize(); ++i) {
    if (OString::WildcardMatch(last.GetWide(), all[i].GetWide())) {
      names.Add(all[i]);
    }
  }
  return names.GetSize();
}

int ORegistry::EnumKeysMatching(const OString &path, OStringArray &names) {
  return EnumMatching(path, names, true);
}
int ORegistry::EnumValuesMatching(const OString &path, OStringArray &names) {
  return EnumMatching(path, names, false);
}

bool ORegistry::IsKey(const OString &nameIn) {
  OString key = baseKeyPath_, name = nameIn;
  if (!ResolvePath(key, name)) {
    return false;
  }
  KeyCloser k{OpenKey(key + u"/" + EscapeRegistryName(name), false)};
  return k.key &&
         win::registry().RegQueryInfoKeyW(k.key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr, nullptr, nullptr, nullptr, nullptr) == win::ERROR_SUCCESS;
}

bool ORegistry::Delete(const OString &nameIn) {
  OString key = baseKeyPath_, name = nameIn;
  if (!ResolvePath(key, name)) {
    return false;
  }
  OString full = key;
  if (name.GetLength() > 0) {
    full += u"/";
    full += EscapeRegistryName(name);
  }
  win::IRegistry &reg = win::registry();
  if (IsKey(full)) {
    OStringArray subKeys;
    EnumKeys(full, subKeys);
    for (int i = 0; i < subKeys.GetSize(); ++i) {
      Delete(full + u"/" + EscapeRegistryName(subKeys[i]));
    }
    KeyCloser k{OpenKey(key, false)};
    return k.key && reg.RegDeleteKeyW(k.key, name.GetWide()) == win::ERROR_SUCCESS;
  }
  KeyCloser k{OpenKey(key, false)};
  return k.key && reg.RegDeleteValueW(k.key, name.GetWide()) == win::ERROR_SUCCESS;
}

bool ORegistry::DeleteMatching(const OString &nameIn) {
  OString key = baseKeyPath_, last = nameIn;
  if (!ResolvePath(key, last)) {
    return false;
  }
  if (FindWildcardChar(last.GetNarrow()) < 0) {
    return Delete(nameIn);
  }
  OStringArray keys, values;
  if (EnumKeysMatching(nameIn, keys) < 0) {
    keys.RemoveAll();
  }
  if (EnumValuesMatching(nameIn, values) < 0) {
    values.RemoveAll();
  }
  for (const OStringArray *list : {&keys, &values}) {
    for (int i = 0; i < list->GetSize(); ++i) {
      Delete(key + u"/" + EscapeRegistryName((*list)[i]));
    }
  }
  return true;
}
