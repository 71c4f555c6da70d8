/*
 * Paints a small icon button and turns mouse events into a hover state and a press callback. The
 * parameters decide the look and whether input counts, so replacing them repaints the widget.
 */
#include "shell/widgets/label_editor_function_icon.h"

#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"

#include <QMouseEvent>
#include <QPainter>

namespace label_editor {

namespace colors = ui_widgets::colors;

FunctionIconsHelper::FunctionIconsHelper(Params params, QWidget *parent)
    : QWidget(parent), _params(std::move(params)) {
  setFixedSize(Width, Height);
  // Without tracking, move events come only while a button is held, and the hover box would not
  // appear on plain pointing.
  setMouseTracking(true);
}

void FunctionIconsHelper::setParams(Params params) {
  _params = std::move(params);
  if (!_params.enabled) {
    // Dropped here so that enabling the button again does not bring back an old hover box.
    _hovered = false;
  }
  update();
}

QColor FunctionIconsHelper::iconColor() const {
  if (!_params.enabled) {
    return QColor::fromRgba(colors::iconDisabled);
  }
  return _params.color.value_or(QColor::fromRgba(colors::iconGrey));
}

void FunctionIconsHelper::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (_hovered && _params.enabled) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(colors::disabledFill));
    p.drawRoundedRect(rect(), 4, 4);
  }
  const QRectF inner = QRectF(rect()).marginsRemoved(_params.padding);
  // Padding only shifts the centre, never the icon size: with none, the centre (17.5, 14) puts the
  // icon at (9.5, 6).
  const QRectF icon(inner.center() - QPointF(8, 8), QSizeF(16, 16));
  ui_widgets::paintIcon(p, _params.iconAsset, icon, iconColor());
}

void FunctionIconsHelper::mouseMoveEvent(QMouseEvent *event) {
  if (_params.enabled && !_hovered) {
    _hovered = true;
    update();
  }
  QWidget::mouseMoveEvent(event);
}

void FunctionIconsHelper::leaveEvent(QEvent *event) {
  _hovered = false;
  update();
  QWidget::leaveEvent(event);
}

void FunctionIconsHelper::mouseReleaseEvent(QMouseEvent *event) {
  if (_params.enabled && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
      _params.onPressed) {
    // The copy keeps the callback alive if it calls setParams, which replaces the stored one.
    auto onPressed = _params.onPressed;
    onPressed();
  }
}

}  // namespace label_editor
