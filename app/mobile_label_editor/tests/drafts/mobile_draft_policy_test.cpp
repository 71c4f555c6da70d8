/*
 * Tables of JSON snapshots pin down two questions about label drafts: whether a draft holds
 * anything worth keeping, and whether two snapshots describe the same label. Snapshots reach the
 * policies by pointer, because a null pointer, meaning no snapshot at all, is a case of its own
 * beside JSON null. The save decision at the end follows the content when nothing is committed,
 * and the comparison with the committed snapshot otherwise.
 */
#include "mobile_label_editor/drafts/mobile_draft_content_policy.h"
#include "mobile_label_editor/drafts/mobile_draft_snapshot_policy.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {
using PolicyJson = nlohmann::ordered_json;

// ordered_json keeps keys in the order written, so rows with swapped keys really reach the policy
// in different orders. Malformed text throws, which fails the test instead of comparing as some
// other value.
PolicyJson policyMap(const char *text) {
  return PolicyJson::parse(text);
}
}  // namespace

TEST(MobileDraftContentPolicy, OnlyElementsRfidDataAndPasswordsCount) {
  // A value of the wrong type counts as absent: shapes must be a non-empty list, so the object and
  // the string "[1]" do not count, and neither does a password given as a number or a flag given
  // as "true". Strings of blanks count as empty. A name, size or print setting alone is no
  // content.
  const struct {
    const char *snapshot;
    bool meaningful;
  } cases[] = {
      {R"(null)", false},
      {R"({})", false},
      {R"({"labelName":"Box","labelWidth":50.0,"printSpeed":3,"sharedLinkers":[{"name":"v"}]})", false},
      {R"({"shapes":[],"rfidDataList":[{"data":"   "},{"data":""}]})", false},
      {R"({"shapes":[{"type":0}]})", true},
      {R"({"shapes":{"0":{"type":0}}})", false},
      {R"({"shapes":"[1]"})", false},
      {R"({"rfidDataList":[{"data":" E2 "}]})", true},
      {R"({"rfidDataList":["E2",{"data":5}]})", false},
      {R"({"rfidDataLinkers":[{"type":"const"}]})", true},
      {R"({"rfidDataLinkers":{}})", false},
      {R"({"rfidAccessNewPassword":"  "})", false},
      {R"({"rfidAccessNewPassword":"1234"})", true},
      {R"({"rfidAccessOldPassword":"1234"})", true},
      {R"({"rfidKillPassword":"ABCD1234"})", true},
      {R"({"rfidKillPassword":12345678})", false},
      {R"({"rfidIsModifyKillPassword":true})", true},
      {R"({"rfidIsModifyKillPassword":"true"})", false},
      {R"({"rfidIsModifyKillPassword":false})", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.snapshot);
    const PolicyJson snapshot = policyMap(c.snapshot);
    EXPECT_EQ(MobileDraftContentPolicy::hasMeaningfulContent(&snapshot), c.meaningful);
  }
  // No snapshot and a snapshot of JSON null give the same answer.
  EXPECT_FALSE(MobileDraftContentPolicy::hasMeaningfulContent(nullptr));
}

TEST(MobileDraftContentPolicy, ADraftThatOnceMatteredIsNeverDiscarded) {
  const PolicyJson empty = policyMap(R"({"shapes":[]})");
  const PolicyJson full = policyMap(R"({"shapes":[{"type":1}]})");
  EXPECT_TRUE(MobileDraftContentPolicy::shouldDiscardOnExit(nullptr, false));
  EXPECT_FALSE(MobileDraftContentPolicy::shouldDiscardOnExit(nullptr, true));
  // Discarding needs both no content now and a false second argument. The same empty snapshot is
  // dropped with false and kept with true, while a full one is kept even with false.
  EXPECT_TRUE(MobileDraftContentPolicy::shouldDiscardOnExit(&empty, false));
  EXPECT_FALSE(MobileDraftContentPolicy::shouldDiscardOnExit(&empty, true));
  EXPECT_FALSE(MobileDraftContentPolicy::shouldDiscardOnExit(&full, false));
}

