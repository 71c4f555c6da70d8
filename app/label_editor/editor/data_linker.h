#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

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

  // The link that the data-link dialog edits, or none.
  LinkInformation *editingLinker() const { return _editingLinker.lock().get(); }

 signals:
  void changed();

 private:
  void markDocumentChanged();

  QPointer<LabelEditorController> _editor;
  std::weak_ptr<LinkInformation> _editingLinker;
};
