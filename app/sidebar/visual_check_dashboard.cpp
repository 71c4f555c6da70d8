/*
 * Draws the inspection dashboard from a snapshot of the controller's figures. Each change signal
 * runs rebuild(), which takes a new snapshot, adjusts the widget's height and schedules a repaint;
 * paintEvent() reads the snapshot and not the controller. The layout is a running y position with
 * fixed steps, and contentHeight() adds up the same steps, so the two must be changed together.
 * The geometry and text helpers are free functions without state, usable without a widget.
 */
#include "sidebar/visual_check_dashboard.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "shell/widgets/ui_style.h"
#include "shell/widgets/whole_text.h"
#include "visual_check/visual_check_controller.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace visual_check_dashboard {

namespace {

constexpr QRgb kOkRing = 0xFFCDDC39;
constexpr QRgb kNgRing = 0xFFF44336;
// Shared by the ring without results, the flat trend line without samples and the divider at the
// top.
constexpr QRgb kEmpty = 0xFF3C3C3C;
constexpr QRgb kTrend = 0xFFC2E31A;
constexpr QRgb kLegendNg = 0xFFF2574B;
constexpr QRgb kPanel = 0xFF2C2C2C;
constexpr qreal kSide = 12;
constexpr qreal kGap = 8;
// Card height, gap and ring panel height enter both contentHeight() and paintEvent(), which keeps
// the two in step when a value changes.
constexpr qreal kCardHeight = 70;
constexpr qreal kRingPanelHeight = 160;

QFont dashboardFont(int pixels, QFont::Weight weight = QFont::Normal) {
  QFont font(ui_widgets::uiFontFamily());
  font.setPixelSize(pixels);
  font.setWeight(weight);
  return font;
}

// A text on one line, scaled down to fit the width (a title no smaller than 8 pixels,
// then cut with an ellipsis).
void dashboardFittedText(QPainter &painter, const QRectF &box, int flags, const QString &text, QFont font,
                         bool elide) {
  const qreal width = QFontMetricsF(font).horizontalAdvance(text);
  if (width > box.width()) {
    // The size shrinks in proportion: a 20 pixel text 120 wide in a box 90 wide becomes 20 * 90 /
    // 120 = 15 pixels. int() rounds down, towards the smaller size.
    const int fitted = int(font.pixelSize() * box.width() / width);
    // With elide false the floor is 6 pixels and the text is drawn whole, so a figure does not
    // lose digits to an ellipsis.
    font.setPixelSize(qMax(elide ? 8 : 6, fitted));
  }
  painter.setFont(font);
  const QString shown = elide ? QFontMetricsF(font).elidedText(text, Qt::ElideRight, box.width()) : text;
  painter.drawText(box, flags | Qt::TextSingleLine, shown);
}

// A text on one line at its size, cut with an ellipsis.
void dashboardElidedText(QPainter &painter, const QRectF &box, const QString &text, const QFont &font) {
  painter.setFont(font);
  painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetricsF(font).elidedText(text, Qt::ElideRight, box.width()));
}

void dashboardStatCard(QPainter &painter, const QRectF &box, const QString &title, const QString &value) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgba(kPanel));
  painter.drawRoundedRect(box, 4, 4);
  const QRectF inner = box.adjusted(8, 8, -8, -8);
  const qreal valueHeight = 26;
  // Centres title (16), gap (4) and value (26) in the card: 70 high less the margins leaves 54, so
  // the 46 of content starts 4 below the inner top.
  const qreal top = inner.top() + (inner.height() - (16 + 4 + valueHeight)) / 2;
  // The text helper sets only the font, so the colour has to be on the painter before each call.
  painter.setPen(QColor::fromRgba(ui_widgets::colors::iconGrey));
  dashboardFittedText(painter, QRectF(inner.left(), top, inner.width(), 16), Qt::AlignLeft | Qt::AlignVCenter,
                      title, dashboardFont(12), true);
  painter.setPen(Qt::white);
  dashboardFittedText(painter, QRectF(inner.left(), top + 20, inner.width(), valueHeight), Qt::AlignCenter,
                      value, dashboardFont(20, QFont::Medium), false);
}

