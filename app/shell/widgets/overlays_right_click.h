#pragma once

#include "shell/widgets/popup_menu_base.h"

#include <QList>
#include <QPair>

#include <functional>
#include <optional>

namespace ui_widgets {

class OverlaySlot;

// The shared context menu: text rows with an optional hint on the right, shown over
// the window in its own overlay slot; it reports the pressed row's index.
class OverlaysRightClick : public PopupMenuBase {
  Q_OBJECT

 public:
  // One row: its label and its hint (absent: none).
  using Entry = QPair<QString, std::optional<QString>>;

  struct Params {
    QList<Entry> items;
    std::function<void(int)> onPressed;
    OverlaySlot *overlayControllers = nullptr;
    qreal left = 0;
    qreal width = 0;
    Qt::Alignment alignment = Qt::AlignTop | Qt::AlignLeft;  // the point that stays while it scales
    std::optional<qreal> topPadding;
    std::optional<qreal> bottomPadding;
    std::function<void()> onDismiss;
    // The current language's text for "delete": that row is drawn in red.
    QString deleteLabel;
  };

  explicit OverlaysRightClick(Params params, QWidget *parent = nullptr);

  // The menu box in window coordinates (unscaled).
  QRectF menuRect() const;
  // Row i's rectangle as drawn now (after scrolling), unscaled.
  QRectF rowRect(int i) const;
  int rowCount() const { return int(_params.items.size()); }
  int hoveredRow() const { return _hovered; }
  QColor labelColor(int i) const;
  bool scrolls() const;

  // A row was pressed: reports it, closes, removes the menu 350 ms later.
  void onPressed(int index);
  // Press beside the menu: closes without a pick and tells onDismiss at once.
  void builtOutDelay();

  static constexpr qreal Radius = 5;
  static constexpr qreal RowMargin = 10;
  static constexpr qreal LabelInset = 3;
  static constexpr qreal HintWidth = 70;
  static constexpr qreal HintHeight = 15;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  QPointF anchor() const;
  // The row under a window point, or -1.
  int rowAt(const QPointF &pos) const;
  QPointF toMenu(const QPointF &pos) const;

  Params _params;
  int _hovered = -1;
  int _pressedRow = -1;
  bool _built = false;
};

}  // namespace ui_widgets
