/*
 * Checks the arithmetic that tells from a plain length how long its encrypted form is, and so
 * whether a received reply is complete. There are two formulas, and the completeness check accepts
 * the result of either. The chunked formula is also compared with the real output of the
 * encrypter.
 */
#include "link/frame_lengths.h"

#include "link/aes.h"

#include <gtest/gtest.h>

namespace {

struct LengthCase {
  qint64 plain;
  qint64 chunked;
  qint64 documented;
};

class CipherLengths : public ::testing::TestWithParam<LengthCase> {};

// For 1008 both 1024 and 1040 are complete, while 1008 and 1056 are refused. The chunked length is
// never the longer one in these cases, so the two refused lengths lie outside both.
TEST_P(CipherLengths, BothLengthsAreAcceptedAndNothingElse) {
  const auto [plain, chunked, documented] = GetParam();
  EXPECT_EQ(sdk_func::chunkedCipherLength(plain), chunked);
  EXPECT_EQ(sdk_func::documentedCipherLength(plain), documented);
  EXPECT_TRUE(sdk_func::isCompleteCipherLength(chunked, plain));
  EXPECT_TRUE(sdk_func::isCompleteCipherLength(documented, plain));
  EXPECT_FALSE(sdk_func::isCompleteCipherLength(chunked - 16, plain));
  EXPECT_FALSE(sdk_func::isCompleteCipherLength(documented + 16, plain));
}

// The two disagree, by 16, exactly when the plain length is a multiple of 1008.
INSTANTIATE_TEST_SUITE_P(FrameLengths, CipherLengths,
                         ::testing::Values(LengthCase{57, 64, 64}, LengthCase{58, 64, 64},
                                           LengthCase{64, 80, 80}, LengthCase{1007, 1008, 1008},
                                           LengthCase{1008, 1024, 1040}, LengthCase{1009, 1040, 1040},
                                           LengthCase{2016, 2048, 2064}, LengthCase{2073, 2112, 2112}));

// Ties the formula to the encrypter, so a change of piece size or padding in one of them fails
// here. The loop stops at the first length that differs and prints it.
TEST(FrameLengths, ChunkedLengthIsWhatTheEncrypterMakes) {
  const QByteArray key("0123456789abcdef");
  for (qint64 n = 1; n <= 3100; n += (n % 1008 > 990 || n % 1008 < 20) ? 1 : 37) {
    ASSERT_EQ(sdk_func::chunkedCipherLength(n), aes::encryptAesChunk(QByteArray(n, 'x'), key).size()) << n;
  }
}

// A reply without data still has 57 plain bytes, which the cases above turn into 64 cipher bytes.
TEST(FrameLengths, ReplyLengthCountsTheOverhead) {
  EXPECT_EQ(sdk_func::plainReplyLength(0), 57);
  EXPECT_EQ(sdk_func::plainReplyLength(1), 58);
}

}  // namespace
