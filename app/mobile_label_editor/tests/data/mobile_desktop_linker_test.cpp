/*
 * Runs data links in the desktop editor's JSON form through MobileDataLinker::fromDesktopJson and
 * checks the phone linkers that come out. One test feeds in hand-written objects and compares the
 * phone's whole JSON text, so dropped fields, filled-in defaults and rejected kinds all show up.
 * The other first passes each object through LinkInformation and its toJson, then checks the phone
 * linker's type and the text it displays. Both walk a table of cases and print the input when a
 * comparison fails.
 */
#include "label_editor/models/data_link/link_information.h"
#include "mobile_label_editor/data/mobile_data_linker.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {
using DesktopJson = nlohmann::ordered_json;

// The inner linker expected for a shared variable when the desktop gives none, or one of a kind
// that is not accepted there.
const char *const kEmptyConstant = R"({"type":"const","constData":""})";

std::string convertedText(const char *desktop) {
  const auto linker = MobileDataLinker::fromDesktopJson(DesktopJson::parse(desktop));
  // A null linker means the link was rejected; the word none cannot be mistaken for a JSON object.
  return linker ? linker->toJson().dump() : std::string("none");
}
}  // namespace

TEST(MobileDesktopLinkerConversion, EachDesktopKind) {
  struct Case {
    const char *desktop;
    // Compared as dumped text, so the order of the keys counts as well as their values.
    std::string phone;
  };
  // Selected rows are renumbered so that the phone's records count from 1. With a header, desktop
  // rows 0, 1, 3 become 1, 3, because row 0 is the header itself; without one they become 1, 2, 4.
  // The text entry is dropped, and so is 2147483647, which cannot be raised by one in an int.
  // Column 1.9 is cut to 1, while 1e300 does not fit an int and gives 0.
  const Case cases[] = {
      {R"({"linkerType":"Const","isLinked":true,"constData":"AB"})", R"({"type":"const","constData":"AB"})"},
      {R"({"linkerType":"Serial","serialData":"0009","step":3,"stepMode":1,"serialAction":2,"serialDataType":3})",
       R"({"type":"serial","serialData":"0009","step":3,"stepMode":1,"serialDataType":3,)"
       R"("customSerialChars":"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ","isUpperCase":true,"enableReset":false,)"
       R"("resetThreshold":"","resetValue":""})"},
      {R"({"linkerType":"DateTime","dateType":1,"usePrinterClock":true,"region":2,"timezone":7})",
       R"({"type":"dateTime","dateType":1,"region":2,"dateFormatType":0,"timeFormatType":5,"customFormat":"",)"
       R"("timezone":7,"dateOffsetDays":0,"timeOffsetHours":0,"timeOffsetMinutes":0})"},
      {R"({"linkerType":"InputVariable","varName":"lot","minLength":3})",
       R"({"type":"inputVariable","varName":"lot","defaultValue":"12345678","requiredInput":true,"minLength":null,)"
       R"("maxLength":null,"validationPattern":""})"},
      {R"({"linkerType":"SharedVariable","sharedVariableName":"v",)"
       R"("internalLinkerInformation":{"linkerType":"Const","constData":"in"}})",
       R"({"type":"sharedVariable","name":"v","internalLinker":{"type":"const","constData":"in"}})"},
      {R"({"linkerType":"SharedVariable","sharedVariableName":"v"})",
       std::string(R"({"type":"sharedVariable","name":"v","internalLinker":)") + kEmptyConstant + "}"},
      {R"({"linkerType":"SharedVariable","internalLinkerInformation":{"linkerType":"MySQL"}})",
       std::string(R"({"type":"sharedVariable","name":"","internalLinker":)") + kEmptyConstant + "}"},
      {R"({"linkerType":"SharedVariable","internalLinkerInformation":{"linkerType":"SharedVariable"}})",
       std::string(R"({"type":"sharedVariable","name":"","internalLinker":)") + kEmptyConstant + "}"},
      {R"({"linkerType":"Excel","excelFilePath":"/d/parts.xlsx","useFirstRowAsHeader":true,)"
       R"("cellSelection":{"row":0,"column":2,"sheetName":"S1"},"selectedRowsBySheet":{"S1":[0,1,3],"S2":[5]}})",
       R"({"type":"excel","filePath":"/d/parts.xlsx","sheetName":"S1","columnIndex":2,"useFirstRowAsHeader":true,)"
       R"("selectedRows":[1,3]})"},
      {R"({"linkerType":"Excel","useFirstRowAsHeader":false,)"
       R"("cellSelection":{"column":1.9,"sheetName":"S1"},"selectedRowsBySheet":{"S1":[0,1,3,"x",2147483647]}})",
       R"({"type":"excel","filePath":"","sheetName":"S1","columnIndex":1,"useFirstRowAsHeader":false,)"
       R"("selectedRows":[1,2,4]})"},
      {R"({"linkerType":"Excel","cellSelection":{"column":1e300},"selectedRowsBySheet":{"":[4]}})",
       R"({"type":"excel","filePath":"","sheetName":"","columnIndex":0,"useFirstRowAsHeader":true,"selectedRows":[]})"},
      {R"({"linkerType":"MySQL"})", "none"},
      {R"({"constData":"no kind"})", "none"},
      {R"({"linkerType":7})", "none"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(convertedText(c.desktop), c.phone) << c.desktop;
  }
}

// The desktop's own links, as its writer stores them, convert to the same sources.
TEST(MobileDesktopLinkerConversion, LinksWrittenByTheDesktop) {
  struct Case {
    const char *desktop;
    const char *phoneType;
    const char *text;
  };
  // Serial A-099 with step 1 shows A-100 at index 1. The custom date format is a quoted literal,
  // so its text does not depend on the current time. No table is loaded for the spreadsheet, so
  // its text is empty.
  const Case cases[] = {
      {R"({"linkerType":"Const","constData":"AB"})", "const", "AB"},
      {R"({"linkerType":"Serial","serialData":"A-099","step":1})", "serial", "A-100"},
      {R"({"linkerType":"DateTime","dateType":1,"timezone":1,"timeFormatType":17,"customFormat":"'t'"})",
       "dateTime", "t"},
      {R"({"linkerType":"InputVariable","varName":"lot","defaultValue":"L9"})", "inputVariable", "L9"},
      {R"({"linkerType":"SharedVariable","sharedVariableName":"v",)"
       R"("internalLinkerInformation":{"linkerType":"Const","constData":"in"}})",
       "sharedVariable", "in"},
      {R"({"linkerType":"Excel","excelFilePath":"/nowhere/parts.xlsx","useFirstRowAsHeader":true,)"
       R"("cellSelection":{"row":0,"column":2,"fieldName":"","sheetName":"S1"}})",
       "excel", ""},
  };
  for (const auto &c : cases) {
    // The round trip hands the converter the fields the desktop model writes itself, not just the
    // few listed in the case.
    const auto desktop = LinkInformation::createFromJson(DesktopJson::parse(c.desktop));
    ASSERT_TRUE(desktop) << c.desktop;
    const auto phone = MobileDataLinker::fromDesktopJson(desktop->toJson());
    ASSERT_TRUE(phone) << desktop->toJson().dump();
    EXPECT_EQ(phone->type(), QString::fromUtf8(c.phoneType)) << c.desktop;
    EXPECT_EQ(phone->getDisplayData(1), QString::fromUtf8(c.text)) << desktop->toJson().dump();
  }
}
