/*
 * Tests the date and serial editors in the three places that host them: the 2D code panel, the
 * text panel and the shared variable form. In the two panels an edit stores a changed copy of the
 * segment in the document, so undo can bring the old one back, whereas the form writes straight
 * into the source it was given and reports each change. The tests select an element, build a host,
 * act on fields found by object name, flush, and then read the model afresh. Tests without the
 * fixture check the format labels and the reset rules on their own.
 */
#include "data_panels/data_panels_support.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/data/mobile_date_time_linker.h"
#include "mobile_label_editor/data/mobile_serial_linker.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"
#include "mobile_label_editor_pages/panels/data_source_config.h"
#include "mobile_label_editor_pages/panels/data_source_hosts.h"
#include "mobile_label_editor_pages/panels/date_time_source_editor.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/panels/launcher_field.h"
#include "mobile_label_editor_pages/panels/number_input_widget.h"
#include "mobile_label_editor_pages/panels/phone_scroll_column.h"
#include "mobile_label_editor_pages/panels/serial_reset_support.h"
#include "mobile_label_editor_pages/panels/shared_variable_config_form.h"
#include "mobile_label_editor_pages/panels/source_editor_blocks.h"
#include "mobile_label_editor_pages/panels/text_data_config_panel.h"
#include "panels/panel_gallery.h"
#include "shell/widgets/switch_widget.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

namespace {

// 2025-03-15 14:05:09 on this machine's clock.
qint64 ides() {
  // Built from local date and time, so formatting it back in local time gives the same labels in
  // any time zone the machine is set to.
  return QDateTime(QDate(2025, 3, 15), QTime(14, 5, 9)).toMSecsSinceEpoch();
}

// The three hosts of the date and serial editors over one selected element.
class SourceEditors : public PanelGallery {
 protected:
  SourceEditors() : controller(editor()) {}

  // Puts one element with one segment into the document and selects it. This comes before a host
  // is built, as the hosts show the selected element.
  MobileShapePtr select(MobileShapeType type, MobileDataLinkerPtr segment) {
    auto shape = std::make_shared<MobileShape>(type, 10, 10, 30, 20);
    shape->qrData = QStringLiteral("QR");
    shape->textContent = QStringLiteral("T");
    shape->dataLinkers = {std::move(segment)};
    controller.document().setShapes({shape});
    controller.editing().setSelectedShapeIndex(0);
    flush();
    return shape;
  }
  // Wraps the real callback to count how often the editor applies a change, then passes the change
  // on so that the document is still edited.
  DataSourceConfig *codeHost() {
    DataSourceConfigParams params = data_source_hosts::codeParams(&controller);
    // Copied before the member is replaced. A wrapper that called params.onLinkerChanged itself
    // would no longer reach the original.
    auto forward = params.onLinkerChanged;
    params.onLinkerChanged = [this, forward](const MobileDataLinkerPtr &linker) {
      ++applied;
      forward(linker);
    };
    // Scrolled as on the property panel, so the phone window keeps its size.
    auto *config = new DataSourceConfig(&controller, std::move(params));
    QScrollArea *scroll = phoneScrollColumn(config);
    scroller = addRow(QString(), scroll);
    column->setStretchFactor(scroll, 1);
    flush();
    // The member points to the panel, so find() searches there, while scroller holds the widget
    // that sits in the layout. To remove this host, a test deletes the scroller.
    host = config;
    return config;
  }
  // The text panel is not wrapped, so applied does not count its edits.
  TextDataConfigPanel *textHost() {
    host = addRow(QString(), new TextDataConfigPanel);
    column->setStretchFactor(host, 1);
    flush();
    return static_cast<TextDataConfigPanel *>(host.data());
  }
  // The form gets the source itself and no copy: a test can read its own pointer to see what was
  // typed. The callback carries no linker and only counts.
  SharedVariableConfigForm *form(MobileDataLinkerPtr source) {
    host = addRow(QString(), new SharedVariableConfigForm(std::move(source), [this] { ++applied; }));
    endColumn();
    return static_cast<SharedVariableConfigForm *>(host.data());
  }
  // Searches below the current host only and gives null when there is no host or no match, which
  // is how tests check that a row is hidden.
  template <typename W = QWidget>
  W *find(const QString &name) const {
    return host ? host->findChild<W *>(name) : nullptr;
  }
  // A failed ASSERT here ends this helper but not the calling test, which goes on with its next
  // statement.
  void tap(const QString &name) {
    auto *button = find<QPushButton>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    button->click();
    flush();
  }
  // Types into the number sheet of the field called name, one text after another.
  void typeInNumberSheet(const QString &name, const QStringList &texts) {
    auto *field = find<NumberInputWidget>(name);
    ASSERT_NE(field, nullptr) << name.toStdString();
    ASSERT_TRUE(field->isSheetMode());
    QTest::mouseClick(field->sheetValue(), Qt::LeftButton);
    ASSERT_TRUE(controller.editing().isTextSheetOpen());
    for (const QString &text : texts) {
      controller.editing().onTextSheetChanged(text);
    }
    controller.editing().commitTextSheet();
    flush();
  }
  // The selected element's first segment as the model holds it now.
  template <typename L>
  std::shared_ptr<const L> live() const {
    // Read from the document at each call, because an edit or an undo can put another object in
    // the segment's place. A pointer kept from before would show old values. Null also means that
    // the segment is of another kind.
    const auto &shapes = controller.document().shapes();
    if (shapes.empty() || shapes[0]->dataLinkers.empty()) {
      return nullptr;
    }
    return std::dynamic_pointer_cast<const L>(shapes[0]->dataLinkers[0]);
  }
  QString previewText() const {
    auto *preview = find<QLabel>(QStringLiteral("sourceEditorPreview"));
    return preview ? preview->text() : QStringLiteral("<no preview>");
  }
  // A missing line and an empty one both give an empty text, so tests can ask for "no error"
  // without knowing whether the label is built.
  QString errorLine() const {
    auto *line = find<QLabel>(QStringLiteral("serialSourceResetError"));
    return line ? line->text() : QString();
  }

