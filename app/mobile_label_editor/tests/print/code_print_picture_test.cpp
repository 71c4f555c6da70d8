// The phone's code pictures: drawn from zint's vectors at the print resolution, read
// back by ZXing at every resolution and quarter turn, and the linear code's text band.
#include "mobile_label_editor/print/mobile_code_print_picture.h"
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"

#include "barcode_readback/barcode_readback.h"
#include "label_editor/editor/label_settings_manager.h"
#include "testing/log_capture.h"
#include "testing/printer_globals_reset.h"
#include "testing/saved_screens.h"
#include "testing/task_wait.h"
#include "zint/zint_api.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using VectorPtr = std::shared_ptr<const zint::VectorOutput>;

// Encodes with zint and hands out a copy of the vector that does not depend on the local barcode
// or result. Failure gives null, so callers assert on it before use. An option2 of 0 is not passed
// on, leaving zint's default.
VectorPtr codePictureVector(int symbology, const QString &data, int option2 = 0) {
  zint::Barcode barcode;
  barcode.setBarcode(symbology);
  if (option2)
    barcode.setOption2(option2);
  const zint::BarcodeResult result = barcode.encodeAndBufferVector(data);
  if (!result.success || !result.vectorOutput)
    return nullptr;
  return std::make_shared<const zint::VectorOutput>(*result.vectorOutput);
}

// Pixels per canvas unit at a given resolution: 300 dpi is about 11.81 dots per mm, divided by the
// canvas units in a mm.
double codePictureK(int dpi) {
  return dpi / 25.4 / canvas_units::perMm;
}

// One fixed pixel format lets two decoded pictures be compared with == whatever format the PNG was
// stored in. Empty or unreadable bytes give a null image.
QImage codePictureDecoded(const QByteArray &png) {
  return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
}

// The picture on a white margin wide enough for every symbology's quiet zone.
QImage codePictureWithQuietZone(const QImage &picture) {
  // A 300 x 100 picture gets 300 / 4 + 20 = 95 pixels on each side. The fixed 20 keeps a usable
  // margin around very small pictures.
  const int margin = std::max(picture.width(), picture.height()) / 4 + 20;
  QImage framed(picture.width() + 2 * margin, picture.height() + 2 * margin, QImage::Format_RGB32);
  framed.fill(Qt::white);
  QPainter painter(&framed);
  painter.drawImage(margin, margin, picture);
  return framed;
}

// Format and text as read (the symbology identifier is the reader's own business).
void expectReads(const QImage &picture, const barcode_readback::Decoded &expected) {
  const barcode_readback::Decoded read = barcode_readback::read(codePictureWithQuietZone(picture));
  EXPECT_TRUE(read.valid);
  EXPECT_EQ(read.format.toStdString(), expected.format.toStdString());
  EXPECT_EQ(read.text.toStdString(), expected.text.toStdString());
}

// Dark means a grey value below 128, the threshold the other pixel checks here use too, so an
// antialiased edge counts as one side or the other. The row must lie inside the image.
bool codePictureRowHasDark(const QImage &image, int y) {
  for (int x = 0; x < image.width(); ++x) {
    if (qGray(image.pixel(x, y)) < 128)
      return true;
  }
  return false;
}

int codePictureLastDarkRow(const QImage &image) {
  for (int y = image.height() - 1; y >= 0; --y) {
    if (codePictureRowHasDark(image, y))
      return y;
  }
  return -1;
}

// Runs of columns holding any dark pixel: [first, last] each.
std::vector<std::pair<int, int>> codePictureDarkColumns(const QImage &image) {
  // Dark columns 3, 4, 5 and 9 give [3, 5] and [9, 9]. The text strip test counts its digits this
  // way, which works as long as a blank column lies between them.
  std::vector<std::pair<int, int>> runs;
  for (int x = 0; x < image.width(); ++x) {
    bool dark = false;
    for (int y = 0; y < image.height() && !dark; ++y)
      dark = qGray(image.pixel(x, y)) < 128;
    if (!dark)
      continue;
    if (!runs.empty() && runs.back().second == x - 1)
      runs.back().second = x;
    else
      runs.push_back({x, x});
  }
  return runs;
}

// One symbology to test: linear picks the renderer, and segmented leaves the text out of the
// render input. The expected text can differ from data, since some codes gain a check digit.
struct CodeKind {
  const char *name;
  int symbology;
  QString data;
  bool linear;
  bool segmented;
  barcode_readback::Decoded expected;
};

