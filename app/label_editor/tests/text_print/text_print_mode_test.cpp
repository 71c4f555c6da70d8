// Which texts the printer can draw in its own fonts, the command's numbers, and the
// printer-clock material built from an element's links.
#include "label_editor/models/text_print_mode.h"
#include "label_editor/models/data_link/const_data_link_information.h"
#include "label_editor/models/data_link/date_data_link_information.h"
#include "label_editor/models/data_link/shared_variable_link_information.h"
#include "label_editor/models/printer_clock_combo.h"
#include "label_editor/services/printer_clock_link_segments.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using TmR = TextNativeCommandRejection;
using TmH = HrtNativeCommandRejection;

// The fields left at their defaults must pass the checks: the rejection tests start from this
// style and change one or two fields, so a refused default would hide the reason under test. The
// size is text, since parsing it is itself one of the checks.
NativeTextStyle textModePlainStyle(const QString &family = QStringLiteral("zantor-en")) {
  NativeTextStyle style;
  style.fontFamily = family;
  style.fontSize = QStringLiteral("10");
  return style;
}

// The pattern must be one that resolves for dates, because the optional result is dereferenced
// straight away.
PrinterClockFormat textModeDate(const char *pattern) {
  return *printer_clock_format::resolvePrinterClockFormat(PrinterClockKind::date, QString::fromUtf8(pattern));
}
PrinterClockFormat textModeTime(const char *pattern) {
  return *printer_clock_format::resolvePrinterClockFormat(PrinterClockKind::time, QString::fromUtf8(pattern));
}

}  // namespace

// The family is trimmed and lower-cased, then has to match a whole name: "  ZANTOR-EN " gives 8,
// while the bare prefix "zantor" gives nothing.
TEST(TextPrintMode, BuiltinFontsByTrimmedLowerCaseFamily) {
  EXPECT_EQ(text_print_mode::zantorBuiltinFontId(QStringLiteral("  ZANTOR-EN ")), QStringLiteral("8"));
  EXPECT_EQ(text_print_mode::zantorBuiltinFontId(QStringLiteral("zantor-chn")), QStringLiteral("7"));
  EXPECT_FALSE(text_print_mode::zantorBuiltinFontId(QStringLiteral("Noto Sans")));
  EXPECT_FALSE(text_print_mode::zantorBuiltinFontId(QStringLiteral("zantor")));
  // Native only for a built-in font, command printing and an element not from a phone shape.
  EXPECT_TRUE(text_print_mode::shouldUseNativeTextCommand("zantor-en", false, BarcodePrintMode::command));
  // This call and the two after it each change a single argument of the accepted call, so each
  // condition is shown to block on its own.
  EXPECT_FALSE(text_print_mode::shouldUseNativeTextCommand("zantor-en", true, BarcodePrintMode::command));
  EXPECT_FALSE(text_print_mode::shouldUseNativeTextCommand("zantor-en", false, BarcodePrintMode::image));
  EXPECT_FALSE(text_print_mode::shouldUseNativeTextCommand("Inter", false, BarcodePrintMode::command));
}

// The style stays valid, so the result depends on the text and the family alone, and nullopt means
// the text may go out as a native command. The same "café" is refused in zantor-en and accepted in
// zantor-chn. Line feed and carriage return are control characters too, but they report
// lineBreakInData; tab and U+007F report controlCharInData.
TEST(TextPrintMode, DataRules) {
  struct Case {
    QString data;
    QString family;
    std::optional<TmR> expected;
  };
  const Case cases[] = {
      {"Plain ASCII 123", "zantor-en", std::nullopt},
      {QStringLiteral("caf\u00e9"), "zantor-en", TmR::nonAsciiForWesternFont},
      {QStringLiteral("caf\u00e9"), "zantor-chn", std::nullopt},
      {QStringLiteral("中文"), "zantor-chn", std::nullopt},
      {"a\tb", "zantor-chn", TmR::controlCharInData},
      {QStringLiteral("a\u007fb"), "zantor-en", TmR::controlCharInData},
      {"say \"hi\"", "zantor-en", TmR::quoteInData},
      {"two\nlines", "zantor-en", TmR::lineBreakInData},
      {"cr\r", "zantor-en", TmR::lineBreakInData},
      {"", "zantor-en", TmR::emptyData},
  };
  // The rows share one assertion, so the data and family are streamed to tell which row failed.
  for (const Case &c : cases)
    EXPECT_EQ(text_print_mode::textNativeCommandRejection(c.data, 203, textModePlainStyle(c.family)),
              c.expected)
        << c.data.toStdString() << " in " << c.family.toStdString();
}

