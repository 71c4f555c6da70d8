#pragma once

// The phone editor's codes and data: the options of every code and the encoders'
// settings of the label's linear barcodes and 2D codes, their geometry at the printer's
// resolution, the data sources and segments (linkers), the shared variables, the
// spreadsheet tables and the RFID content. The editor (MobileLabelContentEditorController)
// owns one and hands it out as codes(); its bodies lie beside this header
// (mobile_label_codes_and_data_*.cpp) and reach the document and the selection through
// the editor they belong to.

#include "core/json_fwd.h"
#include "mobile_label_editor/codes/mobile_barcode_insert_result.h"
#include "mobile_label_editor/codes/mobile_barcode_option_changes.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data_fields.h"
#include "mobile_label_editor/mobile_editor_types.h"

#include <QObject>
#include <QRectF>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class MobileLabelContentEditorController;
struct MobileBarcodeZintSettings;
class MobileSerialLinker;

class MobileLabelCodesAndData : public QObject, public MobileLabelCodesAndDataFields {
  Q_OBJECT
  // Properties.
  Q_PROPERTY(MobileSharedLinkerList sharedLinkers READ sharedLinkers WRITE setSharedLinkers NOTIFY
                 sharedLinkersChanged)
  Q_PROPERTY(int previewRecordIndex READ previewRecordIndex WRITE setPreviewRecordIndex NOTIFY
                 previewRecordIndexChanged)
  Q_PROPERTY(int rfidRevision READ rfidRevision WRITE setRfidRevision NOTIFY rfidRevisionChanged)
  Q_PROPERTY(int selectedLinkerIndex READ selectedLinkerIndex WRITE setSelectedLinkerIndex NOTIFY
                 selectedLinkerIndexChanged)
 public:
  explicit MobileLabelCodesAndData(MobileLabelContentEditorController &editor);
  MobileLabelCodesAndData(const MobileLabelCodesAndData &) = delete;
  MobileLabelCodesAndData &operator=(const MobileLabelCodesAndData &) = delete;

