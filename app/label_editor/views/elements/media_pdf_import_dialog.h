#pragma once

#include <QByteArray>
#include <QDialog>
#include <QSizeF>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

class MediaPdfDocument;
class QCheckBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QWidget;

namespace media_pdf_import_dialog {

// Shows the import dialog for the file and answers the chosen page numbers (from 1,
// ascending), or none when cancelled.
QCoro::Task<std::optional<std::vector<int>>> showMediaPdfImportDialog(
    QString path, std::optional<std::vector<int>> initialSelectedIndices = std::nullopt);

// The text shown when a PDF cannot be opened.
QString mediaPdfErrorMessage(const std::exception &error);

// The pixel size a thumbnail is asked for: 220 wide, the page's proportions.
QSizeF thumbnailSize(QSizeF pagePoints);

// Every page of a PDF as a thumbnail with a check box; the chosen pages are the answer.
// Thumbnails arrive four at a time while the pages can already be chosen.
class MediaPdfImportDialog : public QDialog {
  Q_OBJECT

 public:
  MediaPdfImportDialog(QString path, std::optional<std::vector<int>> initialSelectedIndices,
                       std::shared_ptr<std::optional<std::vector<int>>> answer, QWidget *parent = nullptr);
  ~MediaPdfImportDialog() override;

  static constexpr int Width = 720;
  static constexpr int Height = 560;
  static constexpr int Columns = 4;
  static constexpr int CellGap = 12;
  static constexpr int GridMargin = 16;
  static constexpr qreal CellAspect = 0.72;
  static constexpr int ThumbWidth = 220;

  bool loading() const { return _loading; }
  const std::optional<QString> &errorText() const { return _errorText; }
  int pageCount() const { return _pageCount; }
  const std::vector<bool> &selected() const { return _selected; }
  const std::vector<std::optional<QByteArray>> &thumbnails() const { return _thumbnails; }
  // The footer's count ("3 / 12") and the buttons.
  QString footerText() const;
  QPushButton *confirmButton() const { return _confirmButton; }
  QPushButton *cancelButton() const { return _cancelButton; }
  QPushButton *selectAllButton() const { return _selectAll; }
  QPushButton *deselectAllButton() const { return _deselectAll; }
  // The cell of a page (0-based position) and its check box.
  QWidget *cell(int position) const;
  QCheckBox *cellCheckBox(int position) const;

  // A tap on a cell turns its page's flag over.
  void toggle(int position);
  void _setAll(bool on);
  void _confirm();
  void _cancel();

 private:
  QCoro::Task<> _loadPdf();
  QCoro::Task<> _renderThumb(int position);
  void _buildHeader();
  void _buildBody();
  void _buildFooter();
  void rebuildGrid();
  void refreshCell(int position);
  void refresh();

  QString _path;
  std::optional<std::vector<int>> _initial;
  std::shared_ptr<std::optional<std::vector<int>>> _answer;
  std::shared_ptr<MediaPdfDocument> _document;
  int _pageCount = 0;
  std::vector<std::optional<QByteArray>> _thumbnails;
  std::vector<bool> _selected;
  bool _loading = true;
  std::optional<QString> _errorText;
  // Goes false when the dialog goes away; running renders check it.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

  QLabel *_title = nullptr;
  QPushButton *_selectAll = nullptr;
  QPushButton *_deselectAll = nullptr;
  QStackedWidget *_body = nullptr;
  QLabel *_error = nullptr;
  QWidget *_grid = nullptr;
  QGridLayout *_gridLayout = nullptr;
  std::vector<QWidget *> _cells;
  QLabel *_count = nullptr;
  QPushButton *_cancelButton = nullptr;
  QPushButton *_confirmButton = nullptr;
};

}  // namespace media_pdf_import_dialog
