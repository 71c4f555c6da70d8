#pragma once

#include "maintenance/maintenance_part.h"
#include "shell/widgets/clock_animation.h"

#include "core/timer.h"

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include <functional>

class MaintenanceController;
class QLabel;
class QScrollArea;

namespace ui_widgets {
class ExtendedFunctionBtn;
class TopbarText;
}  // namespace ui_widgets

namespace maintenance_ui {

class MaintenanceTable;

// The desktop page "Maintenance Center": the current printer's routine and
// preventative tasks in two tables, the three commands for the whole printer and the
// details of a task. While shown it follows the printer link and the choice of current
// printer through two checks every 2 s and reloads the data when either changes.
class MaintenancePage : public QWidget {
  Q_OBJECT

 public:
  // What opens a task's details page (tasks of its table, position, preventative).
  using DetailsOpener = std::function<void(const QList<Task> &, int, bool)>;
  static void setDetailsOpener(DetailsOpener opener);
  static const DetailsOpener &detailsOpener();

  explicit MaintenancePage(QWidget *parent = nullptr);
  ~MaintenancePage() override;

  // True when the firmware version is below "1.7.3.5".
  static bool _isVersionLower(const QString &version);

  bool _isDataValid() const;
  bool _shouldSkipDataLoad() const;
  bool _isPageValid() const;
  QCoro::Task<> _loadMaintenanceData();
  void _reloadMaintenanceData();
  void _checkConnectionState();
  void _checkMainPrinterChange();
  void _startConnectionCheckTimer();
  void _startMainPrinterCheckTimer();
  void _stopAllTimers();

  // State, for the tests.
  bool isLoading() const { return _isLoading; }
  bool hasLoadedData() const { return _hasLoadedData; }
  bool isInitialized() const { return _isInitialized; }
  bool wasConnected() const { return _wasConnected; }
  bool checksRunning() const;
  bool reloadPending() const;
  QColor highlightColour() const;

  MaintenanceTable *routineTable() const { return _routine; }
  MaintenanceTable *preventativeTable() const { return _preventative; }
  ui_widgets::ExtendedFunctionBtn *resetIntervalButton() const { return _resetButton; }
  ui_widgets::ExtendedFunctionBtn *timeIntervalButton() const { return _timeButton; }
  ui_widgets::ExtendedFunctionBtn *viewLogButton() const { return _viewLogButton; }
  ui_widgets::TopbarText *topbar() const { return _topbar; }
  bool routineHeadingShown() const;
  bool preventativeHeadingShown() const;

  static constexpr qint64 CheckIntervalMs = 2000;
  static constexpr qint64 ReloadDebounceMs = 500;
  static constexpr qint64 ReconnectDelayMs = 3000;
  static constexpr qint64 HighlightMs = 5000;
  static constexpr int CardNarrowing = 74;
  static constexpr int CardMinWidth = 550;

 protected:
  void resizeEvent(QResizeEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

 private:
  void firstFrameStep();
  static QCoro::Task<> runFirstFrameStep(QPointer<MaintenancePage> self);
  static QCoro::Task<> runReload(QPointer<MaintenancePage> self, QPointer<MaintenanceController> controller);
  void refresh();
  void refreshTopbar();
  void refreshCommands();
  void layoutContent();
  QCoro::Task<void> pressResetInterval();
  QCoro::Task<void> pressTimeInterval();
  QCoro::Task<void> pressViewLog();
  void openDetails(const Task &task, int index, bool isPreventative);

  QPointer<MaintenanceController> _controller;
  ui_widgets::ClockAnimation _animation{0};
  bool _wasConnected = false;
  QPointer<core::Timer> _connectionCheckTimer;
  QString _currentPrinterName;
  QPointer<core::Timer> _mainPrinterCheckTimer;
  core::Timer _reloadDebounceTimer;
  bool _isLoading = false;
  bool _hasLoadedData = false;
  bool _isInitialized = false;
  bool _emptyDataReloadTried = false;
  bool _disposed = false;

  ui_widgets::TopbarText *_topbar = nullptr;
  QScrollArea *_scroll = nullptr;
  QWidget *_content = nullptr;
  QLabel *_routineHeading = nullptr;
  QLabel *_preventativeHeading = nullptr;
  ui_widgets::ExtendedFunctionBtn *_resetButton = nullptr;
  ui_widgets::ExtendedFunctionBtn *_timeButton = nullptr;
  ui_widgets::ExtendedFunctionBtn *_viewLogButton = nullptr;
  MaintenanceTable *_routine = nullptr;
  MaintenanceTable *_preventative = nullptr;
};

}  // namespace maintenance_ui
