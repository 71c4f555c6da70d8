/*
 * Turns the label settings into a scale drawing of the paper strip, with size lines below it.
 * refresh takes a snapshot of the settings, compute turns it into a Geometry of plain numbers, and
 * the canvas keeps that Geometry and paints from it whenever Qt asks. Settings are in millimetres.
 * Label and arrow rectangles are relative to the strip's corner, while the strip itself is placed
 * in the canvas area. Painting reads only the stored Geometry, so a changed setting shows after
 * the next refresh.
 */
#include "label_editor/views/sidebar/label_paper_preview.h"

#include "i18n/app_localization.h"
#include "label_editor/editor/label_settings_manager.h"
#include "shell/widgets/ui_style.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace paper_preview {

namespace {

bool positiveFinite(double v) {
  return std::isfinite(v) && v > 0;
}

// Rounds for display only: 74.96 mm reads "75.0" while the drawing uses the full value.
QString oneDecimal(double v) {
  return QString::number(v, 'f', 1);
}

QString sizeLine(const char *key, double width, double height) {
  return i18n::tr(QString::fromLatin1(key)) + QStringLiteral(": ") + oneDecimal(width) +
         QStringLiteral(" × ") + oneDecimal(height) + QStringLiteral(" ") +
         i18n::tr(QStringLiteral("unitMM"));
}

// The centre line is at, so the box starts half a thickness above it: 79 gives a box from y 76 to
// 82. If from lies beyond to, the width is negative and _buildDimensionLines drops the arrow.
Arrow horizontalArrow(qreal from, qreal to, qreal at) {
  return Arrow{true, QRectF(from, at - ArrowThickness / 2, to - from, ArrowThickness)};
}

Arrow verticalArrow(qreal from, qreal to, qreal at) {
  return Arrow{false, QRectF(at - ArrowThickness / 2, from, ArrowThickness, to - from)};
}

}  // namespace

Input Input::from(const LabelSettingsManager &s) {
  Input in;
  in.paperWidth = s.paperWidth;
  in.labelWidth = s.labelWidth;
  in.labelHeight = s.labelHeight;
  in.leftMargin = s.paperLeftMargin;
  in.columnGap = s.colsGaps;
  in.rowGap = s.rowsGaps;
  in.columns = s.numCols;
  in.shape = s.paperShape;
  in.cornerRadius = s.paperCornerRadius;
  return in;
}

// Gaps lie only between columns. With the default sizes one column takes 2 + 104 = 106 of 108 mm
// and fits; two take 2 + 208 + 3 = 213 mm and overflow. An exact fit is no overflow.
bool _isLayoutOverflow(const Input &in) {
  const double used = in.leftMargin + in.columns * in.labelWidth + (in.columns - 1) * in.columnGap;
  return std::isfinite(used) && std::isfinite(in.paperWidth) && used > in.paperWidth;
}

std::vector<Column> _buildLabelColumns(int columns, qreal leftMargin, qreal labelWidth, qreal labelHeight,
                                       qreal columnGap, qreal top, qreal rowGap) {
  std::vector<Column> out;
  // A negative count must not reach size_t, where it would become a huge reservation; the loop
  // then adds no column.
  out.reserve(size_t(std::max(columns, 0)));
  for (int i = 0; i < columns; ++i) {
    // Each column starts one label and one gap after the last: margin 2, width 50 and gap 3 give
    // 2, 55 and 108.
    const qreal x = leftMargin + i * (labelWidth + columnGap);
    Column c;
    c.previous = QRectF(x, top - labelHeight - rowGap, labelWidth, labelHeight);
    c.current = QRectF(x, top, labelWidth, labelHeight);
    c.next = QRectF(x, top + labelHeight + rowGap, labelWidth, labelHeight);
    out.push_back(c);
  }
  return out;
}

// Takes lengths that are already scaled. The arrows for margin, label width and column gap sit at
// a quarter, half and three quarters of the label height. topMargin measures the row gap below the
// current label, and columnGap needs a second column to end at. Any other focus gives no arrow.
std::optional<Arrow> _buildDimensionLines(const QString &focused, int columns, qreal rowGap, qreal top,
                                          qreal columnGap, qreal labelHeight, qreal labelWidth,
                                          qreal stripHeight, qreal leftMargin, qreal paperWidth) {
  std::optional<Arrow> arrow;
  const qreal centre = leftMargin + labelWidth / 2;
  if (focused == QLatin1String("paperWidth"))
    arrow = horizontalArrow(0, paperWidth, stripHeight / 2);
  else if (focused == QLatin1String("paperLeftMargin"))
    arrow = horizontalArrow(0, leftMargin, top + labelHeight / 4);
  else if (focused == QLatin1String("labelWidth"))
    arrow = horizontalArrow(leftMargin, leftMargin + labelWidth, top + labelHeight / 2);
  else if (focused == QLatin1String("labelHeight"))
    arrow = verticalArrow(top, top + labelHeight, centre);
  else if (focused == QLatin1String("columnGap") && columns >= 2)
    arrow = horizontalArrow(leftMargin + labelWidth, leftMargin + labelWidth + columnGap,
                            top + 3 * labelHeight / 4);
  else if (focused == QLatin1String("topMargin"))
    arrow = verticalArrow(top + labelHeight, top + labelHeight + rowGap, centre);
  // An arrow without length (or of a value that is not a number) is not drawn.
  if (arrow && !(arrow->length() > 0))
    arrow.reset();
  return arrow;
}

