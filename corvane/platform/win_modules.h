#pragma once
// Modules and their resources: the program's own file and the resource libraries (the
// installer's language libraries) whose string tables it reads.

#include <cstdint>

#include "platform/win_types.h"

namespace win {

struct ModuleObject;
using HMODULE = ModuleObject *;

struct ResourceObject;
using HRSRC = ResourceObject *;
using HGLOBAL = void *;

// Resource names and types are texts or numbers carried in the pointer.
inline LPCWSTR MAKEINTRESOURCEW(WORD id) {
  return reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(id));
}
inline bool IS_INTRESOURCE(LPCWSTR name) {
  return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0;
}
inline LPCWSTR const RT_BITMAP = MAKEINTRESOURCEW(2);
inline LPCWSTR const RT_ICON = MAKEINTRESOURCEW(3);
inline LPCWSTR const RT_DIALOG = MAKEINTRESOURCEW(5);
inline LPCWSTR const RT_GROUP_ICON = MAKEINTRESOURCEW(14);

constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x00000002;
constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;

class IModules {
 public:
  virtual ~IModules() = default;

  virtual HMODULE LoadLibraryExW(LPCWSTR path, HANDLE reserved, DWORD flags) = 0;
  virtual BOOL FreeLibrary(HMODULE module) = 0;
  // name null: the running program's module.
  virtual HMODULE GetModuleHandleW(LPCWSTR name) = 0;
  // Copies string-table entry id (cut to bufferChars - 1); the characters copied, 0 when
  // the entry is missing.
  virtual int LoadStringW(HMODULE module, UINT id, LPWSTR buffer, int bufferChars) = 0;

  // A resource of the module (first language), name and type texts or MAKEINTRESOURCEW
  // numbers; the data stays valid while the module is loaded. These fail with
  // ERROR_CALL_NOT_IMPLEMENTED unless a system has them.
  virtual HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
  virtual HGLOBAL LoadResource(HMODULE module, HRSRC resource);
  virtual void *LockResource(HGLOBAL data);
  virtual DWORD SizeofResource(HMODULE module, HRSRC resource);
};

}  // namespace win
