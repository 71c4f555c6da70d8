#pragma once

#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data_fields.h"
#include "mobile_label_editor/mobile_editor_types.h"
#include "mobile_label_editor/mobile_label_field_families.h"

#include <QString>

// One whole-document undo or redo state: everything the user can undo, copied when the
// state is made and never changed afterwards. Picture and page buffers are shared with
// the live shapes (they are never modified in place).
// The field families are its bases, as the controller holds them, so each field reads
// as the state's own (state.labelWidth).
struct MobileEditorState : MobileLabelFormat, MobilePrintSettings, MobileLegacyTextLayer {
  // Content: the shared variables, the RFID holder's sources and the shapes, each
  // shape referring to the state's one copy of a shared variable.
  MobileSharedLinkerList sharedLinkers;
  MobileDataLinkerList rfidDataLinkers;
  // The RFID holder's text: its content when it has no sources.
  QString rfidText;
  // The RFID's settings (memory bank, format, start block, passwords, locks), which
  // Clear resets with its data.
  MobileRfidSettings rfidSettings;
  MobileShapeList shapes;
  // Selection.
  int selectedShapeIndex = -1;
};
