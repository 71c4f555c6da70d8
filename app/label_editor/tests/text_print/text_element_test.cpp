// The text element: its measured box, the fit rule and bounds, the style and layout
// switches, its stored values, and what it prints (text command, printer-clock
// fields, or a graphic of the rendered text).
#include "support/editor_fixture.h"
#include "support/print_support.h"

#include "core/service_locator.h"
#include "label_editor/editor/label_editor_notices.h"
#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/models/data_link/const_data_link_information.h"
#include "label_editor/models/data_link/date_data_link_information.h"
#include "label_editor/services/image_processing_service.h"
#include "printers/printer_page_hooks.h"
#include "testing/log_capture.h"
#include "testing/printer_globals_reset.h"

#include <QDir>
#include <QFontMetricsF>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

// Positions in these tests are given in millimetres of the label and become canvas units through
// this factor.
constexpr double kTextK = canvas_units::perMm;

// Fixture for texts that are measured, edited and printed. The printer globals outlive a single
// test, so they are reset before and after each one.
class TextElementTest : public EditorFixture {
 protected:
  TextElementTest() {
    testing_support::resetPrinterGlobals();
    editor.setPrinterProfile(&profile);
    // Without a left margin the printed position follows from the element's place alone. At 203
    // dots per inch, 10 mm are 79.9 dots and 3 mm are 23.98, and the expected commands carry these
    // cut to 79 and 23.
    editor.settingsManager()->paperLeftMargin = 0;
  }
  ~TextElementTest() override { testing_support::resetPrinterGlobals(); }

  // A registered text at (x, y) mm of the label in Noto Sans, fitted to its text.
  TextWidgetController *addText(const QString &data, double xMm = 10, double yMm = 3,
                                const QString &family = QStringLiteral("Noto Sans")) {
    // The running number gives each text of a test its own id, since several may be registered
    // with the same editor.
    auto text = std::make_shared<TextWidgetController>(&editor, QStringLiteral("text%1").arg(++count));
    editor.addLabelItem(text, text->returnCopyValues());
    const QPointF label = editor.settingsManager()->getLabelPosition();
    text->setXPos(label.x() + xMm * kTextK);
    text->setYPos(label.y() + yMm * kTextK);
    text->updateFontFamily(family, false);
    constant(text.get())->updateConstData(data);
    // Changing the constant does not refit the box by itself; this call measures the text again.
    // It comes after the font and the data so that the box fits both.
    text->updateData(false);
    // The plain pointer is good only as long as the editor keeps the element registered.
    return text.get();
  }
  // Relies on the first link being the constant one that a new text starts with. The cast gives
  // null for any other kind of link, and callers do not check for it.
  static ConstDataLinkInformation *constant(TextWidgetController *text) {
    return qobject_cast<ConstDataLinkInformation *>(text->dataLinkers().front().get());
  }
  // Appends a date after the constant, so the text becomes a mix of fixed characters and a field
  // that the printer fills in.
  DateDataLinkInformation *addClockDate(TextWidgetController *text, int offsetDays) {
    auto date = std::make_shared<DateDataLinkInformation>();
    date->changeUsePrinterClock(true);
    date->changeDateOffsetDays(offsetDays);
    editor.dataLinker()->addLinker(text, date);
    return date.get();
  }
  // Drives the command generation to its end on the fixture's clock and returns the bytes.
  // Exceptions raised while generating come out of this call, which the tests for refused texts
  // rely on.
  QByteArray command(TextWidgetController *text) { return finishOnClock(clock, text->generateCommand()); }
  // Gives the reason why a printer-clock text was refused, or nothing when it printed. Other
  // exceptions pass through and fail the test.
  std::optional<PrinterClockIssue> commandIssue(TextWidgetController *text) {
    try {
      command(text);
    } catch (const PrinterClockPrintException &error) {
      return error.issue();
    }
    return std::nullopt;
  }

  FixedPrinterProfile profile{0};
  int count = 0;
};

TextLayoutStyle textTestStyle(double size = 16) {
  TextLayoutStyle style;
  style.family = QStringLiteral("Noto Sans");
  style.fontSize = size;
  return style;
}

}  // namespace

