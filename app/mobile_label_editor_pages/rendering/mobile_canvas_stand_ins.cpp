/*
 * Draws simple substitutes for a shape's content with plain QPainter calls: text in its font, bars
 * that only resemble a barcode, and the picture or a crossed box. painterFor copies what it needs
 * out of the shape and returns a closure, which gets the box size at paint time and can outlive
 * the shape.
 */
#include "mobile_label_editor_pages/rendering/mobile_canvas_stand_ins.h"

#include "mobile_label_editor/mobile_shape.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
const QColor kStandInInk(0x11, 0x11, 0x11);
const QColor kStandInMarkColor(0x3d, 0x7d, 0xf0);

void paintKindMark(QPainter &painter, const QRectF &box, const QString &mark) {
  QFont font = painter.font();
  // A 100 x 40 box gives 8.8, cut to 8 pixels; the limits keep the mark readable in tiny boxes and
  // small in large ones.
  font.setPixelSize(std::clamp(int(std::min(box.height(), box.width()) * 0.22), 6, 14));
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(kStandInMarkColor);
  painter.drawText(box.adjusted(2, 1, -2, -1), Qt::AlignRight | Qt::AlignBottom, mark);
}

void paintBars(QPainter &painter, const QRectF &box, const QString &data) {
  const QByteArray bits = data.toUtf8();
  // About one bar per 2.5 pixels, so 200 pixels give 80; the lower limit also keeps the division
  // below from meeting zero.
  const int count = std::clamp(int(box.width() / 2.5), 4, 400);
  const double barWidth = box.width() / count;
  const QRectF bars = box.adjusted(0, 0, 0, -box.height() * 0.22);
  for (int i = 0; i < count; ++i) {
    // Not an encoding, just a pattern that varies with the data. For "A" (65) the values run 65,
    // 72, 79, 86: narrow bar, gap, narrow bar, wide bar. Empty data uses the index, which avoids a
    // modulo by zero.
    const int value = bits.isEmpty() ? i : (bits[i % bits.size()] + i * 7);
    if (value % 3 != 0) {
      painter.fillRect(
          QRectF(bars.left() + i * barWidth, bars.top(), barWidth * ((value % 2) ? 0.5 : 0.9), bars.height()),
          kStandInInk);
    }
  }
  QFont font = painter.font();
  font.setPixelSize(std::max(5, int(box.height() * 0.16)));
  painter.setFont(font);
  painter.setPen(kStandInInk);
  painter.drawText(QRectF(box.left(), bars.bottom(), box.width(), box.bottom() - bars.bottom()),
                   Qt::AlignCenter, data);
}

}  // namespace

namespace mobile_canvas_stand_ins {

void paintText(QPainter &painter, const QRectF &box, const TextLook &look, double scale) {
  QFont font(look.family);
  // Millimetres times pixels per millimetre: 3.5 mm at 8 gives 28. Qt needs a pixel size above
  // zero, hence the lower limit.
  font.setPixelSize(std::clamp(int(std::lround(look.sizeMm * scale)), 1, 2000));
  font.setBold(look.bold);
  font.setItalic(look.italic);
  painter.setFont(font);
  painter.setPen(kStandInInk);
  const Qt::Alignment horizontal = look.align == MobileTextAlign::left    ? Qt::AlignLeft
                                   : look.align == MobileTextAlign::right ? Qt::AlignRight
                                                                          : Qt::AlignHCenter;
  painter.drawText(box, int(horizontal | Qt::AlignVCenter | Qt::TextWordWrap), look.text);
}

std::function<void(QPainter &, QSizeF)> painterFor(MobileShape &shape, const QString &previewText,
                                                   double scale) {
  const MobileShapeType type = shape.type;
  switch (type) {
    case MobileShapeType::text: {
      const TextLook look{previewText,      shape.textFontFamily, shape.textFontSize,
                          shape.isTextBold, shape.isTextItalic,   shape.textAlign};
      // The font size is fixed by the scale captured here, so a zoom needs a new painter.
      return [look, scale](QPainter &p, QSizeF size) {
        p.setRenderHint(QPainter::TextAntialiasing);
        paintText(p, QRectF(QPointF(0, 0), size), look, scale);
      };
    }
    case MobileShapeType::barcode:
      return [previewText](QPainter &p, QSizeF size) {
        const QRectF box(QPointF(0, 0), size);
        paintBars(p, box, previewText);
        paintKindMark(p, box, QStringLiteral("1D"));
      };
    case MobileShapeType::image: {
      const auto bytes = shape.getDisplayBytes();
      // Decoded once here, not on every paint; missing or undecodable bytes leave a null image and
      // lead to the crossed box.
      const QImage image = bytes ? QImage::fromData(*bytes) : QImage();
      return [image](QPainter &p, QSizeF size) {
        const QRectF box(QPointF(0, 0), size);
        if (!image.isNull()) {
          p.drawImage(box, image);
          return;
        }
        p.setPen(QPen(kStandInMarkColor, 1, Qt::DashLine));
        // The half-pixel inset keeps the one-pixel outline inside the box.
        p.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
        p.drawLine(box.topLeft(), box.bottomRight());
        p.drawLine(box.topRight(), box.bottomLeft());
      };
    }
    default:
      // An empty function: callers must test it before calling, since invoking it throws
      // std::bad_function_call.
      return {};
  }
}

}  // namespace mobile_canvas_stand_ins
