/*
 * Carries the setters, data processing, naming and panel fields that label elements of different
 * kinds share. Setters record before they write, because the undo entry is built from the members
 * as they stand; reversed, undo would bring back the new value. The element's text is not stored:
 * displayData rebuilds it from the links and the pipeline record whenever it is asked for. Panel
 * fields are filled from the members, so a setter that changes a shown value must also refresh its
 * field before it notifies.
 */
#include "label_editor/elements/widget_specific_controller.h"

#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/models/data_link/link_information.h"
#include "label_editor/utils/id_editor.h"

#include <nlohmann/json.hpp>

#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>
#include <typeinfo>

// No undo step may be recorded here: storeCurrentValues calls returnCopyValues, which is pure
// virtual and has no implementation while the base is under construction. Hence the false passed
// to updatePosition. The class-qualified calls make plain that overrides are not reached.
WidgetSpecificController::WidgetSpecificController(LabelEditorController *editor, const QString &uuid)
    : _editor(editor), _uuid(uuid) {
  WidgetSpecificController::initTextControllers();
  const QPointF centre = getCurrentCenter();
  WidgetSpecificController::updatePosition(centre.x(), centre.y(), false, false);
}

WidgetSpecificController::~WidgetSpecificController() = default;

LabelWidgetType WidgetSpecificController::labelWidgetType() const {
  // Reading the kind before the element class has assigned it throws; hasLabelWidgetType tests for
  // it first.
  if (!_labelWidgetType)
    throw std::logic_error("\"labelWidgetType\" has not been initialised");
  return *_labelWidgetType;
}

void WidgetSpecificController::setLabelWidgetType(LabelWidgetType type) {
  if (_labelWidgetType)
    throw std::logic_error("\"labelWidgetType\" field already initialised");
  _labelWidgetType = type;
}

void WidgetSpecificController::storeCurrentValues() {
  if (!_editor)
    return;
  UndoEntry entry;
  // The kind's own override runs, so the entry also holds the keys that this class knows nothing
  // of.
  entry.data = returnCopyValues();
  _editor->undoRedoController()->addUndoItem(std::move(entry));
}

void WidgetSpecificController::markDocumentEdited() {
  // Looking the id up in the registry tells a registered element from one still being made: until
  // it is added, its id does not lead to this object.
  if (!_editor || _isPreviewCopy || _editor->widgetManager()->element(_uuid) != this)
    return;
  _editor->markDocumentEdited();
}

void WidgetSpecificController::snapshotIf(bool undo) {
  if (undo)
    storeCurrentValues();
}

// Setters.

void WidgetSpecificController::updateName(const QString &name, bool) {
  _name = name;
  updateTextControllers();
  notifyListeners();
}

void WidgetSpecificController::updateDescription(const QString &description, bool undo) {
  snapshotIf(undo);
  _description = description;
  updateTextControllers();
  notifyListeners();
}

void WidgetSpecificController::updateIsLocked(bool locked, bool undo) {
  snapshotIf(undo);
  _isLocked = locked;
  markDocumentEdited();
  notifyListeners();
}

void WidgetSpecificController::updateIsVisible(bool visible, bool undo) {
  snapshotIf(undo);
  _isVisible = visible;
  markDocumentEdited();
  if (!visible && _editor) {
    // Held by reference, since the manager's own list must shrink. A hidden element would
    // otherwise stay selected and be included in what is done to the selection.
    QStringList &selection = _editor->widgetManager()->collidingWidgets;
    if (selection.contains(_uuid)) {
      selection.removeAll(_uuid);
      unHighLightWidget();
    }
  }
  notifyListeners();
}

void WidgetSpecificController::updateBorder(double border, bool undo) {
  snapshotIf(undo);
  _border = border;
  updateTextControllers();
  notifyListeners();
}

void WidgetSpecificController::updateFontFamily(const QString &family, bool undo) {
  snapshotIf(undo);
  _fontFamily = family;
  _fontFamilyTextController.setText(family);
  notifyListeners();
}

