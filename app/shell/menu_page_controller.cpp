/*
 * Keeps the chosen main-menu and settings sub-menu entries in step with their flags and indicator
 * offsets, and carries out jumps to a settings section. A jump finds the sub-menu that holds the
 * function, scrolls to the section if its position is known, then selects the sub-menu and
 * highlights the quick-access entry. The positions come from getWidgetPosition, which records them
 * in sectionPositions after layout; navigationTarget and isNavigating tell it whether a jump is
 * waiting for that section. The coroutines can outlive the controller, so they check a guarded
 * pointer after waiting.
 */
#include "shell/menu_page_controller.h"

#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "shell/widgets/clock_animation.h"
#include "shell/widgets/settings_sources.h"

#include <qcoro/qcorosignal.h>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

// The position in the list is the sub-menu index, and both ends of a range are included: function
// 14 is alone in sub-menu 2, and function 20 belongs to sub-menu 3. The ranges do not overlap, so
// a function has at most one sub-menu.
QList<QSet<int>> menuFunctionGroups() {
  auto range = [](int from, int to) {
    QSet<int> s;
    for (int i = from; i <= to; ++i)
      s.insert(i);
    return s;
  };
  return {range(0, 7), range(8, 13), range(14, 14), range(15, 28), range(29, 30), range(31, 32)};
}

QScrollBar *menuScrollBar(QScrollArea *area, Qt::Orientation orientation) {
  if (!area)
    return nullptr;
  return orientation == Qt::Vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
}

// The element's top-left corner in the content of the scroll area (the viewport
// position plus the current scroll), or the window position when it is not inside it.
QPointF menuContentPosition(QWidget *element, QScrollArea *area) {
  if (area && area->widget() && area->widget()->isAncestorOf(element))
    return element->mapTo(area->widget(), QPoint(0, 0));
  return element->mapTo(element->window(), QPoint(0, 0));
}

}  // namespace

MenuPageController::MenuPageController(QObject *parent)
    : QObject(parent), functionGroups(menuFunctionGroups()) {}

void MenuPageController::onInit() {
  if (globals::isOldPrinter || globals::compatibilityMode)
    _selectMainMenuSilently();
}

void MenuPageController::_selectMainMenuSilently() {
  constexpr int labelEditor = 6;
  for (int i = 0; i < mainMenuSelected.size(); ++i)
    mainMenuSelected[i] = i == labelEditor;
  // Entry 6 puts the indicator at 6 * 28 = 168.
  mainIndicatorOffset = labelEditor * IndicatorStep;
  selectedMainMenu = labelEditor;
  globals::mainMenuIndex = labelEditor;
}

QCoro::Task<> MenuPageController::update_mainMenuSelect(int index) {
  QPointer<MenuPageController> self(this);
  // Checked before the login, so an upload in progress never leads to a login prompt.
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
    // No selection state has changed yet, so a refused login leaves the earlier entry selected.
    QCoro::Task<bool> asking = login->showAdminLogin();
    const bool loggedIn = co_await std::move(asking);
    if (!self || !loggedIn)
      co_return;
  }
  for (int i = 0; i < mainMenuSelected.size(); ++i)
    mainMenuSelected[i] = i == index;
  mainIndicatorOffset = index * IndicatorStep;
  selectedMainMenu = index;
  // Opening the settings entry starts at its first sub-menu. That call emits changed itself, so
  // listeners are notified twice for entry 0.
  if (index == 0)
    update_utilityMenu(0);
  globals::mainMenuIndex = index;
  emit changed();
}

void MenuPageController::update_utilityMenu(int index) {
  selectedUtilityMenu = index;
  for (int i = 0; i < utilityMenu.size(); ++i)
    utilityMenu[i] = i == index;
  // An index outside the list is still stored and clears the flags, but the indicator stays where
  // it was; index 3 moves it to 84.
  if (index >= 0 && index < utilityMenu.size())
    utilityMenuIndicatorOffset = index * IndicatorStep;
  emit changed();
}

// Leaves a margin before the section and stops at the end of the scroll range: a y of 300 gives
// 220, and 1000 with a maximum of 600 gives 600. Near the start the result can be negative, which
// QScrollBar::setValue bounds to its minimum. Without a scroll bar the maximum counts as 0.
QPointF MenuPageController::scrollTarget(const QPointF &position) const {
  const QScrollBar *horizontal = menuScrollBar(utilityHorizontalScroll, Qt::Horizontal);
  const QScrollBar *vertical = menuScrollBar(utilityVerticalScroll, Qt::Vertical);
  const qreal maxX = horizontal ? horizontal->maximum() : 0;
  const qreal maxY = vertical ? vertical->maximum() : 0;
  return {std::min(position.x() - ScrollMarginX, maxX), std::min(position.y() - ScrollMarginY, maxY)};
}