TEST(MobileDraftSnapshotPolicy, ComparesByValueKeysInAnyOrderListsInOrder) {
  // Numbers match by exact value across integer and floating types, without a tolerance.
  // 9007199254740993 is 2^53 + 1, which turned into a double would round to 9007199254740992 and
  // match by mistake; 18446744073709551615 would equal -1 if forced into a signed 64-bit integer.
  // A key holding null differs from a missing key.
  const struct {
    const char *a;
    const char *b;
    bool equivalent;
  } cases[] = {
      {R"({"x":1})", R"({"x":1.0})", true},
      {R"({"x":2.5})", R"({"x":2.5})", true},
      {R"({"x":[1,2]})", R"({"x":[2,1]})", false},
      {R"({"x":[1,2]})", R"({"x":[1,2,3]})", false},
      {R"({"x":null})", R"({})", false},
      {R"({"x":null})", R"({"y":null})", false},
      {R"({"a":1,"b":{"c":[true,"t"]}})", R"({"b":{"c":[true,"t"]},"a":1.0})", true},
      {R"({"x":0.30000000000000004})", R"({"x":0.3})", false},
      {R"({"x":"1"})", R"({"x":1})", false},
      {R"({"x":{}})", R"({"x":[]})", false},
      {R"({"x":true})", R"({"x":1})", false},
      {R"({"x":9007199254740993})", R"({"x":9007199254740992.0})", false},
      {R"({"x":18446744073709551615})", R"({"x":-1})", false},
      {R"({"x":-0.0})", R"({"x":0})", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    const PolicyJson a = policyMap(c.a);
    const PolicyJson b = policyMap(c.b);
    EXPECT_EQ(MobileDraftSnapshotPolicy::snapshotsEquivalent(&a, &b), c.equivalent);
    // Run both ways round, since a comparison that walks only the keys of its first argument would
    // take {} as equal to {"x":null}.
    EXPECT_EQ(MobileDraftSnapshotPolicy::snapshotsEquivalent(&b, &a), c.equivalent);
  }
  const PolicyJson map = policyMap(R"({"x":1})");
  // A default-constructed value is JSON null, which must equal a null pointer.
  const PolicyJson null;
  EXPECT_TRUE(MobileDraftSnapshotPolicy::snapshotsEquivalent(nullptr, nullptr));
  EXPECT_TRUE(MobileDraftSnapshotPolicy::snapshotsEquivalent(&null, nullptr));
  EXPECT_TRUE(MobileDraftSnapshotPolicy::snapshotsEquivalent(&map, &map));
  EXPECT_FALSE(MobileDraftSnapshotPolicy::snapshotsEquivalent(&map, nullptr));
  EXPECT_FALSE(MobileDraftSnapshotPolicy::snapshotsEquivalent(nullptr, &map));
}

TEST(MobileDraftSnapshotPolicy, AsksToSaveOnlyWhenSomethingWouldBeLost) {
  const PolicyJson nameOnly = policyMap(R"({"labelName":"Box","shapes":[]})");
  const PolicyJson withShape = policyMap(R"({"labelName":"Box","shapes":[{"type":0,"x":1}]})");
  const PolicyJson sameShape = policyMap(R"({"shapes":[{"x":1.0,"type":0}],"labelName":"Box"})");
  const struct {
    const char *name;
    const PolicyJson *current;
    bool unsaved;
    const PolicyJson *committed;
    bool asks;
  } cases[] = {
      {"a new label with only a name", &nameOnly, false, nullptr, false},
      {"a new label with an element", &withShape, false, nullptr, true},
      {"unsaved changes", &nameOnly, true, &nameOnly, true},
      {"equivalent to the committed one", &sameShape, false, &withShape, false},
      {"differs from the committed one", &nameOnly, false, &withShape, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MobileDraftSnapshotPolicy::requiresSaveDecision(c.current, c.unsaved, c.committed), c.asks);
  }
}