void WidgetSpecificController::updateFontSize(const QString &text, bool undo) {
  // Tested before the snapshot, so text that is not a size leaves neither a change nor an empty
  // undo step.
  if (!LabelEditorConfig::parseFontSize(text))
    return;
  snapshotIf(undo);
  _fontSize = text;
  updateTextControllers();
  notifyListeners();
}

void WidgetSpecificController::updateTextBackReverse(bool on, bool undo) {
  snapshotIf(undo);
  _textBackReverse = on;
  notifyListeners();
}

void WidgetSpecificController::updateTextAlign(TextAlign align, bool undo) {
  snapshotIf(undo);
  _textAlign = align;
  notifyListeners();
}

void WidgetSpecificController::updateCharTemplate(const QString &charTemplate, bool undo) {
  snapshotIf(undo);
  _charTemplate = charTemplate;
  _charTemplateTextController.setText(charTemplate);
  notifyListeners();
}

void WidgetSpecificController::updateEnableCharTemplate(bool on, bool undo) {
  snapshotIf(undo);
  _enableCharTemplate = on;
  notifyListeners();
}

void WidgetSpecificController::updateData(bool undo) {
  snapshotIf(undo);
  notifyListeners();
}

void WidgetSpecificController::updatePageIndex(int page) {
  _pageIndex = page;
  notifyListeners();
}

void WidgetSpecificController::setFlagIfChanged(bool &flag, bool on) {
  // Compared first, so setting the same value again adds no undo step and sends no signal.
  if (on == flag)
    return;
  storeCurrentValues();
  flag = on;
  notifyListeners();
}

void WidgetSpecificController::setIsMirrorHorizontal(bool on) {
  setFlagIfChanged(_isMirrorHorizontal, on);
}
void WidgetSpecificController::setIsMirrorVertical(bool on) {
  setFlagIfChanged(_isMirrorVertical, on);
}
void WidgetSpecificController::setExpandFromCenter(bool on) {
  setFlagIfChanged(_expandFromCenter, on);
}

void WidgetSpecificController::updatePreviewPosition(QPointF offset) {
  // The offset is subtracted: (10, 5) moves an element at (100, 100) to (90, 95).
  _xPos -= offset.x();
  _yPos -= offset.y();
  notifyListeners();
}

// Data processing.

void WidgetSpecificController::afterPipelineChange() {
  // updateData is virtual, so kinds that measure or encode their text redo it here. False because
  // the callers have already recorded their step.
  updateData(false);
  notifyListeners();
}

void WidgetSpecificController::updateFilterMode(int mode) {
  storeCurrentValues();
  _pipeline.filterMode = mode;
  // Must follow the mode change, as filterCharsText chooses its text by the new mode.
  _syncController(_filterCustomCharsController, filterCharsText());
  afterPipelineChange();
}

void WidgetSpecificController::updateFilterCustomChars(const QString &chars) {
  storeCurrentValues();
  _pipeline.filterCustomChars = chars;
  _syncController(_filterCustomCharsController, chars);
  afterPipelineChange();
}

void WidgetSpecificController::updatePadChars(const QString &chars) {
  storeCurrentValues();
  _pipeline.padChars = chars;
  _syncController(_padCharsController, chars);
  afterPipelineChange();
}

void WidgetSpecificController::updateCount(int &field, ui_widgets::TextModel &controller, int count) {
  storeCurrentValues();
  // Negative counts become 0, and the field shows the corrected number: -3 is stored and shown as
  // 0. The caller must pass the count and the text field that belong together.
  field = std::max(0, count);
  _syncController(controller, QString::number(field));
  afterPipelineChange();
}

