/*
 * Carries a picked picture or PDF into the pick state and into an image shape, and adds new image
 * shapes. The handlers for a fresh pick are coroutines that clear the cache except for the pick,
 * store the file, decode the proportions, write the results and clear the cache again. The editor
 * can be closed during a wait, so they test self and isDisposed() before writing results. Once
 * found, a shape is held by shared pointer across the waits instead of being looked up again by
 * index.
 */
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/image/mobile_pdf_page_picker.h"
#include "mobile_label_editor/image/mobile_picture_file.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

using Controller = MobileLabelContentEditorController;

namespace {
constexpr double kImageDefaultSideMm = 30;

using PictureFile = mobile_picture_file::Read;

// A file the user picked just now: bounded, a regular file, and from now on a place a
// picture may be read from again (a draft that names it, the print).
PictureFile readPictureFile(const QString &path) {
  mobile_picture_file::rememberPicked(path);
  return mobile_picture_file::readPickedFile(path);
}

void logPictureReadError(const QString &error) {
  qDebug().noquote() << QStringLiteral("读取图片字节失败: ") + error;
}

QString fileNameOf(const QString &path) {
  return QFileInfo(path).fileName();
}

bool fileExists(const QString &path) {
  return !path.isEmpty() && QFileInfo::exists(path);
}

// Returns shared ownership, so a coroutine can go on using the shape after a wait even if the
// document has dropped it meanwhile. Null stands alike for a bad index, an empty slot and a shape
// of another type.
MobileShapePtr imageShapeAt(const MobileShapeList &shapes, int index) {
  if (index < 0 || index >= int(shapes.size()) || !shapes[std::size_t(index)] ||
      shapes[std::size_t(index)]->type != MobileShapeType::image) {
    return nullptr;
  }
  return shapes[std::size_t(index)];
}

QList<int> toQList(const std::vector<int> &values) {
  return QList<int>(values.begin(), values.end());
}
std::vector<int> toVector(const QList<int> &values) {
  return std::vector<int>(values.begin(), values.end());
}
}  // namespace

QCoro::Task<> MobileLabelEditing::handlePickedImagePath(QString path) {
  QPointer<Controller> self(&_editor);
  // The new pick is not in the pick state yet, so it is passed as keepPath; otherwise the cleanup
  // could delete it from the cache before it is stored.
  co_await cleanupFilePickerCache(path);
  const std::optional<QString> stored = co_await finalizePickedImagePath(path);
  // self is tested first because _editor is a reference that may no longer have an object behind
  // it.
  if (!self || _editor.isDisposed() || !stored) {
    co_return;
  }
  // The pick state takes the stored path before the closing cleanup, which reads that state to
  // decide what stays. The PDF fields are emptied because addImageShapeFromPickState prefers PDF
  // pages to a picture.
  setPickedImagePath(stored);
  setPickedImageName(fileNameOf(*stored));
  setPickedPdfPageImages({});
  setPickedPdfPath({});
  setPickedPdfPageIndices({});
  // Looked up after the waits, so the selection at this moment decides which shape gets the
  // picture.
  if (const MobileShapePtr shape = imageShapeAt(_editor.document().shapes(), _selectedShapeIndex)) {
    shape->imagePath = stored;
    shape->pdfPages.clear();
    shape->currentPdfPageIndex = 0;
    shape->pdfFilePath.clear();
    shape->selectedPdfPageIndices.clear();
    PictureFile file = readPictureFile(*stored);
    if (file.bytes) {
      const double ratio = co_await _decodeImageAspectRatio(*file.bytes);
      if (!self || _editor.isDisposed()) {
        co_return;
      }
      // Bytes and ratio are set together after the wait, so that the two belong to the same
      // picture.
      shape->imageBytes = std::move(file.bytes);
      shape->imageAspectRatio = ratio;
    }
    shape->cropRect.reset();
    shape->invalidateCropCache();
    snapImageShapeToAspectRatio(*shape);
    _editor.document().refreshShapes();
  }
  co_await cleanupFilePickerCache();
}

