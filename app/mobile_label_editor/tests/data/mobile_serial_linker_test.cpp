/*
 * Checks how a serial source turns a record number into text, and how its reset settings are
 * judged. The display cases are rows of a table that serialOf turns into a linker, which is then
 * asked for single records, often with gaps between them. A record's text must therefore follow
 * from its number and the settings, not from earlier calls. The last test fills the linker
 * directly and looks only at the verdict on the reset rule, which the display cases depend on: a
 * rule that is not valid leaves the count running.
 */
#include "mobile_label_editor/data/mobile_serial_linker.h"

#include <gtest/gtest.h>

namespace {
// stepMode 0 counts up and 1 counts down. dataType picks the character set: 0 decimal digits, 1
// letters, 3 hexadecimal; an unknown number falls back to decimal. Each record pairs a record
// number with the text expected for it.
struct SerialCase {
  const char *name;
  const char *start;
  int step;
  int stepMode;
  int dataType;
  // reset threshold and value; null: the rule is off
  const char *threshold;
  const char *resetTo;
  std::vector<std::pair<int, const char *>> records;
};

MobileSerialLinker serialOf(const SerialCase &c) {
  MobileSerialLinker linker;
  linker.serialData = QString::fromUtf8(c.start);
  linker.step = c.step;
  linker.stepMode = c.stepMode;
  linker.serialDataType = c.dataType;
  // resetTo is read only together with a threshold, so a case gives both or neither.
  if (c.threshold) {
    linker.enableReset = true;
    linker.resetThreshold = QString::fromUtf8(c.threshold);
    linker.resetValue = QString::fromUtf8(c.resetTo);
  }
  return linker;
}
}  // namespace

// Decimal counters grow when they run out of digits (099 + 901 gives 1000), while letters and
// hexadecimal keep their width and wrap. Counting down stops at zero: 5 - 3 * 2 would be -1 and
// shows 0000. The counter is the longest tail made of characters of the set, so the 7 in LOT7-0009
// stays prefix. The 25-digit start does not fit a 64-bit integer.
TEST(MobileSerialLinkerDisplay, CountsPerRecord) {
  // The reset happens once: from 08 with threshold 10, record 2 shows 10, record 3 starts again at
  // 01, and record 13 shows 11, past the threshold. A start already above the threshold is
  // replaced at record 0.
  const SerialCase cases[] = {
      {"default", "12345678", 1, 0, 0, nullptr, nullptr, {{0, "12345678"}, {1, "12345679"}}},
      {"decimal widens", "A-099", 1, 0, 0, nullptr, nullptr, {{1, "A-100"}, {901, "A-1000"}}},
      {"down stops at zero",
       "0005",
       2,
       1,
       0,
       nullptr,
       nullptr,
       {{1, "0003"}, {2, "0001"}, {3, "0000"}, {9, "0000"}}},
      {"down keeps width", "100", 1, 1, 0, nullptr, nullptr, {{1, "099"}}},
      {"letters carry", "AZ", 1, 0, 1, nullptr, nullptr, {{1, "BA"}}},
      {"letters wrap", "ZZ", 1, 0, 1, nullptr, nullptr, {{1, "AA"}}},
      {"hex wraps", "FF", 1, 0, 3, nullptr, nullptr, {{1, "00"}}},
      {"prefix stops at the hyphen", "LOT7-0009", 1, 0, 0, nullptr, nullptr, {{1, "LOT7-0010"}}},
      {"no counter", "ABC-", 1, 0, 0, nullptr, nullptr, {{0, "ABC-"}, {5, "ABC-"}}},
      {"reset once",
       "08",
       1,
       0,
       0,
       "10",
       "01",
       {{0, "08"}, {1, "09"}, {2, "10"}, {3, "01"}, {4, "02"}, {13, "11"}}},
      {"start above threshold", "15", 1, 0, 0, "10", "01", {{0, "01"}, {1, "02"}}},
      {"reset above threshold", "04", 1, 0, 0, "05", "07", {{0, "04"}, {1, "05"}, {2, "07"}, {3, "08"}}},
      {"reset ignored counting down", "08", 1, 1, 0, "05", "01", {{2, "06"}, {5, "03"}}},
      {"bad threshold ignored", "08", 1, 0, 0, "1A", "01", {{3, "11"}}},
      {"counter of 25 digits",
       "9999999999999999999999999",
       1,
       0,
       0,
       nullptr,
       nullptr,
       {{1, "10000000000000000000000000"}}},
      {"unknown set is decimal", "19", 1, 0, 9, nullptr, nullptr, {{1, "20"}}},
  };
  for (const auto &c : cases) {
    const auto linker = serialOf(c);
    for (const auto &[record, text] : c.records) {
      EXPECT_EQ(linker.getDisplayData(record), QString::fromUtf8(text)) << c.name << " record " << record;
    }
  }
}

