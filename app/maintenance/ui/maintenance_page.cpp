/*
 * Loads the maintenance log and task data of the connected printer through a controller and shows
 * them as two tables with headings, three command buttons and a topbar. The constructor builds the
 * widgets and queues a first-frame step, which runs the initial load if the link is up and then
 * starts two periodic checks. Those checks compare the link state and the printer name with the
 * last ones seen and ask for a reload, which passes a debounce timer before it runs. Results come
 * back through the controller's signals, which redraw the page. The coroutines hold guarded
 * pointers, since page or controller may be gone after a wait, and _isLoading keeps checks and new
 * reloads out while a reload runs.
 */
#include "maintenance/ui/maintenance_page.h"

#include "maintenance/maintenance_controller.h"
#include "maintenance/maintenance_registration.h"
#include "maintenance/ui/maintenance_table.h"
#include "maintenance/ui/view_log_page.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "link/globals_printer_records.h"
#include "printers/connection_status_holder.h"
#include "settings/utility_function_controller.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "shell/widgets/extended_function_button.h"
#include "shell/widgets/topbar_text.h"
#include "shell/widgets/ui_style.h"

#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace maintenance_ui {

namespace {

// Compared piece by piece as numbers, not as text: 1.7.10 passes, because 10 is greater than 3 in
// the third place.
const QString kMinimumFirmware = QStringLiteral("1.7.3.5");
// Used for both the scroll viewport and the page's own background, so no seam shows between them.
constexpr QRgb kPageBack = 0xFF1E1E1E;
// Only the red, green and blue parts matter; highlightColour() replaces the alpha.
constexpr QRgb kHighlightGrey = 0xFF4A4A4A;

// One opener for all pages, held in a function-local static so that it exists at its first use,
// whatever the order in which other statics are built. The reference lets the setter replace it in
// place.
MaintenancePage::DetailsOpener &pageDetailsOpener() {
  static MaintenancePage::DetailsOpener opener;
  return opener;
}

// Debug-console lines of the page's loads and checks.
void pageLine(const QString &text) {
  sdk_func::debug(QStringLiteral("[MaintenancePage] ") + text);
}

// Reads the first run of digits and ignores the rest: "5-beta2" gives 5, "v12" gives 12. A piece
// without digits, or with a number too large for 64 bits, gives 0.
qint64 firstDigitsOf(const QString &piece) {
  static const QRegularExpression digits(QStringLiteral("\\d+"));
  const QRegularExpressionMatch match = digits.match(piece);
  return match.hasMatch() ? match.captured(0).toLongLong() : 0;
}

// Returns an empty string when the service, the entry or a textual version is absent.
// _isVersionLower() answers false for an empty version, so an unknown firmware does not stop the
// first load.
QString printerVersion() {
  auto *info = core::ServiceLocator::instance().tryFind<UpdateConnectInfo>();
  if (!info) {
    return {};
  }
  const nlohmann::ordered_json &entry = info->currentPrinter();
  // The order matters: the entry must be an object holding the key before it is indexed, because
  // operator[] on a const JSON value must not be given a missing key.
  if (!entry.is_object() || !entry.contains("appQvVersion") || !entry["appQvVersion"].is_string()) {
    return {};
  }
  return QString::fromStdString(entry["appQvVersion"].get<std::string>());
}

void showPageTip(const shell::TipRecord &record) {
  shell::ShowDialogTips(record, QStringLiteral("tips")).show();
}

// The text is translated once, here; later refreshes change only the heading's visibility and
// place.
QLabel *pageHeading(const char *key, QWidget *parent) {
  auto *label = new QLabel(i18n::tr(QLatin1String(key)), parent);
  label->setFont(ui_widgets::uiFont(16, 600));
  label->setStyleSheet(QStringLiteral("color: #FFFFFF; background: transparent;"));
  return label;
}

}  // namespace

void MaintenancePage::setDetailsOpener(DetailsOpener opener) {
  pageDetailsOpener() = std::move(opener);
}

// Holds an empty function until an opener is set, so a caller must test it before calling, as
// openDetails() does.
const MaintenancePage::DetailsOpener &MaintenancePage::detailsOpener() {
  return pageDetailsOpener();
}

