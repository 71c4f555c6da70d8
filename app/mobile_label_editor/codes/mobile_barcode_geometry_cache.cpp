#include "mobile_label_editor/codes/mobile_barcode_geometry_cache.h"

#include <algorithm>
#include <bit>
#include <cstdint>

std::size_t MobileBarcodeGeometryCache::_slotOf(const MobileShape *shape) const {
  // Fibonacci hashing: the high bits of the product mix every bit of the address.
  const auto product = std::uint64_t(reinterpret_cast<std::uintptr_t>(shape)) * 0x9E3779B97F4A7C15ull;
  return std::size_t(product >> (64 - _indexBits));
}

void MobileBarcodeGeometryCache::_reindex() {
  _index.clear();
  _indexBits = 0;
  if (_entries.empty()) {
    return;
  }
  _indexBits = std::max(4, int(std::bit_width(_entries.size())) + 1);
  _index.assign(std::size_t(1) << _indexBits, Slot{});
  for (auto &[shape, entry] : _entries) {
    _place(shape, &entry);
  }
}

void MobileBarcodeGeometryCache::_place(const MobileShape *shape, CachedMobileBarcodeGeometry *entry) {
  const std::size_t mask = _index.size() - 1;
  std::size_t i = _slotOf(shape);
  while (_index[i].shape) {
    i = (i + 1) & mask;
  }
  _index[i] = Slot{shape, entry};
}

CachedMobileBarcodeGeometry *MobileBarcodeGeometryCache::find(const MobileShape &shape) {
  if (_lastShape == &shape && !_lastEntry->owner.expired()) {
    return _lastEntry;
  }
  if (_index.empty()) {
    return nullptr;
  }
  const std::size_t mask = _index.size() - 1;
  CachedMobileBarcodeGeometry *found = nullptr;
  for (std::size_t i = _slotOf(&shape);; i = (i + 1) & mask) {
    if (_index[i].shape == &shape) {
      found = _index[i].entry;
      break;
    }
    if (!_index[i].shape) {
      return nullptr;
    }
  }
  if (found->owner.expired()) {
    _lastShape = nullptr;
    _lastEntry = nullptr;
    _entries.erase(&shape);  // another object at a freed address
    _reindex();
    return nullptr;
  }
  _lastShape = &shape;
  _lastEntry = found;
  return _lastEntry;
}

CachedMobileBarcodeGeometry &MobileBarcodeGeometryCache::store(const MobileShape &shape,
                                                               CachedMobileBarcodeGeometry entry) {
  _lastShape = nullptr;
  _lastEntry = nullptr;
  const std::size_t dropped =
      std::erase_if(_entries, [](const auto &kept) { return kept.second.owner.expired(); });
  auto [stored, inserted] = _entries.insert_or_assign(&shape, std::move(entry));
  // An assignment keeps its node, which the table already points at. A new entry goes into
  // its slot while the table stays at most half full (nodes keep their addresses when the map
  // grows); a drop or a fuller table makes it again.
  if (dropped == 0 && inserted && !_index.empty() && 2 * _entries.size() <= _index.size()) {
    _place(&shape, &stored->second);
  } else if (dropped > 0 || inserted) {
    _reindex();
  }
  return stored->second;
}
