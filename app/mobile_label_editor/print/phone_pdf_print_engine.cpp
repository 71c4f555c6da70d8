/*
 * Prints the pages of a PDF by sending each label picture through the desktop print pipeline. It
 * picks and opens the file, finds the last used label size and the printer's resolution, then
 * builds a one-picture label whose element asks the label source for a new picture per record.
 * Reader errors become PdfPrintError with a failure kind, while errors of the label source are
 * stored during the run and thrown again after it. Desktop settings are shared state, so print()
 * refuses to start while they are in use and puts them back when it ends.
 */
#include "mobile_label_editor/print/phone_pdf_print_engine.h"

#include "core/outside_json.h"
#include "core/preferences.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/print_and_preview_controller.h"
#include "label_editor/elements/non_code/media_widget.h"
#include "label_editor/elements/support/media_pdf_renderer.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/image/mobile_file_picker.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_label_field_families.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/print/mobile_print_job.h"
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"
#include "mobile_label_editor/print/printer_resolution_refresh.h"
#include "mobile_label_editor/setup/mobile_label_editor_controller.h"

#include <QBuffer>
#include <QPointer>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace {

PdfPrintError readerError(const MediaPdfError &error) {
  const QString detail = QString::fromUtf8(error.what());
  // The platform test comes before the kinds, so an unsupported platform is reported as a missing
  // reader whatever kind the error has.
  if (error.platformUnsupported())
    return {PdfPrintFailure::readerMissing, detail};
  if (error.kind() == QLatin1String("Timeout"))
    return {PdfPrintFailure::timedOut, detail};
  if (error.kind() == QLatin1String("IncorrectPassword"))
    return {PdfPrintFailure::passwordProtected, detail};
  // A reader that ended or would not start on this file, or a file it refused.
  return {PdfPrintFailure::unreadable, detail};
}

// Adapts a reader document to the print interface and closes it on destruction. The pointer must
// not be null, since no method tests it; open() checks it first.
class ReaderDocument final : public PdfPrintDocument {
 public:
  explicit ReaderDocument(std::shared_ptr<MediaPdfDocument> document) : _document(std::move(document)) {}
  ~ReaderDocument() override { _document->close(); }

  int pageCount() const override { return _document->pageCount(); }
  QSizeF pageSizePt(int page) const override {
    try {
      return _document->pageSize(page);
    } catch (const MediaPdfError &) {
      // A page whose size cannot be read gives an invalid QSizeF, for which isEmpty() is true,
      // instead of an exception.
      return {};
    }
  }
  QCoro::Task<QImage> render(int page, QSize pixels) override {
    // The document stays open while its page is drawn, whoever lets go of it meanwhile.
    std::shared_ptr<MediaPdfDocument> document = _document;
    std::optional<QByteArray> png;
    try {
      auto drawing = document->renderPng(page, pixels);
      png = co_await std::move(drawing);
    } catch (const MediaPdfError &error) {
      throw readerError(error);
    }
    // A missing result and bytes that are no valid PNG both end as a null image and are reported
    // the same way.
    QImage picture = png ? QImage::fromData(*png, "PNG") : QImage();
    if (picture.isNull())
      throw PdfPrintError(PdfPrintFailure::unreadable, QStringLiteral("page %1 gave no picture").arg(page));
    co_return picture;
  }

 private:
  std::shared_ptr<MediaPdfDocument> _document;
};

