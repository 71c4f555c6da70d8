/*
 * Takes picked pictures and PDFs out of the picker cache into the media folders, clears that
 * cache, and changes the page, crop and proportions of image shapes. A stored file is named after
 * the hash of its content, so picking the same content again finds the file already there if the
 * extension matches. The cleanup deletes what is not in use, so a path has to be in the pick
 * state, on a shape or in keepPath before it runs. Page and crop changes record an undo step
 * first, then set the value, drop the crop cache and refresh.
 */
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/image/mobile_picker_cache.h"
#include "mobile_label_editor/image/mobile_picture_decode_budget.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cmath>

using Controller = MobileLabelContentEditorController;

namespace {
constexpr double kImageSnapToleranceMm = 0.01;

// What a take-over of a picked file came to: the stored path, or why it failed.
struct TakeOver {
  // Empty together with error when there was no file to take: the path was empty or led nowhere.
  std::optional<QString> stored;
  QString error;
};

QString sha1HexOfFile(const QString &path, QString &error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = file.errorString();
    return {};
  }
  QCryptographicHash hash(QCryptographicHash::Sha1);
  if (!hash.addData(&file)) {
    error = QStringLiteral("cannot read ") + path;
    return {};
  }
  return QString::fromLatin1(hash.result().toHex());
}

// Moves a picked file from the picker cache into folder under the SHA-1 of its bytes;
// a file outside the cache stays where it is and is used in place.
TakeOver takeOverPickedFile(const QString &path, const QString &folder, const QString &fixedExtension) {
  if (path.isEmpty() || !QFileInfo::exists(path)) {
    return {};
  }
  if (!mobile_picker_cache::contains(path)) {
    return {path, {}};
  }
  TakeOver result;
  const QString hex = sha1HexOfFile(path, result.error);
  if (hex.isEmpty()) {
    return result;
  }
  if (folder.isEmpty() || !QDir().mkpath(folder)) {
    result.error = QStringLiteral("cannot create ") + folder;
    return result;
  }
  QString extension = fixedExtension;
  // A picked "a.JPG" keeps ".JPG" and a name without a suffix gets ".png"; the PDF caller passes
  // its own extension.
  if (extension.isEmpty()) {
    const QString suffix = QFileInfo(path).suffix();
    extension = suffix.isEmpty() ? QStringLiteral(".png") : QLatin1Char('.') + suffix;
  }
  const QString target = QDir(folder).filePath(hex + extension);
  if (QFileInfo::exists(target)) {
    QFile::remove(path);  // the same content is stored already; a failure is ignored
    return {target, {}};
  }
  // A rename can fail where a copy works, so the copy is tried before giving up. The source is
  // removed after the copy has succeeded, so a failed copy leaves it in place.
  if (!QFile::rename(path, target)) {
    QFile source(path);
    if (!source.copy(target)) {
      result.error = source.errorString();
      return result;
    }
    QFile::remove(path);
  }
  return {target, {}};
}

double aspectRatioOf(const QByteArray &bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  QImageReader reader(&buffer);
  // A picture over the budget is turned away before read() decodes it. A result of 0 means that
  // the ratio is unknown.
  if (!mobilePictureFitsDecodeBudget(reader)) {
    return 0;
  }
  const QImage image = reader.read();
  if (image.isNull() || image.height() == 0) {
    return 0;
  }
  return double(image.width()) / image.height();
}

bool isImageShapeAt(const MobileShapeList &shapes, int index) {
  return index >= 0 && index < int(shapes.size()) && shapes[std::size_t(index)] &&
         shapes[std::size_t(index)]->type == MobileShapeType::image;
}

void logPdfTakeOverError(const QString &error, const QString &path) {
  qDebug().noquote() << QStringLiteral("finalizePickedPdfPath error: ") + error << path;
}
}  // namespace

QCoro::Task<std::optional<QString>> MobileLabelEditing::finalizePickedImagePath(QString path) {
  co_return takeOverPickedFile(path, phone_media_folders::images(), {}).stored;
}

// Falls back to the picked path when the take-over fails, whereas finalizePickedImagePath then
// gives no value.
QCoro::Task<std::optional<QString>> MobileLabelEditing::finalizePickedPdfPath(QString path) {
  if (path.isEmpty() || !QFileInfo::exists(path)) {
    co_return std::nullopt;
  }
  const TakeOver taken = takeOverPickedFile(path, phone_media_folders::pdfs(), QString::fromLatin1(".pdf"));
  if (taken.stored) {
    co_return taken.stored;
  }
  logPdfTakeOverError(taken.error, path);
  co_return path;
}

