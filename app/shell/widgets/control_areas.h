#pragma once

#include <QList>
#include <QRect>

class QWidget;

namespace ui_widgets {

// A widget that draws controls of its own (a row's button painted in the row) names
// their areas, in its own coordinates, so that what floats over the window can keep
// clear of them as it does of control widgets.
void setControlAreas(QWidget *widget, const QList<QRect> &areas);
QList<QRect> controlAreas(const QWidget *widget);

}  // namespace ui_widgets
