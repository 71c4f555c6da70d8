#pragma once

#include "mobile_label_editor/codes/mobile_barcode_zint_settings.h"
#include "mobile_label_editor_pages/rendering/canvas_node.h"

#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class FrameScheduler;
class QPainter;
class QWidget;
namespace zint {
struct VectorOutput;
}

// A linear barcode on the canvas, drawn from zint's vectors: the bars stretched into
// their part of the box and the readable text beside them (the EAN and UPC family
// lays out its own digits under the guard bars), reversed and mirrored as set, with an
// error box in place of the code when zint refuses the data. It sits in the box frame
// with side handles; the frame stays usable whatever the content shows.
struct MobileBarcodeWidget {
  QString data;
  QString barcodeType;
  double widthMm = 0;
  double heightMm = 0;
  double leftMm = 0;
  double topMm = 0;
  bool isSelected = false;
  bool isLocked = false;
  double scale = 1;
  double rotation = 0;
  bool showHumanReadableText = true;
  QString barcodeFontFamily;
  double barcodeFontSize = 0;
  double barcodeTextDistance = 0;
  int barcodeTextPosition = 0;
  int barcodeTextAlign = 1;
  bool barcodeTextReverse = false;
  bool code39ShowStartStopChar = false;
  bool codabarShowStartStopChar = false;
  // The symbology options the symbol builder reads (add-on digits and guard bars included).
  MobileBarcodeZintOptions options;
  bool isBarcodeMirrorHorizontal = false;
  bool isBarcodeMirrorVertical = false;
  double minimumWidthMm = 0.35135135135135137;
  std::optional<double> minimumHeightMm;
  std::optional<double> barsWidthMm;
  double barsOffsetXMm = 0;
  std::function<double(double)> snapWidthMm;
  std::function<void(double, double)> onResize;
  std::function<void(double, double)> onMove;
  std::function<void()> onTap;
  std::function<void()> onInteractionStart;
  std::function<void(double, double)> onDragDelta;
  std::function<void()> onInteractionEnd;
  const QWidget *scopeContext = nullptr;
  std::weak_ptr<FrameScheduler> frames;

  std::shared_ptr<CanvasNode> build(CanvasGestureStateTable &table,
                                    const std::weak_ptr<const void> &owner) const;
};

namespace mobile_barcode_rendering {

// One encoding: the vector, or the encoder's message (either may be absent).
struct ZintEncodeOutcome {
  std::shared_ptr<const zint::VectorOutput> vector;
  std::optional<QString> error;
};
// Never throws: failures are logged ("Zint barcode preview failed: ...").
ZintEncodeOutcome encodeZintVector(const MobileBarcodeZintOptions &options, const QString &data,
                                   const QString &type);
// What zint prints as text, less the start and stop characters when they are hidden.
QString zintHrtText(const zint::VectorOutput *vector, const QString &data, bool hideCodabarStartStop,
                    bool hideCode39StartStop);
// The text printed under a widget's bars: start and stop characters are dropped only for
// the symbology they belong to (a Code 128 "ABOVE" keeps its A).
QString printedTextOf(const MobileBarcodeWidget &w, const zint::VectorOutput *vector);
bool isGuardBarType(const QString &normalisedType);

// Where the bars and the text go in a box (px), for the symbologies outside the EAN and
// UPC family.
struct BarcodeLayout {
  double barsLeft = 0;
  double barsTop = 0;
  double barsWidth = 0;
  double barsHeight = 0;
  bool hasText = false;
  double textTop = 0;
  double textHeight = 0;
};
BarcodeLayout layoutOf(QSizeF box, bool showText, bool textAbove, double fontPx, double distPx, double barsPx,
                       double offsetPx);

// Paints the widget's content (no frame) into a box of its size in px.
void paint(QPainter &painter, const MobileBarcodeWidget &widget);

}  // namespace mobile_barcode_rendering
