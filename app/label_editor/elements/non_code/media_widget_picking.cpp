// The image element's picking: a picture file or PDF pages chosen in the desktop file
// dialog and the page import dialog, applied to the element; the crop dialog's answer;
// new image elements from a picked file.
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/label_editor_notices.h"
#include "label_editor/elements/non_code/media_widget.h"
#include "label_editor/elements/support/media_pdf_renderer.h"
#include "label_editor/elements/support/media_picking_hooks.h"
#include "label_editor/services/globals_printer_profile.h"
#include "label_editor/utils/id_editor.h"

#include "core/logger.h"
#include "core/sdk_log.h"
#include "i18n/app_localization.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>

#include <cmath>
#include <exception>
#include <stdexcept>

namespace media_widget {

// Extensions are lower case and carry no dot. _pickFileInner passes the same availability flag
// here as it uses for the group's label, so the label and the list agree.
QStringList mediaPickerExtensions(bool pdfAvailable) {
  QStringList extensions{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("bmp"),
                         QStringLiteral("jpeg")};
  if (pdfAvailable)
    extensions << QStringLiteral("pdf");
  return extensions;
}

bool pdfPageFits(double width, double height) {
  // The limit is in megabytes. Qt reads 0 as no limit at all, but here 0 falls back to 128, so a
  // page size is bounded in every case.
  const int limitMb = QImageReader::allocationLimit();
  // With 128 MB the bound is 134217728 bytes: 5000 x 6000 pixels need 120000000 and fit, 6000 x
  // 6000 need 144000000 and do not. The product is formed in double, so huge page sizes cannot
  // overflow an int.
  const double limitBytes = double(limitMb > 0 ? limitMb : 128) * 1024 * 1024;
  // Four bytes a pixel, as the render makes it.
  return width <= 65535 && height <= 65535 && width * height * 4 <= limitBytes;
}

}  // namespace media_widget

namespace {

// The last dot of the path and what follows, lower-cased, is ".pdf".
bool pickedPdf(const QString &path) {
  // The name alone decides, the content is not looked at: "scan.PDF" counts, "scan.pdf.png" does
  // not. Without a dot the index is -1 and the test below ends before mid() is reached.
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  return dot >= 0 && path.mid(dot).toLower() == QStringLiteral(".pdf");
}

// Page numbers as a list is written: [2, 4].
QString pageListText(const std::vector<int> &pages) {
  QStringList numbers;
  for (const int page : pages)
    numbers << QString::number(page);
  return QLatin1Char('[') + numbers.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString exceptionText(const std::exception &error) {
  return QString::fromUtf8(error.what());
}

const QString pickTrace = QStringLiteral("MediaWidgetController::_pickFile");

}  // namespace

// Wraps _pickFileInner so that no exception leaves the pick: whatever is thrown is logged, a tip
// is shown and the answer is false. Expected failures are dealt with inside and come back as a
// plain false.
QCoro::Task<bool> MediaWidgetController::_pickFile(bool storeUndoOnSuccess) {
  try {
    QCoro::Task<bool> inner = _pickFileInner(storeUndoOnSuccess);
    // The await has to sit inside the try: a QCoro task hands its exception over when it is
    // awaited, so returning the task unawaited would bypass the handlers.
    co_return co_await std::move(inner);
  } catch (const std::exception &error) {
    sdk_func::error(QStringLiteral("[MediaWidgetController/_pickFile] 选择媒体文件时发生未预期异常"),
                    exceptionText(error), pickTrace);
  } catch (...) {
    sdk_func::error(QStringLiteral("[MediaWidgetController/_pickFile] 选择媒体文件时发生未预期异常"),
                    QStringLiteral("unknown error"), pickTrace);
  }
  // Reached only from the two handlers, as the try block returns on its normal path.
  _showTips(i18n::tr(QStringLiteral("fileIncorrect")));
  co_return false;
}

QCoro::Task<bool> MediaWidgetController::_pickFileInner(bool storeUndoOnSuccess) {
  // The element can be deleted while a dialog is open or a page renders. The weak pointer is
  // therefore tested after those awaits, before any member is touched again.
  QPointer<MediaWidgetController> self(this);
  const bool pdfSupported = MediaPdfRenderer::instance().available();
  const media_picking::PickerTypeGroup group{
      pdfSupported ? QStringLiteral("Image / PDF") : QStringLiteral("Image"),
      media_widget::mediaPickerExtensions(pdfSupported)};
  QCoro::Task<std::optional<QString>> dialog = media_picking::openFile({group});
  const std::optional<QString> path = co_await std::move(dialog);
  // A cancelled dialog is no failure, so it ends without a log entry or a tip.
  if (!self || !path || path->isEmpty())
    co_return false;
  // Handed down and run only once the new content has proved usable, right before the first field
  // changes. The undo snapshot thus holds the old state, and a failed pick adds no undo step.
  const std::function<void()> beforeCommit = [self, storeUndoOnSuccess] {
    if (self && storeUndoOnSuccess)
      self->storeCurrentValues();
  };

  if (!pickedPdf(*path)) {
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
      sdk_func::error(QStringLiteral("[MediaWidgetController/_pickFile] 读取图片文件失败: ") + *path,
                      file.errorString(), pickTrace);
      _showTips(i18n::tr(QStringLiteral("fileIncorrect")));
      co_return false;
    }
    const QByteArray bytes = file.readAll();
    // readAll() cannot report a failure itself and may return only part of the file, so the file's
    // error state is checked before the bytes are used.
    if (file.error() != QFileDevice::NoError) {
      sdk_func::error(QStringLiteral("[MediaWidgetController/_pickFile] 读取图片文件失败: ") + *path,
                      file.errorString(), pickTrace);
      _showTips(i18n::tr(QStringLiteral("fileIncorrect")));
      co_return false;
    }
    QCoro::Task<bool> apply = applyImageBytes(bytes, beforeCommit, *path);
    const bool applied = co_await std::move(apply);
    // applyImageBytes only logs its failures, so the tip is shown here.
    if (!applied && self)
      _showTips(i18n::tr(QStringLiteral("mediaImageLoadFailed")));
    co_return applied;
  }

