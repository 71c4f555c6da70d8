// The older text element that phone labels print through: its stored values, its
// measuring, the picture drawn without a canvas, and its graphic command.
#include "support/editor_fixture.h"
#include "support/print_support.h"

#include "label_editor/deprecated/editor_widgets/text_widget.h"
#include "label_editor/editor/label_settings_manager.h"
#include "label_editor/editor/undo_redo_controller.h"
#include "label_editor/models/data_link/const_data_link_information.h"
#include "label_editor/services/image_processing_service.h"

#include <QImage>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using OlderText = deprecated::TextWidgetController;

class OlderTextTest : public EditorFixture {
 protected:
  OlderTextTest() {
    editor.setPrinterProfile(&profile);
    LabelSettingsManager *settings = editor.settingsManager();
    settings->paperLeftMargin = 0;
    settings->offsetLeft = 0;
    settings->offsetTop = 0;
  }

  // An older text as the phone path builds it: no canvas, one constant link, its box
  // at (xMm, yMm) of the label.
  OlderText *addOlder(const QString &content, double xMm = 5, double yMm = 5) {
    auto text = std::make_shared<OlderText>(&editor, QStringLiteral("older%1").arg(++count));
    nlohmann::ordered_json entry = text->returnCopyValues();
    entry["values"]["displayXPos"] = xMm;
    entry["values"]["displayYPos"] = yMm;
    auto *added = static_cast<OlderText *>(editor.addLabelItem(text, entry));
    editor.dataLinker()->addLinker(added, std::make_shared<ConstDataLinkInformation>(content));
    added->updateData(false);
    return added;
  }
  QImage fallbackPicture(const OlderText *text) { return QImage::fromData(text->_renderTextToPngBytes()); }
  QByteArray command(OlderText *text) { return finishOnClock(clock, text->generateCommand()); }

  FixedPrinterProfile profile{1};
  int count = 0;
};

TEST_F(OlderTextTest, ANewOlderTextHasItsDefaultsAndStoresEveryField) {
  OlderText *text = addOlder("Hello");
  EXPECT_EQ(text->labelWidgetType(), LabelWidgetType::text);
  EXPECT_EQ(text->name(), "Text");
  EXPECT_DOUBLE_EQ(text->scale(), 2.50454);
  // One picture pixel per printer dot at 300 dpi.
  EXPECT_NEAR(text->imageScale(), 300 / (25.4 * canvas_units::perMm), 1e-12);
  EXPECT_NEAR(text->imageScale(), 1.66, 0.001);
  EXPECT_EQ(OlderText::fontSizeOptions().size(), 22);
  EXPECT_EQ(OlderText::fontSizeOptions().back(), "44");
  EXPECT_EQ(text->alignment(), deprecated::OlderTextAlign::center);
  EXPECT_TRUE(
      QRegularExpression(QStringLiteral("^\\[#[0-9a-f]{5}\\]$")).match(text->elementKeyText()).hasMatch());

  const nlohmann::ordered_json values = text->returnCopyValues()["values"];
  std::vector<std::string> own;
  bool past = false;
  for (auto it = values.begin(); it != values.end(); ++it) {
    past = past || it.key() == "scale";
    if (past)
      own.push_back(it.key());
  }
  const std::vector<std::string> expected{"scale",
                                          "ratio",
                                          "imageScale",
                                          "leastOffsetX",
                                          "leastOffsetY",
                                          "isTextUnderlined",
                                          "isTextThroughLined",
                                          "isTextBeyondLined",
                                          "isTextItalic",
                                          "isTextBold",
                                          "isMultiLine",
                                          "underlineDistance",
                                          "overlineDistance"};
  EXPECT_EQ(own, expected);
  EXPECT_TRUE(values.contains("textBackReverse"));
}

TEST_F(OlderTextTest, AValueOfTheWrongTypeStopsTheRestoreAtItsKey) {
  OlderText *text = addOlder("Hello");
  text->updateAllValues({{"scale", "big"}, {"ratio", 4.0}, {"isTextBold", true}});
  EXPECT_DOUBLE_EQ(text->scale(), 2.50454);
  EXPECT_DOUBLE_EQ(text->ratio(), 0);
  EXPECT_FALSE(text->isTextBold());
  // A right one restores all of them, and a copy carries them.
  text->updateAllValues({{"scale", 3.0}, {"ratio", 4.0}, {"isTextBold", true}, {"underlineDistance", 2}});
  EXPECT_DOUBLE_EQ(text->scale(), 3.0);
  EXPECT_DOUBLE_EQ(text->ratio(), 4.0);
  EXPECT_TRUE(text->isTextBold());
  OlderText copy(&editor, "copy");
  copy.updateAllValues(text->returnCopyValues()["values"]);
  EXPECT_DOUBLE_EQ(copy.ratio(), 4.0);
  EXPECT_DOUBLE_EQ(copy.underlineDistance(), 2.0);
}

