/*
 * Carries a PDF from the picker to printed labels: open() loads it, chooses all its pages and
 * draws thumbnails, the setters change the choice, and print() feeds the engine one label picture
 * at a time. open() and print() share _state and refuse to start while busy(); changed() tells
 * listeners to look again. The controller may go, or the file may change, during a co_await, so
 * the code after it checks a QPointer and, for drawings, the _generation that open() raises. The
 * static tell functions pass on news of the link if a controller is registered.
 */
#include "mobile/pdf_print_controller.h"

#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "link/globals_printer_records.h"

#include <QFileInfo>
#include <QPointer>

#include <algorithm>

namespace {

// One process-wide slot, created on first use, so it can be set before or after other static
// objects exist. While it is empty registerOnce() registers nothing.
std::function<std::unique_ptr<PdfPrintEngine>()> &engineFactory() {
  static std::function<std::unique_ptr<PdfPrintEngine>()> factory;
  return factory;
}

// Empty when the entry is no object, lacks the key or holds something other than a string there.
QString textOf(const nlohmann::ordered_json &entry, const char *key) {
  const auto found = entry.is_object() ? entry.find(key) : entry.end();
  return found != entry.end() && found->is_string() ? QString::fromStdString(found->get<std::string>())
                                                    : QString();
}

const char *failureKey(PdfPrintFailure kind) {
  switch (kind) {
    case PdfPrintFailure::unreadable:
      return "pdfPrintUnreadable";
    case PdfPrintFailure::passwordProtected:
      return "pdfPrintPasswordProtected";
    case PdfPrintFailure::timedOut:
      return "pdfPrintTimedOut";
    case PdfPrintFailure::readerMissing:
      return "pdfPrintReaderMissing";
    case PdfPrintFailure::noPrinter:
      return "pdfPrintNoPrinter";
    case PdfPrintFailure::noResolution:
      return "getPrinterInfoFail";
    case PdfPrintFailure::sendFailed:
      return "pdfPrintSendFailed";
  }
  return "pdfPrintUnreadable";
}

// Fits the page into the thumbnail box in its own proportions. The floor of 1 keeps a very long,
// narrow page drawable; a page without a size gives an empty result, which _drawThumbnails()
// skips.
QSize thumbnailPixels(QSizeF pagePt) {
  if (pagePt.width() <= 0 || pagePt.height() <= 0) {
    return {};
  }
  const QSizeF box(PdfPrintController::kThumbnailWidthPx, PdfPrintController::kThumbnailHeightPx);
  const QSizeF fitted = pagePt.scaled(box, Qt::KeepAspectRatio);
  return {std::max(1, int(fitted.width())), std::max(1, int(fitted.height()))};
}

}  // namespace

PdfPrintController::PdfPrintController(std::unique_ptr<PdfPrintEngine> engine, QObject *parent)
    : QObject(parent), _engine(std::move(engine)) {
  if (_engine) {
    _label = _engine->currentLabel();
  }
}

PdfPrintController::~PdfPrintController() = default;

void PdfPrintController::setEngineFactory(std::function<std::unique_ptr<PdfPrintEngine>()> factory) {
  engineFactory() = std::move(factory);
}

void PdfPrintController::registerOnce() {
  auto &locator = core::ServiceLocator::instance();
  if (locator.isRegistered<PdfPrintController>() || !engineFactory()) {
    return;
  }
  locator.put(std::make_unique<PdfPrintController>(engineFactory()()));
}

PdfPrintController *PdfPrintController::registered() {
  return core::ServiceLocator::instance().tryFind<PdfPrintController>();
}

// Called from connection code, which a fault in printing must not disturb. The function is
// noexcept, so an exception that got past these handlers would end the process.
void PdfPrintController::tellTarget(const Entry &entry, bool connected) noexcept {
  try {
    if (PdfPrintController *controller = registered()) {
      controller->setTarget(entry, connected);
    }
  } catch (const std::exception &error) {
    sdk_func::warning(QStringLiteral("[PdfPrint] the print target was not taken: ") +
                      QString::fromUtf8(error.what()));
  } catch (...) {
  }
}

