#pragma once
// CGifAnimateCtrl: a static control that shows an animated picture of the program's own
// resources ("BINARYDATA"). Each painting shows the active frame and makes the next one
// active, so a timer that repaints it drives the animation.

#include "platform/win_image.h"
#include "ui/framework/owner_draw_static.h"

class CGifAnimateCtrl : public COwnerDrawStatic {
 public:
  CGifAnimateCtrl() = default;
  ~CGifAnimateCtrl() override;

  // The picture of that number in the program file itself (never a language library):
  // false when there is none or it cannot be read; true without a picture when its bytes
  // are no image.
  bool Load(int resourceNumber);
  // The longest delay between frames in milliseconds; -1 for a picture of one frame or
  // without delays.
  int GetLongestFrameDelay() const;
  bool HasImage() const { return image_ != nullptr; }
  // The frame the next painting makes active.
  unsigned GetNextFrame() const { return nextFrame_; }

 protected:
  void Paint(win::HDC dc, const win::RECT &rect) override;

 private:
  void Free();

  win::HIMAGE image_ = nullptr;
  unsigned frameCount_ = 0;
  unsigned nextFrame_ = 0;
  std::vector<win::UINT> delays_;
};
