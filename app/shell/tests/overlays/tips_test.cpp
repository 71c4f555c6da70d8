/*
 * Checks the tip catalogue record by record against a fixed table, without a window. The table
 * gives order, code, look and English text, and the same records are reached by index, by name and
 * by accessor. Other tests switch the registered localization to show when a text is taken, and
 * call the static builders that put a count or a reason into a message. The service locator is
 * emptied around each test, so a language set by one does not reach the next.
 */
#include "shell/tips.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// One expected record. The position of a row in the table is part of the check, since it is
// compared with the record at the same index.
struct Row {
  // The name that record() looks up, not a key inside the record.
  const char *field;
  // Compared as text, so width counts: "0x000" and "0x0000" are different codes, and "404" has no
  // prefix.
  const char *code;
  // Expected value of the record's "iconType"; true for the first three rows and false for the
  // rest.
  bool success;
  const char *english;
};

// The catalogue in its order, with the English texts of the language table.
const Row kRows[] = {
    {"rebootAfterUpgrade", "0x000", true, "Firmware upgrade successful!\nThe printer will reboot soon..."},
    {"exportSuccess", "0x000", true, "Exported successfully"},
    {"noUpdatesAvailable", "0x000", true, "No updates available"},
    {"connectFail", "0x001", false,
     "Printer connection error \nPlease check the printer connection or restart the printer"},
    {"reconnectFail", "0x001", false,
     "Reconnect Failed, Please check the printer's IP address or printer status and try again."},
    {"getFail", "0x002", false,
     "Data Fetch failed, Please check the printer connection or connect to a printer first"},
    {"saveFail", "0x003", false, "File saved failed"},
    {"deleteFail", "0x004", false, "File deleted failed"},
    {"uploadFail", "0x05", false, "File uploaded failed"},
    {"cutterNotInstalled", "0x006", false, "Cutter not installed"},
    {"peelerNotInstalled", "0x007", false, "Peeler not installed"},
    {"exportFailed", "0x008", false, "Exported failed"},
    {"runQvScriptFailed", "0x009", false, "Failed to run QV Script"},
    {"onlySupportNetwork", "0x010", false, "QV Script is only supported for network-connected printers."},
    {"usersControlSupport", "0x010", false,
     "The current printer firmware does not support \"User management\". Please upgrade the printer firmware "
     "version to \"1.7.0.23\" or later."},
    {"firmwareLowerTips", "0x012", false, "Please update the printer firmware to the latest version."},
    {"noPrinterConnected", "0x013", false, "No Printer Connected"},
    {"oldPasswordWrong", "0x014", false, "The previous password is wrong"},
    {"oldPasswordEmpty", "0x015", false, "Please enter the previous password"},
    {"newPasswordEmpty", "0x015", false, "Please enter the new password"},
    {"accountEmpty", "0x015", false, "Please enter the user name"},
    {"passwordEmpty", "0x015", false, "Please enter the password"},
    {"downloadFWPackageFail", "0x016", false, "Firmware Download Failed"},
    {"updateFailed", "0x017", false, "Firmware upgrade failed"},
    {"failedConnectServer", "404", false, "Request failed, please check network connection"},
    {"userExist", "0x025", false, "The user already exists"},
    {"addUserError", "0x026", false, "Add user failed"},
    {"sendFailTips", "0x027", false, "Sending failed, please check the connection"},
    {"importFileIncorrect", "0x029", false,
     "Imported failed:\r\nFile content is incorrect or the file is corrupted."},
    {"selectOneDelete", "0x030", false, "Please select at least one item to delete"},
    {"disConnectTips", "0x0000", false, "Proceed with disconnect?"},
    {"noPermission", "0x0000", false,
     "Sorry, this user does not have modification permissions. Please contact the administrator."},
    {"invalidIp", "0x0031", false, "Invalid IP address"},
    {"invalidSubnetMask", "0x0032", false, "Invalid subnet mask"},
    {"invalidDefaultGateway", "0x0033", false, "Invalid default gateway"},
    {"wirelessInvalidIp", "0x0034", false, "Wireless hotspot: Invalid IP address"},
    {"fileUploading", "0x0035", false, "File upload ongoing, please wait..."},
    {"notSupportOption", "0x0036", false, "The current printer does not support this setting"},
    {"downloadNotAllowedScriptFile", "0x0037", false,
     "Script files (.py / .config) in the user area cannot be downloaded"},
};

