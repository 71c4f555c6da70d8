#pragma once

#include "label_editor/elements/non_code/media_widget.h"
#include "label_editor/elements/support/media_pdf_renderer.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "testing/task_wait.h"

#include <QEventLoop>

#include <qcoro/qcorotask.h>

#include <cmath>
#include <stdexcept>
#include <vector>

// Pictures and PDF pages as the image element imports them: a picture decoded under
// the allocation limit (whole, scaled to a box, fitted into the preview); a PDF loaded
// by the toolkit's renderer on its worker, its pages measured against the limit at the
// print heads' resolutions, the first page rendered small and its PNG decoded again.
namespace decoder_fuzz {

inline void picture(const QByteArray &input) {
  QString error;
  static_cast<void>(MediaWidgetController::decodePicture(input, QSize(), &error));
  static_cast<void>(MediaWidgetController::decodePicture(input, QSize(40, 0), &error));
  static_cast<void>(MediaWidgetController::decodePicture(input, QSize(), &error, 64));
}

inline QByteArray fuzzPictureBytes(const char *format, QImage::Format pixels) {
  QImage image(12, 9, pixels);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.fillRect(2, 2, 6, 4, Qt::black);
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

inline std::vector<QByteArray> pictureSeeds() {
  return {fuzzPictureBytes("PNG", QImage::Format_ARGB32), fuzzPictureBytes("PNG", QImage::Format_Mono),
          fuzzPictureBytes("JPEG", QImage::Format_RGB32), fuzzPictureBytes("BMP", QImage::Format_RGB32),
          fuzzPictureBytes("BMP", QImage::Format_Indexed8)};
}

// The task's result once the event loop has run it to its end; its error rethrown.
template <class T>
T finishPdfTask(QCoro::Task<T> task) {
  QEventLoop loop;
  RunningTask<T> running(std::move(task), [&loop] { loop.quit(); });
  if (!running.done()) {
    loop.exec();
  }
  return running.take();
}

// The file the renderer reads: written fresh for every input.
inline QString pdfFuzzPath() {
  static QTemporaryDir dir;
  return dir.filePath(QStringLiteral("fuzz.pdf"));
}

inline void pdfPages(const QByteArray &input) {
  {
    QFile file(pdfFuzzPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(input) != input.size()) {
      throw std::runtime_error("cannot write the fuzz PDF");
    }
  }
  QtMediaPdfRenderer renderer;
  std::shared_ptr<MediaPdfDocument> document;
  try {
    document = finishPdfTask(renderer.open(pdfFuzzPath()));
  } catch (const MediaPdfError &error) {
    // The program refuses such a file with a message once its time limit passes and
    // ends the reader the library loops in: a file worth a look, reported as a finding.
    if (error.kind() == QStringLiteral("Timeout")) {
      throw std::runtime_error(std::string("PDF load did not end: ") + error.what());
    }
    return;
  }
  const int count = document->pageCount();
  for (int page = 1; page <= count && page <= 64; ++page) {
    const QSizeF points = document->pageSize(page);
    for (const int dpi : {203, 300, 600}) {
      static_cast<void>(media_widget::pdfPageFits(std::round(points.width() * dpi / 72.0),
                                                  std::round(points.height() * dpi / 72.0)));
    }
  }
  if (count >= 1) {
    const QSizeF points = document->pageSize(1);
    if (points.width() >= 1 && points.height() >= 1 &&
        media_widget::pdfPageFits(points.width(), points.height())) {
      // Small, so that a run spends its time on the format, not on pixels.
      const QSize pixels = points.toSize().scaled(48, 48, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
      try {
        const std::optional<QByteArray> png = finishPdfTask(document->renderPng(1, pixels));
        if (png) {
          picture(*png);
        }
      } catch (const MediaPdfError &error) {
        if (error.kind() == QStringLiteral("Timeout")) {
          throw std::runtime_error(std::string("PDF render did not end: ") + error.what());
        }
      }
    }
  }
  document->close();
}

inline std::vector<QByteArray> pdfSeeds() {
  std::vector<QByteArray> seeds;
  for (const std::vector<QSizeF> &pages :
       {std::vector<QSizeF>{QSizeF(200, 280)}, std::vector<QSizeF>{QSizeF(100, 50), QSizeF(300, 30)}}) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    for (size_t i = 0; i < pages.size(); ++i) {
      writer.setPageSize(QPageSize(pages[i], QPageSize::Point));
      if (i == 0) {
        painter.begin(&writer);
      } else {
        writer.newPage();
      }
      painter.drawRect(QRectF(4, 4, pages[i].width() - 8, pages[i].height() - 8));
      painter.drawText(QRectF(QPointF(0, 0), pages[i]), Qt::AlignCenter, QString::number(i + 1));
    }
    painter.end();
    buffer.close();
    seeds.push_back(bytes);
  }
  return seeds;
}

}  // namespace decoder_fuzz
