/*
 * Lets the user tick pages of a PDF and answers their numbers through an awaitable function. The
 * constructor builds the frame around a replaceable body and starts loading at once; the body is a
 * spinner first, then either an error text or a grid of page cells. A cell's check box writes into
 * the dialog's selection vector, from which the counter, the confirm button and the answer are
 * derived. Thumbnails are rendered by coroutines that may outlive the dialog, so after a wait they
 * check a guarded pointer and the closed flag before touching members. Closing the dialog closes
 * the document, but the selection stays readable until the dialog is deleted.
 */
#include "mobile_label_editor_pages/chrome/mobile_media_pdf_import_dialog.h"

#include "i18n/app_localization.h"
#include "label_editor/elements/support/media_pdf_renderer.h"
#include "mobile_label_editor_pages/print/mobile_print_spinner.h"
#include "shell/widgets/design_units.h"

#include <QCheckBox>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Used for the border of a ticked cell and for the spinners. The confirm button's style sheet
// spells the same colour as #1677ff, so a change here has to be made there too.
const QColor kPdfDialogAccent(0x16, 0x77, 0xFF);

// Outside the coroutines: GCC 12 cannot compile QStringLiteral in a coroutine body.
void logPdfPickerError(const QString &path, const char *what) {
  qDebug().noquote() << QStringLiteral("PDF page picker: cannot open") << path << what;
}
QString pdfPickerErrorText(const char *what) {
  return QString::fromUtf8(what);
}

}  // namespace

// One page of the grid: its thumbnail on white (a spinner until it is rendered), a
// check box and the page number under it; a tap anywhere toggles the page.
class MobilePdfPageCell : public QWidget {
 public:
  MobilePdfPageCell(int number, bool selected, std::function<void(bool)> onChanged)
      : _onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("pdfPageCell%1").arg(number));
    setCursor(Qt::PointingHandCursor);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 4);
    column->addStretch(1);
    auto *row = new QHBoxLayout;
    _check = new QCheckBox;
    // The initial state is set before toggled is connected, so building a cell does not call back
    // into the dialog.
    _check->setChecked(selected);
    row->addWidget(_check);
    auto *label = new QLabel(QString::number(number));
    label->setStyleSheet(QStringLiteral("color: #1f2329; background: transparent;"));
    row->addWidget(label);
    row->addStretch(1);
    column->addLayout(row);
    connect(_check, &QCheckBox::toggled, this, [this](bool on) {
      update();
      if (_onChanged) {
        _onChanged(on);
      }
    });
    // It turns while the cell is shown without its thumbnail, and is hidden (stopped)
    // once the thumbnail has come.
    _spinner = new MobilePrintSpinner(this, kPdfDialogAccent, 24);
    _spinner->setObjectName(QStringLiteral("pdfPageSpinner"));
  }
  QCheckBox *checkBox() const { return _check; }
  bool isSelected() const { return _check->isChecked(); }
  void setSelected(bool on) { _check->setChecked(on); }
  bool hasThumbnail() const { return !_thumbnail.isNull(); }
  // Every render has ended: a spinner still shown (a failed page) stays, but still.
  void stopSpinner() { _spinner->setTurning(false); }
  // Bytes that do not decode give a null image, so the cell then keeps showing its spinner and
  // hasThumbnail() stays false.
  void setThumbnail(const QByteArray &png) {
    _thumbnail = QImage::fromData(png);
    _spinner->setVisible(_thumbnail.isNull());
    update();
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool on = isSelected();
    const qreal pen = on ? 2 : 1;
    painter.setPen(QPen(on ? kPdfDialogAccent : QColor(0xC9, 0xCD, 0xD4), pen));
    painter.setBrush(Qt::white);
    // The outline is inset by half the pen width because a stroke is centred on its path: a 2 px
    // pen moves in by 1 px and stays whole inside the widget instead of being cut at the edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2), 6, 6);
    const QRectF page = pageArea();
    if (_thumbnail.isNull()) {
      return;  // the spinner turns over it
    }
    const QSizeF fitted = QSizeF(_thumbnail.size()).scaled(page.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRectF(page.center().x() - fitted.width() / 2, page.center().y() - fitted.height() / 2,
                             fitted.width(), fitted.height()),
                      _thumbnail);
  }
  // Handles taps outside the check box, which takes its own clicks. Toggling goes through the
  // check box, so both ways end in the same toggled signal. A release after the finger has left
  // the cell changes nothing.
  void mouseReleaseEvent(QMouseEvent *event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
      _check->toggle();
    }
  }
  void resizeEvent(QResizeEvent *) override {
    const QPointF centre = pageArea().center();
    _spinner->move(qRound(centre.x() - _spinner->width() / 2.0),
                   qRound(centre.y() - _spinner->height() / 2.0));
  }

 private:
  // Where the thumbnail goes: the cell above its check box row.
  QRectF pageArea() const {
    // Taken from the check box's size hint, so it does not depend on the layout having run. With a
    // hint of 20, a 100 x 139 cell leaves 28 at the bottom and 8 on the other sides: an area of 84
    // x 103.
    const int footer = _check->sizeHint().height() + 8;
    return QRectF(rect()).adjusted(8, 8, -8, -footer);
  }

  QImage _thumbnail;
  QCheckBox *_check = nullptr;
  MobilePrintSpinner *_spinner = nullptr;
  std::function<void(bool)> _onChanged;
};

