// Access tokens of the simulated system: the process's own token, whose privileges an
// administrator may enable (the machine description says whether the user is one).
#include <cstdlib>

#include "platform/linux/sim_internal.h"
#include "platform/win_strings.h"

namespace win::sim {
namespace {

// The privileges a program may ask for by name, with Windows' numbers.
const struct {
  const char16_t *name;
  DWORD number;
} kPrivileges[] = {{u"SeSecurityPrivilege", 8},   {u"SeTakeOwnershipPrivilege", 9},
                   {u"SeBackupPrivilege", 17},    {u"SeRestorePrivilege", 18},
                   {u"SeShutdownPrivilege", 19},  {u"SeDebugPrivilege", 20},
                   {u"SeLoadDriverPrivilege", 10}};
constexpr DWORD kShutdownNumber = 19;

class TokenObject : public KernelObject {
 public:
  DWORD access = 0;
};

class SimSecurity : public ISecurity {
 public:
  explicit SimSecurity(SimContext &ctx) : ctx_(ctx) {}

  BOOL OpenProcessToken(HANDLE process, DWORD access, HANDLE *token) override {
    if (!token) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
    if (process != INVALID_HANDLE_VALUE) {  // only the current process's own token
      return Fail(ERROR_ACCESS_DENIED);
    }
    auto object = std::make_shared<TokenObject>();
    object->access = access;
    *token = ctx_.handles.Add(object);
    LastError() = ERROR_SUCCESS;
    return TRUE;
  }

  BOOL LookupPrivilegeValueW(LPCWSTR systemName, LPCWSTR name, LUID *luid) override {
    if (systemName && *systemName) {
      return Fail(ERROR_BAD_NETPATH);
    }
    if (!name || !luid) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
    for (const auto &known : kPrivileges) {
      if (FoldCase(known.name) == FoldCase(name)) {
        luid->LowPart = known.number;
        luid->HighPart = 0;
        return TRUE;
      }
    }
    return Fail(ERROR_NO_SUCH_PRIVILEGE);
  }

  BOOL AdjustTokenPrivileges(HANDLE token, BOOL disableAll, const TOKEN_PRIVILEGES *newState, DWORD,
                             TOKEN_PRIVILEGES *previousState, DWORD *returnLength) override {
    auto object = ctx_.handles.GetAs<TokenObject>(token);
    if (!object) {
      return Fail(ERROR_INVALID_HANDLE);
    }
    if (!(object->access & TOKEN_ADJUST_PRIVILEGES)) {
      return Fail(ERROR_ACCESS_DENIED);
    }
    std::lock_guard<std::mutex> lock(ctx_.stateMutex);
    if (previousState) {
      previousState->PrivilegeCount = 1;
      previousState->Privileges[0].Luid = LUID{kShutdownNumber, 0};
      previousState->Privileges[0].Attributes = ctx_.shutdownPrivilegeEnabled ? SE_PRIVILEGE_ENABLED : 0;
    }
    if (returnLength) {
      *returnLength = sizeof(TOKEN_PRIVILEGES);
    }
    if (disableAll) {
      ctx_.shutdownPrivilegeEnabled = false;
      LastError() = ERROR_SUCCESS;
      return TRUE;
    }
    if (!newState) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
    bool allAssigned = true;
    for (DWORD i = 0; i < newState->PrivilegeCount && i < 1; ++i) {
      const auto &wanted = newState->Privileges[i];
      bool enable = (wanted.Attributes & SE_PRIVILEGE_ENABLED) != 0;
      // A user who is no administrator holds none of these privileges here.
      if (!ctx_.machine.administrator) {
        allAssigned = allAssigned && !enable;
        continue;
      }
      if (wanted.Luid.LowPart == kShutdownNumber && wanted.Luid.HighPart == 0) {
        ctx_.shutdownPrivilegeEnabled = enable;
      }
    }
    // The call itself succeeds; what could not be given is said by the last error.
    LastError() = allAssigned ? ERROR_SUCCESS : ERROR_NOT_ALL_ASSIGNED;
    return TRUE;
  }

  // Only the owner of files and folders is kept. The descriptor is one block holding
  // the owner's SID as its text; a SID pointer points at that text.
  DWORD GetNamedSecurityInfoW(LPCWSTR objectName, DWORD objectType, DWORD securityInfo, void **owner, void **,
                              void **, void **, void **descriptor) override {
    if (!objectName || objectType != SE_FILE_OBJECT || !descriptor) {
      return ERROR_INVALID_PARAMETER;
    }
    WinPath parsed;
    DWORD error = 0;
    if (!ctx_.Parse(objectName, parsed, error)) {
      return error;
    }
    WinPath real = ctx_.Redirect(parsed);
    std::string host;
    bool exists = false, parentExists = false;
    if (!ctx_.Host(real, host, exists, parentExists) || !exists) {
      return parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    }
    std::u16string sid = ctx_.OwnerOf(real.Folded());
    auto *block = static_cast<char16_t *>(std::calloc(sid.size() + 1, sizeof(char16_t)));
    sid.copy(block, sid.size());
    *descriptor = block;
    if (owner) {
      *owner = (securityInfo & OWNER_SECURITY_INFORMATION) ? block : nullptr;
    }
    return ERROR_SUCCESS;
  }

  BOOL ConvertSidToStringSidW(void *sid, LPWSTR *text) override {
    if (!sid || !text) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
    std::u16string value(static_cast<const char16_t *>(sid));
    auto *copy = static_cast<char16_t *>(std::calloc(value.size() + 1, sizeof(char16_t)));
    value.copy(copy, value.size());
    *text = copy;
    return TRUE;
  }

  void *LocalFree(void *memory) override {
    std::free(memory);
    return nullptr;
  }

 private:
  SimContext &ctx_;
};

}  // namespace

std::unique_ptr<ISecurity> MakeSecurity(SimContext &ctx) {
  return std::make_unique<SimSecurity>(ctx);
}

}  // namespace win::sim