TEST_F(OlderTextTest, ItMeasuresAtItsOwnScaleAndTakesTheFontSizeFromAWidthChange) {
  OlderText *text = addOlder("Hello");
  const QSizeF size = text->getTextSize();
  EXPECT_EQ(QSizeF(text->width(), text->height()), size);
  // Four values, the size per unit of font size.
  ASSERT_EQ(text->leastOffset().size(), 4u);
  EXPECT_GT(text->leastOffsetX(), 0);
  EXPECT_EQ(text->leastOffset()[2], text->leastOffsetX());
  // The text scale drives the size.
  TextLayoutStyle style;
  style.family = text->fontFamily();
  style.fontSize = 16;
  const QSizeF bigger = deprecated::_textSize("Hello", style, false, 2.50454);
  const QSizeF smaller = deprecated::_textSize("Hello", style, false, 2.42002);
  EXPECT_GT(bigger.height(), smaller.height());
  // Multi-line text wraps at 200.
  EXPECT_LE(deprecated::_textSize(QString(60, QLatin1Char('w')) + " x", style, true, 2.50454).width(),
            200 + 16);

  // A position-panel resize: font size = width / leastOffsetX in the "12.0" form.
  const double lx = text->leastOffsetX();
  text->addToDimensions(lx * 24 - text->width(), 0, 0);
  EXPECT_EQ(text->fontSize(), ::TextWidgetController::fontSizeText(text->width() / lx));
  EXPECT_NEAR(text->fontSize().toDouble(), 24, 1e-9);
  text->addToDimensions(lx * 12 - text->width(), 0, 0);
  EXPECT_NEAR(text->fontSize().toDouble(), 12, 1e-9);
  EXPECT_TRUE(text->fontSize().contains(QLatin1Char('.')));
  EXPECT_EQ(::TextWidgetController::fontSizeText(12), "12.0");
  // Style setters record one undo step and re-measure.
  const qsizetype undo = editor.undoRedoController()->undoList().size();
  const double w = text->width();
  text->setIsTextBold(true);
  text->setIsTextBold(true);
  EXPECT_EQ(editor.undoRedoController()->undoList().size(), undo + 1);
  EXPECT_NE(text->width(), w);
}

TEST_F(OlderTextTest, AWidthChangeOfAnEmptyMeasureKeepsTheFontSize) {
  OlderText *text = addOlder("");
  EXPECT_EQ(text->leastOffsetX(), 0);
  text->setWidthValue(30);
  text->setHeightValue(30);
  text->addToDimensions(20, 0, 0);
  EXPECT_EQ(text->fontSize(), "16");
}

TEST(OlderTextFit, TheTextIsScaledDownToFitNeverUpNeverBelowAThousandth) {
  struct Case {
    double tw, th, w, h, scale;
  };
  const Case cases[] = {
      {50, 20, 100, 100, 1},     // fits: not scaled up
      {200, 20, 100, 100, 0.5},  // too wide
      {100, 80, 100, 20, 0.25},  // fits the width, too high
      {400, 100, 100, 10, 0.1},  // width first, then the height
      {1e7, 10, 1, 1, 0.001},    // never below a thousandth
      {0, 0, 1, 1, 1},           // nothing laid out
  };
  for (const Case &c : cases)
    EXPECT_NEAR(OlderText::_fitScale(c.tw, c.th, c.w, c.h), c.scale, 1e-12) << c.tw << "x" << c.th;
}

