// The label's RFID content: its data sources, the settings the panel changes, the
// document rows mirrored from them, and the passwords blanked for sharing.
#include "label_editor/repositories/excel_repository.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor/data/mobile_excel_cache.h"
#include "mobile_label_editor/data/mobile_serial_linker.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/rfid/mobile_rfid_share_policy.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {
using Controller = MobileLabelContentEditorController;

// Turns UTF-8 literals into a list of constant sources in the same order. It takes both the
// initializer list of the fixture and the vector of a case table, since all it needs is iteration
// over C strings.
template <class Texts>
MobileDataLinkerList constantSources(const Texts &texts) {
  MobileDataLinkerList sources;
  for (const char *text : texts) {
    sources.push_back(std::make_shared<MobileConstLinker>(QString::fromUtf8(text)));
  }
  return sources;
}

// Drives the RFID part of a real controller. Google Test builds a new fixture for each test, so
// the controller starts fresh, while the spreadsheet cache is static and has to be emptied by
// hand.
class MobileRfidContent : public testing::Test {
 protected:
  // Cleared before and after the test: a workbook left in the cache would make a spreadsheet
  // source readable in a test that expects it to be unloaded.
  void SetUp() override { MobileExcelCache::clear(); }
  void TearDown() override { MobileExcelCache::clear(); }

  // The RFID sources as constants with these texts, the last one selected, the label
  // unchanged.
  void constants(std::initializer_list<const char *> texts) {
    // The sources go in before the selection, so that the index already points into the new list:
    // three texts select index 2.
    controller.codes().restoreRfidDataLinkers(constantSources(texts));
    controller.codes().setSelectedLinkerIndex(int(texts.size()) - 1);
    controller.codes().resyncRfidMirror();
    // Comes last, so that nothing the calls above may have marked is taken for a change by the
    // test.
    controller.document().setHasUnsavedChanges(false);
  }
  // Whether the call marked the label changed and raised the RFID revision.
  template <class Call>
  bool marks(Call call) {
    // The flag is reset first, so a change left from an earlier step can't be credited to this
    // call.
    controller.document().setHasUnsavedChanges(false);
    const int revision = controller.codes().rfidRevision();
    call();
    const bool changed = controller.document().hasUnsavedChanges();
    // The revision is compared for difference, not for a step of one, so a call may raise it
    // several times. A call that moves the flag or the revision alone fails here, which is why the
    // applying state is tested without this helper.
    EXPECT_EQ(changed, controller.codes().rfidRevision() != revision) << "marked and raised go together";
    return changed;
  }
  // Gives the serialized text of one source. Comparing the dump pins the key order and the number
  // format as well as the values. The index isn't checked, so callers assert the list size first
  // or know it from their setup.
  std::string sourceJson(int index) const {
    return controller.codes().rfidDataLinkers()[std::size_t(index)]->toJson().dump();
  }

  Controller controller;
};
}  // namespace

TEST_F(MobileRfidContent, NewContentAndItsFirstSource) {
  // Qt treats a null and an empty string as equal, so this accepts either.
  EXPECT_EQ(controller.codes().rfidRawData(), QString());
  EXPECT_FALSE(controller.codes().rfidActive());
  EXPECT_FALSE(controller.codes().hasRfidPasswords());

  // The first call adds one constant with the default text and mirrors it into row 0 of the
  // settings. The second finds a source and must neither add another nor mark the label.
  EXPECT_TRUE(marks([&] { controller.codes().ensureRfidActive(); }));
  ASSERT_EQ(controller.codes().rfidDataLinkers().size(), 1u);
  EXPECT_EQ(sourceJson(0), R"({"type":"const","constData":"123ABC"})");
  EXPECT_TRUE(controller.codes().rfidActive());
  EXPECT_EQ(controller.codes().rfidSettings().dataList[0].data, QStringLiteral("123ABC"));
  EXPECT_FALSE(marks([&] { controller.codes().ensureRfidActive(); }));
  EXPECT_EQ(controller.codes().rfidDataLinkers().size(), 1u);

  // The raw data joins the sources with their blanks kept, and the display data trims the ends of
  // the joined text. Blanks matter to the first and not to the second.
  constants({" AB", "CD  "});
  EXPECT_EQ(controller.codes().rfidRawData(), QStringLiteral(" ABCD  "));
  EXPECT_EQ(controller.codes().rfidDisplayData(), QStringLiteral("ABCD"));
  // A blank-only content is no RFID content.
  constants({"  "});
  EXPECT_FALSE(controller.codes().rfidActive());
}

