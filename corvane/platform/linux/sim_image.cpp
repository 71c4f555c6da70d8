// Images of the simulated system: GIF files read for their size, frames and delays
// (the graphic control extension before each frame); the pixels are the renderer's.
#include <algorithm>
#include <mutex>
#include <set>

#include "platform/linux/sim_internal.h"
#include "platform/linux/sim_user_internal.h"

namespace win {
// What a HIMAGE points to. ParseGif fills in the size and delays; the length of delays is also the
// frame count, so active must stay below it. The raw file stays in bytes because drawing hands it
// on whole.
struct ImageObject {
  LONG width = 0;
  LONG height = 0;
  std::vector<UINT> delays;  // one per frame
  UINT active = 0;
  std::vector<BYTE> bytes;
};
}  // namespace win

namespace win::sim {
namespace {

// Skips a chain of data sub-blocks (length byte, bytes, ..., 0); false when cut short.
bool SkipSubBlocks(const std::vector<BYTE> &b, std::size_t &at) {
  // For 02 AA BB 00, at moves by 3, then by 1 over the closing zero. A length that reaches past
  // the end only pushes at beyond b.size(), which ends the loop, so no byte outside is read.
  while (at < b.size()) {
    std::size_t length = b[at++];
    if (length == 0) {
      return true;
    }
    at += length;
  }
  return false;
}

bool ParseGif(const std::vector<BYTE> &b, ImageObject &out) {
  // The size test must come first: the header fields up to b[10] are read below without another
  // check.
  if (b.size() < 13 || (std::string(b.begin(), b.begin() + 6) != "GIF89a" &&
                        std::string(b.begin(), b.begin() + 6) != "GIF87a")) {
    return false;
  }
  // Both sizes are stored low byte first: 40 01 is 0x40 | 0x100, 320 pixels.
  out.width = b[6] | (b[7] << 8);
  out.height = b[8] | (b[9] << 8);
  std::size_t at = 13;
  if (b[10] & 0x80) {
    // Steps over the global colour table at 3 bytes a colour; a size field of 7 gives 3 << 8, 768
    // bytes.
    at += 3u << ((b[10] & 7) + 1);
  }
  // A delay belongs to the next frame alone. It goes back to 0 once used, so a frame without a
  // control extension gets 0.
  UINT pendingDelay = 0;
  while (at < b.size()) {
    BYTE kind = b[at++];
    if (kind == 0x3B) {  // trailer
      return !out.delays.empty();
    }
    if (kind == 0x21) {  // extension
      if (at >= b.size()) {
        return false;
      }
      BYTE label = b[at++];
      if (label == 0xF9 && at + 5 < b.size() && b[at] == 4) {
        // Only peeks at the delay: at stays on the length byte, so SkipSubBlocks still walks the
        // whole extension.
        pendingDelay = b[at + 2] | (b[at + 3] << 8);
      }
      if (!SkipSubBlocks(b, at)) {
        return false;
      }
    } else if (kind == 0x2C) {  // a frame
      if (at + 9 > b.size()) {
        return false;
      }
      BYTE packed = b[at + 8];
      at += 9;
      if (packed & 0x80) {
        at += 3u << ((packed & 7) + 1);
      }
      at += 1;  // the LZW code size
      if (at > b.size() || !SkipSubBlocks(b, at)) {
        return false;
      }
      out.delays.push_back(pendingDelay);
      pendingDelay = 0;
    } else {
      return false;
    }
  }
  return false;  // no trailer
}

class SimImage : public IImage {
 public:
  explicit SimImage(SimContext &ctx) : ctx_(ctx) {}
  HIMAGE LoadImageFromMemory(const void *data, std::size_t size) override {
    if (!data || size == 0) {
      Fail(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    auto image = std::make_unique<ImageObject>();
    image->bytes.assign(static_cast<const BYTE *>(data), static_cast<const BYTE *>(data) + size);
    // Parsing comes before the handle is registered, so a refused file is freed here and its
    // address never becomes a known image.
    if (!ParseGif(image->bytes, *image) || image->width <= 0 || image->height <= 0) {
      Fail(ERROR_INVALID_DATA);
      return nullptr;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    HIMAGE handle = image.release();
    images_.insert(handle);
    return handle;
  }
  void DisposeImage(HIMAGE image) override {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only a handle still in the set is deleted, so null or an already disposed image does
    // nothing.
    if (images_.erase(image)) {
      delete image;
    }
  }
  SIZE ImageSize(HIMAGE image) override {
    std::lock_guard<std::mutex> lock(mutex_);
    return Known(image) ? SIZE{image->width, image->height} : SIZE{};
  }
  UINT FrameCount(HIMAGE image) override {
    std::lock_guard<std::mutex> lock(mutex_);
    return Known(image) ? static_cast<UINT>(image->delays.size()) : 0;
  }
  std::vector<UINT> FrameDelays(HIMAGE image) override {
    std::lock_guard<std::mutex> lock(mutex_);
    return Known(image) ? image->delays : std::vector<UINT>{};
  }
  bool SelectActiveFrame(HIMAGE image, UINT frame) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!Known(image) || frame >= image->delays.size()) {
      return false;
    }
    image->active = frame;
    return true;
  }
  UINT ActiveFrame(HIMAGE image) override {
    std::lock_guard<std::mutex> lock(mutex_);
    return Known(image) ? image->active : 0;
  }
  // Nothing is painted here: the window the DC belongs to keeps the picture and its
  // active frame, which the renderer draws from a dump.
  bool DrawImage(HDC dc, HIMAGE image, int, int) override {
    std::vector<BYTE> bytes;
    UINT frame = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!dc || !Known(image)) {
        return false;
      }
      // Copied under the lock, so that the call into the window area below runs without holding
      // mutex_ and needs no live image.
      bytes = image->bytes;
      frame = image->active;
    }
    if (auto *user = dynamic_cast<SimUser *>(&ctx_.system->user())) {
      user->NoteDrawnPicture(dc, bytes, frame);
    }
    return true;
  }
  ~SimImage() override {
    for (HIMAGE image : images_) {
      delete image;
    }
  }

 private:
  // The caller must hold mutex_. Only the pointer value is compared, so a handle that is not in
  // the set is never dereferenced.
  bool Known(HIMAGE image) { return images_.count(image) != 0; }
  SimContext &ctx_;
  std::mutex mutex_;
  std::set<HIMAGE> images_;
};

}  // namespace

std::unique_ptr<IImage> MakeImage(SimContext &ctx) {
  return std::make_unique<SimImage>(ctx);
}

}  // namespace win::sim
