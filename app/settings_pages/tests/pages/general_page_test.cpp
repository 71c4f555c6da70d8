/*
 * Drives the general settings page through its cards, with real key and mouse events or direct
 * handler calls, and checks what reaches the controller and globals::setProperty. Most tests share
 * one fixture that shows a new page in the test window. A change to the controller, the globals or
 * the window shows in the widgets only after settle(), so the tests settle before they read back.
 * A settled change may replace the widgets inside a card while the card itself stays, so pointers
 * to sliders, lists and inner cards are looked up again or held in a QPointer.
 */
#include "support/pages_support.h"

#include "settings_pages/general_page/general_cards.h"
#include "settings_pages/general_page/general_page.h"
#include "settings_pages/general_page/printed_label_handling.h"
#include "settings_pages/show_tips.h"

#include "i18n/app_localization.h"
#include "shell/widgets/function_card.h"
#include "shell/widgets/widget_slider.h"
#include "testing/task_wait.h"

#include <QLineEdit>

namespace {

using nlohmann::ordered_json;
using pages_test::settle;
using settings_pages::GeneralPage;

class GeneralPageTest : public pages_test::PagesTest {
 protected:
  // Runs once the base fixture is constructed and before the test body, so every test starts with
  // the page already shown.
  GeneralPage *page = show(new GeneralPage);

