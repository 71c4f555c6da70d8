#pragma once

#include "assistant_pages/omi_inline_video_overlay.h"

// The viewer of a video the user attached: the inline player over the window on a
// file of the user's own, opened with a player of its own and played from the start.
// A file that cannot be played shows the damaged-video text; saving copies the file.
class _InlineDesktopVideoOverlayUserFile : public _InlineDesktopVideoOverlay {
  Q_OBJECT

 public:
  explicit _InlineDesktopVideoOverlayUserFile(const QString &path, double startPosition = 0,
                                              QWidget *parent = nullptr)
      : _InlineDesktopVideoOverlay(path, startPosition, nullptr, true, true, parent) {}
};