TEST_F(MobileRfidContent, RemovingSourcesKeepsTheSelectionInRange) {
  constants({"A", "B", "C"});
  // The selected source itself goes. With two sources left, index 2 would point past the end, so
  // the selection falls back to 1.
  EXPECT_TRUE(marks([&] { controller.codes().removeRfidDataLinker(2); }));
  EXPECT_EQ(controller.codes().selectedLinkerIndex(), 1);
  EXPECT_EQ(controller.codes().rfidRawData(), QStringLiteral("AB"));
  // Index 2 was valid a moment ago and is now one past the end. Like -1, it is ignored without a
  // mark.
  EXPECT_FALSE(marks([&] { controller.codes().removeRfidDataLinker(2); }));
  EXPECT_FALSE(marks([&] { controller.codes().removeRfidDataLinker(-1); }));

  constants({"only"});
  controller.codes().removeRfidDataLinker(0);
  // The selection rests at 0 even with an empty list, so a selected index of 0 doesn't prove that
  // there is a source to read.
  EXPECT_EQ(controller.codes().selectedLinkerIndex(), 0);
  EXPECT_TRUE(controller.codes().rfidDataLinkers().empty());
  // Without sources the data is the stored text the mirror kept.
  EXPECT_EQ(controller.codes().rfidRawData(), QStringLiteral("only"));
}

// Changing the kind replaces the selected source in place and seeds the new one from the old text
// where the new kind has room for it.
TEST_F(MobileRfidContent, SwitchingTheSelectedSource) {
  struct Case {
    const char *name;
    std::vector<const char *> constants;  // the last is selected
    // The kind number handed to the setter. In this test 0 and 4 give a constant, 1 a serial, 3 an
    // input variable and 5 a spreadsheet column.
    int type;
    std::string source;  // the selected source afterwards
  };
  // The serial keeps "0042" with its leading zeros, as the seed is text and not a number. In the
  // second case the selected segment is empty, and the seed is the default "123ABC", not the
  // neighbour's "AB". The spreadsheet source has no field for a text, so "77" isn't carried over.
  const Case cases[] = {
      {"serial from the constant",
       {"0042"},
       1,
       R"({"type":"serial","serialData":"0042","step":1,"stepMode":0,"serialDataType":0,)"
       R"("customSerialChars":"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ","isUpperCase":true,"enableReset":false,)"
       R"("resetThreshold":"","resetValue":""})"},
      {"serial beside another segment",
       {"AB", ""},
       1,
       R"({"type":"serial","serialData":"123ABC","step":1,"stepMode":0,"serialDataType":0,)"
       R"("customSerialChars":"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ","isUpperCase":true,"enableReset":false,)"
       R"("resetThreshold":"","resetValue":""})"},
      {"a single empty constant gives the default seed",
       {""},
       3,
       R"({"type":"inputVariable","varName":"","defaultValue":"123ABC","requiredInput":true,"minLength":null,)"
       R"("maxLength":null,"validationPattern":""})"},
      {"shared variable kind gives a constant", {"77"}, 4, R"({"type":"const","constData":"77"})"},
      {"spreadsheet",
       {"77"},
       5,
       R"({"type":"excel","filePath":"","sheetName":"","columnIndex":0,"useFirstRowAsHeader":true,"selectedRows":[]})"},
  };
  for (const auto &c : cases) {
    controller.codes().restoreRfidDataLinkers(constantSources(c.constants));
    // One controller serves all the cases. Emptying the stored text keeps what an earlier case
    // left there from becoming a seed.
    controller.codes().restoreRfidText({});
    controller.codes().setSelectedLinkerIndex(int(c.constants.size()) - 1);
    EXPECT_TRUE(marks([&] { controller.codes().setRfidDataSourceType(c.type); })) << c.name;
    // The count must not change: the source is swapped, not added beside the old one.
    ASSERT_EQ(controller.codes().rfidDataLinkers().size(), c.constants.size()) << c.name;
    EXPECT_EQ(sourceJson(int(c.constants.size()) - 1), c.source) << c.name;
  }
  // The same kind again changes nothing.
  EXPECT_FALSE(marks([&] { controller.codes().setRfidDataSourceType(5); }));
  // With no sources the seed is the stored data.
  controller.codes().restoreRfidDataLinkers({});
  // The list is empty at this point, so the call below has to create the source instead of
  // replacing one, and it takes "E200" rather than the default text.
  controller.codes().restoreRfidText(QStringLiteral("E200"));
  controller.codes().setRfidDataSourceType(0);
  EXPECT_EQ(sourceJson(0), R"({"type":"const","constData":"E200"})");
}

