// The date-and-time panel and the serial-number panel of the data-link dialog: the
// printer-clock flags and their rows, the format list in and out of printer-clock
// mode, the pattern field, the offset steppers, the previews; the serial set, case,
// step, reset rule, their input filters and the start-value area.
#include "data_linking_views/data_linking_fixture.h"
#include "data_linking_views/field_typing.h"
#include "testing/scoped_time_zone.h"

#include "label_editor/editor/label_settings_manager.h"
#include "label_editor/models/data_link/date_data_link_information.h"
#include "label_editor/models/data_link/serial_data_link_information.h"
#include "label_editor/models/printer_clock_format.h"
#include "label_editor/views/data_linking/data_enter_area.h"
#include "label_editor/views/data_linking/data_linking_date_overlay.h"
#include "label_editor/views/data_linking/data_linking_serial_overlay.h"
#include "label_editor/views/data_linking/link_stepper.h"
#include "label_editor/views/sidebar/controls/checkbox_row.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"

#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>

#include <limits>

namespace {

// The panel is given the linker and not the link, so the date link has to be the linker's current
// one before open() runs.
class DatePanelTest : public DataLinkingViewsTest {
 protected:
  std::shared_ptr<DateDataLinkInformation> date;

  void SetUp() override {
    DataLinkingViewsTest::SetUp();
    window->resize(560, 1100);
    date = link(std::make_shared<DateDataLinkInformation>());
    linker().setCurrentLinker(date);
  }

  // Changes the setting the panel reads when it works out its clock flags, so the tests call it
  // before open().
  void setMode(BarcodePrintMode mode) { editor.settingsManager()->barcodePrintMode = mode; }
  // For a panel that is already open the change is followed by refresh().
  void setFont(const QString &family) { element->updateFontFamily(family, false); }

  // Inside the dialog of a shared variable the panel has no element, and so no font to judge by;
  // null stands for that.
  DateDataType *open(bool insideShared = false) {
    return mount(new DateDataType(linker(), insideShared ? nullptr : element, insideShared));
  }

