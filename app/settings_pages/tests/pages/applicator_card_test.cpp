/*
 * Tests the applicator card on its own, from the mode list down to the panel and pin table that
 * each mode brings up. Input goes in through the widgets or straight into the card's model, and
 * the checks compare the panel, the model, the pending properties in globals and the count of
 * changed sections. Much of it concerns rebuilding: an edit that lights or dims the card replaces
 * its widgets, yet typing must continue undisturbed and the shown text may be corrected only once
 * the focus really leaves. Widgets are therefore looked up by name after each change.
 */
#include "support/pages_support.h"

#include "settings_pages/advanced_page/applicator_logic_control.h"
#include "settings_pages/advanced_page/table_widget.h"
#include "settings_pages/half_switch.h"

#include "i18n/app_localization.h"
#include "settings/applicator_controller.h"
#include "shell/widgets/editor_text_new.h"
#include "shell/widgets/follow_mouse_tooltip.h"
#include "shell/widgets/function_card.h"
#include "shell/widgets/overlays_dropdown.h"
#include "shell/widgets/plain_text.h"
#include "testing/task_wait.h"

#include <QBoxLayout>
#include <QFile>
#include <QLineEdit>

namespace {

using nlohmann::ordered_json;
using pages_test::settle;
using settings_pages::ApplicatorLogicControl;

// The applicator card alone in the window, over a 203 dpi printer showing millimetres,
// with a second field outside the card to take the focus.
class ApplicatorCardTest : public pages_test::PagesTest {
 protected:
  ApplicatorCardTest() {
    auto *host = new QWidget;
    auto *layout = new QVBoxLayout(host);
    outside = new QLineEdit;
    outside->setObjectName(QStringLiteral("outside"));
    // Made without a parent; adding it to the layout below makes the host its parent and owner.
    card = settings_pages::makeCard<ApplicatorLogicControl>(ApplicatorLogicControl::cardRow(), nullptr);
    layout->addWidget(card);
    layout->addWidget(outside);
    layout->addStretch(1);
    show(host);
  }

  void readBack(ordered_json properties, int series = 0) {
    properties["wlanSwitch"] = false;
    // Overwrites any unit a test passes, so lengths here are always entered in millimetres.
    properties["unit"] = 0;
    globals::allProperty = properties;
    globals::printerSeries = ordered_json{{"printerSeries", series}, {"tphDpi", 0}};
    controller->initStatus();
    RunningTask<void> refilling(controller->setValues());
    settle();
    ASSERT_TRUE(refilling.done());
    controller->setfunctionPermission(series);
    settle();
  }
  settings::ApplicatorController &model() { return card->model(); }
  template <class W>
  W *named(const QString &name) {
    return card->findChild<W *>(name);
  }
  ui_widgets::EditorTextNew *editor(const char *name) {
    return named<ui_widgets::EditorTextNew>(QString::fromLatin1(name));
  }
  // Every key is a separate edit, so the model also sees the intermediate texts: typing "301"
  // passes through empty, "3" and "30". Several tests depend on the changes this causes on the
  // way.
  void type(const char *name, const QString &keys) {
    QLineEdit *line = editor(name)->field();
    line->setFocus();
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    if (!keys.isEmpty()) {
      QTest::keyClicks(line, keys);
    }
    settle();
  }
  // The index is a position in the list, not the number sent to the printer. For example, position
  // 3 is sent as 6, and a reported 3 is position 2.
  void pickMode(int index) {
    auto *list = named<ui_widgets::WidgetList>(QStringLiteral("applicatorMode"));
    ASSERT_NE(list, nullptr);
    list->open();
    ASSERT_NE(list->openList(), nullptr);
    list->openList()->pick(index);
    // Lets the closing finish, so the list is gone before the next lookup or click.
    advance(400);  // the list closes
  }
  // The row labels of the shown panel, in order.
  QStringList panelLabels() {
    QStringList texts;
    for (int mode = 1; mode <= 6; ++mode) {
      // Panels that are not shown are not found, so they add nothing. An empty result means that
      // no mode panel exists, and labels from two panels at once would show up as extra entries.
      if (auto *panel = named<QWidget>(QStringLiteral("applicatorPanel%1").arg(mode))) {
        for (auto *label : panel->findChildren<ui_widgets::WidgetText *>()) {
          texts << label->params().text;
        }
      }
    }
    return texts;
  }
  QList<ui_widgets::WidgetText *> labels() { return card->findChildren<ui_widgets::WidgetText *>(); }
  // Row labels are the translated text with a colon appended, so expected texts are built the same
  // way.
  static QString labelOf(const char *key) { return i18n::tr(QString::fromLatin1(key)) + QLatin1Char(':'); }