// Setters mark the label when the stored value differs and stay silent when it is repeated. The
// access choices are the exception, as shown further down.
TEST_F(MobileRfidContent, SettingsMarkOnlyRealChanges) {
  constants({"00FF"});
  EXPECT_TRUE(marks([&] { controller.codes().setRfidMemoryBank(QStringLiteral("USER")); }));
  EXPECT_TRUE(marks([&] { controller.codes().setRfidDataFormat(QStringLiteral("ASCII")); }));
  EXPECT_TRUE(marks([&] { controller.codes().setRfidStartBlock(QStringLiteral("4")); }));
  EXPECT_EQ(controller.codes().rfidSettings().dataList[0].memoryBank, QStringLiteral("USER"));
  EXPECT_EQ(controller.codes().rfidSettings().dataList[0].dataFormat, QStringLiteral("ASCII"));
  EXPECT_EQ(controller.codes().rfidSettings().dataList[0].startBlock, QStringLiteral("4"));
  // The bank of the second row keeps its default, so the setter writes to row 0 and not to the
  // whole list.
  EXPECT_EQ(controller.codes().rfidSettings().dataList[1].memoryBank, QStringLiteral("EPC"));
  // An empty start block is stored as "0". Coming from "4" that is a change, and setting "0"
  // afterwards is none.
  EXPECT_TRUE(marks([&] { controller.codes().setRfidStartBlock(QString()); }));
  EXPECT_EQ(controller.codes().rfidSettings().startBlock, QStringLiteral("0"));
  EXPECT_FALSE(marks([&] { controller.codes().setRfidStartBlock(QStringLiteral("0")); }));
  EXPECT_FALSE(marks([&] { controller.codes().setRfidMemoryBank(QStringLiteral("USER")); }));

  EXPECT_TRUE(marks([&] { controller.codes().setRfidAccessNewPassword(QStringLiteral("A1B2C3D4")); }));
  EXPECT_TRUE(controller.codes().hasRfidPasswords());
  EXPECT_FALSE(marks([&] { controller.codes().setRfidAccessNewPassword(QStringLiteral("A1B2C3D4")); }));
  EXPECT_TRUE(marks([&] { controller.codes().setRfidKillPassword(QStringLiteral("1")); }));
  EXPECT_TRUE(marks([&] { controller.codes().setRfidAccessOldPassword(QStringLiteral("2")); }));
  EXPECT_TRUE(marks([&] { controller.codes().setRfidModifyKillPassword(true); }));
  EXPECT_FALSE(marks([&] { controller.codes().setRfidModifyKillPassword(true); }));

  // The member pointer names the option to set and the number picks one of its three flags. Valid
  // picks are 0 to 2, so 3 leaves the default in place and marks nothing.
  EXPECT_FALSE(marks([&] { controller.codes().setRfidAccessControl(&MobileRfidSettings::tidBlockBtn, 3); }));
  EXPECT_EQ(controller.codes().rfidSettings().tidBlockBtn, kRfidOptionDefault);
  EXPECT_TRUE(marks([&] { controller.codes().setRfidAccessControl(&MobileRfidSettings::tidBlockBtn, 2); }));
  // Picking 2 sets the third flag and clears the other two, so one choice holds at a time.
  EXPECT_EQ(controller.codes().rfidSettings().tidBlockBtn, (MobileRfidOptionChoice{false, false, true}));
  // Picking the same option again still marks the label, unlike a repeated text or switch.
  EXPECT_TRUE(marks([&] { controller.codes().setRfidAccessControl(&MobileRfidSettings::tidBlockBtn, 2); }));

  // While a document is applied nothing counts as the user's change.
  controller.document().setIsApplyingState(true);
  // Done by hand because marks() expects the flag and the revision to move together. Here the
  // revision must rise, so that observers see the new value, while the flag stays down.
  controller.document().setHasUnsavedChanges(false);
  const int revision = controller.codes().rfidRevision();
  controller.codes().setRfidKillPassword(QStringLiteral("9"));
  EXPECT_FALSE(controller.document().hasUnsavedChanges());
  EXPECT_GT(controller.codes().rfidRevision(), revision);
  // Has to be lowered before marks() is used again, or the clearing below would not count as a
  // change.
  controller.document().setIsApplyingState(false);

  // Clearing resets the passwords, the switch, the access choice and the bank to their defaults
  // and drops the sources too, as one marked change.
  EXPECT_TRUE(marks([&] { controller.codes().clearRfid(); }));
  EXPECT_FALSE(controller.codes().hasRfidPasswords());
  EXPECT_FALSE(controller.codes().rfidSettings().isModifyKillPassword);
  EXPECT_EQ(controller.codes().rfidSettings().tidBlockBtn, kRfidOptionDefault);
  EXPECT_EQ(controller.codes().rfidSettings().memoryBank, QStringLiteral("EPC"));
  EXPECT_TRUE(controller.codes().rfidDataLinkers().empty());
}