  static QStringList rowTexts(const DateDataType *panel) {
    QStringList texts;
    for (const DateFormatRow *row : panel->formatRows())
      texts.append(row->text());
    return texts;
  }
  // Counts instead of stopping at the first, so that none, one and several marked rows can be told
  // apart.
  static int markedRows(const DateDataType *panel) {
    int marked = 0;
    for (const DateFormatRow *row : panel->formatRows())
      marked += row->marked() ? 1 : 0;
    return marked;
  }
  // Return hands the field's text in. Where it cannot be stored, the field goes back to the stored
  // value.
  static void submit(QLineEdit *field) {
    QTest::keyClick(field, Qt::Key_Return);
    settle();
  }
};

// The first fields are the input, those from rowShown on the expected panel. rowEnabled is
// compared only where the row is shown.
struct ClockFlagCase {
  const char *name;
  BarcodePrintMode mode;
  const char *font;
  bool insideShared;
  bool clockOn;
  bool rowShown;
  bool rowEnabled;
  const char *hintKey;  // nullptr: no hint
  bool clockMode;
};

TEST_F(DatePanelTest, PrinterClockRowFollowsPrintModeElementAndFont) {
  // The row is shown in command mode only, even with the clock already on. It is enabled with a
  // printer font outside the shared dialog, and the font's name counts without regard to case or
  // blanks around it. Clock mode needs both, an enabled row and a clock that is on: "clock on but
  // not capable" keeps its tick and still behaves as an ordinary date.
  const ClockFlagCase cases[] = {
      {"image mode", BarcodePrintMode::image, "zantor-en", false, true, false, false, nullptr, false},
      {"command, Inter", BarcodePrintMode::command, "Inter", false, false, true, false,
       "Printer clock is inactive with these settings. It requires native command printing and text using "
       "zantor-chn / zantor-en.",
       false},
      {"command, printer font in capitals with blanks", BarcodePrintMode::command, " ZANTOR-EN ", false,
       false, true, true, nullptr, false},
      {"command, inside the shared dialog", BarcodePrintMode::command, "zantor-en", true, false, true, false,
       "Set printer clock in the date link of a text element using a printer font.", false},
      {"clock on but not capable", BarcodePrintMode::command, "Inter", false, true, true, false,
       "Printer clock is inactive with these settings. It requires native command printing and text using "
       "zantor-chn / zantor-en.",
       false},
      {"clock on and capable", BarcodePrintMode::command, "zantor-chn", false, true, true, true, nullptr,
       true},
  };
  for (const ClockFlagCase &c : cases) {
    SCOPED_TRACE(c.name);
    setMode(c.mode);
    setFont(QString::fromUtf8(c.font));
    // One link serves all the rounds, so the clock and the format are set anew each time and
    // nothing carries over from the case before.
    date->changeUsePrinterClock(c.clockOn);
    date->changeFormatByIndex(0);
    DateDataType *panel = open(c.insideShared);
    // A row that was not built and one that is hidden both count as not shown. isVisibleTo() asks
    // relative to the panel, so the state of the window plays no part.
    EXPECT_EQ(panel->clockRow() != nullptr && panel->clockRow()->isVisibleTo(panel), c.rowShown);
    if (c.rowShown) {
      EXPECT_EQ(panel->clockRow()->rowEnabled(), c.rowEnabled);
      EXPECT_EQ(panel->clockRow()->value(), c.clockOn);
    }
    const bool hintShown = panel->clockHint()->isVisibleTo(panel);
    EXPECT_EQ(hintShown, c.hintKey != nullptr);
    if (c.hintKey) {
      EXPECT_EQ(panel->clockHint()->text(), QString::fromUtf8(c.hintKey));
    }
    EXPECT_EQ(panel->printerClockMode(), c.clockMode);
    // Outside printer-clock mode region and zone take input and the full list shows.
    EXPECT_EQ(panel->regionPicker()->isEnabled(), !c.clockMode);
    EXPECT_EQ(panel->timezonePicker()->isEnabled(), !c.clockMode);
    EXPECT_EQ(panel->patternField()->isVisibleTo(panel), !c.clockMode);
    EXPECT_EQ(panel->offsetHint()->isVisibleTo(panel), c.clockMode);
    EXPECT_EQ(panel->previewHint()->isVisibleTo(panel), c.clockMode);
    if (!c.clockMode) {
      EXPECT_EQ(panel->formatRows().size(), size_t(date_link::dateFormatCount));
    }
    // Removed before the next case mounts its panel in the same window.
    delete panel;
  }
}

TEST_F(DatePanelTest, TickingTheClockCoercesTheFormatAndListsOnlyPrintableRows) {
  setMode(BarcodePrintMode::command);
  setFont(QStringLiteral("zantor-en"));
  date->changeFormatByIndex(0);  // dateFormat1, which the printer cannot print
  DateDataType *panel = open();
  ASSERT_TRUE(panel->clockRow()->rowEnabled());
  click(panel->clockRow());
  settle();
  EXPECT_TRUE(date->usePrinterClock());
  EXPECT_TRUE(panel->printerClockMode());
  // Ticking moves the link from index 0 to 1, "yyyy-MM-dd", the first format on the printable
  // list.
  EXPECT_EQ(date->getCurrentFormatIndex(), 1);
  EXPECT_EQ(rowTexts(panel),
            QStringList({"yyyy-MM-dd", "MM-dd-yy", "dd-MM-yy", "dd-MMM-yy", "dd.MM.yy", "yy-MM-dd"}));
  ASSERT_EQ(markedRows(panel), 1);
  EXPECT_TRUE(panel->formatRows().front()->marked());
  EXPECT_FALSE(panel->regionPicker()->isEnabled());
  // The dimming is an effect on the picker's parent, not on the picker itself.
  EXPECT_LT(qobject_cast<QGraphicsOpacityEffect *>(panel->regionPicker()->parentWidget()->graphicsEffect())
                ->opacity(),
            0.5);
  EXPECT_EQ(panel->presentedPattern()->text(), "yyyy-MM-dd");
  saveScreen(QStringLiteral("date_panel_printer_clock"), panel);

  // A tap picks by the full list's index: the fourth printable row is dateFormat8.
  click(panel->formatRows()[3]);
  settle();
  EXPECT_EQ(date->getCurrentFormatIndex(), 7);

  panel->typePicker()->state().onChange(0);  // Time
  settle();
  EXPECT_EQ(rowTexts(panel), QStringList({"HH:mm:ss", "hh:mm:ssa", "HH:mm", "hh:mma", "HH", "mm", "ss"}));
  // The third of the printable rows is index 5 of the full list. In clock mode a row's position
  // and the link's index differ, so a row must not be looked up by that index.
  EXPECT_EQ(date->getCurrentFormatIndex(), 5);  // timeFormat6, "H:mm", shown as HH:mm
  EXPECT_TRUE(panel->formatRows()[2]->marked());
}

TEST_F(DatePanelTest, ClockModeWithAnUnprintableFormatMarksNoRowAndPresentsItsPattern) {
  setMode(BarcodePrintMode::command);
  // This font makes the element unfit for the clock, so the panel opens outside clock mode and
  // leaves the format alone.
  setFont(QStringLiteral("Inter"));
  date->changeUsePrinterClock(true);
  date->changeDateTypeByNum(0);
  date->changeFormatByIndex(1);  // timeFormat2, set after the clock went on
  // Guards the premise: the test says something only as long as the printer cannot print this
  // format.
  ASSERT_FALSE(printer_clock_format::resolvePrinterClockFormat(PrinterClockKind::time,
                                                               date_link::formatString(TimeFormatType{1})));
  DateDataType *panel = open();
  EXPECT_FALSE(panel->printerClockMode());
  setFont(QStringLiteral("zantor-en"));  // the element becomes clock-capable
  // A refresh reads the state again but does not correct the format; that happens when the clock
  // is ticked. So no row is marked, and the pattern shown is the link's own in printer notation.
  panel->refresh();
  EXPECT_TRUE(panel->printerClockMode());
  EXPECT_EQ(markedRows(panel), 0);
  EXPECT_EQ(panel->presentedPattern()->text(),
            DateDataType::nativePresentationPattern(date_link::formatString(TimeFormatType{1})));
}

TEST_F(DatePanelTest, TimeTypeShowsHourAndMinuteSteppersAndKeepsTheDayOffset) {
  DateDataType *panel = open();
  // Set on the link and not in the panel, so the stepper's text shows that the open panel follows
  // the link.
  date->changeDateOffsetDays(5);
  settle();
  EXPECT_TRUE(panel->daySection()->isVisibleTo(panel));
  EXPECT_EQ(panel->daysStepper()->field()->text(), "5");
  panel->typePicker()->state().onChange(0);
  settle();
  EXPECT_EQ(date->dateType(), DateType::time);
  EXPECT_FALSE(panel->daySection()->isVisibleTo(panel));
  EXPECT_TRUE(panel->timeSection()->isVisibleTo(panel));
  EXPECT_EQ(panel->formatRows().size(), size_t(date_link::timeFormatCount));
  // The day offset is hidden with its section, not reset, and is there again when the type goes
  // back to date.
  EXPECT_EQ(date->dateOffsetDays(), 5);
  EXPECT_EQ(panel->typePicker()->shownText(), "Time");
  saveScreen(QStringLiteral("date_panel_time_type"), panel);
}

TEST_F(DatePanelTest, OffsetFieldsTakeIntegersOnlyAndStepWithoutOverflow) {
  DateDataType *panel = open();
  QLineEdit *days = panel->daysStepper()->field();
  // A lone minus is let through as the start of a number. It is not stored, so the link stays at 0
  // until more is typed, and Return replaces it with "0".
  typeInto(days, QStringLiteral("-"));
  EXPECT_EQ(date->dateOffsetDays(), 0);
  EXPECT_EQ(days->text(), "-");
  submit(days);
  EXPECT_EQ(days->text(), "0");

  typeInto(days, QStringLiteral("-12"));
  EXPECT_EQ(date->dateOffsetDays(), -12);
  typeInto(days, QStringLiteral("1a2"));  // the letter is refused
  EXPECT_EQ(days->text(), "12");
  EXPECT_EQ(date->dateOffsetDays(), 12);

  // Beyond what the link stores: ignored while typing (the last readable prefix
  // stays stored), the stored value on submit.
  typeInto(days, QStringLiteral("99999999999999999999"));
  // The keys are read one after the other. Nine nines still fit; the tenth gives 9999999999, above
  // the largest int of 2147483647, and from there on the link keeps 999999999 while the field
  // shows what was typed.
  EXPECT_EQ(date->dateOffsetDays(), 999999999);
  EXPECT_EQ(days->text(), "99999999999999999999");
  submit(days);
  EXPECT_EQ(days->text(), "999999999");

  date->changeDateOffsetDays(0);
  // The buttons count on from the link's value, which was changed behind the field: 0, then -1,
  // then -2.
  click(panel->daysStepper()->minusButton());
  EXPECT_EQ(date->dateOffsetDays(), -1);
  click(panel->daysStepper()->minusButton());
  EXPECT_EQ(date->dateOffsetDays(), -2);
  EXPECT_EQ(days->text(), "-2");

  // The steppers hold at the ends of the range instead of overflowing.
  date->changeDateOffsetDays(std::numeric_limits<int>::max());
  click(panel->daysStepper()->plusButton());
  EXPECT_EQ(date->dateOffsetDays(), std::numeric_limits<int>::max());
  date->changeDateOffsetDays(std::numeric_limits<int>::min());
  click(panel->daysStepper()->minusButton());
  EXPECT_EQ(date->dateOffsetDays(), std::numeric_limits<int>::min());

  // Hours and minutes are stored apart and with their own signs. One hour and minus 30 minutes
  // stay as they are and are not merged.
  date->changeDateTypeByNum(0);
  settle();
  click(panel->hoursStepper()->plusButton());
  typeInto(panel->minutesStepper()->field(), QStringLiteral("-30"));
  EXPECT_EQ(date->timeOffsetHours(), 1);
  EXPECT_EQ(date->timeOffsetMinutes(), -30);
}

TEST(DateOffsetField, ReadsAndStepsWithinTheStoredRange) {
  EXPECT_EQ(date_offset_field::read("0"), 0);
  EXPECT_EQ(date_offset_field::read("-7"), -7);
  EXPECT_EQ(date_offset_field::read("2147483647"), std::numeric_limits<int>::max());
  EXPECT_EQ(date_offset_field::read("-2147483648"), std::numeric_limits<int>::min());
  // Beyond the two values just outside the int range and one just outside 64 bits, the list holds
  // what other number readers often accept: a plus sign, a blank in front, a fraction and an
  // exponent. Here only digits with an optional minus count.
  for (const char *bad :
       {"", "-", "2147483648", "-2147483649", "9223372036854775808", "+1", "1.5", " 1", "1e3"})
    EXPECT_EQ(date_offset_field::read(QString::fromLatin1(bad)), std::nullopt) << bad;
  EXPECT_EQ(date_offset_field::stepped(std::numeric_limits<int>::max(), 1), std::numeric_limits<int>::max());
  EXPECT_EQ(date_offset_field::stepped(std::numeric_limits<int>::min(), -1), std::numeric_limits<int>::min());
  EXPECT_EQ(date_offset_field::stepped(0, -1), -1);
}

// The one field has two uses: it shows the pattern of a preset, read-only, and takes input for the
// custom entry. The custom pattern is kept apart in the link, so a look at a preset does not
// overwrite it.
TEST_F(DatePanelTest, PatternFieldIsEditableOnlyForCustomAndKeepsTheCustomPattern) {
  DateDataType *panel = open();
  QLineEdit *pattern = panel->patternField();
  EXPECT_TRUE(pattern->isReadOnly());
  EXPECT_EQ(pattern->placeholderText(), "yyyy-MM-dd");
  const QString before = date->customFormat();
  typeInto(pattern, QStringLiteral("dd"));
  EXPECT_EQ(date->customFormat(), before);

  // The last row is the custom entry, index 30 in the full date list.
  click(panel->formatRows().back());  // Custom
  settle();
  EXPECT_EQ(date->getCurrentFormatIndex(), 30);
  EXPECT_FALSE(pattern->isReadOnly());
  typeInto(pattern, QStringLiteral("yy/MM"));
  settle();
  EXPECT_EQ(date->customFormat(), "yy/MM");
  EXPECT_TRUE(pattern->hasFocus());  // the refreshes never take the field away

  click(panel->formatRows()[1]);
  settle();
  EXPECT_EQ(pattern->text(), "yyyy-MM-dd");
  EXPECT_TRUE(pattern->isReadOnly());
  click(panel->formatRows().back());
  settle();
  // The pattern typed earlier comes back from the link, not from the field, which showed the
  // preset in between.
  EXPECT_EQ(pattern->text(), "yy/MM");

  date->changeDateTypeByNum(0);
  settle();
  // The example in the empty field follows the type, here a time pattern.
  EXPECT_EQ(pattern->placeholderText(), "H:mm");
}

TEST_F(DatePanelTest, RegionTableAndFormatListOutsideClockMode) {
  date->changeRegionByNum(1);  // en_US
  date->changeFormatByIndex(7);
  DateDataType *panel = open();
  EXPECT_EQ(DateDataType::regions().size(), 12);
  EXPECT_EQ(DateDataType::regions().at(0), "中文(简体，中国)");
  EXPECT_EQ(DateDataType::regions().at(11), "Čeština (Česko)");
  EXPECT_EQ(DateDataType::timezones().size(), 10);
  {
    // The machine's own zone is the one named as such.
    const testing_support::ScopedTimeZone machine("UTC");
    EXPECT_EQ(DateDataType::timezones().at(0), "中国标准时间");
    EXPECT_EQ(DateDataType::timezones().at(1), "UTC (Coordinated Universal Time) (local)");
  }
  EXPECT_EQ(DateDataType::timezones().at(9), "KST (Korea Standard Time)");
  EXPECT_EQ(panel->regionPicker()->shownText(), "English (United States)");
  // Outside clock mode the rows are the link's full list in its own order, so a row's position is
  // the format's index, as the marked row 7 shows.
  EXPECT_EQ(rowTexts(panel), date->getCurrentFormatDisplayNames());
  EXPECT_EQ(rowTexts(panel).back(), "Custom");
  EXPECT_TRUE(panel->formatRows()[7]->marked());
  EXPECT_EQ(panel->preview()->text(), date->sampleText());
  EXPECT_FALSE(panel->preview()->text().isEmpty());
  panel->timezonePicker()->state().onChange(1);
  panel->regionPicker()->state().onChange(3);
  settle();
  EXPECT_EQ(date->getCurrentTimezoneIndex(), 1);
  EXPECT_EQ(date->getCurrentRegionIndex(), 3);
  // Goes back to the region the screenshot is named after.
  date->changeRegionByNum(1);
  settle();
  saveScreen(QStringLiteral("date_panel_region_en_us"), panel);
}

struct PresentationCase {
  const char *pattern;
  const char *presented;
};

TEST(DatePresentationPattern, DoublesALeadingHourAndClosesUpTheMarker) {
  // Only a single hour letter at the very start is doubled: "mm:H:ss" stays, and so does "HH". A
  // blank in front of an "a" is dropped. In "a h a" the hour is not at the start and stays single,
  // while the second "a" moves up to it.
  const PresentationCase cases[] = {{"H:mm:ss", "HH:mm:ss"},
                                    {"h:mm:ss a", "hh:mm:ssa"},
                                    {"H:mm", "HH:mm"},
                                    {"h:mm a", "hh:mma"},
                                    {"HH", "HH"},
                                    {"H", "H"},
                                    {"mm:H:ss", "mm:H:ss"},
                                    {"yyyy-MM-dd", "yyyy-MM-dd"},
                                    {"a h a", "a ha"}};
  for (const PresentationCase &c : cases)
    EXPECT_EQ(DateDataType::nativePresentationPattern(QString::fromLatin1(c.pattern)), c.presented)
        << c.pattern;
}

TEST(DateReferenceSample, FormatsLocalNowPlusOffsetsInUsEnglish) {
  // The time is given as local time and the sample is local too, so the result does not depend on
  // the zone of the machine. The scoped clock holds for both links below.
  core::ManualClock at(QDateTime(QDate(2025, 9, 15), QTime(13, 41, 48)).toMSecsSinceEpoch());
  core::ScopedClock use(at);
  DateDataLinkInformation time;
  time.changeDateTypeByNum(0);
  time.changeFormatByIndex(3);  // timeFormat4
  time.changeTimeOffsetHours(1);
  time.changeRegionByNum(0);  // region and zone play no part
  time.changeTimezoneByNum(2);
  // 13:41:48 plus one hour is 14:41:48, shown on the twelve-hour clock with the marker closed up.
  EXPECT_EQ(DateDataType::nativeReferenceSample(time), "02:41:48PM");
  DateDataLinkInformation day;
  day.changeFormatByIndex(7);  // dateFormat8
  day.changeDateOffsetDays(30);
  // September has 30 days, so 30 days on is the same day of the month in October.
  EXPECT_EQ(DateDataType::nativeReferenceSample(day), "15-Oct-25");
}

// As with the date panel, the serial link has to be the linker's current one before open(), since
// the panel gets nothing but the linker.
class SerialPanelTest : public DataLinkingViewsTest {
 protected:
  std::shared_ptr<SerialDataLinkInformation> serial;

