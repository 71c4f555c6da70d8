/*
 * Lets the user pick pages of a PDF from a grid of thumbnails and passes the choice back through a
 * shared answer slot. The constructor builds the widgets in their loading state and queues
 * _loadPdf, which opens the document, sizes the per-page vectors, builds the grid and then has the
 * thumbnails rendered. _selected, _thumbnails and _cells run in parallel by 0-based position,
 * while page numbers taken in and given out start at 1. Changes to the selection end in refresh,
 * which sets the widgets from that state. The coroutines hold their own copy of the _alive pointer
 * and read it after a wait before they touch the dialog again.
 */
#include "label_editor/views/elements/media_pdf_import_dialog.h"

#include "label_editor/elements/support/media_pdf_renderer.h"
#include "label_editor/views/elements/media_modal.h"

#include "core/logger.h"
#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "shell/widgets/ui_style.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cxxabi.h>
#include <algorithm>
#include <cstdlib>
#include <typeinfo>

namespace media_pdf_import_dialog {

namespace {

// The framed box of a page: its thumbnail scaled to fit on white, or a small busy
// arc while the thumbnail is missing. A tap turns the page's flag over.
class PdfThumbBox : public QWidget {
 public:
  PdfThumbBox(std::function<void()> onTap, QWidget *parent) : QWidget(parent), _onTap(std::move(onTap)) {}

  void show(const std::optional<QByteArray> &png, bool chosen) {
    _chosen = chosen;
    // refresh comes through here for each cell on each change, so a picture that decoded once is
    // kept and only the frame changes. Bytes that fail to decode leave the arc showing and are
    // tried again next time.
    if (png && !_hasPicture) {
      _picture = QImage::fromData(*png);
      _hasPicture = !_picture.isNull();
    }
    update();
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal frame = _chosen ? 2 : 1;
    // A pen is centred on the line it draws, so the box moves in by half the frame; a 2 px frame
    // moves in by 1 and is not cut off at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(frame / 2, frame / 2, -frame / 2, -frame / 2);
    p.fillRect(box, Qt::white);
    if (_hasPicture) {
      // Taking 8 off each dimension leaves at least 4 px of white on every side of the page.
      const QSizeF fitted = QSizeF(_picture.size()).scaled(box.size() - QSizeF(8, 8), Qt::KeepAspectRatio);
      const QRectF target(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
      p.drawImage(target, _picture);
    } else {
      p.setPen(QPen(QColor(0x9B, 0x9B, 0x9A), 2));
      // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: this one
      // starts at twelve and covers three quarters of the circle.
      p.drawArc(QRectF(box.center() - QPointF(9, 9), QSizeF(18, 18)), 90 * 16, 270 * 16);
    }
    p.setPen(QPen(_chosen ? QColor::fromRgba(ui_widgets::colors::orange) : QColor(0x8E, 0x8E, 0x8E), frame));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box);
  }
  void mouseReleaseEvent(QMouseEvent *event) override {
    // The widget that got the press also gets the release, so the position is tested: dragging off
    // the box before letting go calls the tap off.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap)
      _onTap();
  }

 private:
  std::function<void()> _onTap;
  QImage _picture;
  bool _hasPicture = false;
  bool _chosen = false;
};

}  // namespace

QString mediaPdfErrorMessage(const std::exception &error) {
  // An unsupported platform is tested before the kind, so its text wins whatever the kind says.
  // Kinds other than a timeout appear in brackets after the general text.
  if (const auto *pdf = dynamic_cast<const MediaPdfError *>(&error)) {
    if (pdf->platformUnsupported())
      return i18n::tr(QStringLiteral("pdfNotSupportedOnPlatform"));
    if (pdf->kind() == QStringLiteral("Timeout"))
      return i18n::tr(QStringLiteral("pdfOpenTimedOut"));
    return i18n::tr(QStringLiteral("pdfOpenFailed")) + QStringLiteral(" (") + pdf->kind() + QLatin1Char(')');
  }
  // Any other error is named by its type, as the toolkit writes it.
  int status = 0;
  // The demangled name is allocated with malloc and must go back through std::free. On failure it
  // is null, the raw type name is used instead, and freeing null does nothing.
  char *name = abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status);
  const QString kind =
      status == 0 && name ? QString::fromLatin1(name) : QString::fromLatin1(typeid(error).name());
  std::free(name);
  return i18n::tr(QStringLiteral("pdfOpenFailed")) + QStringLiteral(" (") + kind + QLatin1Char(')');
}

