/*
 * Runs the open list of a drop-down field, from fade-in to removal from its overlay slot. The
 * first show starts timed opacity and gap animations, whose changes trigger repaints. Painting and
 * hit testing share the same row geometry, which depends on the current gap and scroll offset.
 * Mouse events pass through the tap rule and end in a pick or a dismissal, and both lead to the
 * same closing sequence.
 */
#include "shell/widgets/overlays_dropdown.h"

#include "core/clock.h"
#include "shell/widgets/first_show.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/overlay_slot.h"
#include "shell/widgets/ui_style.h"
#include "shell/widgets/widget_list.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace ui_widgets {

OverlayDropdown::OverlayDropdown(Params params, QWidget *parent)
    : QWidget(parent), _params(std::move(params)) {
  setCursor(Qt::PointingHandCursor);
  connect(&_gap, &ClockAnimation::valueChanged, this, qOverload<>(&QWidget::update));
  connect(&_opacity, &ClockAnimation::valueChanged, this, qOverload<>(&QWidget::update));
  // One flag per row, whatever the opener passed.
  while (_params.selectedFlags.size() < _params.items.size()) {
    _params.selectedFlags.append(false);
  }
  // Flags beyond the last item are cut off, so a flag's index is always a valid row.
  _params.selectedFlags.resize(_params.items.size());
}

void OverlayDropdown::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (!firstShowWithRows(_built, !_params.items.isEmpty(), this, _params.overlayControllers)) {
    return;
  }
  // With no row marked, the first one is highlighted; this write needs at least one item.
  if (!_params.selectedFlags.contains(true)) {
    _params.selectedFlags[0] = true;
  }
  // The delays are nested: the fade starts 35 ms after the show and the gap starts growing 3 ms
  // after that.
  core::clock().callAfter(ShowAfterMs, this, [this] {
    _shown = true;
    _opacity.animateTo(0.99, FadeInMs, easeOutCubic());
    update();
    core::clock().callAfter(GapAfterMs, this,
                            [this] { _gap.animateTo(GapHeight, GapGrowMs, easeOutCubic()); });
  });
}

// Changes while the gap grows: three rows take 66 at first and 24 + 66 = 90 at the end.
qreal OverlayDropdown::contentHeight() const {
  return topGap() + RowHeight * _params.items.size();
}

// A height given by the opener replaces the content height, but neither goes below MinHeight. Rows
// that do not fit are reached by scrolling.
QRectF OverlayDropdown::listRect() const {
  const qreal h = qMax<qreal>(MinHeight, _params.height.value_or(contentHeight()));
  return QRectF(_params.left, _params.top, _params.width, h);
}

QRectF OverlayDropdown::faceTextBox() const {
  // As the closed field places them (WidgetList::textBox, arrowBox), measured from the
  // list's own edges: a text that fits the field fits here too.
  const QRectF box = listRect();
  // The arrow is 10 wide and ends Inset before the right edge; the text stops 4 before the arrow.
  const qreal arrowLeft = box.right() - WidgetList::Inset - 10;
  return QRectF(box.left() + WidgetList::Inset, box.top() + 1, arrowLeft - 4 - box.left() - WidgetList::Inset,
                23);
}

QString OverlayDropdown::shownSelectedText() const {
  return QFontMetricsF(uiFont(12)).elidedText(_params.selectedText, Qt::ElideRight, faceTextBox().width());
}

// With top 100, a full gap of 24 and a scroll of 22, row 1 starts at 100 + 24 + 22 - 22 = 124.
QRectF OverlayDropdown::rowRect(int i) const {
  return QRectF(_params.left, _params.top + topGap() + i * RowHeight - _scroll, _params.width, RowHeight);
}

int OverlayDropdown::rowAt(const QPointF &pos) const {
  const QRectF box = listRect();
  if (!box.contains(pos)) {
    return -1;
  }
  // The face copy over the top of the list takes the pointer.
  if (pos.y() < box.top() + 1 + 23) {
    return -1;
  }
  for (int i = 0; i < _params.items.size(); ++i) {
    if (rowRect(i).contains(pos)) {
      return i;
    }
  }
  return -1;
}

