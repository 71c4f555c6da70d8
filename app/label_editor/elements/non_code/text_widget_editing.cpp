// The text element's inline editing and its handle drags.
#include "label_editor/elements/non_code/text_widget.h"

#include "label_editor/elements/support/drag_area_sizing.h"
#include "label_editor/models/data_link/const_data_link_information.h"

#include <algorithm>
#include <cmath>

namespace {

// Gives null for no link, for two or more links and for a single link of another kind, so callers
// need only one null test. The link list keeps ownership of the result.
ConstDataLinkInformation *textSingleConstant(const TextWidgetController &text) {
  const auto &links = text.dataLinkers();
  return links.size() == 1 ? qobject_cast<ConstDataLinkInformation *>(links.front().get()) : nullptr;
}

}  // namespace

bool TextWidgetController::hasSingleConstantLink() const {
  return textSingleConstant(*this) != nullptr;
}

double TextWidgetController::inlineStretch() const {
  return !_isMultiLine && _aspectRatio > 0 && _aspectRatio != 1.0 ? _aspectRatio : 1.0;
}

void TextWidgetController::startEditing() {
  ConstDataLinkInformation *constant = textSingleConstant(*this);
  if (!constant || _isEditing)
    return;
  // The field is filled before the listener is connected, so loading the constant does not set off
  // a height fit.
  _inlineText.setText(constant->constData());
  _isEditing = true;
  if (_isMultiLine)
    _inlineTextListener = connect(&_inlineText, &ui_widgets::TextModel::textChanged, this,
                                  [this](const QString &) { _onInlineTextChanged(); });
  if (onEditingChanged)
    onEditingChanged();
  notifyListeners();
}

void TextWidgetController::_onInlineTextChanged() {
  if (!_isEditing || !_isMultiLine)
    return;
  // The current width serves as the wrap width, so typing changes the height and leaves the width
  // alone.
  TextLayoutStyle style = measureStyle();
  style.underline = style.strikeThrough = style.overline = false;
  const QSizeF measured = _textSize(_inlineText.text(), style, true, 1.0, false, width());
  // Typing that adds or removes no wrapped line ends here without notifying listeners.
  if (measured.height() == height())
    return;
  setHeightValue(measured.height());
  updateTextControllers();
  notifyListeners();
}

void TextWidgetController::stopEditing(bool commit) {
  if (!_isEditing)
    return;
  disconnect(_inlineTextListener);
  // Cleared before the commit and the callback, so both see the element as no longer edited.
  _isEditing = false;
  if (commit) {
    // Looked up again rather than kept from startEditing: if the data is no longer one constant
    // link, the typed text is dropped.
    if (ConstDataLinkInformation *constant = textSingleConstant(*this)) {
      constant->updateConstData(_inlineText.text());
      updateData();
    }
  }
  if (onEditingChanged)
    onEditingChanged();
  notifyListeners();
}

TextDragStart TextWidgetController::dragStart() const {
  TextDragStart start;
  start.width = width();
  start.height = height();
  start.x = xPos();
  start.y = yPos();
  start.aspectRatio = _aspectRatio;
  bool ok = false;
  const double size = fontSize().trimmed().toDouble(&ok);
  // Text that is not a finite number counts as size 12, so dragBorder has a number to scale.
  start.fontSize = ok && std::isfinite(size) ? size : 12;
  return start;
}

// The box takes the size measured from the text, not the size the pointer reached. Callers must
// therefore set the font size, stretch or wrap width first, because getTextSize works from them.
void TextWidgetController::applyDraggedBox(const TextDragStart &start, QPoint direction) {
  const QSizeF size = getTextSize();
  drag_sizing::Start from;
  from.width = start.width;
  from.height = start.height;
  from.x = start.x;
  from.y = start.y;
  const QPointF anchor =
      drag_sizing::keptOppositeAnchor(from, direction, size.width(), size.height(), rotation());
  setWidthValue(size.width());
  setHeightValue(size.height());
  setXPos(anchor.x());
  setYPos(anchor.y());
  updateTextControllers();
  updateData(false);
}

