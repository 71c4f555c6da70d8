/*
 * Shows one of three bodies (loading, settings, empty) and redraws them from a few flags and the
 * controller's data. The constructor makes the fixed frame once, then opens an editing session and
 * queues update(), which reads the printer and ends in _completeInitialRetrieve(). State changes
 * set the flags first and call build() afterwards, because build() is where the body is chosen and
 * the rows are refilled. After a wait, update() goes on only if the page still exists and no later
 * run has started. dispose(), called from the destructor, closes the page to late callbacks and
 * ends the session.
 */
#include "mobile_settings_pages/utility_tab_page.h"

#include "mobile_pages/phone_shell.h"

#include "core/exception_text.h"

#include "mobile_settings_pages/utility_page_body.h"

#include "mobile_settings/utility_controller.h"
#include "mobile_settings/utility_initial_load_policy.h"

#include "core/clock.h"
#include "core/logger.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "mobile/mobile_controller.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile/phone_notices.h"
#include "mobile/printer_connection_state.h"
#include "printers/printer_page_hooks.h"
#include "shell/widgets/clock_animation.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/layout_clear.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <exception>
#include <stdexcept>

namespace {

constexpr qint64 kDropdownScrollMs = 300;
// In design units: startDropdownScroll() passes it through DesignUnits::h, so the step in pixels
// follows the page's scale.
constexpr qreal kDropdownScrollUnits = 100;

QString utilityTr(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

// Looked up at each use and null when none is registered; update() then skips the channel wait and
// the command tracking.
MobileDashboardController *dashboard() {
  return core::ServiceLocator::instance().tryFind<MobileDashboardController>();
}

// Gives update() a task to wait on when there is no controller, so both cases go through the same
// policy calls.
QCoro::Task<bool> nothingRead() {
  co_return false;
}

}  // namespace

// The widgets come first, then the connections, then initState(): build() uses the title, the
// buttons, the stack and the scroll area without null checks, and both initState() and a changed
// signal call it.
UtilityTabPage::UtilityTabPage(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("utilityTabPage"));
  // A QWidget subclass does not paint a style sheet background without this attribute.
  setAttribute(Qt::WA_StyledBackground, true);
  // Light cards on a light page: the text has colours of its own, since the program's
  // palette writes white (the row names, notes and drop-downs set theirs).
  setStyleSheet(
      QStringLiteral("#utilityTabPage { background: #f2f3f5; } QLabel { color: #202124; } "
                     "#utilityBar QPushButton { color: #1a73e8; border: none; padding: 4px 8px; } "
                     "#utilityBar QPushButton:disabled { color: #9aa0a6; }"));
  auto &locator = core::ServiceLocator::instance();
  // Either lookup may give null. Both results sit in QPointers, so a later check also notices an
  // object that has been destroyed since.
  _controller = locator.tryFind<MobileUtilityController>();
  _shell = locator.tryFind<MobileController>();
  // The page may not be in its window yet, so this scale can be provisional; build() sets the bar
  // height and the fonts again.
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);

  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // The bar: the title and the page's two actions.
  auto *bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("utilityBar"));
  bar->setStyleSheet(QStringLiteral("#utilityBar { background: white; }"));
  bar->setMinimumHeight(qRound(units.h(48)));
  auto *barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(qRound(units.w(4)), 0, qRound(units.w(8)), 0);
  auto *back = new QPushButton(QStringLiteral("‹"));
  back->setObjectName(QStringLiteral("utilityBack"));
  back->setAccessibleName(utilityTr("returnBack"));
  back->setFlat(true);
  back->setCursor(Qt::PointingHandCursor);
  back->setStyleSheet(
      QStringLiteral("#utilityBack { color: #202124; border: none; font-size: 24px; padding: 4px 10px; }"));
  connect(back, &QPushButton::clicked, this, [this] { PhoneShell::popPage(this); });
  barRow->addWidget(back);
  _title = new QLabel(utilityTr("DEF_LANG_SETTING"));
  barRow->addWidget(_title, 1);
  _refresh = new QPushButton(utilityTr("refresh"));
  _refresh->setObjectName(QStringLiteral("utilityRefresh"));
  _save = new QPushButton(utilityTr("DEF_LANG_SAVE"));
  _save->setObjectName(QStringLiteral("utilitySave"));
  for (QPushButton *action : {_refresh, _save}) {
    action->setFlat(true);
    action->setToolTip(action == _refresh ? utilityTr("retrieveFromPrinter")
                                          : utilityTr("DEF_LANG_SAVE_SETTINGS"));
    action->setCursor(Qt::PointingHandCursor);
    barRow->addWidget(action);
  }
  column->addWidget(bar);

  // The first widget added becomes the current one, so the loading body shows until build() picks.
  _stack = new QStackedLayout;
  column->addLayout(_stack, 1);

  _loadingBody = new QWidget;
  auto *loading = new QVBoxLayout(_loadingBody);
  loading->addStretch();
  auto *loadingText = new QLabel(utilityTr("gettingPrinterData"));
  loadingText->setAlignment(Qt::AlignCenter);
  auto *busy = new QProgressBar;
  // An equal minimum and maximum turns the bar into a busy indicator without a percentage.
  busy->setRange(0, 0);
  busy->setTextVisible(false);
  busy->setMaximumWidth(qRound(units.w(200)));
  loading->addWidget(loadingText);
  loading->addWidget(busy, 0, Qt::AlignHCenter);
  loading->addStretch();
  _stack->addWidget(_loadingBody);

  _scrollController = new QScrollArea;
  _scrollController->setObjectName(QStringLiteral("utilityScroll"));
  // The content takes the viewport's width; with the horizontal bar off, rows have to fit into it.
  _scrollController->setWidgetResizable(true);
  _scrollController->setFrameShape(QFrame::NoFrame);
  _scrollController->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _settingsContent = new QWidget;
  _settingsContent->setObjectName(QStringLiteral("utilityContent"));
  _settingsContent->setStyleSheet(QStringLiteral("#utilityContent { background: #f2f3f5; }"));
  _settingsLayout = new QVBoxLayout(_settingsContent);
  _settingsLayout->setContentsMargins(0, 0, 0, qRound(units.h(24)));
  _settingsLayout->setSpacing(0);
  _scrollController->setWidget(_settingsContent);
  _stack->addWidget(_scrollController);

  _emptyBody = new QWidget;
  auto *empty = new QVBoxLayout(_emptyBody);
  empty->addStretch();
  auto *emptyText = new QLabel(utilityTr("RetrieveFailTips"));
  emptyText->setObjectName(QStringLiteral("utilityEmptyText"));
  emptyText->setAlignment(Qt::AlignCenter);
  _retry = new QPushButton(utilityTr("retry"));
  _retry->setObjectName(QStringLiteral("utilityRetry"));
  empty->addWidget(emptyText);
  empty->addWidget(_retry, 0, Qt::AlignHCenter);
  empty->addStretch();
  _stack->addWidget(_emptyBody);

  // The animation only produces numbers; the connection below rounds them, since a scroll bar
  // holds whole pixels.
  _scroll = new ui_widgets::ClockAnimation(0, this);
  connect(_scroll, &ui_widgets::ClockAnimation::valueChanged, this,
          [this](qreal value) { _scrollController->verticalScrollBar()->setValue(qRound(value)); });

  QPointer<UtilityTabPage> self(this);
  connect(_refresh, &QPushButton::clicked, this, [self] {
    if (self && self->_controller) {
      // The controller is passed as a parameter and not captured: a coroutine copies its
      // parameters into its own frame, while captures belong to the lambda object, which is gone
      // once this statement ends.
      printer_hooks::runDetached(
          [](QPointer<MobileUtilityController> c) -> QCoro::Task<> {
            if (c) {
              auto reading = c->retrieveFromPrinter();
              co_await std::move(reading);
            }
          }(self->_controller),
          QStringLiteral("UtilityTabPage/refresh"));
    }
  });
  connect(_save, &QPushButton::clicked, this, [self] {
    if (self && self->_controller) {
      printer_hooks::runDetached(self->_controller->saveInMobile(), QStringLiteral("UtilityTabPage/save"));
    }
  });
  // Runs the whole first read again, so the page goes back to its loading body and an older run
  // still waiting gives up.
  connect(_retry, &QPushButton::clicked, this, [self] {
    if (self) {
      printer_hooks::runDetached(self->update(), QStringLiteral("UtilityTabPage/retry"));
    }
  });
  if (_controller) {
    connect(_controller, &MobileUtilityController::changed, this, &UtilityTabPage::build);
  }
  if (_shell) {
    connect(_shell, &MobileController::changed, this, &UtilityTabPage::build);
  }
  initState();
}

