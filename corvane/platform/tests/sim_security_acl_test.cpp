// SIDs, access lists and the security of registry keys and folders on the simulated
// system, through Windows' binary layouts.
#include <cstring>

#include "platform/linux/sim_sddl.h"
#include "platform/tests/sim_fixture.h"
#include "platform/win_security.h"
#include "platform/win_strings.h"

namespace win::sim::testing {
namespace {

std::string AclTestSddl(const std::vector<BYTE> &aclBytes) {
  std::vector<SddlAce> aces;
  if (!AclEntries(reinterpret_cast<const ACL *>(aclBytes.data()), aces)) {
    return "bad list";
  }
  SddlDescriptor parts;
  parts.daclPresent = true;
  parts.dacl = aces;
  return Utf16ToUtf8(ToSddl(parts));
}

std::vector<BYTE> AclTestList(const char16_t *sddl) {
  SddlDescriptor parts;
  EXPECT_TRUE(ParseSddl(sddl, parts)) << Utf16ToUtf8(sddl);
  return AclBytes(parts.dacl);
}

class SimAclTest : public SimFixture {
 protected:
  ISecurity &security() { return system_->security(); }

  // A SID the security calls made, as its text.
  std::string SidText(PSID sid) {
    LPWSTR text = nullptr;
    if (!security().ConvertSidToStringSidW(sid, &text)) {
      return "no SID";
    }
    std::string out = Utf16ToUtf8(text);
    security().LocalFree(text);
    return out;
  }

  // The list SetEntriesInAclW makes of the old one and one entry for the SID, or the error.
  std::string Merge(const char16_t *old, DWORD mode, DWORD rights, DWORD inheritance, const char16_t *trustee,
                    DWORD form = TRUSTEE_IS_SID) {
    std::vector<BYTE> oldAcl = AclTestList(old);
    std::vector<BYTE> sid = SidFromText(trustee);
    EXPLICIT_ACCESS_W entry;
    entry.grfAccessPermissions = rights;
    entry.grfAccessMode = mode;
    entry.grfInheritance = inheritance;
    entry.Trustee.TrusteeForm = form;
    entry.Trustee.ptstrName = reinterpret_cast<LPWSTR>(sid.data());
    PACL merged = nullptr;
    DWORD rc = security().SetEntriesInAclW(1, &entry, reinterpret_cast<PACL>(oldAcl.data()), &merged);
    if (rc != ERROR_SUCCESS) {
      return "error " + std::to_string(rc);
    }
    std::vector<BYTE> bytes(reinterpret_cast<BYTE *>(merged),
                            reinterpret_cast<BYTE *>(merged) + merged->AclSize);
    security().LocalFree(merged);
    return AclTestSddl(bytes);
  }

  std::string KeyDacl(const char16_t *path, REGSAM sam = 0) {
    return Utf16ToUtf8(RegistryKeyDaclSddl(system_->registry(), HKEY_LOCAL_MACHINE, path, sam));
  }

  // Gives the key the list through an absolute descriptor, as a program does.
  LONG SetKeyDacl(const char16_t *path, const char16_t *sddl, REGSAM access = WRITE_DAC) {
    std::vector<BYTE> list = AclTestList(sddl);
    SECURITY_DESCRIPTOR descriptor;
    EXPECT_TRUE(security().InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
    EXPECT_TRUE(
        security().SetSecurityDescriptorDacl(&descriptor, TRUE, reinterpret_cast<PACL>(list.data()), FALSE));
    if (std::u16string_view(sddl).starts_with(u"D:P")) {
      descriptor.Control |= SE_DACL_PROTECTED;
    }
    HKEY key = nullptr;
    LONG rc = system_->registry().RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, access, &key);
    if (rc != ERROR_SUCCESS) {
      return rc;
    }
    rc = system_->registry().RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &descriptor);
    system_->registry().RegCloseKey(key);
    return rc;
  }

  void MakeKey(const char16_t *path, const char16_t *sddl = nullptr) {
    SECURITY_ATTRIBUTES attributes;
    attributes.lpSecurityDescriptorSddl = sddl;
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              system_->registry().RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS,
                                                  sddl ? &attributes : nullptr, &key, nullptr));
    system_->registry().RegCloseKey(key);
  }

  std::string FileDacl(const char16_t *path) { return Utf16ToUtf8(FileDaclSddl(security(), path)); }
};

