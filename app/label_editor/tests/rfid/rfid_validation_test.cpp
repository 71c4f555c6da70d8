// The checks of RFID data and passwords, the exceptions' texts and keys, the GBK byte
// count and the random passwords.
#include "label_editor/elements/rfid/rfid_widget_controller.h"
#include "label_editor/models/rfid_data_validation.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include <optional>

namespace {

// One row of the table below. An issue of std::nullopt means that the data is accepted. The name
// becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct RfidDataCase {
  const char *name;
  QString data;
  QString format;
  std::optional<RfidHexDataIssue> issue;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RfidDataCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const RfidDataCase &c, std::ostream *os) {
  *os << c.name;
}

class RfidDataCheck : public ::testing::TestWithParam<RfidDataCase> {};

TEST_P(RfidDataCheck, GivesTheIssue) {
  const RfidDataCase &c = GetParam();
  EXPECT_EQ(RfidDataValidation::check(c.data, c.format), c.issue);
}

// The character check wins over the length check: "ABG" is both odd and non-hex and gives
// nonHexCharacter, while "ABCDE", five valid digits, gives oddLength. Under "Hex" a line break is
// reported as nonHexCharacter, elsewhere as unsafeCharacter. The format must match exactly: "hex"
// is handled like any other format, so "XYZ" passes, but quotes and control characters are still
// refused there.
INSTANTIATE_TEST_SUITE_P(
    Table, RfidDataCheck,
    ::testing::Values(RfidDataCase{"HexFiveDigitsIsOdd", "ABCDE", "Hex", RfidHexDataIssue::oddLength},
                      RfidDataCase{"HexEvenDigits", "a1B2c3D4", "Hex", std::nullopt},
                      RfidDataCase{"HexWithGIsNonHex", "ABG", "Hex", RfidHexDataIssue::nonHexCharacter},
                      RfidDataCase{"HexWithGEvenLength", "ABCG", "Hex", RfidHexDataIssue::nonHexCharacter},
                      RfidDataCase{"HexEmpty", "", "Hex", std::nullopt},
                      RfidDataCase{"HexWithBlank", "AB CD", "Hex", RfidHexDataIssue::nonHexCharacter},
                      RfidDataCase{"HexWithLineBreak", "AB\r\nW1", "Hex", RfidHexDataIssue::nonHexCharacter},
                      RfidDataCase{"AsciiAnyText", "G odd!", "ASCII", std::nullopt},
                      RfidDataCase{"AsciiChinese", QStringLiteral("汉字"), "ASCII", std::nullopt},
                      RfidDataCase{"AsciiQuote", "ab\"c", "ASCII", RfidHexDataIssue::unsafeCharacter},
                      RfidDataCase{"AsciiCrLf", "ab\r\nW1,999", "ASCII", RfidHexDataIssue::unsafeCharacter},
                      RfidDataCase{"AsciiTab", "a\tb", "ASCII", RfidHexDataIssue::unsafeCharacter},
                      RfidDataCase{"AsciiDelete", QString("a") + QChar(127), "ASCII",
                                   RfidHexDataIssue::unsafeCharacter},
                      RfidDataCase{"OtherFormatIsNotHexChecked", "XYZ", "EPC96", std::nullopt},
                      RfidDataCase{"OtherFormatQuote", "X\"Y", "EPC96", RfidHexDataIssue::unsafeCharacter},
                      RfidDataCase{"FormatIsCaseSensitive", "XYZ", "hex", std::nullopt}),
    [](const ::testing::TestParamInfo<RfidDataCase> &info) { return std::string(info.param.name); });

TEST(RfidPasswordCheck, EnabledEmptyLengthAndCharacters) {
  EXPECT_EQ(RfidDataValidation::checkPasswordIfEnabled(false, ""), std::nullopt);
  // With the password switched off its content is not looked at, not even a quote or a line break.
  EXPECT_EQ(RfidDataValidation::checkPasswordIfEnabled(false, "\"\r\n"), std::nullopt);
  EXPECT_EQ(RfidDataValidation::checkPasswordIfEnabled(true, ""), RfidPasswordIssue::empty);
  // Seven and nine characters enclose the one accepted length, eight, from both sides.
  EXPECT_EQ(RfidDataValidation::checkPasswordIfEnabled(true, "1234567"), RfidPasswordIssue::wrongLength);
  EXPECT_EQ(RfidDataValidation::checkPasswordIfEnabled(true, "123456789"), RfidPasswordIssue::wrongLength);
  // Eight printable characters, hexadecimal or not.
  EXPECT_EQ(RfidDataValidation::checkPasswordIfEnabled(true, "12345678"), std::nullopt);
  EXPECT_EQ(RfidDataValidation::checkPasswordIfEnabled(true, "zz !?xy#"), std::nullopt);
  // Both texts below have exactly eight characters, "123456" plus CR and LF in the second, so the
  // length check passes and the character check decides.
  EXPECT_EQ(RfidDataValidation::checkPasswordIfEnabled(true, "1234\"678"),
            RfidPasswordIssue::invalidCharacter);
  EXPECT_EQ(RfidDataValidation::checkPasswordIfEnabled(true, "123456\r\n"),
            RfidPasswordIssue::invalidCharacter);
}

