#include "assistant_pages/omi_units.h"

#include <QWidget>

OmiUnits OmiUnits::of(const QWidget *widget) {
  OmiUnits units;
  const QWidget *root = widget ? widget->window() : nullptr;
  if (root && root->width() > 0 && root->height() > 0 && root != widget) {
    units.wf = root->width() / 360.0;
    units.hf = root->height() / 690.0;
  }
  return units;
}