  void SetUp() override {
    DataLinkingViewsTest::SetUp();
    window->resize(560, 600);
    serial = link(std::make_shared<SerialDataLinkInformation>());
    linker().setCurrentLinker(serial);
  }
  SerialDataTypeOverlay *open() { return mount(new SerialDataTypeOverlay(linker())); }
};

TEST_F(SerialPanelTest, StepStepperStaysWithinOneTo999AndIgnoresZero) {
  SerialDataTypeOverlay *panel = open();
  EXPECT_EQ(serial->step(), 1);
  // The step is already at its lowest, so minus leaves it at 1; in the same way plus leaves it at
  // 999 further down.
  click(panel->stepStepper()->minusButton());
  EXPECT_EQ(serial->step(), 1);
  click(panel->stepStepper()->plusButton());
  EXPECT_EQ(serial->step(), 2);
  EXPECT_EQ(panel->stepStepper()->field()->text(), "2");
  serial->changeStep(999);
  click(panel->stepStepper()->plusButton());
  EXPECT_EQ(serial->step(), 999);

  QLineEdit *field = panel->stepStepper()->field();
  typeInto(field, QStringLiteral("3"));
  EXPECT_EQ(serial->step(), 3);
  // Zero is a readable text but not a valid step: the field keeps what was typed and the link
  // keeps its 3. The same goes for "000".
  typeInto(field, QStringLiteral("0"));
  EXPECT_EQ(serial->step(), 3);
  EXPECT_EQ(field->text(), "0");
  typeInto(field, QStringLiteral("000"));
  EXPECT_EQ(serial->step(), 3);
  // The "a" is dropped, and the "4" is a fourth digit and finds no room, which leaves "123".
  typeInto(field, QStringLiteral("12a34"));  // digits only, at most three
  EXPECT_EQ(field->text(), "123");
  EXPECT_EQ(serial->step(), 123);
}

TEST_F(SerialPanelTest, HexCaseDecidesWhatTheThresholdAccepts) {
  SerialDataTypeOverlay *panel = open();
  // Entry 3 is the hexadecimal set. It is fixed, so its characters are read-only, but it has
  // letters and therefore a case to choose.
  panel->typePicker()->state().onChange(3);
  settle();
  EXPECT_EQ(panel->charsField()->text(), "0123456789ABCDEF");
  EXPECT_TRUE(panel->charsField()->isReadOnly());
  EXPECT_TRUE(panel->upperCaseRow()->isVisibleTo(panel));
  // The reset fields take no input while the reset is off, so it is ticked before anything is
  // typed into them.
  click(panel->resetRow());
  EXPECT_TRUE(serial->enableReset());
  typeInto(panel->thresholdField(), QStringLiteral("AF"));
  EXPECT_EQ(serial->resetThreshold(), "AF");
  click(panel->upperCaseRow());
  settle();
  EXPECT_FALSE(serial->isUpperCase());
  EXPECT_EQ(panel->charsField()->text(), "0123456789abcdef");
  // The set is now in lower case, so the capital "A" is refused and "f1" remains. Typed before the
  // switch, "AF" was accepted under the capital set.
  typeInto(panel->thresholdField(), QStringLiteral("fA1"));
  EXPECT_EQ(panel->thresholdField()->text(), "f1");
  EXPECT_EQ(serial->resetThreshold(), "f1");
  typeInto(panel->resetValueField(), QStringLiteral("a"));
  EXPECT_EQ(serial->resetValue(), "a");
  saveScreen(QStringLiteral("serial_panel_hex_reset_on"), panel);
}

TEST_F(SerialPanelTest, UserDefinedSetIsEditableAlphanumericAndAnEmptySetRefusesEverything) {
  SerialDataTypeOverlay *panel = open();
  EXPECT_FALSE(panel->upperCaseRow()->isVisibleTo(panel));  // number: no case
  // Entry 4 is the user's own set. It starts out with the 10 digits and 26 capitals and has no
  // case row, since the characters themselves say which case is meant.
  panel->typePicker()->state().onChange(4);
  settle();
  QLineEdit *chars = panel->charsField();
  EXPECT_FALSE(chars->isReadOnly());
  EXPECT_FALSE(panel->upperCaseRow()->isVisibleTo(panel));
  EXPECT_EQ(chars->text(), "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  saveScreen(QStringLiteral("serial_panel_user_defined"), panel);
  for (const QString &refused : {QStringLiteral("."), QStringLiteral("é")}) {
    chars->setFocus();
    // With everything selected, an accepted character would replace the whole set. The unchanged
    // text therefore shows that it was refused.
    chars->selectAll();
    // A key that carries the character (the test keyboard has no key for "é").
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, refused);
    QApplication::sendEvent(chars, &press);
    settle();
    EXPECT_EQ(chars->text(), "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ") << refused.toStdString();
  }
  typeInto(chars, QStringLiteral("XYZ"));
  EXPECT_EQ(serial->customSerialChars(), "XYZ");

  // The empty set is stored as such and gives the class "[]", which no character matches, so both
  // reset fields stay empty whatever is typed.
  typeInto(chars, QString());
  EXPECT_EQ(serial->customSerialChars(), "");
  click(panel->resetRow());
  settle();
  EXPECT_EQ(panel->resetFieldPattern(), "[]");
  typeInto(panel->thresholdField(), QStringLiteral("1"));
  typeInto(panel->resetValueField(), QStringLiteral("X"));
  EXPECT_EQ(panel->thresholdField()->text(), "");
  EXPECT_EQ(panel->resetValueField()->text(), "");
}

TEST_F(SerialPanelTest, ResetOffGreysTheFieldsAndKeepsTheirTexts) {
  // The rule is switched on, filled in and switched off again before the panel opens: the link
  // keeps both values, and the panel shows them in fields that take no input.
  serial->changeEnableReset(true);
  serial->changeResetThreshold(QStringLiteral("99"));
  serial->changeResetValue(QStringLiteral("10"));
  serial->changeEnableReset(false);
  SerialDataTypeOverlay *panel = open();
  for (QLineEdit *field : {panel->thresholdField(), panel->resetValueField()})
    EXPECT_TRUE(field->isReadOnly());
  EXPECT_EQ(panel->thresholdField()->text(), "99");
  EXPECT_EQ(panel->resetValueField()->text(), "10");
  // The grey of the labels is found in their style sheet, the one place where the test can read
  // it.
  EXPECT_TRUE(panel->thresholdLabel()->styleSheet().contains("8E8E8E"));
  typeInto(panel->thresholdField(), QStringLiteral("5"));
  // The field is read-only, so the key neither shows nor reaches the link.
  EXPECT_EQ(serial->resetThreshold(), "99");
  click(panel->resetRow());
  settle();
  EXPECT_FALSE(panel->thresholdField()->isReadOnly());
  EXPECT_FALSE(panel->thresholdLabel()->styleSheet().contains("8E8E8E"));
}

TEST_F(SerialPanelTest, StepModeAndActionGoStraightIntoTheLink) {
  SerialDataTypeOverlay *panel = open();
  QSignalSpy notified(serial.get(), &LinkInformation::changed);
  panel->stepModePicker()->state().onChange(1);
  EXPECT_EQ(serial->stepMode(), StepMode::decrement);
  // The step mode is stored without a changed signal. The picker shows the new choice all the
  // same, so it does not wait for the link to report back.
  EXPECT_EQ(notified.count(), 0);
  EXPECT_EQ(panel->stepModePicker()->shownText(), "Decrements");
  panel->actionPicker()->state().onChange(0);
  EXPECT_EQ(serial->serialAction(), SerialAction::printANewLabel);
  EXPECT_EQ(panel->actionPicker()->shownText(), "Print a New Label");
}

TEST_F(SerialPanelTest, DataAreaShowsAndEditsTheStartValue) {
  serial->changeSerialData(QStringLiteral("A-001"));
  SerialDataTypeOverlay *panel = open();
  QPlainTextEdit *area = panel->dataArea()->editor();
  EXPECT_EQ(area->toPlainText(), "A-001");
  EXPECT_EQ(panel->dataArea()->size(), QSize(525, 65));
  area->setFocus();
  // Selected before typing, so "B7" replaces the old start value instead of being added to it.
  area->selectAll();
  QStringList seen;
  // Writes down the link's value at each notification. Two keys give exactly "B" and "B7", so each
  // keystroke is stored at once and reported once.
  QObject::connect(serial.get(), &LinkInformation::changed, [&] { seen.append(serial->serialData()); });
  QTest::keyClicks(area, QStringLiteral("B7"));
  EXPECT_EQ(seen, QStringList({"B", "B7"}));
  // The editor takes several lines, so Return does not hand the value in; it puts a line break
  // into it.
  QTest::keyClick(area, Qt::Key_Return);
  EXPECT_EQ(serial->serialData(), "B7\n");
}

struct CharsPatternCase {
  const char *chars;
  const char *pattern;
};

TEST(SerialValidCharsPattern, EscapesEverySpecialCharacterIncludingTheHyphen) {
  // Each backslash is doubled once more by the C++ literal: "[a\\.b]" is the text [a\.b]. The
  // empty set still gets its brackets.
  const CharsPatternCase cases[] = {{"", "[]"},
                                    {"012", "[012]"},
                                    {"a.b", "[a\\.b]"},
                                    {"A-Z", "[A\\-Z]"},
                                    {"^$[]\\", "[\\^\\$\\[\\]\\\\]"},
                                    {"*+?{}|()", "[\\*\\+\\?\\{\\}\\|\\(\\)]"}};
  for (const CharsPatternCase &c : cases)
    EXPECT_EQ(SerialDataTypeOverlay::validCharsPattern(QString::fromUtf8(c.chars)), c.pattern) << c.chars;
  // A set loaded from a file with a hyphen means its three characters, not a range.
  const QString hyphen = SerialDataTypeOverlay::validCharsPattern(QStringLiteral("A-Z"));
  EXPECT_TRUE(SerialDataTypeOverlay::matchesCharClass(hyphen, QStringLiteral("A-Z")));
  // Unescaped, "A-Z" would be a range and let "B" through.
  EXPECT_FALSE(SerialDataTypeOverlay::matchesCharClass(hyphen, QStringLiteral("B")));
  EXPECT_FALSE(SerialDataTypeOverlay::matchesCharClass(QStringLiteral("[]"), QStringLiteral("0")));
  // An empty text has no character that could be refused, so it passes even with the empty set.
  EXPECT_TRUE(SerialDataTypeOverlay::matchesCharClass(QStringLiteral("[]"), QString()));
}

}  // namespace
