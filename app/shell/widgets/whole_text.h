#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace ui_widgets {

// A text placed as a control draws it: its box, font and alignment flags.
struct PlacedText {
  QString text;
  QRectF box;
  QFont font;
  int flags = 0;
};

// The text laid into box whole: on one line in font when it fits there, else wrapped
// at word boundaries, the font made smaller a pixel at a time down to
// smallestPixelSize until the wrapped lines fit the box. Below that the smallest size
// is kept (the caller's box is then too small for the text).
PlacedText wholeTextIn(const QString &text, const QRectF &box, const QFont &font, int alignment,
                       int smallestPixelSize);

// Whether the text, drawn as given, lies inside its box with nothing elided or clipped.
bool showsWhole(const PlacedText &drawn);

void drawText(QPainter &painter, const PlacedText &drawn);

}  // namespace ui_widgets
