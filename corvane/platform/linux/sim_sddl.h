#pragma once
// Security descriptors of the simulated system. The system keeps them as SDDL text
// ("O:BAD:P(A;CI;KA;;;BA)"); callers get and give Windows' binary layouts (SIDs,
// access lists, self-relative and absolute descriptors), converted here.

#include <optional>
#include <string>
#include <vector>

#include "platform/win_registry.h"
#include "platform/win_security.h"

namespace win::sim {

struct SddlAce {
  BYTE type = ACCESS_ALLOWED_ACE_TYPE;
  BYTE flags = 0;
  DWORD mask = 0;
  std::vector<BYTE> sid;
};

struct SddlDescriptor {
  std::vector<BYTE> owner;  // empty: none
  std::vector<BYTE> group;
  bool daclPresent = false;
  WORD daclControl = 0;  // SE_DACL_PROTECTED, SE_DACL_AUTO_INHERITED
  std::vector<SddlAce> dacl;
};

// "S-1-5-32-544" or a two-letter alias ("BA", "SY", "BU", "WD", "CO", "AU"); empty when
// the text is no SID.
std::vector<BYTE> SidFromText(std::u16string_view text);
// "S-1-..." of a binary SID; empty when the bytes are no SID. The length is the most
// that may be read (0: trust the SID's own count).
std::u16string SidToText(const void *sid, std::size_t length = 0);
// The SID's length in bytes, 0 when it is no valid SID.
std::size_t SidLength(const void *sid, std::size_t available = 0);

bool ParseSddl(std::u16string_view text, SddlDescriptor &out);
std::u16string ToSddl(const SddlDescriptor &descriptor);

std::vector<BYTE> AclBytes(const std::vector<SddlAce> &aces);
// The entries of a binary list; false when its sizes do not hold together.
bool AclEntries(const ACL *acl, std::vector<SddlAce> &out);

// A self-relative descriptor with the parts the information bits name.
std::vector<BYTE> SelfRelativeDescriptor(const SddlDescriptor &descriptor, DWORD securityInfo);
// Reads a self-relative or absolute descriptor; false when it is malformed.
bool ReadDescriptor(const void *descriptor, SddlDescriptor &out);

// The entries a child inherits: container-inherit ones, marked inherited (no-propagate
// ones stop there).
std::vector<SddlAce> InheritedBy(const std::vector<SddlAce> &parent, bool container);

// Copies bytes into a block the caller frees with LocalFree.
void *AllocCopy(const std::vector<BYTE> &bytes);

// The access list of a key as SDDL ("D:..."), read through the registry calls (a key
// opened for READ_CONTROL with the view flags of sam); "error N" when it cannot be read.
// For tests and the winsim tool.
std::u16string RegistryKeyDaclSddl(IRegistry &registry, HKEY root, const char16_t *path, REGSAM sam);
// The access list of a file or folder as SDDL, through GetNamedSecurityInfoW.
std::u16string FileDaclSddl(ISecurity &security, const char16_t *path);

}  // namespace win::sim