void PdfPrintController::tellCompatTargetLeft() noexcept {
  try {
    if (PdfPrintController *controller = registered()) {
      controller->compatTargetLeft();
    }
  } catch (...) {
  }
}

void PdfPrintController::setTarget(const Entry &entry, bool connected) {
  // Anything but an object becomes an empty object, so _target can be searched by key.
  _target = entry.is_object() ? entry : Entry::object();
  _targetConnected = connected;
  // The outcome of the last print belongs to the link it went over.
  if (!busy()) {
    _settle();
  }
  if (_engine) {
    _label = _engine->currentLabel();
  }
  sdk_func::info(QStringLiteral("[PdfPrint] print target: ") + targetName() +
                 (connected ? QStringLiteral(" (connected)") : QStringLiteral(" (not connected)")));
  emit changed();
}

// Keeps _target, so targetName() can still name the printer that was left.
void PdfPrintController::compatTargetLeft() {
  _targetConnected = false;
  if (!busy()) {
    _settle();
  }
  emit changed();
}

void PdfPrintController::tellLinkState(bool connected) noexcept {
  try {
    if (PdfPrintController *controller = registered()) {
      controller->linkStateChanged(connected);
    }
  } catch (...) {
  }
}

void PdfPrintController::linkStateChanged(bool connected) {
  // A lost link leaves no printer to print to. A link made again comes through setTarget,
  // as every connect tells its target.
  if (connected || !_targetConnected) {
    return;
  }
  _targetConnected = false;
  if (!busy()) {
    _settle();
  }
  emit changed();
}

QString PdfPrintController::targetName() const {
  // The phone's current printer is renamed by its first read after the connect (the scan
  // name gives way to the printer's own): the live entry names it.
  const QString targetId = globals::mobilePrinterTargetId(_target);
  // An empty id never counts as a match, or two entries without one would pass for the same
  // printer.
  const bool current =
      !targetId.isEmpty() && globals::mobilePrinterTargetId(globals::currentMobilePrinter) == targetId;
  const QString name = textOf(current ? globals::currentMobilePrinter : _target, "name");
  return name.isEmpty() ? textOf(_target, "IP") : name;
}

QString PdfPrintController::fileName() const {
  return _path.isEmpty() ? QString() : QFileInfo(_path).fileName();
}

// Pages count from 1, the list from 0. The picture is null for a page out of range and for one not
// drawn yet.
QImage PdfPrintController::thumbnail(int page) const {
  return page >= 1 && page <= int(_thumbnails.size()) ? _thumbnails[size_t(page - 1)] : QImage();
}

// Relies on _chosen being in ascending order, which open() and setPageChosen() keep.
bool PdfPrintController::isChosen(int page) const {
  return std::binary_search(_chosen.begin(), _chosen.end(), page);
}

// Leaves the working states alone, so it cannot end an opening or a print under way.
void PdfPrintController::_settle() {
  // A new choice leaves the outcome of the last print behind.
  if (_state == State::done || _state == State::failed) {
    _state = State::idle;
    _failure.reset();
  }
}

void PdfPrintController::setPageChosen(int page, bool chosen) {
  // The last test also guards the erase below: a page to be removed is known to be in the list, so
  // find() cannot return the end.
  if (busy() || page < 1 || page > pageCount() || isChosen(page) == chosen) {
    return;
  }
  if (chosen) {
    // Inserts in order: with 1 and 3 chosen, page 2 goes before 3. The front is so the lowest
    // chosen page, the one the preview shows.
    _chosen.insert(std::upper_bound(_chosen.begin(), _chosen.end(), page), page);
  } else {
    _chosen.erase(std::find(_chosen.begin(), _chosen.end(), page));
  }
  _settle();
  emit changed();
  // The pointer is a parameter, not a capture: parameters are copied into the coroutine, while
  // captures would die with this temporary lambda at its first wait.
  [](QPointer<PdfPrintController> self) -> QCoro::Task<> {
    if (self) {
      co_await self->_drawPreview();
    }
  }(this);
}

