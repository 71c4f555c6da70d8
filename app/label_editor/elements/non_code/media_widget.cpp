/*
 * Keeps an imported picture as Base64 text, with optional crop and PDF pages, and turns it into
 * bytes for the canvas and a graphic for the printer. The text is decoded on demand and cached,
 * and the crop is cut from the decoded bytes and cached under a key of its own, so code that
 * replaces the text or the crop must drop these caches. Printing takes the cropped bytes, or a
 * file when there are none, stretches them to the box, applies colour, mirror and rotation, and
 * then makes the result two-valued. Stored values are read key by key, and a wrong type ends the
 * restore at that key.
 */
#include "label_editor/elements/non_code/media_widget.h"

#include "core/logger.h"
#include "core/sdk_log.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/stored_values.h"
#include "label_editor/services/globals_printer_profile.h"
#include "label_editor/services/image_processing_service.h"
#include "link/globals.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace media_widget {

// A type error of a stored value: ends the restore.
[[noreturn]] void wrongType(const char *key, const char *expected) {
  throw std::invalid_argument(std::string("\"") + key + "\" must be " + expected);
}

QString textValue(const nlohmann::ordered_json &value, const char *key) {
  if (!value.is_string())
    wrongType(key, "text");
  return QString::fromStdString(value.get<std::string>());
}

// Besides the type, the range is checked by withinRange, which gets the key along with the number.
double realValue(const nlohmann::ordered_json &value, const char *key) {
  // A whole number stands for a real: writers of the format store 0 as 0.
  if (!value.is_number())
    wrongType(key, "a number");
  return stored_values::withinRange(value.get<double>(), key);
}

// The target side of a capture: the box side at the pixel ratio, rounded.
int targetSide(double side, double pixelRatio) {
  // The box side may be negative, hence std::abs. A side of 100 at a ratio of 2.5 gives 250. A
  // result that is not finite or too large for the int cast becomes 0, which the decoding below
  // reads as "no target for this side".
  const double pixels = std::round(std::abs(side) * pixelRatio);
  return std::isfinite(pixels) && pixels < 1e9 ? int(pixels) : 0;
}

}  // namespace media_widget

MediaWidgetController::MediaWidgetController(LabelEditorController *editor, const QString &uuid,
                                             const std::optional<QString> &imagePath)
    : WidgetSpecificController(editor, uuid) {
  setIcon(kIcon);
  setLabelWidgetType(LabelWidgetType::media);
  updateName(
      globals::isNonChineseLanguage ? QStringLiteral("Imported Media") : QStringLiteral("本机导入图片"),
      false);
  initializeDescriptionIndex();
  notifyListeners();
  _imagePath = imagePath.value_or(QString());
  copyCurrentWidget = [this] { duplicate(); };
}

// Replaces the text and drops both the decoded bytes and the cut made from them; the crop
// rectangle itself stays and applies to the new picture.
void MediaWidgetController::setImageData(const QString &base64) {
  _imageData2base64 = base64;
  dropCaches();
}

// Only the cut depends on the rectangle, so the decoded bytes are kept and need not be decoded
// again.
void MediaWidgetController::setCropRectValue(const std::optional<MediaCropRect> &crop) {
  _cropRect = crop;
  _cropKey.reset();
  _croppedBytes.reset();
}

void MediaWidgetController::setPdfPagesValue(const QStringList &pages, int current) {
  _pdfPages = pages;
  _currentPdfPageIndex = current;
}

// The locked ratio is a copy taken at this moment, and 0 means no lock. A caller that sets both
// must therefore set _ratio first.
void MediaWidgetController::setIsRatioed(bool on) {
  _isRatioed = on;
  _lockedAspectRatio = on ? _ratio : 0.0;
  markDocumentEdited();
}

void MediaWidgetController::dropCaches() {
  _decodedSource.clear();
  _decodedBytes.reset();
  _decodedSourceHash = 0;
  _cropKey.reset();
  _croppedBytes.reset();
}