// Half the shorter side is the limit: radius 158 on a 220 x 158 label becomes 79. A negative
// radius gives square corners.
qreal fittedRadius(qreal radius, const QSizeF &size) {
  return std::max<qreal>(0, std::min({radius, size.width() / 2, size.height() / 2}));
}

Geometry compute(const Input &in, const QString &focused) {
  Geometry g;
  // Worked out before the early returns, so the warning can show even when nothing is drawable, as
  // with a paper width of 0.
  g.overflow = _isLayoutOverflow(in);
  // A document may carry a paper width or label height the scale cannot use; the
  // area then stays empty instead of drawing a strip of no size.
  if (!positiveFinite(in.paperWidth) || !positiveFinite(in.labelHeight))
    return g;
  // The tighter direction sets the scale, for a strip 1.5 labels high. The defaults give min(228 /
  // 108, 240 / 112.5), about 2.11 units per millimetre, so here the width decides.
  const qreal s = std::min(UsableWidth / in.paperWidth, UsableHeight / (1.5 * in.labelHeight));
  const qreal stripWidth = in.paperWidth * s;
  const qreal stripHeight = 1.5 * in.labelHeight * s;
  // Finite positive input can still push the scale out of range: a label height near the top of
  // double makes 1.5 times it infinite and the scale 0.
  if (!std::isfinite(s) || !(s > 0))
    return g;
  g.drawable = true;
  g.scale = s;
  // Centring leaves at least 20 units free on each side, enough for the overflow glow.
  g.strip = QRectF((AreaWidth - stripWidth) / 2, (AreaHeight - stripHeight) / 2, stripWidth, stripHeight);
  const qreal lh = in.labelHeight * s;
  const qreal lw = in.labelWidth * s;
  // The strip is half a label higher than the label, so a quarter of the label height is left
  // above and below for the row gap and the neighbours, about 39.6 units for the defaults.
  g.top = (stripHeight - lh) / 2;
  g.columns =
      _buildLabelColumns(in.columns, in.leftMargin * s, lw, lh, in.columnGap * s, g.top, in.rowGap * s);
  // Shape 0 takes its radius at the fixed canvas scale, not at s, so 1 mm is about 7.1 units.
  // Shape 2 asks for the whole shorter side, which fittedRadius halves when painting, so the short
  // ends become half circles.
  switch (in.shape) {
    case 0:
      g.cornerRadius = in.cornerRadius * CanvasUnitsPerMm;
      break;
    case 2:
      g.cornerRadius = std::min(lw, lh);
      break;
    default:
      g.cornerRadius = 0;
  }
  g.arrow = _buildDimensionLines(focused, in.columns, in.rowGap * s, g.top, in.columnGap * s, lh, lw,
                                 stripHeight, in.leftMargin * s, stripWidth);
  return g;
}

// The second figure is the label height, as Input holds no height for the paper.
QString paperSizeLine(const Input &in) {
  return sizeLine("paperSize", in.paperWidth, in.labelHeight);
}

QString labelSizeLine(const Input &in) {
  return sizeLine("labelSize", in.labelWidth, in.labelHeight);
}

}  // namespace paper_preview

namespace {

const QColor kPreviewAreaFill(0x26, 0x25, 0x24);
const QColor kPreviewOutline(0x5C, 0x5B, 0x5A);
const QColor kPreviewStrip(0x80, 0x80, 0x80);
const QColor kPreviewNeighbour(0xD3, 0xD3, 0xD3);
const QColor kPreviewLabelOutline(0x9E, 0x9E, 0x9E);

void paintLabel(QPainter &p, const QRectF &rect, qreal radius, const QColor &fill) {
  const qreal r = paper_preview::fittedRadius(radius, rect.size());
  p.setPen(QPen(kPreviewLabelOutline, 0.5));
  p.setBrush(fill);
  p.drawRoundedRect(rect, r, r);
}

// Draws from the box's corner. The shaft stops 6 units short of each end, where the heads begin:
// length 100 has a shaft from 6 to 94. The heads are filled without a pen, whose width would carry
// them past the box.
void paintArrow(QPainter &p, const paper_preview::Arrow &arrow) {
  const qreal L = arrow.length();
  p.save();
  p.translate(arrow.box.topLeft());
  p.setPen(QPen(Qt::black, 1.5));
  p.setBrush(Qt::NoBrush);
  if (arrow.horizontal) {
    p.drawLine(QPointF(6, 3), QPointF(L - 6, 3));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygonF({QPointF(0, 3), QPointF(6, 0), QPointF(6, 6)}));
    p.drawPolygon(QPolygonF({QPointF(L, 3), QPointF(L - 6, 0), QPointF(L - 6, 6)}));
  } else {
    p.drawLine(QPointF(3, 6), QPointF(3, L - 6));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygonF({QPointF(3, 0), QPointF(0, 6), QPointF(6, 6)}));
    p.drawPolygon(QPolygonF({QPointF(3, L), QPointF(0, L - 6), QPointF(6, L - 6)}));
  }
  p.restore();
}

