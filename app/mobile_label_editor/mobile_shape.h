#pragma once

// The field list of a phone element is long because every kind's fields travel with
// every shape (snapshots and undo copies carry them all); the header is that list.

#include "core/json_fwd.h"
#include "label_editor/services/data_pipeline_config.h"
#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor/mobile_shape_type.h"

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// The fields a shape's constructor takes by name, each with its default; the others
// (data processing, anchor, links, serial mirrors, image fields) start at theirs.
struct MobileShapeFields {
  // Identity, state and geometry.
  std::optional<QString> sourceZnteUuid;
  std::optional<QString> znteName;
  std::optional<QString> znteDescription;
  bool locked = false;
  bool isVisible = true;
  bool isGrouped = false;
  QStringList groupWith;
  double thickness = 1;
  double rotation = 0;

  // Line and box.
  int rectShapeType = 0;
  double cornerRadius = 0;

  // Table and cell binding.
  int tableRows = 2;
  int tableCols = 2;
  std::vector<double> tableRowFractions;
  std::vector<double> tableColumnFractions;
  std::vector<std::vector<int>> tableMerges;
  std::optional<QString> boundTableId;
  int boundCellRow = 0;
  int boundCellCol = 0;

  // Text.
  QString textContent;
  QString textFontFamily = QStringLiteral("思源黑体");
  double textFontSize = 2.2486486486486488;
  MobileTextAlign textAlign = MobileTextAlign::center;
  bool isTextBold = false;
  bool isTextItalic = false;
  bool isTextUnderline = false;
  bool isTextOverline = false;
  bool isTextStrikethrough = false;
  int textColorSchemeIndex = 0;
  bool isTextMirrorHorizontal = false;
  bool isTextMirrorVertical = false;
  bool isTextSideways = false;
  bool isMultiLine = false;
  double textLetterSpacing = 0;
  double textLineSpacing = 1;
  double textAspectRatio = 1;

  // Arc text.
  double textArcRadius = 0;
  double textArcAngle = 0;
  bool textArcClockwise = true;
  bool textArcFacingInward = false;
  double textArcSweep = 0;

  // Char template (its switch sits with the barcode's fields below, which a layout pass
  // reads together).
  QString charTemplate;

  // Linear barcode.
  QString barcodeType = QStringLiteral("CODE128");
  QString barcodeData = QStringLiteral("12345678");
  int multiplier = 3;
  bool showHumanReadableText = true;
  bool enableCharTemplate = false;
  QString barcodeFontFamily = QStringLiteral("系统字体");
  double barcodeFontSize = 2.2486486486486488;
  double barcodeTextDistance = 0;
  int barcodeTextPosition = 0;
  int barcodeTextAlign = 1;
  bool barcodeTextReverse = false;
  bool isBarcodeMirrorHorizontal = false;
  bool isBarcodeMirrorVertical = false;

  // Per-symbology settings of linear barcodes.
  int code128Size = 3;
  int code39Size = 3;
  int code93Size = 3;
  int itfSize = 3;
  int itf14Size = 3;
  int matrix25Size = 3;
  int isbnSize = 3;
  int code128EncodingMode = 0;
  int code128CodeSet = 0;
  bool code128Gs1Parens = false;
  bool code39Mod43Check = false;
  bool code39ShowStartStopChar = false;
  bool code93ShowCheck = false;
  double itfRatio = 2;
  bool itfMod10Check = false;
  int itf14BorderType = 0;
  int itf14BorderWidth = 5;
  bool matrix25Mod10Check = false;
  bool codabarMod16Check = false;
  bool codabarShowStartStopChar = false;
  int codabarStartChar = 0;
  int codabarStopChar = 0;
  int ean8AddDigitSupplement = 0;
  int ean13AddDigitSupplement = 0;
  int upcaAddDigitSupplement = 0;
  int upceAddDigitSupplement = 0;
  int isbnAddDigitSupplement = 0;
  double ean8GuardBarHeight = 5;
  double ean13GuardBarHeight = 5;
  double upcaGuardBarHeight = 5;
  double upceGuardBarHeight = 5;
  double isbnGuardBarHeight = 5;

  // Two-dimensional codes (PDF417 and Han Xin reuse the QR fields).
  QString qrData = QStringLiteral("1234567890");
  std::optional<int> qrVersionNumber = 0;
  int qrErrorCorrectLevel = 0;
  int qrMultiplier = 6;
  int qrSize = 6;
  int qrEncodingMode = 0;
  int qrMaskMode = 0;
  QString dataMatrixData = QStringLiteral("12345678");
  int dataMatrixXDimension = 12;
  int dataMatrixEncodingMode = 0;
  int dataMatrixSize = 0;
  bool dataMatrixSquareOnly = true;
  bool dataMatrixDmre = false;
  int pdf417Columns = 0;
  int pdf417Rows = 0;
  int pdf417RowHeightRatio = 3;
};

