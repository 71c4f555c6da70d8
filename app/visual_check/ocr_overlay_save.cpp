#include "visual_check/ocr_overlay_save.h"

namespace ocr_overlay_save {

bool shouldSnapshotOcrFrameBytes(const QString &framePath, bool saveOcrImages) {
  return saveOcrImages && !framePath.isEmpty() && !framePath.startsWith(QLatin1String("assets/"));
}

}  // namespace ocr_overlay_save