// Exact multiples of 90 degrees are accepted, whatever their sign or number of full turns. The
// code counts quarter turns after wrapping into one turn: 450 - 360 = 90 gives 1, and -90 + 360 =
// 270 gives 3.
TEST(TextPrintMode, RotationsAndTheirCodes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double right : {0.0, 90.0, -90.0, 180.0, 450.0, -720.0})
    EXPECT_TRUE(text_print_mode::_isRightAngleRotation(right)) << right;
  // There is no tolerance: 89.9999 and 90.01 are refused, not rounded to a quarter turn. NaN and
  // infinity must come out false as well, since neither has a rotation code.
  for (double other : {45.0, 90.01, 89.9999, nan, std::numeric_limits<double>::infinity()})
    EXPECT_FALSE(text_print_mode::_isRightAngleRotation(other)) << other;
  EXPECT_EQ(text_print_mode::_rotationCode(-90), "3");
  EXPECT_EQ(text_print_mode::_rotationCode(180), "2");
  EXPECT_EQ(text_print_mode::_rotationCode(450), "1");
  EXPECT_EQ(text_print_mode::_rotationCode(270), "3");
  EXPECT_EQ(text_print_mode::_rotationCode(0), "0");
  // The same rule seen through the full check. The rest of the style is valid, so the 45 degrees
  // alone cause the refusal.
  NativeTextStyle turned = textModePlainStyle();
  turned.rotation = 45;
  EXPECT_EQ(text_print_mode::textNativeCommandRejection("A", 203, turned), TmR::nonRightAngleRotation);
}

// Height comes from the size text and the dpi and is truncated; width is that whole number of dots
// times the aspect ratio, rounded. Size 10 at 203 dpi is 27 dots high, and at ratio 0.5 it is 14
// wide.
TEST(TextPrintMode, CharacterDots) {
  EXPECT_EQ(text_print_mode::_fontHeightDots("10", 203), 27);  // 27.18 truncated
  // Spaces around the number are ignored. Dots grow with the dpi: 27.18 * 300 / 203 is about
  // 40.17, truncated to 40.
  EXPECT_EQ(text_print_mode::_fontHeightDots(" 10 ", 300), 40);
  EXPECT_EQ(text_print_mode::_fontWidthDots(27, 0.5), 14);  // 13.5 rounded up
  EXPECT_EQ(text_print_mode::_fontWidthDots(27, 0), 0);
  // Converting NaN to an integer is undefined in C++, so it has to be caught first. The 0 returned
  // instead is a width that the full check refuses.
  EXPECT_EQ(text_print_mode::_fontWidthDots(27, std::numeric_limits<double>::quiet_NaN()), 0);
  // Decimal point only: a comma is no number whatever the interface language.
  EXPECT_FALSE(text_print_mode::_fontHeightDots("10,5", 203));
  for (const char *size : {"0", "-3", "abc", "", "inf", "nan"}) {
    NativeTextStyle style = textModePlainStyle();
    style.fontSize = QString::fromLatin1(size);
    EXPECT_EQ(text_print_mode::textNativeCommandRejection("A", 203, style), TmR::invalidFontSize) << size;
  }
  // The size is valid and the height is 27 dots, but ratio 0 makes the width 27 * 0 = 0, so the
  // width alone causes this refusal.
  NativeTextStyle flat = textModePlainStyle();
  flat.aspectRatio = 0;
  EXPECT_EQ(text_print_mode::textNativeCommandRejection("A", 203, flat), TmR::nonPositiveFontDots);
  // A positive size can still vanish in truncation. It parsed correctly, so the reason is
  // nonPositiveFontDots and not invalidFontSize.
  NativeTextStyle tiny = textModePlainStyle();
  tiny.fontSize = QStringLiteral("0.1");  // 0.27 dots high
  EXPECT_EQ(text_print_mode::textNativeCommandRejection("A", 203, tiny), TmR::nonPositiveFontDots);
}

