#pragma once

// The sort menu of the file list: ticked entries in a small box that scales open
// from its top-left corner; a press on a row chooses it, a press beside the box (left
// or right button) dismisses it.

#include "shell/widgets/popup_menu_base.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

namespace ui_widgets {
class OverlaySlot;
}

namespace overlays_sort {

// One row of the menu: label, tick, index and the menu's choice callback; its hover
// flag is kept by the menu that paints it.
struct ListItemWidgets {
  QString label;
  bool ticked = false;
  int index = 0;
  std::function<void(int)> onChoose;
  bool hovered = false;

  void paint(class QPainter &painter, const QRectF &rect) const;
};

}  // namespace overlays_sort

class OverlaysSort : public ui_widgets::PopupMenuBase {
  Q_OBJECT
 public:
  // The entries in screen order: label and ticked flag.
  using Entries = QList<QPair<QString, bool>>;

  OverlaysSort(Entries entries, std::function<void()> onDismiss, std::function<void(int)> onChoose,
               ui_widgets::OverlaySlot *slot, qreal left, qreal top, QWidget *parent = nullptr);

  QRectF menuRect() const;
  QRectF rowRect(int i) const;
  int rowAt(const QPointF &windowPos) const;
  int rowCount() const { return int(_rows.size()); }
  const overlays_sort::ListItemWidgets &row(int i) const { return _rows.at(i); }
  bool scrolls() const;

  void choose(int index);
  void dismiss();

  static constexpr qint64 AnimationMs = 350;
  static constexpr qreal Width = 218;
  static constexpr qreal MinHeight = 40;
  static constexpr qreal MaxHeight = 149;
  static constexpr qreal TopGap = 6;
  static constexpr qreal BottomGap = 8;
  static constexpr qreal RowHeight = 25;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  QPointF toMenu(const QPointF &pos) const;
  qreal contentHeight() const;

  QList<overlays_sort::ListItemWidgets> _rows;
  std::function<void()> _onDismiss;
  qreal _left;
  qreal _top;
  bool _built = false;
  bool _done = false;
};