QSizeF thumbnailSize(QSizeF pagePoints) {
  const qreal width = MediaPdfImportDialog::ThumbWidth;
  // An A4 page of 595 x 842 points gives 842 * (220 / 595), a height of about 311.3. The page
  // width must not be zero.
  return {width, pagePoints.height() * (width / pagePoints.width())};
}

QCoro::Task<std::optional<std::vector<int>>> showMediaPdfImportDialog(
    QString path, std::optional<std::vector<int>> initialSelectedIndices) {
  // Shared with the dialog, so the answer outlives it. The slot starts empty, which means a dialog
  // closed without _confirm answers none.
  auto answer = std::make_shared<std::optional<std::vector<int>>>();
  auto *dialog = new MediaPdfImportDialog(std::move(path), std::move(initialSelectedIndices), answer,
                                          media_modal::dialogParent());
  QCoro::Task<std::optional<std::vector<int>>> shown = media_modal::run(dialog, answer);
  co_return co_await std::move(shown);
}

MediaPdfImportDialog::MediaPdfImportDialog(QString path,
                                           std::optional<std::vector<int>> initialSelectedIndices,
                                           std::shared_ptr<std::optional<std::vector<int>>> answer,
                                           QWidget *parent)
    : QDialog(parent),
      _path(std::move(path)),
      _initial(std::move(initialSelectedIndices)),
      _answer(std::move(answer)) {
  setObjectName(QStringLiteral("MediaPdfImportDialog"));
  setFixedSize(Width, Height);
  setStyleSheet(media_modal::dialogStyle());
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The builders append to the column through layout(), so it has to exist first, and the order of
  // the calls is the order from top to bottom.
  _buildHeader();
  column->addWidget(media_modal::divider());
  _buildBody();
  column->addWidget(media_modal::divider());
  _buildFooter();
  // Touches widgets from all three builders and therefore comes after them; at this point it
  // brings up the loading page.
  refresh();
  // Runs from the event loop once the constructor has returned. With the dialog as context, the
  // queued call is dropped if the dialog is destroyed before that.
  QTimer::singleShot(0, this, [this] { _loadPdf(); });
}

// The flag lives on in the copies held by waiting coroutines, so they can still read it when the
// members are gone.
MediaPdfImportDialog::~MediaPdfImportDialog() {
  *_alive = false;
  // Null while the file is still being opened and after a failure. The close is explicit because a
  // running render may hold its own reference, so releasing this one need not end the document.
  if (_document)
    _document->close();
}

void MediaPdfImportDialog::_buildHeader() {
  const media_modal::DialogBar header = media_modal::bar(this, 52);
  QWidget *row = header.widget;
  QHBoxLayout *line = header.row;
  _title = media_modal::titleLabel(i18n::tr(QStringLiteral("selectPdfPagesTitle")), row);
  line->addWidget(_title);
  line->addStretch(1);
  _selectAll = new QPushButton(i18n::tr(QStringLiteral("selectAll")), row);
  _deselectAll = new QPushButton(i18n::tr(QStringLiteral("deselectAll")), row);
  connect(_selectAll, &QPushButton::clicked, this, [this] { _setAll(true); });
  connect(_deselectAll, &QPushButton::clicked, this, [this] { _setAll(false); });
  line->addWidget(_selectAll);
  line->addWidget(_deselectAll);
  layout()->addWidget(row);
}

