// SDDL text and Windows' binary security layouts of the simulated system.
#include "platform/linux/sim_sddl.h"

#include <cstdlib>
#include <cstring>

namespace win::sim {
namespace {

// Converts security descriptors between SDDL text, the SddlDescriptor and SddlAce structures, and
// Windows' byte layouts. ParseSddl and ReadDescriptor fill the structures from text and from
// memory; ToSddl and SelfRelativeDescriptor write them out again, so a change of form goes through
// the structures. SIDs stay binary inside them and are translated by SidFromText and SidToText.
// The alias, rights and flag tables serve both reading and writing, so an edit to a table changes
// both directions. The last two functions fetch the list of a registry key or a file through the
// given interface and return it as text.
const struct {
  const char16_t *alias;
  const char16_t *sid;
} kSddlSidAliases[] = {{u"BA", u"S-1-5-32-544"}, {u"BU", u"S-1-5-32-545"}, {u"SY", u"S-1-5-18"},
                       {u"WD", u"S-1-1-0"},      {u"CO", u"S-1-3-0"},      {u"AU", u"S-1-5-11"},
                       {u"LS", u"S-1-5-19"},     {u"NS", u"S-1-5-20"}};

// Written in this order: a mask equal to one of these is written by its code.
const struct {
  const char16_t *code;
  // KX has the same mask as KR, so it can be read but comes back as KR, which stands earlier in
  // the table.
  DWORD mask;
} kSddlRights[] = {{u"KA", 0xF003F},    {u"FA", 0x1F01FF},   {u"KR", 0x20019},    {u"KW", 0x20006},
                   {u"FR", 0x120089},   {u"FW", 0x120116},   {u"FX", 0x1200A0},   {u"GA", 0x10000000},
                   {u"GR", 0x80000000}, {u"GW", 0x40000000}, {u"GX", 0x20000000}, {u"KX", 0x20019},
                   {u"RC", 0x20000},    {u"SD", 0x10000},    {u"WD", 0x40000},    {u"WO", 0x80000}};

// ToSddl writes the flags in this order, so "CIOI" is read but written back as "OICI".
const struct {
  const char16_t *code;
  BYTE flag;
} kSddlAceFlags[] = {{u"OI", OBJECT_INHERIT_ACE},
                     {u"CI", CONTAINER_INHERIT_ACE},
                     {u"NP", NO_PROPAGATE_INHERIT_ACE},
                     {u"IO", INHERIT_ONLY_ACE},
                     {u"ID", INHERITED_ACE}};

// Little-endian whatever the host: 0x1234 is stored as 34 12. The buffer must already reach past
// the field, as nothing here grows it.
void PutWord(std::vector<BYTE> &out, std::size_t at, WORD value) {
  out[at] = static_cast<BYTE>(value & 0xFF);
  out[at + 1] = static_cast<BYTE>(value >> 8);
}

void PutDword(std::vector<BYTE> &out, std::size_t at, DWORD value) {
  for (int i = 0; i < 4; ++i) {
    out[at + i] = static_cast<BYTE>(value >> (8 * i));
  }
}

WORD GetWord(const BYTE *p) {
  return static_cast<WORD>(p[0] | (p[1] << 8));
}

DWORD GetDword(const BYTE *p) {
  // The top byte is widened before the shift; as a plain int, a value of 0x80 or more would be
  // shifted into the sign bit.
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
         (static_cast<DWORD>(p[3]) << 24);
}

// Widens char by char, which is right only for 7-bit text; the callers pass digits, hex masks and
// short error words.
std::u16string Ascii(const std::string &text) {
  return std::u16string(text.begin(), text.end());
}

// Rights are either one hex number or a run of two-letter codes; the two cannot be mixed.
bool ParseSddlRights(std::u16string_view text, DWORD &mask) {
  // A bare "0x" is too short for this branch, falls through to the codes and is refused there as
  // unknown.
  if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
    std::string hex(text.begin() + 2, text.end());
    char *end = nullptr;
    unsigned long value = std::strtoul(hex.c_str(), &end, 16);
    mask = static_cast<DWORD>(value);
    // The number must use up the whole text, so "0x12zz" is refused.
    return end && *end == 0 && !hex.empty();
  }
  // Empty rights are accepted and leave a mask of 0.
  mask = 0;
  if (text.size() % 2 != 0) {
    return false;
  }
  for (std::size_t i = 0; i < text.size(); i += 2) {
    bool known = false;
    for (const auto &right : kSddlRights) {
      if (text.substr(i, 2) == right.code) {
        // Codes add up: "KRKW" gives 0x20019 | 0x20006 = 0x2001F.
        mask |= right.mask;
        known = true;
        break;
      }
    }
    if (!known) {
      return false;
    }
  }
  return true;
}

bool ParseSddlAce(std::u16string_view text, SddlAce &ace) {
  std::vector<std::u16string_view> fields;
  std::size_t start = 0;
  // Runs one step past the end so that the last field, which no semicolon follows, is stored too.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == u';') {
      fields.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  // The fields are type, flags, rights, object GUID, inherited object GUID and SID; "A;CI;KA;;;BA"
  // has all six, with the GUIDs empty.
  if (fields.size() != 6) {
    return false;
  }
  if (fields[0] == u"A") {
    ace.type = ACCESS_ALLOWED_ACE_TYPE;
  } else if (fields[0] == u"D") {
    ace.type = ACCESS_DENIED_ACE_TYPE;
  } else {
    return false;
  }
  ace.flags = 0;
  if (fields[1].size() % 2 != 0) {
    return false;
  }
  for (std::size_t i = 0; i < fields[1].size(); i += 2) {
    bool known = false;
    for (const auto &flag : kSddlAceFlags) {
      if (fields[1].substr(i, 2) == flag.code) {
        ace.flags |= flag.flag;
        known = true;
      }
    }
    if (!known) {
      return false;
    }
  }
  // The GUID fields matter only to object entries, which SddlAce has no place for, so a filled one
  // refuses the entry.
  if (!ParseSddlRights(fields[2], ace.mask) || !fields[3].empty() || !fields[4].empty()) {
    return false;
  }
  ace.sid = SidFromText(fields[5]);
  return !ace.sid.empty();
}

// A SID at the start of the text: an alias or "S-1-...", up to the next section.
std::size_t SddlSidEnd(std::u16string_view text) {
  // Tested before the two-letter case, since "S-" would otherwise be cut off as an alias.
  if (text.size() >= 2 && text[0] == u'S' && text[1] == u'-') {
    std::size_t i = 2;
    // Stops at the letter of the next section: in "S-1-5-18G:SY" the SID ends before the G.
    while (i < text.size() && ((text[i] >= u'0' && text[i] <= u'9') || text[i] == u'-')) {
      ++i;
    }
    return i;
  }
  // Aliases are two characters long and nothing separates them from what follows: "BAG:SY" yields
  // "BA". A shorter rest gives 0, and SidFromText then refuses the empty text.
  return text.size() >= 2 ? 2 : 0;
}

// Prefers the alias: the SID S-1-5-18 is written as "SY", one without an alias in full.
std::u16string SddlSid(const std::vector<BYTE> &sid) {
  std::u16string text = SidToText(sid.data(), sid.size());
  for (const auto &alias : kSddlSidAliases) {
    if (text == alias.sid) {
      return alias.alias;
    }
  }
  return text;
}

}  // namespace

