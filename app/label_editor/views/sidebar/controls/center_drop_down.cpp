/*
 * Shows a list of rows that grows upward from an anchor widget and closes itself through the
 * overlay. The constructor lays out the rows at once but starts the growth and the fade only after
 * OpenAfterMs; each step of the height animation calls placeList(), which keeps the bottom edge on
 * the anchor. A row's click arrives in pick(), a press beside the list in mousePressEvent(). Both
 * set _picked, which lets only the first of them count and also stops an opening that is still
 * waiting.
 */
#include "label_editor/views/sidebar/controls/center_drop_down.h"

#include "core/clock.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/controls/painted_box.h"
#include "shell/overlay_controllers.h"

#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>

CenterDropDownItem::CenterDropDownItem(qreal width, qreal height, QString text,
                                       std::function<void(int)> onTap, int index, QWidget *parent)
    : QWidget(parent), _text(std::move(text)), _onTap(std::move(onTap)), _index(index) {
  setFixedSize(qRound(width), qRound(height));
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
}

void CenterDropDownItem::enterEvent(QEnterEvent *event) {
  QWidget::enterEvent(event);
  _hovered = true;
  update();
}

void CenterDropDownItem::leaveEvent(QEvent *event) {
  QWidget::leaveEvent(event);
  _hovered = false;
  update();
}

void CenterDropDownItem::mousePressEvent(QMouseEvent *event) {
  // Accepting the press keeps it from the parent and makes this row the one that receives the
  // release.
  event->accept();
}

void CenterDropDownItem::mouseReleaseEvent(QMouseEvent *event) {
  // A release outside the row cancels the click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) {
    _onTap(_index);
  }
}

void CenterDropDownItem::paintEvent(QPaintEvent *) {
  QPainter p(this);
  LabelEditorDropDownItem::paintRow(p, QRectF(rect()), _text, _hovered ? 1 : 0);
}

CenterDropDown::CenterDropDown(QStringList items, std::function<void(int)> onChanged,
                               shell::OverlayControllers *overlay, QWidget *anchor, qreal height, qreal width,
                               QWidget *parent)
    : QWidget(parent),
      _items(std::move(items)),
      _onChanged(std::move(onChanged)),
      _overlay(overlay),
      _anchor(anchor),
      _rowHeight(height),
      _width(width),
      _height(height) {
  const FieldBoxDecoration deco{FieldBoxDecoration::raised().fill, FieldBoxDecoration::raised().border, 1, 2};
  _list = new SidebarPaintedBox(
      [deco](QPainter &p, const QRectF &r) {
        p.setPen(QPen(deco.border, deco.borderWidth));
        p.setBrush(deco.fill);
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), deco.radius, deco.radius);
      },
      this);
  _fade = new QGraphicsOpacityEffect(_list);
  _fade->setOpacity(0);
  _list->setGraphicsEffect(_fade);
  for (int i = 0; i < _items.size(); ++i) {
    auto *row = new CenterDropDownItem(
        _width, _rowHeight, _items.at(i), [this](int index) { pick(index); }, i, _list);
    // The offset of 1 leaves room for the border, and the target height adds 2 for both edges:
    // three rows of 28 sit at 1, 29 and 57 in a list of 86.
    row->move(0, 1 + qRound(i * _rowHeight));
    _rows.push_back(row);
  }
  connect(&_height, &ui_widgets::ClockAnimation::valueChanged, this, [this] { placeList(); });
  connect(&_opacity, &ui_widgets::ClockAnimation::valueChanged, this,
          [this](qreal v) { _fade->setOpacity(v); });
  placeList();
  core::clock().callAfter(OpenAfterMs, this, [this] {
    // A click beside the list within the first 100 ms has already closed it, so it must not fade
    // in again.
    if (_picked) {
      return;
    }
    _visible = true;
    _height.animateTo(_rowHeight * qreal(_items.size()) + 2, GrowMs);
    _opacity.animateTo(1, FadeMs);
  });
}

QRect CenterDropDown::listGeometry() const {
  return _list->geometry();
}

CenterDropDownItem *CenterDropDown::row(int index) const {
  return index >= 0 && index < int(_rows.size()) ? _rows[std::size_t(index)] : nullptr;
}

void CenterDropDown::placeList() {
  QPointF at;
  QSizeF anchorSize;
  if (_anchor) {
    // The position is in window coordinates but is applied inside this widget, so this widget has
    // to start at the window's origin.
    at = _anchor->mapTo(_anchor->window(), QPoint(0, 0));
    anchorSize = _anchor->size();
  }
  const qreal h = _height.value();
  // For an anchor at (100, 600) that is 40 wide and a height of 86, the list starts at x 120 and y
  // 514, and its bottom stays at 600.
  const qreal left = at.x() + anchorSize.width() / 2;
  _list->setGeometry(QRectF(left, at.y() - h, _width, h).toRect());
}

void CenterDropDown::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  placeList();
}

std::optional<qint64> CenterDropDown::shownGeneration() const {
  const QVariant shownUnder = property(shell::OverlayControllers::GenerationProperty);
  return shownUnder.isValid() ? std::optional<qint64>(shownUnder.toLongLong()) : std::nullopt;
}

void CenterDropDown::pick(int index) {
  if (_picked) {
    return;
  }
  // Set before the callback runs, so a second pick, even from within the callback, is ignored.
  _picked = true;
  if (_onChanged) {
    _onChanged(index);
  }
  _visible = false;
  _opacity.animateTo(0, FadeMs);
  // Read now and not in the timer, so that the later hide names the showing in which the pick was
  // made.
  const std::optional<qint64> generation = shownGeneration();
  core::clock().callAfter(HideAfterPickMs, this, [this, generation] {
    if (_overlay) {
      _overlay->hideOverlay(generation);
    }
  });
}

void CenterDropDown::mousePressEvent(QMouseEvent *event) {
  event->accept();
  // A press on the list itself, such as on its border, leaves it open; picking is left to the
  // rows.
  if (_picked || _list->geometry().contains(event->position().toPoint())) {
    return;
  }
  _picked = true;
  _visible = false;
  _opacity.animateTo(0, FadeMs);
  if (_overlay) {
    // Unlike after a pick, the slot is hidden at once, without waiting for the fade.
    _overlay->hideOverlay(shownGeneration());
  }
}
