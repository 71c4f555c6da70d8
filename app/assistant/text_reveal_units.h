#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QEasingCurve;
class QRegularExpression;

// How a revealed text is cut: one UTF-16 code unit per unit, or runs between web
// links and the links themselves.
enum class AnimationUnit { character, word };

// The web-link pattern of revealed texts (case-insensitive; CJK ideographs admitted
// in host and path), compiled once.
const QRegularExpression &revealLinkPattern();
// True when the pattern finds a link anywhere in text.
bool containsRevealLink(const QString &text);
// The address a tapped link opens: "https://" put in front when the link lacks an
// http or https scheme (letter case ignored).
QString revealLinkTarget(const QString &link);
// Only http and https addresses are handed to the browser.
bool isOpenableRevealUrl(const QString &address);

// The reveal's curve, the usual ease-in-out.
QEasingCurve revealEaseInOut();

// One unit's share of the reveal, in controller values 0..1.
struct RevealWindow {
  double start = 0;
  double end = 0;
};

// The units of one text and their windows, computed once per text: every unit takes
// 0.8/1.8 of the reveal and the starts are spread evenly so the last one ends at 1.
class EnhancedTextAnimationManager {
 public:
  EnhancedTextAnimationManager(const QString &text, AnimationUnit unit);

  int unitCount() const { return int(_units.size()); }
  QString getUnitAtIndex(int i) const { return _units.at(i); }
  RevealWindow windowOf(int i) const { return _animations.at(size_t(i)); }
  // The unit's own eased value (0..1) for the controller value.
  double valueAt(int i, double controllerValue) const;
  const QString &text() const { return _text; }
  AnimationUnit unit() const { return _unit; }

  static QStringList _splitTextIntoUnits(const QString &text, AnimationUnit unit);

 private:
  void _initializeAnimations();

  QString _text;
  AnimationUnit _unit;
  QStringList _units;
  std::vector<RevealWindow> _animations;
};

// How one unit looks at its value v: it flies in from distance along angle, fades in
// and, with blur on, comes into focus.
struct FlyingCharactersStrategy {
  double distance = 0;
  double angle = 0;
  bool enableBlur = false;
  double maxBlur = 8;

  struct Look {
    double blur = 0;
    double opacity = 1;
    double dx = 0;
    double dy = 0;
  };
  Look lookAt(double v) const;
  bool operator==(const FlyingCharactersStrategy &) const = default;
};
