/*
 * Pins down the GS1 helpers: the fixed table of application identifiers, the validation of a
 * single value, and the conversion between element lists and bracketed text. Validation and
 * parsing are driven by tables of inputs with the exact result expected, and a failure prints the
 * input that caused it. Because the exact error is compared, swapping two checks in the validator
 * shows up here as a different error.
 */
#include "mobile_label_editor/codes/gs1_ai.h"

#include <gtest/gtest.h>

namespace {
using E = Gs1ValidationError;
}

TEST(Gs1AiCatalog, LooksUpExactCodesAndVaryingLastDigits) {
  ASSERT_EQ(Gs1AiCatalog::all().size(), 28u);
  EXPECT_STREQ(Gs1AiCatalog::lookup(QStringLiteral("01"))->title, "GTIN");
  const Gs1Ai *weight = Gs1AiCatalog::lookup(QStringLiteral("3103"));
  ASSERT_NE(weight, nullptr);
  // Both spellings must reach the same entry, so the pointers are compared. The entry does not
  // keep the last digit it was found with, hence 310n rather than 3103.
  EXPECT_EQ(weight, Gs1AiCatalog::lookup(QStringLiteral("310")));
  EXPECT_EQ(weight->displayCode(), QStringLiteral("310n"));
  EXPECT_EQ(Gs1AiCatalog::lookup(QStringLiteral("3300"))->displayCode(), QStringLiteral("330n"));
  // 31 is the start of 310 but no code itself: a prefix finds nothing.
  for (const char *none : {"99", "31", "90", "", "0"}) {
    EXPECT_EQ(Gs1AiCatalog::lookup(QString::fromLatin1(none)), nullptr) << none;
  }
  // 00 and 92 are the first and last of the 28 entries, so an inserted or moved entry shifts these
  // positions.
  EXPECT_EQ(Gs1AiCatalog::indexOf(Gs1AiCatalog::lookup(QStringLiteral("00"))), 0);
  EXPECT_EQ(Gs1AiCatalog::indexOf(Gs1AiCatalog::lookup(QStringLiteral("92"))), 27);
  int varying = 0;
  for (const Gs1Ai &ai : Gs1AiCatalog::all()) {
    varying += ai.variableLastDigit ? 1 : 0;
  }
  EXPECT_EQ(varying, 4);
}

TEST(Gs1Builder, ValidatesInTheOrderOfItsChecks) {
  // Weights 3 and 1 alternate from the right: 3·1 + 5·3 + 1·1 + 1·1 + 1·3 + 5·3 + 9·1 = 47, and 3
  // more make 50.
  const QString gtin13 = QStringLiteral("0950110153000");
  const QString check = *Gs1Builder::mod10CheckDigit(gtin13);
  EXPECT_EQ(check, QStringLiteral("3"));
  // An empty value is reported before an unknown code, as the two 999 rows show. Day 00 counts as
  // a valid date (251200), while 30 February and month 13 do not. The expected digit is filled in
  // just for a check digit mismatch.
  const struct {
    const char *ai;
    QString value;
    std::optional<E> error;
    QString expected;
  } cases[] = {
      {"01", gtin13 + check, std::nullopt, {}},
      {"01", gtin13 + QStringLiteral("4"), E::checkDigitMismatch, QStringLiteral("3")},
      {"01", gtin13, E::fixedLengthMismatch, {}},
      {"01", QStringLiteral("0950110153000A"), E::invalidCharacter, {}},
      {"10", QString(), E::empty, {}},
      {"10", QStringLiteral("AB#1"), E::invalidCharacter, {}},
      {"10", QString(21, QLatin1Char('A')), E::lengthOutOfRange, {}},
      {"10", QStringLiteral("A-1/b_\"%&'()*"), std::nullopt, {}},
      {"10", QStringLiteral("+,.:;<=>?!"), std::nullopt, {}},
      {"10", QStringLiteral("A 1"), E::invalidCharacter, {}},
      {"10", QStringLiteral("Å"), E::invalidCharacter, {}},
      {"17", QStringLiteral("250230"), E::invalidDate, {}},
      {"17", QStringLiteral("240229"), std::nullopt, {}},
      {"17", QStringLiteral("251301"), E::invalidDate, {}},
      {"17", QStringLiteral("251200"), std::nullopt, {}},
      {"91", QString(), E::empty, {}},
      {"999", QStringLiteral("x"), E::unknownAi, {}},
      {"999", QString(), E::empty, {}},
      {"3103", QStringLiteral("001234"), std::nullopt, {}},
      {"30", QStringLiteral("123456789"), E::lengthOutOfRange, {}},
  };
  for (const auto &c : cases) {
    const Gs1ValidationResult result = Gs1Builder::validate(QString::fromLatin1(c.ai), c.value);
    EXPECT_EQ(result.error, c.error) << c.ai << " " << c.value.toStdString();
    EXPECT_EQ(result.expectedCheckDigit, c.expected) << c.ai << " " << c.value.toStdString();
  }
  EXPECT_EQ(Gs1Builder::mod10CheckDigit(QStringLiteral("12")), QStringLiteral("3"));
  EXPECT_EQ(Gs1Builder::mod10CheckDigit(QString()), std::nullopt);
  EXPECT_EQ(Gs1Builder::mod10CheckDigit(QStringLiteral("1a")), std::nullopt);
}

TEST(Gs1Builder, BuildsAndParsesElementStrings) {
  // The element without a code is dropped along with its value.
  const std::vector<Gs1Element> elements{{"01", "123"}, {"", "lost"}, {"10", "ABC"}};
  EXPECT_EQ(Gs1Builder::buildElementString(elements, true), QStringLiteral("(01)123(10)ABC"));
  EXPECT_EQ(Gs1Builder::buildElementString(elements, false), QStringLiteral("[01]123[10]ABC"));
  // An opening bracket needs its own closing kind, though both kinds may occur in one text. A code
  // that is empty or not numeric loses its value too, and parsing goes on at the next bracket.
  const struct {
    QString text;
    std::vector<Gs1Element> elements;
  } cases[] = {
      {QStringLiteral("(01)123[10]ABC"), {{"01", "123"}, {"10", "ABC"}}},
      {QStringLiteral("(01)123(10"), {{"01", "123"}}},
      {QStringLiteral("(A1)xyz(10)ABC"), {{"10", "ABC"}}},
      {QStringLiteral("(01]123"), {}},
      {QStringLiteral("lead(17)251231"), {{"17", "251231"}}},
      {QStringLiteral("()x(3103)001234"), {{"3103", "001234"}}},
      {QString(), {}},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(Gs1Builder::parseElementString(c.text), c.elements) << c.text.toStdString();
  }
  EXPECT_EQ((Gs1Element{"01", "123"}).toString(), QStringLiteral("(01)123"));
  EXPECT_EQ((Gs1Element{"01", "123"}), (Gs1Element{"01", "123"}));
}
