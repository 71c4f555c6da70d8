/*
 * Shows tickable entries as a popup and reports at most one outcome, a chosen index or a
 * dismissal; _done blocks both ways out after the first. Mouse positions are mapped back through
 * the popup's transform before hit testing, and painting uses the same transform, so rows are hit
 * where they are drawn. Row positions include the scroll offset.
 */
#include "printer_files/ui/overlays_sort.h"

#include "shell/widgets/icon_asset.h"
#include "shell/widgets/overlay_slot.h"
#include "shell/widgets/ui_style.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

namespace overlays_sort {

void ListItemWidgets::paint(QPainter &p, const QRectF &rect) const {
  if (hovered) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(ui_widgets::colors::menuRowHighlight));
    p.drawRoundedRect(rect.adjusted(5, 0, -4, 0), 3, 3);
  }
  const QRectF inner = rect.adjusted(10, 0, -10, 0);
  // The mark's 14 pixels are reserved even without a tick, so labels line up: they start 10 + 14 +
  // 5 = 29 from the row's left edge.
  const QRectF mark(inner.left(), inner.center().y() - 7, 14, 14);
  if (ticked) {
    QPen pen(Qt::white, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath tick;
    tick.moveTo(mark.left() + 2.5, mark.center().y());
    tick.lineTo(mark.left() + 6, mark.bottom() - 3);
    tick.lineTo(mark.right() - 2, mark.top() + 3);
    p.drawPath(tick);
  }
  const QFont font = ui_widgets::uiFont(12);
  p.setFont(font);
  p.setPen(Qt::white);
  const QRectF text(mark.right() + 5, rect.top(), inner.right() - mark.right() - 5, rect.height());
  p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             QFontMetricsF(font).elidedText(label, Qt::ElideRight, text.width()));
}

}  // namespace overlays_sort

OverlaysSort::OverlaysSort(Entries entries, std::function<void()> onDismiss,
                           std::function<void(int)> onChoose, ui_widgets::OverlaySlot *slot, qreal left,
                           qreal top, QWidget *parent)
    : PopupMenuBase(slot, AnimationMs, parent), _onDismiss(std::move(onDismiss)), _left(left), _top(top) {
  int i = 0;
  for (const auto &entry : entries) {
    _rows.append(overlays_sort::ListItemWidgets{entry.first, entry.second, i++, onChoose, false});
  }
}

void OverlaysSort::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (!_built) {
    _built = true;
    buildIn();
  }
}

qreal OverlaysSort::contentHeight() const {
  return TopGap + RowHeight * _rows.size() + BottomGap;
}

QRectF OverlaysSort::menuRect() const {
  return QRectF(_left, _top, Width, qBound(MinHeight, contentHeight(), MaxHeight));
}

bool OverlaysSort::scrolls() const {
  return contentHeight() > MaxHeight;
}

QRectF OverlaysSort::rowRect(int i) const {
  const QRectF box = menuRect();
  return QRectF(box.left(), box.top() + TopGap + i * RowHeight - scrollOffset(), box.width(), RowHeight);
}

QPointF OverlaysSort::toMenu(const QPointF &pos) const {
  return menuTransform(QPointF(_left, _top)).inverted().map(pos);
}

int OverlaysSort::rowAt(const QPointF &windowPos) const {
  const QPointF p = toMenu(windowPos);
  // Tested first because rows scrolled out of the box still have rects above or below it and would
  // otherwise be hit.
  if (!menuRect().contains(p)) {
    return -1;
  }
  for (int i = 0; i < rowCount(); ++i) {
    if (rowRect(i).contains(p)) {
      return i;
    }
  }
  return -1;
}

void OverlaysSort::choose(int index) {
  if (_done) {
    return;
  }
  // Set before the callback, so a choose or dismiss triggered from inside it does nothing. An
  // index out of range skips the callback but still closes the menu.
  _done = true;
  if (index >= 0 && index < _rows.size() && _rows[index].onChoose) {
    _rows[index].onChoose(index);
  }
  closeAndRemove();
}

void OverlaysSort::dismiss() {
  if (_done) {
    return;
  }
  _done = true;
  // Closing comes before the callback here, the reverse of choose. _onDismiss is read afterwards,
  // so this object must still exist when closeAndRemove returns.
  closeAndRemove();
  if (_onDismiss) {
    _onDismiss();
  }
}

void OverlaysSort::mousePressEvent(QMouseEvent *event) {
  event->accept();
  if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) {
    return;
  }
  const QPointF inMenu = toMenu(event->position());
  // A right press dismisses even on a row. A left press in the gap above or below the rows hits no
  // row and leaves the menu open.
  if (!menuRect().contains(inMenu) || event->button() == Qt::RightButton) {
    dismiss();
    return;
  }
  const int row = rowAt(event->position());
  if (row >= 0) {
    choose(row);
  }
}

void OverlaysSort::mouseMoveEvent(QMouseEvent *event) {
  const int row = rowAt(event->position());
  for (int i = 0; i < _rows.size(); ++i) {
    _rows[i].hovered = i == row;
  }
  setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
  update();
}

void OverlaysSort::wheelEvent(QWheelEvent *event) {
  event->accept();
  if (scrolls()) {
    // A usual wheel notch is 120, so one notch up gives -30 and one notch down 30.
    scrollBy(-event->angleDelta().y() / 4.0, contentHeight(), menuRect().height());
  }
}

void OverlaysSort::paintEvent(QPaintEvent *) {
  if (menuOpacity() <= 0) {
    return;
  }
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(menuOpacity());
  p.setTransform(menuTransform(QPointF(_left, _top)));
  const QRectF box = menuRect();
  // The shadow: four translucent shapes, from 2 down to 0.5 larger on each side and moved down by
  // 2, overlap so that it darkens towards the box.
  for (int i = 4; i >= 1; --i) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 16));
    p.drawRoundedRect(box.translated(0, 2).adjusted(-i / 2.0, -i / 2.0, i / 2.0, i / 2.0), 5 + i / 2.0,
                      5 + i / 2.0);
  }
  p.setPen(QPen(QColor(128, 128, 128, 90), 1));
  p.setBrush(QColor::fromRgba(ui_widgets::colors::menuBack));
  p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
  // Keeps partly scrolled rows off the top and bottom border lines; being set after the transform,
  // the clip follows the menu.
  p.setClipRect(box.adjusted(0, 1, 0, -1));
  for (int i = 0; i < _rows.size(); ++i) {
    _rows[i].paint(p, rowRect(i));
  }
}