void OverlayDropdown::pick(int index) {
  if (index < 0 || index >= _params.items.size()) {
    return;
  }
  // Exactly one flag stays set, and it is set before the callback runs, so the callback already
  // sees the new selection.
  for (int i = 0; i < _params.selectedFlags.size(); ++i) {
    _params.selectedFlags[i] = (i == index);
  }
  update();
  if (auto onPressed = _params.onPressed) {
    onPressed(index);
  }
  closeSequence();
}

void OverlayDropdown::dismiss() {
  closeSequence();
}

// Both delays count from this call: the fade-out starts after 87 ms and the slot is emptied after
// 350 ms.
void OverlayDropdown::closeSequence() {
  core::clock().callAfter(HideAfterMs, this, [this] {
    _shown = false;
    _opacity.animateTo(0, FadeOutMs, easeOutCubic());
    update();
  });
  OverlaySlot *slot = _params.overlayControllers;
  core::clock().callAfter(RemoveAfterMs, this, [slot] {
    if (slot) {
      slot->hideOverlay();
    }
  });
}

void OverlayDropdown::mousePressEvent(QMouseEvent *event) {
  event->accept();
  // The press is only recorded here; nothing is picked or dismissed until the left button is
  // released.
  _tap.press(!listRect().contains(event->position()), event->button() == Qt::LeftButton,
             rowAt(event->position()));
}

void OverlayDropdown::mouseReleaseEvent(QMouseEvent *event) {
  event->accept();
  if (event->button() != Qt::LeftButton) {
    return;
  }
  const MenuTap::Result tap = _tap.release(!listRect().contains(event->position()), rowAt(event->position()));
  if (tap.outcome == MenuTap::Outcome::Dismiss) {
    dismiss();
  } else if (tap.outcome == MenuTap::Outcome::Pick) {
    pick(tap.row);
  }
}

void OverlayDropdown::wheelEvent(QWheelEvent *event) {
  event->accept();
  const QRectF box = listRect();
  if (box.contains(event->position())) {
    // One wheel notch is 120 units and moves one row. Ten rows in a box 90 high have content of
    // 244, so the scroll stops at 154; when everything fits, the limit is 0.
    _scroll = qBound<qreal>(0, _scroll - event->angleDelta().y() / 120.0 * RowHeight,
                            qMax<qreal>(0, contentHeight() - box.height()));
    update();
  }
}

void OverlayDropdown::paintEvent(QPaintEvent *) {
  if (_params.items.isEmpty() || boxOpacity() <= 0) {
    return;
  }
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(boxOpacity());
  const QRectF box = listRect();
  p.setPen(QPen(QColor::fromRgba(colors::menuBorder), 1));
  p.setBrush(QColor::fromRgba(colors::menuBack));
  p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);

  // The clip cuts rows that are scrolled partly out of the box. It is lifted again before the face
  // is drawn.
  p.save();
  QPainterPath clip;
  clip.addRoundedRect(box.adjusted(1, 1, -1, -1), 3, 3);
  p.setClipPath(clip);
  const QFont font = uiFont(12);
  const QFontMetricsF fm(font);
  p.setFont(font);
  for (int i = 0; i < _params.items.size(); ++i) {
    const QRectF row = rowRect(i);
    if (row.bottom() < box.top() || row.top() > box.bottom()) {
      continue;
    }
    if (_params.selectedFlags.value(i)) {
      p.fillRect(row.adjusted(1, 0, -1, 0), QColor::fromRgba(colors::menuRowHighlight));
    }
    p.setPen(Qt::white);
    const QRectF text = row.adjusted(19, 0, -8, 0);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               fm.elidedText(_params.items[i], Qt::ElideRight, text.width()));
  }
  p.restore();

  // The copy of the field face, so that the open list seems to hang from the field.
  const QRectF face(box.left() + 1, box.top() + 1, box.width() - 2, 23);
  // Drawn after the rows so that it hides those scrolled under it.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(colors::fieldBack));
  p.drawRoundedRect(face, 2, 2);
  p.setPen(Qt::white);
  p.setFont(font);  // the restore above took the rows' font away
  const QRectF text = faceTextBox();
  // The text box ends 4 before the arrow, so adding 4 gives back the arrow's left edge from
  // faceTextBox.
  const QRectF arrow(text.right() + 4, face.center().y() - 5, 10, 10);
  p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownSelectedText());
  paintIcon(p, QStringLiteral("assets/sidebar/arrow.svg"), arrow, Qt::white);
}

}  // namespace ui_widgets