// Child objects are deleted after this body has run, so dispose() can still use _scroll.
UtilityTabPage::~UtilityTabPage() {
  dispose();
}

void UtilityTabPage::initState() {
  if (_controller) {
    // Ties the session to the printer that is current now; dispose() ends it with
    // discardEditingSession().
    _controller->beginEditingSession(PrinterConnectionState::_connectionKey(globals::currentMobilePrinter));
  }
  build();
  // The first read starts once the page has been put on screen.
  QPointer<UtilityTabPage> self(this);
  QMetaObject::invokeMethod(
      this,
      [self] {
        // Runs from the event loop after the constructor has returned, so the page's state is
        // checked again.
        if (self && !self->_isDisposed) {
          printer_hooks::runDetached(self->update(), QStringLiteral("UtilityTabPage/update"));
        }
      },
      Qt::QueuedConnection);
}

// Only the first show rebuilds; later redraws are left to the changed signals and to update().
void UtilityTabPage::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (!_firstFrameSeen) {
    _firstFrameSeen = true;
    build();  // now inside its window: the sizes of its scale
  }
}

void UtilityTabPage::dispose() {
  if (_isDisposed) {
    return;
  }
  // Set before the clean-up, so that a changed signal raised by it finds build() closed. It also
  // makes a second call do nothing.
  _isDisposed = true;
  _dismissInitialLoadToast();
  // With _keepEditsOnDispose set, the session is left open with its edits.
  if (!_keepEditsOnDispose && _controller) {
    _controller->discardEditingSession(false);
  }
  _scroll->setValue(_scroll->value());  // stops a running scroll
}

