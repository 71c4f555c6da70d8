// Bitmaps and icons of the simulated window area: read from the module's RT_BITMAP and
// RT_GROUP_ICON resources (sizes and the DIB; nothing is drawn here).
#include <algorithm>
#include <cstring>

#include "platform/linux/sim_user_internal.h"

namespace win::sim {
namespace {

LONG ReadLong(const BYTE *p) {
  return static_cast<LONG>(static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) |
                           (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[3]) << 24));
}

// Finds and copies a resource of the module; false when it has none.
bool ResourceData(SimContext &ctx, HMODULE module, LPCWSTR name, LPCWSTR type, std::vector<BYTE> &data) {
  IModules &modules = ctx.system->modules();
  HRSRC resource = modules.FindResourceW(module, name, type);
  if (!resource) {
    return false;
  }
  const auto *bytes = static_cast<const BYTE *>(modules.LockResource(modules.LoadResource(module, resource)));
  data.assign(bytes, bytes + modules.SizeofResource(module, resource));
  return true;
}

}  // namespace

HBITMAP SimUser::LoadBitmapW(HMODULE module, LPCWSTR name) {
  return reinterpret_cast<HBITMAP>(LoadImageW(module, name, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
}

HICON SimUser::LoadIconW(HMODULE module, LPCWSTR name) {
  return reinterpret_cast<HICON>(LoadImageW(module, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
}

HANDLE SimUser::LoadImageW(HMODULE module, LPCWSTR name, UINT type, int cx, int cy, UINT) {
  std::vector<BYTE> data;
  auto image = std::make_unique<GdiObject>();
  if (type == IMAGE_BITMAP) {
    // A BITMAPINFOHEADER (40 bytes or more), a negative height for a top-down image.
    if (!ResourceData(ctx_, module, name, RT_BITMAP, data) || data.size() < 40 ||
        ReadLong(data.data()) < 40) {
      Fail(ERROR_RESOURCE_NAME_NOT_FOUND);
      return nullptr;
    }
    image->isBitmap = true;
    image->imageWidth = ReadLong(data.data() + 4);
    image->imageHeight = std::abs(ReadLong(data.data() + 8));
    image->bitsPerPixel = static_cast<WORD>(data[14] | (data[15] << 8));
    image->image = std::move(data);
  } else if (type == IMAGE_ICON) {
    // The icon group's first entry (width and height bytes, 0 meaning 256), or the size asked for.
    if (!ResourceData(ctx_, module, name, RT_GROUP_ICON, data) || data.size() < 6 + 14) {
      Fail(ERROR_RESOURCE_NAME_NOT_FOUND);
      return nullptr;
    }
    image->isIcon = true;
    image->imageWidth = cx > 0 ? cx : data[6] ? data[6] : 256;
    image->imageHeight = cy > 0 ? cy : data[7] ? data[7] : 256;
    // The entry's picture (RT_ICON by the entry's id), kept for the renderer.
    const WORD iconId = static_cast<WORD>(data[6 + 12] | (data[6 + 13] << 8));
    std::vector<BYTE> picture;
    if (ResourceData(ctx_, module, MAKEINTRESOURCEW(iconId), RT_ICON, picture) && picture.size() >= 40) {
      image->image = std::move(picture);
    }
  } else {
    Fail(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (image->imageWidth <= 0 || image->imageHeight <= 0) {
    Fail(ERROR_INVALID_DATA);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(Mutex());
  GdiObject *handle = image.get();
  gdi_.push_back(std::move(image));
  return reinterpret_cast<HANDLE>(handle);
}

BOOL SimUser::DestroyIcon(HICON icon) {
  return icon && icon->isIcon ? DeleteObject(icon) : FALSE;
}

int SimUser::GetObjectW(HGDIOBJ object, int size, void *out) {
  std::lock_guard<std::mutex> lock(Mutex());
  bool known = std::any_of(gdi_.begin(), gdi_.end(), [&](const auto &g) { return g.get() == object; });
  if (!known || !object->isBitmap || !out || size < static_cast<int>(sizeof(BITMAP))) {
    return 0;
  }
  BITMAP bitmap;
  bitmap.bmWidth = object->imageWidth;
  bitmap.bmHeight = object->imageHeight;
  bitmap.bmBitsPixel = object->bitsPerPixel;
  bitmap.bmWidthBytes = ((object->imageWidth * object->bitsPerPixel + 15) / 16) * 2;
  std::memcpy(out, &bitmap, sizeof bitmap);
  return static_cast<int>(sizeof bitmap);
}

}  // namespace win::sim
