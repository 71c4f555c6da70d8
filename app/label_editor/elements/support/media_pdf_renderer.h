#pragma once

#include <QByteArray>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <stdexcept>

// An error of the PDF renderer: the name of its kind ("InvalidFileFormat", ...) and
// whether it means that this platform cannot render PDF at all.
class MediaPdfError : public std::runtime_error {
 public:
  MediaPdfError(QString kind, QString detail, bool platformUnsupported = false);

  const QString &kind() const { return _kind; }
  bool platformUnsupported() const { return _platformUnsupported; }

 private:
  QString _kind;
  bool _platformUnsupported;
};

// One open PDF document. Pages are numbered from 1, as in the file.
class MediaPdfDocument {
 public:
  virtual ~MediaPdfDocument() = default;
  virtual int pageCount() const = 0;
  // The page's width and height in points (1/72 inch); throws MediaPdfError for a
  // page outside the document.
  virtual QSizeF pageSize(int page) const = 0;
  // The page as PNG bytes of the given pixel size on white; none when the render
  // gave no picture. The work runs off the interface thread.
  virtual QCoro::Task<std::optional<QByteArray>> renderPng(int page, QSize pixels) = 0;
  virtual void close() = 0;
};

// The PDF page rendering the image element uses, behind an interface of its own so
// that tests can answer "not available" and failing renders.
class MediaPdfRenderer {
 public:
  virtual ~MediaPdfRenderer() = default;
  virtual bool available() const = 0;
  // Opens the file; throws MediaPdfError when it cannot (not a PDF, missing, no PDF
  // rendering here, or the file was not read within the time limit: kind "Timeout").
  virtual QCoro::Task<std::shared_ptr<MediaPdfDocument>> open(const QString &path) = 0;

  // The renderer in use: the toolkit's unless a test set another (nullptr restores).
  static MediaPdfRenderer &instance();
  static void setInstance(std::shared_ptr<MediaPdfRenderer> renderer);
};

// The toolkit's PDF renderer (QtPdf), run in a reader process of its own
// (zantor-pdf-reader, beside the program): the library can loop for ever on a broken
// file. Loading and rendering each have a time limit of the project clock; past it the
// file is refused ("Timeout") and the reader ended, and the next file starts a fresh
// one. The program itself stays responsive meanwhile.
class QtMediaPdfRenderer final : public MediaPdfRenderer {
 public:
  static constexpr qint64 kLoadLimitMs = 10000;
  static constexpr qint64 kRenderLimitMs = 30000;

  // The reader program is there.
  bool available() const override;
  QCoro::Task<std::shared_ptr<MediaPdfDocument>> open(const QString &path) override;

  // Waits up to ms for the reader to answer what it was asked (tests).
  static bool waitForWorker(int ms);
  // Ends the reader; the next file is read by this program (tests), or by the one
  // beside the program when empty.
  static void setReaderProgram(const QString &program);
};
