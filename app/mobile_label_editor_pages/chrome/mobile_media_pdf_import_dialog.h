#pragma once

#include "mobile_label_editor/mobile_pdf_page_picker.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

class QListWidget;
class QPushButton;

// The PDF page picker: one ticked row per page; confirming needs at least one page.
class MobileMediaPdfImportDialog : public QDialog {
  Q_OBJECT

 public:
  MobileMediaPdfImportDialog(int pageCount, const QList<int> &initialSelectedIndices,
                             QWidget *parent = nullptr);

  // The ticked page numbers, from 1, ascending.
  QList<int> selectedPages() const;
  QListWidget *pageList() const { return _pages; }
  QPushButton *confirmButton() const { return _confirm; }
  QPushButton *cancelButton() const { return _cancel; }

 private:
  void refresh();

  QListWidget *_pages = nullptr;
  QPushButton *_toggleAll = nullptr;
  QPushButton *_confirm = nullptr;
  QPushButton *_cancel = nullptr;
};

// Shows the page picker for the PDF at path, with initialSelectedIndices ticked (every
// page when empty); the confirmed page numbers, or none when the user cancelled or the
// file cannot be opened.
QCoro::Task<std::optional<QList<int>>> showMobileMediaPdfImportDialog(QPointer<QWidget> parent, QString path,
                                                                      QList<int> initialSelectedIndices);

// The editor's page picker over that dialog.
class DialogMobilePdfPagePicker final : public MobilePdfPagePicker {
 public:
  explicit DialogMobilePdfPagePicker(QWidget *parent) : _parent(parent) {}
  QCoro::Task<std::optional<QList<int>>> choosePages(QString path,
                                                     QList<int> initialSelectedIndices) override;

  // Installs this picker unless another one (a test's) is installed already.
  static void installIfNone(QWidget *parent);

 private:
  QPointer<QWidget> _parent;
};
