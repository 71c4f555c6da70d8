// The printer commands of the 2D elements: the native "b" line and when a code goes as
// a graphic instead; graphics read back with ZXing.
#include "two_dimensional_codes/code2d_fixture.h"

#include "label_editor/editor/label_settings_manager.h"
#include "label_editor/elements/support/code_record_fit.h"
#include "link/globals.h"
#include "printer_sim/label_interpreter.h"
#include "testing/barcode_readback/barcode_readback.h"
#include "testing/printer_globals_reset.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace code2d_print_test {

using Json = nlohmann::ordered_json;

// The picture with a white margin around it, as a reader needs.
QImage code2dWithQuietZone(const QImage &image, int margin = 40) {
  // The margin goes on all four sides, so a 126 x 126 graphic becomes 206 x 206 with the symbol in
  // the middle. The printed graphic is cropped to the element's box, which has no light border of
  // its own.
  QImage padded(image.width() + 2 * margin, image.height() + 2 * margin, QImage::Format_RGB32);
  // A QImage made from a size starts with undefined pixels, so the fill has to come before the
  // drawing or the margin would hold noise.
  padded.fill(Qt::white);
  QPainter painter(&padded);
  painter.drawImage(margin, margin, image);
  return padded;
}

// Tests position an element with placed() and print it with command(). Every test starts in
// command mode, and those about graphics switch to image mode themselves.
class Code2DPrintTest : public Code2DFixture {
 protected:
  void SetUp() override {
    editor.settingsManager()->barcodePrintMode = BarcodePrintMode::command;
    // With no paper margin, the expected dots follow from the anchor alone, plus any offsets a
    // test sets.
    editor.settingsManager()->paperLeftMargin = 0;
  }

  // A new element encoded with its anchor at (xMm, yMm) of the label.
  template <class Element = Barcode2DController>
  std::shared_ptr<Element> placed(LabelWidgetType kind, double xMm = 15.02, double yMm = 10.02) {
    // The element is encoded before it is handed out, so its size and cached drawing already exist
    // when a test changes or prints it.
    auto element = encoded<Element>(kind);
    // The label has its own place on the canvas, so its corner is added to the millimetre
    // position; without it the anchor would be measured from the canvas origin.
    const QPointF label = editor.settingsManager()->getLabelPosition();
    element->setXPos(label.x() + xMm * canvas_units::perMm);
    element->setYPos(label.y() + yMm * canvas_units::perMm);
    return element;
  }
  // Runs the print task to its end on the fixture's clock. An ElementPrintError raised while
  // printing comes out of this call, which the refusal test relies on.
  QByteArray command(Barcode2DController &element) { return finishOnClock(clock, element.generateCommand()); }
};

// The default anchor sits just above a whole dot: 15.02 mm x 203 / 25.4 = 120.04 and 10.02 mm
// gives 80.08, so cutting yields 120 and 80. At exactly 15 mm the result would be 119.88, cut to
// 119.
TEST_F(Code2DPrintTest, NativeLinesOfTheDefaultCodes) {
  auto qr = placed(LabelWidgetType::qrCode);
  EXPECT_EQ(command(*qr), QByteArray("b120,80,QR,0,0,o0,r6,m2,g0,s8,\"12345678\"\r\n"));
  auto dm = placed(LabelWidgetType::dataMatrix);
  EXPECT_EQ(command(*dm), QByteArray("b120,80,DX,0,0,o0,m12,\"12345678\"\r\n"));
  // Cut toward zero: 10.0 mm at 203 dpi is 79.92 dots.
  auto cut = placed(LabelWidgetType::qrCode, 10.0, 10.0);
  EXPECT_TRUE(command(*cut).startsWith("b79,79,QR,"));
  // The label's offsets and the column move the anchor.
  LabelSettingsManager *settings = editor.settingsManager();
  // The offsets are millimetres added to the anchor before the conversion to dots, so the fraction
  // is cut once, from the sum.
  settings->offsetLeft = 1.0;
  settings->offsetTop = 2.0;
  settings->labelWidth = 40;
  settings->colsGaps = 2;
  // Column 1 lies one label width plus one gap to the right, 40 + 2 = 42 mm. In x that makes 15.02
  // + 1 + 42 = 58.02 mm, or 463 dots; in y 10.02 + 2 = 12.02 mm, or 96 dots.
  qr->setPrintColumnIndex(1);
  EXPECT_TRUE(command(*qr).startsWith(QByteArray("b") +
                                      QByteArray::number(int((15.02 + 1 + 42) * 203 / 25.4)) + "," +
                                      QByteArray::number(int((10.02 + 2) * 203 / 25.4)) + ",QR,"));
}

