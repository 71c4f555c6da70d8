/*
 * Wraps a scroll area and draws two decorations over it: a thin thumb showing the scroll position
 * and a strip at the bottom hinting that more content follows. Scroll bar signals and viewport
 * resizes lead to _updateMetrics, which turns the bar's range into two flags and two fractions and
 * stops there if nothing changed noticeably. Otherwise placeDecorations turns those values into
 * geometry. A resize of the wrapper or a new hint offset calls placeDecorations directly with the
 * values already stored.
 */
#include "mobile_label_editor_pages/panels/mobile_settings_scroll_affordance.h"

#include "i18n/app_localization.h"
#include "shell/widgets/design_units.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kThumbInset = 8;
constexpr double kThumbMinLength = 24;
constexpr double kThumbWidth = 3;
constexpr double kThumbRightGap = 3;

class ScrollThumb : public QWidget {
 public:
  explicit ScrollThumb(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mobileSettingsScrollThumb"));
    // Mouse input passes through to the scroll area beneath, so the thumb is an indicator and
    // cannot be dragged.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color(0xB8, 0xC4, 0xD0);  // light blue-grey
    color.setAlphaF(0.82);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // A radius of half the width turns both ends into half circles.
    painter.drawRoundedRect(QRectF(rect()), width() / 2.0, width() / 2.0);
  }
};

class ScrollHintStrip : public QWidget {
 public:
  explicit ScrollHintStrip(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mobileSettingsScrollHint"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fade(0, 0, 0, height());
    // The fade starts in the same dark grey at zero alpha, so content dims gradually towards the
    // text instead of ending at a hard edge.
    fade.setColorAt(0, QColor(0x1E, 0x1E, 0x1E, 0));
    fade.setColorAt(1, QColor(0x1E, 0x1E, 0x1E, 240));
    painter.fillRect(rect(), fade);

    QFont text = font();
    // Kept at 1 or more because Qt rejects a pixel size of zero or less.
    text.setPixelSize(std::max(1, qRound(units.sp(12))));
    painter.setFont(text);
    const QFontMetricsF metrics(text);
    const qreal icon = units.sp(14);
    const qreal gap = units.w(4);
    // What remains for the text after the side margins, the arrow and the gap. On a very narrow
    // strip this stops at 0 instead of turning negative.
    const qreal room = std::max<qreal>(0, width() - units.w(32) - icon - gap);
    const QString label =
        metrics.elidedText(i18n::tr(QStringLiteral("mobileLabelEditorSwipeUpForMore")), Qt::ElideRight, room);
    const qreal textWidth = metrics.horizontalAdvance(label);
    const qreal rowHeight = std::max(icon, metrics.height());
    const qreal bottom = height() - units.h(5);
    // Arrow, gap and text are centred as one group, using the width of the label after it was
    // shortened.
    const qreal left = (width() - (icon + gap + textWidth)) / 2.0;
    const QColor grey(0xBD, 0xBD, 0xBD);
    // The down-arrow.
    const qreal cx = left + icon / 2.0;
    const qreal cy = bottom - rowHeight / 2.0;
    QPainterPath arrow;
    arrow.moveTo(cx, cy - icon * 0.35);
    arrow.lineTo(cx, cy + icon * 0.35);
    arrow.moveTo(cx - icon * 0.3, cy + icon * 0.05);
    arrow.lineTo(cx, cy + icon * 0.35);
    arrow.lineTo(cx + icon * 0.3, cy + icon * 0.05);
    painter.setPen(
        QPen(grey, std::max<qreal>(1.2, units.w(1.5)), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(arrow);
    // The extra pixel keeps rounding from clipping the last letter.
    painter.drawText(QRectF(left + icon + gap, bottom - rowHeight, textWidth + 1, rowHeight),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);
  }
};

// Screen readers skip the strip: it only repeats what scrolling shows.
class HiddenFromAccessibility : public QAccessibleWidget {
 public:
  explicit HiddenFromAccessibility(QWidget *widget) : QAccessibleWidget(widget) {}
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.invisible = true;
    return state;
  }
  QString text(QAccessible::Text) const override { return {}; }
};

// Qt asks this about objects of all kinds, so others must get null. The strip declares no
// Q_OBJECT, so its type is confirmed with dynamic_cast rather than through Qt's meta-object.
QAccessibleInterface *scrollHintAccessibility(const QString &, QObject *object) {
  auto *widget = qobject_cast<QWidget *>(object);
  if (widget && widget->objectName() == QLatin1String("mobileSettingsScrollHint") &&
      dynamic_cast<ScrollHintStrip *>(widget)) {
    return new HiddenFromAccessibility(widget);
  }
  return nullptr;
}

void installScrollHintAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(&scrollHintAccessibility);
    return true;
  }();
  Q_UNUSED(installed);
}

}  // namespace

