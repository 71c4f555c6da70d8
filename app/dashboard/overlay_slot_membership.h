#pragma once

#include "core/clock.h"
#include "shell/overlay_controllers.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <optional>

// A dashboard window's place in the first slot of the OverlayControllers that shows
// it: whether the slot still shows it, and its removal after a wait that takes away
// only this window (not a later one shown in the same slot).
class OverlaySlotMembership {
 public:
  OverlaySlotMembership(QWidget &view, shell::OverlayControllers &controllers)
      : _view(view), _controllers(controllers), _controllersAlive(controllers.aliveToken()) {}

  bool isMounted() const {
    const auto alive = _controllersAlive.lock();
    return alive && *alive && _controllers.entry() == &_view;
  }

  void hideAfter(qint64 ms) const {
    QPointer<QWidget> view(&_view);
    const QVariant generation = _view.property(shell::OverlayControllers::GenerationProperty);
    const OverlaySlotMembership *self = this;
    core::clock().callAfter(ms, &_view, [view, self, generation] {
      // The view owns this membership: while the view lives, so does self.
      if (view && self->isMounted()) {
        self->_controllers.hideOverlay(generation.isValid() ? std::optional<qint64>(generation.toLongLong())
                                                            : std::nullopt);
      }
    });
  }

 private:
  QWidget &_view;
  shell::OverlayControllers &_controllers;
  std::weak_ptr<bool> _controllersAlive;
};