QCoro::Task<> MenuPageController::animateScroll(QScrollArea *area, Qt::Orientation orientation, int value) {
  QPointer<QScrollBar> bar(menuScrollBar(area, orientation));
  if (!bar)
    co_return;
  // The animation belongs to the controller, so it runs to its end (and the awaiting
  // jump resumes) even when the page goes away meanwhile.
  auto *animation = new ui_widgets::ClockAnimation(bar->value(), this);
  connect(animation, &ui_widgets::ClockAnimation::valueChanged, animation, [bar](qreal v) {
    if (bar)
      bar->setValue(qRound(v));
  });
  QPointer<ui_widgets::ClockAnimation> guarded(animation);
  animation->animateTo(value, ScrollDurationMs, ui_widgets::easeOutCubic());
  // An animation that is not running would send no later finished signal, and waiting for it would
  // never end.
  if (animation->isRunning())
    co_await qCoro(animation, &ui_widgets::ClockAnimation::finished);
  // The controller owns the animation and may have deleted it already. Deletion is deferred
  // because this code can be resuming from inside the animation's own signal.
  if (guarded)
    guarded->deleteLater();
}

void MenuPageController::highlightQuickAccess(int functionIndex) {
  if (auto *quickAccess = core::ServiceLocator::instance().tryFind<ui_widgets::QuickAccessSource>())
    quickAccess->update_animateValue(functionIndex);
}

QCoro::Task<> MenuPageController::navigatorToMenu(int functionIndex) {
  QPointer<MenuPageController> self(this);
  // Stored even when the function belongs to no sub-menu; such a jump then ends without changing
  // the selection.
  navigationTarget = functionIndex;
  int group = -1;
  for (int g = 0; g < functionGroups.size(); ++g) {
    if (functionGroups[g].contains(functionIndex)) {
      group = g;
      break;
    }
  }
  if (group < 0)
    co_return;
  isNavigating = true;
  const bool attached = utilityVerticalScroll && utilityVerticalScroll->widget();
  // A section that was never drawn has no position to scroll to.
  if (attached && group == selectedUtilityMenu && sectionPositions.contains(functionIndex)) {
    const QPointF target = scrollTarget(sectionPositions.value(functionIndex).position);
    // The page may go away or swap its scroll areas during the scroll, so guarded copies are kept
    // across the wait.
    QPointer<QScrollArea> vertical(utilityVerticalScroll);
    QPointer<QScrollArea> horizontal(utilityHorizontalScroll);
    // Compared after rounding, since scroll bars hold whole numbers; a page already in place is
    // not animated.
    if (vertical->verticalScrollBar()->value() != qRound(target.y())) {
      QCoro::Task<> scrolling = animateScroll(vertical, Qt::Vertical, qRound(target.y()));
      co_await std::move(scrolling);
      if (!self)
        co_return;
      QScrollBar *bar = menuScrollBar(horizontal, Qt::Horizontal);
      if (bar && bar->value() != qRound(target.x())) {
        QCoro::Task<> across = animateScroll(horizontal, Qt::Horizontal, qRound(target.x()));
        co_await std::move(across);
        if (!self)
          co_return;
      }
    }
  }
  isNavigating = false;
  update_utilityMenu(group);
  highlightQuickAccess(functionIndex);
}

void MenuPageController::addPositionData(int functionIndex, QPointF position, QSize size) {
  sectionPositions.insert(functionIndex, SectionPosition{position, size});
}

void MenuPageController::getWidgetPosition(QWidget *element, int functionIndex) {
  QPointer<QWidget> guarded(element);
  QPointer<MenuPageController> self(this);
  // The layout places the element only once the event loop has run.
  QTimer::singleShot(0, this, [self, guarded, functionIndex] {
    if (!self || !guarded)
      return;
    if (!self->utilityVerticalScroll || !self->utilityVerticalScroll->widget())
      return;
    // The two scroll areas have different content widgets, so x is measured in the horizontal one
    // and y in the vertical one.
    const QPointF position(menuContentPosition(guarded, self->utilityHorizontalScroll).x(),
                           menuContentPosition(guarded, self->utilityVerticalScroll).y());
    const QPointF target = self->scrollTarget(position);
    self->addPositionData(functionIndex, position, guarded->size());
    // The position is recorded for later jumps in any case; scrolling from here needs a jump in
    // progress to this very function.
    if (self->navigationTarget != functionIndex || !self->isNavigating || !guarded->window())
      return;
    // Neither task is awaited: QCoro tasks start at once, so both bars move together while the
    // lines below run.
    self->animateScroll(self->utilityHorizontalScroll, Qt::Horizontal, qRound(target.x()));
    self->animateScroll(self->utilityVerticalScroll, Qt::Vertical, qRound(target.y() - ScrollMarginY));
    self->highlightQuickAccess(functionIndex);
    self->isNavigating = false;
    emit self->changed();
  });
}