// Reads the stack and not the flags, so it tells what the last build() chose.
QString UtilityTabPage::shownBody() const {
  QWidget *current = _stack->currentWidget();
  if (current == _loadingBody) {
    return QStringLiteral("loading");
  }
  return current == _emptyBody ? QStringLiteral("empty") : QStringLiteral("settings");
}

void UtilityTabPage::build() {
  if (_isDisposed) {
    return;
  }
  // Sizes follow the scale root the page is shown in.
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  QFont titleFont = _title->font();
  titleFont.setPixelSize(qRound(units.sp(17)));
  titleFont.setBold(true);
  _title->setFont(titleFont);
  _title->parentWidget()->setMinimumHeight(qRound(units.h(48)));
  for (QPushButton *action : {_refresh, _save}) {
    QFont font = action->font();
    font.setPixelSize(qRound(units.sp(13)));
    action->setFont(font);
  }
  // Pending counts as held so that a slow read shows the settings while it runs on. After a
  // failure both flags are false, and the settings stay only if the controller already holds a
  // read of the current target; otherwise the empty body with its retry button appears.
  const bool held = _initialRetrieveSucceeded || _isInitialRetrievePending ||
                    (_controller && _controller->hasRetrievedCurrentTarget());
  QWidget *body = _isInitialLoading ? _loadingBody : (held && _controller ? _scrollController : _emptyBody);
  _save->setEnabled(!_isInitialLoading);
  _refresh->setEnabled(!_isInitialLoading);
  if (body == _scrollController) {
    // Emptying the layout can shrink the scroll range and pull the position back. The offset is
    // therefore kept here and restored after adjustSize(), since a scroll bar clamps a value to
    // its present range.
    const int offset = _scrollController->verticalScrollBar()->value();
    ui_widgets::clearLayout(_settingsLayout);
    utility_page_body::build(*_controller, _settingsLayout, this, _scrollController);
    // Keeps the groups at the top when they are shorter than the viewport.
    _settingsLayout->addStretch();
    _settingsContent->adjustSize();
    _scrollController->verticalScrollBar()->setValue(offset);
  }
  _stack->setCurrentWidget(body);
}

