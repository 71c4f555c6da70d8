#pragma once

#include "core/timer.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class LabelEditorController;
class QLabel;
namespace shell {
class OverlayControllers;
}

// Where the bar sits in its strip: centred, but never nearer than 188 px to the left
// edge (the zoom control ends at 180) nor 8 px to the right one, scaled down as a whole
// when the strip is too narrow for it.
struct ClampedCenterDelegate {
  static constexpr double leftInset = 188.0;
  static constexpr double rightInset = 8.0;

  struct Placement {
    double x = 0;
    double y = 0;
    // The bar's size after scaling, and the scale (1: as designed).
    double width = 0;
    double height = 0;
    double scale = 1;
  };
  // Strip width and height, the bar's own width and height.
  static Placement place(double stripWidth, double stripHeight, double barWidth, double barHeight);
};

// The text shown above a button once the pointer has rested on it for 400 ms.
class ToolbarTooltip : public QObject {
  Q_OBJECT

 public:
  static constexpr qint64 waitMs = 400;

  ToolbarTooltip(QString text, QWidget *button);
  ~ToolbarTooltip() override;

  const QString &text() const { return _text; }
  // The label while it is shown, else none.
  QLabel *shownLabel() const;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void show();
  void hide();

  QString _text;
  QPointer<QWidget> _button;
  QPointer<QLabel> _label;
  core::Timer _wait;
};

// A square tool button: a light grey icon, a lighter rounded square while the pointer
// is over it; a click runs the action.
class ToolbarButton : public QWidget {
  Q_OBJECT

 public:
  ToolbarButton(QString iconAsset, QString tooltipText, std::function<void()> action,
                QWidget *parent = nullptr);

  const QString &iconAsset() const { return _iconAsset; }
  const QString &tooltipText() const { return _tooltip->text(); }
  ToolbarTooltip *tooltip() const { return _tooltip; }
  bool isHovered() const { return _hovered; }
  // 255 full, 80 dimmed.
  int iconAlpha() const { return _alpha; }
  void setIconAlpha(int alpha);
  void setMirrored(bool mirrored);
  void setScale(double scale);

  static constexpr int buttonSize = 36;
  static constexpr int iconSize = 18;

 signals:
  // Entering or leaving the button.
  void hoverChanged(bool hovered);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  QString _iconAsset;
  std::function<void()> _action;
  ToolbarTooltip *_tooltip;
  bool _hovered = false;
  bool _mirrored = false;
  int _alpha = 255;
  double _scale = 1;
};

// The bar over the bottom of the canvas that inserts new elements (text, line,
// rectangle, image, table, linear barcode, 2D code, RFID), then undo and redo: a dark
// rounded panel placed within the strip its parent gives it (the rest of the strip
// stays the canvas's).
class FloatingToolbar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int barHeight = 40;
  // The strip's bottom above the bottom of the design area.
  static constexpr int stripBottom = 55;
  static constexpr int barPadding = 2;
  static constexpr int buttonGap = 2;
  static constexpr int separatorGap = 6;

  // overlays: where the table picker and the barcode menus are shown.
  FloatingToolbar(LabelEditorController *editor, std::function<shell::OverlayControllers &()> overlays,
                  QWidget *parent = nullptr);

  // The buttons left to right (text, line, rectangle, media, table, barcode, 2D
  // barcode, RFID, undo, redo).
  const std::vector<ToolbarButton *> &buttons() const { return _buttons; }
  ToolbarButton *button(int index) const { return _buttons.at(index); }
  // Places the bar within the strip (parent coordinates), scaled down to fit.
  void placeInStrip(const QRect &strip);
  double scale() const { return _scale; }
  bool isPickingMedia() const { return _isPickingMedia; }
  // The panel's width as designed (scale 1).
  int naturalWidth() const;

  // The actions.
  void addText();
  void addLine();
  void addRectangle();
  void _pickMedia();
  void showTablePicker();
  void showBarcodeMenu();
  void show2DBarcodeMenu();
  void addOrSelectRfid();
  // The undo and redo icons at full strength only while their list holds a step.
  void refreshUndoRedo();

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  ToolbarButton *addButton(const QString &icon, const QString &tooltip, std::function<void()> action);
  void layoutRow();
  void insert(const char *what, const std::function<void(LabelEditorController &)> &make);

  QPointer<LabelEditorController> _editor;
  std::function<shell::OverlayControllers &()> _overlays;
  QWidget *_separator = nullptr;
  std::vector<ToolbarButton *> _buttons;
  bool _isPickingMedia = false;
  double _scale = 1;
};
