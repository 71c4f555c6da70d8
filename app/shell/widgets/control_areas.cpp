/*
 * Keeps the areas in a dynamic property of the widget itself, so they vanish with it.
 */
#include "shell/widgets/control_areas.h"

#include <QVariant>
#include <QWidget>

namespace ui_widgets {

namespace {
constexpr const char *kProperty = "ui_widgets.controlAreas";
}  // namespace

void setControlAreas(QWidget *widget, const QList<QRect> &areas) {
  widget->setProperty(kProperty, QVariant::fromValue(areas));
}

QList<QRect> controlAreas(const QWidget *widget) {
  // A widget that never set its areas yields an empty list.
  return widget->property(kProperty).value<QList<QRect>>();
}

}  // namespace ui_widgets
