/*
 * Drives the advanced settings page through its widgets and checks both what the page shows and
 * what it queues for the printer. A test usually starts by loading a property set as if the
 * printer had reported it, then types, clicks or picks as an operator would, and lets pending work
 * settle before looking. Results are read from three places: the controller's values, the widgets
 * looked up by object name, and the JSON objects in globals, which are shared state. The pin table
 * is tested without the page, by constructing it directly and sampling its rendered pixels.
 */
#include "support/pages_support.h"

#include "settings_pages/advanced_page/advanced_cards.h"
#include "settings_pages/advanced_page/advanced_page.h"
#include "settings_pages/advanced_page/applicator_logic_control.h"
#include "settings_pages/advanced_page/table_widget.h"

#include "i18n/app_localization.h"
#include "shell/dialog_tips.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/editor_text_new.h"
#include "shell/widgets/function_card.h"
#include "shell/widgets/overlays_dropdown.h"
#include "shell/widgets/plain_text.h"
#include "shell/widgets/widget_slider.h"
#include "testing/task_wait.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>

namespace {

using nlohmann::ordered_json;
using pages_test::settle;
using settings_pages::AdvancedPage;

class AdvancedPageTest : public pages_test::PagesTest {
 protected:
  // Created and shown by the member initializer, so the page already exists when a test body first
  // calls readBack. Every test here therefore also covers an update of a live page, not just its
  // first build.
  AdvancedPage *page = show(new AdvancedPage);

