#include "mobile_label_editor/codes/mobile_barcode_geometry_cache.h"

CachedMobileBarcodeGeometry *MobileBarcodeGeometryCache::find(const MobileShape &shape) {
  if (_lastShape == &shape && !_lastEntry->owner.expired()) {
    return _lastEntry;
  }
  const auto found = _entries.find(&shape);
  if (found == _entries.end()) {
    return nullptr;
  }
  if (found->second.owner.expired()) {
    _lastShape = nullptr;
    _lastEntry = nullptr;
    _entries.erase(found);  // another object at a freed address
    return nullptr;
  }
  _lastShape = &shape;
  _lastEntry = &found->second;
  return _lastEntry;
}

CachedMobileBarcodeGeometry &MobileBarcodeGeometryCache::store(const MobileShape &shape,
                                                               CachedMobileBarcodeGeometry entry) {
  _lastShape = nullptr;
  _lastEntry = nullptr;
  std::erase_if(_entries, [](const auto &kept) { return kept.second.owner.expired(); });
  auto [stored, inserted] = _entries.insert_or_assign(&shape, std::move(entry));
  return stored->second;
}
