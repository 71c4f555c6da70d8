#pragma once
// Modules and their resources: the program's own file and the resource libraries (the
// installer's language libraries) whose string tables it reads.

#include "platform/win_types.h"

namespace win {

struct ModuleObject;
using HMODULE = ModuleObject *;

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
};

}  // namespace win