std::vector<BYTE> SidFromText(std::u16string_view text) {
  for (const auto &alias : kSddlSidAliases) {
    if (text == alias.alias) {
      text = alias.sid;
      break;
    }
  }
  if (text.size() < 4 || text.substr(0, 4) != u"S-1-") {
    return {};
  }
  std::vector<unsigned long long> parts;
  std::size_t i = 4;
  // The "<=" lets a trailing dash start one more, empty part, so "S-1-5-" is refused below rather
  // than read as "S-1-5".
  while (i <= text.size()) {
    std::size_t end = text.find(u'-', i);
    if (end == std::u16string_view::npos) {
      end = text.size();
    }
    // Fifteen digits are enough for the largest 48-bit authority, 281474976710655, and keep the
    // sum below from overflowing 64 bits.
    if (end == i || end - i > 15) {
      return {};
    }
    unsigned long long value = 0;
    for (std::size_t k = i; k < end; ++k) {
      if (text[k] < u'0' || text[k] > u'9') {
        return {};
      }
      value = value * 10 + static_cast<unsigned long long>(text[k] - u'0');
    }
    parts.push_back(value);
    i = end + 1;
  }
  // The first part is the authority, which must fit 48 bits; up to 15 subauthorities may follow,
  // the same limit SidLength applies.
  if (parts.empty() || parts.size() > 16 || parts[0] > 0xFFFFFFFFFFFFull) {
    return {};
  }
  // Eight fixed bytes and four for each subauthority: S-1-5-32-544 has the parts 5, 32 and 544, so
  // it takes 16 bytes with a count of 2.
  std::vector<BYTE> sid(8 + 4 * (parts.size() - 1));
  sid[0] = 1;
  sid[1] = static_cast<BYTE>(parts.size() - 1);
  for (int k = 0; k < 6; ++k) {
    // The authority is stored high byte first, unlike the little-endian subauthorities after it.
    sid[2 + k] = static_cast<BYTE>(parts[0] >> (8 * (5 - k)));
  }
  for (std::size_t k = 1; k < parts.size(); ++k) {
    if (parts[k] > 0xFFFFFFFFull) {
      return {};
    }
    PutDword(sid, 8 + 4 * (k - 1), static_cast<DWORD>(parts[k]));
  }
  return sid;
}

