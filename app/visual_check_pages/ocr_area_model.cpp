/*
 * Converts between the editor's canvas coordinates and camera pixels, and between the form's texts
 * and stored integers. Both directions of the box mapping share one contain fit, so with unchanged
 * sizes a rectangle inside the image is shown again where it was drawn. Unusable text is not
 * reported to the caller but becomes a fixed fallback value.
 */
#include "visual_check_pages/ocr_area_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ocr_area_dialog {

namespace {

// Halves move away from zero: 2.5 gives 3 and -2.5 gives -3.
double roundAway(double v) {
  return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
}

// A decimal number of the trimmed text, or none.
std::optional<double> parseDecimal(const QString &text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  if (!ok)
    return std::nullopt;
  return v;
}

}  // namespace

// An 800x600 canvas with a 1600x900 image gives scale 0.5, offX 0 and offY 75. An image without
// area leaves all three at 0.
ContainFit containFit(QSizeF canvasSize, QSizeF camSize) {
  ContainFit fit;
  if (camSize.width() <= 0 || camSize.height() <= 0)
    return fit;
  const double sx = std::max(0.0, canvasSize.width() / camSize.width());
  fit.scale = std::max(0.0, std::min(sx, canvasSize.height() / camSize.height()));
  fit.offX = (canvasSize.width() - camSize.width() * fit.scale) / 2;
  fit.offY = (canvasSize.height() - camSize.height() * fit.scale) / 2;
  return fit;
}

QRectF ccRegionRectToCanvas(const QRectF &rect, QSizeF canvasSize, QSizeF camSize) {
  const ContainFit f = containFit(canvasSize, camSize);
  return QRectF(QPointF(rect.left() * f.scale + f.offX, rect.top() * f.scale + f.offY),
                QPointF(rect.right() * f.scale + f.offX, rect.bottom() * f.scale + f.offY));
}

OcrRegionConfig OcrBoxDraft::toRegionConfig(QSizeF canvasSize, QSizeF camSize) const {
  const ContainFit f = containFit(canvasSize, camSize);
  // Without a scale (no canvas yet) every edge is 0 rather than a division by zero.
  const auto map = [&](double v, double off, double limit) {
    if (f.scale <= 0)
      return 0.0;
    const double c = (v - off) / f.scale;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. With scale 0.5 and no offset, an edge at -10 maps to -20 and ends at 0.
    return std::isfinite(c) ? std::clamp(c, 0.0, std::max(0.0, limit)) : 0.0;
  };
  OcrRegionConfig region;
  region.regionId = id;
  region.rect = QRectF(
      QPointF(map(rect.left(), f.offX, camSize.width()), map(rect.top(), f.offY, camSize.height())),
      QPointF(map(rect.right(), f.offX, camSize.width()), map(rect.bottom(), f.offY, camSize.height())));
  region.type = type;
  region.role = role;
  region.rotation = rotation;
  if (role == OcrBoxRole::compare)
    region.baselineRegionId = baselineId;
  return region;
}

OcrTemplateConfig OcrAreaDialogResult::toTemplate(QSizeF camSize, const QString &templateId) const {
  OcrTemplateConfig templ;
  templ.templateId = templateId;
  templ.ccImageSize = camSize;
  for (const OcrBoxDraft &box : boxes)
    templ.regions << box.toRegionConfig(canvasSize, camSize);
  return templ;
}

int mmTextToPx(const QString &text) {
  const std::optional<double> mm = parseDecimal(text);
  if (!mm || !std::isfinite(*mm) || *mm <= 0)
    return 0;
  // The range check is made in double, before any integer conversion; 12.7 mm comes to 140 here.
  const double px = roundAway(*mm * 280.0 / 25.4);
  if (px > double(std::numeric_limits<qint32>::max()))
    return 0;
  return ocr_models::offsetMmToPx(*mm);
}

QString mmFromPx(std::optional<int> px) {
  if (!px || *px <= 0)
    return QStringLiteral("0.5");
  return QString::number(*px * 25.4 / 280.0, 'f', 2);
}

int pctTextToX10000(const QString &text) {
  const std::optional<double> pct = parseDecimal(text);
  if (!pct)
    return 5000;
  // NaN parses as a number but clamps to nothing: the default then.
  if (std::isnan(*pct))
    return 5000;
  const double p = std::clamp(*pct, 0.0, 100.0);
  // Rounds to a tenth of a percent: 12.34 becomes 123.4, then 123, and is stored as 1230.
  return int(roundAway(p * 100.0 / 10.0)) * 10;
}

QString pctFromX10000(std::optional<int> value) {
  if (!value || *value < 0)
    return QStringLiteral("50");
  // Whole percentages are shown without decimals: 5000 gives "50", while 1230 gives "12.3".
  if (*value % 100 == 0)
    return QString::number(*value / 100);
  return QString::number(*value / 100.0, 'f', 1);
}

QString imageExtensionOf(const QString &path) {
  // Without a separator both searches give -1 and the segment starts at 0. Cutting first keeps a
  // dot in a folder name, as in "a.b/file", from counting.
  const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  const QString segment = path.mid(cut + 1);
  const qsizetype dot = segment.lastIndexOf(QLatin1Char('.'));
  if (dot < 0 || dot == segment.size() - 1)
    return QStringLiteral("png");
  return segment.mid(dot + 1).toLower();
}

}  // namespace ocr_area_dialog
