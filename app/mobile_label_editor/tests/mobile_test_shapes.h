#pragma once

// Tests set a shape up, or look into one, in place, as no panel may (a panel reads the
// document's shapes const and writes through its operations): the document's list, writable.
// A copy of the list; the shapes are the document's own.

#include "mobile_label_editor/document/mobile_label_document.h"

#include <memory>

inline MobileShapeList writableShapesOf(const MobileLabelDocument &document) {
  MobileShapeList shapes;
  shapes.reserve(document.shapes().size());
  for (const MobileConstShapePtr &shape : document.shapes()) {
    shapes.push_back(std::const_pointer_cast<MobileShape>(shape));
  }
  return shapes;
}
