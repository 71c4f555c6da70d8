/*
 * Holds one document's shared variables and workbook state, and carries changes in them to the
 * elements. Setting a path resets the links but reads no cells; the record total comes from the
 * cells cached for that path and is 0 until they are there. Moving through records clamps the
 * index against that total, stores it, refreshes the elements with a spreadsheet link and then
 * emits changed, so listeners run after the elements. The list of shared variables is separate
 * from the link lists the elements hold.
 */
#include "label_editor/editor/data_linker.h"

#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/models/data_link/excel_link_information.h"
#include "label_editor/models/data_link/shared_variable_link_information.h"

#include "core/logger.h"
#include "core/sdk_log.h"

#include <QFileInfo>
#include <QSet>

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
  // The owner is set before the link joins the element's list, and the list takes the last local
  // reference, so the weak current link has to be assigned before the move.
  link->setOwnerElement(element);
  // Current, but owned by the element from now on.
  _editingLinker = link;
  // Drops the strong hold of an earlier current link, so that from here the new link lives only as
  // long as its owners keep it.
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

// When the list has the last reference, the erase destroys the variable, so the caller's pointer
// must not be used afterwards. An unknown or null pointer changes nothing and emits nothing.
void DataLinker::removeSharedLinker(const SharedVariableLinkInformation *link) {
  const auto found = std::find_if(sharedLinkers.begin(), sharedLinkers.end(),
                                  [link](const auto &held) { return held.get() == link; });
  if (found == sharedLinkers.end())
    return;
  sharedLinkers.erase(found);
  markDocumentChanged();
  emit changed();
}

// Gaps are filled: with "Var 1" and "Var 3" in use, the prefix "Var" gives "Var 2". The comparison
// is exact, so a name in other letter case does not block a number.
QString DataLinker::allocateSharedVariableName(const QString &prefix) const {
  QSet<QString> used;
  for (const auto &link : sharedLinkers)
    used.insert(link->sharedVariableName());
  // At most one more number than there are variables.
  for (int n = 1;; ++n) {
    const QString name = prefix + QStringLiteral(" ") + QString::number(n);
    if (!used.contains(name))
      return name;
  }
}

// The first match in list order wins if two variables share a name; null when there is none.
std::shared_ptr<SharedVariableLinkInformation> DataLinker::getSharedLinker(const QString &name) const {
  for (const auto &link : sharedLinkers)
    if (link->sharedVariableName() == name)
      return link;
  return nullptr;
}

// The elements' own links and the cached cells stay as they are.
void DataLinker::removeAllLinkers() {
  sharedLinkers.clear();
  sharedExcelFilePath.clear();
  excelUseFirstRowAsHeader = true;
  currentRecordIndex = 0;
  sharedSelectedRowsBySheet.clear();
  emit changed();
}

// Looks through one level of wrapping, so a shared variable around another kind of link gives
// null, as does a null link. The result is borrowed from the link passed in.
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
  // The loop runs over a copy of the list, so a refresh that changes the displayed elements cannot
  // invalidate it.
  const auto elements = _editor->widgetManager()->labelItemsDisplay;
  for (const auto &element : elements) {
    const auto &links = element->dataLinkers();
    if (std::any_of(links.begin(), links.end(),
                    [](const auto &link) { return excelLinkOf(link.get()) != nullptr; }))
      element->refreshRecordData();
  }
}

void DataLinker::setSharedExcelFile(const QString &path) {
  const bool changedPath = path != sharedExcelFilePath;
  sharedExcelFilePath = path;
  // Choosing the same path again keeps the record, row selections and header setting, yet still
  // marks the document and notifies.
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
  // The path is already empty here, so the record total is 0 while the links reset and the
  // elements refresh.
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
  // One sheet decides the total: that of the first displayed element whose link has a cell
  // selection naming a sheet, else the workbook's first sheet.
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
      // The break above leaves only the loop over links; this one stops the search through the
      // elements.
      if (!sheet.isEmpty())
        break;
    }
  if (sheet.isEmpty()) {
    if (entry->sheetNames.isEmpty())
      return 0;
    sheet = entry->sheetNames.first();
  }
  // Selected rows are counted as they are, without taking off a header: 3 selected rows give 3
  // records.
  const auto selected = sharedSelectedRowsBySheet.constFind(sheet);
  if (selected != sharedSelectedRowsBySheet.constEnd() && !selected->isEmpty())
    return int(selected->size());
  // The recorded row count is preferred; without one, the length of the sheet's first column
  // stands in.
  int rows = 0;
  if (const auto count = entry->actualRowCounts.constFind(sheet); count != entry->actualRowCounts.constEnd())
    rows = *count;
  else if (const ExcelSheetColumns *columns = entry->allSheetsData.sheet(sheet);
           columns && !columns->keys.isEmpty())
    rows = int(columns->column(columns->keys.first())->size());
  else
    return 0;
  // 10 rows with a header give 9 records; an empty sheet would give -1 and is held at 0.
  return std::max(0, rows - (excelUseFirstRowAsHeader ? 1 : 0));
}

