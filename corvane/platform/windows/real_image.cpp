// Images with frames on Windows: the GDI+ flat API over a memory stream.
#include "platform/windows/real_internal.h"

// clang-format off
#include <objidl.h>
#include <algorithm>
namespace Gdiplus {
// The GDI+ headers use min and max, which NOMINMAX keeps out of <windows.h>.
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>
#include <shlwapi.h>
// clang-format on

#include <mutex>

namespace win {
struct ImageObject {
  Gdiplus::GpImage *image = nullptr;
  ::GUID dimension{};
  UINT active = 0;
};
}  // namespace win

namespace win::real {
namespace {

namespace gp = Gdiplus::DllExports;

class RealImage : public IImage {
 public:
  HIMAGE LoadImageFromMemory(const void *data, std::size_t size) override {
    if (!Started() || !data || size == 0 || size > 0x7FFFFFFF) {
      return nullptr;
    }
    IStream *stream = ::SHCreateMemStream(static_cast<const BYTE *>(data), static_cast<UINT>(size));
    if (!stream) {
      return nullptr;
    }
    auto image = std::make_unique<ImageObject>();
    Gdiplus::GpStatus status = gp::GdipLoadImageFromStream(stream, &image->image);
    stream->Release();
    if (status != Gdiplus::Ok || !image->image) {
      return nullptr;
    }
    // The time dimension of a GIF is the first (and only) one.
    UINT dimensions = 0;
    if (gp::GdipImageGetFrameDimensionsCount(image->image, &dimensions) != Gdiplus::Ok || dimensions == 0 ||
        gp::GdipImageGetFrameDimensionsList(image->image, &image->dimension, 1) != Gdiplus::Ok) {
      image->dimension = ::GUID{};
    }
    return image.release();
  }
  void DisposeImage(HIMAGE image) override {
    if (image) {
      gp::GdipDisposeImage(image->image);
      delete image;
    }
  }
  SIZE ImageSize(HIMAGE image) override {
    UINT width = 0, height = 0;
    if (image) {
      gp::GdipGetImageWidth(image->image, &width);
      gp::GdipGetImageHeight(image->image, &height);
    }
    return SIZE{static_cast<LONG>(width), static_cast<LONG>(height)};
  }
  UINT FrameCount(HIMAGE image) override {
    UINT count = 0;
    return image && gp::GdipImageGetFrameCount(image->image, &image->dimension, &count) == Gdiplus::Ok ? count
                                                                                                       : 0;
  }
  std::vector<UINT> FrameDelays(HIMAGE image) override {
    std::vector<UINT> delays;
    UINT size = 0;
    if (!image || gp::GdipGetPropertyItemSize(image->image, PropertyTagFrameDelay, &size) != Gdiplus::Ok ||
        size < sizeof(Gdiplus::PropertyItem)) {
      return delays;
    }
    std::vector<BYTE> buffer(size);
    auto *item = reinterpret_cast<Gdiplus::PropertyItem *>(buffer.data());
    if (gp::GdipGetPropertyItem(image->image, PropertyTagFrameDelay, size, item) != Gdiplus::Ok) {
      return delays;
    }
    const auto *values = static_cast<const UINT *>(item->value);
    delays.assign(values, values + item->length / sizeof(UINT));
    return delays;
  }
  bool SelectActiveFrame(HIMAGE image, UINT frame) override {
    if (!image || gp::GdipImageSelectActiveFrame(image->image, &image->dimension, frame) != Gdiplus::Ok) {
      return false;
    }
    image->active = frame;
    return true;
  }
  UINT ActiveFrame(HIMAGE image) override { return image ? image->active : 0; }
  bool DrawImage(HDC dc, HIMAGE image, int x, int y) override {
    Gdiplus::GpGraphics *graphics = nullptr;
    if (!image || gp::GdipCreateFromHDC(reinterpret_cast<::HDC>(dc), &graphics) != Gdiplus::Ok) {
      return false;
    }
    SIZE size = ImageSize(image);
    bool ok = gp::GdipDrawImageRectI(graphics, image->image, x, y, size.cx, size.cy) == Gdiplus::Ok;
    gp::GdipDeleteGraphics(graphics);
    return ok;
  }

 private:
  // GDI+ starts with the first image and runs for the rest of the process.
  bool Started() {
    std::call_once(once_, [this] {
      Gdiplus::GdiplusStartupInput input;
      started_ = Gdiplus::GdiplusStartup(&token_, &input, nullptr) == Gdiplus::Ok;
    });
    return started_;
  }
  std::once_flag once_;
  bool started_ = false;
  ULONG_PTR token_ = 0;
};

}  // namespace

std::unique_ptr<IImage> MakeImage() {
  return std::make_unique<RealImage>();
}

}  // namespace win::real
