/*
 * Manages the label's shared variables and carries a change in one of them to the shapes and RFID
 * content that use it. Changes to a definition or source follow one pattern: check the request,
 * record the undo state, note the users with their old text, switch the variable, then refresh
 * those users. Noting the users must come before the switch, since the old text can no longer be
 * resolved afterwards. Removing a variable needs no such refresh, because its users get copies of
 * the same source.
 */
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include "mobile_label_editor/data/mobile_data_linker.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

// Every segment list of the label: each shape's, then the RFID content's.
template <class Visit>
void forEachSegmentList(const MobileShapeList &shapes, MobileDataLinkerList &rfid, Visit visit) {
  for (const auto &shape : shapes) {
    if (shape) {
      visit(shape.get(), shape->dataLinkers);
    }
  }
  // A null shape tells the visitor that this list is the RFID content's; SharedVariableUsers::add
  // depends on that.
  visit(nullptr, rfid);
}

}  // namespace

// Names stay unique on this path: if the name is taken, the registered variable is returned and
// the given one is not stored. Callers should go on with the returned pointer, not with their
// argument.
MobileConstSharedVariableLinkerPtr MobileLabelCodesAndData::addSharedLinker(
    const MobileSharedVariableLinkerPtr &variable) {
  if (!variable) {
    return nullptr;
  }
  if (auto existing = findSharedLinker(variable->name)) {
    return existing;
  }
  _sharedLinkers.push_back(variable);
  emit sharedLinkersChanged();
  return variable;
}

// Adds without the null and name checks of addSharedLinker, so the caller has to answer for both.
// If a name is repeated, lookups by name find the earlier entry.
void MobileLabelCodesAndData::appendSharedLinker(MobileSharedVariableLinkerPtr variable) {
  _sharedLinkers.push_back(std::move(variable));
  emit sharedLinkersChanged();
}

// Swaps the registered variable for a new object with the given name and source, and points its
// users at that object. Nothing happens if the variable is not registered, if the source is itself
// a shared variable, or if another variable holds the name.
void MobileLabelCodesAndData::updateSharedLinkerDefinition(const MobileConstSharedVariableLinkerPtr &variable,
                                                           const MobileDataLinkerPtr &internalLinker,
                                                           const QString &name) {
  if (!variable || !internalLinker || std::dynamic_pointer_cast<MobileSharedVariableLinker>(internalLinker)) {
    return;
  }
  const auto place = std::find(_sharedLinkers.begin(), _sharedLinkers.end(), variable);
  if (place == _sharedLinkers.end()) {
    return;
  }
  const auto holder = findSharedLinker(name);
  if (holder && holder != variable) {
    return;
  }
  // Sources are compared by their JSON form, so confirming an unchanged definition leaves no undo
  // step behind.
  if (name == variable->name && internalLinker->toJson() == variable->internalLinker->toJson()) {
    return;
  }
  _editor.document().pushUndoState();
  // Copied before the swap, because users are also found by the old name after the registry has
  // moved on to the new one.
  const QString oldName = variable->name;
  auto replacement = std::make_shared<MobileSharedVariableLinker>(name, internalLinker);
  *place = replacement;
  const auto oldUse = [&](const MobileConstDataLinkerPtr &segment) {
    const auto shared = std::dynamic_pointer_cast<const MobileSharedVariableLinker>(segment);
    // The name test also catches a segment that holds its own object under the same name, which a
    // pointer comparison alone would leave on the old definition.
    return shared && (shared == variable || shared->name == oldName);
  };
  SharedVariableUsers users;
  forEachSegmentList(_writableShapes(), _rfidLinkers(),
                     [&](MobileShape *shape, MobileDataLinkerList &segments) {
                       if (std::none_of(segments.begin(), segments.end(), oldUse)) {
                         return;
                       }
                       // Has to run before the segments are replaced: it resolves their text, and
                       // afterwards it would record the new text as the old one.
                       users.add(shape, segments);
                       for (auto &segment : segments) {
                         if (oldUse(segment)) {
                           segment = replacement;
                         }
                       }
                     });
  _resyncSharedVariableUsers(users);
}

