/*
 * Drives the simulated registry through the Windows calls and checks error codes, enumeration
 * order, 32-bit and 64-bit views, access rights and volatile keys. Create, SetDword and SubKeys
 * keep the tests short and report their own failures. Keys are stored under root_, so two systems
 * opened on the same folder see the same registry, and a test that wants a fresh one must clear
 * that folder. Handles are closed by the test that opened them.
 */
#include <cstring>
#include <vector>

#include "platform/tests/sim_fixture.h"

namespace win::sim::testing {
namespace {

class SimRegistryTest : public SimFixture {
 protected:
  IRegistry &reg() { return system_->registry(); }

  // Makes the key or opens it if it exists, and disposition tells which. The caller owns the
  // handle and must close it. On failure the test goes on with whatever the call left in key, null
  // at first.
  HKEY Create(HKEY root, const char16_t *path, REGSAM sam = KEY_ALL_ACCESS, DWORD *disposition = nullptr,
              DWORD options = 0) {
    HKEY key = nullptr;
    EXPECT_EQ(ERROR_SUCCESS,
              reg().RegCreateKeyExW(root, path, 0, nullptr, options, sam, nullptr, &key, disposition));
    return key;
  }

  // value is a parameter, so its address is good for the length of the call. The 4 is the size of
  // a REG_DWORD.
  void SetDword(HKEY key, const char16_t *name, DWORD value) {
    EXPECT_EQ(ERROR_SUCCESS,
              reg().RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<BYTE *>(&value), 4));
  }

  // Asks for index 0, 1, 2 and so on until a call fails, so the names come in the order the
  // registry gives them. The key must not change meanwhile, or the indexes would shift.
  std::vector<std::u16string> SubKeys(HKEY key) {
    std::vector<std::u16string> names;
    char16_t name[261];
    for (DWORD i = 0; reg().RegEnumKeyW(key, i, name, 261) == ERROR_SUCCESS; ++i) {
      names.push_back(name);
    }
    return names;
  }
};

TEST_F(SimRegistryTest, KeysAreFoundIgnoringCaseAndKeepTheirCase) {
  DWORD disposition = 0;
  HKEY key =
      Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Tavrine Scientific\\Drivers", KEY_ALL_ACCESS, &disposition);
  EXPECT_EQ(REG_CREATED_NEW_KEY, disposition);
  reg().RegCloseKey(key);
  // The same path in other letter case must open the first key, not make a second one.
  key = Create(HKEY_LOCAL_MACHINE, u"software\\TAVRINE SCIENTIFIC\\drivers", KEY_ALL_ACCESS, &disposition);
  EXPECT_EQ(REG_OPENED_EXISTING_KEY, disposition);
  reg().RegCloseKey(key);
  HKEY parent = nullptr;
  ASSERT_EQ(ERROR_SUCCESS,
            reg().RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\tavrine scientific", 0, KEY_READ, &parent));
  // The stored name keeps the spelling of its creation, although the last caller wrote "drivers".
  EXPECT_EQ(std::vector<std::u16string>{u"Drivers"}, SubKeys(parent));
  reg().RegCloseKey(parent);
}

TEST_F(SimRegistryTest, ValueCallsGiveTheWindowsErrorCodes) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Test");
  SetDword(key, u"Mask", 0xE0000000);
  DWORD type = 0, value = 0, size = 4;
  EXPECT_EQ(ERROR_SUCCESS,
            reg().RegQueryValueExW(key, u"MASK", nullptr, &type, reinterpret_cast<BYTE *>(&value), &size));
  EXPECT_EQ(REG_DWORD, type);
  EXPECT_EQ(0xE0000000u, value);
  BYTE small[2] = {7, 7};
  // Two bytes cannot hold a DWORD. The call fails, yet still sets size to the 4 bytes needed, so a
  // caller can try again with enough room.
  size = 2;
  EXPECT_EQ(ERROR_MORE_DATA, reg().RegQueryValueExW(key, u"Mask", nullptr, nullptr, small, &size));
  EXPECT_EQ(4u, size);
  size = 0;
  // With no data buffer this is a plain question for the size, and it succeeds even though size
  // came in as 0.
  EXPECT_EQ(ERROR_SUCCESS, reg().RegQueryValueExW(key, u"Mask", nullptr, nullptr, nullptr, &size));
  EXPECT_EQ(4u, size);
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, reg().RegQueryValueExW(key, u"Missing", nullptr, nullptr, nullptr, &size));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, reg().RegDeleteValueW(key, u"Missing"));
  HKEY missing = nullptr;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND,
            reg().RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Nope", 0, KEY_READ, &missing));
  // A path below a root may not start with a backslash. That is an error of its own, not a missing
  // key.
  EXPECT_EQ(ERROR_BAD_PATHNAME, reg().RegOpenKeyExW(HKEY_CURRENT_USER, u"\\Software", 0, KEY_READ, &missing));
  reg().RegCloseKey(key);
  // A closed handle is refused before the other arguments matter.
  EXPECT_EQ(ERROR_INVALID_HANDLE, reg().RegSetValueExW(key, u"x", 0, REG_DWORD, nullptr, 0));
}

