// A bounded fuzz run of the restore of the phone's label drafts: their index and a
// draft file (the libFuzzer target runs it unbounded).
#include "fuzz/label_drafts_fuzz_driver.h"
#include "testing/fuzz_rounds.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>

namespace {

TEST(LabelDraftsFuzz, MutatedIndexesAndDraftsNeitherCrashNorHang) {
  LogCapture log;  // the restore logs what it sets aside
  // The driver reaches the reader: its seeds restore as drafts.
  const auto seeds = decoder_fuzz::labelDraftsSeeds();
  EXPECT_EQ(decoder_fuzz::restoreLabelDrafts(seeds[0], nullptr), 2u);
  EXPECT_EQ(decoder_fuzz::restoreLabelDrafts(decoder_fuzz::labelDraftsIndexOfOne(), &seeds[1]), 1u);
  testing_support::runFuzzRounds(decoder_fuzz::labelDraftsSeeds(), 300, decoder_fuzz::labelDrafts);
  core::AppConfig::setCurrent(nullptr);
}

}  // namespace
