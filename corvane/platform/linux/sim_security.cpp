// Access tokens of the simulated system: the process's own token, whose privileges an
// administrator may enable (the machine description says whether the user is one); SIDs,
// access lists and the security of files and folders.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/linux/sim_internal.h"
#include "platform/linux/sim_sddl.h"
#include "platform/win_strings.h"

namespace win::sim {
namespace {

// The privileges a program may ask for by name, with Windows' numbers.
const struct {
  const char16_t *name;
  // Becomes the low half of the LUID that LookupPrivilegeValueW gives out and
  // AdjustTokenPrivileges compares.
  DWORD number;
} kPrivileges[] = {{u"SeSecurityPrivilege", 8},   {u"SeTakeOwnershipPrivilege", 9},
                   {u"SeBackupPrivilege", 17},    {u"SeRestorePrivilege", 18},
                   {u"SeShutdownPrivilege", 19},  {u"SeDebugPrivilege", 20},
                   {u"SeLoadDriverPrivilege", 10}};
// The one privilege whose on or off state is kept; the others in the table can be looked up, but
// enabling them stores nothing.
constexpr DWORD kShutdownNumber = 19;

// Remembers the access asked for at opening, so that AdjustTokenPrivileges can refuse a token
// opened without TOKEN_ADJUST_PRIVILEGES.
class TokenObject : public KernelObject {
 public:
  DWORD access = 0;
};

// Holds no state of its own: handles, the privilege, owners and lists live in the SimContext,
// which must outlive this object. Token and descriptor calls report failure by FALSE and the last
// error, while the calls on named objects and entry lists return the error code itself. Blocks
// handed to callers come from the C heap, so LocalFree and FreeSid can release them.
class SimSecurity : public ISecurity {
 public:
  explicit SimSecurity(SimContext &ctx) : ctx_(ctx) {}

