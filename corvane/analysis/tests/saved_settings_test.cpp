// The saved printer settings files: their exact bytes, the string form in its widths,
// the ANSI form read, case-sensitive lookups, damaged files loading empty, and the
// registry key trees that the driver settings carry.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/saved_settings.h"
#include "analysis/settings_archive.h"
#include "foundation/oregistry.h"
#include "foundation/tests/sim_root.h"
#include "platform/win_strings.h"
#include "platform/win_system.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class SavedSettingsTest : public ::testing::Test {
 protected:
  Bytes ReadBack(const OString &path) {
    Bytes bytes;
    EXPECT_TRUE(settings_archive::ReadWholeFile(path, bytes));
    return bytes;
  }
  void WriteBytes(const OString &path, const Bytes &bytes) {
    ASSERT_TRUE(settings_archive::ReplaceFile(path, bytes));
  }
  static std::string Hex(const Bytes &bytes, std::size_t count) {
    std::string text;
    static const char kDigits[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < count && i < bytes.size(); ++i) {
      text += i ? " " : "";
      text += kDigits[bytes[i] >> 4];
      text += kDigits[bytes[i] & 15];
    }
    return text;
  }
  const OString datPath_ = OString(u"C:\\Users\\Tester\\AppData\\Local\\Temp\\Office.dat");
  const OString dsdPath_ = OString(u"C:\\Users\\Tester\\AppData\\Local\\Temp\\tvt_Office.dsd");
  corvane_test::SimRoot sim_;
};

TEST_F(SavedSettingsTest, AnEmptyCollectionIsAZeroCountAndLoadsEmpty) {
  DevmodeInfo devmodes;
  ASSERT_TRUE(devmodes.Save(datPath_));
  EXPECT_EQ((Bytes{0, 0, 0, 0}), ReadBack(datPath_));
  DevmodeInfo loaded;
  loaded.Load(datPath_);
  EXPECT_EQ(0, loaded.GetSize());

  DriverSettingsInfo settings;
  ASSERT_TRUE(settings.Save(dsdPath_));
  EXPECT_EQ((Bytes{0, 0, 0, 0}), ReadBack(dsdPath_));
  DriverSettingsInfo loadedSettings;
  EXPECT_FALSE(loadedSettings.Load(dsdPath_));
}

TEST_F(SavedSettingsTest, NamesAreStoredInTheUnicodeFormOfTheirLength) {
  const struct {
    int length;
    const char *head;  // the string's bytes before its text
  } cases[] = {
      {0, "FF FE FF 00"},
      {3, "FF FE FF 03"},
      {254, "FF FE FF FE"},
      {255, "FF FE FF FF FF 00"},
      {0xFFFD, "FF FE FF FF FD FF"},
      {0xFFFE, "FF FE FF FF FF FF FE FF 00 00"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.length);
    std::u16string name(static_cast<std::size_t>(c.length), u'\u00e9');
    DevmodeInfo devmodes;
    auto record = std::make_unique<DevmodeData>();
    record->Set(OString(name.c_str()), OString(u"x"));
    devmodes.Add(std::move(record));
    ASSERT_TRUE(devmodes.Save(datPath_));
    const Bytes bytes = ReadBack(datPath_);
    const std::string head = c.head;
    const std::size_t headBytes = (head.size() + 1) / 3;
    EXPECT_EQ("01 00 00 00 " + head, Hex(bytes, 4 + headBytes));
    ASSERT_EQ(4 + headBytes + 2 * std::size_t(c.length) + 4 + 4, bytes.size());
    if (c.length > 0) {
      EXPECT_EQ("E9 00", Hex(Bytes(bytes.begin() + 4 + headBytes, bytes.end()), 2));
    }
    DevmodeInfo loaded;
    loaded.Load(datPath_);
    ASSERT_EQ(1, loaded.GetSize());
    EXPECT_EQ(name, std::u16string(loaded.GetAt(0)->GetName().GetWide()));
    EXPECT_EQ("x", win::Utf16ToUtf8(loaded.GetAt(0)->GetText().GetWide()));
  }
}

