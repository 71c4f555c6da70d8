// The box element: its model rules (flips, circles, stored values) and its print
// command, native or graphic.
#include "support/editor_fixture.h"
#include "support/print_support.h"

#include "label_editor/elements/non_code/unfill_box.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "testing/log_capture.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtEndian>

#include <qcoro/qcorofuture.h>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

class BoxPrint : public EditorFixture {
 protected:
  BoxPrint() {
    editor.setPrinterProfile(&profile);
    LabelSettingsManager *settings = editor.settingsManager();
    settings->paperLeftMargin = 0;
    settings->offsetLeft = 0;
    settings->offsetTop = 0;
  }
  ~BoxPrint() override {
    globals::compatibilityMode = false;
    globals::isOldPrinter = false;
  }

  // A new box with its origin at the label's corner plus (dx, dy) canvas units.
  FillBoxesController *addBox(double dx = 0, double dy = 0, nlohmann::ordered_json extra = {}) {
    auto box = std::make_shared<FillBoxesController>(&editor, QStringLiteral("box%1").arg(++count));
    nlohmann::ordered_json values = {{"displayXPos", dx / canvas_units::perMm},
                                     {"displayYPos", dy / canvas_units::perMm}};
    for (auto it = extra.begin(); extra.is_object() && it != extra.end(); ++it)
      values[it.key()] = it.value();
    nlohmann::ordered_json entry = box->returnCopyValues();
    for (auto it = values.begin(); it != values.end(); ++it)
      entry["values"][it.key()] = it.value();
    return static_cast<FillBoxesController *>(editor.addLabelItem(box, entry));
  }
  QByteArray command(FillBoxesController *box) { return finishOnClock(clock, box->generateCommand()); }

  FixedPrinterProfile profile{0};
  int count = 0;
};

TEST_F(BoxPrint, PlainRectanglePrintsTheNativeBoxLine) {
  const struct {
    int dpiIndex;
    QByteArray line;
  } cases[] = {{0, "X0,0,3,112,112\r\n"}, {1, "X0,0,5,165,165\r\n"}, {2, "X0,0,11,331,331\r\n"}};
  for (const auto &c : cases) {
    profile.index = c.dpiIndex;
    EXPECT_EQ(command(addBox()), c.line) << c.dpiIndex;
    EXPECT_EQ(editor.tphDpiIndex(), c.dpiIndex);
  }
}

TEST_F(BoxPrint, SecondColumnShiftsBothXValues) {
  FillBoxesController *box = addBox();
  box->setPrintColumnIndex(1);
  // (104 + 3) mm = 855.15 dots; + 14.054 mm = 967.47 dots.
  EXPECT_EQ(command(box), "X855,0,3,967,112\r\n");
}

TEST_F(BoxPrint, FilledOrTurnedBoxesPrintAsAGraphic) {
  const struct {
    const char *what;
    nlohmann::ordered_json values;
  } cases[] = {{"black fill", {{"fillColor", 0xFF000000u}}},
               {"transparent but not 0", {{"fillColor", 0x00FFFFFFu}}},
               {"rotation 0.01", {{"rotation", 0.01}}},
               {"rotation 360", {{"rotation", 360.0}}},
               {"rounded", {{"boxShape", 1}}}};
  for (const auto &c : cases) {
    LogCapture log;
    const QByteArray bytes = command(addBox(300, 300, c.values));
    EXPECT_FALSE(bytes.startsWith("X")) << c.what;
    const std::optional<PrintedGraphic> graphic = findGraphic(bytes);
    ASSERT_TRUE(graphic) << c.what;
    EXPECT_EQ(graphic->name, "G0000000") << c.what;
    EXPECT_FALSE(graphic->image().isNull()) << c.what;
    // No view on a canvas here: the fallback renderer drew it, after the capture failed.
    EXPECT_TRUE(log.contains(QStringLiteral("Error capturing filled box image: "))) << c.what;
  }
}

TEST_F(BoxPrint, FallbackPictureIsTheBoxAtItsOwnScale) {
  profile.index = 1;  // created at 300 dpi
  FillBoxesController *box = addBox(0, 0, {{"fillColor", 0xFF000000u}});
  EXPECT_DOUBLE_EQ(box->imageScale(), 1.6599276441796127);
  profile.index = 0;  // printed on a 203 dpi printer
  const std::optional<PrintedGraphic> graphic = findGraphic(command(box));
  ASSERT_TRUE(graphic);
  const QImage image = graphic->image();
  EXPECT_EQ(image.size(), QSize(166, 166));
  // Colour PNG, not made monochrome: the filled box is black all over.
  EXPECT_EQ(qGray(image.pixel(83, 83)), 0);
}

TEST_F(BoxPrint, ScaleIsFixedAtCreation) {
  const double expected[] = {1.1232177058948714, 1.6599276441796127, 3.3198552883592254};
  for (int i = 0; i < 3; ++i) {
    profile.index = i;
    EXPECT_DOUBLE_EQ(FillBoxesController(&editor, QStringLiteral("s%1").arg(i)).imageScale(), expected[i]);
  }
}