  // The picker does not list "pdf" in this case, but the path is judged again by its own
  // extension, so a PDF that still arrives is refused before the import dialog opens.
  if (!pdfSupported) {
    sdk_func::warning(
        QStringLiteral("[MediaWidgetController/_pickFile] 当前平台无 PDF 渲染支持，拒绝导入: ") + *path);
    _showPdfUnsupportedTips();
    co_return false;
  }
  QCoro::Task<std::optional<std::vector<int>>> import = media_picking::importPdfPages(*path, std::nullopt);
  const std::optional<std::vector<int>> selection = co_await std::move(import);
  // Both a cancelled dialog and an empty selection leave the element as it is, without a tip.
  if (!self || !selection || selection->empty())
    co_return false;
  QCoro::Task<QList<QByteArray>> render = _renderPdfPages(*path, *selection);
  const QList<QByteArray> pages = co_await std::move(render);
  if (!self)
    co_return false;
  // An empty list means a render error or that none of the chosen numbers exists in the document.
  // _pdfRefusalKey tells a specific refusal from the general message.
  if (pages.isEmpty()) {
    Logger::error(QStringLiteral("[MediaWidgetController/_pickFile] PDF 页渲染结果为空: ") + *path);
    _showTips(i18n::tr(_pdfRefusalKey.isEmpty() ? QStringLiteral("pdfOpenFailed") : _pdfRefusalKey));
    co_return false;
  }
  QCoro::Task<bool> apply = _applyRenderedPdfPages(pages, beforeCommit, *selection, *path);
  co_return co_await std::move(apply);
}