  // The printer's settings as read back (a 203 dpi printer of series 0).
  void readBack(ordered_json properties, int series = 0) {
    // The argument is taken by value, so the key added here does not reach the caller's object.
    properties["wlanSwitch"] = false;
    globals::allProperty = properties;
    globals::printerSeries = ordered_json{{"printerSeries", series}, {"tphDpi", 0}};
    controller->initStatus();
    // The refill is a task that needs the event loop to progress. It is held in a local while
    // settle() runs, and done() then proves that it finished. The assertion leaves only this
    // helper when it fails, so the permissions are not applied but the calling test goes on.
    RunningTask<void> refilling(controller->setValues());
    settle();
    ASSERT_TRUE(refilling.done());
    controller->setfunctionPermission(series);
    settle();
  }
  // Searches the page again on each call, because a refresh can replace widgets and a stored
  // pointer would then go stale. An unknown name gives null, so type() needs the name of an
  // existing field.
  ui_widgets::EditorTextNew *editor(const char *name) {
    return page->findChild<ui_widgets::EditorTextNew *>(QString::fromLatin1(name));
  }
  // Types as the operator does: the field's text replaced by these keys.
  void type(const char *name, const QString &keys) {
    QLineEdit *line = editor(name)->field();
    line->setFocus();
    // The old text is removed with a real key press, so the field passes through empty and then
    // through every prefix of the new text: "1234.5" is seen as "1", "12", "123" and so on. With
    // no keys given, the clearing itself is the edit under test.
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    if (!keys.isEmpty()) {
      QTest::keyClicks(line, keys);
    }
    settle();
  }
  QStringList labelTexts() {
    QStringList texts;
    for (auto *label : page->findChildren<ui_widgets::WidgetText *>()) {
      texts << label->params().text;
    }
    return texts;
  }
  // Expected texts go through the same translation as the page, so the comparisons do not depend
  // on the interface language.
  static QString text(const char *key) { return i18n::tr(QString::fromLatin1(key)); }
};

TEST_F(AdvancedPageTest, ThirteenCardsInPageOrderThenTheApplicatorCard) {
  // Must stop the test on failure, since the code below indexes the list up to 13.
  ASSERT_EQ(page->cards().size(), 14);
  for (int i = 0; i < 13; ++i) {
    settings_pages::SettingsCard *card = page->cards()[i];
    // Row indexes continue from 15 without a gap: position 0 has 15, position 12 has 27, and the
    // applicator card at position 13 has 28.
    EXPECT_EQ(card->row().index, 15 + i);
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/") + QString::fromLatin1(card->row().icon)))
        << card->row().icon;
    EXPECT_TRUE(card->card()->isSupported());
  }
  ASSERT_NE(page->applicatorSlot(), nullptr);
  EXPECT_EQ(page->cards()[13], page->applicatorSlot());
  EXPECT_EQ(page->applicatorSlot()->row().index, 28);
  EXPECT_EQ(page->applicatorSlot()->objectName(), QStringLiteral("ApplicatorLogicControl"));
  // The menu holds one scroll position per card, the applicator card included.
  EXPECT_EQ(menu->sectionPositions.size(), 14);
}

TEST_F(AdvancedPageTest, OnlyThePressureCardIsUnavailableOnSeriesThree) {
  readBack({{"unit", 0}}, 3);
  for (settings_pages::SettingsCard *card : page->cards()) {
    // Comparing with the condition checks both directions at once: card 19 has to be unsupported
    // and every other card supported.
    EXPECT_EQ(card->card()->isSupported(), card->row().index != 19) << card->row().index;
  }
  // Series 8 also loses the two diameter cards and the applicator card.
  controller->setfunctionPermission(8);
  // The new series is applied without another read-back, so the cards have to follow the
  // permission change alone.
  settle();
  for (settings_pages::SettingsCard *card : page->cards()) {
    const int index = card->row().index;
    EXPECT_EQ(card->card()->isSupported(), index != 19 && index != 24 && index != 25 && index != 28) << index;
  }
}

// A text that is not a number puts the card's fallback into the section.
struct FallbackCase {
  const char *field;
  const char *typed;
  // A pointer to member lets one loop read a different controller value for each row.
  double settings::UtilityFunctionController::*value;
  double expected;
  // The name under which the value is sent. It can differ from the field's object name:
  // outerMediaDiameter is sent as mediaRollDiameter.
  const char *key;
};

TEST_F(AdvancedPageTest, FieldsThatHoldNoNumberSendTheirFallback) {
  using Ufc = settings::UtilityFunctionController;
  // The last row types a real number, which shows that the fallback replaces only text that cannot
  // be read as one.
  const FallbackCase cases[] = {
      {"maximumFeedLength", "-", &Ufc::maximumFeedLength, 1000, "maximumFeedLength"},
      {"measuredLength", "-", &Ufc::measuredLength, 200, "measuredLength"},
      {"outerMediaDiameter", "-", &Ufc::outerMediaDiameter, 200, "mediaRollDiameter"},
      {"mediaLowThreshold", "-", &Ufc::mediaLowThreshold, 200, "mediaLowThreshold"},
      {"outerRibbonDiameter", "-", &Ufc::outerRibbonDiameter, 60, "outerRibbonDiameter"},
      {"ribbonLowThreshold", "-", &Ufc::ribbonLowThreshold, 60, "ribbonLowThreshold"},
      {"horizontalOffset", "-", &Ufc::horizontalOffset, 0, "horizontalOffset"},
      {"maximumFeedLength", "1234.5", &Ufc::maximumFeedLength, 1234.5, "maximumFeedLength"},
  };
  for (const FallbackCase &t : cases) {
    SCOPED_TRACE(std::string(t.field) + " " + t.typed);
    // Reloaded for every row, so no row starts from the edit before it. Each reported value
    // differs from the row's expected one, so a fallback cannot pass by being equal to what was
    // already there. The offset is reported as 16 dots, which is 2 mm, against a fallback of 0.
    readBack({{"unit", 0},
              {"maximumFeedLength", 500.0},
              {"measuredLength", 190.0},
              {"mediaRollDiameter", 100.0},
              {"mediaLowThreshold", 45.0},
              {"outerRibbonDiameter", 70.0},
              {"ribbonLowThreshold", 30.0},
              {"horizontalOffset", 16.0}});
    type(t.field, QString::fromLatin1(t.typed));
    EXPECT_DOUBLE_EQ(controller->*t.value, t.expected);
    // Checked first because the subscript below would insert a null for a missing key, and
    // converting that null to a number would throw.
    ASSERT_TRUE(globals::setProperty.contains(t.key));
    EXPECT_DOUBLE_EQ(globals::setProperty[t.key].get<double>(), t.expected);
  }
}

TEST_F(AdvancedPageTest, ClearingAPrintOffsetChangesNothing) {
  readBack({{"unit", 0}, {"horizontalOffset", 16.0}, {"verticalOffset", 8.0}});
  type("horizontalOffset", QString());
  type("verticalOffset", QString());
  // The reported offsets are in dots and the controller holds millimetres, at 8 dots per
  // millimetre on this printer: 16 / 8 = 2.0 and 8 / 8 = 1.0. Emptying a field leaves these values
  // alone, unlike a lone "-", which sends the fallback 0.
  EXPECT_DOUBLE_EQ(controller->horizontalOffset, 2.0);
  EXPECT_DOUBLE_EQ(controller->verticalOffset, 1.0);
  EXPECT_TRUE(globals::setProperty.empty());
  EXPECT_FALSE(controller->changed_PrintOffset);
}

TEST_F(AdvancedPageTest, AnOffsetTakenFromThePrintCommandCannotBeEdited) {
  readBack(
      {{"unit", 0}, {"isHorizontalOffsetUsePrintCommand", false}, {"isVerticalOffsetUsePrintCommand", true}});
  EXPECT_FALSE(editor("horizontalOffset")->field()->isReadOnly());
  EXPECT_TRUE(editor("verticalOffset")->field()->isReadOnly());
  // The toggle under the horizontal field switches that field alone.
  controller->update_btns_PrintOffset(0);
  settle();
  EXPECT_TRUE(editor("horizontalOffset")->field()->isReadOnly());
  // This field was locked before the toggle, so it must stay locked. A toggle acting on both
  // fields would have unlocked it.
  EXPECT_TRUE(editor("verticalOffset")->field()->isReadOnly());
}

TEST_F(AdvancedPageTest, OpeningTheInnerDiameterListChangesNothing) {
  readBack({{"unit", 0}, {"insideOfPaperRoll", 0}, {"mediaLowThreshold", 45.0}});
  auto *list = page->findChild<ui_widgets::WidgetList *>(QStringLiteral("insideOfPaperRollList"));
  ASSERT_NE(list, nullptr);
  pages_test::click(list);
  settle();
  // Proves that the click really opened the list; without it, the checks for no change would also
  // pass on a click that did nothing.
  EXPECT_NE(list->openList(), nullptr);
  EXPECT_EQ(controller->insideOfPaperRoll, 0);
  EXPECT_TRUE(globals::setProperty.empty());
  EXPECT_EQ(controller->changedSectionCount, 0);
}

TEST_F(AdvancedPageTest, AutomaticSignalAdjustmentLocksTheSlider) {
  readBack({{"unit", 0},
            {"sensorType", 1},
            {"lowerReflectiveSignalStrength", 4},
            {"isLowerReflectiveSignalAutoAdjust", true}});
  auto *slider = page->findChild<ui_widgets::WidgetSlider *>(QStringLiteral("signalStrength"));
  ASSERT_NE(slider, nullptr);
  // The lock is visible on the number box inside the slider, which becomes read-only while
  // automatic adjustment is on.
  EXPECT_TRUE(slider->findChild<QLineEdit *>()->isReadOnly());
  controller->update_btns_SensorSignalStrength();
  settle();
  // Looked up again after the toggle, since the refresh may have replaced the slider found
  // earlier.
  slider = page->findChild<ui_widgets::WidgetSlider *>(QStringLiteral("signalStrength"));
  EXPECT_FALSE(slider->findChild<QLineEdit *>()->isReadOnly());
  // The pressure slider is never locked.
  EXPECT_FALSE(page->findChild<ui_widgets::WidgetSlider *>(QStringLiteral("tphPressure"))
                   ->findChild<QLineEdit *>()
                   ->isReadOnly());
}

TEST_F(AdvancedPageTest, UnitWordsAndRangesFollowTheReadBackUnit) {
  struct Case {
    int unit;
    const char *dotWord;
    const char *lengthWord;
    const char *ribbonRange;
    const char *thresholdRange;
  };
  // Both rows describe the same limits, divided by 25.4 and rounded to three decimals for inches:
  // 26.4 / 25.4 = 1.039 and 53.1 / 25.4 = 2.091. They belong to inner diameter choice 0, which
  // each pass loads.
  const Case cases[] = {{0, "mm", "mm", "26.4~40.4", "39.1~53.1"},
                        {1, "inch", "inch", "1.039~1.591", "1.539~2.091"}};
  for (const Case &t : cases) {
    SCOPED_TRACE(t.unit);
    readBack({{"unit", t.unit}, {"insideOfPaperRoll", 0}});
    EXPECT_EQ(editor("backlashOffset")->params().unit, QString::fromLatin1(t.dotWord));
    EXPECT_EQ(editor("outerMediaDiameter")->params().unit, QString::fromLatin1(t.lengthWord));
    EXPECT_EQ(editor("ribbonLowThreshold")->params().unit, QString::fromLatin1(t.lengthWord));
    // The measured length and the maximum feed length stay in millimetres whichever unit is
    // reported.
    EXPECT_EQ(editor("measuredLength")->params().unit, QStringLiteral("mm"));
    EXPECT_EQ(editor("maximumFeedLength")->params().unit, QStringLiteral("mm"));
    const QStringList labels = labelTexts();
    EXPECT_TRUE(labels.contains(text("ribbonLowThreshold") + QStringLiteral(": (") +
                                QString::fromLatin1(t.ribbonRange) + QStringLiteral(")")))
        << labels.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(labels.contains(text("mediaLowThreshold") + QStringLiteral(": (") +
                                QString::fromLatin1(t.thresholdRange) + QStringLiteral(")")));
    EXPECT_TRUE(labels.contains(text("DEF_LANG_FEED_MAX_LENGTH") + QStringLiteral(":(100.0~15000.0)")));
  }
  // A unit chosen but not yet sent changes no word.
  controller->update_Units(0);
  settle();
  // The last pass reported inches, so the word must still be "inch" although millimetres were just
  // chosen. The words follow the reported unit, not the pending one.
  EXPECT_EQ(editor("outerMediaDiameter")->params().unit, QStringLiteral("inch"));
}

class ResetCardTest : public AdvancedPageTest {
 protected:
  settings_pages::Reset *reset() { return page->card<settings_pages::Reset>(); }
  ui_widgets::WidgetList *actions() {
    return reset()->findChild<ui_widgets::WidgetList *>(QStringLiteral("resetActionList"));
  }
  // Null when no dialog is open and also when the open one is of another type, so a null result
  // means only that no cancellable question is showing.
  shell::DialogTipsWithCancel *question() {
    return qobject_cast<shell::DialogTipsWithCancel *>(shell::ShowDialogTips::overlayControllers().entry());
  }
  // Meant for presses that end at a tip. Where a question is expected, the test keeps its own task
  // object, so that the press can stay suspended until the question is answered.
  void press() {
    RunningTask<void> pressing(reset()->onReset());
    settle();
  }
};

TEST_F(ResetCardTest, SevenActionsAndOpeningTheListLightsTheCardForGood) {
  ASSERT_NE(actions(), nullptr);
  EXPECT_EQ(settings_pages::resetActions().size(), 7u);
  EXPECT_FALSE(reset()->card()->findChild<ui_widgets::WidgetText *>() == nullptr);
  EXPECT_FALSE(reset()->card()->findChild<ui_widgets::WidgetText *>()->params().active.value_or(false));
  // An opacity of 0.9 separates the two states: a dim border lies below it and a lit one above it.
  EXPECT_LT(reset()->card()->borderColor().alphaF(), 0.9);
  pages_test::click(actions());
  settle();
  ASSERT_NE(actions()->openList(), nullptr);                // the list stays open
  EXPECT_GT(reset()->card()->borderColor().alphaF(), 0.9);  // and the card is bright at once
  EXPECT_TRUE(reset()->card()->findChild<ui_widgets::WidgetText *>()->params().active.value_or(false));
  // Index 2 is the third action. Picking it also has to keep the light that opening the list
  // switched on.
  actions()->openList()->pick(2);
  settle();
  EXPECT_EQ(reset()->selectedIndex(), 2);
  EXPECT_EQ(actions()->displayText(), text("DEF_LANG_RESTORE_FACTORY_DEFAULTS"));
  EXPECT_TRUE(reset()->card()->findChild<ui_widgets::WidgetText *>()->params().active.value_or(false));
  // A general refresh with no pending change would dim a card whose light came from the change
  // tracking. This light belongs to the card and has to survive.
  controller->update();
  settle();
  EXPECT_TRUE(reset()->card()->findChild<ui_widgets::WidgetText *>()->params().active.value_or(false));
  EXPECT_EQ(controller->changedSectionCount, 0);  // the light is no change
}

TEST_F(ResetCardTest, DestructiveActionsAskWithTheirOwnTextAndACancelSendsNothing) {
  // Needed to get as far as the question, because a press without a connection ends at a tip.
  globals::isConnected = true;
  struct Case {
    int index;
    const char *questionKey;  // null: no question
  };
  const Case cases[] = {{0, "DEF_LANG_RESET_SETTINGS_INFO"},
                        {1, "DEF_LANG_RESET_NETWORK_SETTINGS"},
                        {2, "DEF_LANG_FACTORY_RESET_TEXT"},
                        {3, nullptr}};
  for (const Case &t : cases) {
    SCOPED_TRACE(t.index);
    // The overlay is shared by all dialogs. Closing what an earlier case left open ensures that
    // question() can find only the dialog of this press.
    shell::ShowDialogTips::overlayControllers().hideOverlay();
    reset()->onChanged(t.index, text(settings_pages::resetActions()[size_t(t.index)].textKey));
    // Starts from an empty object, so anything found in it later was put there by this press.
    globals::setControl = ordered_json::object();
    RunningTask<void> pressing(reset()->onReset());
    settle();
    if (t.questionKey) {
      ASSERT_NE(question(), nullptr);
      EXPECT_EQ(question()->showMessage(), text(t.questionKey));
      EXPECT_TRUE(globals::setControl.empty());  // nothing before the answer
      // The press is suspended at the question. Cancelling resumes it, and it has to end without
      // queuing a control command.
      QTest::mouseClick(question()->cancelButton(), Qt::LeftButton);
      settle();
      EXPECT_TRUE(globals::setControl.empty());
    } else {
      EXPECT_EQ(question(), nullptr);
      // Sent at once (no printer here: the send fails and drops the action).
      EXPECT_TRUE(ui->tips.isEmpty());
    }
    // The press ends before the page goes: a send still in flight would resume on a
    // page and controller that no longer exist.
    for (int step = 0; step < 200 && !pressing.done(); ++step) {
      // At most 200 steps of 500, 100000 in total, and fewer once the press has ended. The limit
      // keeps a press that never ends from hanging the run.
      advance(500);
    }
    EXPECT_TRUE(pressing.done());
  }
}

TEST_F(ResetCardTest, ADisconnectedPrinterOrABadHotspotPasswordStopsBeforeAnyQuestion) {
  reset()->onChanged(2, text("DEF_LANG_RESTORE_FACTORY_DEFAULTS"));
  globals::isConnected = false;
  press();
  ASSERT_EQ(ui->tips.size(), 1);
  EXPECT_EQ(ui->tips[0].code, QStringLiteral("0x001"));
  EXPECT_EQ(question(), nullptr);

  globals::isConnected = true;
  // Cleared so that the size check after the second press counts only the new tip.
  ui->tips.clear();
  globals::allProperty = ordered_json{{"APSwitch", true}, {"APSecurity", 2}, {"APPassword", "printer123"}};
  // The pending password has five characters and the reported one ten. The tip shows that the
  // pending value is judged, since that is what would be sent.
  globals::setProperty = ordered_json{{"APPassword", "short"}};
  press();
  ASSERT_EQ(ui->tips.size(), 1);
  EXPECT_EQ(ui->tips[0].code, QStringLiteral("0x0040"));
  EXPECT_EQ(question(), nullptr);
  EXPECT_TRUE(globals::setControl.empty());
}

// The pin table: odd pins lighter, the lower corners rounded after an odd last pin.
TEST(AdvancedTableWidget, OddRowsAreLighterAndAnOddLastRowRoundsTheCorners) {
  struct Case {
    QList<int> pins;
    bool rounded;
  };
  const Case cases[] = {{{1, 2, 3}, true}, {{1, 2}, false}};
  for (const Case &t : cases) {
    SCOPED_TRACE(t.pins.size());
    // The level maps go from the pin number as text to an index into the levels: pin 1 currently
    // reads "High" and pin 2 "Low". Pin 3 has no entry in either map, so the table must cope with
    // a missing pin.
    settings_pages::TableWidget table({.highlight = true,
                                       .pins = t.pins,
                                       .levels = {QStringLiteral("Low"), QStringLiteral("High")},
                                       .currentLevels = {{QStringLiteral("1"), 1}, {QStringLiteral("2"), 0}},
                                       .activeLevels = {{QStringLiteral("1"), 0}}});
    EXPECT_EQ(table.roundsLowerCorners(), t.rounded);
    const QImage image = table.grab().toImage();
    const int x = 40;  // inside the pin column, clear of the texts' baseline area
    auto rowColour = [&](int row) {
      // Pin rows start at 1, below one row height at the top of the table. The sample lies three
      // pixels under a row's upper edge, so row 2 is read at 2 * RowHeight + 3.
      return image.pixelColor(x, row * settings_pages::TableWidget::RowHeight + 3);
    };
    EXPECT_GT(rowColour(1).lightness(), rowColour(2).lightness());
    if (t.pins.size() == 3) {
      EXPECT_EQ(rowColour(3), rowColour(1));
    }
    // Just inside the lower-left corner: the last row's own shade when square,
    // outside the table when rounded.
    const int lastRow = int(t.pins.size());
    const QColor corner = image.pixelColor(2, image.height() - 3);
    // One comparison covers both cases: the shades must match when the corner is square and differ
    // when it is rounded.
    EXPECT_EQ(corner == rowColour(lastRow), !t.rounded) << corner.name().toStdString();
    // Each row shows "#" and its pin, the current level's name and a list of the levels.
    QStringList texts;
    for (auto *label : table.findChildren<ui_widgets::WidgetText *>()) {
      texts << label->params().text;
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("#2")));
    EXPECT_TRUE(texts.contains(QStringLiteral("High")));
    EXPECT_EQ(table.findChildren<ui_widgets::WidgetList *>().size(), t.pins.size());
  }
}

