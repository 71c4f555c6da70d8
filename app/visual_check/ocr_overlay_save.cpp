/*
 * Decides whether a camera frame's bytes are worth keeping for an OCR image and words the reason
 * when no image was drawn.
 */
#include "visual_check/ocr_overlay_save.h"

namespace ocr_overlay_save {

// The prefix test is case-sensitive and includes the slash, so "assets/a.png" is refused while
// "assets2/a.png" is accepted.
bool shouldSnapshotOcrFrameBytes(const QString &framePath, bool saveOcrImages) {
  return saveOcrImages && !framePath.isEmpty() && !framePath.startsWith(QLatin1String("assets/"));
}

}  // namespace ocr_overlay_save

QString ocr_overlay_save::skipReasonText(std::optional<OcrOverlaySkipReason> reason) {
  if (!reason)
    return QStringLiteral("未知原因");
  switch (*reason) {
    case OcrOverlaySkipReason::noTemplate:
      return QStringLiteral("未配置OCR区域模板（工控机未下发或本机未读到模板），无框可画");
    case OcrOverlaySkipReason::noFrame:
      return QStringLiteral("没有可用底图（相机图路径为空或本轮未取到检测图）");
    case OcrOverlaySkipReason::framePlaceholderAsset:
      return QStringLiteral("底图还是内置占位图（assets），尚未取到真实相机帧，不给占位图画框");
    case OcrOverlaySkipReason::frameFileMissing:
      return QStringLiteral(
          "底图文件已不存在（多半已被下一张标签的取图覆盖删除；开关若在本轮取图前就打开，本应有字节快照兜底"
          "）");
    case OcrOverlaySkipReason::encodeFailed:
      return QStringLiteral("带框图片编码为PNG失败");
    case OcrOverlaySkipReason::staleLogEntry:
      return QStringLiteral("本次取图后已有新标签落账，快照不再属于该行，放弃写OCR图片避免张冠李戴");
  }
  // Reached only by a value outside the enumerators, since each case above returns.
  return QStringLiteral("未知原因");
}
