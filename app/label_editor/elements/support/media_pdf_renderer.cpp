#include "label_editor/elements/support/media_pdf_renderer.h"

#include "core/clock.h"

#include "label_editor/pdf_reader/pdf_reader_protocol.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImageReader>
#include <QProcess>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

MediaPdfError::MediaPdfError(QString kind, QString detail, bool platformUnsupported)
    : std::runtime_error((kind + QStringLiteral(": ") + detail).toStdString()),
      _kind(std::move(kind)),
      _platformUnsupported(platformUnsupported) {}

namespace {

using pdf_reader_protocol::Op;

std::shared_ptr<MediaPdfRenderer> &installedPdfRenderer() {
  static std::shared_ptr<MediaPdfRenderer> renderer;
  return renderer;
}

QString &readerProgramOverride() {
  static QString program;
  return program;
}

// One answer of the reader: its error kind (empty when the request was done) and the
// rest of its frame; "ReaderEnded" when the reader ended before it answered.
struct ReaderAnswer {
  QString errorKind;
  QByteArray rest;
};

// The PDF reader process and the requests it has not answered yet, oldest first. It
// is started for the first request and again for the first one after it ended; a
// request past its time limit ends it, so a file the library loops on holds nothing
// of the program. Documents are numbered by the reader: one of an earlier process
// (its generation) is gone.
class PdfReaderProcess {
 public:
  static PdfReaderProcess &instance() {
    // Never destroyed: the process ends with the program (the reader watches for it).
    static auto *reader = new PdfReaderProcess();
    return *reader;
  }

  QString program() const {
    if (!readerProgramOverride().isEmpty())
      return readerProgramOverride();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zantor-pdf-reader"));
  }

  bool installed() const { return QFileInfo(program()).isExecutable(); }

  quint64 generation() const { return _generation; }

  // Sends the request; the future has the answer. A reader that cannot start
  // answers "ReaderNotStarted" at once.
  QFuture<ReaderAnswer> ask(const QByteArray &request) {
    auto promise = std::make_shared<QPromise<ReaderAnswer>>();
    promise->start();
    QFuture<ReaderAnswer> future = promise->future();
    if (!ensureRunning()) {
      answer(*promise, ReaderAnswer{QStringLiteral("ReaderNotStarted"), {}});
      return future;
    }
    _waiting.push_back(promise);
    _process->write(pdf_reader_protocol::frame(request));
    return future;
  }

  // Ends the reader (a request ran past its limit): what it was asked is answered
  // "ReaderEnded", and the next request starts a fresh one.
  void end() {
    if (!_process)
      return;
    std::unique_ptr<QProcess> process = std::move(_process);
    QObject::disconnect(process.get(), nullptr, nullptr, nullptr);
    process->kill();
    process->waitForFinished(1000);
    ++_generation;
    _buffer.clear();
    failWaiting();
  }

  bool waitForAnswers(int ms) {
    QDeadlineTimer deadline(ms);
    while (!_waiting.empty() && _process && !deadline.hasExpired())
      if (!_process->waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
        break;
    return _waiting.empty();
  }

 private:
  bool ensureRunning() {
    if (_process)
      return true;
    auto process = std::make_unique<QProcess>();
    // The reader's messages go where the program's go.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcess *raw = process.get();
    QObject::connect(raw, &QProcess::readyReadStandardOutput, raw, [this] { readAnswers(); });
    QObject::connect(raw, &QProcess::finished, raw, [this, raw] { onEnded(raw); });
    process->start(program(), QStringList());
    if (!process->waitForStarted(5000)) {
      QObject::disconnect(raw, nullptr, nullptr, nullptr);
      return false;
    }
    _process = std::move(process);
    return true;
  }

  void readAnswers() {
    if (!_process)
      return;
    _buffer += _process->readAllStandardOutput();
    QByteArray payload;
    for (;;) {
      const pdf_reader_protocol::Taken taken = pdf_reader_protocol::takeFrame(_buffer, payload);
      if (taken == pdf_reader_protocol::Taken::none)
        return;
      if (taken == pdf_reader_protocol::Taken::tooLong || _waiting.empty()) {
        // Not the protocol: nothing more it says can be trusted.
        end();
        return;
      }
      std::shared_ptr<QPromise<ReaderAnswer>> next = _waiting.front();
      _waiting.pop_front();
      QDataStream in(payload);
      pdf_reader_protocol::prepare(in);
      ReaderAnswer read;
      in >> read.errorKind;
      read.rest = payload.mid(qsizetype(in.device()->pos()));
      answer(*next, std::move(read));
    }
  }

  void onEnded(QProcess *which) {
    if (which != _process.get())
      return;
    // Deleted later: this runs in one of its signals.
    _process.release()->deleteLater();
    ++_generation;
    _buffer.clear();
    failWaiting();
  }

  void failWaiting() {
    std::deque<std::shared_ptr<QPromise<ReaderAnswer>>> waiting;
    waiting.swap(_waiting);
    for (const auto &promise : waiting)
      answer(*promise, ReaderAnswer{QStringLiteral("ReaderEnded"), {}});
  }

  static void answer(QPromise<ReaderAnswer> &promise, ReaderAnswer value) {
    promise.addResult(std::move(value));
    promise.finish();
  }

  std::unique_ptr<QProcess> _process;
  QByteArray _buffer;
  std::deque<std::shared_ptr<QPromise<ReaderAnswer>>> _waiting;
  quint64 _generation = 0;
};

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

QByteArray request(Op op, const std::function<void(QDataStream &)> &arguments) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  pdf_reader_protocol::prepare(out);
  out << quint8(op);
  arguments(out);
  return bytes;
}

// The most bytes a rendered page may take, as a picture read from a file may.
qint64 renderLimitBytes() {
  const int limitMb = QImageReader::allocationLimit();
  return qint64(limitMb > 0 ? limitMb : 128) * 1024 * 1024;
}

class ReaderPdfDocument final : public MediaPdfDocument {
 public:
  ReaderPdfDocument(quint64 generation, quint32 id, std::vector<QSizeF> pageSizes)
      : _generation(generation), _id(id), _pageSizes(std::move(pageSizes)) {}
  ~ReaderPdfDocument() override { close(); }