// Many rows break two rules at once and expect the one checked first, which pins the order: font
// and reverse video before styling, then mirroring, sideways, letter spacing, multi-line, rotation
// and size. Swapping neighbouring checks in that chain changes the reported reason and fails a row
// here.
TEST(TextPrintMode, RejectionsInTheirOrder) {
  struct Case {
    const char *what;
    std::function<void(NativeTextStyle &)> change;
    TmR expected;
  };
  const Case cases[] = {
      {"bold in a non-built-in font", [](NativeTextStyle &s) { s.fontFamily = "Inter", s.bold = true; },
       TmR::notBuiltinFont},
      {"reverse and bold", [](NativeTextStyle &s) { s.textBackReverse = true, s.bold = true; },
       TmR::reverseVideo},
      {"italic", [](NativeTextStyle &s) { s.italic = true; }, TmR::styledText},
      {"underline", [](NativeTextStyle &s) { s.underline = true; }, TmR::styledText},
      {"strike-through", [](NativeTextStyle &s) { s.strikeThrough = true; }, TmR::styledText},
      {"overline and mirror", [](NativeTextStyle &s) { s.overLine = true, s.mirrorVertical = true; },
       TmR::styledText},
      {"mirrored", [](NativeTextStyle &s) { s.mirrorHorizontal = true, s.sideways = true; }, TmR::mirrored},
      {"sideways", [](NativeTextStyle &s) { s.sideways = true, s.letterSpacing = 1; }, TmR::sideways},
      {"letter spacing", [](NativeTextStyle &s) { s.letterSpacing = 1, s.multiLine = true; },
       TmR::letterSpacing},
      {"multi-line", [](NativeTextStyle &s) { s.multiLine = true, s.rotation = 45; }, TmR::multiLine},
      {"rotation before size", [](NativeTextStyle &s) { s.rotation = 10, s.fontSize = "x"; },
       TmR::nonRightAngleRotation},
  };
  for (const Case &c : cases) {
    NativeTextStyle style = textModePlainStyle();
    c.change(style);
    EXPECT_EQ(text_print_mode::textNativeCommandRejection("A", 203, style), c.expected) << c.what;
    // A rejected style must also yield no plan, so a caller that never asks for the reason still
    // gets no command.
    EXPECT_FALSE(text_print_mode::planNativeTextCommand("A", 203, style, 1, 1)) << c.what;
  }
}

// The position is in millimetres and becomes dots by mm * dpi / 25.4, truncated: 10 * 203 / 25.4 =
// 79.92 gives 79, and 3 mm gives 23.98, so 23. Rounding would give 80 and 24.
TEST(TextPrintMode, PlanInDots) {
  NativeTextStyle style = textModePlainStyle();
  style.aspectRatio = 0.5;
  style.rotation = -90;
  const auto plan = text_print_mode::planNativeTextCommand("ABC", 203, style, 10.0, 3.0);
  ASSERT_TRUE(plan);
  EXPECT_EQ(*plan, (TextNativeCommandParams{79, 23, "3", "8", 14, 27}));
  EXPECT_EQ(plan->toString(), "TextNativeCommandParams(x: 79, y: 23, rot: 3, font: 8, w: 14, h: 27)");
}

