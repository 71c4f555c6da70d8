#pragma once
// Access tokens and privileges (advapi32): what a program enables before it may
// restart Windows.

#include "platform/win_types.h"

namespace win {

struct LUID {
  DWORD LowPart = 0;
  LONG HighPart = 0;
};

struct LUID_AND_ATTRIBUTES {
  LUID Luid;
  DWORD Attributes = 0;
};

// One privilege is what the callers here change; Windows' record has a variable array.
struct TOKEN_PRIVILEGES {
  DWORD PrivilegeCount = 0;
  LUID_AND_ATTRIBUTES Privileges[1];
};

constexpr DWORD TOKEN_ADJUST_PRIVILEGES = 0x0020;
constexpr DWORD TOKEN_QUERY = 0x0008;
constexpr DWORD SE_PRIVILEGE_ENABLED = 0x00000002;
inline constexpr const char16_t *SE_SHUTDOWN_NAME = u"SeShutdownPrivilege";
constexpr DWORD ERROR_NO_SUCH_PRIVILEGE = 1313;
constexpr DWORD ERROR_PRIVILEGE_NOT_HELD = 1314;

// Owners of files and folders (aclapi).
constexpr DWORD SE_FILE_OBJECT = 1;
constexpr DWORD OWNER_SECURITY_INFORMATION = 0x00000001;
inline constexpr const char16_t *SID_ADMINISTRATORS = u"S-1-5-32-544";
inline constexpr const char16_t *SID_LOCAL_SYSTEM = u"S-1-5-18";

// Security identifiers, access lists and descriptors (advapi32, aclapi), in Windows'
// own binary layouts: a SID is {revision 1, count, 6-byte authority, count DWORDs}, an
// access list an ACL header followed by its entries, and a descriptor either
// self-relative (offsets, as RegGetKeySecurity gives it) or absolute (pointers, as
// InitializeSecurityDescriptor makes it).
using PSID = void *;

struct SID_IDENTIFIER_AUTHORITY {
  BYTE Value[6];
};
inline constexpr SID_IDENTIFIER_AUTHORITY SECURITY_WORLD_SID_AUTHORITY = {{0, 0, 0, 0, 0, 1}};
inline constexpr SID_IDENTIFIER_AUTHORITY SECURITY_NT_AUTHORITY = {{0, 0, 0, 0, 0, 5}};
constexpr DWORD SECURITY_LOCAL_SYSTEM_RID = 18;
constexpr DWORD SECURITY_BUILTIN_DOMAIN_RID = 32;
constexpr DWORD DOMAIN_ALIAS_RID_ADMINS = 544;
constexpr DWORD DOMAIN_ALIAS_RID_USERS = 545;

struct ACL {
  BYTE AclRevision = 0;
  BYTE Sbz1 = 0;
  WORD AclSize = 0;
  WORD AceCount = 0;
  WORD Sbz2 = 0;
};
using PACL = ACL *;
constexpr BYTE ACL_REVISION = 2;

struct ACE_HEADER {
  BYTE AceType = 0;
  BYTE AceFlags = 0;
  WORD AceSize = 0;
};
constexpr BYTE ACCESS_ALLOWED_ACE_TYPE = 0;
constexpr BYTE ACCESS_DENIED_ACE_TYPE = 1;
constexpr BYTE OBJECT_INHERIT_ACE = 0x01;
constexpr BYTE CONTAINER_INHERIT_ACE = 0x02;
constexpr BYTE NO_PROPAGATE_INHERIT_ACE = 0x04;
constexpr BYTE INHERIT_ONLY_ACE = 0x08;
constexpr BYTE INHERITED_ACE = 0x10;
constexpr DWORD NO_INHERITANCE = 0;
constexpr DWORD SUB_CONTAINERS_AND_OBJECTS_INHERIT = 3;

// The absolute form; a self-relative descriptor has DWORD offsets in place of the pointers.
struct SECURITY_DESCRIPTOR {
  BYTE Revision = 0;
  BYTE Sbz1 = 0;
  WORD Control = 0;
  PSID Owner = nullptr;
  PSID Group = nullptr;
  PACL Sacl = nullptr;
  PACL Dacl = nullptr;
};
constexpr DWORD SECURITY_DESCRIPTOR_REVISION = 1;
constexpr WORD SE_DACL_PRESENT = 0x0004;
constexpr WORD SE_DACL_DEFAULTED = 0x0008;
constexpr WORD SE_DACL_AUTO_INHERITED = 0x0400;
constexpr WORD SE_DACL_PROTECTED = 0x1000;
constexpr WORD SE_SELF_RELATIVE = 0x8000;

// How an entry changes an access list (ACCESS_MODE) and whom it names (TRUSTEE_W).
constexpr DWORD NOT_USED_ACCESS = 0;
constexpr DWORD GRANT_ACCESS = 1;
constexpr DWORD SET_ACCESS = 2;
constexpr DWORD DENY_ACCESS = 3;
constexpr DWORD REVOKE_ACCESS = 4;
constexpr DWORD TRUSTEE_IS_SID = 0;
constexpr DWORD TRUSTEE_IS_NAME = 1;
constexpr DWORD TRUSTEE_IS_UNKNOWN = 0;
constexpr DWORD TRUSTEE_IS_USER = 1;
constexpr DWORD TRUSTEE_IS_GROUP = 2;
constexpr DWORD TRUSTEE_IS_WELL_KNOWN_GROUP = 5;
constexpr DWORD NO_MULTIPLE_TRUSTEE = 0;

struct TRUSTEE_W {
  TRUSTEE_W *pMultipleTrustee = nullptr;
  DWORD MultipleTrusteeOperation = NO_MULTIPLE_TRUSTEE;
  DWORD TrusteeForm = TRUSTEE_IS_SID;
  DWORD TrusteeType = TRUSTEE_IS_UNKNOWN;
  // The SID itself for TRUSTEE_IS_SID, as on Windows.
  LPWSTR ptstrName = nullptr;
};

struct EXPLICIT_ACCESS_W {
  DWORD grfAccessPermissions = 0;
  DWORD grfAccessMode = NOT_USED_ACCESS;
  DWORD grfInheritance = NO_INHERITANCE;
  TRUSTEE_W Trustee;
};

constexpr DWORD SE_REGISTRY_KEY = 4;
constexpr DWORD GROUP_SECURITY_INFORMATION = 0x00000002;
constexpr DWORD DACL_SECURITY_INFORMATION = 0x00000004;
constexpr DWORD PROTECTED_DACL_SECURITY_INFORMATION = 0x80000000;
constexpr DWORD WRITE_DAC = 0x00040000;
constexpr DWORD WRITE_OWNER = 0x00080000;
constexpr DWORD ERROR_INVALID_ACL = 1336;
constexpr DWORD ERROR_INVALID_SID = 1337;
constexpr DWORD ERROR_INVALID_SECURITY_DESCR = 1338;
constexpr DWORD ERROR_NONE_MAPPED = 1332;

// Calls fail with ERROR_CALL_NOT_IMPLEMENTED unless a system has them.
class ISecurity {
 public:
  virtual ~ISecurity() = default;

