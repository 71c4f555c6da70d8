#pragma once

#include "shell/widgets/clock_animation.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

#include <functional>
#include <vector>

class QGraphicsOpacityEffect;

namespace shell {
class OverlayControllers;
}

// One row of a centred drop-down: its text after a 12-unit gap, highlighted while the
// pointer is over it; a click reports its index.
class CenterDropDownItem : public QWidget {
  Q_OBJECT

 public:
  CenterDropDownItem(qreal width, qreal height, QString text, std::function<void(int)> onTap, int index,
                     QWidget *parent = nullptr);

  bool hovered() const { return _hovered; }
  const QString &text() const { return _text; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  QString _text;
  std::function<void(int)> _onTap;
  int _index;
  bool _hovered = false;
};

// A short list that opens upward from a toolbar button: its left edge at the button's
// centre, its bottom at the button's top. Shown by the caller in an overlay slot; it
// removes itself from that slot after a pick or a click beside it.
class CenterDropDown : public QWidget {
  Q_OBJECT

 public:
  CenterDropDown(QStringList items, std::function<void(int)> onChanged, shell::OverlayControllers *overlay,
                 QWidget *anchor, qreal height, qreal width, QWidget *parent = nullptr);

  qreal listHeight() const { return _height.value(); }
  qreal targetHeight() const { return _height.target(); }
  bool listVisible() const { return _visible; }
  qreal opacity() const { return _opacity.value(); }
  QRect listGeometry() const;
  CenterDropDownItem *row(int index) const;

  // Row index clicked: report it, fade out, hide the slot 250 ms later.
  void pick(int index);

  static constexpr qint64 OpenAfterMs = 100;
  static constexpr qint64 GrowMs = 250;
  static constexpr qint64 FadeMs = 125;
  static constexpr qint64 HideAfterPickMs = 250;

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  void placeList();
  std::optional<qint64> shownGeneration() const;

  QStringList _items;
  std::function<void(int)> _onChanged;
  shell::OverlayControllers *_overlay;
  QPointer<QWidget> _anchor;
  qreal _rowHeight;
  qreal _width;
  ui_widgets::ClockAnimation _height;
  ui_widgets::ClockAnimation _opacity{0};
  bool _visible = false;
  bool _picked = false;
  QWidget *_list = nullptr;
  QGraphicsOpacityEffect *_fade = nullptr;
  std::vector<CenterDropDownItem *> _rows;
};