// Builds the widgets first, then connects the signals, then refreshes: refresh() and its helpers
// use the tables, buttons and topbar without null checks, so these must exist before anything can
// call them.
MaintenancePage::MaintenancePage(QWidget *parent) : QWidget(parent) {
  // Registration has to come before the lookup, since the tables below take the controller by
  // reference.
  maintenance_registration::registerMaintenanceController();
  _controller = MaintenanceController::registered();

  // The subtitle with printer name and link message is added by refreshTopbar(), which replaces
  // the whole parameter set.
  _topbar = new ui_widgets::TopbarText({.title = i18n::tr(QStringLiteral("maintenanceCenter")), .width = 400},
                                       this);
  _scroll = new QScrollArea(this);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  fillScrollViewport(_scroll, kPageBack);
  _content = new QWidget;
  _content->setAttribute(Qt::WA_TranslucentBackground);
  _scroll->setWidget(_content);
  // Must follow setWidget(), which turns autoFillBackground on for the widget it is given; set
  // earlier, this would be undone and the content would paint over the viewport's colour.
  _content->setAutoFillBackground(false);

  _routineHeading = pageHeading("routineMaintenance", _content);
  _preventativeHeading = pageHeading("preventativeMaintenance", _content);
  // Labels, icons and actions come with refreshCommands().
  _resetButton = new ui_widgets::ExtendedFunctionBtn({}, _content);
  _timeButton = new ui_widgets::ExtendedFunctionBtn({}, _content);
  _viewLogButton = new ui_widgets::ExtendedFunctionBtn({}, _content);
  _routine = new MaintenanceTable(false, *_controller, _content);
  _preventative = new MaintenanceTable(true, *_controller, _content);
  for (MaintenanceTable *table : {_routine, _preventative}) {
    connect(table, &MaintenanceTable::detailsPressed, this, &MaintenancePage::openDetails);
  }

  connect(_controller, &MaintenanceController::changed, this, &MaintenancePage::refresh);
  // The switch affects the commands here: the time button changes between its enable and disable
  // form.
  connect(_controller, &MaintenanceController::isTimeIntervalEnabledChanged, this,
          &MaintenancePage::refreshCommands);
  // The service is looked up once. If it is absent now, the topbar is redrawn only by refresh().
  if (auto *info = core::ServiceLocator::instance().tryFind<UpdateConnectInfo>()) {
    connect(info, &UpdateConnectInfo::changed, this, &MaintenancePage::refreshTopbar);
  }

  // Single shot, so a series of reload requests ends in one reload after the last of them.
  _reloadDebounceTimer.setSingleShot(true);
  _reloadDebounceTimer.setInterval(ReloadDebounceMs);
  connect(&_reloadDebounceTimer, &core::Timer::timeout, this, [this] {
    // Started and not awaited: dropping the task does not stop the coroutine. It gets guarded
    // pointers instead of relying on this, because the page may be closed while it waits for the
    // printer.
    QCoro::Task<> reloading = runReload(QPointer<MaintenancePage>(this), _controller);
    Q_UNUSED(reloading);
  });

  // The row highlight: transparent to dark grey and back over five seconds, once.
  connect(&_animation, &ui_widgets::ClockAnimation::valueChanged, this, [this] {
    _routine->setHighlight(highlightColour());
    _preventative->setHighlight(highlightColour());
  });
  connect(&_animation, &ui_widgets::ClockAnimation::finished, this, [this] {
    // The signal comes after each half. After the rise the value is 1 and the fall is started;
    // after the fall it is 0, so the test fails and the animation does not repeat.
    if (_animation.value() > 0.5) {
      _animation.animateTo(0, HighlightMs / 2);
    }
  });
  _animation.animateTo(1, HighlightMs / 2);

  // The first-frame step runs once the page is on screen.
  core::clock().callAfter(0, this, [this] { firstFrameStep(); });
  refresh();
  // Before the first frame: the link state of the page's creation is news to the check.
  if (!_hasLoadedData && !_isInitialized) {
    // Runs in the constructor, ahead of the queued first-frame step. Unless the check is skipped,
    // it also brings _wasConnected and the commands in line with the present link.
    _checkConnectionState();
  }
}