// The order of the pages in the stack is fixed by refresh, which picks them by index: 0 loading, 1
// error, 2 grid.
void MediaPdfImportDialog::_buildBody() {
  _body = new QStackedWidget(this);
  auto *loadingPage = new QWidget();
  auto *loadingColumn = new QVBoxLayout(loadingPage);
  loadingColumn->addStretch(1);
  auto *busy = new QProgressBar(loadingPage);
  // An empty range makes Qt show a moving busy bar instead of a percentage.
  busy->setRange(0, 0);
  busy->setFixedSize(160, 6);
  busy->setTextVisible(false);
  loadingColumn->addWidget(busy, 0, Qt::AlignHCenter);
  loadingColumn->addWidget(new QLabel(i18n::tr(QStringLiteral("loadingPdfPages")), loadingPage), 0,
                           Qt::AlignHCenter);
  loadingColumn->addStretch(1);
  _body->addWidget(loadingPage);

  _error = new QLabel();
  _error->setAlignment(Qt::AlignCenter);
  _error->setWordWrap(true);
  _error->setStyleSheet(QStringLiteral("color: #FF4D4F;"));
  _body->addWidget(_error);

  auto *scroll = new QScrollArea();
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _grid = new QWidget();
  _grid->setObjectName(QStringLiteral("pdfPageGrid"));
  // Selecting by object name keeps this background on the grid itself and off the cells and check
  // boxes inside it.
  _grid->setStyleSheet(QStringLiteral("QWidget#pdfPageGrid { background: #2F2E2D; }"));
  scroll->viewport()->setAutoFillBackground(false);
  _gridLayout = new QGridLayout(_grid);
  _gridLayout->setContentsMargins(GridMargin, GridMargin, GridMargin, GridMargin);
  _gridLayout->setHorizontalSpacing(CellGap);
  _gridLayout->setVerticalSpacing(CellGap);
  // Keeps a short document's few cells together in the corner instead of spreading them over the
  // area.
  _gridLayout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  scroll->setWidget(_grid);
  _body->addWidget(scroll);
  layout()->addWidget(_body);
  // The constructor installed a QVBoxLayout, so the cast holds. The other rows have stretch 0,
  // which gives the body all the height they leave.
  static_cast<QVBoxLayout *>(layout())->setStretchFactor(_body, 1);
}

void MediaPdfImportDialog::_buildFooter() {
  const media_modal::DialogBar footer = media_modal::bar(this, 56);
  QWidget *row = footer.widget;
  QHBoxLayout *line = footer.row;
  _count = new QLabel(row);
  line->addWidget(_count);
  line->addStretch(1);
  _cancelButton = new QPushButton(i18n::tr(QStringLiteral("cancel")), row);
  _confirmButton = new QPushButton(i18n::tr(QStringLiteral("confirm")), row);
  // The shared style sheet finds the button by this name.
  _confirmButton->setObjectName(QStringLiteral("confirm"));
  connect(_cancelButton, &QPushButton::clicked, this, [this] { _cancel(); });
  connect(_confirmButton, &QPushButton::clicked, this, [this] { _confirm(); });
  line->addWidget(_cancelButton);
  line->addWidget(_confirmButton);
  layout()->addWidget(row);
}

QString MediaPdfImportDialog::footerText() const {
  // While loading and after an error there are no flags and no pages, which gives "0 / 0".
  const auto chosen = std::count(_selected.begin(), _selected.end(), true);
  return QString::number(chosen) + QStringLiteral(" / ") + QString::number(_pageCount);
}

QWidget *MediaPdfImportDialog::cell(int position) const {
  // Positions without a cell answer null, which covers every position until the grid is built.
  return position >= 0 && size_t(position) < _cells.size() ? _cells[size_t(position)] : nullptr;
}

QCheckBox *MediaPdfImportDialog::cellCheckBox(int position) const {
  QWidget *c = cell(position);
  // Each cell holds a single check box, so looking it up by type is enough.
  return c ? c->findChild<QCheckBox *>() : nullptr;
}

