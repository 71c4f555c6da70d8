// Screens in Spanish: the tip catalogue's builders fill their counts into the Spanish
// texts, the buttons carry the Spanish labels, the notification centre shows its Spanish
// menu; the screens are saved for review under $ZANTOR_SCREENS_DIR.
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/localization.h"
#include "shell/dialog_tips.h"
#include "shell/notification_center_overlays.h"
#include "shell/notification_controller.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "shell/widgets/button_custom.h"
#include "support/shell_fixture.h"

#include <QLabel>

namespace {

// The base fixture is built first, so the Spanish localization is in place before a test body
// makes a tip. That order matters because a Tips object takes its texts when it is made.
class SpanishTips : public ShellFixture {
 protected:
  SpanishTips() {
    core::ServiceLocator::instance().put<Localization>(
        std::make_unique<i18n::AppLocalization>(QLocale(QStringLiteral("es"))));
  }
  // The slot is reached through a static call, so a tip can be found after the ShowDialogTips that
  // showed it has gone.
  shell::OverlayControllers &tipSlot() { return shell::ShowDialogTips::overlayControllers(); }
};

TEST_F(SpanishTips, CountTipAndLongFailureShowInSpanish) {
  const shell::TipRecord skipped = shell::Tips::downloadSkippedBlockedFiles(3);
  EXPECT_EQ(skipped["showMessage"], "Se omitieron 3 archivo(s) que no se pueden descargar");
  // The temporary ends with this statement while the tip stays in the slot, which is why the test
  // reads it back from there.
  shell::ShowDialogTips(skipped, "tips").show();
  auto *tip = qobject_cast<shell::DialogTips *>(tipSlot().entry());
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->confirmButton()->params().label, "Confirmado");
  advance(0);
  saveScreen("es_tip_skipped_files");

  // The longest failure of the catalogue, in the same card.
  shell::ShowDialogTips(shell::Tips().getFail(), "tips").show();
  // The second show has replaced the entry, so the old pointer must be fetched again before it is
  // used.
  tip = qobject_cast<shell::DialogTips *>(tipSlot().entry());
  ASSERT_NE(tip, nullptr);
  // Comparing the opening words leaves the rest of the text free to change; a mismatch prints the
  // whole message.
  EXPECT_TRUE(tip->showMessage().startsWith(QStringLiteral("No se pudieron obtener los datos")))
      << tip->showMessage().toStdString();
  advance(0);
  saveScreen("es_tip_get_fail");
}

TEST_F(SpanishTips, UnsavedChangesPromptOffersThreeSpanishChoices) {
  shell::ShowDialogTips prompt(shell::Tips::customTips(QStringLiteral("0x000"), true,
                                                       i18n::tr(QStringLiteral("labelEditorUnsavedOnExit"))),
                               QStringLiteral("cancel"), [] {});
  auto *dialog = qobject_cast<shell::DialogTipsWithCancel *>(prompt.showDialog());
  ASSERT_NE(dialog, nullptr);
  // The third button is not part of the prompt as shown. It is added to the dialog afterwards, and
  // time is advanced before the picture so that the new row can settle.
  dialog->addThirdButton(i18n::tr(QStringLiteral("noButton")), [] {});
  EXPECT_EQ(dialog->cancelButton()->params().label, "Cancelar");
  EXPECT_EQ(dialog->thirdButton()->params().label, "No guardar");
  advance(0);
  saveScreen("es_unsaved_prompt");
}

// The centre with its menu open, one printer notification filed and one day heading.
TEST_F(SpanishTips, NotificationCentreMenuIsSpanish) {
  // The check is assigned through a static call and so outlasts this controller. It answers yes
  // here, and the last line of the test sets it back to no.
  NotificationController::connectedCheck() = [] { return true; };
  NotificationController controller;
  NotificationRecord record;
  record.data = {{"id", "n1"},
                 {"title", "Impresora ZT-410 en pausa"},
                 {"description", "Sin papel. Cargue papel y pulse el botón de avance."},
                 {"buttonTitle", "Detalles"},
                 {"errorCode", "E01"},
                 {"uid", "SN-0001"},
                 {"isFromPrinter", true}};
  controller.insertNewNotification(record, clock.now());
  controller.showNotificationCenter();
  auto *centre = qobject_cast<NotificationCenterOverlays *>(controller.overlayControllers().entry());
  ASSERT_NE(centre, nullptr);
  advance(900);
  centre->showOverlayMenu();
  advance(300);
  QStringList items;
  // Hidden labels are left out, so a menu text that exists but is not on screen does not pass.
  for (QLabel *label : centre->findChildren<QLabel *>())
    if (label->isVisible())
      items << label->text();
  EXPECT_TRUE(items.contains(QStringLiteral("Eliminar todas las notificaciones")))
      << items.join('|').toStdString();
  EXPECT_TRUE(items.contains(QStringLiteral("Restablecer notificaciones ignoradas")))
      << items.join('|').toStdString();
  saveScreen("es_notification_centre");
  NotificationController::connectedCheck() = [] { return false; };
}

}  // namespace