// A linear code's element at 3 dots a module at 203 dpi, or a 2D code's at 4.
MobileBarcode1DRenderInput codePictureLinear(const CodeKind &kind, const VectorPtr &vector, int dpi,
                                             double rotation) {
  MobileBarcode1DRenderInput in;
  in.fontFamily = QStringLiteral("Noto Sans");
  in.text = kind.segmented ? std::optional<QString>() : std::optional<QString>(kind.data);
  in.segmentedSymbology = kind.segmented;
  // zint's vectors use two units per module, so width / 2 is the module count: a vector 202 wide
  // has 101 modules, or 303 pixels at 203 dpi. The element's size is fixed at that resolution
  // whatever dpi is asked for, so the same element comes to about 448 pixels at 300 dpi.
  in.width = vector->width / 2 * 3 / codePictureK(203);
  in.height = 80;
  in.fontSize = 2.25 * canvas_units::perMm;
  in.rotation = rotation;
  in.k = codePictureK(dpi);
  in.vector = vector;
  return in;
}

class CodePrintPicture : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::resetPrinterGlobals(); }
  void TearDown() override { testing_support::resetPrinterGlobals(); }
};

}  // namespace

TEST_F(CodePrintPicture, EveryCodeReadsBackAtEveryResolutionAndQuarterTurn) {
  // The EAN, UPC and ITF data come without their check digit, and the expected text has it:
  // 590123412345 weighs 17 + 3 x 22 = 83, so 7 is added to reach 90.
  const CodeKind kinds[] = {
      {"Code 128", 20, QStringLiteral("ZANTOR-128"), true, false,
       barcode_readback::expected("Code128", "ZANTOR-128")},
      {"Code 39", 8, QStringLiteral("ZAN39"), true, false, barcode_readback::expected("Code39", "ZAN39")},
      {"EAN-13", 13, QStringLiteral("590123412345"), true, true,
       barcode_readback::expected("EAN-13", "5901234123457")},
      {"UPC-A", 34, QStringLiteral("03600029145"), true, true,
       barcode_readback::expected("UPC-A", "036000291452")},
      {"ITF-14", 89, QStringLiteral("1234567890123"), true, false,
       barcode_readback::expected("ITF", "12345678901231")},
      {"QR", 58, QStringLiteral("https://example.test/1"), false, false,
       barcode_readback::expected("QRCode", "https://example.test/1")},
      {"Data Matrix", 71, QStringLiteral("DM-0042"), false, false,
       barcode_readback::expected("DataMatrix", "DM-0042")},
      {"PDF417", 55, QStringLiteral("PDF417 data"), false, false,
       barcode_readback::expected("PDF417", "PDF417 data")},
  };
  for (const CodeKind &kind : kinds) {
    // Encoded once per kind and then drawn 12 times, at three resolutions and four turns, so a
    // read that fails at only some of them points to the drawing and not to the encoding.
    const VectorPtr vector = codePictureVector(kind.symbology, kind.data);
    ASSERT_TRUE(vector) << kind.name;
    // The sizes are set for 203 dpi, so at 300 dpi a linear module measures 3 x 300 / 203 = 4.43
    // pixels. The higher resolutions thus also cover modules that do not fit whole pixels.
    for (const int dpi : {203, 300, 600}) {
      for (const double rotation : {0.0, 90.0, 180.0, 270.0}) {
        SCOPED_TRACE(testing::Message() << kind.name << " at " << dpi << " dpi, " << rotation << " degrees");
        QByteArray png;
        if (kind.linear) {
          png = finish(mobile_code_print_picture::renderBarcode1DFromVector(
              codePictureLinear(kind, vector, dpi, rotation)));
        } else {
          const double side = vector->width / 2 * 4 / codePictureK(203);
          // Keeps the vector's proportions, which matters for PDF417: its symbol is not square,
          // and a square box would stretch it.
          const double height = side * vector->height / vector->width;
          png = finish(mobile_code_print_picture::_renderVectorToPng(vector, false, false, side, height,
                                                                     rotation, codePictureK(dpi)));
        }
        const QImage picture = codePictureDecoded(png);
        ASSERT_FALSE(picture.isNull());
        expectReads(picture, kind.expected);
        if (dpi == 203 && rotation == 90)
          testing_support::saveScreenImage(picture,
                                           QStringLiteral("code_print_%1").arg(kind.name).replace(' ', '_'));
      }
    }
  }
}