// Marks the page as disposed before stopping the timers, so _isPageValid() is false from the first
// step of the teardown on.
MaintenancePage::~MaintenancePage() {
  _disposed = true;
  _stopAllTimers();
  _reloadDebounceTimer.stop();
  _hasLoadedData = false;
  _isLoading = false;
  _isInitialized = false;
}

bool MaintenancePage::_isVersionLower(const QString &version) {
  if (version.isEmpty()) {
    return false;
  }
  const QStringList pieces = version.split(QLatin1Char('.'));
  const QStringList minimum = kMinimumFirmware.split(QLatin1Char('.'));
  const qsizetype count = std::max(pieces.size(), minimum.size());
  for (qsizetype i = 0; i < count; ++i) {
    const qint64 mine = i < pieces.size() ? firstDigitsOf(pieces[i]) : 0;
    const qint64 least = i < minimum.size() ? firstDigitsOf(minimum[i]) : 0;
    if (mine < least) {
      return true;
    }
    if (mine > least) {
      return false;
    }
  }
  return false;
}

// One non-empty list is enough; a printer with tasks of a single kind has valid data.
bool MaintenancePage::_isDataValid() const {
  return _controller &&
         (!_controller->routineTasks().isEmpty() || !_controller->preventativeTasks().isEmpty());
}

bool MaintenancePage::_isPageValid() const {
  return !_disposed && !_isLoading;
}

// True means do not load. The reasons are tested one by one so that each gets its own log line; as
// _isLoading has been dealt with above, the last branch is reached only by a disposed page.
bool MaintenancePage::_shouldSkipDataLoad() const {
  if (_isLoading) {
    pageLine(QStringLiteral("Data loading in progress, skipping"));
    return true;
  }
  if (globals::isConnecting) {
    pageLine(QStringLiteral("Printer is connecting, skipping"));
    return true;
  }
  if (_isPageValid()) {
    return false;
  }
  pageLine(QStringLiteral("Page not valid, skipping"));
  return true;
}

// False until the first-frame step has started both timers, and again after _stopAllTimers().
bool MaintenancePage::checksRunning() const {
  return _connectionCheckTimer && _connectionCheckTimer->isActive() && _mainPrinterCheckTimer &&
         _mainPrinterCheckTimer->isActive();
}

bool MaintenancePage::reloadPending() const {
  return _reloadDebounceTimer.isActive();
}

// The animation value becomes the alpha: 0 is invisible, 0.5 half transparent, 1 solid grey. The
// clamp keeps it in the range that setAlphaF() accepts.
QColor MaintenancePage::highlightColour() const {
  QColor colour = QColor::fromRgba(kHighlightGrey);
  colour.setAlphaF(float(std::clamp<qreal>(_animation.value(), 0, 1)));
  return colour;
}

bool MaintenancePage::routineHeadingShown() const {
  // Asks whether the heading would show if the page did, so the answer does not depend on the page
  // being on screen.
  return _routineHeading->isVisibleTo(this);
}

bool MaintenancePage::preventativeHeadingShown() const {
  return _preventativeHeading->isVisibleTo(this);
}

void MaintenancePage::firstFrameStep() {
  QCoro::Task<> stepping = runFirstFrameStep(QPointer<MaintenancePage>(this));
  Q_UNUSED(stepping);
}

// Takes the page as a guarded pointer, so it can tell after the load whether the page still
// exists.
QCoro::Task<> MaintenancePage::runFirstFrameStep(QPointer<MaintenancePage> self) {
  try {
    if (!self || self->_isInitialized) {
      co_return;
    }
    // Set before the first wait, so a second call made while the load is running returns at once.
    self->_isInitialized = true;
    // The checks started below look for changes from this state and this name, so both are
    // recorded before the load begins.
    self->_wasConnected = globals::isConnected;
    // A printer that has not told its name yet counts as the empty name, so the checks
    // below start in any case.
    self->_currentPrinterName = globals::label.name;
    if (globals::isConnected) {
      QCoro::Task<> loading = self->_loadMaintenanceData();
      // Awaited, so the periodic checks do not begin until the initial load has ended. Without a
      // link the wait is left out and they begin directly.
      co_await std::move(loading);
    }
    if (!self) {
      co_return;
    }
    self->_startConnectionCheckTimer();
    self->_startMainPrinterCheckTimer();
  } catch (const std::exception &e) {
    pageLine(QStringLiteral("Error in initState: ") + QString::fromUtf8(e.what()));
  }
}

