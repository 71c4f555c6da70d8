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

// The logging copy of an outside body walks it recursively: 100 000 levels would
// overflow the stack.
TEST(OutsideJson, TheMaskedLogCopyOfADeepBodyIsNotMade) {
  EXPECT_EQ(core::redactedJsonText(QString::fromStdString(nested(100000))),
            QStringLiteral("<unparsed body>"));
}

}  // namespace
