#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class Barcode1DController;
class Barcode2DController;
class CodeVectorPainter;
class MobileShape;
class QPainter;
struct CodeTextStyle;
namespace zint {
struct VectorOutput;
}

// What a linear barcode picture is drawn from; lengths in canvas units, k the print
// scale (dots per canvas unit), rotation in degrees.
struct MobileBarcode1DRenderInput {
  QString fontFamily;
  // The human-readable text; none for the symbologies whose digits the painter lays out.
  std::optional<QString> text;
  // EAN-8, EAN-13, UPC-A, UPC-E and ISBN.
  bool segmentedSymbology = false;
  bool mirrorHorizontal = false;
  bool mirrorVertical = false;
  double barsOffsetX = 0;
  double barsWidth = 0;
  double fontSize = 0;
  double height = 0;
  double rotation = 0;
  double k = 1;
  bool showText = true;
  bool textAbove = false;
  Qt::Alignment align = Qt::AlignHCenter;
  double hrtVerticalOffset = 0;
  bool reverse = false;
  std::shared_ptr<const zint::VectorOutput> vector;
  double width = 0;
};

// The phone's code and line pictures, drawn from the zint vectors the desktop elements
// hold (through CodeVectorPainter) at the print resolution, mirrored and turned as on
// the phone, and encoded as the printer takes them. Empty bytes on failure (logged).
namespace mobile_code_print_picture {

// Whole pixels for a length: rounded, clamped to 1..9999.
int codeCanvasPixels(double length, double k);

QCoro::Task<QByteArray> renderBarcode1DFromVector(MobileBarcode1DRenderInput input);
// The painter that draws bars and, for the segmented symbologies, their own digits.
CodeVectorPainter buildBarcode1DVectorPainter(const MobileBarcode1DRenderInput &input,
                                              const CodeTextStyle &textStyle);
// The human-readable text alone, as a strip ceil(1.4 x Pt) high; empty for no text or
// k not above 0, else required (an empty picture stops the print as "barcodeHrt").
QCoro::Task<QByteArray> _renderBarcodeHrtToPng(QString fontFamily, QString text, Qt::Alignment align,
                                               bool reverse, double fontSize, double k, double width);
// Paints a text across a canvas wcWidth wide with its top at top: justified text
// spreads its characters with equal gaps, other text sits left, right or centred.
void _paintExternalBarcodeHrt(QPainter &painter, const QString &text, const CodeTextStyle &style,
                              double wcWidth, double top, Qt::Alignment align);
// The symbol fills the width x height picture, or, with a symbol size (canvas units),
// takes that size in whole pixels at the picture's top left (a record's symbol at whole
// dots a module inside the shape's box).
QCoro::Task<QByteArray> _renderVectorToPng(std::shared_ptr<const zint::VectorOutput> vector,
                                           bool mirrorHorizontal, bool mirrorVertical, double width,
                                           double height, double rotation, double k,
                                           std::optional<QSizeF> symbol = std::nullopt);

// The callbacks the adapter hands the desktop elements; the elements are held weakly.
std::function<QCoro::Task<QByteArray>(double)> barsCallback(std::shared_ptr<const MobileShape> shape,
                                                            double s, double rotation, Qt::Alignment align,
                                                            QString fontFamily, bool segmentedSymbology,
                                                            Barcode1DController *element);
std::function<QCoro::Task<QByteArray>(double)> hrtCallback(std::shared_ptr<const MobileShape> shape,
                                                           Qt::Alignment align, QString fontFamily,
                                                           Barcode1DController *element);
std::function<QCoro::Task<QByteArray>(double)> code2DCallback(std::shared_ptr<const MobileShape> shape,
                                                              double rotation, Barcode2DController *element);

}  // namespace mobile_code_print_picture
