/*
 * Checks how the data sources of a label are stored, copied and turned into text. The JSON tests
 * read a source with MobileDataLinker::fromJson, write it with toJson and compare the dumped text,
 * so key order and number form count as well as values. The copy tests change one side after
 * copyWith and look at the other. The resolve tests join a list of sources for a given record
 * index, where a serial advances and a constant stays the same.
 */
#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor/data/mobile_date_time_linker.h"
#include "mobile_label_editor/data/mobile_serial_linker.h"
#include "mobile_label_editor/mobile_json_read.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {
using Json = nlohmann::ordered_json;

// Each kind as the editor writes it; reading and writing it again gives the same text.
const char *const kWrittenKinds[] = {
    R"({"type":"const","constData":"ABC"})",
    R"({"type":"serial","serialData":"0001","step":2,"stepMode":1,"serialDataType":4,"customSerialChars":"01",)"
    R"("isUpperCase":false,"enableReset":true,"resetThreshold":"11","resetValue":"0"})",
    R"({"type":"dateTime","dateType":1,"region":3,"dateFormatType":7,"timeFormatType":2,"customFormat":"HH",)"
    R"("timezone":4,"dateOffsetDays":-3,"timeOffsetHours":2,"timeOffsetMinutes":30})",
    R"({"type":"inputVariable","varName":"lot","defaultValue":"L1","requiredInput":false,"minLength":0,)"
    R"("maxLength":10,"validationPattern":"^L"})",
    R"({"type":"sharedVariable","name":"v","internalLinker":{"type":"const","constData":"x"}})",
    R"({"type":"excel","filePath":"/data/parts.xlsx","sheetName":"Sheet1","columnIndex":2,)"
    R"("useFirstRowAsHeader":false,"selectedRows":[3,1,3]})",
};
}  // namespace

