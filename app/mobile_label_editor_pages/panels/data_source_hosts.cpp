#include "mobile_label_editor_pages/panels/data_source_hosts.h"

#include "mobile_label_editor/mobile_label_content_editor_controller.h"

namespace data_source_hosts {

DataSourceConfigParams codeParams(QPointer<MobileLabelContentEditorController> controller) {
  DataSourceConfigParams params;
  params.getShape = [controller]() -> MobileShapePtr {
    if (!controller) {
      return nullptr;
    }
    const int index = controller->selectedShapeIndex();
    const MobileShapeList &shapes = controller->shapes();
    return index >= 0 && index < int(shapes.size()) ? shapes[std::size_t(index)] : nullptr;
  };
  params.getFallbackData = [](const MobileShape &shape) {
    return shape.type == MobileShapeType::dataMatrix ? shape.dataMatrixData : shape.qrData;
  };
  params.onTypeChanged = [controller](int kind) {
    if (controller) {
      controller->set2dDataSourceType(kind);
    }
  };
  params.onLinkerChanged = [controller](const MobileDataLinkerPtr &linker) {
    if (controller) {
      controller->update2dDataLinker(linker);
    }
  };
  params.showImportEntries = true;
  return params;
}

DataSourceConfigParams rfidParams(QPointer<MobileLabelContentEditorController> controller,
                                  std::function<void()> rebuild) {
  auto then = [rebuild] {
    if (rebuild) {
      rebuild();
    }
  };
  DataSourceConfigParams params;
  params.getShape = [controller]() -> MobileShapePtr { return controller ? controller->rfidShape : nullptr; };
  params.getFallbackData = [controller](const MobileShape &) {
    return controller ? controller->rfidRawData() : QString();
  };
  params.onTypeChanged = [controller, then](int kind) {
    if (controller) {
      controller->setRfidDataSourceType(kind);
    }
    then();
  };
  params.onLinkerChanged = [controller, then](const MobileDataLinkerPtr &linker) {
    if (controller) {
      controller->updateRfidDataLinker(linker);
    }
    then();
  };
  params.onAddLinker = [controller, then] {
    if (controller) {
      controller->addRfidDataLinker();
    }
    then();
  };
  params.onRemoveLinker = [controller, then](int index) {
    if (controller) {
      controller->removeRfidDataLinker(index);
    }
    then();
  };
  params.onSelectLinker = [controller](int index) {
    if (controller) {
      controller->setSelectedLinkerIndex(index);
    }
  };
  params.showImportEntries = false;
  return params;
}

}  // namespace data_source_hosts
