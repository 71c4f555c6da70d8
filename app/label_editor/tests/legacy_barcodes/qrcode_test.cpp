/*
 * Checks the QR symbology in two ways: with a recording encoder, to see what is passed on and how
 * its answers and errors are handled, and with the default encoder, to see real symbols. convert
 * takes bytes to a square matrix, and make lays that matrix out as bars, which the layout test
 * compares with each other module by module. The refusal tests set verify, which reports an
 * encoder error as a message, against convert and make, which let it through.
 */
#include "label_editor/deprecated/barcodes/src/qrcode.h"
#include "legacy_barcodes/legacy_barcodes_support.h"

#include <gtest/gtest.h>

// A namespace of the file's own keeps the older code's names from reaching the
// files compiled after it in one batch.
namespace legacy_qrcode_test {
using namespace deprecated;

namespace {

using legacy_barcodes_test::barsOf;
using legacy_barcodes_test::elementsOf;
using legacy_barcodes_test::messageOf;
using legacy_barcodes_test::readMatrix;

// Records what the symbology hands over and answers with a fixed matrix or error.
class QrRecordingEncoder : public QrEncoder {
 public:
  explicit QrRecordingEncoder(std::function<QrModules()> answer) : _answer(std::move(answer)) {}

  // The arguments are stored before the answer runs, so they can be read even when the answer
  // throws. The fields are mutable because encode is const.
  QrModules encode(const QByteArray &bytes, int levelIndicator, std::optional<int> version) const override {
    lastBytes = bytes;
    lastLevel = levelIndicator;
    lastVersion = version;
    return _answer();
  }

  mutable QByteArray lastBytes;
  // -1 is none of the indicators the tests expect, so it shows that encode was not called.
  mutable int lastLevel = -1;
  mutable std::optional<int> lastVersion;

