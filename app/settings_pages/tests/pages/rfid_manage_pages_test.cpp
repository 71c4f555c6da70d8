/*
 * Feeds the RFID and manage pages made-up printer reports and checks what they show, what they
 * write to globals::setProperty and when they refuse an action. Most tests show a page, call
 * readBack() to refill the controller, operate a widget found by object name and compare the
 * pending keys. The label format tests fill the shared format controller directly and notify it
 * with update(). Whether a printer is connected is a global flag, and its value when the page is
 * shown matters to the format card.
 */
#include "support/pages_support.h"

#include "settings_pages/half_switch.h"
#include "settings_pages/manage_page/manage_page.h"
#include "settings_pages/manage_page/name_input_page.h"
#include "settings_pages/rfid_page/rfid_page.h"
#include "settings_pages/show_tips.h"

#include "i18n/app_localization.h"
#include "settings/label_format_controller.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/editor_text_new.h"
#include "shell/widgets/overlays_dropdown.h"
#include "shell/widgets/plain_text.h"
#include "testing/task_wait.h"

#include <QLineEdit>

namespace {

using nlohmann::ordered_json;
using pages_test::settle;
using Ufc = settings::UtilityFunctionController;

// The settings sub-pages read from one read-back of a printer at 203 dpi.
class RfidManagePagesTest : public pages_test::PagesTest {
 protected:
  // The localization must be registered before a page is built, because pages and expected texts
  // are both translated through it.
  RfidManagePagesTest() {
    core::ServiceLocator::instance().put<Localization>(std::make_unique<i18n::AppLocalization>());
  }
  // Replaces the whole report, so each call must bring every key its test depends on. The
  // arguments are copies, which keeps the caller's report unchanged when the two network switches
  // are forced off. initStatus() clears the change state before setValues() refills the
  // controller, so afterwards globals::setProperty holds only what the test edits.
  void readBack(ordered_json properties, ordered_json series) {
    properties["wlanSwitch"] = false;
    properties["APSwitch"] = false;
    globals::allProperty = properties;
    globals::printerSeries = series;
    controller->initStatus();
    RunningTask<void> refill(controller->setValues());
    settle();
    ASSERT_TRUE(refill.done());
  }
  // Returns a fresh object on each call, so a test can change a value, such as the switch or the
  // region, without touching other tests.
  static ordered_json rfidReport() {
    return {{"unit", 0},
            {"rfidSwitch", false},
            {"uhfRegion", 5},
            {"rfidProtocol", 0},
            {"rfidReadPower", 25.0},
            {"rfidWritePower", 26.0},
            {"rfidOptimalRWPosition", 16.0},
            {"rfidRetryCount", 3}};
  }
  static ordered_json series(int moduleType) {
    return {{"printerSeries", 0}, {"tphDpi", 0}, {"rfidModuleType", moduleType}};
  }
  // Searches the whole window and returns null when nothing matches, so the same helper proves
  // both presence and absence. Look widgets up again after a read-back or a flip, as cards come
  // and go.
  template <class W>
  W *named(const char *name) const {
    return window->findChild<W *>(QString::fromLatin1(name));
  }
  void flip(const char *name) {
    pages_test::click(named<settings_pages::HalfSwitch>(name));
    settle();
  }
  // Clears the field with a key press first, so an empty text is still an edit. The field then
  // changes with each key: "12" passes through an empty field and "1" before it is complete, and
  // only the final state is checked after settle().
  void typeInto(const char *name, const QString &text) {
    QLineEdit *line = named<ui_widgets::EditorTextNew>(name)->field();
    line->setFocus();
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, text);
    settle();
  }
  // Picks the entry of items (the list the drop-down shows) as the operator does.
  void pick(const char *listName, const QStringList &items, const QString &entry) {
    auto *list = named<ui_widgets::WidgetList>(listName);
    ASSERT_NE(list, nullptr) << listName;
    // The click builds the drop-down, and settle() must run before openList() can be used.
    pages_test::click(list);
    settle();
    ASSERT_NE(list->openList(), nullptr);
    // indexOf gives -1 for an entry that is not in the list; the check below stops the pick from
    // using it.
    const int index = int(items.indexOf(entry));
    ASSERT_GE(index, 0) << entry.toStdString();
    list->openList()->pick(index);
    settle();
  }
};

