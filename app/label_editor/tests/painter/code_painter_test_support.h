#pragma once

#include "barcode_readback/barcode_readback.h"
#include "label_editor/elements/support/code_painter.h"
#include "zint/zint_request.h"

#include <QImage>
#include <QString>

#include <memory>
#include <ostream>

// Helpers of the painter's tests: real zint outputs, pictures of a painter and the
// golden pictures beside the tests.
namespace code_painter_test {

// zint's vector output of a request; fails the test when zint refuses it.
std::shared_ptr<const zint::VectorOutput> vectorOf(const ZintRequest &request);

// What the EAN/UPC elements ask of zint: text shown, no quiet zones, guards 5 down.
ZintRequest eanElementRequest(int symbology, const QString &data);

// The painter's picture on a background, with a margin of background on every side.
QImage paintToImage(const CodeVectorPainter &painter, const QSize &box, const QColor &background = Qt::white,
                    int margin = 0);

// Compares a picture with tests/painter/golden/<name>.png: same size and at most a few
// pixels that differ visibly (font rasterising may move an edge). With
// ZANTOR_UPDATE_GOLDEN=1 the picture is written instead.
void expectMatchesGolden(const QImage &image, const QString &name);

// The text metric the layout examples are worked with: width 0.6 · size per character,
// baseline 0.8 · size.
BarcodeHrtGlyphMetrics exampleGlyph(const QString &text, double fontSize);

}  // namespace code_painter_test

namespace barcode_readback {
// Readable failures of read-back comparisons.
void PrintTo(const Decoded &decoded, std::ostream *out);
}  // namespace barcode_readback