  MobileLabelContentEditorController &controller;
  // QPointers turn null when a test deletes a host, so the next host in the same test does not
  // meet a dangling pointer.
  QPointer<QWidget> host;
  QPointer<QWidget> scroller;
  int applied = 0;
};

}  // namespace

// The position in the list is the format index stored in the linker, so the order matters as much
// as the texts. There are 31 date and 18 time entries, which puts the custom format at index 30
// and 17.
TEST(DateSourceLabels, EveryFormatIsNowWrittenWithItsPatternAndTheCustomEntryByName) {
  const QDateTime now(QDate(2025, 3, 15), QTime(14, 5, 9));
  MobileDateTimeLinker date(1, 0);
  // Some entries are computed from the date: 15 March 2025 is day 31 + 28 + 15 = 74 of the year, a
  // Saturday and so weekday 6, and it falls in week 11.
  const QStringList dates{QStringLiteral("2025年03月15日"),
                          QStringLiteral("2025-03-15"),
                          QStringLiteral("03-15-25"),
                          QStringLiteral("15-03-25"),
                          QStringLiteral("March 15, 2025"),
                          QStringLiteral("Saturday, 15 March, 2025"),
                          QStringLiteral("15 March, 2025"),
                          QStringLiteral("15-Mar-25"),
                          QStringLiteral("March, 25"),
                          QStringLiteral("Mar, 25"),
                          QStringLiteral("74"),
                          QStringLiteral("250315"),
                          QStringLiteral("250300"),
                          QStringLiteral("03"),
                          QStringLiteral("3"),
                          QStringLiteral("March"),
                          QStringLiteral("Mar"),
                          QStringLiteral("15"),
                          QStringLiteral("15"),
                          QStringLiteral("2025"),
                          QStringLiteral("25"),
                          QStringLiteral("25"),
                          QStringLiteral("2025"),
                          QStringLiteral("2025"),
                          QStringLiteral("6"),
                          QStringLiteral("11"),
                          QStringLiteral("11"),
                          QStringLiteral("Saturday"),
                          QStringLiteral("15.03.25"),
                          QStringLiteral("25-03-15"),
                          QStringLiteral("Custom")};
  EXPECT_EQ(date_time_source_editor::formatLabels(date, now), dates);
  MobileDateTimeLinker time(1, 0);
  time.dateType = 1;
  time.timezone = 4;  // zones and offsets do not move the labels
  time.timeOffsetHours = 5;
  const QStringList times{
      QStringLiteral("14:05:09"),   QStringLiteral("2:05"),        QStringLiteral("2:05:09"),
      QStringLiteral("2:05:09 PM"), QStringLiteral("14:05 PM"),    QStringLiteral("14:05"),
      QStringLiteral("2:05 PM"),    QStringLiteral("14:05:09 PM"), QStringLiteral("02"),
      QStringLiteral("2"),          QStringLiteral("14"),          QStringLiteral("14"),
      QStringLiteral("05"),         QStringLiteral("5"),           QStringLiteral("09"),
      QStringLiteral("9"),          QStringLiteral("PM"),          QStringLiteral("Custom")};
  EXPECT_EQ(date_time_source_editor::formatLabels(time, now), times);

  // The first argument picks the region and the second the date format. Region 3 writes month
  // names in German, as in entry 4.
  MobileDateTimeLinker german(3, 4);
  EXPECT_EQ(date_time_source_editor::formatLabels(german, now).at(4), QStringLiteral("März 15, 2025"));
  MobileDateTimeLinker stray(42, 1);  // a region outside the table writes in Chinese
  EXPECT_EQ(date_time_source_editor::formatLabels(stray, now).at(15), QStringLiteral("三月"));
  EXPECT_EQ(source_editor_blocks::safeFormat(QStringLiteral("yyyy-QQ"), QStringLiteral("en_US"), now),
            QStringLiteral("yyyy-QQ"))
      << "a pattern the formatter refuses shows itself";
}

