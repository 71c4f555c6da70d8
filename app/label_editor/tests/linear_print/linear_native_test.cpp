// What a linear barcode sends the printer: its own barcode line with the text as a
// printer text or a picture beside it, or the element as a graphic.
#include "label_editor/elements/one_dimensional/code128.h"
#include "label_editor/elements/one_dimensional/code39.h"
#include "label_editor/elements/support/code_record_fit.h"
#include "label_editor/elements/two_dimensional/barcode2d_controller.h"
#include "label_editor/models/element_command_source.h"
#include "linear_print/linear_print_fixture.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace linear_native_test {

using Json = nlohmann::ordered_json;

// The vertical quantities (canvas units) of the printer lines.
TEST(Native1DQuantitiesTable, FromFontOffsetAndHeight) {
  const struct {
    double fs, offset, height;
    bool shown, above;
    Native1DQuantities expected;
  } rows[] = {
      {10, 0, 100, true, false, {14, 86, 0, 87.5}},
      {10, 2, 100, true, false, {16, 84, 0, 87.5}},
      {10, 2, 100, true, true, {16, 84, 0, 0}},
      {10, -5, 100, true, false, {14, 86, 5, 82.5}},
      {10, -5, 100, true, true, {14, 86, 5, 5}},
      // A pull deeper than the bars and the pad stops there.
      {10, -200, 100, true, false, {14, 86, 87.5, 0}},
      {10, -200, 100, true, true, {14, 86, 87.5, 87.5}},
      {10, 0, 71.15384615384615, false, false, {14, 71.15384615384615, 0, 72.65384615384615}},
      // A box lower than the text band has no bars.
      {10, 0, 10, true, false, {14, 0, 0, 1.5}},
      {12, 3, 50, true, false, {19.8, 30.2, 0, 35}},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(testing::Message() << row.fs << " " << row.offset << " " << row.height << " " << row.shown
                                    << row.above);
    const Native1DQuantities q = native1DQuantities(row.fs, row.offset, row.height, row.shown, row.above);
    EXPECT_NEAR(q.textBand, row.expected.textBand, 1e-9);
    EXPECT_NEAR(q.barsHeight, row.expected.barsHeight, 1e-9);
    EXPECT_NEAR(q.overlap, row.expected.overlap, 1e-9);
    EXPECT_NEAR(q.textTop, row.expected.textTop, 1e-9);
  }
}

class LinearNativeTest : public LinearPrintFixture {
 protected:
  // The Code 39 of the example: anchor (10 mm, 5 mm), 10 mm high, text hidden,
  // module 3, ratio 2.
  Barcode1DController *exampleCode39() {
    Barcode1DController *element = place(LabelWidgetType::code39, QStringLiteral("12345678"));
    element->updateShowHumanReadableText(false, false);
    element->updateXDimension(3, false);
    element->setHeightValue(71.15384615384615);
    return element;
  }
};

TEST_F(LinearNativeTest, TheExampleCode39Line) {
  Barcode1DController *element = exampleCode39();
  EXPECT_DOUBLE_EQ(element->barsWidth(), element->width());
  EXPECT_EQ(command(element), QByteArray("B118,59,0,3,3,6,118,N,\"12345678\"\r\n"));
}

