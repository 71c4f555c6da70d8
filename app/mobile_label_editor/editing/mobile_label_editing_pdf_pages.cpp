#include "core/exception_text.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"

#include "label_editor/elements/support/media_pdf_renderer.h"

#include <QDebug>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <exception>

using Controller = MobileLabelContentEditorController;

namespace {
// A page's own size decides its picture: a page of 14400 pt at 600 dpi would ask for
// tens of gigabytes. Larger pages are rendered at the highest resolution that fits.
constexpr double kMaxPdfPageSidePx = 16384;
constexpr double kMaxPdfPagePixels = 100'000'000;

QSize pdfPagePixels(QSizeF points, int dpi, int page) {
  double w = std::round(points.width() * dpi / 72);
  double h = std::round(points.height() * dpi / 72);
  if (!std::isfinite(w) || !std::isfinite(h) || w < 1 || h < 1) {
    return {};
  }
  const double scale =
      std::min({1.0, kMaxPdfPageSidePx / w, kMaxPdfPageSidePx / h, std::sqrt(kMaxPdfPagePixels / (w * h))});
  if (scale < 1) {
    qDebug().noquote() << QStringLiteral("PDF page %1 of %2 x %3 px rendered smaller, at %4 of its size")
                              .arg(page)
                              .arg(w)
                              .arg(h)
                              .arg(scale);
    // The small allowance keeps a side that lands on the cap from losing a pixel to rounding.
    w = std::clamp(std::floor(w * scale + 1e-6), 1.0, kMaxPdfPageSidePx);
    h = std::clamp(std::floor(h * scale + 1e-6), 1.0, kMaxPdfPageSidePx);
  }
  return {int(w), int(h)};
}

void logPdfRenderError(const QString &error) {
  qDebug().noquote() << QStringLiteral("PDF 渲染失败: ") + error;
}

QString emptyPageError(int page) {
  return QStringLiteral("page %1 has no size").arg(page);
}
}  // namespace

QCoro::Task<std::vector<QByteArray>> MobileLabelEditing::renderPdfPages(QString path,
                                                                        std::vector<int> pages) {
  QPointer<Controller> self(&_editor);
  std::vector<QByteArray> rendered;
  std::shared_ptr<MediaPdfDocument> document;
  const int dpi = _editor.codes().getPrinterDpiForBarcode();
  std::exception_ptr failure;
  try {
    document = co_await MediaPdfRenderer::instance().open(path);
    const int count = document ? document->pageCount() : 0;
    for (const int page : pages) {
      if (page < 1 || page > count) {
        continue;
      }
      const QSize pixels = pdfPagePixels(document->pageSize(page), dpi, page);
      if (pixels.isEmpty()) {
        throw std::runtime_error(emptyPageError(page).toStdString());
      }
      std::optional<QByteArray> png = co_await document->renderPng(page, pixels);
      if (png) {
        rendered.push_back(std::move(*png));
      }
      if (!self || _editor.isDisposed()) {
        break;  // the editor closed meanwhile; no one waits for further pages
      }
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    logPdfRenderError(core::exceptionText(failure));
  }
  if (document) {
    document->close();
  }
  co_return rendered;
}
