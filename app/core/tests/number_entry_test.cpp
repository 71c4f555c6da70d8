#include "core/number_entry.h"

#include <gtest/gtest.h>

namespace {

struct EditCase {
  const char *oldText;
  const char *nextText;
  const char *left;
};

void PrintTo(const EditCase &c, std::ostream *os) {
  *os << '"' << c.oldText << "\" -> \"" << c.nextText << '"';
}

class DecimalEdit : public ::testing::TestWithParam<EditCase> {};

TEST_P(DecimalEdit, TheMarkIsAPointAndAValueHoldsOne) {
  const EditCase &c = GetParam();
  EXPECT_EQ(number_entry::decimalEdit(QString::fromUtf8(c.oldText), QString::fromUtf8(c.nextText)),
            QString::fromUtf8(c.left));
}

INSTANTIATE_TEST_SUITE_P(
    Edits, DecimalEdit,
    ::testing::Values(EditCase{"1", "1,", "1."},          // a comma typed is the mark
                      EditCase{"1.", "1.5", "1.5"},       // digits after it stay
                      EditCase{"12", "12,5", "12.5"},     // the Spanish darkness
                      EditCase{"", ",5", ".5"},           // a mark first
                      EditCase{"1.5", "1.5,", "1.5"},     // a second mark is refused
                      EditCase{"1,5", "1,5.", "1,5"},     // the old text stays as it was
                      EditCase{"12.5", "1.2.5", "12.5"},  // also in the middle: no digit moves
                      EditCase{"", "1.234,5", ""},        // a pasted thousands separator
                      EditCase{"-", "-0,5", "-0.5"},      // the sign is the field's own filter's
                      EditCase{"abc", "abc,", "abc."}));  // other characters are the field's

TEST(PointMarks, WritesEveryMarkAsAPointAndCountsNothing) {
  EXPECT_EQ(number_entry::pointMarks(QStringLiteral("1,5")), QStringLiteral("1.5"));
  EXPECT_EQ(number_entry::pointMarks(QStringLiteral("1,5,")), QStringLiteral("1.5."));
  EXPECT_EQ(number_entry::pointMarks(QStringLiteral("12")), QStringLiteral("12"));
}

TEST(ReadDecimal, ReadsEitherMarkAndNothingElse) {
  struct Case {
    const char *text;
    std::optional<double> value;
  };
  const Case cases[] = {{"1,5", 1.5},
                        {"1.5", 1.5},
                        {"-0,5", -0.5},
                        {"+3.25", 3.25},
                        {"12", 12.0},
                        {",5", 0.5},
                        {"5.", 5.0},
                        {"", std::nullopt},
                        {"-", std::nullopt},
                        {",", std::nullopt},
                        {"1,5,0", std::nullopt},
                        {"1.234,5", std::nullopt},
                        {" 1.5", std::nullopt},
                        {"1e3", std::nullopt},
                        {"nan", std::nullopt},
                        {"1-", std::nullopt},
                        {"0x10", std::nullopt}};
  for (const Case &c : cases) {
    EXPECT_EQ(number_entry::readDecimal(QString::fromUtf8(c.text)), c.value) << c.text;
  }
}

}  // namespace