// The fill a constructor is given: a colour, or only whether the box is filled.
struct MobileShapeFill {
  std::optional<quint32> fillColorValue;
  bool isFilled = false;
};

// One element of a phone label, whatever its kind; plain mutable data with the
// derived getters of its data shaping, codes and picture.
// Shared ownership lets caches key a shape by identity, weakly (weak_from_this).
// The data processing is the desktop element's DataPipelineConfig, one list of options
// for both editors; as the last base it sits just before the geometry below.
class MobileShape : public MobileShapeFields,
                    public std::enable_shared_from_this<MobileShape>,
                    public DataPipelineConfig {
 public:
  MobileShape(MobileShapeType type, double x, double y, double width, double height,
              MobileShapeFields fields = {}, MobileShapeFill fill = {});
  // Defined with the library, so that every copy and every end of a shape runs its
  // optimised code: an inline one is instantiated again in each test file, and a
  // program whose unoptimised test files are linked first runs theirs.
  // A copy of a const shape is made on purpose only: its sources would come out writable.
  MobileShape(MobileShape &other);
  explicit MobileShape(const MobileShape &other);
  MobileShape(MobileShape &&other) noexcept;
  MobileShape &operator=(const MobileShape &other);
  MobileShape &operator=(MobileShape &&other) noexcept;
  ~MobileShape();

  double x;
  double y;
  double width;
  double height;
  MobileShapeType type;  // beside the width and the data processing, which a layout pass reads with it
  quint32 fillColorValue = 0;

  bool expandFromCenter = false;
  MobileDataLinkerList dataLinkers;
  bool isSerial = false;
  int serialStep = 1;
  bool serialIncrement = true;

  // Image or PDF page. cropRect holds fractions 0..1: left, top, right, bottom.
  std::optional<QString> imagePath;
  std::optional<QByteArray> imageBytes;
  double imageAspectRatio = 0;
  bool keepImageAspectRatio = true;
  bool imageInvertColors = false;
  bool isImageMirrorHorizontal = false;
  bool isImageMirrorVertical = false;
  int imageProcessingMode = 0;
  std::optional<QRectF> cropRect;
  std::vector<QByteArray> pdfPages;
  int currentPdfPageIndex = 0;
  QString pdfFilePath;
  std::vector<int> selectedPdfPageIndices;

  // The cropped picture, kept until the key changes; never stored or copied. A memo of
  // imageBytes and cropRect, so a const shape fills it too.
  mutable std::optional<QByteArray> croppedImageBytes;
  mutable std::optional<QString> cropCacheKey;

  bool isFilled() const { return fillColorValue != 0x00000000u; }
  void setIsFilled(bool filled);

  // Filter, truncate, character count; no template.
  QString applyDataProcessing(const QString &text) const;
  // applyDataProcessing, then the char template.
  QString displayCharTemplateDataFor(const QString &text) const;
  QString linkerDisplayDataAt(int recordIndex) const;
  QString linkerDisplayData() const;
  QString processedDataAt(const QString &text, int recordIndex) const;
  QString effectiveBarcodeData() const { return displayCharTemplateDataFor(barcodeData); }
  QString effectiveQrData() const { return displayCharTemplateDataFor(qrData); }
  QString effectiveDataMatrixData() const { return displayCharTemplateDataFor(dataMatrixData); }

  QString normalizedBarcodeType() const;
  int effectiveBarcodeXDimension() const;
  double effectiveEanUpcGuardBarHeight() const;
  int effectiveEanUpcAddDigitSupplement() const;

  nlohmann::ordered_json advancedDataOptionsToJson() const;
  // Raises MobileJsonTypeError on a value of the wrong kind; the options read before
  // it keep their new values.
  void readAdvancedDataOptionsFromJson(const nlohmann::ordered_json &map);
  nlohmann::ordered_json anchorOptionsToJson() const;
  void readAnchorOptionsFromJson(const nlohmann::ordered_json &map);
  void copyAdvancedDataOptionsFrom(const MobileShape &other);
  void copyAnchorOptionsFrom(const MobileShape &other) { expandFromCenter = other.expandFromCenter; }

  // imageBytes cropped by cropRect, cached per crop and byte length.
  std::optional<QByteArray> getDisplayBytes() const;
  // The crop as a new PNG, or the input itself when there is nothing to crop or the
  // bytes are not a picture this decoder accepts.
  static QByteArray cropImageBytes(const QByteArray &bytes, const std::optional<QRectF> &cropRect);
  void invalidateCropCache();
};

using MobileShapePtr = std::shared_ptr<MobileShape>;
using MobileConstShapePtr = std::shared_ptr<const MobileShape>;