void MediaPdfImportDialog::refresh() {
  const bool pages = !_loading && !_errorText;
  _selectAll->setVisible(pages);
  _deselectAll->setVisible(pages);
  // An error takes precedence over the loading state.
  if (_errorText) {
    _error->setText(*_errorText);
    _body->setCurrentIndex(1);
  } else {
    _body->setCurrentIndex(_loading ? 0 : 2);
  }
  _count->setText(footerText());
  // At least one page must be chosen; _confirm applies the same rule for calls that do not come
  // from the button.
  _confirmButton->setEnabled(std::find(_selected.begin(), _selected.end(), true) != _selected.end());
  for (int i = 0; i < int(_cells.size()); ++i)
    refreshCell(i);
}

void MediaPdfImportDialog::rebuildGrid() {
  // Deleting a widget also takes it out of the grid layout, so the new cells start from an empty
  // one.
  for (QWidget *c : _cells)
    delete c;
  _cells.clear();
  // The cells fill the dialog's width: (720 - 2 * 16 - 3 * 12) / 4 = 163, and 163 / 0.72 gives a
  // height of 226 after truncation.
  const int cellWidth = (Width - 2 * GridMargin - (Columns - 1) * CellGap) / Columns;
  const int cellHeight = int(cellWidth / CellAspect);
  for (int i = 0; i < _pageCount; ++i) {
    auto *c = new QWidget(_grid);
    c->setFixedSize(cellWidth, cellHeight);
    auto *cellColumn = new QVBoxLayout(c);
    cellColumn->setContentsMargins(0, 0, 0, 0);
    cellColumn->setSpacing(4);
    // Must stay the first item of the cell's layout: refreshCell takes item 0 and casts it to
    // PdfThumbBox without a check.
    cellColumn->addWidget(new PdfThumbBox([this, i] { toggle(i); }, c), 1);
    auto *check = new QCheckBox(QString::number(i + 1), c);
    // clicked is not emitted by setChecked, so refreshCell can set the box without calling back
    // into this handler.
    connect(check, &QCheckBox::clicked, this, [this, i](bool on) {
      if (size_t(i) < _selected.size())
        _selected[size_t(i)] = on;
      refresh();
    });
    cellColumn->addWidget(check, 0, Qt::AlignHCenter);
    // Fills row by row: page 6 has i = 5 and lands in row 1, column 1.
    _gridLayout->addWidget(c, i / Columns, i % Columns);
    _cells.push_back(c);
  }
}

void MediaPdfImportDialog::refreshCell(int position) {
  QWidget *c = cell(position);
  if (!c)
    return;
  // Both vectors are indexed without a check here; _loadPdf sizes them to the page count before
  // the cells are made.
  const bool chosen = _selected[size_t(position)];
  static_cast<PdfThumbBox *>(c->layout()->itemAt(0)->widget())->show(_thumbnails[size_t(position)], chosen);
  cellCheckBox(position)->setChecked(chosen);
}

void MediaPdfImportDialog::toggle(int position) {
  if (position < 0 || size_t(position) >= _selected.size())
    return;
  _selected[size_t(position)] = !_selected[size_t(position)];
  refresh();
}

void MediaPdfImportDialog::_setAll(bool on) {
  std::fill(_selected.begin(), _selected.end(), on);
  refresh();
}

void MediaPdfImportDialog::_confirm() {
  std::vector<int> pages;
  // Flags {true, false, true} give pages {1, 3}; walking from the front keeps them ascending.
  for (size_t i = 0; i < _selected.size(); ++i)
    if (_selected[i])
      pages.push_back(int(i) + 1);
  // With nothing chosen the dialog stays open and the slot is left as it was.
  if (pages.empty())
    return;
  *_answer = pages;
  // The slot has to be filled before this call, because closing emits finished and
  // media_modal::run then reads the answer.
  accept();
}