TEST(AdvancedTableWidget, AChoiceReportsIndexTextAndPin) {
  // Declared before the table, because the callback holds a reference to it and must not outlive
  // it.
  QList<std::tuple<int, QString, QString>> reports;
  settings_pages::TableWidget table({.pins = {4},
                                     .levels = {QStringLiteral("Low"), QStringLiteral("High")},
                                     .onChanged = [&](int i, const QString &text, const QString &pin) {
                                       reports.append({i, text, pin});
                                     }});
  auto *list = table.findChild<ui_widgets::WidgetList *>(QStringLiteral("activeLevel4"));
  ASSERT_NE(list, nullptr);
  table.show();
  list->open();
  ASSERT_NE(list->openList(), nullptr);
  list->openList()->pick(1);
  ASSERT_EQ(reports.size(), 2);
  // One choice produces two reports. The first carries index 0 and the text "modified", the second
  // the level picked. A handler has to look at the text, since index 0 alone would read as a
  // choice of "Low".
  EXPECT_EQ(reports[0], std::make_tuple(0, QStringLiteral("modified"), QStringLiteral("4")));
  EXPECT_EQ(reports[1], std::make_tuple(1, QStringLiteral("High"), QStringLiteral("4")));
}

// The lines between the rows reach under the last card of the widest row, whatever
// the interface language.
TEST_F(AdvancedPageTest, TheRowSeparatorsReachAcrossTheWidestRow) {
  QWidget *content = page->cards()[0]->parentWidget();
  int rightmost = 0;
  for (settings_pages::SettingsCard *card : page->cards()) {
    // Right edges are mapped into the shared content widget, as cards and lines may have different
    // parents and their own x values would not be comparable.
    rightmost = std::max(rightmost, card->mapTo(content, QPoint(card->width(), 0)).x());
  }
  const QList<QWidget *> lines = content->findChildren<QWidget *>(QStringLiteral("separatorLine"));
  // With no lines found, the loop below would pass without checking anything.
  ASSERT_FALSE(lines.isEmpty());
  for (QWidget *line : lines) {
    EXPECT_GE(line->mapTo(content, QPoint(line->width(), 0)).x(), rightmost);
  }
}

