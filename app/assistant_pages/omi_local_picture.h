#pragma once

#include <QImage>
#include <QString>

// Pictures the user attached, read from their files at a limited size, never at full
// size (the reader's allocation limit stays on). A null image when the file cannot be
// decoded.
namespace omi_local_picture {

// At most maxWidth pixels wide, proportions kept; a narrower picture keeps its size.
QImage decodeWithin(const QString &path, int maxWidth);

// Just large enough to cover a square of side pixels, proportions kept (its smaller
// side is side), for a tile that crops it; a smaller picture keeps its size.
QImage decodeCovering(const QString &path, int side);

}  // namespace omi_local_picture