// Checks the measuring function alone, without an editor. The sizes are compared with each other
// or with font metrics, as absolute values would depend on the installed fonts.
TEST(TextMeasure, SingleLineStretchSidewaysAndWrap) {
  const TextLayoutStyle style = textTestStyle();
  const QSizeF plain = _textSize(QStringLiteral("abc"), style, false);
  const QSizeF wide = _textSize(QStringLiteral("abc"), style, false, 2.0);
  // The stretch multiplies the whole width, the extra per character included, and leaves the
  // height alone.
  EXPECT_DOUBLE_EQ(wide.width(), 2 * plain.width());
  EXPECT_DOUBLE_EQ(wide.height(), plain.height());
  // The laid-out width plus 0.25 per UTF-16 unit (before the stretch).
  QImage device(1, 1, QImage::Format_RGBA8888);
  // Fixes the resolution at 3780 * 0.0254, about 96 dots per inch, so that the comparison does not
  // depend on the machine's screen.
  device.setDotsPerMeterX(3780);
  device.setDotsPerMeterY(3780);
  const double advance = QFontMetricsF(style.font(), &device).horizontalAdvance(QStringLiteral("abc"));
  // Three letters at 0.25 each make the 0.75.
  EXPECT_NEAR(plain.width(), advance + 0.75, 0.5);
  EXPECT_NEAR(plain.height(), 16 * text_metrics::textScale * 1.36, 16 * text_metrics::textScale * 0.2);

  // Sideways: as wide as the column of three letters is tall, as high as it is wide;
  // the stretch does not apply.
  const QSizeF letter = _textSize(QStringLiteral("a"), style, false);
  const QSizeF sideways = _textSize(QStringLiteral("abc"), style, false, 2.0, true);
  EXPECT_NEAR(sideways.width(), 3 * letter.height(), 0.01);
  EXPECT_LT(sideways.height(), letter.height());
  // The emoji takes two UTF-16 units. Splitting the text unit by unit would tear it into two
  // broken halves, so it must stay whole on its own line.
  EXPECT_EQ(sidewaysColumnText(QStringLiteral("ab\U0001F600")), QStringLiteral("a\nb\n\U0001F600"));

  // Multi-line: the given width, lines as the text wraps and breaks.
  const QSizeF one = _textSize(QStringLiteral("a"), style, true, 1.0, false, 300);
  const QSizeF two = _textSize(QStringLiteral("a\nb"), style, true, 1.0, false, 300);
  // In multi-line layout the width is an input, not a result: even a single letter reports the
  // full 300.
  EXPECT_EQ(one.width(), 300);
  EXPECT_NEAR(two.height(), 2 * one.height(), 0.01);
  TextLayoutStyle spaced = style;
  spaced.lineHeight = 1.5;
  // With a line height set, a line is that multiple of the font size instead of the font's own
  // height: two lines of 1.5 * 16 are 48, times the text scale.
  EXPECT_NEAR(_textSize(QStringLiteral("a\nb"), spaced, true, 1.0, false, 300).height(),
              2 * 1.5 * 16 * text_metrics::textScale, 0.01);
  EXPECT_GT(_textSize(QStringLiteral("many words that wrap around"), style, true, 1.0, false, 100).height(),
            2 * one.height());
}

TEST_F(TextElementTest, NewElementAndItsValues) {
  auto text = std::make_shared<TextWidgetController>(&editor, QStringLiteral("fresh"));
  EXPECT_EQ(text->name(), "Text");
  EXPECT_EQ(text->labelWidgetType(), LabelWidgetType::text);
  EXPECT_EQ(text->icon(), "assets/pages/lab_editor/icon_textdetail_head.svg");
  ASSERT_EQ(text->dataLinkers().size(), 1u);
  EXPECT_EQ(text->displayData(), "12345678");
  const nlohmann::ordered_json values = text->returnCopyValues()["values"];
  const std::vector<std::string> ownKeys{
      "isTextUnderlined", "isTextThroughLined", "isTextBeyondLined", "isTextItalic", "isTextBold",
      "isMultiLine",      "isSideways",         "letterSpacing",     "lineSpacing",  "aspectRatio"};
  // The element writes its own values after the common ones, so only the last ten keys are
  // compared. The ordered json keeps the order of writing, which this check depends on.
  std::vector<std::string> tail;
  for (auto it = values.begin(); it != values.end(); ++it)
    tail.push_back(it.key());
  // Guards the next step, which would otherwise point before the start of a shorter list.
  ASSERT_GE(tail.size(), 10u);
  tail.erase(tail.begin(), tail.end() - 10);
  EXPECT_EQ(tail, ownKeys);
  // The dumped text is compared because 0 and 0.0 are equal as json numbers. It proves that the
  // values are stored as reals even when they are whole.
  EXPECT_EQ(values["letterSpacing"].dump(), "0.0");
  EXPECT_EQ(values["lineSpacing"].dump(), "1.0");
  EXPECT_EQ(values["aspectRatio"].dump(), "1.0");
  // The first seven keys are switches, the last three numbers checked above.
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(values[ownKeys[size_t(i)]], false) << ownKeys[size_t(i)];
  EXPECT_TRUE(ElementFactory::hasClass(LabelWidgetType::text));
  // From here to the end of the test the interface language is Chinese, and an element made now
  // takes its name in it.
  ScopedInterfaceLanguage chinese(true);
  EXPECT_EQ(TextWidgetController(&editor, QStringLiteral("zh")).name(), "文本控件");
}