// A red glow around the strip: rings of falling opacity out to the blur radius.
void paintOverflowGlow(QPainter &p, const QRectF &strip) {
  constexpr qreal spread = 2;
  constexpr int blur = 8;
  p.setBrush(Qt::NoBrush);
  // The outermost ring comes first and is the faintest: opacity runs from about 0.03 at 10 units
  // out to 0.22 at 3 units. The rings are 1 unit apart with a 2 unit pen, so they overlap.
  for (int i = blur; i >= 1; --i) {
    QColor red(Qt::red);
    red.setAlphaF(0.5f * float(blur - i + 1) / float(blur + 1) / 2.0f);
    p.setPen(QPen(red, 2));
    const qreal grow = spread + i;
    p.drawRect(strip.adjusted(-grow, -grow, grow, grow));
  }
}

}  // namespace

PaperPreviewCanvas::PaperPreviewCanvas(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("paperPreviewCanvas"));
  setFixedSize(int(paper_preview::AreaWidth), int(paper_preview::AreaHeight));
}

void PaperPreviewCanvas::setGeometryToDraw(paper_preview::Geometry geometry) {
  _geometry = std::move(geometry);
  update();
}

void PaperPreviewCanvas::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kPreviewOutline, 1));
  p.setBrush(kPreviewAreaFill);
  // Half a unit inwards keeps the whole 1 unit outline inside the widget.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
  const paper_preview::Geometry &g = _geometry;
  if (!g.drawable)
    return;
  if (g.overflow)
    paintOverflowGlow(p, g.strip);
  p.fillRect(g.strip, kPreviewStrip);

  // The clip is set in area coordinates, before the origin moves to the strip's corner. It cuts
  // off the neighbours and, on overflow, the columns beyond the paper's edge.
  p.save();
  p.setClipRect(g.strip);
  p.translate(g.strip.topLeft());
  for (const paper_preview::Column &c : g.columns) {
    p.save();
    // IntersectClip keeps the strip's clip in force; the default would replace it and let the
    // neighbour paint outside the strip.
    p.setClipRect(
        QRectF(c.previous.left(), c.previous.center().y(), c.previous.width(), c.previous.height() / 2),
        Qt::IntersectClip);
    paintLabel(p, c.previous, g.cornerRadius, kPreviewNeighbour);
    p.restore();
    paintLabel(p, c.current, g.cornerRadius, Qt::white);
    p.save();
    p.setClipRect(QRectF(c.next.left(), c.next.top(), c.next.width(), c.next.height() / 2),
                  Qt::IntersectClip);
    paintLabel(p, c.next, g.cornerRadius, kPreviewNeighbour);
    p.restore();
  }
  if (g.arrow)
    paintArrow(p, *g.arrow);
  p.restore();

  // Comes after the restore because this frame lies just outside the strip, where the clip would
  // swallow it.
  if (g.overflow) {
    p.setPen(QPen(Qt::red, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(g.strip.adjusted(-1, -1, 1, 1));
  }
}

namespace {

QLabel *previewText(const QString &text, QWidget *parent, const QString &colour = QStringLiteral("white")) {
  auto *label = new QLabel(text, parent);
  label->setFont(ui_widgets::uiFont(12));
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour));
  return label;
}

}  // namespace

LabelPaperPreview::LabelPaperPreview(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("labelPaperPreview"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  column->addWidget(previewText(i18n::tr(QStringLiteral("paperPreview")) + QStringLiteral(":"), this));
  // refresh shows or hides this line; while hidden it takes no room in the layout and the canvas
  // moves up.
  _overflow = previewText(i18n::tr(QStringLiteral("layoutOverflow")), this, QStringLiteral("#FF4D4F"));
  column->addWidget(_overflow);
  _canvas = new PaperPreviewCanvas(this);
  column->addWidget(_canvas);
  _paperSize = previewText({}, this);
  _labelSize = previewText({}, this);
  column->addWidget(_paperSize);
  column->addWidget(_labelSize);
  column->addStretch(1);
}

void LabelPaperPreview::refresh(const LabelSettingsManager &settings, const QString &focused) {
  const paper_preview::Input in = paper_preview::Input::from(settings);
  paper_preview::Geometry geometry = paper_preview::compute(in, focused);
  // Read before the geometry is moved into the canvas.
  _overflow->setVisible(geometry.overflow);
  _canvas->setGeometryToDraw(std::move(geometry));
  _paperSize->setText(paper_preview::paperSizeLine(in));
  _labelSize->setText(paper_preview::labelSizeLine(in));
}