// An available size of 0 means no limit is known, so only the SID's own count sets the length.
// With 12 bytes available, a SID that counts two subauthorities needs 16 and gives 0.
std::size_t SidLength(const void *sid, std::size_t available) {
  if (!sid) {
    return 0;
  }
  const auto *p = static_cast<const BYTE *>(sid);
  if ((available && available < 8) || p[0] != 1 || p[1] > 15) {
    return 0;
  }
  std::size_t length = 8 + 4 * static_cast<std::size_t>(p[1]);
  return (available && available < length) ? 0 : length;
}

std::u16string SidToText(const void *sid, std::size_t length) {
  // Also covers a null pointer, for which SidLength gives 0.
  if (!SidLength(sid, length)) {
    return {};
  }
  const auto *p = static_cast<const BYTE *>(sid);
  unsigned long long authority = 0;
  for (int k = 0; k < 6; ++k) {
    authority = (authority << 8) | p[2 + k];
  }
  std::string text = "S-1-" + std::to_string(authority);
  for (int k = 0; k < p[1]; ++k) {
    text += "-" + std::to_string(GetDword(p + 8 + 4 * k));
  }
  return Ascii(text);
}

// Sections may come in any order, and a repeated one replaces the earlier. On failure the output
// may hold the sections read so far, so callers should use it only after true.
bool ParseSddl(std::u16string_view text, SddlDescriptor &out) {
  out = SddlDescriptor{};
  std::size_t i = 0;
  while (i < text.size()) {
    if (i + 1 >= text.size() || text[i + 1] != u':') {
      return false;
    }
    char16_t section = text[i];
    i += 2;
    if (section == u'O' || section == u'G') {
      // The length has to be found first because no separator stands between a SID and the next
      // section letter.
      std::size_t length = SddlSidEnd(text.substr(i));
      std::vector<BYTE> sid = SidFromText(text.substr(i, length));
      if (sid.empty()) {
        return false;
      }
      (section == u'O' ? out.owner : out.group) = sid;
      i += length;
      continue;
    }
    if (section != u'D' && section != u'S') {
      return false;
    }
    WORD control = 0;
    // The flags end at the first entry or at the next section. Without the look at the following
    // colon, the S in "D:PS:" would be refused as an unknown flag.
    while (i < text.size() && text[i] != u'(' && !(i + 1 < text.size() && text[i + 1] == u':')) {
      if (text[i] == u'P') {
        control |= SE_DACL_PROTECTED;
        ++i;
      } else if (text.substr(i, 2) == u"AI") {
        control |= SE_DACL_AUTO_INHERITED;
        i += 2;
      } else if (text.substr(i, 2) == u"AR") {
        // Accepted but not kept, so ToSddl does not write it back.
        i += 2;
      } else {
        return false;
      }
    }
    std::vector<SddlAce> aces;
    while (i < text.size() && text[i] == u'(') {
      std::size_t close = text.find(u')', i);
      if (close == std::u16string_view::npos) {
        return false;
      }
      SddlAce ace;
      if (!ParseSddlAce(text.substr(i + 1, close - i - 1), ace)) {
        return false;
      }
      aces.push_back(std::move(ace));
      i = close + 1;
    }
    // Audit entries have still gone through the parsing above, so a malformed S: section fails the
    // whole text.
    if (section == u'D') {  // the system keeps no audit lists
      out.daclPresent = true;
      out.daclControl = control;
      out.dacl = std::move(aces);
    }
  }
  return true;
}

