#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class LabelEditorDropdown;
class MobileLabelContentEditorController;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace ui_widgets {
class SwitchWidget;
}

// The canvas view options of the phone editor, as a bottom sheet over a host: rotate,
// fit, easy edit and focus (each closes the sheet first), then the precision settings
// (snap to objects, grid, snap to grid and its spacing), which stay open and follow
// the controller. Whether there is a component to focus is decided once, on opening.
class CanvasViewOptionsSheet : public QWidget {
  Q_OBJECT

 public:
  // At most this share of the host's height; the rows scroll when longer.
  static constexpr qreal kMaxHeightShare = 0.7;

  CanvasViewOptionsSheet(MobileLabelContentEditorController &controller, QWidget *host);
  // Opens over host (the phone window's content) and returns the sheet.
  static CanvasViewOptionsSheet *open(MobileLabelContentEditorController &controller, QWidget *host);

  bool hasFocusTarget() const { return _hasFocusTarget; }
  // The row of a key ("canvas_view_fit_label", ...), or null.
  QWidget *row(const QString &key) const;
  QWidget *panel() const { return _panel; }
  // Closes the sheet (it deletes itself).
  void close();
  std::function<void()> onClosed;

  // A switch row: title, optional subtitle and switch; tapping the row or the switch
  // calls onChanged with the negation of value.
  QWidget *_canvasViewSwitchTile(const QString &key, std::function<void(bool)> onChanged,
                                 const QString &title, bool value, const QString &subtitle = {}) const;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QWidget *actionRow(const QString &key, const QString &title, const QString &hint, const QString &icon,
                     bool enabled, bool checked, std::function<void()> action);
  void refreshPrecisionRows();
  void placePanel();

  QPointer<MobileLabelContentEditorController> _controller;
  bool _hasFocusTarget = false;
  bool _closing = false;
  QWidget *_panel = nullptr;
  QScrollArea *_scroll = nullptr;
  QVBoxLayout *_precisionRows = nullptr;
  QWidget *_precisionHost = nullptr;
};
