#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor/mobile_json_read.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {
using Json = nlohmann::ordered_json;

const char *const kKeptKinds[] = {
    R"({"type":"serial","serialData":"0001","step":2,"stepMode":0,"serialDataType":1,"customSerialChars":"01",)"
    R"("isUpperCase":true,"enableReset":false,"resetThreshold":"","resetValue":""})",
    R"({"type":"dateTime","dateType":0,"region":"CN","dateFormatType":3,"timeFormatType":1,"customFormat":"",)"
    R"("timezone":"+08:00","dateOffsetDays":1,"timeOffsetHours":0,"timeOffsetMinutes":30})",
    R"({"type":"inputVariable","varName":"lot","defaultValue":"12345678","requiredInput":true,"minLength":0,)"
    R"("maxLength":10,"validationPattern":null})",
    R"({"type":"excel","filePath":"/data/parts.xlsx","sheetName":"Sheet1","columnIndex":2,)"
    R"("useFirstRowAsHeader":true,"selectedRows":[1,2,3]})",
};
}  // namespace

TEST(MobileDataLinkerJson, ConstAndSharedVariableRoundTrip) {
  const Json constMap = Json::parse(R"({"type":"const","constData":"ABC"})");
  const auto constant = MobileDataLinker::fromJson(constMap);
  EXPECT_EQ(constant->type(), QStringLiteral("const"));
  EXPECT_EQ(constant->getDisplayData(4), QStringLiteral("ABC"));
  EXPECT_EQ(constant->toJson(), constMap);

  const Json sharedMap = Json::parse(
      R"({"type":"sharedVariable","name":"lot","internalLinker":{"type":"const","constData":"L7"}})");
  const auto shared = MobileDataLinker::fromJson(sharedMap);
  EXPECT_EQ(shared->type(), QStringLiteral("sharedVariable"));
  EXPECT_EQ(shared->getDisplayData(), QStringLiteral("L7"));
  EXPECT_EQ(shared->toJson().dump(), sharedMap.dump());
}

TEST(MobileDataLinkerJson, KindsNotBuiltYetAreKeptVerbatim) {
  for (const char *text : kKeptKinds) {
    const Json map = Json::parse(text);
    const auto linker = MobileDataLinker::fromJson(map);
    EXPECT_EQ(linker->toJson().dump(), map.dump()) << text;
    EXPECT_EQ(linker->getDisplayData(), QString()) << text;
    EXPECT_EQ(linker->copyWith()->toJson().dump(), map.dump()) << text;
    // Inside a shared variable too.
    Json wrapped = Json::object();
    wrapped["type"] = "sharedVariable";
    wrapped["name"] = "v";
    wrapped["internalLinker"] = map;
    EXPECT_EQ(MobileDataLinker::fromJson(wrapped)->toJson().dump(), wrapped.dump()) << text;
  }
  const auto excel =
      std::dynamic_pointer_cast<MobileVerbatimLinker>(MobileDataLinker::fromJson(Json::parse(kKeptKinds[3])));
  ASSERT_TRUE(excel);
  EXPECT_EQ(excel->filePath(), QStringLiteral("/data/parts.xlsx"));
  EXPECT_EQ(
      std::dynamic_pointer_cast<MobileVerbatimLinker>(MobileDataLinker::fromJson(Json::parse(kKeptKinds[0])))
          ->filePath(),
      QString());
}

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
  EXPECT_THROW(MobileDataLinker::fromJson(Json::parse(R"([1])")), MobileJsonTypeError);
}

TEST(MobileDataLinkerCopies, ASharedVariablesCopyHasItsOwnInnerSource) {
  auto inner = std::make_shared<MobileConstLinker>(QStringLiteral("one"));
  const MobileSharedVariableLinker variable(QStringLiteral("v"), inner);
  const auto copy = std::dynamic_pointer_cast<MobileSharedVariableLinker>(variable.copyWith());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->name, QStringLiteral("v"));
  EXPECT_NE(copy->internalLinker.get(), inner.get());
  inner->constData = QStringLiteral("two");
  EXPECT_EQ(variable.getDisplayData(), QStringLiteral("two"));
  EXPECT_EQ(copy->getDisplayData(), QStringLiteral("one"));
}

TEST(MobileDataLinkerResolve, JoinsTheSourcesInOrderWithoutSeparator) {
  using mobile_data_linker::resolveMobileLinkerData;
  EXPECT_EQ(resolveMobileLinkerData({}, 0), QString());
  const MobileDataLinkerList list{
      std::make_shared<MobileConstLinker>(QStringLiteral("A-")),
      std::make_shared<MobileSharedVariableLinker>(QStringLiteral("v"),
                                                   std::make_shared<MobileConstLinker>(QStringLiteral("7")))};
  EXPECT_EQ(resolveMobileLinkerData(list, 2), QStringLiteral("A-7"));
}
