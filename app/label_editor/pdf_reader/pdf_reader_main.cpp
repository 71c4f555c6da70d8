// zantor-pdf-reader: reads the PDF files the program is given and renders their pages,
// in a process of its own. The PDF library can loop for ever on a broken file; the
// program then ends this process and starts another, and nothing of it stays stuck.
// Requests come on standard input, answers go to standard output
// (pdf_reader_protocol.h); it ends when its input ends or the program does.
#include "pdf_reader_protocol.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QMetaEnum>
#include <QPainter>
#include <QPdfDocument>
#include <QSizeF>

#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

using pdf_reader_protocol::Op;

// The answers' own copy of standard output: whatever else writes to standard output
// (a library's message) goes to standard error and cannot break a frame.
int answerFd = -1;

bool readExactly(int fd, char *into, size_t size) {
  while (size > 0) {
    const ssize_t got = ::read(fd, into, size);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      return false;
    into += got;
    size -= size_t(got);
  }
  return true;
}

bool writeAll(int fd, const QByteArray &bytes) {
  const char *from = bytes.constData();
  size_t left = size_t(bytes.size());
  while (left > 0) {
    const ssize_t put = ::write(fd, from, left);
    if (put < 0 && errno == EINTR)
      continue;
    if (put <= 0)
      return false;
    from += put;
    left -= size_t(put);
  }
  return true;
}

bool readRequest(QByteArray &payload) {
  char header[4];
  if (!readExactly(STDIN_FILENO, header, sizeof header))
    return false;
  const quint32 length = qFromBigEndian<quint32>(header);
  if (length > pdf_reader_protocol::kMaxFrame)
    return false;
  payload.resize(qsizetype(length));
  return readExactly(STDIN_FILENO, payload.data(), length);
}

// The page on white as PNG; empty for an empty render.
QByteArray renderPageOnWhite(QPdfDocument &document, int index, QSize pixels) {
  const QImage rendered = document.render(index, pixels);
  if (rendered.isNull())
    return {};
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
    return {};
  return png;
}

class Reader {
 public:
  QByteArray answer(const QByteArray &request) {
    QDataStream in(request);
    pdf_reader_protocol::prepare(in);
    quint8 op = 0;
    in >> op;
    QByteArray out;
    QDataStream reply(&out, QIODevice::WriteOnly);
    pdf_reader_protocol::prepare(reply);
    switch (Op(op)) {
      case Op::open: {
        QString path;
        in >> path;
        open(path, reply);
        break;
      }
      case Op::render: {
        quint32 id = 0;
        qint32 index = 0;
        QSize pixels;
        qint64 limitBytes = 0;
        in >> id >> index >> pixels >> limitBytes;
        render(id, index, pixels, limitBytes, reply);
        break;
      }
      case Op::close: {
        quint32 id = 0;
        in >> id;
        _documents.erase(id);
        reply << QString();
        break;
      }
      default:
        reply << QStringLiteral("BadRequest");
    }
    return out;
  }

 private:
  void open(const QString &path, QDataStream &reply) {
    auto document = std::make_unique<QPdfDocument>();
    const QPdfDocument::Error error = document->load(path);
    if (error != QPdfDocument::Error::None) {
      const char *kind = QMetaEnum::fromType<QPdfDocument::Error>().valueToKey(int(error));
      reply << (kind ? QString::fromLatin1(kind) : QStringLiteral("Unknown"));
      return;
    }
    QList<QSizeF> sizes;
    for (int i = 0; i < document->pageCount(); ++i)
      sizes << document->pagePointSize(i);
    const quint32 id = ++_lastId;
    _documents.emplace(id, std::move(document));
    reply << QString() << id << sizes;
  }

  void render(quint32 id, qint32 index, QSize pixels, qint64 limitBytes, QDataStream &reply) {
    const auto found = _documents.find(id);
    if (found == _documents.end() || index < 0 || index >= found->second->pageCount()) {
      reply << QStringLiteral("RangeError");
      return;
    }
    // Four bytes a pixel, as the render makes them: never more than the program allows.
    if (pixels.width() < 1 || pixels.height() < 1 || pixels.width() > 65535 || pixels.height() > 65535 ||
        qint64(pixels.width()) * pixels.height() * 4 > limitBytes) {
      reply << QStringLiteral("PageTooLarge");
      return;
    }
    const QByteArray png = renderPageOnWhite(*found->second, index, pixels);
    reply << QString() << !png.isEmpty() << png;
  }

  std::map<quint32, std::unique_ptr<QPdfDocument>> _documents;
  quint32 _lastId = 0;
};

}  // namespace

int main(int argc, char **argv) {
  // Ends with the program, even while the library loops.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  answerFd = ::dup(STDOUT_FILENO);
  if (answerFd < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
    return 1;
  QCoreApplication app(argc, argv);
  Reader reader;
  QByteArray request;
  while (readRequest(request)) {
    if (!writeAll(answerFd, pdf_reader_protocol::frame(reader.answer(request))))
      return 1;
  }
  return 0;
}
