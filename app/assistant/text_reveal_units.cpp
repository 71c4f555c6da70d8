/*
 * Cuts a text into units and works out how far each one has appeared at a given moment of the
 * reveal. The constructor splits the text and gives every unit a time window; valueAt() then maps
 * the controller value through that window and the easing curve, and lookAt() turns such a value
 * into offset, opacity and blur. Splitting by word and the link test share one pattern, so both
 * agree on what a link is.
 */
#include "assistant/text_reveal_units.h"

#include <QEasingCurve>
#include <QPointF>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

const QRegularExpression &revealLinkPattern() {
  static const QRegularExpression pattern(
      QStringLiteral(
          "https?:\\/\\/[\\-a-zA-Z0-9@:%._\\+~#=\\x{4e00}-\\x{9fa5}]{1,256}\\.[a-zA-Z0-9()]{1,6}\\b"
          "(?:[\\-a-zA-Z0-9()@:%_'\\+.~#?&\\/\\/=\\x{4e00}-\\x{9fa5}]*)"),
      QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

bool containsRevealLink(const QString &text) {
  return revealLinkPattern().match(text).hasMatch();
}

QString revealLinkTarget(const QString &link) {
  if (link.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
      link.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
    return link;
  }
  return QStringLiteral("https://") + link;
}

bool isOpenableRevealUrl(const QString &address) {
  return address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
         address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

QEasingCurve revealEaseInOut() {
  // The usual ease-in-out: a cubic Bezier through (0.42, 0) and (0.58, 1).
  QEasingCurve curve(QEasingCurve::BezierSpline);
  // A Bezier easing curve starts at (0, 0) and has to end at (1, 1), hence the last point.
  curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
  return curve;
}

EnhancedTextAnimationManager::EnhancedTextAnimationManager(const QString &text, AnimationUnit unit)
    : _text(text), _unit(unit), _units(_splitTextIntoUnits(text, unit)) {
  _initializeAnimations();
}

QStringList EnhancedTextAnimationManager::_splitTextIntoUnits(const QString &text, AnimationUnit unit) {
  QStringList units;
  if (text.isEmpty()) {
    return units;
  }
  if (unit == AnimationUnit::character) {
    for (QChar c : text) {
      units << QString(c);
    }
    return units;
  }
  qsizetype last = 0;
  auto it = revealLinkPattern().globalMatch(text);
  while (it.hasNext()) {
    const auto m = it.next();
    if (m.capturedStart() > last) {
      units << text.mid(last, m.capturedStart() - last);
    }
    units << m.captured();
    last = m.capturedEnd();
  }
  if (last < text.size()) {
    units << text.mid(last);
  }
  return units;
}

void EnhancedTextAnimationManager::_initializeAnimations() {
  const int n = int(_units.size());
  // The check avoids dividing by zero for one unit. Three units get step 0.5 and the windows 0 to
  // 0.444, 0.278 to 0.722 and 0.556 to 1, so neighbours overlap.
  const double step = n < 2 ? 0.0 : 1.0 / (n - 1);
  _animations.clear();
  for (int i = 0; i < n; ++i) {
    const double x = i * step;
    _animations.push_back({std::clamp(x / 1.8, 0.0, 1.0), std::clamp((x + 0.8) / 1.8, 0.0, 1.0)});
  }
}

double EnhancedTextAnimationManager::valueAt(int i, double controllerValue) const {
  const RevealWindow w = windowOf(i);
  const double span = w.end - w.start;
  // Before its window a unit stays at 0 and after it at 1; a window without length switches
  // straight from 0 to 1.
  const double u = span <= 0 ? (controllerValue >= w.end ? 1.0 : 0.0)
                             : std::clamp((controllerValue - w.start) / span, 0.0, 1.0);
  static const QEasingCurve curve = revealEaseInOut();
  return curve.valueForProgress(u);
}

FlyingCharactersStrategy::Look FlyingCharactersStrategy::lookAt(double v) const {
  Look look;
  // Everything shrinks to rest as v reaches 1. With distance 20, angle 0, maxBlur 8 and v = 0.25,
  // dx is 15 and blur, if enabled, is 6.
  look.blur = enableBlur ? (1 - v) * maxBlur : 0;
  look.opacity = v;
  look.dx = (1 - v) * distance * std::cos(angle);
  look.dy = (1 - v) * distance * std::sin(angle);
  return look;
}
