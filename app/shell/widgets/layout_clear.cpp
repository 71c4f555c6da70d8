/*
 * Empties a layout from the front, recursing into nested layouts before their items are deleted.
 */
#include "shell/widgets/layout_clear.h"

#include <QLayout>
#include <QLayoutItem>
#include <QWidget>

namespace ui_widgets {

void clearLayout(QLayout *layout) {
  if (!layout) {
    return;
  }
  while (QLayoutItem *item = layout->takeAt(0)) {
    if (QWidget *widget = item->widget()) {
      widget->hide();
      widget->setObjectName(QString());
      widget->deleteLater();
    } else if (QLayout *inner = item->layout()) {
      clearLayout(inner);
    }
    // takeAt passes ownership to the caller; a nested layout is its own item.
    delete item;
  }
}

}  // namespace ui_widgets
