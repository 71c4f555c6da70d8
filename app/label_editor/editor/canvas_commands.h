#pragma once

#include <functional>

// How the editor drives its canvas: the canvas installs its own callbacks when it
// starts; until then they do nothing, so they may be called at any time.
struct CanvasCommands {
  // The new zoom scale.
  std::function<void(double)> zoomInOut = [](double) {};
  std::function<void()> switchPanOrZoom = [] {};
  // Applies the saved view transform, or the initial view without one.
  std::function<void()> applyRestoredTransform = [] {};
};
