#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

class QPainter;
class VisualCheckController;

namespace visual_check_dashboard {

// One segment of the ring chart: angles in radians, 0 at 3 o'clock, growing clockwise.
struct RingSegment {
  qreal start;
  qreal sweep;
  QColor colour;
};

// The ring's segments for the counts: OK from the top, then NG; an empty ring when
// there is no result.
QList<RingSegment> ringSegments(int ok, int ng);
// The ring chart (outer radius the half of the smaller side, inner 0.6 of it).
void paintRing(QPainter &painter, const QRectF &box, int ok, int ng);

// The trend line's points in a w x h box (top 100 %, bottom 0 %), oldest first.
QList<QPointF> trendPoints(const QList<double> &history, qreal w, qreal h);
// The dot at the right edge at the latest value's height.
QPointF trendDot(const QList<double> &history, qreal w, qreal h);
void paintTrend(QPainter &painter, const QRectF &box, const QList<double> &history);

// "97.50%", or "--" with no results.
QString passRateText(int ok, int ng, double passRate);

// The card texts as shown: title and value of each of the five cards.
struct Figures {
  QString product;
  bool productSet = false;
  QString orderNumber;
  QList<QPair<QString, QString>> cards;
  QList<double> history;
  int ok = 0;
  int ng = 0;
};
Figures figuresOf(VisualCheckController &controller);

}  // namespace visual_check_dashboard

// The small production dashboard of the running inspection under the quick-access
// list on the visual check page: product, counts, pass rate, speed, the pass-rate
// trend and the OK/NG ring. No input.
class VisualCheckDashboard : public QWidget {
  Q_OBJECT

 public:
  explicit VisualCheckDashboard(QWidget *parent = nullptr);

  const visual_check_dashboard::Figures &figures() const { return _figures; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  void rebuild();
  qreal contentHeight() const;

  QPointer<VisualCheckController> _controller;
  visual_check_dashboard::Figures _figures;
};
