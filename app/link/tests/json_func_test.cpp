/*
 * Pins the exact text of the JSON command bodies, key order included, and the request counter that
 * numbers them, then checks that password-like values are masked for the log. Generating a request
 * stamps it with the present counter value and moves the counter on, so the tests set the counter
 * before they compare a body. Comparisons use dumped text because a changed key order must fail
 * too.
 */
#include "link/json_func.h"

#include "core/sdk_log.h"
#include "link/msg_response.h"
#include "link/msg_send.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::ordered_json;

// The counter is global, so it is saved before and put back after each test. The console sink is
// switched off meanwhile and set to stderr afterwards.
class JsonFuncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sdk_func::setConsoleSink(nullptr);
    saved = json_func::rquestId();
  }
  void TearDown() override {
    json_func::setRquestId(saved);
    sdk_func::setConsoleSink(stderr);
  }
  int saved = 0;
};

TEST_F(JsonFuncTest, SetPropertyBodyIsExact) {
  json_func::setRquestId(7);
  EXPECT_EQ(json_func::generateJsonCmd("setProperty", ordered_json{{"unit", 1}}),
            R"({"cmd":"setProperty","source":"utility","target":"main","rquestId":7,"data":{"unit":1}})");
  // The body carries the value from before the step: 7 is sent and 8 is left for the next request.
  EXPECT_EQ(json_func::rquestId(), 8);
}

TEST_F(JsonFuncTest, BodiesKeepKeyOrderAndNumberForms) {
  json_func::setRquestId(0);
  ordered_json data;
  // A double keeps its fraction in the dump (104.0) while an int has none (80). Keys come out in
  // insertion order, zeta before alpha, and the Chinese text stays UTF-8 instead of becoming
  // escapes.
  data["zeta"] = 104.0;
  data["alpha"] = 80;
  data["text"] = "中文";
  EXPECT_EQ(
      json_func::generateJsonCmd("setProperty", data),
      R"({"cmd":"setProperty","source":"utility","target":"main","rquestId":0,"data":{"zeta":104.0,"alpha":80,"text":"中文"}})");
}

TEST_F(JsonFuncTest, EmptyOrMissingDataIsAnEmptyObject) {
  json_func::setRquestId(3);
  EXPECT_EQ(json_func::generateJsonCmd("allProperty", ordered_json::object()),
            R"({"cmd":"allProperty","source":"utility","target":"main","rquestId":3,"data":{}})");
  // A default-constructed ordered_json is null, yet the body must hold {} and not null.
  EXPECT_EQ(json_func::generateJsonCmd("allInfo", ordered_json()),
            R"({"cmd":"allInfo","source":"utility","target":"main","rquestId":4,"data":{}})");
}

TEST_F(JsonFuncTest, TenThousandIdsThenZeroAgain) {
  json_func::setRquestId(0);
  // The ids run from 0 to 9999 and then start again at 0. ASSERT ends the test at the first wrong
  // id instead of reporting thousands of them.
  for (int expected = 0; expected < 10000; ++expected) {
    ASSERT_EQ(json_func::rquestId(), expected);
    json_func::generateJsonCmd("ping", ordered_json::object());
  }
  EXPECT_EQ(json_func::rquestId(), 0);
  EXPECT_EQ(json_func::generateJsonCmd("ping", ordered_json::object()),
            R"({"cmd":"ping","source":"utility","target":"main","rquestId":0,"data":{}})");
}

TEST_F(JsonFuncTest, ResponseBodyLeavesTheCounter) {
  json_func::setRquestId(42);
  // The command "response" swaps source and target, adds the return fields and carries the present
  // id, 42, without using it up.
  EXPECT_EQ(
      json_func::generateJsonCmd("response", ordered_json{{"ok", true}}),
      R"({"cmd":"response","source":"main","target":"utility","retCmd":"retCmd","retCode":200,"ErrData":{},"rquestId":42,"data":{"ok":true}})");
  EXPECT_EQ(json_func::rquestId(), 42);
}

TEST_F(JsonFuncTest, FileDeleteBody) {
  json_func::setRquestId(9999);
  // Just name and type reach the file list, name first whatever the order of the input; size is
  // dropped. The request uses id 9999, so the counter wraps to 0.
  EXPECT_EQ(
      json_func::generateJsonCmd2(ordered_json{{"type", 1}, {"name", "a.txt"}, {"size", 5}}),
      R"({"cmd":"fileDelete","source":"utility","target":"main","rquestId":9999,"data":{"fileList":[{"name":"a.txt","type":1}]}})");
  EXPECT_EQ(json_func::rquestId(), 0);
}

TEST_F(JsonFuncTest, RecordsGiveTheirKeysInOrder) {
  MsgSend send;
  send.cmd = "c";
  EXPECT_EQ(send.toJson().dump(), R"({"cmd":"c","source":"","target":"","rquestId":0,"data":{}})");
  MsgResponse response;
  response.retCode = 404;
  EXPECT_EQ(
      response.toJson().dump(),
      R"({"cmd":"","source":"","target":"","retCmd":"","retCode":404,"ErrData":{},"rquestId":0,"data":{}})");
}

struct RedactCase {
  const char *name;
  const char *input;
  const char *expected;
};

void PrintTo(const RedactCase &c, std::ostream *os) {
  *os << c.name;
}

class Redact : public ::testing::TestWithParam<RedactCase> {};

TEST_P(Redact, MasksPasswordLikeKeysAtAnyDepth) {
  const ordered_json masked = json_func::redactSensitiveJsonForLog(ordered_json::parse(GetParam().input));
  EXPECT_EQ(masked.dump(), GetParam().expected);
}

// Case does not matter in a key: PASSWD and hotspotPWD are both masked. The short form pwd counts
// at the end of a key, so pwdHint stays readable. A masked value is replaced whole, whether
// object, number or null, and a plain string "password" that is a value and not a key is left
// alone.
INSTANTIATE_TEST_SUITE_P(
    JsonFunc, Redact,
    ::testing::Values(
        RedactCase{"TopLevel", R"({"userPassword":"x","name":"n"})",
                   R"({"userPassword":"<redacted>","name":"n"})"},
        RedactCase{"Nested", R"({"data":{"userOldPassword":"a","userNewPassword":{"deep":1}}})",
                   R"({"data":{"userOldPassword":"<redacted>","userNewPassword":"<redacted>"}})"},
        RedactCase{"InsideLists", R"({"users":[{"userPassword":"a","id":1},[{"PASSWD":2}]]})",
                   R"({"users":[{"userPassword":"<redacted>","id":1},[{"PASSWD":"<redacted>"}]]})"},
        RedactCase{"EndsWithPwd", R"({"adminPwd":"a","hotspotPWD":5,"pwd":null})",
                   R"({"adminPwd":"<redacted>","hotspotPWD":"<redacted>","pwd":"<redacted>"})"},
        RedactCase{"BeginsWithPwdOnly", R"({"pwdHint":"h","pwdx":1})", R"({"pwdHint":"h","pwdx":1})"},
        RedactCase{"KeyOrderKept", R"({"b":1,"wifiPassword":"p","a":2})",
                   R"({"b":1,"wifiPassword":"<redacted>","a":2})"},
        RedactCase{"Scalars", R"([1,"password",true])", R"([1,"password",true])"}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