std::u16string ToSddl(const SddlDescriptor &descriptor) {
  std::u16string text;
  if (!descriptor.owner.empty()) {
    text += u"O:" + SddlSid(descriptor.owner);
  }
  if (!descriptor.group.empty()) {
    text += u"G:" + SddlSid(descriptor.group);
  }
  // Absent and empty lists stay distinct: the first writes no D: at all, the second a bare "D:".
  if (!descriptor.daclPresent) {
    return text;
  }
  text += u"D:";
  if (descriptor.daclControl & SE_DACL_PROTECTED) {
    text += u"P";
  }
  if (descriptor.daclControl & SE_DACL_AUTO_INHERITED) {
    text += u"AI";
  }
  for (const auto &ace : descriptor.dacl) {
    text += ace.type == ACCESS_DENIED_ACE_TYPE ? u"(D;" : u"(A;";
    for (const auto &flag : kSddlAceFlags) {
      if (ace.flags & flag.flag) {
        text += flag.code;
      }
    }
    text += u";";
    std::u16string rights;
    for (const auto &right : kSddlRights) {
      // Only an exact match gets a code; a combination such as 0x2001F, read from "KRKW", is
      // written as hex.
      if (ace.mask == right.mask) {
        rights = right.code;
        break;
      }
    }
    if (rights.empty()) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%x", static_cast<unsigned>(ace.mask));
      rights = Ascii(hex);
    }
    // The three semicolons close the rights and the two empty GUID fields.
    text += rights + u";;;" + SddlSid(ace.sid) + u")";
  }
  return text;
}

// The layout is an 8-byte list header, then for each entry 4 bytes of header, 4 of mask and the
// SID. One entry for SY, whose SID is 12 bytes, makes a list of 8 + 20 = 28 bytes.
std::vector<BYTE> AclBytes(const std::vector<SddlAce> &aces) {
  std::vector<BYTE> out(8, 0);
  for (const auto &ace : aces) {
    std::size_t at = out.size();
    out.resize(at + 8 + ace.sid.size(), 0);
    out[at] = ace.type;
    out[at + 1] = ace.flags;
    PutWord(out, at + 2, static_cast<WORD>(8 + ace.sid.size()));
    PutDword(out, at + 4, ace.mask);
    std::memcpy(out.data() + at + 8, ace.sid.data(), ace.sid.size());
  }
  out[0] = ACL_REVISION;
  // Written last because the total size is known only once the entries are in.
  PutWord(out, 2, static_cast<WORD>(out.size()));
  PutWord(out, 4, static_cast<WORD>(aces.size()));
  return out;
}