// The editor takes the time from the installed clock, so the expected labels stay fixed whatever
// the day of the run.
TEST(DateSourceEditor, TheFormatLabelsAreWrittenAtTheClocksNowInTheRegionsLanguage) {
  core::ManualClock clock(ides());
  // Declared after the clock it installs, so it is destroyed first and the clock is still alive
  // when the former one is put back.
  core::ScopedClock scoped(clock);
  auto german = std::make_shared<MobileDateTimeLinker>(3, 4);
  SourceEditorProfile profile;
  // The editor is built without a parent, so the test has to own it.
  std::unique_ptr<QWidget> editor(date_time_source_editor::build(german, profile));
  QList<LabelEditorDropdown *> menus = editor->findChildren<LabelEditorDropdown *>();
  // The dropdown is told apart by its number of entries, as only the date format list has 31.
  auto format = std::find_if(menus.begin(), menus.end(), [](auto *m) { return m->items().size() == 31; });
  ASSERT_NE(format, menus.end());
  EXPECT_EQ((*format)->shownText(), QStringLiteral("März 15, 2025"));
  EXPECT_EQ((*format)->items().at(5), QStringLiteral("Samstag, 15 März, 2025"));
}

TEST_F(SourceEditors, TheCodeHostsDateEditorSwitchesKindsAndKeepsEachKindsSettings) {
  auto date = std::make_shared<MobileDateTimeLinker>(1, 1);
  // Values are set for both kinds, so the test can show that neither is lost when the editor
  // switches between date and time.
  date->timeFormatType = 2;
  date->dateOffsetDays = 7;
  MobileShapePtr shape = select(MobileShapeType::qrCode, date);
  codeHost();
  ASSERT_NE(find(QStringLiteral("2d_date_off")), nullptr);
  EXPECT_EQ(find(QStringLiteral("2d_time_offh")), nullptr);

  tap(QStringLiteral("dateSourceTypeDate"));  // already selected: still applied once
  EXPECT_EQ(applied, 1);
  tap(QStringLiteral("dateSourceTypeTime"));
  EXPECT_EQ(applied, 2);
  // From here the test reads through live(), since the switch has stored a copy and the variable
  // date still points to the segment as it was.
  ASSERT_NE(live<MobileDateTimeLinker>(), nullptr);
  EXPECT_EQ(live<MobileDateTimeLinker>()->dateType, 1);
  EXPECT_EQ(date->dateType, 0) << "the segment is changed on a copy; the old one stays for undo";
  EXPECT_EQ(find(QStringLiteral("2d_date_off")), nullptr) << "the day offset is hidden";
  EXPECT_EQ(live<MobileDateTimeLinker>()->dateOffsetDays, 7) << "and kept";
  ASSERT_NE(find(QStringLiteral("2d_time_offh")), nullptr);
  ASSERT_NE(find(QStringLiteral("2d_time_offm")), nullptr);
  QList<LabelEditorDropdown *> menus = host->findChildren<LabelEditorDropdown *>();
  // 18 entries mark the time format list. It starts at index 2, which was set while the segment
  // was still a date.
  auto format = std::find_if(menus.begin(), menus.end(), [](auto *m) { return m->items().size() == 18; });
  ASSERT_NE(format, menus.end());
  EXPECT_EQ((*format)->selectedIndex(), 2) << "the time format chosen before";
  EXPECT_EQ((*format)->params().width, 200);

  typeInNumberSheet(QStringLiteral("2d_time_offh"), {QStringLiteral("1"), QStringLiteral("13")});
  EXPECT_EQ(live<MobileDateTimeLinker>()->timeOffsetHours, 13)
      << "every report of one sheet reaches the model";
  ASSERT_NE(find<NumberInputWidget>(QStringLiteral("2d_time_offh")), nullptr);
  EXPECT_EQ(find<NumberInputWidget>(QStringLiteral("2d_time_offh"))->text(), QStringLiteral("13"))
      << "the field shows the new value";
  // The code's own text is derived again with each edit, so it has to match what the changed
  // segment displays.
  EXPECT_EQ(shape->qrData, live<MobileDateTimeLinker>()->getDisplayData(0));

  // The edits are taken back in reverse order. Each undo is flushed before the next, so the panel
  // has followed the document before it changes again.
  controller.document().undo();  // the sheet edit
  flush();
  controller.document().undo();  // the switch to a time
  flush();
  ASSERT_NE(live<MobileDateTimeLinker>(), nullptr);
  EXPECT_EQ(live<MobileDateTimeLinker>()->dateType, 0)
      << "undo brings the date back, not only the code's text";
  EXPECT_EQ(controller.document().shapes()[0]->qrData, live<MobileDateTimeLinker>()->getDisplayData(0));
}

