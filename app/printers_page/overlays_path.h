#pragma once

#include "shell/widgets/popup_menu_base.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QPainter;
namespace shell {
class OverlayControllers;
}

namespace overlays_path {

// One folder row of the firmware path menu: the tick of the folder in use, the path
// and, while the pointer is over any row but the first, the delete control.
class ListItemWidgets {
 public:
  static constexpr qreal Margin = 10;
  static constexpr qreal TickSize = 14;
  static constexpr qreal TickGap = 5;
  static constexpr qreal BinSize = 14;
  static constexpr qreal TextGap = 6;

  ListItemWidgets(QString text, const QList<bool> &selectedFlags, int index, bool hovered);

  const QString &text() const { return _text; }
  int index() const { return _index; }
  // The row's flag in the owner's list (false when the list is shorter).
  bool ticked() const;
  bool hovered() const { return _hovered; }
  // Only while hovered and never on the first row.
  bool binShown() const { return _hovered && _index != 0; }

  // Parts of a row drawn in row (window coordinates of the unscaled menu).
  static QRectF tickRect(const QRectF &row);
  static QRectF binRect(const QRectF &row);
  QRectF textRect(const QRectF &row) const;
  void paint(QPainter &painter, const QRectF &row) const;

 private:
  QString _text;
  const QList<bool> &_selectedFlags;
  int _index;
  bool _hovered;
};

}  // namespace overlays_path

// The firmware path menu: the folder list that drops down under the firmware page's
// folder field. It ticks the folder in use, reports a pick and a deletion to its owner
// and leaves the lists to the owner, apart from the ticks, which a pick sets in place.
class OverlaysPath : public ui_widgets::PopupMenuBase {
  Q_OBJECT

 public:
  struct Params {
    // The owner's lists; they outlive the menu. The owner changes them in place.
    QList<bool> *selectedFlags = nullptr;
    std::function<void(int)> onDelete;
    QStringList *items = nullptr;
    std::function<void()> onDismiss;
    std::function<void(int)> onPressed;
    qreal left = 0;
    qreal top = 0;
    shell::OverlayControllers *overlayControllers = nullptr;
  };

  static constexpr qreal MenuWidth = 300;
  static constexpr qreal BoxHeight = 149;
  static constexpr qint64 AnimationMs = 350;
  static constexpr qreal TopSpace = 6;
  static constexpr qreal RowHeight = 25;
  static constexpr qreal BottomSpace = 8;
  static constexpr qreal Radius = 5;

  explicit OverlaysPath(Params params, QWidget *parent = nullptr);

  // The menu's fixed width and its (unset) height.
  qreal menuWidth() const { return MenuWidth; }
  std::optional<qreal> menuHeight() const { return std::nullopt; }

  // A pick: sets the ticks, tells the owner, closes, removed 350 ms later.
  void onPressed(int index);
  // The delete control of a row: the owner removes the entry; the menu redraws and stays.
  void deleteRow(int index);
  // Closing without a pick: onDismiss at once, removed 350 ms later.
  void builtOutDelay();
  // The window-size watch: a changed window size fades the menu out.
  void didChangeDependencies();

  std::vector<overlays_path::ListItemWidgets> generateListItems() const;
  int rowCount() const { return _params.items ? int(_params.items->size()) : 0; }
  int hoveredRow() const { return _hovered; }
  QRectF menuRect() const;
  // Row i's rectangle after scrolling, in unscaled window coordinates.
  QRectF rowRect(int i) const;
  qreal contentHeight() const;
  bool scrolls() const { return contentHeight() > BoxHeight; }
  bool isRemovalScheduled() const { return _closing; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  QPointF toMenu(const QPointF &pos) const;
  int rowAt(const QPointF &pos) const;
  void updateHover(const QPointF &pos);
  void removeAfter(qint64 ms);

  Params _params;
  int _hovered = -1;
  int _pressedRow = -1;
  bool _pressedBin = false;
  bool _closing = false;
  bool _fadedBySize = false;
  bool _built = false;
  std::optional<QSize> _windowsWidth;
  int _dependencyChanges = 0;
  QPointF _lastPointer{-1, -1};
};
