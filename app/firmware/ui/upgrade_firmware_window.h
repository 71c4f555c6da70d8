#pragma once

#include "firmware/firmware_printer_row.h"
#include "firmware/ui/firmware_ui_parts.h"
#include "shell/widgets/clock_animation.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class UpgradeFWController;
class UpgradeFirmwarePage;

namespace shell {
class OverlayControllers;
}
namespace ui_widgets {
class TooltipHover;
class WidgetButtonSingle;
}  // namespace ui_widgets

namespace upgrade_firmware_window {

// False for a whole number in {-3 .. 3}; true for anything else, also for no value and
// for a number written as text.
bool isPendingUpgradeStatus(const QVariant &status);
bool isPendingUpgradeStatus(const std::optional<int> &status);
// base followed by the untrimmed info when info is not blank, else base.
QString upgradeTooltip(const QString &base, const QString &info);
// "Firmware upgrade failed" for a failed upgrade phase, "Failed to fetch updates" for
// a failed check (or no phase), followed by the progress text when it is not blank.
QString failureTooltip(const FirmwarePrinterRow &row);
// The queue place of a queued updatable printer, else its address line.
QString rowSubtitle(const FirmwarePrinterRow &row);

// How a row shows its upgrade status.
enum class StatusIconKind { icon, ring, spinner };
struct StatusLook {
  StatusIconKind kind = StatusIconKind::icon;
  QString icon;   // asset of the icon (and of the ring's centre)
  QRgb tint = 0;  // 0: the icon's own colours
  qreal spinnerRadius = 0;
  QString tooltip;
};
// The look of a row's status icon and its tooltip, from its "upgradeStatus".
StatusLook statusLook(const FirmwarePrinterRow &row);

// One printer of a status group: tick box, picture, name, subtitle and status icon in
// a 400 by 55 band over a divider. It appears index x 30 ms after it is made and
// grows from 10 % to full size (anchored bottom right) over 280 ms.
class SinglePrinter : public QWidget {
  Q_OBJECT

 public:
  static constexpr int BandWidth = 400;
  static constexpr int BandHeight = 55;
  static constexpr qint64 StaggerMs = 30;
  static constexpr qint64 GrowMs = 280;

  SinglePrinter(int index, std::function<void(int)> onTick, QList<bool> ticks, QList<PrinterRowRef> group,
                QWidget *parent = nullptr);
  ~SinglePrinter() override;
  // New data for the same place (the page rebuilt): read again on every update.
  void setData(int index, std::function<void(int)> onTick, QList<bool> ticks, QList<PrinterRowRef> group);

  bool isShownFlag() const { return _shown; }
  qreal scale() const { return _scale.value(); }
  int index() const { return _index; }
  PrinterRowRef row() const;
  bool isTicked() const;
  // What the status icon shows and says.
  const StatusLook &statusLook() const { return _look; }
  ui_widgets::WidgetButtonSingle *tickBox() const { return _tickBox; }
  QString subtitle() const;

  static QEasingCurve growCurve();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;

 private:
  class Face;
  void buildIn();
  void refresh();
  void press();

  int _index = 0;
  std::function<void(int)> _onTick;
  QList<bool> _ticks;
  QList<PrinterRowRef> _group;
  bool _shown = false;
  ui_widgets::ClockAnimation _scale{0.1};
  QPixmap _snapshot;
  Face *_face = nullptr;
  ui_widgets::WidgetButtonSingle *_tickBox = nullptr;
  firmware_ui_parts::IconView *_statusIcon = nullptr;
  firmware_ui_parts::ProgressRing *_ring = nullptr;
  firmware_ui_parts::ActivityIndicator *_spinnerLarge = nullptr;
  firmware_ui_parts::ActivityIndicator *_spinnerSmall = nullptr;
  QWidget *_statusBox = nullptr;
  ui_widgets::TooltipHover *_statusTip = nullptr;
  StatusLook _look;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// An option toggle of the hidden controls: an empty 11 by 11 square and the label;
// a press calls onPressed with true.
QWidget *_advancedToggle(const QString &label, std::function<void(bool)> onPressed, QWidget *parent);

}  // namespace upgrade_firmware_window

// The firmware update window: a backdrop over the whole application window (black at
// 35 %, a click closes) with the firmware update page centred on it. Opening starts
// a printer search; removing the window keeps the package map while an upgrade runs
// and empties it otherwise.
class UpgradeFirmwareWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr qint64 FadeMs = 450;
  static constexpr qint64 EntryMs = 280;
  static constexpr qint64 CloseDelayMs = 70;

  explicit UpgradeFirmwareWindow(shell::OverlayControllers &slot, QWidget *parent = nullptr);
  ~UpgradeFirmwareWindow() override;

  bool isShownFlag() const { return _shown; }
  qreal opacity() const { return _opacity.value(); }
  UpgradeFirmwarePage *page() const { return _page; }
  firmware_ui_parts::RepeatingSpinner &spinner() { return _spinner; }
  // The close that a click on the backdrop starts.
  void startClose();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

 private:
  void buildIn();
  void setShown(bool shown);

  shell::OverlayControllers &_slot;
  std::weak_ptr<bool> _slotAlive;
  UpgradeFWController &_controller;
  bool _shown = false;
  ui_widgets::ClockAnimation _entry{0};
  ui_widgets::ClockAnimation _opacity{0};
  firmware_ui_parts::RepeatingSpinner _spinner;
  UpgradeFirmwarePage *_page = nullptr;
};

namespace upgrade_firmware_window {
// Opens a new window in a new overlay slot over the application window (the slot of
// an earlier opening is released, which removes its window).
UpgradeFirmwareWindow *openUpgradeFirmwareWindow();
// The window opened last while it is on screen.
UpgradeFirmwareWindow *currentWindow();
}  // namespace upgrade_firmware_window