TEST_F(OlderTextTest, ThePictureWithoutACanvasIsOneDotPerPixelWithItsOutline) {
  OlderText *text = addOlder("Hi");
  text->setWidthValue(10 * canvas_units::perMm);  // 71.15 canvas units
  text->setHeightValue(4 * canvas_units::perMm);
  const QImage picture = fallbackPicture(text);
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.width(), 118);
  EXPECT_EQ(picture.height(), 47);
  // The outline on the edge pixels, white just inside.
  EXPECT_EQ(qGray(picture.pixel(0, 0)), 0);
  EXPECT_EQ(qGray(picture.pixel(117, 46)), 0);
  EXPECT_EQ(qGray(picture.pixel(59, 0)), 0);
  EXPECT_EQ(qGray(picture.pixel(1, 1)), 255);
  // Reversed: black, white text, and no white frame line inside the edge.
  text->updateTextBackReverse(true, false);
  const QImage reversed = fallbackPicture(text);
  EXPECT_EQ(qGray(reversed.pixel(0, 0)), 0);
  EXPECT_EQ(qGray(reversed.pixel(1, 1)), 0);
  int white = 0;
  for (int y = 0; y < reversed.height(); ++y)
    for (int x = 0; x < reversed.width(); ++x)
      white += qGray(reversed.pixel(x, y)) > 200;
  EXPECT_GT(white, 10);
}

TEST_F(OlderTextTest, WholeTurnsChangeNothingAQuarterTurnSwapsTheSidesAndKeepsTheCentre) {
  OlderText *text = addOlder("Turn", 10, 10);
  text->setWidthValue(20 * canvas_units::perMm);
  text->setHeightValue(5 * canvas_units::perMm);
  const QByteArray straight = command(text);
  const std::optional<PrintedGraphic> flat = findGraphic(straight);
  ASSERT_TRUE(flat);
  EXPECT_EQ(flat->x, long(10 * 300 / 25.4));
  EXPECT_EQ(flat->y, long(10 * 300 / 25.4));
  for (double turn : {360.0, -360.0}) {
    text->setRotationValue(turn);
    const std::optional<PrintedGraphic> same = findGraphic(command(text));
    ASSERT_TRUE(same);
    EXPECT_EQ(same->image(), flat->image()) << turn;
    EXPECT_EQ(QPoint(same->x, same->y), QPoint(flat->x, flat->y)) << turn;
  }
  text->setRotationValue(90);
  const std::optional<PrintedGraphic> turned = findGraphic(command(text));
  ASSERT_TRUE(turned);
  const QSize before = flat->image().size();
  const QSize after = turned->image().size();
  EXPECT_LE(std::abs(after.width() - before.height()), 1);
  EXPECT_LE(std::abs(after.height() - before.width()), 1);
  // The centre stays: (10 + 10 - 2.5, 10 + 2.5 - 10) mm.
  EXPECT_EQ(turned->x, long((10 + 10 - 2.5) * 300 / 25.4));
  EXPECT_EQ(turned->y, long((10 + 2.5 - 10) * 300 / 25.4));
}

TEST_F(OlderTextTest, TheGraphicIsNamedByPageAndKeyAndAnEmptyTextPrintsNothing) {
  EXPECT_EQ(OlderText::graphicName(3, "[#0a1b2]"), "text30a1b2");
  EXPECT_EQ(OlderText::graphicName(12, "[#fffff]"), "text12fffff");
  OlderText *text = addOlder("Named");
  text->updatePageIndex(3);
  const std::optional<PrintedGraphic> graphic = findGraphic(command(text));
  ASSERT_TRUE(graphic);
  EXPECT_EQ(graphic->name, OlderText::graphicName(3, text->elementKeyText()));
  // A PNG in colour, from the model alone (no canvas).
  EXPECT_TRUE(graphic->bytes.startsWith("\x89PNG"));
  EXPECT_FALSE(graphic->image().isNull());
  // The phone path's own picture is taken when it gives one.
  QImage own(3, 2, QImage::Format_ARGB32);
  own.fill(Qt::black);
  const QByteArray ownBytes = ImageProcessingService::encode(own, CaptureImageFormat::png, false);
  text->printImageOverride = [ownBytes](double) -> QCoro::Task<QByteArray> { co_return ownBytes; };
  EXPECT_EQ(findGraphic(command(text))->bytes, ownBytes);
  text->printImageOverride = nullptr;
  // A picture too large for the media is refused: the print stops naming the text,
  // and no graphic of no bytes goes out.
  text->setWidthValue(9500);
  text->setHeightValue(9500);
  try {
    command(text);
    ADD_FAILURE() << "no error";
  } catch (const ElementPrintError &error) {
    EXPECT_EQ(error.elementName(), text->name());
  }

  OlderText *empty = addOlder("");
  EXPECT_TRUE(command(empty).isEmpty());
  // Two elements never share a name.
  EXPECT_NE(OlderText::graphicName(0, text->elementKeyText()),
            OlderText::graphicName(0, empty->elementKeyText()));
}

}  // namespace
