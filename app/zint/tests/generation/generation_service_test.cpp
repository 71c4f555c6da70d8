/*
 * Drives BarcodeGenerationService with the real zint library and checks which values reach the
 * native symbol, what comes back as a result, and that the symbols created are freed exactly once.
 * The fixture puts counters around create and delete; some tests also replace the encode function,
 * to copy the symbol's fields or to throw. Refused data comes back as a failed result, whereas an
 * error thrown by a setter or by the encode function must reach the caller. The request's text
 * dump is tested without the library.
 */
#include "zint/barcode_generation_service.h"

#include "support/zint_test_support.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

// The symbol fields as zint received them, captured at the encode call.
struct SeenZintFields {
  // Both places that fill this struct list the values by position, ints first and floats last, so
  // a new field must go to the same place in all three lists.
  int symbology, show_hrt, input_mode, option_1, option_2, option_3, output_options, border_width;
  float guard_descent, height, scale;
};

// The replacing lambda captures nothing and hands its copy out through this variable, which holds
// the values of the latest encode call.
SeenZintFields seenZintFields;

// Takes the defaults from a fresh symbol instead of fixed numbers, so the test follows the
// installed library. It calls the library directly, so this symbol does not appear in the
// counters.
SeenZintFields defaultZintFields() {
  ::zint_symbol *symbol = ZBarcode_Create();
  SeenZintFields fields{symbol->symbology,     symbol->show_hrt, symbol->input_mode,     symbol->option_1,
                        symbol->option_2,      symbol->option_3, symbol->output_options, symbol->border_width,
                        symbol->guard_descent, symbol->height,   symbol->scale};
  ZBarcode_Delete(symbol);
  return fields;
}

class ZintGeneration : public ::testing::Test {
 protected:
  // The fixture is built anew for each test, and the constructor of this member sets both counters
  // back to zero.
  zint_test::CountingZint counting;
};

TEST_F(ZintGeneration, GivenFieldsAreSetAndAbsentOnesKeepTheLibraryDefaults) {
  // Only the encode function is replaced; create and delete still go through the fixture's
  // counters, as the totals at the end show. The fields are copied before the real encode runs,
  // because encoding writes to the symbol.
  zint::ScopedFunctionOverride capture({.encodeAndBufferVector = [](zint::native::zint_symbol *symbol,
                                                                    const unsigned char *source, int length,
                                                                    int angle) {
    seenZintFields = {symbol->symbology,     symbol->show_hrt, symbol->input_mode,     symbol->option_1,
                      symbol->option_2,      symbol->option_3, symbol->output_options, symbol->border_width,
                      symbol->guard_descent, symbol->height,   symbol->scale};
    return ZBarcode_Encode_and_Buffer_Vector(zint_test::toLibrary(symbol), source, length, angle);
  }});
  const SeenZintFields defaults = defaultZintFields();

  // With nothing but symbology and data given, the other fields must arrive as ZBarcode_Create
  // left them.
  BarcodeGenerationService::instance().generate({.symbology = 58, .data = "12345678"});
  EXPECT_EQ(seenZintFields.symbology, 58);
  EXPECT_EQ(seenZintFields.show_hrt, defaults.show_hrt);
  EXPECT_EQ(seenZintFields.input_mode, defaults.input_mode);
  EXPECT_EQ(seenZintFields.option_1, defaults.option_1);
  EXPECT_EQ(seenZintFields.option_2, defaults.option_2);
  EXPECT_EQ(seenZintFields.option_3, defaults.option_3);
  EXPECT_EQ(seenZintFields.output_options, defaults.output_options);
  EXPECT_EQ(seenZintFields.border_width, defaults.border_width);
  EXPECT_EQ(seenZintFields.guard_descent, defaults.guard_descent);
  EXPECT_EQ(seenZintFields.height, defaults.height);
  EXPECT_EQ(seenZintFields.scale, defaults.scale);

  // Values the library would not choose itself, so each write shows.
  BarcodeGenerationService::instance().generate({.symbology = 55,
                                                 .data = "12345678",
                                                 .showText = false,
                                                 .inputMode = 64,
                                                 .option1 = 3,
                                                 .option2 = 4,
                                                 .option3 = 9,
                                                 .outputOptions = 4,
                                                 .borderWidth = 2,
                                                 .guardDescent = 2.5,
                                                 .height = 3.0,
                                                 .scale = 4.0});
  EXPECT_EQ(seenZintFields.symbology, 55);
  EXPECT_EQ(seenZintFields.show_hrt, 1);
  EXPECT_EQ(seenZintFields.input_mode, 64);
  EXPECT_EQ(seenZintFields.option_1, 3);
  EXPECT_EQ(seenZintFields.option_2, 4);
  EXPECT_EQ(seenZintFields.option_3, 9);
  EXPECT_EQ(seenZintFields.output_options, 4);
  EXPECT_EQ(seenZintFields.border_width, 2);
  // 2.5, 3.0 and 4.0 have exact binary values, so plain equality still holds after the conversion
  // to float.
  EXPECT_EQ(seenZintFields.guard_descent, 2.5f);
  EXPECT_EQ(seenZintFields.height, 3.0f);
  EXPECT_EQ(seenZintFields.scale, 4.0f);
  // Two generate calls make two symbols.
  EXPECT_EQ(zint_test::CountingZint::created, 2);
  EXPECT_EQ(zint_test::CountingZint::deleted, 2);
}