TEST_F(SimAclTest, SddlTextsReadBackAsWrittenAndMalformedOnesAreRefused) {
  struct Case {
    const char16_t *text;
    bool valid;
    const char *written;  // the canonical text when it differs
  };
  const Case cases[] = {
      {u"D:(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)", true, nullptr},
      {u"O:BAG:SYD:PAI(A;CI;KA;;;S-1-5-21-1-2-3-1001)(D;;KW;;;BU)", true, nullptr},
      {u"D:(A;CIID;0x1200a9;;;BU)", true, nullptr},
      {u"D:(A;;0xf003f;;;S-1-5-32-544)", true, "D:(A;;KA;;;BA)"},
      {u"D:(A;;GRGW;;;WD)", true, "D:(A;;0xc0000000;;;WD)"},
      {u"D:", true, nullptr},
      {u"D:(X;;KA;;;BA)", false, nullptr},
      {u"D:(A;;KA;;;XX)", false, nullptr},
      {u"D:(A;;KA;;BA)", false, nullptr},
      {u"D:(A;QQ;KA;;;BA)", false, nullptr},
      {u"D:(A;;KA;;;BA", false, nullptr},
      {u"D:(A;;KA;;;S-1-5-x)", false, nullptr},
      {u"Q:BA", false, nullptr},
  };
  for (const Case &c : cases) {
    SddlDescriptor parts;
    ASSERT_EQ(c.valid, ParseSddl(c.text, parts)) << Utf16ToUtf8(c.text);
    if (c.valid) {
      EXPECT_EQ(c.written ? std::string(c.written) : Utf16ToUtf8(c.text), Utf16ToUtf8(ToSddl(parts)));
    }
  }
}

TEST_F(SimAclTest, SidsAreMadeComparedAndWrittenAsWindowsDoes) {
  PSID administrators = nullptr, again = nullptr, system = nullptr;
  ASSERT_TRUE(security().AllocateAndInitializeSid(&SECURITY_NT_AUTHORITY, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                                  DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                                  &administrators));
  ASSERT_TRUE(security().AllocateAndInitializeSid(&SECURITY_NT_AUTHORITY, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                                  DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, &again));
  ASSERT_TRUE(security().AllocateAndInitializeSid(&SECURITY_NT_AUTHORITY, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0,
                                                  0, 0, 0, 0, 0, &system));
  EXPECT_EQ("S-1-5-32-544", SidText(administrators));
  EXPECT_EQ("S-1-5-18", SidText(system));
  // The binary layout: revision 1, two sub-authorities, authority 5, then 32 and 544.
  const BYTE expected[] = {1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x20, 2, 0, 0};
  EXPECT_EQ(0, std::memcmp(expected, administrators, sizeof expected));
  EXPECT_TRUE(security().EqualSid(administrators, again));
  EXPECT_FALSE(security().EqualSid(administrators, system));
  BYTE notASid[8] = {7, 1, 0, 0, 0, 0, 0, 5};
  EXPECT_FALSE(security().EqualSid(administrators, notASid));
  EXPECT_EQ(ERROR_INVALID_SID, system_->kernel().GetLastError());
  EXPECT_EQ("no SID", SidText(notASid));
  PSID tooMany = nullptr;
  EXPECT_FALSE(
      security().AllocateAndInitializeSid(&SECURITY_NT_AUTHORITY, 9, 1, 2, 3, 4, 5, 6, 7, 8, &tooMany));
  for (PSID sid : {administrators, again, system}) {
    security().FreeSid(sid);
  }
}