QCoro::Task<> MobileLabelEditing::setImagePathForShape(int index, QString path) {
  // The shape is settled before the waits, so a later change of selection or order does not send
  // the picture to another one.
  const MobileShapePtr shape = imageShapeAt(_editor.document().shapes(), index);
  if (!shape) {
    co_return;
  }
  QPointer<Controller> self(&_editor);
  co_await cleanupFilePickerCache(path);
  const std::optional<QString> stored = co_await finalizePickedImagePath(path);
  if (!self || _editor.isDisposed() || !stored) {
    co_return;
  }
  shape->imagePath = stored;
  PictureFile file = readPictureFile(*stored);
  if (file.bytes) {
    const double ratio = co_await _decodeImageAspectRatio(*file.bytes);
    if (!self || _editor.isDisposed()) {
      co_return;
    }
    shape->imageBytes = std::move(file.bytes);
    shape->imageAspectRatio = ratio;
  } else {
    logPictureReadError(file.error);
    // An unreadable file leaves the shape with the new path and no bytes, rather than with the
    // previous picture.
    shape->imageBytes.reset();
  }
  shape->invalidateCropCache();
  snapImageShapeToAspectRatio(*shape);
  _editor.document().refreshShapes();
  setPickedImagePath(stored);
  setPickedImageName(fileNameOf(*stored));
  co_await cleanupFilePickerCache();
}

QCoro::Task<> MobileLabelEditing::handlePickedPdfPath(QString path) {
  QPointer<Controller> self(&_editor);
  co_await cleanupFilePickerCache(path);
  const std::shared_ptr<MobilePdfPagePicker> picker = MobilePdfPagePicker::current();
  if (!picker) {
    co_return;
  }
  const std::optional<QList<int>> chosen = co_await picker->choosePages(path, {});
  // No answer and an empty choice both end here, before the pick state or the shape is changed.
  if (!self || _editor.isDisposed() || !chosen || chosen->isEmpty()) {
    co_return;
  }
  // Rendering comes before finalizePickedPdfPath, which may move the file out of the cache; after
  // that, path would no longer lead to it.
  const std::vector<QByteArray> pages = co_await renderPdfPages(path, toVector(*chosen));
  if (!self || _editor.isDisposed() || pages.empty()) {
    co_return;
  }
  const QString stored = (co_await finalizePickedPdfPath(path)).value_or(path);
  const double ratio = co_await _decodeImageAspectRatio(pages.front());
  if (!self || _editor.isDisposed()) {
    co_return;
  }
  // Clearing the picture path leaves the PDF as the one source in the pick state.
  setPickedImagePath(std::nullopt);
  setPickedImageName(fileNameOf(stored));
  setPickedPdfPageImages(QByteArrayList(pages.begin(), pages.end()));
  setPickedPdfPath(stored);
  setPickedPdfPageIndices(*chosen);
  if (const MobileShapePtr shape = imageShapeAt(_editor.document().shapes(), _selectedShapeIndex)) {
    shape->imagePath.reset();
    shape->pdfPages = pages;
    // Counts within pdfPages, not within the PDF: with two pages chosen it is 0 or 1.
    shape->currentPdfPageIndex = 0;
    shape->pdfFilePath = stored;
    shape->selectedPdfPageIndices = toVector(*chosen);
    shape->imageBytes = pages.front();
    shape->imageAspectRatio = ratio;
    shape->cropRect.reset();
    shape->invalidateCropCache();
    snapImageShapeToAspectRatio(*shape);
    _editor.document().refreshShapes();
  }
  co_await cleanupFilePickerCache();
}

