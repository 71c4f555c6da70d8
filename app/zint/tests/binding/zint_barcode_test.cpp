/*
 * Checks the C++ wrapper around a zint symbol: its messages, its lifetime, and how it copies
 * results out of native memory. Lifetime tests count the library's create and delete calls, or
 * replace create so that it fails. Encoding tests run the real library and compare the copied
 * outcome after the symbol is freed. One test swaps in a fake encoder that hands over a hand-made
 * vector, so reading rules can be seen that ordinary input would hardly reach. The last test calls
 * the text decoder directly.
 */
#include "zint/zint_api.h"

#include "support/zint_test_support.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

namespace {

TEST(BarcodeError, MessagesOfEveryCode) {
  const char *texts[] = {"Success",
                         "Warning: Human Readable Text truncated",
                         "Warning: Invalid option",
                         "Warning: Uses ECI",
                         "Warning: Non-compliant",
                         "Error: Data too long",
                         "Error: Invalid data",
                         "Error: Invalid check digit",
                         "Error: Invalid option",
                         "Error: Encoding problem",
                         "Error: File access problem",
                         "Error: Memory allocation failed",
                         "Error: File write failed",
                         "Error: Uses ECI",
                         "Error: Non-compliant",
                         "Error: Human Readable Text truncated"};
  // The position in the table is the code itself, so the order of the texts matters.
  for (int code = 0; code < 16; ++code) {
    EXPECT_EQ(zint::BarcodeError::getMessage(code), QString::fromLatin1(texts[code])) << code;
  }
  // One step outside the range on each side: the number is put into the text instead of indexing
  // past the table.
  EXPECT_EQ(zint::BarcodeError::getMessage(-1), "Unknown error (-1)");
  EXPECT_EQ(zint::BarcodeError::getMessage(16), "Unknown error (16)");
}

TEST(BarcodeResult, TextForm) {
  // The values are success, error, message, width, rows, symbology and vector. Width and rows
  // print as 95x1, and the vector is left out of the text.
  zint::BarcodeResult result{true, 4, "Warning 247: Height not compliant with standards", 95, 1, 13, {}};
  EXPECT_EQ(
      result.toString(),
      "BarcodeResult(success: true, error: 4, message: Warning 247: Height not compliant with standards, "
      "size: 95x1, symbology: 13)");
  EXPECT_EQ(zint::BarcodeResult{}.toString(),
            "BarcodeResult(success: false, error: 0, message: , size: 0x0, symbology: 0)");
}

// Pairs an operation with its name, so a failure in the shared loop tells which call it was.
struct BarcodeSetterCase {
  const char *name;
  std::function<void(zint::Barcode &)> call;
};

TEST(ZintBarcode, EveryOperationAfterDisposeThrowsAndDisposeTwiceIsNothing) {
  // Has to stand before the barcode is made, so that its creation is counted.
  zint_test::CountingZint counting;
  const BarcodeSetterCase cases[] = {
      {"setBarcode", [](zint::Barcode &b) { b.setBarcode(20); }},
      {"setShowHrt", [](zint::Barcode &b) { b.setShowHrt(); }},
      {"setInputMode", [](zint::Barcode &b) { b.setInputMode(1); }},
      {"setOption1", [](zint::Barcode &b) { b.setOption1(1); }},
      {"setOption2", [](zint::Barcode &b) { b.setOption2(1); }},
      {"setOption3", [](zint::Barcode &b) { b.setOption3(1); }},
      {"setOutputOptions", [](zint::Barcode &b) { b.setOutputOptions(4); }},
      {"setBorderWidth", [](zint::Barcode &b) { b.setBorderWidth(2); }},
      {"setGuardDescent", [](zint::Barcode &b) { b.setGuardDescent(1); }},
      {"setHeight", [](zint::Barcode &b) { b.setHeight(10); }},
      {"setScale", [](zint::Barcode &b) { b.setScale(2); }},
      {"encodeAndBufferVector", [](zint::Barcode &b) { b.encodeAndBufferVector("1"); }},
  };
  zint::Barcode barcode;
  barcode.dispose();
  barcode.dispose();
  EXPECT_EQ(zint_test::CountingZint::created, 1);
  EXPECT_EQ(zint_test::CountingZint::deleted, 1);
  for (const auto &c : cases) {
    try {
      c.call(barcode);
      ADD_FAILURE() << c.name << " did not throw";
    } catch (const zint::BarcodeStateError &error) {
      // The text is compared as well as the type, so each operation must fail with the same
      // message.
      EXPECT_STREQ(error.what(), "Barcode not initialized") << c.name;
    }
  }
  // The refused calls must not free the symbol again. The barcode is still in scope here, so its
  // destructor is not part of this count.
  EXPECT_EQ(zint_test::CountingZint::deleted, 1);
}

TEST(ZintBarcode, UndisposedSymbolIsFreedWithTheObject) {
  // The barcode lives only in the inner block, so its destructor has already run when the count is
  // read.
  zint_test::CountingZint counting;
  { zint::Barcode barcode; }
  EXPECT_EQ(zint_test::CountingZint::deleted, 1);
}

TEST(ZintBarcode, ConstructorThrowsWhenZintGivesNoSymbol) {
  // The cast gives the lambda a symbol pointer as its return type; a bare nullptr would make it
  // nullptr_t.
  zint::ScopedFunctionOverride none(
      {.create = [] { return static_cast<zint::native::zint_symbol *>(nullptr); }});
  EXPECT_THROW(zint::Barcode(), std::runtime_error);
}

// One encoding and its expected outcome. A height of 0 means that no height is set, while input
// mode and output options are set in every case, even when 0.
struct BarcodeEncodeCase {
  const char *name;
  int symbology;
  int inputMode;
  int outputOptions;
  double height;
  QString data;
  bool success;
  int error;
  const char *message;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const BarcodeEncodeCase &c, std::ostream *os) {
  *os << c.name;
}

class ZintBarcodeEncode : public ::testing::TestWithParam<BarcodeEncodeCase> {};

TEST_P(ZintBarcodeEncode, OutcomeIsCopied) {
  const auto &c = GetParam();
  zint::Barcode barcode;
  barcode.setBarcode(c.symbology);
  barcode.setInputMode(c.inputMode);
  barcode.setOutputOptions(c.outputOptions);
  if (c.height > 0) {
    barcode.setHeight(c.height);
  }
  const auto result = barcode.encodeAndBufferVector(c.data);
  // Freed before the checks, so what they read must belong to the result and not to the symbol.
  barcode.dispose();
  EXPECT_EQ(result.success, c.success);
  EXPECT_EQ(result.error, c.error);
  EXPECT_EQ(result.message, QString::fromUtf8(c.message));
  EXPECT_EQ(result.symbology, c.symbology);
  // A vector is present exactly on success. Warnings count as success: codes 3 and 4 below still
  // bring one, codes 5 and 6 do not.
  EXPECT_EQ(result.vectorOutput.has_value(), c.success);
}

// The "too long" case takes 86 characters, one more than the 85 its message allows.
INSTANTIATE_TEST_SUITE_P(
    Zint, ZintBarcodeEncode,
    ::testing::Values(BarcodeEncodeCase{"plain", 20, 0, 0, 0, "12345678", true, 0, "Success"},
                      BarcodeEncodeCase{
                          "refused", 8, 0, 0, 0, "!", false, 6,
                          "Error 324: Invalid character in data (alphanumerics, space and \"-.$/+%\" only)"},
                      BarcodeEncodeCase{"too long", 8, 0, 0, 0, QString(86, u'1'), false, 5,
                                        "Error 323: Input too long (85 character maximum)"},
                      BarcodeEncodeCase{"no data", 20, 0, 0, 0, "", false, 6, "Error 778: No input data"},
                      BarcodeEncodeCase{"warning", 13, 0, 0x2000, 10, "123456789012", true, 4,
                                        "Warning 247: Height not compliant with standards"},
                      BarcodeEncodeCase{"eci warning", 58, 1, 0, 0, "中éΩ", true, 3,
                                        "Warning 222: Encoded data includes ECI 26"}),
    [](const auto &info) {
      // GoogleTest allows no spaces in parameter names, so "too long" becomes "too_long".
      std::string name = info.param.name;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

TEST(ZintBarcode, DataHoldingNulIsEncodedWhole) {
  auto widthOf = [](const QString &data) {
    zint::Barcode barcode;
    barcode.setBarcode(20);
    auto result = barcode.encodeAndBufferVector(data);
    barcode.dispose();
    EXPECT_TRUE(result.success) << result.toString().toStdString();
    return result.width;
  };
  // The explicit length of 5 keeps the NUL and what follows it; without it the literal would end
  // after "AB".
  const QString withNul = QString::fromUtf8("AB\0CD", 5);
  EXPECT_EQ(widthOf(withNul), 90);
  // Had the data been cut at the NUL, both widths would be equal.
  EXPECT_GT(widthOf(withNul), widthOf("AB"));
}

TEST(ZintBarcode, TextsAreUtf8) {
  zint::Barcode barcode;
  barcode.setBarcode(20);
  barcode.setInputMode(1);
  const auto result = barcode.encodeAndBufferVector(QString::fromUtf8("éA"));
  barcode.dispose();
  ASSERT_TRUE(result.vectorOutput);
  ASSERT_EQ(result.vectorOutput->strings.size(), 1u);
  EXPECT_EQ(result.vectorOutput->strings[0].text, QString::fromUtf8("éA"));
  // The length counts UTF-8 bytes, not characters: two for "é" and one for "A".
  EXPECT_EQ(result.vectorOutput->strings[0].length, 3);
}

// A vector made by hand, so each reading rule of the string nodes can be seen.
struct CraftedZintVector {
  // Used with length 0, which means reading up to the first NUL: "AB" comes out and the C is never
  // reached.
  unsigned char nulInside[5] = {'A', 'B', 0, 'C', 0};
  // Used with length 2, so the count wins over the terminator and Z is dropped.
  unsigned char counted[4] = {'X', 'Y', 'Z', 0};
  // 0xFF can't occur in UTF-8, so it is read as Latin-1 and gives "ÿ".
  unsigned char invalid[3] = {0xFF, 'A', 0};
  unsigned char utf8[4] = {0xC3, 0xA9, 'e', 0};
  zint::native::zint_vector_string strings[5];
  zint::native::zint_vector_rect rects[2];
  zint::native::zint_vector_hexagon hexagon{};
  zint::native::zint_vector_circle circle{};
  zint::native::zint_vector vector{};

  // The nodes point at each other and at the arrays of this same object, so a copy would still
  // point into the original. It has to stay in place while the vector is in use.
  CraftedZintVector() {
    auto string = [](unsigned char *text, int length, zint::native::zint_vector_string *next) {
      zint::native::zint_vector_string s{};
      s.x = 1.5f;
      s.fsize = 7;
      s.text = text;
      s.length = length;
      s.halign = 2;
      s.next = next;
      return s;
    };
    strings[4] = string(utf8, 3, nullptr);
    strings[3] = string(invalid, 0, &strings[4]);
    strings[2] = string(counted, 2, &strings[3]);
    strings[1] = string(nulInside, 0, &strings[2]);
    // A null text with a length of 4 must read as an empty string, without touching memory.
    strings[0] = string(nullptr, 4, &strings[1]);
    // The fourth value is the width, after x, y and height; the last one links to the next node,
    // null at the end of the list.
    rects[1] = {3, 4, 10, 1, -1, nullptr};
    rects[0] = {1, 2, 10, 2, -1, &rects[1]};
    hexagon = {5, 6, 2, 90, nullptr};
    circle = {7, 8, 3, 0.5f, 0, nullptr};
    vector = {20, 30, rects, &hexagon, strings, &circle};
  }
};

// The fake encoder captures nothing and reaches the crafted vector through this pointer, which
// must be set before encoding.
CraftedZintVector *craftedZintVector = nullptr;

TEST(ZintBarcode, VectorAndErrorTextAreReadByTheirRules) {
  CraftedZintVector crafted;
  craftedZintVector = &crafted;
  zint::ScopedFunctionOverride fake({
      .create = [] { return zint_test::toNative(ZBarcode_Create()); },
      .encodeAndBufferVector =
          [](zint::native::zint_symbol *symbol, const unsigned char *, int, int) {
            symbol->vector = &craftedZintVector->vector;
            symbol->width = 7;
            symbol->rows = 3;
            // Mixes two encodings: C3 A9 is a valid UTF-8 "é", while the lone E0 falls back to
            // Latin-1 "à".
            std::strcpy(symbol->errtxt, "Warning 1: d\xC3\xA9j\xE0");
            // A nonzero code that still has to count as success, with the message taken from
            // errtxt.
            return 2;
          },
      .deleteSymbol =
          [](zint::native::zint_symbol *symbol) {
            // The crafted nodes were not allocated by zint, and ZBarcode_Delete would free them,
            // so the vector is detached first.
            symbol->vector = nullptr;
            ZBarcode_Delete(zint_test::toLibrary(symbol));
          },
  });
  zint::Barcode barcode;
  const auto result = barcode.encodeAndBufferVector("x");
  barcode.dispose();

  EXPECT_TRUE(result.success);
  EXPECT_EQ(result.message, QString::fromUtf8("Warning 1: déjà"));
  EXPECT_EQ(result.width, 7);
  EXPECT_EQ(result.rows, 3);
  ASSERT_TRUE(result.vectorOutput);
  const auto &v = *result.vectorOutput;
  EXPECT_EQ(v.width, 20);
  EXPECT_EQ(v.height, 30);
  ASSERT_EQ(v.rectangles.size(), 2u);
  EXPECT_EQ(v.rectangles[0].x, 1);
  EXPECT_EQ(v.rectangles[0].width, 2);
  EXPECT_EQ(v.rectangles[1].x, 3);
  ASSERT_EQ(v.hexagons.size(), 1u);
  EXPECT_EQ(v.hexagons[0].rotation, 90);
  ASSERT_EQ(v.circles.size(), 1u);
  // 0.5 and the 1.5 below are exact in binary, so float values can be compared without a
  // tolerance.
  EXPECT_EQ(v.circles[0].width, 0.5);
  ASSERT_EQ(v.strings.size(), 5u);
  const QString texts[] = {"", "AB", "XY", QString::fromUtf8("ÿA"), QString::fromUtf8("ée")};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(v.strings[i].text, texts[i]) << i;
    EXPECT_EQ(v.strings[i].halign, 2);
    EXPECT_EQ(v.strings[i].x, 1.5);
  }
}

// Valid sequences decode as UTF-8 and only the broken bytes fall back to Latin-1, so 80 C3 A9
// gives one Latin-1 character followed by "é". The broken forms are a lead byte at the end, a lead
// byte before a plain letter, an overlong form (C0 AF), an encoded surrogate (ED A0 80) and a
// stray continuation byte.
TEST(ZintText, Utf8WithLatin1ForBrokenSequences) {
  struct Case {
    QByteArray bytes;
    QString text;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"\xE4\xB8\xAD\xF0\x9F\x98\x80", QString::fromUtf8("中😀")},
      {"\xC3", QString::fromLatin1("\xC3")},
      {"a\xC3z", QString::fromLatin1("a\xC3z")},
      {"\xC0\xAF", QString::fromLatin1("\xC0\xAF")},
      {"\xED\xA0\x80", QString::fromLatin1("\xED\xA0\x80")},
      {"\x80\xC3\xA9", QString::fromLatin1("\x80") + QString::fromUtf8("é")},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(
        zint::zint_text::decode(reinterpret_cast<const unsigned char *>(c.bytes.constData()), c.bytes.size()),
        c.text)
        << c.bytes.toHex().toStdString();
  }
}

}  // namespace
