#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Why an OCR overlay image was, or was not, drawn for a production-log row.
enum class OcrOverlaySkipReason {
  noTemplate,             // no OCR template held: no boxes to draw
  noFrame,                // no frame bytes and an empty frame path
  framePlaceholderAsset,  // the frame is still the built-in placeholder ("assets/...")
  frameFileMissing,       // the frame file was replaced by the next label's
  encodeFailed,           // the image with boxes could not be encoded
  staleLogEntry,          // a newer label was logged after this frame was fetched
};

// Where the overlay of a row comes from.
enum class OcrOverlaySource { legacyOcrTemplate, staleLogEntry };

// The frame with the OCR regions drawn in, or why none was drawn (exactly one is set).
struct OcrOverlayRenderResult {
  std::optional<QByteArray> pngBytes;
  std::optional<OcrOverlaySkipReason> skipReason;
};

namespace ocr_overlay_save {

// The log text of a reason; "未知原因" for none.
QString skipReasonText(std::optional<OcrOverlaySkipReason> reason);

// Whether a fetched frame's bytes are frozen at once for the label's OCR image: only
// with saving on and a real camera frame (not empty, not a built-in asset).
bool shouldSnapshotOcrFrameBytes(const QString &framePath, bool saveOcrImages);

}  // namespace ocr_overlay_save
