/*
 * Keeps the position and size panel and the selected object in step, in both directions. Panel
 * input is limited, an undo state is saved if the change is noticeable, the object is updated, and
 * the panel is filled again so that it shows what was accepted. The panel speaks of the box as
 * seen, while shapes store a centre and their own unturned sides, so values are converted on the
 * way in and out. A selection of -2 leads to the legacy text layer instead of a shape.
 */
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/text/mobile_text_font_size_policy.h"

#include <algorithm>

#include <cmath>

namespace {
// Turned sideways: the rotation, rounded to whole degrees, is no multiple of 180. A
// rotation that is no number counts as upright.
bool isShownSideways(double rotation) {
  // Without this test a NaN rotation would come out as sideways, because the remainder would be
  // NaN and that is unequal to zero.
  if (!std::isfinite(rotation)) {
    return false;
  }
  return std::fmod(std::round(rotation), 180.0) != 0.0;
}

constexpr double kPanelEpsilonMm = 0.0005;

// Negated so that a NaN in the panel counts as a change.
bool panelDiffers(double a, double b) {
  return !(std::abs(a - b) < kPanelEpsilonMm);
}

bool isPositiveFiniteMm(double v) {
  return std::isfinite(v) && v > 0;
}

// The uniform ratio of a panel resize: the edited side's, or the side that changed more.
double panelRatio(std::optional<bool> widthEdited, double w, double h, double cw, double ch) {
  // Growing 40 by 10 to 44 by 20 without a known side changes the height more (10 against 4), so
  // the ratio is 2. If the width is named as edited, the ratio is 1.1. On a tie the width decides.
  // The caller makes sure that cw and ch are above zero.
  if (widthEdited) {
    return *widthEdited ? w / cw : h / ch;
  }
  return std::abs(w - cw) >= std::abs(h - ch) ? w / cw : h / ch;
}
}  // namespace

// Fills the panel from the selected object and leaves it unchanged if nothing valid is selected.
void MobileLabelEditing::syncPositionToPanel() {
  if (_selectedShapeIndex == -2) {
    // The legacy text layer stores its box as shown.
    setPositionPanelX(_editor.document().textLayer().textXMm);
    setPositionPanelY(_editor.document().textLayer().textYMm);
    setPositionPanelWidth(_editor.document().textLayer().textWidthMm);
    setPositionPanelHeight(_editor.document().textLayer().textHeightMm);
    return;
  }
  if (_selectedShapeIndex < 0 || _selectedShapeIndex >= int(_writableShapes().size()) ||
      !_writableShapes()[std::size_t(_selectedShapeIndex)]) {
    return;
  }
  const MobileShape &shape = *_writableShapes()[std::size_t(_selectedShapeIndex)];
  // A 40 by 20 shape centred at (50, 30) and turned by 90 degrees is shown as 20 wide and 40 high,
  // so the panel gets the corner (40, 10).
  const bool sideways = isShownSideways(shape.rotation);
  const double shownWidth = sideways ? shape.height : shape.width;
  const double shownHeight = sideways ? shape.width : shape.height;
  setPositionPanelX(shape.x - shownWidth / 2);
  setPositionPanelY(shape.y - shownHeight / 2);
  setPositionPanelWidth(shownWidth);
  setPositionPanelHeight(shownHeight);
}

// Moves the selected object to the typed corner, with an undo state only when the limited target
// really differs from the present place.
void MobileLabelEditing::syncPositionFromPanel() {
  if (_selectedShapeIndex == -2) {
    const QPointF constrained = _constrainLegacyTextTopLeft(QPointF(_positionPanelX, _positionPanelY));
    if (panelDiffers(constrained.x(), _editor.document().textLayer().textXMm) ||
        panelDiffers(constrained.y(), _editor.document().textLayer().textYMm)) {
      _editor.document().pushUndoState();
    }
    updateTextPosition(_positionPanelX, _positionPanelY);
    return;
  }
  const int index = _selectedShapeIndex;
  if (index < 0 || index >= int(_writableShapes().size()) || !_writableShapes()[std::size_t(index)]) {
    return;
  }
  MobileShape &shape = *_writableShapes()[std::size_t(index)];
  // Taken before the centre is written, since the record holds the table's old centre.
  const auto carries = _sheetCarriesOfTypedMove(index);
  const bool sideways = isShownSideways(shape.rotation);
  const double shownWidth = sideways ? shape.height : shape.width;
  const double shownHeight = sideways ? shape.width : shape.height;
  // The way back from corner to centre: a typed (40, 10) with a shown box of 20 by 40 gives the
  // centre (50, 30).
  const QPointF c = _constrainShapeCenter(
      shape, QPointF(_positionPanelX + shownWidth / 2, _positionPanelY + shownHeight / 2));
  if (panelDiffers(c.x(), shape.x) || panelDiffers(c.y(), shape.y)) {
    _editor.document().pushUndoState();
  }
  shape.x = c.x();
  shape.y = c.y();
  _afterShapeMoved(index, carries);
  _editor.document().refreshShapes();
  // The limit may have changed the typed position, so the panel is filled again with the real one.
  syncPositionToPanel();
}

