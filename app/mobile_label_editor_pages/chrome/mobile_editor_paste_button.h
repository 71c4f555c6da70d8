#pragma once

class MobileLabelContentEditorController;
class QToolButton;
class QWidget;

// The app bar's paste command: enabled once any editor of the process has duplicated a
// shape into the editor clipboard; a tap pastes it into this editor.
QToolButton *makeMobileEditorPasteButton(MobileLabelContentEditorController &controller, QWidget *parent);
