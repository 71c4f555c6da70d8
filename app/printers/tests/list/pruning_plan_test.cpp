/*
 * Checks the plan made for USB printers that are gone: which rows to remove and which message
 * lines to shorten. row() builds minimal entries and planWith() passes the present uids as a
 * lookup, so neither a device nor the controller takes part.
 */
#include "printers/usb_offline_pruning_policy.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

PrinterEntry row(const char *name, const char *uid, int type, const char *message) {
  return PrinterEntry(
      nlohmann::ordered_json{{"name", name}, {"uid", uid}, {"connectType", type}, {"message", message}});
}

UsbOfflinePruningPlan planWith(const QList<PrinterEntry> &entries, const QSet<QString> &present) {
  return UsbOfflinePruningPolicy::plan(entries,
                                       [&present](const QString &uid) { return present.contains(uid); });
}

TEST(PruningPlan, EmptyListGivesEmptyPlan) {
  EXPECT_TRUE(planWith({}, {}).isEmpty());
}

TEST(PruningPlan, GoneUsbEntriesAreRemovedFromTheEnd) {
  const QList<PrinterEntry> entries{row("A", "a", 1, "IP : 1"), row("B", "b", 0, "USB : 001"),
                                    row("C", "c", 0, "USB : 002"), row("D", "d", 0, "USB : 003")};
  const UsbOfflinePruningPlan plan = planWith(entries, {"c"});
  // Removals run from the highest index down, so carrying them out in order keeps the remaining
  // indices valid: taking out 3 does not shift 1. Row C is present and row A is a network one, so
  // both stay.
  EXPECT_EQ(plan.removals, QList<UsbOfflineRemoval>({{3, QStringLiteral("D")}, {1, QStringLiteral("B")}}));
  EXPECT_TRUE(plan.messages.isEmpty());
}

TEST(PruningPlan, MergedNetworkEntryKeepsItsNetworkPart) {
  const QList<PrinterEntry> entries{row("A", "a", 1, "IP:192.168.1.20 & USB:002"),
                                    row("B", "b", 1, "IP : 192.168.1.21 ; USB : 002"),
                                    row("C", "c", 1, "IP:10.0.0.1")};
  const UsbOfflinePruningPlan plan = planWith(entries, {});
  EXPECT_TRUE(plan.removals.isEmpty());
  // Row 0 loses its " & USB:002". Row 1, in the "; USB" form of discovered printers, and row 2,
  // without a USB part, get no new message.
  EXPECT_EQ(plan.messages, (QMap<int, QString>{{0, QStringLiteral("IP:192.168.1.20")}}));
}

TEST(PruningPlan, PresentPrintersAreNeverTouched) {
  const QList<PrinterEntry> entries{row("A", "a", 0, "USB : 001"), row("B", "b", 1, "IP:1 & USB:002")};
  EXPECT_TRUE(planWith(entries, {"a", "b"}).isEmpty());
}

TEST(PruningPlan, AnEntryWithoutNameIsRemovedWithoutOne) {
  // There is no message either; connectType 0 alone marks the row as USB.
  const QList<PrinterEntry> entries{PrinterEntry(nlohmann::ordered_json{{"uid", "x"}, {"connectType", 0}})};
  const UsbOfflinePruningPlan plan = planWith(entries, {});
  ASSERT_EQ(plan.removals.size(), 1);
  // std::nullopt keeps a missing name apart from an empty one.
  EXPECT_EQ(plan.removals[0].name, std::nullopt);
}

}  // namespace