// The bytes stay empty when the image cannot be written, for example when it is null.
QByteArray pngOf(const QImage &image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// The labels' pictures as the command builder asks for them: each label is a record of
// the job, and the record advances the element's page index. What the source throws is
// kept, so the print ends with it and not with a failure of the link.
struct LabelPictures {
  PdfPrintEngine::LabelSource source;
  // Must be at least 1, because labelPicture() clamps the index to 0 .. count - 1.
  int count = 0;
  // At most one of the two error fields is set, and it keeps the first error: later ones are
  // thrown but not stored.
  std::optional<PdfPrintError> failure;
  std::exception_ptr other;
};

// The shared pointer is held by value, so the state lives as long as a picture is being drawn.
QCoro::Task<QByteArray> labelPicture(std::shared_ptr<LabelPictures> pictures, int index, QSize dots) {
  QImage picture;
  try {
    // An index outside the job takes the nearest label: with 3 labels, index 3 asks for label 2.
    auto drawing = pictures->source(std::clamp(index, 0, pictures->count - 1));
    picture = co_await std::move(drawing);
  } catch (const PdfPrintError &error) {
    if (!pictures->failure && !pictures->other)
      pictures->failure = error;
    throw;
  } catch (...) {
    if (!pictures->failure && !pictures->other)
      pictures->other = std::current_exception();
    throw;
  }
  // The element's dots decide the final size, even if the proportions change slightly; a target
  // with an empty side leaves the picture as it came.
  if (picture.size() != dots && !dots.isEmpty())
    picture = picture.scaled(dots, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  co_return co_await MobilePrintPreviewAdapter::_encodeImageForPrint(picture);
}

// Puts the desktop editor back however the print ends.
struct DesktopRestore {
  ~DesktopRestore() { MobilePrintPreviewAdapter::restoreDesktopSettings(); }
};

}  // namespace

QCoro::Task<std::optional<QString>> PhonePdfPrintEngine::pickPdf() {
  const std::shared_ptr<MobileFilePicker> picker = MobileFilePicker::current();
  if (!picker)
    co_return std::nullopt;
  auto picking = picker->pickFile({QStringLiteral("pdf")});
  co_return co_await std::move(picking);
}

QCoro::Task<std::shared_ptr<PdfPrintDocument>> PhonePdfPrintEngine::open(QString path) {
  std::shared_ptr<MediaPdfDocument> document;
  try {
    auto opening = MediaPdfRenderer::instance().open(path);
    document = co_await std::move(opening);
  } catch (const MediaPdfError &error) {
    throw readerError(error);
  }
  // An open that yields nothing without throwing is treated as an unreadable file, since
  // ReaderDocument needs a document.
  if (!document)
    throw PdfPrintError(PdfPrintFailure::unreadable, QStringLiteral("no document"));
  co_return std::make_shared<ReaderDocument>(std::move(document));
}

PdfPrintLabel PhonePdfPrintEngine::currentLabel() {
  // The size the phone's label setup used last, else the setup's own first size.
  const MobileLabelFormat defaults;
  // Each early way out below, from an empty setting to a parse error, returns these default sizes.
  PdfPrintLabel label{defaults.labelWidth, defaults.labelHeight};
  try {
    const QString stored = core::preferences().getString(MobileLabelEditorController::kRecentSizesKey);
    if (stored.isEmpty())
      return label;
    const auto list = core::parseOutsideJson(stored.toStdString());
    // Only the first entry is read, as the newest one; if it does not convert, the defaults stay.
    if (list.is_array() && !list.empty())
      if (const auto newest = MobileLabelSizePreset::fromJson(list.front()))
        label = {newest->width, newest->height};
  } catch (const std::exception &error) {
    sdk_func::warning(QStringLiteral("[PdfPrint] the stored label sizes are unreadable: ") +
                      QString::fromUtf8(error.what()));
  }
  return label;
}

QCoro::Task<int> PhonePdfPrintEngine::printerDpi() {
  if (!globals::isConnected)
    throw PdfPrintError(PdfPrintFailure::noPrinter, QStringLiteral("no printer connected"));
  // An older printer and compatibility mode take the resolution the user chose.
  if (!(globals::isOldPrinter || globals::compatibilityMode)) {
    // A failed refresh ends the request instead of falling back to the resolution known before.
    try {
      auto refreshing = printer_resolution_refresh::refresh(
          core::ServiceLocator::instance().tryFind<MobileDashboardController>());
      co_await std::move(refreshing);
    } catch (const std::exception &error) {
      throw PdfPrintError(PdfPrintFailure::noResolution, QString::fromUtf8(error.what()));
    }
  }
  // Read after the refresh has finished, so that a newly reported resolution is the one returned.
  co_return LabelEditorController::instance().tphDpi();
}

QCoro::Task<PdfPrintSent> PhonePdfPrintEngine::print(int labelCount, LabelSource source, PdfPrintLabel label,
                                                     int dpi, std::function<void(int, int)> progress) {
  PdfPrintSent sent;
  // A negative count becomes 0, and a job without labels or without a source returns with nothing
  // sent and no message.
  sent.totalLabels = std::max(0, labelCount);
  if (sent.totalLabels == 0 || !source)
    co_return sent;
  // Thrown before DesktopRestore exists, so this call does not reset the settings that the other
  // print is using.
  if (MobilePrintPreviewAdapter::isBuilt())
    throw PdfPrintError(PdfPrintFailure::sendFailed,
                        QStringLiteral("another phone print holds the print pipeline"));
  auto pictures = std::make_shared<LabelPictures>();
  pictures->source = std::move(source);
  pictures->count = sent.totalLabels;
  // The first label stands in the element as its picture; the source keeps it for the
  // first record, so it is drawn once.
  auto first = pictures->source(0);
  // Awaited before the desktop editor is built, so a source that fails on the first label leaves
  // nothing to put back.
  const QImage firstPicture = co_await std::move(first);

  // A label of one picture that covers it.
  MobileLabelContentEditorController document;
  document.document().setLabelWidth(label.widthMm);
  document.document().setLabelHeight(label.heightMm);
  document.document().setPaperWidth(label.widthMm);
  document.document().setPaperLeftMargin(0);
  document.document().setColsGaps(0);
  // The shape is placed by its centre: a 50 x 30 mm label gets a 50 x 30 picture at 25, 15.
  auto page = std::make_shared<MobileShape>(MobileShapeType::image, label.widthMm / 2, label.heightMm / 2,
                                            label.widthMm, label.heightMm);
  page->imageBytes = pngOf(firstPicture);
  // Lets the picture fill the whole label even if rounding to dots made its proportions differ a
  // little.
  page->keepImageAspectRatio = false;
  document.document().setShapes({page});

  // Declared before the build, so it also runs when the build throws. Locals are destroyed in
  // reverse order, so the preview and the job below are gone before the settings are restored.
  DesktopRestore restore;
  LabelEditorController &editor = MobilePrintPreviewAdapter::buildDesktopControllerFromMobile(document);
  // The caller's resolution must still hold; a difference stops the print before anything is sent.
  if (editor.tphDpi() != dpi)
    throw PdfPrintError(PdfPrintFailure::noResolution,
                        QStringLiteral("the printer's resolution changed to %1 dpi").arg(editor.tphDpi()));
  const std::shared_ptr<MediaWidgetController> media =
      MobilePrintPreviewAdapter::desktopMediaOfShape(page.get());
  if (!media)
    throw PdfPrintError(PdfPrintFailure::sendFailed, QStringLiteral("the label's picture made no element"));
  // The override is stored in the element itself, so capturing the shared pointer would make a
  // cycle that never frees it.
  MediaWidgetController *element = media.get();
  media->printImageOverride = [pictures, element](double pixelRatio) {
    // Example: an element 400 units wide at a pixel ratio of 2 asks for 800 dots.
    const QSize dots(int(std::lround(std::abs(element->width()) * pixelRatio)),
                     int(std::lround(std::abs(element->height()) * pixelRatio)));
    // The page index is read at each call, which is how the same element gives a different label
    // for each record.
    return labelPicture(pictures, element->pageIndex(), dots);
  };

  PrintAndPreviewController preview(&editor);
  preview.onPreviewBoundsDetected = [] {};
  preview.setPrintAmount(sent.totalLabels);
  MobilePrintJob job;
  // The job is also the connection's context, so the connection ends with it and the captured
  // reference cannot outlive it.
  QObject::connect(&job, &MobilePrintJob::changed, &job, [&job, progress, total = sent.totalLabels] {
    if (progress)
      progress(job.sentLabels(), total);
  });
  auto running =
      job.run(editor, &preview, 1, core::ServiceLocator::instance().tryFind<MobileDashboardController>());
  const bool ok = co_await std::move(running);
  // Done before the stored errors are thrown below, so the preview is cleared for a failed source
  // too.
  preview.clearPreviewControllers();
  sent.sentLabels = std::min(job.sentLabels(), sent.totalLabels);
  // The source's own error goes first, because the job would report only that the print failed.
  if (pictures->failure)
    throw *pictures->failure;
  if (pictures->other)
    std::rethrow_exception(pictures->other);
  // A short print is returned, not thrown: with 3 of 5 labels sent, the caller gets both counts
  // and a message.
  if (!ok || sent.sentLabels < sent.totalLabels)
    sent.message =
        job.lastMessage().isEmpty() ? QStringLiteral("the print stopped early") : job.lastMessage();
  co_return sent;
}
