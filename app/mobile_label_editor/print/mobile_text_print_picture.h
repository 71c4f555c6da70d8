#pragma once

#include "mobile_label_editor/mobile_shape_type.h"

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QString>

#include <functional>

#include <qcoro/qcorotask.h>

class MobileShape;
namespace deprecated {
class TextWidgetController;
}

// What a phone text is drawn from, already scaled to canvas units (sizes x S); k is the
// print scale, dots per canvas unit.
struct MobileTextRenderInput {
  QString text;
  QString fontFamily;
  double fontSize = 0;
  double boxWidth = 0;
  double boxHeight = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool overline = false;
  bool strikethrough = false;
  bool multiLine = false;
  bool sideways = false;
  double letterSpacing = 0;
  double lineSpacing = 1;
  double aspectRatio = 1;
  bool arcClockwise = true;
  bool arcFacingInward = false;
  double arcAngle = 0;
  double arcRadius = 0;
  double arcSweep = 0;
  bool mirrorHorizontal = false;
  bool mirrorVertical = false;
  double rotation = 0;
  double k = 1;
  MobileTextAlign align = MobileTextAlign::center;
  bool reverse = false;

  // The shape's values at S canvas units per mm, for the text and k given.
  static MobileTextRenderInput fromShape(const MobileShape &shape, double s, double rotation,
                                         const QString &text, double k);
};

// The drawn picture before it is encoded: the offset of its top-left corner from the
// box's (pixels) and its unrotated size E x F. A null image when it could not be made.
struct MobileTextPicture {
  QImage image;
  QPointF offset;
  QSizeF size;
};

// The encoded picture: bytes empty, offset and size zero on failure.
struct _MobileTextRenderResult {
  QByteArray bytes;
  QPointF offset;
  QSizeF size;
};

namespace mobile_text_print_picture {
// Draws the phone text as the phone prints it; throws std::runtime_error when a
// canvas cannot be allocated.
MobileTextPicture draw(const MobileTextRenderInput &input);
// Draws and encodes; never throws (a failure is logged and gives the empty result).
QCoro::Task<_MobileTextRenderResult> render(MobileTextRenderInput input);
// The text a phone text element prints for its current record.
QString printedText(const MobileShape &shape, const deprecated::TextWidgetController &element);
// The picture callback of the desktop text element built for a phone text: draws the
// text at k, moves and resizes the element to the picture (from its placed xPos and
// yPos) and gives the bytes; an empty picture stops the print. The element is held
// weakly: one that is gone gets no writes.
std::function<QCoro::Task<QByteArray>(double)> callback(std::shared_ptr<const MobileShape> shape, double s,
                                                        double rotation,
                                                        deprecated::TextWidgetController *element,
                                                        double placedX, double placedY);
}  // namespace mobile_text_print_picture