// Decodes the picture only to prove it readable and to learn its size; what is stored is the
// original bytes as Base64, not the decoded pixels. Nothing in the element changes until both
// checks have passed.
QCoro::Task<bool> MediaWidgetController::applyImageBytes(QByteArray bytes, std::function<void()> beforeCommit,
                                                         QString sourcePath) {
  const QString source = sourcePath.isEmpty() ? QStringLiteral("<内存字节>") : sourcePath;
  QString error;
  QImage picture = decodePicture(bytes, QSize(), &error);
  if (picture.isNull()) {
    sdk_func::error(QStringLiteral("[MediaWidgetController/applyImageBytes] 图片解码失败（uuid=") + uuid() +
                        QStringLiteral(", ") + QString::number(bytes.size()) +
                        QStringLiteral(" 字节, 来源=") + source + QStringLiteral("），保留原图不变"),
                    error, QStringLiteral("MediaWidgetController::applyImageBytes"));
    co_return false;
  }
  const int w = picture.width();
  const int h = picture.height();
  // Only the size is needed from here on, so the pixels are released before the Base64 copy is
  // built.
  picture = QImage();
  if (w < 1 || h < 1) {
    sdk_func::error(QStringLiteral("[MediaWidgetController/applyImageBytes] 图片尺寸非法（uuid=") + uuid() +
                    QStringLiteral(", ") + QString::number(w) + QLatin1Char('x') + QString::number(h) +
                    QStringLiteral(", 来源=") + source + QStringLiteral("），保留原图不变"));
    co_return false;
  }
  if (beforeCommit)
    beforeCommit();
  // The PDF path and pages go together with the old picture, otherwise a page change could replace
  // the new picture with an old page. The crop goes too, since its fractions belonged to the
  // previous picture.
  _pdfFilePath.clear();
  _imagePath = sourcePath;
  setImageData(QString::fromLatin1(bytes.toBase64()));
  _pdfPages.clear();
  _currentPdfPageIndex = 0;
  setCropRectValue(std::nullopt);
  takeRatio(double(w) / double(h));
  co_return true;
}

// Expects a ratio above 0, which callers get from a decoded picture. An 800 x 400 picture gives 2,
// so a box 30 wide is asked to become 15 high. Callers write their other fields first, because
// listeners are notified at the end and should see the finished state.
void MediaWidgetController::takeRatio(double ratio) {
  _ratio = ratio;
  _lockedAspectRatio = _isRatioed ? _ratio : 0.0;
  // The box keeps its width and takes the picture's proportions when they still fit.
  updateDimensions(width(), width() / ratio, false);
  notifyListeners();
}

// Replaces the page list, the shown page and the remembered selection together. Paths, crop, undo
// snapshot and notification are left to the callers, which differ in what they keep.
void MediaWidgetController::putPdfPages(const QList<QByteArray> &pages, const std::vector<int> &pageNumbers) {
  QStringList encoded;
  for (const QByteArray &page : pages)
    encoded << QString::fromLatin1(page.toBase64());
  _pdfPages = encoded;
  _currentPdfPageIndex = 0;
  // value(0) yields an empty string for an empty list instead of failing; both callers have
  // already decoded a first page by then.
  setImageData(encoded.value(0));
  _selectedPdfPageIndices = pageNumbers;
}