MobileMediaPdfImportDialog::MobileMediaPdfImportDialog(QString pdfFilePath, QList<int> initialSelectedIndices,
                                                       QWidget *parent)
    : QDialog(parent), _path(std::move(pdfFilePath)), _initial(std::move(initialSelectedIndices)) {
  setObjectName(QStringLiteral("mobileMediaPdfImportDialog"));
  setWindowTitle(i18n::tr(QStringLiteral("selectPdfPagesTitle")));
  const auto u = ui_widgets::DesignUnits::of(parent);
  // The rules select by object name (title, small, confirm, pdfError), so renaming a widget drops
  // its style. Each arg() fills the lowest marker left, not the next one in the text: the fifth
  // value, u.h(36), lands in %5 although that stands before %3 and %4.
  setStyleSheet(
      QStringLiteral("QDialog { background: #ffffff; }"
                     "QLabel#title { font-size: %1px; font-weight: 600; color: #1f2329; }"
                     "QLabel { color: #1f2329; }"
                     "QLabel#pdfError { color: #e53935; }"
                     "QPushButton { font-size: %2px; min-height: %5px; border-radius: %3px; color: #1f2329;"
                     " padding: 0 %4px; border: 1px solid #d0d3d9; background: #f5f6f8; }"
                     "QPushButton#small { min-height: %6px; font-size: %7px; }"
                     "QPushButton#confirm { background: #1677ff; color: white; border: none; }"
                     "QPushButton#confirm:disabled { background: #d0d3d9; color: #8f959e; }")
          .arg(qRound(u.sp(16)))
          .arg(qRound(u.sp(14)))
          .arg(qRound(u.r(6)))
          .arg(qRound(u.w(8)))
          .arg(qRound(u.h(36)))
          .arg(qRound(u.h(26)))
          .arg(qRound(u.sp(12))));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(qRound(u.w(16)), qRound(u.h(16)), qRound(u.w(16)), qRound(u.h(16)));
  column->setSpacing(qRound(u.h(10)));
  const auto divider = [] {
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: #e4e6eb;"));
    return line;
  };

  auto *header = new QHBoxLayout;
  header->setSpacing(qRound(u.w(8)));
  auto *title = new QLabel(i18n::tr(QStringLiteral("selectPdfPagesTitle")));
  title->setObjectName(QStringLiteral("title"));
  header->addWidget(title, 1);
  _selectAll = new QPushButton(i18n::tr(QStringLiteral("selectAll")));
  _deselectAll = new QPushButton(i18n::tr(QStringLiteral("deselectAll")));
  for (QPushButton *button : {_selectAll, _deselectAll}) {
    button->setObjectName(QStringLiteral("small"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // one of them. The footer buttons are set the same way.
    button->setAutoDefault(false);
    header->addWidget(button);
  }
  connect(_selectAll, &QPushButton::clicked, this, [this] { _setAll(true); });
  connect(_deselectAll, &QPushButton::clicked, this, [this] { _setAll(false); });
  column->addLayout(header);
  column->addWidget(divider());
  _bodyHost = new QVBoxLayout;
  column->addLayout(_bodyHost, 1);
  column->addWidget(divider());

  auto *footer = new QHBoxLayout;
  _count = new QLabel;
  _count->setObjectName(QStringLiteral("pdfPageCount"));
  footer->addWidget(_count, 1);
  _cancelButton = new QPushButton(i18n::tr(QStringLiteral("cancel")));
  _cancelButton->setObjectName(QStringLiteral("cancel"));
  _confirmButton = new QPushButton(i18n::tr(QStringLiteral("confirm")));
  _confirmButton->setObjectName(QStringLiteral("confirm"));
  for (QPushButton *button : {_cancelButton, _confirmButton}) {
    button->setAutoDefault(false);
    footer->addWidget(button);
  }
  connect(_cancelButton, &QPushButton::clicked, this, &MobileMediaPdfImportDialog::_cancel);
  connect(_confirmButton, &QPushButton::clicked, this, &MobileMediaPdfImportDialog::_confirm);
  column->addLayout(footer);

  // The order matters: the body needs _bodyHost, and refresh() needs the counter and the buttons.
  // Loading comes last because a QCoro task starts running when it is called and may rebuild the
  // body before this constructor returns.
  buildBody();
  refresh();
  _loadPdf();
}

// Covers a dialog destroyed without passing through done(), for example together with its parent.
// After done() the document pointer is already empty and the second close does nothing.
MobileMediaPdfImportDialog::~MobileMediaPdfImportDialog() {
  _closed = true;
  closeDocument();
}

std::optional<QSize> MobileMediaPdfImportDialog::thumbnailSize(QSizeF pagePoints) {
  const double w = pagePoints.width();
  const double h = pagePoints.height();
  if (!std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0) {
    return std::nullopt;
  }
  double width = kThumbWidth;
  // A 595 x 842 page gives 220 x 311. A 100 x 2000 page would be 4400 high, so it is scaled back
  // to 110 x 2200, which keeps its aspect.
  double height = h * kThumbWidth / w;
  if (height > kThumbMaxHeight) {
    width = kThumbWidth * kThumbMaxHeight / height;
    height = kThumbMaxHeight;
  }
  // Very flat or very narrow pages would round to 0 pixels: 10000 x 1 gives a height of 0.022,
  // which is raised to 1.
  return QSize(std::max(1, int(std::lround(width))), std::max(1, int(std::lround(height))));
}

QCoro::Task<> MobileMediaPdfImportDialog::_loadPdf() {
  QPointer<MobileMediaPdfImportDialog> self(this);
  // Until the check after the wait, only locals are used, since the dialog may be gone when the
  // coroutine resumes. The path is copied because the error log needs it before that check.
  const QString path = _path;
  std::shared_ptr<MediaPdfDocument> document;
  std::optional<QString> failure;
  try {
    document = co_await MediaPdfRenderer::instance().open(path);
    if (!document) {
      failure = pdfPickerErrorText("cannot open the file");
    }
  } catch (const std::exception &e) {
    logPdfPickerError(path, e.what());
    failure = pdfPickerErrorText(e.what());
  }
  // self is tested first, as reading _closed needs a living dialog. The document has not reached
  // _document yet, so closeDocument() could not have closed it and it must be closed here.
  if (!self || _closed) {
    if (document) {
      document->close();
    }
    co_return;
  }
  if (failure) {
    _loading = false;
    _error = failure;
    buildBody();
    refresh();
    co_return;
  }
  _document = document;
  _pageCount = std::max(0, document->pageCount());
  // Both vectors must have one entry per page before buildBody() runs, because it indexes them
  // without a bounds check.
  _thumbnails.assign(std::size_t(_pageCount), std::nullopt);
  // The initial values are page numbers from 1. An empty list ticks every page; otherwise numbers
  // out of range are skipped, so {2, 9} on a five-page file ticks page 2 alone. If none is in
  // range, nothing is ticked and confirming stays disabled.
  _selected.assign(std::size_t(_pageCount), _initial.isEmpty());
  for (int number : std::as_const(_initial)) {
    if (number >= 1 && number <= _pageCount) {
      _selected[std::size_t(number - 1)] = true;
    }
  }
  _loading = false;
  buildBody();
  refresh();
  for (int first = 0; first < _pageCount; first += kBatch) {
    // Each render starts as it is pushed, so up to four are under way together, and the loop below
    // waits for the whole batch before the next begins. Ten pages run as 0-3, 4-7 and 8-9.
    std::vector<QCoro::Task<>> batch;
    for (int i = first; i < std::min(first + kBatch, _pageCount); ++i) {
      batch.push_back(_renderThumb(i));
    }
    for (QCoro::Task<> &render : batch) {
      co_await std::move(render);
    }
    if (!self || _closed) {
      co_return;
    }
  }
  for (MobilePdfPageCell *page : std::as_const(_cells)) {
    page->stopSpinner();
  }
}

QCoro::Task<> MobileMediaPdfImportDialog::_renderThumb(int index) {
  QPointer<MobileMediaPdfImportDialog> self(this);
  // This copy keeps the document object alive across the wait even when closeDocument() empties
  // the member meanwhile.
  const std::shared_ptr<MediaPdfDocument> document = _document;
  if (!document || _closed) {
    co_return;
  }
  // A failure of one thumbnail is not reported: its cell keeps its spinner.
  try {
    // The document counts pages from 1, the dialog's vectors from 0.
    const std::optional<QSize> size = thumbnailSize(document->pageSize(index + 1));
    if (!size) {
      co_return;
    }
    const std::optional<QByteArray> png = co_await document->renderPng(index + 1, *size);
    if (!self || _closed || !png || index >= int(_thumbnails.size())) {
      co_return;
    }
    _thumbnails[std::size_t(index)] = *png;
    if (index < _cells.size()) {
      _cells[index]->setThumbnail(*png);
    }
  } catch (...) {
  }
}

void MobileMediaPdfImportDialog::buildBody() {
  if (_body) {
    // removeWidget() only takes the old body out of the layout, and deleteLater() leaves it alive
    // until the event loop runs. The cell list and the grid pointer are cleared at once so that
    // nothing reaches into the outgoing widgets.
    _bodyHost->removeWidget(_body);
    _body->deleteLater();
  }
  _cells.clear();
  _grid = nullptr;
  if (_error) {
    auto *error = new QLabel(*_error);
    error->setObjectName(QStringLiteral("pdfError"));
    error->setAlignment(Qt::AlignCenter);
    error->setWordWrap(true);
    _body = error;
  } else if (_loading) {
    auto *loading = new QWidget;
    auto *column = new QVBoxLayout(loading);
    column->addStretch(1);
    auto *spinner = new MobilePrintSpinner(loading, kPdfDialogAccent, 32);
    spinner->setObjectName(QStringLiteral("pdfLoadingSpinner"));
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    auto *text = new QLabel(i18n::tr(QStringLiteral("loadingPdfPages")));
    text->setObjectName(QStringLiteral("pdfLoading"));
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    column->addStretch(1);
    _body = loading;
  } else {
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("pdfPageGrid"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *cells = new QWidget;
    cells->setStyleSheet(QStringLiteral("background: #ffffff;"));
    _grid = new QGridLayout(cells);
    _grid->setContentsMargins(0, 8, 0, 8);
    _grid->setSpacing(8);
    for (int i = 0; i < _pageCount; ++i) {
      auto *page = new MobilePdfPageCell(i + 1, _selected[std::size_t(i)], [this, i](bool on) {
        if (i < int(_selected.size())) {
          _selected[std::size_t(i)] = on;
          refresh();
        }
      });
      // Empty for every page on the first build; with it, a rebuilt grid shows what has already
      // been rendered.
      if (_thumbnails[std::size_t(i)]) {
        page->setThumbnail(*_thumbnails[std::size_t(i)]);
      }
      _grid->addWidget(page, i / kColumns, i % kColumns);
      _cells.append(page);
    }
    // Gives the spare height to the row after the last one, so a few pages stay at the top. Seven
    // pages fill rows 0 to 2, and row 3 stretches.
    _grid->setRowStretch((_pageCount + kColumns - 1) / kColumns, 1);
    scroll->setWidget(cells);
    _body = scroll;
  }
  _bodyHost->addWidget(_body, 1);
  layoutCells();
}

void MobileMediaPdfImportDialog::layoutCells() {
  if (!_grid || _cells.isEmpty()) {
    return;
  }
  // The horizontal scroll bar is off, so three columns have to fit the width. A body 360 wide
  // leaves 336, less two gaps of 8 is 320, so cells are 106 wide and 147 high. The minimum of 90
  // keeps the cell width positive before the body has a real width.
  const int available = std::max(90, _body->width() - 24);
  const int width = (available - _grid->spacing() * (kColumns - 1)) / kColumns;
  const int height = int(std::lround(width / kCellAspect));
  for (MobilePdfPageCell *page : std::as_const(_cells)) {
    page->setFixedSize(width, height);
  }
}

void MobileMediaPdfImportDialog::resizeEvent(QResizeEvent *event) {
  QDialog::resizeEvent(event);
  layoutCells();
}

// Recomputes everything from the state, so it can be called after any change. While loading or
// after an error the selection is empty: the counter reads "0 / 0" and confirming is disabled.
void MobileMediaPdfImportDialog::refresh() {
  const int ticked = int(selectedPages().size());
  _count->setText(QString::number(ticked) + QStringLiteral(" / ") + QString::number(_pageCount));
  _confirmButton->setEnabled(ticked > 0);
  const bool grid = !_loading && !_error;
  _selectAll->setVisible(grid);
  _deselectAll->setVisible(grid);
}

QList<int> MobileMediaPdfImportDialog::selectedPages() const {
  QList<int> numbers;
  for (int i = 0; i < int(_selected.size()); ++i) {
    if (_selected[std::size_t(i)]) {
      numbers.append(i + 1);
    }
  }
  return numbers;
}

const std::optional<QByteArray> &MobileMediaPdfImportDialog::thumbnail(int index) const {
  // The function returns a reference, so an index out of range needs an empty value that outlives
  // the call.
  static const std::optional<QByteArray> none;
  return index >= 0 && index < int(_thumbnails.size()) ? _thumbnails[std::size_t(index)] : none;
}

bool MobileMediaPdfImportDialog::isSelected(int index) const {
  return index >= 0 && index < int(_selected.size()) && _selected[std::size_t(index)];
}

QWidget *MobileMediaPdfImportDialog::cell(int index) const {
  return index >= 0 && index < _cells.size() ? _cells[index] : nullptr;
}

void MobileMediaPdfImportDialog::setSelected(int index, bool selected) {
  if (index < 0 || index >= int(_selected.size())) {
    return;
  }
  if (index < _cells.size()) {
    // A real change comes back through the cell's callback, which stores it and calls refresh().
    // Setting the state it already has emits no signal, and then there is nothing to update.
    _cells[index]->setSelected(selected);  // its check box reports the change
  }
  _selected[std::size_t(index)] = selected;
  refresh();
}

void MobileMediaPdfImportDialog::_setAll(bool selected) {
  for (int i = 0; i < int(_selected.size()); ++i) {
    setSelected(i, selected);
  }
}

void MobileMediaPdfImportDialog::_confirm() {
  if (!selectedPages().isEmpty()) {
    accept();
  }
}

void MobileMediaPdfImportDialog::_cancel() {
  reject();
}

// Accepting and rejecting both pass through here. The flag is set and the document closed before
// QDialog::done() announces the result, so a render that resumes later leaves the widgets alone.
void MobileMediaPdfImportDialog::done(int result) {
  _closed = true;
  closeDocument();
  QDialog::done(result);
}

void MobileMediaPdfImportDialog::closeDocument() {
  if (_document) {
    // Moved out of the member first, so a nested or repeated call finds nothing to close.
    // Exceptions are swallowed because the destructor calls this too, and one escaping from there
    // would end the program.
    const std::shared_ptr<MediaPdfDocument> document = std::move(_document);
    _document.reset();
    try {
      document->close();
    } catch (...) {
    }
  }
}

QCoro::Task<std::optional<QList<int>>> showMobileMediaPdfImportDialog(QPointer<QWidget> parent, QString path,
                                                                      QList<int> initialSelectedIndices) {
  QPointer<MobileMediaPdfImportDialog> dialog =
      new MobileMediaPdfImportDialog(path, initialSelectedIndices, parent);
  dialog->setWindowModality(Qt::WindowModal);
  if (parent) {
    // Nine tenths of the window's width and four fifths of its height: 360 x 800 gives 324 x 640.
    // Without a parent the dialog keeps its default size.
    const QRect area = parent->window()->rect();
    dialog->resize(area.width() * 9 / 10, area.height() * 4 / 5);
  }
  // Deleted only once the wait has resumed: the awaited signal reaches the coroutine
  // through the event loop, and a dialog deleted on close would drop it.
  dialog->open();
  const int result = co_await qCoro(dialog.data(), &QDialog::finished);
  // The dialog is a child of parent and can be destroyed with it during the wait; that counts as a
  // cancel.
  if (!dialog) {
    co_return std::nullopt;
  }
  // Deletion waits for the event loop and nothing below suspends, so the selection can still be
  // read.
  dialog->deleteLater();
  if (result != QDialog::Accepted) {
    co_return std::nullopt;
  }
  const QList<int> pages = dialog->selectedPages();
  // The confirm button already refuses an empty selection; this keeps the same promise if the
  // dialog is accepted another way, so callers get a non-empty list or none.
  if (pages.isEmpty()) {
    co_return std::nullopt;
  }
  co_return pages;
}

QCoro::Task<std::optional<QList<int>>> DialogMobilePdfPagePicker::choosePages(
    QString path, QList<int> initialSelectedIndices) {
  co_return co_await showMobileMediaPdfImportDialog(_parent, path, initialSelectedIndices);
}

void DialogMobilePdfPagePicker::installIfNone(QWidget *parent) {
  // The first installed picker stays, along with its parent; later calls with another widget
  // change nothing. The picker holds that parent by a guarded pointer, so once the widget is gone
  // the dialog opens without a parent.
  if (!MobilePdfPagePicker::current()) {
    MobilePdfPagePicker::setCurrent(std::make_shared<DialogMobilePdfPagePicker>(parent));
  }
}
