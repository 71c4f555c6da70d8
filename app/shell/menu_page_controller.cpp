#include "shell/menu_page_controller.h"

#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"

#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>

namespace {

QList<QSet<int>> groups() {
  auto range = [](int from, int to) {
    QSet<int> s;
    for (int i = from; i <= to; ++i)
      s.insert(i);
    return s;
  };
  return {range(0, 7), range(8, 13), range(14, 14), range(15, 28), range(29, 30), range(31, 32)};
}

}  // namespace

MenuPageController::MenuPageController(QObject *parent) : QObject(parent), menuGroups(groups()) {}

QCoro::Task<> MenuPageController::update_mainMenuSelect(int index) {
  QPointer<MenuPageController> self(this);
  if (globals::isFileUploading) {
    shell::ShowDialogTips(shell::Tips().fileUploading(), QStringLiteral("tips")).show();
    co_return;
  }
  if (index == 1 || index == 2 || index == 4) {
    auto *login = core::ServiceLocator::instance().tryFind<AdminLoginGate>();
    if (!login) {
      sdk_func::warning(
          QStringLiteral("[MenuPageController] no administrator login available; entry %1 stays closed")
              .arg(index));
      co_return;
    }
    QCoro::Task<bool> asking = login->showAdminLogin();
    const bool loggedIn = co_await std::move(asking);
    if (!self || !loggedIn)
      co_return;
  }
  for (int i = 0; i < mainMenuSelect.size(); ++i)
    mainMenuSelect[i] = i == index;
  mainMenuIndicatorOffset = index * IndicatorStep;
  selectedMainMenu = index;
  if (index == 0)
    update_utilityMenu(0);
  globals::mainMenuIndex = index;
  emit changed();
}

void MenuPageController::update_utilityMenu(int index) {
  selectedUtilityMenu = index;
  for (int i = 0; i < utilityMenu.size(); ++i)
    utilityMenu[i] = i == index;
  if (index >= 0 && index < utilityMenu.size())
    utilityMenuIndicatorOffset = index * IndicatorStep;
  emit changed();
}

void MenuPageController::getWidgetPosition(QWidget *element, int sectionIndex) {
  QPointer<QWidget> guarded(element);
  QPointer<MenuPageController> self(this);
  // The layout places the element only once the event loop has run.
  QTimer::singleShot(0, this, [self, guarded, sectionIndex] {
    if (!self || !guarded) {
      return;
    }
    const QPoint topLeft = guarded->mapTo(guarded->window(), QPoint(0, 0));
    self->widgetPositions[sectionIndex] = QRect(topLeft, guarded->size());
  });
}