void WidgetSpecificController::updateDiscardLeftCount(int count) {
  updateCount(_pipeline.discardLeftCount, _discardLeftCountController, count);
}
void WidgetSpecificController::updateDiscardRightCount(int count) {
  updateCount(_pipeline.discardRightCount, _discardRightCountController, count);
}
void WidgetSpecificController::updateKeepLeftCount(int count) {
  updateCount(_pipeline.keepLeftCount, _keepLeftCountController, count);
}
void WidgetSpecificController::updateKeepRightCount(int count) {
  updateCount(_pipeline.keepRightCount, _keepRightCountController, count);
}
void WidgetSpecificController::updateMinCharCount(int count) {
  updateCount(_pipeline.minCharCount, _minCharCountController, count);
}
void WidgetSpecificController::updateMaxCharCount(int count) {
  updateCount(_pipeline.maxCharCount, _maxCharCountController, count);
}

namespace {
// Records, sets one option of the processing record and re-evaluates the data.
template <typename T>
void setPipelineField(WidgetSpecificController &element, T &field, T value,
                      const std::function<void()> &after) {
  // field refers into the element's live record, so the snapshot has to be taken before the
  // assignment.
  element.storeCurrentValues();
  field = value;
  after();
}
}  // namespace

void WidgetSpecificController::updateTrimLeftSpaces(bool on) {
  // The follow-up goes in as a lambda because afterPipelineChange is private and the free helper
  // could not call it itself.
  setPipelineField(*this, _pipeline.trimLeftSpaces, on, [this] { afterPipelineChange(); });
}
void WidgetSpecificController::updateTrimRightSpaces(bool on) {
  setPipelineField(*this, _pipeline.trimRightSpaces, on, [this] { afterPipelineChange(); });
}
void WidgetSpecificController::updateDiscardLeftEnabled(bool on) {
  setPipelineField(*this, _pipeline.discardLeftEnabled, on, [this] { afterPipelineChange(); });
}
void WidgetSpecificController::updateDiscardRightEnabled(bool on) {
  setPipelineField(*this, _pipeline.discardRightEnabled, on, [this] { afterPipelineChange(); });
}
void WidgetSpecificController::updateKeepLeftEnabled(bool on) {
  setPipelineField(*this, _pipeline.keepLeftEnabled, on, [this] { afterPipelineChange(); });
}
void WidgetSpecificController::updateKeepRightEnabled(bool on) {
  setPipelineField(*this, _pipeline.keepRightEnabled, on, [this] { afterPipelineChange(); });
}
void WidgetSpecificController::updateMinCharCountEnabled(bool on) {
  setPipelineField(*this, _pipeline.minCharCountEnabled, on, [this] { afterPipelineChange(); });
}
void WidgetSpecificController::updateMaxCharCountEnabled(bool on) {
  setPipelineField(*this, _pipeline.maxCharCountEnabled, on, [this] { afterPipelineChange(); });
}
void WidgetSpecificController::updatePadDirection(int direction) {
  setPipelineField(*this, _pipeline.padDirection, direction, [this] { afterPipelineChange(); });
}
void WidgetSpecificController::updateMaxTruncateSide(int side) {
  setPipelineField(*this, _pipeline.maxTruncateSide, side, [this] { afterPipelineChange(); });
}

// The element's data.

QString WidgetSpecificController::displayData() const {
  QString joined;
  // The texts are joined before processing, so trimming, counts and padding apply to the whole:
  // links giving "AB" and "12" are processed as "AB12". An element without links processes an
  // empty text.
  for (const auto &link : _dataLinkers)
    joined += link->getLinkData(_pageIndex);
  return DataPipelineService::process(joined, _pipeline);
}

QString WidgetSpecificController::applyCharTemplateToText(const QString &text) const {
  if (!_enableCharTemplate || _charTemplate.isEmpty())
    return text;
  return DataPipelineService::applyCharTemplate(text, _charTemplate);
}

QString WidgetSpecificController::displayCharTemplateData() const {
  return applyCharTemplateToText(displayData());
}

// Data links.

void WidgetSpecificController::appendDataLinker(std::shared_ptr<LinkInformation> link) {
  // Neither records nor notifies; a caller that needs an undo step or a redraw has to see to both.
  _dataLinkers.push_back(std::move(link));
}

