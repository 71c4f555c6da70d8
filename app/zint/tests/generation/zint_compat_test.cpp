/*
 * Checks zint_compat::adapt, which turns a request into the settings for a given zint release or,
 * where it can't, into a failed BarcodeResult. No barcode is drawn here. Each row of the table
 * gives a request and the native request expected for 2.11.1, and the two are compared through
 * their text dumps.
 */
#include "zint/zint_compat.h"

#include <gtest/gtest.h>

namespace {

struct CompatCase {
  int symbology;
  QString data;
  std::optional<int> inputMode;
  std::optional<int> outputOptions;
  // Expected native settings (symbology 0: a failed result).
  int nativeSymbology;
  QString nativeData;
  std::optional<int> nativeInputMode;
  std::optional<int> nativeOutputOptions;
  // True where the native id differs from the requested one; rows that expect a failure return
  // before it is looked at.
  bool mapped;
};

// GoogleTest finds this by argument type and uses it to name the row in a failure, where it would
// otherwise print raw bytes.
void PrintTo(const CompatCase &c, std::ostream *os) {
  *os << c.symbology << " " << c.data.toStdString();
}

class ZintCompatAdapt : public ::testing::TestWithParam<CompatCase> {};

TEST_P(ZintCompatAdapt, MapsToTheNearestCorrectEncoding) {
  const auto &c = GetParam();
  ZintRequest request{.symbology = c.symbology,
                      .data = c.data,
                      .showText = true,
                      .inputMode = c.inputMode,
                      .outputOptions = c.outputOptions,
                      .guardDescent = 5.0};
  const auto adapted = zint_compat::adapt(request, 21101);
  if (c.nativeSymbology == 0) {
    const auto *failed = std::get_if<zint::BarcodeResult>(&adapted);
    ASSERT_TRUE(failed) << request.toString().toStdString();
    EXPECT_FALSE(failed->success);
    EXPECT_EQ(failed->error, 5);
    EXPECT_EQ(failed->symbology, c.symbology);
    EXPECT_FALSE(failed->message.isEmpty());
    EXPECT_FALSE(failed->vectorOutput);
    return;
  }
  const auto *settings = std::get_if<zint_compat::NativeSettings>(&adapted);
  ASSERT_TRUE(settings) << request.toString().toStdString();
  // Starting from a copy of the request means that the fields not overwritten below, such as
  // showText and guardDescent, must come through adapt unchanged.
  ZintRequest want = request;
  want.symbology = c.nativeSymbology;
  want.data = c.nativeData;
  want.inputMode = c.nativeInputMode;
  want.outputOptions = c.nativeOutputOptions;
  EXPECT_EQ(settings->request.toString(), want.toString());
  EXPECT_EQ(settings->symbologyMapped, c.mapped);
}

// Padding counts only the part before "+": "123+45678" becomes "0000123+45678", and "+7" gets
// twelve zeros. Native id 13 is used when the check digit is still to be added, 14 when the data
// brings it. "12A" is not all digits and goes on unpadded. Option bits are dropped one by one:
// 20480 is 16384 + 4096 and keeps 4096, and 4 | 32768 keeps 4. Once the escapes are resolved their
// bit 256 goes as well, so 272 becomes 16.
INSTANTIATE_TEST_SUITE_P(
    Zint, ZintCompatAdapt,
    ::testing::Values(
        // EAN-8: 8 digits keep their check digit, fewer are padded to 7, more fail.
        CompatCase{10, "12345670", 0, 20480, 14, "12345670", 0, 4096, true},
        CompatCase{10, "1234567", 0, 20480, 13, "1234567", 0, 4096, true},
        CompatCase{10, "123+45678", 0, 20480, 13, "0000123+45678", 0, 4096, true},
        CompatCase{10, "12345670+12", 0, 20480, 14, "12345670+12", 0, 4096, true},
        CompatCase{10, "123456789", 0, 20480, 0, {}, {}, {}, true},
        CompatCase{10, "12A", 0, 20480, 13, "12A", 0, 4096, true},
        // EAN-13 likewise with 12 / 13.
        CompatCase{15, "1234567", 0, 20480, 13, "000001234567", 0, 4096, true},
        CompatCase{15, "+7", 0, 20480, 13, "000000000000+7", 0, 4096, true},
        CompatCase{15, "1234567890128", 0, 20480, 14, "1234567890128", 0, 4096, true},
        CompatCase{15, "12345678901234", 0, 20480, 0, {}, {}, {}, true},
        // Code-set escapes.
        CompatCase{20, "\\^B12345678", 256, {}, 60, "12345678", 0, {}, true},
        CompatCase{20, "\\^A12345678", 256, {}, 20, "12345678", 0, {}, false},
        CompatCase{20, "\\^C1234", 256, {}, 20, "1234", 0, {}, false},
        CompatCase{20, "\\^B12345678", 0, {}, 20, "\\^B12345678", 0, {}, false},
        CompatCase{16, "\\^C(01)12345678901231", 272, {}, 16, "(01)12345678901231", 16, {}, false},
        CompatCase{98, "\\^B12345678", 256, {}, 98, "12345678", 0, {}, false},
        // Under escapes "\^^" is a literal "\^", which 2.11 takes as it stands; without
        // escapes it is data.
        CompatCase{20, "\\^BA\\^^B1", 256, {}, 60, "A\\^B1", 0, {}, true},
        CompatCase{20, "A\\^^B1", 256, {}, 20, "A\\^B1", 0, {}, false},
        CompatCase{20, "A\\^^B1", 0, {}, 20, "A\\^^B1", 0, {}, false},
        // Anything else passes with unknown bits masked.
        CompatCase{20, "12345678", 0, {}, 20, "12345678", 0, {}, false},
        CompatCase{34, "12345678", 0, 20480, 34, "12345678", 0, 4096, false},
        CompatCase{89, "1234567890128", {}, 4 | 32768, 89, "1234567890128", {}, 4, false},
        CompatCase{58, "12345678", 2 | 512, {}, 58, "12345678", 2, {}, false}));

TEST(ZintCompat, UnknownReleaseHasNoTable) {
  // A release without a table gives a failed result, not an exception, and the message carries the
  // version as text.
  const auto adapted = zint_compat::adapt({.symbology = 20, .data = "1"}, 21500);
  const auto *failed = std::get_if<zint::BarcodeResult>(&adapted);
  ASSERT_TRUE(failed);
  EXPECT_FALSE(failed->success);
  EXPECT_EQ(failed->message, "No encoding table for zint 2.15.0");
}

}  // namespace