TEST(RfidExceptions, TextsAndKeys) {
  const RfidDataFormatException odd(RfidHexDataIssue::oddLength, "ABCDE");
  EXPECT_EQ(odd.toString(), "RfidDataFormatException(oddLength, data=\"ABCDE\")");
  // what() returns a C string, so EXPECT_STREQ is needed to compare the text and not the pointers.
  EXPECT_STREQ(odd.what(), "RfidDataFormatException(oddLength, data=\"ABCDE\")");
  EXPECT_EQ(odd.messageKey(), "rfidHexDataOddLength");
  const RfidDataFormatException nonHex(RfidHexDataIssue::nonHexCharacter, "G1");
  EXPECT_EQ(nonHex.toString(), "RfidDataFormatException(nonHexCharacter, data=\"G1\")");
  EXPECT_EQ(nonHex.messageKey(), "rfidHexDataInvalidChar");
  const RfidDataFormatException unsafe(RfidHexDataIssue::unsafeCharacter, "a\"b");
  // The quote inside the data is copied as it is, without an escape, so this text cannot be split
  // reliably at its quotes.
  EXPECT_EQ(unsafe.toString(), "RfidDataFormatException(unsafeCharacter, data=\"a\"b\")");
  EXPECT_EQ(unsafe.messageKey(), "rfidDataInvalidChar");

  // The exception takes the length, here 7, and not the password, so its texts can name the kind
  // and the length without revealing the password.
  const RfidPasswordFormatException password(RfidPasswordKind::newAccess, RfidPasswordIssue::wrongLength, 7);
  EXPECT_EQ(password.toString(), "RfidPasswordFormatException(wrongLength, newAccess(len=7))");
  EXPECT_STREQ(password.what(), "RfidPasswordFormatException(wrongLength, newAccess(len=7))");
  EXPECT_EQ(password.message(), "newAccess(len=7)");
  EXPECT_EQ(password.messageKey(), "rfidPasswordInputError");
  // A password exception is also an RfidDataFormatException but carries no data issue, so a
  // handler of the base type must test hexIssue() before using its value.
  EXPECT_FALSE(password.hexIssue().has_value());
  EXPECT_EQ(RfidPasswordFormatException(RfidPasswordKind::oldAccess, RfidPasswordIssue::empty, 0).toString(),
            "RfidPasswordFormatException(empty, oldAccess(len=0))");
  EXPECT_EQ(
      RfidPasswordFormatException(RfidPasswordKind::kill, RfidPasswordIssue::invalidCharacter, 8).toString(),
      "RfidPasswordFormatException(invalidCharacter, kill(len=8))");

  // Whoever catches the data exception catches the password exception too.
  bool caught = false;
  try {
    throw RfidPasswordFormatException(RfidPasswordKind::kill, RfidPasswordIssue::empty, 0);
  } catch (const RfidDataFormatException &error) {
    caught = true;
    // Caught by reference to the base, the exception keeps the key and text of the password type;
    // one handler can serve both.
    EXPECT_EQ(error.messageKey(), "rfidPasswordInputError");
    EXPECT_EQ(error.toString(), "RfidPasswordFormatException(empty, kill(len=0))");
  }
  EXPECT_TRUE(caught);
}

TEST(RfidGbkByteCount, AsciiChineseAndUnencodable) {
  EXPECT_EQ(RfidDataValidation::gbkByteCount(""), 0);
  EXPECT_EQ(RfidDataValidation::gbkByteCount("abc"), 3);
  EXPECT_EQ(RfidDataValidation::gbkByteCount(QStringLiteral("汉字")), 4);
  // One byte each for a and b and two for the Chinese character make 4.
  EXPECT_EQ(RfidDataValidation::gbkByteCount(QStringLiteral("a汉b")), 4);
  // GBK has no emoji and no Hangul: one byte each, the documented choice.
  EXPECT_EQ(RfidDataValidation::gbkByteCount(QStringLiteral("😀")), 1);
  // One for the Hangul syllable and one for x. The emoji above takes two UTF-16 units in a QString
  // and still counts as one, so the count goes by code point, not by QChar.
  EXPECT_EQ(RfidDataValidation::gbkByteCount(QStringLiteral("한x")), 2);
}

TEST(RfidRandomPassword, ThousandPasswordsAreEightHexWithALetter) {
  static const QRegularExpression form(QStringLiteral("^[0-9A-F]{8}$"));
  static const QRegularExpression letter(QStringLiteral("[A-F]"));
  QSet<QString> seen;
  // Six of the sixteen hexadecimal digits are letters, so the size above 10 demanded below needs
  // at least five different decimal digits in front.
  QSet<QChar> firstCharacters;
  for (int i = 0; i < 1000; ++i) {
    const QString password = RfidWidgetController::generateRandomPassword();
    ASSERT_TRUE(form.match(password).hasMatch()) << password.toStdString();
    // The form alone would accept "12345678"; this second pattern rules out a password of digits
    // only.
    ASSERT_TRUE(letter.match(password).hasMatch()) << password.toStdString();
    seen.insert(password);
    // front() needs a non-empty string, which the assertions above guarantee by ending the test
    // first.
    firstCharacters.insert(password.front());
  }
  // The letter is shuffled in: digits lead too, and passwords do not repeat.
  EXPECT_GT(firstCharacters.size(), 10);
  // Random draws may collide, so up to nine repeats in the thousand are tolerated.
  EXPECT_GT(seen.size(), 990);
}

}  // namespace