TEST_F(RfidManagePagesTest, APrinterWithoutAModuleHasAnInoperableSwitchThatExplainsWhy) {
  auto *page = show(new settings_pages::RFIDPage);
  readBack(rfidReport(), series(0));
  auto *toggle = named<settings_pages::HalfSwitch>("rfidSwitch");
  ASSERT_NE(toggle, nullptr);
  EXPECT_FALSE(toggle->isOperable());
  EXPECT_EQ(toggle->cursor().shape(), Qt::ForbiddenCursor);
  // Clicking the inoperable switch must neither write a key nor bring up the card.
  pages_test::click(toggle);
  settle();
  EXPECT_TRUE(globals::setProperty.empty());
  EXPECT_EQ(page->settingCard(), nullptr);

  // The enter event is sent directly because no real pointer moves over the switch; the leave
  // event further down takes the tip away again.
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QCoreApplication::sendEvent(toggle, &enter);
  settle();
  ASSERT_NE(showTips::shownBox(), nullptr);
  EXPECT_EQ(showTips::shownBox()->property("tipText").toString(),
            i18n::tr(QStringLiteral("notSupportOption")));
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(toggle, &leave);
  settle();
  EXPECT_EQ(showTips::shownBox(), nullptr);

  // A read-back switch value that is on still shows the card.
  ordered_json on = rfidReport();
  on["rfidSwitch"] = true;
  readBack(on, series(0));
  EXPECT_NE(page->settingCard(), nullptr);
}

TEST_F(RfidManagePagesTest, TheSwitchShowsTheCardAtOnceAndWithdrawsItsKeyWhenTurnedBack) {
  auto *page = show(new settings_pages::RFIDPage);
  readBack(rfidReport(), series(5));
  EXPECT_EQ(page->settingCard(), nullptr);
  flip("rfidSwitch");
  EXPECT_TRUE(controller->changed_RFID_Page);
  // Comparing the whole object proves that the flip writes this one key and nothing beside it.
  EXPECT_EQ(globals::setProperty, (ordered_json{{"rfidSwitch", true}}));
  ASSERT_NE(page->settingCard(), nullptr);
  EXPECT_TRUE(page->settingCard()->isVisible());
  // Going back to the value that was read withdraws the key instead of writing false, so the page
  // no longer counts as changed.
  flip("rfidSwitch");
  EXPECT_EQ(page->settingCard(), nullptr);
  EXPECT_FALSE(controller->changed_RFID_Page);
  EXPECT_TRUE(globals::setProperty.empty());
}

