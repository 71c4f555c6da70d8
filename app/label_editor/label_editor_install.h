#pragma once

// The desktop label editor's part of the start-up, called by app_modules::install().
namespace label_editor {

// The editor's row of the controller table, the page of the main menu's label editor
// entry, and the page's hooks: the label details dialog, the user manual, the intro
// video's first showing and the canvas's context menu with its clipboard.
void install();

}  // namespace label_editor