// Pictures.

std::optional<QByteArray> MediaWidgetController::getCachedImageBytes() const {
  if (_imageData2base64.isEmpty())
    return std::nullopt;
  // Compares the whole text, not a hash, so stale bytes cannot be returned after the text has
  // changed.
  if (_decodedBytes && _decodedSource == _imageData2base64)
    return _decodedBytes;
  const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
      _imageData2base64.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
  // Latin-1 turns characters beyond it into '?', which the strict decoder refuses.
  if (!decoded) {
    Logger::error(QStringLiteral("Error decoding base64 image data"),
                  QStringLiteral("invalid Base64 text (%1 characters)").arg(_imageData2base64.size()));
    return std::nullopt;
  }
  _decodedBytes = *decoded;
  _decodedSource = _imageData2base64;
  // The fixed seed 0 makes the hash depend on the text alone; it stands for the picture in the
  // crop key.
  _decodedSourceHash = qHash(_imageData2base64, 0);
  return _decodedBytes;
}

// Returns the cropped picture as PNG, or the uncropped bytes when there is no usable crop or the
// cut fails. Only a successful cut is cached, so a failing one is tried again at the next call.
std::optional<QByteArray> MediaWidgetController::getDisplayBytes() const {
  const std::optional<QByteArray> base = getCachedImageBytes();
  if (!base)
    return std::nullopt;
  if (!_cropRect || _cropRect->isAllZero() || !(_cropRect->width() > 0) || !(_cropRect->height() > 0))
    return base;
  const MediaCropRect &crop = *_cropRect;
  // Seventeen significant digits tell any two different doubles apart, so even the smallest change
  // of the crop gives a new key.
  const auto number = [](double v) { return QString::number(v, 'g', 17); };
  const QString key = number(crop.left) + QLatin1Char('_') + number(crop.top) + QLatin1Char('_') +
                      number(crop.width()) + QLatin1Char('_') + number(crop.height()) + QLatin1Char('_') +
                      QString::number(qulonglong(_decodedSourceHash));
  if (_croppedBytes && _cropKey == key)
    return _croppedBytes;
  const QImage picture = decodePicture(*base, QSize());
  if (picture.isNull())
    return base;
  try {
    const int W = picture.width();
    const int H = picture.height();
    // std::round rounds halves away from zero.
    const double x = std::round(crop.left * W);
    const double y = std::round(crop.top * H);
    // Rounding can push the origin onto the far edge: 0.996 of 100 pixels becomes 100, which is
    // outside. Written as a negated condition, the test also catches NaN. It guarantees W - x and
    // H - y of at least 1, without which the bounds of the clamps below would be reversed.
    if (!(x >= 0 && x < W) || !(y >= 0 && y < H))
      throw std::out_of_range(QStringLiteral("crop origin (%1, %2) lies outside the %3 x %4 picture")
                                  .arg(x)
                                  .arg(y)
                                  .arg(W)
                                  .arg(H)
                                  .toStdString());
    const int w = int(std::clamp(std::round(crop.width() * W), 1.0, W - x));
    const int h = int(std::clamp(std::round(crop.height() * H), 1.0, H - y));
    const QImage cut = picture.copy(int(x), int(y), w, h);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (cut.isNull() || !cut.save(&buffer, "PNG"))
      throw std::runtime_error("the cut picture could not be encoded");
    _croppedBytes = png;
    _cropKey = key;
    return _croppedBytes;
  } catch (const std::exception &error) {
    // The throws above end here too, so callers see the uncropped picture and never an exception
    // from the cut.
    sdk_func::warning(QStringLiteral("crop error: ") + QString::fromUtf8(error.what()));
    return base;
  }
}

QString MediaWidgetController::canvasFallbackPath() const {
  if (!_imagePath.isEmpty() && QFileInfo(_imagePath).isFile())
    return _imagePath;
  return kBuiltInPicture;
}