void PdfPrintController::setCopies(int copies) {
  const int clamped = std::clamp(copies, 1, kMaxCopies);
  if (busy() || clamped == _copies) {
    return;
  }
  _copies = clamped;
  _settle();
  emit changed();
}

std::optional<pdf_page_fit::Fit> PdfPrintController::firstChosenFit() const {
  if (_chosen.empty()) {
    return std::nullopt;
  }
  return pdf_page_fit::fit(_pageSizes[size_t(_chosen.front() - 1)], _label);
}

QString PdfPrintController::message() const {
  switch (_state) {
    case State::idle:
      return {};
    case State::opening:
      return i18n::tr(QStringLiteral("pdfPrintOpening"));
    case State::rendering:
      return i18n::tr(QStringLiteral("pdfPrintRendering"));
    case State::sending:
      return i18n::tr(QStringLiteral("pdfPrintSending"),
                      {{QStringLiteral("sent"), QString::number(_sent)},
                       {QStringLiteral("total"), QString::number(_total)}});
    case State::done:
      return i18n::tr(QStringLiteral("pdfPrintDone"), {{QStringLiteral("count"), QString::number(_sent)}});
    case State::failed:
      break;
  }
  // Only the failed state gets here. The counts go along with every failure text, so a print that
  // broke off can say how far it got.
  const PdfPrintFailure kind = _failure.value_or(PdfPrintFailure::unreadable);
  return i18n::tr(
      QString::fromLatin1(failureKey(kind)),
      {{QStringLiteral("sent"), QString::number(_sent)}, {QStringLiteral("total"), QString::number(_total)}});
}

// Leaves _sent and _total as they are, for message().
void PdfPrintController::_fail(PdfPrintFailure kind, const QString &detail) {
  sdk_func::warning(QStringLiteral("[PdfPrint] ") + QString::fromLatin1(failureKey(kind)) +
                    QStringLiteral(": ") + detail);
  _state = State::failed;
  _failure = kind;
  emit changed();
}

QCoro::Task<> PdfPrintController::pickAndOpen() {
  if (!_engine || busy()) {
    co_return;
  }
  QPointer<PdfPrintController> self(this);
  auto picking = _engine->pickPdf();
  const std::optional<QString> path = co_await std::move(picking);
  if (self && path && !path->isEmpty()) {
    co_await self->open(*path);
  }
}

QCoro::Task<bool> PdfPrintController::open(QString path) {
  if (!_engine || busy()) {
    co_return false;
  }
  QPointer<PdfPrintController> self(this);
  // Marks this opening. Drawings begun for an earlier file compare their number with it and drop
  // their result.
  const std::uint64_t generation = ++_generation;
  _document.reset();
  _path.clear();
  _pageSizes.clear();
  _thumbnails.clear();
  _chosen.clear();
  _preview = QImage();
  _previewPage = 0;
  _sent = _total = 0;
  _failure.reset();
  _label = _engine->currentLabel();
  _state = State::opening;
  emit changed();
  std::shared_ptr<PdfPrintDocument> document;
  std::optional<PdfPrintError> failure;
  try {
    auto opening = _engine->open(path);
    document = co_await std::move(opening);
  } catch (const PdfPrintError &error) {
    failure = error;
  } catch (const std::exception &error) {
    failure = PdfPrintError(PdfPrintFailure::unreadable, QString::fromUtf8(error.what()));
  }
  // self is tested first, as _generation can only be read while the controller exists. An
  // overtaken opening ends silently, even when it failed.
  if (!self || generation != _generation) {
    co_return false;
  }
  if (!failure && (!document || document->pageCount() < 1)) {
    failure = PdfPrintError(PdfPrintFailure::unreadable, QStringLiteral("the PDF has no pages"));
  }
  if (failure) {
    _fail(failure->kind(), path + QStringLiteral(": ") + QString::fromUtf8(failure->what()));
    co_return false;
  }
  _document = document;
  _path = path;
  // All pages start chosen, pushed in the ascending order isChosen() needs.
  for (int page = 1; page <= document->pageCount(); ++page) {
    _pageSizes.push_back(document->pageSizePt(page));
    _chosen.push_back(page);
  }
  // Sized in advance, so a page that is skipped or still undrawn keeps its place and the others
  // keep their index.
  _thumbnails.resize(_pageSizes.size());
  _state = State::rendering;
  emit changed();
  co_await _drawThumbnails(generation);
  if (!self || generation != _generation) {
    co_return false;
  }
  // _drawThumbnails() returns nothing; a failed drawing shows only in the state it left.
  if (_state == State::failed) {
    co_return false;
  }
  // Idle comes before the preview, because _drawPreview() reports a failure only when the
  // controller is not busy.
  _state = State::idle;
  emit changed();
  co_await _drawPreview();
  co_return self &&generation == _generation &&_state != State::failed;
}