TEST_F(CodePrintPicture, AMirroredPictureIsTheFlipOfTheUnmirroredOne) {
  const CodeKind code128{"Code 128", 20, QStringLiteral("MIRROR"), true, false, {}};
  const VectorPtr linear = codePictureVector(20, code128.data);
  const VectorPtr qr = codePictureVector(58, QStringLiteral("mirror"));
  ASSERT_TRUE(linear && qr);
  struct Flip {
    bool h, v;
  };
  for (const Flip f : {Flip{true, false}, Flip{false, true}, Flip{true, true}}) {
    MobileBarcode1DRenderInput in = codePictureLinear(code128, linear, 300, 0);
    // Drawn before the mirror flags are set on the same input, so it is the unmirrored reference.
    // The comparison below is exact, so a mirrored drawing may not differ even in its rounding or
    // antialiasing.
    const QImage plain = codePictureDecoded(finish(mobile_code_print_picture::renderBarcode1DFromVector(in)));
    in.mirrorHorizontal = f.h;
    in.mirrorVertical = f.v;
    EXPECT_EQ(codePictureDecoded(finish(mobile_code_print_picture::renderBarcode1DFromVector(in))),
              plain.mirrored(f.h, f.v));
    const auto qrPicture = [&](bool h, bool v) {
      return codePictureDecoded(
          finish(mobile_code_print_picture::_renderVectorToPng(qr, h, v, 100, 100, 0, 3)));
    };
    EXPECT_EQ(qrPicture(f.h, f.v), qrPicture(false, false).mirrored(f.h, f.v));
  }
}

TEST_F(CodePrintPicture, TheLinearCodesTextBandAndItsOffset) {
  // Pt = 20 pixels at k = 1: band = 1.25 x 20 + 3 = 28, bars 100 - 28 = 72 rows.
  const VectorPtr vector = codePictureVector(20, QStringLiteral("12345"));
  ASSERT_TRUE(vector);
  MobileBarcode1DRenderInput in;
  in.fontFamily = QStringLiteral("Noto Sans");
  in.text = QStringLiteral("12345");
  in.width = 300;
  in.height = 100;
  in.fontSize = 20;
  in.k = 1;
  in.vector = vector;
  const QImage atZero = codePictureDecoded(finish(mobile_code_print_picture::renderBarcode1DFromVector(in)));
  ASSERT_EQ(atZero.size(), QSize(300, 100));
  EXPECT_TRUE(codePictureRowHasDark(atZero, 71));
  for (int y = 72; y < 75; ++y)  // the pad between the bars and the text's top
    EXPECT_FALSE(codePictureRowHasDark(atZero, y)) << y;
  in.hrtVerticalOffset = -5;
  const QImage raised = codePictureDecoded(finish(mobile_code_print_picture::renderBarcode1DFromVector(in)));
  EXPECT_TRUE(codePictureRowHasDark(raised, 71));
  EXPECT_EQ(raised.copy(0, 0, 300, 72), atZero.copy(0, 0, 300, 72));  // the band stays 28
  // The text moves up by exactly the five pixels, while the check above shows that the bars keep
  // their 72 rows.
  EXPECT_EQ(codePictureLastDarkRow(raised), codePictureLastDarkRow(atZero) - 5);
  in.hrtVerticalOffset = 6;  // a positive offset widens the band and lowers the text
  const QImage lowered = codePictureDecoded(finish(mobile_code_print_picture::renderBarcode1DFromVector(in)));
  // Offset 6 gives a band of 28 + 6 = 34 and leaves 100 - 34 = 66 rows of bars: row 65 is the last
  // of them, and 67 falls in the pad.
  EXPECT_FALSE(codePictureRowHasDark(lowered, 67));
  EXPECT_TRUE(codePictureRowHasDark(lowered, 65));
}

TEST_F(CodePrintPicture, EanTextIsThePaintersOwnAndNoBandIsReserved) {
  const VectorPtr vector = codePictureVector(13, QStringLiteral("590123412345"));
  ASSERT_TRUE(vector);
  const CodeKind ean{"EAN-13", 13, QStringLiteral("590123412345"), true, true, {}};
  // As a segmented code this input carries no text of its own, so the digits that set shown apart
  // from hidden come from the painter.
  MobileBarcode1DRenderInput in = codePictureLinear(ean, vector, 300, 0);
  const QImage shown = codePictureDecoded(finish(mobile_code_print_picture::renderBarcode1DFromVector(in)));
  in.showText = false;
  const QImage hidden = codePictureDecoded(finish(mobile_code_print_picture::renderBarcode1DFromVector(in)));
  EXPECT_EQ(shown.size(), hidden.size());
  EXPECT_NE(shown, hidden);  // the digits
  expectReads(shown, barcode_readback::expected("EAN-13", "5901234123457"));
  testing_support::saveScreenImage(shown, QStringLiteral("code_print_ean13_text"));
}

