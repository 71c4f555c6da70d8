/*
 * Draws a horizontal or vertical ruler whose ticks and numbers follow the editor's zoom and an
 * origin offset in pixels. The widget's paintEvent builds a short-lived RulerPainter, which picks
 * a tick spacing for the zoom, lays out the visible ticks, and derives the number labels from the
 * major ones. Both ticks and labels come from the same static ticks() function, so a number cannot
 * drift from its line. After painting, the widget remembers the zoom and origin it used, and later
 * changes schedule a repaint only if they differ from those.
 */
#include "label_editor/views/design_area/ruler_widget.h"

#include "label_editor/editor/label_editor_controller.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include <array>
#include <cmath>
#include <limits>

namespace ruler_widget {
// Pixels per ruler unit at zoom 1; a tick step is this times the spacing times the zoom.
constexpr double perMm = 7.115384615384615;
constexpr std::array<double, 10> spacings{0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0};

// The % operator keeps the dividend's sign, so -3 by 10 gives -3; adding m and reducing again
// gives 7. m must be positive.
long long nonNegativeRemainder(long long i, long long m) {
  return ((i % m) + m) % m;
}

// Used for both measuring and drawing labels, so the rectangles computed in labels() fit the text
// that paint() puts there.
QFont rulerFont(RulerDirection direction, bool origin) {
  QFont font(QStringList{QStringLiteral("Inter"), QStringLiteral("noto sans")});
  const bool horizontal = direction == RulerDirection::horizontal;
  font.setPixelSize(horizontal ? (origin ? 9 : 8) : (origin ? 7 : 6));
  font.setBold(origin);
  return font;
}
}  // namespace ruler_widget

RulerPainter::RulerPainter(const LabelEditorController *editor, RulerDirection direction, double originOffset,
                           double extraOffset)
    : _editor(editor),
      _direction(direction),
      _originOffset(originOffset),
      _extraOffset(extraOffset),
      _zoom(editor ? editor->zoom() : 1.0) {}

// Reads the editor's current zoom; the value captured at construction serves only when there is no
// editor.
double RulerPainter::zoom() const {
  return _editor ? _editor->zoom() : _zoom;
}

// Compares the live zoom with the one the old painter captured when it was built, since the old
// painter's zoom() would also return the live value.
bool RulerPainter::shouldRepaint(const RulerPainter &old) const {
  return zoom() != old._zoom || _originOffset != old._originOffset;
}

double RulerPainter::_getOptimalTickSpacing(double zoom) {
  for (double spacing : ruler_widget::spacings)
    if (spacing * ruler_widget::perMm * zoom >= 4)
      return spacing;
  // At extreme zoom-out even the coarsest spacing falls below 4 px, so ticks() has to cope with
  // crowded steps.
  return 100.0;
}

std::vector<RulerTick> RulerPainter::ticks(double zoom, double origin, double length) {
  std::vector<RulerTick> out;
  const double spacing = _getOptimalTickSpacing(zoom);
  const double step = ruler_widget::perMm * spacing * zoom;
  // Written as negated comparisons so that NaN is rejected too.
  if (!(step > 0) || !std::isfinite(step) || !std::isfinite(origin) || !(length > 0))
    return out;
  // Index 0 sits at the origin, and ticks before it are negative. With origin 30 and step 7.1, the
  // range starts at floor(-4.2) = -5; that tick falls before the ruler and is skipped, leaving -4
  // as the first one kept.
  const double first = std::floor((0 - origin) / step);
  const double last = std::ceil((length - origin) / step);
  // Beyond 2^52 whole doubles no longer step by one.
  if (std::abs(first) > 1e15 || std::abs(last) > 1e15)
    return out;
  double lastDrawn = -std::numeric_limits<double>::infinity();
  for (double i = first; i <= last; i += 1) {
    const double p = i * step + origin;
    if (p < 0 || p > length)
      continue;
    if (p - lastDrawn < 1) {
      // Closer than a pixel to the last tick: jump to the first index a pixel further.
      i = std::max(i, std::ceil((lastDrawn + 1 - origin) / step) - 1);
      // The loop still adds one, hence the -1 in the jump. With step 0.25, origin 0 and a tick at
      // 0, index 1 jumps to 3 and the loop moves on to 4, at exactly 1 px.
      continue;
    }
    lastDrawn = p;
    const auto index = static_cast<long long>(i);
    RulerTick tick;
    tick.index = index;
    tick.position = p;
    tick.kind = ruler_widget::nonNegativeRemainder(index, 10) == 0  ? RulerTick::Kind::major
                : ruler_widget::nonNegativeRemainder(index, 5) == 0 ? RulerTick::Kind::middle
                                                                    : RulerTick::Kind::minor;
    out.push_back(tick);
  }
  return out;
}

QString RulerPainter::tickLabel(long long index, double spacing) {
  if (index == 0)
    return QStringLiteral("0");
  // Major indices are multiples of 10, so index 20 at spacing 0.5 reads "10.0".
  return QString::number(double(index) * spacing, 'f', 1);
}