namespace media_widget {
// Shared by the byte and the file decoder. A target side below 1 means "not given"; fitWithin
// counts only when neither side is given. Returns a null image on failure and writes the error
// text only then.
QImage readScaled(QImageReader &reader, QSize target, QString *error, int fitWithin) {
  // The orientation stored in a photo is ignored, so sizes and crop fractions refer to the pixels
  // as stored.
  reader.setAutoTransform(false);
  const QSize own = reader.size();
  // Qt's allocation limit holds for the picture as stored, also when it is decoded at
  // a smaller size (some decoders read the whole picture first): a document that
  // claims a picture beyond it does not decode.
  const int limitMb = QImageReader::allocationLimit();
  if (limitMb > 0 && own.isValid()) {
    const QImage::Format format = reader.imageFormat();
    // An unknown format is counted as 32 bits per pixel. A picture of 10000 x 10000 then needs
    // 400,000,000 bytes, about 381 MB, and is refused under a limit of 256.
    const int bits = format == QImage::Format_Invalid
                         ? 32
                         : std::max(1, int(QImage::toPixelFormat(format).bitsPerPixel()));
    const double bytes = double(own.width()) * double(own.height()) * bits / 8;
    if (bytes > double(limitMb) * 1024 * 1024) {
      if (error)
        *error = QStringLiteral("a picture of %1 x %2 pixels exceeds the allocation limit of %3 MB")
                     .arg(own.width())
                     .arg(own.height())
                     .arg(limitMb);
      return {};
    }
  }
  if (target.width() < 1 && target.height() < 1 && fitWithin > 0 && own.isValid() &&
      std::max(own.width(), own.height()) > fitWithin) {
    // Only ever shrinks: 4000 x 2000 with fitWithin 1000 is read as 1000 x 500. Extremely narrow
    // pictures would round to a side of 0, which expandedTo raises to 1.
    reader.setScaledSize(own.scaled(fitWithin, fitWithin, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
  } else if (target.width() >= 1 || target.height() >= 1) {
    // With one side given, the other keeps the picture's own size, so the aspect ratio may change.
    // If that own size is unknown, the scaled size is invalid and the picture is read unscaled.
    const QSize scaled(target.width() >= 1 ? target.width() : own.width(),
                       target.height() >= 1 ? target.height() : own.height());
    if (scaled.isValid())
      reader.setScaledSize(scaled);
  }
  QImage image = reader.read();
  if (image.isNull() && error)
    *error = reader.errorString();
  return image;
}
}  // namespace media_widget

QImage MediaWidgetController::decodePicture(const QByteArray &bytes, QSize target, QString *error,
                                            int fitWithin) {
  // QBuffer wants a pointer to a non-const array. The copy shares its data with the original and
  // outlives the reader.
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // The format is found from the bytes themselves, since a buffer has no file name to go by.
  reader.setDecideFormatFromContent(true);
  return media_widget::readScaled(reader, target, error, fitWithin);
}

QImage MediaWidgetController::decodePictureFile(const QString &path, QSize target, QString *error,
                                                int fitWithin) {
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  return media_widget::readScaled(reader, target, error, fitWithin);
}

QImage MediaWidgetController::invertedColours(const QImage &image) {
  // Inversion needs colours that are not multiplied by alpha; in a premultiplied pixel an inverted
  // channel could exceed its alpha. InvertRgb leaves alpha as it is.
  QImage straight = image.convertToFormat(QImage::Format_ARGB32);
  straight.invertPixels(QImage::InvertRgb);
  return straight;
}

// Pages.

void MediaWidgetController::updatePageIndex(int page) {
  if (!_pdfPages.isEmpty()) {
    // Beyond the last page the last one stays shown: page 7 of 3 gives index 2. An unchanged index
    // skips the replacement and so keeps the caches, while the base class still receives the page
    // as passed in.
    const int shown = std::clamp(page, 0, int(_pdfPages.size()) - 1);
    if (shown != _currentPdfPageIndex) {
      _currentPdfPageIndex = shown;
      setImageData(_pdfPages.at(shown));
    }
  }
  WidgetSpecificController::updatePageIndex(page);
}

// Unlike updatePageIndex, this refuses an index outside the list instead of clamping it. The
// current values are stored before the page changes, so that they still describe the old page.
void MediaWidgetController::selectPdfPage(int index) {
  if (index < 0 || index >= _pdfPages.size())
    return;
  storeCurrentValues();
  _currentPdfPageIndex = index;
  setImageData(_pdfPages.at(index));
  notifyListeners();
}

// Stored values.

nlohmann::ordered_json MediaWidgetController::returnCopyValues() const {
  nlohmann::ordered_json values = buildCommonCopyValues();
  values["imagePath"] = _imagePath.toStdString();
  values["imgWidth"] = _imgWidth;
  values["imgHeight"] = _imgHeight;
  values["ratio"] = _ratio;
  values["isRatioed"] = _isRatioed;
  values["imageData2base64"] = _imageData2base64.toStdString();
  values["imageInvertColors"] = _imageInvertColors;
  values["imageProcessingMode"] = _imageProcessingMode;
  nlohmann::ordered_json pages = nlohmann::ordered_json::array();
  for (const QString &page : _pdfPages)
    pages.push_back(page.toStdString());
  values["pdfPages"] = std::move(pages);
  values["currentPdfPageIndex"] = _currentPdfPageIndex;
  values["pdfFilePath"] = _pdfFilePath.toStdString();
  values["selectedPdfPageIndices"] = _selectedPdfPageIndices;
  // Written as left, top, width and height, not right and bottom; restoreOwnValues expects the
  // same order. An absent key stands for no crop.
  if (_cropRect && !_cropRect->isAllZero())
    values["cropRect"] = {_cropRect->left, _cropRect->top, _cropRect->width(), _cropRect->height()};
  return {{"uuid", uuid().toStdString()}, {"values", values}, {"type", "update"}};
}

// Reads the keys in a fixed order and throws at the first wrong type: values before it are already
// taken over, later ones keep their old state. Absent and null keys change nothing, except
// cropRect, whose absence removes the crop.
void MediaWidgetController::restoreOwnValues(const nlohmann::ordered_json &values) {
  using media_widget::realValue;
  using media_widget::textValue;
  using media_widget::wrongType;
  const auto present = [&values](const char *key) -> const nlohmann::ordered_json * {
    const auto it = values.find(key);
    return it != values.end() && !it->is_null() ? &*it : nullptr;
  };
  if (const auto *v = present("imagePath"))
    _imagePath = textValue(*v, "imagePath");
  if (const auto *v = present("imgWidth"))
    _imgWidth = realValue(*v, "imgWidth");
  if (const auto *v = present("imgHeight"))
    _imgHeight = realValue(*v, "imgHeight");
  // Has to come before "isRatioed", because setIsRatioed copies _ratio into the locked ratio.
  if (const auto *v = present("ratio"))
    _ratio = realValue(*v, "ratio");
  if (const auto *v = present("isRatioed")) {
    if (!v->is_boolean())
      wrongType("isRatioed", "a bool");
    setIsRatioed(v->get<bool>());
  }
  if (const auto *v = present("imageData2base64")) {
    // Drops the decoded bytes only; the cut is dropped at the end, where both branches set the
    // crop.
    _imageData2base64 = textValue(*v, "imageData2base64");
    _decodedSource.clear();
    _decodedBytes.reset();
  }
  // More lenient than the other flags: a value that is not a bool counts as false instead of
  // ending the restore.
  if (const auto *v = present("imageInvertColors"))
    _imageInvertColors = v->is_boolean() && v->get<bool>();
  // Anything but a number is ignored, and a number is cut and clamped to 0 or 1: 2.7 becomes 1 and
  // -3 becomes 0.
  if (const auto *v = present("imageProcessingMode"); v && v->is_number())
    _imageProcessingMode = int(std::clamp(std::trunc(v->get<double>()), 0.0, 1.0));
  if (const auto *v = present("pdfPages")) {
    if (!v->is_array())
      wrongType("pdfPages", "a list of text");
    // Collected aside, so a wrong item in the middle leaves the old page list whole.
    QStringList pages;
    for (const auto &item : *v)
      pages.append(textValue(item, "pdfPages"));
    _pdfPages = pages;
  }
  if (const auto *v = present("currentPdfPageIndex")) {
    if (!v->is_number_integer())
      wrongType("currentPdfPageIndex", "an integer");
    // Clamped to the range of int before the cast, so a huge stored number does not wrap to an
    // unrelated index.
    _currentPdfPageIndex = int(std::clamp<long long>(v->get<long long>(), INT_MIN, INT_MAX));
  }
  if (const auto *v = present("pdfFilePath"))
    _pdfFilePath = textValue(*v, "pdfFilePath");
  if (const auto *v = present("selectedPdfPageIndices")) {
    if (!v->is_array())
      wrongType("selectedPdfPageIndices", "a list of integers");
    std::vector<int> pages;
    for (const auto &item : *v) {
      if (!item.is_number_integer())
        wrongType("selectedPdfPageIndices", "a list of integers");
      pages.push_back(int(std::clamp<long long>(item.get<long long>(), INT_MIN, INT_MAX)));
    }
    _selectedPdfPageIndices = pages;
  }
  if (const auto *v = present("cropRect")) {
    if (!v->is_array() || v->size() < 4)
      wrongType("cropRect", "a list of four numbers");
    double n[4];
    for (size_t i = 0; i < 4; ++i)
      n[i] = realValue((*v)[i], "cropRect");
    // Converts width and height back to edges: [0.1, 0.2, 0.5, 0.6] gives right 0.6 and bottom
    // 0.8. Items after the fourth are ignored.
    setCropRectValue(MediaCropRect{n[0], n[1], n[0] + n[2], n[1] + n[3]});
  } else {
    setCropRectValue(std::nullopt);
  }
}

// An error is logged and goes no further. The fields are refreshed and the listeners notified in
// either case, because part of the values may already have changed.
void MediaWidgetController::updateAllValues(const nlohmann::ordered_json &values) {
  try {
    applyCommonValues(values);
    restoreOwnValues(values);
  } catch (const std::exception &error) {
    Logger::error(QStringLiteral("媒体组件属性更新失败"), QString::fromUtf8(error.what()));
  }
  updateTextControllers();
  notifyListeners();
}

void MediaWidgetController::duplicate() {
  const QString path = _imagePath;
  addDuplicate([path](LabelEditorController *editor, const QString &id) {
    return std::make_shared<MediaWidgetController>(editor, id, path);
  });
}

// Print.

QImage MediaWidgetController::sourcePicture(double pixelRatio) const {
  const QSize target(media_widget::targetSide(width(), pixelRatio),
                     media_widget::targetSide(height(), pixelRatio));
  const std::optional<QByteArray> bytes = getDisplayBytes();
  QString error;
  QImage picture = bytes && !bytes->isEmpty() ? decodePicture(*bytes, target, &error)
                                              : decodePictureFile(canvasFallbackPath(), target, &error);
  if (picture.isNull())
    throw std::runtime_error(("the picture does not decode: " + error).toStdString());
  // Stretched to the box: the aspect ratio is not kept.
  const QSize wanted(target.width() >= 1 ? target.width() : picture.width(),
                     target.height() >= 1 ? target.height() : picture.height());
  // A target side of 0 keeps the decoded size, so only a real difference costs a second scaling.
  if (picture.size() != wanted)
    picture = picture.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return picture;
}

// Returns empty bytes for any failure, which is logged here; the caller has to test for that. With
// monochrome off, the coloured picture is encoded directly after the rotation.
QByteArray MediaWidgetController::getWidgetAreaImage(double pixelRatio, CaptureImageFormat format,
                                                     bool monochrome) const {
  try {
    QImage picture = sourcePicture(pixelRatio);
    // Colour step: inversion, and the white underlay unless transparency is kept.
    if (_imageInvertColors)
      picture = invertedColours(picture);
    // An opaque picture is the same on white.
    if (!textBackReverse() && picture.hasAlphaChannel()) {
      QImage underlay(picture.size(), QImage::Format_ARGB32_Premultiplied);
      if (underlay.isNull())
        throw std::runtime_error("cannot allocate the print picture");
      underlay.fill(Qt::white);
      QPainter painter(&underlay);
      painter.drawImage(QPoint(0, 0), picture);
      painter.end();
      picture = std::move(underlay);
    }
    // Mirrored first, then rotated; for a quarter turn the opposite order gives a different
    // picture.
    picture = rotateImage(mirrorImage(picture));
    if (picture.isNull())
      throw std::runtime_error("cannot allocate the rotated picture");
    if (!monochrome)
      return ImageProcessingService::encode(picture, format, false);
    // Binarisation reads premultiplied colour: a transparent pixel counts as black.
    QImage premultiplied = std::move(picture);
    // The conversion multiplies colour by alpha, and reinterpretAsFormat then relabels the same
    // bytes as straight colour, so nothing divides the alpha out again. White with alpha 128 thus
    // reads as grey 128.
    if (premultiplied.hasAlphaChannel()) {
      premultiplied = premultiplied.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
      premultiplied.reinterpretAsFormat(QImage::Format_RGBA8888);
    }
    // Mode 0 uses a fixed decision per picture element by threshold, any other mode dithers.
    const std::optional<QImage> binary = _imageProcessingMode != 0
                                             ? ImageProcessingService::ditherToBinaryImage(premultiplied)
                                             : ImageProcessingService::thresholdToBinaryImage(premultiplied);
    // Frees the large colour picture before encoding needs more memory.
    premultiplied = QImage();
    if (!binary)
      return {};
    return ImageProcessingService::encode(*binary, format, true);
  } catch (const std::exception &error) {
    sdk_func::error(QStringLiteral("生成媒体组件图像失败"), QString::fromUtf8(error.what()),
                    QStringLiteral("MediaWidgetController::getWidgetAreaImage"));
    return {};
  }
}

// Makes the graphic and its position for the printer. The size is checked before any decoding, and
// an exception from printImageOverride passes straight to the caller.
QCoro::Task<QByteArray> MediaWidgetController::generateCommand() {
  LabelEditorController *editor = labelEditorController();
  const int dpi = editor ? editor->tphDpi() : GlobalsPrinterProfile().dpi();
  const CaptureImageFormat format =
      GlobalsPrinterProfile::legacyPrinter() ? CaptureImageFormat::pcx : CaptureImageFormat::png;
  // Printer dots per canvas unit. At 254 dpi there are 10 dots per millimetre, so a box 30 mm wide
  // becomes 300 dots.
  const double pixelRatio = 1.0 / ((25.4 / dpi) * canvas_units::perMm);
  checkPrintImageSize(std::round(std::abs(width()) * pixelRatio),
                      std::round(std::abs(height()) * pixelRatio));
  QByteArray bytes;
  if (printImageOverride) {
    // The local copy keeps the callable alive across the co_await, even if the member is replaced
    // in the meantime.
    const auto override = printImageOverride;
    bytes = co_await override(pixelRatio);
  } else {
    bytes = getWidgetAreaImage(pixelRatio, format, true);
  }
  // A graphic of no bytes would print nothing and report success: the print stops
  // instead, naming the element.
  if (bytes.isEmpty())
    throw ElementPrintError(name(), QStringLiteral("the picture could not be made"));
  const QPointF offset = rotationPositionOffset();
  co_return graphicCommandAt(bytes, displayXPos() + offset.x(), displayYPos() + offset.y(), dpi);
}
