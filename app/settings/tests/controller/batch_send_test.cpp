// The batch send's payload rules (what each printer may receive) and the run's
// handling of printers it cannot or must not send to, with fake switches and logins.
#include "support/settings_fixture.h"

#include "settings/utility_batch_send.h"

#include "core/manual_clock.h"
#include "testing/log_capture.h"

#include <vector>

namespace batch_send_test {

using nlohmann::ordered_json;
using utility_batch_send::BatchTargetIssue;
using utility_batch_send::BatchTargetUids;
using utility_batch_send::UtilityBatchPayload;
using utility_batch_send::UtilityBatchSendResult;
using utility_batch_send::UtilityBatchSendSnapshot;

// What a target printer reports once the run has switched to it. DHCP is on for both address
// families, which matters where the edits carry no switch of their own.
ordered_json targetReadBack() {
  return ordered_json{{"isIpv4Dhcp", true},
                      {"ipv4Addr", "10.0.0.7"},
                      {"ipv4Mask", "255.0.0.0"},
                      {"ipv4Gateway", "10.0.0.1"},
                      {"ipv4PreferredDns", "10.0.0.53"},
                      {"ipv4AlternateDns", "10.0.0.54"},
                      {"isIpv6Dhcp", true},
                      {"ipv6Addr", "fe80::7"},
                      {"deviceName", "Target"},
                      {"printSpeed", 4}};
}

struct StripCase {
  const char *name;
  ordered_json properties;
  ordered_json expected;
};

// An address survives only when DHCP is on and it equals the one the target reported. With DHCP
// off it goes even when equal, as in the first row. Without a switch in the edits, the target's
// own setting decides. The device name goes whatever its value.
TEST(BatchPayloadRules, PerPrinterValuesAreNeverCopiedToAnotherPrinter) {
  const std::vector<StripCase> cases = {
      {"static address removed, its switch kept",
       {{"isIpv4Dhcp", false}, {"ipv4Addr", "10.0.0.7"}, {"printSpeed", 6}},
       {{"isIpv4Dhcp", false}, {"printSpeed", 6}}},
      {"DHCP address equal to the target's kept",
       {{"isIpv4Dhcp", true}, {"ipv4Addr", "10.0.0.7"}},
       {{"isIpv4Dhcp", true}, {"ipv4Addr", "10.0.0.7"}}},
      {"DHCP address that differs removed",
       {{"isIpv4Dhcp", true}, {"ipv4Addr", "10.0.0.99"}},
       {{"isIpv4Dhcp", true}}},
      {"switch missing: the target's DHCP decides, the address differs",
       {{"ipv4Addr", "10.0.0.99"}, {"printSpeed", 6}},
       {{"printSpeed", 6}}},
      {"IPv6 static address removed",
       {{"isIpv6Dhcp", false}, {"ipv6Addr", "fe80::7"}},
       {{"isIpv6Dhcp", false}}},
      {"device name always removed", {{"deviceName", "Target"}, {"printSpeed", 6}}, {{"printSpeed", 6}}},
      {"nothing per printer: unchanged", {{"printSpeed", 6}}, {{"printSpeed", 6}}},
  };
  for (const StripCase &c : cases) {
    // The strip works in place, so each case needs its own copy.
    ordered_json properties = c.properties;
    UtilityBatchSendSnapshot::_stripPerPrinterKeys(properties, nullptr, targetReadBack());
    EXPECT_EQ(properties, c.expected) << c.name;
  }
}

TEST(BatchPayloadRules, AnImportedAddressGoesWhenThePendingOneIsStripped) {
  ordered_json properties = ordered_json::object();
  ordered_json imported{
      {"isIpv4Dhcp", false}, {"ipv4Addr", "192.168.5.5"}, {"deviceName", "File"}, {"printSpeed", 2}};
  // With no pending edits at all, the address and the device name are still removed from the
  // import itself, while the DHCP switch and printSpeed stay.
  UtilityBatchSendSnapshot::_stripPerPrinterKeys(properties, &imported, targetReadBack());
  EXPECT_EQ(imported, (ordered_json{{"isIpv4Dhcp", false}, {"printSpeed", 2}}));
  EXPECT_TRUE(properties.empty());
}

struct RebaseCase {
  const char *name;
  ordered_json properties;
  // The keys the user changed. Other keys of the group hold the main printer's values and must not
  // reach the target.
  QSet<QString> edited;
  ordered_json expected;
};

// One edited key pulls in the whole group, so that a target does not end up with a mix of two
// printers' networks. With the mask edited, the main printer's address is replaced, the gateway
// and both DNS entries are added, and printSpeed, outside the group, stays 6.
TEST(BatchPayloadRules, APartlyEditedGroupTakesTheTargetsOtherValues) {
  const QStringList &group = utility_batch_send::ipv4Keys();
  const std::vector<RebaseCase> cases = {
      {"edited mask with DHCP on: six keys, five from the target",
       {{"isIpv4Dhcp", true}, {"ipv4Mask", "255.255.0.0"}, {"ipv4Addr", "192.168.1.9"}, {"printSpeed", 6}},
       {"ipv4Mask"},
       {{"isIpv4Dhcp", true},
        {"ipv4Mask", "255.255.0.0"},
        {"ipv4Addr", "10.0.0.7"},
        {"printSpeed", 6},
        {"ipv4Gateway", "10.0.0.1"},
        {"ipv4PreferredDns", "10.0.0.53"},
        {"ipv4AlternateDns", "10.0.0.54"}}},
      {"group untouched: nothing added", {{"printSpeed", 6}}, {}, {{"printSpeed", 6}}},
  };
  for (const RebaseCase &c : cases) {
    ordered_json properties = c.properties;
    UtilityBatchSendSnapshot::_rebaseGroup(properties, targetReadBack(), group, c.edited);
    // ordered_json compares members in order, so the expected object lists the added keys after
    // printSpeed, where the rebase appends them.
    EXPECT_EQ(properties, c.expected) << c.name;
  }
  // A key the target does not report is removed rather than sent with the main
  // printer's value.
  ordered_json properties{{"ipv4Mask", "255.255.0.0"}, {"ipv4Gateway", "192.168.1.1"}};
  // The edited mask wins over the reported one; the gateway, neither edited nor reported, is
  // erased.
  UtilityBatchSendSnapshot::_rebaseGroup(properties, ordered_json{{"ipv4Mask", "255.0.0.0"}}, group,
                                         {"ipv4Mask"});
  EXPECT_EQ(properties, (ordered_json{{"ipv4Mask", "255.255.0.0"}}));
}

// Takes the path of a send: restorePayload builds a payload from the copies, then rebaseForTarget
// fits it to one target in place. A fitted payload carries that target's values, so another target
// needs a new one.
TEST(BatchPayloadRules, AnEditedMaskReachesATargetWithItsOwnAddress) {
  UtilityBatchSendSnapshot snapshot;
  snapshot.setPropertyCopy = {
      {"isIpv4Dhcp", true}, {"ipv4Addr", "192.168.1.9"}, {"ipv4Mask", "255.255.0.0"}, {"deviceName", "Main"}};
  snapshot.ipv4EditedKeys = {"ipv4Mask"};
  UtilityBatchPayload payload = snapshot.restorePayload();
  snapshot.rebaseForTarget(payload, targetReadBack());
  // After the rebase the address equals the target's own under DHCP, which is the case the strip
  // keeps.
  EXPECT_EQ(payload.properties, (ordered_json{{"isIpv4Dhcp", true},
                                              {"ipv4Addr", "10.0.0.7"},
                                              {"ipv4Mask", "255.255.0.0"},
                                              {"ipv4Gateway", "10.0.0.1"},
                                              {"ipv4PreferredDns", "10.0.0.53"},
                                              {"ipv4AlternateDns", "10.0.0.54"}}));
  EXPECT_FALSE(payload.importedProperties);
}

// An import sends the file's settings, not just the edits. The edits stay in a separate object
// until sent() lays them over the import, so printDarkness is 9 in the import and 12 in what is
// sent.
TEST(BatchPayloadRules, AnImportIsSentWholeLessExcludedAndPerPrinterKeysWithTheEditsOver) {
  UtilityBatchSendSnapshot snapshot;
  snapshot.isImportPending = true;
  // Four of these seven keys drop out: the static address and the device name as per-printer
  // values, buzzer through excludedKeys, and rfidReadContinuousTime although excludedKeys does not
  // name it here.
  snapshot.allPropertyCopy = {{"isIpv4Dhcp", false},
                              {"ipv4Addr", "192.168.5.5"},
                              {"ipv4Mask", "255.255.255.0"},
                              {"rfidReadContinuousTime", 30},
                              {"printDarkness", 9.0},
                              {"deviceName", "FromFile"},
                              {"buzzer", true}};
  snapshot.setPropertyCopy = {{"printDarkness", 12.0}, {"buzzer", false}};
  snapshot.ipv4EditedKeys = {};  // no rebase of an import: the file's mask stays
  snapshot.excludedKeys = {"buzzer"};
  UtilityBatchPayload payload = snapshot.restorePayload();
  snapshot.rebaseForTarget(payload, targetReadBack());
  ASSERT_TRUE(payload.importedProperties);
  EXPECT_EQ(*payload.importedProperties,
            (ordered_json{{"isIpv4Dhcp", false}, {"ipv4Mask", "255.255.255.0"}, {"printDarkness", 9.0}}));
  EXPECT_EQ(payload.sent(),
            (ordered_json{{"isIpv4Dhcp", false}, {"ipv4Mask", "255.255.255.0"}, {"printDarkness", 12.0}}));
  // buzzer was also edited, so here the exclusion held back a change made by the user.
  EXPECT_TRUE(snapshot.hasExcludedEdits());
}

// Comparing as text makes the string 64 equal to the number 64. A network key that the printer did
// not report counts as a change.
TEST(BatchPayloadRules, ANetworkChangeIsFoundByTextAndOnlyForNetworkKeys) {
  const ordered_json readBack{{"ipv4Mask", "255.0.0.0"}, {"ipv6PrefixLength", 64}, {"printSpeed", 4}};
  struct Case {
    const char *name;
    ordered_json properties;
    bool changes;
  };
  const std::vector<Case> cases = {
      {"same value as text", {{"ipv6PrefixLength", "64"}}, false},
      {"other mask", {{"ipv4Mask", "255.255.0.0"}}, true},
      {"a key the printer lacks", {{"ipv4Gateway", "10.0.0.1"}}, true},
      {"not a network key", {{"printSpeed", 9}}, false},
      {"hotspot keys are not network keys", {{"APIpv4Addr", "192.168.4.1"}}, false},
  };
  for (const Case &c : cases) {
    UtilityBatchPayload payload;
    payload.properties = c.properties;
    EXPECT_EQ(payload.changesNetworkOf(readBack), c.changes) << c.name;
  }
  UtilityBatchPayload empty;
  EXPECT_TRUE(empty.isEmpty());
  // An import without keys still leaves nothing to send, so it is not enough to ask whether the
  // optional is set.
  empty.importedProperties = ordered_json::object();
  EXPECT_TRUE(empty.isEmpty());
  empty.controls = {{"feed", 1}};
  EXPECT_FALSE(empty.isEmpty());
}

// Index 1 has an empty uid, 2 has none, and 5 is past the end of the list. Each still gets an
// entry, without a uid, so no requested index is lost.
TEST(BatchPayloadRules, UidsAreTakenUpperCasedAndNoneWhereThereIsNoUid) {
  const QList<PrinterEntry> list{PrinterEntry(ordered_json{{"uid", "ab-1"}}),
                                 PrinterEntry(ordered_json{{"uid", ""}}),
                                 PrinterEntry(ordered_json{{"name", "no uid"}})};
  const BatchTargetUids uids = BatchTargetUids::capture(list, {1, 2, 5}, 0);
  EXPECT_EQ(uids.mainUid, std::optional<QString>(QStringLiteral("AB-1")));
  ASSERT_EQ(uids.targetUids.size(), 3u);
  for (const auto &[index, uid] : uids.targetUids) {
    EXPECT_FALSE(uid) << index;
  }
  EXPECT_FALSE(BatchTargetUids::capture(list, {}, -1).mainUid);
}

// Four printers: 0 main ("M"), 1 and 2 targets, 3 a legacy target. Switching and
// logging in are fakes; what each call did is logged.
class BatchRun : public ::testing::Test, protected settings_test::SettingsControllerFixture {
 protected:
  // Of the two edits, the device name is stripped for other printers, so printSpeed alone gives a
  // target something to take.
  void SetUp() override {
    globals::isConnected = true;
    globals::connectType = 1;
    globals::setProperty = {{"printSpeed", 6}, {"deviceName", "Main-1"}};
    globals::allProperty = {{"printSpeed", 4}, {"deviceName", "Main"}};
    controller->changedSectionCount = 2;
    list = {entry("m"), entry("t1"), entry("t2"), entry("old")};
  }
  static PrinterEntry entry(const char *uid) { return PrinterEntry(ordered_json{{"uid", uid}}); }