// A spreadsheet that is not loaded yet reads as empty: the stored data and row 0 stay
// until the data arrives.
TEST_F(MobileRfidContent, AnUnloadedSpreadsheetKeepsTheStoredData) {
  constants({"OLD"});
  auto column = std::make_shared<MobileExcelLinker>();
  column->filePath = QStringLiteral("/imports/tags.xlsx");
  column->sheetName = QStringLiteral("S1");
  // Replaces the selected constant with the column. Nothing is cached for the workbook yet, so the
  // new source reads as empty, and that must not overwrite "OLD" in the shape or in row 0.
  controller.codes().updateRfidDataLinker(column);
  EXPECT_EQ(controller.codes().rfidShape()->textContent, QStringLiteral("OLD"));
  EXPECT_EQ(controller.codes().rfidSettings().dataList[0].data, QStringLiteral("OLD"));

  ExcelSheetColumns columns;
  // The column starts with its heading. A spreadsheet source takes the first row as header by
  // default, so "EPC" is skipped and "E2801160" is the first value.
  columns.insert(QStringLiteral("Column_0"), {QStringLiteral("EPC"), QStringLiteral("E2801160")});
  auto data = std::make_shared<ExcelCacheData>();
  data->sheetNames = {QStringLiteral("S1")};
  data->allSheetsData.insert(QStringLiteral("S1"), columns);
  // The cache key is the file name without folder and extension: "/imports/tags.xlsx" is found
  // under "tags".
  MobileExcelCache::put(QStringLiteral("tags"), data);
  // The data was put straight into the cache, so the mirror is refreshed by hand. The shape text
  // and row 0 then take the value together.
  controller.codes().resyncRfidMirror();
  EXPECT_EQ(controller.codes().rfidShape()->textContent, QStringLiteral("E2801160"));
  EXPECT_EQ(controller.codes().rfidSettings().dataList[0].data, QStringLiteral("E2801160"));
}

TEST(MobileRfidSharePolicy, BlanksExactlyThePasswordKeys) {
  // Ordered JSON keeps the keys as written, so the dump can be compared as text. The keys to blank
  // sit at two depths, one of them inside an array, while the outer "password" isn't on the list
  // and keeps its "x".
  auto document = nlohmann::ordered_json::parse(
      R"({"rfid":{"accessNewPassword":"A1B2C3D4","rfidDataList":[{"data":"00FF","NewPassword":"1","OldPassword":"2"}]},"password":"x"})");
  MobileRfidSharePolicy::redactInPlace(document);
  EXPECT_EQ(
      document.dump(),
      R"({"rfid":{"accessNewPassword":"","rfidDataList":[{"data":"00FF","NewPassword":"","OldPassword":""}]},"password":"x"})");

  // Any value under a password key, also a structure, becomes an empty text; the keys
  // are compared exactly.
  auto nested = nlohmann::ordered_json::parse(
      R"([{"killPassword":{"rfidKillPassword":"k"},"KillPassword":"K","rfidAccessOldPassword":7}])");
  // The root may be an array as well. The object under "killPassword" goes as a whole, the number
  // 7 turns into text, and "KillPassword" keeps "K" because its first letter is a capital.
  MobileRfidSharePolicy::redactInPlace(nested);
  EXPECT_EQ(nested.dump(), R"([{"killPassword":"","KillPassword":"K","rfidAccessOldPassword":""}])");
}