QCoro::Task<> PdfPrintController::_drawThumbnails(std::uint64_t generation) {
  QPointer<PdfPrintController> self(this);
  // Held here, so the document outlives a render even if _document is reset meanwhile.
  std::shared_ptr<PdfPrintDocument> document = _document;
  for (int page = 1; page <= int(_pageSizes.size()); ++page) {
    const QSize pixels = thumbnailPixels(_pageSizes[size_t(page - 1)]);
    if (pixels.isEmpty()) {
      continue;
    }
    try {
      auto drawing = document->render(page, pixels);
      QImage picture = co_await std::move(drawing);
      if (!self || generation != _generation) {
        co_return;
      }
      _thumbnails[size_t(page - 1)] = std::move(picture);
      emit changed();
    } catch (const PdfPrintError &error) {
      if (self && generation == _generation) {
        // Without a document print() refuses to start, so a file with a page that cannot be drawn
        // is not printed in part.
        _document.reset();
        _fail(error.kind(), QStringLiteral("page %1: ").arg(page) + QString::fromUtf8(error.what()));
      }
      co_return;
    }
  }
}

QCoro::Task<> PdfPrintController::_drawPreview() {
  // One drawing at a time; it runs again while the first chosen page moved meanwhile.
  if (_previewRunning) {
    co_return;
  }
  QPointer<PdfPrintController> self(this);
  _previewRunning = true;
  // Compares again after each drawing: if page 1 is unchosen while it is being drawn, it is shown
  // briefly and page 2 is drawn next. Calls that come meanwhile return at once and rely on this.
  while (self && _document && firstChosenPage() != _previewPage) {
    const int page = firstChosenPage();
    const std::uint64_t generation = _generation;
    if (page == 0) {
      _preview = QImage();
      _previewPage = 0;
      emit changed();
      break;
    }
    const pdf_page_fit::Fit fit = *firstChosenFit();
    // A copy, as _label may change during the wait; the page was fitted to this one and must be
    // laid on the same.
    const PdfPrintLabel label = _label;
    std::shared_ptr<PdfPrintDocument> document = _document;
    QImage picture;
    std::optional<PdfPrintError> failure;
    try {
      auto drawing = document->render(page, pdf_page_fit::pixelsAt(fit.sizeMm, kPreviewDpi));
      picture = co_await std::move(drawing);
    } catch (const PdfPrintError &error) {
      failure = error;
    }
    if (!self) {
      break;
    }
    if (generation != _generation) {
      continue;  // another file came meanwhile: its first page is drawn next
    }
    // Leaving the loop matters: _previewPage has not moved, so going on would draw the same page
    // again without end. While busy() the state belongs to the running work and is not
    // overwritten.
    if (failure) {
      if (!busy()) {
        _fail(failure->kind(),
              QStringLiteral("preview of page %1: ").arg(page) + QString::fromUtf8(failure->what()));
      }
      break;
    }
    _preview = pdf_page_fit::onLabel(picture, label, kPreviewDpi);
    _previewPage = page;
    emit changed();
  }
  if (self) {
    _previewRunning = false;
  }
}