  // The uids are taken from the list as it is now, while connectedPrinters reads the list at each
  // call. A test can therefore build the inputs first and remove a printer afterwards to make it
  // leave.
  utility_batch_send::UtilityBatchSendInputs inputs(QList<int> targets, int main = 0) {
    utility_batch_send::UtilityBatchSendInputs in;
    in.targetIndexes = targets;
    in.mainIndex = main;
    in.uids = BatchTargetUids::capture(list, targets, main);
    in.isLegacyPrinter = [](int i) { return i == 3; };
    in.connectedPrinters = [this] { return list; };
    in.switchToPrinter = [this](int i) -> QCoro::Task<int> {
      calls << QStringLiteral("switch %1").arg(i);
      // Runs in the middle of the batch, so a test can change the list while a target is being
      // served.
      if (onSwitch) {
        onSwitch(i);
      }
      // Replaces the shared read-back as a real switch would. Going back to the main printer
      // leaves the name P0, so a run that did not restore its own copy would show.
      globals::allProperty = {{"printSpeed", 4}, {"deviceName", QStringLiteral("P%1").arg(i).toStdString()}};
      co_return switchCodes.value(i, 0);
    };
    in.adminLogin = [this]() -> QCoro::Task<bool> {
      calls << QStringLiteral("login");
      co_return loginPasses;
    };
    in.onMainNetworkChanged = [this]() -> QCoro::Task<> {
      calls << QStringLiteral("network changed");
      co_return;
    };
    in.onReturnToMainFailed = [this]() -> QCoro::Task<> {
      calls << QStringLiteral("return failed");
      co_return;
    };
    return in;
  }
  // An empty optional means the run was refused; an aborted run does return a result.
  std::optional<UtilityBatchSendResult> run(utility_batch_send::UtilityBatchSendInputs in) {
    return finish(utility_batch_send::runUtilityBatchSend(*controller, std::move(in)));
  }