// Alignment shares out the width left over in a component 160 canvas units wide. Text 100 units
// wide leaves 60: centre moves x by half of that and right by all of it. The shift is turned into
// millimetres and added to x before the change to dots.
TEST(TextPrintMode, HumanReadableTextUnderABarcode) {
  const auto plan =
      text_print_mode::planNativeHrtCommand(HrtNativeAlign::center, "12345", 203, "zantor-en", "30", false,
                                            10, 5, 100, 0, 0, 160, false, false, false, false);
  ASSERT_TRUE(plan);
  // Shifted by (160 - 100) / 2 = 30 canvas units.
  EXPECT_EQ(plan->x, static_cast<int>((10 + 30 / canvas_units::perMm) * 203 / 25.4));
  // No aspect ratio is passed for this text, and its characters come out as wide as they are high.
  // The size "30" is in canvas units, unlike a text element's size, so it is divided by perMm
  // before the dpi is applied.
  EXPECT_EQ(plan->w, plan->h);
  EXPECT_EQ(plan->h, static_cast<int>(30 / canvas_units::perMm * 203 / 25.4));
  const auto right =
      text_print_mode::planNativeHrtCommand(HrtNativeAlign::right, "12345", 203, "zantor-en", "30", false, 10,
                                            5, 100, 0, 0, 160, false, false, false, false);
  EXPECT_EQ(right->x, static_cast<int>((10 + 60 / canvas_units::perMm) * 203 / 25.4));

  // Arguments not listed as parameters stay at valid values, so a reason can come only from the
  // four that vary.
  const auto rejection = [](HrtNativeAlign align, double textWidth, double rotation, bool segmented) {
    return text_print_mode::hrtNativeCommandRejection(align, "12345", 203, "zantor-en", "30", false,
                                                      textWidth, rotation, 160, false, false, false,
                                                      segmented);
  };
  // 170 units do not fit in 160; the leftover width would be -10.
  EXPECT_EQ(rejection(HrtNativeAlign::left, 170, 0, false), TmH::textWiderThanComponent);
  // A width of zero counts as not measured and is refused even for left alignment, which needs no
  // shift.
  EXPECT_EQ(rejection(HrtNativeAlign::left, 0, 0, false), TmH::unmeasuredTextWidth);
  EXPECT_EQ(rejection(HrtNativeAlign::justify, 100, 0, false), TmH::justifyAlign);
  EXPECT_EQ(rejection(HrtNativeAlign::left, 100, 0, true), TmH::segmentedHrt);
  // Two reasons apply and rotation is reported first. A right angle is refused here, although a
  // text element may be printed at one.
  EXPECT_EQ(rejection(HrtNativeAlign::left, 100, 90, true), TmH::rotated);
  EXPECT_EQ(text_print_mode::hrtNativeCommandRejection(HrtNativeAlign::left, "1", 203, "zantor-en", "30",
                                                       false, 10, 0, 160, false, true, false, false),
            TmH::mobileAdapter);
  // The position is not an argument of hrtNativeCommandRejection, so planning has to check it
  // itself and return nothing for a NaN x.
  EXPECT_FALSE(text_print_mode::planNativeHrtCommand(HrtNativeAlign::left, "1", 203, "zantor-en", "30", false,
                                                     std::numeric_limits<double>::quiet_NaN(), 5, 10, 0, 0,
                                                     160, false, false, false, false));
}

