#pragma once

#include "mobile_label_editor/mobile_shape_type.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>

class MobileShape;
class QPainter;

// Plain drawings of the kinds whose own views are still to come (pictures), each in its
// body box at the origin, unturned, from their display bytes. Texts, codes and the
// legacy text layer have their own views now; paintText is left for a kind that still
// falls back to it.
namespace mobile_canvas_stand_ins {

struct TextLook {
  QString text;
  QString family;
  double sizeMm = 0;
  bool bold = false;
  bool italic = false;
  MobileTextAlign align = MobileTextAlign::center;
};
void paintText(QPainter &painter, const QRectF &box, const TextLook &look, double scale);

// The body's painting of a text, code or picture shape as it is now.
std::function<void(QPainter &, QSizeF)> painterFor(MobileShape &shape, const QString &previewText,
                                                   double scale);

}  // namespace mobile_canvas_stand_ins