TEST_F(AdvancedPageTest, ScreensInMillimetresAndInches) {
  readBack({{"unit", 0},
            {"sensorType", 1},
            {"lowerReflectiveSignalStrength", 5},
            {"isLowerReflectiveSignalAutoAdjust", false},
            {"tphPressure", 6},
            {"insideOfPaperRoll", 1},
            {"mediaRollDiameter", 120.0},
            {"mediaLowThreshold", 80.0},
            {"outerRibbonDiameter", 70.0},
            {"ribbonLowThreshold", 30.0},
            {"measuredLength", 200.0},
            {"maximumFeedLength", 1000.0}});
  // The pressure set as the operator sets it: typed into the slider's box.
  auto *pressure = page->card<settings_pages::PrintHeadPressure>()->findChild<ui_widgets::WidgetSlider *>();
  ASSERT_NE(pressure, nullptr);
  // Key focus needs an active window, and the number box has to hold the focus for the typed
  // value.
  QApplication::setActiveWindow(window.get());
  pressure->numberBox()->setFocus();
  pressure->numberBox()->selectAll();
  QTest::keyClicks(pressure->numberBox(), QStringLiteral("8"));
  // Return commits the number. The selected 6 was replaced by the typed 8, which is then expected
  // both in the pending properties and in the refreshed slider.
  QTest::keyClick(pressure->numberBox(), Qt::Key_Return);
  settle();
  ASSERT_EQ(globals::setProperty["tphPressure"], 8);
  pressure = page->card<settings_pages::PrintHeadPressure>()->findChild<ui_widgets::WidgetSlider *>();
  ASSERT_NE(pressure, nullptr);
  EXPECT_EQ(pressure->numberBox()->text(), QStringLiteral("8"));
  pages_test::saveScreen(window.get(), QStringLiteral("settings_advanced_mm"));
  // The whole page, past the window's edges.
  pages_test::saveScreen(page->cards()[0]->parentWidget(), QStringLiteral("settings_advanced_mm_all"));
  readBack({{"unit", 1},
            {"insideOfPaperRoll", 0},
            {"mediaRollDiameter", 120.0},
            {"mediaLowThreshold", 45.0},
            {"outerRibbonDiameter", 70.0},
            {"ribbonLowThreshold", 30.0}});
  pages_test::saveScreen(window.get(), QStringLiteral("settings_advanced_inch"));
  globals::isConnected = true;
  page->card<settings_pages::Reset>()->onChanged(2, text("DEF_LANG_RESTORE_FACTORY_DEFAULTS"));
  // Stays in scope to the end of the test, so the question is still waiting for an answer when the
  // screen is saved.
  RunningTask<void> pressing(page->card<settings_pages::Reset>()->onReset());
  settle();
  pages_test::saveScreen(window.get(), QStringLiteral("settings_advanced_reset_question"));
  EXPECT_NE(shell::ShowDialogTips::overlayControllers().entry(), nullptr);
}

}  // namespace