class TipsCatalogue : public ::testing::Test {
 protected:
  // With the locator empty no localization is registered, and the catalogue then gives its English
  // texts. The first test relies on this.
  void SetUp() override { core::ServiceLocator::instance().clear(); }
  void TearDown() override { core::ServiceLocator::instance().clear(); }
};

TEST_F(TipsCatalogue, HoldsEveryRecordInOrderWithCodeLookAndEnglishText) {
  // This must stop the test on a mismatch, because the loop below indexes kRows up to RecordCount.
  ASSERT_EQ(std::size(kRows), size_t(shell::Tips::RecordCount));
  shell::Tips tips;
  for (int i = 0; i < shell::Tips::RecordCount; ++i) {
    SCOPED_TRACE(kRows[i].field);
    const shell::TipRecord &r = tips.records()[i];
    // Addresses are compared, not contents: lookup by name must return the very record in the
    // list, not an equal copy. Two records that were swapped would fail here.
    EXPECT_EQ(&tips.record(kRows[i].field), &r);
    // Three entries are the code, the look and the message; an extra key in a record fails here.
    EXPECT_EQ(r.size(), 3u);
    EXPECT_EQ(r["code"], kRows[i].code);
    EXPECT_EQ(r["iconType"], kRows[i].success);
    EXPECT_EQ(r["showMessage"], kRows[i].english);
  }
  EXPECT_EQ(&tips.fileUploading(), &tips.record("fileUploading"));
  // Index 35 counts from zero: wirelessInvalidIp is the 36th row. Inserting a row before it moves
  // this number.
  EXPECT_EQ(&tips.wirelessInvalidIp(), &tips.records()[35]);
  EXPECT_THROW(tips.record("noSuchTip"), std::out_of_range);
}

TEST_F(TipsCatalogue, CodesAreNotUnique) {
  std::multiset<std::string> codes;
  for (const Row &r : kRows)
    codes.insert(r.code);
  // For example, "0x015" stands in four rows, for the empty old password, new password, user name
  // and password. A code therefore cannot serve as a key to find a tip.
  for (const char *shared : {"0x000", "0x001", "0x010", "0x015", "0x0000"})
    EXPECT_GT(codes.count(shared), 1u) << shared;
}

TEST_F(TipsCatalogue, KeepsTheLanguageItWasMadeIn) {
  auto &loc = core::ServiceLocator::instance().put<Localization>(
      std::make_unique<i18n::AppLocalization>(QLocale(QStringLiteral("en"))));
  shell::Tips before;
  // The English localization is taken out before the Chinese one goes in, while the first
  // catalogue is still in use.
  core::ServiceLocator::instance().remove<Localization>();
  core::ServiceLocator::instance().put<Localization>(
      std::make_unique<i18n::AppLocalization>(QLocale(QStringLiteral("zh"))));
  shell::Tips after;
  (void)loc;
  // Read after the switch, and still English: the text was fixed when the object was made. A
  // catalogue kept across a language change has to be made again to follow it.
  EXPECT_EQ(before.saveFail()["showMessage"], "File saved failed");
  EXPECT_EQ(after.saveFail()["showMessage"], "文件保存失败");
  EXPECT_EQ(after.wirelessInvalidIp()["showMessage"], "无线热点: 无效的IP地址");
}

TEST_F(TipsCatalogue, BuildersFillTheirVariablePart) {
  // An empty message is kept as it is, and the record still has its three entries.
  EXPECT_EQ(shell::Tips::customTips("0x000", true, ""),
            (shell::TipRecord{{"code", "0x000"}, {"iconType", true}, {"showMessage", ""}}));
  const auto skipped = shell::Tips::downloadSkippedBlockedFiles(3);
  EXPECT_EQ(skipped["code"], "0x0038");
  EXPECT_EQ(skipped["iconType"], false);
  EXPECT_EQ(skipped["showMessage"], "Skipped 3 file(s) that are not allowed to be downloaded");
  // A count of zero is written out like any other number; the sentence about skipped files is not
  // dropped.
  const auto saveFail = shell::Tips::saveFailWithSkippedBlockedFiles(0);
  EXPECT_EQ(saveFail["code"], "0x0039");
  EXPECT_EQ(saveFail["showMessage"],
            "File saved failed. 0 file(s) that are not allowed to be downloaded were also skipped");
  // The given reason is appended unchanged after the translated "Wireless hotspot: " prefix.
  const auto hotspot = shell::Tips::hotspotPasswordError("too short");
  EXPECT_EQ(hotspot["code"], "0x0040");
  EXPECT_EQ(hotspot["showMessage"], "Wireless hotspot: too short");
}

}  // namespace
