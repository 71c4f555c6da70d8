#pragma once

#include "maintenance/maintenance_log_view.h"
#include "shell/widgets/clock_animation.h"

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include <nlohmann/json.hpp>

class QScrollArea;
class QVBoxLayout;
class ViewLogController;

namespace shell {
class OverlayControllers;
}

namespace maintenance_ui {

// One log entry of the timeline: a round marker (green for cleaning and checking,
// blue for replacements) and the task, operator, date and the optional lines.
class ViewLogCard : public QWidget {
  Q_OBJECT

 public:
  ViewLogCard(nlohmann::ordered_json entry, bool isLast, QWidget *parent = nullptr);

  const MaintenanceLogEntryView &view() const { return _view; }
  bool isLast() const { return _isLast; }
  // The lines as shown, top to bottom.
  QStringList lines() const;
  QColor markerColour() const;
  qreal measuredHeight() const { return _measuredHeight; }
  qreal opacity() const { return _fade.value(); }

  static constexpr QRgb CleaningGreen = 0xFF33CC33;
  static constexpr QRgb ReplacementBlue = 0xFF5292F7;
  static constexpr QRgb Rim = 0xFF434343;
  static constexpr QRgb CoverBar = 0xFF363636;
  static constexpr int Marker = 18;
  static constexpr int LineX = 30;  // the timeline's centre in the column
  static constexpr int Gap = 20;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  nlohmann::ordered_json _entry;
  MaintenanceLogEntryView _view;
  bool _isLast;
  qreal _measuredHeight = 0;
  ui_widgets::ClockAnimation _fade{0};
};

// The view-log window: a dimming layer over the whole window and a 716 × 600 panel
// with the title, a separator and the timeline of the log's entries, newest first.
class ViewLogPage : public QWidget {
  Q_OBJECT

 public:
  ViewLogPage(shell::OverlayControllers &overlayControllers, nlohmann::ordered_json maintenanceLog,
              QWidget *parent = nullptr);

  QList<ViewLogCard *> cards() const { return _cards; }
  QRect panelRect() const;
  QWidget *entryColumn() const { return _column; }
  qreal opacity() const { return _fade.value(); }
  // Fades out, then leaves its slot.
  void close();
  QWidget *closeButton() const { return _close; }

  static constexpr int PanelWidth = 716;
  static constexpr int PanelHeight = 600;
  static constexpr int ScrollHeight = 510;
  static constexpr qint64 FadeMs = 450;
  static constexpr QRgb PanelBack = 0xFF363636;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  void rebuild();
  void measure();
  void placePanel();

  shell::OverlayControllers &_overlayControllers;
  std::weak_ptr<bool> _controllersAlive;
  nlohmann::ordered_json _maintenanceLog;
  QPointer<ViewLogController> _controller;
  ui_widgets::ClockAnimation _fade{0};
  bool _closing = false;
  QWidget *_panel = nullptr;
  QScrollArea *_scroll = nullptr;
  QWidget *_column = nullptr;
  QVBoxLayout *_columnLayout = nullptr;
  QWidget *_close = nullptr;
  QList<ViewLogCard *> _cards;
};

// Shows the window for that log in the first slot of an overlay holder of its own;
// completes when it has gone.
QCoro::Task<> showViewLogWindow(nlohmann::ordered_json maintenanceLog);

}  // namespace maintenance_ui
