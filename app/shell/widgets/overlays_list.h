#pragma once

#include "shell/widgets/menu_tap.h"
#include "shell/widgets/popup_menu_base.h"

#include <QList>
#include <QPair>

#include <functional>

namespace ui_widgets {

class OverlaySlot;

// A menu of icon rows and separator lines that pops up at a window position. Rows
// are numbered from 0 in order; separators take no number.
class OverlayList : public PopupMenuBase {
  Q_OBJECT

 public:
  // (label, icon asset path); the path "divider" makes the entry a separator line.
  using Entry = QPair<QString, QString>;

  struct Params {
    OverlaySlot *overlayControllers = nullptr;
    QList<Entry> items;
    std::function<void(int)> onPressed;
    qreal left = 0;
    qreal top = 0;
    qreal width = 0;
    qint64 duration = 350;
    // The current language's text for "disConnect": that row is orange and shown only
    // while a printer is connected over Ethernet (it keeps its number when hidden).
    QString disconnectLabel;
    bool connectedOverEthernet = false;
  };

  explicit OverlayList(Params params, QWidget *parent = nullptr);

  static inline const QString Divider = QStringLiteral("divider");

  QRectF menuRect() const;
  // Row number i's rectangle, or an empty one when it is hidden.
  QRectF rowRect(int rowIndex) const;
  int rowCount() const;
  int rowAt(const QPointF &pos) const;
  QColor rowColor(int rowIndex) const;
  bool isRowShown(int rowIndex) const;
  // Row number i's label as painted: elided when the menu is too narrow for it.
  QString shownText(int rowIndex) const;
  // The width at which every label shows whole beside its icon, at least atLeast.
  static qreal widthFor(const QList<Entry> &items, qreal atLeast);

  void pick(int rowIndex);
  void dismiss();

  static constexpr qreal RowHeight = 25;
  static constexpr qreal SeparatorHeight = 10;  // a 1-pixel line with 4.5 above and below
  static constexpr qreal EndSpace = 10;
  static constexpr qreal SidePadding = 20;
  static constexpr qreal MinHeight = 40;
  // The icon and the gap after it, before a row's label.
  static constexpr qreal LabelIndent = 25 + 10;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  struct Placed {
    bool separator;
    int row;  // -1 for separators
    QRectF rect;
  };
  QList<Placed> layoutEntries() const;
  QPointF toMenu(const QPointF &pos) const;

  Params _params;
  bool _built = false;
  MenuTap _tap;
};

}  // namespace ui_widgets
