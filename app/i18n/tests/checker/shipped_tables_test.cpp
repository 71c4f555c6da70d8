/*
 * Runs the table checker over the embedded language tables and turns its findings into one test
 * per language. The findings are computed once, then each test picks those of its own language and
 * fails if one of them is marked failing.
 */
#include "i18n/checker/table_checker.h"

#include <gtest/gtest.h>

namespace {

// One run of the checker over the embedded tables, shared by the language cases.
const std::vector<i18n::Finding> &shippedFindings() {
  static const std::vector<i18n::Finding> findings = i18n::checkTables();
  return findings;
}

class ShippedLanguageTable : public ::testing::TestWithParam<const char *> {};

TEST_P(ShippedLanguageTable, KeepsEveryRuleOfItsEnglishMaster) {
  const QString language = QString::fromLatin1(GetParam());
  std::vector<i18n::Finding> mine;
  bool failing = false;
  for (const i18n::Finding &f : shippedFindings()) {
    if (f.language == language) {
      // Findings that do not fail are kept too, so the failure message describes them as well.
      mine.push_back(f);
      failing = failing || f.failing;
    }
  }
  EXPECT_FALSE(failing) << "run build/bin/i18n_tables check (and format) for details\n"
                        << i18n::describeFindings(mine).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedLanguageTable, ::testing::Values("en", "zh", "cs", "es"));

}  // namespace
