// A bounded fuzz run of the language table reader and the placeholder fills, seeded
// with the program's own tables (the libFuzzer target runs them unbounded).
#include "fuzz/language_table_fuzz_driver.h"
#include "testing/fuzz_rounds.h"

#include <gtest/gtest.h>

namespace {

TEST(LanguageTableFuzz, MutatedTablesNeitherCrashNorHang) {
  const std::vector<QByteArray> seeds = decoder_fuzz::languageTableSeeds();
  ASSERT_GE(seeds.size(), 6u);  // the embedded tables among them
  testing_support::runFuzzRounds(seeds, 1500, decoder_fuzz::languageTable);
}

}  // namespace
