#include <gtest/gtest.h>

#include "analysis/registry_key.h"
#include "foundation/tests/sim_root.h"
#include "platform/linux/sim_sddl.h"
#include "platform/win_strings.h"
#include "platform/win_system.h"

namespace {

std::string RegistryKeyTestNarrow(const OString &text) {
  return win::Utf16ToUtf8(text.GetWide());
}

class RegistryKeyTest : public ::testing::Test {
 protected:
  corvane_test::SimRoot sim_;
};

TEST_F(RegistryKeyTest, NumbersAndTextsAreReadOnlyWhenTheyFit) {
  RegistryKey key(0);
  ASSERT_TRUE(key.Create(win::HKEY_CURRENT_USER, OString(u"Software\\Tavrine Test")));
  win::BYTE two[2] = {1, 2}, eight[8] = {1, 0, 0, 0, 0, 0, 0, 0}, four[4] = {0x78, 0x56, 0x34, 0x12};
  ASSERT_TRUE(key.SetBinary(OString(u"Two"), two, 2));
  ASSERT_TRUE(key.SetBinary(OString(u"Eight"), eight, 8));
  ASSERT_TRUE(key.SetBinary(OString(u"FourBinary"), four, 4));
  ASSERT_TRUE(key.SetDword(OString(u"Dword"), 9100));
  std::u16string big(2499, u'x');  // 5000 bytes with the terminator
  ASSERT_TRUE(key.SetString(OString(u"Big"), OString(big.c_str())));
  std::u16string fits(2047, u'y');  // 4096 bytes with the terminator
  ASSERT_TRUE(key.SetString(OString(u"Fits"), OString(fits.c_str())));
  ASSERT_TRUE(key.SetString(OString(u"Text"), OString(u"public")));

  EXPECT_EQ(77u, key.QueryDword(OString(u"Two"), 77));
  EXPECT_EQ(77u, key.QueryDword(OString(u"Eight"), 77));
  EXPECT_EQ(0x12345678u, key.QueryDword(OString(u"FourBinary"), 77));
  EXPECT_EQ(9100u, key.QueryDword(OString(u"Dword"), 77));
  EXPECT_EQ(77u, key.QueryDword(OString(u"Missing"), 77));
  EXPECT_EQ("dflt", RegistryKeyTestNarrow(key.QueryString(OString(u"Big"), OString(u"dflt"))));
  EXPECT_EQ(2047, key.QueryString(OString(u"Fits"), OString(u"dflt")).GetLength());
  EXPECT_EQ("dflt", RegistryKeyTestNarrow(key.QueryString(OString(u"Missing"), OString(u"dflt"))));
  EXPECT_EQ("public", RegistryKeyTestNarrow(key.QueryString(OString(u"Text"), OString(u"dflt"))));
  EXPECT_TRUE(key.DeleteValue(OString(u"Text")));
  EXPECT_FALSE(key.DeleteValue(OString(u"Text")));
  EXPECT_TRUE(
      RegistryHasValue(win::HKEY_CURRENT_USER, OString(u"Software\\Tavrine Test"), OString(u"DWORD"), 0));
  EXPECT_FALSE(
      RegistryHasValue(win::HKEY_CURRENT_USER, OString(u"Software\\Tavrine Test"), OString(u"Text"), 0));
  EXPECT_FALSE(RegistryHasValue(win::HKEY_CURRENT_USER, OString(u"Software\\Nowhere"), OString(u"Dword"), 0));
}

TEST_F(RegistryKeyTest, ViewsChooseTheRegistryOfEachWidth) {
  // The program is 32-bit on 64-bit Windows: its default view is the 32-bit one.
  {
    RegistryKey wow(1);
    ASSERT_TRUE(wow.Create(win::HKEY_LOCAL_MACHINE, OString(u"SOFTWARE\\Tavrine\\ViewTest")));
  }
  EXPECT_TRUE(RegistryKeyExists(win::HKEY_LOCAL_MACHINE, OString(u"SOFTWARE\\Tavrine\\ViewTest"), 0));
  EXPECT_TRUE(RegistryKeyExists(win::HKEY_LOCAL_MACHINE, OString(u"SOFTWARE\\Tavrine\\ViewTest"), 1));
  EXPECT_FALSE(RegistryKeyExists(win::HKEY_LOCAL_MACHINE, OString(u"SOFTWARE\\Tavrine\\ViewTest"), 2));
  EXPECT_TRUE(
      RegistryKeyExists(win::HKEY_LOCAL_MACHINE, OString(u"SOFTWARE\\WOW6432Node\\Tavrine\\ViewTest"), 2));
  {
    RegistryKey native(2);
    ASSERT_TRUE(native.Create(win::HKEY_LOCAL_MACHINE, OString(u"SOFTWARE\\Tavrine\\Native")));
  }
  EXPECT_TRUE(RegistryKeyExists(win::HKEY_LOCAL_MACHINE, OString(u"SOFTWARE\\Tavrine\\Native"), 2));
  EXPECT_FALSE(RegistryKeyExists(win::HKEY_LOCAL_MACHINE, OString(u"SOFTWARE\\Tavrine\\Native"), 0));
  EXPECT_TRUE(DeleteRegistryKeyTree(win::HKEY_LOCAL_MACHINE, OString(u"SOFTWARE\\Tavrine\\Native"), 2));
  EXPECT_FALSE(RegistryKeyExists(win::HKEY_LOCAL_MACHINE, OString(u"SOFTWARE\\Tavrine\\Native"), 2));
  EXPECT_EQ(win::KEY_WOW64_32KEY, RegistryKey::ViewFlag(1));
  EXPECT_EQ(win::KEY_WOW64_64KEY, RegistryKey::ViewFlag(2));
  EXPECT_EQ(0u, RegistryKey::ViewFlag(0));
}

TEST_F(RegistryKeyTest, TreesAreDeletedDepthFirstAndSingleKeysOnlyWithoutSubkeys) {
  const char16_t *paths[] = {u"Software\\Tree\\A\\B\\C", u"Software\\Tree\\A\\B2", u"Software\\Tree\\D"};
  for (const char16_t *path : paths) {
    RegistryKey key(0);
    ASSERT_TRUE(key.Create(win::HKEY_CURRENT_USER, OString(path)));
    key.SetString(OString(u"v"), OString(u"x"));
  }
  RegistryKey tree(win::HKEY_CURRENT_USER, OString(u"Software\\Tree"));
  OStringArray subkeys;
  tree.EnumSubKeys(subkeys);
  ASSERT_EQ(2, subkeys.GetSize());
  tree.Close();

  RegistryKey single(0);
  EXPECT_TRUE(single.DeleteIfNoSubkeys(win::HKEY_CURRENT_USER, OString(u"Software\\Nowhere"), 0));
  EXPECT_FALSE(single.DeleteIfNoSubkeys(win::HKEY_CURRENT_USER, OString(u"Software\\Tree\\A\\B"), 0));
  single.Close();
  EXPECT_TRUE(RegistryKeyExists(win::HKEY_CURRENT_USER, OString(u"Software\\Tree\\A\\B\\C"), 0));
  EXPECT_TRUE(single.DeleteIfNoSubkeys(win::HKEY_CURRENT_USER, OString(u"Software\\Tree\\D"), 0));
  single.Close();
  EXPECT_FALSE(RegistryKeyExists(win::HKEY_CURRENT_USER, OString(u"Software\\Tree\\D"), 0));

  EXPECT_TRUE(DeleteRegistryKeyTree(win::HKEY_CURRENT_USER, OString(u"Software\\Tree"), 0));
  EXPECT_FALSE(RegistryKeyExists(win::HKEY_CURRENT_USER, OString(u"Software\\Tree"), 0));
  EXPECT_FALSE(DeleteRegistryKeyTree(win::HKEY_CURRENT_USER, OString(u"Software\\Tree"), 0));
}

// The access list of an HKLM key in a view, as SDDL.
std::string RegistryKeyTestDacl(const char16_t *path, win::REGSAM sam) {
  return win::Utf16ToUtf8(win::sim::RegistryKeyDaclSddl(win::registry(), win::HKEY_LOCAL_MACHINE, path, sam));
}

void RegistryKeyTestMake(const char16_t *path, const char16_t *sddl, win::REGSAM sam) {
  win::SECURITY_ATTRIBUTES attributes;
  attributes.lpSecurityDescriptorSddl = sddl;
  win::HKEY key = nullptr;
  ASSERT_EQ(win::ERROR_SUCCESS, win::registry().RegCreateKeyExW(win::HKEY_LOCAL_MACHINE, path, 0, nullptr, 0,
                                                                win::KEY_ALL_ACCESS | sam,
                                                                sddl ? &attributes : nullptr, &key, nullptr));
  win::registry().RegCloseKey(key);
}

TEST_F(RegistryKeyTest, TreeAccessIsGrantedWhereItIsMissingAndSubkeysAreAlwaysVisited) {
  // The 32-bit program on 64-bit Windows gives the 64-bit view's tree its entry.
  const win::REGSAM wide = win::KEY_WOW64_64KEY;
  const char16_t *top = u"SOFTWARE\\Tavrine Scientific";
  const char16_t *sub = u"SOFTWARE\\Tavrine Scientific\\Corvane";
  const char16_t *deep = u"SOFTWARE\\Tavrine Scientific\\Corvane\\Settings";
  // The top key already grants Administrators full access (without inheritance), so it
  // is left as it is; the keys below inherit only the Users' entry.
  RegistryKeyTestMake(top, u"D:P(A;;KA;;;BA)(A;CI;KR;;;BU)", wide);
  RegistryKeyTestMake(deep, nullptr, wide);
  RegistryKeyTestMake(top, nullptr, 0);  // the 32-bit view's key of the same name

  win::PSID administrators = nullptr;
  ASSERT_TRUE(win::security().AllocateAndInitializeSid(
      &win::SECURITY_NT_AUTHORITY, 2, win::SECURITY_BUILTIN_DOMAIN_RID, win::DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0,
      0, 0, 0, &administrators));
  win::EXPLICIT_ACCESS_W access;
  access.grfAccessPermissions = win::KEY_ALL_ACCESS;
  access.grfAccessMode = win::SET_ACCESS;
  access.grfInheritance = win::CONTAINER_INHERIT_ACE;
  access.Trustee.TrusteeForm = win::TRUSTEE_IS_SID;
  access.Trustee.TrusteeType = win::TRUSTEE_IS_GROUP;
  access.Trustee.ptstrName = static_cast<win::LPWSTR>(administrators);

  const std::string topBefore = RegistryKeyTestDacl(top, wide);
  const std::string narrowBefore = RegistryKeyTestDacl(top, 0);
  GrantRegistryTreeAccess(win::HKEY_LOCAL_MACHINE, OString(top), 2, administrators, &access, 1, false);
  EXPECT_EQ(topBefore, RegistryKeyTestDacl(top, wide));
  EXPECT_EQ("D:(A;CIID;KR;;;BU)", RegistryKeyTestDacl(sub, wide)) << "not visited without recurse";

  GrantRegistryTreeAccess(win::HKEY_LOCAL_MACHINE, OString(top), 2, administrators, &access, 1, true);
  EXPECT_EQ("D:P(A;;KA;;;BA)(A;CI;KR;;;BU)", RegistryKeyTestDacl(top, wide));
  EXPECT_EQ("D:(A;CI;KA;;;BA)(A;CIID;KR;;;BU)", RegistryKeyTestDacl(sub, wide));
  // The deep key inherits the new entry and gets its own explicit one too.
  EXPECT_EQ("D:(A;CI;KA;;;BA)(A;CIID;KA;;;BA)(A;CIID;KR;;;BU)", RegistryKeyTestDacl(deep, wide));
  EXPECT_EQ(narrowBefore, RegistryKeyTestDacl(top, 0)) << "the other view is not touched";

  // A second run changes nothing, yet still reaches a key made since.
  const char16_t *later = u"SOFTWARE\\Tavrine Scientific\\Corvane\\Later";
  RegistryKeyTestMake(later, u"D:P(A;;KR;;;BU)", wide);
  GrantRegistryTreeAccess(win::HKEY_LOCAL_MACHINE, OString(top), 2, administrators, &access, 1, true);
  EXPECT_EQ("D:P(A;;KA;;;BA)(A;CI;KR;;;BU)", RegistryKeyTestDacl(top, wide));
  EXPECT_EQ("D:(A;CI;KA;;;BA)(A;CIID;KR;;;BU)", RegistryKeyTestDacl(sub, wide));
  EXPECT_EQ("D:(A;CI;KA;;;BA)(A;CIID;KA;;;BA)(A;CIID;KR;;;BU)", RegistryKeyTestDacl(deep, wide));
  EXPECT_EQ("D:(A;;KR;;;BU)(A;CI;KA;;;BA)", RegistryKeyTestDacl(later, wide));

  // A key that does not exist is nothing to change.
  GrantRegistryTreeAccess(win::HKEY_LOCAL_MACHINE, OString(u"SOFTWARE\\Nowhere"), 2, administrators, &access,
                          1, true);
  EXPECT_FALSE(RegistryKeyExists(win::HKEY_LOCAL_MACHINE, OString(u"SOFTWARE\\Nowhere"), 2));
  win::security().FreeSid(administrators);
}

}  // namespace