TEST_F(SavedSettingsTest, RecordsKeepTheirBytesAndARecordOfSizeZeroHasNone) {
  DevmodeInfo devmodes;
  auto location = std::make_unique<DevmodeData>();
  ASSERT_TRUE(location->Set(OString("Location:Data"), OString("Shelf 3")));
  EXPECT_EQ(16, location->GetSize());  // the text in UTF-16 with its terminator
  devmodes.Add(std::move(location));
  auto empty = std::make_unique<DevmodeData>();
  EXPECT_FALSE(empty->Set(OString("Comment:Data"), OString("")));
  devmodes.Add(std::move(empty));
  ASSERT_TRUE(devmodes.Save(datPath_));
  const Bytes bytes = ReadBack(datPath_);
  const std::string expected =
      "02 00 00 00 "
      "FF FE FF 0D 4C 00 6F 00 63 00 61 00 74 00 69 00 6F 00 6E 00 3A 00 44 00 61 00 74 00 61 00 "
      "10 00 00 00 53 00 68 00 65 00 6C 00 66 00 20 00 33 00 00 00 "
      "FF FE FF 0C 43 00 6F 00 6D 00 6D 00 65 00 6E 00 74 00 3A 00 44 00 61 00 74 00 61 00 "
      "00 00 00 00";
  EXPECT_EQ(expected, Hex(bytes, bytes.size()));

  DevmodeInfo loaded;
  loaded.Load(datPath_);
  ASSERT_EQ(2, loaded.GetSize());
  EXPECT_EQ("Shelf 3", win::Utf16ToUtf8(loaded.Find(OString("Location:Data"))->GetText().GetWide()));
  EXPECT_EQ(0, loaded.Find(OString("Comment:Data"))->GetSize());
  EXPECT_TRUE(loaded.Find(OString("Comment:Data"))->GetData().empty());
}

TEST_F(SavedSettingsTest, FindComparesNamesWithTheirCase) {
  DevmodeInfo devmodes;
  auto record = std::make_unique<DevmodeData>();
  record->Set(OString("CURRENT_USER:Printers\\DevModePerUser\\Office"), OString("a"));
  devmodes.Add(std::move(record));
  EXPECT_NE(nullptr, devmodes.Find(OString("CURRENT_USER:Printers\\DevModePerUser\\Office")));
  EXPECT_EQ(nullptr, devmodes.Find(OString("CURRENT_USER:printers\\DevModePerUser\\Office")));
}

TEST_F(SavedSettingsTest, AStringWithoutTheUnicodeMarkIsReadAsAnsiText) {
  // One record named "Caf\xe9" in the ANSI code page, one byte of data.
  WriteBytes(datPath_, Bytes{1, 0, 0, 0, 4, 'C', 'a', 'f', 0xE9, 1, 0, 0, 0, 0x5A});
  DevmodeInfo loaded;
  loaded.Load(datPath_);
  ASSERT_EQ(1, loaded.GetSize());
  EXPECT_EQ(u"Caf\u00e9", std::u16string(loaded.GetAt(0)->GetName().GetWide()));
  EXPECT_EQ((Bytes{0x5A}), loaded.GetAt(0)->GetData());
}

TEST_F(SavedSettingsTest, ADamagedFileLoadsEmptyWithoutReadingPastItsEnd) {
  // A whole file of each kind, then every shorter cut of it and files with counts their
  // bytes cannot hold.
  DevmodeInfo devmodes;
  for (const char *name : {"USERS:S-1\\Printers\\DevModes2\\Office", "Comment:Data"}) {
    auto record = std::make_unique<DevmodeData>();
    record->Set(OString(name), OString("Labels"));
    devmodes.Add(std::move(record));
  }
  ASSERT_TRUE(devmodes.Save(datPath_));
  const Bytes dat = ReadBack(datPath_);
  DriverSettingsInfo settings;
  auto tree = std::make_unique<DriverSettingData>();
  OStringArray lines;
  lines.Add(OString("[HKEY_LOCAL_MACHINE\\SYSTEM\\X]"));
  lines.Add(OString("\"A\"=dword:00000001"));
  tree->SetLines(OString("PRINT:Printers\\Office\\PrinterDriverData\\X"), lines);
  settings.Add(std::move(tree));
  ASSERT_TRUE(settings.Save(dsdPath_));
  const Bytes dsd = ReadBack(dsdPath_);

  for (std::size_t cut = 1; cut < dat.size(); ++cut) {
    WriteBytes(datPath_, Bytes(dat.begin(), dat.begin() + static_cast<std::ptrdiff_t>(cut)));
    DevmodeInfo loaded;
    loaded.Load(datPath_);
    EXPECT_EQ(0, loaded.GetSize()) << cut;
  }
  for (std::size_t cut = 1; cut < dsd.size(); ++cut) {
    WriteBytes(dsdPath_, Bytes(dsd.begin(), dsd.begin() + static_cast<std::ptrdiff_t>(cut)));
    DriverSettingsInfo loaded;
    EXPECT_FALSE(loaded.Load(dsdPath_)) << cut;
  }
  const Bytes absurd[] = {
      {0xFF, 0xFF, 0xFF, 0x7F},                 // 2^31 - 1 records
      {0xFF, 0xFF, 0xFF, 0xFF},                 // a negative count
      {1, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F},  // a record of 2^31 - 1 bytes
      {1,    0,    0,    0,    0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
       0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F},  // a name of 2^63 units
  };
  for (const Bytes &bytes : absurd) {
    WriteBytes(datPath_, bytes);
    DevmodeInfo loaded;
    loaded.Load(datPath_);
    EXPECT_EQ(0, loaded.GetSize());
  }
  // A driver-settings record claiming more lines than bytes.
  WriteBytes(dsdPath_, Bytes{1, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0});
  DriverSettingsInfo loaded;
  EXPECT_FALSE(loaded.Load(dsdPath_));
}