  int pageCount() const override { return _open ? int(_pageSizes.size()) : 0; }

  QSizeF pageSize(int page) const override {
    if (!_open || page < 1 || page > pageCount())
      throw MediaPdfError(QStringLiteral("RangeError"), QStringLiteral("no page %1").arg(page));
    return _pageSizes[size_t(page - 1)];
  }

  QCoro::Task<std::optional<QByteArray>> renderPng(int page, QSize pixels) override {
    if (!_open || page < 1 || page > pageCount())
      throw MediaPdfError(QStringLiteral("RangeError"), QStringLiteral("no page %1").arg(page));
    PdfReaderProcess &reader = PdfReaderProcess::instance();
    if (reader.generation() != _generation)
      throw MediaPdfError(QStringLiteral("ReaderEnded"),
                          QStringLiteral("the PDF reader ended since the file was opened"));
    const quint32 id = _id;
    QFuture<ReaderAnswer> work = reader.ask(request(Op::render, [id, page, pixels](QDataStream &out) {
      out << id << qint32(page - 1) << pixels << renderLimitBytes();
    }));
    const std::optional<ReaderAnswer> done =
        co_await resultWithin(std::move(work), QtMediaPdfRenderer::kRenderLimitMs);
    if (!done) {
      if (reader.generation() == _generation)
        reader.end();
      throw MediaPdfError(QStringLiteral("Timeout"),
                          QStringLiteral("page %1 was not rendered in time").arg(page));
    }
    if (!done->errorKind.isEmpty())
      throw MediaPdfError(done->errorKind, QStringLiteral("page %1 was not rendered").arg(page));
    QDataStream in(done->rest);
    pdf_reader_protocol::prepare(in);
    bool hasPicture = false;
    QByteArray png;
    in >> hasPicture >> png;
    if (!hasPicture)
      co_return std::nullopt;
    co_return png;
  }

  void close() override {
    if (!_open)
      return;
    _open = false;
    PdfReaderProcess &reader = PdfReaderProcess::instance();
    if (reader.generation() == _generation) {
      const quint32 id = _id;
      static_cast<void>(reader.ask(request(Op::close, [id](QDataStream &out) { out << id; })));
    }
  }

 private:
  quint64 _generation;
  quint32 _id;
  std::vector<QSizeF> _pageSizes;
  bool _open = true;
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

bool QtMediaPdfRenderer::available() const {
  return PdfReaderProcess::instance().installed();
}

QCoro::Task<std::shared_ptr<MediaPdfDocument>> QtMediaPdfRenderer::open(const QString &path) {
  PdfReaderProcess &reader = PdfReaderProcess::instance();
  if (!reader.installed())
    throw MediaPdfError(QStringLiteral("UnsupportedPlatform"),
                        QStringLiteral("no PDF reader at %1").arg(reader.program()), true);
  const quint64 generation = reader.generation();
  QFuture<ReaderAnswer> work = reader.ask(request(Op::open, [&path](QDataStream &out) { out << path; }));
  const std::optional<ReaderAnswer> loaded = co_await resultWithin(std::move(work), kLoadLimitMs);
  if (!loaded) {
    // The library is stuck in the file: its process ends, the next file gets another.
    if (reader.generation() == generation)
      reader.end();
    throw MediaPdfError(QStringLiteral("Timeout"), QStringLiteral("%1 was not read in time").arg(path));
  }
  if (!loaded->errorKind.isEmpty())
    throw MediaPdfError(loaded->errorKind, QStringLiteral("cannot open %1").arg(path));
  QDataStream in(loaded->rest);
  pdf_reader_protocol::prepare(in);
  quint32 id = 0;
  QList<QSizeF> sizes;
  in >> id >> sizes;
  if (in.status() != QDataStream::Ok)
    throw MediaPdfError(QStringLiteral("ReaderEnded"), QStringLiteral("no answer for %1").arg(path));
  co_return std::make_shared<ReaderPdfDocument>(reader.generation(), id,
                                                std::vector<QSizeF>(sizes.begin(), sizes.end()));
}

bool QtMediaPdfRenderer::waitForWorker(int ms) {
  return PdfReaderProcess::instance().waitForAnswers(ms);
}

void QtMediaPdfRenderer::setReaderProgram(const QString &program) {
  // The next request starts the program named.
  PdfReaderProcess::instance().end();
  readerProgramOverride() = program;
}
