#pragma once

#include "mobile_label_editor/mobile_editor_types.h"

// The version-1 migration of a snapshot's shape list, before the list is installed:
// QR codes stored their error-correction level one higher.
void migrateSnapshotShapesToCurrentSchema(MobileShapeList &shapes, int version);
