#pragma once

#include <QString>

class MobileShape;

namespace mobile_shape_dump {
// The canonical text form of a shape: one "field: value" line per field, in the
// record's order, for tests and bug reports. The crop cache is left out.
QString dump(const MobileShape &shape);
}  // namespace mobile_shape_dump