// Checks the part of the QR line between the symbol name and the data. The second number is the
// version, r the module size in dots, g the correction level kept in 0..3 and s the mask, where 8
// appears when no mask was stored.
TEST_F(Code2DPrintTest, QrNativeParameters) {
  struct ParameterCase {
    Json values;
    const char *parameters;
  };
  const ParameterCase cases[] = {
      {Json::object(), "0,0,o0,r6,m2,g0,s8"},
      {{{"correctLevel", 3}}, "0,0,o0,r6,m2,g3,s8"},
      {{{"correctLevel", 7}}, "0,0,o0,r6,m2,g3,s8"},
      {{{"correctLevel", -2}}, "0,0,o0,r6,m2,g0,s8"},
      {{{"versionNumber", 12}, {"x_dimension", 4}}, "0,12,o0,r4,m2,g0,s8"},
      // A stored version outside 0..40 leaves the version to the printer.
      {{{"versionNumber", 41}}, "0,0,o0,r6,m2,g0,s8"},
      {{{"versionNumber", -1}}, "0,0,o0,r6,m2,g0,s8"},
      // Mask entries 1..8 are masks 0..7.
      {{{"maskPattern", 1}}, "0,0,o0,r6,m2,g0,s0"},
      {{{"maskPattern", 3}}, "0,0,o0,r6,m2,g0,s2"},
      {{{"maskPattern", 8}}, "0,0,o0,r6,m2,g0,s7"},
      {{{"maskPattern", 12}}, "0,0,o0,r6,m2,g0,s7"},
      {{{"maskPattern", -1}}, "0,0,o0,r6,m2,g0,s0"},
  };
  // Each row gets a new element, so a value stored by one row cannot reach the next.
  for (const ParameterCase &c : cases) {
    SCOPED_TRACE(c.values.dump());
    auto qr = make(LabelWidgetType::qrCode);
    qr->updateAllValues(c.values);
    // make() returns the common base type, and nativeParameters() is called through the QR class.
    // The static cast holds because the kind is fixed to qrCode above.
    EXPECT_EQ(static_cast<QRCodeController &>(*qr).nativeParameters(), c.parameters);
  }
}

