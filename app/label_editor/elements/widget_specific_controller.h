#pragma once

#include "core/text_model.h"
#include "label_editor/elements/label_widget_type.h"
#include "label_editor/models/element_command_source.h"
#include "label_editor/services/data_pipeline_service.h"
#include "label_editor/services/image_processing_service.h"
#include "label_editor/services/snapping_service.h"

#include <QByteArray>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class LabelEditorController;
class LinkInformation;
class QImage;
class QPainter;

enum class TextAlign { left = 0, right, center, justify, start, end };

// The state behind one element of a desktop label, shared by every kind: identity and
// kind, names, font, geometry in canvas units, flags, data processing, the data links
// that make its text, its stored values and the property panel's fields. Every change
// ends with changed(); undoable ones first hand the stored entry to the edit history.
//
// The constructor runs this class's own initTextControllers and centring; a kind whose
// versions differ applies them in its own constructor.
class WidgetSpecificController : public QObject, public ElementCommandSource {
  Q_OBJECT

 public:
  WidgetSpecificController(LabelEditorController *editor, const QString &uuid);
  ~WidgetSpecificController() override;

  // The stored entry {"uuid", "values", "type": "update"}; "values" is the common map
  // followed by the kind's own keys.
  virtual nlohmann::ordered_json returnCopyValues() const = 0;
  // Restores a stored values map: the common keys, then the kind's own.
  virtual void updateAllValues(const nlohmann::ordered_json &values) = 0;
  // Adds a copy of this element to its editor: a new element made by `make` under a
  // fresh id, restored from this one's stored entry marked as a duplicate. Nothing
  // happens outside an editor.
  void addDuplicate(const std::function<std::shared_ptr<WidgetSpecificController>(LabelEditorController *,
                                                                                  const QString &)> &make);

  // Identity, kind and editor.
  const QString &uuid() const { return _uuid; }
  LabelEditorController *labelEditorController() const { return _editor; }
  LabelWidgetType labelWidgetType() const;
  bool hasLabelWidgetType() const { return _labelWidgetType.has_value(); }
  // Assigned once by the element class; a second assignment throws std::logic_error.
  void setLabelWidgetType(LabelWidgetType type);

  // Names and font.
  const QString &icon() const { return _icon; }
  void setIcon(const QString &icon) { _icon = icon; }
  const QString &name() const { return _name; }
  const QString &description() const { return _description; }
  const QString &fontFamily() const { return _fontFamily; }
  const QString &fontSize() const { return _fontSize; }
  const QString &charTemplate() const { return _charTemplate; }
  TextAlign textAlign() const { return _textAlign; }

  // Geometry (canvas units; rotation in degrees about the anchor corner).
  double xPos() const { return _xPos; }
  double yPos() const { return _yPos; }
  double width() const { return _width; }
  double height() const { return _height; }
  double border() const { return _border; }
  double rotation() const { return _rotation; }
  void setXPos(double x) { _xPos = x; }
  void setYPos(double y) { _yPos = y; }
  void setRotationValue(double degrees) { _rotation = degrees; }
  // Plain field writes for the kinds' own geometry rules: no test, no notification.
  void setWidthValue(double width) { _width = width; }
  void setHeightValue(double height) { _height = height; }
  void setBorderValue(double border) { _border = border; }
  void setFontSizeValue(const QString &size) { _fontSize = size; }

