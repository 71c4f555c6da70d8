/*
 * Keeps the current system in one slot guarded by a mutex, and supplies the answers of systems
 * that lack a service. The accessors of ISystem hand out shared objects whose methods refuse, so a
 * system overrides just the parts it has. A refusal uses the failure value of the particular
 * function and, where Windows reports through the last error, sets that as well. The slot is
 * filled with the default system on first use and can be replaced for good by setSystem or for a
 * scope by ScopedSystem.
 */
#include "platform/win_system.h"

#include <mutex>

namespace win {
namespace {

// A local static is built on first use, so the mutex is ready even when the system is asked for
// during static initialisation.
std::mutex &systemMutex() {
  static std::mutex m;
  return m;
}

// Read and written only with systemMutex held.
std::shared_ptr<ISystem> &systemSlot() {
  static std::shared_ptr<ISystem> slot;
  return slot;
}

// What a call that a system does not have gives back.
template <typename T>
T Refuse(T value) {
  // Callers name T explicitly, because nullptr or FALSE would otherwise deduce the wrong type for
  // a handle or BOOL.
  kernel().SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return value;
}

// The modules of a system that has none.
class NoModules : public IModules {
 public:
  HMODULE LoadLibraryExW(LPCWSTR, HANDLE, DWORD) override { return Refuse<HMODULE>(nullptr); }
  BOOL FreeLibrary(HMODULE) override { return Refuse<BOOL>(FALSE); }
  HMODULE GetModuleHandleW(LPCWSTR) override { return Refuse<HMODULE>(nullptr); }
  // Zero is the number of characters loaded; the buffer is not written.
  int LoadStringW(HMODULE, UINT, LPWSTR, int) override { return Refuse<int>(0); }
};

// The service control manager of a system that has none.
class NoServices : public IServices {
 public:
  SC_HANDLE OpenSCManagerW(LPCWSTR, LPCWSTR, DWORD) override { return Refuse<SC_HANDLE>(nullptr); }
  SC_HANDLE OpenServiceW(SC_HANDLE, LPCWSTR, DWORD) override { return Refuse<SC_HANDLE>(nullptr); }
  BOOL CloseServiceHandle(SC_HANDLE) override { return Refuse<BOOL>(FALSE); }
  BOOL StartServiceW(SC_HANDLE, DWORD, LPCWSTR *) override { return Refuse<BOOL>(FALSE); }
  BOOL ControlService(SC_HANDLE, DWORD, SERVICE_STATUS *) override { return Refuse<BOOL>(FALSE); }
  BOOL QueryServiceStatus(SC_HANDLE, SERVICE_STATUS *) override { return Refuse<BOOL>(FALSE); }
};

}  // namespace

IModules &ISystem::modules() {
  static NoModules none;
  return none;
}

IServices &ISystem::services() {
  static NoServices none;
  return none;
}

// ISecurity is instantiated as it is: the bodies below are the refusals, and also what a derived
// class inherits for the methods it does not override.
ISecurity &ISystem::security() {
  static ISecurity none;
  return none;
}

BOOL ISecurity::OpenProcessToken(HANDLE, DWORD, HANDLE *) {
  return Refuse<BOOL>(FALSE);
}
BOOL ISecurity::LookupPrivilegeValueW(LPCWSTR, LPCWSTR, LUID *) {
  return Refuse<BOOL>(FALSE);
}
BOOL ISecurity::AdjustTokenPrivileges(HANDLE, BOOL, const TOKEN_PRIVILEGES *, DWORD, TOKEN_PRIVILEGES *,
                                      DWORD *) {
  return Refuse<BOOL>(FALSE);
}
// The named-object and access-list functions return their error code directly, so the last error
// is not set and the output pointers are not written.
DWORD ISecurity::GetNamedSecurityInfoW(LPCWSTR, DWORD, DWORD, void **, void **, void **, void **, void **) {
  return ERROR_CALL_NOT_IMPLEMENTED;
}
BOOL ISecurity::ConvertSidToStringSidW(void *, LPWSTR *) {
  return Refuse<BOOL>(FALSE);
}
// Windows returns null when the memory was freed and the pointer itself when it was not, so
// handing it back reports that nothing was freed. FreeSid below does the same.
void *ISecurity::LocalFree(void *memory) {
  return memory;
}
DWORD ISecurity::SetNamedSecurityInfoW(LPWSTR, DWORD, DWORD, PSID, PSID, PACL, PACL) {
  return ERROR_CALL_NOT_IMPLEMENTED;
}
BOOL ISecurity::AllocateAndInitializeSid(const SID_IDENTIFIER_AUTHORITY *, BYTE, DWORD, DWORD, DWORD, DWORD,
                                         DWORD, DWORD, DWORD, DWORD, PSID *) {
  return Refuse<BOOL>(FALSE);
}
// FALSE also means that the two differ; only the last error tells a refusal from that answer.
BOOL ISecurity::EqualSid(PSID, PSID) {
  return Refuse<BOOL>(FALSE);
}
void *ISecurity::FreeSid(PSID sid) {
  return sid;
}
DWORD ISecurity::SetEntriesInAclW(ULONG, const EXPLICIT_ACCESS_W *, PACL, PACL *) {
  return ERROR_CALL_NOT_IMPLEMENTED;
}
DWORD ISecurity::GetExplicitEntriesFromAclW(PACL, ULONG *, EXPLICIT_ACCESS_W **) {
  return ERROR_CALL_NOT_IMPLEMENTED;
}
BOOL ISecurity::GetSecurityDescriptorDacl(void *, BOOL *, PACL *, BOOL *) {
  return Refuse<BOOL>(FALSE);
}
BOOL ISecurity::InitializeSecurityDescriptor(void *, DWORD) {
  return Refuse<BOOL>(FALSE);
}
BOOL ISecurity::SetSecurityDescriptorDacl(void *, BOOL, PACL, BOOL) {
  return Refuse<BOOL>(FALSE);
}
LONG IRegistry::RegGetKeySecurity(HKEY, DWORD, void *, DWORD *) {
  return ERROR_CALL_NOT_IMPLEMENTED;
}
LONG IRegistry::RegSetKeySecurity(HKEY, DWORD, void *) {
  return ERROR_CALL_NOT_IMPLEMENTED;
}
BOOL ISystemInfo::ExitWindowsEx(UINT, DWORD) {
  return Refuse<BOOL>(FALSE);
}
BOOL ISystemInfo::SendNotifyMessageW(void *, UINT, std::uintptr_t, std::intptr_t) {
  return Refuse<BOOL>(FALSE);
}

IShell &ISystem::shell() {
  static IShell none;
  return none;
}
// Zero falls in the range up to 32 that means failure.
std::intptr_t IShell::ShellExecuteW(void *, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, int) {
  return Refuse<std::intptr_t>(0);
}
BOOL IShell::ShellExecuteExW(SHELLEXECUTEINFOW *) {
  return Refuse<BOOL>(FALSE);
}
// There is no result to return, so the last error is the only trace and the int is a dummy.
void IShell::SHChangeNotify(LONG, UINT, const void *, const void *) {
  Refuse<int>(0);
}
HRESULT IShell::SHGetFolderLocation(void *, int, HANDLE, DWORD, ITEMIDLIST **list) {
  // Cleared so that a caller which frees the list whatever the result passes null instead of an
  // unset pointer.
  if (list) {
    *list = nullptr;
  }
  return Refuse<HRESULT>(E_NOTIMPL);
}
// This shell hands out no lists, so there is nothing to free; the last error is left alone, and
// cleanup after a failure does not hide its reason.
void IShell::ILFree(ITEMIDLIST *) {}
// Null is also the answer for a cancelled picker; the last error makes the difference.
ITEMIDLIST *IShell::SHBrowseForFolderW(BROWSEINFOW *) {
  return Refuse<ITEMIDLIST *>(nullptr);
}
BOOL IShell::SHGetPathFromIDListW(const ITEMIDLIST *, LPWSTR) {
  return Refuse<BOOL>(FALSE);
}
// The code is both returned and set as the last error.
int IShell::SHCreateDirectoryExW(void *, LPCWSTR, const SECURITY_ATTRIBUTES *) {
  return Refuse<int>(static_cast<int>(ERROR_CALL_NOT_IMPLEMENTED));
}

IProfile &ISystem::profile() {
  static IProfile none;
  return none;
}
// The caller's default text is not copied; the buffer stays untouched and the length is 0.
DWORD IProfile::GetPrivateProfileStringW(LPCWSTR, LPCWSTR, LPCWSTR, LPWSTR, DWORD, LPCWSTR) {
  return Refuse<DWORD>(0);
}
// The caller gets its own default, as if the key were absent; a negative one wraps, so -1 comes
// back as 0xFFFFFFFF.
UINT IProfile::GetPrivateProfileIntW(LPCWSTR, LPCWSTR, int defaultValue, LPCWSTR) {
  return Refuse<UINT>(static_cast<UINT>(defaultValue));
}
BOOL IProfile::WritePrivateProfileStringW(LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR) {
  return Refuse<BOOL>(FALSE);
}

UINT IFiles::GetTempFileNameW(LPCWSTR, LPCWSTR, UINT, LPWSTR) {
  return Refuse<UINT>(0);
}
// Failure is null here, not INVALID_HANDLE_VALUE as with CreateFile.
HANDLE IKernel::CreateFileMappingW(HANDLE, const SECURITY_ATTRIBUTES *, DWORD, DWORD, DWORD, LPCWSTR) {
  return Refuse<HANDLE>(nullptr);
}
HANDLE IKernel::OpenFileMappingW(DWORD, BOOL, LPCWSTR) {
  return Refuse<HANDLE>(nullptr);
}
void *IKernel::MapViewOfFile(HANDLE, DWORD, DWORD, DWORD, std::size_t) {
  return Refuse<void *>(nullptr);
}
BOOL IKernel::UnmapViewOfFile(const void *) {
  return Refuse<BOOL>(FALSE);
}
BOOL IKernel::CreatePipe(HANDLE *, HANDLE *, const SECURITY_ATTRIBUTES *, DWORD) {
  return Refuse<BOOL>(FALSE);
}
BOOL IKernel::SetHandleInformation(HANDLE, DWORD, DWORD) {
  return Refuse<BOOL>(FALSE);
}
BOOL IKernel::PeekNamedPipe(HANDLE, void *, DWORD, DWORD *, DWORD *, DWORD *) {
  return Refuse<BOOL>(FALSE);
}
DWORD IKernel::GetEnvironmentVariableW(LPCWSTR, LPWSTR, DWORD) {
  return Refuse<DWORD>(0);
}
// A literal instead of null, so the text can be read without a null check and outlives the call.
LPCWSTR IKernel::GetCommandLineW() {
  return Refuse<LPCWSTR>(u"");
}
BOOL IKernel::SetEnvironmentVariableW(LPCWSTR, LPCWSTR) {
  return Refuse<BOOL>(FALSE);
}

// Returns a shared reference, which keeps the system alive for the caller even if the slot is
// replaced meanwhile.
std::shared_ptr<ISystem> currentSystem() {
  std::lock_guard<std::mutex> lock(systemMutex());
  auto &slot = systemSlot();
  if (!slot) {
    // Runs with the mutex held, so makeDefaultSystem must not ask for the current system: the
    // mutex is not recursive and the call would deadlock.
    slot = makeDefaultSystem();
  }
  return slot;
}

ISystem &system() {
  // The slot keeps the object alive; a caller that replaces the system while another
  // thread uses the old one must keep its own reference (currentSystem()).
  {
    // The inner block releases the lock before currentSystem() takes the same mutex below.
    std::lock_guard<std::mutex> lock(systemMutex());
    if (systemSlot()) {
      return *systemSlot();
    }
  }
  // The temporary reference ends with this statement; the one in the slot keeps the object valid.
  return *currentSystem();
}

// A null system empties the slot, and the next use builds a default one again. The old system may
// be destroyed here under the lock, so its destructor must not call system().
void setSystem(std::shared_ptr<ISystem> system) {
  std::lock_guard<std::mutex> lock(systemMutex());
  systemSlot() = std::move(system);
}

ScopedSystem::ScopedSystem(std::shared_ptr<ISystem> system) {
  std::lock_guard<std::mutex> lock(systemMutex());
  // May be null when no system was in use yet; the destructor then empties the slot again.
  previous_ = std::move(systemSlot());
  systemSlot() = std::move(system);
}

// Scopes have to end in the reverse order of their creation, since each puts back what it found. A
// setSystem made inside the scope is undone here too.
ScopedSystem::~ScopedSystem() {
  std::lock_guard<std::mutex> lock(systemMutex());
  systemSlot() = std::move(previous_);
}

}  // namespace win
