#pragma once

#include "visual_check/ocr_models.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// The boxes the template editor draws, the result it hands back, and the mapping
// between its canvas and the camera image's pixels.
namespace ocr_area_dialog {

// The editor's three lists, in the order the header shows their tabs.
enum class DrawMode { ocr, offset, printCheck };
// A content-shift box's part: the anchor, or the content whose shift is checked.
enum class OffsetRole { baseline, checkOffset };

// One box being edited; rect is in canvas content coordinates (the unzoomed canvas).
struct OcrBoxDraft {
  int id = 0;
  QRectF rect;
  OcrBoxType type = OcrBoxType::text;
  OcrBoxRole role = OcrBoxRole::standalone;
  std::optional<int> baselineId;
  int rotation = 0;
  OffsetRole offsetRole = OffsetRole::checkOffset;

  // The box in camera pixels, clamped to the image; only a compare box keeps its anchor.
  OcrRegionConfig toRegionConfig(QSizeF canvasSize, QSizeF camSize) const;
  friend bool operator==(const OcrBoxDraft &, const OcrBoxDraft &) = default;
};

// An entry of the OCR role menu.
struct RoleChoice {
  OcrBoxRole role = OcrBoxRole::standalone;
  std::optional<int> baselineId;
};

// What the editor gives back when it closes through its footer.
struct OcrAreaDialogResult {
  bool clearRequested = false;
  QList<OcrBoxDraft> boxes;
  QSizeF canvasSize;
  std::optional<InspectionViewMode> clearMode;

  // Expects a positive camera size.
  OcrTemplateConfig toTemplate(QSizeF camSize, const QString &templateId) const;
};

// The contain fit of the camera image in the canvas: scale and centring offsets.
struct ContainFit {
  double scale = 0;
  double offX = 0;
  double offY = 0;
};
ContainFit containFit(QSizeF canvasSize, QSizeF camSize);

// A camera rectangle on the canvas (no clamping).
QRectF ccRegionRectToCanvas(const QRectF &rect, QSizeF canvasSize, QSizeF camSize);

// The fields' texts and the templates' values. Unparsable, non-finite, zero or
// negative millimetres give 0 px, and so does a value the wire's int32 cannot carry.
int mmTextToPx(const QString &text);
QString mmFromPx(std::optional<int> px);
int pctTextToX10000(const QString &text);
QString pctFromX10000(std::optional<int> value);

// The file extension of an image path: the last "/" or "\" segment's text after its
// last ".", lower case; "png" when there is none.
QString imageExtensionOf(const QString &path);

}  // namespace ocr_area_dialog
