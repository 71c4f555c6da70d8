#include "mobile_pages/phone_page_slide.h"

#include <QEasingCurve>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace {

QEasingCurve cubic(qreal x1, qreal y1, qreal x2, qreal y2) {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
  return curve;
}

// Two cubic segments from (0, 0) through a middle point to (1, 1).
struct TwoCubics {
  QPointF a1, b1, middle, a2, b2;

  QEasingCurve curve() const {
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(a1, b1, middle);
    c.addCubicBezierSegment(a2, b2, QPointF(1, 1));
    return c;
  }
  // The same path run backwards: y(t) becomes 1 - y(1 - t).
  TwoCubics mirrored() const {
    const auto m = [](QPointF p) { return QPointF(1 - p.x(), 1 - p.y()); };
    return {m(b2), m(a2), m(middle), m(b1), m(a1)};
  }
};

// The top page's path: a quick start that settles slowly; a pop runs it mirrored
// (the same picture backwards).
constexpr TwoCubics kTopPagePath{
    {0.056, 0.024}, {0.108, 0.3085}, {0.198, 0.541}, {0.3655, 1.0}, {0.5465, 0.989}};
const QEasingCurve &topPageIn() {
  static const QEasingCurve curve = kTopPagePath.curve();
  return curve;
}
const QEasingCurve &topPageOut() {
  static const QEasingCurve curve = kTopPagePath.mirrored().curve();
  return curve;
}
// The covered page's path, and the strength of the top page's edge shadow.
const QEasingCurve &linearToEaseOut() {
  static const QEasingCurve curve = cubic(0.35, 0.91, 0.33, 0.97);
  return curve;
}
const QEasingCurve &easeInToLinear() {
  static const QEasingCurve curve = cubic(0.67, 0.03, 0.65, 0.09);
  return curve;
}
// The shade over the covered page.
const QEasingCurve &ease() {
  static const QEasingCurve curve = cubic(0.25, 0.1, 0.25, 1.0);
  return curve;
}

// The covered page moves this share of the width to the left.
constexpr qreal kCoveredShift = 1.0 / 3.0;
// Darkest shade over the covered page (black at this alpha).
constexpr int kShadeAlpha = 0x18;
// The edge shadow left of the top page: its width as a share of the page's width.
constexpr qreal kShadowWidth = 0.05;

}  // namespace

