#pragma once

#include "mobile_label_editor_pages/rendering/canvas_node.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class FrameScheduler;
class QWidget;

// A picture on the canvas is shown as it prints: decoded at four times its size on
// screen, flattened on white, optionally inverted, then made black and white by a
// threshold (Binary) or by error diffusion (Dither). These steps run off the UI thread
// and touch nothing shared.
namespace mobile_image_widget {

// ⌈mm × scale × 4⌉ per side, each within 64..2048.
QSize decodeTargetSize(double widthMm, double heightMm, double scale);
// The first frame scaled exactly to target as it is read; none when the bytes do not
// decode (or need more memory than the reader allows).
std::optional<QImage> decodeScaled(const QByteArray &bytes, QSize target);
// White under the picture, RGB → 255 − value when inverting (alpha kept); mode 0
// threshold, any other dither; the flattened picture when the service gives nothing.
QImage buildBlackWhitePreview(const QImage &decoded, bool invertColors, int processingMode);

}  // namespace mobile_image_widget

// What a picture view keeps across rebuilds, in the canvas's state table: the shown
// black-and-white picture and the inputs of the last decode.
struct MobileImageDecodeState {
  std::optional<QImage> image;
  bool started = false;
  std::optional<QString> lastPath;
  std::optional<QByteArray> lastBytes;
  bool lastInvert = false;
  int lastMode = 0;
  // Only the newest decode installs its result.
  int decodeGeneration = 0;
};

// An image shape on the canvas: its picture in black and white (decoded off the UI
// thread, reused until the source, inversion or mode change), mirrored and turned, or
// a placeholder asking for a picture.
struct MobileImageWidget {
  std::optional<QString> imagePath;
  std::optional<QByteArray> imageBytes;
  double widthMm = 30;
  double heightMm = 30;
  double leftMm = 0;
  double topMm = 0;
  bool isSelected = false;
  bool isLocked = false;
  double scale = 1;
  double rotation = 0;
  std::function<void(double, double)> onResize;
  std::function<void(double, double)> onMove;
  std::function<void()> onInteractionStart;
  std::function<void(double, double)> onDragDelta;
  std::function<void()> onInteractionEnd;
  std::function<void()> onTap;
  std::function<void()> onPickImage;
  bool keepAspectRatio = false;
  bool invertColors = false;
  int processingMode = 0;
  bool mirrorHorizontal = false;
  bool mirrorVertical = false;
  // Called on the UI thread when a decode changed what is shown.
  std::function<void()> onImageChanged;
  const QWidget *scopeContext = nullptr;
  std::weak_ptr<FrameScheduler> frames;

  bool hasPicture() const;
  // Whether these inputs decode again after the last decode recorded in state.
  bool needsDecode(const MobileImageDecodeState &state) const;
  // Starts a decode when needed; the view's state is held weakly.
  std::shared_ptr<CanvasNode> build(CanvasGestureStateTable &table,
                                    const std::weak_ptr<const void> &owner) const;
};
