#include "label_editor/elements/support/media_pdf_renderer.h"

#include "core/clock.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QImage>
#include <QMetaEnum>
#include <QPainter>
#include <QPdfDocument>
#include <QPromise>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <atomic>
#include <vector>

MediaPdfError::MediaPdfError(QString kind, QString detail, bool platformUnsupported)
    : std::runtime_error((kind + QStringLiteral(": ") + detail).toStdString()),
      _kind(std::move(kind)),
      _platformUnsupported(platformUnsupported) {}

namespace {

std::shared_ptr<MediaPdfRenderer> &installedPdfRenderer() {
  static std::shared_ptr<MediaPdfRenderer> renderer;
  return renderer;
}

// The one thread that touches the PDF library. Never destroyed: after a file made
// the library loop, its thread never ends, and nothing may wait for it.
QThreadPool &pdfWorker() {
  static QThreadPool *pool = [] {
    auto *made = new QThreadPool();
    made->setMaxThreadCount(1);
    made->setExpiryTimeout(-1);
    return made;
  }();
  return *pool;
}

// Set once a load or render passed its limit: the library is stuck with its lock held.
std::atomic<bool> &pdfLibraryStuck() {
  static std::atomic<bool> stuck{false};
  return stuck;
}

MediaPdfError stuckError() {
  return MediaPdfError(QStringLiteral("Timeout"),
                       QStringLiteral("an earlier PDF did not finish reading; PDF reading is off"));
}

// The work's result, or none when the limit (project clock) passed first.
template <class T>
QCoro::Task<std::optional<T>> resultWithin(QFuture<T> work, qint64 limitMs) {
  auto gate = std::make_shared<QPromise<void>>();
  gate->start();
  QFuture<void> settled = gate->future();
  auto timedOut = std::make_shared<bool>(false);
  // Owns the watcher and drops the timer when this wait ends.
  auto context = std::make_unique<QObject>();
  auto *watcher = new QFutureWatcher<T>(context.get());
  QObject::connect(watcher, &QFutureWatcherBase::finished, context.get(), [gate] {
    if (!gate->future().isFinished())
      gate->finish();
  });
  watcher->setFuture(work);
  const core::TimerId timer = core::clock().callAfter(limitMs, context.get(), [gate, timedOut] {
    if (!gate->future().isFinished()) {
      *timedOut = true;
      gate->finish();
    }
  });
  co_await settled;
  core::clock().cancel(timer);
  if (*timedOut)
    co_return std::nullopt;
  co_return work.result();
}

// The page on white as PNG; none for an empty render. Runs on the PDF worker.
std::optional<QByteArray> renderPageOnWhite(QPdfDocument *document, int index, QSize pixels) {
  const QImage rendered = document->render(index, pixels);
  if (rendered.isNull())
    return std::nullopt;
  // The render is transparent where the page has no ink.
  QImage page(rendered.size(), QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter painter(&page);
  painter.drawImage(QPoint(0, 0), rendered);
  painter.end();
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!page.save(&buffer, "PNG"))
    return std::nullopt;
  return png;
}

// What a load on the worker gives: the document with its page sizes, or the error.
struct PdfLoad {
  QPdfDocument *document = nullptr;
  std::vector<QSizeF> pageSizes;
  QString errorKind;
};

PdfLoad loadOnWorker(const QString &path) {
  PdfLoad out;
  auto *document = new QPdfDocument();
  const QPdfDocument::Error error = document->load(path);
  if (error != QPdfDocument::Error::None) {
    delete document;
    const char *kind = QMetaEnum::fromType<QPdfDocument::Error>().valueToKey(int(error));
    out.errorKind = kind ? QString::fromLatin1(kind) : QStringLiteral("Unknown");
    return out;
  }
  // Read here, with the document, so that no question of the interface thread has to
  // wait for the library.
  for (int i = 0; i < document->pageCount(); ++i)
    out.pageSizes.push_back(document->pagePointSize(i));
  out.document = document;
  return out;
}

// Ends a document on the worker; a stuck library keeps it (it would never return).
void deleteOnWorker(QPdfDocument *document) {
  if (!document || pdfLibraryStuck())
    return;
  static_cast<void>(QtConcurrent::run(&pdfWorker(), [document] { delete document; }));
}

class QtMediaPdfDocument final : public MediaPdfDocument {
 public:
  QtMediaPdfDocument(QPdfDocument *document, std::vector<QSizeF> pageSizes)
      : _document(document, deleteOnWorker), _pageSizes(std::move(pageSizes)) {}
  ~QtMediaPdfDocument() override { close(); }

  int pageCount() const override { return _document ? int(_pageSizes.size()) : 0; }

  QSizeF pageSize(int page) const override {
    if (!_document || page < 1 || page > pageCount())
      throw MediaPdfError(QStringLiteral("RangeError"), QStringLiteral("no page %1").arg(page));
    return _pageSizes[size_t(page - 1)];
  }

  QCoro::Task<std::optional<QByteArray>> renderPng(int page, QSize pixels) override {
    if (!_document || page < 1 || page > pageCount())
      throw MediaPdfError(QStringLiteral("RangeError"), QStringLiteral("no page %1").arg(page));
    if (pdfLibraryStuck())
      throw stuckError();
    std::shared_ptr<QPdfDocument> document = _document;
    QFuture<std::optional<QByteArray>> work = QtConcurrent::run(&pdfWorker(), [document, page, pixels] {
      return renderPageOnWhite(document.get(), page - 1, pixels);
    });
    const std::optional<std::optional<QByteArray>> done =
        co_await resultWithin(std::move(work), QtMediaPdfRenderer::kRenderLimitMs);
    if (!done) {
      pdfLibraryStuck() = true;
      throw MediaPdfError(QStringLiteral("Timeout"),
                          QStringLiteral("page %1 was not rendered in time").arg(page));
    }
    co_return *done;
  }

  void close() override { _document.reset(); }

 private:
  std::shared_ptr<QPdfDocument> _document;
  std::vector<QSizeF> _pageSizes;
};

}  // namespace

MediaPdfRenderer &MediaPdfRenderer::instance() {
  static QtMediaPdfRenderer toolkit;
  if (const std::shared_ptr<MediaPdfRenderer> &installed = installedPdfRenderer())
    return *installed;
  return toolkit;
}

void MediaPdfRenderer::setInstance(std::shared_ptr<MediaPdfRenderer> renderer) {
  installedPdfRenderer() = std::move(renderer);
}

QCoro::Task<std::shared_ptr<MediaPdfDocument>> QtMediaPdfRenderer::open(const QString &path) {
  if (pdfLibraryStuck())
    throw stuckError();
  QFuture<PdfLoad> work = QtConcurrent::run(&pdfWorker(), [path] { return loadOnWorker(path); });
  const std::optional<PdfLoad> loaded = co_await resultWithin(std::move(work), kLoadLimitMs);
  if (!loaded) {
    pdfLibraryStuck() = true;
    throw MediaPdfError(QStringLiteral("Timeout"), QStringLiteral("%1 was not read in time").arg(path));
  }
  if (!loaded->document)
    throw MediaPdfError(loaded->errorKind, QStringLiteral("cannot open %1").arg(path));
  co_return std::make_shared<QtMediaPdfDocument>(loaded->document, loaded->pageSizes);
}

bool QtMediaPdfRenderer::waitForWorker(int ms) {
  return pdfWorker().waitForDone(ms);
}