TEST_F(ZintGeneration, RefusedEncodingIsAResultAndTheNextRunWorks) {
  // Code 39 has no "!", so zint refuses the data. The refusal arrives as error code and message,
  // not as an exception.
  const auto refused = BarcodeGenerationService::instance().generate({.symbology = 8, .data = "!"});
  EXPECT_FALSE(refused.success);
  EXPECT_EQ(refused.error, 6);
  EXPECT_EQ(refused.message,
            "Error 324: Invalid character in data (alphanumerics, space and \"-.$/+%\" only)");
  const auto next = BarcodeGenerationService::instance().generate({.symbology = 8, .data = "12345678"});
  EXPECT_TRUE(next.success);
  // In Code 39 a character takes 12 modules and a gap of 1. Eight characters with start and stop
  // give 10 * 13 - 1 = 129, the last gap being left out.
  EXPECT_EQ(next.width, 129);
  EXPECT_EQ(zint_test::CountingZint::created, 2);
  EXPECT_EQ(zint_test::CountingZint::deleted, 2);
}

TEST_F(ZintGeneration, WarningIsSuccess) {
  const auto result = BarcodeGenerationService::instance().generate(
      {.symbology = 13, .data = "123456789012", .outputOptions = 0x2000, .height = 10});
  EXPECT_TRUE(result.success);
  // zint numbers its warnings below its errors, which begin at 5. A 4 therefore still comes with a
  // usable symbol, and the code is kept for the caller to see.
  EXPECT_EQ(result.error, 4);
}

TEST_F(ZintGeneration, FailingSetterFreesTheSymbolOnceAndPassesTheErrorOn) {
  // A symbol disposed before the service writes to it: the first setter throws.
  BarcodeGenerationService service([] {
    // The service takes its symbol from this factory. The dispose call already frees the native
    // symbol, so the wrapper's later cleanup must not free it again; the counts of one and one
    // below prove that.
    zint::Barcode barcode;
    barcode.dispose();
    return barcode;
  });
  try {
    service.generate({.symbology = 20, .data = "1"});
    ADD_FAILURE() << "no error";
  } catch (const zint::BarcodeStateError &error) {
    EXPECT_STREQ(error.what(), "Barcode not initialized");
  }
  EXPECT_EQ(zint_test::CountingZint::created, 1);
  EXPECT_EQ(zint_test::CountingZint::deleted, 1);
}

