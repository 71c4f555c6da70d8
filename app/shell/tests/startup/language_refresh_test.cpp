/*
 * Switches the language under registered controllers and checks that their texts and change
 * signals follow. The fixture registers an English AppLocalization in the service locator; a case
 * then installs the refresh slots and finishes a setLanguage task. Signal counters are connected
 * before the switch, so what they hold afterwards came from it.
 */
#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/widget_manager.h"
#include "link/globals.h"
#include "printers/connection_status_holder.h"
#include "shell/language_refresh_slots.h"
#include "shell/notification_controller.h"
#include "support/shell_fixture.h"
#include "testing/task_wait.h"

#include <QLocale>

namespace language_refresh_test {

class LanguageRefresh : public ShellFixture {
 protected:
  LanguageRefresh() {
    globals::isConnected = false;
    localization = &static_cast<i18n::AppLocalization &>(core::ServiceLocator::instance().put<Localization>(
        std::make_unique<i18n::AppLocalization>(QLocale(QStringLiteral("en")))));
  }
  i18n::AppLocalization *localization = nullptr;
};

TEST_F(LanguageRefresh, TheShellsControllersFollowASwitch) {
  auto &locator = core::ServiceLocator::instance();
  auto &holder = static_cast<ConnectionStatusHolder &>(
      locator.put<UpdateConnectInfo>(std::make_unique<ConnectionStatusHolder>()));
  locator.lazyPut<NotificationController>([] { return std::make_unique<NotificationController>(); });
  ScopedLabelEditor editor;
  holder.updateCurrentMsg(QStringLiteral("Not Connected"));  // a text of the old language
  // Counting starts after the old text was set above, so that update is not part of the expected
  // single change.
  int holderChanged = 0;
  int notificationsUpdated = 0;
  int editorNamesChanged = 0;
  QObject::connect(&holder, &UpdateConnectInfo::changed, [&] { ++holderChanged; });
  QObject::connect(&locator.find<NotificationController>(), &NotificationController::updated,
                   [&] { ++notificationsUpdated; });
  QObject::connect(editor.editor().widgetManager(), &WidgetManager::changed, [&] { ++editorNamesChanged; });

  language_refresh_slots::install();
  finish(localization->setLanguage(1));

  EXPECT_EQ(holderChanged, 1);
  EXPECT_EQ(holder.msg(), localization->translate(QStringLiteral("notConnected")));
  // The equality above would also hold if the translation were still the English text; this line
  // proves that the message left the old language.
  EXPECT_NE(holder.msg(), QStringLiteral("Not Connected"));
  EXPECT_EQ(notificationsUpdated, 1);
  EXPECT_EQ(editorNamesChanged, 1);
}

TEST_F(LanguageRefresh, ControllersNotRegisteredAreSkipped) {
  // No status holder, status state, firmware controller or editor: the switch still
  // completes and announces itself.
  language_refresh_slots::install();
  // The fixture registers only the localization, so the installed slots find none of the
  // controllers that the other case sets up.
  int notified = 0;
  QObject::connect(localization, &i18n::AppLocalization::changed, [&] { ++notified; });
  finish(localization->setLanguage(2));
  EXPECT_EQ(localization->languageCode(), "cs");
  EXPECT_EQ(notified, 1);
}

}  // namespace language_refresh_test
