#pragma once

#include "label_editor/elements/widget_specific_controller.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// A crop in fractions (0 to 1) of the decoded picture's width and height.
struct MediaCropRect {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  double width() const { return right - left; }
  double height() const { return bottom - top; }
  bool isAllZero() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  bool operator==(const MediaCropRect &) const = default;
};

// The image element: a picture (PNG, JPEG or BMP file) or one page of an imported PDF,
// held in the document as Base64 text. It is cropped, inverted and stretched to its
// box; on print it is captured at the print head's resolution, binarised by dithering
// or a threshold and sent as a stored graphic. With PDF pages, each label of a job
// shows the page of its number (the last page once the pages run out).
namespace media_widget {
// The extensions the picker offers: the pictures, and "pdf" when PDF can be rendered.
QStringList mediaPickerExtensions(bool pdfAvailable);
// Whether a PDF page rendered at width x height pixels stays within the picture
// allocation limit (QImageReader's, which the rendered picture is decoded under).
bool pdfPageFits(double width, double height);
}  // namespace media_widget

class MediaWidgetController : public WidgetSpecificController {
  Q_OBJECT

 public:
  static inline const QString kIcon = QStringLiteral("assets/pages/lab_editor/icon_media.svg");
  // Shown while the element holds no picture and no file is at its path.
  static inline const QString kBuiltInPicture = QStringLiteral(":/assets/label_editor/zantor.jpeg");

  MediaWidgetController(LabelEditorController *editor, const QString &uuid,
                        const std::optional<QString> &imagePath = std::nullopt);

  // Fields.
  const QString &imagePath() const { return _imagePath; }
  const QString &imageData2base64() const { return _imageData2base64; }
  bool imageInvertColors() const { return _imageInvertColors; }
  int imageProcessingMode() const { return _imageProcessingMode; }
  const QStringList &pdfPages() const { return _pdfPages; }
  int currentPdfPageIndex() const { return _currentPdfPageIndex; }
  const QString &pdfFilePath() const { return _pdfFilePath; }
  const std::vector<int> &selectedPdfPageIndices() const { return _selectedPdfPageIndices; }
  const std::optional<MediaCropRect> &cropRect() const { return _cropRect; }
  bool isRatioed() const { return _isRatioed; }
  double lockedAspectRatio() const { return _lockedAspectRatio; }
  double imgWidth() const { return _imgWidth; }
  double imgHeight() const { return _imgHeight; }
  double ratio() const { return _ratio; }

  // Plain field writes for the picking and PDF import steps (they take their own undo
  // snapshot and notify); each drops the caches it makes stale.
  void setImagePathValue(const QString &path) { _imagePath = path; }
  void setImageData(const QString &base64);
  void setCropRectValue(const std::optional<MediaCropRect> &crop);
  void setPdfPagesValue(const QStringList &pages, int current);
  void setPdfFilePathValue(const QString &path) { _pdfFilePath = path; }
  void setSelectedPdfPageIndicesValue(const std::vector<int> &pages) { _selectedPdfPageIndices = pages; }
  void setRatioValue(double ratio) { _ratio = ratio; }
  void setImageInvertColorsValue(bool on) { _imageInvertColors = on; }
  void setImageProcessingModeValue(int mode) { _imageProcessingMode = mode < 0 ? 0 : mode > 1 ? 1 : mode; }
  // Sets the flag and the ratio corner drags keep (ratio while on, else 0); no undo
  // snapshot, no notification.
  void setIsRatioed(bool on);

  // The decoded picture bytes, through the decode cache; none for no picture or Base64
  // that does not decode (logged on every attempt).
  std::optional<QByteArray> getCachedImageBytes() const;
  // The bytes the canvas and the print show: the picture, cut by a usable crop.
  std::optional<QByteArray> getDisplayBytes() const;
  // The picture the canvas shows while the element holds no bytes: the file at the
  // element's path when one is there, else the built-in picture.
  QString canvasFallbackPath() const;

  // Shows the page of a label: the page clamped to the PDF's pages, when there are any.
  void updatePageIndex(int page) override;
  // The page picked in the page selector; ignored outside the pages.
  void selectPdfPage(int index);

  nlohmann::ordered_json returnCopyValues() const override;
  void updateAllValues(const nlohmann::ordered_json &values) override;