TEST_F(BoxPrint, NoScaleNoCommand) {
  FillBoxesController *box = addBox(0, 0, {{"fillColor", 0xFF000000u}, {"imageScale", 0.0}});
  EXPECT_EQ(command(box), QByteArray());
}

TEST_F(BoxPrint, CompatibilityModeMakesAMonochromePcx) {
  globals::compatibilityMode = true;
  globals::compatPrinterDpiIndex = 0;
  FillBoxesController *box = addBox(0, 0, {{"rotation", 10.0}});
  const std::optional<PrintedGraphic> graphic = findGraphic(command(box));
  ASSERT_TRUE(graphic);
  ASSERT_GE(graphic->bytes.size(), 128);
  EXPECT_EQ(int(uchar(graphic->bytes[0])), 10);
  EXPECT_EQ(int(uchar(graphic->bytes[3])), 1);
  EXPECT_EQ(int(uchar(graphic->bytes[65])), 1);
}

TEST_F(BoxPrint, TurnedBoxCaptureFillsItsRotatedBoundingBox) {
  FillBoxesController *box = addBox(300, 300, {{"rotation", 30.0}});
  box->setViewMounted(true);
  const QByteArray bytes = command(box);
  const std::optional<PrintedGraphic> graphic = findGraphic(bytes);
  ASSERT_TRUE(graphic);
  const QImage image = graphic->image();
  // 113 x 113 content at 1.1232 px per unit turned by 30 degrees.
  const double a = 30 * M_PI / 180;
  const int side = int(std::ceil(100 * box->imageScale()));
  const int expected = int(std::ceil(side * std::cos(a) + side * std::sin(a)));
  EXPECT_EQ(image.size(), QSize(expected, expected));
  // Corners of the bounding box lie outside the turned square: white. Its middle is
  // inside the border: white too. The top corner of the square is black.
  EXPECT_GT(qGray(image.pixel(1, 1)), 200);
  EXPECT_GT(qGray(image.pixel(expected / 2, expected / 2)), 200);
  const int topX = int(side * std::sin(a));
  EXPECT_LT(qGray(image.pixel(topX, 2)), 100);
  // Placed at the rotated box's top-left: x = (300 / k - 14.054 sin 30) mm.
  const double xMm = 300 / canvas_units::perMm - 100 / canvas_units::perMm * std::sin(a);
  EXPECT_EQ(graphic->x, static_cast<long long>(xMm * 203 / 25.4));
  EXPECT_EQ(graphic->y, static_cast<long long>(300 / canvas_units::perMm * 203 / 25.4));
}

TEST_F(BoxPrint, ASizeOfWholeDotsIsCapturedAtThatManyDots) {
  // 152.4 mm at 600 dpi is 3600 dots, though the canvas size times the pixel ratio
  // comes out a hair above.
  const struct {
    double widthMm, heightMm;
    QSize dots;
  } cases[] = {{50.8, 152.4, {1200, 3600}}, {25.4, 101.6, {600, 2400}}, {10.01, 20.005, {237, 473}}};
  profile.index = 2;
  editor.settingsManager()->labelWidth = 60;
  editor.settingsManager()->labelHeight = 160;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.heightMm);
    FillBoxesController *box = addBox(0, 0,
                                      {{"fillColor", 0xFF000000u},
                                       {"width", c.widthMm * canvas_units::perMm},
                                       {"height", c.heightMm * canvas_units::perMm}});
    box->setViewMounted(true);
    const std::optional<PrintedGraphic> graphic = findGraphic(command(box));
    ASSERT_TRUE(graphic);
    EXPECT_EQ(graphic->image().size(), c.dots);
  }
}

TEST_F(BoxPrint, HugeBoxIsRefusedBeforeItsPictureIsMade) {
  // As large as the design area at 600 dpi (33 000 px a side, 4.4 GB), or a stored
  // scale that blows a small box up as much: refused, naming the box.
  profile.index = 2;
  const nlohmann::ordered_json cases[] = {{{"fillColor", 0xFF000000u}, {"width", 9800.0}, {"height", 9800.0}},
                                          {{"fillColor", 0xFF000000u}, {"imageScale", 400.0}}};
  for (const nlohmann::ordered_json &values : cases) {
    FillBoxesController *box = addBox(0, 0, values);
    box->setViewMounted(true);
    LogCapture log;
    try {
      command(box);
      ADD_FAILURE() << values.dump();
    } catch (const ElementPrintError &error) {
      EXPECT_EQ(error.elementName(), box->name());
    }
    EXPECT_TRUE(log.contains(QStringLiteral("Error rendering box to PNG: "))) << values.dump();
  }
}