// The offset is held between -99 and 99. A typed 150 is stored as 99 and -100 as -99, and the
// field shows the stored number, not the typed one.
TEST_F(SourceEditors, DayOffsetsTypedBeyondTheirLimitsStopAtThem) {
  struct Case {
    QString typed;
    int stored;
  };
  for (const Case &c : {Case{QStringLiteral("150"), 99}, Case{QStringLiteral("-100"), -99}}) {
    auto date = std::make_shared<MobileDateTimeLinker>(1, 1);
    select(MobileShapeType::text, date);
    TextDataConfigPanel *panel = textHost();
    const std::size_t undoBefore = controller.document().undoStack().size();
    // The first two characters go in before the full text, as in real typing: "15" is in range,
    // then "150" runs over the limit. Both reports belong to one sheet, so they must add up to a
    // single undo step.
    typeInNumberSheet(QStringLiteral("date_offset"), {c.typed.left(2), c.typed});
    ASSERT_NE(live<MobileDateTimeLinker>(), nullptr);
    EXPECT_EQ(live<MobileDateTimeLinker>()->dateOffsetDays, c.stored) << c.typed.toStdString();
    EXPECT_EQ(date->dateOffsetDays, 0) << "a copy is stored; the held source is not written";
    EXPECT_EQ(controller.document().undoStack().size(), undoBefore + 1) << "one sheet edit, one undo step";
    ASSERT_NE(find<NumberInputWidget>(QStringLiteral("date_offset")), nullptr);
    EXPECT_EQ(find<NumberInputWidget>(QStringLiteral("date_offset"))->text(), QString::number(c.stored));
    column->removeWidget(panel);
    delete panel;
  }
}

// An empty custom pattern falls back to a default that depends on the kind: a full date for dates,
// hours and minutes for times. The code host shows the date pattern as its placeholder for both
// kinds, while the form's placeholder follows the kind.
TEST_F(SourceEditors, ACustomPatternLeftEmptyShowsThePlaceholderAndTheDefaultPattern) {
  struct Case {
    bool form;
    int dateType;
    QString hint;
    QString shape;  // of the preview
  };
  const Case cases[] = {
      {false, 0, QStringLiteral("yyyy-MM-dd"), QStringLiteral("^Preview: \\d{4}-\\d\\d-\\d\\d$")},
      {false, 1, QStringLiteral("yyyy-MM-dd"), QStringLiteral("^Preview: \\d{1,2}:\\d\\d$")},
      {true, 0, QStringLiteral("yyyy-MM-dd"), QStringLiteral("^Preview: \\d{4}-\\d\\d-\\d\\d$")},
      {true, 1, QStringLiteral("H:mm"), QStringLiteral("^Preview: \\d{1,2}:\\d\\d$")},
  };
  for (const Case &c : cases) {
    // Index 30 is the custom entry of the date list and 17 that of the time list. Both are set, so
    // the custom field shows whichever kind the row asks for.
    auto date = std::make_shared<MobileDateTimeLinker>(1, 30);
    date->dateType = c.dateType;
    date->timeFormatType = 17;
    QString hint;
    if (c.form) {
      form(date);
      auto *field = find<DialogField>(QStringLiteral("shared_cfg_date_custom_format"));
      ASSERT_NE(field, nullptr);
      hint = field->editor()->placeholderText();
      EXPECT_NE(find(QStringLiteral("shared_cfg_date_region")), nullptr);
      EXPECT_EQ(find<LabelEditorDropdown>(QStringLiteral("shared_cfg_date_timezone"))->params().height, 38);
      // The field needs the focus before typing, and each keystroke makes the form rebuild. Losing
      // the focus in that rebuild would send the second y nowhere.
      field->editor()->setFocus();
      QTest::keyClicks(field->editor(), QStringLiteral("yy"));
      flush();
      EXPECT_EQ(date->customFormat, QStringLiteral("yy")) << "typed in place, each keystroke applied";
      auto *again = find<DialogField>(QStringLiteral("shared_cfg_date_custom_format"));
      // Looked up again after the flush, because the rebuild may have put another widget in the
      // place of the first.
      ASSERT_NE(again, nullptr);
      EXPECT_TRUE(again->editor()->hasFocus()) << "the rebuilt form keeps the field being typed in";
      date->customFormat.clear();
    } else {
      select(MobileShapeType::qrCode, date);
      codeHost();
      auto *field = find<LauncherField>(QStringLiteral("dateSourceCustomFormat"));
      ASSERT_NE(field, nullptr);
      EXPECT_TRUE(field->showsHint());
      hint = field->params().hint;
    }
    EXPECT_EQ(hint, c.hint) << c.form << c.dateType;
    if (!c.form) {
      EXPECT_TRUE(QRegularExpression(c.shape).match(previewText()).hasMatch()) << previewText().toStdString();
    }
    // The code host sits inside a scroll area, so that has to go and not just the panel. For the
    // form, scroller is null, as its last target was deleted in an earlier round, and the host
    // itself is removed.
    QWidget *outer = scroller ? scroller.data() : host.data();
    column->removeWidget(outer);
    delete outer;
  }
}