// Which elements get the native line and which the graphic.
TEST_F(Code2DPrintTest, NativeOrGraphic) {
  // A row is applied in two steps: values are restored onto the placed element, then change runs
  // on the element and the shared settings. The settings are passed too because the print mode is
  // kept there and not on the element.
  struct ChoiceCase {
    const char *name;
    LabelWidgetType kind;
    Json values;
    std::function<void(Barcode2DController &, LabelSettingsManager &)> change;
    bool native;
  };
  const auto none = [](Barcode2DController &, LabelSettingsManager &) {};
  // The angle is captured by value, since the returned lambda is called long after rotate() has
  // returned.
  const auto rotate = [](double degrees) {
    return [degrees](Barcode2DController &e, LabelSettingsManager &) { e.setRotationValue(degrees); };
  };
  // Sets forceSquare explicitly, because a Data Matrix that is not limited to square sizes goes as
  // a graphic. A row using this helper therefore tests only its data or its rotation.
  const auto data = [](const char *text) { return code2dWithData(text, {{"forceSquare", true}}); };
  // The native line carries the data between quotes and ends with CR LF. A quote, line feed or
  // carriage return inside the data would break that framing, so such data goes as a graphic, and
  // so does a tab. Non-ASCII letters alone do not rule out the native line. Full turns count as no
  // rotation, while even half a degree needs the graphic.
  const ChoiceCase cases[] = {
      {"QrCommandMode", LabelWidgetType::qrCode, Json::object(), none, true},
      {"QrImageMode", LabelWidgetType::qrCode, Json::object(),
       [](Barcode2DController &, LabelSettingsManager &s) { s.barcodePrintMode = BarcodePrintMode::image; },
       false},
      {"QrRotated360", LabelWidgetType::qrCode, Json::object(), rotate(360), true},
      {"QrRotatedMinus360", LabelWidgetType::qrCode, Json::object(), rotate(-360), true},
      {"QrRotated90", LabelWidgetType::qrCode, Json::object(), rotate(90), false},
      {"QrRotatedHalfDegree", LabelWidgetType::qrCode, Json::object(), rotate(0.5), false},
      {"QrMirrored", LabelWidgetType::qrCode, Json::object(),
       [](Barcode2DController &e, LabelSettingsManager &) { e.setIsMirrorHorizontal(true); }, false},
      {"QrMirroredVertically", LabelWidgetType::qrCode, Json::object(),
       [](Barcode2DController &e, LabelSettingsManager &) { e.setIsMirrorVertical(true); }, false},
      {"QrGs1", LabelWidgetType::qrCode, code2dWithData("[01]09501101530003", {{"encodingMode", 1}}), none,
       false},
      {"QrHibc", LabelWidgetType::qrCode, {{"encodingMode", 2}}, none, false},
      {"QrQuote", LabelWidgetType::qrCode, code2dWithData("say \"hi\""), none, false},
      {"QrLineFeed", LabelWidgetType::qrCode, code2dWithData("two\nlines"), none, false},
      {"QrCarriageReturn", LabelWidgetType::qrCode, code2dWithData("a\rW1,1"), none, false},
      {"QrTab", LabelWidgetType::qrCode, code2dWithData("a\tb"), none, false},
      {"QrNonAscii", LabelWidgetType::qrCode, code2dWithData("Größe 5"), none, true},
      // The phone's own choice decides alone.
      {"PhoneNativeInImageMode", LabelWidgetType::qrCode, Json::object(),
       [](Barcode2DController &e, LabelSettingsManager &s) {
         // The label's mode is set against the phone's flag, so a native line here can only come
         // from the flag.
         s.barcodePrintMode = BarcodePrintMode::image;
         e.isMobilePrintElement = true;
         e.mobileUseNativeCommand = true;
       },
       true},
      {"PhoneGraphicInCommandMode", LabelWidgetType::qrCode, Json::object(),
       [](Barcode2DController &e, LabelSettingsManager &) {
         // The loop leaves the label in command mode, so the graphic here is due to the phone's
         // flag alone.
         e.isMobilePrintElement = true;
         e.mobileUseNativeCommand = false;
       },
       false},
      {"DmSquareAuto", LabelWidgetType::dataMatrix, data("12345678"), none, true},
      {"DmFixedSize5",
       LabelWidgetType::dataMatrix,
       {{"forceSquare", true}, {"versionNumber", 5}},
       none,
       false},
      {"DmDmre", LabelWidgetType::dataMatrix, {{"forceSquare", true}, {"enableDmre", true}}, none, false},
      {"DmNotSquare", LabelWidgetType::dataMatrix, {{"forceSquare", false}}, none, false},
      {"DmGs1", LabelWidgetType::dataMatrix,
       code2dWithData("[01]09501101530003", {{"forceSquare", true}, {"encodingMode", 1}}), none, false},
      {"DmRotated180", LabelWidgetType::dataMatrix, data("12345678"), rotate(180), false},
      {"DmQuote", LabelWidgetType::dataMatrix, data("a\"b"), none, false},
      {"Pdf417", LabelWidgetType::pdf417, Json::object(), none, false},
      {"HanXin", LabelWidgetType::hanxinCode, Json::object(), none, false},
  };
  // The ASSERT checks inside the loop leave the whole test, so a row that fails one also keeps the
  // later rows from running.
  for (const ChoiceCase &c : cases) {
    SCOPED_TRACE(c.name);
    // The settings belong to the editor shared by all rows, and some rows switch to image mode.
    // Without this reset the rows after them would print graphics.
    editor.settingsManager()->barcodePrintMode = BarcodePrintMode::command;
    auto element = placed(c.kind);
    // A row with an empty object keeps the element exactly as placed() encoded it.
    if (!c.values.empty())
      element->updateAllValues(c.values);
    // Runs after the restore, so a stored value cannot undo the row's rotation, mirroring or phone
    // flags.
    c.change(*element, *editor.settingsManager());
    // Each case is about a symbol zint made; a refused one stops the print instead.
    ASSERT_TRUE(element->cachedVector()) << element->cachedError().value_or(QString()).toStdString();
    const QByteArray bytes = command(*element);
    EXPECT_EQ(bytes.startsWith("b"), c.native) << bytes.left(60).toStdString();
    if (!c.native) {
      // Not starting with "b" is no proof of a graphic, as empty output would pass too. The
      // picture must therefore be found in the bytes and decode.
      const std::optional<PrintedGraphic> graphic = findGraphic(bytes);
      ASSERT_TRUE(graphic);
      EXPECT_FALSE(graphic->image().isNull());
    }
  }
}