  // Flags.
  bool isGrouped() const { return _isGrouped; }
  void setIsGrouped(bool grouped) { _isGrouped = grouped; }
  const QStringList &groupWith() const { return _groupWith; }
  void setGroupWith(const QStringList &uuids) { _groupWith = uuids; }
  bool isLocked() const { return _isLocked; }
  bool isVisible() const override { return _isVisible; }
  bool textBackReverse() const { return _textBackReverse; }
  bool enableCharTemplate() const { return _enableCharTemplate; }
  bool isMirrorHorizontal() const { return _isMirrorHorizontal; }
  bool isMirrorVertical() const { return _isMirrorVertical; }
  bool expandFromCenter() const { return _expandFromCenter; }
  void setExpandFromCenterValue(bool on) { _expandFromCenter = on; }
  bool isFromMobileShape() const { return _isFromMobileShape; }
  void setIsFromMobileShape(bool on) { _isFromMobileShape = on; }
  bool isPreviewCopy() const { return _isPreviewCopy; }
  void setIsPreviewCopy(bool on) { _isPreviewCopy = on; }
  // A record's copy, drawn on its preview page and printed as that record's label: the
  // element it was made from (its job's plans are the source's), and where the label's
  // top-left corner lies in the copy's own coordinates (the preview page's, moved by the
  // print offsets), so that it prints where its source would.
  const WidgetSpecificController *recordSource() const { return _recordSource.data(); }
  void setRecordSource(const WidgetSpecificController *source) { _recordSource = source; }
  void setCopyLabelOrigin(QPointF origin) { _copyLabelOrigin = origin; }
  // The label's top-left in this element's coordinates.
  QPointF labelOrigin() const;
  // Set by the phone print adapter on the elements it builds: they carry the phone's
  // print hooks, which a copy made from stored values would lack, so the phone's label
  // prints from its elements advanced record by record.
  bool isPhonePrintElement() const { return _isPhonePrintElement; }
  void setIsPhonePrintElement(bool on) { _isPhonePrintElement = on; }
  int selectedAngle() const { return _selectedAngle; }
  const std::vector<double> &leastOffset() const { return _leastOffset; }
  void setLeastOffset(const std::vector<double> &offset) { _leastOffset = offset; }

  // Printing.
  int pageIndex() const override { return _pageIndex; }
  int printColumnIndex() const override { return _printColumnIndex; }
  void setPrintColumnIndex(int column) override { _printColumnIndex = column; }
  int printElementIndex() const override { return _printElementIndex; }
  void setPrintElementIndex(int index) override { _printElementIndex = index; }
  // The element's printer commands; nothing for a kind that prints nothing.
  QCoro::Task<QByteArray> generateCommand() override;

  // The kind's drawing of its content in its own frame, canvas units, origin at the
  // unrotated top-left: one painter for the canvas item and the print capture.
  virtual void paintContent(QPainter &painter) const;
  // Set by the canvas while the element has a view item in a scene; an element
  // without one captures nothing.
  bool hasMountedView() const { return _viewMounted; }
  void setViewMounted(bool mounted) { _viewMounted = mounted; }
  // Kinds whose content is drawn from their model alone capture without a view.
  virtual bool capturesWithoutView() const { return false; }

  // Print position and image (millimetres on the medium, images at one pixel per dot).
  // The top-left of the rotated box relative to the anchor.
  QPointF rotationPositionOffset() const;
  // Where printer-native commands place the element, in the column being printed.
  QPointF nativeCommandAnchorMm() const;
  // The content at the pixel ratio, ceil(w r) x ceil(h r), unrotated, transparent
  // where nothing is drawn; a null image without a mounted view.
  QImage renderContentImage(double pixelRatio) const;
  // That content over white, turned by the rotation; a null image when there is none.
  QImage renderTurnedOnWhite(double pixelRatio) const;
  // The content turned into the rotated frame on white, mirrored about its centre,
  // encoded monochrome; empty bytes (and a log line) on any failure.
  QByteArray captureAllWidgetToImage(CaptureImageFormat format, double pixelRatio) const;
  QImage rotateImage(const QImage &image) const;
  QImage mirrorImage(const QImage &image) const;
  static QByteArray encodeWidgetImage(const QImage &image, CaptureImageFormat format, bool monochrome);
  QString printImageName(int part = 0) const;
  // The graphic envelope of the bytes with its top-left at (xMm, yMm) of the label:
  // the print offsets, the paper margin and the column are added, then dots at the
  // resolution, truncated towards zero.
  QByteArray graphicCommandAt(const QByteArray &graphic, double xMm, double yMm, int dpi, int part = 0) const;
  // The same under a name of the element's own.
  QByteArray graphicCommandAt(const QByteArray &graphic, double xMm, double yMm, int dpi,
                              const QString &name) const;
  // Throws ElementPrintError for a print image the media cannot hold (and that would
  // take a great deal of memory): any side above 65535 pixels, or more pixels than four
  // times the paper width by the label length at the finest resolution, 600 dpi.
  void checkPrintImageSize(double width, double height) const;
  // The printer's dots per canvas unit at a resolution.
  static double dotsPerCanvasUnit(int dpi);
  // Set by the phone print adapter: the print image at a pixel ratio, used instead of a
  // capture of the element's view. Awaited: the phone encodes its pictures off the UI
  // thread. Callers call a copy, so a reassignment while it runs cannot free the closure.
  std::function<QCoro::Task<QByteArray>(double)> printImageOverride;

