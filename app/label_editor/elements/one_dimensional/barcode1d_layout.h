#pragma once

#include "label_editor/elements/support/code_painter.h"
#include "zint/zint_api.h"

#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

class QPainter;
class Barcode1DController;

// How a linear barcode element is drawn: the boxes of the bars and of the text row in
// the element's box (canvas units, unrotated), and the painting of both. One drawing
// serves the canvas, the print preview and the print captures.
namespace barcode1d_layout {

// The boxes of the text-row layout. The text block is the row plus its spacer, one
// element width wide; a negative offset moves it into the bars by `shift`.
struct TextRowBoxes {
  double pad = 0;
  double row = 0;
  double spacer = 0;
  double textBlockHeight = 0;
  double barsHeight = 0;
  double shift = 0;
  QRectF bars;
  QRectF textBlock;  // empty while the text is hidden
  QRectF textRow;    // inside textBlock
};

// fontSize f: pad 0.15 f, row 1.25 f, spacer pad + max(offset, 0); bars height the rest
// of the height (the whole of it while the text is hidden). The bars box is barsWidth
// wide and centred; with dotWidth > 0 its left edge is snapped to a whole dot so every
// bar of a capture falls on whole dots.
TextRowBoxes textRowBoxes(double width, double height, double fontSize, double offset, bool textShown,
                          bool textAbove, double barsWidth, double dotWidth = 0);

// Letter spacing of a justified text: the free width shared by every character, none
// while there is no free width.
double justifyLetterSpacing(double width, double laidOutWidth, int characters);
// A text row ends in an ellipsis only when the text is wider than the box by more than
// half a unit; a smaller overflow is cut off.
bool textRowElides(double textWidth, double width);

// The text a view shows while its element has no symbol.
QString placeholderText(const Barcode1DController &element);

// What one drawing of an element reads of it.
struct Inputs {
  std::shared_ptr<const zint::VectorOutput> vector;
  std::optional<QString> error;
  QString placeholder;
  double width = 0;
  double height = 0;
  double fontSize = 0;
  double offset = 0;
  bool textShown = true;
  bool textAbove = false;
  bool reverse = false;
  bool painterText = false;  // EAN/UPC/ISBN: the painter lays out the digits
  double barsWidth = 0;
  double dotWidth = 0;
  QString text;
  double textWidth = 0;  // the element's hrtTextWidth
  Qt::Alignment align = Qt::AlignHCenter;
  bool justify = false;
  CodeTextStyle textStyle;
};
Inputs inputsOf(const Barcode1DController &element, double dotWidth = 0);

// The whole element into its box at the painter's origin.
void paint(QPainter &painter, const Inputs &in);
// The text block alone, its top-left at the painter's origin (the HRT capture).
void paintTextBlock(QPainter &painter, const Inputs &in, const TextRowBoxes &boxes);
// The grey panel with the error or the waiting text.
void paintPlaceholder(QPainter &painter, const QRectF &box, const QString &text);

}  // namespace barcode1d_layout