// The graphic is the element at one pixel per printer dot, read back with its data.
TEST_F(Code2DPrintTest, GraphicsReadBackWithTheirData) {
  editor.settingsManager()->barcodePrintMode = BarcodePrintMode::image;
  struct ReadCase {
    LabelWidgetType kind;
    const char *format;
    int rotation;
  };
  const ReadCase cases[] = {
      {LabelWidgetType::qrCode, "QRCode", 0},           {LabelWidgetType::dataMatrix, "DataMatrix", 0},
      {LabelWidgetType::pdf417, "PDF417", 0},           {LabelWidgetType::qrCode, "QRCode", 90},
      {LabelWidgetType::dataMatrix, "DataMatrix", 270},
  };
  for (const ReadCase &c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.rotation));
    auto element = placed(c.kind, 5, 5);
    // The rotation is restored with the other values here, so this also covers a turned element
    // loaded from storage. forceSquare is given to every kind, though only the Data Matrix rows
    // are about it.
    element->updateAllValues(code2dWithData("Lot 42-A", {{"forceSquare", true}, {"rotation", c.rotation}}));
    const std::optional<PrintedGraphic> graphic = findGraphic(command(*element));
    ASSERT_TRUE(graphic);
    const QImage image = graphic->image();
    ASSERT_FALSE(image.isNull());
    // The image is the element's box in dots, turned with it.
    const bool turned = c.rotation % 180 != 0;
    // Dividing canvas units by dot() gives printer dots, which are the picture's pixels. The
    // tolerance of 1.01 leaves room for one dot of rounding on each side.
    EXPECT_NEAR(image.width(), (turned ? element->height() : element->width()) / dot(), 1.01);
    EXPECT_NEAR(image.height(), (turned ? element->width() : element->height()) / dot(), 1.01);
    // Comparing the format as well as the text catches a symbol of the wrong kind that happens to
    // carry the right data.
    EXPECT_EQ(code2dRead(code2dWithQuietZone(image)), code2dExpected(c.format, "Lot 42-A"));
  }
}

// Printing needs no canvas: an element never drawn encodes for its graphic.
TEST_F(Code2DPrintTest, AnElementWithoutAViewEncodesForItsGraphic) {
  editor.settingsManager()->barcodePrintMode = BarcodePrintMode::image;
  // Uses make() and not placed(), because placed() would already have encoded the element.
  auto qr = make(LabelWidgetType::qrCode);
  ASSERT_FALSE(qr->hasEncoded());
  const std::optional<PrintedGraphic> graphic = findGraphic(command(*qr));
  ASSERT_TRUE(graphic);
  EXPECT_TRUE(qr->cachedVector());
  // The default module of 6 dots times the 21 modules of a version 1 symbol gives 126 pixels.
  EXPECT_NEAR(graphic->image().width(), 6 * 21, 1);
  EXPECT_EQ(code2dRead(code2dWithQuietZone(graphic->image())), code2dExpected("QRCode", "12345678"));
}

