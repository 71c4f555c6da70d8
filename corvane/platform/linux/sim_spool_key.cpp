// The spooler's registry keys: typed reads and writes of one key opened with the
// spooler's own rights, key copies and whole-tree deletion.
#include <cstring>

#include "platform/linux/sim_spooler.h"

namespace win::sim {

SpoolKey::SpoolKey(IRegistry &registry, HKEY root, const std::u16string &path, bool create)
    : registry_(registry) {
  SpoolerAsSystem system;
  LONG result = create
                    ? registry_.RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0,
                                                KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr, &key_, nullptr)
                    : registry_.RegOpenKeyExW(root, path.c_str(), 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, &key_);
  if (result != ERROR_SUCCESS) {
    key_ = nullptr;
  }
}

SpoolKey::~SpoolKey() {
  if (key_) {
    registry_.RegCloseKey(key_);
  }
}

bool SpoolKey::Has(const std::u16string &name) {
  DWORD size = 0;
  return key_ &&
         registry_.RegQueryValueExW(key_, name.c_str(), nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
}

std::vector<BYTE> SpoolKey::Binary(const std::u16string &name, DWORD *type) {
  std::vector<BYTE> data;
  DWORD size = 0, kind = REG_NONE;
  if (key_ &&
      registry_.RegQueryValueExW(key_, name.c_str(), nullptr, &kind, nullptr, &size) == ERROR_SUCCESS) {
    data.resize(size);
    if (registry_.RegQueryValueExW(key_, name.c_str(), nullptr, &kind, data.data(), &size) != ERROR_SUCCESS) {
      data.clear();
    }
    data.resize(std::min<std::size_t>(size, data.size()));
  }
  if (type) {
    *type = kind;
  }
  return data;
}

std::u16string SpoolKey::String(const std::u16string &name) {
  std::vector<BYTE> data = Binary(name);
  std::u16string text(data.size() / 2, u'\0');
  if (!text.empty()) {  // an empty value's bytes are no buffer at all
    std::memcpy(text.data(), data.data(), text.size() * 2);
  }
  while (!text.empty() && text.back() == u'\0') {
    text.pop_back();
  }
  return text;
}

DWORD SpoolKey::Dword(const std::u16string &name, DWORD fallback) {
  std::vector<BYTE> data = Binary(name);
  if (data.size() < 4) {
    return fallback;
  }
  DWORD value = 0;
  std::memcpy(&value, data.data(), 4);
  return value;
}

ULONGLONG SpoolKey::Qword(const std::u16string &name) {
  std::vector<BYTE> data = Binary(name);
  ULONGLONG value = 0;
  if (!data.empty()) {
    std::memcpy(&value, data.data(), std::min<std::size_t>(8, data.size()));
  }
  return value;
}

std::vector<std::u16string> SpoolKey::Multi(const std::u16string &name) {
  std::u16string all = String(name);
  std::vector<std::u16string> texts;
  std::u16string current;
  for (char16_t c : all) {
    if (c == u'\0') {
      texts.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) {
    texts.push_back(current);
  }
  return texts;
}

void SpoolKey::SetBinary(const std::u16string &name, const std::vector<BYTE> &value, DWORD type) {
  SpoolerAsSystem system;
  if (key_) {
    registry_.RegSetValueExW(key_, name.c_str(), 0, type, value.data(), static_cast<DWORD>(value.size()));
  }
}

void SpoolKey::SetString(const std::u16string &name, const std::u16string &value) {
  std::vector<BYTE> bytes((value.size() + 1) * 2, 0);
  std::memcpy(bytes.data(), value.data(), value.size() * 2);
  SetBinary(name, bytes, REG_SZ);
}

void SpoolKey::SetDword(const std::u16string &name, DWORD value) {
  std::vector<BYTE> bytes(4);
  std::memcpy(bytes.data(), &value, 4);
  SetBinary(name, bytes, REG_DWORD);
}

void SpoolKey::SetQword(const std::u16string &name, ULONGLONG value) {
  std::vector<BYTE> bytes(8);
  std::memcpy(bytes.data(), &value, 8);
  SetBinary(name, bytes, REG_QWORD);
}

void SpoolKey::SetMulti(const std::u16string &name, const std::vector<std::u16string> &values) {
  std::u16string joined;
  for (const auto &v : values) {
    joined += v;
    joined.push_back(u'\0');
  }
  joined.push_back(u'\0');
  std::vector<BYTE> bytes(joined.size() * 2);
  std::memcpy(bytes.data(), joined.data(), bytes.size());
  SetBinary(name, bytes, REG_MULTI_SZ);
}

std::vector<std::u16string> SpoolKey::SubKeys() {
  std::vector<std::u16string> names;
  for (DWORD i = 0; key_; ++i) {
    WCHAR name[REG_MAX_KEY_NAME + 1];
    DWORD chars = REG_MAX_KEY_NAME + 1;
    if (registry_.RegEnumKeyExW(key_, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
      break;
    }
    names.emplace_back(name, chars);
  }
  return names;
}

void CopySpoolValues(IRegistry &registry, const std::u16string &from, const std::u16string &to) {
  SpoolKey source(registry, HKEY_LOCAL_MACHINE, from, false);
  SpoolKey target(registry, HKEY_LOCAL_MACHINE, to, true);
  for (DWORD i = 0; source.ok() && target.ok(); ++i) {
    WCHAR name[REG_MAX_KEY_NAME + 1];
    DWORD chars = REG_MAX_KEY_NAME + 1, type = 0, size = 0;
    if (registry.RegEnumValueW(source.get(), i, name, &chars, nullptr, &type, nullptr, &size) !=
        ERROR_SUCCESS) {
      break;
    }
    std::u16string valueName(name, chars);
    std::vector<BYTE> data = source.Binary(valueName, &type);
    target.SetBinary(valueName, data, type);
  }
}

bool DeleteSpoolKey(IRegistry &registry, HKEY root, const std::u16string &path) {
  SpoolerAsSystem system;
  {
    SpoolKey key(registry, root, path, false);
    if (!key.ok()) {
      return true;
    }
    for (const auto &sub : key.SubKeys()) {
      DeleteSpoolKey(registry, root, path + u"\\" + sub);
    }
  }
  return registry.RegDeleteKeyExW(root, path.c_str(), KEY_WOW64_64KEY, 0) == ERROR_SUCCESS;
}

}  // namespace win::sim
