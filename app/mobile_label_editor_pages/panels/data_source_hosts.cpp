/*
 * Builds the callback sets through which a data source panel reads and changes the controller's
 * model, one for the selected 2D code and one for the RFID content. The callbacks check a captured
 * QPointer when they run, so once the controller is gone reads give null or empty data and choices
 * change no model. The code set starts no rebuild of its own, while the RFID set runs the host's
 * rebuild after a change of kind, of linker or of the segment list.
 */
#include "mobile_label_editor_pages/panels/data_source_hosts.h"

#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

namespace data_source_hosts {

DataSourceConfigParams codeParams(QPointer<MobileLabelContentEditorController> controller) {
  DataSourceConfigParams params;
  params.getShape = [controller]() -> std::shared_ptr<const MobileShape> {
    if (!controller) {
      return nullptr;
    }
    const int index = controller->editing().selectedShapeIndex();
    const MobileShapeList &shapes = controller->document().shapes();
    // The selection is looked up again on each call and checked against the present list, so a
    // negative index or one past the end gives null.
    return index >= 0 && index < int(shapes.size()) ? shapes[std::size_t(index)] : nullptr;
  };
  params.getFallbackData = [](const MobileShape &shape) {
    return shape.type == MobileShapeType::dataMatrix ? shape.dataMatrixData : shape.qrData;
  };
  params.onTypeChanged = [controller](int kind) {
    if (controller) {
      controller->codes().set2dDataSourceType(kind);
    }
  };
  params.onLinkerChanged = [controller](const MobileDataLinkerPtr &linker) {
    if (controller) {
      controller->codes().update2dDataLinker(linker);
    }
  };
  params.showImportEntries = true;
  return params;
}

DataSourceConfigParams rfidParams(QPointer<MobileLabelContentEditorController> controller,
                                  std::function<void()> rebuild) {
  // Calling an empty std::function throws, so a host may pass no rebuild at all.
  auto then = [rebuild] {
    if (rebuild) {
      rebuild();
    }
  };
  DataSourceConfigParams params;
  params.getShape = [controller]() -> std::shared_ptr<const MobileShape> {
    return controller ? controller->codes().rfidShape() : nullptr;
  };
  params.getFallbackData = [controller](const MobileShape &) {
    return controller ? controller->codes().rfidRawData() : QString();
  };
  params.onTypeChanged = [controller, then](int kind) {
    if (controller) {
      controller->codes().setRfidDataSourceType(kind);
    }
    then();
  };
  params.onLinkerChanged = [controller, then](const MobileDataLinkerPtr &linker) {
    if (controller) {
      controller->codes().updateRfidDataLinker(linker);
    }
    then();
  };
  params.onAddLinker = [controller, then] {
    if (controller) {
      controller->codes().addRfidDataLinker();
    }
    then();
  };
  params.onRemoveLinker = [controller, then](int index) {
    if (controller) {
      controller->codes().removeRfidDataLinker(index);
    }
    then();
  };
  // Selecting only moves the controller's index; unlike the changes above it does not run the
  // host's rebuild.
  params.onSelectLinker = [controller](int index) {
    if (controller) {
      controller->codes().setSelectedLinkerIndex(index);
    }
  };
  params.showImportEntries = false;
  return params;
}

}  // namespace data_source_hosts