TEST_F(TextElementTest, DuplicateAndFactory) {
  TextWidgetController *text = addText(QStringLiteral("copy me"));
  text->setIsTextItalic(true);
  text->setAspectRatio(1.5);
  const int before = int(editor.widgetManager()->labelItemsDisplay.size());
  text->copyCurrentWidget();
  ASSERT_EQ(int(editor.widgetManager()->labelItemsDisplay.size()), before + 1);
  // The copy is expected at the end of the display list.
  auto *copy = dynamic_cast<TextWidgetController *>(editor.widgetManager()->labelItemsDisplay.last().get());
  ASSERT_TRUE(copy);
  // A copy takes over style and stretch but must have an id of its own, otherwise the two could
  // not be told apart.
  EXPECT_NE(copy->uuid(), text->uuid());
  EXPECT_TRUE(copy->isTextItalic());
  EXPECT_EQ(copy->aspectRatio(), 1.5);
  const auto made = ElementFactory::create(LabelWidgetType::text, &editor, QStringLiteral("made"));
  ASSERT_TRUE(dynamic_cast<TextWidgetController *>(made.get()));
  EXPECT_EQ(made->uuid(), "made");
}

// Reading is not all or nothing: what comes before the value of the wrong type is applied, the bad
// value and what follows it keep their old state, and the failure is logged instead of thrown.
TEST_F(TextElementTest, RestoresItsValuesAndLogsAWrongType) {
  TextWidgetController *text = addText(QStringLiteral("abc"));
  nlohmann::ordered_json values = text->returnCopyValues()["values"];
  values["isTextBold"] = true;
  values["letterSpacing"] = 2;  // an integer reads as the real of the same value
  values["lineSpacing"] = "wide";
  values["aspectRatio"] = 2.5;
  // Set up before the update so that the logged failure is caught.
  LogCapture log;
  text->updateAllValues(values);
  EXPECT_TRUE(text->isTextBold());
  EXPECT_EQ(text->letterSpacing(), 2.0);
  EXPECT_EQ(text->lineSpacing(), 1.0);
  EXPECT_EQ(text->aspectRatio(), 1.0);  // after the wrong value: not read
  EXPECT_EQ(text->aspectRatioTextController()->text(), "1.0");
  values["lineSpacing"] = 1.5;
  text->updateAllValues(values);
  EXPECT_EQ(text->aspectRatio(), 2.5);
  // The entry field must follow the restored stretch, or the next look at the panel would show a
  // stale number.
  EXPECT_EQ(text->aspectRatioTextController()->text(), "2.5");
  EXPECT_TRUE(log.contains(QStringLiteral("更新文字组件属性失败")));
}

// The box follows the text only if the new box lies within the design area. Otherwise the old size
// stays, while the text itself is still changed.
TEST_F(TextElementTest, FitRuleAndBounds) {
  TextWidgetController *text = addText(QStringLiteral("abc"));
  const QSizeF fitted(text->width(), text->height());
  EXPECT_EQ(fitted, text->getTextSize());

  // An empty text measures 0 wide: out of bounds, the box keeps its size.
  constant(text)->updateConstData(QString());
  text->updateData();
  EXPECT_EQ(QSizeF(text->width(), text->height()), fitted);

  // Growth past the right edge of the design area is refused.
  constant(text)->updateConstData(QStringLiteral("abc"));
  // Leaves one canvas unit to the right of the box, too little for three more letters.
  text->setXPos(canvas_units::designAreaSize - fitted.width() - 1);
  constant(text)->updateConstData(QStringLiteral("abcdef"));
  text->updateData();
  EXPECT_EQ(text->width(), fitted.width());

  // The top limit is 20 canvas units, not the common 45.
  text->setXPos(1000);
  // 25 lies between the two limits, so the growth accepted here shows which of them applies to
  // texts.
  text->setYPos(25);
  text->updateData();
  EXPECT_GT(text->width(), fitted.width());
  text->setYPos(19);
  constant(text)->updateConstData(QStringLiteral("abc"));
  text->updateData();
  // A shorter text would fit in width, but at 19 the box is above the limit, so even shrinking is
  // refused and the wide box stays.
  EXPECT_GT(text->width(), fitted.width());
}

