#pragma once
// Images with frames (the animated picture of the wizard): loaded from memory such as a
// resource, with the frame count of the time dimension, each frame's delay
// (PropertyTagFrameDelay, hundredths of a second), the active frame chosen and drawn
// at the image's own size. GDI+ on Windows.

#include <cstddef>
#include <vector>

#include "platform/win_types.h"
#include "platform/win_user.h"

namespace win {

struct ImageObject;
using HIMAGE = ImageObject *;

constexpr DWORD PropertyTagFrameDelay = 0x5100;

// Every call fails (null, 0, false) unless a system has the area.
class IImage {
 public:
  virtual ~IImage() = default;

  // The bytes are copied; null when they are no image the system reads.
  virtual HIMAGE LoadImageFromMemory(const void *data, std::size_t size);
  virtual void DisposeImage(HIMAGE image);
  virtual SIZE ImageSize(HIMAGE image);
  virtual UINT FrameCount(HIMAGE image);
  // One delay per frame, in hundredths of a second; empty for an image without them.
  virtual std::vector<UINT> FrameDelays(HIMAGE image);
  virtual bool SelectActiveFrame(HIMAGE image, UINT frame);
  virtual UINT ActiveFrame(HIMAGE image);
  virtual bool DrawImage(HDC dc, HIMAGE image, int x, int y);
};

}  // namespace win