// Kind and pattern must both match: "H:mm" resolves as a time but not as a date. Letter case
// counts too, as "MM" stands for months in the date patterns and "mm" for minutes in the time
// ones.
TEST(PrinterClockFormats, ResolveByKindAndExactPattern) {
  struct Case {
    PrinterClockKind kind;
    const char *pattern;
    const char *code;  // nullptr: not supported
  };
  const Case cases[] = {
      {PrinterClockKind::date, "yyyy-MM-dd", "TDy4-mn-dd"},
      {PrinterClockKind::date, "MM-dd-yy", "TDmn-dd-y2"},
      {PrinterClockKind::date, "dd-MM-yy", "TDdd-mn-y2"},
      {PrinterClockKind::date, "dd-MMM-yy", "TDdd-me-y2"},
      {PrinterClockKind::date, "dd.MM.yy", "TDdd.mn.y2"},
      {PrinterClockKind::date, "yy-MM-dd", "TDy2-mn-dd"},
      {PrinterClockKind::time, "H:mm:ss", "TTh:m:s"},
      {PrinterClockKind::time, "H:mm", "TTh:m"},
      {PrinterClockKind::time, "h:mm:ss a", "TTh:m:s+"},
      {PrinterClockKind::time, "h:mm a", "TTh:m+"},
      {PrinterClockKind::time, "HH", "TTh"},
      {PrinterClockKind::time, "mm", "TTm"},
      {PrinterClockKind::time, "ss", "TTs"},
      {PrinterClockKind::date, "H:mm", nullptr},
      {PrinterClockKind::time, "yyyy-MM-dd", nullptr},
      {PrinterClockKind::date, "MMMM d, yyyy", nullptr},
  };
  for (const Case &c : cases) {
    const auto format =
        printer_clock_format::resolvePrinterClockFormat(c.kind, QString::fromLatin1(c.pattern));
    // A null code marks a row that must not resolve; continue keeps the empty result from being
    // dereferenced below.
    if (!c.code) {
      EXPECT_FALSE(format) << c.pattern;
      continue;
    }
    ASSERT_TRUE(format) << c.pattern;
    EXPECT_EQ(format->code, QString::fromLatin1(c.code));
  }
}

// A combo holds three strings: the definitions, one CR LF ended line per distinct format; the
// expression, with literals in quotes and values as TD or TT plus an offset; and the check text,
// which drops the quotes and offsets. An offset of 0 adds no suffix, so it prints as plain TD
// while 30 gives TD+30.
TEST(PrinterClockCombos, DefinitionsExpressionAndCheckText) {
  const auto plan = [](std::vector<PrinterClockSegment> segments) {
    return printer_clock_combo::planPrinterClockCombo(segments);
  };
  EXPECT_EQ(plan({PrinterClockLiteral{"L"}, PrinterClockValue{textModeDate("yyyy-MM-dd"), 30}}),
            (PrinterClockCombo{"TDy4-mn-dd\r\n", "\"L\"TD+30", "LTD"}));
  EXPECT_EQ(plan({PrinterClockValue{textModeDate("yyyy-MM-dd"), 0}, PrinterClockLiteral{" "},
                  PrinterClockValue{textModeTime("H:mm"), 90}}),
            (PrinterClockCombo{"TDy4-mn-dd\r\nTTh:m\r\n", "TD\" \"TT+90", "TD TT"}));
  // Two dates in the same format share one definition but keep their own offsets. The empty
  // literal adds nothing, not even a pair of quotes.
  EXPECT_EQ(plan({PrinterClockValue{textModeDate("yyyy-MM-dd"), 1}, PrinterClockLiteral{""},
                  PrinterClockValue{textModeDate("yyyy-MM-dd"), 2}}),
            (PrinterClockCombo{"TDy4-mn-dd\r\n", "TD+1TD+2", "TDTD"}));
  // Text without a clock value is no error: the result is empty and nothing is thrown.
  EXPECT_EQ(plan({PrinterClockLiteral{"only text"}}), std::nullopt);

  // Turns the thrown issue into a value. Without a throw it returns nullopt, so a missing
  // exception shows up as an ordinary mismatch.
  const auto issueOf = [&](std::vector<PrinterClockSegment> segments) -> std::optional<PrinterClockIssue> {
    try {
      plan(std::move(segments));
    } catch (const PrinterClockPrintException &error) {
      return error.issue();
    }
    return std::nullopt;
  };
  // Both values would appear as TD in the expression, so two date formats cannot live in one
  // combo. A date and a time can, as shown above.
  EXPECT_EQ(issueOf({PrinterClockValue{textModeDate("yyyy-MM-dd"), 0},
                     PrinterClockValue{textModeDate("dd.MM.yy"), 0}}),
            PrinterClockIssue::conflictingFormats);
  EXPECT_EQ(issueOf({PrinterClockValue{textModeDate("yyyy-MM-dd"), -1}}), PrinterClockIssue::negativeOffset);
  // A format can be altered after it was resolved, so planning checks the code again and does not
  // rely on where the object came from.
  PrinterClockFormat forged = textModeDate("yyyy-MM-dd");
  forged.code = QStringLiteral("TDy4");
  EXPECT_EQ(issueOf({PrinterClockValue{forged, 0}}), PrinterClockIssue::unsupportedFormat);
  EXPECT_EQ(PrinterClockPrintException(PrinterClockIssue::negativeOffset).toString(),
            "PrinterClockPrintException(negativeOffset)");
}