TEST_F(SavedSettingsTest, AFileThatDoesNotOpenLeavesTheCollectionAsItWas) {
  DevmodeInfo devmodes;
  auto record = std::make_unique<DevmodeData>();
  record->Set(OString("Comment:Data"), OString("kept"));
  devmodes.Add(std::move(record));
  devmodes.Load(OString(u"C:\\Nowhere\\Office.dat"));
  EXPECT_EQ(1, devmodes.GetSize());
  EXPECT_FALSE(devmodes.Save(OString(u"C:\\Nowhere\\Office.dat")));
}

TEST_F(SavedSettingsTest, DriverSettingsCarryAKeyTreeAndAMissingKeyNone) {
  ORegistry registry;
  const OString key("PRINT:Printers\\Office\\PrinterDriverData\\Settings");
  const std::uint32_t darkness = 21;
  ASSERT_GE(registry.SetValue(key + "\\Darkness", &darkness, 4, win::REG_DWORD), 0);
  ASSERT_GE(registry.SetValue(key + "\\Media\\Type", u"Labels", 14, win::REG_SZ), 0);

  DriverSettingData missing;
  EXPECT_FALSE(missing.ReadFromRegistry(OString("PRINT:Printers\\Office\\PrinterDriverData\\Gone")));
  EXPECT_EQ(0, missing.GetLineCount());
  EXPECT_FALSE(missing.WriteToRegistry());

  DriverSettingsInfo settings;
  auto tree = std::make_unique<DriverSettingData>();
  ASSERT_TRUE(tree->ReadFromRegistry(key));
  EXPECT_EQ(tree->GetLines().GetSize(), tree->GetLineCount());
  EXPECT_EQ(
      "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Office\\PrinterDriverData\\"
      "Settings]",
      win::Utf16ToUtf8(tree->GetLines()[0].GetWide()));
  settings.Add(std::move(tree));
  ASSERT_TRUE(settings.Save(dsdPath_));
  ASSERT_TRUE(registry.Delete(OString("PRINT:Printers\\Office\\PrinterDriverData")));

  DriverSettingsInfo loaded;
  ASSERT_TRUE(loaded.Load(dsdPath_));
  ASSERT_TRUE(loaded.GetAt(0)->WriteToRegistry());
  std::uint32_t read = 0;
  EXPECT_EQ(4, registry.GetValue(key + "\\Darkness", &read, 4));
  EXPECT_EQ(21u, read);
  EXPECT_EQ("Labels", win::Utf16ToUtf8(registry.GetString(key + "\\Media\\Type", OString("")).GetWide()));
}

TEST_F(SavedSettingsTest, FileNamesComeFromThePrinterNameOnlyWhenItStaysInTheFolder) {
  const OString folder("C:\\T");
  EXPECT_EQ("C:\\T\\Office.dat", win::Utf16ToUtf8(SavedDevmodesPath(folder, OString("Office")).GetWide()));
  EXPECT_EQ("C:\\T\\tvt_Office.dsd",
            win::Utf16ToUtf8(SavedDriverSettingsPath(folder, OString("Office")).GetWide()));
  for (const char *name : {"..\\..\\Windows\\win", "a/b", "C:x", "\\\\srv\\q", "", "x*", ".."}) {
    EXPECT_EQ(0, SavedDevmodesPath(folder, OString(name)).GetLength()) << name;
    EXPECT_EQ(0, SavedDriverSettingsPath(folder, OString(name)).GetLength()) << name;
  }
}

}  // namespace