TEST_F(SourceEditors, ScreensOfTheDateEditor) {
  auto date = std::make_shared<MobileDateTimeLinker>(1, 4);
  select(MobileShapeType::text, date);
  TextDataConfigPanel *panel = textHost();
  saveScreen(QStringLiteral("date_time_source_editor_text_date"));
  tap(QStringLiteral("dateSourceTypeTime"));
  saveScreen(QStringLiteral("date_time_source_editor_text_time"));
  date->timeFormatType = 17;
  date->customFormat = QStringLiteral("HH'h'mm");
  panel->updateCurrentLinker(date);
  flush();
  EXPECT_EQ(previewText(), QStringLiteral("Preview: ") + date->getDisplayData(0));
  saveScreen(QStringLiteral("date_time_source_editor_text_custom"));
  column->removeWidget(panel);
  delete panel;
  // Region 3 with format 30 opens the form in German with the custom pattern row visible.
  auto shared = std::make_shared<MobileDateTimeLinker>(3, 30);
  form(shared);
  auto *offset = find<NumberInputWidget>(QStringLiteral("shared_cfg_date_offset"));
  ASSERT_NE(offset, nullptr);
  EXPECT_FALSE(offset->isSheetMode()) << "the form's numbers are typed in place";
  saveScreen(QStringLiteral("date_time_source_editor_form"));
}

// The first table runs the input filter, the second the message under the reset fields. Both work
// on a bare linker, without a panel.
TEST(SerialResetSupport, TheFiltersAdmitExactlyTheCurrentSetAndTheLinesExplainTheRule) {
  struct Case {
    const char *name;
    int type;
    bool upper;
    QString own;
    QString typed;
    QString kept;
  };
  // A filter drops what is outside the set and keeps the rest in order. Lower-case hexadecimal
  // turns 1aAf9F into 1af9, and upper-case letters turn aBcD into BD: the wrong case is removed,
  // not converted. An empty set of one's own admits nothing.
  const Case cases[] = {
      {"digits", 0, true, {}, QStringLiteral("1a2-3"), QStringLiteral("123")},
      {"hex lower", 3, false, {}, QStringLiteral("1aAf9F"), QStringLiteral("1af9")},
      {"letters upper", 1, true, {}, QStringLiteral("aBcD"), QStringLiteral("BD")},
      {"own set with specials", 4, true, QStringLiteral(".*X"), QStringLiteral("a.b*X+"),
       QStringLiteral(".*X")},
      {"empty own set", 4, true, {}, QStringLiteral("12"), QString()},
  };
  for (const Case &c : cases) {
    MobileSerialLinker serial;
    serial.serialDataType = c.type;
    serial.isUpperCase = c.upper;
    serial.customSerialChars = c.own;
    // The filters are built from the linker's current type, case and own characters, so those have
    // to be set first.
    const auto filters = serial_reset_support::mobileSerialResetInputFormatters(serial);
    ASSERT_EQ(filters.size(), 1u) << c.name;
    EXPECT_EQ(filters[0](QString(), c.typed), c.kept) << c.name;
  }

  struct Line {
    QString threshold, value;
    int type;
    int stepMode;
    QString line;
  };
  // The rows follow the checks: both values present, characters inside the set, then value not
  // above threshold. With 5 and 7 the last one fails while counting up, as 7 > 5, but counting
  // down gives no message.
  const Line lines[] = {
      {QStringLiteral("9"), QStringLiteral("1"), 0, 0, QString()},
      {QStringLiteral("9"), QString(), 0, 0,
       QStringLiteral("Enter both the reset threshold and reset value.")},
      {QStringLiteral("9"), QStringLiteral("1"), 4, 0,
       QStringLiteral("The reset settings contain characters outside the current serial character set.")},
      {QStringLiteral("5"), QStringLiteral("7"), 0, 0,
       QStringLiteral("The reset value cannot be greater than the reset threshold.")},
      {QStringLiteral("5"), QStringLiteral("7"), 0, 1, QString()},  // decrementing: the rule is off
  };
  for (const Line &l : lines) {
    MobileSerialLinker serial;
    serial.enableReset = true;
    serial.resetThreshold = l.threshold;
    serial.resetValue = l.value;
    serial.serialDataType = l.type;
    serial.customSerialChars.clear();
    serial.stepMode = l.stepMode;
    // No message is an empty optional, which value_or turns into an empty text so that it can be
    // compared with the table.
    EXPECT_EQ(serial_reset_support::mobileSerialResetErrorText(serial).value_or(QString()), l.line)
        << l.threshold.toStdString() << "/" << l.value.toStdString();
  }
}