// Fetches the log, then the task data, then checks settings, firmware and tasks before marking the
// page as loaded. Each early exit leaves _hasLoadedData false. Errors end in a log line and are
// not passed on to the caller.
QCoro::Task<> MaintenancePage::_loadMaintenanceData() {
  // Both pointers live in the coroutine and turn null when their object is destroyed, so they can
  // be tested after each wait.
  QPointer<MaintenancePage> self(this);
  QPointer<MaintenanceController> controller = _controller;
  try {
    if (_hasLoadedData || _isLoading) {
      pageLine(QStringLiteral("Data already loaded or loading in progress, skipping initial load"));
      co_return;
    }
    pageLine(QStringLiteral("Starting initial maintenance data load..."));
    pageLine(QStringLiteral("Retrieving maintenance log..."));
    QCoro::Task<bool> retrieving = controller->retrieveMaintenanceLog();
    const bool retrieved = co_await std::move(retrieving);
    if (!retrieved) {
      pageLine(QStringLiteral("Failed to retrieve maintenance log"));
      co_return;
    }
    if (!controller) {
      co_return;
    }
    pageLine(QStringLiteral("Updating maintenance data..."));
    QCoro::Task<bool> updating = controller->updateMaintenanceData();
    // The result is not read; whether the update worked is judged below by the task lists and the
    // two settings keys.
    co_await std::move(updating);
    if (!controller) {
      co_return;
    }
    const nlohmann::ordered_json &settings = globals::allProperty;
    // Asks only whether both keys are present. A value of the wrong type still counts as complete
    // and falls back to false for the switch or 0 for the time. The time is used for the log line
    // alone.
    const bool complete = settings.is_object() && settings.contains("intervalDateSwitch") &&
                          settings.contains("openIntervalDateSwitchTime");
    const bool switchOn =
        complete && settings["intervalDateSwitch"].is_boolean() && settings["intervalDateSwitch"].get<bool>();
    const qint64 since = complete && settings["openIntervalDateSwitchTime"].is_number_integer()
                             ? settings["openIntervalDateSwitchTime"].get<qint64>()
                             : 0;
    pageLine(QStringLiteral("lastTime: ") + QString::number(since) +
             QStringLiteral(" isTimeIntervalEnabled: ") +
             (switchOn ? QStringLiteral("true") : QStringLiteral("false")));
    const QString version = printerVersion();
    pageLine(QStringLiteral("maintenance appQvVersion: ") + version + QStringLiteral(", minimum: ") +
             kMinimumFirmware);
    // Tested before the data, so an old firmware gets its own tip and not the general failure tip.
    // Neither the time switch nor the image path is set in that case.
    if (_isVersionLower(version)) {
      showPageTip(shell::Tips().firmwareLowerTips());
      co_return;
    }
    const bool noTasks = controller->routineTasks().isEmpty() && controller->preventativeTasks().isEmpty();
    // Either lack is a failure: tasks without the interval settings are refused just as settings
    // without tasks are.
    if (noTasks || !complete) {
      showPageTip(shell::Tips().getFail());
      co_return;
    }
    controller->setTimeIntervalEnabled(switchOn);
    controller->setMaintenancePartImgPath(globals::modelName(globals::label.model));
    // The controller is brought up to date even if the page was closed during the load; only the
    // page's own flag needs the page.
    if (self) {
      self->_hasLoadedData = true;
    }
    pageLine(QStringLiteral("Initial maintenance data load completed successfully"));
  } catch (const std::exception &e) {
    pageLine(QStringLiteral("Error in _loadMaintenanceData: ") + QString::fromUtf8(e.what()));
  }
}