// Reads what AclBytes writes. On false the output may already hold the entries before the bad one.
bool AclEntries(const ACL *acl, std::vector<SddlAce> &out) {
  out.clear();
  if (!acl) {
    return false;
  }
  const auto *p = reinterpret_cast<const BYTE *>(acl);
  std::size_t size = GetWord(p + 2);
  std::size_t count = GetWord(p + 4);
  // 2 and 4 are the two list revisions Windows defines.
  if ((p[0] != 2 && p[0] != 4) || size < 8) {
    return false;
  }
  std::size_t at = 8;
  for (std::size_t n = 0; n < count; ++n) {
    if (at + 8 > size) {
      return false;
    }
    std::size_t aceSize = GetWord(p + at + 2);
    // Eight bytes of header and mask plus the shortest SID, also eight, make 16. The minimum also
    // guarantees that the loop moves forward.
    if (aceSize < 16 || at + aceSize > size) {
      return false;
    }
    SddlAce ace;
    ace.type = p[at];
    ace.flags = p[at + 1];
    ace.mask = GetDword(p + at + 4);
    // The SID must fit inside its own entry; spare bytes after it are allowed, which is why the
    // step below uses the entry's size.
    std::size_t sidLength = SidLength(p + at + 8, aceSize - 8);
    if (!sidLength || (ace.type != ACCESS_ALLOWED_ACE_TYPE && ace.type != ACCESS_DENIED_ACE_TYPE)) {
      return false;
    }
    ace.sid.assign(p + at + 8, p + at + 8 + sidLength);
    out.push_back(std::move(ace));
    at += aceSize;
  }
  return true;
}

std::vector<BYTE> SelfRelativeDescriptor(const SddlDescriptor &descriptor, DWORD securityInfo) {
  std::vector<BYTE> out(20, 0);
  out[0] = SECURITY_DESCRIPTOR_REVISION;
  WORD control = SE_SELF_RELATIVE;
  auto append = [&](const std::vector<BYTE> &part, std::size_t field) {
    // The offset is the size before the part goes in, so it must be stored before the insert.
    PutDword(out, field, static_cast<DWORD>(out.size()));
    out.insert(out.end(), part.begin(), part.end());
  };
  // A part that is not asked for or is empty keeps offset 0, which readers take as absent.
  if ((securityInfo & OWNER_SECURITY_INFORMATION) && !descriptor.owner.empty()) {
    append(descriptor.owner, 4);
  }
  if ((securityInfo & GROUP_SECURITY_INFORMATION) && !descriptor.group.empty()) {
    append(descriptor.group, 8);
  }
  if ((securityInfo & DACL_SECURITY_INFORMATION) && descriptor.daclPresent) {
    // Without this bit a reader ignores the list, whatever its offset says.
    control |= SE_DACL_PRESENT | descriptor.daclControl;
    append(AclBytes(descriptor.dacl), 16);
  }
  PutWord(out, 2, control);
  return out;
}

bool ReadDescriptor(const void *descriptor, SddlDescriptor &out) {
  out = SddlDescriptor{};
  if (!descriptor) {
    return false;
  }
  const auto *p = static_cast<const BYTE *>(descriptor);
  // The revision and control word lie at the same place in both forms, so they can be read before
  // the form is known.
  WORD control = GetWord(p + 2);
  if (p[0] != SECURITY_DESCRIPTOR_REVISION) {
    return false;
  }
  const BYTE *owner = nullptr;
  const BYTE *group = nullptr;
  const ACL *dacl = nullptr;
  if (control & SE_SELF_RELATIVE) {
    auto at = [&](std::size_t field) -> const BYTE * {
      DWORD offset = GetDword(p + field);
      // Offsets count from the start of the descriptor, and 0 means the part is missing.
      return offset ? p + offset : nullptr;
    };
    owner = at(4);
    group = at(8);
    dacl = reinterpret_cast<const ACL *>(at(16));
  } else {
    const auto *absolute = static_cast<const SECURITY_DESCRIPTOR *>(descriptor);
    owner = static_cast<const BYTE *>(absolute->Owner);
    group = static_cast<const BYTE *>(absolute->Group);
    dacl = absolute->Dacl;
  }
  if (owner) {
    std::size_t length = SidLength(owner);
    if (!length) {
      return false;
    }
    out.owner.assign(owner, owner + length);
  }
  if (group) {
    std::size_t length = SidLength(group);
    if (!length) {
      return false;
    }
    out.group.assign(group, group + length);
  }
  // The list counts only when the control word declares it; otherwise the pointer is ignored.
  if (control & SE_DACL_PRESENT) {
    out.daclPresent = true;
    out.daclControl = control & (SE_DACL_PROTECTED | SE_DACL_AUTO_INHERITED);
    // A present but null list grants everyone everything; kept as an empty list here.
    if (dacl && !AclEntries(dacl, out.dacl)) {
      return false;
    }
  }
  return true;
}