  virtual BOOL OpenProcessToken(HANDLE process, DWORD access, HANDLE *token);
  virtual BOOL LookupPrivilegeValueW(LPCWSTR systemName, LPCWSTR name, LUID *luid);
  // TRUE also when not every privilege could be given: GetLastError then says
  // ERROR_NOT_ALL_ASSIGNED, as on Windows.
  virtual BOOL AdjustTokenPrivileges(HANDLE token, BOOL disableAll, const TOKEN_PRIVILEGES *newState,
                                     DWORD bufferLength, TOKEN_PRIVILEGES *previousState,
                                     DWORD *returnLength);
  // The parts of an object's security the information bits name; the pointers point
  // into *descriptor, which the caller gives back with LocalFree. A Windows error code.
  virtual DWORD GetNamedSecurityInfoW(LPCWSTR objectName, DWORD objectType, DWORD securityInfo, void **owner,
                                      void **group, void **dacl, void **sacl, void **descriptor);
  // "S-1-5-..." of a SID; the text is given back with LocalFree.
  virtual BOOL ConvertSidToStringSidW(void *sid, LPWSTR *text);
  virtual void *LocalFree(void *memory);

  // Owner and access list of a file or folder (SE_FILE_OBJECT); null parts stay. A
  // Windows error code.
  virtual DWORD SetNamedSecurityInfoW(LPWSTR objectName, DWORD objectType, DWORD securityInfo, PSID owner,
                                      PSID group, PACL dacl, PACL sacl);
  // A SID of up to eight sub-authorities; given back with FreeSid.
  virtual BOOL AllocateAndInitializeSid(const SID_IDENTIFIER_AUTHORITY *authority, BYTE count, DWORD sub0,
                                        DWORD sub1, DWORD sub2, DWORD sub3, DWORD sub4, DWORD sub5,
                                        DWORD sub6, DWORD sub7, PSID *sid);
  virtual BOOL EqualSid(PSID first, PSID second);
  virtual void *FreeSid(PSID sid);
  // A new list (given back with LocalFree) of the old one with the entries merged in.
  // A Windows error code.
  virtual DWORD SetEntriesInAclW(ULONG count, const EXPLICIT_ACCESS_W *entries, PACL oldAcl, PACL *newAcl);
  // The entries of the list that are not inherited, as one block given back with LocalFree.
  virtual DWORD GetExplicitEntriesFromAclW(PACL acl, ULONG *count, EXPLICIT_ACCESS_W **entries);
  virtual BOOL GetSecurityDescriptorDacl(void *descriptor, BOOL *present, PACL *dacl, BOOL *defaulted);
  virtual BOOL InitializeSecurityDescriptor(void *descriptor, DWORD revision);
  virtual BOOL SetSecurityDescriptorDacl(void *descriptor, BOOL present, PACL dacl, BOOL defaulted);
};

}  // namespace win