// With 5 records, 7 becomes 4 and -1 becomes 0. Zero records are handled apart because std::clamp
// needs its upper bound not to be below the lower one. The 64-bit argument lets callers add to the
// index without overflow.
int DataLinker::clampedRecord(qint64 n) const {
  const int total = excelRecordTotal();
  return total == 0 ? 0 : int(std::clamp<qint64>(n, 0, total - 1));
}

void DataLinker::gotoRecord(int n) {
  goToClamped(n);
}

void DataLinker::goToClamped(qint64 n) {
  const int record = clampedRecord(n);
  if (record != currentRecordIndex) {
    currentRecordIndex = record;
    refreshExcelElements();
  }
  emit changed();
}

void DataLinker::advanceRecord(int n) {
  if (excelRecordTotal() <= 0)
    return;
  // Unlike goToClamped, this refreshes the elements even when clamping leaves the index where it
  // was.
  currentRecordIndex = clampedRecord(qint64(currentRecordIndex) + n);
  refreshExcelElements();
  emit changed();
}

void DataLinker::refreshAfterExcelReload() {
  // The file may have become shorter: record 9 with 6 records left becomes 5. The refresh follows
  // in any case, since the cells may differ under the same index.
  currentRecordIndex = clampedRecord(currentRecordIndex);
  refreshExcelElements();
  emit changed();
}

QCoro::Task<DataLinker::WorkbookCheck> DataLinker::rereadChangedWorkbook() {
  WorkbookCheck check;
  const QString path = sharedExcelFilePath;
  if (path.isEmpty() || _excelRepository.fileState(path) != WorkbookFileState::changed)
    co_return check;
  check.fileName = QFileInfo(path).fileName();
  // The linker may be destroyed while the load is awaited, so after that point members are touched
  // only once this pointer is checked.
  const QPointer<DataLinker> self = this;
  try {
    auto task = loadExcelFile(path);
    co_await std::move(task);
    check.outcome = WorkbookCheck::Outcome::readAgain;
    sdk_func::info(QStringLiteral("Excel data reloaded (changed on disk): ") + check.fileName);
  } catch (const std::exception &error) {
    check.outcome = WorkbookCheck::Outcome::unreadable;
    check.error = QString::fromUtf8(error.what());
    Logger::error(QStringLiteral("读取Excel文件失败: ") + check.error, check.error);
  }
  // Done outside the try block, so an exception from refreshing an element is not reported as an
  // unreadable file.
  if (self && check.outcome == WorkbookCheck::Outcome::readAgain)
    refreshAfterExcelReload();
  co_return check;
}

// The first link with a path of its own supplies the whole state and ends the search. A path
// already set makes this a no-op, so repeated calls do not overwrite it. It neither marks the
// document changed nor emits.
void DataLinker::migrateLegacyExcelStateIfNeeded() {
  if (!sharedExcelFilePath.isEmpty() || !_editor)
    return;
  // Only a spreadsheet link the element holds itself: older documents had no shared
  // variables wrapping one.
  for (const auto &element : _editor->widgetManager()->labelItemsDisplay)
    for (const auto &link : element->dataLinkers()) {
      const auto *excel = qobject_cast<const ExcelLinkInformation *>(link.get());
      if (!excel || excel->ownExcelFilePath().isEmpty())
        continue;
      sharedExcelFilePath = excel->ownExcelFilePath();
      excelUseFirstRowAsHeader = true;
      if (!excel->ownSelectedRowsBySheet().isEmpty())
        sharedSelectedRowsBySheet = excel->ownSelectedRowsBySheet();
      // The link's row is turned into a record index: row 5 gives 4, while rows 1 and 0 both give
      // 0.
      currentRecordIndex = excel->cellSelection() ? std::max(0, excel->cellSelection()->row - 1) : 0;
      return;
    }
}