  // Snapping state, set by snapping and read by the drag areas.
  bool isHorizontalSnapping = false;
  bool isVerticalSnapping = false;
  std::array<std::array<bool, 2>, 2> snappingPoints{};

  // Snapping against this element while the editor's current element is dragged (see
  // the snapping source). The flag and point setters announce snappingStateChanged,
  // only on a change; during the editor's snapping pass the editor announces the net
  // changes once at its end.
  virtual bool usesBoxHandleSnapping() const { return false; }
  // Bounds [min x, min y, max x, max y] of the four corners, signed sizes as they are.
  std::array<double, 4> getEndPoints() const;
  std::vector<SnapGuide> getSnappingLines(const std::array<double, 4> &endPoints, bool isMyself = false,
                                          HandleDirection draggingCornerOrBorder = std::nullopt);
  static CornerList _computeGlobalCornersFor(const WidgetSpecificController &element);
  void updateSnappingPoint(int row, int column, bool value);
  void updateIsHorizontalSnapping(bool value);
  void updateIsVerticalSnapping(bool value);
  void applyVerticalAlign(double newX, double guideX, HandleDirection handle);
  void applyHorizontalAlign(double newY, double guideY, HandleDirection handle);
  void _applyBoxCornerSnapXOnly(QPoint handle, double x);
  void _applyBoxCornerSnapYOnly(QPoint handle, double y);
  void _applyBoxCornerSnapAnyAngle(QPoint handle, double x, double y);
  void _applyBoxBorderSnap(QPoint handle, bool horizontal, double value);
  // The element becomes the editor's current element.
  void onFocusChange();
  // The six snapping bits (points, then the horizontal and vertical flags).
  unsigned snappingStateBits() const;

  // Installed by the element's view; they do nothing until then.
  std::function<void()> highLightWidget = [] {};
  std::function<void()> unHighLightWidget = [] {};
  std::function<void()> requestFocus = [] {};
  // The registry's number of the last rubber-band update that hit this element.
  quint64 bandHitPass = 0;
  // Whether the registry's last band update asked for its highlight or its removal.
  bool bandHighlightAsked = false;
  // Asks the processor to start fetching what a band's hit test reads of the element:
  // a band sweeps every element, and their objects lie all over the heap.
  void prefetchBandFields() const {
    __builtin_prefetch(this);
    __builtin_prefetch(&bandHitPass);
    __builtin_prefetch(&_labelWidgetType);
    __builtin_prefetch(&_height);
    __builtin_prefetch(&_isVisible);
  }
  // Duplicates the element into the editor; set by the element class.
  std::function<void()> copyCurrentWidget;