  // Declared before scopedClock, which is built on it, so that it is also destroyed after it.
  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  QList<PrinterEntry> list;
  QStringList calls;
  QMap<int, int> switchCodes;
  // No test here sets this to true, so a target that is reached and has something to take stops at
  // the login.
  bool loginPasses = false;
  std::function<void(int)> onSwitch;
};

// Each target stops at a different point: 1 at the login, 2 at the switch, 3 before any switch,
// and 4 because its uid is the main printer's.
TEST_F(BatchRun, PrintersThatCannotTakeTheSettingsAreRecordedWithTheirReasons) {
  LogCapture logs;
  switchCodes[2] = -2;
  list.append(entry("m"));  // the main printer listed twice: skipped without a record
  const ordered_json pending = globals::setProperty;
  const auto result = run(inputs({1, 2, 3, 4}));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->failed, (QList<int>{1, 2}));
  // A failed switch puts 2 in failed without an issue, so the issues do not account for every
  // failure.
  EXPECT_EQ(result->issues, (std::map<int, BatchTargetIssue>{{1, BatchTargetIssue::loginFailed}}));
  EXPECT_EQ(result->skippedLegacy, QList<int>{3});
  EXPECT_TRUE(result->returnedToMain);
  EXPECT_FALSE(result->allSucceeded());
  EXPECT_EQ(calls, (QStringList{"switch 1", "login", "switch 2", "switch 0"}));
  EXPECT_TRUE(logs.has("INFO", "[batchSend] skip #1: admin login not passed"));
  EXPECT_TRUE(logs.has("INFO", "[batchSend] skip #2: switch/read-back failed (code=-2)"));
  EXPECT_TRUE(logs.has("INFO", "[batchSend] skip #3: legacy printer cannot take settings"));
  // The main printer was not ticked: its edits are pending again, unsent.
  EXPECT_EQ(globals::setProperty, pending);
  // The fake switch back had left P0 as the device name; Main shows that the run restored its
  // copy.
  EXPECT_EQ(globals::allProperty, (ordered_json{{"printSpeed", 4}, {"deviceName", "Main"}}));
  EXPECT_EQ(controller->changedSectionCount, 2);
  EXPECT_FALSE(controller->isBatchSending);
}

