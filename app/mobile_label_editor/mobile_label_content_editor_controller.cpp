/*
 * Builds the three parts of an open label, wires the document's legacy text layer to the editing's
 * current text style, and passes the lifecycle and snapshot calls on to the document. The
 * forwarders add no checks or state of their own.
 */
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include "mobile_label_editor/document/mobile_label_document.h"

#include "mobile_label_editor/editing/mobile_label_editing.h"

#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"

#include "mobile_label_editor/document/mobile_label_field_table.h"
#include "mobile_label_editor/mobile_editor_state.h"

#include <nlohmann/json.hpp>

// Each part gets the controller while it is still being built, in the order codes, editing,
// document. A part's constructor must therefore not reach for a part made after it. The
// connections wait for the body, when all three exist.
MobileLabelContentEditorController::MobileLabelContentEditorController(QObject *parent)
    : QObject(parent),
      _codes(std::make_unique<MobileLabelCodesAndData>(*this)),
      _editing(std::make_unique<MobileLabelEditing>(*this)),
      _document(std::make_unique<MobileLabelDocument>(*this)) {
  // The current text style follows each field of the legacy layer when that field changes.
  mobile_label_field_table::forEachRow(mobile_label_field_table::kLegacyTextLayer, [this](const auto &row) {
    // The editing is the connection's context, so the link ends when either part is destroyed and
    // the raw pointers are not used after that.
    connect(_document.get(), row.changed, _editing.get(),
            [editing = _editing.get(), document = _document.get(), member = row.member] {
              editing->setCurrentTextStyle(member, document->textLayer().*member);
            });
  });
}

// Defined here, where the parts are complete types, as their unique_ptr members require. The
// document is destroyed first, then the editing, then the codes.
MobileLabelContentEditorController::~MobileLabelContentEditorController() = default;

void MobileLabelContentEditorController::onInit() {
  _document->onInit();
}

void MobileLabelContentEditorController::onClose() {
  _document->onClose();
}

void MobileLabelContentEditorController::didChangeAppLifecycleState(AppLifecycleState state) {
  _document->didChangeAppLifecycleState(state);
}

nlohmann::ordered_json MobileLabelContentEditorController::createSpecSnapshot() const {
  return _document->createSpecSnapshot();
}

void MobileLabelContentEditorController::applySpecSnapshot(const nlohmann::ordered_json &map) {
  _document->applySpecSnapshot(map);
}

std::shared_ptr<nlohmann::ordered_json> MobileLabelContentEditorController::committedContentSnapshot() const {
  return _document->committedContentSnapshot();
}
