#pragma once

#include "core/timer.h"
#include "dashboard/overlay_slot_membership.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/clock_animation.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class LineZone;
class QLabel;
class QScrollArea;
class SensorProfileController;
namespace ui_widgets {
class FunctionIconsHelper;
class TopbarIconsHelper;
class WidgetButtonClose;
class WidgetList;
class WidgetText;
}  // namespace ui_widgets

// The sensor profile window: the current printer's raw readings of one of its four
// sensors as a chart, with the media sensor's thresholds. Its state lives in
// SensorProfileController, so the chosen sensor and the size mode outlast the window.
class SensorProfile : public QWidget {
  Q_OBJECT

 public:
  static constexpr qint64 FadeMs = 450;
  static constexpr qreal VisibleOpacity = 0.99;
  static constexpr QRgb PanelColor = 0xFF363636;
  static constexpr QRgb BorderColor = 0xFF757575;
  static constexpr int Margin = 150;
  static constexpr QSize WindowedPanel{600, 480};
  static constexpr QSize WindowedViewport{580, 310};
  static constexpr QSize WindowedCanvas{800, 300};
  static constexpr int ViewportHeightCut = 320;

  // controller: the registered one when not given.
  explicit SensorProfile(shell::OverlayControllers &controllers,
                         SensorProfileController *controller = nullptr, QWidget *parent = nullptr);
  ~SensorProfile() override;

  // Shows the window in a slot of its own.
  static void open();

  bool shownFlag() const { return _shown; }
  qreal opacity() const { return _opacity.value(); }
  QRect panelRect() const;
  QSize viewportSize() const;
  QSize canvasSize() const;
  LineZone *chart() const { return _chart; }
  QScrollArea *viewport() const { return _viewport; }
  ui_widgets::WidgetList *sensorList() const { return _list; }
  ui_widgets::TopbarIconsHelper *sizeToggle() const { return _sizeToggle; }
  ui_widgets::WidgetButtonClose *closeButton() const { return _close; }
  ui_widgets::FunctionIconsHelper *refreshButton() const { return _refresh; }
  QWidget *thresholdRow() const { return _thresholdRow; }
  QString thresholdText() const;
  bool spinnerShown() const;

  // The drop-down's choice: a new sensor and its reading ("modified" is ignored).
  void onChange(int index, const QString &itemText);
  // Closing by the backdrop: fade out, then hide after 450 ms.
  void closeByBackdrop();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  void rebuildControls();
  void layoutPanel();

  OverlaySlotMembership _slot;
  QPointer<SensorProfileController> _controller;
  bool _shown = false;
  ui_widgets::ClockAnimation _opacity{0};
  QWidget *_panel = nullptr;
  ui_widgets::TopbarIconsHelper *_sizeToggle = nullptr;
  ui_widgets::WidgetButtonClose *_close = nullptr;
  QLabel *_title = nullptr;
  QWidget *_spinner = nullptr;
  ui_widgets::WidgetText *_typeLabel = nullptr;
  ui_widgets::WidgetList *_list = nullptr;
  QWidget *_thresholdRow = nullptr;
  QLabel *_thresholdLabel = nullptr;
  ui_widgets::FunctionIconsHelper *_refresh = nullptr;
  QScrollArea *_viewport = nullptr;
  LineZone *_chart = nullptr;
};