// How the page that goes away looked; it swallows the taps that land on it.
class PhonePageSlide::Snapshot : public QWidget {
 public:
  Snapshot(const QPixmap &pixmap, QWidget *parent) : QWidget(parent), _pixmap(pixmap) {
    setObjectName(QStringLiteral("phonePageSlideSnapshot"));
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.drawPixmap(0, 0, _pixmap);
  }
  void mousePressEvent(QMouseEvent *event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
  void mouseDoubleClickEvent(QMouseEvent *event) override { event->accept(); }
  void mouseMoveEvent(QMouseEvent *event) override { event->accept(); }
  void wheelEvent(QWheelEvent *event) override { event->accept(); }
  void contextMenuEvent(QContextMenuEvent *event) override { event->accept(); }

 private:
  QPixmap _pixmap;
};

// The darkening over the covered page and the shadow at the top page's left edge.
// Taps pass through it to whatever lies below.
class PhonePageSlide::Shade : public QWidget {
 public:
  explicit Shade(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("phonePageSlideShade"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
  }
  void set(int topEdge, qreal shade, qreal shadow) {
    _topEdge = topEdge;
    _shade = shade;
    _shadow = shadow;
    update();
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    const QRect covered(0, 0, qMax(0, _topEdge), height());
    painter.fillRect(covered, QColor(0, 0, 0, qRound(kShadeAlpha * _shade)));
    const qreal width = kShadowWidth * this->width();
    if (_shadow <= 0 || width <= 0) {
      return;
    }
    const QRectF strip(_topEdge - width, 0, width, height());
    QLinearGradient gradient(strip.left(), 0, strip.right(), 0);
    const auto stop = [&](qreal at, int alpha) {
      gradient.setColorAt(at, QColor(0, 0, 0, qRound(alpha * _shadow)));
    };
    stop(0.0, 0x00);
    stop(0.3, 0x04);
    stop(0.6, 0x12);
    stop(1.0, 0x38);
    painter.fillRect(strip, gradient);
  }

 private:
  int _topEdge = 0;
  qreal _shade = 0;
  qreal _shadow = 0;
};

PhonePageSlide::PhonePageSlide(QWidget *host) : QObject(host), _host(host), _progress(1) {
  connect(&_progress, &ui_widgets::ClockAnimation::valueChanged, this, [this] { place(); });
  connect(&_progress, &ui_widgets::ClockAnimation::finished, this, [this] {
    if (isRunning()) {
      finish();
    }
  });
}

PhonePageSlide::~PhonePageSlide() = default;

void PhonePageSlide::pushed(QWidget *incoming, const QPixmap &covered) {
  finish();
  if (!incoming) {
    return;
  }
  _forwardCurves = true;
  _progress.setValue(0);
  start(Kind::push, incoming, covered);
  _progress.animateTo(1, DurationMs);
}

void PhonePageSlide::popped(const QWidget *left, const QPixmap &leaving, QWidget *uncovered) {
  if (!uncovered) {
    finish();
    return;
  }
  const qreal from = _progress.value();
  const bool turnsBack = _kind == Kind::push && _live == left;
  if (turnsBack) {
    // The curves stay those of the push, so the page turns back where it stands.
    _progress.setValue(from);
    delete _snapshot;
    _snapshot = nullptr;
    start(Kind::pop, uncovered, leaving);
    _progress.animateTo(0, qRound64(DurationMs * from));
    return;
  }
  finish();
  _forwardCurves = false;
  _progress.setValue(1);
  start(Kind::pop, uncovered, leaving);
  _progress.animateTo(0, DurationMs);
}

void PhonePageSlide::start(Kind kind, QWidget *live, const QPixmap &other) {
  _kind = kind;
  _live = live;
  _snapshot = new Snapshot(other, _host);
  if (!_shade) {
    _shade = new Shade(_host);
  }
  QWidget *top = topPiece();
  QWidget *bottom = bottomPiece();
  bottom->raise();
  _shade->raise();
  top->raise();
  _snapshot->show();
  _shade->show();
  place();
}

void PhonePageSlide::finish() {
  if (!isRunning()) {
    return;
  }
  const Kind kind = _kind;
  _kind = Kind::none;
  _progress.setValue(kind == Kind::push ? 1 : 0);
  delete _snapshot;
  _snapshot = nullptr;
  if (_shade) {
    _shade->hide();
  }
  if (_live) {
    _live->setGeometry(area());
  }
  _live = nullptr;
}

void PhonePageSlide::placeLivePage() {
  place();
}

// A push slides the live page over the snapshot; a pop slides the snapshot off the live page.
QWidget *PhonePageSlide::topPiece() const {
  return _kind == Kind::push ? _live.data() : _snapshot;
}
QWidget *PhonePageSlide::bottomPiece() const {
  return _kind == Kind::push ? _snapshot : _live.data();
}

QRect PhonePageSlide::area() const {
  return _host->contentsRect();
}

void PhonePageSlide::place() {
  if (!isRunning()) {
    return;
  }
  if (!_live) {
    finish();  // the page went away under the slide
    return;
  }
  const QRect r = area();
  const qreal t = _progress.value();
  const qreal topShare = (_forwardCurves ? topPageIn() : topPageOut()).valueForProgress(t);
  const qreal coveredShare = (_forwardCurves ? linearToEaseOut() : easeInToLinear()).valueForProgress(t);
  const int topX = r.x() + qRound(r.width() * (1 - topShare));
  const int bottomX = r.x() - qRound(r.width() * kCoveredShift * coveredShare);
  QWidget *top = topPiece();
  QWidget *bottom = bottomPiece();
  top->setGeometry(QRect(QPoint(topX, r.y()), r.size()));
  bottom->setGeometry(QRect(QPoint(bottomX, r.y()), r.size()));
  _shade->setGeometry(r);
  _shade->set(topX - r.x(), ease().valueForProgress(t), linearToEaseOut().valueForProgress(t));
}
