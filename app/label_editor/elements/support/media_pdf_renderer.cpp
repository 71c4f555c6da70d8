#include "label_editor/elements/support/media_pdf_renderer.h"

#include <QBuffer>
#include <QImage>
#include <QMetaEnum>
#include <QPainter>
#include <QPdfDocument>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

MediaPdfError::MediaPdfError(QString kind, QString detail, bool platformUnsupported)
    : std::runtime_error((kind + QStringLiteral(": ") + detail).toStdString()),
      _kind(std::move(kind)),
      _platformUnsupported(platformUnsupported) {}

namespace {

std::shared_ptr<MediaPdfRenderer> &installedPdfRenderer() {
  static std::shared_ptr<MediaPdfRenderer> renderer;
  return renderer;
}

// The page on white as PNG; none for an empty render. Runs in a worker thread: the
// document's renderer serialises its own calls.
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

class QtMediaPdfDocument final : public MediaPdfDocument {
 public:
  // The document is deleted on its own thread, also when a worker held it last.
  explicit QtMediaPdfDocument(QPdfDocument *document)
      : _document(document, [](QPdfDocument *d) { d->deleteLater(); }) {}
  ~QtMediaPdfDocument() override { close(); }

  int pageCount() const override { return _document ? _document->pageCount() : 0; }

  QSizeF pageSize(int page) const override {
    if (!_document || page < 1 || page > _document->pageCount())
      throw MediaPdfError(QStringLiteral("RangeError"), QStringLiteral("no page %1").arg(page));
    return _document->pagePointSize(page - 1);
  }

  QCoro::Task<std::optional<QByteArray>> renderPng(int page, QSize pixels) override {
    if (!_document || page < 1 || page > _document->pageCount())
      throw MediaPdfError(QStringLiteral("RangeError"), QStringLiteral("no page %1").arg(page));
    std::shared_ptr<QPdfDocument> document = _document;
    QFuture<std::optional<QByteArray>> work = QtConcurrent::run(
        [document, page, pixels] { return renderPageOnWhite(document.get(), page - 1, pixels); });
    co_return co_await std::move(work);
  }

  void close() override { _document.reset(); }

 private:
  std::shared_ptr<QPdfDocument> _document;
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

std::shared_ptr<MediaPdfDocument> QtMediaPdfRenderer::open(const QString &path) {
  auto *document = new QPdfDocument();
  const QPdfDocument::Error error = document->load(path);
  if (error != QPdfDocument::Error::None) {
    delete document;
    const QMetaEnum kinds = QMetaEnum::fromType<QPdfDocument::Error>();
    const char *kind = kinds.valueToKey(int(error));
    throw MediaPdfError(kind ? QString::fromLatin1(kind) : QStringLiteral("Unknown"),
                        QStringLiteral("cannot open %1").arg(path));
  }
  return std::make_shared<QtMediaPdfDocument>(document);
}