TEST_F(SimAclTest, EntriesAreMergedIntoAListByTheirMode) {
  struct Case {
    const char *name;
    const char16_t *old;
    DWORD mode, rights, inheritance;
    const char16_t *trustee;
    const char *merged;
  };
  const Case cases[] = {
      {"set replaces the trustee's entries", u"D:(D;;KW;;;BA)(A;;KR;;;BA)(A;CI;KR;;;BU)", SET_ACCESS,
       KEY_ALL_ACCESS, CONTAINER_INHERIT_ACE, u"BA", "D:(A;CI;KR;;;BU)(A;CI;KA;;;BA)"},
      {"grant adds rights to an entry of the same inheritance", u"D:(A;CI;KR;;;BA)", GRANT_ACCESS, KEY_WRITE,
       CONTAINER_INHERIT_ACE, u"BA", "D:(A;CI;0x2001f;;;BA)"},
      {"grant with other inheritance adds an entry", u"D:(A;CI;KR;;;BA)", GRANT_ACCESS, KEY_WRITE, 0, u"BA",
       "D:(A;CI;KR;;;BA)(A;;KW;;;BA)"},
      {"deny comes before every granting entry", u"D:(A;CI;KR;;;BU)", DENY_ACCESS, KEY_WRITE, 0, u"BU",
       "D:(D;;KW;;;BU)(A;CI;KR;;;BU)"},
      {"revoke drops the trustee", u"D:(D;;KW;;;BU)(A;CI;KR;;;BU)(A;;KA;;;SY)", REVOKE_ACCESS, 0, 0, u"BU",
       "D:(A;;KA;;;SY)"},
      {"inherited entries stay after the explicit ones", u"D:(A;CIID;KR;;;BA)(A;CI;KR;;;BU)", SET_ACCESS,
       KEY_ALL_ACCESS, CONTAINER_INHERIT_ACE, u"BA", "D:(A;CI;KR;;;BU)(A;CI;KA;;;BA)(A;CIID;KR;;;BA)"},
      {"an empty list", u"D:", SET_ACCESS, KEY_ALL_ACCESS, CONTAINER_INHERIT_ACE, u"S-1-5-21-7-8-9-1001",
       "D:(A;CI;KA;;;S-1-5-21-7-8-9-1001)"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.merged, Merge(c.old, c.mode, c.rights, c.inheritance, c.trustee)) << c.name;
  }
  EXPECT_EQ("error 1332", Merge(u"D:", SET_ACCESS, KEY_READ, 0, u"BA", TRUSTEE_IS_NAME));
  // A list whose size cannot hold its entry is refused, not read past its end.
  std::vector<BYTE> broken = AclTestList(u"D:(A;;KA;;;BA)");
  broken[2] = 12;
  EXPLICIT_ACCESS_W entry;
  std::vector<BYTE> sid = SidFromText(u"BA");
  entry.grfAccessMode = GRANT_ACCESS;
  entry.Trustee.ptstrName = reinterpret_cast<LPWSTR>(sid.data());
  PACL merged = nullptr;
  EXPECT_EQ(ERROR_INVALID_ACL,
            security().SetEntriesInAclW(1, &entry, reinterpret_cast<PACL>(broken.data()), &merged));
}

TEST_F(SimAclTest, ExplicitEntriesLeaveTheInheritedOnesOut) {
  std::vector<BYTE> list = AclTestList(u"D:(D;;KW;;;BU)(A;CI;KA;;;BA)(A;CIID;KA;;;SY)");
  ULONG count = 0;
  EXPLICIT_ACCESS_W *entries = nullptr;
  ASSERT_EQ(ERROR_SUCCESS,
            security().GetExplicitEntriesFromAclW(reinterpret_cast<PACL>(list.data()), &count, &entries));
  ASSERT_EQ(2u, count);
  EXPECT_EQ(DENY_ACCESS, entries[0].grfAccessMode);
  EXPECT_EQ(KEY_WRITE, entries[0].grfAccessPermissions);
  EXPECT_EQ("S-1-5-32-545", SidText(entries[0].Trustee.ptstrName));
  EXPECT_EQ(GRANT_ACCESS, entries[1].grfAccessMode);
  EXPECT_EQ(static_cast<DWORD>(CONTAINER_INHERIT_ACE), entries[1].grfInheritance);
  EXPECT_EQ(TRUSTEE_IS_SID, entries[1].Trustee.TrusteeForm);
  EXPECT_EQ("S-1-5-32-544", SidText(entries[1].Trustee.ptstrName));
  security().LocalFree(entries);
}