// The form by rotation, data, mirrors, print mode and the symbology's options. An
// empty `line` means the whole element goes as a graphic.
TEST_F(LinearNativeTest, NativeOrGraphic) {
  using Setup = std::function<void(Barcode1DController *, LabelEditorController &)>;
  const struct {
    const char *name;
    LabelWidgetType::Value kind;
    const char *data;
    Setup setup;
    const char *line;
  } rows[] = {
      {"rotation 90", LabelWidgetType::code39, "12345678", [](auto *e, auto &) { e->setRotationValue(90); },
       "B118,59,1,3,3,6,118,N,\"12345678\"\r\n"},
      {"rotation -90", LabelWidgetType::code39, "12345678", [](auto *e, auto &) { e->setRotationValue(-90); },
       "B118,59,3,3,3,6,118,N,\"12345678\"\r\n"},
      {"rotation 360", LabelWidgetType::code39, "12345678", [](auto *e, auto &) { e->setRotationValue(360); },
       "B118,59,0,3,3,6,118,N,\"12345678\"\r\n"},
      {"rotation 180 within 1e-6", LabelWidgetType::code39, "12345678",
       [](auto *e, auto &) { e->setRotationValue(180.0000005); }, "B118,59,2,3,3,6,118,N,\"12345678\"\r\n"},
      {"rotation 45", LabelWidgetType::code39, "12345678", [](auto *e, auto &) { e->setRotationValue(45); },
       ""},
      {"rotation 90.01", LabelWidgetType::code39, "12345678",
       [](auto *e, auto &) { e->setRotationValue(90.01); }, ""},
      {"rotation 90 with text", LabelWidgetType::code39, "12345678",
       [](auto *e, auto &) {
         e->updateShowHumanReadableText(true, false);
         e->setRotationValue(90);
       },
       ""},
      {"quote", LabelWidgetType::code128, "12\"34", nullptr, ""},
      {"carriage return", LabelWidgetType::code128, "12\r34", nullptr, ""},
      {"line feed", LabelWidgetType::code128, "12\n34", nullptr, ""},
      {"tab", LabelWidgetType::code128, "12\t34", nullptr, ""},
      {"mirrored", LabelWidgetType::code39, "12345678",
       [](auto *e, auto &) { e->setIsMirrorHorizontal(true); }, ""},
      {"mirrored vertically", LabelWidgetType::code39, "12345678",
       [](auto *e, auto &) { e->setIsMirrorVertical(true); }, ""},
      {"label mode image", LabelWidgetType::code39, "12345678",
       [](auto *, LabelEditorController &editor) {
         editor.settingsManager()->barcodePrintMode = BarcodePrintMode::image;
       },
       ""},
      {"code 128 set C", LabelWidgetType::code128, "12345678",
       [](auto *e, auto &) {
         e->updateAllValues(Json{{"codeSetMode", 3}});
       },
       "B118,59,0,1C,3,9,118,N,\"12345678\"\r\n"},
      {"code 128 automatic", LabelWidgetType::code128, "AB12", nullptr, "B118,59,0,1,3,9,118,N,\"AB12\"\r\n"},
      {"code 128 set B module 2", LabelWidgetType::code128, "ab12",
       [](auto *e, auto &) {
         e->updateAllValues(Json{{"codeSetMode", 2}});
         e->updateXDimension(2, false);
       },
       "B118,59,0,1B,2,6,118,N,\"ab12\"\r\n"},
      {"GS1-128", LabelWidgetType::code128, "[01]12345678901231",
       [](auto *e, auto &) {
         e->updateAllValues(Json{{"encodingMode", 1}});
       },
       ""},
      {"HIBC 128", LabelWidgetType::code128, "A123",
       [](auto *e, auto &) {
         e->updateAllValues(Json{{"encodingMode", 2}});
       },
       ""},
      {"code 39 mod 43", LabelWidgetType::code39, "12345678",
       [](auto *e, auto &) {
         e->updateAllValues(Json{{"mod43Check", true}});
       },
       ""},
      {"code 39 ratio 2.5", LabelWidgetType::code39, "12345678",
       [](auto *e, auto &) {
         e->updateAllValues(Json{{"ratio", 2.5}});
       },
       "B118,59,0,3,3,7,118,N,\"12345678\"\r\n"},
      {"code 93", LabelWidgetType::code93, "12345678", nullptr, ""},
      {"ITF", LabelWidgetType::itf, "12345678", nullptr, ""},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.name);
    editor.settingsManager()->barcodePrintMode = BarcodePrintMode::command;
    Barcode1DController *element = place(row.kind, QString::fromUtf8(row.data));
    element->updateShowHumanReadableText(false, false);
    if (row.setup)
      row.setup(element, editor);
    element->setHeightValue(71.15384615384615);
    ASSERT_TRUE(element->cachedVector()) << element->cachedError().value_or(QString()).toStdString();
    const QByteArray bytes = command(element);
    if (row.line[0] == '\0')
      EXPECT_TRUE(isGraphic(bytes)) << bytes.left(80).toStdString();
    else
      EXPECT_EQ(bytes, QByteArray(row.line));
  }
}

