#pragma once

#include "mobile_label_editor/image/mobile_pdf_page_picker.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <vector>

class MediaPdfDocument;
class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class MobilePdfPageCell;

// The PDF page picker: opens the file itself, shows a thumbnail of every page in a grid
// of three columns with a check box on each, and answers the ticked page numbers.
// Thumbnails arrive in batches of four while the grid is already usable; the document
// is closed with the dialog.
class MobileMediaPdfImportDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kThumbWidth = 220;
  static constexpr int kThumbMaxHeight = 2200;
  static constexpr int kBatch = 4;
  static constexpr int kColumns = 3;
  static constexpr double kCellAspect = 0.72;  // width per unit of height

  MobileMediaPdfImportDialog(QString pdfFilePath, QList<int> initialSelectedIndices,
                             QWidget *parent = nullptr);
  ~MobileMediaPdfImportDialog() override;

  // The pixel size of a page's thumbnail: 220 wide and as high as the page's aspect
  // gives, fitted into 220 x 2200; none for a page whose size is not finite and above 0.
  static std::optional<QSize> thumbnailSize(QSizeF pagePoints);

  // The ticked page numbers, from 1, ascending.
  QList<int> selectedPages() const;
  int pageCount() const { return _pageCount; }
  bool isLoading() const { return _loading; }
  const std::optional<QString> &errorText() const { return _error; }
  const std::optional<QByteArray> &thumbnail(int index) const;
  bool isSelected(int index) const;
  void setSelected(int index, bool selected);
  void _setAll(bool selected);
  void _confirm();
  void _cancel();

  QLabel *countLabel() const { return _count; }
  QPushButton *confirmButton() const { return _confirmButton; }
  QPushButton *cancelButton() const { return _cancelButton; }
  QPushButton *selectAllButton() const { return _selectAll; }
  QPushButton *deselectAllButton() const { return _deselectAll; }
  // The grid cell of a page (a tap toggles it); null while there is no grid.
  QWidget *cell(int index) const;

  void done(int result) override;

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  QCoro::Task<> _loadPdf();
  QCoro::Task<> _renderThumb(int index);
  void buildBody();
  void layoutCells();
  void refresh();
  void closeDocument();

  QString _path;
  QList<int> _initial;
  std::shared_ptr<MediaPdfDocument> _document;
  int _pageCount = 0;
  std::vector<std::optional<QByteArray>> _thumbnails;
  std::vector<bool> _selected;
  bool _loading = true;
  bool _closed = false;
  std::optional<QString> _error;

  QVBoxLayout *_bodyHost = nullptr;
  QPointer<QWidget> _body;
  QGridLayout *_grid = nullptr;
  QList<MobilePdfPageCell *> _cells;
  QLabel *_count = nullptr;
  QPushButton *_selectAll = nullptr;
  QPushButton *_deselectAll = nullptr;
  QPushButton *_confirmButton = nullptr;
  QPushButton *_cancelButton = nullptr;
};

// Shows the page picker for the PDF at path, with initialSelectedIndices ticked (every
// page when empty); the confirmed page numbers, or none when the user cancelled.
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