QCoro::Task<> MobileLabelEditing::reselectShapePdfPages(int index) {
  const MobileShapePtr shape = imageShapeAt(_editor.document().shapes(), index);
  const std::shared_ptr<MobilePdfPagePicker> picker = MobilePdfPagePicker::current();
  if (!shape || !picker || !fileExists(shape->pdfFilePath)) {
    co_return;
  }
  QPointer<Controller> self(&_editor);
  // Copied out, since the shape's own field could change during the waits.
  const QString path = shape->pdfFilePath;
  const std::optional<QList<int>> chosen =
      co_await picker->choosePages(path, toQList(shape->selectedPdfPageIndices));
  if (!self || _editor.isDisposed() || !chosen || chosen->isEmpty()) {
    co_return;
  }
  // The step is recorded before the wait for the pages, so that it holds the old ones.
  _editor.document().pushUndoState();
  const std::vector<QByteArray> pages = co_await renderPdfPages(path, toVector(*chosen));
  if (!self || _editor.isDisposed() || pages.empty()) {
    co_return;
  }
  const double ratio = co_await _decodeImageAspectRatio(pages.front());
  if (!self || _editor.isDisposed()) {
    co_return;
  }
  shape->pdfPages = pages;
  shape->selectedPdfPageIndices = toVector(*chosen);
  shape->currentPdfPageIndex = 0;
  shape->imageBytes = pages.front();
  shape->imageAspectRatio = ratio;
  shape->invalidateCropCache();
  snapImageShapeToAspectRatio(*shape);
  _editor.document().refreshShapes();
}

// The parameters are taken by value so that the coroutine owns them across its waits; a reference
// could outlive what the caller passed. If there are pages, they win over imagePath.
QCoro::Task<> MobileLabelEditing::addImageShape(std::optional<QString> imagePath, QString pdfFilePath,
                                                std::vector<QByteArray> pdfPages,
                                                std::vector<int> selectedPdfPageIndices) {
  QPointer<Controller> self(&_editor);
  _editor.document().pushUndoState();
  const QSizeF size = fitDefaultComponentSize(kImageDefaultSideMm, kImageDefaultSideMm);
  const QPointF center = getNextInsertCenter(size.width(), size.height());
  auto shape = std::make_shared<MobileShape>(MobileShapeType::image, center.x(), center.y(), size.width(),
                                             size.height());
  if (!pdfPages.empty()) {
    shape->imagePath.reset();
    shape->pdfPages = pdfPages;
    shape->selectedPdfPageIndices = selectedPdfPageIndices;
    shape->currentPdfPageIndex = 0;
    shape->pdfFilePath = pdfFilePath;
    shape->imageBytes = pdfPages.front();
    shape->imageAspectRatio = co_await _decodeImageAspectRatio(pdfPages.front());
  } else {
    shape->imagePath = imagePath;
    if (imagePath && !imagePath->isEmpty()) {
      PictureFile file = readPictureFile(*imagePath);
      if (file.bytes) {
        shape->imageAspectRatio = co_await _decodeImageAspectRatio(*file.bytes);
        // Moved after the decode, which still needs the bytes.
        shape->imageBytes = std::move(file.bytes);
      } else {
        // The shape is still added, with its path but without picture bytes.
        logPictureReadError(file.error);
      }
    }
  }
  if (!self || _editor.isDisposed()) {
    co_return;  // closed meanwhile: the label is no longer edited
  }
  // Snap first, fit second: a ratio of 0.5 turns 30 by 30 mm into 30 by 60, and the fit has to see
  // that new height. The append comes after the waits, so the document does not hold a half-filled
  // shape.
  snapImageShapeToAspectRatio(*shape);
  fitNewShapeGeometryToLabel(*shape);
  _editor.document().appendShape(shape);
  _editor.document().refreshShapes();
  selectNewShapeForEditing(int(_editor.document().shapes().size()) - 1);
}

QCoro::Task<> MobileLabelEditing::addImageShapeFromPickState() {
  if (!_pickedPdfPageImages.isEmpty()) {
    // The pick is copied out and cleared before the wait, so a second call made meanwhile does not
    // insert the same pages again.
    const std::vector<QByteArray> pages(_pickedPdfPageImages.begin(), _pickedPdfPageImages.end());
    const std::vector<int> numbers = toVector(_pickedPdfPageIndices);
    const QString pdf = _pickedPdfPath;
    setPickedImagePath(std::nullopt);
    setPickedImageName({});
    setPickedPdfPageImages({});
    setPickedPdfPath({});
    setPickedPdfPageIndices({});
    co_await addImageShape(std::nullopt, pdf, pages, numbers);
  } else if (_pickedImagePath && !_pickedImagePath->isEmpty()) {
    const QString picture = *_pickedImagePath;
    setPickedImagePath(std::nullopt);
    setPickedImageName({});
    co_await addImageShape(picture);
  } else {
    co_await addImageShape();
  }
}