TEST(PrinterClockSegments, FromAnElementsLinks) {
  auto literal = std::make_shared<ConstDataLinkInformation>(QStringLiteral("L"));
  auto date = std::make_shared<DateDataLinkInformation>();
  date->changeUsePrinterClock(true);  // dateFormat1 becomes dateFormat2, "yyyy-MM-dd"
  date->changeDateOffsetDays(30);
  // The variable gets a constant inside it, so when it is skipped the cause is the missing name
  // and not an empty link.
  auto unnamed = std::make_shared<SharedVariableLinkInformation>();
  unnamed->setInternalLinkerInformation(std::make_shared<ConstDataLinkInformation>(QStringLiteral("hidden")));
  auto unlinked = std::make_shared<ConstDataLinkInformation>(QStringLiteral("off"));
  unlinked->setIsLinked(false);
  // Segments keep the order of the links. The two skipped ones sit between the literal and the
  // date, so the date must move up to index 1.
  const std::vector<std::shared_ptr<LinkInformation>> links{literal, unnamed, unlinked, date};
  EXPECT_TRUE(printer_clock_link_segments::hasPrinterClockLink(links));
  const auto segments = printer_clock_link_segments::printerClockLinkSegments(links, 0);
  ASSERT_EQ(segments.size(), 2u);  // the unnamed variable and the unlinked constant give nothing
  EXPECT_EQ(std::get<PrinterClockLiteral>(segments[0]).text, "L");
  EXPECT_EQ(std::get<PrinterClockValue>(segments[1]).format.code, "TDy4-mn-dd");
  EXPECT_EQ(std::get<PrinterClockValue>(segments[1]).offset, 30);

  // A named shared variable passes its date link through; time offsets are minutes.
  auto time = std::make_shared<DateDataLinkInformation>();
  time->changeDateTypeByNum(0);
  time->changeUsePrinterClock(true);
  time->changeTimeOffsetHours(2);
  time->changeTimeOffsetMinutes(5);
  // Setting the name is what separates this variable from the unnamed one above; its inner link
  // now counts.
  auto named = std::make_shared<SharedVariableLinkInformation>();
  named->updateSharedVariableName(QStringLiteral("shift"));
  named->setInternalLinkerInformation(time);
  const auto timed = printer_clock_link_segments::printerClockLinkSegments({named}, 0);
  ASSERT_EQ(timed.size(), 1u);
  EXPECT_EQ(std::get<PrinterClockValue>(timed[0]).format.code, "TTh:m");  // timeFormat6, "H:mm"
  // Hours and minutes are folded into one count: 2 * 60 + 5 = 125.
  EXPECT_EQ(std::get<PrinterClockValue>(timed[0]).offset, 125);
  EXPECT_FALSE(printer_clock_link_segments::hasPrinterClockLink({literal, unnamed}));

  // A custom format on the printer clock cannot be printed.
  date->changeFormatByIndex(30);
  // The date object is shared with links and its format has changed by now, so this step must stay
  // after the checks that expect TDy4-mn-dd. The call throws instead of dropping the segment,
  // which would leave a gap in the text.
  EXPECT_THROW(printer_clock_link_segments::printerClockLinkSegments({date}, 0), PrinterClockPrintException);
}