// The only edit is stripped, which leaves an empty payload. The target is still switched to,
// because the strip needs its read-back.
TEST_F(BatchRun, ATargetWithNothingLeftAfterTheStripIsNotLoggedInTo) {
  LogCapture logs;
  globals::setProperty = {{"deviceName", "Main-1"}};
  const auto result = run(inputs({1}));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->noChanges, QList<int>{1});
  EXPECT_EQ(calls, (QStringList{"switch 1", "switch 0"}));
  EXPECT_TRUE(logs.has("INFO", "[batchSend] skip #1: nothing left to send after rebase"));
}

TEST_F(BatchRun, APrinterThatLeftTheListIsFailedAsDisconnected) {
  LogCapture logs;
  // Has to come before the removal, so that the uid T2 is captured. Afterwards index 2 is the
  // legacy printer's entry, and only the uid tells that the target is gone.
  auto in = inputs({1, 2});
  list.removeAt(2);  // t2 left after the uids were taken
  const auto result = run(std::move(in));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->failed, (QList<int>{1, 2}));
  EXPECT_EQ(result->issues.at(2), BatchTargetIssue::disconnected);
  EXPECT_TRUE(logs.has("INFO", "[batchSend] skip #2 (T2): no longer in connectedPrinterList"));
}

// The run stops before switching to target 2, since there is no main printer left to return to.
TEST_F(BatchRun, TheMainPrinterLeavingStopsTheRunAndPutsTheEditsBack) {
  LogCapture logs;
  const ordered_json pending = globals::setProperty;
  onSwitch = [this](int i) {
    if (i == 1) {
      list.removeAt(0);  // the main printer drops while target 1 is served
    }
  };
  // The main printer is ticked and listed first, yet it is dealt with after the others, as its
  // place at the end of failed shows.
  const auto result = run(inputs({0, 1, 2, 3}));
  ASSERT_TRUE(result);
  // Target 1 failed its login; 2 was never reached; 3 is legacy; the main one is gone.
  EXPECT_EQ(result->failed, (QList<int>{1, 2, 0}));
  EXPECT_EQ(result->skippedLegacy, QList<int>{3});
  EXPECT_EQ(result->issues.at(0), BatchTargetIssue::disconnected);
  EXPECT_FALSE(result->returnedToMain);
  EXPECT_FALSE(result->mainAppliedKept);
  EXPECT_EQ(calls, (QStringList{"switch 1", "login", "return failed"}));
  EXPECT_TRUE(logs.has(
      "ERROR", "[batchSend] main printer M left connectedPrinterList; batch stopped, pending edits kept"));
  EXPECT_EQ(globals::setProperty, pending);
  EXPECT_EQ(controller->changedSectionCount, 2);
}