void TextWidgetController::dragCorner(const TextDragStart &start, QPoint direction, QPointF canvasDelta) {
  const std::vector<double> &least = leastOffset();
  double stepX = least.size() > 0 ? least[0] : 0;
  double stepY = least.size() > 1 ? least[1] : 0;
  const double r = rotation();
  // At a quarter turn the box's width runs along the canvas's vertical axis, so the steps trade
  // places.
  if (r == 90 || r == 270)
    std::swap(stepX, stepY);
  QPointF local;
  if (stepX < drag_sizing::kFreeStep || stepY < drag_sizing::kFreeStep) {
    QPointF moved = canvasDelta;
    if (stepX >= drag_sizing::kFreeStep)
      moved.setX(drag_sizing::wholeSteps(moved.x(), stepX) * stepX);
    if (stepY >= drag_sizing::kFreeStep)
      moved.setY(drag_sizing::wholeSteps(moved.y(), stepY) * stepY);
    local = drag_sizing::turned(moved, -r);
    local = QPointF(direction.x() * local.x(), direction.y() * local.y());
  } else {
    const double n = drag_sizing::wholeSteps(canvasDelta.x(), stepX);
    const double m = drag_sizing::wholeSteps(canvasDelta.y(), stepY);
    if (n == 0 || m == 0)
      return;
    // Both axes take the smaller step count, each with its own sign. With steps 4 and 10, n = 3
    // and m = -2 give k = 2 and a movement of (8, -20).
    const double k = std::min(std::abs(n), std::abs(m));
    local = drag_sizing::turned(QPointF(std::copysign(k * stepX, n), std::copysign(k * stepY, m)), -r);
    local = QPointF(direction.x() * local.x(), direction.y() * local.y());
    // In the box's own axes both sides must grow or both must shrink; a drag across the diagonal
    // is ignored.
    if (!((local.x() > 0 && local.y() > 0) || (local.x() < 0 && local.y() < 0)))
      return;
  }
  const double newWidth = std::max(start.width + local.x(), drag_sizing::kMinimumSide);
  // least[0] is the width per unit of font size, so a new width of 88 with a step of 4 gives size
  // 22. The unswapped value is used because newWidth lies along the box's own axis.
  if (!least.empty() && least[0] > 0)
    setFontSizeValue(fontSizeText(newWidth / least[0]));
  applyDraggedBox(start, direction);
}

void TextWidgetController::dragBorder(const TextDragStart &start, QPoint direction, QPointF canvasDelta) {
  const QPointF local = drag_sizing::turned(canvasDelta, -rotation());
  if (direction.x() != 0) {
    const double moved = start.width + direction.x() * local.x();
    if (_isMultiLine) {
      setWidthValue(std::max(moved, getMinCharWidth()));
    } else {
      const double w = std::max(moved, drag_sizing::kMinimumSide);
      // Dividing out the starting stretch gives the natural width: 120 at ratio 1.5 is 80, so
      // dragging to 160 sets ratio 2.
      const double unstretched = start.width / start.aspectRatio;
      if (unstretched > 0.1)
        _aspectRatio = std::clamp(w / unstretched, 0.1, 10.0);
    }
  } else if (!_isMultiLine) {
    const double h = std::max(start.height + direction.y() * local.y(), drag_sizing::kMinimumSide);
    if (start.height > 0.1) {
      const double newSize = std::max(start.fontSize * h / start.height, 1.0);
      const QString keptSize = fontSize();
      const double keptRatio = _aspectRatio;
      setFontSizeValue(fontSizeText(newSize));
      // The stretch is reset so that getTextSize reports the natural width at the new font size.
      // If that is 200 and the drag began at 100, the ratio becomes 0.5 and the width is kept.
      _aspectRatio = 1.0;
      const double unstretched = getTextSize().width();
      const double ratio = unstretched > 0.1 ? start.width / unstretched : keptRatio;
      // A stretch of 10 or more refuses the step. Size and ratio go back together to their values
      // before this call, not to those at the drag's start.
      if (ratio >= 10) {
        setFontSizeValue(keptSize);
        _aspectRatio = keptRatio;
      } else {
        _aspectRatio = std::clamp(ratio, 0.1, 10.0);
      }
    }
  } else {
    return;
  }
  showAspectRatio();
  setLeastOffset();
  applyDraggedBox(start, direction);
}
