#include "visual_check_pages/visual_verification_page.h"

#include "visual_check_pages/settings_dialogs.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "shell/show_dialog_tips.h"
#include "visual_check/visual_check_controller.h"
#include "visual_check_pages/floating_help_button.h"
#include "visual_check_pages/help_dialog.h"
#include "visual_check_pages/keyboard_utils.h"
#include "visual_check_pages/visual_area.h"
#include "visual_check_pages/visual_check_top_bar.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace visual_verification_page {

std::optional<InspectionViewMode> resolveViewModeShortcut(const QKeyEvent &event) {
  if (event.type() != QEvent::KeyPress || event.isAutoRepeat())
    return std::nullopt;
  if (keyboard_utils::isTextEditingFocused() || keyboard_utils::isModifierPressed() ||
      (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
    return std::nullopt;
  // The keypad's digits come as the same keys with the keypad modifier.
  switch (event.key()) {
    case Qt::Key_1:
      return InspectionViewMode::normal;
    case Qt::Key_2:
      return InspectionViewMode::ocr;
    case Qt::Key_3:
      return InspectionViewMode::offset;
    case Qt::Key_4:
      return InspectionViewMode::printCheck;
    default:
      return std::nullopt;
  }
}

}  // namespace visual_verification_page

namespace visual_check {

visualcheckPage::visualcheckPage(shell::OverlayControllers *overlays, QWidget *parent)
    : QWidget(parent), _overlays(overlays) {
  _controller = core::ServiceLocator::instance().tryFind<VisualCheckController>();
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  _topbar = new Topbar(this);
  column->addWidget(_topbar);
  auto *line = new QFrame(this);
  line->setFixedHeight(LineHeight);
  line->setStyleSheet(QStringLiteral("background: #E5E7EB"));
  column->addWidget(line);
  _pictureArea = new PictureArea1(this);
  column->addWidget(_pictureArea, 1);
  // Over the image area, not in the column.
  _helpButton = new FloatingHelpButton([this] { _showHelpDialog(); }, this);
  _helpButton->raise();

  _scheduleAutoRefresh();
  QCoreApplication::instance()->installEventFilter(this);
}

visualcheckPage::~visualcheckPage() {
  QCoreApplication::instance()->removeEventFilter(this);
}

QCoro::Task<> visualcheckPage::_scheduleAutoRefresh() {
  const QPointer<visualcheckPage> self(this);
  for (int look = 0; look < MaxAutoRefreshLooks; ++look) {
    if (!self || _autoRefreshStarted)
      co_return;
    ++_autoRefreshLooks;
    if (globals::isConnected) {
      _autoRefreshStarted = true;
      if (!_controller)
        co_return;
      try {
        co_await _controller->refreshPassthroughViews();
      } catch (...) {
        // The page shows whatever the controller has.
      }
      co_return;
    }
    co_await core::clock().delay(AutoRefreshLookMs);
  }
}

bool visualcheckPage::_onGlobalKey(const QKeyEvent &event) {
  if (!isVisible() || !_controller)
    return false;
  // A dialog or an overlay above the page gets the keys.
  if (QWidget *modal = QApplication::activeModalWidget(); modal && !modal->isAncestorOf(this))
    return false;
  if (shell::ShowDialogTips::overlayControllers().entry())
    return false;
  // The settings dialogs take their digits (the threshold field) themselves; the help
  // stands above the page.
  if (window() && window()->findChild<SettingsOverlay *>(QString(), Qt::FindDirectChildrenOnly))
    return false;
  if (window())
    for (const HelpDialog *help : window()->findChildren<HelpDialog *>(QString(), Qt::FindDirectChildrenOnly))
      if (help->isVisible())
        return false;
  if (QWidget *active = QApplication::activeWindow(); active && active != window())
    return false;
  const std::optional<InspectionViewMode> mode = visual_verification_page::resolveViewModeShortcut(event);
  if (!mode)
    return false;
  _controller->setViewMode(*mode);  // the current mode still takes the key
  return true;
}

HelpDialog *visualcheckPage::_showHelpDialog() {
  QWidget *top = window();
  return top ? new HelpDialog(top) : nullptr;
}

void visualcheckPage::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // 30 from the left and 50 from the bottom of the content below the bar and its line.
  _helpButton->move(HelpButtonLeft, height() - HelpButtonBottom - _helpButton->height());
  _helpButton->raise();
}

bool visualcheckPage::eventFilter(QObject *watched, QEvent *event) {
  // Each key reaches the filter once per receiver; only the first delivery counts.
  if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
      _onGlobalKey(*static_cast<QKeyEvent *>(event)))
    return true;
  return QWidget::eventFilter(watched, event);
}

}  // namespace visual_check
