#include <gtest/gtest.h>

#include "analysis/registry_key.h"
#include "foundation/tests/sim_root.h"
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

}  // namespace