// Half of any growth goes to the left, so x moves while the middle stays.
TEST_F(TextElementTest, ExpandFromCenter) {
  TextWidgetController *text = addText(QStringLiteral("abc"));
  text->setExpandFromCenterValue(true);
  const double centre = text->xPos() + text->width() / 2;
  constant(text)->updateConstData(QStringLiteral("abcdefgh"));
  text->updateData();
  EXPECT_NEAR(text->xPos() + text->width() / 2, centre, 1e-9);

  // Near the left edge it falls back to a plain resize at the same x.
  constant(text)->updateConstData(QStringLiteral("abc"));
  text->updateData();
  // At x = 2 there is no room on the left: growing by 50 around the middle would put the box at
  // -23.
  text->setXPos(2);
  constant(text)->updateConstData(QStringLiteral("abcdefgh"));
  text->updateData();
  EXPECT_EQ(text->xPos(), 2);
  const double grown = text->width();
  EXPECT_GT(grown, 0);
  // Which is itself refused when still out of bounds.
  text->setXPos(canvas_units::designAreaSize - grown - 0.5);
  constant(text)->updateConstData(QStringLiteral("abcdefghijklmnop"));
  text->updateData();
  EXPECT_EQ(text->width(), grown);
}

TEST_F(TextElementTest, FontSizeAndAddToDimensions) {
  TextWidgetController *text = addText(QStringLiteral("abc"));
  const QString before = text->fontSize();
  // One value below the range, one above it and one that is no number; each must leave the old
  // size untouched.
  for (const char *refused : {"0", "501", "big"}) {
    text->updateFontSize(QString::fromLatin1(refused));
    EXPECT_EQ(text->fontSize(), before) << refused;
  }
  text->updateFontSize(QStringLiteral(" 12 "));
  // The entry is kept as typed, spaces included, while its number is used for measuring. That is
  // why the height below equals that of a plain 12.
  EXPECT_EQ(text->fontSize(), " 12 ");
  TextWidgetController *twelve = addText(QStringLiteral("abc"));
  twelve->updateFontSize(QStringLiteral("12"));
  EXPECT_EQ(text->height(), twelve->height());

  // The least offset is the text's size per unit of font size; a wider box is a larger font.
  const std::vector<double> least = text->leastOffset();
  ASSERT_GT(least[0], 0);
  // Widening the box by three steps raises the font size, which is then the new width divided by
  // the step.
  text->addToDimensions(least[0] * 3, 0, 0);
  EXPECT_EQ(text->fontSize(), QString::number(text->width() / least[0], 'g', QLocale::FloatingPointShortest));
  // Brings the width to exactly 15 steps, so the size is the whole number 15, which is written
  // with one decimal.
  text->addToDimensions(least[0] * 15 - text->width() + 0, 0, 0);
  EXPECT_EQ(text->fontSize(), "15.0");

  // Multi-line text has no least offset: the box changes, the font size not.
  text->setIsMultiLine(true);
  // A font size worked out as width over step would divide by zero here, so the resize must skip
  // that calculation.
  EXPECT_EQ(text->leastOffset(), (std::vector<double>{0, 0}));
  const QString size = text->fontSize();
  text->addToDimensions(30, 0, 0);
  EXPECT_EQ(text->fontSize(), size);
}