// The phone's line is a box whose picture comes from its awaited callback: the box
// prints those bytes, and nothing at all when the callback gives none (never its own
// ellipse).
TEST_F(BoxPrint, ThePhonesLinePictureReplacesTheBoxsOwnDrawing) {
  FillBoxesController *box = addBox(300, 300, {{"boxShape", 2}});
  box->setViewMounted(true);
  double askedScale = 0;
  box->printImageOverride = [&askedScale](double scale) -> QCoro::Task<QByteArray> {
    askedScale = scale;
    // Answered from a worker, as the phone encodes its pictures.
    QFuture<QByteArray> work = QtConcurrent::run([] { return QByteArray("LINEBYTES"); });
    co_return co_await work;
  };
  const std::optional<PrintedGraphic> graphic = findGraphic(command(box));
  ASSERT_TRUE(graphic);
  EXPECT_EQ(graphic->bytes, "LINEBYTES");
  EXPECT_DOUBLE_EQ(askedScale, box->imageScale());
  EXPECT_EQ(graphic->x, static_cast<long long>(300 / canvas_units::perMm * 203 / 25.4));

  box->printImageOverride = [](double) -> QCoro::Task<QByteArray> { co_return QByteArray(); };
  EXPECT_EQ(command(box), QByteArray());

  box->printImageOverride = nullptr;  // the desktop box prints as it always has
  EXPECT_TRUE(findGraphic(command(box)));
}

TEST_F(BoxPrint, StoredFlipSignsRoundTrip) {
  FillBoxesController *box = addBox(800, 800, {{"width", 50.0}, {"scaleX", -1.0}});
  EXPECT_EQ(box->width(), -50);
  EXPECT_EQ(box->scaleX(), -1);
  const nlohmann::ordered_json values = box->returnCopyValues()["values"];
  EXPECT_EQ(values["width"], 50.0);
  EXPECT_EQ(values["scaleX"], -1.0);
  EXPECT_EQ(values["boxShape"], 0);
  EXPECT_EQ(values["fillColor"], 0);
  EXPECT_EQ(values["cornerRadius"], 5.0);
}

TEST_F(BoxPrint, BadShapeStopsTheRestoreThere) {
  FillBoxesController *box = addBox();
  box->updateFillColor(0xFF000000u);
  box->updateCornerRadius(7);
  const double scale = box->imageScale();
  LogCapture log;
  nlohmann::ordered_json values = box->returnCopyValues()["values"];
  values["boxShape"] = 4;
  values["fillColor"] = 0;
  values["cornerRadius"] = 9.0;
  values["imageScale"] = 2.0;
  box->updateAllValues(values);
  EXPECT_TRUE(log.contains(QStringLiteral("应用盒子属性值失败")));
  EXPECT_EQ(box->fillColor(), 0xFF000000u);
  EXPECT_EQ(box->cornerRadius(), 7);
  EXPECT_EQ(box->imageScale(), scale);
  // A missing radius restores as 10.
  nlohmann::ordered_json noRadius = box->returnCopyValues()["values"];
  noRadius.erase("cornerRadius");
  box->updateAllValues(noRadius);
  EXPECT_EQ(box->cornerRadius(), 10);
}

TEST_F(BoxPrint, CircleSidesStayEqual) {
  FillBoxesController *box = addBox(800, 800);
  box->updateBoxShape(BoxShapeType::circle);
  box->addToDimensions(10, -3, 0);
  EXPECT_EQ(box->width(), 110);
  EXPECT_EQ(box->height(), 110);
  box->addToDimensions(-3, 2, 0);
  EXPECT_EQ(box->width(), 107);
  EXPECT_EQ(box->height(), 107);

  const struct { double w, h, outW, outH; } cases[] = {{80, -120, 80, -80}, {0.5, 40, 1, 1}};
  for (const auto &c : cases) {
    FillBoxesController *other = addBox(800, 800);
    other->setWidthValue(c.w);
    other->setHeightValue(c.h);
    other->updateBoxShape(BoxShapeType::circle);
    EXPECT_EQ(other->width(), c.outW);
    EXPECT_EQ(other->height(), c.outH);
  }
}

TEST_F(BoxPrint, FlipNormalisationKeepsThePlace) {
  FillBoxesController *box = addBox();
  box->setXPos(200);
  box->setYPos(300);
  box->setWidthValue(-50);
  box->normalizeFlipState();
  EXPECT_EQ(box->width(), 50);
  EXPECT_EQ(box->xPos(), 150);
  EXPECT_EQ(box->scaleX(), 1);

  box->setXPos(200);
  box->setWidthValue(-50);
  box->setRotationValue(90);
  box->normalizeFlipState();
  EXPECT_NEAR(box->xPos(), 200, 1e-9);
  EXPECT_NEAR(box->yPos(), 250, 1e-9);
}

TEST_F(BoxPrint, TypedSizesLoseTheirSignIntoTheFlipFlags) {
  FillBoxesController *box = addBox(800, 800);
  box->updateDimensions(-30, 0.2);
  EXPECT_EQ(box->width(), 30);
  EXPECT_EQ(box->height(), 1);
  EXPECT_EQ(box->scaleX(), -1);
  EXPECT_EQ(box->scaleY(), 1);
}

}  // namespace