// With the text above the bars the bars move down by the text band; a pull deeper
// than the bars and the pad brings the text up to the anchor at most.
TEST_F(LinearNativeTest, TextAboveAndDeepPull) {
  const int dpi = 300;
  const auto dots = [](double mm) { return static_cast<long long>(mm * dpi / 25.4); };
  Barcode1DController *above =
      place(LabelWidgetType::code128, QStringLiteral("12345678"), 10, 5, "zantor-en");
  above->updateTextAboveBarcode(true);
  above->setHeightValue(100);
  const QByteArray aboveBytes = command(above);
  const double band = 1.4 * 10;
  const QString expectedB = QStringLiteral("B%1,%2,0,1,3,9,%3,N,\"12345678\"\r\n")
                                .arg(dots(10 + above->barsOffsetX() / canvas_units::perMm))
                                .arg(dots(5 + band / canvas_units::perMm))
                                .arg(dots((100 - band) / canvas_units::perMm));
  EXPECT_TRUE(aboveBytes.endsWith(expectedB.toUtf8())) << aboveBytes.toStdString();
  ASSERT_TRUE(aboveBytes.startsWith("T"));
  // The text's top is the anchor.
  const QStringList textFields = QString::fromUtf8(aboveBytes.left(aboveBytes.indexOf("\r\n"))).split(',');
  EXPECT_EQ(textFields.value(1).toLongLong(), dots(5));

  Barcode1DController *pulled =
      place(LabelWidgetType::code128, QStringLiteral("12345678"), 10, 20, "zantor-en");
  pulled->setHeightValue(100);
  pulled->updateHrtVerticalOffset(-1000);
  const QByteArray pulledBytes = command(pulled);
  const QStringList pulledFields =
      QString::fromUtf8(pulledBytes.left(pulledBytes.indexOf("\r\n"))).split(',');
  ASSERT_TRUE(pulledBytes.startsWith("T")) << pulledBytes.toStdString();
  // barsHeight + pad − (barsHeight + pad): the text's top at the element's top.
  EXPECT_EQ(pulledFields.value(1).toLongLong(), dots(20));
}

// The text goes first: a printer text in a resident font, else its picture named
// with part 1; an old printer or the compatibility mode makes every picture PCX.
TEST_F(LinearNativeTest, TheTextPrecedesTheBars) {
  Barcode1DController *resident =
      place(LabelWidgetType::code128, QStringLiteral("12345678"), 10, 5, "zantor-en");
  const QByteArray residentBytes = command(resident);
  static const QRegularExpression residentForm(QStringLiteral(
      "^T\\d+,\\d+,0,8,\\d+,\\d+,N,\"12345678\"\r\nB\\d+,59,0,1,3,9,\\d+,N,\"12345678\"\r\n$"));
  EXPECT_TRUE(residentForm.match(QString::fromUtf8(residentBytes)).hasMatch()) << residentBytes.toStdString();

  Barcode1DController *drawn = place(LabelWidgetType::code39, QStringLiteral("12345678"), 10, 5, "Inter");
  const QByteArray drawnBytes = command(drawn);
  const std::optional<PrintedGraphic> text = findGraphic(drawnBytes);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->name, drawn->printImageName(1));
  EXPECT_EQ(text->x, 118);
  // The picture is the text block, spacer first: its top is where the canvas shows the
  // block, the bars' bottom, so the text itself lands on the text's top.
  const Native1DQuantities q = native1DQuantities(10, 0, drawn->height(), true, false);
  EXPECT_EQ(text->y, static_cast<long long>((5 + q.barsHeight / canvas_units::perMm) * 300 / 25.4));
  const qsizetype bLine = drawnBytes.indexOf("\r\nB");
  ASSERT_GT(bLine, 0);
  EXPECT_TRUE(drawnBytes.mid(bLine + 2).startsWith("B")) << drawnBytes.mid(bLine).toStdString();
  const QImage picture = text->image();
  ASSERT_FALSE(picture.isNull());
  // The whole text block, as wide as the element, one pixel per dot.
  EXPECT_EQ(picture.width(), int(std::ceil(drawn->width() * 300 / (25.4 * canvas_units::perMm))));
  EXPECT_TRUE(text->bytes.startsWith("\x89PNG"));

  globals::compatibilityMode = true;
  const QByteArray legacyBytes = command(drawn);
  const std::optional<PrintedGraphic> legacyText = findGraphic(legacyBytes);
  ASSERT_TRUE(legacyText);
  EXPECT_EQ(uchar(legacyText->bytes.at(0)), 10);  // PCX
  drawn->setRotationValue(45);
  const std::optional<PrintedGraphic> legacyWhole = findGraphic(command(drawn));
  ASSERT_TRUE(legacyWhole);
  EXPECT_EQ(legacyWhole->name, drawn->printImageName(0));
  EXPECT_EQ(uchar(legacyWhole->bytes.at(0)), 10);
}

