#include "mobile_label_editor_pages/rendering/mobile_canvas_content.h"

#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_small_label_layout_policy.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <list>

namespace {
const QColor kInk(0x11, 0x11, 0x11);
const QColor kMarkColor(0x3d, 0x7d, 0xf0);
const QColor kOffLabelColor(0xe5, 0x39, 0x35);

// Decoded pictures by their buffer; buffers are never changed once stored, so the same
// data pointer is the same picture. The few most recent are kept.
const QImage &decoded(const QByteArray &bytes) {
  struct Entry {
    QByteArray bytes;
    QImage image;
  };
  static std::list<Entry> cache;
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    if (it->bytes.constData() == bytes.constData() && it->bytes.size() == bytes.size()) {
      cache.splice(cache.begin(), cache, it);
      return cache.front().image;
    }
  }
  cache.push_front({bytes, QImage::fromData(bytes)});
  if (cache.size() > 24) {
    cache.pop_back();
  }
  return cache.front().image;
}

// The shape's box in its own turned frame: centred on 0, 0.
QRectF localBox(double widthPx, double heightPx) {
  return QRectF(-widthPx / 2, -heightPx / 2, widthPx, heightPx);
}

void paintKindMark(QPainter &painter, const QRectF &box, const QString &mark) {
  QFont font = painter.font();
  font.setPixelSize(std::clamp(int(std::min(box.height(), box.width()) * 0.22), 6, 14));
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(kMarkColor);
  painter.drawText(box.adjusted(2, 1, -2, -1), Qt::AlignRight | Qt::AlignBottom, mark);
}

void paintBars(QPainter &painter, const QRectF &box, const QString &data) {
  // A stand-in of a linear code: bars from the data's characters.
  const QByteArray bits = data.toUtf8();
  const int count = std::clamp(int(box.width() / 2.5), 4, 400);
  const double barWidth = box.width() / count;
  const QRectF bars = box.adjusted(0, 0, 0, -box.height() * 0.22);
  for (int i = 0; i < count; ++i) {
    const int value = bits.isEmpty() ? i : (bits[i % bits.size()] + i * 7);
    if (value % 3 != 0) {
      painter.fillRect(
          QRectF(bars.left() + i * barWidth, bars.top(), barWidth * ((value % 2) ? 0.5 : 0.9), bars.height()),
          kInk);
    }
  }
  QFont font = painter.font();
  font.setPixelSize(std::max(5, int(box.height() * 0.16)));
  painter.setFont(font);
  painter.setPen(kInk);
  painter.drawText(QRectF(box.left(), bars.bottom(), box.width(), box.bottom() - bars.bottom()),
                   Qt::AlignCenter, data);
}

void paintMatrix(QPainter &painter, const QRectF &box, const QString &data) {
  const QByteArray bits = data.toUtf8();
  const int cells = 11;
  const double side = std::min(box.width(), box.height()) / cells;
  const QPointF start(box.center().x() - side * cells / 2, box.center().y() - side * cells / 2);
  for (int r = 0; r < cells; ++r) {
    for (int c = 0; c < cells; ++c) {
      const bool finder = (r < 3 && c < 3) || (r < 3 && c >= cells - 3) || (r >= cells - 3 && c < 3);
      // A scattered pattern that follows the data.
      std::uint32_t value = std::uint32_t(r * 131 + c * 17 + 7);
      for (const char ch : bits) {
        value = value * 31u + std::uint8_t(ch);
      }
      value = (value ^ (value >> 13)) * 2654435761u;
      if (finder || ((value >> 16) & 1u) != 0) {
        painter.fillRect(QRectF(start.x() + c * side, start.y() + r * side, side, side), kInk);
      }
    }
  }
}

void paintText(QPainter &painter, const QRectF &box, const QString &text, const QString &family,
               double sizeMm, double scale, bool bold, bool italic, MobileTextAlign align) {
  QFont font(family);
  font.setPixelSize(std::clamp(int(std::lround(sizeMm * scale)), 1, 2000));
  font.setBold(bold);
  font.setItalic(italic);
  painter.setFont(font);
  painter.setPen(kInk);
  const Qt::Alignment horizontal = align == MobileTextAlign::left    ? Qt::AlignLeft
                                   : align == MobileTextAlign::right ? Qt::AlignRight
                                                                     : Qt::AlignHCenter;
  painter.drawText(box, int(horizontal | Qt::AlignVCenter | Qt::TextWordWrap), text);
}

