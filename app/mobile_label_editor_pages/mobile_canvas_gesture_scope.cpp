/*
 * Stores the scope as two dynamic properties on a holder widget and finds it again by walking up
 * the parent chain. Readers look it up on each call, so a later install() on the same holder is
 * seen at the next read.
 */
#include "mobile_label_editor_pages/mobile_canvas_gesture_scope.h"

#include <QVariant>
#include <QWidget>

#include <optional>

namespace {
const char *const kTurnsProperty = "mobileCanvasViewQuarterTurns";
const char *const kDecorationsProperty = "mobileCanvasShowSelectionDecorations";

std::optional<MobileCanvasGestureScope> nearestScope(const QWidget *context) {
  for (const QWidget *w = context; w; w = w->parentWidget()) {
    const QVariant turns = w->property(kTurnsProperty);
    // The turns property alone marks a holder, so install() has to write both properties together.
    if (turns.isValid()) {
      return MobileCanvasGestureScope{turns.toInt(), w->property(kDecorationsProperty).toBool()};
    }
  }
  return std::nullopt;
}
}  // namespace

void MobileCanvasGestureScope::install(QWidget *holder, const MobileCanvasGestureScope &scope) {
  if (holder) {
    holder->setProperty(kTurnsProperty, scope.viewQuarterTurns);
    holder->setProperty(kDecorationsProperty, scope.showSelectionDecorations);
  }
}

int MobileCanvasGestureScope::viewQuarterTurnsOf(const QWidget *context) {
  const auto scope = nearestScope(context);
  // The mask also folds negative turns into range: -1 gives 3, and 5 gives 1.
  return scope ? scope->viewQuarterTurns & 3 : 0;
}

bool MobileCanvasGestureScope::showSelectionDecorationsOf(const QWidget *context) {
  const auto scope = nearestScope(context);
  return scope ? scope->showSelectionDecorations : true;
}

// Turns are compared after masking, so going from 0 to 4 counts as no change.
bool MobileCanvasGestureScope::updateShouldNotify(const MobileCanvasGestureScope &old) const {
  return (viewQuarterTurns & 3) != (old.viewQuarterTurns & 3) ||
         showSelectionDecorations != old.showSelectionDecorations;
}