TEST_F(SourceEditors, TheCodeHostsSerialEditorFiltersTheResetFieldsAndHidesThemWhileDecrementing) {
  auto serial = std::make_shared<MobileSerialLinker>();
  serial->enableReset = true;
  serial->resetThreshold = QStringLiteral("50");
  serial->resetValue = QStringLiteral("10");
  // Type 4 uses the linker's own characters. With none given, even the digits of 50 and 10 lie
  // outside the set, so the editor opens with an error.
  serial->serialDataType = 4;
  serial->customSerialChars.clear();
  MobileShapePtr shape = select(MobileShapeType::qrCode, serial);
  codeHost();
  EXPECT_EQ(
      errorLine(),
      QStringLiteral("The reset settings contain characters outside the current serial character set."));
  auto *threshold = find<LauncherField>(QStringLiteral("serialSourceResetThreshold"));
  ASSERT_NE(threshold, nullptr);
  threshold->params().onTap();
  ASSERT_TRUE(controller.editing().isTextSheetOpen());
  // Tapping the field hands the filter to the text sheet. It is fitted to the character set at
  // that moment, so it is read again after each change of type or case.
  ASSERT_EQ(controller.editing().inputFormatters().size(), 1u);
  EXPECT_EQ(controller.editing().inputFormatters()[0](QStringLiteral("50"), QStringLiteral("501")), QString())
      << "nothing can be typed with an empty set";
  // Cancelling leaves the threshold at 50, which the later steps rely on.
  controller.editing().cancelTextSheet();
  flush();
  ASSERT_NE(find(QStringLiteral("serialSourceCharset")), nullptr);
  EXPECT_EQ(find(QStringLiteral("serialSourceCaseFirst")), nullptr);

  // Calls the dropdown's callback directly, as choosing entry 0, digits, would. 50 and 10 are
  // valid digits, so the error goes away without any change to them.
  find<LabelEditorDropdown>(QStringLiteral("serialSourceType"))->params().onChanged(0);
  flush();
  EXPECT_EQ(live<MobileSerialLinker>()->serialDataType, 0);
  EXPECT_TRUE(live<MobileSerialLinker>()->customSerialChars.isEmpty()) << "only the type changes";
  EXPECT_TRUE(errorLine().isEmpty());
  auto *value = find<LauncherField>(QStringLiteral("serialSourceResetValue"));
  ASSERT_NE(value, nullptr);
  value->params().onTap();
  // 90 is above the threshold of 50 but is stored all the same. The editor only explains the
  // conflict and does not refuse the value.
  controller.editing().onTextSheetChanged(QStringLiteral("90"));
  controller.editing().commitTextSheet();
  flush();
  EXPECT_EQ(live<MobileSerialLinker>()->resetValue, QStringLiteral("90"));
  EXPECT_EQ(errorLine(), QStringLiteral("The reset value cannot be greater than the reset threshold."));
  EXPECT_TRUE(previewText().startsWith(QStringLiteral("Preview: ")));
  saveScreen(QStringLiteral("serial_source_editor_code"));

  // Type 3 is hexadecimal, which has a case, so the case buttons exist from here on. They were
  // absent for the own set at the start.
  find<LabelEditorDropdown>(QStringLiteral("serialSourceType"))->params().onChanged(3);
  flush();
  tap(QStringLiteral("serialSourceCaseSecond"));  // hexadecimal in lower case
  EXPECT_FALSE(live<MobileSerialLinker>()->isUpperCase);
  find<LauncherField>(QStringLiteral("serialSourceResetThreshold"))->params().onTap();
  ASSERT_EQ(controller.editing().inputFormatters().size(), 1u);
  // 7 and f pass. The A is a hexadecimal digit in the wrong case and z is none at all, so both are
  // dropped.
  EXPECT_EQ(controller.editing().inputFormatters()[0](QString(), QStringLiteral("7fAz")),
            QStringLiteral("7f"));
  controller.editing().cancelTextSheet();
  flush();

  // Counting down switches the reset off without erasing it: the rows go and the validation
  // reports inactive, but the threshold is there again if the user turns back.
  tap(QStringLiteral("serialSourceDirectionSecond"));
  EXPECT_EQ(live<MobileSerialLinker>()->stepMode, 1);
  EXPECT_EQ(find(QStringLiteral("serialSourceReset")), nullptr);
  EXPECT_EQ(find(QStringLiteral("serialSourceResetThreshold")), nullptr);
  EXPECT_EQ(live<MobileSerialLinker>()->resetThreshold, QStringLiteral("50")) << "the values stay";
  EXPECT_EQ(live<MobileSerialLinker>()->resetValidation(), MobileSerialResetValidation::inactive);
  const int before = applied;
  tap(QStringLiteral("serialSourceDirectionSecond"));  // the selected button applies again
  EXPECT_EQ(applied, before + 1);
  EXPECT_EQ(serial->serialDataType, 4) << "the segment the panel opened with is left as it was";
}

