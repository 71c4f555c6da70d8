#include "command/compare_versions.h"

#include <gtest/gtest.h>

namespace {

struct VersionCase {
  const char *a;
  const char *b;
  int expected;
};

void PrintTo(const VersionCase &c, std::ostream *os) {
  *os << c.a << " vs " << c.b;
}

class CompareVersionsTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(CompareVersionsTest, OrdersByPaddedParts) {
  const VersionCase &c = GetParam();
  EXPECT_EQ(firmware_version::compareVersions(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.expected)
      << c.a << " vs " << c.b;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CompareVersionsTest,
    ::testing::Values(VersionCase{"1.2.3", "1.2.3", 0},
                      // A plain text comparison would put 1.10 before 1.9.
                      VersionCase{"1.10.0", "1.9.0", 1}, VersionCase{"1.9.0", "1.10.0", -1},
                      // Letters do not count.
                      VersionCase{"V1.2.3", "1.2.3", 0}, VersionCase{"v2.0.1beta", "2.0.1", 0},
                      VersionCase{"1.2", "1.2.0", -1}, VersionCase{"2.0", "1.99.99", 1},
                      VersionCase{"010.1", "10.1", 0}, VersionCase{"", "", 0}, VersionCase{"", "0.1", -1},
                      // Kept as callers rely on it: long segments and a shorter text.
                      VersionCase{"1.1000", "1.999", -1}, VersionCase{"1.2", "1.2.0", -1}));

TEST(ComparableVersion, PadsEveryPartToThreeDigits) {
  EXPECT_EQ(firmware_version::comparableVersion(QStringLiteral("V1.2.10")), QStringLiteral("001.002.010"));
  EXPECT_EQ(firmware_version::comparableVersion(QStringLiteral("1234.5")), QStringLiteral("1234.005"));
}

TEST(PadVersion, ReadsEverySegmentAsAnInteger) {
  const std::pair<const char *, const char *> cases[] = {
      {"1.7.10", "001.007.010"}, {"010", "010"}, {"0010", "010"},
      {"2..5", "002.000.005"},   {"", "000"},    {"x.1", "000.001"},
      {"1.2.", "001.002.000"}};
  for (const auto &[in, out] : cases) {
    EXPECT_EQ(firmware_version::padVersion(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
  }
}

}  // namespace
