// Bounded fuzz runs of the image element's picture and PDF page importers (the
// libFuzzer targets run them unbounded).
#include "fuzz/media_fuzz_driver.h"
#include "testing/fuzz_rounds.h"

#include <gtest/gtest.h>

namespace {

TEST(MediaReadersFuzz, MutatedPicturesNeitherCrashNorHang) {
  testing_support::runFuzzRounds(decoder_fuzz::pictureSeeds(), 3000, decoder_fuzz::picture);
}

// On the system clock: a file the library cannot leave passes the load limit and
// fails the test, where the program refuses it.
TEST(MediaReadersFuzz, MutatedPdfPagesNeitherCrashNorHang) {
  testing_support::runFuzzRounds(decoder_fuzz::pdfSeeds(), 300, decoder_fuzz::pdfPages);
}

}  // namespace
