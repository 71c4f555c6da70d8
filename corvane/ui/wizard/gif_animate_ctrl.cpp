#include "ui/wizard/gif_animate_ctrl.h"

#include <algorithm>

#include "platform/win_modules.h"
#include "platform/win_system.h"

namespace {
const win::WCHAR kPictureType[] = u"BINARYDATA";
}

CGifAnimateCtrl::~CGifAnimateCtrl() {
  Free();
}

void CGifAnimateCtrl::Free() {
  delays_.clear();
  if (image_) {
    win::image().DisposeImage(image_);
    image_ = nullptr;
  }
  frameCount_ = 0;
  nextFrame_ = 0;
}

bool CGifAnimateCtrl::Load(int resourceNumber) {
  Free();
  win::IModules &modules = win::modules();
  const win::HMODULE program = modules.GetModuleHandleW(nullptr);
  const win::HRSRC found = modules.FindResourceW(
      program, win::MAKEINTRESOURCEW(static_cast<win::WORD>(resourceNumber)), kPictureType);
  if (!found) {
    return false;
  }
  const win::HGLOBAL loaded = modules.LoadResource(program, found);
  const void *bytes = loaded ? modules.LockResource(loaded) : nullptr;
  const win::DWORD size = modules.SizeofResource(program, found);
  if (!bytes || size == 0) {
    return false;
  }
  // The image keeps its own copy of the bytes.
  image_ = win::image().LoadImageFromMemory(bytes, size);
  if (!image_) {
    return true;  // the resource is there but holds no picture: nothing to paint
  }
  frameCount_ = win::image().FrameCount(image_);
  delays_ = win::image().FrameDelays(image_);
  return true;
}

int CGifAnimateCtrl::GetLongestFrameDelay() const {
  if (frameCount_ <= 1 || delays_.empty()) {
    return -1;
  }
  const std::size_t count = std::min<std::size_t>(frameCount_, delays_.size());
  const win::UINT longest = *std::max_element(delays_.begin(), delays_.begin() + static_cast<long>(count));
  return static_cast<int>(longest) * 10;  // hundredths of a second
}

void CGifAnimateCtrl::Paint(win::HDC dc, const win::RECT &rect) {
  if (!image_ || !dc) {
    return;
  }
  win::user().FillRect(dc, &rect, win::user().GetSysColorBrush(win::COLOR_BTNFACE));
  win::image().DrawImage(dc, image_, 0, 0);
  if (frameCount_ > 1) {
    // The frame made active now is the one the next painting shows.
    win::image().SelectActiveFrame(image_, nextFrame_);
    nextFrame_ = nextFrame_ + 1 >= frameCount_ ? 0 : nextFrame_ + 1;
  }
}