// The start value is edited in the text panel's own field, so the serial editor below it adds
// neither a second field for it nor a preview.
TEST_F(SourceEditors, TheTextHostsSerialStepIsOneUndoStepAndItsStartIsThePanelsField) {
  auto serial = std::make_shared<MobileSerialLinker>();
  serial->serialData = QStringLiteral("A001");
  MobileShapePtr shape = select(MobileShapeType::text, serial);
  textHost();
  auto *start = find<LauncherField>(QStringLiteral("textDataSourceField"));
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->shownText(), QStringLiteral("A001"));
  EXPECT_EQ(find(QStringLiteral("sourceEditorPreview")), nullptr) << "the text host shows no serial preview";
  const std::size_t undoBefore = controller.document().undoStack().size();
  // The last text is above the limit, so the step is stored as 9999. The three reports come from
  // one open sheet and count as one undo step.
  typeInNumberSheet(QStringLiteral("serial_step"),
                    {QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("120000")});
  ASSERT_NE(live<MobileSerialLinker>(), nullptr);
  EXPECT_EQ(live<MobileSerialLinker>()->step, 9999);
  EXPECT_EQ(live<MobileSerialLinker>()->serialData, QStringLiteral("A001"));
  EXPECT_EQ(controller.document().undoStack().size(), undoBefore + 1);
  ASSERT_NE(find<NumberInputWidget>(QStringLiteral("serial_step")), nullptr);
  EXPECT_EQ(find<NumberInputWidget>(QStringLiteral("serial_step"))->text(), QStringLiteral("9999"));
  controller.document().undo();
  flush();
  // The segment is fetched from the document again, since undo brings back an earlier state and
  // does not write into the object the test created.
  auto restored = std::dynamic_pointer_cast<const MobileSerialLinker>(
      writableShapesOf(controller.document())[0]->dataLinkers[0]);
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->step, 1) << "undo brings the step back";
}

// The form differs from the code panel here: while counting down it still shows the reset rows,
// accepts any character and gives no message, although the value 9 is above the threshold 5.
TEST_F(SourceEditors, TheFormKeepsTheResetRowsWhileDecrementingWithoutFilterOrLine) {
  auto serial = std::make_shared<MobileSerialLinker>();
  serial->stepMode = 1;
  serial->enableReset = true;
  serial->resetThreshold = QStringLiteral("5");
  serial->resetValue = QStringLiteral("9");
  SharedVariableConfigForm *f = form(serial);
  ASSERT_NE(find(QStringLiteral("serialSourceReset")), nullptr);
  auto *threshold = find<DialogField>(QStringLiteral("shared_cfg_serial_reset_threshold"));
  ASSERT_NE(threshold, nullptr);
  EXPECT_NE(find(QStringLiteral("shared_cfg_serial_seed")), nullptr);
  EXPECT_NE(find(QStringLiteral("shared_cfg_serial_step")), nullptr);
  EXPECT_EQ(find<LabelEditorDropdown>(QStringLiteral("shared_cfg_serial_type"))->params().width, 150);
  EXPECT_TRUE(errorLine().isEmpty());
  threshold->editor()->setFocus();
  // One keystroke lands behind the existing 5, so the source holds "5x" and the callback has run
  // once. In the code panel the digit filter would have dropped the x.
  QTest::keyClicks(threshold->editor(), QStringLiteral("x"));
  flush();
  EXPECT_EQ(serial->resetThreshold, QStringLiteral("5x")) << "any text in the form";
  EXPECT_EQ(applied, 1);
  tap(QStringLiteral("serialSourceDirectionFirst"));
  // Written into the source behind the form's back. The taps that follow make the form apply
  // changes and build its rows from the new numbers.
  serial->resetThreshold = QStringLiteral("50");
  serial->resetValue = QStringLiteral("90");
  // Two toggles end where they began, with the reset on. The switch is searched for again the
  // second time, because the first toggle may have rebuilt the form.
  f->findChild<ui_widgets::SwitchWidget *>(QStringLiteral("serialSourceReset"))->onTap();
  f->findChild<ui_widgets::SwitchWidget *>(QStringLiteral("serialSourceReset"))->onTap();
  flush();
  EXPECT_TRUE(serial->enableReset);
  EXPECT_TRUE(previewText().startsWith(QStringLiteral("Preview: ")));
  saveScreen(QStringLiteral("serial_source_editor_form"));
}

