#include "visual_check_pages/visual_verification_page.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "visual_check/visual_check_controller.h"
#include "visual_check_pages/visual_area.h"
#include "visual_check_pages/visual_check_top_bar.h"

#include <QCoreApplication>
#include <QFrame>
#include <QPointer>
#include <QVBoxLayout>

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

bool visualcheckPage::eventFilter(QObject *watched, QEvent *event) {
  // The digit shortcuts of the view modes come with the feature views.
  return QWidget::eventFilter(watched, event);
}

}  // namespace visual_check