TEST_F(RfidManagePagesTest, TheCardShowsTheModulesListsAndEditsRegionProtocolAndRetries) {
  ordered_json report = rfidReport();
  report["rfidSwitch"] = true;
  auto *page = show(new settings_pages::RFIDPage);
  readBack(report, series(5));
  ASSERT_NE(page->settingCard(), nullptr);
  auto *regions = named<ui_widgets::WidgetList>("regionList");
  // Module type 5 gets the full region list and the first protocol list. In the full list region
  // number 5 is also index 5.
  EXPECT_EQ(controller->currentFrequency_RFID, Ufc::frequencyAll_RFID());
  EXPECT_EQ(regions->selectedIndex(), 5);
  EXPECT_EQ(regions->displayText(), QStringLiteral("PRC"));
  EXPECT_EQ(controller->currentProtocol_RFID, Ufc::protocol1_RFID());
  EXPECT_EQ(named<ui_widgets::WidgetList>("protocolList")->displayText(), QStringLiteral("ISO 18000-6C"));
  // The powers and the position are shown, not edited.
  for (const char *name : {"readPowerField", "writePowerField", "bestPositionField"}) {
    auto *field = named<ui_widgets::EditorTextNew>(name);
    ASSERT_NE(field, nullptr) << name;
    EXPECT_TRUE(field->field()->isReadOnly()) << name;
    EXPECT_EQ(field->field()->maxLength(), 4) << name;
  }
  // The report gives the position in dots: 16 dots at 203 dpi, about 8 dots per millimetre, show
  // as 2.0 mm.
  EXPECT_EQ(named<ui_widgets::EditorTextNew>("bestPositionField")->field()->text(), QStringLiteral("2.0"));
  EXPECT_EQ(named<ui_widgets::EditorTextNew>("bestPositionField")->params().unit, QStringLiteral("mm"));
  EXPECT_EQ(named<ui_widgets::EditorTextNew>("writePowerField")->field()->text(), QStringLiteral("26.0"));
  pages_test::saveScreen(window.get(), QStringLiteral("settings_rfid_type5_on"));

  pick("regionList", controller->currentFrequency_RFID, QStringLiteral("CN1"));
  // What is written is the region's number, not the text that was picked.
  EXPECT_EQ(globals::setProperty["uhfRegion"], 24);
  EXPECT_TRUE(controller->changed_RFIDSetting);

  struct Typed {
    const char *text;
    int count;
  };
  // The cases run one after another in the same card, so each starts from what the previous one
  // left. After "5" has written 5, the texts "2.5", "" and "-" leave 3, and "12" writes 12.
  for (const Typed &t : {Typed{"5", 5}, Typed{"2.5", 3}, Typed{"", 3}, Typed{"-", 3}, Typed{"12", 12}}) {
    typeInto("retryCountField", QString::fromLatin1(t.text));
    EXPECT_EQ(globals::setProperty["rfidRetryCount"], t.count) << t.text;
  }
}

TEST_F(RfidManagePagesTest, ARegionTheModuleDoesNotOfferSelectsTheFirstEntry) {
  ordered_json report = rfidReport();
  report["rfidSwitch"] = true;
  report["uhfRegion"] = 1;  // "NA2", not in the 10-region list of module type 4
  show(new settings_pages::RFIDPage);
  readBack(report, series(4));
  auto *regions = named<ui_widgets::WidgetList>("regionList");
  // Module type 4 offers ten regions and another protocol list. The region from the report is not
  // among them, so the list shows index 0, "NA".
  EXPECT_EQ(controller->currentFrequency_RFID, Ufc::frequency10_RFID());
  EXPECT_EQ(regions->selectedIndex(), 0);
  EXPECT_EQ(regions->displayText(), QStringLiteral("NA"));
  EXPECT_EQ(controller->currentProtocol_RFID, Ufc::protocol3_RFID());
  // The full list is passed along because a region number does not index the shorter list: number
  // 24 lands on index 8 there. A number of -1 falls back to index 0.
  EXPECT_EQ(settings_pages::RFIDSetting::shownIndex(Ufc::frequency10_RFID(), Ufc::frequencyAll_RFID(), 24),
            8);
  EXPECT_EQ(settings_pages::RFIDSetting::shownIndex(Ufc::frequency10_RFID(), Ufc::frequencyAll_RFID(), -1),
            0);
}

TEST_F(RfidManagePagesTest, TheUnitBesideThePositionFollowsTheDisplayUnit) {
  ordered_json report = rfidReport();
  report["rfidSwitch"] = true;
  show(new settings_pages::RFIDPage);
  // Each round reads the report again with another unit and fetches the field anew, as the refill
  // may have rebuilt the card.
  for (const auto &[unit, word] : {std::pair{0, "mm"}, std::pair{1, "inch"}, std::pair{2, "dot"}}) {
    report["unit"] = unit;
    readBack(report, series(5));
    EXPECT_EQ(named<ui_widgets::EditorTextNew>("bestPositionField")->params().unit,
              QString::fromLatin1(word));
  }
}