void dashboardLegendItem(QPainter &painter, const QPointF &at, const QColor &colour, const QString &label) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawRoundedRect(QRectF(at.x(), at.y() + 2, 12, 12), 2, 2);
  painter.setPen(QColor::fromRgba(ui_widgets::colors::iconGrey));
  painter.setFont(dashboardFont(12));
  painter.drawText(QRectF(at.x() + 16, at.y(), 40, 16), Qt::AlignLeft | Qt::AlignVCenter, label);
}

}  // namespace

QList<RingSegment> ringSegments(int ok, int ng) {
  const int total = ok + ng;
  // Without results there is nothing to divide by, so one full grey turn stands in for both
  // segments.
  if (total <= 0)
    return {{-M_PI / 2, 2 * M_PI, QColor::fromRgba(kEmpty)}};
  QList<RingSegment> segments;
  // The product starts with a floating-point factor, so no integer division takes place. With ok 3
  // and ng 1, OK sweeps 3/4 of a turn from the top and NG the last quarter, from 9 o'clock back to
  // the top.
  const qreal okSweep = 2 * M_PI * ok / total;
  const qreal ngSweep = 2 * M_PI * ng / total;
  // A count of zero adds no segment, so the list holds one or two entries.
  if (okSweep > 0)
    segments.append({-M_PI / 2, okSweep, QColor::fromRgba(kOkRing)});
  if (ngSweep > 0)
    segments.append({-M_PI / 2 + okSweep, ngSweep, QColor::fromRgba(kNgRing)});
  return segments;
}

void paintRing(QPainter &painter, const QRectF &box, int ok, int ng) {
  const QPointF centre = box.center();
  const qreal outer = std::min(box.width(), box.height()) / 2;
  const qreal inner = 0.6 * outer;
  // The ring is a thick stroke along the middle radius. For a box of 120 the outer radius is 60
  // and the inner 36, so a pen 24 wide on radius 48 covers exactly that band.
  const qreal radius = (outer + inner) / 2;
  const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  for (const RingSegment &segment : ringSegments(ok, ng)) {
    QPen pen(segment.colour, outer - inner);
    // Qt's default square cap would run half the pen width past each end and cover part of the
    // neighbouring segment.
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    // Qt's angles run counter-clockwise in 1/16 degree from 3 o'clock.
    const qreal startDeg = -segment.start * 180 / M_PI;
    // Both signs are turned because the segments grow clockwise: a start of -90 degrees becomes
    // +90, the top, and a positive sweep becomes a negative, clockwise span.
    const qreal sweepDeg = -segment.sweep * 180 / M_PI;
    // A full turn is drawn as a closed ellipse, without a seam where an arc would meet itself. The
    // tolerance absorbs rounding in the sweep.
    if (segment.sweep >= 2 * M_PI - 1e-9)
      painter.drawEllipse(circle);
    else
      painter.drawArc(circle, qRound(startDeg * 16), qRound(sweepDeg * 16));
  }
  painter.restore();
}

QList<QPointF> trendPoints(const QList<double> &history, qreal w, qreal h) {
  QList<QPointF> points;
  const qsizetype n = history.size();
  for (qsizetype i = 0; i < n; ++i) {
    // A single sample is put at x 0, which avoids dividing by n - 1 = 0. Otherwise the samples
    // spread evenly: 100, 50 and 0 in a box of 60 x 40 give (0, 0), (30, 20) and (60, 40).
    const qreal x = n == 1 ? 0 : qreal(i) / qreal(n - 1) * w;
    points.append({x, h - history[i] / 100 * h});
  }
  return points;
}

QPointF trendDot(const QList<double> &history, qreal w, qreal h) {
  // Stays at the right edge even for a single sample, whose trend point lies at x 0.
  return history.isEmpty() ? QPointF(w, h) : QPointF(w, h - history.last() / 100 * h);
}

