#pragma once

#include "printers_page/growing_printer_row.h"
#include "shell/printer_overlay_frame.h"

#include "core/clock.h"
#include "printers/printer_entry.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class PrintersController;
class QScrollArea;
class QSpacerItem;
class QVBoxLayout;
namespace ui_widgets {
class Button;
class WidgetButtonSingle;
}  // namespace ui_widgets

namespace overlays_popup_window {

// One printer line of the printer list window. A discovered row toggles its tick when
// pressed; a connected row always shows selected and does nothing.
class SinglePrinter : public printers_page::GrowingPrinterRow {
  Q_OBJECT

 public:
  struct Params {
    int index = 0;
    std::function<void(int)> onPressed;
    QList<bool> tickFlags;
    // For a connected row: the connected entries it belongs to; empty for a discovered row.
    QList<PrinterEntry> connectedList;
    bool connected = false;
  };

  static constexpr QRgb ConnectedMarker = 0xFF405271;

  SinglePrinter(Params params, PrinterEntry originalItem, QWidget *parent = nullptr);

  // New tick flags and press callback (the entry stays the one taken first).
  void setParams(Params params);
  const Params &params() const { return _params; }
  bool isTicked() const override;

 protected:
  void mousePressEvent(QMouseEvent *event) override;

 private:
  void press();

  Params _params;
  bool _hasParams = false;
};

}  // namespace overlays_popup_window

class OverlayPopupWindow;

// The state and operations of the printer list window.
class OverlayPopupWindowState : public QObject {
  Q_OBJECT

 public:
  static constexpr qint64 SearchDelayMs = 500;
  static constexpr qint64 LateMergeMs = 5000;
  static constexpr qint64 SpinnerMs = 7000;
  static constexpr qint64 ControllerMs = 280;
  static constexpr qint64 CloseAfterConnectMs = 450;

  explicit OverlayPopupWindowState(OverlayPopupWindow &window);

  // One discovery pass. A pass started later makes an earlier one stop where it is.
  QCoro::Task<> update();
  // The network search of a pass; 5 s later the found printers are merged once more.
  QCoro::Task<> _searchByEth(int pass);
  QCoro::Task<> onPressed(int index);
  // Connects the ticked printers one after another.
  QCoro::Task<> connectPrinter();
  // Whether the connected and the discovered list differ.
  bool checkPrinterOverlap() const;
  QCoro::Task<> buildIn();
  void buildOut();
  QCoro::Task<> builtOutDelay();
  // The compatibility-mode button's press.
  QCoro::Task<> toggleCompatibilityMode();
  // "Add manually": the address window replaces this one.
  QCoro::Task<> manualAdd();

  bool isReplacing() const { return _replacing; }
  // The number of the latest pass (passes are counted for the whole program).
  static int currentPass();

  // The network search; tests put their own in place of sdk_func::searchPrinter(1, ...).
  using NetworkSearch = std::function<QCoro::Task<bool>()>;
  static void setNetworkSearch(NetworkSearch search);

 signals:
  // The window's 280 ms controller runs forward (opening) or backward (closing).
  void controllerForward();
  void controllerBackward();

 private:
  OverlayPopupWindow &_window;
  bool _replacing = false;
};

// The printer list window: the printers connected since start and those the network
// search finds; ticked ones are connected over Ethernet. Opened in a new
// OverlayControllers, which it hides to close.
class OverlayPopupWindow : public shell::PrinterOverlayFrame {
  Q_OBJECT

 public:
  static constexpr int CardWidth = 367;
  static constexpr int CardHeight = 570;
  static constexpr int TitleHeight = 65;
  static constexpr int ListHeight = 309;
  // The rows one rebuild makes at most: a few rows fill the visible list, and hundreds
  // made at once (a refresh on a crowded network) held the window for most of a second.
  static constexpr int RowsMadePerFrame = 12;

  explicit OverlayPopupWindow(shell::OverlayControllers &controllers, QWidget *parent = nullptr);
  ~OverlayPopupWindow() override;

  // Opens the window in an OverlayControllers of its own (the dashboard, the sidebar).
  static void open();

  OverlayPopupWindowState &state() { return *_state; }
  PrintersController &printers() const { return *_pc; }

  // What the window shows (tests).
  const std::vector<overlays_popup_window::SinglePrinter *> &connectedRows() const { return _connectedRows; }
  const std::vector<overlays_popup_window::SinglePrinter *> &discoveredRows() const {
    return _discoveredRows;
  }
  bool showsAvailableHeading() const;
  bool showsConnectedHeading() const;
  bool showsSpinner() const;
  ui_widgets::Button *connectButton() const { return _connect; }
  QWidget *compatButton() const { return _compat; }
  QWidget *refreshButton() const { return _refresh; }
  QWidget *manualAddLink() const { return _manualAdd; }
  shell::DarkTooltip *connectTooltip() const { return _connectTooltip; }
  shell::DarkTooltip *compatTooltip() const { return _compatTooltip; }
  // The gaps of the list, top to bottom (tests).
  QList<int> listGaps() const;

  // Rebuilds the content from the printer list controller.
  void rebuild();
  // A rebuild at once, or at the end of the frame when one ran within it.
  void requestRebuild();
  // How many rebuilds ran (tests).
  int rebuilds() const { return _rebuilds; }

 protected:
  void backdropPressed() override;
  void layoutCard(const QRectF &card) override;
  void paintCard(QPainter &painter, const QRectF &card) override;
  void showEvent(QShowEvent *event) override;

 private:
  void syncRows(std::vector<overlays_popup_window::SinglePrinter *> &rows, const QList<PrinterEntry> &entries,
                bool connected);

  PrintersController *_pc = nullptr;
  OverlayPopupWindowState *_state = nullptr;
  QWidget *_refresh = nullptr;
  QScrollArea *_scroll = nullptr;
  QWidget *_content = nullptr;
  QVBoxLayout *_layout = nullptr;
  QWidget *_connectedHeading = nullptr;
  QWidget *_availableHeading = nullptr;
  QWidget *_spinner = nullptr;
  popup_window_parts::RowStack *_connectedBox = nullptr;
  popup_window_parts::RowStack *_discoveredBox = nullptr;
  QSpacerItem *_topGap = nullptr;
  QSpacerItem *_availableGap = nullptr;
  QSpacerItem *_bottomGap = nullptr;
  // The ticks the rows were last given (a connected row counts as ticked).
  QList<bool> _shownConnectedTicks;
  QList<bool> _shownDiscoveredTicks;
  struct ShownButtons {
    bool usable;
    QString connectLabel;
    bool compatOn;
  };
  std::optional<ShownButtons> _shownButtons;
  core::TimerId _rebuildDue = 0;
  qint64 _lastRebuildMs = -1;
  int _rebuilds = 0;
  std::vector<overlays_popup_window::SinglePrinter *> _connectedRows;
  std::vector<overlays_popup_window::SinglePrinter *> _discoveredRows;
  ui_widgets::Button *_connect = nullptr;
  shell::DarkTooltip *_connectTooltip = nullptr;
  QWidget *_compat = nullptr;
  shell::DarkTooltip *_compatTooltip = nullptr;
  QWidget *_footer = nullptr;
  QWidget *_manualAdd = nullptr;
  QWidget *_checkLine = nullptr;
  ui_widgets::ClockAnimation _controller{0};
  bool _started = false;
};