QPointF RulerPainter::labelTopLeft(RulerDirection direction, double p, QSizeF text, double length,
                                   double across) {
  if (direction == RulerDirection::horizontal) {
    // Right of the tick; left of it when it would pass the ruler's end.
    const double x = p + 2 + text.width() > length ? p - 2 - text.width() : p + 2;
    return {x, 0};
  }
  // Below the tick, centred across and 2 px towards the outer side; above it at the end.
  const double y = p + 2 + text.height() > length ? p - 2 - text.height() : p + 2;
  return {across / 2 - text.width() / 2 - 2, y};
}

std::vector<RulerLabel> RulerPainter::labels(QSizeF size) const {
  const bool horizontal = _direction == RulerDirection::horizontal;
  const double length = horizontal ? size.width() : size.height();
  const double across = horizontal ? size.height() : size.width();
  const double z = zoom();
  const double spacing = _getOptimalTickSpacing(z);
  // The least room between two texts along the ruler.
  constexpr double gap = 2;
  std::vector<RulerLabel> out;
  double lastEnd = -std::numeric_limits<double>::infinity();
  // Ticks arrive in ascending position, so comparing with the last kept label is enough; when two
  // collide, the earlier one stays.
  for (const RulerTick &tick : ticks(z, _originOffset + _extraOffset, length)) {
    if (tick.kind != RulerTick::Kind::major)
      continue;
    RulerLabel label;
    label.origin = tick.index == 0;
    label.text = tickLabel(tick.index, spacing);
    const QFontMetricsF metrics(ruler_widget::rulerFont(_direction, label.origin));
    const QSizeF text(metrics.horizontalAdvance(label.text), metrics.height());
    label.rect = QRectF(labelTopLeft(_direction, tick.position, text, length, across), text);
    const double start = horizontal ? label.rect.left() : label.rect.top();
    // A label flipped back from the ruler's end can also land on its predecessor and is then
    // dropped, though its tick is still drawn.
    if (start < lastEnd + gap)
      continue;
    lastEnd = horizontal ? label.rect.right() : label.rect.bottom();
    out.push_back(std::move(label));
  }
  return out;
}

void RulerPainter::paint(QPainter &painter, QSizeF size) const {
  const bool horizontal = _direction == RulerDirection::horizontal;
  const double length = horizontal ? size.width() : size.height();
  const double across = horizontal ? size.height() : size.width();
  const double z = zoom();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  QPen pen(_tickColor, 1);
  painter.setPen(pen);
  const auto line = [&](double p, double from, double to) {
    if (horizontal)
      painter.drawLine(QPointF(p, from), QPointF(p, to));
    else
      painter.drawLine(QPointF(from, p), QPointF(to, p));
  };
  for (const RulerTick &tick : ticks(z, _originOffset + _extraOffset, length)) {
    const double p = tick.position;
    if (tick.kind != RulerTick::Kind::major) {
      // Short ticks stand on the canvas side: the bottom or the right edge.
      const double tickLength = tick.kind == RulerTick::Kind::middle ? middleTickLength : minorTickLength;
      line(p, across - tickLength, across);
      continue;
    }
    line(p, 0, across);
    if (tick.index == 0) {
      // Red goes over the line just drawn, then the normal pen returns for the ticks that follow.
      painter.setPen(QPen(originRed, 1));
      line(p, 0, across);
      painter.setPen(pen);
    }
  }
  // Labels come after all ticks so that no line crosses a number.
  for (const RulerLabel &label : labels(size)) {
    painter.setFont(ruler_widget::rulerFont(_direction, label.origin));
    painter.setPen(label.origin ? originRed : _numberColor);
    painter.drawText(label.rect, Qt::AlignLeft | Qt::AlignTop, label.text);
  }
  painter.restore();
}

RulerWidget::RulerWidget(LabelEditorController *editor, RulerDirection direction, QWidget *parent)
    : QWidget(parent), _editor(editor), _direction(direction) {
  // Qt does not clear the background for this attribute, so paintEvent must fill the whole widget
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  if (editor)
    connect(editor, &LabelEditorController::zoomChanged, this, [this] { setOriginOffset(_originOffset); });
}

// Compares with what was last painted rather than the previous offset, so the zoom handler can
// pass the unchanged offset and still trigger a repaint when the zoom moved.
void RulerWidget::setOriginOffset(double offset) {
  _originOffset = offset;
  const double z = _editor ? _editor->zoom() : 1.0;
  if (z != _paintedZoom || offset != _paintedOrigin)
    update();
}

void RulerWidget::paintEvent(QPaintEvent *) {
  ++_paints;
  QPainter painter(this);
  painter.fillRect(rect(), background);
  painter.setPen(QPen(border, 1));
  if (_direction == RulerDirection::horizontal)
    painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
  else
    painter.drawLine(QPointF(width() - 0.5, 0), QPointF(width() - 0.5, height()));
  const RulerPainter ruler(_editor, _direction, _originOffset);
  ruler.paint(painter, QSizeF(size()));
  // Recorded from the values just drawn; setOriginOffset relies on them to skip needless updates.
  _paintedZoom = ruler.zoom();
  _paintedOrigin = _originOffset;
}
