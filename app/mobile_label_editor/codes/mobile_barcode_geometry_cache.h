#pragma once

#include "mobile_label_editor/codes/mobile_barcode_geometry.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

class MobileShape;

// The linear geometry last resolved per shape object, forgotten with the shape: found by the
// object's address, the entry holding the object weakly, so an entry whose shape is gone never
// answers for a new object at its address (and an entry found is never one the next store
// drops). A layout pass asks for each code several times in a row, so the last entry found is
// answered without a lookup while nothing was stored since.
class MobileBarcodeGeometryCache {
 public:
  using Entries = std::unordered_map<const MobileShape *, CachedMobileBarcodeGeometry>;

  // The entry of this very object, or null; an entry left by a gone object at its address
  // is dropped.
  CachedMobileBarcodeGeometry *find(const MobileShape &shape);
  // Stores the entry for the shape in place of its old one, dropping the entries of gone
  // shapes; the stored entry lives until the next store.
  CachedMobileBarcodeGeometry &store(const MobileShape &shape, CachedMobileBarcodeGeometry entry);

  std::size_t size() const { return _entries.size(); }
  Entries::const_iterator begin() const { return _entries.begin(); }
  Entries::const_iterator end() const { return _entries.end(); }

 private:
  // The entries' own nodes keep their addresses; lookups go through a flat table of address
  // and entry beside them (open addressing; made again when an entry is dropped or the table
  // would pass half full), so a pass over many codes reads one slot of a few kilobytes per
  // code instead of a bucket and a scattered node.
  struct Slot {
    const MobileShape *shape = nullptr;
    CachedMobileBarcodeGeometry *entry = nullptr;
  };
  void _reindex();
  void _place(const MobileShape *shape, CachedMobileBarcodeGeometry *entry);
  std::size_t _slotOf(const MobileShape *shape) const;

  Entries _entries;
  std::vector<Slot> _index;  // a power of two in size, at most half full; empty when no entries
  int _indexBits = 0;
  const MobileShape *_lastShape = nullptr;
  CachedMobileBarcodeGeometry *_lastEntry = nullptr;
};