void WidgetSpecificController::removeLinkFromList(const LinkInformation *link) {
  // Matched by address, not by content. A link that is not in the list is ignored; erasing may
  // destroy the link if the list held its last reference, so the pointer must not be used
  // afterwards.
  const auto it =
      std::find_if(_dataLinkers.begin(), _dataLinkers.end(),
                   [link](const std::shared_ptr<LinkInformation> &held) { return held.get() == link; });
  if (it != _dataLinkers.end())
    _dataLinkers.erase(it);
}

void WidgetSpecificController::removeDataLinker(const LinkInformation *link) {
  removeLinkFromList(link);
  notifyListeners();
}

void WidgetSpecificController::reorderDataLinker(int from, int to) {
  // A bad source index or an unmoved link returns before anything is recorded, whereas a bad
  // target is clamped below.
  if (from == to || from < 0 || from >= int(_dataLinkers.size()))
    return;
  storeCurrentValues();
  std::shared_ptr<LinkInformation> link = _dataLinkers[from];
  _dataLinkers.erase(_dataLinkers.begin() + from);
  // The target counts positions after the removal. Moving index 0 to 2 in A, B, C leaves B, C and
  // inserts at 2, giving B, C, A; a target of 9 ends the same way.
  const int at = std::clamp(to, 0, int(_dataLinkers.size()));
  _dataLinkers.insert(_dataLinkers.begin() + at, std::move(link));
  updateData(false);
}

// Naming.

void WidgetSpecificController::initializeDescriptionIndex(const QString &base) {
  // With no base given, the kind must already be assigned, or labelWidgetType throws; this line
  // lies outside the try block.
  const QString stem = base.isEmpty() ? labelWidgetType().description() : base;
  int highest = 0;
  try {
    if (_editor) {
      for (const auto &other : _editor->widgetManager()->labelItemsDisplay) {
        // Numbers run per exact class. This only works once the element is fully constructed,
        // since within a base constructor typeid names the base class.
        if (!other || typeid(*other) != typeid(*this))
          continue;
        if (const std::optional<int> number = other->descriptionNumber())
          highest = std::max(highest, *number);
      }
    }
  } catch (...) {
    // A registry that is not ready yet numbers from what was scanned.
  }
  // One above the highest number found, without filling gaps: "Text 2" and "Text 7" lead to 8, and
  // no numbered element leads to 1.
  _description = stem + QLatin1Char(' ') + QString::number(highest + 1);
  updateTextControllers();
  notifyListeners();
}

std::optional<int> WidgetSpecificController::descriptionNumber() const {
  // Read once per text: every new element of a kind asks every element of that kind,
  // so a document of n elements would otherwise split n * n descriptions.
  if (_numberedDescription != _description) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QString text = _description.trimmed();
    bool ok = false;
    // "Text 12" gives 12 and a bare "12" does too, but "Text12" gives none because the last word
    // must be a number as a whole. Empty text leaves ok false.
    const int number = text.isEmpty() ? 0 : text.split(blanks).last().toInt(&ok, 10);
    _descriptionNumber = ok ? std::optional<int>(number) : std::nullopt;
    // Stored even when no number was found, so that result is also remembered. The cache starts
    // with an empty text and no number, which is right for an empty description.
    _numberedDescription = _description;
  }
  return _descriptionNumber;
}

void WidgetSpecificController::updateWidgetBaseName() {
  const LabelWidgetType kind = labelWidgetType();
  updateName(kind.baseName(), false);
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  const QStringList words = _description.trimmed().split(blanks, Qt::SkipEmptyParts);
  bool ok = false;
  // At least two words are needed, so "Text 12" keeps its 12 under the kind's new name, while a
  // bare "12" is replaced by the name alone.
  const int number = words.size() >= 2 ? words.last().toInt(&ok, 10) : 0;
  updateDescription(ok ? kind.description() + QLatin1Char(' ') + QString::number(number) : kind.description(),
                    false);
}