TEST_F(ZintGeneration, FailingEncodeFreesTheSymbolOnceAndPassesTheErrorOn) {
  zint::ScopedFunctionOverride throwing(
      {.encodeAndBufferVector = [](zint::native::zint_symbol *, const unsigned char *, int, int) -> int {
        throw std::runtime_error("encoder gone");
      }});
  try {
    BarcodeGenerationService::instance().generate({.symbology = 20, .data = "1"});
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error &error) {
    // The catch takes any runtime_error, so the text is what proves that the encoder's own error
    // came through.
    EXPECT_STREQ(error.what(), "encoder gone");
  }
  EXPECT_EQ(zint_test::CountingZint::created, 1);
  EXPECT_EQ(zint_test::CountingZint::deleted, 1);
}

TEST_F(ZintGeneration, MappedSymbologyIsReportedAsRequested) {
  struct Case {
    ZintRequest request;
    int width;
  };
  // The widths show which encoding was really used. EAN-8 has 3 + 28 + 5 + 28 + 3 = 67 modules and
  // EAN-13 has 3 + 42 + 5 + 42 + 3 = 95. Code 128 held in set B needs start, eight characters and
  // check at 11 each plus a stop of 13, which is 123; pairs of digits in set C would give 79.
  const Case cases[] = {
      {{.symbology = 10, .data = "12345670", .showText = true, .inputMode = 0, .outputOptions = 20480}, 67},
      {{.symbology = 15, .data = "1234567", .showText = true, .inputMode = 0, .outputOptions = 20480}, 95},
      {{.symbology = 20, .data = "\\^B12345678", .inputMode = 256}, 123},
  };
  for (const auto &c : cases) {
    const auto result = BarcodeGenerationService::instance().generate(c.request);
    EXPECT_TRUE(result.success) << result.toString().toStdString();
    // The native id may differ from the one asked for, but callers must get their own id back.
    EXPECT_EQ(result.symbology, c.request.symbology) << c.request.toString().toStdString();
    EXPECT_EQ(result.width, c.width) << c.request.toString().toStdString();
  }
  // Failed by the layer: its symbol is freed as well.
  const auto tooLong = BarcodeGenerationService::instance().generate({.symbology = 10, .data = "123456789"});
  EXPECT_FALSE(tooLong.success);
  EXPECT_EQ(tooLong.error, 5);
  EXPECT_EQ(tooLong.message, "Input too long for EAN-8 (8 digits maximum)");
  // Three cases and the request that is too long make four, so the refused request had a symbol
  // too.
  EXPECT_EQ(zint_test::CountingZint::created, 4);
  EXPECT_EQ(zint_test::CountingZint::deleted, 4);
}

TEST(ZintRequestText, CanonicalDump) {
  // Fields that were not given are left out of the dump.
  EXPECT_EQ(ZintRequest({.symbology = 58, .data = "12345678"}).toString(),
            "ZintRequest(symbology: 58, data: \"12345678\")");
  // The length of 8 is passed because the data ends in a zero byte, where fromUtf8 would otherwise
  // stop. Quote and backslash gain a backslash, and control characters become two hex digits, so
  // the newline prints as \x0a.
  EXPECT_EQ(ZintRequest({.symbology = 20,
                         .data = QString::fromUtf8("a\"b\\c\nd\0", 8),
                         .showText = true,
                         .inputMode = 272,
                         .option1 = 1,
                         .option2 = 2,
                         .option3 = 3,
                         .outputOptions = 20480,
                         .borderWidth = 5,
                         .guardDescent = 5.0,
                         .height = 3.5,
                         .scale = 6})
                .toString(),
            "ZintRequest(symbology: 20, data: \"a\\\"b\\\\c\\x0ad\\x00\", showText: true, inputMode: 272, "
            "option1: 1, "
            "option2: 2, option3: 3, outputOptions: 20480, borderWidth: 5, guardDescent: 5, height: 3.5, "
            "scale: 6)");
}

}  // namespace
