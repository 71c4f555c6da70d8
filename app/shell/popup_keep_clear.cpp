#include "shell/popup_keep_clear.h"

PopupKeepClear &PopupKeepClear::instance() {
  static PopupKeepClear keepClear;
  return keepClear;
}

void PopupKeepClear::keep(QWidget *widget) {
  if (_widget == widget)
    return;
  _widget = widget;
  emit changed();
}

QRectF PopupKeepClear::rectIn(const QWidget *in) const {
  if (!_widget || !in || !_widget->isVisible() || _widget->window() != in->window())
    return {};
  return QRectF(QRect(_widget->mapTo(in->window(), QPoint(0, 0)) - in->mapTo(in->window(), QPoint(0, 0)),
                      _widget->size()));
}