// Leaving multi-line mode joins the lines without a separator and keeps the original aside. Going
// back restores it, but only if the joined text was not edited in between.
TEST_F(TextElementTest, MultiLineSwitchKeepsTheLineBreaks) {
  TextWidgetController *text = addText(QStringLiteral("one"));
  text->setIsMultiLine(true);
  constant(text)->updateConstData(QStringLiteral("first\nsecond"));
  text->setIsMultiLine(false);
  EXPECT_EQ(constant(text)->constData(), "firstsecond");
  EXPECT_EQ(text->savedMultiLineText(), QStringLiteral("first\nsecond"));
  text->setIsMultiLine(true);
  EXPECT_EQ(constant(text)->constData(), "first\nsecond");
  // The saved text is used once; leaving it set could bring back old lines at a later switch.
  EXPECT_FALSE(text->savedMultiLineText());

  // An edit while single-line drops the saved text.
  text->setIsMultiLine(false);
  // Restoring the saved lines after this would overwrite what the user typed, so the edit wins.
  constant(text)->updateConstData(QStringLiteral("edited"));
  text->setIsMultiLine(true);
  EXPECT_EQ(constant(text)->constData(), "edited");
  EXPECT_FALSE(text->savedMultiLineText());
}

TEST_F(TextElementTest, SwitchesAndStretch) {
  TextWidgetController *text = addText(QStringLiteral("abc"));
  const double height = text->height();
  const double width = text->width();
  text->setAspectRatio(2.0);
  EXPECT_NEAR(text->width(), 2 * width, 1e-9);
  EXPECT_EQ(text->height(), height);
  EXPECT_EQ(text->aspectRatioTextController()->text(), "2.0");

  // Multi-line on with a stretch of 2 halves the width and resets the stretch.
  const double stretched = text->width();
  // The stretch from above had doubled the width; as multi-line text works without it, the box
  // returns to its unstretched width.
  text->setIsMultiLine(true);
  EXPECT_NEAR(text->width(), stretched / 2, 1e-9);
  EXPECT_EQ(text->aspectRatio(), 1.0);
  EXPECT_EQ(text->aspectRatioTextController()->text(), "1.0");

  // Sideways and multi-line exclude each other; sideways swaps the measured sides.
  text->setIsSideways(true);
  EXPECT_FALSE(text->isMultiLine());
  EXPECT_GT(text->width(), text->height());
  text->setIsMultiLine(true);
  EXPECT_FALSE(text->isSideways());

  // Undo entries: style setters with their flag, switches always.
  const int before = editor.undoRedoController()->undoList().size();
  text->setIsTextBold(true, false);
  text->setIsTextItalic(true);
  text->setIsTextItalic(true);  // unchanged: nothing
  text->setLineSpacing(1.5);
  // Two entries come from four calls: bold passes false and adds none, italic adds one, the
  // repeated italic none, and the line spacing one.
  EXPECT_EQ(editor.undoRedoController()->undoList().size(), before + 2);
}

TEST_F(TextElementTest, NativeTextCommand) {
  // Printing as a command is only possible in this mode, and only with a font family that the
  // printer itself can draw, which is why the text does not use the default family.
  editor.settingsManager()->barcodePrintMode = BarcodePrintMode::command;
  TextWidgetController *text = addText(QStringLiteral("Lot 42"), 10, 3, QStringLiteral("zantor-en"));
  text->updateFontSize(QStringLiteral("10"));
  // The command starts with the position in dots, followed by the rotation; the last two numbers
  // before the N are the horizontal and vertical size, as the next case shows.
  EXPECT_EQ(command(text), "T79,23,0,8,27,27,N,\"Lot 42\"\r\n");
  // Aspect 0.5 and -90 degrees.
  text->setAspectRatio(0.5);
  text->setRotationValue(-90);  // as a stored document may hold it
  // The stretch of 0.5 changes the horizontal size only, 27 to 14. The angle -90 is the same as
  // 270, three quarter turns, and is sent as 3.
  EXPECT_EQ(command(text), "T79,23,3,8,14,27,N,\"Lot 42\"\r\n");
  // A text the printer font cannot carry goes as a graphic.
  text->setRotationValue(0);
  // The fallback to a graphic captures the element's view, so a view has to be there before the
  // text changes.
  text->setViewMounted(true);
  constant(text)->updateConstData(QStringLiteral("caf\u00e9"));
  EXPECT_TRUE(command(text).startsWith("GK\""));
}

