#pragma once

// The document's list of shapes, held twice in one order: as the three parts write them and as
// everyone else reads them, each shape const. The read list is what document().shapes() hands
// out, by reference, so a read costs what it did; the two lists change only here, together.

#include "mobile_label_editor/mobile_editor_types.h"

#include <functional>

class MobileShapeStore {
 public:
  const MobileConstShapeList &read() const { return _read; }
  const MobileShapeList &writable() const { return _write; }
  std::size_t size() const { return _write.size(); }
  bool empty() const { return _write.empty(); }

  void assign(MobileShapeList shapes);
  // index is clamped to the list.
  void insert(int index, const MobileShapeList &shapes);
  void replace(int index, MobileShapePtr shape);
  void move(int from, int to);
  // False, and nothing changed, unless order holds each held shape once.
  bool reorder(const MobileConstShapeList &order);
  // How many went.
  int removeIf(const std::function<bool(const MobileShapePtr &)> &gone);
  // The held shape that is shape, or nothing.
  MobileShapePtr find(const MobileShape &shape) const;

 private:
  void _mirror() { _read.assign(_write.begin(), _write.end()); }

  MobileShapeList _write;
  MobileConstShapeList _read;
};
