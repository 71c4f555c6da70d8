// The labels and drop-downs of the settings cards show their whole text in each of the
// four languages: no arrow cut off by the card, no label clipped by its column, no
// choice elided.
#include "support/pages_support.h"

#include "settings_pages/advanced_page/advanced_cards.h"
#include "settings_pages/advanced_page/advanced_page.h"
#include "settings_pages/command_page/command_page.h"
#include "settings_pages/communication_page/communication_cards.h"
#include "settings_pages/communication_page/communication_page.h"
#include "settings_pages/general_page/general_cards.h"
#include "settings_pages/general_page/general_page.h"
#include "settings_pages/manage_page/manage_page.h"
#include "settings_pages/rfid_page/rfid_page.h"
#include "settings_pages/utility_menus.h"
#include "settings_pages/utility_page.h"

#include "settings/label_format_controller.h"

#include "i18n/app_localization.h"
#include "shell/widgets/button_custom.h"
#include "testing/task_wait.h"

#include <QFontMetricsF>

namespace {

using nlohmann::ordered_json;
using pages_test::settle;

class WholeTextsTest : public pages_test::PagesTest, public ::testing::WithParamInterface<int> {
 protected:
  WholeTextsTest() {
    localization = &static_cast<i18n::AppLocalization &>(
        core::ServiceLocator::instance().put<Localization>(std::make_unique<i18n::AppLocalization>()));
    RunningTask<void> switching(localization->setLanguage(GetParam()));
    settle();
    EXPECT_TRUE(switching.done());
  }
  // A printer with an RFID module of type 5 and RFID on.
  void readBack() { pages_test::readBackRfidPrinter(*controller); }
  std::string where(const char *card) const {
    return std::string(card) + " in language " + std::to_string(GetParam());
  }

  i18n::AppLocalization *localization = nullptr;
};

TEST_P(WholeTextsTest, TheMediaSensorDropDownsShowTheirArrows) {
  auto *page = show(new settings_pages::GeneralPage);
  readBack();
  auto *card = page->card<settings_pages::MediaSensor>();
  ASSERT_NE(card, nullptr);
  card->rebuildNow();
  settle();
  pages_test::expectNothingCut(card, where("media sensor"));
}

TEST_P(WholeTextsTest, TheRfidCardShowsEveryLabelWhole) {
  auto *page = show(new settings_pages::RFIDPage);
  readBack();
  ASSERT_NE(page->settingCard(), nullptr);
  pages_test::expectNothingCut(page->settingCard(), where("RFID"));
}

TEST_P(WholeTextsTest, TheRegistrationCardShowsItsChoicesWhole) {
  auto *page = show(new settings_pages::AdvancedPage);
  readBack();
  for (int base : {0, 1}) {
    controller->update_mediaRegistrationBase(base);
    settle();
    for (settings_pages::SettingsCard *card : page->cards()) {
      if (dynamic_cast<settings_pages::RegistrationAccuracy *>(card)) {
        pages_test::expectNothingCut(card, where("registration"));
      }
    }
  }
}

// The preference card's switches and time headings and the label-format rows' buttons
// show their whole texts (the Spanish ones are the longest).
TEST_P(WholeTextsTest, TheManageCardsShowTheirTextsWhole) {
  settings::labelFormatController().labelFormats = {QVariantMap{{QStringLiteral("name"), "Shipping.json"}}};
  auto *page = show(new settings_pages::ManagePage);
  readBack();
  controller->isSeries8Or9 = false;
  for (settings_pages::SettingsCard *card : page->cards()) {
    card->rebuildNow();
  }
  settle();
  for (settings_pages::SettingsCard *card : page->cards()) {
    pages_test::expectNothingCut(card, where(card->metaObject()->className()));
  }
  if (GetParam() == 3) {
    pages_test::saveScreen(window.get(), QStringLiteral("settings_manage_spanish"));
  }
  settings::labelFormatController().labelFormats.clear();
}

// The serial port's and the hotspot's cards show their texts whole, the hotspot card also
// while it is off (the Spanish "Punto de acceso inalámbrico" beside its switch).
TEST_P(WholeTextsTest, TheSerialAndHotspotCardsShowTheirTextsWhole) {
  auto *page = show(new settings_pages::CommunicationPage);
  readBack();
  for (settings_pages::SettingsCard *card : page->cards()) {
    card->rebuildNow();
  }
  settle();
  int checked = 0;
  for (settings_pages::SettingsCard *card : page->cards()) {
    if (dynamic_cast<settings_pages::SerialPort *>(card) ||
        dynamic_cast<settings_pages::WirelessHotspot *>(card)) {
      pages_test::expectNothingCut(card, where(card->metaObject()->className()));
      ++checked;
    }
  }
  EXPECT_EQ(checked, 2);
}

// The Send Commands page's buttons hold their labels with room at both ends ("Enviar a
// la impresora" touched both edges of its button).
TEST_P(WholeTextsTest, TheSendCommandsButtonsHoldTheirLabels) {
  auto *page = show(new settings_pages::UtilityPage);
  menu->update_utilityMenu(5);
  settle();
  auto *commands = qobject_cast<settings_pages::CommandPage *>(page->subPage());
  ASSERT_NE(commands, nullptr);
  int buttons = 0;
  for (auto *button : commands->findChildren<ui_widgets::Button *>()) {
    if (!button->params().label.isEmpty()) {
      EXPECT_LE(ui_widgets::Button::widthFor(button->params().label, 0), button->width())
          << where("send commands") << ": " << button->params().label.toStdString();
      ++buttons;
    }
  }
  EXPECT_GE(buttons, 5);
  if (GetParam() == 3) {
    pages_test::saveScreen(window.get(), QStringLiteral("settings_send_commands_spanish"));
  }
}

// The settings menu's entries end before their arrows ("Enviar comandos").
TEST_P(WholeTextsTest, TheSettingsMenuEntriesEndBeforeTheirArrows) {
  for (const settings_pages::MenuRow &row : settings_pages::utilityMenuTable()) {
    const QString label = i18n::tr(QString::fromLatin1(row.labelKey));
    const QFont font = settings_pages::UtilityMenuItems::labelFont(label);
    EXPECT_LE(QFontMetricsF(font).horizontalAdvance(label), settings_pages::UtilityMenuItems::LabelWidth)
        << where(row.labelKey);
    EXPECT_GE(font.pixelSize(), 10) << where(row.labelKey);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, WholeTextsTest, ::testing::Range(0, 4));

}  // namespace