// Mode and family would allow a text command here; bold alone rules it out.
TEST_F(TextElementTest, GraphicWhenTheStyleIsNotNative) {
  editor.settingsManager()->barcodePrintMode = BarcodePrintMode::command;
  TextWidgetController *text = addText(QStringLiteral("Bold"), 10, 3, QStringLiteral("zantor-en"));
  text->setViewMounted(true);
  text->setIsTextBold(true);
  const QByteArray bytes = command(text);
  const std::optional<PrintedGraphic> graphic = findGraphic(bytes);
  ASSERT_TRUE(graphic) << bytes.left(80).toStdString();
  // The graphic starts at the same dot as the text command would, so switching between the two
  // does not move the text on the label.
  EXPECT_EQ(graphic->x, 79);
  EXPECT_EQ(graphic->y, 23);
  EXPECT_FALSE(graphic->image().isNull());

  // Without a view there is nothing to capture: the job must not lose the text silently.
  text->setViewMounted(false);
  // An exception stops the job. Empty bytes would look like an element that has nothing to print.
  EXPECT_THROW(command(text), ElementPrintError);
}

// Empty text must be recognised before the way of printing is chosen. Otherwise the cases without
// a view would end in the exception for a missing capture.
TEST_F(TextElementTest, AnEmptyTextPrintsNothingInEveryModeWithOrWithoutAView) {
  struct Case {
    const char *name;
    BarcodePrintMode mode;
    const char *family;
    bool mounted;
  };
  const Case cases[] = {
      {"printer font, as a command, with a view", BarcodePrintMode::command, "zantor-en", true},
      {"printer font, as a command, without a view", BarcodePrintMode::command, "zantor-en", false},
      {"printer font, as a picture, with a view", BarcodePrintMode::image, "zantor-en", true},
      {"printer font, as a picture, without a view", BarcodePrintMode::image, "zantor-en", false},
      {"screen font, with a view", BarcodePrintMode::command, "Noto Sans", true},
      {"screen font, without a view", BarcodePrintMode::image, "Noto Sans", false},
  };
  // Each round adds another text to the same editor; only the bytes of that one text are looked
  // at.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    editor.settingsManager()->barcodePrintMode = c.mode;
    TextWidgetController *text = addText(QString(), 10, 3, QString::fromLatin1(c.family));
    text->setViewMounted(c.mounted);
    // Declared outside the macro because the next line assigns it there and the check after it
    // reads it.
    QByteArray bytes;
    EXPECT_NO_THROW(bytes = command(text));
    EXPECT_TRUE(bytes.isEmpty()) << bytes.size() << " bytes";
    // The same text with a character prints it.
    constant(text)->updateConstData(QStringLiteral("A"));
    text->updateData(false);
    // The counter-check needs a view in the graphic cases, so it is mounted even where the empty
    // text had none.
    text->setViewMounted(true);
    EXPECT_FALSE(command(text).isEmpty());
  }
}

// The printer fills in the date itself, so only texts that go out as a text command can carry it.
// Whatever rules that out must raise an error, not print a fixed date.
TEST_F(TextElementTest, PrinterClockText) {
  editor.settingsManager()->barcodePrintMode = BarcodePrintMode::command;
  TextWidgetController *text = addText(QStringLiteral("Exp "), 10, 3, QStringLiteral("zantor-en"));
  text->updateFontSize(QStringLiteral("10"));
  addClockDate(text, 30);
  EXPECT_TRUE(text->hasEffectivePrinterClock());
  // The first line sets the date format, year-month-day, because a new link's Chinese pattern is
  // replaced when the printer clock is switched on. In the text the constant stands in quotes and
  // the date follows outside them, with its offset of 30 days.
  EXPECT_EQ(command(text), "TDy4-mn-dd\r\nT79,23,0,8,27,27,N,\"Exp \"TD+30\r\n");

  text->setIsTextBold(true);
  // A plain bold text would fall back to a graphic, but a picture cannot contain a date that is
  // known only to the printer.
  EXPECT_EQ(commandIssue(text), PrinterClockIssue::unsupportedTextStyle);
  text->setIsTextBold(false);
  text->updateTrimLeftSpaces(true);
  // Trimming works on the finished characters, which do not exist yet when the command is made.
  EXPECT_EQ(commandIssue(text), PrinterClockIssue::dataProcessing);
  // Each setting is undone before the next is tried, so every refusal has a single cause.
  text->updateTrimLeftSpaces(false);
  text->updateCharTemplate(QStringLiteral("*"));
  text->updateEnableCharTemplate(true);
  EXPECT_EQ(commandIssue(text), PrinterClockIssue::dataProcessing);
  text->updateEnableCharTemplate(false);
  // With everything switched back the text prints again, which shows that no refusal left a
  // lasting state.
  EXPECT_EQ(commandIssue(text), std::nullopt);

  // Not native (image printing, a non-built-in font, hidden): no printer clock at all.
  editor.settingsManager()->barcodePrintMode = BarcodePrintMode::image;
  EXPECT_FALSE(text->hasEffectivePrinterClock());
  EXPECT_FALSE(text->printerClockComboForPage(0));
}