TEST_F(SimAclTest, KeysInheritTheirParentsListUntilGivenTheirOwn) {
  MakeKey(u"SOFTWARE\\Tavrine Scientific\\Corvane");
  // A key made without a descriptor shows what it inherits from the root.
  EXPECT_EQ("D:(A;CIID;KA;;;SY)(A;CIID;KA;;;BA)(A;CIID;KR;;;BU)", KeyDacl(u"SOFTWARE\\Tavrine Scientific"));
  // A list written to a key is kept as written.
  ASSERT_EQ(ERROR_SUCCESS,
            SetKeyDacl(u"SOFTWARE\\Tavrine Scientific", u"D:(A;CI;KA;;;S-1-5-21-5-1001)(A;;KR;;;WD)"));
  EXPECT_EQ("D:(A;CI;KA;;;S-1-5-21-5-1001)(A;;KR;;;WD)", KeyDacl(u"SOFTWARE\\Tavrine Scientific"));
  // Only container-inherit entries reach a subkey that has no list of its own.
  EXPECT_EQ("D:(A;CIID;KA;;;S-1-5-21-5-1001)", KeyDacl(u"SOFTWARE\\Tavrine Scientific\\Corvane"));
  ASSERT_EQ(ERROR_SUCCESS, SetKeyDacl(u"SOFTWARE\\Tavrine Scientific\\Corvane", u"D:P(A;;KA;;;SY)"));
  EXPECT_EQ("D:P(A;;KA;;;SY)", KeyDacl(u"SOFTWARE\\Tavrine Scientific\\Corvane"));
  // A key made with a descriptor keeps it, with what it inherits unless protected.
  MakeKey(u"SOFTWARE\\Tavrine Scientific\\Made", u"D:P(A;;KR;;;BU)");
  EXPECT_EQ("D:P(A;;KR;;;BU)", KeyDacl(u"SOFTWARE\\Tavrine Scientific\\Made"));
  MakeKey(u"SOFTWARE\\Tavrine Scientific\\Open", u"D:(A;;KR;;;BU)");
  EXPECT_EQ("D:(A;;KR;;;BU)(A;CIID;KA;;;S-1-5-21-5-1001)", KeyDacl(u"SOFTWARE\\Tavrine Scientific\\Open"));

  // A key deleted and made again does not get the old key's list back.
  ASSERT_EQ(ERROR_SUCCESS,
            system_->registry().RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Tavrine Scientific\\Made"));
  MakeKey(u"SOFTWARE\\Tavrine Scientific\\Made");
  EXPECT_EQ("D:(A;CIID;KA;;;S-1-5-21-5-1001)", KeyDacl(u"SOFTWARE\\Tavrine Scientific\\Made"));
}

TEST_F(SimAclTest, KeySecurityNeedsItsRightsAndAnswersTheSizeFirst) {
  MakeKey(u"SOFTWARE\\Tavrine Scientific");
  IRegistry &registry = system_->registry();
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, registry.RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Tavrine Scientific", 0,
                                                  KEY_QUERY_VALUE, &key));
  DWORD size = 0;
  EXPECT_EQ(ERROR_ACCESS_DENIED, registry.RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, nullptr, &size));
  registry.RegCloseKey(key);
  ASSERT_EQ(ERROR_SUCCESS,
            registry.RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Tavrine Scientific", 0, KEY_READ, &key));
  EXPECT_EQ(ERROR_INSUFFICIENT_BUFFER,
            registry.RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, nullptr, &size));
  EXPECT_GT(size, 20u);
  std::vector<BYTE> small(size - 1);
  DWORD smallSize = size - 1;
  EXPECT_EQ(ERROR_INSUFFICIENT_BUFFER,
            registry.RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, small.data(), &smallSize));
  std::vector<BYTE> bytes(size);
  ASSERT_EQ(ERROR_SUCCESS, registry.RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, bytes.data(), &size));
  BOOL present = FALSE, defaulted = TRUE;
  PACL dacl = nullptr;
  ASSERT_TRUE(security().GetSecurityDescriptorDacl(bytes.data(), &present, &dacl, &defaulted));
  EXPECT_TRUE(present);
  EXPECT_FALSE(defaulted);
  ASSERT_NE(nullptr, dacl);
  EXPECT_EQ(3, dacl->AceCount);
  // Reading does not allow writing the list.
  EXPECT_EQ(ERROR_ACCESS_DENIED, registry.RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, bytes.data()));
  registry.RegCloseKey(key);
  EXPECT_EQ(ERROR_ACCESS_DENIED, SetKeyDacl(u"SOFTWARE\\Tavrine Scientific", u"D:(A;;KA;;;BA)", KEY_READ));

  // A standard user may read the machine's lists, not open them for a change.
  MachineDescription user;
  user.administrator = false;
  MakeSystem(user);
  EXPECT_EQ("D:(A;CIID;KA;;;SY)(A;CIID;KA;;;BA)(A;CIID;KR;;;BU)", KeyDacl(u"SOFTWARE\\Tavrine Scientific"));
  EXPECT_EQ(ERROR_ACCESS_DENIED, SetKeyDacl(u"SOFTWARE\\Tavrine Scientific", u"D:(A;;KA;;;BU)"));
}