MobileSettingsScrollAffordance::MobileSettingsScrollAffordance(QAbstractScrollArea *child, double hintBottom,
                                                               QWidget *parent)
    : QWidget(parent), _child(child), _hintBottom(hintBottom) {
  setObjectName(QStringLiteral("mobileSettingsScrollAffordance"));
  installScrollHintAccessibility();
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (child) {
    layout->addWidget(child);
    QScrollBar *bar = child->verticalScrollBar();
    // Both signals matter: the value changes on scrolling, the range when content grows or shrinks
    // without a scroll.
    connect(bar, &QScrollBar::valueChanged, this, [this] { _updateMetrics(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this] { _updateMetrics(); });
    // A taller or shorter viewport alters the thumb's share of the content even when the bar emits
    // nothing.
    child->viewport()->installEventFilter(this);
  }
  // Neither decoration is put in the layout; they lie over the child and are placed by hand. They
  // stay hidden until the metrics call for them.
  _thumb = new ScrollThumb(this);
  _hint = new ScrollHintStrip(this);
  _thumb->hide();
  _hint->hide();
}

void MobileSettingsScrollAffordance::setHintBottom(double hintBottom) {
  _hintBottom = hintBottom;
  placeDecorations();
}

bool MobileSettingsScrollAffordance::eventFilter(QObject *watched, QEvent *event) {
  if (_child && watched == _child->viewport() && event->type() == QEvent::Resize) {
    _updateMetrics();
  }
  // The event is only observed and goes on to the viewport as usual.
  return QWidget::eventFilter(watched, event);
}

void MobileSettingsScrollAffordance::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  placeDecorations();
}

void MobileSettingsScrollAffordance::_updateMetrics() {
  if (!_child) {
    return;
  }
  const QScrollBar *bar = _child->verticalScrollBar();
  const double minExtent = bar->minimum();
  const double maxExtent = bar->maximum();
  const double position = bar->value();
  const double viewport = _child->viewport()->height();
  const bool canScroll = maxExtent > kScrollThreshold;
  // The hint goes once the distance left to the end is within the threshold, so it need not reach
  // exactly zero.
  const bool showHint = canScroll && std::max(0.0, maxExtent - position) > kScrollThreshold;
  const double scrollFraction = canScroll ? std::clamp(position / maxExtent, 0.0, 1.0) : 0.0;
  // With a range of 0 to 600, a viewport of 400 and a position of 150, the content is 150 + 400 +
  // 450 = 1000. The thumb fraction is then 0.4 and the scroll fraction 150 / 600 = 0.25.
  const double content = std::max(0.0, position - minExtent) + viewport + std::max(0.0, maxExtent - position);
  const double thumbFraction = content > 0 ? std::clamp(viewport / content, 0.0, 1.0) : 1.0;
  // Small moves are not worth a redraw.
  const bool changed = canScroll != _canScroll || showHint != _showHint ||
                       std::abs(scrollFraction - _scrollFraction) >= 0.001 ||
                       std::abs(thumbFraction - _thumbFraction) >= 0.001;
  // The comparison is with the last stored values, so a slow scroll adds up and is drawn once it
  // reaches a thousandth.
  if (!changed) {
    return;
  }
  _canScroll = canScroll;
  _showHint = showHint;
  _scrollFraction = scrollFraction;
  _thumbFraction = thumbFraction;
  // Counts the changes accepted here; placements after a resize or a new hint offset are not
  // included.
  ++_redraws;
  placeDecorations();
}

void MobileSettingsScrollAffordance::placeDecorations() {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  const double available = height();
  if (_canScroll && std::isfinite(available) && available > kThumbMinLength) {
    const double track = available - 2 * kThumbInset;
    // The lower bound may not exceed the upper one in std::clamp. At a height of 30 the track is
    // 14, below the minimum length of 24, so the thumb fills the track.
    const double length = std::clamp(_thumbFraction * track, std::min(kThumbMinLength, track), track);
    // Only the free part of the track is scaled. At a height of 416 the track is 400; fractions of
    // 0.4 and 0.25 give a length of 160 and a top of 8 + 240 * 0.25 = 68.
    const double top = kThumbInset + (track - length) * _scrollFraction;
    // Both ends rounded alike, so that at the end the thumb meets the track's bottom.
    const int y = qRound(top);
    _thumb->setGeometry(QRect(qRound(width() - kThumbRightGap - kThumbWidth), y, qRound(kThumbWidth),
                              qRound(top + length) - y));
    _thumb->show();
    // The scroll area is a sibling widget, so the thumb has to be lifted above it to be seen.
    _thumb->raise();
    _thumb->update();
  } else {
    _thumb->hide();
  }
  if (_showHint) {
    const int stripHeight = qRound(units.h(52));
    // The offset is in design units from the wrapper's lower edge, so a larger _hintBottom moves
    // the strip up.
    const int bottom = height() - qRound(units.h(_hintBottom));
    _hint->setGeometry(0, bottom - stripHeight, width(), stripHeight);
    _hint->show();
    _hint->raise();
    _hint->update();
  } else {
    _hint->hide();
  }
}