  // The element as printed: the picture stretched to the box at the pixel ratio,
  // coloured, mirrored, rotated and, when monochrome, binarised; empty on any failure.
  QByteArray getWidgetAreaImage(double pixelRatio, CaptureImageFormat format = CaptureImageFormat::png,
                                bool monochrome = true) const;
  QCoro::Task<QByteArray> generateCommand() override;

  // Reads a picture with Qt's allocation limit, scaled while decoding to the target
  // size (a side below 1 keeps the picture's own); without a target, a picture larger
  // than fitWithin (when above 0) on a side is scaled down into it, its ratio kept. A
  // null image and the reason in error when it cannot be read.
  static QImage decodePicture(const QByteArray &bytes, QSize target, QString *error = nullptr,
                              int fitWithin = 0);
  static QImage decodePictureFile(const QString &path, QSize target, QString *error = nullptr,
                                  int fitWithin = 0);
  // Red, green and blue turned to 255 - c, alpha kept; straight (unpremultiplied) result.
  static QImage invertedColours(const QImage &image);

  bool capturesWithoutView() const override { return true; }

  // Picking (see the picking source). Each step leaves the element as it was when it
  // fails; a successful apply runs beforeCommit right before it changes the element.
  // True when the element now holds the picked picture or pages; failures are logged
  // and shown as tips.
  QCoro::Task<bool> _pickFile(bool storeUndoOnSuccess = false);
  QCoro::Task<bool> _pickFileInner(bool storeUndoOnSuccess);
  QCoro::Task<bool> applyImageBytes(QByteArray bytes, std::function<void()> beforeCommit, QString sourcePath);
  // The pages as PNG at the print head's resolution, in the order asked; pages
  // outside the document are skipped, the first error ends the list.
  // The pages rendered; none, with _pdfRefusalKey naming the message when the file was
  // refused for a reason of its own (a page too large, not read in time).
  QCoro::Task<QList<QByteArray>> _renderPdfPages(QString path, std::vector<int> pageNumbers);
  QCoro::Task<bool> _applyRenderedPdfPages(QList<QByteArray> pages, std::function<void()> beforeCommit,
                                           std::vector<int> pageNumbers, QString path);
  // The page selector's re-import of other pages of the same file.
  QCoro::Task<> _reselectPdfPages();
  // The tip dialog with the message; logged when no dialog can be shown.
  void _showTips(const QString &message);
  QString _pdfRefusalKey;
  void _showPdfUnsupportedTips();
  // The crop dialog's answer: none changes nothing, the all-zero rectangle removes
  // the crop, any other becomes the crop.
  void applyCropAnswer(const std::optional<MediaCropRect> &answer);
  // A new image element filled from a picked file and added to the label; none when
  // the pick did not succeed (the label is unchanged).
  static QCoro::Task<MediaWidgetController *> pickAndAdd(LabelEditorController *editor);

  // What the capture key of the crop cache holds, for tests.
  const std::optional<QString> &cropKey() const { return _cropKey; }

 private:
  void duplicate();
  void dropCaches();
  void restoreOwnValues(const nlohmann::ordered_json &values);
  // Puts rendered PDF pages into the element, the first one shown.
  void putPdfPages(const QList<QByteArray> &pages, const std::vector<int> &pageNumbers);
  // The ratio of a picture applied: its flag follows, the box takes the proportions
  // when it still fits, listeners are told.
  void takeRatio(double ratio);
  // The picture stretched to the box at the pixel ratio, before the colour step.
  QImage sourcePicture(double pixelRatio) const;

  QString _imagePath;
  QString _imageData2base64;
  bool _imageInvertColors = false;
  int _imageProcessingMode = 1;
  QStringList _pdfPages;
  int _currentPdfPageIndex = 0;
  QString _pdfFilePath;
  std::vector<int> _selectedPdfPageIndices;
  std::optional<MediaCropRect> _cropRect;
  bool _isRatioed = true;
  double _lockedAspectRatio = 0.0;
  double _imgWidth = 0.0;
  double _imgHeight = 0.0;
  double _ratio = 0.0;

  // Decode cache: the Base64 text last decoded, its bytes and the text's hash.
  mutable QString _decodedSource;
  mutable std::optional<QByteArray> _decodedBytes;
  mutable size_t _decodedSourceHash = 0;
  // Crop cache: the key of the last crop and its PNG bytes.
  mutable std::optional<QString> _cropKey;
  mutable std::optional<QByteArray> _croppedBytes;
};
