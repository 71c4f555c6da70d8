#pragma once

#include <functional>

class MobileLabelContentEditorController;
class QObject;

namespace panel_rebuild_triggers {
// A property panel's content follows the shapes, the selection and the display unit (and,
// with followSegment, the selected data segment): each change asks for a rebuild. The
// connections end with the panel.
void follow(QObject *panel, MobileLabelContentEditorController *controller, std::function<void()> rebuild,
            bool followSegment = false);
}  // namespace panel_rebuild_triggers