  // Stored values.
  // Kinds with shared keys of their own (the barcodes) add them.
  virtual nlohmann::ordered_json buildCommonCopyValues() const;
  // Restores the common keys; throws std::invalid_argument for a value of the wrong type
  // (the keys before it stay restored). Neither refreshes the fields nor notifies.
  virtual void applyCommonValues(const nlohmann::ordered_json &values);
  // Hands the present stored entry to the edit history.
  void storeCurrentValues();
  // A change that leaves no step in the edit history still leaves the document
  // unsaved. Only an element of the editor's document marks it: a preview copy or an
  // element still being made does not.
  void markDocumentEdited();

  // Setters; with undo set they record the stored entry first.
  void updateName(const QString &name, bool undo = true);
  void updateDescription(const QString &description, bool undo = true);
  void updateIsLocked(bool locked, bool undo = true);
  void updateIsVisible(bool visible, bool undo = true);
  virtual void updateBorder(double border, bool undo = true);
  virtual void updateFontFamily(const QString &family, bool undo = true);
  virtual void updateFontSize(const QString &text, bool undo = true);
  void updateTextBackReverse(bool on, bool undo = true);
  virtual void updateTextAlign(TextAlign align, bool undo = true);
  void updateCharTemplate(const QString &charTemplate, bool undo = true);
  void updateEnableCharTemplate(bool on, bool undo = true);
  // Views re-read the element's data; text and code kinds re-measure or re-encode.
  virtual void updateData(bool undo = true);
  // The data moved to another record (the workbook's record changed, or a print or its
  // preview read the element's data): the views re-read it under the same design. Codes
  // keep their designed box; a user's edit of the data goes through updateData instead.
  virtual void refreshRecordData() { updateData(false); }
  // A preview or print copy made from source's stored values takes over what those do
  // not hold of its design (a code's box while records change).
  virtual void adoptRecordDesign(const WidgetSpecificController &source) { (void)source; }
  void updatePageIndex(int page) override;
  // These do nothing at all when the value is unchanged.
  void setIsMirrorHorizontal(bool on);
  void setIsMirrorVertical(bool on);
  void setExpandFromCenter(bool on);
  // Shifts a print-preview copy, without bounds test.
  void updatePreviewPosition(QPointF offset);

  // Data processing; each records, sets, re-evaluates the data and notifies.
  void updateFilterMode(int mode);
  void updateFilterCustomChars(const QString &chars);
  void updatePadChars(const QString &chars);
  void updateDiscardLeftCount(int count);
  void updateDiscardRightCount(int count);
  void updateKeepLeftCount(int count);
  void updateKeepRightCount(int count);
  void updateMinCharCount(int count);
  void updateMaxCharCount(int count);
  void updateTrimLeftSpaces(bool on);
  void updateTrimRightSpaces(bool on);
  void updateDiscardLeftEnabled(bool on);
  void updateDiscardRightEnabled(bool on);
  void updateKeepLeftEnabled(bool on);
  void updateKeepRightEnabled(bool on);
  void updateMinCharCountEnabled(bool on);
  void updateMaxCharCountEnabled(bool on);
  void updatePadDirection(int direction);
  void updateMaxTruncateSide(int side);
  DataPipelineConfig dataPipelineConfig() const { return _pipeline; }

  // The element's text: its links' texts joined, then processed; with the template.
  QString displayData() const;
  QString displayCharTemplateData() const;
  QString applyCharTemplateToText(const QString &text) const;

  // Groups.
  bool isGroupe() const { return _isGrouped && !_groupWith.isEmpty(); }
  QStringList copyMyself() const { return isGroupe() ? _groupWith : QStringList{_uuid}; }

  // Data links, owned by the element, in display order.
  const std::vector<std::shared_ptr<LinkInformation>> &dataLinkers() const { return _dataLinkers; }
  void appendDataLinker(std::shared_ptr<LinkInformation> link);
  // Takes the link out of the list without notifying (the link's own removeLinker).
  void removeLinkFromList(const LinkInformation *link);
  void removeDataLinker(const LinkInformation *link);
  void reorderDataLinker(int from, int to);