TEST(MobileSerialLinkerDisplay, CustomAndLowerCaseSets) {
  MobileSerialLinker custom;
  custom.serialDataType = 4;
  custom.customSerialChars = QStringLiteral("XYZ");
  custom.serialData = QStringLiteral("ZZ");
  // The order of the set gives the digit values: X is 0, Y is 1, Z is 2. ZZ is the highest
  // two-place value, so one step wraps to XX and two give XY.
  EXPECT_EQ(custom.getDisplayData(1), QStringLiteral("XX"));
  EXPECT_EQ(custom.getDisplayData(2), QStringLiteral("XY"));
  // One character cannot count; none at all neither.
  for (const char *set : {"Z", ""}) {
    custom.customSerialChars = QString::fromUtf8(set);
    EXPECT_EQ(custom.getDisplayData(0), QStringLiteral("ZZ")) << set;
    EXPECT_EQ(custom.getDisplayData(7), QStringLiteral("ZZ")) << set;
  }
  MobileSerialLinker lower;
  lower.serialDataType = 2;
  lower.isUpperCase = false;
  lower.serialData = QStringLiteral("a9z");
  // Set 2 runs through the digits and then the letters: z wraps to 0 and carries, and 9 steps on
  // to a.
  EXPECT_EQ(lower.getDisplayData(1), QStringLiteral("aa0"));
  // Upper-case letters are outside the lower-case set: no counter.
  lower.serialData = QStringLiteral("AZ");
  EXPECT_EQ(lower.getDisplayData(1), QStringLiteral("AZ"));
}

// The checks have an order: inactive first, then missing fields, then characters outside the set,
// and only then the comparison of the two values.
TEST(MobileSerialLinkerReset, FirstMatchingStateWins) {
  struct Case {
    const char *name;
    bool enable;
    int stepMode;
    int dataType;
    const char *customSet;
    const char *threshold;
    const char *resetTo;
    MobileSerialResetValidation expected;
  };
  using V = MobileSerialResetValidation;
  // The last row compares by value and not as text: 010 and 10 are both ten, so the extra zero
  // does not matter and equality is allowed.
  const Case cases[] = {
      {"off", false, 0, 0, "", "10", "01", V::inactive},
      {"counting down", true, 1, 0, "", "10", "01", V::inactive},
      {"no threshold", true, 0, 0, "", "", "01", V::incomplete},
      {"no reset value", true, 0, 0, "", "10", "", V::incomplete},
      {"empty custom set", true, 0, 4, "", "10", "01", V::invalidCharacters},
      {"letter in decimal", true, 0, 0, "", "1A", "01", V::invalidCharacters},
      {"reset above", true, 0, 0, "", "05", "07", V::resetValueAboveThreshold},
      {"valid", true, 0, 0, "", "10", "01", V::valid},
      {"equal is valid", true, 0, 0, "", "10", "010", V::valid},
  };
  for (const auto &c : cases) {
    MobileSerialLinker linker;
    linker.enableReset = c.enable;
    linker.stepMode = c.stepMode;
    linker.serialDataType = c.dataType;
    linker.customSerialChars = QString::fromUtf8(c.customSet);
    linker.resetThreshold = QString::fromUtf8(c.threshold);
    linker.resetValue = QString::fromUtf8(c.resetTo);
    EXPECT_EQ(linker.resetValidation(), c.expected) << c.name;
  }
}
