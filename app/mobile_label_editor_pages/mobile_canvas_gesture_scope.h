#pragma once

class QWidget;

// What the canvas tells the shape views below it: the view's quarter turns and
// whether they draw their own selection handles. Held by a widget for its children;
// the nearest holder above a widget (itself included) is the one that counts.
struct MobileCanvasGestureScope {
  int viewQuarterTurns = 0;
  bool showSelectionDecorations = true;

  // Puts the scope on holder for everything below it.
  static void install(QWidget *holder, const MobileCanvasGestureScope &scope);
  // The nearest scope's quarter turns (0..3), 0 without one.
  static int viewQuarterTurnsOf(const QWidget *context);
  // The nearest scope's flag, true without one.
  static bool showSelectionDecorationsOf(const QWidget *context);
  // Whether the views below must follow a change from old to this scope.
  bool updateShouldNotify(const MobileCanvasGestureScope &old) const;
};