// The arguments are taken by value because the coroutine still uses them after it has been
// suspended, when a caller's temporaries may be gone.
QCoro::Task<QList<QByteArray>> MediaWidgetController::_renderPdfPages(QString path,
                                                                      std::vector<int> pageNumbers) {
  LabelEditorController *editor = labelEditorController();
  const int dpi = editor ? editor->tphDpi() : GlobalsPrinterProfile().dpi();
  QList<QByteArray> pages;
  std::shared_ptr<MediaPdfDocument> document;
  std::optional<QString> failure;
  // Cleared for each run, so a refusal of an earlier file cannot name the message for this one.
  _pdfRefusalKey.clear();
  try {
    QCoro::Task<std::shared_ptr<MediaPdfDocument>> open = MediaPdfRenderer::instance().open(path);
    document = co_await std::move(open);
    const int count = document->pageCount();
    // Every page is measured before the first is rendered, so one oversized page refuses the whole
    // import without any rendering work. Asked for [2, 9, 4] in a document of five pages, the list
    // becomes 2 and 4.
    std::vector<std::pair<int, QSize>> wanted;
    for (const int n : pageNumbers) {
      if (n < 1 || n > count)
        continue;
      // Page sizes are in points, 72 to the inch: 288 x 432 pt at 203 dpi gives 812 x 1218 pixels.
      const QSizeF points = document->pageSize(n);
      const double width = std::round(points.width() * dpi / 72.0);
      const double height = std::round(points.height() * dpi / 72.0);
      // Checked before anything is rendered: a page of a few metres would take
      // gigabytes, and the picture it gives could not be used anyway.
      if (!media_widget::pdfPageFits(width, height)) {
        _pdfRefusalKey = QStringLiteral("pdfPageTooLarge");
        // Caught by the handler further down in this function. Its kind is not "Timeout", so the
        // key set just above survives.
        throw MediaPdfError(QStringLiteral("PageTooLarge"),
                            QStringLiteral("page %1 of %2 x %3 pt makes %4 x %5 pixels")
                                .arg(n)
                                .arg(points.width())
                                .arg(points.height())
                                .arg(width)
                                .arg(height));
      }
      wanted.emplace_back(n, QSize(int(width), int(height)));
    }
    for (const auto &[n, pixels] : wanted) {
      QCoro::Task<std::optional<QByteArray>> render = document->renderPng(n, pixels);
      const std::optional<QByteArray> png = co_await std::move(render);
      // A page that yields no bytes is left out without ending the run.
      if (png)
        pages << *png;
    }
  } catch (const MediaPdfError &error) {
    if (error.kind() == QStringLiteral("Timeout"))
      _pdfRefusalKey = QStringLiteral("pdfOpenTimedOut");
    // Pages already rendered are dropped, so the caller gets an empty list and shows the refusal
    // instead of importing a part.
    failure = exceptionText(error);
    pages.clear();
  } catch (const std::exception &error) {
    failure = exceptionText(error);
  }
  if (failure)
    sdk_func::error(QStringLiteral("[MediaWidgetController/_renderPdfPages] PDF 渲染失败（文件=") + path +
                        QStringLiteral(", 页=") + pageListText(pageNumbers) + QStringLiteral("）"),
                    *failure, QStringLiteral("MediaWidgetController::_renderPdfPages"));
  // Placed after the handlers so that it runs on success and failure alike; the pointer is null
  // when opening itself threw.
  if (document)
    document->close();
  co_return pages;
}

QCoro::Task<bool> MediaWidgetController::_applyRenderedPdfPages(QList<QByteArray> pages,
                                                                std::function<void()> beforeCommit,
                                                                std::vector<int> pageNumbers, QString path) {
  // This text is logged when the list is empty, since decodePicture is then not called to supply a
  // reason.
  QString error = QStringLiteral("no page was rendered");
  QImage first = pages.isEmpty() ? QImage() : decodePicture(pages.constFirst(), QSize(), &error);
  if (first.isNull()) {
    sdk_func::error(QStringLiteral("[MediaWidgetController/_applyRenderedPdfPages] 渲染结果解码失败（uuid=") +
                        uuid() + QStringLiteral(", 来源=") + path + QStringLiteral("），保留原内容不变"),
                    error, QStringLiteral("MediaWidgetController::_applyRenderedPdfPages"));
    co_return false;
  }
  // The first page sets the proportions for the whole set; the others are not decoded here.
  const double ratio = double(first.width()) / double(first.height());
  first = QImage();
  if (beforeCommit)
    beforeCommit();
  putPdfPages(pages, pageNumbers);
  // The counterpart of applyImageBytes, which clears the PDF path: after either one, at most one
  // of the two paths is set.
  _imagePath.clear();
  _pdfFilePath = path;
  setCropRectValue(std::nullopt);
  takeRatio(ratio);
  co_return true;
}

