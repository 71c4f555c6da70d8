#include "core/json_redact.h"

#include <gtest/gtest.h>

namespace {

struct KeyCase {
  const char *key;
  bool sensitive;
};

class SensitiveKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SensitiveKey, FollowsTheMaskingRule) {
  EXPECT_EQ(core::isSensitiveKey(GetParam().key), GetParam().sensitive) << GetParam().key;
}

INSTANTIATE_TEST_SUITE_P(JsonRedact, SensitiveKey,
                         ::testing::Values(KeyCase{"userPassword", true}, KeyCase{"userOldPassword", true},
                                           KeyCase{"userNewPassword", true}, KeyCase{"PASSWORD", true},
                                           KeyCase{"wifi_passwd", true}, KeyCase{"adminPwd", true},
                                           KeyCase{"PWD", true}, KeyCase{"pwdHint", false}, KeyCase{"pw", false},
                                           KeyCase{"name", false}, KeyCase{"", false}));

TEST(JsonRedact, TextFormsMaskBeforeLogging) {
  EXPECT_EQ(core::redactedJsonText(QStringLiteral(R"({"a":[{"x":{"userPassword":"secret"}}],"b":1.5})")),
            QStringLiteral(R"({"a":[{"x":{"userPassword":"<redacted>"}}],"b":1.5})"));
  EXPECT_EQ(core::redactedJsonText(QStringLiteral("password=hunter")), QStringLiteral("<unparsed body>"));
}

}  // namespace
