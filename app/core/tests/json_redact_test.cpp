/*
 * Pins down which JSON keys count as sensitive and how their values are masked in text. One suite
 * checks the key rule alone. The other tests cover two text functions: redactedJsonText takes a
 * body that is JSON as a whole, while redactSensitiveJsonInText finds JSON inside a longer message
 * and keeps the words around it.
 */
#include "core/json_redact.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

struct KeyCase {
  const char *key;
  bool sensitive;
};

// GoogleTest finds this overload through the parameter's namespace and prints the key instead of
// the struct's raw bytes.
void PrintTo(const KeyCase &c, std::ostream *os) {
  *os << c.key;
}

class SensitiveKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SensitiveKey, FollowsTheMaskingRule) {
  EXPECT_EQ(core::isSensitiveKey(GetParam().key), GetParam().sensitive) << GetParam().key;
}

// Letter case does not matter but position does: pwd counts at the end of a key, as in adminPwd,
// and not at the start, as in pwdHint.
INSTANTIATE_TEST_SUITE_P(JsonRedact, SensitiveKey,
                         ::testing::Values(KeyCase{"userPassword", true}, KeyCase{"userOldPassword", true},
                                           KeyCase{"userNewPassword", true}, KeyCase{"PASSWORD", true},
                                           KeyCase{"wifi_passwd", true}, KeyCase{"adminPwd", true},
                                           KeyCase{"PWD", true}, KeyCase{"pwdHint", false},
                                           KeyCase{"pw", false}, KeyCase{"name", false}, KeyCase{"", false}));

TEST(JsonRedact, TextFormsMaskBeforeLogging) {
  EXPECT_EQ(core::redactedJsonText(QStringLiteral(R"({"a":[{"x":{"userPassword":"secret"}}],"b":1.5})")),
            QStringLiteral(R"({"a":[{"x":{"userPassword":"<redacted>"}}],"b":1.5})"));
  // Text that does not parse has no keys to go by, so it is replaced as a whole.
  EXPECT_EQ(core::redactedJsonText(QStringLiteral("password=hunter")), QStringLiteral("<unparsed body>"));
}

// The name also becomes part of the test's name, so it must be unique and hold only letters and
// digits.
struct TextCase {
  const char *name;
  const char *text;
  const char *expected;
};

void PrintTo(const TextCase &c, std::ostream *os) {
  *os << c.name;
}

class RedactInText : public ::testing::TestWithParam<TextCase> {};

TEST_P(RedactInText, MasksBodiesInsideMessages) {
  EXPECT_EQ(core::redactSensitiveJsonInText(QString::fromUtf8(GetParam().text)),
            QString::fromUtf8(GetParam().expected));
}

// The whole value is replaced by a quoted text, whatever its kind: an escaped quote does not end a
// string, a brace inside a string does not end an object, and the number 1234 gains quotes. A
// value cut off in the middle is masked up to the end of the text, and the missing brace is not
// added.
INSTANTIATE_TEST_SUITE_P(
    JsonRedact, RedactInText,
    ::testing::Values(
        TextCase{"NoBody", "plain text: password is not a key", "plain text: password is not a key"},
        TextCase{"String", R"(sent {"cmd":"addUser","data":{"userPassword":"s3cr\"et","name":"a"}})",
                 R"(sent {"cmd":"addUser","data":{"userPassword":"<redacted>","name":"a"}})"},
        TextCase{"NumberAndSpaces", R"(json: { "adminPwd" : 1234 , "b": 2})",
                 R"(json: { "adminPwd" : "<redacted>" , "b": 2})"},
        TextCase{"NestedValue", R"({"wifiPassword":{"a":[1,"}"]},"next":true})",
                 R"({"wifiPassword":"<redacted>","next":true})"},
        TextCase{"SeveralKeys", R"([{"userOldPassword":"a"},{"userNewPassword":"b"}] 收到)",
                 R"([{"userOldPassword":"<redacted>"},{"userNewPassword":"<redacted>"}] 收到)"},
        TextCase{"KeyWithoutColon", R"(the word "password" alone)", R"(the word "password" alone)"},
        TextCase{"CutOffBody", R"({"userPassword":"abc)", R"({"userPassword":"<redacted>")"},
        TextCase{"PwdPrefixOnly", R"({"pwdHint":"h"})", R"({"pwdHint":"h"})"}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