// A source edited through its shared variable must be stored in the variable. Put into the element
// directly, it would replace the variable and cut the element off from the name. Both panels are
// checked, the code panel with a serial and the text panel with a date.
TEST_F(SourceEditors, AnEditInsideASharedVariableStoresTheVariableAndRefreshesTheList) {
  auto inner = std::make_shared<MobileSerialLinker>();
  auto variable = std::make_shared<MobileSharedVariableLinker>(QStringLiteral("Lot"), inner);
  MobileShapePtr shape = select(MobileShapeType::qrCode, variable);
  DataSourceConfig *code = codeHost();
  // Created before the edit, as a spy only records signals sent after it was connected.
  QSignalSpy refreshed(&controller.codes(), &MobileLabelCodesAndData::sharedLinkersChanged);
  // Builds just the editor for the inner source and passes the variable along as its owner. The
  // view is added beside the panel, so its buttons are searched for in the view and not through
  // find().
  QWidget *view = code->buildSerialView(inner, variable);
  column->addWidget(view);
  flush();
  auto *decrement = view->findChild<QPushButton *>(QStringLiteral("serialSourceDirectionSecond"));
  ASSERT_NE(decrement, nullptr);
  decrement->click();
  flush();
  // The variable, where every user sees it, takes the changed source; the code host
  // puts nothing in its place.
  const auto held = std::dynamic_pointer_cast<const MobileSerialLinker>(
      std::dynamic_pointer_cast<const MobileSharedVariableLinker>(live<MobileSharedVariableLinker>())
          ->internalLinker);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->stepMode, 1);
  EXPECT_EQ(inner->stepMode, 0) << "a copy is stored; the held source is not written";
  EXPECT_EQ(applied, 0) << "the code host stores the variable, not its source in the variable's place";
  EXPECT_EQ(refreshed.count(), 1);
  // The element still holds the same variable object; only the source inside it was exchanged.
  EXPECT_EQ(shape->dataLinkers[0], variable);
  // The first view and its panel are removed before the text element is selected, so only the text
  // panel is there to react to the second half.
  delete view;
  QWidget *outer = scroller.data();
  column->removeWidget(outer);
  delete outer;

  auto date = std::make_shared<MobileDateTimeLinker>(1, 1);
  auto dated = std::make_shared<MobileSharedVariableLinker>(QStringLiteral("Day"), date);
  MobileShapePtr text = select(MobileShapeType::text, dated);
  TextDataConfigPanel *panel = textHost();
  // The spy goes on listening, so the count is reset for the second half to expect exactly one
  // refresh again.
  refreshed.clear();
  QWidget *dateView = panel->buildDateTimeView(date, dated);
  column->addWidget(dateView);
  flush();
  auto *time = dateView->findChild<QPushButton *>(QStringLiteral("dateSourceTypeTime"));
  ASSERT_NE(time, nullptr);
  time->click();
  flush();
  // Fetched after the click: the variable now holds a changed copy, while date is the source it
  // held before and still has kind 0.
  const auto heldDate = std::dynamic_pointer_cast<const MobileDateTimeLinker>(dated->internalLinker);
  ASSERT_NE(heldDate, nullptr);
  EXPECT_EQ(heldDate->dateType, 1);
  EXPECT_EQ(date->dateType, 0) << "a copy is stored; the held source is not written";
  EXPECT_EQ(text->dataLinkers[0], dated) << "the text host stores the variable";
  EXPECT_EQ(refreshed.count(), 1);
  EXPECT_EQ(text->textContent, heldDate->getDisplayData(0)) << "the text is derived again from the variable";
  delete dateView;
}