std::vector<SddlAce> InheritedBy(const std::vector<SddlAce> &parent, bool container) {
  std::vector<SddlAce> out;
  for (const auto &ace : parent) {
    BYTE wanted = container ? CONTAINER_INHERIT_ACE : OBJECT_INHERIT_ACE;
    if (!(ace.flags & wanted)) {
      continue;
    }
    SddlAce copy = ace;
    // Inherit-only keeps an entry from applying to the parent; it is dropped because the copy does
    // apply to the child. OICIIO on the parent becomes OICIID on a child folder and plain ID on a
    // file.
    copy.flags = static_cast<BYTE>((ace.flags & ~INHERIT_ONLY_ACE) | INHERITED_ACE);
    // A file has no children, and a no-propagate entry goes down one level only, so the copy loses
    // the flags that would pass it on.
    if (!container || (ace.flags & NO_PROPAGATE_INHERIT_ACE)) {
      copy.flags &=
          static_cast<BYTE>(~(CONTAINER_INHERIT_ACE | OBJECT_INHERIT_ACE | NO_PROPAGATE_INHERIT_ACE));
    }
    out.push_back(std::move(copy));
  }
  return out;
}

void *AllocCopy(const std::vector<BYTE> &bytes) {
  // Asks for at least one byte, since calloc(0) may return null and look like a failure. The block
  // must come from the C heap, because LocalFree hands it to free.
  void *block = std::calloc(bytes.empty() ? 1 : bytes.size(), 1);
  if (block && !bytes.empty()) {
    std::memcpy(block, bytes.data(), bytes.size());
  }
  return block;
}

std::u16string RegistryKeyDaclSddl(IRegistry &registry, HKEY root, const char16_t *path, REGSAM sam) {
  HKEY key = nullptr;
  LONG rc = registry.RegOpenKeyExW(root, path, 0, READ_CONTROL | sam, &key);
  std::vector<BYTE> bytes;
  if (rc == ERROR_SUCCESS) {
    DWORD size = 0;
    // The first call passes no buffer and learns the size from the expected
    // ERROR_INSUFFICIENT_BUFFER; the second fetches the bytes.
    rc = registry.RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, nullptr, &size);
    if (rc == ERROR_INSUFFICIENT_BUFFER) {
      bytes.resize(size);
      rc = registry.RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, bytes.data(), &size);
    }
    registry.RegCloseKey(key);
  }
  SddlDescriptor parts;
  if (rc != ERROR_SUCCESS || !ReadDescriptor(bytes.data(), parts)) {
    return Ascii("error " + std::to_string(rc));
  }
  return ToSddl(parts);
}

std::u16string FileDaclSddl(ISecurity &security, const char16_t *path) {
  PACL dacl = nullptr;
  void *descriptor = nullptr;
  DWORD rc = security.GetNamedSecurityInfoW(path, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                            reinterpret_cast<void **>(&dacl), nullptr, &descriptor);
  if (rc != ERROR_SUCCESS) {
    return Ascii("error " + std::to_string(rc));
  }
  SddlDescriptor parts;
  // Only the entries are read, not the control flags, so the text never shows "P" or "AI".
  parts.daclPresent = true;
  bool read = dacl && AclEntries(dacl, parts.dacl);
  // The list lies inside the descriptor's block, so it is freed only after AclEntries has copied
  // the entries out.
  security.LocalFree(descriptor);
  return read ? ToSddl(parts) : Ascii("bad list");
}

}  // namespace win::sim