// Compares whole dumps, and ordered_json keeps the order of insertion, so a changed default, a
// renamed key or a moved key fails here. The input variable is read from an object with nothing
// but its type, which shows the defaults that absent keys take.
TEST(MobileDataLinkerJson, NewSourcesWriteTheirDefaults) {
  struct Case {
    MobileDataLinkerPtr linker;
    const char *json;
  };
  const Case cases[] = {
      {std::make_shared<MobileConstLinker>(QStringLiteral("ABC")), R"({"type":"const","constData":"ABC"})"},
      {std::make_shared<MobileSerialLinker>(),
       R"({"type":"serial","serialData":"12345678","step":1,"stepMode":0,"serialDataType":0,)"
       R"("customSerialChars":"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ","isUpperCase":true,"enableReset":false,)"
       R"("resetThreshold":"","resetValue":""})"},
      {MobileDataLinker::fromJson(Json::parse(R"({"type":"inputVariable"})")),
       R"({"type":"inputVariable","varName":"","defaultValue":"12345678","requiredInput":true,"minLength":null,)"
       R"("maxLength":null,"validationPattern":""})"},
      {std::make_shared<MobileExcelLinker>(),
       R"({"type":"excel","filePath":"","sheetName":"","columnIndex":0,"useFirstRowAsHeader":true,"selectedRows":[]})"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(c.linker->toJson().dump(), c.json);
  }
  // With no value entered, an input variable shows its default value, whatever the record index.
  EXPECT_EQ(cases[2].linker->getDisplayData(3), QStringLiteral("12345678"));
}

TEST(MobileDataLinkerJson, EveryKindRoundTrips) {
  for (const char *text : kWrittenKinds) {
    const Json map = Json::parse(text);
    const auto linker = MobileDataLinker::fromJson(map);
    EXPECT_EQ(linker->toJson().dump(), map.dump()) << text;
    // Reads back what the source itself wrote, so a key that is written in a form the reader does
    // not accept is caught here and not only in the literals above.
    EXPECT_EQ(MobileDataLinker::fromJson(linker->toJson())->toJson().dump(), map.dump()) << text;
    // Called without arguments, copyWith must carry over each stored field; one it forgot would
    // appear in the dump with its default.
    EXPECT_EQ(linker->copyWith()->toJson().dump(), map.dump()) << text;
  }
}

TEST(MobileDataLinkerJson, ReadingEdgeCases) {
  struct Case {
    const char *in;
    const char *out;
  };
  // Pairs of stored text and the text written after reading it. A shared variable cannot hold
  // another one: the inner one becomes an empty constant. In selectedRows
  // [2,"x",3.7,-1.9,null,1e300,4294967296] the text, the null and the two numbers beyond 32 bits
  // are dropped, and the reals lose their fraction towards zero, leaving [2,3,-1] in order. The
  // input variable is lenient about wrong kinds: "no" leaves requiredInput true, "9" leaves
  // maxLength null, and the number 5 becomes the pattern "5".
  const Case cases[] = {
      {R"({"constData":"x"})", R"({"type":"const","constData":"x"})"},
      {R"({"type":"barcodeOfTheFuture"})", R"({"type":"const","constData":""})"},
      {R"({"type":"sharedVariable","name":"a","internalLinker":{"type":"sharedVariable","name":"b",)"
       R"("internalLinker":{"type":"const","constData":"deep"}}})",
       R"({"type":"sharedVariable","name":"a","internalLinker":{"type":"const","constData":""}})"},
      {R"({"type":"sharedVariable","name":"a","internalLinker":"x"})",
       R"({"type":"sharedVariable","name":"a","internalLinker":{"type":"const","constData":""}})"},
      {R"({"type":"sharedVariable"})",
       R"({"type":"sharedVariable","name":"","internalLinker":{"type":"const","constData":""}})"},
      {R"({"type":"excel","selectedRows":[2,"x",3.7,-1.9,null,1e300,4294967296]})",
       R"({"type":"excel","filePath":"","sheetName":"","columnIndex":0,"useFirstRowAsHeader":true,"selectedRows":[2,3,-1]})"},
      {R"({"type":"excel","selectedRows":{"0":1}})",
       R"({"type":"excel","filePath":"","sheetName":"","columnIndex":0,"useFirstRowAsHeader":true,"selectedRows":[]})"},
      // Numbers that no 32-bit integer holds count as absent; reals are truncated.
      {R"({"type":"excel","columnIndex":1e300})",
       R"({"type":"excel","filePath":"","sheetName":"","columnIndex":0,"useFirstRowAsHeader":true,"selectedRows":[]})"},
      {R"({"type":"excel","columnIndex":-2.9})",
       R"({"type":"excel","filePath":"","sheetName":"","columnIndex":-2,"useFirstRowAsHeader":true,"selectedRows":[]})"},
      {R"({"type":"serial","step":9999999999,"stepMode":2.5})",
       R"({"type":"serial","serialData":"12345678","step":1,"stepMode":2,"serialDataType":0,)"
       R"("customSerialChars":"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ","isUpperCase":true,"enableReset":false,)"
       R"("resetThreshold":"","resetValue":""})"},
      {R"({"type":"inputVariable","requiredInput":"no","minLength":2.9,"maxLength":"9","validationPattern":5})",
       R"({"type":"inputVariable","varName":"","defaultValue":"12345678","requiredInput":true,"minLength":2,)"
       R"("maxLength":null,"validationPattern":"5"})"},
      {R"({"type":"inputVariable","minLength":1e300,"maxLength":-7})",
       R"({"type":"inputVariable","varName":"","defaultValue":"12345678","requiredInput":true,"minLength":null,)"
       R"("maxLength":-7,"validationPattern":""})"},
      // A stored date source without region or format takes 0 and 0, not the language's.
      {R"({"type":"dateTime"})",
       R"({"type":"dateTime","dateType":0,"region":0,"dateFormatType":0,"timeFormatType":5,"customFormat":"",)"
       R"("timezone":0,"dateOffsetDays":0,"timeOffsetHours":0,"timeOffsetMinutes":0})"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(MobileDataLinker::fromJson(Json::parse(c.in))->toJson().dump(), c.out) << c.in;
  }
}

// Separates two outcomes: a type that is missing or is an unfamiliar string falls back to a
// constant, while a type that is not a string at all raises. The fallback still reads constData,
// so "x" survives without a type.
TEST(MobileDataLinkerJson, MissingOrUnknownTypeIsAConstantAndAWrongKindRaises) {
  EXPECT_EQ(MobileDataLinker::fromJson(Json::parse(R"({"constData":"x"})"))->toJson().dump(),
            R"({"type":"const","constData":"x"})");
  EXPECT_EQ(MobileDataLinker::fromJson(Json::parse(R"({"type":"barcodeOfTheFuture"})"))->toJson().dump(),
            R"({"type":"const","constData":""})");
  EXPECT_THROW(MobileDataLinker::fromJson(Json::parse(R"({"type":3})")), MobileJsonTypeError);
  EXPECT_THROW(MobileDataLinker::fromJson(Json::parse(R"({"type":"const","constData":7})")),
               MobileJsonTypeError);
  EXPECT_THROW(MobileDataLinker::fromJson(Json::parse(R"({"type":"sharedVariable","name":[]})")),
               MobileJsonTypeError);
  // The top level must be an object; an array raises instead of becoming an empty constant.
  EXPECT_THROW(MobileDataLinker::fromJson(Json::parse(R"([1])")), MobileJsonTypeError);
  // A wrong kind under any key of any source fails the whole read.
  for (const char *text :
       {R"({"type":"serial","step":"2"})", R"({"type":"serial","serialData":1})",
        R"({"type":"dateTime","region":"CN"})", R"({"type":"excel","useFirstRowAsHeader":1})",
        R"({"type":"inputVariable","varName":3})",
        R"({"type":"sharedVariable","internalLinker":{"type":"serial","step":[]}})"}) {
    // The last text shows that an error inside an inner source passes out through the shared
    // variable. That differs from an internalLinker that is not an object, such as "x", which
    // quietly becomes an empty constant.
    EXPECT_THROW(MobileDataLinker::fromJson(Json::parse(text)), MobileJsonTypeError) << text;
  }
}

// The constructor keeps the pointer it is given, so the variable follows later changes to inner.
// Its copy must clone the inner source; sharing it would let an edit of the copied element change
// the original too.
TEST(MobileDataLinkerCopies, ASharedVariablesCopyHasItsOwnInnerSource) {
  auto inner = std::make_shared<MobileConstLinker>(QStringLiteral("one"));
  const MobileSharedVariableLinker variable(QStringLiteral("v"), inner);
  const auto copy = std::dynamic_pointer_cast<MobileSharedVariableLinker>(variable.copyWith());
  // A failed cast gives null, and the assertion ends the test before the copy is dereferenced.
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->name, QStringLiteral("v"));
  EXPECT_NE(copy->internalLinker.get(), inner.get());
  // The change comes after the copy was taken: the variable now shows "two" through the shared
  // pointer, and the copy still shows "one".
  inner->constData = QStringLiteral("two");
  EXPECT_EQ(variable.getDisplayData(), QStringLiteral("two"));
  EXPECT_EQ(copy->getDisplayData(), QStringLiteral("one"));
}

TEST(MobileDataLinkerResolve, JoinsTheSourcesInOrderWithoutSeparator) {
  using mobile_data_linker::resolveMobileLinkerData;
  // No sources give an empty text. QString compares a null and an empty string as equal, so this
  // does not tell the two apart.
  EXPECT_EQ(resolveMobileLinkerData({}, 0), QString());
  const MobileDataLinkerList list{
      std::make_shared<MobileConstLinker>(QStringLiteral("A-")),
      std::make_shared<MobileSharedVariableLinker>(QStringLiteral("v"),
                                                   std::make_shared<MobileConstLinker>(QStringLiteral("7")))};
  // Both sources are constants, one of them inside a shared variable, so record 2 reads the same
  // as record 0 would: "A-" followed by "7".
  EXPECT_EQ(resolveMobileLinkerData(list, 2), QStringLiteral("A-7"));
}

// The serial text for a record is the start value advanced by the step, here the default of 1,
// once per record. The width is kept: "0001" becomes "0002" for record 1, not "2".
TEST(MobileDataLinkerResolve, AConstantThenASerialCountsPerRecord) {
  auto serial = std::make_shared<MobileSerialLinker>();
  serial->serialData = QStringLiteral("0001");
  const MobileDataLinkerList list{std::make_shared<MobileConstLinker>(QStringLiteral("AB-")), serial};
  EXPECT_EQ(mobile_data_linker::resolveMobileLinkerData(list, 0), QStringLiteral("AB-0001"));
  EXPECT_EQ(mobile_data_linker::resolveMobileLinkerData(list, 1), QStringLiteral("AB-0002"));
}

// The entered value lives in currentValue and takes precedence over the default "d". It is left
// out of the JSON, so a copy made by writing and reading the source again would lose it; copyWith
// has to carry it separately.
TEST(MobileDataLinkerCopies, CopiesAreIndependentAndKeepTheEnteredValue) {
  MobileInputLinker input(QStringLiteral("lot"), QStringLiteral("d"));
  input.currentValue = QStringLiteral("entered");
  const auto inputCopy = std::dynamic_pointer_cast<MobileInputLinker>(input.copyWith());
  ASSERT_TRUE(inputCopy);
  EXPECT_EQ(inputCopy->getDisplayData(), QStringLiteral("entered"));
  EXPECT_EQ(input.toJson().dump().find("entered"), std::string::npos);

  MobileExcelLinker excel;
  excel.selectedRows = {1, 2};
  const auto excelCopy = std::dynamic_pointer_cast<MobileExcelLinker>(excel.copyWith());
  ASSERT_TRUE(excelCopy);
  // Growing the copied row list must leave the original with its two rows, so the list has to be
  // copied by value.
  excelCopy->selectedRows.push_back(3);
  EXPECT_EQ(excel.selectedRows.size(), 2u);
}
