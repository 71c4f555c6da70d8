#pragma once

// The editing screen's open command: a label document picked and loaded into the
// editor becomes the current draft's committed content.

#include <QCoro/QCoroTask>

class MobileLabelContentEditorController;

// True when a document was loaded; then the draft holds it and the editor counts it as
// saved. Cancelled or failed: nothing changes.
QCoro::Task<bool> openDocumentInEditor(MobileLabelContentEditorController &controller);
