// The serial-number link: counting in its character sets, the reset wrap, JSON, the
// setters and the carry-over after a print job.
#include "label_editor/models/data_link/link_information.h"
#include "label_editor/models/data_link/serial_data_link_information.h"
#include "label_editor/models/data_link/serial_digits.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QSignalSpy>

namespace {

using SerialJson = nlohmann::ordered_json;

// Rows are built by aggregate initialisation in this member order. customSet comes last with a
// null default, so only the user-defined rows have to spell it out.
struct SerialCase {
  const char *name;
  const char *start;
  SerialDataType type;
  bool upper;
  StepMode mode;
  int step;
  int record;
  const char *expected;
  const char *customSet = nullptr;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages. Without it
// the parameter would be shown as raw bytes.
void PrintTo(const SerialCase &c, std::ostream *os) {
  *os << c.name;
}

class SerialCounting : public ::testing::TestWithParam<SerialCase> {};

// The test goes through the public setters, then asks for one record. The value is the start moved
// by step times record, so LargeStepAndRecord turns 0000 into 250 * 4 = 1000.
TEST_P(SerialCounting, RecordValue) {
  const SerialCase &c = GetParam();
  SerialDataLinkInformation link;
  // Null means the link keeps its default custom set. An empty string would be a different case,
  // since it replaces the set with nothing.
  if (c.customSet)
    link.changeCustomSerialChars(QString::fromUtf8(c.customSet));
  link.changeSerialDataTypeByNum(int(c.type));
  link.changeUpperCase(c.upper);
  link.changeStepModeByNum(int(c.mode));
  link.changeStep(c.step);
  link.changeSerialData(QString::fromUtf8(c.start));
  EXPECT_EQ(link.getLinkData(c.record), QString::fromUtf8(c.expected));
  EXPECT_EQ(link.serialData(), QString::fromUtf8(c.start));  // counting changes nothing
}

// Only the trailing run of characters found in the active set counts, and the rest is a fixed
// prefix. In "0-XZ" over XYZ the run XZ is 0 * 3 + 2 = 2; two more make 4, which is YY. "12A" ends
// outside the digits, so nothing counts. Plain numbers may grow (999 to 1000), while letters and
// the user set wrap in their width (ZZ to AA, ZZ to XX). Counting down stops at zero: 5 - 2 * 3
// gives 0000. The 25-digit rows are beyond 64-bit integers.
const SerialCase kSerialCases[] = {
    {"NewLinkRecord0", "12345678", SerialDataType::number, true, StepMode::increment, 1, 0, "12345678"},
    {"NewLinkRecord5", "12345678", SerialDataType::number, true, StepMode::increment, 1, 5, "12345683"},
    {"PrefixCarries", "SN-0099", SerialDataType::number, true, StepMode::increment, 1, 1, "SN-0100"},
    {"NumberGrowsPastItsWidth", "999", SerialDataType::number, true, StepMode::increment, 1, 1, "1000"},
    {"DecrementKeepsWidth", "100", SerialDataType::number, true, StepMode::decrement, 1, 1, "099"},
    {"DecrementStopsAtZero", "0005", SerialDataType::number, true, StepMode::decrement, 2, 3, "0000"},
    {"LetterCarry", "AZ", SerialDataType::letter, true, StepMode::increment, 1, 1, "BA"},
    {"LetterWrapsInItsWidth", "ZZ", SerialDataType::letter, true, StepMode::increment, 1, 1, "AA"},
    {"LowerLetters", "az", SerialDataType::letter, false, StepMode::increment, 1, 1, "ba"},
    {"NumberAndLetter", "A9Z", SerialDataType::numberAndLetter, true, StepMode::increment, 1, 1, "AA0"},
    {"Hex", "00FF", SerialDataType::hex, true, StepMode::increment, 1, 1, "0100"},
    {"LowerHexUnderUpperSetStays", "00ff", SerialDataType::hex, true, StepMode::increment, 1, 7, "00ff"},
    {"LetterAfterDigitsStays", "12A", SerialDataType::number, true, StepMode::increment, 1, 4, "12A"},
    {"UserDefinedSet", "ZZ", SerialDataType::user_defined, true, StepMode::increment, 1, 1, "XX", "XYZ"},
    {"UserSetPrefixOutsideSet", "0-XZ", SerialDataType::user_defined, true, StepMode::increment, 1, 2, "0-YY",
     "XYZ"},
    {"LargeStepAndRecord", "0000", SerialDataType::number, true, StepMode::increment, 250, 4, "1000"},
    {"TwentyFiveDigitsCountExactly", "9999999999999999999999998", SerialDataType::number, true,
     StepMode::increment, 1, 3, "10000000000000000000000001"},
    {"TwentyFiveDigitsDown", "1000000000000000000000000", SerialDataType::number, true, StepMode::decrement,
     1, 1, "0999999999999999999999999"},
    {"NegativeStepCountsDown", "10", SerialDataType::number, true, StepMode::increment, -3, 2, "04"},
};

// The row name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SerialCounting, ::testing::ValuesIn(kSerialCases),
                         [](const auto &info) { return std::string(info.param.name); });

// records and expected are parallel lists. The test indexes both with the counter of records, so
// expected must be at least as long.
struct SerialResetCase {
  const char *name;
  const char *start;
  const char *threshold;
  const char *resetValue;
  std::vector<int> records;
  std::vector<const char *> expected;
};

void PrintTo(const SerialResetCase &c, std::ostream *os) {
  *os << c.name;
}

class SerialReset : public ::testing::TestWithParam<SerialResetCase> {};

// Type, step and step mode stay at the link's defaults: digits, 1 and increment. One link serves
// all the records of a row, which works because reading a record does not move the start.
TEST_P(SerialReset, Records) {
  const SerialResetCase &c = GetParam();
  SerialDataLinkInformation link;
  link.changeSerialData(QString::fromUtf8(c.start));
  link.changeEnableReset(true);
  link.changeResetThreshold(QString::fromUtf8(c.threshold));
  link.changeResetValue(QString::fromUtf8(c.resetValue));
  for (size_t i = 0; i < c.records.size(); ++i)
    EXPECT_EQ(link.getLinkData(c.records[i]), QString::fromUtf8(c.expected[i])) << "record " << c.records[i];
}

// In WrapsOnce record 3 would be 11, one past the threshold, and so becomes the reset value 1.
// Record 13 would be 21, which is 10 further on, and gives 1 + 10 = 11 without a second wrap. A
// start already above the threshold counts from the reset value, padded to the width of the start:
// 0050 gives 0001, then 0002. A threshold or reset value that is empty or has characters outside
// the set turns the wrap off, so 8 + 3 stays 11.
const SerialResetCase kSerialResetCases[] = {
    // One wrap only: record 13 passes the threshold by more than the span 1..10.
    {"WrapsOnce", "8", "10", "1", {0, 1, 2, 3, 4, 13}, {"8", "9", "10", "1", "2", "11"}},
    {"StartAboveThresholdGivesResetPadded", "0050", "10", "1", {0, 1}, {"0001", "0002"}},
    {"EmptyThresholdIgnored", "8", "", "1", {3}, {"11"}},
    {"ForeignThresholdIgnored", "8", "1A", "1", {3}, {"11"}},
    {"ForeignResetValueIgnored", "8", "10", "x", {3}, {"11"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SerialReset, ::testing::ValuesIn(kSerialResetCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The same numbers as in WrapsOnce, but without changeEnableReset: the threshold and reset value
// are stored and have no effect, so record 3 is 11 and not 1.
TEST(SerialLinkTest, ResetNeedsItsSwitch) {
  SerialDataLinkInformation link;
  link.changeSerialData(QStringLiteral("8"));
  link.changeResetThreshold(QStringLiteral("10"));
  link.changeResetValue(QStringLiteral("1"));
  EXPECT_EQ(link.getLinkData(3), "11");
}

// Unlinking blanks the output but keeps the stored start. resetPageIndex still emits changed once,
// even though the start did not move.
TEST(SerialLinkTest, UnlinkedYieldsNothingAndKeepsItsStart) {
  SerialDataLinkInformation link;
  link.changeSerialData(QStringLiteral("0001"));
  link.changeIsLinked(false);
  EXPECT_EQ(link.getLinkData(2), "");
  // The spy is created after the setters, so their own signals do not enter the count.
  QSignalSpy changed(&link, &LinkInformation::changed);
  link.resetPageIndex(3);
  EXPECT_EQ(link.serialData(), "0001");
  EXPECT_EQ(changed.count(), 1);
}

// Three printed records used 0001 to 0003, so the value of record 3 becomes the new start. The
// text field has to follow, and record 0 now reads the moved start.
TEST(SerialLinkTest, AfterAJobTheStartMovesToTheFirstRecordNotPrinted) {
  SerialDataLinkInformation link;
  link.changeSerialData(QStringLiteral("0001"));
  link.resetPageIndex(3);
  EXPECT_EQ(link.serialData(), "0004");
  EXPECT_EQ(link.serialDataTextController()->text(), "0004");
  EXPECT_EQ(link.getLinkData(0), "0004");
}

// One character gives base 1, in which no number other than zero can be written, and SerialDigits
// throws for it. The link turns that into a warning that names the record and the start value, and
// returns the start. resetPageIndex takes the same way out, so the start survives a job.
TEST(SerialLinkTest, ASingleCharacterSetEndsWithTheStartValueAndAWarning) {
  // The capture is set up before the link so that it is in place when the failing count logs its
  // warning.
  LogCapture log;
  SerialDataLinkInformation link;
  link.changeCustomSerialChars(QStringLiteral("X"));
  link.changeSerialDataTypeByNum(int(SerialDataType::user_defined));
  link.changeSerialData(QStringLiteral("AXX"));
  EXPECT_EQ(link.getLinkData(0), "AXX");  // zero needs no digits
  EXPECT_EQ(link.getLinkData(2), "AXX");
  EXPECT_TRUE(log.contains(QStringLiteral("序列号计算失败，第 2 页退回基准值「AXX」: ")));
  link.resetPageIndex(5);
  EXPECT_EQ(link.serialData(), "AXX");
}

// Two ways to have nothing to count: with an empty set no character of A1 belongs to the set, and
// an empty start has no characters at all. Both return the start as it is, whatever the record.
TEST(SerialLinkTest, AnEmptySetOrNoCountingPartYieldsTheStart) {
  SerialDataLinkInformation link;
  link.changeCustomSerialChars(QString());
  link.changeSerialDataTypeByNum(int(SerialDataType::user_defined));
  link.changeSerialData(QStringLiteral("A1"));
  EXPECT_EQ(link.getLinkData(4), "A1");
  link.changeSerialDataTypeByNum(int(SerialDataType::number));
  link.changeSerialData(QStringLiteral(""));
  EXPECT_EQ(link.getLinkData(4), "");
}

TEST(SerialLinkTest, CharacterSetTableAndField) {
  struct Row {
    SerialDataType type;
    const char *upper;
    const char *lower;
  };
  // Case makes no difference to the digits or to the custom set. The user_defined row has to stay
  // last, because the out-of-range check after the loop expects that type to be still selected.
  const Row rows[] = {
      {SerialDataType::number, "0123456789", "0123456789"},
      {SerialDataType::letter, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz"},
      {SerialDataType::numberAndLetter, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ",
       "0123456789abcdefghijklmnopqrstuvwxyz"},
      {SerialDataType::hex, "0123456789ABCDEF", "0123456789abcdef"},
      {SerialDataType::user_defined, "QRS", "QRS"},
  };
  SerialDataLinkInformation link;
  link.changeCustomSerialChars(QStringLiteral("QRS"));
  for (const Row &row : rows) {
    link.changeSerialDataTypeByNum(int(row.type));
    link.changeUpperCase(true);
    EXPECT_EQ(link.serialCharsTextController()->text(), row.upper);
    link.changeUpperCase(false);
    EXPECT_EQ(link.serialCharsTextController()->text(), row.lower);
  }
  // An index out of range keeps the type but still refills the field.
  link.changeSerialDataTypeByNum(9);
  // The types take the indexes 0 to 4, so 9 selects none of them and the last valid choice
  // remains.
  EXPECT_EQ(link.serialDataType(), SerialDataType::user_defined);
  // The custom set shows whatever the type, until the type refills the field.
  link.changeSerialDataTypeByNum(int(SerialDataType::hex));
  // With hex selected the field still shows AB, although hex counting does not use it. The
  // changeUpperCase call below recomputes the field from the type and brings the hex digits back.
  link.changeCustomSerialChars(QStringLiteral("AB"));
  EXPECT_EQ(link.serialCharsTextController()->text(), "AB");
  link.changeUpperCase(true);
  EXPECT_EQ(link.serialCharsTextController()->text(), "0123456789ABCDEF");
}

// Changing the step mode emits no changed signal, so a listener does not learn of it this way,
// whereas changeStep emits one. Index 7 is out of range and leaves decrement in place.
TEST(SerialLinkTest, StepModeSetterTellsNoListener) {
  SerialDataLinkInformation link;
  QSignalSpy changed(&link, &LinkInformation::changed);
  link.changeStepModeByNum(1);
  EXPECT_EQ(link.stepMode(), StepMode::decrement);
  link.changeStepModeByNum(7);
  EXPECT_EQ(link.stepMode(), StepMode::decrement);
  EXPECT_EQ(changed.count(), 0);
  link.changeStep(12);
  EXPECT_EQ(link.stepTextController()->text(), "12");
  EXPECT_EQ(changed.count(), 1);
}

// Comparing the dumped text pins the order of the keys as well as their values, which works
// because ordered_json keeps insertion order. The stable id is set by hand so that the expected
// text is fixed.
TEST(SerialLinkTest, DefaultsAndJsonKeyOrder) {
  SerialDataLinkInformation link;
  link.setStableId(QStringLiteral("7"));
  const SerialJson json = link.toJson();
  EXPECT_EQ(json.dump(),
            R"({"linkerType":"Serial","isLinked":true,"stableId":"7","serialData":"12345678","step":1,)"
            R"("stepMode":0,"serialDataType":0,"serialAction":0,)"
            R"("customSerialChars":"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ","isUpperCase":true,)"
            R"("enableReset":false,"resetThreshold":"","resetValue":""})");
  EXPECT_EQ(link.serialCharsTextController()->text(), "0123456789");
}

// The stored object has no isLinked, which reads as true and is written out again. It is therefore
// erased before the comparison. Type 1 with isUpperCase false is the lower-case alphabet, so the
// character field shows that and not the stored custom set.
TEST(SerialLinkTest, JsonRoundTripAndFieldsShowWhatWasRead) {
  const SerialJson stored = SerialJson::parse(
      R"({"linkerType":"Serial","stableId":"s1","serialData":"ab","step":3,"stepMode":1,"serialDataType":1,)"
      R"("serialAction":0,"customSerialChars":"XYZ","isUpperCase":false,"enableReset":true,)"
      R"("resetThreshold":"zz","resetValue":"aa"})");
  const auto link =
      std::dynamic_pointer_cast<SerialDataLinkInformation>(LinkInformation::createFromJson(stored));
  ASSERT_TRUE(link);
  EXPECT_TRUE(link->isLinked());
  EXPECT_EQ(link->stableId(), "s1");
  EXPECT_EQ(link->stepTextController()->text(), "3");
  EXPECT_EQ(link->serialDataTextController()->text(), "ab");
  EXPECT_EQ(link->resetThresholdTextController()->text(), "zz");
  EXPECT_EQ(link->resetValueTextController()->text(), "aa");
  EXPECT_EQ(link->serialCharsTextController()->text(), "abcdefghijklmnopqrstuvwxyz");
  SerialJson again = link->toJson();
  again.erase("isLinked");
  SerialJson expected = stored;
  EXPECT_EQ(again, expected);
}

// An index above its range falls back to the default: stepMode 2 gives increment and
// serialDataType 5 gives number. A negative index, a string in place of a number, or a step too
// large for an int is refused. For the refused rows the mode and type columns are just fillers.
TEST(SerialLinkTest, JsonIndexBounds) {
  struct Row {
    const char *json;
    bool throws;
    StepMode mode;
    SerialDataType type;
  };
  const Row rows[] = {
      {R"({"linkerType":"Serial","stepMode":2,"serialDataType":5,"serialAction":1})", false,
       StepMode::increment, SerialDataType::number},
      {R"({"linkerType":"Serial","stepMode":1,"serialDataType":4})", false, StepMode::decrement,
       SerialDataType::user_defined},
      {R"({"linkerType":"Serial","stepMode":-1})", true, StepMode::increment, SerialDataType::number},
      {R"({"linkerType":"Serial","serialDataType":-2})", true, StepMode::increment, SerialDataType::number},
      {R"({"linkerType":"Serial","serialAction":-1})", true, StepMode::increment, SerialDataType::number},
      {R"({"linkerType":"Serial","step":"2"})", true, StepMode::increment, SerialDataType::number},
      {R"({"linkerType":"Serial","step":99999999999})", true, StepMode::increment, SerialDataType::number},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.json);
    const SerialJson map = SerialJson::parse(row.json);
    if (row.throws) {
      // The library's own JSON exceptions do not derive from std::invalid_argument, so letting one
      // of them through would fail here.
      EXPECT_THROW(LinkInformation::createFromJson(map), std::invalid_argument);
      continue;
    }
    const auto link =
        std::dynamic_pointer_cast<SerialDataLinkInformation>(LinkInformation::createFromJson(map));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->stepMode(), row.mode);
    EXPECT_EQ(link->serialDataType(), row.type);
    // None of the rows stores serialData, so the default start has to survive reading.
    EXPECT_EQ(link->serialData(), "12345678");
  }
}

// Every setting is moved away from its default first, apart from the step mode and the custom set,
// so a setting that is not copied shows up in the JSON comparison.
TEST(SerialLinkTest, CopyDataFromTakesEverySettingOfASerialLinkOnly) {
  SerialDataLinkInformation source;
  source.changeSerialData(QStringLiteral("X-7"));
  source.changeStep(4);
  source.changeSerialDataTypeByNum(int(SerialDataType::hex));
  source.changeUpperCase(false);
  source.changeEnableReset(true);
  source.changeResetThreshold(QStringLiteral("f"));
  source.changeResetValue(QStringLiteral("1"));
  source.changeIsLinked(false);
  SerialDataLinkInformation target;
  target.copyDataFrom(source);
  // The stable id is taken out of the comparison by writing the target's id into the source's
  // JSON. Assigning to an existing key keeps its place, so the dumps stay comparable as text.
  EXPECT_EQ(target.toJson().dump(), [&] {
    SerialJson j = source.toJson();
    j["stableId"] = target.stableId().toStdString();
    return j.dump();
  }());
  EXPECT_EQ(target.serialCharsTextController()->text(), "0123456789abcdef");
  EXPECT_EQ(target.stepTextController()->text(), "4");

  const auto other = LinkInformation::createDefault(LinkerType::Const);
  // Copying from a link of another kind takes over only the common part: the target, unlinked by
  // the first copy, is linked again, while its serial start stays X-7.
  target.copyDataFrom(*other);
  EXPECT_TRUE(target.isLinked());
  EXPECT_EQ(target.serialData(), "X-7");
}

// The last key is userDefinedSequence and not the enumerator's name user_defined, so the keys
// cannot be derived from the enum.
TEST(SerialLinkTest, PickerKeys) {
  EXPECT_EQ(serial_link::serialDataTypeKeys(),
            QStringList({"number", "letter", "numberAndLetter", "hex", "userDefinedSequence"}));
  EXPECT_EQ(serial_link::stepModeKeys(), QStringList({"increment", "decrement"}));
  EXPECT_EQ(serial_link::serialActionKeys(), QStringList({"printANewLabel"}));
}

// A subclass that supplies its own numbers (as the phone's print adapter does).
class SuppliedSerialLink : public SerialDataLinkInformation {
 protected:
  // This replaces the whole calculation of a record's value, so the start, the step and the
  // character set play no part in the result.
  QString valueOfRecord(int n) const override { return QStringLiteral("P") + QString::number(100 + n); }
};

// Both getLinkData and resetPageIndex go through the override. After three records the start
// becomes the supplied value of record 3, P103, and not a count from the old start.
TEST(SerialLinkTest, ASubclassSuppliesTheValueOfARecord) {
  SuppliedSerialLink link;
  EXPECT_EQ(link.getLinkData(2), "P102");
  link.resetPageIndex(3);
  EXPECT_EQ(link.serialData(), "P103");
}

// The first number has 18 significant F digits, 72 bits, so the carry and the subtraction run past
// one machine word. Leading zeros are dropped on reading, and padding back to a width is not done
// by write. INT64_MIN is the edge case for plusClamped, as its magnitude 2^63 does not fit an
// int64_t. subtract throws where plusClamped would stop at zero.
TEST(SerialDigitsTest, ArithmeticAcrossBases) {
  const QString hex = QStringLiteral("0123456789ABCDEF");
  const SerialDigits a = SerialDigits::read(QStringLiteral("00FFFFFFFFFFFFFFFFFF"), hex);
  EXPECT_EQ(SerialDigits::add(a, SerialDigits::fromMagnitude(1, 16)).write(hex), "1000000000000000000");
  EXPECT_EQ(a.plusClamped(INT64_MIN).write(hex), "FF7FFFFFFFFFFFFFFF");
  const SerialDigits small = SerialDigits::read(QStringLiteral("0"), hex);
  EXPECT_TRUE(small.plusClamped(-5).isZero());
  EXPECT_EQ(SerialDigits::compare(a, small), 1);
  EXPECT_THROW(SerialDigits::subtract(small, a), std::domain_error);
  EXPECT_THROW(SerialDigits::read(QStringLiteral("G"), hex), std::invalid_argument);
  EXPECT_THROW(SerialDigits::fromMagnitude(1, 1), std::domain_error);
  // A repeated character counts as its first position.
  EXPECT_EQ(SerialDigits::read(QStringLiteral("AB"), QStringLiteral("ABA")).digits(),
            std::vector<uint32_t>{1});
}

}  // namespace
