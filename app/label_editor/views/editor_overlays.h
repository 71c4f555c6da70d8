#pragma once

class LabelEditorController;

namespace shell {
class OverlayControllers;
}

// The editor's overlay slots, in which its dialogs are shown: one set per editor, made
// at first use and gone with the editor. (The editor's model has no widgets, so the
// screens keep them beside it.)
namespace editor_overlays {

shell::OverlayControllers &of(LabelEditorController &editor);

}  // namespace editor_overlays