void MediaPdfImportDialog::_cancel() {
  *_answer = std::nullopt;
  reject();
}

QCoro::Task<> MediaPdfImportDialog::_loadPdf() {
  // Copied before the first wait, since afterwards the dialog and its _alive member may no longer
  // exist.
  const std::shared_ptr<bool> alive = _alive;
  try {
    QCoro::Task<std::shared_ptr<MediaPdfDocument>> open = MediaPdfRenderer::instance().open(_path);
    std::shared_ptr<MediaPdfDocument> document = co_await std::move(open);
    if (!*alive)
      co_return;
    _document = std::move(document);
    _pageCount = _document->pageCount();
    _thumbnails.assign(size_t(_pageCount), std::nullopt);
    // A missing or empty earlier choice ticks every page. Otherwise only listed pages are ticked
    // and numbers out of range are skipped: {2, 9} in a file of five pages ticks page 2 alone.
    const bool preselect = _initial && !_initial->empty();
    _selected.assign(size_t(_pageCount), !preselect);
    if (preselect)
      for (const int page : *_initial)
        if (page >= 1 && page <= _pageCount)
          _selected[size_t(page - 1)] = true;
    _loading = false;
    rebuildGrid();
    refresh();
  } catch (const std::exception &error) {
    if (!*alive)
      co_return;  // closed while the file was read
    Logger::error(QStringLiteral("[MediaPdfImportDialog/_loadPdf] 打开 PDF 失败: ") + _path,
                  QString::fromUtf8(error.what()), QStringLiteral("MediaPdfImportDialog::_loadPdf"));
    // Back to a state without pages, so the footer counts zero and confirm stays disabled under
    // the error text.
    _document.reset();
    _pageCount = 0;
    _selected.clear();
    _thumbnails.clear();
    _loading = false;
    _errorText = mediaPdfErrorMessage(error);
    refresh();
    co_return;
  }
  // Four at a time: a batch starts when the four before it have all finished.
  for (int start = 0; start < _pageCount; start += 4) {
    std::vector<QCoro::Task<>> batch;
    // QCoro tasks start when called, so the renders of a batch overlap. Ten pages give positions 0
    // to 3, 4 to 7, then 8 and 9.
    for (int i = start; i < std::min(start + 4, _pageCount); ++i)
      batch.push_back(_renderThumb(i));
    for (QCoro::Task<> &render : batch)
      co_await std::move(render);
    if (!*alive)
      co_return;
  }
}

// Renders one thumbnail and handles its standard exceptions itself, so a page that fails keeps its
// arc and the rest of the batch goes on.
QCoro::Task<> MediaPdfImportDialog::_renderThumb(int position) {
  const std::shared_ptr<bool> alive = _alive;
  // Keeps the document object in existence during the wait, even if the dialog drops its own
  // reference.
  std::shared_ptr<MediaPdfDocument> document = _document;
  if (!*alive || !document)
    co_return;
  std::optional<QString> failure;
  try {
    const QSizeF wanted = thumbnailSize(document->pageSize(position + 1));
    QCoro::Task<std::optional<QByteArray>> render = document->renderPng(
        position + 1, QSize(int(std::round(wanted.width())), int(std::round(wanted.height()))));
    const std::optional<QByteArray> png = co_await std::move(render);
    // Closed meanwhile: nothing is stored.
    if (!*alive)
      co_return;
    // An empty result is stored as well and leaves the arc in place.
    _thumbnails[size_t(position)] = png;
    refreshCell(position);
  } catch (const std::exception &error) {
    failure = QString::fromUtf8(error.what());
  }
  // A failure that arrives after closing is dropped without a log line.
  if (failure && *alive)
    sdk_func::debug(QStringLiteral("PDF 第 ") + QString::number(position + 1) +
                    QStringLiteral(" 页缩略图渲染失败，显示占位: ") + *failure);
}

}  // namespace media_pdf_import_dialog