// Validation runs before the job and stores one plan per page with the element. Cancelling or
// failing must leave no plans behind, or a later print could use those of an abandoned job.
TEST_F(TextElementTest, JobValidationPlansEveryPageAndNamesTheElement) {
  editor.settingsManager()->barcodePrintMode = BarcodePrintMode::command;
  editor.settingsManager()->printAmount = 3;
  TextWidgetController *text = addText(QStringLiteral("Exp "), 10, 3, QStringLiteral("zantor-en"));
  DateDataLinkInformation *date = addClockDate(text, 1);
  EXPECT_TRUE(finishOnClock(clock, editor.validatePrinterClockJob()));
  // An amount of 3 gives three plans under the page numbers 0 to 2.
  EXPECT_EQ(text->printerClockJobPlans.size(), 3u);
  EXPECT_EQ(text->printerClockJobPlans.at(2).expression, "\"Exp \"TD+1");
  editor.clearPrinterClockJobPlans();
  EXPECT_TRUE(text->printerClockJobPlans.empty());

  // Cancelled: the plans are emptied.
  EXPECT_FALSE(finishOnClock(clock, editor.validatePrinterClockJob([] { return true; })));
  // The callback answers true at once, which means cancelled: the result is false, without an
  // exception.
  EXPECT_TRUE(text->printerClockJobPlans.empty());

  // A text that cannot be printed: plans emptied, the notice names the element.
  QString shown;
  label_editor_notices::setTipHandler(
      [&](const QString &code, bool, const QString &message) { shown = code + QLatin1Char('|') + message; });
  // The printer clock takes no negative offset, so this makes a text that was valid a moment ago
  // unprintable.
  date->changeDateOffsetDays(-1);
  try {
    finishOnClock(clock, editor.validatePrinterClockJob());
    // Reached only if validation did not throw; without it the test would pass silently in that
    // case.
    ADD_FAILURE() << "no exception";
  } catch (const PrinterClockPrintException &error) {
    EXPECT_EQ(error.issue(), PrinterClockIssue::negativeOffset);
    EXPECT_EQ(error.elementName(), text->name());
  }
  // The handler holds a reference to a local variable and stays installed until replaced, so it
  // must go before the test ends.
  label_editor_notices::setTipHandler({});
  EXPECT_TRUE(text->printerClockJobPlans.empty());
  EXPECT_EQ(shown, QStringLiteral("0x000|") + text->name() +
                       QStringLiteral(": Negative printer clock offsets are not supported yet. Use zero or a "
                                      "positive offset."));
}

// Without a page handler an editor notice reaches the app's tip dialog; with neither it
// is only logged.
TEST(EditorNotices, GoToTheAppsTipDialogWithoutAPageHandler) {
  auto &locator = core::ServiceLocator::instance();
  QStringList shown;
  auto hooks = std::make_unique<PrinterPageHooks>();
  // The hook also refers to a local variable; it is removed from the locator further down, while
  // that variable still exists.
  hooks->showCustomTip = [&](const QString &code, bool success, const QString &text) {
    shown << code + (success ? QStringLiteral("|ok|") : QStringLiteral("|fail|")) + text;
  };
  locator.put<PrinterPageHooks>(std::move(hooks));
  label_editor_notices::showTip(QStringLiteral("0x000"), false, QStringLiteral("Text 1: refused"));
  EXPECT_EQ(shown, QStringList{QStringLiteral("0x000|fail|Text 1: refused")});

  QString pageShown;
  label_editor_notices::setTipHandler([&](const QString &code, bool, const QString &) { pageShown = code; });
  label_editor_notices::showTip(QStringLiteral("0x001"), true, QStringLiteral("page"));
  // An empty handler means that no page is listening, so notices go to the app's dialog again.
  label_editor_notices::setTipHandler({});
  EXPECT_EQ(pageShown, QStringLiteral("0x001"));
  EXPECT_EQ(shown.size(), 1);  // the page's handler took it alone

  locator.remove<PrinterPageHooks>({}, true);
  label_editor_notices::showTip(QStringLiteral("0x000"), false, QStringLiteral("nowhere"));
  // With neither receiver left the call must simply return, and the list still holds only the
  // first notice.
  EXPECT_EQ(shown.size(), 1);
}

