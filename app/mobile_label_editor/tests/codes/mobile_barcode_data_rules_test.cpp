// Which data a code can show: each linear symbology at the edges of its rule, and the
// other kinds of element.
#include "mobile_label_editor/codes/mobile_barcode_data_rules.h"
#include "mobile_label_editor/mobile_shape.h"

#include <gtest/gtest.h>

using mobile_label_content_editor_controller::isMobileBarcodeDataValid;
using mobile_label_content_editor_controller::isMobileBarcodeShapeType;

TEST(MobileBarcodeDataRules, EachSymbologyAtTheEdgesOfItsRule) {
  struct Case {
    const char *type;
    const char *data;
    bool valid;
  };
  // EAN, UPC and ITF-14 rows probe the length limits around an optional check digit: EAN8 takes 7
  // digits but not 6 or 9. In a ten-character ISBN the X counts in either case, but at the end
  // alone. ITF and Matrix 2 of 5 want an even number of digits. Arabic-Indic digits fail although
  // Unicode calls them digits. The asterisk of Code 39 and the letters around Codabar data are
  // start and stop characters, so they are refused inside the data.
  const Case cases[] = {
      {"EAN8", "1234567", true},
      {"EAN8", "123456", false},
      {"EAN8", "123456789", false},
      {"EAN13", "123456789012", true},
      {"EAN13", "12345678901234", false},
      {"EAN13", "12345678901a", false},
      {"ISBN", "030640615X", true},
      {"ISBN", "030640615x", true},
      {"ISBN", "03064061X5", false},
      {"ISBN", "978030640615", true},
      {"ISBN", "97803064061", false},
      {"UPCA", "12345678901", true},
      {"UPCA", "1234567890", false},
      {"UPCE", "123456", true},
      {"UPCE", "12345678", true},
      {"UPCE", "12345", false},
      {"ITF14", "12345678901234", true},
      {"ITF14", "123456789012", false},
      {"ITF", "12", true},
      {"ITF", "123", false},
      {"INTERLEAVED2OF5", "1234", true},
      {"Interleaved 2 of 5", "1", false},
      {"MATRIX25", "12345", false},
      {"MATRIX25", "١٢", false},
      {"CODE39", "ABC-1", true},
      {"CODE39", "A B.$/+%", true},
      {"CODE39", "abc", false},
      {"CODE39", "A*B", false},
      {"CODABAR", "12-3$:/.+", true},
      {"Codebar", "A123B", false},
      {"CODE128", "ä\t€", true},
      {"CODE93", "abc", true},
      {"anything", "x", true},
  };
  for (const auto &c : cases) {
    // Carries just the type; the data is judged as an argument and never stored in the shape.
    MobileShape shape(MobileShapeType::barcode, 10, 10, 20, 10);
    shape.barcodeType = QString::fromUtf8(c.type);
    EXPECT_EQ(isMobileBarcodeDataValid(shape, QString::fromUtf8(c.data)), c.valid) << c.type << " " << c.data;
  }
}

TEST(MobileBarcodeDataRules, KindsOfElement) {
  // Walks through all kinds by number, so a kind added later is tested at once and expected to be
  // no code until it is listed below.
  for (int k = 0; k < mobile_shape_type::kCount; ++k) {
    const auto kind = static_cast<MobileShapeType>(k);
    const MobileShape shape(kind, 10, 10, 20, 10);
    const bool code = kind == MobileShapeType::barcode || kind == MobileShapeType::qrCode ||
                      kind == MobileShapeType::dataMatrix || kind == MobileShapeType::pdf417 ||
                      kind == MobileShapeType::hanxinCode;
    EXPECT_EQ(isMobileBarcodeShapeType(shape), code) << k;
    // Empty data is refused for each kind, including those that show no code.
    EXPECT_FALSE(isMobileBarcodeDataValid(shape, QString())) << k;
    // Only a linear barcode judges the data; its default symbology takes any text.
    EXPECT_TRUE(isMobileBarcodeDataValid(shape, QStringLiteral("lower case ä"))) << k;
  }
}
