// JSON from outside the program: too deep a text is refused before anything walks it.
#include "core/outside_json.h"
#include "core/json_redact.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

std::string nested(int levels, const char *open = "[", const char *close = "]") {
  std::string text;
  for (int i = 0; i < levels; ++i) {
    text += open;
  }
  for (int i = 0; i < levels; ++i) {
    text += close;
  }
  return text;
}

TEST(OutsideJson, NestingIsCountedOutsideStringsOnly) {
  struct Case {
    const char *what;
    std::string text;
    bool tooDeep;
  };
  const int limit = core::kMaxOutsideJsonDepth;
  const Case cases[] = {
      {"at the limit", nested(limit), false},
      {"one past the limit", nested(limit + 1), true},
      {"objects count too", nested(limit + 1, "{\"a\":", "}"), true},
      {"brackets in a string", "[\"" + std::string(2 * limit, '[') + "\"]", false},
      {"an escaped quote keeps the string open", "[\"\\\"" + std::string(2 * limit, '{') + "\"]", false},
      {"siblings do not add up", "[" + nested(limit - 1) + "," + nested(limit - 1) + "]", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(core::jsonNestsDeeperThan(c.text), c.tooDeep);
    std::string error;
    const auto value = core::parseOutsideJson(c.text, &error);
    EXPECT_EQ(value.is_discarded(), c.tooDeep);
    EXPECT_EQ(!error.empty(), c.tooDeep) << error;
  }
}

TEST(OutsideJson, TextThatIsNotJsonIsDiscardedWithItsReason) {
  std::string error;
  EXPECT_TRUE(core::parseOutsideJson("{\"a\":", &error).is_discarded());
  EXPECT_NE(error.find("parse error"), std::string::npos) << error;
  EXPECT_EQ(core::parseOutsideJson(R"({"a":[1,{"b":null}]})").dump(), R"({"a":[1,{"b":null}]})");
}

// Keys as the library's own parse keeps them: in the order written, a repeated key at
// its first place with its last value.
// Only an integer too long for 64 bits becomes the text of its digits, and only when
// asked: a fraction, an exponent and every number that fits stay numbers.
TEST(OutsideJson, LongIntegersKeepTheirDigitsWhenAsked) {
  const struct {
    const char *text;
    nlohmann::ordered_json asked;
  } cases[] = {
      {"123456789012345678901234567890", "123456789012345678901234567890"},
      {"-98765432109876543210987", "-98765432109876543210987"},
      {"18446744073709551615", 18446744073709551615ULL},
      {"-9223372036854775808", INT64_MIN},
      {"1.5", 1.5},
      {"1e30", 1e30},
      {"12345678901234567890123.0", 12345678901234567890123.0},
  };
  for (const auto &c : cases) {
    const std::string text = std::string(R"({"t":)") + c.text + "}";
    EXPECT_EQ(core::parseOutsideJson(text, nullptr, core::OutsideNumbers::longIntegersAsText)["t"], c.asked)
        << c.text;
    EXPECT_TRUE(core::parseOutsideJson(text)["t"].is_number()) << c.text;
  }
}

TEST(OutsideJson, ObjectsKeepTheLibrarysOrderAndRepeatedKeys) {
  std::string many = "{";
  for (int i = 0; i < 40; ++i) {
    many += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  }
  many += "\"k3\":\"again\",\"k39\":[{\"k1\":1,\"k1\":2}]}";
  for (const std::string &text : {std::string(R"({"b":1,"a":2,"b":3})"),
                                  std::string(R"([{"x":{"y":[1,2,{"z":null}]}},"s",1.5,-3,true])"), many,
                                  std::string(R"({"":0,"":1})"), std::string("18446744073709551615")}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(core::parseOutsideJson(text).dump(), nlohmann::ordered_json::parse(text).dump());
  }
}

// The library's own parse looked every key up among all keys before it: an object of
// 400 000 keys (4.4 MB, under the settings import limit) took minutes.
TEST(OutsideJson, AnObjectOfManyKeysIsReadWithoutComparingEachKeyToAllBefore) {
  constexpr int kKeys = 400000;
  std::string text = "{";
  for (int i = 0; i < kKeys; ++i) {
    text += "\"" + std::to_string(1000000 + i) + "\":" + std::to_string(i % 10) + ",";
  }
  text += "\"1000005\":\"last\"}";
  const auto value = core::parseOutsideJson(text);
  ASSERT_TRUE(value.is_object());
  ASSERT_EQ(value.size(), std::size_t(kKeys));
  EXPECT_EQ(value.begin().key(), "1000000");
  EXPECT_EQ((--value.end()).key(), "1399999");
  EXPECT_EQ(value.at("1000005"), "last");
  EXPECT_EQ(value.at("1234567"), 234567 % 10);
}

// The logging copy of an outside body walks it recursively: 100 000 levels would
// overflow the stack.
TEST(OutsideJson, TheMaskedLogCopyOfADeepBodyIsNotMade) {
  EXPECT_EQ(core::redactedJsonText(QString::fromStdString(nested(100000))),
            QStringLiteral("<unparsed body>"));
}

}  // namespace