// An older printer, or the compatibility mode, takes PCX graphics.
TEST_F(Code2DPrintTest, AnOlderPrinterGetsPcx) {
  editor.settingsManager()->barcodePrintMode = BarcodePrintMode::image;
  // The printer globals outlive a single test, so they are brought to a known state before the
  // compatibility mode is switched on.
  testing_support::resetPrinterGlobals();
  globals::compatibilityMode = true;
  globals::compatPrinterDpiIndex = 0;
  auto dm = placed(LabelWidgetType::dataMatrix);
  const std::optional<PrintedGraphic> graphic = findGraphic(command(*dm));
  // The reset comes before the first ASSERT, since a failing ASSERT returns at once and would
  // leave the compatibility mode on for later tests.
  testing_support::resetPrinterGlobals();
  ASSERT_TRUE(graphic);
  ASSERT_FALSE(graphic->bytes.isEmpty());
  EXPECT_EQ(uchar(graphic->bytes[0]), 10);  // the PCX signature
  // Decodes the raw bytes as PCX explicitly, so the read-back below also proves that the content
  // matches the signature.
  const QImage image = printer_sim::decodePcx(graphic->bytes);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(code2dRead(code2dWithQuietZone(image)), code2dExpected("DataMatrix", "12345678"));
}

// The phone's own picture replaces the capture.
TEST_F(Code2DPrintTest, ThePhonesImageIsPrintedAsItIs) {
  editor.settingsManager()->barcodePrintMode = BarcodePrintMode::image;
  auto qr = placed(LabelWidgetType::qrCode);
  double askedRatio = 0;
  // The override is a coroutine that uses its captures while it runs. The closure stays in the
  // element and askedRatio in this test, and both outlive the command() call below.
  qr->printImageOverride = [&askedRatio](double ratio) -> QCoro::Task<QByteArray> {
    askedRatio = ratio;
    // These bytes are not a decodable picture, so finding them unchanged shows that nothing
    // decodes or re-encodes the phone's image on the way.
    co_return QByteArray("PNGBYTES");
  };
  const std::optional<PrintedGraphic> graphic = findGraphic(command(*qr));
  ASSERT_TRUE(graphic);
  EXPECT_EQ(graphic->bytes, "PNGBYTES");
  EXPECT_EQ(graphic->x, 120);
  EXPECT_EQ(graphic->y, 80);
  // The ratio asked for is pixels per canvas unit. One dot at 203 dpi is about 0.89 units, so the
  // phone is asked for about 1.12 pixels per unit.
  EXPECT_NEAR(askedRatio, 1 / dot(), 1e-9);
}

// A symbol zint refused stops the print with zint's message in either print mode,
// instead of a printer line the printer refuses or a picture of the message.
TEST_F(Code2DPrintTest, ARefusedSymbolStopsThePrint) {
  // Both rows are over capacity: a version 1 QR symbol at level H holds 10 alphanumeric characters
  // against 40 here, and the largest square Data Matrix holds 3116 digits against 3200.
  const std::string tooLong(40, 'A');
  const struct {
    const char *name;
    LabelWidgetType kind;
    Json values;
  } rows[] = {
      {"QrTooLongForVersion1LevelH", LabelWidgetType::qrCode,
       code2dWithData(tooLong.c_str(), {{"versionNumber", 1}, {"correctLevel", 3}})},
      {"DmSquareTooLong", LabelWidgetType::dataMatrix,
       code2dWithData(std::string(3200, '7').c_str(), {{"forceSquare", true}})},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.name);
    auto element = placed(row.kind);
    element->updateAllValues(row.values);
    // The refusal is already known once the values are restored. Printing has to report this
    // cached error, not discover a new one.
    ASSERT_FALSE(element->cachedVector());
    ASSERT_TRUE(element->cachedError());
    // One refused element is printed in both modes, so the error has to be raised whichever way
    // the symbol would have been sent.
    for (const BarcodePrintMode mode : {BarcodePrintMode::command, BarcodePrintMode::image}) {
      editor.settingsManager()->barcodePrintMode = mode;
      // A plain try block is used so that the exception's reason and element name can be checked,
      // and so that wrongly printed bytes show up in the failure message.
      try {
        const QByteArray bytes = command(*element);
        ADD_FAILURE() << "printed " << bytes.left(60).toStdString();
      } catch (const ElementPrintError &error) {
        EXPECT_EQ(error.reason(), code_record_fit::refusedText(*element, *element->cachedError()));
        EXPECT_EQ(error.elementName(), element->name());
      }
    }
  }
}

}  // namespace code2d_print_test