  // Naming.
  void initializeDescriptionIndex(const QString &base = {});
  // The number the description ends in after its last blank ("Text 12": 12), if any.
  std::optional<int> descriptionNumber() const;
  void updateWidgetBaseName();

  // Geometry (see the geometry source).
  virtual double displayWidth() const;
  virtual double displayHeight() const;
  double displayWidthMM() const;
  double displayHeightMM() const;
  virtual double displayXPos() const;
  virtual double displayYPos() const;
  double getDesignAreaWidth() const;
  double getDesignAreaHeight() const;
  QPointF getCurrentCenter() const;
  // True for an anchor or size that leaves the design area or is too small, and for any
  // non-finite operand; refreshes the panel fields before answering true.
  virtual bool outOfBounds(double x, double y, double w, double h);
  bool isOutOfLabelBounds() const;
  virtual void updatePosition(double x, double y, bool storeUndo = true, bool moveSelection = true);
  virtual void addToPosition(double dx, double dy, bool dragGroup = true);
  // Moved along with the selection by another element: as addToPosition without the
  // group, but nobody is told (the registry tells once for all it moved) and only the
  // position fields follow. False when the element stays where it is.
  virtual bool moveWithSelection(double dx, double dy);
  virtual void updateDimensions(double w, double h, bool storeUndo = true);
  virtual void addToDimensions(double dw, double dh, double rotation);
  void updateRotation(double degrees);
  virtual void onPositionChange() {}

  // Property panel fields.
  virtual void initTextControllers();
  virtual void updateTextControllers();
  // Only the panel fields a move changes.
  virtual void updatePositionFields();
  // A quiet move leaves the position fields to be filled when they are next asked for
  // or the element next notifies.
  void refreshStalePositionFields() {
    if (_positionFieldsStale) {
      _positionFieldsStale = false;
      updatePositionFields();
    }
  }
  // Drops an unconfirmed font-family entry when its field loses focus.
  void onFontFamilyFocusLost();
  // Two decimals, trailing zeros and then a trailing "." removed; "0" for none.
  static QString formatValue(std::optional<double> value);

  ui_widgets::TextModel *widthTextController() { return &_widthTextController; }
  ui_widgets::TextModel *heightTextController() { return &_heightTextController; }
  ui_widgets::TextModel *xTextController() {
    refreshStalePositionFields();
    return &_xTextController;
  }
  ui_widgets::TextModel *yTextController() {
    refreshStalePositionFields();
    return &_yTextController;
  }
  ui_widgets::TextModel *borderTextController() { return &_borderTextController; }
  ui_widgets::TextModel *rotateTextController() { return &_rotateTextController; }
  ui_widgets::TextModel *fontSizeTextController() { return &_fontSizeTextController; }
  ui_widgets::TextModel *fontFamilyTextController() { return &_fontFamilyTextController; }
  ui_widgets::TextModel *nameTextController() { return &_nameTextController; }
  ui_widgets::TextModel *descriptionTextController() { return &_descriptionTextController; }
  ui_widgets::TextModel *charTemplateTextController() { return &_charTemplateTextController; }
  ui_widgets::TextModel *filterCustomCharsController() { return &_filterCustomCharsController; }
  ui_widgets::TextModel *discardLeftCountController() { return &_discardLeftCountController; }
  ui_widgets::TextModel *discardRightCountController() { return &_discardRightCountController; }
  ui_widgets::TextModel *keepLeftCountController() { return &_keepLeftCountController; }
  ui_widgets::TextModel *keepRightCountController() { return &_keepRightCountController; }
  ui_widgets::TextModel *minCharCountController() { return &_minCharCountController; }
  ui_widgets::TextModel *maxCharCountController() { return &_maxCharCountController; }
  ui_widgets::TextModel *padCharsController() { return &_padCharsController; }

