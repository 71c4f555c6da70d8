#pragma once

#include "shell/widgets/clock_animation.h"
#include "shell/widgets/menu_tap.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace ui_widgets {

class OverlaySlot;

// The open list of a drop-down field, shown over the window at the field's corner:
// it fades in under a copy of the field face while a top gap grows, highlights the
// chosen row and reports the picked row.
class OverlayDropdown : public QWidget {
  Q_OBJECT

 public:
  struct Params {
    QList<bool> selectedFlags;  // one per item; the list changes them in place
    QStringList items;
    QString selectedText;
    std::function<void(int)> onPressed;
    OverlaySlot *overlayControllers = nullptr;
    qreal left = 0;
    qreal top = 0;
    qreal width = 0;
    std::optional<qreal> height;
  };

  explicit OverlayDropdown(Params params, QWidget *parent = nullptr);

  const QList<bool> &selectedFlags() const { return _params.selectedFlags; }
  bool isShownFlag() const { return _shown; }
  qreal topGap() const { return _gap.value(); }
  qreal boxOpacity() const { return _opacity.value(); }
  // The list box and row i as drawn now, in window coordinates.
  QRectF listRect() const;
  QRectF rowRect(int i) const;
  // The copy of the field's face: its text where the closed field has it, and the text
  // as it is drawn there.
  QRectF faceTextBox() const;
  QString shownSelectedText() const;
  qreal contentHeight() const;
  int rowAt(const QPointF &pos) const;

  // Row i pressed: highlight, report, close, remove 350 ms later.
  void pick(int index);
  // Click beside the list: close without a pick.
  void dismiss();

  static constexpr int RowHeight = 22;
  static constexpr int GapHeight = 24;
  static constexpr int MinHeight = 40;
  static constexpr qint64 ShowAfterMs = 35;
  static constexpr qint64 GapAfterMs = 3;
  static constexpr qint64 FadeInMs = 250;
  static constexpr qint64 FadeOutMs = 350;
  static constexpr qint64 GapGrowMs = 350;
  static constexpr qint64 HideAfterMs = 87;
  static constexpr qint64 RemoveAfterMs = 350;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  void closeSequence();

  Params _params;
  bool _built = false;
  bool _shown = false;
  qreal _scroll = 0;
  MenuTap _tap;
  ClockAnimation _gap{0};
  ClockAnimation _opacity{0};
};

}  // namespace ui_widgets