// While a position is being typed, each key can move the table. On the way to 120 it may stand at
// 1 and at 12, over shapes that do not belong to it, and a fresh search would pick them up. The
// riders found at the first key are therefore kept for as long as the same text sheet stays open
// on the same table.
std::vector<MobileLabelEditing::_SheetCarry> MobileLabelEditing::_sheetCarriesOfTypedMove(int index) {
  std::vector<_SheetCarry> carries = _captureSheetCarries({index});
  // An empty list means that the selected shape is no table; the code below needs a first entry.
  if (!isTextSheetOpen() || carries.empty()) {
    return carries;
  }
  if (_typedSheetCarry && _typedSheetCarry->opening == _textSheetOpening &&
      _typedSheetCarry->carry.sheetIndex == index) {
    // The same passengers as at the first key, carried from where the table stands now.
    carries.front().followerIndexes = _typedSheetCarry->carry.followerIndexes;
  } else {
    _typedSheetCarry = _TypedSheetCarry{_textSheetOpening, carries.front()};
  }
  return carries;
}

// Applies the typed size to the selected object. widthEdited tells which side was typed; when it
// is empty, the side that changed more decides where the sides are tied together.
void MobileLabelEditing::syncSizeFromPanel(std::optional<bool> widthEdited) {
  // The upper bound is never below the minimum, even on a tiny label, because std::clamp needs its
  // bounds in order.
  const double upperWidth = std::max(kMinimumPanelSizeMm, _editor.document().labelFormat().labelWidth);
  const double upperHeight = std::max(kMinimumPanelSizeMm, _editor.document().labelFormat().labelHeight);
  // A value that is not finite becomes the minimum, as clamping would let NaN through. On a 50 mm
  // wide label, a typed 80 becomes 50.
  const double w = std::isfinite(_positionPanelWidth)
                       ? std::clamp(_positionPanelWidth, kMinimumPanelSizeMm, upperWidth)
                       : kMinimumPanelSizeMm;
  const double h = std::isfinite(_positionPanelHeight)
                       ? std::clamp(_positionPanelHeight, kMinimumPanelSizeMm, upperHeight)
                       : kMinimumPanelSizeMm;
  if (_selectedShapeIndex == -2) {
    if (panelDiffers(w, _editor.document().textLayer().textWidthMm) ||
        panelDiffers(h, _editor.document().textLayer().textHeightMm)) {
      _editor.document().pushUndoState();
    }
    _updateLegacyTextSizeFromPanel(widthEdited, w, h);
    return;
  }
  const int index = _selectedShapeIndex;
  if (index < 0 || index >= int(_writableShapes().size()) || !_writableShapes()[std::size_t(index)]) {
    return;
  }
  // Keeps its own pointer to the shape, which is still needed after the resize and refresh calls.
  const MobileShapePtr shape = _writableShapes()[std::size_t(index)];
  const bool sideways = isShownSideways(shape->rotation);
  const double shownWidth = sideways ? shape->height : shape->width;
  const double shownHeight = sideways ? shape->width : shape->height;
  if (panelDiffers(w, shownWidth) || panelDiffers(h, shownHeight)) {
    _editor.document().pushUndoState();
  }
  // Back into the shape's own axes.
  const double ownWidth = sideways ? h : w;
  const double ownHeight = sideways ? w : h;
  std::optional<bool> ownEdited = widthEdited;
  // A typed size of 20 by 40 on a shape at 90 degrees becomes an own width of 40 and height of 20.
  // The edited side has to swap as well, or the ratio would be taken from the wrong one.
  if (sideways && widthEdited) {
    ownEdited = !*widthEdited;
  }
  // Both values are read before the resize. A size grows around the centre, so going from 20 to 30
  // wide at x = 50 would move the left edge from 40 to 35.
  const bool anchored = _editor.codes().anchorsLeftEdgeOnResize(*shape);
  const double leftBefore = shape->x - shape->width / 2;
  if (shape->type == MobileShapeType::text) {
    _updateTextShapeSizeFromPanel(*shape, ownEdited, ownWidth, ownHeight);
  } else {
    updateSelectedShapeSize(ownWidth, ownHeight);
  }
  _editor.codes().restoreLeftEdgeAfterResize(*shape, anchored, leftBefore);
  // Restoring the left edge can move the centre after the panel was last filled, so it is filled
  // once more.
  syncPositionToPanel();
}