TEST_F(TextElementTest, CaptureUnderlayAndPictures) {
  TextWidgetController *text = addText(QStringLiteral("Zantor 42"));
  text->setViewMounted(true);
  // Pixels per canvas unit for a printer of 203 dots per inch, so the capture has print
  // resolution.
  const double ratio = WidgetSpecificController::dotsPerCanvasUnit(203);
  const QImage normal = QImage::fromData(text->getWidgetAreaImage(ratio));
  ASSERT_FALSE(normal.isNull());
  // One bit per pixel: the capture is already reduced to black and white, as a printed dot is
  // either set or not.
  EXPECT_EQ(normal.depth(), 1);
  // The corner lies outside the letters and shows the background, white normally and black when
  // reversed.
  EXPECT_EQ(qGray(normal.pixel(0, 0)), 255);
  text->updateTextBackReverse(true);
  const QImage reverse = QImage::fromData(text->getWidgetAreaImage(ratio));
  ASSERT_FALSE(reverse.isNull());
  EXPECT_EQ(qGray(reverse.pixel(0, 0)), 0);
  // Checking the opposite corner too shows that the black underlay covers the whole box, not just
  // its start.
  EXPECT_EQ(qGray(reverse.pixel(reverse.width() - 1, reverse.height() - 1)), 0);
  text->updateTextBackReverse(false);

  // The print images to look at, one per style, at 203 dpi.
  const QString folder = QStringLiteral("/tmp/l3_text_images");
  QDir().mkpath(folder);
  // The name serves as file name and as message on failure; the function sets the one style to be
  // shown.
  struct Picture {
    const char *name;
    std::function<void(TextWidgetController *)> apply;
  };
  const Picture pictures[] = {
      {"plain", [](TextWidgetController *) {}},
      {"bold", [](TextWidgetController *t) { t->setIsTextBold(true); }},
      {"italic", [](TextWidgetController *t) { t->setIsTextItalic(true); }},
      {"lines",
       [](TextWidgetController *t) {
         t->setIsTextUnderlined(true);
         t->setIsTextThroughLined(true);
         t->setIsTextBeyondLined(true);
       }},
      {"multiline",
       [](TextWidgetController *t) {
         // Multi-line comes first, so the line break in the text that follows is laid out as one.
         // The refit at the end makes the box high enough for both lines and their spacing.
         t->setIsMultiLine(true);
         qobject_cast<ConstDataLinkInformation *>(t->dataLinkers().front().get())
             ->updateConstData(QStringLiteral("First line\nSecond line"));
         t->setLineSpacing(1.5);
         t->updateData(false);
       }},
      {"sideways", [](TextWidgetController *t) { t->setIsSideways(true); }},
      {"aspect05", [](TextWidgetController *t) { t->setAspectRatio(0.5); }},
      {"aspect20", [](TextWidgetController *t) { t->setAspectRatio(2.0); }},
      {"mirrored", [](TextWidgetController *t) { t->setIsMirrorHorizontal(true); }},
      {"reverse", [](TextWidgetController *t) { t->updateTextBackReverse(true); }},
      {"rotated45", [](TextWidgetController *t) { t->updateRotation(45); }},
  };
  for (const Picture &picture : pictures) {
    // Every picture starts from a new text, so no style carries over into the next.
    TextWidgetController *styled = addText(QStringLiteral("Zantor 42"));
    styled->setViewMounted(true);
    picture.apply(styled);
    const QImage image = QImage::fromData(styled->getWidgetAreaImage(ratio));
    ASSERT_FALSE(image.isNull()) << picture.name;
    int black = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        black += qGray(image.pixel(x, y)) < 128;
    // Some black and some white must be present in each picture. This holds for the reversed one
    // as well and catches both an empty capture and a fully black one.
    EXPECT_GT(black, 0) << picture.name;
    EXPECT_LT(black, image.width() * image.height()) << picture.name;
    image.save(folder + QLatin1Char('/') + QLatin1String(picture.name) + QStringLiteral(".png"));
  }
}
