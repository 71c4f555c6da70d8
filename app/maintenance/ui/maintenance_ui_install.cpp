/*
 * Connects the maintenance controller to the shell's dialogs and hands the shell what it needs to
 * build the maintenance page. Questions to the user become coroutines that wait for a
 * ConfirmAnswer, while results and tips are shown without making the caller wait. install() passes
 * on callbacks for the controllers, the details page and home page 5.
 */
#include "maintenance/ui/maintenance_ui_install.h"

#include "maintenance/maintenance_registration.h"
#include "maintenance/ui/maintenance_details_page.h"
#include "maintenance/ui/maintenance_page.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "shell/controller_registration.h"
#include "shell/lower_dialog_tips.h"
#include "shell/my_home_page.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"

#include <qcoro/qcorosignal.h>
#include <QPointer>

#include <memory>

namespace maintenance_ui {

namespace {

// The answer of one confirmation dialog: the dialog's buttons decide; a dialog that
// leaves its slot any other way (replaced, closed from outside) counts as no.
class ConfirmAnswer : public QObject {
  Q_OBJECT

 public:
  // The first answer wins: after a press on yes, the dialog's destruction calls decide(false),
  // which then changes nothing.
  void decide(bool yes) {
    if (!_decided) {
      _decided = true;
      emit decided(yes);
    }
  }
  bool isDecided() const { return _decided; }

 signals:
  void decided(bool yes);

 private:
  bool _decided = false;
};

// The coroutine holds its own shared_ptr, so the panel outlives showResult, which returns without
// waiting for operationDone.
QCoro::Task<> finishResultPanel(std::shared_ptr<shell::LowerDialogTips> panel, bool success) {
  co_await panel->operationDone(success);
}

}  // namespace

// The waiting coroutine owns the answer. The dialog's callbacks hold weak pointers, so they
// neither prolong its life nor touch it after the coroutine has ended.
QCoro::Task<bool> ShellMaintenanceUi::confirm(QString message) {
  auto answer = std::make_shared<ConfirmAnswer>();
  std::weak_ptr<ConfirmAnswer> weak = answer;
  shell::ShowDialogTips dialog(
      shell::Tips::customTips(QStringLiteral("0x00"), false, message), QStringLiteral("dlgWithCancel"),
      [weak] {
        if (auto a = weak.lock()) {
          a->decide(true);
        }
      },
      [weak] {
        if (auto a = weak.lock()) {
          a->decide(false);
        }
      });
  QWidget *shown = dialog.showDialog();
  // Without a dialog nobody could answer, so this counts as no instead of waiting.
  if (!shown) {
    co_return false;
  }
  QObject::connect(shown, &QObject::destroyed, answer.get(), [weak] {
    if (auto a = weak.lock()) {
      a->decide(false);
    }
  });
  const bool yes = co_await qCoro(answer.get(), &ConfirmAnswer::decided);
  co_return yes;
}

void ShellMaintenanceUi::showResult(const QString &message, bool success) {
  auto panel = std::make_shared<shell::LowerDialogTips>(message);
  panel->showLoading();
  QCoro::Task<> finishing = finishResultPanel(panel, success);
  Q_UNUSED(finishing);
}

// Takes a translation key, unlike confirm and showResult, which pass their message on as it is.
void ShellMaintenanceUi::showTip(const QString &code, const QString &messageKey) {
  shell::ShowDialogTips(shell::Tips::customTips(code, false, i18n::tr(messageKey)), QStringLiteral("tips"))
      .show();
}

// Reached from both the controller's provider and the page factory, hence the check before put.
void registerMaintenanceUi() {
  auto &locator = core::ServiceLocator::instance();
  if (!locator.isRegistered<MaintenanceUiHooks>()) {
    locator.put<MaintenanceUiHooks>(std::make_unique<ShellMaintenanceUi>());
  }
}

void install() {
  controller_registration::provide(QStringLiteral("MaintenanceController"), [] {
    maintenance_registration::registerMaintenanceController();
    registerMaintenanceUi();
  });
  controller_registration::provide(QStringLiteral("ViewLogController"),
                                   [] { maintenance_registration::registerViewLogController(); });
  MaintenancePage::setDetailsOpener([](const QList<Task> &tasks, int index, bool isPreventative) {
    QCoro::Task<> shown = showMaintenanceDetails(tasks, index, isPreventative);
    Q_UNUSED(shown);
  });
  // Registers the controllers and the hooks itself before it creates the page, so it does not
  // depend on the providers above having run.
  home_page_parts::setPage(5, [] {
    maintenance_registration::registerMaintenanceController();
    maintenance_registration::registerViewLogController();
    registerMaintenanceUi();
    return new MaintenancePage;
  });
}

}  // namespace maintenance_ui

#include "maintenance_ui_install.moc"
