// The document's "rfid" section: written in its key order, with its fallback, and read
// back row by row with the defaults of missing values.
#include "label_editor/editor/rfid_data_linking_controller.h"
#include "label_editor/services/rfid_serialization.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using SectionJson = nlohmann::ordered_json;

// Builds a row with the six keys, varying just the data and the start block. The fixed values
// differ from the defaults tested below ("EPC", "Hex", ""), so a row that fell back to them would
// not compare equal. Order counts as well: ordered_json compares objects in the sequence of their
// keys.
SectionJson sectionRow(const char *data, const char *startBlock) {
  return {{"memoryBank", "USER"},     {"data", data},       {"dataFormat", "ASCII"},
          {"startBlock", startBlock}, {"NewPassword", "n"}, {"OldPassword", "o"}};
}

}  // namespace

TEST(RfidSection, StartsAsTheEditorsInitialState) {
  RFIDDataLinkingController state;
  // Asserted before row 0 is read, because operator[] past the end of a non-const nlohmann array
  // fills it with nulls instead of failing.
  ASSERT_EQ(state.rfidDataList.size(), 3u);
  EXPECT_EQ(state.rfidDataList[0], (SectionJson{{"memoryBank", "EPC"},
                                                {"data", ""},
                                                {"dataFormat", "Hex"},
                                                {"startBlock", "0"},
                                                {"NewPassword", ""},
                                                {"OldPassword", ""}}));
  EXPECT_EQ(state.startBlockTextControllers[2].text(), "0");
  // A lock list has three positions and starts with the first one set, the same triple that the
  // fallback of a failed write uses.
  EXPECT_EQ(state.killPwdBtn, (RfidLockList{true, false, false}));
  EXPECT_FALSE(state.isModifyKillPassword);
}

TEST(RfidSection, WritesItsKeysInOrder) {
  RFIDDataLinkingController state;
  state.accessNewPasswordController.setText("11112222");
  state.killPasswordController.setText("33334444");
  state.tidBlockBtn = {false, true, false};
  state.isModifyKillPassword = true;
  const SectionJson section = RFIDSerialization::serializeRFID(state);
  // Iterating an ordered_json follows the order of insertion, so this list shows the order in
  // which the keys were written. A plain nlohmann::json would return them sorted and hide it.
  std::vector<std::string> keys;
  for (auto it = section.begin(); it != section.end(); ++it)
    keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"rfidDataList", "accessNewPassword", "accessOldPassword",
                                            "killPassword", "epcBlockBtn", "tidBlockBtn", "userBlockBtn",
                                            "accessPwdBtn", "killPwdBtn", "isModifyKillPassword"}));
  EXPECT_EQ(section.at("rfidDataList"), state.rfidDataList);
  EXPECT_EQ(section.at("accessNewPassword"), "11112222");
  // This field was never filled: an empty password is written as "" and its key is kept.
  EXPECT_EQ(section.at("accessOldPassword"), "");
  EXPECT_EQ(section.at("tidBlockBtn"), SectionJson::array({false, true, false}));
  EXPECT_EQ(section.at("isModifyKillPassword"), true);

  // Read back into a new state, it writes the same section again.
  RFIDDataLinkingController restored;
  RFIDSerialization::deserializeRFID(section, restored);
  SectionJson again = RFIDSerialization::serializeRFID(restored);
  EXPECT_EQ(again.at("accessNewPassword"), "11112222");
  EXPECT_EQ(again.at("tidBlockBtn"), section.at("tidBlockBtn"));
  // The flag starts as false, so true here can only have come from the section that was read.
  EXPECT_EQ(again.at("isModifyKillPassword"), true);
}

TEST(RfidSection, AFailedWriteGivesTheFallbackWithoutPasswords) {
  RFIDDataLinkingController state;
  state.accessNewPasswordController.setText("11112222");
  // A string where the row array belongs makes the write fail. The password is set beforehand so
  // that the checks can tell whether it reaches the fallback or the log.
  state.rfidDataList = "broken";
  LogCapture log;
  const SectionJson section = RFIDSerialization::serializeRFID(state);
  const SectionJson initial = SectionJson::array({true, false, false});
  // The whole object is compared, so an extra key would fail too. A full section has ten keys and
  // this one has seven: the three password keys are absent, not empty.
  EXPECT_EQ(section, (SectionJson{{"rfidDataList", SectionJson::array()},
                                  {"epcBlockBtn", initial},
                                  {"tidBlockBtn", initial},
                                  {"userBlockBtn", initial},
                                  {"accessPwdBtn", initial},
                                  {"killPwdBtn", initial},
                                  {"isModifyKillPassword", false}}));
  EXPECT_TRUE(log.text().contains("serializeRFID error: ")) << log.text().toStdString();
  EXPECT_FALSE(log.text().contains("11112222"));
}

