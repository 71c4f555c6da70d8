// What the application answers: the wizard title and branding words, the settings in
// the .ini or the registry profile, the initial action, and the program's folders.
#include <gtest/gtest.h>

#include "analysis/registry_key.h"
#include "app_fixture.h"
#include "engine/app_folders.h"

namespace app_test {
namespace {

// Puts the same setting in two places, the .ini beside the program and the current user's registry
// profile, and asks the application which one it answers with. WriteIni fills the first,
// SetProfile and SetProfileInt the second, and app.useIniFile decides which is consulted. Some
// tests go through RunApp, where the start-up sets that flag; the others build a bare CCorvaneApp
// and set it by hand. Tables that need a fresh machine call MakeAppSystem first in the loop and
// plant their files and values after it.
class AppSettingsTest : public AppFixture {
 protected:
  void WriteIni(const std::string &text) {
    WriteHost(u"C:\\Program Files (x86)\\Tavrine\\Corvane\\Corvane.ini", text);
  }
  void SetProfile(const char *name, const OString &text) {
    RegistryKey key;
    ASSERT_TRUE(
        key.Create(win::HKEY_CURRENT_USER, OString("Software\\Tavrine Scientific\\Corvane\\Corvane")));
    key.SetString(OString(name), text);
  }
  void SetProfileInt(const char *name, std::uint32_t value) {
    RegistryKey key;
    ASSERT_TRUE(
        key.Create(win::HKEY_CURRENT_USER, OString("Software\\Tavrine Scientific\\Corvane\\Corvane")));
    key.SetDword(OString(name), value);
  }
};

// The sources rank as the name says: "/oem:BO" wins over an .ini that also holds a title,
// "/oem:zp" names no title of its own and falls through, and an empty WizardTitle counts as none.
TEST_F(AppSettingsTest, TheWizardTitleComesFromTheOemSwitchTheIniOrString102) {
  struct Case {
    const char *name;
    const char *arguments;
    const char *ini;  // null: no .ini
    bool readOnlyFolder;
    const char *title;
    bool useIniFile;
  };
  const Case cases[] = {
      {"oem switch in any case", "/oem:BO", "[OEM]\r\nWizardTitle=Label Tools\r\n", false, "Brellim-Osta",
       true},
      {"another oem value", "/oem:zp", nullptr, false, "Tavrine Corvane", true},
      {"ini title beside the program", "", "[OEM]\r\nWizardTitle=Label Tools\r\n", false, "Label Tools",
       true},
      {"ini with an empty title", "", "[OEM]\r\nWizardTitle=\r\n", false, "Tavrine Corvane", true},
      {"no ini, writable folder", "", nullptr, false, "Tavrine Corvane", true},
      {"no ini, read-only folder", "", nullptr, true, "Tavrine Corvane", false},
  };
  for (const Case &c : cases) {
    MakeAppSystem(AppMachine());
    // Besides the INF, this write makes sure the program folder exists, which MakeReadOnly must be
    // able to open.
    WriteHost(u"C:\\Program Files (x86)\\Tavrine\\Corvane\\ZT410.inf", "[Version]\r\n");
    if (c.ini) {
      WriteIni(c.ini);
    }
    // This comes after the .ini is written, since an immutable folder takes no new files. The
    // read-only case stands last in the table, so a skip loses no other case.
    if (c.readOnlyFolder && !MakeReadOnly(kProgramFolder)) {
      GTEST_SKIP() << "this file system cannot make a folder read-only";
    }
    // RunApp appends to both lists and a new system does not empty them, so without this the
    // second case would find two titles.
    starts_.clear();
    titles_.clear();
    RunApp(Quoted() + " " + c.arguments);
    ASSERT_EQ(1u, titles_.size()) << c.name;
    EXPECT_EQ(c.title, titles_[0]) << c.name;
    EXPECT_EQ(c.useIniFile, app_->useIniFile) << c.name;
    // The availability test leaves no .ini behind.
    EXPECT_EQ(c.ini != nullptr, Exists(u"C:\\Program Files (x86)\\Tavrine\\Corvane\\Corvane.ini")) << c.name;
  }
}

TEST_F(AppSettingsTest, TheOemTitleHoldsForSilentMessagesToo) {
  RunApp(Quoted() + " /oem:bO @C:\\none.txt");
  ASSERT_EQ(1u, Boxes().size());
  EXPECT_EQ("Brellim-Osta", Boxes()[0].caption);
}

// InitInstance does not run here, so the flag still has its starting value and the .ini's
// CompanyName is ignored until the test sets it. The drivers' name and the title are not in the
// .ini and keep their built-in words either way.
TEST_F(AppSettingsTest, BrandingWordsComeFromTheIniOnlyInWizardRuns) {
  WriteIni("[OEM]\r\nCompanyName=Acme\r\n");
  CCorvaneApp app;
  EXPECT_EQ("Tavrine", Narrow(app.GetCompanyName()));
  EXPECT_EQ("Drivers by Tavrine", Narrow(app.GetDriversName()));
  app.useIniFile = true;
  EXPECT_EQ("Acme", Narrow(app.GetCompanyName()));
  EXPECT_EQ("Drivers by Tavrine", Narrow(app.GetDriversName()));
  EXPECT_EQ("Tavrine Corvane", Narrow(app.GetWizardTitle()));
}

TEST_F(AppSettingsTest, SettingsReadTheIniFirstAndTheProfileWhenItsTextIsEmpty) {
  WriteIni("[Settings]\r\nModel=ZT410\r\nPort=\r\nAction=2\r\n");
  SetProfile("Port", OString("USB001"));
  SetProfile("Manufacturer", OString("Zantor"));
  // Action differs on the two sides, 2 in the .ini and 1 in the profile, so the number returned
  // tells which side answered.
  SetProfileInt("Action", 1);
  CCorvaneApp app;
  app.useIniFile = true;
  struct Case {
    const char *key;
    const char *defaultValue;
    const char *expected;
  };
  // The profile is asked only when the .ini lookup, default included, ends in an empty text.
  // Manufacturer shows it: with "" the profile's "Zantor" comes back, with "Other" the lookup is
  // already filled and the profile is passed over.
  const Case cases[] = {
      {"Model", "", "ZT410"},              // the .ini's text
      {"Port", "", "USB001"},              // empty in the .ini: the profile's
      {"Manufacturer", "", "Zantor"},      // missing with an empty default: the profile's
      {"Manufacturer", "Other", "Other"},  // missing with a default: the default
      {"UseAsDefault", "x", "x"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.expected, Narrow(app.GetSettingString(OString(c.key), OString(c.defaultValue)))) << c.key;
  }
  EXPECT_EQ(2, app.GetSettingInt(OString("Action"), 0));
  EXPECT_EQ(7, app.GetSettingInt(OString("PNPMode"), 7));

  // With the flag on, writes go to the .ini. Port was empty there and came from the profile, so
  // "LPT1:" below shows that the new text now hides USB001.
  app.WriteSettingInt(OString("SharePrinter"), 1);
  app.WriteSettingString(OString("Port"), OString("LPT1:"));
  EXPECT_EQ(1, app.GetSettingInt(OString("SharePrinter"), 0));
  EXPECT_EQ("LPT1:", Narrow(app.GetSettingString(OString("Port"), OString(""))));
  EXPECT_NE(std::string::npos,
            ReadHost(u"C:\\Program Files (x86)\\Tavrine\\Corvane\\Corvane.ini").find("SharePrinter=1"));

  // The same object switches sides at once. USB001 is still in the profile, so the earlier LPT1:
  // was written to the .ini alone.
  app.useIniFile = false;
  EXPECT_EQ(1, app.GetSettingInt(OString("Action"), 0));
  EXPECT_EQ("USB001", Narrow(app.GetSettingString(OString("Port"), OString(""))));
  app.WriteSettingInt(OString("SharePrinter"), 0);
  RegistryKey key(win::HKEY_CURRENT_USER, OString("Software\\Tavrine Scientific\\Corvane\\Corvane"));
  // The fallback of 9 tells a stored 0 from a value that was never written.
  EXPECT_EQ(0u, key.QueryDword(OString("SharePrinter"), 9));
}

// The stored directory counts only while the program folder holds no INF. Adding ZT410.inf halfway
// turns the same object's answer to the program folder, so the choice is made anew at each call.
TEST_F(AppSettingsTest, TheDriverFolderIsTheProgramsWithAnInfElseTheProfilesInstallDirectory) {
  CCorvaneApp app;
  app.useIniFile = true;  // InstallDirectory lives in the profile all the same
  app.WriteInstallDirectory(OString("C:\\Drivers\\Zantor"));
  EXPECT_EQ("C:\\Drivers\\Zantor", Narrow(app.GetDriverDirectory()));
  EXPECT_FALSE(Exists(u"C:\\Program Files (x86)\\Tavrine\\Corvane\\Corvane.ini"));
  WriteHost(u"C:\\Program Files (x86)\\Tavrine\\Corvane\\ZT410.inf", "[Version]\r\n");
  EXPECT_EQ(Narrow(OString(kProgramFolder)), Narrow(app.GetDriverDirectory()));
  EXPECT_EQ("C:\\Program Files (x86)\\Tavrine\\Corvane\\Corvane.ini", Narrow(GetIniFilePath()));
  EXPECT_EQ("C:\\Program Files (x86)\\Tavrine\\Corvane\\Corvane.ddz", Narrow(GetResourceArchivePath()));
  // A program path without an extension gives an empty text for both files rather than a made-up
  // path.
  system().SetProgramPath(u"C:\\Tools\\Corvane");
  EXPECT_EQ("", Narrow(GetIniFilePath()));
  EXPECT_EQ("", Narrow(GetResourceArchivePath()));
}

// The profile holds action 2 in every case. A bare command line passes it on to the wizard, while
// "/noremove", "/postinstall" and "/vendor" each turn it into 0 and leave the mode normal.
TEST_F(AppSettingsTest, TheStoredActionIsUsedUnlessTheLineAsksForAnInstall) {
  struct Case {
    const char *arguments;
    int action;
  };
  const Case cases[] = {
      {"", 2},
      {"/noremove", 0},
      {"/postinstall:\"C:\\Tools\\after.exe\"", 0},
      {"/vendor:\"Acme\"", 0},
  };
  for (const Case &c : cases) {
    MakeAppSystem(AppMachine());
    SetProfileInt("Action", 2);
    // Puts the folder in place before it is locked, without an .ini, so that the start-up has to
    // fall back on the profile where the action was stored.
    WriteHost(u"C:\\Program Files (x86)\\Tavrine\\Corvane\\readme.txt", "");
    // A read-only program folder keeps the settings in the profile.
    if (!MakeReadOnly(kProgramFolder)) {
      GTEST_SKIP() << "this file system cannot make a folder read-only";
    }
    starts_.clear();
    RunApp(Quoted() + " " + c.arguments);
    ASSERT_EQ(1u, starts_.size()) << c.arguments;
    EXPECT_EQ(WizardMode::kNormal, starts_[0].mode) << c.arguments;
    EXPECT_EQ(c.action, starts_[0].action) << c.arguments;
  }
}

// One application object answers false and then true, so the answer is not kept from the first
// call. The driver is added first because the printer names it.
TEST_F(AppSettingsTest, HasLocalPrintersFollowsTheSpooler) {
  CCorvaneApp app;
  EXPECT_FALSE(app.HasLocalPrinters());
  ASSERT_EQ(0, Winsim("spooler add-driver 'Tavrine ZT410'")) << winsimOutput_;
  ASSERT_EQ(0, Winsim("spooler add-printer Office LPT1: 'Tavrine ZT410'")) << winsimOutput_;
  EXPECT_TRUE(app.HasLocalPrinters());
}

}  // namespace
}  // namespace app_test