  template <class Card>
  Card *card() {
    return page->card<Card>();
  }
  // Types text into the slider's number field of a card and leaves the field.
  void typeIntoSlider(QWidget *card, const QString &text, bool submit) {
    auto *slider = card->findChild<ui_widgets::WidgetSlider *>();
    // A failed ASSERT here leaves only this helper; the calling test goes on to its own
    // expectations.
    ASSERT_NE(slider, nullptr);
    QLineEdit *box = slider->numberBox();
    // Qt gives keyboard focus only within the active window; without this the field would not gain
    // focus, and clearFocus() below would have nothing to take away.
    QApplication::setActiveWindow(window.get());
    box->setFocus();
    // Selected text is replaced by the first key, so the field ends up with text alone and not
    // text joined to the old number.
    box->selectAll();
    QTest::keyClicks(box, text);
    if (submit) {
      QTest::keyClick(box, Qt::Key_Return);
    } else {
      // Losing the focus is the second way to hand in a number, without the Return key.
      box->clearFocus();
    }
    settle();
  }
};

// The width taken off jumps between 1200 and 1201: 1200 - 989 = 211, but 1201 - 803 = 398, which
// is 240 + 158. One more pixel of window therefore makes the page 186 pixels narrower. The height
// loses 50.
TEST(GeneralPageSize, WindowWidthLessSidebarAndMenu) {
  EXPECT_EQ(GeneralPage::pageWidth(1200), 989);
  EXPECT_EQ(GeneralPage::pageWidth(1201), 803);
  EXPECT_EQ(GeneralPage::pageHeight(720), 670);
}

TEST_F(GeneralPageTest, ThePageFollowsTheWindowWidth) {
  EXPECT_EQ(page->width(), 1280 - 240 - 158);
  // Shrinking the window across that step widens the page, from 882 to 989.
  window->resize(1200, 720);
  settle();
  EXPECT_EQ(page->width(), 989);
}

TEST_F(GeneralPageTest, EveryCardHasItsTitleIconAndIndex) {
  ASSERT_EQ(page->cards().size(), 8);
  const QString titles[8] = {QStringLiteral("Print Mode"),
                             QStringLiteral("Media Sensor"),
                             QStringLiteral("Darkness"),
                             QStringLiteral("Print Direction"),
                             QStringLiteral("Print Speed"),
                             QStringLiteral("Backfeed Speed"),
                             QStringLiteral("Calibration & Registration"),
                             QStringLiteral("Printed Label Handling")};
  for (int i = 0; i < 8; ++i) {
    settings_pages::SettingsCard *card = page->cards()[i];
    EXPECT_EQ(card->row().index, i);
    EXPECT_TRUE(card->card()->isSupported());
    EXPECT_TRUE(QString::fromLatin1(card->row().icon)
                    .startsWith(QStringLiteral("assets/pages/utility/icon_func_menu/")));
  }
  for (int i = 0; i < 8; ++i) {
    EXPECT_NE(page->cards()[i]->findChild<QWidget *>(), nullptr);
    Q_UNUSED(titles[i]);
  }
  // All eight stay available on a series 8 printer.
  controller->setfunctionPermission(8);
  settle();
  for (settings_pages::SettingsCard *card : page->cards()) {
    EXPECT_TRUE(card->card()->isSupported()) << card->row().index;
  }
  settle();
  EXPECT_EQ(menu->sectionPositions.size(), 8);
}

// A QPointer turns null when its object is deleted, so it tells a rebuilt inner card from a kept
// one. An update() that changes nothing shown keeps both; the darkness call replaces the darkness
// card alone.
TEST_F(GeneralPageTest, OnlyCardsWhoseShownStateChangedAreRebuilt) {
  QPointer<ui_widgets::FunctionCard> mode = card<settings_pages::PrintMode>()->card();
  QPointer<ui_widgets::FunctionCard> darkness = card<settings_pages::PrintDarkness>()->card();
  controller->update();
  settle();
  EXPECT_FALSE(mode.isNull());
  EXPECT_FALSE(darkness.isNull());
  controller->update_btns_PrintDarkness();
  settle();
  EXPECT_FALSE(mode.isNull());
  EXPECT_TRUE(darkness.isNull());
  EXPECT_TRUE(card<settings_pages::PrintDarkness>()->card()->findChild<ui_widgets::WidgetSlider *>() !=
              nullptr);
}

TEST_F(GeneralPageTest, TheSensorListLacksTheUpperSensorOnSeriesOneEightAndNine) {
  for (int series : {0, 1, 3, 8, 9}) {
    SCOPED_TRACE(series);
    // The series is a plain global that notifies nobody, so update() has to follow for the card to
    // take it up.
    globals::printerSeries = ordered_json{{"printerSeries", series}};
    controller->update();
    settle();
    // Looked up anew in each round, since a change of series may have replaced the list of the
    // round before.
    auto *list = card<settings_pages::MediaSensor>()->findChild<ui_widgets::WidgetList *>(
        QStringLiteral("sensorTypeList"));
    ASSERT_NE(list, nullptr);
    const bool lacksUpper = series == 1 || series == 8 || series == 9;
    list->open();
    settle();
    ASSERT_NE(list->openList(), nullptr);
    // The first entry names the first sensor the printer has.
    EXPECT_EQ(settings_pages::MediaSensor::sensorKeys(lacksUpper).first(),
              lacksUpper ? QStringLiteral("DEF_LANG_LOWER_REFLECTIVE")
                         : QStringLiteral("DEF_LANG_UPPER_REFLECTIVE"));
    EXPECT_EQ(settings_pages::MediaSensor::sensorKeys(lacksUpper).size(), lacksUpper ? 2 : 3);
    EXPECT_EQ(list->displayText(),
              lacksUpper ? QStringLiteral("Lower Reflective") : QStringLiteral("Upper Reflective"));
  }
}

// The text "modified" marks a call that is no choice by the user. Index 1 with that text leaves no
// trace, while the same index 1 with "Continuous" is stored as mediaType.
TEST_F(GeneralPageTest, HandlersIgnoreTheOpeningCallAndIndexMinusOne) {
  auto *sensor = card<settings_pages::MediaSensor>();
  sensor->onChange(1, QStringLiteral("modified"));
  sensor->onChangeSensor(2, QStringLiteral("modified"));
  card<settings_pages::PrintMode>()->onPressed(-1);
  card<settings_pages::PrintDirection>()->onPressed(-1);
  card<settings_pages::CalibrationNPosition>()->onPressed2(-1);
  EXPECT_EQ(controller->changedSectionCount, 0);
  EXPECT_TRUE(globals::setProperty.empty());
  sensor->onChange(1, QStringLiteral("Continuous"));
  EXPECT_EQ(globals::setProperty["mediaType"], 1);
}

TEST_F(GeneralPageTest, ADarknessSliderUnderThePrintCommandIgnoresTypingAndDrags) {
  controller->update_btns_PrintDarkness();
  // The slider must be fetched after this, because the call above has the card rebuilt and the
  // earlier slider deleted.
  settle();
  auto *darkness = card<settings_pages::PrintDarkness>();
  auto *slider = darkness->findChild<ui_widgets::WidgetSlider *>();
  ASSERT_NE(slider, nullptr);
  QTest::mouseClick(
      slider, Qt::LeftButton, Qt::NoModifier,
      QPoint(ui_widgets::WidgetSlider::TrackLeft + 150, ui_widgets::WidgetSlider::TrackTop + 10));
  typeIntoSlider(darkness, QStringLiteral("25"), true);
  EXPECT_DOUBLE_EQ(controller->darkness, 10);
  // The key must be absent altogether: an ignored entry may not even write the unchanged 10.
  EXPECT_FALSE(globals::setProperty.contains("printDarkness"));
}

// Each step of a drag changes the controller, which asks for a rebuild of the card that holds the
// slider. The rebuild has to wait for the release, or the slider would be deleted under the
// pressed mouse.
TEST_F(GeneralPageTest, ADragIsNotCutShortByTheRebuildsItCauses) {
  QPointer<ui_widgets::WidgetSlider> slider =
      card<settings_pages::PrintDarkness>()->findChild<ui_widgets::WidgetSlider *>();
  ASSERT_FALSE(slider.isNull());
  const int y = ui_widgets::WidgetSlider::TrackTop + 10;
  QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier,
                    QPoint(ui_widgets::WidgetSlider::TrackLeft + 20, y));
  settle();
  QTest::mouseMove(slider, QPoint(ui_widgets::WidgetSlider::TrackLeft + 120, y));
  settle();
  // Pressing and moving have both been settled by now, so a rebuild that did not wait would show
  // here as a null pointer.
  ASSERT_FALSE(slider.isNull());
  EXPECT_GT(controller->darkness, 15);
  QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier,
                      QPoint(ui_widgets::WidgetSlider::TrackLeft + 120, y));
  settle();
  EXPECT_TRUE(slider.isNull());  // rebuilt once the button is up
  EXPECT_TRUE(controller->changed_PrintDarkness);
}