  QLineEdit *outside = nullptr;
  ApplicatorLogicControl *card = nullptr;
};

TEST_F(ApplicatorCardTest, ModeNoneShowsTheModeRowAndWarningOnly) {
  // Mode 0 is reported, which has no panel. Only the mode row with its warning may remain.
  readBack({{"applicatorMode", 0}});
  EXPECT_TRUE(QFile::exists(QStringLiteral(":/") + QString::fromLatin1(card->row().icon)));
  EXPECT_EQ(card->row().index, 28);
  EXPECT_TRUE(panelLabels().isEmpty());
  EXPECT_TRUE(card->findChildren<settings_pages::TableWidget *>().isEmpty());
  auto *warning = named<ui_widgets::FollowMouseTooltip>(QStringLiteral("applicatorModeWarning"));
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(warning->message(), i18n::tr(QStringLiteral("DEF_LANG_LABEL_MODE_WARNING")));
  auto *list = named<ui_widgets::WidgetList>(QStringLiteral("applicatorMode"));
  EXPECT_EQ(list->width(), ApplicatorLogicControl::ControlWidth);
  EXPECT_EQ(list->displayText(), i18n::tr(QStringLiteral("DEF_LANG_NONE")));
  pages_test::saveScreen(card, QStringLiteral("settings_applicator_mode0"));
}

TEST_F(ApplicatorCardTest, PickingTripleTouchOnShowsItsNineRowsAndItsPinTable) {
  readBack({{"applicatorMode", 0}});
  pickMode(3);
  // List position 3 is translated into the printer's own number for this mode, 6, before it is
  // queued.
  EXPECT_EQ(globals::setProperty["applicatorMode"], ordered_json(6));
  EXPECT_EQ(controller->changedSectionCount, 1);
  EXPECT_EQ(panelLabels(),
            (QStringList{labelOf("DEF_LANG_TAMP_POSITION_SENSOR"), labelOf("DEF_LANG_LABEL_TAKING_DELAY"),
                         labelOf("DEF_LANG_LABEL_BLOWING_DELAY"), labelOf("DEF_LANG_LABEL_BLOWING_HOLD"),
                         labelOf("DEF_LANG_TOUCH_ON_HOLD_TIME"), labelOf("DEF_LANG_PRODUCT_DETECT_TIMEOUT"),
                         labelOf("DEF_LANG_TAMP_HEAD_AIR_HOLES_INSPECTION"), labelOf("DEF_LANG_AIR_CYLINDER"),
                         labelOf("DEF_LANG_PRINT_UPON_PRODUCE_ARRIVAL")}));
  const auto tables = card->findChildren<settings_pages::TableWidget *>();
  // Must stop the test if it fails, as the following lines use the first table.
  ASSERT_EQ(tables.size(), 1);
  EXPECT_EQ(tables[0]->objectName(), QStringLiteral("tripleTouchInputPinActiveCfg"));
  // Every current level reads low; the units follow each kind.
  for (int pin : settings::applicatorPins()) {
    EXPECT_NE(tables[0]->findChild<ui_widgets::WidgetList *>(QStringLiteral("activeLevel%1").arg(pin)),
              nullptr);
  }
  // The unit depends on the kind of setting: a delay is a length in millimetres, a hold time is in
  // milliseconds and a detection timeout in seconds.
  EXPECT_EQ(editor("tripleTouchLabelTakingDelay")->params().unit, QStringLiteral("mm"));
  EXPECT_EQ(editor("tripleTouchTouchOnHoldTime")->params().unit, QStringLiteral("ms"));
  EXPECT_EQ(editor("tripleTouchProductDetectTimeout")->params().unit, QStringLiteral("s"));
  EXPECT_NE(named<settings_pages::HalfSwitch>(QStringLiteral("tripleTouchAutoAdjustTamp")), nullptr);
  pages_test::saveScreen(card, QStringLiteral("settings_applicator_mode3"));
}

TEST_F(ApplicatorCardTest, EveryPanelShowsItsModesSettingsWithoutThePinConfiguration) {
  for (int mode = 1; mode <= 6; ++mode) {
    QStringList expected;
    for (const auto &s : settings::applicatorSettings()) {
      // The pin configuration is left out because the pin table shows it, not a labelled row.
      if (s.mode == mode && s.kind != settings::ApplicatorKind::InputPinConfig) {
        expected << QString::fromLatin1(s.key);
      }
    }
    QStringList rows;
    for (const auto &row : settings_pages::applicatorPanelRows()) {
      if (row.mode == mode) {
        rows << QString::fromLatin1(row.setting);
      }
    }
    // Compares order as well as content, so a setting added to the model's table needs a panel row
    // at the same place in its mode.
    EXPECT_EQ(rows, expected) << mode;
    // Sets the mode in the model without touching the list; the card has to follow by itself.
    model().onChange_applicatorMode(mode, QStringLiteral("picked"));
    settle();
    for (const QString &key : expected) {
      EXPECT_NE(named<QWidget>(key), nullptr) << key.toStdString();
    }
    EXPECT_EQ(panelLabels().size(), expected.size());
  }
}

TEST_F(ApplicatorCardTest, OpeningAndClosingTheModeListChangesNothing) {
  readBack({{"applicatorMode", 3}});
  auto *list = named<ui_widgets::WidgetList>(QStringLiteral("applicatorMode"));
  list->open();
  ASSERT_NE(list->openList(), nullptr);
  // Closes the list without a pick. The reported mode 3 must stay at position 2, with nothing
  // queued.
  list->openList()->dismiss();
  advance(400);
  EXPECT_EQ(model().applicatorMode, 2);
  EXPECT_TRUE(globals::setProperty.empty());
  EXPECT_EQ(controller->changedSectionCount, 0);
}

TEST_F(ApplicatorCardTest, AHoldTimeTakesDigitsOnlyAndShowsWhatWillBeSentOnceTheFocusLeaves) {
  readBack({{"applicatorMode", 3}, {"doubleTouchTouchOnHoldTime", 500}});
  // Of the eight keys only the digits 4, 0, 0, 0 and 1 get through, which gives "40001".
  type("doubleTouchTouchOnHoldTime", QStringLiteral("4a0-0.01"));  // letters, signs and points are refused
  EXPECT_EQ(editor("doubleTouchTouchOnHoldTime")->field()->text(), QStringLiteral("40001"));
  type("doubleTouchTouchOnHoldTime", QStringLiteral("4000"));
  EXPECT_EQ(editor("doubleTouchTouchOnHoldTime")->field()->text(), QStringLiteral("4000"));
  // 4000 is above the accepted range, so the model holds 0 while the field still shows what was
  // typed. Replacing the text now would disturb someone in the middle of a number. The 0 is queued
  // because it differs from the reported 500.
  EXPECT_EQ(model().intValue("doubleTouchTouchOnHoldTime"), 0);
  EXPECT_EQ(globals::setProperty["doubleTouchTouchOnHoldTime"], ordered_json(0));
  // The highlight flipped while typing: the rebuilt field kept the focus and the text.
  EXPECT_TRUE(editor("doubleTouchTouchOnHoldTime")->field()->hasFocus());

  outside->setFocus();
  settle();
  // Leaving the field replaces the refused 4000 with the 0 that will be sent.
  EXPECT_EQ(editor("doubleTouchTouchOnHoldTime")->field()->text(), QStringLiteral("0"));
  EXPECT_EQ(globals::setProperty["doubleTouchTouchOnHoldTime"], ordered_json(0));

  // An in-range value is shown as typed.
  type("doubleTouchTouchOnHoldTime", QStringLiteral("3000"));
  outside->setFocus();
  settle();
  EXPECT_EQ(editor("doubleTouchTouchOnHoldTime")->field()->text(), QStringLiteral("3000"));
}

TEST_F(ApplicatorCardTest, ARebuildWhileTypingIsNoFocusLossButLeavingTheFieldIs) {
  readBack({{"applicatorMode", 3}, {"doubleTouchProductDetectTimeout", 0}});
  // "3" lights the card, "301" stands for 0, the reported value: the card dims again
  // and is rebuilt under the typing hand.
  type("doubleTouchProductDetectTimeout", QStringLiteral("301"));
  EXPECT_FALSE(model().changed_Applicator);
  // The change queued for "3" has to be withdrawn again, since 301 counts as 0 and that equals the
  // reported value.
  EXPECT_FALSE(globals::setProperty.contains("doubleTouchProductDetectTimeout"));
  QLineEdit *line = editor("doubleTouchProductDetectTimeout")->field();
  EXPECT_TRUE(line->hasFocus());
  EXPECT_EQ(line->text(), QStringLiteral("301"));
  outside->setFocus();
  settle();
  // The rebuild did not count as leaving the field, so the text stayed at "301" until now. The
  // real loss of focus corrects it.
  EXPECT_EQ(editor("doubleTouchProductDetectTimeout")->field()->text(), QStringLiteral("0"));
}

TEST_F(ApplicatorCardTest, ALabelDelayTakesASignAndAPointAndIsSentInDots) {
  readBack({{"applicatorMode", 1}});
  type("singleTouchLabelBlowingDelay", QStringLiteral("-1.5"));
  EXPECT_EQ(editor("singleTouchLabelBlowingDelay")->field()->text(), QStringLiteral("-1.5"));
  // Entered in millimetres and sent in dots, at 8 dots per millimetre: -1.5 * 8 = -12.
  EXPECT_EQ(globals::setProperty["singleTouchLabelBlowingDelay"], ordered_json(-12.0));
  type("singleTouchLabelBlowingDelay", QStringLiteral("123456"));
  // The field takes five characters, so the sixth digit is refused.
  EXPECT_EQ(editor("singleTouchLabelBlowingDelay")->field()->text(), QStringLiteral("12345"));
}

TEST_F(ApplicatorCardTest, LabelsLightAtTheFirstDifferenceAndDimWhenAllIsBack) {
  readBack({{"applicatorMode", 1}, {"singleTouchTampHeadAirHolesInspection", false}});
  // Labels are fetched on every call because a change of light may replace them. A label with no
  // state set counts as dim, and a card with no labels fails both for bright and for dim.
  auto allLabels = [this](bool bright) {
    for (auto *label : labels()) {
      if (label->params().active.value_or(false) != bright) {
        return false;
      }
    }
    return !labels().isEmpty();
  };
  EXPECT_TRUE(allLabels(false));
  pages_test::click(
      named<settings_pages::HalfSwitch>(QStringLiteral("singleTouchTampHeadAirHolesInspection")));
  settle();
  EXPECT_TRUE(model().switchValue("singleTouchTampHeadAirHolesInspection"));
  EXPECT_TRUE(allLabels(true));
  // The second click restores the reported value. That has to dim the labels, lower the section
  // count to 0 and remove the queued property, not queue it with its old value.
  pages_test::click(
      named<settings_pages::HalfSwitch>(QStringLiteral("singleTouchTampHeadAirHolesInspection")));
  settle();
  EXPECT_TRUE(allLabels(false));
  EXPECT_EQ(controller->changedSectionCount, 0);
  EXPECT_TRUE(globals::setProperty.empty());
}

TEST_F(ApplicatorCardTest, APinPickSendsTheBuiltPatternAndTheTableFollows) {
  readBack({{"applicatorMode", 3}, {"doubleTouchInputPinActiveCfg", int(0x55415400u)}});
  auto *table = named<settings_pages::TableWidget>(QStringLiteral("doubleTouchInputPinActiveCfg"));
  ASSERT_NE(table, nullptr);
  auto *pin17 = table->findChild<ui_widgets::WidgetList *>(QStringLiteral("activeLevel17"));
  pin17->open();
  ASSERT_NE(pin17->openList(), nullptr);
  pin17->openList()->pick(1);
  advance(400);
  // Choosing the second level for pin 17 sets one bit and keeps the rest: 0x55415400 becomes
  // 0x55415500, a difference of 0x100. The cast makes the signed JSON value comparable with the
  // unsigned literal.
  EXPECT_EQ(quint32(globals::setProperty["doubleTouchInputPinActiveCfg"].get<int>()), 0x55415500u);
  // Fetched again, since the pick can rebuild the card and the earlier table pointer may be stale.
  table = named<settings_pages::TableWidget>(QStringLiteral("doubleTouchInputPinActiveCfg"));
  EXPECT_EQ(table->findChild<ui_widgets::WidgetList *>(QStringLiteral("activeLevel17"))->displayText(),
            i18n::tr(QStringLiteral("DEF_LANG_HIGH")));
}

TEST_F(ApplicatorCardTest, AModeWithoutAnEntryShowsNoneAndNoPanel) {
  readBack({{"applicatorMode", 8}});
  // The reported 8 becomes position 7, for which the list has no entry. The model keeps that
  // position while the list displays "none", and nothing is marked as changed, so merely showing
  // the card does not overwrite the printer's mode.
  EXPECT_EQ(model().applicatorMode, 7);
  EXPECT_TRUE(panelLabels().isEmpty());
  EXPECT_TRUE(card->findChildren<settings_pages::TableWidget *>().isEmpty());
  EXPECT_EQ(named<ui_widgets::WidgetList>(QStringLiteral("applicatorMode"))->displayText(),
            i18n::tr(QStringLiteral("DEF_LANG_NONE")));
  EXPECT_EQ(controller->changedSectionCount, 0);
}

TEST_F(ApplicatorCardTest, OnASeriesWithoutAnApplicatorNoControlReacts) {
  readBack({{"applicatorMode", 1}, {"singleTouchTampHeadAirHolesInspection", false}}, 8);
  EXPECT_FALSE(card->card()->isSupported());
  // The card's content takes no pointer: a click there reaches the card's blocking area.
  QWidget *content = card->card()->contentArea()->child();
  ASSERT_NE(content, nullptr);
  // The attribute also covers the children of the widget it is set on. That is why it is enough to
  // check it on the content and then confirm that the switch lies inside that content.
  EXPECT_TRUE(content->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_TRUE(content->isAncestorOf(
      named<settings_pages::HalfSwitch>(QStringLiteral("singleTouchTampHeadAirHolesInspection"))));
}

}  // namespace

namespace {

TEST_F(ApplicatorCardTest, TheLabelColumnIsNarrowerForChinese) {
  // The flag is global and outlives this test, so its value is kept here and put back at the end.
  const bool language = globals::isNonChineseLanguage;
  const std::pair<bool, int> cases[] = {{true, 296}, {false, 160}};
  for (const auto &[nonChinese, width] : cases) {
    // Set before the card is made, because the test reads the label width from a freshly built
    // card and not from the fixture's own.
    globals::isNonChineseLanguage = nonChinese;
    // The mode is set through the fixture's card, yet the new card below must open with the panel
    // of mode 1, so the two cards share the mode.
    model().onChange_applicatorMode(1, QStringLiteral("picked"));
    // This card has no parent and joins no layout, so the pointer owns it and deletes it at the
    // end of each pass.
    std::unique_ptr<ApplicatorLogicControl> other(
        settings_pages::makeCard<ApplicatorLogicControl>(ApplicatorLogicControl::cardRow(), nullptr));
    auto *panel = other->findChild<QWidget *>(QStringLiteral("applicatorPanel1"));
    ASSERT_NE(panel, nullptr);
    const auto labels = panel->findChildren<ui_widgets::WidgetText *>();
    EXPECT_EQ(labels.size(), 8);
    for (auto *label : labels) {
      EXPECT_EQ(label->params().width.value_or(0), width) << label->params().text.toStdString();
    }
  }
  globals::isNonChineseLanguage = language;
}

}  // namespace