// Sets the size in the shape's own axes, with the rules of its type: text scales its font,
// barcodes snap their width, and some images and rectangles keep their proportions. It saves no
// undo state.
void MobileLabelEditing::updateSelectedShapeSize(double w, double h) {
  const int index = _selectedShapeIndex;
  if (index < 0 || index >= int(_writableShapes().size()) || !_writableShapes()[std::size_t(index)]) {
    return;
  }
  const MobileShapePtr keep = _writableShapes()[std::size_t(index)];
  MobileShape &shape = *keep;
  if (shape.type == MobileShapeType::text) {
    if (!shape.isMultiLine) {
      // During a gesture the font is scaled from the size at the start, not from the previous
      // update. From a width of 20, updates to 30 and then 40 give 1.5 and 2 times the starting
      // font, with no rounding piling up.
      const bool gesture = _isTextShapeResizing && _textResizeShapeIndex == index &&
                           _textResizeStartWidth > 0 && _textResizeStartHeight > 0;
      const double baseWidth = gesture ? _textResizeStartWidth : (shape.width > 0 ? shape.width : 1.0);
      const double baseHeight = gesture ? _textResizeStartHeight : (shape.height > 0 ? shape.height : 1.0);
      const double baseFont = gesture ? _textResizeStartFontSize
                                      : (isPositiveFiniteMm(shape.textFontSize) ? shape.textFontSize : 16.0);
      // The smaller ratio keeps the text inside both sides: from 20 by 10 to 30 by 12 the font
      // grows by 1.2, not 1.5.
      const double ratio = std::min(w / baseWidth, h / baseHeight);
      if (isPositiveFiniteMm(ratio)) {
        shape.textFontSize = MobileTextFontSizePolicy::scaleMm(baseFont, ratio);
      }
    }
    shape.width = w;
    shape.height = h;
    constrainShapeInPlace(shape);
    _editor.document().refreshShapes();
    if (!shape.isMultiLine && _selectedShapeIndex == index) {
      setCurrentTextFontSize(shape.textFontSize);
    }
    if (!_isTextShapeResizing) {
      endTextShapeResize();
    }
  } else {
    if (shape.type == MobileShapeType::barcode) {
      _editor.codes().applyBarcodeSnapFromWidth(shape, w, _editor.codes().previewDataForShape(shape));
      shape.height = std::isfinite(h) ? h : kMinimumPanelSizeMm;
      // The minimum height is asked for after the width is set, so the answer belongs to the
      // barcode as it now stands.
      shape.height = std::max(shape.height, _editor.codes().minimumBarcodeHeightMm(shape));
    } else if (shape.type == MobileShapeType::image && shape.keepImageAspectRatio &&
               shape.imageAspectRatio > 0) {
      const double r = shape.imageAspectRatio;
      // The side that changed more leads and the other follows. With a ratio of 2, going from 40
      // by 20 to 50 by 22 gives 50 by 25.
      if (std::abs(w - shape.width) >= std::abs(h - shape.height)) {
        shape.width = w;
        shape.height = w / r;
      } else {
        shape.height = h;
        shape.width = r * h;
      }
    } else if (shape.type == MobileShapeType::rect && shape.rectShapeType == 3) {
      // This rectangle kind keeps equal sides, so 10 by 10 pulled to 14 by 11 becomes 14 by 14.
      const double side = std::abs(w - shape.width) >= std::abs(h - shape.height) ? w : h;
      shape.width = shape.height = side;
    } else {
      shape.width = w;
      shape.height = h;
    }
    constrainShapeInPlace(shape);
    // Cell texts are aligned last, when the table's size and centre are both final.
    if (shape.type == MobileShapeType::sheet) {
      syncBoundCellTexts(shape);
    }
    _editor.document().refreshShapes();
  }
  if (_selectedShapeIndex == index) {
    syncPositionToPanel();
  }
}