QCoro::Task<> UtilityTabPage::update() {
  if (_isDisposed) {
    co_return;
  }
  QPointer<UtilityTabPage> self(this);
  // Marks this run as the newest. If run 1 is waiting when a retry starts run 2, the counter is 2,
  // run 1 compares its own 1 and stops without touching flags or toast, which now belong to run 2.
  const int generation = ++_initialLoadGeneration;
  _isInitialLoading = true;
  _isInitialRetrievePending = true;
  build();
  _showInitialLoadToast();
  // Holds copies, so it works after the page is deleted; self has to be tested before the members
  // are read.
  auto stillMine = [self, generation] {
    return self && !self->_isDisposed && self->_initialLoadGeneration == generation;
  };
  try {
    bool ready = true;
    if (MobileDashboardController *found = dashboard()) {
      auto preparing = found->prepareForPrinterCommand(QStringLiteral("utility-initial-load"));
      ready = co_await std::move(preparing);
    }
    // Thrown ahead of the stillMine() check: the handler below logs it and does that check itself
    // before it touches the page.
    if (!ready) {
      throw std::runtime_error("mobile command channel is still busy");
    }
    if (!stillMine()) {
      co_return;
    }
    QCoro::Task<bool> reading = _controller ? _controller->retrieveFromPrinter(false) : nothingRead();
    // Looked up again because the dashboard may have gone during the wait. It takes over the task
    // and returns the one to wait on.
    if (MobileDashboardController *found = dashboard()) {
      reading = found->trackPrinterCommand(std::move(reading), QStringLiteral("utility-retrieve"));
    }
    // Starting and waiting are separate: the wait can end early while the read goes on, and
    // running still gives access to its end and its result.
    const UtilityInitialLoadPolicy::RunningRead running = UtilityInitialLoadPolicy::start(std::move(reading));
    auto waiting = UtilityInitialLoadPolicy::waitForForeground(running);
    const UtilityInitialLoadState state = co_await std::move(waiting);
    if (!stillMine()) {
      co_return;
    }
    switch (state) {
      case UtilityInitialLoadState::continuingInBackground:
        // _isInitialRetrievePending stays true, which is what makes build() choose the settings
        // body here.
        _isInitialLoading = false;  // the content shows, the toast stays
        build();
        co_await running.done;
        if (stillMine()) {
          // The result is read only after done has finished.
          _completeInitialRetrieve(*running.result);
        }
        break;
      case UtilityInitialLoadState::succeeded:
        _completeInitialRetrieve(true);
        break;
      case UtilityInitialLoadState::failed:
        _completeInitialRetrieve(false);
        break;
    }
  } catch (...) {
    Logger::error(QStringLiteral("[UtilityTabPage/update] 页面初始取数失败"),
                  core::exceptionText(std::current_exception()));
    if (stillMine()) {
      _completeInitialRetrieve(false);
    }
  }
}

void UtilityTabPage::_showInitialLoadToast() {
  _initialLoadToastVisible = true;
  phoneNotices().showProgress(utilityTr("gettingPrinterData"));
}

// The flag says that the progress notice is this page's own. Without it, leaving the page could
// take down a notice that something else has put up.
void UtilityTabPage::_dismissInitialLoadToast() {
  if (!_initialLoadToastVisible) {
    return;
  }
  _initialLoadToastVisible = false;
  phoneNotices().dismiss();
}

void UtilityTabPage::_completeInitialRetrieve(bool success) {
  if (!success) {
    // Cleared without a dismiss, so that a later dispose() leaves the error message standing.
    _initialLoadToastVisible = false;
    phoneNotices().showError(utilityTr("RetrieveFailTips"));
  } else if (_controller && _controller->wifiInfoFailed) {
    _initialLoadToastVisible = false;
    phoneNotices().showError(utilityTr("DEF_LANG_WIFI") + utilityTr("RetrieveFailTips"));
  } else {
    _dismissInitialLoadToast();
  }
  if (!_isDisposed) {
    // The three flags change together before build(), which would otherwise choose the body from a
    // half-updated state.
    _isInitialLoading = false;
    _isInitialRetrievePending = false;
    _initialRetrieveSucceeded = success;
    build();
  }
}

void UtilityTabPage::updateDropdownState(bool open) {
  // A repeated report of the same state is dropped, so one opening starts one scroll.
  if (_isDisposed || open == _isDropdownOpen) {
    return;
  }
  _isDropdownOpen = open;
  if (!open) {
    return;
  }
  QPointer<UtilityTabPage> self(this);
  core::clock().callAfter(ButtonDropDown::OpenDelayMs, this, [self] {
    if (self && !self->_isDisposed) {
      self->startDropdownScroll();
    }
  });
}

void UtilityTabPage::startDropdownScroll() {
  try {
    if (!_scrollController || !_scrollController->widget()) {
      return;
    }
    QScrollBar *bar = _scrollController->verticalScrollBar();
    const qreal step = ui_widgets::DesignUnits::of(this).h(kDropdownScrollUnits);
    // The viewport height cancels out below, leaving offset + step < maximum. With a step of 100
    // and a maximum of 500, an offset of 350 scrolls to 450, while 400 stays put.
    const qreal offset = bar->value();
    // Only when more than the step is left below: near the end the list fits.
    if (offset + _scrollController->viewport()->height() <
        bar->maximum() + _scrollController->viewport()->height() - step) {
      // Starts the animation from the bar's real position; its own last value may be old if the
      // user has scrolled since, and the page would jump.
      _scroll->setValue(offset);
      _scroll->animateTo(offset + step, kDropdownScrollMs, QEasingCurve::OutCubic);
    }
  } catch (...) {
    Logger::error(QStringLiteral("[UtilityTabPage/updateDropdownState] 滚动失败"),
                  core::exceptionText(std::current_exception()));
  }
}
