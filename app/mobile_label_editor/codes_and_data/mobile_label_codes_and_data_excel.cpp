/*
 * Loads the spreadsheets the label links to and then re-derives the content that depends on them.
 * Loading is a coroutine that waits for one file at a time, and the re-derivation runs once at the
 * end, provided at least one file is available.
 */
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include "label_editor/repositories/excel_repository.h"
#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor/data/mobile_excel_cache.h"

#include <QPointer>

QCoro::Task<> MobileLabelCodesAndData::warmExcelCaches() {
  const QStringList paths = linkedSpreadsheetPaths();
  if (paths.isEmpty()) {
    co_return;
  }
  QPointer<MobileLabelContentEditorController> self(&_editor);
  bool available = false;
  // One file after another: a label rarely links more than one, and parses stay apart.
  for (const QString &path : paths) {
    // A file that is already cached still calls for the resync, since the shapes may not have
    // taken up its values yet.
    if (MobileExcelCache::contains(path)) {
      available = true;
      continue;
    }
    auto loading = MobileExcelCache::load(path);
    const std::shared_ptr<const ExcelCacheData> data = co_await loading;
    // The editor can go away during the wait. The guard is a local of the coroutine, so it can be
    // tested before any member is touched.
    if (!self || self->isDisposed()) {
      co_return;
    }
    available = available || data != nullptr;
  }
  if (available) {
    resyncShapeDataFromExcelLinkers();
  }
}

void MobileLabelCodesAndData::resyncShapeDataFromExcelLinkers() {
  // A refresh after a load is no edit: nothing is marked changed.
  const bool wasApplying = _editor.document().isApplyingState();
  _editor.document().setIsApplyingState(true);
  try {
    for (const auto &shape : _editor.document().shapes()) {
      if (shape && mobile_data_linker::readsSpreadsheet(shape->dataLinkers)) {
        _editor.document().resyncShapeDataFromLinkers(*shape);
      }
    }
    if (mobile_data_linker::readsSpreadsheet(rfidDataLinkers())) {
      resyncRfidMirror(false);
    }
    _editor.document().refreshShapes();
  } catch (...) {
    _editor.document().setIsApplyingState(wasApplying);
    throw;
  }
  _editor.document().setIsApplyingState(wasApplying);
}