// For a shape, keeps the text of the first record as it stands now. The RFID content needs only a
// flag, since its mirrors are rebuilt as a whole.
void MobileLabelCodesAndData::SharedVariableUsers::add(MobileShape *shape,
                                                       const MobileDataLinkerList &segments) {
  if (!shape) {
    rfid = true;
  } else {
    shapes.emplace_back(shape, mobile_data_linker::resolveMobileLinkerData(segments, 0));
  }
}

void MobileLabelCodesAndData::_resyncSharedVariableUsers(const SharedVariableUsers &users) {
  for (const auto &[shape, before] : users.shapes) {
    if (shape->type == MobileShapeType::text) {
      const QString now = mobile_data_linker::resolveMobileLinkerData(shape->dataLinkers, 0);
      // A text is given new content and size only when its words change: going from "A" to "B"
      // updates it, while a new source that also yields "A" leaves its size alone.
      if (now != before) {
        _editor.editing().updateTextShapeContentAndSize(*shape, now);
      }
    } else if (shape->type == MobileShapeType::barcode) {
      // The callers have already recorded the undo state, so a second step here would split one
      // change into two.
      _resyncCodeMirror(*shape, /*recordBarcodeUndo=*/false);
    } else {
      _editor.document().resyncShapeDataFromLinkers(*shape);
    }
  }
  if (users.rfid) {
    // The document's own content is unchanged: the RFID text is re-derived, not edited.
    resyncRfidMirror();
  }
  emit sharedLinkersChanged();
  _editor.document().refreshShapes();
  _editor.editing().syncPositionToPanel();
}

// Finds the variable by address, not by name, and changes that very object, so the segments need
// no replacing. True means the variable now has the source, including when it had an equal one
// before; false means the source was refused or the variable is not in the label.
bool MobileLabelCodesAndData::changeSharedVariableSource(const MobileSharedVariableLinker &variable,
                                                         const MobileDataLinkerPtr &source) {
  if (!source ||
      std::dynamic_pointer_cast<const MobileSharedVariableLinker>(MobileConstDataLinkerPtr(source))) {
    return false;
  }
  // The variable as the label holds it, writable here only: registered, or met in a segment.
  MobileSharedVariableLinkerPtr held;
  for (auto &registered : _sharedLinkers) {
    if (registered.get() == &variable) {
      held = registered;
    }
  }
  SharedVariableUsers users;
  forEachSegmentList(_writableShapes(), _rfidLinkers(),
                     [&](MobileShape *shape, MobileDataLinkerList &segments) {
                       bool uses = false;
                       for (auto &segment : segments) {
                         if (segment.get() == &variable) {
                           uses = true;
                           // The registry has priority; a segment supplies the object only if the
                           // variable is not registered.
                           if (!held) {
                             held = heldCast<MobileSharedVariableLinker>(segment);
                           }
                         }
                       }
                       if (uses) {
                         users.add(shape, segments);
                       }
                     });
  if (!held) {
    return false;
  }
  if (held->internalLinker && held->internalLinker->toJson() == source->toJson()) {
    return true;
  }
  // Record, then change in place: every user sees the one variable.
  _editor.document().pushUndoState();
  held->internalLinker = source;
  // The users were collected while the old source was still in place, so their stored text can be
  // compared with the new one.
  _resyncSharedVariableUsers(users);
  return true;
}

// Takes the variable out of the registry and leaves its users with plain segments. Only segments
// holding this same object are converted.
void MobileLabelCodesAndData::removeSharedLinker(const MobileConstSharedVariableLinkerPtr &variable) {
  const auto place = std::find(_sharedLinkers.begin(), _sharedLinkers.end(), variable);
  if (!variable || place == _sharedLinkers.end()) {
    return;
  }
  _editor.document().pushUndoState();
  _sharedLinkers.erase(place);
  forEachSegmentList(_writableShapes(), _rfidLinkers(), [&](MobileShape *, MobileDataLinkerList &segments) {
    for (auto &segment : segments) {
      if (segment == variable) {
        // Each user its own copy: the printed values stay, later edits stay apart.
        segment = variable->internalLinker->copyWith();
      }
    }
  });
  // The copies yield the same data, so no text or code is derived again. The RFID revision is
  // still raised, as its segments may have been exchanged.
  emit sharedLinkersChanged();
  bumpRfidRevision();
  _editor.document().refreshShapes();
}
