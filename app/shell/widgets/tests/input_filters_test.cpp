#include "shell/widgets/input_filters.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

using input_filters::InputFilterKind;

// An edit from one text to the next and what the field then holds.
struct EditCase {
  const char *name;
  InputFilterKind kind;
  QString oldText;
  QString newText;
  QString expected;
};

void PrintTo(const EditCase &c, std::ostream *os) {
  *os << c.name;
}

class InputFilterTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(InputFilterTest, LeavesTheExpectedText) {
  const EditCase &c = GetParam();
  EXPECT_EQ(input_filters::applyInputFilter(c.kind, c.oldText, c.newText).toStdString(),
            c.expected.toStdString())
      << c.name;
}

const EditCase kEdits[] = {
    // Character filters keep what they allow and drop the rest of a paste.
    {"signed keeps digits, point, minus", InputFilterKind::SignedNumber, "", "-1a.5b", "-1.5"},
    {"unsigned int keeps only digits", InputFilterKind::UnsignedInt, "", "a1b2c3", "123"},
    {"unsigned int drops a minus", InputFilterKind::UnsignedInt, "1", "1-", "1"},
    {"unsigned decimal drops minus", InputFilterKind::UnsignedDecimal, "", "-2.5", "2.5"},
    // "," or "." is the decimal mark, kept as "."; a value holds one.
    {"signed takes a comma as the mark", InputFilterKind::SignedNumber, "1", "1,", "1."},
    {"unsigned decimal takes a comma as the mark", InputFilterKind::UnsignedDecimal, "12", "12,5", "12.5"},
    {"a pasted comma decimal", InputFilterKind::UnsignedDecimal, "", "3,25", "3.25"},
    {"signed refuses a second mark", InputFilterKind::SignedNumber, "-1.5", "-1.5,", "-1.5"},
    {"unsigned decimal refuses a second mark", InputFilterKind::UnsignedDecimal, "2.5", "2.5.", "2.5"},
    {"unsigned int takes no mark", InputFilterKind::UnsignedInt, "1", "1,", "1"},
    {"domain keeps a comma", InputFilterKind::Domain, "a", "a,", "a,"},
    {"domain drops spaces", InputFilterKind::Domain, "example", "exam ple", "example"},
    {"domain drops tabs and line feeds", InputFilterKind::Domain, "", "a\tb\nc", "abc"},
    {"any lets all through", InputFilterKind::Any, "", "a b\t<c>", "a b\t<c>"},
    // IPv4 takes every prefix of an address and refuses the rest whole.
    {"ipv4 fourth group too big", InputFilterKind::Ipv4, "192.168.1.30", "192.168.1.300", "192.168.1.30"},
    {"ipv4 trailing point is a step", InputFilterKind::Ipv4, "192.168.1", "192.168.1.", "192.168.1."},
    {"ipv4 deleting always works", InputFilterKind::Ipv4, "192.168.1.30", "192.168.1.3", "192.168.1.3"},
    {"ipv4 deleting from nonsense works", InputFilterKind::Ipv4, "abcd", "abc", "abc"},
    {"ipv4 paste into empty accepted", InputFilterKind::Ipv4, "", "abc", "abc"},
    {"ipv4 then next char refused", InputFilterKind::Ipv4, "abc", "abcd", "abc"},
    {"ipv4 fifth group refused", InputFilterKind::Ipv4, "1.2.3.4", "1.2.3.4.", "1.2.3.4"},
    {"ipv4 256 refused", InputFilterKind::Ipv4, "25", "256", "25"},
    {"ipv4 255 accepted", InputFilterKind::Ipv4, "25", "255", "255"},
    {"ipv4 trailing line feed refused", InputFilterKind::Ipv4, "1.2.3.4", "1.2.3.4\n", "1.2.3.4"},
    // IPv6: no exception for an empty old text.
    {"ipv6 g refused in empty field", InputFilterKind::Ipv6, "", "g", ""},
    {"ipv6 fifth hex digit refused", InputFilterKind::Ipv6, "fe80", "fe801", "fe80"},
    {"ipv6 double colon", InputFilterKind::Ipv6, "fe80:", "fe80::", "fe80::"},
    {"ipv6 prefix length", InputFilterKind::Ipv6, "fe80::1/6", "fe80::1/64", "fe80::1/64"},
    {"ipv6 four digit prefix refused", InputFilterKind::Ipv6, "fe80::1/644", "fe80::1/6444", "fe80::1/644"},
    {"ipv6 deleting works", InputFilterKind::Ipv6, "fe80::1", "fe80::", "fe80::"},
};

INSTANTIATE_TEST_SUITE_P(Edits, InputFilterTest, ::testing::ValuesIn(kEdits), [](const auto &info) {
  std::string id;
  for (const char *c = info.param.name; *c; ++c) {
    id += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  }
  return id;
});

TEST(InputFilter, AddressCanBeTypedCharacterByCharacter) {
  const struct {
    InputFilterKind kind;
    QString address;
  } cases[] = {{InputFilterKind::Ipv6, QStringLiteral("fe80::1/64")},
               {InputFilterKind::Ipv4, QStringLiteral("192.168.100.254")}};
  for (const auto &c : cases) {
    QString field;
    for (const QChar ch : c.address) {
      field = input_filters::applyInputFilter(c.kind, field, field + ch);
    }
    EXPECT_EQ(field, c.address);
  }
}

struct FlagCase {
  const char *name;
  input_filters::InputFilterFlags flags;
  InputFilterKind expected;
};

TEST(InputFilter, FirstSetFlagPicksTheFilter) {
  const FlagCase cases[] = {
      {"none", {}, InputFilterKind::Any},
      {"number and unsigned int", {.isNumber = true, .isUnsignedInt = true}, InputFilterKind::SignedNumber},
      {"unsigned int and ipv4", {.isUnsignedInt = true, .isIPV4 = true}, InputFilterKind::UnsignedInt},
      {"decimal and domain", {.isUnsignedDouble = true, .isDomain = true}, InputFilterKind::UnsignedDecimal},
      {"ipv4 and ipv6", {.isIPV4 = true, .isIPV6 = true}, InputFilterKind::Ipv4},
      {"ipv6 and domain", {.isIPV6 = true, .isDomain = true}, InputFilterKind::Ipv6},
      {"domain", {.isDomain = true}, InputFilterKind::Domain},
  };
  for (const FlagCase &c : cases) {
    EXPECT_EQ(input_filters::chooseInputFilter(c.flags), c.expected) << c.name;
  }
}

struct RepairCase {
  const char *typed;
  std::optional<const char *> repaired;
};

TEST(NumberRepair, RepairsMisplacedMinusAndSecondPoint) {
  const RepairCase cases[] = {
      {"12-", "-"},                                   // a minus after digits leaves a lone minus
      {"-3", {}},                                     // a leading minus stays
      {"-1-", {}},                                    // the first minus is in front: stays as typed
      {"1.2.", "1.2"},                                // a second point cuts before the last one
      {"1.2.3", "1.2"},                               // a pasted text too
      {"1.2", {}},      {"", {}}, {"5-.1.", "5-.1"},  // both apply: the point rule is the last word
      {"..", "."},
  };
  for (const RepairCase &c : cases) {
    const std::optional<QString> got = input_filters::repairNumber(QString::fromLatin1(c.typed));
    ASSERT_EQ(got.has_value(), c.repaired.has_value()) << c.typed;
    if (got) {
      EXPECT_EQ(got->toStdString(), *c.repaired) << c.typed;
    }
  }
}

}  // namespace