// Stops a waiting reload first, so each request starts the delay afresh and a skipped request also
// cancels the one before it. The load itself is started by the timer's timeout.
void MaintenancePage::_reloadMaintenanceData() {
  _reloadDebounceTimer.stop();
  if (_shouldSkipDataLoad()) {
    return;
  }
  _reloadDebounceTimer.start();
}

// The parameters are copies kept by the coroutine, so they stay usable after the page that started
// it is gone.
QCoro::Task<> MaintenancePage::runReload(QPointer<MaintenancePage> self,
                                         QPointer<MaintenanceController> controller) {
  if (!self || !controller) {
    co_return;
  }
  // From here to finish(), the periodic checks and new reload requests are turned away. Each exit
  // below must therefore call finish(), or the page would stop reloading for good.
  self->_isLoading = true;
  auto finish = [&self] {
    if (self) {
      self->_isLoading = false;
    }
  };
  try {
    pageLine(QStringLiteral("Starting maintenance data reload..."));
    pageLine(QStringLiteral("Retrieving maintenance log..."));
    QCoro::Task<bool> retrieving = controller->retrieveMaintenanceLog();
    const bool retrieved = co_await std::move(retrieving);
    // The controller is tested here as well because it may have been destroyed during the wait.
    if (!retrieved || !controller) {
      pageLine(QStringLiteral("Failed to retrieve maintenance log"));
      finish();
      co_return;
    }
    pageLine(QStringLiteral("Updating maintenance data..."));
    QCoro::Task<bool> updating = controller->updateMaintenanceData();
    co_await std::move(updating);
    if (controller) {
      const nlohmann::ordered_json &settings = globals::allProperty;
      // Comparing with true makes a missing key, a text or the number 1 turn the switch off
      // without an exception. Unlike the first load, a reload shows no tip for missing settings.
      controller->setTimeIntervalEnabled(settings.is_object() && settings.contains("intervalDateSwitch") &&
                                         settings["intervalDateSwitch"] == true);
      controller->setMaintenancePartImgPath(globals::modelName(globals::label.model));
    }
    if (self) {
      // Set even when both lists came back empty; the connection check looks at the lists
      // themselves through _isDataValid().
      self->_hasLoadedData = true;
    }
    pageLine(QStringLiteral("Maintenance data reload completed successfully"));
  } catch (const std::exception &e) {
    pageLine(QStringLiteral("Error in _reloadMaintenanceData: ") + QString::fromUtf8(e.what()));
  }
  // Reached after success and after a caught exception alike, so an error does not leave
  // _isLoading set.
  finish();
}

// Compares the last link state with the present one. Up to down clears the data, down to up queues
// a delayed reload, and up with empty lists asks for one reload. A skipped pass returns before
// _wasConnected is updated, so a change that falls into a reload or a connection attempt is still
// noticed by a later pass.
void MaintenancePage::_checkConnectionState() {
  try {
    if (_shouldSkipDataLoad()) {
      return;
    }
    const bool now = globals::isConnected;
    if (_wasConnected && !now) {
      pageLine(QStringLiteral("Printer disconnected, clearing maintenance data"));
      if (_controller) {
        _controller->clearData();
      }
      _hasLoadedData = false;
      // Allows the empty-data reload once more for the next connection.
      _emptyDataReloadTried = false;
    }
    if (!_wasConnected && now) {
      pageLine(QStringLiteral("Printer connected, reloading maintenance data"));
      _hasLoadedData = false;
      _emptyDataReloadTried = false;
      core::clock().callAfter(ReconnectDelayMs, this, [this] {
        // Asked again when the delay is over, because a reload or a new connection attempt may
        // have begun in the meantime.
        if (!_shouldSkipDataLoad()) {
          _reloadMaintenanceData();
        }
      });
    }
    // Needs the link to have been up on the previous pass too, so it does not fire together with
    // the delayed reload above. The flag limits it to one attempt until the link or the printer
    // changes; otherwise a printer without tasks would be asked again on every tick.
    if (now && _wasConnected == now && !_isDataValid() && !_emptyDataReloadTried && !_shouldSkipDataLoad()) {
      pageLine(QStringLiteral("Printer connected but data is empty, loading maintenance data"));
      _emptyDataReloadTried = true;
      _reloadMaintenanceData();
    }
    // Must stay below the comparisons, which would otherwise see no change.
    _wasConnected = now;
    refreshCommands();
  } catch (const std::exception &e) {
    pageLine(QStringLiteral("Error in _checkConnectionState: ") + QString::fromUtf8(e.what()));
  }
}