void MobileLabelEditing::_updateTextShapeSizeFromPanel(MobileShape &shape, std::optional<bool> widthEdited,
                                                       double w, double h) {
  if (!isPositiveFiniteMm(w) || !isPositiveFiniteMm(h)) {
    return;
  }
  // Multi-line text takes both sides freely and keeps its font size; only single-line text is
  // scaled.
  if (shape.isMultiLine) {
    shape.width = std::clamp(w, kMinimumPanelSizeMm,
                             std::max(kMinimumPanelSizeMm, _editor.document().labelFormat().labelWidth));
    shape.height = std::clamp(h, kMinimumPanelSizeMm,
                              std::max(kMinimumPanelSizeMm, _editor.document().labelFormat().labelHeight));
    constrainShapeInPlace(shape);
    _editor.document().refreshShapes();
  } else {
    const double cw = shape.width > 0 ? shape.width : 1.0;
    const double ch = shape.height > 0 ? shape.height : 1.0;
    // A single-line text scales uniformly, and never beyond the label.
    const double ratio =
        std::min({panelRatio(widthEdited, w, h, cw, ch), _editor.document().labelFormat().labelWidth / cw,
                  _editor.document().labelFormat().labelHeight / ch});
    if (!isPositiveFiniteMm(ratio)) {
      return;
    }
    shape.width = cw * ratio;
    shape.height = ch * ratio;
    shape.textFontSize = MobileTextFontSizePolicy::scaleMm(shape.textFontSize, ratio);
    constrainShapeInPlace(shape);
    _editor.document().refreshShapes();
    setCurrentTextFontSize(shape.textFontSize);
  }
  syncPositionToPanel();
}

// Follows the single-line rule for the text layer. The undo state has already been saved by
// syncSizeFromPanel, so none is added here.
void MobileLabelEditing::_updateLegacyTextSizeFromPanel(std::optional<bool> widthEdited, double w, double h) {
  if (!isPositiveFiniteMm(w) || !isPositiveFiniteMm(h)) {
    return;
  }
  const double cw =
      _editor.document().textLayer().textWidthMm > 0 ? _editor.document().textLayer().textWidthMm : 1.0;
  const double ch =
      _editor.document().textLayer().textHeightMm > 0 ? _editor.document().textLayer().textHeightMm : 1.0;
  const double ratio =
      std::min({panelRatio(widthEdited, w, h, cw, ch), _editor.document().labelFormat().labelWidth / cw,
                _editor.document().labelFormat().labelHeight / ch});
  if (!isPositiveFiniteMm(ratio)) {
    return;
  }
  _editor.document().setTextFontSize(
      MobileTextFontSizePolicy::scaleMm(_editor.document().textLayer().textFontSize, ratio));
  updateTextSize(cw * ratio, ch * ratio);
}

void MobileLabelEditing::updateTextSize(double width, double height) {
  _editor.document().setTextWidthMm(width);
  _editor.document().setTextHeightMm(height);
  // The corner is the same, but it is limited again because the allowed range depends on the new
  // size.
  updateTextPosition(_editor.document().textLayer().textXMm, _editor.document().textLayer().textYMm);
  if (_selectedShapeIndex == -2) {
    setPositionPanelWidth(width);
    setPositionPanelHeight(height);
  }
}

// Opens a resize gesture by storing the size and font that updateSelectedShapeSize scales from
// until endTextShapeResize. An index that is no text shape changes nothing.
void MobileLabelEditing::beginTextShapeResize(int index) {
  if (index < 0 || index >= int(_writableShapes().size()) || !_writableShapes()[std::size_t(index)] ||
      _writableShapes()[std::size_t(index)]->type != MobileShapeType::text) {
    return;
  }
  const MobileShape &shape = *_writableShapes()[std::size_t(index)];
  _textResizeShapeIndex = index;
  // Uses 1 mm and a font of 16 where the stored value is unusable, the same fallbacks as a resize
  // outside a gesture, so the later division has a real base.
  _textResizeStartWidth = isPositiveFiniteMm(shape.width) ? shape.width : 1.0;
  _textResizeStartHeight = isPositiveFiniteMm(shape.height) ? shape.height : 1.0;
  _textResizeStartFontSize = isPositiveFiniteMm(shape.textFontSize) ? shape.textFontSize : 16.0;
  _isTextShapeResizing = true;
}

// The starting sizes stay stored but have no effect, since they are read only while the flag is
// set and the index matches.
void MobileLabelEditing::endTextShapeResize() {
  _isTextShapeResizing = false;
  _textResizeShapeIndex = -1;
}