 private:
  std::function<QrModules()> _answer;
};

TEST(LegacyQr, TextFormsAndLimits) {
  const auto qr = Barcode::qrCode(BarcodeQRCorrectionLevel::medium);
  EXPECT_EQ(qr->toString(), "Barcode QR-Code");
  // The limit is the capacity of the largest symbol at level low, though this one is made for
  // medium. A higher level can thus refuse data that is within maxLength.
  EXPECT_EQ(qr->maxLength(), 2953);
  // QR byte mode takes any byte value, 0 to 255.
  EXPECT_EQ(qr->charSet().size(), 256u);
  EXPECT_EQ(toString(BarcodeQRCorrectionLevel::quartile), "BarcodeQRCorrectionLevel.quartile");
  EXPECT_EQ(toString(BarcodeQRCorrectionLevel::low), "BarcodeQRCorrectionLevel.low");
}

// The indicators are the two-bit values of the QR format information, which do not follow the
// order of strength: low 1, medium 0, quartile 3, high 2. Passing the enum's position instead
// would build symbols with the wrong level.
TEST(LegacyQr, LevelsGoToTheEncoderAsTheirIndicators) {
  struct Case {
    BarcodeQRCorrectionLevel level;
    std::optional<int> version;
    int indicator;
  };
  for (const auto &c :
       {Case{BarcodeQRCorrectionLevel::low, std::nullopt, 1}, Case{BarcodeQRCorrectionLevel::medium, 3, 0},
        Case{BarcodeQRCorrectionLevel::quartile, std::nullopt, 3},
        Case{BarcodeQRCorrectionLevel::high, 40, 2}}) {
    // One pixel for side 1 is the smallest answer whose pixel count fits its size, so convert
    // accepts it.
    const auto encoder = std::make_shared<QrRecordingEncoder>([] { return QrModules{1, {true}}; });
    const BarcodeQR qr(c.level, c.version, encoder);
    // The length is given because the first byte is zero and would end a plain C string. 0xff is
    // no valid UTF-8, so the bytes arrive intact only if they are not passed through text.
    qr.convert(QByteArray("\x00\xff", 2));
    EXPECT_EQ(encoder->lastLevel, c.indicator);
    EXPECT_EQ(encoder->lastVersion, c.version);
    EXPECT_EQ(encoder->lastBytes, QByteArray("\x00\xff", 2));
  }
}

// Byte capacity of version 1: L 17, M 14, Q 11, H 7; a given version is the smallest.
TEST(LegacyQr, SymbolSizeFollowsLevelAndVersion) {
  struct Case {
    int bytes;
    BarcodeQRCorrectionLevel level;
    std::optional<int> version;
    int size;
  };
  // The side is 17 + 4 x version: 21 for version 1, 25 for 2, 37 for 5, 57 for 10, 177 for 40. One
  // byte count at two levels shows the step, as 17 bytes fill version 1 at low but need version 2
  // at medium. With version 1 asked for, 100 bytes at high grow to version 10.
  for (const auto &c :
       {Case{17, BarcodeQRCorrectionLevel::low, std::nullopt, 21},
        Case{17, BarcodeQRCorrectionLevel::medium, std::nullopt, 25},
        Case{11, BarcodeQRCorrectionLevel::quartile, std::nullopt, 21},
        Case{11, BarcodeQRCorrectionLevel::high, std::nullopt, 25},
        Case{3, BarcodeQRCorrectionLevel::low, 5, 37}, Case{100, BarcodeQRCorrectionLevel::high, 1, 57},
        Case{2953, BarcodeQRCorrectionLevel::low, std::nullopt, 177}}) {
    const BarcodeQR qr(c.level, c.version);
    const auto matrix = qr.convert(QByteArray(c.bytes, 'a'));
    EXPECT_EQ(matrix.width, c.size) << c.bytes;
    EXPECT_EQ(matrix.height, c.size);
    EXPECT_EQ(matrix.pixels.size(), std::size_t(c.size * c.size));
  }
}

TEST(LegacyQr, ZxingReadsTheEncodersSymbols) {
  struct Case {
    BarcodeQRCorrectionLevel level;
    std::optional<int> version;
    QString text;
  };
  // The cases cover a version above the need, text outside ASCII that travels as UTF-8 bytes, and
  // 200 bytes that outgrow the version 2 asked for.
  for (const auto &c :
       {Case{BarcodeQRCorrectionLevel::low, std::nullopt, "HELLO"},
        Case{BarcodeQRCorrectionLevel::medium, 10, "https://example.com/label?id=42"},
        Case{BarcodeQRCorrectionLevel::quartile, std::nullopt, QString::fromUtf8("标签 Ünïcode")},
        Case{BarcodeQRCorrectionLevel::high, 2, QString(200, 'x')}}) {
    const BarcodeQR qr(c.level, c.version);
    const auto got = readMatrix(qr.convert(c.text.toUtf8()));
    EXPECT_EQ(got.format, "QRCode");
    EXPECT_EQ(got.text, c.text);
  }
}

TEST(LegacyQr, FromXYIsRowByRow) {
  // Two rows of three columns: pixel k is row k div 3, column k mod 3.
  const auto matrix =
      Barcode2DMatrix::fromXY(3, 2, [](int row, int column) { return row == 1 && column != 1; });
  // The dark pixels are 3 and 5: row 1 starts at index 3, and its middle column stays light.
  // Unequal sides make a swap of rows and columns visible.
  EXPECT_EQ(matrix.pixels, (std::vector<bool>{false, false, false, true, false, true}));
  EXPECT_TRUE(matrix.at(1, 2));
  EXPECT_FALSE(matrix.at(0, 2));
}

// A box and the square expected in it. The side is the smaller of width and height, and the rest
// is split evenly: 100 x 50 gives side 50 and x0 = (100 - 50) / 2 = 25.
struct LegacyQrFit {
  const char *name;
  double width, height;
  double x0, y0, side;
};

void PrintTo(const LegacyQrFit &c, std::ostream *os) {
  *os << c.name;
}

class LegacyQrLayout : public ::testing::TestWithParam<LegacyQrFit> {};

TEST_P(LegacyQrLayout, SquareModulesCentredInTheBox) {
  const auto &c = GetParam();
  const BarcodeQR qr(BarcodeQRCorrectionLevel::low, 1);
  const auto matrix = qr.convert("A");
  // The module size and the row count below rest on 21 modules a side.
  ASSERT_EQ(matrix.width, 21);
  // Text options are ignored.
  const auto bars = barsOf(elementsOf(
      qr, "A", {.drawText = true, .fontHeight = 9, .height = c.height, .textPadding = 4, .width = c.width}));
  const double module = c.side / 21;
  int row = -1;
  double x = 0;
  for (const auto &bar : bars) {
    // A bar at the left edge opens a new row. The comparison is exact, so the first bar of a row
    // must be placed at x0 itself, without rounding.
    if (bar.left == c.x0) {
      ++row;
      x = c.x0;
    }
    // The first bar has to open row 0; otherwise the matrix would be read at row -1 below.
    ASSERT_GE(row, 0);
    // Within a row each bar starts where the last one ended, light runs included, so there is no
    // gap or overlap.
    EXPECT_NEAR(bar.left, x, 1e-9);
    EXPECT_NEAR(bar.top, c.y0 + row * module, 1e-9);
    EXPECT_NEAR(bar.height, c.side / 21, 1e-9);
    // A run's value is that of its modules.
    const int s = int(std::lround((bar.left - c.x0) / module)),
              e = int(std::lround((bar.left + bar.width - c.x0) / module));
    // The edges are turned back into module columns. In the wide box a module is 50 / 21 = 2.38,
    // so a bar at 25 that is 16.67 wide covers columns 0 to 6. Rounding absorbs the error of the
    // division.
    for (int column = s; column < e; ++column) {
      EXPECT_EQ(matrix.at(row, column), bar.black);
    }
    x = bar.left + bar.width;
    if (e == 21) {
      EXPECT_NEAR(x, c.x0 + c.side, 1e-9);
    }
  }
  // Rows count from 0, so 20 is the last of 21.
  EXPECT_EQ(row, 20);
}

INSTANTIATE_TEST_SUITE_P(Boxes, LegacyQrLayout,
                         ::testing::Values(LegacyQrFit{"Wide", 100, 50, 25, 0, 50},
                                           LegacyQrFit{"Tall", 50, 100, 0, 25, 50},
                                           LegacyQrFit{"Square", 42, 42, 0, 0, 42}),
                         [](const auto &info) { return info.param.name; });

TEST(LegacyQr, VerifyRefusals) {
  const BarcodeQR low(BarcodeQRCorrectionLevel::low);
  // One byte over the limit. The message lists the bytes as decimal numbers, and 'a' is 97.
  const QString tooMany = messageOf([&] { low.verifyBytes(QByteArray(2954, 'a')); });
  EXPECT_TRUE(tooMany.startsWith("Unable to encode \"[97, 97, ")) << tooMany.toStdString();
  EXPECT_TRUE(tooMany.endsWith(", 97]\", maximum length is 2953 for QR-Code Barcode"))
      << tooMany.toStdString();
  EXPECT_NO_THROW(low.verifyBytes(QByteArray(2953, 'a')));
  EXPECT_EQ(messageOf([&] { low.verify(""); }),
            "Unable to encode \"[]\", minimum length is 1 for QR-Code Barcode");

  // The real encoder cannot hold 2953 bytes at level H: its error becomes the message.
  const BarcodeQR high(BarcodeQRCorrectionLevel::high);
  // 2953 bytes pass the length check, which is the same for each level, so this refusal can come
  // only from trying to encode.
  EXPECT_EQ(messageOf([&] { high.verifyBytes(QByteArray(2953, 'a')); }),
            "The data is too large for a QR-Code at this error correction level");
  // convert and make let the encoder's own error through.
  EXPECT_THROW(high.convert(QByteArray(2953, 'a')), Barcode2DEncoderError);
  EXPECT_THROW(elementsOf(high, QString(2953, 'a'),
                          {.drawText = false, .fontHeight = std::nullopt, .height = 10, .width = 10}),
               Barcode2DEncoderError);
}

TEST(LegacyQr, EncoderErrorsOfOtherKindsPassThroughVerify) {
  // verify runs the encoder, and its error reaches messageOf as a BarcodeException with the same
  // text.
  const BarcodeQR refusing(BarcodeQRCorrectionLevel::low, std::nullopt,
                           std::make_shared<QrRecordingEncoder>(
                               []() -> QrModules { throw Barcode2DEncoderError("no room left"); }));
  EXPECT_EQ(messageOf([&] { refusing.verify("x"); }), "no room left");
  const BarcodeQR broken(
      BarcodeQRCorrectionLevel::low, std::nullopt,
      std::make_shared<QrRecordingEncoder>([]() -> QrModules { throw std::out_of_range("bug"); }));
  // An exception that is not an encoder error says nothing about the data, so it is not turned
  // into a refusal.
  EXPECT_THROW(broken.verify("x"), std::out_of_range);
  // A matrix of the wrong size is refused rather than read past its end.
  const BarcodeQR lying(BarcodeQRCorrectionLevel::low, std::nullopt, std::make_shared<QrRecordingEncoder>([] {
                          // Side 3 needs 9 pixels, but one is given.
                          return QrModules{3, {true}};
                        }));
  EXPECT_THROW(lying.convert("x"), std::logic_error);
}

}  // namespace

}  // namespace legacy_qrcode_test