  // Segments of the selected linear barcode or 2D code (nothing for other selections):
  // Defined in codes_and_data/mobile_label_codes_and_data_code_linkers.cpp.
  // the first add turns the code's own data into a first segment (a serial with the
  // serial flag), then appends an empty constant and selects it; both re-derive the
  // code's data from its segments.
  void addLinkerToSelectedCode();
  void removeLinkerFromSelectedCode(int index);
  // Defined in codes_and_data/mobile_label_codes_and_data_code_linkers.cpp.
  // Segments of any selected element, without undo states; each refreshes shapes. An
  // index outside the list changes nothing.
  void addLinkerToSelectedShape(const MobileDataLinkerPtr &source);
  void replaceLinkerInSelectedShape(int index, const MobileDataLinkerPtr &source);
  void removeLinkerFromSelectedShape(int index);
  // Defined in codes_and_data/mobile_label_codes_and_data_code_linkers.cpp.
  // The text's first add: its own text first becomes a segment (a serial with the legacy
  // serial flag, else a constant), then an empty constant is appended and selected.
  void addConstSegmentToSelectedText();
  // Defined in codes_and_data/mobile_label_codes_and_data_code_linkers.cpp.
  // The selected 2D code's segment at the selected index (appended when it has none);
  // its data is re-derived from the segments.
  void update2dDataLinker(const MobileDataLinkerPtr &source);
  // Defined in codes_and_data/mobile_label_codes_and_data_code_linkers.cpp.
  // Kinds 0 constant, 1 serial, 2 date and time, 3 input, 5 spreadsheet: a default
  // source of that kind, seeded with the current segment's text, replaces the current
  // one unless it is already of that kind.
  void set2dDataSourceType(int kind);
  // Defined in codes_and_data/mobile_label_codes_and_data_code_linkers.cpp.
  // The same for the selected linear barcode, and the kind code of a shape's selected
  // segment (0 without segments).
  void updateBarcodeDataLinker(const MobileDataLinkerPtr &source);
  void setBarcodeDataSourceType(int kind);
  int getBarcodeDataSourceTypeForShape(const MobileShape &shape) const;
  // Defined in codes_and_data/mobile_label_codes_and_data_code_linkers.cpp.
  // Changes the selected barcode's selected serial segment in place (one undo step);
  // false when that segment is no serial.
  bool mutateSelectedBarcodeSerialLinker(const std::function<void(MobileSerialLinker &)> &mutate);
  int selectedLinkerIndexFor(const MobileShape &shape) const;
  QString seedForSelectedLinker(const MobileShape &shape, const QString &fallback) const;
  // Defined in codes_and_data/mobile_label_codes_and_data_code_linkers.cpp.
  // Re-derivation of a code from its segments: the serial flags, then its stored data
  // (kept while a spreadsheet is unloaded and the text empty).
  void syncCodeSerialFieldsFromLinkers(MobileShape &shape);
  // Defined in codes_and_data/mobile_label_codes_and_data_code_linkers.cpp.
  // A code's new data stored as its setter stores it, without an undo state.
  void storeCodeDataWithoutUndo(MobileShape &shape, const QString &text);
  // Defined in codes_and_data/mobile_label_codes_and_data_codes_2d.cpp,
  // codes_and_data/mobile_label_codes_and_data_barcode_commands.cpp,
  // and codes_and_data/mobile_label_codes_and_data_barcode_geometry.cpp.
  // The codes' data setters (the barcode and QR ones record an undo state when the data
  // changes) and the re-fits they run.
  void updateSelectedBarcodeData(const QString &data);
  void updateSelectedQrCodeData(const QString &data);
  void updateSelectedDataMatrixData(const QString &data);
  void updateSelectedPdf417Data(const QString &data);
  void updateSelectedHanxinCodeData(const QString &data);
  void snapBarcodeWidthForShape(MobileShape &shape, std::optional<int> overrideDpi = {});
  bool ensureBarcodeMinimumWidth(MobileShape &shape, const QString &data,
                                 std::optional<int> overrideDpi = {});
  void resizeQrToModules(MobileShape &shape, std::optional<int> overrideDpi = {});
  // Defined in codes_and_data/mobile_label_codes_and_data_code_linkers.cpp.
  // The same for the RFID content.
  void updateRfidDataLinker(const MobileDataLinkerPtr &source);
  void setRfidDataSourceType(int kind);
  void addRfidDataLinker();
  void removeRfidDataLinker(int index);
  // Defined in codes_and_data/mobile_label_codes_and_data_codes_2d.cpp.
  // 2D code commands (in _codes_2d.cpp; the four data setters are declared with the
  // other codes' above). Each acts on the selected code of its kind only and clamps its
  // value; the QR ones record an undo state when the value changes and the count and
  // size ones size the box to whole modules; the others store without an undo state.
  void updateSelectedQrCodeSize(int size);
  void updateSelectedQrCodeVersion(int version);
  void updateSelectedQrCodeErrorLevel(int level);
  void updateSelectedQrCodeMaskMode(int mode);
  void updateSelectedQrCodeEncodingMode(int mode);
  void updateSelectedDataMatrixXDimension(int dots);
  void updateSelectedDataMatrixSize(int size);
  void updateSelectedDataMatrixEncodingMode(int mode);
  void updateSelectedDataMatrixSquareOnly(bool squareOnly);
  void updateSelectedDataMatrixDmre(bool dmre);
  void updateSelectedPdf417Size(int dots);
  void updateSelectedPdf417RowHeightRatio(int ratio);
  void updateSelectedPdf417Rows(int rows);
  void updateSelectedPdf417Columns(int columns);
  void updateSelectedPdf417ErrorLevel(int level);
  void updateSelectedPdf417EncodingMode(int mode);
  void updateSelectedHanxinCodeSize(int dots);
  void updateSelectedHanxinCodeVersion(int version);
  void updateSelectedHanxinCodeErrorLevel(int level);
  void updateSelectedHanxinCodeMaskMode(int mode);
  // Defined in codes_and_data/mobile_label_codes_and_data_codes_2d.cpp.
  // Kind 0 QR code, 1 Data Matrix, 2 PDF417, 3 Han Xin: the selected 2D code replaced,
  // at its index and centre, by a code of that kind at the kind's default size with
  // its data, options and sources (one undo step). The new code is a new element: it
  // is visible, ungrouped and no longer linked to the opened document's element.
  void changeSelected2dCodeType(int kind);
  // Defined in codes_and_data/mobile_label_codes_and_data_codes_2d.cpp.
  // A new code of the kind at its default size fitted to the label, at the next insert
  // centre, selected (one undo step).
  void addQrCodeShape();
  void addDataMatrixShape();
  void addPdf417Shape();
  void addHanxinCodeShape();
  // Defined in codes_and_data/mobile_label_codes_and_data_data_links.cpp.
  // Data links: the first registered shared variable of a name; the spreadsheet paths
  // the shapes and then the RFID content use, each once, in that order.
  MobileConstSharedVariableLinkerPtr findSharedLinker(const QString &name) const;
  // Defined in codes_and_data/mobile_label_codes_and_data_shared_variables.cpp
  // and codes_and_data/mobile_label_codes_and_data_data_links.cpp.
  // The label's shared variables (..._shared_variables.cpp): add one (the one already
  // of that name when there is one; no undo state), change its name or source for
  // every user, or remove it, leaving each user a copy of its source.
  MobileConstSharedVariableLinkerPtr addSharedLinker(const MobileSharedVariableLinkerPtr &variable);
  // Appended as it is, a name already listed too (a stored label is read as it was saved).
  void appendSharedLinker(MobileSharedVariableLinkerPtr variable);
  void updateSharedLinkerDefinition(const MobileConstSharedVariableLinkerPtr &variable,
                                    const MobileDataLinkerPtr &internalLinker, const QString &name);
  // Gives a shared variable of the label a new source, where all its users see it: one undo
  // step, recorded before the change; nothing for the source it has. False for a variable
  // the label does not hold or a source that is itself a variable.
  bool changeSharedVariableSource(const MobileSharedVariableLinker &variable,
                                  const MobileDataLinkerPtr &source);
  void removeSharedLinker(const MobileConstSharedVariableLinkerPtr &variable);
  QStringList linkedSpreadsheetPaths() const;
  // Defined in codes_and_data/mobile_label_codes_and_data_excel.cpp.
  // Spreadsheet tables (..._excel.cpp): loads the linked files not cached yet, one
  // after another, and refreshes the label when any table is there; re-derives every
  // spreadsheet-bound element and the RFID content without marking the label.
  QCoro::Task<> warmExcelCaches();
  void resyncShapeDataFromExcelLinkers();
  // Defined in codes_and_data/mobile_label_codes_and_data_import.cpp.
  // Batch import (..._import.cpp): columns of a CSV or clipboard snapshot bound to the
  // fillable shapes (text and codes, not locked), each shape's content set from the
  // first record; bound or created texts; one undo state per change.
  static bool isImportFillableShape(const MobileShape &shape);
  static bool isImportedValueValidForShape(const MobileShape &shape, const QString &value);
  // Defined in codes_and_data/mobile_label_codes_and_data_import.cpp.
  // Shape index and column index pairs, in order; the number of shapes bound.
  int bindImportedTableColumns(const QString &snapshotName,
                               const std::vector<std::pair<int, int>> &columnByShape,
                               const QString &sheetName, bool useFirstRowAsHeader);
  void createTextBoundToImportedTable(const QString &snapshotName);
  // Defined in codes_and_data/mobile_label_codes_and_data_import.cpp.
  // Maps with "value", "left", "top", "width", "height"; the number of texts added.
  int addImportedTextShapes(const std::vector<nlohmann::ordered_json> &items);
  // Defined in codes_and_data/mobile_label_codes_and_data_barcode_dpi.cpp.
  // Barcode geometry and the printer's resolution.
  int getPrinterDpiForBarcode() const;
  int getBarcodeGeometryDpiIndex() const;
  bool synchronizeBarcodesForDpi(int dpi);
  void ensureBarcodeWidthsForCurrentPreview(std::optional<int> overrideDpi = {});
  // Defined in codes_and_data/mobile_label_codes_and_data_barcode_geometry.cpp.
  // Linear barcode geometry (implemented in _barcode_geometry.cpp): the encoder's layout
  // of a shape's data, cached per shape object; a data of none means the preview record's.
  std::optional<MobileBarcodeGeometry> barcodeGeometryForShape(const MobileShape &shape,
                                                               std::optional<QString> data = {}) const;
  double barcodeUnitWidthMmForShape(const MobileShape &shape, std::optional<QString> data = {},
                                    std::optional<int> overrideDpi = {}) const;
  // Defined in codes_and_data/mobile_label_codes_and_data_barcode_geometry.cpp.
  // The shape's cache entry for the data, resolved again when its sources changed; none for
  // a shape outside shared ownership (resolved uncached).
  QString barcodeHrtTextForShape(const MobileShape &shape, std::optional<QString> data = {}) const;
  double barcodeHrtTextWidthMm(const MobileShape &shape, std::optional<QString> data = {}) const;
  // Defined in codes_and_data/mobile_label_codes_and_data_barcode_geometry.cpp.
  // The two above for a data in hand and a resolved dpi: what a layout pass calls per code.
  double barcodeUnitWidthMmAt(const MobileShape &shape, const QString &data, int dpi) const;
  double barcodeHrtTextWidthMmOf(const MobileShape &shape, const QString &data) const;
  bool ensureBarcodeMinimumHeight(MobileShape &shape);
  double minimumBarcodeWidthMm(const MobileShape &shape, std::optional<QString> data = {}) const;
  double barcodeBarsWidthMm(const MobileShape &shape, std::optional<QString> data = {}) const;
  double barcodeBarsOffsetXMm(const MobileShape &shape, std::optional<QString> data = {}) const;
  // The three above for the shape's own data, with one lookup, one freshness check and one
  // read of the resolution for the three (a layout pass reads them of every code).
  MobileBarcodeLayoutNumbers barcodeLayoutNumbers(const MobileShape &shape) const;
  // Defined in
  // codes_and_data/mobile_label_codes_and_data_barcode_width_snaps.cpp,
  // codes_and_data/mobile_label_codes_and_data_codes_2d_geometry.cpp,
  // and codes_and_data/mobile_label_codes_and_data_barcode_dpi.cpp.
  // The per-symbology width snaps for a code the encoder gives no geometry (in
  // _barcode_width_snaps.cpp); the dispatcher picks the one of the shape's type.
  // Codes across print-head resolutions (in _barcode_dpi.cpp) and 2D codes in whole
  // modules (in _codes_2d_geometry.cpp).
  int getTphDpiIndex() const;
  static int qrModuleCount(const QString &data, std::optional<int> version, int level, int encodingMode,
                           int maskMode);
  int qrModuleCountForShape(const MobileShape &shape) const;
  static std::optional<ZintRequest> matrixBarcodeRequestForShape(const MobileShape &shape);
  std::optional<Mobile2DBarcodeGeometry> matrixBarcodeGeometryForShape(const MobileShape &shape) const;
  void resizeMatrixBarcodeForDpi(MobileShape &shape, int oldDpi, int oldModuleSize, int newDpi,
                                 int newModuleSize);
  void scale2DShapeAtTopLeft(MobileShape &shape, double factor);
  void updateSelectedQrCodeSizeFromDrag(double width, double height);
  void updateSelectedMatrixCodeSizeFromDrag(double width, double height);
  void snapSelectedCode128Width(MobileShape &shape, std::optional<int> overrideDpi);
  void snapSelectedCode39Width(MobileShape &shape, std::optional<int> overrideDpi);
  void snapSelectedCode93Width(MobileShape &shape, std::optional<int> overrideDpi);
  void snapSelectedItfWidth(MobileShape &shape, std::optional<int> overrideDpi);
  void snapSelectedItf14Width(MobileShape &shape, std::optional<int> overrideDpi);
  void snapSelectedMatrix25Width(MobileShape &shape, std::optional<int> overrideDpi);
  void snapSelectedIsbnWidth(MobileShape &shape, std::optional<int> overrideDpi);
  void snapSelectedEan8Width(MobileShape &shape, std::optional<int> overrideDpi);
  void snapSelectedEan13Width(MobileShape &shape, std::optional<int> overrideDpi);
  void snapSelectedUpcaWidth(MobileShape &shape, std::optional<int> overrideDpi);
  void snapSelectedUpceWidth(MobileShape &shape, std::optional<int> overrideDpi);
  void snapSelectedCodabarWidth(MobileShape &shape, std::optional<int> overrideDpi);
  // Defined in codes_and_data/mobile_label_codes_and_data_rfid.cpp
  // and codes_and_data/mobile_label_codes_and_data_code_linkers.cpp.
  // RFID content: the live data sources of the holder, their joined data or its text.
  const MobileDataLinkerList &rfidDataLinkers() const { return _rfidShape->dataLinkers; }
  QString rfidRawData() const;
  QString rfidDisplayData() const;  // trimmed
  bool rfidActive() const;
  bool hasRfidPasswords() const;
  // Defined in codes_and_data/mobile_label_codes_and_data_rfid.cpp.
  // A first constant "123ABC" when the content is empty and has no sources.
  void ensureRfidActive();
  // Defined in codes_and_data/mobile_label_codes_and_data_rfid.cpp.
  // Each stores a changed value and marks the RFID changed (the first three through
  // the mirror); an empty start block is "0".
  void setRfidMemoryBank(const QString &value);
  void setRfidDataFormat(const QString &value);
  void setRfidStartBlock(const QString &value);
  void setRfidAccessNewPassword(const QString &value);
  void setRfidAccessOldPassword(const QString &value);
  void setRfidKillPassword(const QString &value);
  void setRfidModifyKillPassword(bool value);
  // Defined in codes_and_data/mobile_label_codes_and_data_rfid.cpp.
  // One of the five lock-action lists set to the choice 0..2; marks even when unchanged.
  void setRfidAccessControl(MobileRfidOptionChoice MobileRfidSettings::*list, int index);
  void resyncRfidMirror(bool markDirty = false);
  void clearRfid();
  int bumpRfidRevision();
  // Defined in codes_and_data/mobile_label_codes_and_data_data_links.cpp.
  // Shared-variable sources of the shapes and then the RFID holder replaced by the
  // registered variable of their name; a named one not registered is registered.
  void recanonicalizeSharedLinkers();
  // The same for one segment list a part holds (a shape being read or copied): each
  // shared variable in it becomes the label's variable of its name.
  void joinSharedVariables(MobileDataLinkerList &segments);
  // Defined in codes_and_data/mobile_label_codes_and_data_barcode_size.cpp
  // and codes_and_data/mobile_label_codes_and_data_barcode_geometry.cpp.
  // Linear barcodes: the least height, the left edge kept on a resize, the module snap.
  double minimumBarcodeHeightMm(const MobileShape &shape) const;
  static bool anchorsLeftEdgeOnResize(const MobileShape &shape);
  void restoreLeftEdgeAfterResize(MobileShape &shape, bool anchored, double leftBefore);
  QString previewDataForShape(const MobileShape &shape) const;
  void applyBarcodeSnapFromWidth(MobileShape &shape, double wantedWidth, std::optional<QString> data = {},
                                 std::optional<int> overrideDpi = {});
  // Defined in
  // codes_and_data/mobile_label_codes_and_data_barcode_zint_settings.cpp. Linear
  // barcodes as the encoder sees them: the zint request for this data, and the module count of the older
  // encoders (0 when they have none).
  MobileBarcodeZintSettings barcodeZintSpecForShape(const MobileShape &shape, const QString &data) const;
  int barcodeBitLengthForShape(const MobileShape &shape, const QString &data) const;
  static int computeCode128BitLength(const QString &data);
  static int computeCode39BitLength(const QString &data);
  static int computeCode93BitLength(const QString &data);
  static int computeItfBitLength(const QString &data);
  static int computeItf14BitLength(const QString &data);
  static int computeMatrix25BitLength(const QString &data);
  static int computeIsbnBitLength(const QString &data);
  static int computeEan8BitLength(const QString &data);
  static int computeEan13BitLength(const QString &data);
  static int computeUpcaBitLength(const QString &data);
  static int computeUpceBitLength(const QString &data);
  static int computeCodabarBitLength(const QString &data);
  // Defined in codes_and_data/mobile_label_codes_and_data_data_links.cpp.
  // Records of dynamic data: how many the label previews, the one shown.
  int dynamicRecordCount() const;
  // Defined in codes_and_data/mobile_label_codes_and_data_data_links.cpp.
  // The records whose data a visible code cannot show, ascending; the jump goes to the
  // next one after the previewed record, wrapping around, and scans no further.
  QList<int> riskyDynamicRecordIndices() const;
  bool jumpToNextRiskyRecord();
  // Defined in codes_and_data/mobile_label_codes_and_data_data_links.cpp.
  // An element's stored content, shown when it has no data sources.
  static QString fallbackDataForShape(const MobileShape &shape);
  // How many records the risky-record scans have judged (a test seam).
  qint64 riskyRecordEvaluations() const { return _riskyRecordEvaluations; }
  // The RFID holder: its text and its data sources, read only (they change through the
  // operations above and the two restores below).
  std::shared_ptr<const MobileShape> rfidShape() const { return _rfidShape; }
  // The RFID content as a stored label or an undo step holds it: its data sources, and the
  // text it keeps for content without sources. Nothing marked, the mirror not resynced
  // (resyncRfidMirror does both), as restoreRfidSettings.
  void restoreRfidDataLinkers(MobileDataLinkerList linkers) { _rfidShape->dataLinkers = std::move(linkers); }
  void restoreRfidText(QString text) { _rfidShape->textContent = std::move(text); }
  // Stored as a stored label holds them (its content read, an undo): nothing marked, the
  // mirror not resynced.
  void restoreRfidSettings(MobileRfidSettings settings) { _rfid = std::move(settings); }
  // The RFID element's id in the label document it came from; none for one made here.
  const std::optional<QString> &sourceZnteRfidUuid() const { return _sourceZnteRfidUuid; }
  void setSourceZnteRfidUuid(std::optional<QString> uuid) { _sourceZnteRfidUuid = std::move(uuid); }
  // Defined in codes_and_data/mobile_label_codes_and_data_barcode_size.cpp.
  // Codes-and-data side: the encoders that give the geometry (a test puts its own).
  const MobileBarcodeGeometryResolver &barcodeGeometryResolver() const { return _barcodeGeometryResolver; }
  void setBarcodeGeometryResolver(MobileBarcodeGeometryResolver resolver) {
    _barcodeGeometryResolver = std::move(resolver);
  }
  void setMatrixGeometryResolver(MobileMatrixGeometryResolver resolver) {
    _matrixGeometryResolver = std::move(resolver);
  }
  // The linear codes' geometry kept per shape object, and one shape's entry as it is (none
  // when not kept).
  const MobileBarcodeGeometryCache &barcodeGeometryCache() const { return _barcodeGeometryCache; }
  CachedMobileBarcodeGeometry *cachedBarcodeGeometryOf(const MobileShape &shape) const {
    return _barcodeGeometryCache.find(shape);
  }
  // The printer resolution the codes' geometry was fitted to; the setter stores the one a
  // stored label names and refits nothing (synchronizeBarcodesForDpi refits).
  int barcodeGeometryDpi() const { return _barcodeGeometryDpi; }
  void setBarcodeGeometryDpi(int dpi) { _barcodeGeometryDpi = dpi; }
  // The key of the notice a refused handle drag of a barcode shows when it ends; none when
  // the drag was not refused.
  const std::optional<QString> &barcodeResizeBlockedReason() const { return _barcodeResizeBlockedReason; }
  void setBarcodeResizeBlockedReason(std::optional<QString> reason) {
    _barcodeResizeBlockedReason = std::move(reason);
  }
  void clearBarcodeResizeBlockedReason() { _barcodeResizeBlockedReason.reset(); }
  std::optional<QString> consumeBarcodeResizeBlockedReason();  // a refused drag's key, taken once
  // The position panel's minus and plus on a linear barcode's width (direction -1 or +1):
  // Defined in codes_and_data/mobile_label_codes_and_data_barcode_size.cpp.
  // one module more or less (1 to 30), the width snapped to whole modules and never
  // narrower than the readable text; one undo step. False when nothing changed.
  bool stepSelectedBarcodeWidthFromPanel(int direction);
  // Defined in codes_and_data/mobile_label_codes_and_data_barcode_size.cpp.
  // Why a step was refused: the text key of the notice, or none.
  std::optional<QString> barcodeWidthStepBlockedReason(int direction) const;
  // Defined in codes_and_data/mobile_label_codes_and_data_barcode_insert.cpp.
  // ---- Linear barcodes: insertion, drag resize and property commands ----
  // (in _barcode_insert.cpp and _barcode_commands.cpp)
  // A new barcode of that type with the pending data (else the type's default data),
  // sized to whole modules and to the label; added when it fits or when allowed.
  MobileBarcodeInsertResult addBarcodeShape(
      const QString &type,
      MobileBarcodeOverflowBehavior overflowBehavior = MobileBarcodeOverflowBehavior::reject,
      bool showHumanReadableText = true);
  static QString getDefaultDataForBarcodeType(const QString &type);
  MobileBarcodeInsertDraft createDefaultBarcodeInsertDraft(const QString &data, const QString &type,
                                                           bool showHumanReadableText);
  bool barcodeInsertDraftFitsLabel(const MobileBarcodeInsertDraft &draft) const;
  bool hasValidBarcodeInsertLabelSize() const;
  double insertionBarcodeHeightMm(const MobileShape &shape) const;
  // Defined in codes_and_data/mobile_label_codes_and_data_barcode_insert.cpp.
  // A handle drag: the width shown for a requested one (the multiplier stored at once,
  // the limit hit kept for the gesture's end), then applied with the height.
  double snapBarcodeWidthForResize(MobileShape &shape, double requestedWidthMm,
                                   std::optional<QString> data = {});
  // The same for a shape of the document (a canvas handle): the requested width, unchanged,
  // for a shape the document does not hold.
  double snapBarcodeWidthForResize(const MobileShape &shape, double requestedWidthMm);
  void updateSelectedBarcodeSizeFromDrag(double width, double height);
  // Defined in codes_and_data/mobile_label_codes_and_data_barcode_commands.cpp.
  // The selected barcode's HRT and symbology settings; the general ones record one undo
  // state when the value changes, the per-symbology ones none.
  void updateSelectedBarcodeType(const QString &type);
  void updateSelectedBarcodeMultiplier(int multiplier);
  void updateSelectedBarcodeTextOffset(double distanceMm);
  void updateSelectedBarcodeTextReverse(bool reverse);
  void updateSelectedBarcodeFontSize(double sizeMm);
  void updateSelectedBarcodeFontFamily(const QString &family);
  void updateSelectedBarcodeShowText(bool show);
  void updateSelectedCode128Size(int size);
  void updateSelectedCode128CodeSet(int codeSet);
  void updateSelectedCode128EncodingMode(int mode);
  void updateSelectedCode128Gs1Parens(bool parens);
  void updateSelectedCode39Size(int size);
  void updateSelectedCode39ShowStartStopChar(bool show);
  void updateSelectedCode39Mod43Check(bool check);
  void updateSelectedCode93Size(int size);
  void updateSelectedCode93ShowCheck(bool show);
  void updateSelectedItfSize(int size);
  void updateSelectedItfMod10Check(bool check);
  void updateSelectedItf14Size(int size);
  void updateSelectedItf14BorderWidth(int width);
  void updateSelectedItf14BorderType(int type);
  void updateSelectedMatrix25Size(int size);
  void updateSelectedMatrix25Mod10Check(bool check);
  void updateSelectedIsbnSize(int size);
  void updateSelectedIsbnGuardBarHeight(double heightMm);
  void updateSelectedIsbnAddDigitSupplement(int digits);
  void updateSelectedCodabarOptions(const MobileCodabarOptionChange &options);
  void updateSelectedEanUpcOptions(const MobileEanUpcOptionChange &options);
  static bool isIsbnShape(const MobileShape &shape);
  static bool isMatrix25Shape(const MobileShape &shape);
  static bool isItf14Shape(const MobileShape &shape);
  // Defined in codes_and_data/mobile_label_codes_and_data_barcode_commands.cpp.
  // Whole modules nearest the target width (one undo state); false without a linear
  // barcode, a target above 0 or a unit width.
  bool autoFitSelectedBarcodeToWidth(double targetWidthMm);