void paintTrend(QPainter &painter, const QRectF &box, const QList<double> &history) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(box.topLeft());
  const qreal w = box.width();
  const qreal h = box.height();
  painter.setPen(QPen(QColor::fromRgba(0xFF444444), 0.8));
  // Marks the 100 % level with dashes of 4 and gaps of 3; the last dash is cut at the box's edge.
  for (qreal x = 0; x < w; x += 7)
    painter.drawLine(QPointF(x, 0), QPointF(std::min(x + 4, w), 0));
  if (history.isEmpty()) {
    painter.setPen(QPen(QColor::fromRgba(kEmpty), 1.5));
    painter.drawLine(QPointF(0, h), QPointF(w, h));
    // This early return needs its own restore() to balance the save() above, or the translation
    // would shift what the caller draws next.
    painter.restore();
    return;
  }
  QPen line(QColor::fromRgba(kTrend), 1.5);
  line.setJoinStyle(Qt::RoundJoin);
  painter.setPen(line);
  const QList<QPointF> points = trendPoints(history, w, h);
  // One sample makes no line, so the dot alone shows it.
  if (points.size() > 1)
    painter.drawPolyline(points.constData(), int(points.size()));
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgba(kTrend));
  painter.drawEllipse(trendDot(history, w, h), 2.5, 2.5);
  painter.restore();
}

QString passRateText(int ok, int ng, double passRate) {
  // The rate is not looked at without results, so the caller may pass whatever it has.
  if (ok + ng == 0)
    return QStringLiteral("--");
  return QString::number(passRate, 'f', 2) + QLatin1Char('%');
}

Figures figuresOf(VisualCheckController &c) {
  Figures f;
  f.productSet = !c.currentProductName.isEmpty();
  f.product = f.productSet ? c.currentProductName : i18n::tr(QStringLiteral("visualCheckNotSet"));
  f.orderNumber = c.currentProductOrder;
  f.ok = c.passCount;
  f.ng = c.failCount;
  f.history = c.passRateSamples;
  const QString colon = QStringLiteral(":");
  // paintEvent() picks the cards by position: 0 to 3 fill the two rows of the grid and 4 sits
  // beside the trend. Adding or moving an entry means changing the painting too.
  f.cards = {
      {QStringLiteral("OK:"), QString::number(c.passCount)},
      {QStringLiteral("NG:"), QString::number(c.failCount)},
      {i18n::tr(QStringLiteral("visualCheckDashboardProductionTotal")) + colon,
       QString::number(c.passCount + c.failCount)},
      {i18n::tr(QStringLiteral("passRate")) + colon, passRateText(c.passCount, c.failCount, c.passRate())},
      {i18n::tr(QStringLiteral("visualCheckDashboardProductionSpeed")) + colon,
       QString::number(c.productionSpeed()) + i18n::tr(QStringLiteral("visualCheckDashboardPerMinute"))}};
  return f;
}

}  // namespace visual_check_dashboard

namespace vcd = visual_check_dashboard;

VisualCheckDashboard::VisualCheckDashboard(QWidget *parent)
    : QWidget(parent), _controller(core::ServiceLocator::instance().tryFind<VisualCheckController>()) {
  // The lookup happens once, here; a controller registered later is not picked up by this widget.
  if (_controller)
    connect(_controller, &VisualCheckController::changed, this, &VisualCheckDashboard::rebuild);
  rebuild();
}

void VisualCheckDashboard::rebuild() {
  if (_controller) {
    _figures = vcd::figuresOf(*_controller);
  } else {
    // A freshly made controller supplies the figures, so the case without one passes through the
    // same figuresOf() and the same texts.
    VisualCheckController none;
    _figures = vcd::figuresOf(none);
  }
  // The height depends on the snapshot, as an order number adds 22 pixels, so the layout is told
  // about it as well as the painter.
  setMinimumHeight(qCeil(contentHeight()));
  updateGeometry();
  update();
}

qreal VisualCheckDashboard::contentHeight() const {
  // The terms follow paintEvent() from top to bottom, ending with a margin of 8. They come to 493
  // without an order number and 515 with one.
  qreal h = 8 + 1 + 12 + 18 + 8 + 24;
  if (!_figures.orderNumber.isEmpty())
    h += 4 + 18;
  h += 20 + 3 * (vcd::kCardHeight + vcd::kGap) + vcd::kRingPanelHeight + 8;
  return h;
}

QSize VisualCheckDashboard::sizeHint() const {
  return {239, qCeil(contentHeight())};
}