TEST_F(RfidManagePagesTest, ThePreferenceCardOffersTheTimeChoicesExceptOnSeries8And9) {
  EXPECT_EQ(settings_pages::Preference::lockChoiceTexts(),
            (QStringList{"10 seconds", "20 seconds", "30 seconds", "40 seconds", "50 seconds", "60 seconds",
                         "Never"}));
  const QStringList screenOff = settings_pages::Preference::screenOffChoiceTexts();
  // Ten entries for 1 to 10 minutes and then "Never". The size is asserted first because the lines
  // below index into the list.
  ASSERT_EQ(screenOff.size(), 11);
  EXPECT_EQ(screenOff.first(), QStringLiteral("1 minutes"));
  EXPECT_EQ(screenOff[9], QStringLiteral("10 minutes"));
  EXPECT_EQ(screenOff.last(), QStringLiteral("Never"));

  show(new settings_pages::ManagePage);
  // The stored time is a zero-based index, so 1 shows "20 seconds". A switch that is off shows as
  // "Never", whatever the time is.
  readBack({{"isAutoLockScreen", true}, {"autoLockScreenTime", 1}, {"isAutoScreenOff", false}},
           {{"printerSeries", 0}});
  auto *lock = named<ui_widgets::WidgetList>("lockTimeList");
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(lock->displayText(), QStringLiteral("20 seconds"));
  EXPECT_EQ(named<ui_widgets::WidgetList>("screenOffTimeList")->displayText(), QStringLiteral("Never"));
  // Opening a time list applies the current choice again: nothing changes.
  pages_test::click(lock);
  settle();
  EXPECT_FALSE(controller->changed_Preference);
  ASSERT_NE(lock->openList(), nullptr);
  // Index 6 is "Never". It is stored by turning the lock switch off, and no time key is written
  // with it.
  lock->openList()->pick(6);
  settle();
  EXPECT_EQ(globals::setProperty, (ordered_json{{"isAutoLockScreen", false}}));
  flip("reprintSwitch");
  EXPECT_EQ(globals::setProperty["isReprint"], true);

  // Printer type 8 drops both time lists, while the reprint and prompt switches stay.
  controller->updatePrinterType(8);
  controller->update();
  settle();
  EXPECT_EQ(named<ui_widgets::WidgetList>("lockTimeList"), nullptr);
  EXPECT_EQ(named<ui_widgets::WidgetList>("screenOffTimeList"), nullptr);
  EXPECT_NE(named<settings_pages::HalfSwitch>("reprintSwitch"), nullptr);
  EXPECT_NE(named<settings_pages::HalfSwitch>("promptSwitch"), nullptr);
}

TEST_F(RfidManagePagesTest, WithoutAPrinterTheLabelFormatOperationsTipAndItsButtonsAreDisabled) {
  // Set before the page is built, so the card starts out disabled.
  globals::isConnected = false;
  auto *page = show(new settings_pages::ManagePage);
  auto *card = page->card<settings_pages::LabelFormat>();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(named<QWidget>("refreshButton")->cursor().shape(), Qt::ForbiddenCursor);
  EXPECT_EQ(named<QWidget>("saveLabelFormatButton")->cursor().shape(), Qt::ForbiddenCursor);
  // Each of these four calls must give exactly one tip and stop there, without opening the name
  // window or leaving a key.
  card->saveFormat();
  card->rename(0);
  card->apply(0);
  card->remove(0);
  ASSERT_EQ(ui->tips.size(), 4);
  for (const auto &tip : ui->tips) {
    EXPECT_EQ(tip.code, QStringLiteral("0x001"));
    EXPECT_EQ(tip.message, i18n::tr(QStringLiteral("connectFail")));
  }
  EXPECT_EQ(card->nameWindow(), nullptr);
  EXPECT_TRUE(globals::setProperty.empty());
}