TEST_F(CodePrintPicture, TurnedCodesLieOnWhiteEvenWhenReversed) {
  const VectorPtr vector = codePictureVector(20, QStringLiteral("TURN"));
  ASSERT_TRUE(vector);
  MobileBarcode1DRenderInput in;
  in.fontFamily = QStringLiteral("Noto Sans");
  in.text = QStringLiteral("TURN");
  in.width = 200;
  in.height = 60;
  in.fontSize = 12;
  in.k = 1;
  in.reverse = true;
  in.vector = vector;
  const QImage flat = codePictureDecoded(finish(mobile_code_print_picture::renderBarcode1DFromVector(in)));
  EXPECT_LT(qGray(flat.pixel(0, flat.height() - 1)), 128);  // reversed: black ground beside the text
  in.rotation = 90;
  const QImage quarter = codePictureDecoded(finish(mobile_code_print_picture::renderBarcode1DFromVector(in)));
  // Qt turns the flat picture by 90 degrees without resampling, which makes it an exact reference.
  // The loop then compares dark against light only, so small differences in grey do not count.
  const QImage expected = flat.transformed(QTransform().rotate(90)).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(quarter.size(), expected.size());
  int differ = 0;
  for (int y = 0; y < quarter.height(); ++y) {
    for (int x = 0; x < quarter.width(); ++x)
      differ += (qGray(quarter.pixel(x, y)) < 128) != (qGray(expected.pixel(x, y)) < 128) ? 1 : 0;
  }
  EXPECT_EQ(differ, 0);
  in.rotation = 30;
  const QImage turned = codePictureDecoded(finish(mobile_code_print_picture::renderBarcode1DFromVector(in)));
  const double a = 30 * M_PI / 180;
  // The canvas is the box around the turned 200 x 60 picture: 173.2 + 30 = 203.2 gives 204 wide,
  // and 100 + 51.96 = 151.96 gives 152 high.
  EXPECT_EQ(turned.size(), QSize(int(std::ceil(200 * std::cos(a) + 60 * std::sin(a))),
                                 int(std::ceil(200 * std::sin(a) + 60 * std::cos(a)))));
  // These corners lie outside the turned picture, so they must be white although the code's own
  // ground is black.
  for (const QPoint corner : {QPoint(0, 0), QPoint(turned.width() - 1, turned.height() - 1)})
    EXPECT_GT(qGray(turned.pixel(corner)), 128);
  testing_support::saveScreenImage(turned, QStringLiteral("code_print_reversed_30"));
}

TEST_F(CodePrintPicture, TheTextStripJustifiesOrPlacesItsText) {
  const auto strip = [](const QString &text, Qt::Alignment align) {
    return codePictureDecoded(finish(mobile_code_print_picture::_renderBarcodeHrtToPng(
        QStringLiteral("Noto Sans"), text, align, false, 20, 1, 300)));
  };
  const QImage justified = strip(QStringLiteral("12345"), Qt::AlignJustify);
  EXPECT_EQ(justified.size(), QSize(300, 28));  // ceil(1.4 x 20)
  const std::vector<std::pair<int, int>> runs = codePictureDarkColumns(justified);
  // One run per digit shows that the characters were spread apart; the checks below want the first
  // within five pixels of the left edge and the last within five of the right.
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_LT(runs.front().first, 5);
  EXPECT_GT(runs.back().second, 294);
  const QImage single = strip(QStringLiteral("7"), Qt::AlignJustify);
  const std::vector<std::pair<int, int>> one = codePictureDarkColumns(single);
  ASSERT_EQ(one.size(), 1u);
  // A single character leaves no gaps to widen, so justifying centres it: the middle of its run
  // lies near 300 / 2.
  EXPECT_NEAR((one[0].first + one[0].second) / 2.0, 150, 3);
  const std::vector<std::pair<int, int>> left =
      codePictureDarkColumns(strip(QStringLiteral("7"), Qt::AlignLeft));
  const std::vector<std::pair<int, int>> right =
      codePictureDarkColumns(strip(QStringLiteral("7"), Qt::AlignRight));
  ASSERT_EQ(left.size(), 1u);
  ASSERT_EQ(right.size(), 1u);
  EXPECT_LT(left[0].first, 5);
  EXPECT_GT(right[0].second, 294);
  // No text, or no scale: no strip, and not an error.
  EXPECT_TRUE(finish(mobile_code_print_picture::_renderBarcodeHrtToPng(QStringLiteral("Noto Sans"), QString(),
                                                                       Qt::AlignLeft, false, 20, 1, 300))
                  .isEmpty());
  EXPECT_TRUE(finish(mobile_code_print_picture::_renderBarcodeHrtToPng(
                         QStringLiteral("Noto Sans"), QStringLiteral("1"), Qt::AlignLeft, false, 20, 0, 300))
                  .isEmpty());
}

