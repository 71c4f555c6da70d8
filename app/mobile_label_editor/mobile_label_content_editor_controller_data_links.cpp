/*
 * Works on what data sources have in common: shared variables, matched by name, and spreadsheets,
 * matched by path. It walks the shapes' segments first and the RFID segments last.
 */
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include "mobile_label_editor/data/mobile_excel_cache.h"

namespace {
// The spreadsheet path of a source, direct or inside a shared variable; "" for others.
QString spreadsheetPathOf(const MobileDataLinkerPtr &linker) {
  MobileDataLinkerPtr source = linker;
  // Unwraps one level. A variable without an inner source gives a null pointer, whose cast also
  // fails, and so an empty path.
  if (const auto shared = std::dynamic_pointer_cast<MobileSharedVariableLinker>(source)) {
    source = shared->internalLinker;
  }
  const auto excel = std::dynamic_pointer_cast<MobileExcelLinker>(source);
  return excel ? excel->filePath : QString();
}
}  // namespace

MobileSharedVariableLinkerPtr MobileLabelContentEditorController::findSharedLinker(
    const QString &name) const {
  // The first variable with exactly this name wins.
  for (const auto &variable : _sharedLinkers) {
    if (variable && variable->name == name) {
      return variable;
    }
  }
  return nullptr;
}

QStringList MobileLabelContentEditorController::_linkedSpreadsheetPaths() const {
  QStringList paths;
  const auto collect = [&](const MobileDataLinkerList &linkers) {
    for (const auto &linker : linkers) {
      const QString path = spreadsheetPathOf(linker);
      // Lists a path once, however many segments use it.
      if (!path.isEmpty() && !paths.contains(path)) {
        paths.append(path);
      }
    }
  };
  for (const auto &shape : _shapes) {
    if (shape) {
      collect(shape->dataLinkers);
    }
  }
  collect(rfidDataLinkers());
  return paths;
}

// Returns the linked paths that are not in the cache; it loads nothing itself.
QStringList MobileLabelContentEditorController::warmExcelCaches() {
  // The spreadsheet reader of the data side loads these; until it does, a label shows
  // the data a snapshot or document carried for them.
  QStringList missing;
  for (const QString &path : _linkedSpreadsheetPaths()) {
    if (!MobileExcelCache::contains(path)) {
      missing.append(path);
    }
  }
  return missing;
}

// Makes segments with the same variable name point to one object. If two separate "LOT" variables
// are met and none is registered, the first is registered and the second segment is switched to
// it.
void MobileLabelContentEditorController::_recanonicalizeSharedLinkers() {
  const auto canonicalize = [this](MobileDataLinkerList &linkers) {
    for (auto &linker : linkers) {
      const auto variable = std::dynamic_pointer_cast<MobileSharedVariableLinker>(linker);
      if (!variable) {
        continue;
      }
      if (auto registered = findSharedLinker(variable->name)) {
        // Compares pointers, not contents: an equal copy is still replaced.
        if (registered != variable) {
          linker = std::move(registered);
        }
      } else if (!variable->name.isEmpty()) {
        // Variables without a name are left alone and not registered.
        _sharedLinkers.push_back(variable);
        emit sharedLinkersChanged();
      }
    }
  };
  for (const auto &shape : _shapes) {
    if (shape) {
      canonicalize(shape->dataLinkers);
    }
  }
  canonicalize(rfidDataLinkers());
}