// Catches a switch from one printer to another even when no drop of the link was seen between
// them.
void MaintenancePage::_checkMainPrinterChange() {
  try {
    if (!_isPageValid()) {
      return;
    }
    const QString name = globals::label.name;
    if (name != _currentPrinterName) {
      pageLine(QStringLiteral("Main printer name changed: ") + _currentPrinterName + QStringLiteral(" -> ") +
               name);
      // Stored before the reload is asked for, so the following ticks take the new name as known
      // and one change is handled once.
      _currentPrinterName = name;
      pageLine(QStringLiteral("Printer changed, forcing data reload"));
      _hasLoadedData = false;
      _emptyDataReloadTried = false;
      _reloadMaintenanceData();
    }
  } catch (const std::exception &e) {
    pageLine(QStringLiteral("Error in _checkMainPrinterChange: ") + QString::fromUtf8(e.what()));
  }
}

namespace {

// A periodic check of the page: a tick that falls while a reload runs is skipped;
// the timer goes with the page.
core::Timer *startPageCheck(MaintenancePage *page, QPointer<core::Timer> &slot,
                            void (MaintenancePage::*check)()) {
  // Removes the timer already in the slot, so starting a check twice does not leave two timers
  // calling it.
  if (slot) {
    slot->stop();
    delete slot.data();
  }
  auto *timer = new core::Timer(page);
  timer->setInterval(MaintenancePage::CheckIntervalMs);
  QObject::connect(timer, &core::Timer::timeout, page, [page, check] {
    if (page->_isPageValid()) {
      (page->*check)();
    }
  });
  timer->start();
  // The slot only observes the timer, which the page owns as its parent; it turns null when the
  // timer is deleted.
  slot = timer;
  return timer;
}

}  // namespace

void MaintenancePage::_startConnectionCheckTimer() {
  startPageCheck(this, _connectionCheckTimer, &MaintenancePage::_checkConnectionState);
}

void MaintenancePage::_startMainPrinterCheckTimer() {
  startPageCheck(this, _mainPrinterCheckTimer, &MaintenancePage::_checkMainPrinterChange);
}

void MaintenancePage::_stopAllTimers() {
  // The timers are stopped but not deleted. A slot is null if its check was not started.
  for (core::Timer *timer : {_connectionCheckTimer.data(), _mainPrinterCheckTimer.data()}) {
    if (timer) {
      timer->stop();
    }
  }
}

// The tables are rebuilt first because layoutContent() places everything below them by their
// heights.
void MaintenancePage::refresh() {
  _routine->rebuild();
  _preventative->rebuild();
  refreshTopbar();
  refreshCommands();
  layoutContent();
}

void MaintenancePage::refreshTopbar() {
  QString name;
  QString message;
  auto *info = core::ServiceLocator::instance().tryFind<UpdateConnectInfo>();
  // The cast gives null both for a missing service and for one of another type; the two branches
  // below tell these cases apart.
  if (auto *holder = dynamic_cast<ConnectionStatusHolder *>(info)) {
    name = holder->currentPrinterName();
    message = holder->msg();
  } else if (info) {
    const nlohmann::ordered_json &entry = info->currentPrinter();
    // A missing or non-text name falls back to the fixed one; contains() is also false when the
    // entry is no object.
    name = entry.contains("name") && entry["name"].is_string()
               ? QString::fromStdString(entry["name"].get<std::string>())
               : QStringLiteral("ZANTOR");
    message = info->message().isEmpty() ? i18n::tr(QStringLiteral("notConnected")) : info->message();
  } else {
    name = QStringLiteral("ZANTOR");
    message = i18n::tr(QStringLiteral("notConnected"));
  }
  // The parts are joined as "name: (message)", for instance "P1: (Ready)".
  _topbar->setParams({.title = i18n::tr(QStringLiteral("maintenanceCenter")),
                      .subtitle = name + QStringLiteral(": (") + message + QLatin1Char(')'),
                      .width = 400});
}

