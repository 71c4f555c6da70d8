#pragma once

// The stored values of the phone label editor controller's observables, with their
// defaults: the controller's properties read and write them. Kept apart from the
// controller's declaration, which is long enough with its properties and methods.

#include "mobile_label_editor/mobile_editor_types.h"
#include "mobile_label_editor/mobile_label_field_families.h"

#include <QByteArrayList>
#include <QList>
#include <QString>

#include <optional>

class MobileLabelContentEditorFields {
 protected:
  // The field families (mobile_label_field_families.h), each one value.
  MobileLabelFormat _labelFormat;
  MobilePrintSettings _printSettings;
  MobileLegacyTextLayer _textLayer;
  // Content.
  MobileShapeList _shapes;
  // Document state.
  bool _hasUnsavedChanges = false;
  bool _canUndo = false;
  bool _canRedo = false;
  // Selection and panels.
  bool _isOpeningPrintPreview = false;
  bool _isSharing = false;
  bool _isPoppingEditorRoute = false;
  // Canvas view and gestures.
  // Snapping, focus, text sheet and resizing.
  // Codes-and-data side.
};