// Property panel fields.

QString WidgetSpecificController::filterCharsText() const {
  switch (_pipeline.filterMode) {
    case 1:
      return QStringLiteral("0123456789");
    case 2:
      return QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    case 3:
      return QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    case 4:
      return _pipeline.filterCustomChars;
    default:
      return QStringLiteral("ALL");
  }
}

void WidgetSpecificController::_syncController(ui_widgets::TextModel &field, const QString &text) {
  // Writing only on a difference spares a field whose own edit led here from being set again while
  // it is in use.
  if (field.text() != text)
    field.setText(text);
}

QString WidgetSpecificController::formatValue(std::optional<double> value) {
  if (!value)
    return QStringLiteral("0");
  QString text = QString::number(*value, 'f', 2);
  if (text.contains(QLatin1Char('.')) && text.endsWith(QLatin1Char('0'))) {
    // "12.50" becomes "12.5"; "100.00" becomes "100." and then "100", the loop stopping at the
    // point so that the zeros before it survive.
    while (text.endsWith(QLatin1Char('0')))
      text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
      text.chop(1);
  }
  return text;
}

void WidgetSpecificController::initTextControllers() {
  fillPanelFields(false);
}

void WidgetSpecificController::updateTextControllers() {
  fillPanelFields(true);
}

void WidgetSpecificController::fillPanelFields(bool refresh) {
  // Cleared because x and y are filled below; left set, the next notification would fill them
  // again.
  _positionFieldsStale = false;
  // A refresh shows a quarter-turned element's height as its width and the reverse.
  const bool swapped = refresh && !(_rotation == 0 || _rotation == 180);
  _widthTextController.setText(formatValue(swapped ? displayHeightMM() : displayWidthMM()));
  _heightTextController.setText(formatValue(swapped ? displayWidthMM() : displayHeightMM()));
  _xTextController.setText(formatValue(displayXPos()));
  _yTextController.setText(formatValue(displayYPos()));
  _borderTextController.setText(formatValue(_border / canvas_units::perMm));
  _rotateTextController.setText(formatValue(_rotation));
  // The first fill shows the stored size text as it is, a refresh the form made by
  // fontSizeDisplayText.
  _fontSizeTextController.setText(refresh ? LabelEditorConfig::fontSizeDisplayText(_fontSize) : _fontSize);
  _fontFamilyTextController.setText(_fontFamily);
  _nameTextController.setText(_name);
  _descriptionTextController.setText(_description);
  _charTemplateTextController.setText(_charTemplate);
  _syncController(_filterCustomCharsController, filterCharsText());
  _syncController(_discardLeftCountController, QString::number(_pipeline.discardLeftCount));
  _syncController(_discardRightCountController, QString::number(_pipeline.discardRightCount));
  _syncController(_keepLeftCountController, QString::number(_pipeline.keepLeftCount));
  _syncController(_keepRightCountController, QString::number(_pipeline.keepRightCount));
  _syncController(_minCharCountController, QString::number(_pipeline.minCharCount));
  _syncController(_maxCharCountController, QString::number(_pipeline.maxCharCount));
  _syncController(_padCharsController, _pipeline.padChars);
}

void WidgetSpecificController::onFontFamilyFocusLost() {
  _fontFamilyTextController.setText(_fontFamily);
}

void WidgetSpecificController::addDuplicate(
    const std::function<std::shared_ptr<WidgetSpecificController>(LabelEditorController *, const QString &)>
        &make) {
  LabelEditorController *editor = labelEditorController();
  if (!editor)
    return;
  // A separate copy of the stored values, so the changes below do not touch this element. The id
  // is replaced before the entry is handed over, and the new element is made under that same id,
  // so the two agree.
  nlohmann::ordered_json entry = returnCopyValues();
  const QString id = IDEditor::generateID(*editor);
  entry["uuid"] = id.toStdString();
  entry["isDuplicate"] = true;
  editor->addLabelItem(make(editor, id), entry);
}