TEST_F(CodePrintPicture, HanXinHasItsModuleCountPerVersion) {
  for (const int version : {1, 4, 12}) {
    const VectorPtr vector = codePictureVector(116, QStringLiteral("HX"), version);
    ASSERT_TRUE(vector) << version;
    // That is 23 modules for version 1, 29 for version 4 and 45 for version 12, so the pictures
    // are 92, 116 and 180 pixels wide.
    const int modules = 2 * version + 21;
    // Four dots a module: every 4 x 4 cell is one colour.
    const double side = modules * 4;
    const QImage picture = codePictureDecoded(
        finish(mobile_code_print_picture::_renderVectorToPng(vector, false, false, side, side, 0, 1)));
    // The size follows from the side passed in and says little about the module count; the cell
    // check below does that. It must hold first, though, since the loops read every pixel up to
    // this size.
    ASSERT_EQ(picture.size(), QSize(modules * 4, modules * 4)) << version;
    int mixed = 0;
    for (int cy = 0; cy < modules; ++cy) {
      for (int cx = 0; cx < modules; ++cx) {
        // One pixel inside the cell stands for the whole of it. With a wrong module count, module
        // edges would fall inside cells and mixed would rise above 0.
        const bool dark = qGray(picture.pixel(cx * 4 + 1, cy * 4 + 1)) < 128;
        for (int y = 0; y < 4; ++y) {
          for (int x = 0; x < 4; ++x)
            mixed += (qGray(picture.pixel(cx * 4 + x, cy * 4 + y)) < 128) != dark ? 1 : 0;
        }
      }
    }
    EXPECT_EQ(mixed, 0) << version;
  }
}

TEST_F(CodePrintPicture, CanvasesAreWholePixelsFromOneTo9999AndFailuresAreEmpty) {
  struct Case {
    double length, k;
    int pixels;
  };
  // Lengths round to the nearest pixel with 10.5 going up, and are held between 1 and 9999: 0.2
  // would round to 0 but gives 1, as do a negative length and NaN.
  for (const Case c : {Case{10.4, 1, 10}, Case{10.5, 1, 11}, Case{0.2, 1, 1}, Case{-5, 1, 1},
                       Case{1e6, 1, 9999}, Case{NAN, 1, 1}}) {
    EXPECT_EQ(mobile_code_print_picture::codeCanvasPixels(c.length, c.k), c.pixels) << c.length;
  }
  // No vector, or one without bars: no picture.
  MobileBarcode1DRenderInput none;
  EXPECT_TRUE(finish(mobile_code_print_picture::renderBarcode1DFromVector(none)).isEmpty());
  // An empty vector is a different case from a null one: the pointer is valid, but there is
  // nothing to draw.
  none.vector = std::make_shared<const zint::VectorOutput>();
  EXPECT_TRUE(finish(mobile_code_print_picture::renderBarcode1DFromVector(none)).isEmpty());
  EXPECT_TRUE(
      finish(mobile_code_print_picture::_renderVectorToPng(nullptr, false, false, 10, 10, 0, 1)).isEmpty());
  // A required picture that is empty stops the print with the message.
  try {
    // The throw has to skip the next line, which records a failure when nothing was thrown. A try
    // block is used because the message is checked too.
    MobilePrintPreviewAdapter::_requireRenderBytes({}, QStringLiteral("MobileShapeType.qrCode"));
    ADD_FAILURE() << "no error";
  } catch (const MobileRenderEmptyError &error) {
    EXPECT_EQ(
        error.reason(),
        QStringLiteral("Rendering \"MobileShapeType.qrCode\" produced no output; printing was stopped."));
  }
}