TEST_F(RfidManagePagesTest, TheRenameWindowStartsWithTheNameAndWaitsForAnEdit) {
  // Shown before the link is up, so that the card asks the printer for nothing.
  auto *page = show(new settings_pages::ManagePage);
  globals::isConnected = true;
  auto &formats = settings::labelFormatController();
  formats.labelFormats = {QVariantMap{{"name", "Shelf.json"}}, QVariantMap{{"name", "Box.json"}}};
  // Assigning the list does not notify the card; update() does, and the rows are built while
  // settle() runs.
  formats.update();
  settle();
  auto *card = page->card<settings_pages::LabelFormat>();
  EXPECT_EQ(card->findChildren<QWidget *>(QStringLiteral("labelFormatRow")).size(), 2);
  card->rename(0);
  settle();
  // Lets the fade-in pass before the window is measured and used.
  advance(settings_pages::NameInputPage::kFadeMs);
  settings_pages::NameInputPage *name = card->nameWindow();
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->box()->size(), QSize(550, 130));
  // The field shows the name without its ".json" ending. The button stays unusable until the text
  // is edited.
  EXPECT_EQ(name->nameField()->field()->text(), QStringLiteral("Shelf"));
  EXPECT_FALSE(name->actionButton()->isUsable());
  EXPECT_EQ(name->actionButton()->params().label, i18n::tr(QStringLiteral("rename")));
  pages_test::saveScreen(window.get(), QStringLiteral("settings_manage_name_window"));

  struct Edit {
    const char *text;
    bool usable;
  };
  // Empty names, names of blanks only and names with a slash or backslash are refused. Blanks
  // around a real name are accepted, as " Box A " shows.
  for (const Edit &e : {Edit{"Shelf2", true}, Edit{"", false}, Edit{"a/b", false}, Edit{"a\\b", false},
                        Edit{"   ", false}, Edit{" Box A ", true}}) {
    typeInto("labelFormatNameField", QString::fromLatin1(e.text));
    EXPECT_EQ(name->actionButton()->isUsable(), e.usable) << e.text;
  }
  // A control character cannot be typed; a pasted one keeps the button unusable too.
  name->onChanged(QStringLiteral("Tab\there"));
  EXPECT_FALSE(name->actionButton()->isUsable());

  // The close button takes the window away after its fade.
  pages_test::click(name->closeButton());
  // The extra 20 ms take the clock past the end of the fade, when the window is removed.
  advance(settings_pages::NameInputPage::kFadeMs + 20);
  EXPECT_EQ(card->nameWindow(), nullptr);
}

TEST_F(RfidManagePagesTest, TheManagePageWithTwoFormats) {
  show(new settings_pages::ManagePage);
  // The connection is turned on only after the page is shown, as in the rename test.
  globals::isConnected = true;
  settings::labelFormatController().labelFormats = {QVariantMap{{"name", "Shelf.json"}},
                                                    QVariantMap{{"name", "Box.json"}}};
  readBack({{"isReprint", true}, {"isAutoLockScreen", true}, {"autoLockScreenTime", 2}},
           {{"printerSeries", 0}});
  // Tells the card about the formats assigned above, which it has not been notified of.
  settings::labelFormatController().update();
  settle();
  const auto names = window->findChildren<ui_widgets::WidgetText *>(QStringLiteral("labelFormatName"));
  ASSERT_EQ(names.size(), 2);
  // Rows keep the order of the list and drop the ".json" ending.
  EXPECT_EQ(names[0]->params().text, QStringLiteral("Shelf"));
  EXPECT_EQ(names[1]->params().text, QStringLiteral("Box"));
  // With a connection the button has the hand cursor, the opposite of the forbidden cursor it has
  // without one.
  EXPECT_EQ(named<QWidget>("refreshButton")->cursor().shape(), Qt::PointingHandCursor);
  pages_test::saveScreen(window.get(), QStringLiteral("settings_manage_two_formats"));
}

}  // namespace