void VisualCheckDashboard::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal left = vcd::kSide;
  const qreal width = this->width() - 2 * vcd::kSide;
  qreal y = 8;
  painter.fillRect(QRectF(left, y, width, 1), QColor::fromRgba(vcd::kEmpty));
  y += 1 + 12;
  painter.setPen(Qt::white);
  painter.setFont(vcd::dashboardFont(14, QFont::Medium));
  painter.drawText(QRectF(left, y, width, 18), Qt::AlignLeft | Qt::AlignVCenter,
                   i18n::tr(QStringLiteral("visualCheckDashboardCurrentProduct")));
  y += 18 + 8;
  painter.setPen(_figures.productSet ? QColor(Qt::white) : QColor::fromRgba(ui_widgets::colors::iconGrey));
  vcd::dashboardElidedText(painter, QRectF(left, y, width, 24), _figures.product,
                           vcd::dashboardFont(18, QFont::Medium));
  y += 24;
  if (!_figures.orderNumber.isEmpty()) {
    y += 4;
    painter.setPen(QColor::fromRgba(ui_widgets::colors::headerGrey));
    vcd::dashboardElidedText(painter, QRectF(left, y, width, 18), _figures.orderNumber,
                             vcd::dashboardFont(14));
    y += 18;
  }
  y += 20;
  // Two columns share the width less one gap: at the hinted 239 pixels, 215 remain inside the
  // margins and each column gets 103.5.
  const qreal half = (width - vcd::kGap) / 2;
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 2; ++col) {
      const auto &[title, value] = _figures.cards[row * 2 + col];
      vcd::dashboardStatCard(painter, QRectF(left + col * (half + vcd::kGap), y, half, vcd::kCardHeight),
                             title, value);
    }
    y += vcd::kCardHeight + vcd::kGap;
  }
  vcd::dashboardStatCard(painter, QRectF(left, y, half, vcd::kCardHeight), _figures.cards[4].first,
                         _figures.cards[4].second);
  const QRectF trendPanel(left + half + vcd::kGap, y, half, vcd::kCardHeight);
  // The card helper leaves a white pen on the painter; without NoPen the panel would get a white
  // outline.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgba(vcd::kPanel));
  painter.drawRoundedRect(trendPanel, 6, 6);
  const QRectF trendInner = trendPanel.adjusted(8, 6, -8, -6);
  painter.setPen(QColor::fromRgba(ui_widgets::colors::iconGrey));
  // The title whole: on one line when it fits, else on two, a little smaller, above a
  // shorter graph ("Tendencia de aprobados").
  const ui_widgets::PlacedText trendTitle =
      ui_widgets::wholeTextIn(i18n::tr(QStringLiteral("visualCheckDashboardPassRateTrend")),
                              QRectF(trendInner.left(), trendInner.top(), trendInner.width(), 24),
                              vcd::dashboardFont(11), Qt::AlignLeft | Qt::AlignTop, 8);
  // The title's height decides the graph's: of the 58 pixels inside the panel, a one-line title
  // leaves 40 and a two-line one 30.
  const qreal titleHeight = (trendTitle.flags & Qt::TextSingleLine) ? 14 : 24;
  ui_widgets::drawText(painter, trendTitle);
  vcd::paintTrend(painter,
                  QRectF(trendInner.left(), trendInner.top() + titleHeight + 4, trendInner.width(),
                         trendInner.height() - titleHeight - 4),
                  _figures.history);
  y += vcd::kCardHeight + vcd::kGap;
  const QRectF ringPanel(left, y, width, vcd::kRingPanelHeight);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgba(vcd::kPanel));
  painter.drawRoundedRect(ringPanel, 4, 4);
  const QPointF centre = ringPanel.center();
  vcd::paintRing(painter, QRectF(centre.x() - 60, centre.y() - 60, 120, 120), _figures.ok, _figures.ng);
  const QRectF inner = ringPanel.adjusted(12, 12, -12, -12);
  // The two legend rows are measured from the bottom: each is 16 high with 4 between them, hence
  // 36 and 16.
  vcd::dashboardLegendItem(painter, QPointF(inner.left(), inner.bottom() - 36), QColor::fromRgba(vcd::kTrend),
                           QStringLiteral("OK"));
  vcd::dashboardLegendItem(painter, QPointF(inner.left(), inner.bottom() - 16),
                           QColor::fromRgba(vcd::kLegendNg), QStringLiteral("NG"));
}