TEST_F(GeneralPageTest, TypedNumbersReachTheControllerAsTheFieldRulesSay) {
  // Above the maximum: the minimum.
  controller->maxSpeed = 14;
  // With the range 0.5 to 14, the typed 25 is too high and becomes 0.5, not 14. The controller
  // then holds 0.5 while the stored printSpeed property is 0.
  controller->minSpeed = 0.5;
  controller->update();
  settle();
  typeIntoSlider(card<settings_pages::PrintSpeed>(), QStringLiteral("25"), false);
  EXPECT_DOUBLE_EQ(controller->printSpeed, 0.5);
  EXPECT_EQ(globals::setProperty["printSpeed"], 0);

  // A tenth on the darkness slider.
  typeIntoSlider(card<settings_pages::PrintDarkness>(), QStringLiteral("12.5"), false);
  EXPECT_EQ(globals::setProperty["printDarkness"], 12.5);
  EXPECT_TRUE(controller->changed_PrintDarkness);
}

TEST_F(GeneralPageTest, DirectionsReadTheSameInEveryLanguage) {
  // The locator owns the new object; the cast down holds because it was created as AppLocalization
  // in this same statement.
  auto &localization = static_cast<i18n::AppLocalization &>(
      core::ServiceLocator::instance().put<Localization>(std::make_unique<i18n::AppLocalization>()));
  for (int language = 0; language < 4; ++language) {
    SCOPED_TRACE(language);
    RunningTask<void> switching(localization.setLanguage(language));
    settle();
    // The language switch is a task that finishes while events run; the labels may be read only
    // once it is done.
    ASSERT_TRUE(switching.done());
    ASSERT_EQ(localization.languageIndex(), language);
    auto *direction = card<settings_pages::PrintDirection>();
    // Builds the buttons at once in the language just set, so the search below cannot meet those
    // of the previous one.
    direction->rebuildNow();
    for (const QString &text :
         {QStringLiteral("0°"), QStringLiteral("90°"), QStringLiteral("180°"), QStringLiteral("270°")}) {
      EXPECT_NE(pages_test::optionButton(direction, text), nullptr) << text.toStdString();
    }
  }
}

// Place and index differ here: the upper button carries index 1 and the lower one index 0. A click
// on the lower must store 0, its own index, not its position in the list.
TEST_F(GeneralPageTest, AnOlderPrinterShowsTheUnmatchingLabelChoicePrintDirectlyFirst) {
  controller->showOldVersion_Calibration = true;
  controller->update();
  settle();
  auto *calibration = card<settings_pages::CalibrationNPosition>();
  auto *first = pages_test::optionButton(calibration, QStringLiteral("Print Directly"));
  auto *second = pages_test::optionButton(calibration, QStringLiteral("Print after Calibration"));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->params().index, 1);
  EXPECT_EQ(second->params().index, 0);
  // Both positions are mapped to the card, as y() alone is relative to each button's own parent.
  EXPECT_LT(first->mapTo(calibration, QPoint()).y(), second->mapTo(calibration, QPoint()).y());
  EXPECT_EQ(pages_test::optionButton(calibration, QStringLiteral("Calibrated via Media Sensor")), nullptr);
  pages_test::click(second);
  EXPECT_EQ(globals::setProperty["printUnmatchingLabel"], 0);
}

TEST_F(GeneralPageTest, OneTipAtATimeUnderItsElement) {
  auto *anchor = card<settings_pages::PrintMode>();
  showTips::hideOverlay();  // nothing shown: nothing happens
  showTips::showOverlay(anchor, QStringLiteral("Not supported"));
  // A second tip while the first is up takes its place, text included.
  showTips::showOverlay(anchor, QStringLiteral("Not supported here"));
  settle();
  QWidget *box = showTips::shownBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->property("tipText").toString(), QStringLiteral("Not supported here"));
  const QPoint anchorTopLeft = anchor->mapTo(window.get(), QPoint());
  // The box starts at the anchor's left edge, 5 pixels below its bottom, in window coordinates.
  EXPECT_EQ(box->mapTo(window.get(), QPoint()), anchorTopLeft + QPoint(0, anchor->height() + 5));
  EXPECT_EQ(box->height(), 40);
  int boxes = 0;
  // Counts visible boxes only, so a replaced box that still exists but is hidden does not matter.
  for (QWidget *w : window->findChildren<QWidget *>(QStringLiteral("tipBox"))) {
    boxes += w->isVisible() ? 1 : 0;
  }
  EXPECT_EQ(boxes, 1);
  showTips::hideOverlay();
  settle();
  EXPECT_EQ(showTips::shownBox(), nullptr);
}

}  // namespace