TEST_F(SimRegistryTest, ReadOnlyHandleRefusesWritesAndKeysWithSubkeysStay) {
  // One call makes the whole path, so A now exists as the parent of B.
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\A\\B");
  reg().RegCloseKey(key);
  HKEY readOnly = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, reg().RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\A", 0, KEY_READ, &readOnly));
  DWORD v = 1;
  // Rights are fixed when the key is opened: the user may write here, but this handle asked for
  // KEY_READ only.
  EXPECT_EQ(ERROR_ACCESS_DENIED,
            reg().RegSetValueExW(readOnly, u"v", 0, REG_DWORD, reinterpret_cast<BYTE *>(&v), 4));
  reg().RegCloseKey(readOnly);
  // A key goes only once it has no subkeys, so B has to be deleted before A.
  EXPECT_EQ(ERROR_ACCESS_DENIED, reg().RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\A"));
  EXPECT_EQ(ERROR_SUCCESS, reg().RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\A\\B"));
  EXPECT_EQ(ERROR_SUCCESS, reg().RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\A"));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, reg().RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\A"));
}

TEST_F(SimRegistryTest, OpenHandleToADeletedKeyReportsIt) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Gone");
  // Deleting works while a handle is open. The handle stays valid to close, but its use reports
  // the deleted key instead of making it anew.
  ASSERT_EQ(ERROR_SUCCESS, reg().RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Gone"));
  DWORD v = 1;
  EXPECT_EQ(ERROR_KEY_DELETED,
            reg().RegSetValueExW(key, u"v", 0, REG_DWORD, reinterpret_cast<BYTE *>(&v), 4));
  reg().RegCloseKey(key);
}

TEST_F(SimRegistryTest, SubkeysEnumerateByNameIgnoringCaseAndValuesInCreationOrder) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Order");
  // The mixed case tells the orders apart: by character code the subkeys would come as C, a, b,
  // ignoring case as a, b, C. The values keep b, C, a, the order in which they were set.
  for (const char16_t *name : {u"b", u"C", u"a"}) {
    reg().RegCloseKey(Create(key, name));
    SetDword(key, name, 1);
  }
  EXPECT_EQ((std::vector<std::u16string>{u"a", u"b", u"C"}), SubKeys(key));
  std::vector<std::u16string> values;
  char16_t name[261];
  DWORD chars = 261;
  // chars goes in as the room available and comes back as the length of the name, so it must be
  // set to 261 again before each call.
  for (DWORD i = 0;
       reg().RegEnumValueW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
       ++i, chars = 261) {
    values.push_back(name);
  }
  EXPECT_EQ((std::vector<std::u16string>{u"b", u"C", u"a"}), values);
  // Room for one character is taken up by the terminator, so even the name "b" does not fit.
  chars = 1;
  EXPECT_EQ(ERROR_MORE_DATA, reg().RegEnumValueW(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr));
  chars = 261;
  // Three values have the indexes 0 to 2, so 3 is the first one past the end.
  EXPECT_EQ(ERROR_NO_MORE_ITEMS,
            reg().RegEnumValueW(key, 3, name, &chars, nullptr, nullptr, nullptr, nullptr));
  DWORD subKeys = 0, valueCount = 0, maxName = 0;
  EXPECT_EQ(ERROR_SUCCESS, reg().RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, &maxName, nullptr,
                                                  &valueCount, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(3u, subKeys);
  EXPECT_EQ(3u, valueCount);
  // The longest subkey name is counted without its terminator, so "b" gives 1.
  EXPECT_EQ(1u, maxName);
  reg().RegCloseKey(key);
}

// A 32-bit program on 64-bit Windows sees HKLM\SOFTWARE\WOW6432Node unless it asks
// for the 64-bit view; 32-bit Windows has one view only.
TEST_F(SimRegistryTest, Wow64ViewsOfSoftware) {
  struct Case {
    const char *architecture;
    int bits;
    REGSAM sam;
    const char16_t *physical;
  };
  // physical is where the key must really lie. The program's own bits choose the view, and a flag
  // in sam overrides them. On x86 the 32-bit flag changes nothing, as there is no second view.
  const Case cases[] = {
      {"x64", 32, 0, u"SOFTWARE\\WOW6432Node\\Vendor"},
      {"x64", 32, KEY_WOW64_64KEY, u"SOFTWARE\\Vendor"},
      {"x64", 64, 0, u"SOFTWARE\\Vendor"},
      {"x64", 64, KEY_WOW64_32KEY, u"SOFTWARE\\WOW6432Node\\Vendor"},
      {"x86", 32, KEY_WOW64_32KEY, u"SOFTWARE\\Vendor"},
  };
  for (const auto &c : cases) {
    MachineDescription machine;
    machine.architecture = c.architecture;
    machine.programBits = c.bits;
    // The old system and what scope_ holds are let go before the folder is deleted. Emptying the
    // folder matters as well, since a key left by an earlier case would let a later one pass.
    scope_.reset();
    system_.reset();
    std::filesystem::remove_all(root_);
    MakeSystem(machine);
    reg().RegCloseKey(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Vendor", KEY_ALL_ACCESS | c.sam));
    HKEY key = nullptr;
    EXPECT_EQ(ERROR_SUCCESS,
              reg().RegOpenKeyExW(HKEY_LOCAL_MACHINE, c.physical, 0, KEY_READ | KEY_WOW64_64KEY, &key))
        << c.architecture << " " << c.bits << " " << c.sam;
    reg().RegCloseKey(key);
  }
}

TEST_F(SimRegistryTest, NonAdministratorCannotWriteTheMachineHive) {
  MachineDescription machine;
  machine.administrator = false;
  MakeSystem(machine);
  HKEY key = nullptr;
  EXPECT_EQ(ERROR_ACCESS_DENIED, reg().RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\New", 0, nullptr, 0,
                                                       KEY_ALL_ACCESS, nullptr, &key, nullptr));
  // Reading the machine hive stays open to this user, as does writing below HKEY_CURRENT_USER.
  EXPECT_EQ(ERROR_SUCCESS, reg().RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SYSTEM", 0, KEY_READ, &key));
  reg().RegCloseKey(key);
  EXPECT_EQ(ERROR_SUCCESS, reg().RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Mine", 0, nullptr, 0,
                                                 KEY_ALL_ACCESS, nullptr, &key, nullptr));
  reg().RegCloseKey(key);
}

TEST_F(SimRegistryTest, RegistryIsSharedByTwoOpenSystemsAndVolatileKeysEndWithARestart) {
  reg().RegCloseKey(
      Create(HKEY_CURRENT_USER, u"Software\\Volatile", KEY_ALL_ACCESS, nullptr, REG_OPTION_VOLATILE));
  reg().RegCloseKey(Create(HKEY_CURRENT_USER, u"Software\\Lasting"));
  // A second system on the same folder stands in for another running program, and finds even the
  // volatile key.
  auto other = SimSystem::Open(root_);
  HKEY key = nullptr;
  EXPECT_EQ(ERROR_SUCCESS,
            other->registry().RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Volatile", 0, KEY_READ, &key));
  other->registry().RegCloseKey(key);
  // The restart is asked of the first system, yet the second must lose the volatile key too, while
  // the lasting key stays.
  system_->Restart();
  EXPECT_EQ(ERROR_FILE_NOT_FOUND,
            other->registry().RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Volatile", 0, KEY_READ, &key));
  EXPECT_EQ(ERROR_SUCCESS,
            other->registry().RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Lasting", 0, KEY_READ, &key));
  other->registry().RegCloseKey(key);
}

}  // namespace
}  // namespace win::sim::testing