void paintShape(QPainter &painter, MobileShape &shape, double scale, int recordIndex) {
  const double w = shape.width * scale;
  const double h = shape.height * scale;
  if (!std::isfinite(w) || !std::isfinite(h) || !std::isfinite(shape.x) || !std::isfinite(shape.y)) {
    return;
  }
  painter.save();
  painter.translate(shape.x * scale, shape.y * scale);
  if (std::isfinite(shape.rotation)) {
    painter.rotate(shape.rotation);
  }
  const QRectF box = localBox(w, h);
  switch (shape.type) {
    case MobileShapeType::text:
      paintText(painter, box, shape.processedDataAt(shape.textContent, recordIndex), shape.textFontFamily,
                shape.textFontSize, scale, shape.isTextBold, shape.isTextItalic, shape.textAlign);
      break;
    case MobileShapeType::line: {
      const double thickness = std::max(1.0, shape.thickness * scale);
      painter.fillRect(QRectF(-w / 2, -thickness / 2, w, thickness), kInk);
      break;
    }
    case MobileShapeType::rect: {
      painter.setPen(QPen(kInk, std::max(1.0, shape.thickness * scale)));
      painter.setBrush(shape.isFilled() ? QBrush(kInk) : QBrush(Qt::NoBrush));
      if (shape.rectShapeType == 2 || shape.rectShapeType == 3) {
        painter.drawEllipse(box);
      } else if (shape.rectShapeType == 1) {
        const double radius = std::max(0.0, shape.cornerRadius * scale);
        painter.drawRoundedRect(box, radius, radius);
      } else {
        painter.drawRect(box);
      }
      break;
    }
    case MobileShapeType::barcode:
      paintBars(painter, box, shape.processedDataAt(shape.barcodeData, recordIndex));
      paintKindMark(painter, box, QStringLiteral("1D"));
      break;
    case MobileShapeType::qrCode:
    case MobileShapeType::dataMatrix:
    case MobileShapeType::pdf417:
    case MobileShapeType::hanxinCode: {
      const QString data = shape.type == MobileShapeType::qrCode       ? shape.qrData
                           : shape.type == MobileShapeType::dataMatrix ? shape.dataMatrixData
                                                                       : shape.barcodeData;
      paintMatrix(painter, box, data);
      static const char *const marks[] = {"QR", "DM", "PDF", "HX"};
      paintKindMark(painter, box, QLatin1String(marks[int(shape.type) - int(MobileShapeType::qrCode)]));
      break;
    }
    case MobileShapeType::image: {
      const auto bytes = shape.getDisplayBytes();
      const QImage &image = bytes ? decoded(*bytes) : QImage();
      if (!image.isNull()) {
        painter.drawImage(box, image);
      } else {
        painter.setPen(QPen(kMarkColor, 1, Qt::DashLine));
        painter.drawRect(box);
        painter.drawLine(box.topLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomLeft());
      }
      break;
    }
    case MobileShapeType::sheet: {
      painter.setPen(QPen(kInk, std::max(1.0, shape.thickness * scale * 0.5)));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(box);
      const int rows = std::clamp(shape.tableRows, 1, 50);
      const int cols = std::clamp(shape.tableCols, 1, 50);
      for (int r = 1; r < rows; ++r) {
        painter.drawLine(QLineF(box.left(), box.top() + box.height() * r / rows, box.right(),
                                box.top() + box.height() * r / rows));
      }
      for (int c = 1; c < cols; ++c) {
        painter.drawLine(QLineF(box.left() + box.width() * c / cols, box.top(),
                                box.left() + box.width() * c / cols, box.bottom()));
      }
      break;
    }
  }
  painter.restore();
}

bool offLabel(const QRectF &boundsMm, double labelWidth, double labelHeight) {
  return boundsMm.left() < -1e-6 || boundsMm.top() < -1e-6 || boundsMm.right() > labelWidth + 1e-6 ||
         boundsMm.bottom() > labelHeight + 1e-6;
}

void paintLegacyLayer(QPainter &painter, const MobileLabelContentEditorController &c, double scale) {
  const QRectF box(c.textXMm() * scale, c.textYMm() * scale, c.textWidthMm() * scale,
                   c.textHeightMm() * scale);
  painter.save();
  painter.translate(box.center());
  painter.rotate(std::isfinite(c.textRotationDeg()) ? c.textRotationDeg() : 0.0);
  paintText(painter, localBox(box.width(), box.height()), c.textContent(), c.textFontFamily(),
            c.textFontSize(), scale, c.isTextBold(), c.isTextItalic(), c.textAlign());
  painter.restore();
}
}  // namespace

namespace mobile_canvas_content {

void paint(QPainter &painter, MobileLabelContentEditorController &controller, double scale) {
  if (!(std::isfinite(scale) && scale > 0)) {
    return;
  }
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const auto &shapes = controller.shapes();
  const int layer = std::clamp(controller.textLayerIndex(), 0, int(shapes.size()));
  for (int i = 0; i <= int(shapes.size()); ++i) {
    if (i == layer && controller.hasTextWidget()) {
      paintLegacyLayer(painter, controller, scale);
    }
    if (i == int(shapes.size())) {
      break;
    }
    MobileShape *shape = shapes[std::size_t(i)].get();
    if (!shape || !shape->isVisible) {
      continue;
    }
    paintShape(painter, *shape, scale, controller.previewRecordIndex());
    const double height = shape->type == MobileShapeType::line ? shape->thickness : shape->height;
    const QRectF bounds = MobileSmallLabelLayoutPolicy::rotatedBounds(shape->x, shape->y, height,
                                                                      shape->rotation, shape->width);
    if (offLabel(bounds, controller.labelWidth(), controller.labelHeight())) {
      painter.setPen(QPen(kOffLabelColor, 1.5, Qt::DashLine));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(QRectF(bounds.topLeft() * scale, bounds.size() * scale));
    }
  }
  painter.restore();
}

}  // namespace mobile_canvas_content
