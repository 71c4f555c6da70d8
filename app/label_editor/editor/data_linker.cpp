#include "label_editor/editor/data_linker.h"

#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/models/data_link/excel_link_information.h"
#include "label_editor/models/data_link/shared_variable_link_information.h"

#include <algorithm>

DataLinker::DataLinker(LabelEditorController *editor, QObject *parent) : QObject(parent), _editor(editor) {}

DataLinker::~DataLinker() = default;

LabelEditorController *DataLinker::editor() const {
  return _editor;
}

void DataLinker::markDocumentChanged() {
  if (_editor)
    _editor->markDocumentDirty();
}

void DataLinker::addLinker(WidgetSpecificController *element, std::shared_ptr<LinkInformation> link) {
  if (!element || !link)
    return;
  link->setOwnerElement(element);
  // Current, but owned by the element from now on.
  _editingLinker = link;
  _currentHold.reset();
  element->appendDataLinker(std::move(link));
  markDocumentChanged();
}

void DataLinker::addSharedLinker(std::shared_ptr<SharedVariableLinkInformation> link) {
  if (!link)
    return;
  sharedLinkers.push_back(std::move(link));
  markDocumentChanged();
  emit changed();
}

std::shared_ptr<SharedVariableLinkInformation> DataLinker::getSharedLinker(const QString &name) const {
  for (const auto &link : sharedLinkers)
    if (link->sharedVariableName() == name)
      return link;
  return nullptr;
}

void DataLinker::removeAllLinkers() {
  sharedLinkers.clear();
  sharedExcelFilePath.clear();
  excelUseFirstRowAsHeader = true;
  currentRecordIndex = 0;
  sharedSelectedRowsBySheet.clear();
  emit changed();
}

ExcelLinkInformation *DataLinker::excelLinkOf(LinkInformation *link) {
  if (auto *excel = qobject_cast<ExcelLinkInformation *>(link))
    return excel;
  if (auto *shared = qobject_cast<SharedVariableLinkInformation *>(link))
    return qobject_cast<ExcelLinkInformation *>(shared->internalLinkerInformation().get());
  return nullptr;
}

void DataLinker::resetLinksForNewWorkbook() {
  if (!_editor)
    return;
  for (const auto &element : _editor->widgetManager()->labelItemsDisplay) {
    // A copy: a link's listeners may change the list.
    const auto links = element->dataLinkers();
    for (const auto &link : links)
      link->resetForSharedExcelFileChange();
  }
}

void DataLinker::refreshExcelElements() {
  if (!_editor)
    return;
  const auto elements = _editor->widgetManager()->labelItemsDisplay;
  for (const auto &element : elements) {
    const auto &links = element->dataLinkers();
    if (std::any_of(links.begin(), links.end(),
                    [](const auto &link) { return excelLinkOf(link.get()) != nullptr; }))
      element->updateData(false);
  }
}

void DataLinker::setSharedExcelFile(const QString &path) {
  const bool changedPath = path != sharedExcelFilePath;
  sharedExcelFilePath = path;
  if (changedPath) {
    currentRecordIndex = 0;
    sharedSelectedRowsBySheet.clear();
    excelUseFirstRowAsHeader = true;
    resetLinksForNewWorkbook();
  }
  markDocumentChanged();
  emit changed();
}

void DataLinker::clearSharedExcelFile() {
  sharedExcelFilePath.clear();
  currentRecordIndex = 0;
  sharedSelectedRowsBySheet.clear();
  resetLinksForNewWorkbook();
  refreshExcelElements();
  markDocumentChanged();
  emit changed();
}

int DataLinker::excelRecordTotal() const {
  if (sharedExcelFilePath.isEmpty())
    return 0;
  const ExcelCacheEntry entry = getExcelCache(sharedExcelFilePath);
  if (!entry)
    return 0;
  QString sheet;
  if (_editor)
    for (const auto &element : _editor->widgetManager()->labelItemsDisplay) {
      for (const auto &link : element->dataLinkers()) {
        const ExcelLinkInformation *excel = excelLinkOf(link.get());
        if (excel && excel->cellSelection() && !excel->cellSelection()->sheetName.isEmpty()) {
          sheet = excel->cellSelection()->sheetName;
          break;
        }
      }
      if (!sheet.isEmpty())
        break;
    }
  if (sheet.isEmpty()) {
    if (entry->sheetNames.isEmpty())
      return 0;
    sheet = entry->sheetNames.first();
  }
  const auto selected = sharedSelectedRowsBySheet.constFind(sheet);
  if (selected != sharedSelectedRowsBySheet.constEnd() && !selected->isEmpty())
    return int(selected->size());
  int rows = 0;
  if (const auto count = entry->actualRowCounts.constFind(sheet); count != entry->actualRowCounts.constEnd())
    rows = *count;
  else if (const ExcelSheetColumns *columns = entry->allSheetsData.sheet(sheet);
           columns && !columns->keys.isEmpty())
    rows = int(columns->column(columns->keys.first())->size());
  else
    return 0;
  return std::max(0, rows - (excelUseFirstRowAsHeader ? 1 : 0));
}

int DataLinker::clampedRecord(int n) const {
  const int total = excelRecordTotal();
  return total == 0 ? 0 : std::clamp(n, 0, total - 1);
}

void DataLinker::gotoRecord(int n) {
  const int record = clampedRecord(n);
  if (record != currentRecordIndex) {
    currentRecordIndex = record;
    refreshExcelElements();
  }
  emit changed();
}

void DataLinker::refreshAfterExcelReload() {
  currentRecordIndex = clampedRecord(currentRecordIndex);
  refreshExcelElements();
  emit changed();
}

void DataLinker::migrateLegacyExcelStateIfNeeded() {
  if (!sharedExcelFilePath.isEmpty() || !_editor)
    return;
  for (const auto &element : _editor->widgetManager()->labelItemsDisplay)
    for (const auto &link : element->dataLinkers()) {
      const ExcelLinkInformation *excel = excelLinkOf(link.get());
      if (!excel || excel->ownExcelFilePath().isEmpty())
        continue;
      sharedExcelFilePath = excel->ownExcelFilePath();
      excelUseFirstRowAsHeader = true;
      if (!excel->ownSelectedRowsBySheet().isEmpty())
        sharedSelectedRowsBySheet = excel->ownSelectedRowsBySheet();
      currentRecordIndex = excel->cellSelection() ? std::max(0, excel->cellSelection()->row - 1) : 0;
      return;
    }
}