// A text picture that cannot be made leaves the bars without text (and a warning);
// a phone element's own text picture is used instead of a capture.
TEST_F(LinearNativeTest, TextPictureFromThePhoneOrNone) {
  Barcode1DController *element = place(LabelWidgetType::code39, QStringLiteral("12345678"));
  element->hrtImageProvider = [](double) -> QCoro::Task<QByteArray> { co_return QByteArray(); };
  const QByteArray bytes = command(element);
  EXPECT_TRUE(bytes.startsWith("B118,")) << bytes.toStdString();
  EXPECT_FALSE(bytes.contains("GM\""));
  double askedRatio = 0;
  const QByteArray phonePicture = element->captureHrtToImage(CaptureImageFormat::png, 1);
  element->hrtImageProvider = [&](double ratio) -> QCoro::Task<QByteArray> {
    askedRatio = ratio;
    co_return phonePicture;
  };
  const std::optional<PrintedGraphic> text = findGraphic(command(element));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->bytes, phonePicture);
  EXPECT_DOUBLE_EQ(askedRatio, 300 / (25.4 * canvas_units::perMm));
}

// An element with something to print that gives no picture stops the print, naming
// the element, instead of sending an empty graphic; so does a symbol zint refused.
TEST_F(LinearNativeTest, NoPictureStopsThePrint) {
  editor.settingsManager()->barcodePrintMode = BarcodePrintMode::image;
  Barcode1DController *element = place(LabelWidgetType::code93, QStringLiteral("12345678"));
  element->printImageOverride = [](double) -> QCoro::Task<QByteArray> { co_return QByteArray(); };
  try {
    command(element);
    ADD_FAILURE() << "no error";
  } catch (const ElementPrintError &error) {
    EXPECT_EQ(error.elementName(), element->name());
  }
  element->printImageOverride = nullptr;
  EXPECT_TRUE(isGraphic(command(element)));

  Barcode1DController *refused = place(LabelWidgetType::codabar, QStringLiteral("A1"));
  ASSERT_FALSE(refused->cachedVector());
  ASSERT_TRUE(refused->cachedError());
  try {
    command(refused);
    ADD_FAILURE() << "no error";
  } catch (const ElementPrintError &error) {
    EXPECT_EQ(error.reason(), code_record_fit::refusedText(*refused, *refused->cachedError()));
  }
}

// Data that would end the quoted field falls back to the graphic: a quote and every
// control character.
TEST(Native1DExpressible, QuotesAndControlCharacters) {
  EXPECT_FALSE(barcode2d::unsafeForQuotedField(QStringLiteral("ABC 123-/+")));
  for (const char *data : {"a\"b", "a\rb", "a\nb", "a\tb", "a\x1b"})
    EXPECT_TRUE(barcode2d::unsafeForQuotedField(QString::fromLatin1(data))) << data;
}

}  // namespace linear_native_test