  // Observables: setters and refreshes.
  void setSharedLinkers(const MobileSharedLinkerList &value);
  void refreshSharedLinkers() { emit sharedLinkersChanged(); }
  void setPreviewRecordIndex(int value);
  void refreshPreviewRecordIndex() { emit previewRecordIndexChanged(); }
  void setRfidRevision(int value);
  void refreshRfidRevision() { emit rfidRevisionChanged(); }
  void setSelectedLinkerIndex(int value);
  void refreshSelectedLinkerIndex() { emit selectedLinkerIndexChanged(); }

 signals:
  void sharedLinkersChanged();
  void previewRecordIndexChanged();
  void rfidRevisionChanged();
  void selectedLinkerIndexChanged();

 private:
  void _seedFirstSegmentFromContent(MobileShape &shape);
  // The document's shapes, writable: this part changes them in place (see MobileShapeWriteKey).
  // Found once and kept, as the drag reads it for every shape of every update: the document is
  // made after the parts and goes first, and the list lives as long as it.
  const MobileShapeList &_writableShapes() const {
    return _writableShapeList ? *_writableShapeList : _findWritableShapes();
  }
  const MobileShapeList &_findWritableShapes() const;
  mutable const MobileShapeList *_writableShapeList = nullptr;
  void _resyncCodeMirror(MobileShape &shape, bool recordBarcodeUndo = true);
  // The users of a changed shared variable: each shape with its text before, and
  // whether the RFID holder uses it.
  struct SharedVariableUsers {
    std::vector<std::pair<MobileShape *, QString>> shapes;
    bool rfid = false;
    // A user met in the walk, before the change: a shape, or the RFID holder (no shape).
    void add(MobileShape *shape, const MobileDataLinkerList &segments);
  };
  // The users take the variable's new data; then the panels are told.
  void _resyncSharedVariableUsers(const SharedVariableUsers &users);
  void _sync2dData(MobileShape &shape, const QString &text);
  void _addDefault2dCode(int kind);
  static void _applyImportedDisplayValue(MobileShape &shape, const QString &value);
  CachedMobileBarcodeGeometry *_barcodeGeometryEntryFor(const MobileShape &shape, const QString &data) const;
  void _syncBarcodeMultiplierForType(MobileShape &shape, int multiplier);
  void _snapBarcodeWidthForShapeInner(MobileShape &shape, std::optional<int> overrideDpi = {});
  void _setBarcodeXDimension(MobileShape &shape, int dots);
  void _setMatrixCodeXDimension(MobileShape &shape, int moduleSize);
  void _snapFallbackWidthForType(MobileShape &shape, std::optional<int> overrideDpi);
  MobileDataLinkerList &_rfidLinkers() { return _rfidShape->dataLinkers; }
  int _selectedRfidLinkerIndex() const;
  QString _seedForSelectedRfidLinker() const;
  // The registered variable of a name, writable: for the codes part's own operations only.
  MobileSharedVariableLinkerPtr _heldSharedLinker(const QString &name);
  void _markRfidChanged();
  std::optional<QString> _barcodeResizeBlockedReasonFor(const MobileShape &shape, double hrtWidthMm,
                                                        double requestedWidthMm, double unitWidthMm) const;
  void _applyBarcodeComponentWidthForCurrentMultiplier(MobileShape &shape, const QString &data);
  mutable qint64 _riskyRecordEvaluations = 0;
  MobileShapePtr _rfidShape = std::make_shared<MobileShape>(MobileShapeType::text, 0, 0, 0, 0);
  std::optional<QString> _sourceZnteRfidUuid;
  MobileBarcodeGeometryResolver _barcodeGeometryResolver =
      &mobile_barcode_geometry::resolveMobileBarcodeGeometry;
  MobileMatrixGeometryResolver _matrixGeometryResolver =
      &mobile_barcode_geometry::resolveMobile2DBarcodeGeometry;
  mutable MobileBarcodeGeometryCache _barcodeGeometryCache;
  int _barcodeGeometryDpi = 300;
  std::optional<QString> _barcodeResizeBlockedReason;
  // The part's own: the editor and the other parts reach it through its operations only.
  MobileLabelContentEditorController &_editor;
};