TEST_F(SimAclTest, FoldersKeepTheListTheyWereMadeWithAndPassItOn) {
  IFiles &files = system_->files();
  SECURITY_ATTRIBUTES secured;
  secured.lpSecurityDescriptorSddl = u"D:(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)";
  ASSERT_TRUE(files.CreateDirectoryW(u"C:\\ProgramData\\Secured", &secured));
  ASSERT_TRUE(files.CreateDirectoryW(u"C:\\ProgramData\\Secured\\Inner", nullptr));
  HANDLE file = files.CreateFileW(u"C:\\ProgramData\\Secured\\Inner\\t.ticket", GENERIC_WRITE, 0, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  system_->kernel().CloseHandle(file);
  EXPECT_EQ("D:(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)", FileDacl(u"C:\\ProgramData\\Secured"));
  EXPECT_EQ("D:(A;OICIID;FA;;;BA)(A;OICIID;FA;;;SY)", FileDacl(u"C:\\ProgramData\\Secured\\Inner"));
  EXPECT_EQ("D:(A;ID;FA;;;BA)(A;ID;FA;;;SY)", FileDacl(u"C:\\ProgramData\\Secured\\Inner\\t.ticket"));
  // A folder made without a descriptor inherits from the drive: Users may read it.
  ASSERT_TRUE(files.CreateDirectoryW(u"C:\\ProgramData\\Open", nullptr));
  EXPECT_EQ("D:(A;OICIID;FA;;;SY)(A;OICIID;FA;;;BA)(A;OICIID;0x1200a9;;;BU)",
            FileDacl(u"C:\\ProgramData\\Open"));

  // Moving a folder keeps its list; a new folder of the old name gets its own.
  ASSERT_TRUE(files.MoveFileExW(u"C:\\ProgramData\\Secured", u"C:\\ProgramData\\Secured.old", 0));
  EXPECT_EQ("D:(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)", FileDacl(u"C:\\ProgramData\\Secured.old"));
  ASSERT_TRUE(files.CreateDirectoryW(u"C:\\ProgramData\\Secured", nullptr));
  EXPECT_EQ(FileDacl(u"C:\\ProgramData\\Open"), FileDacl(u"C:\\ProgramData\\Secured"));

  // A list set later keeps what the folder inherits; a descriptor's owner is recorded.
  std::vector<BYTE> list = AclTestList(u"D:(A;OICI;FR;;;WD)");
  std::u16string open = u"C:\\ProgramData\\Open";
  ASSERT_EQ(ERROR_SUCCESS,
            security().SetNamedSecurityInfoW(open.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                             nullptr, reinterpret_cast<PACL>(list.data()), nullptr));
  EXPECT_EQ("D:(A;OICI;FR;;;WD)(A;OICIID;FA;;;SY)(A;OICIID;FA;;;BA)(A;OICIID;0x1200a9;;;BU)",
            FileDacl(open.c_str()));
  SECURITY_ATTRIBUTES owned;
  owned.lpSecurityDescriptorSddl = u"O:SYD:P(A;OICI;FA;;;SY)";
  ASSERT_TRUE(files.CreateDirectoryW(u"C:\\ProgramData\\Owned", &owned));
  void *owner = nullptr, *descriptor = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, security().GetNamedSecurityInfoW(u"C:\\ProgramData\\Owned", SE_FILE_OBJECT,
                                                            OWNER_SECURITY_INFORMATION, &owner, nullptr,
                                                            nullptr, nullptr, &descriptor));
  EXPECT_EQ("S-1-5-18", SidText(owner));
  security().LocalFree(descriptor);
  EXPECT_EQ("error 2", FileDacl(u"C:\\ProgramData\\None"));
}

TEST_F(SimAclTest, AStandardUserChangesOnlyTheSecurityOfWhatTheyOwn) {
  MachineDescription user;
  user.administrator = false;
  MakeSystem(user);
  IFiles &files = system_->files();
  ASSERT_TRUE(files.CreateDirectoryW(u"C:\\Users\\Tester\\Mine", nullptr));
  std::vector<BYTE> list = AclTestList(u"D:P(A;OICI;FA;;;WD)");
  std::u16string mine = u"C:\\Users\\Tester\\Mine";
  std::u16string programData = u"C:\\ProgramData";
  EXPECT_EQ(ERROR_SUCCESS,
            security().SetNamedSecurityInfoW(mine.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                             nullptr, reinterpret_cast<PACL>(list.data()), nullptr));
  EXPECT_EQ(ERROR_ACCESS_DENIED,
            security().SetNamedSecurityInfoW(programData.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                             nullptr, nullptr, reinterpret_cast<PACL>(list.data()), nullptr));
  EXPECT_EQ("D:(A;OICIID;FA;;;SY)(A;OICIID;FA;;;BA)(A;OICIID;0x1200a9;;;BU)", FileDacl(programData.c_str()));
}

}  // namespace
}  // namespace win::sim::testing