  void notifyListeners() {
    refreshStalePositionFields();
    emit changed();
  }

 signals:
  void changed();
  // The snapping flags or points changed: only the snap markers need drawing anew.
  void snappingStateChanged();

 protected:
  // The design-area test of outOfBounds without its minimum size, for kinds with a
  // size floor of their own; refreshes the panel fields before answering true.
  bool outOfDesignArea(double x, double y, double w, double h);
  // Moves by (dx, dy) unless outOfBounds refuses the moved box, the other selected
  // elements along when dragGroup is set; no lock test and no undo snapshot.
  void moveWithinDesignArea(double dx, double dy, bool dragGroup);
  // The filter field's text for a mode.
  QString filterCharsText() const;
  static void _syncController(ui_widgets::TextModel &field, const QString &text);

 private:
  void snapshotIf(bool undo);
  void setFlagIfChanged(bool &flag, bool on);
  void fillPanelFields(bool refresh);
  void afterPipelineChange();
  void updateCount(int &field, ui_widgets::TextModel &controller, int count);
  void moveInBounds(double x, double y, bool storeUndo);

  LabelEditorController *_editor;
  QString _uuid;
  std::optional<LabelWidgetType> _labelWidgetType;

  QString _icon;
  QString _name = QStringLiteral("label item name");
  QString _description = QStringLiteral("label item description");
  // The description descriptionNumber last read, and what it read.
  mutable QString _numberedDescription;
  mutable std::optional<int> _descriptionNumber;
  QString _fontFamily = QStringLiteral("Inter");
  QString _fontSize = QStringLiteral("16");
  QString _charTemplate;
  int _pageIndex = 0;
  int _printColumnIndex = 0;
  int _printElementIndex = 0;
  double _height = 100.0;
  double _width = 100.0;
  double _xPos = 100.0;
  double _yPos = 100.0;
  double _border = 1.0;
  double _rotation = 0.0;
  bool _isGrouped = false;
  bool _isLocked = false;
  bool _isVisible = true;
  bool _textBackReverse = false;
  bool _enableCharTemplate = false;
  bool _isFromMobileShape = false;
  bool _isPreviewCopy = false;
  bool _isMirrorHorizontal = false;
  bool _isMirrorVertical = false;
  bool _expandFromCenter = false;
  bool _viewMounted = false;
  bool _isPhonePrintElement = false;
  QPointer<const WidgetSpecificController> _recordSource;
  std::optional<QPointF> _copyLabelOrigin;
  DataPipelineConfig _pipeline;
  int _selectedAngle = 0;
  QStringList _groupWith;
  std::vector<double> _leastOffset{0.0, 0.0};
  std::vector<std::shared_ptr<LinkInformation>> _dataLinkers;
  TextAlign _textAlign = TextAlign::center;

  ui_widgets::TextModel _widthTextController;
  ui_widgets::TextModel _heightTextController;
  bool _positionFieldsStale = false;
  ui_widgets::TextModel _xTextController;
  ui_widgets::TextModel _yTextController;
  ui_widgets::TextModel _borderTextController;
  ui_widgets::TextModel _rotateTextController;
  ui_widgets::TextModel _fontSizeTextController;
  ui_widgets::TextModel _fontFamilyTextController;
  ui_widgets::TextModel _nameTextController;
  ui_widgets::TextModel _descriptionTextController;
  ui_widgets::TextModel _charTemplateTextController;
  ui_widgets::TextModel _filterCustomCharsController;
  ui_widgets::TextModel _discardLeftCountController;
  ui_widgets::TextModel _discardRightCountController;
  ui_widgets::TextModel _keepLeftCountController;
  ui_widgets::TextModel _keepRightCountController;
  ui_widgets::TextModel _minCharCountController;
  ui_widgets::TextModel _maxCharCountController;
  ui_widgets::TextModel _padCharsController;
};
