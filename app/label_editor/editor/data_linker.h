#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include "label_editor/repositories/excel_repository.h"

#include <memory>
#include <vector>

class ExcelLinkInformation;
class LabelEditorController;
class LinkInformation;
class SharedVariableLinkInformation;
class WidgetSpecificController;

// The data-link state of one open document: its shared variables and its workbook
// state. Every restored link is attached to it.
class DataLinker : public QObject {
  Q_OBJECT

 public:
  explicit DataLinker(LabelEditorController *editor, QObject *parent = nullptr);
  ~DataLinker() override;

  std::vector<std::shared_ptr<SharedVariableLinkInformation>> sharedLinkers;
  QString sharedExcelFilePath;
  bool excelUseFirstRowAsHeader = true;
  int currentRecordIndex = 0;
  QMap<QString, QList<int>> sharedSelectedRowsBySheet;

  // Appends the link to the element's links, makes the element its owner and the link
  // the one being edited, and marks the document changed.
  void addLinker(WidgetSpecificController *element, std::shared_ptr<LinkInformation> link);
  void addSharedLinker(std::shared_ptr<SharedVariableLinkInformation> link);
  std::shared_ptr<SharedVariableLinkInformation> getSharedLinker(const QString &name) const;
  void removeAllLinkers();

  // The document's workbook. A new path starts at record 0 with no row selections, the
  // header row on, and every spreadsheet link without its column.
  void setSharedExcelFile(const QString &path);
  // As a new path, and the path empty; refreshes the elements that show the workbook.
  void clearSharedExcelFile();
  // The records the navigation sheet offers: its selected rows when it has some, else
  // its rows less the header row. 0 without a workbook or its cached cells.
  int excelRecordTotal() const;
  // The record clamped to the records there are; the elements showing the workbook are
  // refreshed when that moved it.
  void gotoRecord(int n);
  // After a read: the record clamped, every element showing the workbook refreshed.
  void refreshAfterExcelReload();
  // Documents of the older form kept the workbook in their first spreadsheet link.
  void migrateLegacyExcelStateIfNeeded();

  ExcelRepository &excelRepository() { return _excelRepository; }
  const ExcelRepository &excelRepository() const { return _excelRepository; }
  ExcelCacheEntry getExcelCache(const QString &path) const { return _excelRepository.get(path); }
  void setExcelCache(const QString &path, ExcelCacheEntry data) {
    _excelRepository.set(path, std::move(data));
  }
  std::vector<ExcelCacheEntry> cachedExcelFiles() const { return _excelRepository.cachedFiles(); }
  QCoro::Task<ExcelCacheEntry> loadExcelFile(const QString &path) {
    return _excelRepository.loadAndCache(path);
  }
  bool isCacheValid(const QString &path) const { return _excelRepository.isCacheValid(path); }

  // The spreadsheet link a link is or wraps, or none.
  static ExcelLinkInformation *excelLinkOf(LinkInformation *link);

  // The link that the data-link dialog edits, or none.
  LinkInformation *editingLinker() const { return _editingLinker.lock().get(); }

 signals:
  void changed();

 private:
  void markDocumentChanged();
  void resetLinksForNewWorkbook();
  void refreshExcelElements();
  int clampedRecord(int n) const;

  QPointer<LabelEditorController> _editor;
  std::weak_ptr<LinkInformation> _editingLinker;
  ExcelRepository _excelRepository;
};