// Ties the page to the link: without one the buttons are inactive and both headings hidden. The
// press handlers test the link again themselves, as it may drop after this.
void MaintenancePage::refreshCommands() {
  const bool linkUp = globals::isConnected;
  const bool timeOn = _controller && _controller->isTimeIntervalEnabled();
  auto params = [&](const char *key, const char *icon, QCoro::Task<void> (MaintenancePage::*press)()) {
    // The button keeps this callback, so it holds a guarded pointer and not the bare page.
    QPointer<MaintenancePage> self(this);
    ui_widgets::FunctionButtonBase::Params base{.label = i18n::tr(QLatin1String(key)),
                                                .iconAsset = QString::fromLatin1(icon),
                                                .onPressed = [self, press]() -> QCoro::Task<void> {
                                                  if (!self) {
                                                    // The caller expects a task even if the page is
                                                    // gone, so an empty one that finishes at once is
                                                    // returned.
                                                    return []() -> QCoro::Task<void> { co_return; }();
                                                  }
                                                  return (self.data()->*press)();
                                                },
                                                .active = linkUp};
    return ui_widgets::ExtendedFunctionBtn::ExtendedParams{.base = base};
  };
  _resetButton->setParams(params("resetInterval", "assets/mobile/maintenance/reset_interval.svg",
                                 &MaintenancePage::pressResetInterval));
  // Both forms call the same handler, which toggles; only label and icon differ.
  _timeButton->setParams(timeOn
                             ? params("disableTimeInterval", "assets/mobile/maintenance/close_interval.svg",
                                      &MaintenancePage::pressTimeInterval)
                             : params("enableTimeInterval", "assets/mobile/maintenance/open_interval.svg",
                                      &MaintenancePage::pressTimeInterval));
  _viewLogButton->setParams(
      params("viewLog", "assets/pages/dashboard/viewLog.svg", &MaintenancePage::pressViewLog));
  _routineHeading->setVisible(linkUp);
  _preventativeHeading->setVisible(linkUp);
  // New labels can change the widths of the buttons, which are placed from the right edge by their
  // size hints.
  layoutContent();
}

// Places everything by hand from the top down. With a routine table 200 high, the table starts at
// 17 + 45 + 9 = 71, the second heading at 71 + 200 + 40 = 311 and the second table at 311 + 30 + 9
// = 350.
void MaintenancePage::layoutContent() {
  const int topbarHeight = qCeil(ui_widgets::TopbarText::Height);
  _topbar->setGeometry(16, 0, 400, topbarHeight);
  // The extra pixel leaves room for the line that paintEvent() draws under the topbar. The clamp
  // keeps the height from going negative in a very low window.
  _scroll->setGeometry(0, topbarHeight + 1, width(), std::max(0, height() - topbarHeight - 1));
  // Half of CardNarrowing goes to each side, which centres the card. Below CardMinWidth the card
  // stops shrinking and is cut off at the right, as the horizontal scroll bar is off.
  const int cardWidth = std::max(CardMinWidth, _scroll->viewport()->width() - CardNarrowing);
  const int left = CardNarrowing / 2;
  int y = 17;
  _routineHeading->setGeometry(left, y, 400, 45);
  int x = left + cardWidth;
  // Runs from right to left, so the log button ends at the card's right edge and the reset button
  // stands leftmost, with gaps of 10.
  for (ui_widgets::ExtendedFunctionBtn *button : {_viewLogButton, _timeButton, _resetButton}) {
    const QSize size = button->sizeHint();
    x -= size.width();
    button->setGeometry(x, y + (45 - size.height()) / 2, size.width(), size.height());
    x -= 10;
  }
  y += 45 + 9;
  _routine->setGeometry(left, y, cardWidth, _routine->height());
  y += _routine->height() + 40;
  _preventativeHeading->setGeometry(left, y, 400, 30);
  y += 30 + 9;
  _preventative->setGeometry(left, y, cardWidth, _preventative->height());
  y += _preventative->height() + 160;
  // The scroll area does not size the content, so its full height, with 160 of free space at the
  // end, is set here.
  _content->resize(cardWidth + CardNarrowing, y);
}