QCoro::Task<QImage> PdfPrintController::labelOfPage(std::shared_ptr<PdfPrintDocument> document, int page,
                                                    PdfPrintLabel label, int dpi,
                                                    std::shared_ptr<DrawnPage> drawn) {
  if (drawn->page != page) {
    // Cleared before the drawing starts, so if render() throws, the next call does not take a
    // half-made entry for a finished label. The page number is set again only once the picture is
    // there.
    drawn->page = 0;
    drawn->label = QImage();
    const pdf_page_fit::Fit fit = pdf_page_fit::fit(document->pageSizePt(page), label);
    auto drawing = document->render(page, pdf_page_fit::pixelsAt(fit.sizeMm, dpi));
    const QImage picture = co_await std::move(drawing);
    // Each copy is a label of its own: the count sent is the count printed.
    drawn->label = pdf_page_fit::onLabel(picture, label, dpi);
    drawn->page = page;
  }
  // A copy: the task's result is moved out, and the drawing stays for the next copies.
  QImage picture = drawn->label;
  co_return picture;
}

// True only when the engine reports the whole job as complete. The choice and the number of copies
// are taken at the start, so the total and the label source agree to the end.
QCoro::Task<bool> PdfPrintController::print() {
  if (!_engine || busy() || !_document || _chosen.empty()) {
    co_return false;
  }
  QPointer<PdfPrintController> self(this);
  const std::shared_ptr<PdfPrintDocument> document = _document;
  const std::vector<int> pages = _chosen;
  const int copies = _copies;
  _sent = 0;
  // Pages 2 and 5 in 3 copies make 6 labels.
  _total = int(pages.size()) * copies;
  _failure.reset();
  if (!globals::isConnected) {
    _fail(PdfPrintFailure::noPrinter, QStringLiteral("no printer connected"));
    co_return false;
  }
  _state = State::rendering;
  emit changed();
  std::optional<PdfPrintError> failure;
  PdfPrintSent sent;
  try {
    auto reading = _engine->printerDpi();
    const int dpi = co_await std::move(reading);
    if (!self) {
      co_return false;
    }
    // Read again after the printer has answered; this one label then serves the whole print.
    _label = _engine->currentLabel();
    const PdfPrintLabel label = _label;
    // Each page is drawn when its first copy is about to be sent and kept for its other
    // copies only: what the print holds is one label's picture, whatever the page count.
    auto drawn = std::make_shared<DrawnPage>();
    // Holds copies and shared pointers, never the controller, so it still works if the controller
    // goes during the print.
    PdfPrintEngine::LabelSource source = [document, pages, copies, label, dpi, drawn](int index) {
      // Copies of a page follow one another: with pages 2 and 5 in 3 copies, indexes 0 to 2 give
      // page 2 and 3 to 5 give page 5. DrawnPage depends on this grouping, as it remembers a
      // single page.
      const int page = pages[size_t(std::clamp(index / copies, 0, int(pages.size()) - 1))];
      return labelOfPage(document, page, label, dpi, drawn);
    };
    _state = State::sending;
    emit changed();
    // Progress may arrive after the controller has gone, hence the QPointer.
    auto printing = _engine->print(_total, std::move(source), label, dpi, [self](int done, int total) {
      if (self) {
        self->_sent = done;
        self->_total = total;
        emit self->changed();
      }
    });
    sent = co_await std::move(printing);
  } catch (const PdfPrintError &error) {
    failure = error;
  } catch (const std::exception &error) {
    failure = PdfPrintError(PdfPrintFailure::sendFailed, QString::fromUtf8(error.what()));
  }
  if (!self) {
    co_return false;
  }
  if (failure) {
    _fail(failure->kind(), QString::fromUtf8(failure->what()));
    co_return false;
  }
  // The engine's final counts replace those of the last progress call, before _fail() or the done
  // state shows them.
  _sent = sent.sentLabels;
  _total = sent.totalLabels;
  // Ending without an exception is not enough: a job that stopped part way is a failed send, with
  // the engine's own message in the log.
  if (!sent.complete()) {
    _fail(PdfPrintFailure::sendFailed, sent.message);
    co_return false;
  }
  sdk_func::info(QStringLiteral("[PdfPrint] printed %1 labels to ").arg(_sent) + targetName());
  _state = State::done;
  emit changed();
  co_return true;
}