TEST(RfidSection, ReadsThreeRowsOnlyAndLeavesNonObjectRowsFields) {
  RFIDDataLinkingController state;
  // Position 1 gets recognisable texts first, because the input has no row object there and the
  // test must see that the fields were not reset.
  state.dataTextControllers[1].setText("kept");
  state.startBlockTextControllers[1].setText("9");
  // Five entries meet three field positions. Entries 0 to 2 are read and the string among them is
  // skipped, which leaves two rows; "DD" and "EE" appear nowhere.
  SectionJson rows = SectionJson::array({sectionRow("AA", "1"), "not a row", sectionRow("CC", "3"),
                                         sectionRow("DD", "4"), sectionRow("EE", "5")});
  RFIDSerialization::deserializeRFID({{"rfidDataList", rows}}, state);
  // Rows 0 and 2 only: the non-object row adds no row and leaves field 1.
  ASSERT_EQ(state.rfidDataList.size(), 2u);
  EXPECT_EQ(state.rfidDataList[0], sectionRow("AA", "1"));
  // The fields then go into the rows by position: the second row takes field 1.
  EXPECT_EQ(state.rfidDataList[1].at("data"), "kept");
  EXPECT_EQ(state.dataTextControllers[0].text(), "AA");
  EXPECT_EQ(state.dataTextControllers[1].text(), "kept");
  EXPECT_EQ(state.startBlockTextControllers[1].text(), "9");
  // Fields go by the position in the input while the rows close up: "CC" came from entry 2 and
  // fills field 2, although its row has index 1 in the list.
  EXPECT_EQ(state.dataTextControllers[2].text(), "CC");
  EXPECT_EQ(state.startBlockTextControllers[2].text(), "3");
}

TEST(RfidSection, MissingValuesTakeTheirDefaults) {
  RFIDDataLinkingController state;
  // Values other than the defaults go in first, so that a missing key that resets its field can be
  // told from one that leaves it alone.
  state.accessOldPasswordController.setText("old");
  state.isModifyKillPassword = true;
  state.epcBlockBtn = {false, false, true};
  SectionJson map = {{"rfidDataList", {SectionJson::object(), {{"data", 12}, {"startBlock", ""}}}},
                     {"killPassword", "33334444"},
                     {"epcBlockBtn", {false, true}},
                     {"tidBlockBtn", {false, "yes", true}},
                     {"isModifyKillPassword", "true"}};
  LogCapture log;
  RFIDSerialization::deserializeRFID(map, state);
  // Missing or mistyped values are replaced silently; they do not count as a read error.
  EXPECT_TRUE(log.empty()) << log.text().toStdString();
  ASSERT_EQ(state.rfidDataList.size(), 2u);
  EXPECT_EQ(state.rfidDataList[0], (SectionJson{{"memoryBank", "EPC"},
                                                {"data", ""},
                                                {"dataFormat", "Hex"},
                                                {"startBlock", "0"},
                                                {"NewPassword", ""},
                                                {"OldPassword", ""}}));
  // A number's text; an empty start block becomes "0" in the row, the field keeps "".
  EXPECT_EQ(state.rfidDataList[1].at("data"), "12");
  EXPECT_EQ(state.rfidDataList[1].at("startBlock"), "0");
  EXPECT_EQ(state.startBlockTextControllers[1].text(), "");
  // The map has no "accessOldPassword", so the "old" set above is cleared.
  EXPECT_EQ(state.getOldAccessPwd(), "");
  EXPECT_EQ(state.getNewAccessPwd(), "");
  EXPECT_EQ(state.getKillPwd(), "33334444");
  // [false, true] sets positions 0 and 1 and leaves 2; a non-bool becomes false.
  EXPECT_EQ(state.epcBlockBtn, (RfidLockList{false, true, true}));
  EXPECT_EQ(state.tidBlockBtn, (RfidLockList{false, false, true}));
  EXPECT_EQ(state.userBlockBtn, (RfidLockList{true, false, false}));
  // The string "true" is not converted: it counts as a non-bool and turns the flag, true before
  // the read, to false.
  EXPECT_FALSE(state.isModifyKillPassword);
}

TEST(RfidSection, AReadErrorIsLoggedAndKeepsWhatWasRead) {
  RFIDDataLinkingController state;
  state.killPasswordController.setText("kept");
  LogCapture log;
  // An array in place of the section object makes the read fail. The error must stay inside
  // deserializeRFID, since an exception leaving it would fail the test.
  RFIDSerialization::deserializeRFID(SectionJson::array({1, 2}), state);
  EXPECT_TRUE(log.text().contains("deserializeRFID error: ")) << log.text().toStdString();
  // A missing key in a readable section clears its password, as the old access password shows
  // above, so "kept" proves that the read stopped before this field.
  EXPECT_EQ(state.getKillPwd(), "kept");
}