  BOOL OpenProcessToken(HANDLE process, DWORD access, HANDLE *token) override {
    if (!token) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
    // INVALID_HANDLE_VALUE has the value -1, which is also Windows' pseudo handle for the current
    // process.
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
    // A null or empty name means the local machine; no other machine can be reached here.
    if (systemName && *systemName) {
      return Fail(ERROR_BAD_NETPATH);
    }
    if (!name || !luid) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
    for (const auto &known : kPrivileges) {
      // Both sides are folded, so the name matches in any letter case.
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
    // The typed lookup yields nothing for a handle of another kind, which is then reported like an
    // unknown one.
    auto object = ctx_.handles.GetAs<TokenObject>(token);
    if (!object) {
      return Fail(ERROR_INVALID_HANDLE);
    }
    if (!(object->access & TOKEN_ADJUST_PRIVILEGES)) {
      return Fail(ERROR_ACCESS_DENIED);
    }
    // The enabled state belongs to the shared context, not to the token, so reading the old value
    // and storing the new one happen under one lock.
    std::lock_guard<std::mutex> lock(ctx_.stateMutex);
    // Filled before anything changes, so a caller can pass it back later to restore the old state.
    if (previousState) {
      previousState->PrivilegeCount = 1;
      previousState->Privileges[0].Luid = LUID{kShutdownNumber, 0};
      previousState->Privileges[0].Attributes = ctx_.shutdownPrivilegeEnabled ? SE_PRIVILEGE_ENABLED : 0;
    }
    if (returnLength) {
      *returnLength = sizeof(TOKEN_PRIVILEGES);
    }
    // Comes before the check of newState, which may be null when everything is to be disabled.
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
        // Only a request to enable counts as not assigned; disabling a privilege the user does not
        // hold is no failure. The call still returns TRUE, so callers must look at the last error
        // to learn whether they got the privilege.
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

  // Owners (string SIDs) and access lists (SDDL) of files and folders are kept by the
  // system; the descriptor is one self-relative block the pointers point into.
  DWORD GetNamedSecurityInfoW(LPCWSTR objectName, DWORD objectType, DWORD securityInfo, void **owner,
                              void **group, void **dacl, void **, void **descriptor) override {
    // The descriptor pointer is required because it is the only handle on the block that the
    // caller has to free; owner, group and list are mere pointers into it.
    if (!objectName || objectType != SE_FILE_OBJECT || !descriptor) {
      return ERROR_INVALID_PARAMETER;
    }
    std::u16string folded;
    bool folder = false;
    DWORD error = Locate(objectName, folded, folder);
    if (error != ERROR_SUCCESS) {
      return error;
    }
    SddlDescriptor parts;
    // An owner text that is no SID gives an empty owner, which SelfRelativeDescriptor then leaves
    // out.
    parts.owner = SidFromText(ctx_.OwnerOf(folded));
    parts.group = SidFromText(u"SY");
    parts.daclPresent = true;
    // Covers a path without a list of its own too: FileDacl works out what it inherits.
    parts.dacl = FileDacl(folded, folder);
    // Parts that securityInfo does not name are left out here, so their pointers below come back
    // null even when the caller asked for them.
    std::vector<BYTE> bytes = SelfRelativeDescriptor(parts, securityInfo);
    auto *block = static_cast<BYTE *>(AllocCopy(bytes));
    *descriptor = block;
    // Turns a header offset into a pointer into the block: 4 is the owner's field, 8 the group's
    // and 16 the list's, as SelfRelativeDescriptor writes them.
    auto part = [&](std::size_t field) -> void * {
      DWORD offset = static_cast<DWORD>(block[field] | (block[field + 1] << 8) | (block[field + 2] << 16) |
                                        (static_cast<DWORD>(block[field + 3]) << 24));
      return offset ? block + offset : nullptr;
    };
    if (owner) {
      *owner = part(4);
    }
    if (group) {
      *group = part(8);
    }
    if (dacl) {
      *dacl = part(16);
    }
    return ERROR_SUCCESS;
  }

  DWORD SetNamedSecurityInfoW(LPWSTR objectName, DWORD objectType, DWORD securityInfo, PSID owner, PSID,
                              PACL dacl, PACL) override {
    if (!objectName || objectType != SE_FILE_OBJECT) {
      return ERROR_INVALID_PARAMETER;
    }
    std::u16string folded;
    bool folder = false;
    DWORD error = Locate(objectName, folded, folder);
    if (error != ERROR_SUCCESS) {
      return error;
    }
    // An administrator may change any object, another user only what the user's own SID owns.
    if (!ctx_.machine.administrator && ctx_.OwnerOf(folded) != FromUtf8(ctx_.machine.userSid)) {
      return ERROR_ACCESS_DENIED;
    }
    if (securityInfo & OWNER_SECURITY_INFORMATION) {
      // The owner is kept as text. A null or malformed SID gives an empty string and is refused.
      std::u16string text = SidToText(owner);
      if (text.empty()) {
        return ERROR_INVALID_SID;
      }
      ctx_.RecordOwner(folded, text);
    }
    if (securityInfo & DACL_SECURITY_INFORMATION) {
      SddlDescriptor parts;
      parts.daclPresent = true;
      if (dacl && !AclEntries(dacl, parts.dacl)) {
        return ERROR_INVALID_ACL;
      }
      // The new list takes the inheritable entries of the folder above, as Windows'
      // propagation does, unless it is to be protected.
      std::vector<SddlAce> explicitOnly;
      for (auto &ace : parts.dacl) {
        // Inherited entries in the caller's list are dropped and worked out again from the folder
        // above. Callers often pass back a list they have read, and its old inherited entries
        // would otherwise appear twice.
        if (!(ace.flags & INHERITED_ACE)) {
          explicitOnly.push_back(ace);
        }
      }
      parts.dacl = explicitOnly;
      if (securityInfo & PROTECTED_DACL_SECURITY_INFORMATION) {
        // The flag ends up as "P" in the recorded text, and no entries from above are added.
        parts.daclControl = SE_DACL_PROTECTED;
      } else {
        // Explicit entries come first and inherited ones after them, the order Windows expects.
        for (auto &ace : InheritedBy(ParentDacl(folded), folder)) {
          parts.dacl.push_back(ace);
        }
      }
      // The inherited entries are recorded along with the explicit ones and keep their ID flag, by
      // which later calls tell them apart.
      ctx_.RecordDacl(folded, ToSddl(parts));
    }
    return ERROR_SUCCESS;
  }

  BOOL ConvertSidToStringSidW(void *sid, LPWSTR *text) override {
    if (!sid || !text) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
    std::u16string value = SidToText(sid);
    if (value.empty()) {
      return Fail(ERROR_INVALID_SID);
    }
    auto *copy = static_cast<char16_t *>(std::calloc(value.size() + 1, sizeof(char16_t)));
    // copy writes no terminator; the extra zeroed element from calloc ends the string.
    value.copy(copy, value.size());
    *text = copy;
    return TRUE;
  }

  void *LocalFree(void *memory) override {
    // Fits the blocks this class hands out, which come from calloc either here or in AllocCopy.
    // Null is allowed, as free ignores it.
    std::free(memory);
    return nullptr;
  }

  BOOL AllocateAndInitializeSid(const SID_IDENTIFIER_AUTHORITY *authority, BYTE count, DWORD sub0, DWORD sub1,
                                DWORD sub2, DWORD sub3, DWORD sub4, DWORD sub5, DWORD sub6, DWORD sub7,
                                PSID *sid) override {
    // There are only eight subauthority parameters, though a SID may hold up to 15.
    if (!authority || !sid || count > 8) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
    const DWORD subs[8] = {sub0, sub1, sub2, sub3, sub4, sub5, sub6, sub7};
    std::vector<BYTE> bytes(8 + 4 * static_cast<std::size_t>(count), 0);
    bytes[0] = 1;
    bytes[1] = count;
    // The authority is already high byte first in its structure, so it is copied as it is, while
    // the subauthorities are written low byte first.
    std::memcpy(bytes.data() + 2, authority->Value, 6);
    for (BYTE k = 0; k < count; ++k) {
      for (int b = 0; b < 4; ++b) {
        bytes[8 + 4 * k + b] = static_cast<BYTE>(subs[k] >> (8 * b));
      }
    }
    *sid = AllocCopy(bytes);
    LastError() = ERROR_SUCCESS;
    return TRUE;
  }

  BOOL EqualSid(PSID first, PSID second) override {
    std::size_t a = SidLength(first);
    std::size_t b = SidLength(second);
    if (!a || !b) {
      return Fail(ERROR_INVALID_SID);
    }
    // FALSE has two meanings, and the last error tells them apart: ERROR_SUCCESS for two valid but
    // different SIDs, ERROR_INVALID_SID for a bad one.
    LastError() = ERROR_SUCCESS;
    // The lengths are compared first, so memcmp does not read past the shorter SID.
    return a == b && std::memcmp(first, second, a) == 0;
  }

  void *FreeSid(PSID sid) override {
    std::free(sid);
    return nullptr;
  }

  // SET_ACCESS drops every entry of the trustee and grants the new rights, GRANT_ACCESS
  // adds rights to what it has, DENY_ACCESS adds a denying entry, REVOKE_ACCESS drops the
  // trustee's entries; inherited entries stay, after the explicit ones (denying first).
  DWORD SetEntriesInAclW(ULONG count, const EXPLICIT_ACCESS_W *entries, PACL oldAcl, PACL *newAcl) override {
    if (!newAcl || (count && !entries)) {
      return ERROR_INVALID_PARAMETER;
    }
    std::vector<SddlAce> old;
    // A null old list is allowed and means starting from nothing.
    if (oldAcl && !AclEntries(oldAcl, old)) {
      return ERROR_INVALID_ACL;
    }
    std::vector<SddlAce> denied, allowed, inherited;
    for (auto &ace : old) {
      // Three lists keep the order right while entries change: they are joined at the end as
      // denying, allowing, inherited. The inherited test comes first, so an inherited denying
      // entry stays with the inherited ones.
      auto &list = (ace.flags & INHERITED_ACE)          ? inherited
                   : ace.type == ACCESS_DENIED_ACE_TYPE ? denied
                                                        : allowed;
      list.push_back(ace);
    }
    for (ULONG i = 0; i < count; ++i) {
      const EXPLICIT_ACCESS_W &entry = entries[i];
      // Trustees given by name are not looked up; with the SID form, ptstrName really points at a
      // binary SID.
      if (entry.Trustee.TrusteeForm != TRUSTEE_IS_SID) {
        return ERROR_NONE_MAPPED;
      }
      std::size_t length = SidLength(entry.Trustee.ptstrName);
      if (!length) {
        return ERROR_INVALID_SID;
      }
      const auto *bytes = reinterpret_cast<const BYTE *>(entry.Trustee.ptstrName);
      std::vector<BYTE> sid(bytes, bytes + length);
      // Removes the trustee's entries from one list. It is applied only to the explicit lists, so
      // what is inherited survives SET_ACCESS and REVOKE_ACCESS.
      auto drop = [&](std::vector<SddlAce> &list) {
        std::erase_if(list, [&](const SddlAce &ace) { return ace.sid == sid; });
      };
      // Only the inheritance bits are taken over, so a caller cannot mark a new entry as
      // inherited.
      BYTE flags = static_cast<BYTE>(entry.grfInheritance & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE |
                                                             NO_PROPAGATE_INHERIT_ACE | INHERIT_ONLY_ACE));
      switch (entry.grfAccessMode) {
        case NOT_USED_ACCESS:
          break;
        case SET_ACCESS:
          drop(denied);
          drop(allowed);
          allowed.push_back({ACCESS_ALLOWED_ACE_TYPE, flags, entry.grfAccessPermissions, sid});
          break;
        case GRANT_ACCESS: {
          bool merged = false;
          for (auto &ace : allowed) {
            // Rights are merged only when the inheritance matches too. Adding FW to an entry that
            // holds FR gives 0x120089 | 0x120116 = 0x12019F, while the same grant with other flags
            // becomes a separate entry, as it reaches other children.
            if (ace.sid == sid && ace.flags == flags) {
              ace.mask |= entry.grfAccessPermissions;
              merged = true;
            }
          }
          if (!merged) {
            allowed.push_back({ACCESS_ALLOWED_ACE_TYPE, flags, entry.grfAccessPermissions, sid});
          }
          break;
        }
        case DENY_ACCESS:
          // Entries that allow the same trustee something are kept; the denying one is placed
          // ahead of them in the result.
          denied.push_back({ACCESS_DENIED_ACE_TYPE, flags, entry.grfAccessPermissions, sid});
          break;
        case REVOKE_ACCESS:
          drop(denied);
          drop(allowed);
          break;
        default:
          return ERROR_INVALID_PARAMETER;
      }
    }
    // The result is a new block, and the old list is left as it was.
    std::vector<SddlAce> merged = denied;
    merged.insert(merged.end(), allowed.begin(), allowed.end());
    merged.insert(merged.end(), inherited.begin(), inherited.end());
    *newAcl = static_cast<PACL>(AllocCopy(AclBytes(merged)));
    return ERROR_SUCCESS;
  }

  DWORD GetExplicitEntriesFromAclW(PACL acl, ULONG *count, EXPLICIT_ACCESS_W **entries) override {
    if (!acl || !count || !entries) {
      return ERROR_INVALID_PARAMETER;
    }
    std::vector<SddlAce> aces;
    if (!AclEntries(acl, aces)) {
      return ERROR_INVALID_ACL;
    }
    // Inherited entries are not explicit, so they go before the count is taken.
    std::erase_if(aces, [](const SddlAce &ace) { return (ace.flags & INHERITED_ACE) != 0; });
    *count = static_cast<ULONG>(aces.size());
    *entries = nullptr;
    // A list without explicit entries is a success with count 0 and a null pointer, and there is
    // nothing to free.
    if (aces.empty()) {
      return ERROR_SUCCESS;
    }
    // One block: the entries, then the SIDs their trustees point at.
    std::size_t size = aces.size() * sizeof(EXPLICIT_ACCESS_W);
    for (auto &ace : aces) {
      size += ace.sid.size();
    }
    // A single allocation lets the caller release entries and SIDs with one LocalFree; the SIDs
    // must not be freed one by one, and they are gone once the block is.
    auto *block = static_cast<BYTE *>(std::calloc(size, 1));
    auto *list = reinterpret_cast<EXPLICIT_ACCESS_W *>(block);
    for (std::size_t i = 0; i < aces.size(); ++i) {
      // Constructs each entry in the raw memory before its fields are assigned.
      new (list + i) EXPLICIT_ACCESS_W();
    }
    BYTE *sids = block + aces.size() * sizeof(EXPLICIT_ACCESS_W);
    for (std::size_t i = 0; i < aces.size(); ++i) {
      std::memcpy(sids, aces[i].sid.data(), aces[i].sid.size());
      list[i].grfAccessPermissions = aces[i].mask;
      list[i].grfAccessMode = aces[i].type == ACCESS_DENIED_ACE_TYPE ? DENY_ACCESS : GRANT_ACCESS;
      list[i].grfInheritance = aces[i].flags;
      list[i].Trustee.TrusteeForm = TRUSTEE_IS_SID;
      list[i].Trustee.TrusteeType = TRUSTEE_IS_UNKNOWN;
      // The field is typed as a string, but TRUSTEE_IS_SID tells the reader that it points at SID
      // bytes.
      list[i].Trustee.ptstrName = reinterpret_cast<LPWSTR>(sids);
      // Moves by the length of the SID just copied, matching the sum that sized the block.
      sids += aces[i].sid.size();
    }
    *entries = list;
    return ERROR_SUCCESS;
  }

  BOOL GetSecurityDescriptorDacl(void *descriptor, BOOL *present, PACL *dacl, BOOL *defaulted) override {
    if (!descriptor || !present || !dacl || !defaulted) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
    auto *p = static_cast<BYTE *>(descriptor);
    WORD control = static_cast<WORD>(p[2] | (p[3] << 8));
    if (p[0] != SECURITY_DESCRIPTOR_REVISION) {
      return Fail(ERROR_INVALID_SECURITY_DESCR);
    }
    *present = (control & SE_DACL_PRESENT) ? TRUE : FALSE;
    *defaulted = (control & SE_DACL_DEFAULTED) ? TRUE : FALSE;
    *dacl = nullptr;
    // Without the present bit the list pointer stays null, so callers must test the present flag
    // before reading anything into a null list.
    if (*present) {
      // The self-relative form stores an offset from the descriptor's start, the absolute form a
      // real pointer. Either way the result points at existing memory and is not to be freed on
      // its own.
      if (control & SE_SELF_RELATIVE) {
        DWORD offset =
            static_cast<DWORD>(p[16] | (p[17] << 8) | (p[18] << 16) | (static_cast<DWORD>(p[19]) << 24));
        *dacl = offset ? reinterpret_cast<PACL>(p + offset) : nullptr;
      } else {
        *dacl = static_cast<SECURITY_DESCRIPTOR *>(descriptor)->Dacl;
      }
    }
    return TRUE;
  }

  BOOL InitializeSecurityDescriptor(void *descriptor, DWORD revision) override {
    if (!descriptor || revision != SECURITY_DESCRIPTOR_REVISION) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
    *static_cast<SECURITY_DESCRIPTOR *>(descriptor) = SECURITY_DESCRIPTOR{};
    // SetSecurityDescriptorDacl checks this revision, so a descriptor has to be initialized before
    // a list can be set on it.
    static_cast<SECURITY_DESCRIPTOR *>(descriptor)->Revision = SECURITY_DESCRIPTOR_REVISION;
    return TRUE;
  }

  BOOL SetSecurityDescriptorDacl(void *descriptor, BOOL present, PACL dacl, BOOL defaulted) override {
    auto *sd = static_cast<SECURITY_DESCRIPTOR *>(descriptor);
    // Only the absolute form can take a list, because a pointer is stored; the self-relative form
    // has room for an offset alone.
    if (!sd || sd->Revision != SECURITY_DESCRIPTOR_REVISION || (sd->Control & SE_SELF_RELATIVE)) {
      return Fail(ERROR_INVALID_SECURITY_DESCR);
    }
    // Both bits are cleared first, so setting a list again does not keep flags from the time
    // before.
    sd->Control = static_cast<WORD>(sd->Control & ~(SE_DACL_PRESENT | SE_DACL_DEFAULTED));
    if (present) {
      sd->Control |= SE_DACL_PRESENT;
      if (defaulted) {
        sd->Control |= SE_DACL_DEFAULTED;
      }
    }
    // The list is not copied, so the caller has to keep it alive as long as the descriptor is
    // used.
    sd->Dacl = present ? dacl : nullptr;
    return TRUE;
  }

 private:
  // Turns a caller's path into the folded form under which owners and lists are kept, and tells
  // whether it is a folder. The outputs are set only on ERROR_SUCCESS.
  DWORD Locate(LPCWSTR objectName, std::u16string &folded, bool &folder) {
    WinPath parsed;
    DWORD error = 0;
    if (!ctx_.Parse(objectName, parsed, error)) {
      return error;
    }
    // Redirected before the lookup, so the folded name is that of the real place and different
    // paths to it share one record.
    WinPath real = ctx_.Redirect(parsed);
    std::string host;
    bool exists = false, parentExists = false;
    if (!ctx_.Host(real, host, exists, parentExists) || !exists) {
      // A missing last part and a missing folder above it give different errors, as on Windows.
      return parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    }
    struct stat st {};
    folder = ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    folded = real.Folded();
    return ERROR_SUCCESS;
  }

  // The list a path has: its own, else what it inherits from the folders above; a drive
  // gives SYSTEM and Administrators everything and Users read and run.
  std::vector<SddlAce> FileDacl(const std::u16string &folded, bool folder) {
    std::u16string text;
    SddlDescriptor parts;
    // A recorded text that does not parse is treated like no record. ParseSddl resets its output
    // at the start, so nothing of a failed attempt is left for the drive's default below.
    if (ctx_.DaclOf(folded, text) && ParseSddl(text, parts)) {
      return parts.dacl;
    }
    // Ends the climb at a drive: for "c:\a\b" the calls go to "c:\a" and then "c:", which is short
    // enough to stop here.
    if (folded.size() <= 3 || folded.find(u'\\') == std::u16string::npos) {
      // 0x1200a9 is FR | FX, 0x120089 | 0x1200A0. OICI on each entry lets it reach files and
      // folders at every depth.
      ParseSddl(u"D:(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)", parts);
      return parts.dacl;
    }
    // FileDacl and ParentDacl call each other, one level up each time, until a recorded list or
    // the drive is found. On the way back each level applies InheritedBy, so a no-propagate entry
    // stops after one step.
    return InheritedBy(ParentDacl(folded), folder);
  }

  std::vector<SddlAce> ParentDacl(const std::u16string &folded) {
    std::size_t cut = folded.rfind(u'\\');
    if (cut == std::u16string::npos) {
      return {};
    }
    // Whatever lies above a path is a folder, so its own inheritance is worked out as a
    // container's.
    return FileDacl(folded.substr(0, cut), true);
  }

  SimContext &ctx_;
};

}  // namespace

// The context is held by reference and must stay alive as long as the returned object.
std::unique_ptr<ISecurity> MakeSecurity(SimContext &ctx) {
  return std::make_unique<SimSecurity>(ctx);
}

}  // namespace win::sim
