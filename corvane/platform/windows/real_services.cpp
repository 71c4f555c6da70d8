// The service control manager and the access tokens of Windows (advapi32), and the
// profile files (kernel32).
#include "platform/windows/real_internal.h"

#include <aclapi.h>
#include <sddl.h>
#include <cstring>

namespace win::real {
namespace {

static_assert(sizeof(win::SERVICE_STATUS) == sizeof(::SERVICE_STATUS), "service status layout");

inline ::SC_HANDLE S(SC_HANDLE h) {
  return reinterpret_cast<::SC_HANDLE>(h);
}
inline SC_HANDLE S(::SC_HANDLE h) {
  return reinterpret_cast<SC_HANDLE>(h);
}

class RealServices : public IServices {
 public:
  SC_HANDLE OpenSCManagerW(LPCWSTR machine, LPCWSTR database, DWORD access) override {
    return S(::OpenSCManagerW(W(machine), W(database), access));
  }
  SC_HANDLE OpenServiceW(SC_HANDLE manager, LPCWSTR name, DWORD access) override {
    return S(::OpenServiceW(S(manager), W(name), access));
  }
  BOOL CloseServiceHandle(SC_HANDLE handle) override { return ::CloseServiceHandle(S(handle)); }
  BOOL StartServiceW(SC_HANDLE service, DWORD count, LPCWSTR *arguments) override {
    return ::StartServiceW(S(service), count, reinterpret_cast<const wchar_t **>(arguments));
  }
  BOOL ControlService(SC_HANDLE service, DWORD control, SERVICE_STATUS *status) override {
    return ::ControlService(S(service), control, reinterpret_cast<::SERVICE_STATUS *>(status));
  }
  BOOL QueryServiceStatus(SC_HANDLE service, SERVICE_STATUS *status) override {
    return ::QueryServiceStatus(S(service), reinterpret_cast<::SERVICE_STATUS *>(status));
  }
};

static_assert(sizeof(win::TOKEN_PRIVILEGES) == sizeof(::TOKEN_PRIVILEGES), "token privileges layout");

class RealSecurity : public ISecurity {
 public:
  BOOL OpenProcessToken(HANDLE process, DWORD access, HANDLE *token) override {
    ::HANDLE result = nullptr;
    ::BOOL ok = ::OpenProcessToken(H(process), access, &result);
    if (ok) {
      *token = H(result);
    }
    return ok;
  }
  BOOL LookupPrivilegeValueW(LPCWSTR systemName, LPCWSTR name, LUID *luid) override {
    return ::LookupPrivilegeValueW(W(systemName), W(name), reinterpret_cast<::LUID *>(luid));
  }
  BOOL AdjustTokenPrivileges(HANDLE token, BOOL disableAll, const TOKEN_PRIVILEGES *newState, DWORD length,
                             TOKEN_PRIVILEGES *previousState, DWORD *returnLength) override {
    return ::AdjustTokenPrivileges(
        H(token), disableAll,
        const_cast<::TOKEN_PRIVILEGES *>(reinterpret_cast<const ::TOKEN_PRIVILEGES *>(newState)), length,
        reinterpret_cast<::TOKEN_PRIVILEGES *>(previousState), reinterpret_cast<::DWORD *>(returnLength));
  }
  DWORD GetNamedSecurityInfoW(LPCWSTR objectName, DWORD objectType, DWORD securityInfo, void **owner,
                              void **group, void **dacl, void **sacl, void **descriptor) override {
    return ::GetNamedSecurityInfoW(W(objectName), static_cast<::SE_OBJECT_TYPE>(objectType), securityInfo,
                                   reinterpret_cast<::PSID *>(owner), reinterpret_cast<::PSID *>(group),
                                   reinterpret_cast<::PACL *>(dacl), reinterpret_cast<::PACL *>(sacl),
                                   reinterpret_cast<::PSECURITY_DESCRIPTOR *>(descriptor));
  }
  BOOL ConvertSidToStringSidW(void *sid, LPWSTR *text) override {
    ::LPWSTR result = nullptr;
    ::BOOL ok = ::ConvertSidToStringSidW(static_cast<::PSID>(sid), &result);
    *text = reinterpret_cast<LPWSTR>(result);
    return ok;
  }
  void *LocalFree(void *memory) override { return ::LocalFree(memory); }
  DWORD SetNamedSecurityInfoW(LPWSTR objectName, DWORD objectType, DWORD securityInfo, PSID owner, PSID group,
                              PACL dacl, PACL sacl) override {
    return ::SetNamedSecurityInfoW(W(objectName), static_cast<::SE_OBJECT_TYPE>(objectType), securityInfo,
                                   owner, group, reinterpret_cast<::PACL>(dacl),
                                   reinterpret_cast<::PACL>(sacl));
  }
  BOOL AllocateAndInitializeSid(const SID_IDENTIFIER_AUTHORITY *authority, BYTE count, DWORD sub0, DWORD sub1,
                                DWORD sub2, DWORD sub3, DWORD sub4, DWORD sub5, DWORD sub6, DWORD sub7,
                                PSID *sid) override {
    ::SID_IDENTIFIER_AUTHORITY copy;
    std::memcpy(copy.Value, authority->Value, sizeof copy.Value);
    return ::AllocateAndInitializeSid(&copy, count, sub0, sub1, sub2, sub3, sub4, sub5, sub6, sub7, sid);
  }
  BOOL EqualSid(PSID first, PSID second) override { return ::EqualSid(first, second); }
  void *FreeSid(PSID sid) override { return ::FreeSid(sid); }
  DWORD SetEntriesInAclW(ULONG count, const EXPLICIT_ACCESS_W *entries, PACL oldAcl, PACL *newAcl) override {
    ::PACL result = nullptr;
    DWORD rc = ::SetEntriesInAclW(
        count, const_cast<::EXPLICIT_ACCESS_W *>(reinterpret_cast<const ::EXPLICIT_ACCESS_W *>(entries)),
        reinterpret_cast<::PACL>(oldAcl), &result);
    *newAcl = reinterpret_cast<PACL>(result);
    return rc;
  }
  DWORD GetExplicitEntriesFromAclW(PACL acl, ULONG *count, EXPLICIT_ACCESS_W **entries) override {
    ::ULONG n = 0;
    ::PEXPLICIT_ACCESS_W list = nullptr;
    DWORD rc = ::GetExplicitEntriesFromAclW(reinterpret_cast<::PACL>(acl), &n, &list);
    *count = n;
    *entries = reinterpret_cast<EXPLICIT_ACCESS_W *>(list);
    return rc;
  }
  BOOL GetSecurityDescriptorDacl(void *descriptor, BOOL *present, PACL *dacl, BOOL *defaulted) override {
    ::BOOL p = FALSE, d = FALSE;
    ::PACL list = nullptr;
    ::BOOL ok = ::GetSecurityDescriptorDacl(descriptor, &p, &list, &d);
    *present = p;
    *defaulted = d;
    *dacl = reinterpret_cast<PACL>(list);
    return ok;
  }
  BOOL InitializeSecurityDescriptor(void *descriptor, DWORD revision) override {
    return ::InitializeSecurityDescriptor(descriptor, revision);
  }
  BOOL SetSecurityDescriptorDacl(void *descriptor, BOOL present, PACL dacl, BOOL defaulted) override {
    return ::SetSecurityDescriptorDacl(descriptor, present, reinterpret_cast<::PACL>(dacl), defaulted);
  }
};

static_assert(sizeof(win::ACL) == sizeof(::ACL), "access list layout");
static_assert(sizeof(win::SECURITY_DESCRIPTOR) == sizeof(::SECURITY_DESCRIPTOR), "descriptor layout");
static_assert(sizeof(win::TRUSTEE_W) == sizeof(::TRUSTEE_W), "trustee layout");
static_assert(sizeof(win::EXPLICIT_ACCESS_W) == sizeof(::EXPLICIT_ACCESS_W), "explicit access layout");

class RealProfile : public IProfile {
 public:
  DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer,
                                 DWORD chars, LPCWSTR fileName) override {
    return ::GetPrivateProfileStringW(W(section), W(key), W(defaultValue), W(buffer), chars, W(fileName));
  }
  UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, int defaultValue, LPCWSTR fileName) override {
    return ::GetPrivateProfileIntW(W(section), W(key), defaultValue, W(fileName));
  }
  BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName) override {
    return ::WritePrivateProfileStringW(W(section), W(key), W(value), W(fileName));
  }
};

}  // namespace

std::unique_ptr<IProfile> MakeProfile() {
  return std::make_unique<RealProfile>();
}
std::unique_ptr<IServices> MakeServices() {
  return std::make_unique<RealServices>();
}
std::unique_ptr<ISecurity> MakeSecurity() {
  return std::make_unique<RealSecurity>();
}

}  // namespace win::real
