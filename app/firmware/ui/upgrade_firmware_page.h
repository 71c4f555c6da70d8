#pragma once

#include "firmware/ui/firmware_ui_parts.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class UpgradeFWController;
class PrintersController;

namespace upgrade_firmware_window {
class SinglePrinter;
}
namespace shell {
class OverlayControllers;
}
namespace ui_widgets {
class TooltipHover;
}

// The panel of the firmware update window (460 by 660): the header with Select All,
// the title with the tick count and the refresh button; the printers grouped by
// upgrade status; the start button, the local package line, the download progress
// and the check button. Everything shown is read from the controller and read again
// whenever it signals a change.
class UpgradeFirmwarePage : public QWidget {
  Q_OBJECT

 public:
  static constexpr int PageWidth = 460;
  static constexpr int PageHeight = 660;
  static constexpr int GapWithPrinters = 18;
  static constexpr int GapWithoutPrinters = 135;
  static constexpr QRgb StartFill = 0xFF516685;
  static constexpr QRgb StartFillDisabled = 0xFF3F3E3D;
  static constexpr QRgb StartTextDisabled = 0xFF7C7C7C;
  static constexpr QRgb CheckTextDisabled = 0xFF5C5C5C;

  explicit UpgradeFirmwarePage(firmware_ui_parts::RepeatingSpinner &spinner, QWidget *parent = nullptr);
  ~UpgradeFirmwarePage() override;

  // Reads every field from the controller again.
  void refresh();

  // Tick handler of the updatable rows.
  QCoro::Task<> onPressed(int index);
  void selectAll();
  QCoro::Task<> startUpdate();
  QCoro::Task<> checkAndUpdate();
  QCoro::Task<> importUpgradeFiles();

  // What the tests read.
  QString countText() const;
  QString refreshTooltip() const;
  bool refreshEnabled() const { return _refreshEnabled; }
  firmware_ui_parts::ActionButton *selectAllButton() const { return _selectAll; }
  firmware_ui_parts::ActionButton *startButton() const { return _start; }
  firmware_ui_parts::IconView *refreshButton() const { return _refresh; }
  firmware_ui_parts::ActionButton *checkButton() const { return _check; }
  QString localLine() const;
  QString localLineTooltip() const;
  bool progressShown() const;
  firmware_ui_parts::IconView *cancelButton() const { return _cancel; }
  QString cancelTooltip() const;
  QStringList groupHeaders() const;
  // The rows in list order.
  QList<upgrade_firmware_window::SinglePrinter *> rows() const;
  int gapHeight() const;
  bool searchIndicatorShown() const;
  QString searchIndicatorTooltip() const;
  QScrollArea *list() const { return _scroll; }
  // The controls that are kept out of sight.
  QList<QWidget *> hiddenControls() const { return _hidden; }

  // The folder menu under the folder field, in a new slot kept as pathControllers.
  void openPathMenu();
  void openReleaseNotes();
  shell::OverlayControllers *pathControllers() const { return _pathControllers.get(); }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void buildHeader();
  void buildActions();
  void buildHiddenControls();
  void placeHeader();
  void refreshList();
  void pressRefresh();
  void pressCancel();

  firmware_ui_parts::RepeatingSpinner &_spinner;
  UpgradeFWController &_controller;
  QList<bool> _scratchTicks;
  QScrollArea *_scroll = nullptr;
  QWidget *_listContent = nullptr;
  QVBoxLayout *_listLayout = nullptr;
  QList<QLabel *> _headers;
  QWidget *_gap = nullptr;
  firmware_ui_parts::ActivityIndicator *_searching = nullptr;
  ui_widgets::TooltipHover *_searchingTip = nullptr;
  // The rows by place in the whole list, kept across refreshes: a place that stays
  // filled keeps its row, so a printer that moves to another group does not appear
  // a second time.
  QList<upgrade_firmware_window::SinglePrinter *> _rows;
  firmware_ui_parts::ActionButton *_selectAll = nullptr;
  QLabel *_title = nullptr;
  QLabel *_count = nullptr;
  firmware_ui_parts::IconView *_refresh = nullptr;
  ui_widgets::TooltipHover *_refreshTip = nullptr;
  bool _refreshEnabled = true;
  firmware_ui_parts::ActionButton *_start = nullptr;
  QLabel *_local = nullptr;
  ui_widgets::TooltipHover *_localTip = nullptr;
  QWidget *_progressRow = nullptr;
  QWidget *_progressBar = nullptr;
  firmware_ui_parts::IconView *_cancel = nullptr;
  ui_widgets::TooltipHover *_cancelTip = nullptr;
  firmware_ui_parts::ActionButton *_check = nullptr;
  QList<QWidget *> _hidden;
  std::unique_ptr<shell::OverlayControllers> _pathControllers;
};