QCoro::Task<> MediaWidgetController::_reselectPdfPages() {
  QPointer<MediaWidgetController> self(this);
  if (!MediaPdfRenderer::instance().available()) {
    sdk_func::warning(
        QStringLiteral("[MediaWidgetController/_reselectPdfPages] 当前平台无 PDF 渲染支持，拒绝重新导入"));
    _showPdfUnsupportedTips();
    co_return;
  }
  // Copied because the field may change, or the element vanish, while the dialog and the render
  // are awaited.
  const QString path = _pdfFilePath;
  // With the source file gone its other pages cannot be read, so this turns into a fresh pick,
  // with an undo snapshot, that may also end in a plain picture.
  if (path.isEmpty() || !QFileInfo::exists(path)) {
    QCoro::Task<bool> pick = _pickFile(true);
    co_await std::move(pick);
    co_return;
  }
  // The pages chosen last time are preselected; with none remembered the dialog gets no
  // preselection.
  std::optional<std::vector<int>> initial;
  if (!_selectedPdfPageIndices.empty())
    initial = _selectedPdfPageIndices;
  QCoro::Task<std::optional<std::vector<int>>> import = media_picking::importPdfPages(path, initial);
  const std::optional<std::vector<int>> selection = co_await std::move(import);
  if (!self || !selection || selection->empty())
    co_return;
  QCoro::Task<QList<QByteArray>> render = _renderPdfPages(path, *selection);
  const QList<QByteArray> pages = co_await std::move(render);
  if (!self)
    co_return;
  if (pages.isEmpty()) {
    Logger::error(QStringLiteral("[MediaWidgetController/_reselectPdfPages] PDF 页渲染结果为空: ") + path);
    _showTips(i18n::tr(_pdfRefusalKey.isEmpty() ? QStringLiteral("pdfOpenFailed") : _pdfRefusalKey));
    co_return;
  }
  QString error;
  QImage first = decodePicture(pages.constFirst(), QSize(), &error);
  // Checked before the snapshot below, so an unreadable page leaves neither a change nor an undo
  // step.
  if (first.isNull()) {
    sdk_func::error(QStringLiteral("[MediaWidgetController/_reselectPdfPages] 渲染结果解码失败: ") + path,
                    error, QStringLiteral("MediaWidgetController::_reselectPdfPages"));
    _showTips(i18n::tr(QStringLiteral("pdfOpenFailed")));
    co_return;
  }
  const double ratio = double(first.width()) / double(first.height());
  first = QImage();
  // The crop and both paths stay: these are other pages of the same file.
  storeCurrentValues();
  // The kept crop is in fractions, so it also applies to a page of another size: 0.25 to 0.75 of
  // 812 pixels is 406 wide.
  putPdfPages(pages, *selection);
  takeRatio(ratio);
}

void MediaWidgetController::_showTips(const QString &message) {
  if (!label_editor_notices::tryShowTip(QStringLiteral("0x000"), true, message))
    sdk_func::warning(QStringLiteral("[MediaWidgetController] 无可用 Overlay，提示未显示: ") + message);
}

void MediaWidgetController::_showPdfUnsupportedTips() {
  _showTips(i18n::tr(QStringLiteral("pdfNotSupportedOnPlatform")));
}

// Takes no undo snapshot itself. The caches that depend on the crop are dropped by the setter,
// before listeners are told to redraw.
void MediaWidgetController::applyCropAnswer(const std::optional<MediaCropRect> &answer) {
  if (!answer)
    return;
  setCropRectValue(answer->isAllZero() ? std::nullopt : answer);
  notifyListeners();
}

// The editor must not be null and must outlive the dialog, as it is used again after the await.
// The new element is held by the coroutine alone until the pick succeeds, so a cancelled or failed
// pick simply destroys it.
QCoro::Task<MediaWidgetController *> MediaWidgetController::pickAndAdd(LabelEditorController *editor) {
  try {
    const QString id = IDEditor::generateID(*editor);
    // At the base element's place and size until the picture gives its proportions.
    auto element = std::make_shared<MediaWidgetController>(editor, id, QString());
    // No undo snapshot is asked for, because the element is not yet part of the label.
    QCoro::Task<bool> pick = element->_pickFile(false);
    const bool picked = co_await std::move(pick);
    if (!picked)
      co_return nullptr;
    // The cast gives null when addLabelItem returns null or an item of another type, so callers
    // must test the result even after a successful pick.
    co_return qobject_cast<MediaWidgetController *>(editor->addLabelItem(element));
  } catch (const std::exception &error) {
    sdk_func::error(QStringLiteral("[MediaWidgetController/pickAndAdd] 新建图片组件失败"),
                    exceptionText(error), QStringLiteral("MediaWidgetController::pickAndAdd"));
  }
  co_return nullptr;
}