QCoro::Task<> MobileLabelEditing::cleanupFilePickerCache(std::optional<QString> keepPath) {
  // Everything a label or the pick still names stays, the picked PDF included: choosing
  // its pages again needs the file.
  QSet<QString> keep;
  const auto add = [&keep](const QString &p) {
    if (!p.isEmpty()) {
      // The lookup during the walk compares text, so paths are made absolute and cleaned:
      // "/c/x/../a.pdf" is kept as "/c/a.pdf".
      keep.insert(QDir::cleanPath(QFileInfo(p).absoluteFilePath()));
    }
  };
  if (_pickedImagePath) {
    add(*_pickedImagePath);
  }
  add(_pickedPdfPath);
  if (keepPath) {
    add(*keepPath);
  }
  for (const MobileShapePtr &shape : _writableShapes()) {
    if (shape && shape->type == MobileShapeType::image) {
      add(shape->imagePath.value_or(QString()));
      add(shape->pdfFilePath);
    }
  }
  for (const QString &folder : mobile_picker_cache::folders()) {
    if (!QFileInfo(folder).isDir()) {
      continue;
    }
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString file = QDir::cleanPath(it.next());
      if (!keep.contains(file)) {
        QFile::remove(file);  // a failure is ignored; the walk goes on
      }
    }
  }
  co_return;
}

QCoro::Task<double> MobileLabelEditing::_decodeImageAspectRatio(QByteArray bytes) {
  if (bytes.isEmpty()) {
    co_return 0.0;
  }
  // Decoding runs on a pool thread, so a large picture does not hold up the calling thread.
  co_return co_await QtConcurrent::run(aspectRatioOf, bytes);
}

void MobileLabelEditing::snapImageShapeToAspectRatio(MobileShape &shape) {
  // Written as !(ratio > 0) so that NaN is turned away along with 0, the value for an unknown
  // ratio.
  if (shape.type != MobileShapeType::image || !shape.keepImageAspectRatio || !(shape.imageAspectRatio > 0)) {
    return;
  }
  // The width stays and the height follows: 30 mm at a ratio of 1.5 gives 20 mm. Smaller
  // differences than the tolerance are left alone.
  const double height = shape.width / shape.imageAspectRatio;
  if (std::isfinite(height) && std::abs(height - shape.height) > kImageSnapToleranceMm) {
    shape.height = height;
  }
}

void MobileLabelEditing::selectShapePdfPage(int index, int page) {
  if (!isImageShapeAt(_writableShapes(), index)) {
    return;
  }
  MobileShape &shape = *_writableShapes()[std::size_t(index)];
  // Choosing the page already shown returns before the undo step, so it leaves no empty step
  // behind.
  if (page < 0 || page >= int(shape.pdfPages.size()) || page == shape.currentPdfPageIndex) {
    return;
  }
  _editor.document().pushUndoState();
  shape.currentPdfPageIndex = page;
  shape.imageBytes = shape.pdfPages[std::size_t(page)];
  shape.invalidateCropCache();
  _editor.document().refreshShapes();
  // Decoded on the calling thread, after the refresh for the new page. If decoding fails, the old
  // ratio and size stay.
  const double ratio = aspectRatioOf(*shape.imageBytes);
  if (ratio > 0) {
    shape.imageAspectRatio = ratio;
    snapImageShapeToAspectRatio(shape);
    _editor.document().refreshShapes();
  }
}

void MobileLabelEditing::updateSelectedImageCropRect(std::optional<QRectF> rect) {
  if (!isImageShapeAt(_writableShapes(), _selectedShapeIndex)) {
    return;
  }
  MobileShape &shape = *_writableShapes()[std::size_t(_selectedShapeIndex)];
  _editor.document().pushUndoState();
  std::optional<QRectF> crop;
  if (rect && *rect != QRectF() && rect->width() > 0 && rect->height() > 0) {
    // Edges are fractions of the picture. A span from -0.2 to 0.5 becomes 0 to 0.5; one from 1.2
    // to 1.5 collapses to 1 and 1, which clears the crop.
    const double left = std::clamp(rect->left(), 0.0, 1.0);
    const double top = std::clamp(rect->top(), 0.0, 1.0);
    const double right = std::clamp(rect->right(), 0.0, 1.0);
    const double bottom = std::clamp(rect->bottom(), 0.0, 1.0);
    if (left < right && top < bottom) {
      crop = QRectF(QPointF(left, top), QPointF(right, bottom));
    }
  }
  shape.cropRect = crop;
  shape.invalidateCropCache();
  _editor.document().refreshShapes();
}