// Here the main printer is still in the list but the switch back gives -1. Being a target too, it
// is added to failed.
TEST_F(BatchRun, AMainPrinterThatCannotBeReachedAgainEndsWithoutReturning) {
  switchCodes[0] = -1;
  const auto result = run(inputs({0, 1}));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->failed, (QList<int>{1, 0}));
  EXPECT_FALSE(result->returnedToMain);
  EXPECT_EQ(calls.last(), QStringLiteral("return failed"));
}

TEST_F(BatchRun, NoMainUidAbortsAndARunningBatchRefusesASecond) {
  LogCapture logs;
  // A main index of -1 yields no main uid, so the run ends before its first switch.
  const auto aborted = run(inputs({1}, -1));
  ASSERT_TRUE(aborted);
  EXPECT_TRUE(aborted->aborted);
  EXPECT_FALSE(aborted->allSucceeded());
  EXPECT_TRUE(calls.isEmpty());
  EXPECT_TRUE(logs.has("ERROR",
                       "[batchSend] aborted: current printer is not in connectedPrinterList (mainIndex=-1)"));

  // Set by hand to look like a run in progress; the flag lives on the controller.
  controller->isBatchSending = true;
  EXPECT_FALSE(run(inputs({1})));
  EXPECT_TRUE(logs.has("INFO", "[batchSend] ignored: previous batch send still in progress"));
  EXPECT_TRUE(calls.isEmpty());
}

// An exception from the switch is treated as a failed one, so the run reaches its end and clears
// the flag. Left set, the flag would make the next batch be refused.
TEST_F(BatchRun, AThrowingSwitchCountsAsNoConnectionAndTheFlagIsCleared) {
  LogCapture logs;
  auto in = inputs({1});
  in.switchToPrinter = [](int) -> QCoro::Task<int> {
    throw std::runtime_error("link broke");
    // Not reached, but it makes the lambda a coroutine: the exception then comes out of the
    // awaited task and not straight out of the call.
    co_return 0;
  };
  const auto result = run(std::move(in));
  ASSERT_TRUE(result);
  // The main printer was not ticked, so failing to return to it does not add it here.
  EXPECT_EQ(result->failed, (QList<int>{1}));
  EXPECT_FALSE(result->returnedToMain);  // the switch back threw as well
  EXPECT_TRUE(logs.contains("[batchSend] switch to #1 threw"));
  EXPECT_FALSE(controller->isBatchSending);
}

}  // namespace batch_send_test
