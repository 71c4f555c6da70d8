#pragma once

#include "shell/widgets/clock_animation.h"

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <functional>

// A shared variable's right-click menu: "Rename", "Setting" and a red "Delete" in a
// small panel at the pointer, over a transparent cover of the window. It opens in
// 120 ms and closes in 80 ms; a press beside it closes it without a choice. The choice
// (or none) is reported once, as the menu starts to close.
class SharedVariableMenu : public QWidget {
  Q_OBJECT

 public:
  enum class Choice { none, rename, setting, remove };

  // position: the pointer in the coordinates of the window the menu covers.
  SharedVariableMenu(QPoint position, std::function<void(Choice)> onClosed, QWidget *parent = nullptr);

  static constexpr qint64 OpenMs = 120;
  static constexpr qint64 CloseMs = 80;
  static constexpr int Width = 132;
  static constexpr int RowHeight = 32;
  static constexpr int Padding = 6;
  // The area the menu is placed for: a square at the pointer.
  static constexpr int AnchorSize = 40;

  // The panel and its rows, in this widget's coordinates.
  QRect menuRect() const;
  QRect rowRect(int row) const;
  QString rowText(int row) const;
  QColor rowColour(int row) const;
  int hoveredRow() const { return _hovered; }
  qreal openLevel() const { return _level.value(); }
  bool closing() const { return _closing; }

  // Reports the choice and starts closing; later calls do nothing.
  void choose(Choice choice);

 signals:
  // The close has run its course: the menu can be removed.
  void faded();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;

 private:
  int rowAt(QPoint pos) const;

  QPoint _position;
  std::function<void(Choice)> _onClosed;
  ui_widgets::ClockAnimation _level{0};
  bool _closing = false;
  int _hovered = -1;
  int _pressed = -1;
};