void MaintenancePage::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  layoutContent();
}

void MaintenancePage::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor::fromRgba(kPageBack));
  // Rounded up as in layoutContent(), so that bar, line and scroll area meet without a gap.
  const int topbarHeight = qCeil(ui_widgets::TopbarText::Height);
  painter.fillRect(QRect(0, 0, width(), topbarHeight), QColor::fromRgba(ui_widgets::colors::topbarBack));
  painter.fillRect(QRect(0, topbarHeight, width(), 1), QColor::fromRgba(ui_widgets::colors::disabledFill));
}

// Only opens the dialog; the reset starts in the callback handed to it. That callback holds the
// controller and not the page, so it does not depend on the page still being open.
QCoro::Task<void> MaintenancePage::pressResetInterval() {
  if (!globals::isConnected) {
    co_return;
  }
  QPointer<MaintenanceController> controller = _controller;
  shell::ShowDialogTips(shell::Tips::customTips(QStringLiteral("0x00"), false,
                                                i18n::tr(QStringLiteral("resetIntervalConfirmContent"))),
                        QStringLiteral("dlgWithCancel"),
                        [controller] {
                          if (controller) {
                            QCoro::Task<bool> resetting = controller->resetAllPartsIntervalToDefault();
                            Q_UNUSED(resetting);
                          }
                        })
      .show();
}

QCoro::Task<void> MaintenancePage::pressTimeInterval() {
  if (!globals::isConnected) {
    co_return;
  }
  auto *base = core::ServiceLocator::instance().tryFind<::UtilityFunctionController>();
  if (auto *settingsController = dynamic_cast<settings::UtilityFunctionController *>(base)) {
    // Asked before the dialog opens; a refusal ends the press with nothing changed.
    if (!settingsController->passHotspotPasswordGate()) {
      co_return;
    }
  }
  QPointer<MaintenanceController> controller = _controller;
  shell::ShowDialogTips(shell::Tips::customTips(QStringLiteral("0x00"), false,
                                                i18n::tr(QStringLiteral("timeIntervalMaintenanceWarning"))),
                        QStringLiteral("dlgWithCancel"),
                        [controller] {
                          if (controller) {
                            QCoro::Task<bool> toggling = controller->toggleTimeInterval();
                            Q_UNUSED(toggling);
                          }
                        })
      .show();
}

// Fetches the log anew on each press, and opens no window if that fails. After the wait it uses
// the controller pointer alone, so the page may have been closed by then.
QCoro::Task<void> MaintenancePage::pressViewLog() {
  if (!globals::isConnected) {
    co_return;
  }
  QPointer<MaintenanceController> controller = _controller;
  QCoro::Task<bool> retrieving = controller->retrieveMaintenanceLog();
  const bool retrieved = co_await std::move(retrieving);
  if (!retrieved || !controller) {
    co_return;
  }
  // The window's coroutine is not awaited, so the press does not wait for it to finish.
  QCoro::Task<> showing = showViewLogWindow(controller->maintenanceLog());
  Q_UNUSED(showing);
}

void MaintenancePage::openDetails(const Task &task, int index, bool isPreventative) {
  if (!_controller) {
    return;
  }
  // The index refers to a position in one of the two lists, so the list must be the one of the
  // table that was pressed.
  const QList<Task> &tasks = isPreventative ? _controller->preventativeTasks() : _controller->routineTasks();
  if (pageDetailsOpener()) {
    pageDetailsOpener()(tasks, index, task.isPreventative);
    return;
  }
  pageLine(QStringLiteral("no details page to open for ") + task_type::toString(task.taskType));
}

}  // namespace maintenance_ui
