#pragma once

#include <QPointer>
#include <QWidget>

// The desktop assistant window's overlays, which phone dialogs shown from a screen
// prefer while they are there. The assistant's pages register one instance in
// core::ServiceLocator and set the fields while their window is open.
struct AssistantWindowOverlays {
  QPointer<QWidget> windowOverlay;
  QPointer<QWidget> chatWindowOverlay;
};
