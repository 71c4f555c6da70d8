#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include "label_editor/repositories/excel_repository.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ExcelLinkInformation;
class LabelEditorController;
class LinkInformation;
enum class LinkerType : int;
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
  // Takes the variable out of the document's list (by identity); marks the document
  // changed and notifies when it was there.
  void removeSharedLinker(const SharedVariableLinkInformation *link);
  std::shared_ptr<SharedVariableLinkInformation> getSharedLinker(const QString &name) const;
  // prefix + " " + the smallest n >= 1 that no shared variable has as its name.
  QString allocateSharedVariableName(const QString &prefix) const;
  // Empties the shared variables and the workbook state and notifies; the document is
  // not marked changed (it is being cleared or read).
  void removeAllLinkers();

  // The shared variables across the document (data_linker_shared.cpp).
  // Why a name cannot be a variable's: blank after trimming, or another variable's.
  enum class SharedNameProblem { none, empty, taken };
  SharedNameProblem checkSharedVariableName(const QString &typed,
                                            const SharedVariableLinkInformation *variable) const;
  // Renames the variable to the trimmed text, and first every element's shared-variable
  // link of its old name. A blank name or one another variable has is refused (false,
  // nothing changes). A rename marks the document changed; it records no undo entry.
  bool renameSharedVariable(SharedVariableLinkInformation &variable, const QString &typed);
  // Every element's shared-variable link of the variable's name leaves its element
  // (which re-reads its data without an undo entry), then the variable leaves the list.
  void deleteSharedVariable(std::shared_ptr<SharedVariableLinkInformation> variable);

  // The document's workbook. A new path starts at record 0 with no row selections, the
  // header row on, and every spreadsheet link without its column.
  void setSharedExcelFile(const QString &path);
  // As a new path, and the path empty; refreshes the elements that show the workbook.
  void clearSharedExcelFile();
  // The records the navigation sheet offers: its selected rows when it has some, else
  // its rows less the header row. 0 without a workbook or its cached cells.
  int excelRecordTotal() const;
  bool hasSharedExcel() const { return !sharedExcelFilePath.isEmpty(); }
  // The record clamped to the records there are; the elements showing the workbook are
  // refreshed when that moved it. Listeners hear of it in any case.
  void gotoRecord(int n);
  void nextRecord() { goToClamped(qint64(currentRecordIndex) + 1); }
  void prevRecord() { goToClamped(qint64(currentRecordIndex) - 1); }
  // n records on (back when negative), clamped; nothing at all without records.
  void advanceRecord(int n);
  // After a read: the record clamped, every element showing the workbook refreshed.
  void refreshAfterExcelReload();
  // What the check of the workbook before a preview or a print found.
  struct WorkbookCheck {
    enum class Outcome {
      // No workbook, the file is the one read, or it is not there (the cells held are
      // all there is).
      unchanged,
      // The file had changed and was read again; the elements show it.
      readAgain,
      // The file is there but cannot be read: the cells held are those of before.
      unreadable,
    };
    Outcome outcome = Outcome::unchanged;
    QString fileName;
    QString error;
  };
  // Reads the document's workbook again when the file on disk is not the one its cells
  // were read from (its time, size or content).
  QCoro::Task<WorkbookCheck> rereadChangedWorkbook();
  // Documents of the older form kept the workbook in their first spreadsheet link.
  void migrateLegacyExcelStateIfNeeded();

  // The editor of the document, while it exists.
  LabelEditorController *editor() const;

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

  // The data-link dialog and its edit session (data_linker_session.cpp).
  // The link the open dialog shows and its panels edit; the dialog's element.
  // The dialog holds it until it closes; a link only added (addLinker) is not held.
  std::shared_ptr<LinkInformation> currentLinker() const { return _editingLinker.lock(); }
  void setCurrentLinker(std::shared_ptr<LinkInformation> link);
  WidgetSpecificController *currentElement() const;
  // Shows the dialog: the screens register how (the model has no widgets).
  using DialogPresenter = std::function<void(DataLinker &, WidgetSpecificController *, bool isEdit,
                                             std::optional<int> initialTypeIndex)>;
  static void setDialogPresenter(DialogPresenter presenter);
  void showDataLinker(WidgetSpecificController *element, bool isEdit,
                      std::optional<int> initialTypeIndex = std::nullopt);
  void openExisitingLinker(std::shared_ptr<LinkInformation> link, WidgetSpecificController *element);
  // The session: the link under edit, its stored form at the start, and whether the
  // shown link is a conversion of it to another kind.
  void beginLinkerEdit();
  void previewLinkerTypeChange(LinkerType type, WidgetSpecificController *element);
  void commitLinkerEdit(WidgetSpecificController *element);
  bool rollbackLinkerEdit();
  void cancelLinkerEdit();
  // One undo step for a link change the dialog made: the element's values from before
  // (its returnCopyValues), recorded when they differ from its values now.
  void recordLinkChange(const std::shared_ptr<const nlohmann::ordered_json> &before,
                        WidgetSpecificController *element);
  // The element's returnCopyValues, or none when they cannot be taken.
  static std::shared_ptr<const nlohmann::ordered_json> elementValues(WidgetSpecificController *element);
  LinkInformation *linkUnderEdit() const { return _linkUnderEdit.get(); }
  bool linkerEditConverted() const { return _editConverted; }
  // 200 ms after the dialog closes: the element of a still-current link re-reads its
  // data (when it still exists), the current link and element are cleared, the session
  // ends and listeners hear of it.
  void onDismiss();
  static constexpr qint64 DismissDelayMs = 200;

 signals:
  void changed();

 private:
  void markDocumentChanged();
  void resetLinksForNewWorkbook();
  void refreshExcelElements();
  int clampedRecord(qint64 n) const;
  void goToClamped(qint64 n);

  QPointer<LabelEditorController> _editor;
  std::weak_ptr<LinkInformation> _editingLinker;
  std::shared_ptr<LinkInformation> _currentHold;
  QPointer<WidgetSpecificController> _currentElement;
  std::shared_ptr<LinkInformation> _linkUnderEdit;
  std::shared_ptr<nlohmann::ordered_json> _editSnapshot;
  std::shared_ptr<const nlohmann::ordered_json> _elementBeforeEdit;
  bool _editConverted = false;
  ExcelRepository _excelRepository;
};
